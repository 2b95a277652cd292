#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>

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
class PrintScan;

// The print server's window: what the scan does in a message list, the
// alternate printer's name, the button of the location dialog and a status
// bar. The scan itself, which needs no window, is its PrintScan.
class frmPrintServer : public QMainWindow {
    Q_OBJECT
public:
    frmPrintServer(clsSetting& settings, const QString& versionText, QWidget* parent = nullptr);
    ~frmPrintServer() override;

    // The scan's steps, as the program and its tests call them.
    void ScanForWorkOrders();
    bool FindPrinter(QString* nameLookedFor);
    bool PrintWorkRequest(const QString& WorkReqNo);
    void RecoverInFlight();

    // The window's parts, for the program and its tests.
    DataGrid* lstMessages() const { return lstMessages_; }
    QLabel* lblPrinter() const { return lblPrinter_; }
    QPushButton* cmdSetLocation() const { return cmdSetLocation_; }
    QStatusBar* stbPrint() const { return stbPrint_; }
    QString statusText() const;
    QTimer* timPolling() const;
    QTimer* timPrinter() const;
    InFlightRecord& inFlight() const;
    PrintScan& scan() const { return *scan_; }
    // Applies the settings to the timers, the caption and the printer label
    // (the window's activation).
    void Form_Activate();

    // Replaceable for tests: the location dialog.
    std::function<void()> showSetLocation;

private:
    clsSetting& settings_;
    QString version_;
    PrintScan* scan_ = nullptr;

public:
    // The scan's hooks: what a stop after a job started does, and the step
    // just before a job is sent.
    std::function<void()>& restart;
    std::function<void()>& jobSending;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    DataGrid* lstMessages_ = nullptr;
    QLabel* lblPrinter_ = nullptr;
    QPushButton* cmdSetLocation_ = nullptr;
    QStatusBar* stbPrint_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QLabel* clockPanel_ = nullptr;
    QTimer* clock_ = nullptr;
};

} // namespace tandrel::spool
