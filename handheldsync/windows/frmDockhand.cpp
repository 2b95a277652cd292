#include "frmDockhand.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/NumberEdit.h"
#include "handheld/modHandheldTables.h"
#include "handheld/modInstallFiles.h"
#include "handheld/modUpload.h"
#include "handheld/session/SatForms.h"
#include "handheld/session/SyncFolder.h"
#include "handheld/tables/DBEngine.h"
#include "handheld/tables/TableFiles.h"
#include "handheld/windows/frmSatelliteForms2.h"
#include "handheldsync/modDockDownload.h"
#include "handheldsync/modDockhand.h"
#include "handheldsync/modDockUpload.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#ifndef TANDREL_VERSION
#define TANDREL_VERSION "1.0.0"
#endif

namespace tandrel::dockhand {

namespace {

const QString kCaption = QStringLiteral("Palm Pilot Sync");
const QStringList kUploadFiles = {QStringLiteral("TRUPARTS.MDB"), QStringLiteral("TRCONFIG.MDB"),
                                  QStringLiteral("TRVERSIO.MDB"), QStringLiteral("TREVENT.MDB")};
// The search of the HotSync user's folder gives up after this many passes.
constexpr int kUserSearchLimit = 1000;

QString productName() {
    return QApplication::applicationName().isEmpty() ? kProgramName : QApplication::applicationName();
}

bool holdsMarker(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(QLatin1String(session::kSyncFolderMarker))).isFile();
}

// The template replaces the user's file; a failure says so in the log list.
bool copyTableTemplate(SyncLogList& log, const QString& fileName, const QString& source, const QString& target) {
    try {
        tables::CopyTableFile(source + fileName, target + fileName);
        return true;
    } catch (const std::exception& e) {
        log.AddLogLine(ErrorText(e) + QStringLiteral(" [") + fileName +
                       QStringLiteral("]\nSynchronization not recommended."));
        return false;
    }
}

} // namespace

frmSatelliteForms2::frmSatelliteForms2(std::function<bool()> login, std::function<void()> rerun, QWidget* parent)
    : QMainWindow(parent), login_(std::move(login)), rerun_(std::move(rerun)),
      state_([this](const QString& line) { AddLogLine(line); }) {
    setObjectName(QStringLiteral("frmSatelliteForms2"));
    setWindowTitle(kCaption);
    auto* central = new QWidget(this);
    setCentralWidget(central);

    const SyncWindowControls controls = BuildSyncWindowControls(central);
    txtDays = controls.txtDays;
    txtDays->setValue(31);
    txtHotsyncDir = controls.txtHotsyncDir;
    cmdHotsyncDir = controls.cmdHotsyncDir;
    chkUpgrade = controls.chkUpgrade;
    chkInitialize = controls.chkInitialize;
    cmdUpdatePalm = controls.cmdUpdatePalm;
    cmdClose = controls.cmdClose;
    flxLog = controls.flxLog;
    resize(520, 480);

    QMenu* mnuSettings = menuBar()->addMenu(QStringLiteral("Settings"));
    mnuSettings->setObjectName(QStringLiteral("mnuSettings"));
    mnuServer = mnuSettings->addAction(QStringLiteral("Server Name"));
    mnuServer->setObjectName(QStringLiteral("mnuServer"));
    mnuDatabase = mnuSettings->addAction(QStringLiteral("Database Name"));
    mnuDatabase->setObjectName(QStringLiteral("mnuDatabase"));
    mnuLocation = mnuSettings->addAction(QStringLiteral("Location Code"));
    mnuLocation->setObjectName(QStringLiteral("mnuLocation"));
    connect(mnuServer, &QAction::triggered, this, &frmSatelliteForms2::ChangeServer);
    connect(mnuDatabase, &QAction::triggered, this, &frmSatelliteForms2::ChangeDatabase);
    connect(mnuLocation, &QAction::triggered, this, &frmSatelliteForms2::ChangeLocation);

    log_ = std::make_unique<SyncLogList>(flxLog);
    satForms_ = new session::SatForms(kProgramName, this);
    connect(satForms_, &session::SatForms::HotSyncStatus, this, &frmSatelliteForms2::HotSyncStatus);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdHotsyncDir, &QPushButton::clicked, this, [this] {
        try {
            cmdHotsyncDir_Click();
        } catch (const std::exception& e) {
            MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, productName());
        }
    });
    connect(cmdUpdatePalm, &QPushButton::clicked, this, [this] { RebuildHandheld(state_.Settings.Directory); });
    connect(flxLog, &DataGrid::dblClick, this, [this] { log_->ShowCurrentCell(); });
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, cmdClose, &QPushButton::click);
}

frmSatelliteForms2::~frmSatelliteForms2() = default;

bool frmSatelliteForms2::Form_Load() {
    QCoreApplication::processEvents();
    try {
        state_.SyncLog.OpenLog(ProgramFile(QString::fromLatin1(kSyncLogName)));
        state_.Settings.ReadHotSyncSettings();
        state_.UserFolder = gPalmFolder;
        for (const QString& table : HandheldTables())
            copyTableTemplate(*log_, table + QStringLiteral(".MDB"), state_.Settings.Directory, state_.UserFolder);
        findHotSyncFolder();
        bool numeric = false;
        const int days =
            ReadIni(QStringLiteral("Palm Pilot"), QStringLiteral("PM Days"), gUserIni, IniReadRule::HandheldSync())
                .trimmed()
                .toInt(&numeric);
        if (numeric)
            txtDays->setValue(days);
        state_.Settings.CreatorString = QStringLiteral("QKM2");
        return true;
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, productName());
        close();
        return false;
    }
}

void frmSatelliteForms2::findHotSyncFolder() {
    const QString stored =
        ReadIni(QStringLiteral("Hotsync"), QStringLiteral("Directory"), gUserIni, IniReadRule::HandheldSync());
    txtHotsyncDir->setText(stored);
    if (holdsMarker(stored)) {
        holdHotSyncs(stored);
        return;
    }
    // A folder found this way is shown, not stored: the search repeats at
    // the next start.
    for (const QString& folder : FallbackHotSyncFolders())
        if (holdsMarker(folder)) {
            txtHotsyncDir->setText(folder);
            holdHotSyncs(folder);
            return;
        }
    cmdHotsyncDir_Click();
}

void frmSatelliteForms2::holdHotSyncs(const QString& folder) {
    satForms_->Hold(folder, QStringLiteral("QKM2"));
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

void frmSatelliteForms2::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    if (!SyncWindowMayClose(state_.Busy, *log_)) {
        event->ignore();
        return;
    }
    const MsgResult answer =
        MsgBox(QStringLiteral("Do you want to shutdown the Tandrel Palm Pilot Sync program?  If you proceed, you will "
                              "not be able to synchronize your handheld devices."),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Shutdown?"), MsgResult::No);
    if (answer != MsgResult::Yes) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
}

void frmSatelliteForms2::unload() {
    unloaded_ = true;
    state_.SyncLog.CloseLog();
    satForms_->SetEnabled(false);
    satForms_->Release();
    WriteIni(QStringLiteral("Palm Pilot"), QStringLiteral("PM Days"), QString::number(qint64(txtDays->value())),
             gUserIni);
}

// ---- settings ----

void frmSatelliteForms2::ChangeServer() {
    changeSetting(QStringLiteral("Please enter the name of the server to connect to."), QStringLiteral("Select Server"),
                  QStringLiteral("Server"), gServerName);
}

void frmSatelliteForms2::ChangeDatabase() {
    changeSetting(QStringLiteral("Please enter the name of the database to connect to."),
                  QStringLiteral("Select Database"), QStringLiteral("Database"), gDatabaseName);
}

void frmSatelliteForms2::ChangeLocation() {
    changeSetting(QStringLiteral("Please enter your location code"), QStringLiteral("Select Location Code"),
                  QStringLiteral("LocationCode"), gLocationCode);
}

void frmSatelliteForms2::changeSetting(const QString& prompt, const QString& title, const QString& key,
                                       QString& value) {
    const std::optional<QString> answer = PromptService::instance().input(prompt, title, value);
    // Cancel keeps the setting; an empty answer given with OK is stored.
    if (!answer || *answer == value)
        return;
    WriteIni(kSettings, key, *answer, gProgramIniPath);
    value = *answer;
    if (rerun_)
        rerun_();
}

// ---- the HotSync driver ----

void frmSatelliteForms2::setButtonsEnabled(bool enabled) {
    cmdUpdatePalm->setEnabled(enabled);
    cmdHotsyncDir->setEnabled(enabled);
}

void frmSatelliteForms2::queueDownload(const QString& fileName) {
    satForms_->QueueDownload(state_.DeskFile(fileName), state_.Settings.CreatorString,
                             QLatin1String(session::kConduitName), 0, 1, 0);
}

void frmSatelliteForms2::HotSyncStatus(int status, int success) {
    try {
        switch (status) {
        case 1:
            startHotSync();
            break;
        case 3:
            if (state_.UploadPhase)
                uploadEnded(success);
            else
                downloadEnded(success);
            break;
        case 2:
            endHotSync(success);
            break;
        default:
            state_.Busy = false;
            break;
        }
    } catch (const std::exception& e) {
        // No later event of this HotSync may run the processing again.
        state_.UploadPhase = false;
        state_.PendingCount = 0;
        state_.Busy = false;
        setButtonsEnabled(true);
        AddLogLine(ErrorText(e) + QStringLiteral("satforms.hotsyncstatus"));
    }
    UploadFaultPoint("event");
}

void frmSatelliteForms2::startHotSync() {
    if (!FindServer())
        return;
    if (!login_ || !login_())
        return;
    state_.UserFolder = gPalmFolder;
    state_.InkFolder.clear();
    state_.ChangedTableList.clear();
    // This handheld's serial and version or none: another handheld's must
    // never choose what this one is sent.
    state_.SerialNumber.clear();
    state_.HandheldVersion.clear();
    state_.FailureFlag = false;
    state_.Busy = true;
    state_.UploadPhase = true;
    setButtonsEnabled(false);
    log_->Clear();
    findInkFolder();
    for (const QString& file : kUploadFiles)
        satForms_->QueueUpload(state_.DeskFile(file), state_.Settings.CreatorString,
                               QLatin1String(session::kConduitName), 0, 1, 0);
    state_.PendingCount = short(kUploadFiles.size());
    state_.Busy = false;
}

void frmSatelliteForms2::findInkFolder() {
    qint32 position = 0;
    QString name;
    QString folder;
    qint32 count = 0;
    const QString user = satForms_->HotSyncUser();
    for (int pass = 1; pass < kUserSearchLimit; ++pass) {
        if (pass == 1)
            satForms_->FirstUser(position, name, folder, count);
        else
            satForms_->NextUser(position, name, folder, count);
        if (satForms_->UserDetails(position, name, folder, count) != 0 && name == user) {
            state_.InkFolder = txtHotsyncDir->text() + QLatin1Char('/') + folder + QStringLiteral("/inkView/");
            return;
        }
    }
}

void frmSatelliteForms2::uploadEnded(int success) {
    if (state_.PendingCount <= 0)
        return;
    const QString item = satForms_->ItemName().right(25);
    if (success == 1) {
        AddLogLine(QStringLiteral("Success Uploading: ...") + item);
    } else {
        AddLogLine(QStringLiteral("Failure Uploading: ...") + item);
        state_.FailureFlag = true;
    }
    if (--state_.PendingCount > 0)
        return;
    if (state_.FailureFlag) {
        state_.UploadPhase = false;
        state_.Busy = false;
        return;
    }
    // The processing shows boxes and lets events run; the window must not
    // close under it.
    state_.Busy = true;
    processUploads();
    state_.UploadPhase = false;
    state_.Busy = false;
}

void frmSatelliteForms2::processUploads() {
    GetEvents(state_);
    GetUsedParts(state_);
    TransferEvents(state_);
    UploadFaultPoint("processing");
    queueDownload(QStringLiteral("TREVENT.MDB"));
    queueDownload(QStringLiteral("TRUPARTS.MDB"));
    const bool sameVersion = ReadHandheldConfig();
    if (state_.SerialNumber.isEmpty()) {
        AddLogLine(QString());
        AddLogLine(QStringLiteral("Serial number not found.  No tables to download."));
        AddLogLine(QString());
        return;
    }
    const QString install = state_.Settings.InstallFolder();
    const QStringList installSet = HandheldInstallFiles();
    satForms_->QueueInstall(install + installSet.value(0), 0);
    bool force = false;
    if ((!sameVersion && !state_.FailureFlag) || chkUpgrade->isChecked()) {
        AddLogLine(QString());
        AddLogLine(QStringLiteral("Automatically updating the software on the palm pilot..."));
        AddLogLine(QString());
        // After a refused record or a failed read, the handheld's tables hold
        // work the database has not got: the empty tables of the set would
        // replace them, so the rest of the set goes without them.
        for (const QString& file : installSet)
            if (!state_.FailureFlag || KindOfInstallFile(file) != InstallFileKind::Table)
                satForms_->QueueInstall(install + file, 0);
        chkUpgrade->setChecked(false);
        force = true;
    }
    if (chkInitialize->isChecked() || !sameVersion)
        force = true;
    // The typed text may still hold thousands separators; the number goes.
    state_.Days = txtDays->isEmpty() ? QString() : QString::number(qint64(txtDays->value()));
    SyncAllTables(state_, force, gLocationCode);
    UploadFaultPoint("processing");
    queueDownload(QStringLiteral("TRVERSIO.MDB"));
    queueDownload(QStringLiteral("TRCONFIG.MDB"));
    for (const QString& file : QueuedTableFiles())
        if (state_.ChangedTableList.contains(file))
            queueDownload(file);
}

void frmSatelliteForms2::downloadEnded(int success) {
    const QString item = satForms_->ItemName().right(25);
    AddLogLine(
        (success == 1 ? QStringLiteral("Success Downloading: ...") : QStringLiteral("Failure Downloading: ...")) +
        item);
    state_.Busy = false;
}

void frmSatelliteForms2::endHotSync(int success) {
    // A record the database refused is no success either, whatever the
    // control says.
    AddLogLine(success == 1 && !state_.FailureFlag ? QStringLiteral("All operations were successfull")
                                                   : QStringLiteral("Some commands failed."));
    chkInitialize->setChecked(false);
    setButtonsEnabled(true);
    state_.Busy = false;
}

bool frmSatelliteForms2::ReadHandheldConfig() {
    try {
        std::shared_ptr<tables::Database> db =
            tables::DBEngine::OpenDatabase(state_.DeskFile(QStringLiteral("TRCONFIG.MDB")));
        std::shared_ptr<tables::Recordset> row = db->OpenRecordset(QStringLiteral("Select * FROM SFTable"));
        if (!row->Eof()) {
            row->MoveFirst();
            state_.HandheldVersion = row->Fields(QStringLiteral("Version")).Value().Text();
            state_.SerialNumber = row->Fields(QStringLiteral("Serial")).Value().Text();
            // Read and not used: the downloads send the program's own
            // location.
            (void)row->Fields(QStringLiteral("MajorLoc")).Value().Text();
            (void)row->Fields(QStringLiteral("BarCode")).Value().Text();
        }
        db->Close();
    } catch (const std::exception& e) {
        AddLogLine(ErrorText(e));
        return true;
    }
    const QString program = QStringLiteral(TANDREL_VERSION);
    if (state_.HandheldVersion != program) {
        state_.HandheldVersion = program;
        return false;
    }
    return true;
}

} // namespace tandrel::dockhand
