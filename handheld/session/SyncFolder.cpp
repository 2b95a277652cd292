#include "SyncFolder.h"

#include "SessionErrors.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tandrel::session {

namespace {

constexpr const char* kUserList = "Users.txt";
// A user list of ten thousand users is still far below this.
constexpr qint64 kUserListBytes = 4 * 1024 * 1024;
constexpr int kUserListWaitMilliseconds = 5000;

QString userListPath(const QString& syncFolder) { return QDir(syncFolder).filePath(QLatin1String(kUserList)); }

QString listText(const std::vector<SyncUser>& users) {
    QString text;
    for (const SyncUser& u : users)
        text += u.name + QLatin1Char('\t') + u.folder + QLatin1Char('\n');
    return text;
}

} // namespace

QString DefaultSyncFolder() {
    const QString named = qEnvironmentVariable("TANDREL_HOTSYNC_FOLDER");
    if (!named.isEmpty())
        return QDir::cleanPath(QDir(named).absolutePath());
    QString program = qEnvironmentVariable("TANDREL_PROGRAM_FOLDER");
    if (program.isEmpty())
        program = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tandrel");
    return QDir::cleanPath(QDir(program).absoluteFilePath(QStringLiteral("HotSync")));
}

bool IsSyncFolder(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name.compare(QLatin1String(kSyncFolderMarker), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void MakeSyncFolder(const QString& folder) {
    if (!QDir().mkpath(folder))
        throw SessionFailure(kErrSyncFolder, "SyncFolder.Make",
                             QStringLiteral("The sync folder %1 cannot be made.").arg(folder));
    if (!IsSyncFolder(folder))
        WriteTextFile(QDir(folder).filePath(QLatin1String(kSyncFolderMarker)),
                      QStringLiteral("The HotSync Manager of the simulated handhelds keeps this folder.\n"),
                      "SyncFolder.Make");
    if (!QFile::exists(userListPath(folder)))
        WriteTextFile(userListPath(folder), {}, "SyncFolder.Make");
}

bool IsCreatorId(const QString& creator) {
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9]{4}$"));
    return shape.match(creator).hasMatch();
}

bool IsUserFolderName(const QString& name) {
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9 _-]{0,39}$"));
    return shape.match(name).hasMatch();
}

bool IsSyncUserName(const QString& name) {
    if (name.isEmpty() || name.size() > 40)
        return false;
    for (QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

std::vector<SyncUser> ReadSyncUsers(const QString& syncFolder) {
    std::vector<SyncUser> users;
    const std::optional<QString> text = ReadTextFile(userListPath(syncFolder), kUserListBytes);
    if (!text)
        return users;
    for (const QString& line : text->split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        // A line of another shape is no user of ours: it is passed over
        // rather than handed out as a folder to write into.
        if (parts.size() == 2 && IsSyncUserName(parts.at(0)) && IsUserFolderName(parts.at(1)))
            users.push_back({parts.at(0), parts.at(1)});
    }
    return users;
}

QString JoinSyncUsers(const QString& syncFolder, const QString& user, const QString& folderName) {
    if (!IsSyncUserName(user) || !IsUserFolderName(folderName))
        throw SessionFailure(
            kErrDeviceInput, "SyncFolder.JoinUsers",
            QStringLiteral("\"%1\" with the folder \"%2\" cannot be a HotSync user.").arg(user, folderName));
    QLockFile lock(userListPath(syncFolder) + QStringLiteral(".lock"));
    if (!lock.tryLock(kUserListWaitMilliseconds))
        throw SessionFailure(kErrSyncFolder, "SyncFolder.JoinUsers",
                             QStringLiteral("The user list of the sync folder %1 is locked.").arg(syncFolder));
    std::vector<SyncUser> users = ReadSyncUsers(syncFolder);
    for (const SyncUser& u : users)
        if (u.name == user)
            return u.folder;
    const auto taken = [&users](const QString& folder) {
        for (const SyncUser& u : users)
            if (u.folder.compare(folder, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString folder = folderName;
    for (int n = 2; taken(folder); ++n)
        folder = folderName.left(36) + QString::number(n);
    users.push_back({user, folder});
    WriteTextFile(userListPath(syncFolder), listText(users), "SyncFolder.JoinUsers");
    return folder;
}

QString InkFolder(const QString& syncFolder, const QString& userFolder) {
    return QDir(syncFolder).filePath(userFolder + QStringLiteral("/inkView"));
}

QString CreatorSocket(const QString& syncFolder, const QString& creator) {
    return QDir(syncFolder).filePath(creator + QStringLiteral(".socket"));
}

QString CreatorLock(const QString& syncFolder, const QString& creator) {
    return QDir(syncFolder).filePath(creator + QStringLiteral(".lock"));
}

QString CreatorHolder(const QString& syncFolder, const QString& creator) {
    return QDir(syncFolder).filePath(creator + QStringLiteral(".holder"));
}

} // namespace tandrel::session
