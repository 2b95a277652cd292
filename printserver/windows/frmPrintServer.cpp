/*
 * Builds the print server's window around one PrintScan, which does the scanning and owns both
 * timers; the window supplies the status panel, message list and location button, and forwards
 * calls to the scan. Settings flow in through Form_Activate, which runs at construction, on
 * activation and after the location dialog. Closing the window stops the scan and ends the
 * application.
 */
#include "frmPrintServer.h"

#include "frmSetLocation.h"
#include "printserver/clsSetting.h"
#include "printserver/modSpoolData.h"
#include "printserver/PrintScan.h"
#include "SpoolMessageList.h"

#include "common/widgets/DataGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace tandrel::spool {

namespace {

// Twips of the window's design size.
constexpr int kWidthTwips = 8145;
constexpr int kHeightTwips = 5769;

// Whole-number arithmetic at 1440 twips and 96 pixels to the inch. Multiplying first keeps
// precision: 5769 gives 553824 / 1440 = 384, while dividing first would give 4 * 96 = 384 only by
// luck and 8145 would shrink from 543 to 480.
int twipsToPixels(int twips) { return twips * 96 / 1440; }

} // namespace

// The references restart and jobSending bind to members of *scan_, so scan_ must stay declared
// before them in the class: members are initialised in declaration order. The settings are held by
// reference and must outlive the window.
frmPrintServer::frmPrintServer(clsSetting& settings, const QString& versionText, QWidget* parent)
    : QMainWindow(parent), settings_(settings), version_(versionText), scan_(new PrintScan(settings, this)),
      restart(scan_->restart), jobSending(scan_->jobSending) {
    setObjectName(QStringLiteral("frmPrintServer"));
    setWindowTitle(QStringLiteral("Print Server"));
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    auto* label1 = new QLabel(QStringLiteral("Messages:"), central);
    label1->setObjectName(QStringLiteral("Label1"));
    lstMessages_ = new DataGrid(central);
    lstMessages_->setObjectName(QStringLiteral("lstMessages"));
    lstMessages_->setFixedRows(0);
    lstMessages_->setFixedCols(0);
    lstMessages_->setCols(3);
    lstMessages_->setRows(0);
    lstMessages_->setGridLines(false);
    auto* label2 = new QLabel(QStringLiteral("Printer:"), central);
    label2->setObjectName(QStringLiteral("Label2"));
    lblPrinter_ = new QLabel(central);
    lblPrinter_->setObjectName(QStringLiteral("lblPrinter"));
    cmdSetLocation_ = new QPushButton(QStringLiteral("Set &Location"), central);
    cmdSetLocation_->setObjectName(QStringLiteral("cmdSetLocation"));
    grid->addWidget(label1, 0, 0, 1, 3);
    grid->addWidget(lstMessages_, 1, 0, 1, 3);
    grid->addWidget(label2, 2, 0);
    grid->addWidget(lblPrinter_, 2, 1);
    grid->addWidget(cmdSetLocation_, 2, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    setCentralWidget(central);

    stbPrint_ = new QStatusBar(this);
    stbPrint_->setObjectName(QStringLiteral("stbPrint"));
    statusPanel_ = new QLabel(stbPrint_);
    clockPanel_ = new QLabel(stbPrint_);
    stbPrint_->addWidget(statusPanel_, 1);
    stbPrint_->addPermanentWidget(clockPanel_);
    setStatusBar(stbPrint_);
    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this,
            [this] { clockPanel_->setText(QTime::currentTime().toString(QStringLiteral("h:mm AP"))); });
    clock_->start(1000);
    // Set once by hand because the timer's first tick comes a second later.
    clockPanel_->setText(QTime::currentTime().toString(QStringLiteral("h:mm AP")));

    scan_->statusChanged = [this](const QString& text) { statusPanel_->setText(text); };
    connect(cmdSetLocation_, &QPushButton::clicked, this, [this] {
        if (showSetLocation) {
            showSetLocation();
        } else {
            frmSetLocation dialog(settings_, this);
            dialog.exec();
        }
        // Runs however the dialog was left, so a changed location shows in the caption at once.
        Form_Activate();
    });

    // From here LogMessage also reaches the grid, so the grid must already exist.
    SetMessageList(lstMessages_);
    // The design size, then the polling timer on; the first scan comes one
    // polling interval after the start.
    resize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));
    scan_->timPolling()->start();
    scan_->timPrinter()->stop();
    // Comes last because it writes to the printer label and applies the intervals to the scan's
    // timers.
    Form_Activate();
}

// Detaches the display before the base class deletes the child widgets, so a later message goes to
// the log file alone.
frmPrintServer::~frmPrintServer() { SetMessageList(nullptr); }

void frmPrintServer::Form_Activate() {
    scan_->ApplyIntervals();
    // The getters read the file each time, so a hand-edited location or printer name appears when
    // the window is next activated.
    setWindowTitle(QStringLiteral("Tandrel Print Server  Location Code:  ") + settings_.DefaultLocation() +
                   QStringLiteral("   Version: ") + version_);
    lblPrinter_->setText(settings_.PrinterName());
}

void frmPrintServer::changeEvent(QEvent* event) {
    // The event arrives on losing activation too; isActiveWindow lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QMainWindow::changeEvent(event);
}

void frmPrintServer::closeEvent(QCloseEvent* event) {
    // The scan is stopped before quit ends the event loop that main is waiting in.
    scan_->Stop();
    event->accept();
    QApplication::quit();
}

QString frmPrintServer::statusText() const { return statusPanel_->text(); }

void frmPrintServer::ScanForWorkOrders() { scan_->ScanForWorkOrders(); }
bool frmPrintServer::FindPrinter(QString* nameLookedFor) { return scan_->FindPrinter(nameLookedFor); }
bool frmPrintServer::PrintWorkRequest(const QString& WorkReqNo) { return scan_->PrintWorkRequest(WorkReqNo); }
void frmPrintServer::RecoverInFlight() { scan_->RecoverInFlight(); }
QTimer* frmPrintServer::timPolling() const { return scan_->timPolling(); }
QTimer* frmPrintServer::timPrinter() const { return scan_->timPrinter(); }
InFlightRecord& frmPrintServer::inFlight() const { return scan_->inFlight(); }

} // namespace tandrel::spool
