#include "modDockhand.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/ProtectedText.h"
#include "common/WinSock.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tandrel::dockhand {

QString gProgramIniPath;
QString gDataSourceName;
QString gLocationCode;

namespace {

QString readSetting(const QString& key, const QString& defaultValue = {}) {
    return ReadIni(kSettings, key, gProgramIniPath, IniReadRule::HandheldSync(defaultValue));
}

// What the installation set; nothing is written for a key that is missing.
QString readInstalled(const QString& key) {
    return ReadIni(kSettings, key, gProgramIniPath, IniReadRule{1023, std::nullopt, false});
}

} // namespace

void LoadIniSettings() {
    gProgramIniPath = ProgramFile(kProgramName + QStringLiteral(".ini"));
    gDataSourceName = QStringLiteral("Tandrel");
    gLocationCode = readSetting(QStringLiteral("LocationCode"));
    gDatabaseName = readSetting(QStringLiteral("Database"), QStringLiteral("Tandrel"));
    if (gDatabaseName.isEmpty())
        gDatabaseName = QStringLiteral("Tandrel");
    gServerName = readSetting(QStringLiteral("Server"));
    LoadOdbcSettings(gProgramIniPath);
    // One connection from a HotSync's login to the next, and no SQL log.
    gOdbcSettings.keepConnection = true;
    gOdbcSettings.sqlLog = false;
}

HandheldAccount ReadHandheldAccount() {
    HandheldAccount account;
    account.login = readInstalled(kAccountLoginKey);
    const QString stored = readInstalled(kAccountPasswordKey);
    const std::optional<QString> clear = UnprotectText(stored);
    if (!clear) {
        account.usable = false;
        return account;
    }
    account.password = *clear;
    if (!stored.isEmpty() && !IsProtected(stored)) {
        if (const std::optional<QString> sealed = ProtectText(*clear))
            WriteIni(kSettings, kAccountPasswordKey, *sealed, gProgramIniPath);
    }
    return account;
}

QStringList FallbackServers() {
    QStringList hosts;
    for (const QString& host : readInstalled(kFallbackServersKey).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!host.trimmed().isEmpty())
            hosts.append(host.trimmed());
    return hosts;
}

bool PingHost(const QString& host) {
    if (host.startsWith(QLatin1Char('/')))
        return QFileInfo(host).isDir();
    int replies = 0;
    try {
        for (int request = 0; request < kPingRequests; ++request) {
            if (WinSock::Ping(host, kPingTimeoutMs) >= 0) {
                ++replies;
                QCoreApplication::processEvents();
            }
        }
    } catch (...) {
        // A host the probe cannot ask (a name too long) does not answer.
        return false;
    }
    return replies >= 1;
}

HostProbe& ServerProbe() {
    static HostProbe probe = PingHost;
    return probe;
}

bool TryServer(const QString& host) {
    if (!ServerProbe()(host))
        return false;
    gServerName = host;
    return true;
}

bool FindServer() {
    if (TryServer(gServerName))
        return true;
    for (const QString& host : FallbackServers())
        if (TryServer(host))
            return true;
    if (TryServer(QStringLiteral("127.0.0.1")))
        return true;
    MsgBox(QStringLiteral("The server could not be found.  Please contact your administrator for assistance"),
           MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Server not found"));
    return false;
}

} // namespace tandrel::dockhand
