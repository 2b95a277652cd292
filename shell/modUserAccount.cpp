#include "modUserAccount.h"

#include "clsAppUser.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PasswordHash.h"
#include "common/PromptService.h"

#include <QCursor>
#include <QGuiApplication>

#include <QDir>
#include <QFile>

namespace tandrel {

namespace {

// Makes a folder only this user can enter, when it is not there yet.
void makePrivateFolder(const QString& path) {
    if (QDir(path).exists())
        return;
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The application's own password check: the salted hash kept with the
// caller's row (no row, or no hash kept, leaves the check to the server's).
bool applicationPasswordMatches(const QString& password) {
    if (!OdbcExecute(OdbcConnectionInfo, QStringLiteral("exec retappuserpasswordhash"), true)) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    QString stored;
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
        stored = ResultRow.value(1);
    OdbcFreeStatement(OdbcConnectionInfo);
    return stored.isEmpty() || AppPasswordMatches(password, stored);
}

} // namespace

QString AppUserRefusal(const QString& login, const QString& password, clsAppUser& user) {
    user.LoginName = login;
    if (!user.LoadByLoginname(true))
        return QStringLiteral("Login does not exist in Tandrel. Please see your system administrator.");
    if (!applicationPasswordMatches(password))
        return QStringLiteral("Application password does not match SQL server password.");
    if (user.Disabled)
        return QStringLiteral("Login is disabled. Please see your system administrator.");
    return {};
}

QString UserFolderName(const QString& login) {
    const QString name = login.trimmed();
    if (IsPlainFileName(name))
        return name;
    return QStringLiteral("login-") + QString::fromLatin1(name.toUtf8().toHex());
}

void SetUserPaths(const QString& login, const QString& programName) {
    const QString users = QDir(ProgramFolder()).filePath(QStringLiteral("Users"));
    const QString base = QDir(users).filePath(UserFolderName(login));
    gUserIni = QDir(base).filePath(programName + QStringLiteral(".ini"));
    gUserDbFolder = base + QStringLiteral("/db/");
    gReportsFolder = base + QStringLiteral("/reports/");
    gImagesFolder = base + QStringLiteral("/images/");
    gFilesFolder = base + QStringLiteral("/files/");
    gPalmFolder = base + QStringLiteral("/palmpilot/");
    makePrivateFolder(users);
    makePrivateFolder(base);
    for (const QString& folder : {gUserDbFolder, gReportsFolder, gImagesFolder, gFilesFolder, gPalmFolder})
        makePrivateFolder(folder);
}

bool LoginAccount(const QString& login, const QString& password, const QString& dataSourceName,
                  const QString& programName) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!OdbcConnect(login, password, dataSourceName)) {
        QGuiApplication::restoreOverrideCursor();
        OdbcDisconnectAll();
        MsgBox(QStringLiteral("Could not connect to the database. Please check your settings and restart this program"),
               MsgButtons::Ok, MsgIcon::Critical, programName);
        return false;
    }
    OdbcConnectionInfo.DSN = dataSourceName;
    OdbcConnectionInfo.LoginName = login;
    OdbcConnectionInfo.Password = password;
    OdbcConnectionInfo.DatabaseName = gDatabaseName;
    OdbcConnectionInfo.ServerName = gServerName;
    clsAppUser user;
    if (const QString refusal = AppUserRefusal(login, password, user); !refusal.isEmpty()) {
        QGuiApplication::restoreOverrideCursor();
        OdbcDisconnectAll();
        MsgBox(refusal, MsgButtons::Ok, MsgIcon::Information, programName);
        return false;
    }
    OdbcConnectionInfo.AppGroupID = user.AppGroupID;
    OdbcConnectionInfo.AppUserID = user.AppUserID;
    SetUserPaths(login, programName);
    QGuiApplication::restoreOverrideCursor();
    return true;
}

} // namespace tandrel
