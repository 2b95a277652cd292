#include "SatForms.h"

#include "SessionErrors.h"
#include "SessionProtocol.h"
#include "TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace tandrel::session {

namespace {

namespace p = protocol;

// A Unix socket's path holds at most this many bytes.
constexpr qsizetype kMostSocketPathBytes = 107;

QString holderText(const QString& syncFolder, const QString& creator, const QLockFile& lock) {
    const std::optional<QString> text = ReadTextFile(CreatorHolder(syncFolder, creator), 4096);
    QString program;
    QString process;
    if (text) {
        const std::vector<KeyValue> values = ParseKeyValueText(*text);
        program = FindValue(values, {}, QStringLiteral("Program"));
        process = FindValue(values, {}, QStringLiteral("Process"));
    }
    if (program.isEmpty()) {
        qint64 pid = 0;
        QString host;
        lock.getLockInfo(&pid, &host, &program);
        process = QString::number(pid);
    }
    if (program.isEmpty())
        program = QStringLiteral("another program");
    return process.isEmpty() ? program : QStringLiteral("%1 (process %2)").arg(program, process);
}

} // namespace

SatForms::SatForms(const QString& programName, QObject* parent) : QObject(parent), program_(programName) {}

SatForms::~SatForms() { Release(); }

void SatForms::Hold(const QString& syncFolder, const QString& creator) {
    Release();
    if (!IsCreatorId(creator))
        throw SessionFailure(kErrSyncFolder, "SatForms.Hold",
                             QStringLiteral("\"%1\" is no creator of a handheld application.").arg(creator));
    const QString folder = QDir::cleanPath(QDir(syncFolder).absolutePath());
    MakeSyncFolder(folder);
    auto lock = std::make_unique<QLockFile>(CreatorLock(folder, creator));
    // Held for as long as the program runs: only a holder that has ended
    // leaves a lock to take over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            throw SessionFailure(kErrCreatorHeld, "SatForms.Hold",
                                 QStringLiteral("The HotSyncs of the handheld application %1 in %2 are taken by %3; "
                                                "%4 cannot take them as well.")
                                     .arg(creator, folder, holderText(folder, creator, *lock), program_));
        throw SessionFailure(kErrSyncFolder, "SatForms.Hold",
                             QStringLiteral("The lock file %1 cannot be made.").arg(CreatorLock(folder, creator)));
    }
    const QString socketPath = CreatorSocket(folder, creator);
    if (QFile::encodeName(socketPath).size() > kMostSocketPathBytes)
        throw SessionFailure(kErrSyncFolder, "SatForms.Hold",
                             QStringLiteral("The sync folder %1 lies too deep for a socket: its path may be at most "
                                            "%2 bytes long with the socket's name.")
                                 .arg(folder)
                                 .arg(kMostSocketPathBytes));
    WriteTextFile(CreatorHolder(folder, creator),
                  QStringLiteral("Program=%1\nProcess=%2\n").arg(program_).arg(QCoreApplication::applicationPid()),
                  "SatForms.Hold");
    auto* server = new QLocalServer(this);
    // Only the desktop's own user may play a handheld into it.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a holder that ended is ours now.
    QLocalServer::removeServer(socketPath);
    if (!server->listen(socketPath)) {
        const QString cause = server->errorString();
        delete server;
        QFile::remove(CreatorHolder(folder, creator));
        throw SessionFailure(kErrSyncFolder, "SatForms.Hold",
                             QStringLiteral("The socket %1 cannot be opened: %2.").arg(socketPath, cause));
    }
    connect(server, &QLocalServer::newConnection, this, &SatForms::onNewConnection);
    server_ = server;
    lock_ = std::move(lock);
    folder_ = folder;
    heldCreator_ = creator;
}

void SatForms::Release() {
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
    }
    session_ = false;
    ++sessionNumber_;
    pending_.clear();
    requests_ = QJsonArray();
    if (!server_)
        return;
    delete server_;
    server_ = nullptr;
    QFile::remove(CreatorHolder(folder_, heldCreator_));
    lock_->unlock();
    lock_.reset();
    folder_.clear();
    heldCreator_.clear();
}

void SatForms::onNewConnection() {
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        if (socket_) {
            refuse(*socket,
                   QStringLiteral("%1 is in the middle of another HotSync of %2.").arg(program_, heldCreator_));
            continue;
        }
        socket_ = socket;
        connect(socket, &QLocalSocket::readyRead, this, &SatForms::onReadyRead);
        connect(socket, &QLocalSocket::disconnected, this, &SatForms::onDisconnected);
        onReadyRead();
    }
}

void SatForms::refuse(QLocalSocket& socket, const QString& text) {
    p::Send(socket, {{QLatin1String("m"), QLatin1String(p::kRefused)}, {QLatin1String("text"), text}});
    socket.disconnectFromServer();
    socket.deleteLater();
}

void SatForms::onReadyRead() {
    bool broken = false;
    while (socket_) {
        const std::optional<QJsonObject> message = p::Take(*socket_, broken);
        if (!message)
            break;
        handle(*message);
    }
    if (broken && socket_) {
        socket_->abort();
        deviceGone();
    }
}

void SatForms::handle(const QJsonObject& message) {
    const QString kind = p::Kind(message);
    if (!session_) {
        QLocalSocket& socket = *socket_;
        socket_ = nullptr;
        if (kind != QLatin1String(p::kHello)) {
            socket.disconnect(this);
            refuse(socket, QStringLiteral("%1 expected a handheld's greeting.").arg(program_));
        } else if (message.value(QLatin1String("creator")).toString() != heldCreator_) {
            socket.disconnect(this);
            refuse(socket, QStringLiteral("%1 takes the HotSyncs of %2 here, not of %3.")
                               .arg(program_, heldCreator_, message.value(QLatin1String("creator")).toString()));
        } else if (!enabled_) {
            socket.disconnect(this);
            refuse(socket, QStringLiteral("%1 takes no HotSync of %2 now: its handheld control is disabled.")
                               .arg(program_, heldCreator_));
        } else {
            socket_ = &socket;
            session_ = true;
            ++sessionNumber_;
            started_ = ended_ = gone_ = false;
            pending_.clear();
            requests_ = QJsonArray();
            user_ = message.value(QLatin1String("user")).toString();
            creator_ = heldCreator_;
            itemName_.clear();
            p::Send(socket, {{QLatin1String("m"), QLatin1String(p::kWelcome)}});
        }
        return;
    }
    if (kind != QLatin1String(p::kEvent)) {
        socket_->abort();
        deviceGone();
        return;
    }
    pending_.push_back({message.value(QLatin1String("phase")).toInt(), message.value(QLatin1String("status")).toInt(),
                        message.value(QLatin1String("name")).toString(), true});
    schedule();
}

void SatForms::onDisconnected() {
    // What the handheld said before it went is heard first.
    onReadyRead();
    deviceGone();
}

void SatForms::deviceGone() {
    if (socket_) {
        socket_->disconnect(this);
        socket_->deleteLater();
        socket_ = nullptr;
    }
    if (!session_ || gone_)
        return;
    gone_ = true;
    requests_ = QJsonArray();
    // The end of a HotSync whose handheld went away before it ended.
    pending_.push_back({2, 0, QString(), false});
    schedule();
}

void SatForms::schedule() {
    if (scheduled_ || raising_ || pending_.empty())
        return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &SatForms::raiseNext, Qt::QueuedConnection);
}

void SatForms::raiseNext() {
    scheduled_ = false;
    if (raising_ || pending_.empty() || !session_)
        return;
    const Pending event = pending_.front();
    pending_.pop_front();
    if (event.phase == 2 && !event.fromDevice && (!started_ || ended_)) {
        endHotSync();
        return;
    }
    if (event.phase == 1)
        started_ = true;
    else if (event.phase == 2)
        ended_ = true;
    else if (event.phase == 3)
        itemName_ = event.name;
    if (enabled_) {
        const QPointer<SatForms> self(this);
        const quint64 number = sessionNumber_;
        raising_ = true;
        emit HotSyncStatus(event.phase, event.status);
        if (!self)
            return;
        raising_ = false;
        // Released, or held anew, by a handler.
        if (number != sessionNumber_)
            return;
    }
    if (event.fromDevice && socket_) {
        p::Send(*socket_, {{QLatin1String("m"), QLatin1String(p::kHandled)}, {QLatin1String("requests"), requests_}});
        requests_ = QJsonArray();
    }
    if (ended_) {
        endHotSync();
        return;
    }
    schedule();
}

void SatForms::endHotSync() {
    session_ = false;
    pending_.clear();
    requests_ = QJsonArray();
    if (socket_) {
        socket_->disconnect(this);
        socket_->disconnectFromServer();
        socket_->deleteLater();
        socket_ = nullptr;
    }
}

void SatForms::queue(const char* kind, const QString& path, const QString& file, const QString& creator,
                     const QString& conduit) {
    // Outside a HotSync there is nothing to carry a request out.
    if (!session_ || gone_ || ended_)
        return;
    requests_.append(QJsonObject{{QLatin1String("kind"), QLatin1String(kind)},
                                 {QLatin1String("path"), path},
                                 {QLatin1String("file"), file},
                                 {QLatin1String("creator"), creator},
                                 {QLatin1String("conduit"), conduit}});
    if (raising_ || !socket_)
        return;
    p::Send(*socket_, {{QLatin1String("m"), QLatin1String(p::kRequests)}, {QLatin1String("requests"), requests_}});
    requests_ = QJsonArray();
}

void SatForms::QueueInstall(const QString& path, qint32) {
    queue(p::kInstall, path, path, creator_, QLatin1String(kConduitName));
}

// The last three arguments of a transfer are the control's own.
void SatForms::QueueDownload(const QString& path, const QString& creator, const QString& conduit, qint32, quint8,
                             quint8) {
    queue(p::kDownload, path, desktopName_ ? desktopName_(path) : path, creator, conduit);
}

void SatForms::QueueUpload(const QString& path, const QString& creator, const QString& conduit, qint32, quint8,
                           quint8) {
    queue(p::kUpload, path, desktopName_ ? desktopName_(path) : path, creator, conduit);
}

qint32 SatForms::fillUser(std::size_t index, qint32& position, QString& name, QString& folder, qint32& count) const {
    count = static_cast<qint32>(users_.size());
    if (index >= users_.size()) {
        position = 0;
        name.clear();
        folder.clear();
        return 0;
    }
    position = static_cast<qint32>(index + 1);
    name = users_[index].name;
    folder = users_[index].folder;
    return 1;
}

qint32 SatForms::FirstUser(qint32& position, QString& name, QString& folder, qint32& count) {
    users_ = folder_.isEmpty() ? std::vector<SyncUser>() : ReadSyncUsers(folder_);
    usersRead_ = true;
    userCursor_ = 0;
    return fillUser(userCursor_, position, name, folder, count);
}

qint32 SatForms::NextUser(qint32& position, QString& name, QString& folder, qint32& count) {
    if (!usersRead_)
        return FirstUser(position, name, folder, count);
    if (userCursor_ < users_.size())
        ++userCursor_;
    return fillUser(userCursor_, position, name, folder, count);
}

qint32 SatForms::UserDetails(qint32& position, QString& name, QString& folder, qint32& count) {
    if (position < 1 || static_cast<std::size_t>(position) > users_.size()) {
        count = static_cast<qint32>(users_.size());
        return 0;
    }
    return fillUser(static_cast<std::size_t>(position - 1), position, name, folder, count);
}

} // namespace tandrel::session
