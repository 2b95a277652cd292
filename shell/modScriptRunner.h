#pragma once

#include <QString>

namespace tandrel {

// What running an SQL script file through psql came to.
struct ScriptOutcome {
    bool started = false;   // psql could be started
    int exitCode = -1;      // its exit status (0: every statement ran)
    QString output;         // what it printed, errors included
};

// Runs an SQL script file with psql against a server and database under a
// login, and waits until it ends. The password reaches psql through a
// password file that only this user can read, made for this run and removed
// after it: never on the command line or in the environment.
ScriptOutcome RunSqlScript(const QString& login, const QString& password, const QString& server,
                           const QString& database, const QString& scriptFile);

// The psql program, or an empty text when it is not installed.
QString PsqlProgram();

} // namespace tandrel
