#pragma once

#include "common/PromptService.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace tandrel::spool {

class clsSetting;
class InFlightRecord;

// The print server's work, with no window: the polling scan that prints each
// new work order of its location and work group, one job at a time, paced by
// the printer timer, marks it printed, and keeps what a stop leaves for the
// next start in the record of the work order in flight. The window shows
// what it does; the program and the tests drive it through the window.
class PrintScan : public QObject {
    Q_OBJECT
public:
    explicit PrintScan(clsSetting& settings, QObject* parent = nullptr);
    ~PrintScan() override;

    // One polling scan; the polling timer's tick.
    void ScanForWorkOrders();
    // Whether the printer to print on is there; the name looked for.
    bool FindPrinter(QString* nameLookedFor);
    // Prints one work order; true when its job went to the printer.
    bool PrintWorkRequest(const QString& WorkReqNo);
    // What a start finds in the record of the work order in flight: the
    // mark of one printed, the notice of one that may print twice (its stop
    // counted), and the names of those that stopped the print server and
    // print after the others.
    void RecoverInFlight();

    // The settings' intervals on the timers.
    void ApplyIntervals();
    // The program is ending: both timers stop, and a scan waiting between
    // two jobs ends there.
    void Stop();

    QTimer* timPolling() const { return timPolling_; }
    QTimer* timPrinter() const { return timPrinter_; }
    InFlightRecord& inFlight() const { return *inFlight_; }

    // What a stop after a job started does: start the program again with
    // "OVERRIDE" and end this one. Tests count it instead.
    std::function<void()> restart;
    // Called once the job has started, before it is sent: tests make it
    // fail there.
    std::function<void()> jobSending;
    // What the scan is doing, for the status bar; empty when it rests.
    std::function<void(const QString&)> statusChanged;

private:
    // Runs a report on the printer the check found (or the alternate one);
    // true when the job was sent. An error after the job started restarts
    // the program.
    bool PrintReport(const QString& templateFile, const QString& title, const QString& formula);
    void setStatus(const QString& text);
    void markPending();

    clsSetting& settings_;
    std::unique_ptr<InFlightRecord> inFlight_;
    // The printer the last check found: the department's queue, or empty
    // for the default printer.
    QString checkedPrinter_;
    bool printerTick_ = false;
    bool scanning_ = false;
    // This scan said already that the record of the work order in flight
    // cannot be written.
    bool recordWarned_ = false;
    bool stopped_ = false;
    QTimer* timPolling_ = nullptr;
    QTimer* timPrinter_ = nullptr;
};

// No one sits at the print server: a message that a step would show (the
// template synchronisation's) goes to the log and the message list, and the
// step takes the box's default answer.
class UnattendedPrompts : public PromptPresenter {
public:
    MsgResult showMessage(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                          MsgResult defaultButton) override;
    std::optional<QString> showInput(const QString&, const QString&, const QString&, bool) override { return {}; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
};

// Starts this program again with "OVERRIDE" and ends this one at once: the
// work order in flight stays unmarked, and the new instance prints it again.
[[noreturn]] void RestartProgram();

// A fault point of the kill tests: with TANDREL_SPOOL_FAULT set to the
// point's name (and, after a colon, which time it is reached, 1 by default;
// after an at sign, only for that work order number), the program kills
// itself there, printing that work order: "before-job:2@803". Nothing
// happens without the variable.
void FaultPoint(const char* name, const QString& number);

} // namespace tandrel::spool
