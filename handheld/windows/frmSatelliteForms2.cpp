#include "frmSatelliteForms2.h"

#include "common/FlagScope.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/NumberEdit.h"
#include "handheld/modHandheldTables.h"
#include "handheld/modInstallFiles.h"
#include "handheld/modTableDownload.h"
#include "handheld/modUpload.h"
#include "handheld/session/SatForms.h"
#include "handheld/session/SyncFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kCaption = QStringLiteral("Palm Pilot Sync");

// The four tables the handheld brings up at the start of every HotSync, in
// the order they are asked for.
const QStringList kUploadTables = {QStringLiteral("TRUPARTS"), QStringLiteral("TRCONFIG"), QStringLiteral("TRVERSIO"),
                                   QStringLiteral("TREVENT")};

// The tables that go back to the handheld when a download refilled them, in
// the order they are queued.
const QStringList kQueuedTables = {
    QStringLiteral("TRBUILDI"), QStringLiteral("TRCCPROB"), QStringLiteral("TRCCSOL"),  QStringLiteral("TRCCSCATEG"),
    QStringLiteral("TRCOSTCE"), QStringLiteral("TREMPLOY"), QStringLiteral("TREQUIP"),  QStringLiteral("TRFAILCO"),
    QStringLiteral("TRFLOOR"),  QStringLiteral("TRMAJOR"),  QStringLiteral("TRMINORL"), QStringLiteral("TRPARTS"),
    QStringLiteral("TRPRIORI"), QStringLiteral("TRPCATEG"), QStringLiteral("TRPDESC"),  QStringLiteral("TRROOM"),
    QStringLiteral("TRSETTIN"), QStringLiteral("TRSCATEG"), QStringLiteral("TRSDESC"),  QStringLiteral("TRSUBSYS"),
    QStringLiteral("TRSYSTEM"), QStringLiteral("TRWORKGR"), QStringLiteral("TRWORKRE"), QStringLiteral("TRWORKTY")};

// The search of the HotSync user's folder gives up after this many users.
constexpr int kUserSearchLimit = 999;

QString ProgramVersionText() { return QStringLiteral(TANDREL_VERSION); }

bool HoldsMarker(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(QLatin1String(session::kSyncFolderMarker))).isFile();
}

} // namespace

QStringList FallbackHotSyncFolders() {
    return {QDir(MachineFolder()).filePath(QStringLiteral("sync")), session::DefaultSyncFolder(),
            QDir(QDir::homePath()).filePath(QStringLiteral("HotSync"))};
}

frmSatelliteForms2::frmSatelliteForms2() : ChildForm(kFormName) {
    setWindowTitle(kCaption);

    const SyncWindowControls controls = BuildSyncWindowControls(this);
    txtDays = controls.txtDays;
    txtHotsyncDir = controls.txtHotsyncDir;
    cmdHotsyncDir = controls.cmdHotsyncDir;
    chkUpgrade = controls.chkUpgrade;
    chkInitialize = controls.chkInitialize;
    cmdUpdatePalm = controls.cmdUpdatePalm;
    cmdClose = controls.cmdClose;
    flxLog = controls.flxLog;
    resize(520, 460);

    satForms_ = new session::SatForms(QStringLiteral("Tandrel32"), this);
    connect(satForms_, &session::SatForms::HotSyncStatus, this, &frmSatelliteForms2::HotSyncStatus);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (QWidget* f = frame())
            f->close();
        else
            close();
    });
    connect(cmdHotsyncDir, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdHotsyncDir_Click(); }); });
    connect(cmdUpdatePalm, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { RebuildHandheld(state_ ? state_->Settings.Directory : QString()); }); });
    connect(flxLog, &DataGrid::dblClick, this, [this] { log_->ShowCurrentCell(); });
    BindCloseKey(*this, cmdClose);
}

frmSatelliteForms2::~frmSatelliteForms2() = default;

void frmSatelliteForms2::Form_Load() {
    log_ = std::make_unique<SyncLogList>(flxLog);
    state_ = std::make_unique<clsSyncState>([this](const QString& line) { AddLogLine(line); });
    state_->OpenSyncLog();
    state_->Settings.ReadHotSyncSettings();
    // The desktop files of the main program live under names of its own in
    // the user's handheld folder, whatever path a transfer names.
    satForms_->SetDesktopFileName([this](const QString& path) {
        QString table = QFileInfo(path).fileName();
        return state_->UserFolder + HandheldFileName(*state_, table);
    });
    // Every opening starts from the templates; a copy that fails says so in
    // the log list and the others still follow.
    for (const QString& table : HandheldTables())
        CopyTableTemplate(*state_, table, state_->Settings.Directory, state_->UserFolder);
    findHotSyncFolder();
    bool numeric = false;
    const int days =
        ReadIni(QStringLiteral("Palm Pilot"), QStringLiteral("PM Days"), gUserIni).trimmed().toInt(&numeric);
    if (numeric)
        txtDays->setValue(days);
    ActivateWindowTab(kCaption);
}

void frmSatelliteForms2::findHotSyncFolder() {
    const QString stored = ReadIni(QStringLiteral("Hotsync"), QStringLiteral("Directory"), gUserIni);
    txtHotsyncDir->setText(stored);
    if (HoldsMarker(stored)) {
        holdHotSyncs(stored);
        return;
    }
    // A folder found this way is shown but not stored: the search repeats
    // at the next opening.
    for (const QString& folder : FallbackHotSyncFolders())
        if (HoldsMarker(folder)) {
            txtHotsyncDir->setText(folder);
            holdHotSyncs(folder);
            return;
        }
    cmdHotsyncDir_Click();
}

void frmSatelliteForms2::holdHotSyncs(const QString& folder) {
    satForms_->Hold(folder, state_->Settings.CreatorString);
    satForms_->SetEnabled(true);
}

void frmSatelliteForms2::cmdHotsyncDir_Click() {
    const std::optional<QString> folder = ChooseHotSyncFolder(txtHotsyncDir->text());
    if (!folder)
        return;
    txtHotsyncDir->setText(*folder);
    WriteIni(QStringLiteral("Hotsync"), QStringLiteral("Directory"), *folder, gUserIni);
    holdHotSyncs(*folder);
}

bool frmSatelliteForms2::Form_QueryUnload() {
    // A HotSync under way is refused from its start to its end, not only
    // while a notice is handled: closing between them would end it with the
    // handheld's records brought up but never stored.
    return SyncWindowMayClose(busy_ || satForms_->InHotSync(), *log_);
}

void frmSatelliteForms2::Form_Unload() {
    state_->CloseSyncLog();
    satForms_->SetEnabled(false);
    satForms_->Release();
    WriteIni(QStringLiteral("Palm Pilot"), QStringLiteral("PM Days"), QString::number(qint64(txtDays->value())),
             gUserIni);
}

void frmSatelliteForms2::Form_Activate() { ActivateWindowTab(kCaption); }

void frmSatelliteForms2::setButtonsEnabled(bool enabled) {
    cmdUpdatePalm->setEnabled(enabled);
    cmdHotsyncDir->setEnabled(enabled);
}

QString frmSatelliteForms2::deskFile(const QString& table) const {
    QString name = table;
    return state_->UserFolder + HandheldFileName(*state_, name);
}

void frmSatelliteForms2::queueInstall(const QString& path) {
    satForms_->QueueInstall(path, 0);
    UploadFaultPoint("queue");
}

void frmSatelliteForms2::HotSyncStatus(int phase, int status) {
    try {
        switch (phase) {
        case 1:
            startHotSync();
            break;
        case 3:
            transferEnded(status);
            break;
        case 2:
            endHotSync(status);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        busy_ = false;
        setButtonsEnabled(true);
        AddLogLine(ErrorText(e) + QStringLiteral("satforms.hotsyncstatus"));
    }
    UploadFaultPoint("event");
}

void frmSatelliteForms2::startHotSync() {
    signaturesPath_.clear();
    state_->StartSync();
    // The serial number and version are this handheld's or none: a handheld
    // whose configuration does not come up must not be sent the previous
    // one's work and site.
    state_->HandheldSerialNumber.clear();
    state_->HandheldVersion.clear();
    busy_ = true;
    setButtonsEnabled(false);
    log_->Clear();

    qint32 position = 0;
    QString name;
    QString folder;
    qint32 count = 0;
    const QString user = satForms_->HotSyncUser();
    for (int n = 1; n <= kUserSearchLimit; ++n) {
        if (n == 1)
            satForms_->FirstUser(position, name, folder, count);
        else
            satForms_->NextUser(position, name, folder, count);
        if (satForms_->UserDetails(position, name, folder, count) != 0 && name == user) {
            signaturesPath_ = txtHotsyncDir->text() + QLatin1Char('/') + folder + QStringLiteral("/inkView/");
            break;
        }
    }
    AddLogLine(signaturesPath_.isEmpty()
                   ? QStringLiteral("Unable to find user's directory. Signatures won't be retrieved.")
                   : QStringLiteral("Path to signatures: ") + signaturesPath_);

    for (const QString& table : kUploadTables) {
        satForms_->QueueUpload(state_->UserFolder + table + QStringLiteral(".MDB"), state_->Settings.CreatorString,
                               QLatin1String(session::kConduitName), 0, 1, 0);
        UploadFaultPoint("queue");
    }
    pendingCount_ = int(kUploadTables.size());
    busy_ = false;
}

void frmSatelliteForms2::transferEnded(int status) {
    if (pendingCount_ < 1)
        return;
    const QString item = satForms_->ItemName().right(25);
    if (status == 1) {
        AddLogLine(QStringLiteral("Success Uploading: ...") + item);
    } else {
        AddLogLine(QStringLiteral("Failure Uploading: ...") + item);
        state_->FailureFlag = true;
    }
    if (--pendingCount_ > 0)
        return;
    FlagScope busy(busy_);
    endOfUploads();
}

void frmSatelliteForms2::endOfUploads() {
    bool sameVersion = false;
    if (!state_->FailureFlag) {
        GetConfig();
        GetEvents(*state_);
        GetUsedParts(*state_);
        TransferEvents(*state_);
        UploadFaultPoint("processing");
        sameVersion = IsSameVersion();
    }
    // Without a serial number read in this HotSync (none in the table, or an
    // upload that failed) the handheld is nobody's: nothing is downloaded and
    // nothing goes back, so its tables stay as they are for the next one.
    if (state_->HandheldSerialNumber.isEmpty()) {
        AddLogLine(QString());
        AddLogLine(QStringLiteral("Serial number not found.  No tables to download."));
        AddLogLine(QString());
        return;
    }
    if ((chkUpgrade->isChecked() || !sameVersion) && !state_->FailureFlag) {
        AddLogLine(QString());
        AddLogLine(QStringLiteral("Automatically updating the software on the palm pilot..."));
        AddLogLine(QString());
        for (const QString& file : HandheldInstallFiles())
            queueInstall(state_->Settings.InstallFolder() + file);
    } else {
        queueInstall(deskFile(QStringLiteral("TREVENT")));
        queueInstall(deskFile(QStringLiteral("TRUPARTS")));
    }
    state_->Force = chkInitialize->isChecked() || !sameVersion;
    state_->Days = int(txtDays->value());
    SyncAllTables(*state_);
    UploadFaultPoint("processing");
    queueInstall(deskFile(QStringLiteral("TRVERSIO")));
    for (const QString& table : kQueuedTables)
        if (state_->ChangedTableList.contains(table))
            queueInstall(deskFile(table));
}

void frmSatelliteForms2::endHotSync(int status) {
    // The desktop's own failures (a refused record, a transfer that did not
    // run) are no success either, whatever the control says.
    AddLogLine(status == 1 && !state_->FailureFlag ? QStringLiteral("All operations were successfull")
                                                   : QStringLiteral("Some commands failed."));
    chkInitialize->setChecked(false);
    setButtonsEnabled(true);
    busy_ = false;
}

bool frmSatelliteForms2::GetConfig() {
    clsSyncState& s = *state_;
    s.Log(QStringLiteral("Starting GetConfig()"));
    const QString path = deskFile(QStringLiteral("TRCONFIG"));
    s.Log(QStringLiteral("   Opening ") + path + QStringLiteral(" database"));
    if (const long opened = s.pdb.Open(path); opened != 0) {
        s.Log(QStringLiteral("   Error #") + QString::number(opened) + QStringLiteral(" while opening database"));
    } else {
        s.Log(QStringLiteral("   Retrieving PDA serial number and TR version"));
        std::shared_ptr<tables::Recordset> rows = s.pdb.Recordset();
        if (!rows->Eof()) {
            s.HandheldSerialNumber = rows->Fields(QStringLiteral("SERIAL")).Value().Text();
            s.HandheldVersion = rows->Fields(QStringLiteral("VERSION")).Value().Text();
            s.Log(QStringLiteral("   PDA SN:") + s.HandheldSerialNumber);
            s.Log(QStringLiteral("   PDA Version:") + s.HandheldVersion);
        }
        s.Log(QStringLiteral("   Close database"));
        rows->Close();
        s.pdb.Close(false);
    }
    s.Log(QStringLiteral("Finished GetConfig()"));
    return true;
}

bool frmSatelliteForms2::IsSameVersion() {
    const QString program = ProgramVersionText();
    if (state_->HandheldVersion == program)
        return true;
    state_->HandheldVersion = program;
    return false;
}

void RegisterHandheldWindows() {
    RegisterChildForm(frmSatelliteForms2::kFormName, [] { return new frmSatelliteForms2(); });
}

} // namespace tandrel
