#include "PrintScan.h"

#include "clsSetting.h"
#include "InFlight.h"
#include "modSpoolData.h"
#include "PrinterCatalogue.h"
#include "SpoolRecords.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/TandrelError.h"
#include "reports/clsCrystalReport.h"
#include "reports/engine/OdbcDataProvider.h"
#include "reports/engine/ReportRenderer.h"
#include "reports/engine/SelectionFormula.h"
#include "reports/modReports.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <unistd.h>

namespace tandrel::spool {

namespace {

QString stars() { return QString(78, QLatin1Char('*')); }

// The template and title by the work order number: PM work orders ("P",
// upper case only) their own.
struct ReportChoice {
    QString file;
    QString title;
};
ReportChoice reportFor(const QString& number) {
    if (number.startsWith(QLatin1Char('P')))
        return {QStringLiteral("PMWorkOrder2.rpt"), QStringLiteral("PM Work Order Report")};
    return {QStringLiteral("WORKREQUEST.RPT"), QString()};
}

// Points the report layer's connection at the print server's database, with
// its login: the reports read their rows, and the templates come from the
// catalogue, through it.
void logOnReports(const clsSetting& settings) {
    settings.ApplyConnectionSettings();
    gServerName = settings.Server();
    gDatabaseName = settings.Database();
    OdbcConnectionInfo.DSN = settings.DSN();
    OdbcConnectionInfo.ServerName = gServerName;
    OdbcConnectionInfo.DatabaseName = gDatabaseName;
    OdbcConnectionInfo.LoginName = settings.UserName();
    OdbcConnectionInfo.Password = settings.Password();
}

// Thrown once the program started its successor after a failed job: the
// scan ends where it is, leaving the work order in flight as it stands.
struct Restarted {};

} // namespace

MsgResult UnattendedPrompts::showMessage(const QString& text, MsgButtons, MsgIcon, const QString&,
                                         MsgResult defaultButton) {
    LogMessage(text);
    return defaultButton;
}

void FaultPoint(const char* name, const QString& number) {
    static const QByteArray armed = qgetenv("TANDREL_SPOOL_FAULT");
    if (armed.isEmpty())
        return;
    const QString spec = QString::fromUtf8(armed);
    const QString only = spec.section(QLatin1Char('@'), 1);
    if (!only.isEmpty() && number.trimmed() != only)
        return;
    const QStringList parts = spec.section(QLatin1Char('@'), 0, 0).split(QLatin1Char(':'));
    if (parts.value(0) != QLatin1String(name))
        return;
    static int reached = 0;
    const int at = parts.size() > 1 ? parts.at(1).toInt() : 1;
    if (++reached == at)
        ::kill(::getpid(), SIGKILL);
}

PrintScan::PrintScan(clsSetting& settings, QObject* parent)
    : QObject(parent), settings_(settings),
      inFlight_(std::make_unique<InFlightRecord>(
          QDir(settings.programFolder()).filePath(QStringLiteral("Spoolwright.inflight")))) {
    timPolling_ = new QTimer(this);
    timPolling_->setObjectName(QStringLiteral("timPolling"));
    timPolling_->setInterval(60000);
    timPrinter_ = new QTimer(this);
    timPrinter_->setObjectName(QStringLiteral("timPrinter"));
    timPrinter_->setInterval(60000);
    connect(timPolling_, &QTimer::timeout, this, [this] { ScanForWorkOrders(); });
    connect(timPrinter_, &QTimer::timeout, this, [this] { printerTick_ = true; });
    restart = [] { RestartProgram(); };
}

PrintScan::~PrintScan() = default;

void PrintScan::ApplyIntervals() {
    timPrinter_->setInterval(settings_.PrinterInterval() * 1000);
    timPolling_->setInterval(settings_.Interval() * 1000);
}

void PrintScan::Stop() {
    timPolling_->stop();
    timPrinter_->stop();
    stopped_ = true;
}

void PrintScan::setStatus(const QString& text) {
    if (statusChanged)
        statusChanged(text);
}

void PrintScan::RecoverInFlight() {
    InFlightRecord& record = *inFlight_;
    record.load();
    if (record.phase() == InFlightRecord::Phase::Printed) {
        // Printed before the stop: only its mark is left.
        record.addUnmarked(record.number());
    } else if (record.phase() == InFlightRecord::Phase::Printing) {
        // Said once for this stop: the stop is counted, and nothing is in
        // flight for the next start to find again.
        const QString key = record.countStop();
        LogMessage(QStringLiteral("Work order %1 may have been printed twice: the print server stopped while printing "
                                  "it.")
                       .arg(InFlightRecord::NumberOf(key)));
    }
    const QString site = settings_.DefaultLocation().trimmed().toUpper();
    for (auto it = record.stopped().cbegin(); it != record.stopped().cend(); ++it) {
        if (InFlightRecord::SiteOf(it.key()) != site)
            continue;
        LogMessage(QStringLiteral("Work order %1 stopped the print server %2: it prints after the other work orders.")
                       .arg(InFlightRecord::NumberOf(it.key()),
                            it.value() == 1 ? QStringLiteral("once") : QStringLiteral("%1 times").arg(it.value())));
    }
}

void PrintScan::markPending() {
    // Work orders printed whose mark did not reach the database: only the
    // mark is tried again, never the print.
    const QString site = settings_.DefaultLocation();
    const QStringList pending = inFlight_->unmarked();
    for (const QString& key : pending) {
        // Another location's work orders wait until this print server
        // serves that location again.
        if (InFlightRecord::SiteOf(key).compare(site, Qt::CaseInsensitive) != 0)
            continue;
        const QString number = InFlightRecord::NumberOf(key);
        clsWorkRequest request;
        try {
            if (request.SetPrinted(number)) {
                inFlight_->removeUnmarked(key);
                LogMessage(QStringLiteral("Work Order %1 is now marked printed").arg(number));
            }
        } catch (const std::exception& e) {
            LogMessage(QStringLiteral("Work Order %1 was printed but is not marked printed yet: %2")
                           .arg(number, ErrorText(e)));
        }
    }
}

void PrintScan::ScanForWorkOrders() {
    if (scanning_)
        return;
    scanning_ = true;
    recordWarned_ = false;
    QPointer<PrintScan> alive(this);
    try {
        timPolling_->stop();
        const QString scanning =
            QStringLiteral("Scanning for new work orders at (%1) second intervals...").arg(settings_.Interval());
        setStatus(scanning);
        LogMessage(scanning);
        markPending();
        QString looked;
        if (!FindPrinter(&looked)) {
            LogMessage(looked + QStringLiteral(" printer not found."));
        } else {
            QList<QStringList> list;
            clsWorkRequest request;
            request.GetWorkRequests(list);
            const int rows = list.isEmpty() ? 0 : int(list.first().size());
            const QString site = settings_.DefaultLocation();
            QStringList keys;
            for (int row = 0; row < rows; ++row)
                keys << InFlightRecord::Key(site, list.value(0).value(row).trimmed());
            inFlight_->keepStoppedOf(site, keys);
            // A work order that stopped the print server goes after the
            // others (the more stops, the later), so that a work order that
            // stops it every time holds up no other; it is still tried.
            QList<int> order;
            for (int row = 0; row < rows; ++row)
                order << row;
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return inFlight_->stopsOf(keys.at(a)) < inFlight_->stopsOf(keys.at(b));
            });
            if (rows > 0) {
                setStatus(QStringLiteral("Printing work orders..."));
                WriteLogFile(QStringLiteral("Printing work orders..."));
                if (!timPrinter_->isActive())
                    timPrinter_->start();
                bool first = true;
                for (const int row : order) {
                    const QString number = list.value(0).value(row);
                    const QString& key = keys.at(row);
                    if (inFlight_->unmarked().contains(key))
                        continue;
                    // The pause after each job: the next tick of the printer
                    // timer that the window handles after it.
                    if (!first) {
                        printerTick_ = false;
                        while (alive && !stopped_ && !printerTick_)
                            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                        if (!alive || stopped_)
                            return;
                    }
                    first = false;
                    LogMessage(list.value(0).value(row).trimmed() + QLatin1Char('\t') +
                               list.value(1).value(row).trimmed() + QLatin1Char('\t') +
                               list.value(2).value(row).trimmed());
                    if (!PrintWorkRequest(number)) {
                        LogMessage(QStringLiteral("Work Order was NOT printed"));
                        continue;
                    }
                    LogMessage(QStringLiteral("Work Order was printed"));
                    FaultPoint("before-mark", number);
                    // The mark is tried twice; then it waits for the next
                    // scans, and the work order is not printed again.
                    bool marked = false;
                    for (int attempt = 0; attempt < 2 && !marked; ++attempt) {
                        try {
                            marked = request.SetPrinted(number);
                        } catch (const std::exception& e) {
                            LogMessage(ErrorText(e));
                        }
                    }
                    if (marked) {
                        FaultPoint("after-mark", number);
                        inFlight_->finished();
                    } else {
                        inFlight_->addUnmarked(key);
                        LogMessage(QStringLiteral("Work Order %1 was printed but could not be marked printed; the "
                                                  "mark is tried again at the next scan.")
                                       .arg(number));
                    }
                }
            }
        }
        setStatus(QString());
    } catch (const Restarted&) {
        // This program is ending; its successor takes over.
        if (alive)
            scanning_ = false;
        return;
    } catch (const std::exception& e) {
        if (alive)
            LogMessage(ErrorText(e));
    }
    if (alive) {
        scanning_ = false;
        if (!stopped_)
            timPolling_->start();
    }
}

bool PrintScan::FindPrinter(QString* nameLookedFor) {
    nameLookedFor->clear();
    checkedPrinter_.clear();
    try {
        if (settings_.PrintLocally())
            return Printers().hasDefault();
        clsDepartment department;
        department.DepartmentID = settings_.Department();
        if (!department.Load())
            return false;
        *nameLookedFor = department.PrinterName;
        const QString wanted = department.PrinterName.toUpper();
        for (const InstalledPrinter& p : Printers().installed())
            if (p.deviceName.toUpper() == wanted) {
                checkedPrinter_ = p.deviceName;
                return true;
            }
        return false;
    } catch (const std::exception& e) {
        LogMessage(ErrorText(e));
        return false;
    }
}

bool PrintScan::PrintWorkRequest(const QString& WorkReqNo) {
    try {
        LogMessage(QStringLiteral("Printing Work Order ") + WorkReqNo);
        const QString number = WorkReqNo.trimmed();
        const ReportChoice choice = reportFor(number);
        QString loadedNumber;
        QString loadedSite;
        QString requestor;
        bool loaded = false;
        if (choice.file.startsWith(QLatin1String("PM"))) {
            // A PM work order's print data.
            clsPMWorkOrderReport pm;
            pm.WorkReqNo = number;
            loaded = pm.Load() && !pm.majorlocid.isEmpty();
            loadedNumber = pm.WorkReqNo;
            loadedSite = pm.majorlocid;
        } else {
            // Hidden work orders are printed as the others: the list holds them.
            clsWorkRequest request;
            request.WorkReqNo = number;
            request.Hidden = 1;
            loaded = request.Load();
            loadedNumber = request.WorkReqNo;
            loadedSite = request.majorlocid;
            requestor = request.RequestorName;
        }
        if (!loaded) {
            WriteLogFile(QStringLiteral("RTN is flase, workrequest object DID NOT load successfully"));
            return false;
        }
        WriteLogFile(QStringLiteral("RTN = true, workrequest object loaded successfully"));
        LogMessage(loadedNumber + QStringLiteral(" | ") + requestor.trimmed());
        // Each value one literal of the formula: it selects its own work
        // order whatever it holds.
        const QString formula =
            QStringLiteral("{vWorkRequest.workreqno} = ") + report::FormulaLiteral(loadedNumber.trimmed()) +
            QStringLiteral(" and {vWorkRequest.majorlocid} = ") + report::FormulaLiteral(loadedSite.trimmed());
        logOnReports(settings_);
        if (!SyncReportFile(choice.file, settings_.ReportPath())) {
            LogMessage(QStringLiteral("Report did not download properly"));
            return false;
        }
        InFlightRecord& record = *inFlight_;
        const QString key = InFlightRecord::Key(settings_.DefaultLocation(), number);
        // Without its record the department's printing goes on: a stop now
        // could print the work order twice unsaid, which is said once a scan.
        if (!record.beginPrinting(key) && !recordWarned_) {
            recordWarned_ = true;
            LogMessage(QStringLiteral("The print server prints on without its record of the work order in flight: %1. "
                                      "A crash now could print a work order twice.")
                           .arg(record.lastError()));
        }
        FaultPoint("before-job", number);
        bool sent = false;
        try {
            sent = PrintReport(choice.file, choice.title, formula);
        } catch (const Restarted&) {
            throw;
        } catch (...) {
            // Nothing reached the printer: no stop to count.
            record.abandon(key);
            throw;
        }
        if (!sent) {
            record.abandon(key);
            return false;
        }
        FaultPoint("after-job", number);
        record.printed(key);
        return true;
    } catch (const Restarted&) {
        throw;
    } catch (const std::exception& e) {
        LogMessage(ErrorText(e));
        return false;
    }
}

bool PrintScan::PrintReport(const QString& templateFile, const QString& title, const QString& formula) {
    bool jobStarted = false;
    try {
        WriteLogFile(QStringLiteral("Starting Print Report Function"));
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        clsCrystalReport runner;
        runner.Filename = QDir(settings_.ReportPath()).filePath(templateFile);
        runner.ReportTitle = title;
        if (!formula.isEmpty())
            runner.SelectionFormula = formula;
        WriteLogFile(QStringLiteral("Starting SetReportData"));
        try {
            logOnReports(settings_);
            runner.SetReportData();
        } catch (...) {
            WriteLogFile(QStringLiteral("Error In SetReportData"));
            throw;
        }
        WriteLogFile(QStringLiteral("Finished SetReportData"));
        if (settings_.UseAlternatePrinter() == QLatin1String("1")) {
            WriteLogFile(QStringLiteral("Selecting alternate printer"));
            runner.Report()->SelectPrinter(settings_.PrinterDriver(), settings_.PrinterName(), settings_.PrinterPort());
        } else {
            // The printer the check found: the department's, or the default.
            runner.Report()->SelectPrinter(QString(), checkedPrinter_, QString());
        }
        // What can fail before anything reaches the printer fails here: the
        // printer's check, and the rows and pages of the report.
        runner.Report()->CheckPrinter();
        report::OdbcDataProvider provider;
        const std::unique_ptr<report::ReportRenderer> pages = runner.Report()->Layout(provider);
        WriteLogFile(QStringLiteral("Send print job to the printer."));
        jobStarted = true;
        if (jobSending)
            jobSending();
        runner.Report()->PrintLaidOut(*pages);
        WriteLogFile(QStringLiteral("Finished sending print job to the printer."));
        QGuiApplication::restoreOverrideCursor();
        WriteLogFile(QStringLiteral("exit Print Report Function"));
        return true;
    } catch (const std::exception& e) {
        WriteLogFile(QStringLiteral("Error detected in Print Report Function"));
        QGuiApplication::restoreOverrideCursor();
        if (!jobStarted)
            throw;
        // Why the job failed, before the program starts again.
        WriteLogFile(ErrorText(e));
        WriteLogFile(QStringLiteral("Restarting Print Server "));
        WriteLogFile(stars());
        restart();
        throw Restarted{};
    }
}

void RestartProgram() {
    const QString program = QCoreApplication::applicationFilePath();
    if (QFileInfo::exists(program)) {
        if (!QProcess::startDetached(program, {QStringLiteral("OVERRIDE")}))
            WriteLogFile(QStringLiteral("Cannot restart print server.  The program did not start. "));
    } else
        WriteLogFile(QStringLiteral("Cannot restart print server.  Executable not found. "));
    // At once: the work order in flight stays unmarked, and the new instance
    // prints it again.
    std::_Exit(0);
}

} // namespace tandrel::spool
