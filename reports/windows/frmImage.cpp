#include "frmImage.h"

#include "common/Globals.h"
#include "common/modPermission.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tandrel {

namespace {

const QString kFormName = QStringLiteral("frmImage");
constexpr int kZoomMin = 2, kZoomMax = 6500;
constexpr double kTwipsPerInch = 1440.0;
const QString kFilter = QStringLiteral("TIFF Document (*.tif,*.tiff)|*.tif;*.tiff|JPG File (*.jpg,*.jpe,*.jpeg)|"
                                       "*.jpg;*.jpe;*.jpeg|BMP File (*.bmp)|*.bmp|GIF File (*.gif)|*.gif");

EquipmentPrintLoader& printLoader() {
    static EquipmentPrintLoader loader;
    return loader;
}

// Half to the even neighbour, as every rounding of the printed page.
long evenRound(double value) { return long(std::nearbyint(value)); }

QString statusText(const QString& status) {
    if (status == QLatin1String("D"))
        return QStringLiteral("Deleted");
    if (status == QLatin1String("A"))
        return QStringLiteral("Active");
    if (status == QLatin1String("P"))
        return QStringLiteral("Pending");
    return status;
}

} // namespace

void SetEquipmentPrintLoader(EquipmentPrintLoader loader) { printLoader() = std::move(loader); }

QList<std::pair<QString, QString>> EquipmentPrintFields(const EquipmentPrintValues& e) {
    return {
        {QStringLiteral("EIN:"), e.EquipmentID},
        {QStringLiteral("Status:"), statusText(e.Status)},
        {QStringLiteral("Description:"), e.Description},
        {QStringLiteral("Model:"), e.Model},
        {QStringLiteral("Serial Number:"), e.SerialNumber},
        {QStringLiteral("Major Location:"), e.MajorLocID},
        {QStringLiteral("Cost Center:"), e.CostCenterID + QStringLiteral(" - ") + e.CostCenterDescription},
        {QStringLiteral("Class Code:"), e.ClassCodeID},
        {QStringLiteral("Physicial Location:"), e.PhysicalLocation},
        {QStringLiteral("PO Number:"), e.PONumber},
        {QStringLiteral("Warr. Exp. Date:"),
         e.WarrantyExpires.isValid() ? e.WarrantyExpires.toString(QStringLiteral("MM/dd/yyyy")) : QString()},
        {QStringLiteral("Cost:"), QLocale().toCurrencyString(e.Cost)},
        {QStringLiteral("Vendor:"), e.VendorNo},
        {QStringLiteral("Manufacturer:"), e.Manufacturer},
    };
}

frmImage::frmImage(QWidget* parent) : QDialog(parent) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Image"));
    setModal(true);
    auto makeButton = [this](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        return b;
    };
    cmdPrint_ = makeButton(QStringLiteral("cmdPrint"), QStringLiteral("Print"), QStringLiteral("Print"));
    cmdDeletePage_ =
        makeButton(QStringLiteral("cmdDeletePage"), QStringLiteral("Delete"), QStringLiteral("Delete Page"));
    cmdAddPage_ = makeButton(QStringLiteral("cmdAddPage"), QStringLiteral("Add"), QStringLiteral("Add Page"));
    cmdPreviousPage_ =
        makeButton(QStringLiteral("cmdPreviousPage"), QStringLiteral("<"), QStringLiteral("Previous Page"));
    cmdNextPage_ = makeButton(QStringLiteral("cmdNextPage"), QStringLiteral(">"), QStringLiteral("Next Page"));
    cmdZoomIn_ = makeButton(QStringLiteral("cmdZoomIn"), QStringLiteral("Zoom"), QStringLiteral("Zoom In/Out"));
    cmdFitToPage_ = makeButton(QStringLiteral("cmdFitToPage"), QStringLiteral("Fit"), QStringLiteral("Fit to page"));
    cmdFile_ = makeButton(QStringLiteral("cmdFile"), QStringLiteral("..."), QString());
    cmdSave_ = makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), QString());
    cmdClose_ = makeButton(QStringLiteral("cmdClose"), QStringLiteral("Close"), QString());

    txtPage_ = new QLineEdit(this);
    txtPage_->setObjectName(QStringLiteral("txtPage"));
    txtPage_->setReadOnly(true);
    txtPage_->setMaximumWidth(50);
    txtZoom_ = new QLineEdit(QStringLiteral("100"), this);
    txtZoom_->setObjectName(QStringLiteral("txtZoom"));
    txtZoom_->setValidator(new QIntValidator(0, 999999, txtZoom_));
    txtZoom_->setMaximumWidth(60);
    vscZoom_ = new QScrollBar(Qt::Vertical, this);
    vscZoom_->setObjectName(QStringLiteral("vscZoom"));
    vscZoom_->setFixedHeight(txtZoom_->sizeHint().height());
    // Up is larger, as an up-down control counts.
    vscZoom_->setInvertedAppearance(true);
    vscZoom_->setInvertedControls(true);

    imgEdit_ = new ImageView(this);
    imgEdit_->setObjectName(QStringLiteral("imgEdit"));

    auto* tools = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdPrint_, cmdDeletePage_, cmdAddPage_, cmdPreviousPage_, txtPage_,
                                         cmdNextPage_, cmdZoomIn_, txtZoom_, vscZoom_, cmdFitToPage_})
        tools->addWidget(w);
    tools->addStretch();

    SSTab1_ = new QTabWidget(this);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    auto* details = new QWidget;
    auto* grid = new QGridLayout(details);
    txtName_ = new QLineEdit(details);
    txtName_->setObjectName(QStringLiteral("txtFields0"));
    txtDescription_ = new QLineEdit(details);
    txtDescription_->setObjectName(QStringLiteral("txtFields1"));
    cboFields_ = new QComboBox(details);
    cboFields_->setObjectName(QStringLiteral("cboFields"));
    grid->addWidget(new QLabel(QStringLiteral("Name:")), 0, 0);
    grid->addWidget(txtName_, 0, 1);
    grid->addWidget(cmdFile_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Image Type:")), 1, 0);
    grid->addWidget(cboFields_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Description:")), 2, 0);
    grid->addWidget(txtDescription_, 2, 1, 1, 2);
    SSTab1_->addTab(details, QStringLiteral("Details"));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdSave_);
    bottom->addWidget(cmdClose_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(imgEdit_, 1);
    layout->addWidget(SSTab1_);
    layout->addLayout(bottom);
    resize(640, 620);

    cmdSave_->setEnabled(false);
    connect(cmdFile_, &QPushButton::clicked, this, [this] { cmdFile_Click(); });
    connect(cmdSave_, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdDeletePage_, &QPushButton::clicked, this, [this] { cmdDeletePage_Click(); });
    connect(cmdNextPage_, &QPushButton::clicked, this, [this] { cmdNextPage_Click(); });
    connect(cmdPreviousPage_, &QPushButton::clicked, this, [this] { cmdPreviousPage_Click(); });
    connect(cmdZoomIn_, &QPushButton::clicked, this, [this] { cmdZoomIn_Click(); });
    connect(cmdFitToPage_, &QPushButton::clicked, this, [this] { cmdFitToPage_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::close);
    connect(imgEdit_, &ImageView::RubberBandFinished, this, [this](const QRectF& band) { RubberBandFinished(band); });
    connect(txtZoom_, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok && value >= kZoomMin && value <= kZoomMax)
            vscZoom_->setValue(value);
    });
    connect(txtZoom_, &QLineEdit::editingFinished, this, [this] { txtZoom_Validate(); });
    connect(vscZoom_, &QScrollBar::valueChanged, this, [this](int value) {
        if (txtZoom_->text().toInt() != value)
            txtZoom_->setText(QString::number(value));
    });
    connect(txtName_, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    connect(txtDescription_, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
    connect(cboFields_, &QComboBox::activated, this, [this] { MarkChanged(); });
}

frmImage::~frmImage() = default;

QPushButton* frmImage::button(const QString& name) const { return findChild<QPushButton*>(name); }

bool frmImage::permitted(const QPushButton* b) const {
    return HasPermission(kFormName + QLatin1Char('.') + b->objectName());
}

void frmImage::guarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
    }
}

void frmImage::Display(int sMode, int sReferenceType, const QString& sReferenceID, qint32& sID, QWidget* parent) {
    frmImage window(parent);
    // A window that could not be prepared is shown all the same; why comes
    // after it has closed.
    const QString failure = window.Prepare(sMode, sReferenceType, sReferenceID, sID);
    window.exec();
    if (!failure.isEmpty())
        MsgBox(failure, MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
}

QString frmImage::Prepare(int sMode, int sReferenceType, const QString& sReferenceID, qint32 sID) {
    QString failure;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        image_ = std::make_unique<clsImage>();
        mode_ = sMode;
        referenceType_ = sReferenceType;
        referenceId_ = sReferenceID;
        SetUpViewer();
        // The box keeps its value while the up-down control takes its range.
        const int zoom = txtZoom_->text().toInt();
        {
            const QSignalBlocker quiet(vscZoom_);
            vscZoom_->setRange(kZoomMin, kZoomMax);
            vscZoom_->setSingleStep(5);
        }
        vscZoom_->setValue(zoom);
        FillImageTypes();
        changed_ = false;
        state_ = None;
        loading_ = true;
        if (sMode == AddImage) {
            state_ = New;
            // The item the image is for, which the details page prints
            // before the image is first saved as well.
            image_->Reference = sReferenceID;
        } else if (sMode == OpenImage) {
            image_->ImageID = sID;
            if (image_->Load()) {
                ShowRecord();
                state_ = Existing;
            } else {
                ClearRecord();
            }
        }
        loading_ = false;
        UpdateCommandButtons();
    } catch (const std::exception& e) {
        loading_ = false;
        failure = ErrorText(e);
    }
    QApplication::restoreOverrideCursor();
    return failure;
}

void frmImage::SetUpViewer() { imgEdit_->SetFit(); }

void frmImage::FillImageTypes() {
    cboFields_->clear();
    QList<QStringList> list;
    if (image_->GetImageTypeList(list, true, false) && list.size() == 2)
        for (qsizetype row = 0; row < list[1].size(); ++row)
            cboFields_->addItem(list[1][row], list[0][row].toInt());
    cboFields_->setCurrentIndex(-1);
}

void frmImage::ShowRecord() {
    txtName_->setText(image_->ImageName);
    cboFields_->setCurrentIndex(cboFields_->findData(int(image_->ImageTypeID)));
    txtDescription_->setText(image_->Description);
    const QString file = image_->workingFile();
    format_ = ReadImageFileInfo(file).format;
    QString why;
    if (!imgEdit_->LoadFile(file, &why))
        throw TandrelError(kErrImageFile, QStringLiteral("frmImage.ShowRecord"), why);
    UpdateCommandButtons();
}

void frmImage::ClearRecord() {
    txtName_->clear();
    txtDescription_->clear();
    cboFields_->setCurrentIndex(-1);
    imgEdit_->Clear();
    UpdateCommandButtons();
}

void frmImage::MarkChanged() {
    if (loading_)
        return;
    changed_ = true;
    cmdSave_->setEnabled(true);
}

bool frmImage::deletable() const { return format_ == "tiff"; }

void frmImage::UpdateCommandButtons() {
    const int pages = imgEdit_->PageCount();
    for (QPushButton* b : {cmdZoomIn_, cmdFitToPage_, cmdAddPage_, cmdPrint_})
        b->setEnabled(pages >= 1);
    // Only a TIFF file can be written again without a page: a GIF's frames
    // are shown but kept.
    cmdDeletePage_->setEnabled(pages >= 2 && deletable());
    UpdatePageButtons();
}

void frmImage::UpdatePageButtons() {
    const int pages = imgEdit_->PageCount();
    const int index = imgEdit_->CurrentPage();
    if (pages < 1) {
        cmdNextPage_->setEnabled(false);
        cmdPreviousPage_->setEnabled(false);
        return;
    }
    txtPage_->setText(QString::number(index + 1));
    cmdNextPage_->setEnabled(index + 1 < pages && pages >= 2);
    cmdPreviousPage_->setEnabled(pages > 1 && index > 0);
}

void frmImage::cmdFile_Click() {
    guarded([this] {
        const std::optional<QString> path =
            PromptService::instance().openFile(QStringLiteral("Open"), kFilter, gImagesFolder);
        if (path && !path->isEmpty())
            ImportFile(*path);
    });
}

void frmImage::ImportFile(const QString& path) {
    guarded([&] {
        const ImageFileInfo info = ReadImageFileInfo(path);
        if (info.pages < 1)
            throw TandrelError(kErrImageFile, QStringLiteral("frmImage.cmdFile"),
                               QStringLiteral("%1 cannot be read: %2").arg(path, info.error));
        // Pages are deleted from a copy of the user's file, never from the
        // file itself; the copy is what is saved.
        auto work = std::make_unique<QTemporaryDir>();
        if (!work->isValid())
            throw TandrelError(kErrImageFile, QStringLiteral("frmImage.cmdFile"), work->errorString());
        const QFileInfo chosen(path);
        const QString copy =
            work->filePath(QStringLiteral("image.") +
                           (chosen.suffix().isEmpty() ? QString::fromLatin1(info.format) : chosen.suffix()));
        if (!QFile::copy(path, copy))
            throw TandrelError(kErrImageFile, QStringLiteral("frmImage.cmdFile"),
                               QStringLiteral("%1 cannot be copied.").arg(path));
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QString why;
        if (!imgEdit_->LoadFile(copy, &why))
            throw TandrelError(kErrImageFile, QStringLiteral("frmImage.cmdFile"), why);
        work_ = std::move(work);
        format_ = info.format;
        image_->ImageName = chosen.fileName();
        image_->ImagePath = chosen.absolutePath() + QLatin1Char('/');
        image_->WorkingFile = copy;
        txtName_->setText(image_->ImageName);
        imgEdit_->SetCurrentPage(0);
        UpdateCommandButtons();
    });
}

void frmImage::cmdNextPage_Click() {
    guarded([this] {
        if (imgEdit_->CurrentPage() + 1 < imgEdit_->PageCount()) {
            imgEdit_->SetCurrentPage(imgEdit_->CurrentPage() + 1);
            UpdatePageButtons();
        }
    });
}

void frmImage::cmdPreviousPage_Click() {
    guarded([this] {
        if (imgEdit_->CurrentPage() >= 1) {
            imgEdit_->SetCurrentPage(imgEdit_->CurrentPage() - 1);
            UpdatePageButtons();
        }
    });
}

void frmImage::cmdDeletePage_Click() {
    guarded([this] {
        if (!cmdDeletePage_->isEnabled())
            return;
        const int index = imgEdit_->CurrentPage();
        if (index < 0)
            return;
        if (MsgBox(QStringLiteral("Delete Page ") + QString::number(index + 1) + QLatin1Char('?'), MsgButtons::YesNo,
                   MsgIcon::Question) != MsgResult::Yes)
            return;
        QString why;
        if (!DeleteTiffPage(image_->workingFile(), index + 1, &why))
            throw TandrelError(kErrImageFile, QStringLiteral("frmImage.cmdDeletePage"), why);
        imgEdit_->RemovePages(index, 1);
        changed_ = true;
        cmdSave_->setEnabled(true);
        imgEdit_->SetCurrentPage(0);
        UpdateCommandButtons();
    });
}

void frmImage::cmdZoomIn_Click() {
    guarded([this] { imgEdit_->SetZoom(txtZoom_->text().toInt()); });
}

void frmImage::cmdFitToPage_Click() {
    guarded([this] { imgEdit_->SetFit(); });
}

void frmImage::txtZoom_Validate() {
    bool ok = false;
    const int value = txtZoom_->text().toInt(&ok);
    if (ok && value >= kZoomMin && value <= kZoomMax)
        return;
    MsgBox(QStringLiteral("Invalid Range.\r\nValue must be between %1 and %2").arg(kZoomMin).arg(kZoomMax));
    txtZoom_->setFocus();
}

void frmImage::RubberBandFinished(const QRectF& band) {
    guarded([&] {
        const QRect rounded(int(evenRound(band.left())), int(evenRound(band.top())), int(evenRound(band.width())),
                            int(evenRound(band.height())));
        if (rounded.left() != 0 && rounded.top() != 0 && rounded.width() != 0 && rounded.height() != 0)
            imgEdit_->ZoomToRect(rounded);
    });
}

void frmImage::CopyFieldsToRecord() {
    image_->ImageName = txtName_->text();
    if (cboFields_->currentIndex() >= 0)
        image_->ImageTypeID = qint16(cboFields_->currentData().toInt());
    image_->Description = txtDescription_->text();
    if (referenceType_ == 1)
        image_->LinkTypeID = 1;
    image_->Reference = referenceId_;
}

bool frmImage::SaveChanges() {
    if (!changed_)
        return true;
    if (state_ == None)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool saved = false;
    guarded([&] {
        CopyFieldsToRecord();
        saved = state_ == Existing ? image_->Save() : image_->Add();
    });
    QApplication::restoreOverrideCursor();
    if (!saved)
        return false;
    changed_ = false;
    cmdSave_->setEnabled(false);
    state_ = Existing;
    return true;
}

void frmImage::cmdSave_Click() {
    if (!permitted(cmdSave_))
        return;
    SaveChanges();
}

void frmImage::cmdPrint_Click() {
    if (!permitted(cmdPrint_))
        return;
    guarded([this] {
        QPrinter printer(QPrinter::HighResolution);
        PrintDetails(printer);
    });
}

bool frmImage::PrintDetails(QPrinter& printer) {
    if (!printLoader())
        return false;
    const std::optional<EquipmentPrintValues> item = printLoader()(image_->Reference);
    if (!item || imgEdit_->Page().isNull())
        return false;
    const QImage page = imgEdit_->Page();
    const double W = page.width(), H = page.height();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter painter;
    if (!painter.begin(&printer)) {
        QApplication::restoreOverrideCursor();
        throw TandrelError(kErrImageFile, QStringLiteral("frmImage.cmdPrint"),
                           QStringLiteral("The printer cannot be used."));
    }
    const double tppX = kTwipsPerInch / printer.logicalDpiX();
    const double tppY = kTwipsPerInch / printer.logicalDpiY();
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const double PW = area.width(), PH = area.height();
    double currentY = 0; // twips

    QFont font = painter.font();
    auto lineTwips = [&] { return QFontMetricsF(painter.font(), &printer).height() * tppY; };
    auto printLine = [&](double xTwips, QString text) {
        const QFontMetricsF metrics(painter.font(), &printer);
        double x = xTwips / tppX;
        // A leading tab moves to the next print zone, as the printer object
        // of the system's first version did: fourteen average characters.
        while (text.startsWith(QLatin1Char('\t'))) {
            const double zone = metrics.averageCharWidth() * 14;
            x = (std::floor(x / zone) + 1) * zone;
            text.remove(0, 1);
        }
        painter.drawText(QPointF(x, currentY / tppY + metrics.ascent()), text);
        currentY += lineTwips();
    };

    font.setPointSize(16);
    font.setBold(true);
    painter.setFont(font);
    printLine(0, QStringLiteral("\tEQUIPMENT  DETAILS  REPORT"));
    currentY += 2 * lineTwips();
    font.setPointSize(10);
    font.setBold(false);
    painter.setFont(font);

    // The title's height in the window's own font, as the picture's room is
    // reckoned from it.
    const double screenTwips =
        kTwipsPerInch /
        (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96.0);
    const double LH = QFontMetricsF(this->font()).height() * screenTwips / tppY;
    const double R = (PH - LH * 30) / 2;
    long PWd, PHd;
    if (PW * H / W < R) {
        PWd = evenRound(PW);
        PHd = evenRound(H * PWd / W);
    } else {
        PHd = evenRound(R);
        PWd = evenRound(W * PHd / H);
    }
    painter.drawImage(QRect(1, int(evenRound(currentY / tppY)), int(PWd), int(PHd)), page);
    currentY += PHd * tppY;
    currentY += 2 * lineTwips();

    // The values sit at half the page's width, in twips like the labels.
    const double valueX = PW * tppX / 2;
    for (const auto& [label, value] : EquipmentPrintFields(*item)) {
        const double y = currentY;
        font.setBold(true);
        painter.setFont(font);
        printLine(300, label);
        font.setBold(false);
        painter.setFont(font);
        currentY = y;
        printLine(valueX, value);
    }
    painter.end();
    QApplication::restoreOverrideCursor();
    return true;
}

} // namespace tandrel
