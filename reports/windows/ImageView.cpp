/*
 * Reads image files page by page, shows one page in a widget with fitting, zooming and rubber-band
 * selection, and removes single pages from TIFF files through libtiff. The widget holds decoded
 * pages in memory, so deleting a page from the file and dropping it from the view are separate
 * calls. Painting, scrolling and band zooming all go through one scale and one page rectangle,
 * derived from the mode, the zoom percentage, the scroll offset and the widget's size.
 */
#include "ImageView.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>

#include <tiffio.h>

#include <cmath>

namespace tandrel {

namespace {

// libtiff reports through handlers of its own; the reason of the last
// failure is kept for the caller instead of going to standard error.
thread_local QString gTiffError;
// Called by libtiff with a printf-style message. A text longer than the buffer is cut by
// vsnprintf, and each new message replaces the one before.
void keepTiffError(const char* module, const char* format, va_list args) {
    char text[512];
    vsnprintf(text, sizeof text, format, args);
    gTiffError = QString::fromLocal8Bit(module ? module : "") + QStringLiteral(": ") + QString::fromLocal8Bit(text);
}
void ignoreTiffWarning(const char*, const char*, va_list) {}

// Swaps in the two handlers for the life of the object and puts the former ones back on every
// return path. libtiff keeps its handlers for the whole process, so leaving them installed would
// change the reporting of other TIFF users.
struct TiffHandlers {
    TiffHandlers() : error(TIFFSetErrorHandler(keepTiffError)), warning(TIFFSetWarningHandler(ignoreTiffWarning)) {}
    ~TiffHandlers() {
        TIFFSetErrorHandler(error);
        TIFFSetWarningHandler(warning);
    }
    TIFFErrorHandler error;
    TIFFErrorHandler warning;
};

} // namespace

// The format comes from the file's content, not from its extension. It is stored before the
// decoding, so it stays filled in when the first page then turns out to be unreadable; pages is
// what tells success.
ImageFileInfo ReadImageFileInfo(const QString& path) {
    ImageFileInfo info;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        info.error = reader.errorString();
        return info;
    }
    info.format = reader.format();
    // imageCount is 0 for formats that cannot tell their count, and such a file still counts as
    // one page.
    info.pages = qMax(reader.imageCount(), 1);
    // The depth is that of the decoded image, so the first page has to be read in full.
    const QImage first = reader.read();
    if (first.isNull()) {
        info.pages = 0;
        info.error = reader.errorString();
        return info;
    }
    info.bitsPerPixel = first.depth();
    return info;
}

bool DeleteTiffPage(const QString& path, int page, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    TiffHandlers handlers;
    // A message left by an earlier call on this thread would otherwise be given as the reason for
    // this one.
    gTiffError.clear();
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r+");
    if (!tiff)
        return fail(gTiffError.isEmpty() ? QStringLiteral("%1 is no TIFF file.").arg(path) : gTiffError);
    const int pages = TIFFNumberOfDirectories(tiff);
    // The last remaining page is refused, as a TIFF needs at least one directory. Pages count from
    // 1 here, as they do in TIFFUnlinkDirectory, so the number is passed on unshifted.
    if (pages < 2 || page < 1 || page > pages) {
        TIFFClose(tiff);
        return fail(QStringLiteral("%1 has no page %2 that could be deleted.").arg(path).arg(page));
    }
    const bool unlinked = TIFFUnlinkDirectory(tiff, tdir_t(page)) == 1;
    TIFFClose(tiff);
    if (!unlinked)
        return fail(gTiffError);
    return true;
}

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    setMinimumSize(120, 120);
}

// The old pages go first, so a failed load leaves the view empty. Reading stops at the first page
// that cannot be reached or decoded; the pages before it are kept and the load still succeeds.
bool ImageView::LoadFile(const QString& path, QString* error) {
    Clear();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const int count = qMax(reader.imageCount(), 1);
    QList<QImage> pages;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToNextImage())
            break;
        QImage page = reader.read();
        if (page.isNull())
            break;
        pages << page;
    }
    if (pages.isEmpty()) {
        if (error)
            *error = reader.errorString();
        update();
        return false;
    }
    pages_ = pages;
    current_ = 0;
    offset_ = {};
    update();
    return true;
}

void ImageView::Clear() {
    pages_.clear();
    current_ = -1;
    offset_ = {};
    update();
}

void ImageView::SetCurrentPage(int index) {
    if (index < 0 || index >= pages_.size())
        return;
    current_ = index;
    offset_ = {};
    update();
}

// A count reaching past the end is cut: with 5 pages, index 3 and count 9 remove two, and a
// current index of 4 becomes 2. When nothing is left the index is -1, as after Clear.
void ImageView::RemovePages(int index, int count) {
    if (index < 0 || index >= pages_.size() || count < 1)
        return;
    pages_.remove(index, qMin<qsizetype>(count, pages_.size() - index));
    current_ = pages_.isEmpty() ? -1 : qMin(current_, int(pages_.size()) - 1);
    update();
}

// Without a current page this is a shared null image, so callers can test isNull or take an empty
// size. Otherwise it refers into the page list and must not be kept across a change of that list.
const QImage& ImageView::Page() const {
    static const QImage none;
    return current_ >= 0 && current_ < pages_.size() ? pages_.at(current_) : none;
}

void ImageView::SetFit() {
    mode_ = Fit;
    offset_ = {};
    update();
}

void ImageView::SetZoom(int percent) {
    mode_ = Zoom;
    // At least 1 percent, because ZoomToRect divides by the scale.
    zoom_ = qMax(1, percent);
    clampOffset();
    update();
}

// Fit takes the smaller ratio so that the whole page shows: 1000 x 500 in a 500 x 500 widget gives
// 0.5. Small pages are enlarged in the same way. An empty page gives 1.0, which avoids a division
// by zero.
double ImageView::scale() const {
    const QSize size = PageSize();
    if (size.isEmpty())
        return 1.0;
    if (mode_ == Fit)
        return qMin(double(width()) / size.width(), double(height()) / size.height());
    return zoom_ / 100.0;
}

QRectF ImageView::PageRect() const {
    const QSize size = PageSize();
    const double s = scale();
    const QSizeF shown(size.width() * s, size.height() * s);
    // A page smaller than the widget sits in its middle; a larger one scrolls.
    const double left = shown.width() < width() ? (width() - shown.width()) / 2 : -offset_.x();
    // Each axis is decided by itself, so a page can be centred one way and scrolled the other.
    const double top = shown.height() < height() ? (height() - shown.height()) / 2 : -offset_.y();
    return {QPointF(left, top), shown};
}

// Keeps the offset between 0 and the part of the page that overhangs the widget: 800 pixels shown
// in a width of 500 allow 0 to 300. An axis that fits gets 0.
void ImageView::clampOffset() {
    const QSize size = PageSize();
    const double s = scale();
    const int maxX = qMax(0, int(std::ceil(size.width() * s)) - width());
    const int maxY = qMax(0, int(std::ceil(size.height() * s)) - height());
    offset_ = {qBound(0, offset_.x(), maxX), qBound(0, offset_.y(), maxY)};
}

void ImageView::ZoomToRect(const QRect& band) {
    if (band.width() <= 0 || band.height() <= 0 || PageSize().isEmpty())
        return;
    // The rectangle and scale must be taken before mode_ and zoom_ change, since the band was
    // drawn on the page as it is shown now.
    const QRectF page = PageRect();
    const double s = scale();
    // The band in the page's own pixels, then the factor that makes it fill
    // the widget, its top left corner at the widget's.
    const QRectF inPage((band.left() - page.left()) / s, (band.top() - page.top()) / s, band.width() / s,
                        band.height() / s);
    // The smaller ratio keeps the whole band visible. A 1000 x 800 page fitted into 500 x 400 has
    // scale 0.5; a band at 100,100 of 100 x 80 is 200,200 of 200 x 160 on the page, which gives
    // factor 2.5, zoom 250 and offset 500,500.
    const double factor = qMin(width() / inPage.width(), height() / inPage.height());
    mode_ = Zoom;
    zoom_ = qBound(2, int(std::lround(factor * 100)), 6500);
    const double z = zoom_ / 100.0;
    offset_ = QPoint(int(std::lround(inPage.left() * z)), int(std::lround(inPage.top() * z)));
    clampOffset();
    update();
}

void ImageView::paintEvent(QPaintEvent*) {
    if (Page().isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PageRect(), Page());
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || Page().isNull())
        return;
    setCursor(Qt::CrossCursor);
    origin_ = event->position().toPoint();
    // Created at the first press and used again afterwards; as a child of this widget it is
    // destroyed with it.
    if (!band_)
        band_ = new QRubberBand(QRubberBand::Rectangle, this);
    band_->setGeometry(QRect(origin_, QSize()));
    band_->show();
}

// The visible band marks a drag in progress. Normalizing lets the user drag up or to the left, and
// the intersection keeps the band inside the widget.
void ImageView::mouseMoveEvent(QMouseEvent* event) {
    if (band_ && band_->isVisible())
        band_->setGeometry(QRect(origin_, event->position().toPoint()).normalized().intersected(rect()));
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    if (!band_ || !band_->isVisible() || event->button() != Qt::LeftButton)
        return;
    const QRect band = QRect(origin_, event->position().toPoint()).normalized().intersected(rect());
    // The band is hidden before the signal, so a slot that repaints or zooms finds the drag
    // finished. A click without movement also emits, with a band of 1 x 1 pixel.
    band_->hide();
    unsetCursor();
    emit RubberBandFinished(QRectF(band));
}

void ImageView::wheelEvent(QWheelEvent* event) {
    if (mode_ != Zoom)
        return;
    // One usual wheel notch is an angle delta of 120 and so moves the page by 60 pixels. Turning
    // the wheel away from the user lowers the offset, towards the top of the page.
    offset_ -= event->angleDelta() / 2;
    if (event->modifiers() & Qt::ShiftModifier)
        offset_ = {offset_.y(), offset_.x()};
    clampOffset();
    update();
}

} // namespace tandrel
