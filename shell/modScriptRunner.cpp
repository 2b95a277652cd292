/*
 * Runs psql as a child process on a script file and gathers its output and exit status. The
 * password goes into a temporary file that psql finds through its environment, and the call blocks
 * until psql ends. Each failure before the start returns early with started still false and a text
 * in output.
 */
#include "modScriptRunner.h"

#include "common/modOdbc.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tandrel {

namespace {

// A value of a password file line: ':' and '\' are escaped.
QString passFileValue(QString value) {
    // Backslashes are doubled first, or those added for the colons would be doubled as well: a:b\c
    // becomes a\:b\\c.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char(':'), QLatin1String("\\:"));
    return value;
}

} // namespace

QString PsqlProgram() { return QStandardPaths::findExecutable(QStringLiteral("psql")); }

ScriptOutcome RunSqlScript(const QString& login, const QString& password, const QString& server,
                           const QString& database, const QString& scriptFile) {
    ScriptOutcome outcome;
    const QString psql = PsqlProgram();
    if (psql.isEmpty()) {
        outcome.output = QStringLiteral("psql is not installed.");
        return outcome;
    }
    // Must outlive the process, since its destructor deletes the password file psql reads.
    QTemporaryDir folder;  // made 0700, removed with everything in it
    if (!folder.isValid()) {
        outcome.output = QStringLiteral("No private folder for the password file: ") + folder.errorString();
        return outcome;
    }
    QFile passFile(folder.filePath(QStringLiteral("pgpass")));
    // The permissions are narrowed before the password is written; psql also ignores a password
    // file that group or others can access.
    if (!passFile.open(QIODevice::WriteOnly) ||
        !passFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        outcome.output = QStringLiteral("The password file could not be written.");
        return outcome;
    }
    // The wildcards match any host, port and database, so only the login has to agree with the one
    // given to -U, hence lower case in both places.
    passFile.write((QStringLiteral("*:*:*:") + passFileValue(login.toLower()) + QLatin1Char(':') +
                    passFileValue(password) + QLatin1Char('\n'))
                       .toUtf8());
    passFile.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PGPASSWORD would take precedence over the password file.
    environment.remove(QStringLiteral("PGPASSWORD"));
    environment.insert(QStringLiteral("PGPASSFILE"), passFile.fileName());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // -X skips the user's psqlrc, -w forbids a password prompt that would wait for input, and
    // ON_ERROR_STOP ends the script at its first error with a nonzero status.
    QStringList arguments{QStringLiteral("-X"), QStringLiteral("-w"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                          QStringLiteral("-U"), login.toLower(), QStringLiteral("-d"), database.toLower(),
                          QStringLiteral("-p"), gOdbcSettings.port, QStringLiteral("-f"), scriptFile};
    if (!server.isEmpty())
        arguments << QStringLiteral("-h") << server;
    process.start(psql, arguments);
    if (!process.waitForStarted(-1)) {
        outcome.output = process.errorString();
        return outcome;
    }
    outcome.started = true;
    process.waitForFinished(-1);
    outcome.output = QString::fromUtf8(process.readAll());
    // A crash of psql also gives -1, so started is what tells it from a psql that never ran.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return outcome;
}

} // namespace tandrel
