#include "frmSatelliteForms2.h"

#include "frmConnection.h"

#include "requestsync/modRequestSync.h"

#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "handheld/session/SatForms.h"
#include "handheld/session/SyncFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel::qrt {

namespace {

// The tables the handheld brings up at the start of every HotSync, in the
// order they are asked for.
const QStringList kUploadTables = {QLatin1String(kRequestTable), QLatin1String(kConfigTable),
                                   QLatin1String(kVersionTable)};

} // namespace

frmSatelliteForms2::frmSatelliteForms2(QString syncFolder, QWidget* parent)
    : QWidget(parent), syncFolder_(syncFolder.isEmpty() ? session::DefaultSyncFolder() : std::move(syncFolder)) {
    setObjectName(QStringLiteral("frmSatelliteForms2"));
    setWindowTitle(QStringLiteral("QRT Palm Pilot Sync"));
    flxLog = new DataGrid(this);
    flxLog->setObjectName(QStringLiteral("flxLog"));
    cmdSettings = new QPushButton(QStringLiteral("&Settings [F3]"), this);
    cmdSettings->setObjectName(QStringLiteral("cmdSettings"));
    cmdClose = new QPushButton(QStringLiteral("     &Close [F4]"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSettings);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flxLog, 1);
    layout->addLayout(buttons);
    resize(520, 420);

    satForms_ = new session::SatForms(QStringLiteral("Reqferry"), this);
    connect(satForms_, &session::SatForms::HotSyncStatus, this, &frmSatelliteForms2::HotSyncStatus);
    showConnection = [this] {
        frmConnection dialog(this);
        dialog.exec();
    };
    connect(cmdSettings, &QPushButton::clicked, this, [this] { showConnection(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The window sees F3 and F4 before its controls do.
    qApp->installEventFilter(this);
}

bool frmSatelliteForms2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_F3 || key == Qt::Key_F4) {
                (key == Qt::Key_F3 ? cmdSettings : cmdClose)->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

frmSatelliteForms2::~frmSatelliteForms2() = default;

void frmSatelliteForms2::Form_Load() {
    try {
        folder_ = RequestTablesFolder();
        log_ = std::make_unique<SyncLogList>(flxLog);
        connect(flxLog, &DataGrid::dblClick, this, [this] { log_->ShowCurrentCell(); });
        sync_ = std::make_unique<clsRequestSync>(database_, folder_, [this](const QString& line) { AddLogLine(line); });
        satForms_->Hold(syncFolder_, QLatin1String(kRequestCreator));
        satForms_->SetEnabled(true);
        if (!QFileInfo(folder_).isDir())
            QDir().mkpath(folder_);
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Reqferry"));
    }
}

void frmSatelliteForms2::closeEvent(QCloseEvent* event) {
    // From the start of a HotSync to its end, whatever asks: the requests
    // brought up would be neither made work requests nor sent back.
    if (log_ && !SyncWindowMayClose(hotSyncing_ || satForms_->InHotSync(), *log_)) {
        event->ignore();
        return;
    }
    if (!unloaded_) {
        unloaded_ = true;
        database_.Disconnect();
        satForms_->SetEnabled(false);
        satForms_->Release();
    }
    event->accept();
}

void frmSatelliteForms2::connectDatabase() {
    // The settings are read at every opening: what the dialog saved holds
    // from the next HotSync on.
    LoadOdbcSettings(RequestSyncIniPath(), RequestSyncIniRule());
    const RequestConnectionSettings s = ReadRequestConnectionSettings();
    database_.Connect(s.user, s.password, s.server, s.database);
}

void frmSatelliteForms2::HotSyncStatus(int phase, int status) {
    if (!log_ || !sync_)
        return;
    try {
        if (satForms_->CreatorID() != QLatin1String(kRequestCreator))
            return;
        if (!database_.IsConnected())
            connectDatabase();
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
        hotSyncing_ = false;
        AddLogLine(ErrorText(e));
    }
}

void frmSatelliteForms2::queueUpload(const QString& file) {
    satForms_->QueueUpload(sync_->TablePath(file), QLatin1String(kRequestCreator), QLatin1String(session::kConduitName),
                           0, 1, 0);
}

void frmSatelliteForms2::queueDownload(const QString& file) {
    satForms_->QueueDownload(sync_->TablePath(file), QLatin1String(kRequestCreator),
                             QLatin1String(session::kConduitName), 0, 1, 0);
}

void frmSatelliteForms2::startHotSync() {
    hotSyncing_ = true;
    log_->Clear();
    sync_->StartSync();
    for (const QString& file : kUploadTables)
        queueUpload(file);
    pendingUploads_ = short(kUploadTables.size());
    uploadPhase_ = true;
    uploadFailure_ = false;
}

void frmSatelliteForms2::transferEnded(int status) {
    if (!uploadPhase_) {
        AddLogLine((status == 1 ? QStringLiteral("Success: ") : QStringLiteral("Failure: ")) + satForms_->ItemName());
        return;
    }
    if (status != 1)
        uploadFailure_ = true;
    if (--pendingUploads_ > 0)
        return;
    if (uploadFailure_) {
        // The handheld keeps its own tables: nothing is added or sent.
        uploadPhase_ = false;
        return;
    }
    endOfUploads();
    uploadPhase_ = false;
}

void frmSatelliteForms2::endOfUploads() {
    // The configuration first: the receipts of the requests name the
    // handheld they came from.
    sync_->ReadHandheldConfig();
    sync_->UploadServiceRequests();
    for (const QString& file : LookupTables())
        sync_->DownloadTable(file, sync_->HandheldSerialNumber, sync_->HandheldLocation);
    sync_->BuildLabelTable();

    queueDownload(QLatin1String(kRequestTable));
    queueDownload(QLatin1String(kVersionTable));
    // A handheld whose serial number did not come up is sent no locations
    // and labels: those on the desktop are another handheld's.
    if (!sync_->HandheldSerialNumber.isEmpty()) {
        queueDownload(QLatin1String(kLabelTable));
        queueDownload(QLatin1String(kLocationTable));
    }
    for (const QString& file : LookupTables().mid(1))
        if (sync_->ChangedTableList.contains(file))
            queueDownload(file);
}

void frmSatelliteForms2::endHotSync(int status) {
    // A request refused or a table not rebuilt is no success either,
    // whatever the control says.
    AddLogLine(status == 1 && !sync_->FailureFlag ? QStringLiteral("All operations were successfull")
                                                  : QStringLiteral("Some commands failed."));
    hotSyncing_ = false;
    database_.Disconnect();
}

} // namespace tandrel::qrt
