#pragma once

// Dockhand's program-wide values and settings: the program INI's server,
// database and location, the handheld account it logs on with at every
// HotSync, and the probe that finds a database server that answers.

#include <functional>
#include <QString>
#include <QStringList>

namespace tandrel::dockhand {

inline const QString kProgramName = QStringLiteral("Dockhand");
inline const QString kSettings = QStringLiteral("Settings");
// The handheld account and the fallback servers, keys of the program INI's
// section "Settings", set when the program is installed. The password is
// kept in protected form; one typed in clear is used and stored protected.
inline const QString kAccountLoginKey = QStringLiteral("AccountLogin");
inline const QString kAccountPasswordKey = QStringLiteral("AccountPassword");
// Host names or addresses, separated by commas, tried in their order.
inline const QString kFallbackServersKey = QStringLiteral("FallbackServers");

// The program INI: the program folder's Dockhand.ini.
extern QString gProgramIniPath;
// The data source registered for the server and database ("Tandrel").
extern QString gDataSourceName;
// The major location sent with every table download.
extern QString gLocationCode;
// (The server and database are common's gServerName and gDatabaseName.)

// Fills the program-wide values from the program INI; a key that is
// missing or empty is written with its default (empty, or "Tandrel" for the
// database).
void LoadIniSettings();

struct HandheldAccount {
    QString login;
    QString password;
    // False when the stored password cannot be opened (another machine's
    // key, a damaged value): the account cannot log on.
    bool usable = true;
};
// The account as the program INI holds it; a password found in clear is
// rewritten protected.
HandheldAccount ReadHandheldAccount();

QStringList FallbackServers();

// ---- the server probe ----

// Whether a host answers: five echo requests, one after another, each with
// a time-out of its own; one reply is enough. A server given as a local
// socket folder (an absolute path) answers when the folder exists.
bool PingHost(const QString& host);
using HostProbe = std::function<bool(const QString& host)>;
// The probe the HotSyncs use; PingHost unless a test puts its own.
HostProbe& ServerProbe();

// The host answered: it becomes the current server (in memory only).
bool TryServer(const QString& host);
// The current server, then each fallback server, then this machine; the
// first that answers becomes the current server. When none answers, says
// so and gives false.
bool FindServer();

inline constexpr short kPingTimeoutMs = 1000;
inline constexpr int kPingRequests = 5;

} // namespace tandrel::dockhand
