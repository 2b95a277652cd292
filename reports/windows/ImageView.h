#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QRubberBand;

namespace tandrel {

// What a file's first look tells: how many pages it has, their depth and
// its format ("tiff", "jpeg", "bmp", "gif"). Pages 0 when it cannot be read.
struct ImageFileInfo {
    int pages = 0;
    int bitsPerPixel = 0;
    QByteArray format;
    QString error;
};
ImageFileInfo ReadImageFileInfo(const QString& path);

// Takes page (from 1) out of a multi-page TIFF file in place. The other
// pages keep their bytes exactly: the page's directory is unlinked from the
// file's chain, nothing is decoded or written again. False, with the reason,
// when the file is no TIFF, has one page only or no such page.
bool DeleteTiffPage(const QString& path, int page, QString* error);

// Shows one page at a time of an image file read whole: fitted into the
// widget or at a zoom factor, and zoomed to a band the user draws on it.
class ImageView : public QWidget {
    Q_OBJECT
public:
    enum PaintMode { Fit = 3, Zoom = 4 };

    explicit ImageView(QWidget* parent = nullptr);

    // Reads every page of the file; false (and no pages) when it cannot.
    bool LoadFile(const QString& path, QString* error = nullptr);
    void Clear();
    int PageCount() const { return int(pages_.size()); }
    int CurrentPage() const { return current_; }
    void SetCurrentPage(int index);
    // Takes pages out of those held (not out of the file).
    void RemovePages(int index, int count);
    const QImage& Page() const;
    QSize PageSize() const { return Page().size(); }

    PaintMode Mode() const { return mode_; }
    int ZoomFactor() const { return zoom_; }
    void SetFit();
    void SetZoom(int percent);
    // Zooms so that this band of the widget (in its pixels) fills it.
    void ZoomToRect(const QRect& band);
    // Where the current page is drawn in the widget.
    QRectF PageRect() const;

    // The scroll position of a zoomed page, in widget pixels.
    QPoint Offset() const { return offset_; }

signals:
    // The user let go of a rubber band: its left, top, width and height in
    // the widget's pixels.
    void RubberBandFinished(const QRectF& band);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double scale() const;
    void clampOffset();

    QList<QImage> pages_;
    int current_ = -1;
    PaintMode mode_ = Fit;
    int zoom_ = 100;
    QPoint offset_;
    QRubberBand* band_ = nullptr;
    QPoint origin_;
};

} // namespace tandrel
