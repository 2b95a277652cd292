#pragma once

#include "clsDatabase.h"

#include <QString>

namespace tandrel {

// The privileged connection: adding, changing and deleting users, their
// locations and security groups, and deleting and re-opening work orders run
// under the security-administration login that the setting "TR"/"SecurityAdmin"
// names, not under the logged-on user's own.

// The login named by "TR"/"SecurityAdmin" as the global options last read it
// (empty when the setting is missing).
extern QString gSecurityAdmin;
// That login's password once typed in during this logon. Held in memory only:
// never written anywhere, never shown, sent only to open the connection.
extern QString gSecurityAdminPassword;

// Sets gSecurityAdmin and forgets any password typed for the login it named
// before.
void SetSecurityAdmin(const QString& login);

// "Security Admin Login not found." and its kin.
constexpr long kErrSecurityAdmin = -2147221504 + 513;

// The password to connect as the security administrator: the logged-on
// user's own when that user is the administrator, else the one typed in this
// logon, else asked for. Throws kErrSecurityAdmin when none can be had.
QString GetSecurityAdminPassword();

// What a record object keeps of its privileged connection once it has been
// opened: where it goes and under which login. Empty until then.
struct KeptConnection {
    QString server;
    QString database;
    QString login;
    QString password;
    bool isEmpty() const { return login.isEmpty(); }
};

// Fills an empty kept connection by opening a connection as the security
// administrator with the password; a failed open forgets the typed password
// (so that the next operation asks again) and throws.
void BuildAdminConnectionText(KeptConnection& kept, const QString& password);

// Runs one command ("addappuser @appuserid= 0, ...") on a new connection made
// from the kept one and hands back its rows, read whole; the connection is
// closed before this returns.
Recordset RunPrivilegedCommand(const KeptConnection& kept, const QString& command);

// The steps every privileged write takes first: the password and the kept
// connection, when the object has none yet.
void EnsureAdminConnection(KeptConnection& kept);

} // namespace tandrel
