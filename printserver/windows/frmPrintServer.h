#pragma once

#include "common/PromptService.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;

namespace tandrel {
class DataGrid;
}

namespace tandrel::spool {

class clsSetting;
class InFlightRecord;

// The print server's window: what it does in a message list, the alternate
// printer's name, the button of the location dialog and a status bar; and
// the polling scan that prints each new work order of its location and work
// group, one job at a time, paced by the printer timer.
class frmPrintServer : public QMainWindow {
    Q_OBJECT
public:
    frmPrintServer(clsSetting& settings, const QString& versionText, QWidget* parent = nullptr);
    ~frmPrintServer() override;

    // One polling scan; the polling timer's tick.
    void ScanForWorkOrders();
    // Whether the printer to print on is there; the name looked for.
    bool FindPrinter(QString* nameLookedFor);
    // Prints one work order; true when its job went to the printer.
    bool PrintWorkRequest(const QString& WorkReqNo);
    // What a start finds in the record of the work order in flight: the
    // mark of one printed, the notice of one that may print twice.
    void RecoverInFlight();

    // The window's parts, for the program and its tests.
    DataGrid* lstMessages() const { return lstMessages_; }
    QLabel* lblPrinter() const { return lblPrinter_; }
    QPushButton* cmdSetLocation() const { return cmdSetLocation_; }
    QStatusBar* stbPrint() const { return stbPrint_; }
    QString statusText() const;
    QTimer* timPolling() const { return timPolling_; }
    QTimer* timPrinter() const { return timPrinter_; }
    InFlightRecord& inFlight() const { return *inFlight_; }
    // Applies the settings to the timers, the caption and the printer label
    // (the window's activation).
    void Form_Activate();

    // Replaceable for tests: what a stop after a job started does (start the
    // program again with "OVERRIDE" and end this one), and the location
    // dialog.
    std::function<void()> restart;
    // True when the dialog saved.
    std::function<bool()> showSetLocation;
    // Called once the job has started, before it is sent: tests make it
    // fail there.
    std::function<void()> jobSending;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs a report on the printer the check found (or the alternate one);
    // true when the job was sent. An error after the job started restarts
    // the program.
    bool PrintReport(const QString& templateFile, const QString& title, const QString& formula);
    void RestartProgram();
    void setStatus(const QString& text);
    void markPending();

    clsSetting& settings_;
    QString version_;
    std::unique_ptr<InFlightRecord> inFlight_;
    // The printer the last check found: the department's queue, or empty
    // for the default printer.
    QString checkedPrinter_;
    bool printerTick_ = false;
    bool scanning_ = false;
    bool closing_ = false;
    DataGrid* lstMessages_ = nullptr;
    QLabel* lblPrinter_ = nullptr;
    QPushButton* cmdSetLocation_ = nullptr;
    QStatusBar* stbPrint_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QLabel* clockPanel_ = nullptr;
    QTimer* timPolling_ = nullptr;
    QTimer* timPrinter_ = nullptr;
    QTimer* clock_ = nullptr;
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

// A fault point of the kill tests: with TANDREL_SPOOL_FAULT set to the
// point's name (and, after a colon, which time it is reached, 1 by default),
// the program kills itself there. Nothing happens without the variable.
void FaultPoint(const char* name);

} // namespace tandrel::spool
