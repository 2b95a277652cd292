#include "HotSyncManager.h"

#include "HandheldDevice.h"
#include "SessionErrors.h"
#include "SessionProtocol.h"
#include "SyncFolder.h"

#include "handheld/tables/TableFiles.h"

#include <deque>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTimer>

namespace tandrel::session {

namespace {

namespace p = protocol;

using End = SyncResult::End;

// Writing into the socket waits only for the system to take the bytes.
constexpr int kWriteMilliseconds = 5000;

struct Request {
    QString kind;
    QString path; // as the program passed it
    QString file; // the desktop file it names
    QString creator;
    QString conduit;
};

// One HotSync, from the greeting to its end.
class Run {
public:
    Run(HotSyncManager& manager, HandheldDevice& device, const SyncOptions& options, QString folder, QString creator)
        : manager_(manager), device_(device), options_(options), folder_(std::move(folder)),
          creator_(std::move(creator)) {}

    SyncResult exec() {
        QObject::connect(&socket_, &QLocalSocket::connected, [this] {
            p::Send(socket_, {{QLatin1String("m"), QLatin1String(p::kHello)},
                              {QLatin1String("creator"), creator_},
                              {QLatin1String("user"), device_.User()}});
        });
        QObject::connect(&socket_, &QLocalSocket::readyRead, [this] { read(); });
        QObject::connect(&socket_, &QLocalSocket::disconnected, [this] {
            read();
            programGone();
        });
        QObject::connect(&socket_, &QLocalSocket::errorOccurred, [this] {
            read();
            programGone();
        });
        greeting_.setSingleShot(true);
        QObject::connect(&greeting_, &QTimer::timeout, [this] {
            finish(End::NoProgram, QStringLiteral("The program that holds %1 in %2 did not answer within %3 ms.")
                                       .arg(creator_, folder_)
                                       .arg(options_.greetingMilliseconds));
        });
        greeting_.start(options_.greetingMilliseconds);
        socket_.connectToServer(CreatorSocket(folder_, creator_));
        if (!done_)
            loop_.exec();
        return result_;
    }

private:
    void read() {
        bool broken = false;
        while (!done_) {
            const std::optional<QJsonObject> message = p::Take(socket_, broken);
            if (!message)
                break;
            handle(*message);
        }
        if (broken && !done_)
            finish(End::ProgramGone, QStringLiteral("The program sent what is no message of a HotSync."));
    }

    void handle(const QJsonObject& message) {
        const QString kind = p::Kind(message);
        if (!greeted_) {
            if (kind == QLatin1String(p::kWelcome))
                begin();
            else
                finish(End::Refused, message.value(QLatin1String("text")).toString());
            return;
        }
        for (const QJsonValue& r : message.value(QLatin1String("requests")).toArray()) {
            const QJsonObject o = r.toObject();
            queue_.push_back({o.value(QLatin1String("kind")).toString(), o.value(QLatin1String("path")).toString(),
                              o.value(QLatin1String("file")).toString(), o.value(QLatin1String("creator")).toString(),
                              o.value(QLatin1String("conduit")).toString()});
        }
        if (kind != QLatin1String(p::kHandled))
            return;
        if (ending_)
            end();
        else
            next();
    }

    void begin() {
        greeting_.stop();
        greeted_ = true;
        try {
            const QString userFolder = JoinSyncUsers(folder_, device_.User(), device_.UserFolder());
            emit manager_.Note(QStringLiteral("%1 is a HotSync user of %2, in the folder %3")
                                   .arg(device_.User(), folder_, userFolder));
            const QString ink = InkFolder(folder_, userFolder);
            const QStringList signatures = device_.CopySignatures(ink);
            if (!signatures.isEmpty())
                emit manager_.Note(
                    QStringLiteral("signatures to %1: %2").arg(ink, signatures.join(QStringLiteral(", "))));
        } catch (const TandrelError& e) {
            finish(End::Failed, e.description());
            return;
        }
        send(1, 1, {},
             QStringLiteral("start: %1 of %2, serial number %3").arg(creator_, device_.User(), device_.Serial()));
    }

    // The event of a step, and the handheld gone after it when asked.
    void send(int phase, int status, const QString& name, const QString& text) {
        ++result_.steps;
        emit manager_.Step(result_.steps, text);
        p::Send(socket_, {{QLatin1String("m"), QLatin1String(p::kEvent)},
                          {QLatin1String("phase"), phase},
                          {QLatin1String("status"), status},
                          {QLatin1String("name"), name}});
        if (result_.steps == options_.cutAfter)
            finish(End::Cut, QStringLiteral("The handheld went away after step %1.").arg(result_.steps));
    }

    void next() {
        if (queue_.empty()) {
            ending_ = true;
            const QString text = result_.failedTransfers == 0 ? QStringLiteral("end: every transfer done")
                                                              : QStringLiteral("end: %1 of %2 transfers failed")
                                                                    .arg(result_.failedTransfers)
                                                                    .arg(result_.transfers);
            send(2, result_.failedTransfers == 0 ? 1 : 0, {}, text);
            return;
        }
        const Request request = queue_.front();
        queue_.pop_front();
        ++result_.transfers;
        QString outcome;
        const bool ok = transfer(request, outcome);
        if (!ok)
            ++result_.failedTransfers;
        send(3, ok ? 1 : 0, request.path,
             QStringLiteral("%1 %2: %3")
                 .arg(request.kind, request.path,
                      ok ? QStringLiteral("done, ") + outcome : QStringLiteral("failed: ") + outcome));
    }

    bool transfer(const Request& request, QString& outcome) {
        if (result_.transfers == options_.failTransfer) {
            outcome = QStringLiteral("as asked, the handheld did not make it");
            return false;
        }
        const bool install = request.kind == QLatin1String(p::kInstall);
        if (!install && request.creator != creator_) {
            outcome = QStringLiteral("the handheld holds no application %1 in this HotSync of %2")
                          .arg(request.creator, creator_);
            return false;
        }
        if (!install && request.conduit != QLatin1String(kConduitName)) {
            outcome = QStringLiteral("there is no conduit %1").arg(request.conduit);
            return false;
        }
        try {
            if (install) {
                outcome = device_.StageInstall(creator_, request.file) + QStringLiteral(" staged");
                return true;
            }
            const QString table = TableOfFile(request.file, creator_);
            if (table.isEmpty()) {
                outcome = QStringLiteral("%1 names no table of %2").arg(request.file, creator_);
                return false;
            }
            if (request.kind == QLatin1String(p::kUpload)) {
                tables::CopyTableFile(device_.TablePath(creator_, table), request.file);
                outcome = QStringLiteral("the table %1 into %2").arg(table, request.file);
                return true;
            }
            if (request.kind == QLatin1String(p::kDownload)) {
                outcome = device_.StageTable(creator_, table, request.file) + QStringLiteral(" staged");
                return true;
            }
            outcome = QStringLiteral("no transfer of the kind \"%1\"").arg(request.kind);
        } catch (const TandrelError& e) {
            outcome = e.description();
        }
        return false;
    }

    void end() {
        const int staged = device_.StagedCount();
        // From here on what was sent is the handheld's: a failure part-way
        // leaves the rest to be taken when the handheld is opened next.
        taking_ = true;
        try {
            device_.ApplyStaged();
        } catch (const TandrelError& e) {
            finish(End::TakingFailed, e.description());
            return;
        }
        emit manager_.Note(QStringLiteral("the handheld took what the HotSync sent (%1 staged)").arg(staged));
        finish(result_.failedTransfers == 0 ? End::Whole : End::TransferFailed,
               result_.failedTransfers == 0
                   ? QString()
                   : QStringLiteral("%1 of %2 transfers failed.").arg(result_.failedTransfers).arg(result_.transfers));
    }

    void programGone() {
        if (!done_)
            finish(
                greeted_ ? End::ProgramGone : End::NoProgram,
                greeted_
                    ? QStringLiteral("The program that holds %1 went away in the middle of the HotSync.").arg(creator_)
                    : QStringLiteral("No program takes the HotSyncs of %1 in %2.").arg(creator_, folder_));
    }

    void finish(End end, const QString& message) {
        if (done_)
            return;
        done_ = true;
        greeting_.stop();
        result_.end = end;
        result_.message = message;
        if (!result_.Taken() && !taking_)
            device_.DropStaged();
        socket_.disconnect();
        if (socket_.state() == QLocalSocket::ConnectedState) {
            // What was said reaches the program before the socket closes,
            // also when handheldsim ends right after.
            socket_.flush();
            if (socket_.bytesToWrite() > 0)
                socket_.waitForBytesWritten(kWriteMilliseconds);
            socket_.disconnectFromServer();
        }
        loop_.quit();
    }

    HotSyncManager& manager_;
    HandheldDevice& device_;
    const SyncOptions& options_;
    QString folder_;
    QString creator_;
    QLocalSocket socket_;
    QTimer greeting_;
    QEventLoop loop_;
    std::deque<Request> queue_;
    SyncResult result_;
    bool greeted_ = false;
    bool ending_ = false;
    bool taking_ = false;
    bool done_ = false;
};

} // namespace

SyncResult HotSyncManager::Sync(HandheldDevice& device, const SyncOptions& options) {
    QString creator = options.creator;
    const QStringList applications = device.Applications();
    if (creator.isEmpty()) {
        if (applications.size() != 1)
            throw SessionFailure(kErrDeviceInput, "HotSyncManager.Sync",
                                 QStringLiteral("The handheld %1 holds %2: name the application to synchronise.")
                                     .arg(device.Folder(), applications.isEmpty()
                                                               ? QStringLiteral("no application")
                                                               : applications.join(QStringLiteral(" and "))));
        creator = applications.front();
    }
    if (!device.HasApplication(creator))
        throw SessionFailure(kErrDeviceInput, "HotSyncManager.Sync",
                             QStringLiteral("The handheld %1 holds no application %2.").arg(device.Folder(), creator));
    const QString folder = options.syncFolder.isEmpty() ? DefaultSyncFolder() : options.syncFolder;
    if (!IsSyncFolder(folder)) {
        SyncResult result;
        result.end = SyncResult::End::NoProgram;
        result.message = QStringLiteral("%1 is no sync folder: no program has taken HotSyncs there.").arg(folder);
        return result;
    }
    Run run(*this, device, options, folder, creator);
    return run.exec();
}

} // namespace tandrel::session
