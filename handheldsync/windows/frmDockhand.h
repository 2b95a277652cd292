#pragma once

// Dockhand's one window, "Palm Pilot Sync": while it is open, each HotSync
// of a technician's handheld in its HotSync folder finds a database server,
// logs on with the handheld account, stores the handheld's work and parts
// used, checks its version, installs its software when needed and sends
// back the reference tables that changed. Its Settings menu sets the
// server, the database and the location.

#include "handheld/windows/SyncWindowParts.h"
#include "handheldsync/clsDockState.h"

#include <functional>
#include <memory>
#include <QMainWindow>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tandrel {
class DataGrid;
class NumberEdit;
namespace session {
class SatForms;
}
} // namespace tandrel

namespace tandrel::dockhand {

class frmSatelliteForms2 : public QMainWindow {
    Q_OBJECT

public:
    // login: the handheld account's login of every HotSync (true when
    // connected and the account may work). rerun: start-up again, after a
    // setting changed.
    frmSatelliteForms2(std::function<bool()> login, std::function<void()> rerun, QWidget* parent = nullptr);
    ~frmSatelliteForms2() override;

    // The loading: false when it failed (the error was shown, and the
    // window asked to close).
    bool Form_Load();

    // The status event of the handheld forms control.
    void HotSyncStatus(int status, int success);
    // True when the handheld runs this program's version.
    bool ReadHandheldConfig();

    // The three items of the Settings menu.
    void ChangeServer();
    void ChangeDatabase();
    void ChangeLocation();

    NumberEdit* txtDays = nullptr;
    QLineEdit* txtHotsyncDir = nullptr;
    QPushButton* cmdHotsyncDir = nullptr;
    QCheckBox* chkUpgrade = nullptr;
    QCheckBox* chkInitialize = nullptr;
    QPushButton* cmdUpdatePalm = nullptr;
    QPushButton* cmdClose = nullptr;
    DataGrid* flxLog = nullptr;
    QAction* mnuServer = nullptr;
    QAction* mnuDatabase = nullptr;
    QAction* mnuLocation = nullptr;

    session::SatForms& SatForms() { return *satForms_; }
    clsDockState& State() { return state_; }
    SyncLogList& LogList() { return *log_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AddLogLine(const QString& text) { log_->AddLogLine(text); }
    void startHotSync();
    void uploadEnded(int success);
    void processUploads();
    void downloadEnded(int success);
    void endHotSync(int success);
    void findInkFolder();
    void queueDownload(const QString& fileName);
    void setButtonsEnabled(bool enabled);
    void findHotSyncFolder();
    void holdHotSyncs(const QString& folder);
    void cmdHotsyncDir_Click();
    void changeSetting(const QString& prompt, const QString& title, const QString& key, QString& value);
    void unload();

    std::function<bool()> login_;
    std::function<void()> rerun_;
    clsDockState state_;
    std::unique_ptr<SyncLogList> log_;
    session::SatForms* satForms_ = nullptr;
    bool unloaded_ = false;
};

} // namespace tandrel::dockhand
