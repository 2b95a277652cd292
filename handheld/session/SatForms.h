#pragma once

// The handheld forms control of a sync window: the desktop's end of the
// HotSyncs of one handheld application (a creator) in one sync folder. While
// it holds them, the session manager of a handheld synchronised there
// (HotSyncManager.h) speaks to it over the creator's socket, and it raises
// the status event HotSyncStatus (phase, status) at each step:
//
//   phase 1   a HotSync starts (status 1, not meant to be read);
//   phase 3   one queued transfer has ended: status 1 when it succeeded;
//             ItemName() names it;
//   phase 2   the HotSync has ended: status 1 only when every transfer
//             succeeded, and 0 when the handheld went away before the end.
//
// The order the sync windows rely on: phase 1; after its handlers have
// returned, each upload they queued, each with its phase 3; what a handler
// queues is carried out after that handler returns, each transfer and each
// installation with its own phase 3; then phase 2. Events are posted from
// the event loop, one after another: never one inside a handler of another
// (a handler may let events run, a prompt say, for as long as it likes: the
// next event waits for it and no time-out ends the session), and never from
// inside a queue call. With Enabled off no event is raised. Handlers must
// be connected directly (the default within one thread): an event counts as
// handled when its signal returns.
//
// Holding is exclusive: a second program (or endpoint) asking for a creator
// that one holds in the folder is refused with a message naming both, so
// that no two programs store one upload. A program that closes its endpoint
// in the middle of a HotSync ends it failed for the handheld, which then
// keeps its tables as they were for the next one.

#include "SyncFolder.h"

#include <deque>
#include <functional>
#include <memory>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace tandrel::session {

class SatForms : public QObject {
    Q_OBJECT

public:
    // The program's name stands in the message of a program refused.
    explicit SatForms(const QString& programName, QObject* parent = nullptr);
    ~SatForms() override; // releases what it holds

    // Takes the HotSyncs of the creator in the sync folder, which it makes a
    // sync folder where needed. kErrCreatorHeld when another program holds
    // them, naming it; kErrSyncFolder when the folder or its socket cannot be
    // used. An endpoint holding a creator lets it go first.
    void Hold(const QString& syncFolder, const QString& creator);
    // Lets the creator go; a HotSync under way ends failed for the handheld,
    // and no event is raised for it any more.
    void Release();
    bool IsHolding() const { return server_ != nullptr; }
    const QString& HeldFolder() const { return folder_; }
    const QString& HeldCreator() const { return heldCreator_; }

    // How the desktop file of a transfer is named from the path the program
    // passes (the main program's window keeps its tables under names of its
    // own); by default the path itself. Installations take their path as it
    // is.
    void SetDesktopFileName(std::function<QString(const QString& path)> name) { desktopName_ = std::move(name); }

    // The members the sync windows use, by role (with the control's dispatch
    // ids):
    // 1: the HotSync user of the HotSync under way (the last one's after it).
    QString HotSyncUser() const { return user_; }
    // 3: the name of the item whose transfer has just ended: its path as the
    // program queued it.
    QString ItemName() const { return itemName_; }
    // 6: the creator of the application the events concern.
    QString CreatorID() const { return creator_.isEmpty() ? heldCreator_ : creator_; }
    // 7: queues a file to be installed on the handheld: a table file of the
    // application replaces or adds its table there, a program file replaces
    // the application (ProgramFile.h), any other file is kept as it is.
    void QueueInstall(const QString& path, qint32 option);
    // 8, 9, 10: the sync folder's user list. 8 fills the four values with the
    // first user and 9 with the next (position from 1, name, folder, count of
    // users); past the last, position 0 and empty texts. 10 gives 1 when the
    // values name a user of the list (by position), filling in that user's
    // name and folder, else 0. 8 and 9 give the same 1 or 0.
    qint32 FirstUser(qint32& position, QString& name, QString& folder, qint32& count);
    qint32 NextUser(qint32& position, QString& name, QString& folder, qint32& count);
    qint32 UserDetails(qint32& position, QString& name, QString& folder, qint32& count);
    // 17: queues a desktop table file to replace or add its table on the
    // handheld; 18: queues the handheld's table to be brought into the
    // desktop file. The table is the file's name without the creator prefix
    // (E, creator and four digits) and ending; the creator must be the
    // application's and the conduit kConduitName, else the transfer fails.
    // The last three arguments are the control's and not read.
    void QueueDownload(const QString& path, const QString& creator, const QString& conduit, qint32 option, quint8 flag,
                       quint8 mode);
    void QueueUpload(const QString& path, const QString& creator, const QString& conduit, qint32 option, quint8 flag,
                     quint8 mode);
    // Enabled: whether events are raised. Off when made. A handheld that asks
    // for a HotSync while it is off is refused; a HotSync under way when it
    // is turned off goes on to its end without its events.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    // From the handheld's greeting to the end of the HotSync's last event.
    bool InHotSync() const { return session_; }

signals:
    void HotSyncStatus(int phase, int status);

private:
    struct Pending {
        int phase;
        int status;
        QString name;
        bool fromDevice; // answered with what its handlers queued
    };

    void onNewConnection();
    void onReadyRead();
    void onDisconnected();
    void handle(const QJsonObject& message);
    void refuse(QLocalSocket& socket, const QString& text);
    void deviceGone();
    void schedule();
    void raiseNext();
    void endHotSync();
    void queue(const char* kind, const QString& path, const QString& file, const QString& creator,
               const QString& conduit);
    qint32 fillUser(std::size_t index, qint32& position, QString& name, QString& folder, qint32& count) const;

    QString program_;
    QString folder_;
    QString heldCreator_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    QPointer<QLocalSocket> socket_;
    std::function<QString(const QString&)> desktopName_;
    bool enabled_ = false;

    // The HotSync under way.
    bool session_ = false;
    quint64 sessionNumber_ = 0;
    bool started_ = false; // phase 1 was raised
    bool ended_ = false;   // phase 2 was raised
    bool gone_ = false;    // the handheld went away
    bool raising_ = false;
    bool scheduled_ = false;
    std::deque<Pending> pending_;
    QJsonArray requests_;
    QString user_;
    QString creator_;
    QString itemName_;

    std::vector<SyncUser> users_;
    std::size_t userCursor_ = 0;
    bool usersRead_ = false;
};

} // namespace tandrel::session
