#pragma once

// What every program that logs a user on does after the database took the
// login: the application's own check of the user's record (its row, its
// password, whether it is disabled) and the user's folders under the program
// folder. The main program's logon and the handheld sync program's account
// login both run these.

#include <QString>

namespace tandrel {

class clsAppUser;

// Loads the login's user record into user (LoginName set here) and checks
// it, in this order: a row for the login, the application password (the
// salted hash kept with the row, letter case ignored; no hash kept leaves
// the check to the server's), not disabled. Empty when the user may work;
// otherwise the message that refuses the login.
QString AppUserRefusal(const QString& login, const QString& password, clsAppUser& user);

// The folder name of a login under Users: the trimmed login itself when it
// is a plain file name, else a name made of its bytes that cannot leave
// the Users folder.
QString UserFolderName(const QString& login);

// Sets gUserIni (the folder's programName.ini) and the user's database,
// reports, images, files and handheld folders under the program folder's
// Users/<login>/, and makes those that are missing, each open to its owner
// alone. A folder that cannot be made is left for the step that needs it.
void SetUserPaths(const QString& login, const QString& programName);

// The logon of a program that has no logon window and connects with an
// account of its settings (the handheld sync program): connects the
// program's connection, checks the user record as above and sets the user's
// paths. A refused connection says "Could not connect to the database.
// Please check your settings and restart this program" in a critical box; a
// refused record its message in an information box; either closes the
// connection. The boxes are titled with the program's name.
bool LoginAccount(const QString& login, const QString& password, const QString& dataSourceName,
                  const QString& programName);

} // namespace tandrel
