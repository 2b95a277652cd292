/*
 * Runs each database statement on a fresh clsDatabase filled from the settings, turns fields into
 * plain values, and passes messages to the log file and then to an optional display. Statements
 * need gSpoolSettings set beforehand and throw through SpoolSettings otherwise, while logging
 * works without it.
 */
#include "modSpoolData.h"

#include "clsSetting.h"

#include "common/clsLog.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>

namespace tandrel::spool {

clsSetting* gSpoolSettings = nullptr;

namespace {

MessageDisplay gDisplay;

// A connection of its own for one statement, from the current settings.
void prepare(clsDatabase& db) {
    // Only these four values are set per statement; port, driver, SSL mode and pooling reach the
    // process through gOdbcSettings, which main fills with ApplyConnectionSettings.
    const clsSetting& s = SpoolSettings();
    db.Server = s.Server();
    db.Database = s.Database();
    db.Username = s.UserName();
    db.Password = s.Password();
}

QString timeStamp() {
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

} // namespace

const clsSetting& SpoolSettings() {
    if (!gSpoolSettings)
        throw TandrelError(kErrInvalidArgument, QStringLiteral("SpoolSettings"),
                           QStringLiteral("The print server's settings are not loaded."));
    return *gSpoolSettings;
}

// A modifiable QString variable picks this overload and is itself changed; a const or temporary
// one picks the other and stays as it was.
QString SqlText(QString& text) {
    text.remove(QChar(0));
    return SqlLiteral(text);
}

QString SqlText(const QString& text) { return SqlLiteral(text); }

bool OpenAdoConnection(const QString& statement, Recordset& recordset) {
    WriteLogFile(statement);
    clsDatabase db;
    prepare(db);
    db.GetData(recordset, statement, 0);
    return true;
}

bool ExecuteCommand(const QString& procedure, Recordset* recordset, ProcParameters& parameters) {
    clsDatabase db;
    prepare(db);
    db.DBExecuteCommand(procedure, recordset, &parameters);
    return true;
}

QVariant GetFieldValue(const RecordField& field) {
    switch (field.type) {
    case AdoType::Boolean:
        // The result is the number 1 or 0, not a bool variant.
        return field.value.isNull() ? 0 : (field.value.toBool() ? 1 : 0);
    case AdoType::LongVarBinary: {
        const QByteArray bytes = field.value.toByteArray();
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }
    default:
        return AdoFieldValue(field);
    }
}

QString FieldText(const RecordField& field) { return field.value.isNull() ? QString() : field.value.toString(); }

QString LogFilePath() {
    // Tests the pointer instead of calling SpoolSettings, which would throw, so a message logged
    // before the settings exist goes to the executable's folder.
    QString folder = gSpoolSettings ? gSpoolSettings->programFolder() : QString();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    return QDir(folder).filePath(QStringLiteral("Spoolwright.log"));
}

void WriteLogFile(const QString& message) {
    // The path lookup is inside the try as well, so callers can log from their own catch blocks.
    try {
        clsLog log(kSpoolwrightLogStyle);
        log.OpenLog(LogFilePath());
        log.AddLog(message);
        log.CloseLog();
    } catch (...) {
        // A lost line stops nothing.
    }
}

void SetMessageDisplay(MessageDisplay display) { gDisplay = std::move(display); }

void LogMessage(const QString& message) {
    WriteLogFile(message);
    // An empty std::function throws when called, hence the test.
    if (gDisplay)
        gDisplay(timeStamp() + QStringLiteral(" | ") + message);
}

} // namespace tandrel::spool
