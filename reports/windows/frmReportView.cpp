#include "frmReportView.h"

#include "modDefaultPrinter.h"

#include "frmMyReports.h"
#include "frmReport.h"

#include "reports/clsCrystalReport.h"
#include "reports/engine/OdbcDataProvider.h"
#include "reports/engine/ReportRenderer.h"
#include "reports/modReports.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modWindows.h"

#include <exception>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kFormName = QStringLiteral("frmReportView");

void showError(const std::exception& e) {
    MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
}

} // namespace

frmReportView::frmReportView(QWidget* parent) : ChildForm(kFormName, parent) {
    setWindowTitle(QStringLiteral("Preview"));
    // The preview has no entry in the main window's window list.
    inWindowList = false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(2);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 0, 4, 0);
    auto button = [&](QToolButton*& b, const char* name, const char* icon, const char* caption, const char* tip) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
        b->setText(QLatin1String(caption));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setToolTip(QLatin1String(tip));
        b->setAutoRaise(true);
        bar->addWidget(b);
    };
    button(first_, "cmdFirstPage", "go-first", "First", "First page");
    button(previous_, "cmdPreviousPage", "go-previous", "Previous", "Previous page");
    pageText_ = new QLabel(this);
    pageText_->setObjectName(QStringLiteral("lblPage"));
    pageText_->setMinimumWidth(110);
    pageText_->setAlignment(Qt::AlignCenter);
    bar->addWidget(pageText_);
    button(next_, "cmdNextPage", "go-next", "Next", "Next page");
    button(last_, "cmdLastPage", "go-last", "Last", "Last page");
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cboZoom"));
    for (int percent : {50, 75, 100, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent);
    zoomBox_->addItem(QStringLiteral("Page width"), 0);
    zoomBox_->setCurrentIndex(2);
    bar->addWidget(zoomBox_);
    bar->addStretch(1);
    button(print_, "cmdPrint", "document-print", "Print", "Print the report");
    button(printer_, "cmdPrinter", "printer", "Printer", "Change the default printer");
    layout->addLayout(bar);

    crvReport_ = new QScrollArea(this);
    crvReport_->setObjectName(QStringLiteral("crvReport"));
    crvReport_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    crvReport_->setBackgroundRole(QPalette::Dark);
    pageImage_ = new QLabel;
    pageImage_->setObjectName(QStringLiteral("pageImage"));
    crvReport_->setWidget(pageImage_);
    layout->addWidget(crvReport_, 1);

    connect(first_, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(previous_, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) { setZoom(zoomBox_->itemData(index).toInt()); });
    connect(print_, &QToolButton::clicked, this, [this] { PrintClicked(); });
    connect(printer_, &QToolButton::clicked, this, [this] { DefaultPrinterClicked(); });

    // The rows of the site the program works at, as every list shows them.
    makeProvider = [] { return std::make_unique<report::OdbcDataProvider>(gMajorLocID); };
    printerSetup = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    resize(820, 640);
    updatePager();
}

frmReportView::~frmReportView() = default;

void frmReportView::Form_Load() { setOwnIcon(ImageList1().icon(QStringLiteral("reports"))); }

void frmReportView::Display(const QString& sReportName, const QString& sReportTitle, const QString& sSelectionFormula,
                            const QMap<int, QVariant>& sParameterFields) {
    WaitCursor busy;
    // To the front of the main window's windows.
    if (QMdiSubWindow* f = frame(); f && f->mdiArea())
        f->mdiArea()->setActiveSubWindow(f);
    else
        raise();
    try {
        if (!gCrystalReport)
            gCrystalReport = std::make_unique<clsCrystalReport>();
        clsCrystalReport& runner = *gCrystalReport;
        runner.Filename = ReportFilePath(gReportsFolder, sReportName);
        runner.ReportTitle = sReportTitle;
        runner.SelectionFormula = sSelectionFormula;
        if (!sParameterFields.isEmpty())
            runner.SPParamFields = sParameterFields;
        runner.SetReportData();
        // The current printer is read where the installation asks for it,
        // and not applied: the preview prints where its set-up says.
        if (ReadIni(QStringLiteral("Printer Configuration"), QStringLiteral("Find Active Printer"),
                    ProgramFile(kProgramFileTitle + QStringLiteral(".ini"))) == QLatin1String("1")) {
            QString device, driver, port;
            (void)ReadDefaultPrinter(device, driver, port);
        }
        // The report shown stays until another one has been laid out.
        std::unique_ptr<report::DataProvider> provider = makeProvider();
        std::unique_ptr<report::ReportRenderer> renderer = runner.Report()->Layout(*provider);
        shown_ = runner.Report();
        provider_ = std::move(provider);
        renderer_ = std::move(renderer);
        page_ = 0;
        paintPage();
    } catch (const std::exception& e) {
        busy.release();
        showError(e);
    }
}

int frmReportView::pageCount() const { return renderer_ ? renderer_->pageCount() : 0; }

void frmReportView::showPage(int page) {
    if (!renderer_ || page < 0 || page >= pageCount() || page == page_)
        return;
    page_ = page;
    paintPage();
}

void frmReportView::setZoom(int percent) {
    zoom_ = std::max(0, percent);
    const int index = zoomBox_->findData(zoom_);
    if (index >= 0)
        zoomBox_->setCurrentIndex(index);
    paintPage();
}

void frmReportView::paintPage() {
    if (!renderer_ || pageCount() == 0) {
        pageImage_->clear();
        updatePager();
        return;
    }
    // Dots per inch for the zoom: the screen's at 100%, or as many as make
    // the page as wide as the view.
    double dpi = logicalDpiX() * zoom_ / 100.0;
    if (zoom_ == 0) {
        const double inches = renderer_->pageWidth() / 1440.0;
        const int room = crvReport_->viewport()->width() - 8;
        dpi = inches > 0 ? std::max(20.0, room / inches) : logicalDpiX();
    }
    const QImage image = renderer_->pageImage(page_, int(dpi));
    pageImage_->setPixmap(QPixmap::fromImage(image));
    pageImage_->resize(image.size());
    crvReport_->verticalScrollBar()->setValue(0);
    updatePager();
}

void frmReportView::updatePager() {
    const int count = pageCount();
    pageText_->setText(count > 0 ? QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(count) : QString());
    first_->setEnabled(count > 0 && page_ > 0);
    previous_->setEnabled(count > 0 && page_ > 0);
    next_->setEnabled(count > 0 && page_ < count - 1);
    last_->setEnabled(count > 0 && page_ < count - 1);
    print_->setEnabled(count > 0);
}

void frmReportView::PrintClicked() {
    if (!renderer_)
        return;
    try {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(shown_ ? shown_->ReportTitle() : QString());
        // Printed only when the set-up was accepted: a cancelled set-up
        // prints nothing.
        if (!printerSetup || !printerSetup(printer))
            return;
        renderer_->renderTo(printer);
        if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
            throw report::ReportError(
                QStringLiteral("The report could not be printed on %1.")
                    .arg(printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName()));
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmReportView::DefaultPrinterClicked() {
    if (MsgBox(QStringLiteral("Do you want to change the default printer?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Change Default Printer?")) != MsgResult::Yes)
        return;
    SetDefaultPrinter(this);
}

void frmReportView::resizeEvent(QResizeEvent* event) {
    ChildForm::resizeEvent(event);
    // A window shrunk to its title keeps the page as it was.
    if (zoom_ == 0 && height() > 7)
        paintPage();
}

void RegisterReportWindows() {
    RegisterChildForm(kFormName, [] { return new frmReportView(); });
    RegisterReportCatalogueWindow();
    RegisterMyReportsWindows();
}

bool PreviewReportFile(const QString& fileName) { return PreviewReportFile(fileName, fileName, QString()); }

bool PreviewReportFile(const QString& fileName, const QString& title, const QString& selectionFormula) {
    if (!SyncReportFile(fileName, gReportsFolder) || !ReportLayoutInstalled(fileName, gReportsFolder))
        return false;
    if (!OpenChildForm(kFormName))
        return false;
    auto* view = qobject_cast<frmReportView*>(ChildFormInstance(kFormName));
    if (!view)
        return false;
    view->Display(fileName, title, selectionFormula);
    return true;
}

} // namespace tandrel
