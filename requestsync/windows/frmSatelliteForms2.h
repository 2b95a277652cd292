#pragma once

// The service-request sync program's window, "QRT Palm Pilot Sync": while it
// is open, each HotSync of a requester's handheld (the application "QRTV")
// in its sync folder makes the handheld's service requests work requests of
// their sites and sends back the request table with the requests refused,
// and the handheld's locations, lookup lists and form labels rebuilt for its
// location. Every step stands in its log list; the window refuses to close
// from the start of a HotSync to its end.

#include "handheld/windows/SyncWindowParts.h"
#include "requestsync/clsRequestSync.h"

#include "common/clsDatabase.h"

#include <functional>
#include <memory>
#include <QString>
#include <QWidget>

class QPushButton;

namespace tandrel {
class DataGrid;
namespace session {
class SatForms;
}
} // namespace tandrel

namespace tandrel::qrt {

// The creator of the service-request application.
inline constexpr char kRequestCreator[] = "QRTV";

class frmSatelliteForms2 : public QWidget {
    Q_OBJECT

public:
    // The sync folder whose QRTV HotSyncs the window takes; by default the
    // sessions' default folder.
    explicit frmSatelliteForms2(QString syncFolder = {}, QWidget* parent = nullptr);
    ~frmSatelliteForms2() override;

    // The window's loading: the handheld folder, the log list, the endpoint.
    // An error shows its text in a box and leaves the window as far as it got.
    void Form_Load();

    // The status event of the handheld forms control.
    void HotSyncStatus(int phase, int status);

    DataGrid* flxLog = nullptr;
    QPushButton* cmdSettings = nullptr;
    QPushButton* cmdClose = nullptr;

    session::SatForms& SatForms() { return *satForms_; }
    SyncLogList& LogList() { return *log_; }
    const clsRequestSync& Sync() const { return *sync_; }
    clsDatabase& Database() { return database_; }
    bool HotSyncing() const { return hotSyncing_; }

    // Replaceable for tests: the connection settings dialog, shown modally.
    std::function<void()> showConnection;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddLogLine(const QString& text) { log_->AddLogLine(text); }
    void connectDatabase();
    void startHotSync();
    void transferEnded(int status);
    void endOfUploads();
    void endHotSync(int status);
    void queueUpload(const QString& file);
    void queueDownload(const QString& file);

    QString syncFolder_;
    QString folder_;
    clsDatabase database_{ConnectionUse::Kept};
    std::unique_ptr<SyncLogList> log_;
    std::unique_ptr<clsRequestSync> sync_;
    session::SatForms* satForms_ = nullptr;
    bool hotSyncing_ = false;
    bool uploadPhase_ = false;
    short pendingUploads_ = 0;
    bool uploadFailure_ = false;
    bool unloaded_ = false;
};

} // namespace tandrel::qrt
