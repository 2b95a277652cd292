#pragma once

// The main program's handheld sync window: while it is open, each HotSync of
// a technician's handheld in its HotSync folder brings the handheld's
// completed work and parts used into the database, checks its serial number
// and version, and sends back the reference tables that changed, the version
// table and, when asked or when the versions differ, the application's
// files. Every step stands in its log list and in the sync log.

#include "SyncWindowParts.h"

#include "common/widgets/modForms.h"
#include "handheld/clsSyncState.h"

#include <memory>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tandrel {

class DataGrid;
class NumberEdit;

namespace session {
class SatForms;
}

// The folders tried in turn, in this order, when the per-user HotSync folder
// holds no marker: sync/ in the machine-wide folder, the sessions' default
// folder (HotSync in the program folder, or TANDREL_HOTSYNC_FOLDER), and
// HotSync in the user's home folder.
QStringList FallbackHotSyncFolders();

class frmSatelliteForms2 : public ChildForm {
    Q_OBJECT

public:
    static inline const QString kFormName = QStringLiteral("frmSatelliteForms2");

    frmSatelliteForms2();
    ~frmSatelliteForms2() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    void Form_Activate() override;

    // The status event of the handheld forms control.
    void HotSyncStatus(int phase, int status);

    // The controls, by their design names.
    NumberEdit* txtDays = nullptr;
    QLineEdit* txtHotsyncDir = nullptr;
    QPushButton* cmdHotsyncDir = nullptr;
    QCheckBox* chkUpgrade = nullptr;
    QCheckBox* chkInitialize = nullptr;
    QPushButton* cmdUpdatePalm = nullptr;
    QPushButton* cmdClose = nullptr;
    DataGrid* flxLog = nullptr;

    session::SatForms& SatForms() { return *satForms_; }
    const clsSyncState& State() const { return *state_; }
    SyncLogList& LogList() { return *log_; }
    bool Busy() const { return busy_; }

private:
    void AddLogLine(const QString& text) { log_->AddLogLine(text); }
    void startHotSync();
    void transferEnded(int status);
    void endOfUploads();
    void endHotSync(int status);
    bool GetConfig();
    bool IsSameVersion();
    void queueInstall(const QString& path);
    QString deskFile(const QString& table) const;
    void setButtonsEnabled(bool enabled);
    void findHotSyncFolder();
    void holdHotSyncs(const QString& folder);
    void cmdHotsyncDir_Click();

    std::unique_ptr<clsSyncState> state_;
    std::unique_ptr<SyncLogList> log_;
    session::SatForms* satForms_ = nullptr;
    bool busy_ = false;
    int pendingCount_ = 0;
    QString signaturesPath_;
};

// Registers the window with the child-window manager.
void RegisterHandheldWindows();

} // namespace tandrel
