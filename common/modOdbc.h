#pragma once

#include <QString>
#include "CallText.h"

#include <QStringList>
#include <sql.h>

namespace tandrel {

// The program-wide connection record that every statement goes through.
struct OdbcConnectionRecord {
    QString DSN;
    QString LoginName;
    QString Password;
    QString DatabaseName;
    QString ServerName;
    SQLHDBC ConnectionHandle = nullptr;
    SQLHSTMT StatementHandle = nullptr;
    short ColumnCount = 0;
    int AppGroupID = 0;
    int AppUserID = 0;
    bool Administrator = false;
    int NativeError = -1;
    QString ErrorText;
};

// The one connection record, environment handle and result row of the program.
extern OdbcConnectionRecord OdbcConnectionInfo;
extern SQLHENV gOdbcEnv;
// Index 0 is always empty; each fetched row fills 1..ColumnCount.
extern QStringList ResultRow;

// Results of OdbcFetchRow.
constexpr short kFetchRow = -1;
constexpr short kFetchEnd = 100;
constexpr short kFetchFailed = 0;

// Connects to gServerName / gDatabaseName and registers the data source.
bool OdbcConnect(const QString& login, const QString& password, const QString& dataSourceName);

// Connects, logs the statement and executes it; false after a reported failure.
bool OdbcExecute(OdbcConnectionRecord& info, const QString& statementText, bool showErrors);

// -1 when a row was fetched, 100 at the end (or for no result columns), 0 when
// the fetch failed (reported).
short OdbcFetchRow(OdbcConnectionRecord& info, QStringList& row);

// The names of the open statement's result columns, in order.
QStringList OdbcColumnNames(const OdbcConnectionRecord& info);

// Drops the open statement, ends its transaction and disconnects.
void OdbcFreeStatement(OdbcConnectionRecord& info);

// Frees the program's statement when the scope ends, however the reading of
// its rows ends.
struct StatementGuard {
    StatementGuard() = default;
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;
    ~StatementGuard() { OdbcFreeStatement(OdbcConnectionInfo); }
};

// A column of the current result row, from 1. One the result does not have
// is an error (TandrelError 9, "Subscript out of range", of the source
// named), not an empty text.
const QString& ResultCell(int index, const QString& source);

// Releases the connection and environment handles; every error ignored.
void OdbcDisconnectAll();

// Reads the pending error records of the record's connection and statement,
// stores, shows (when asked) and logs them.
void OdbcReportError(OdbcConnectionRecord& info, bool showErrors);

// ---- Connection settings of this platform ----

// Read from the program INI file's "Settings" section at start-up
// (LoadOdbcSettings); the defaults work with the Debian PostgreSQL driver.
struct OdbcSettings {
    // The driver that hands character data over as it is: every value is
    // read as character data, and the client encoding is pinned to UTF-8.
    QString driver = QStringLiteral("PostgreSQL ANSI");
    QString port = QStringLiteral("5432");
    QString sslMode;        // empty: the driver's default
    bool pooling = true;    // the driver manager keeps connections between statements
    // The handheld sync program's build: the connection that OdbcConnect
    // opened stays open until the next OdbcConnect or OdbcDisconnectAll;
    // OdbcExecute runs on it without connecting (it first drops the
    // statement a previous call left), and OdbcFreeStatement ends the
    // statement's transaction without disconnecting.
    bool keepConnection = false;
    // Whether statements and errors are written to the SQL log (TR.log).
    bool sqlLog = true;
};
extern OdbcSettings gOdbcSettings;
void LoadOdbcSettings(const QString& programIniPath);
// The same by a reading rule of the program's own (a program whose file is
// never written to by a read).
struct IniReadRule;
void LoadOdbcSettings(const QString& programIniPath, const IniReadRule& rule);

// The connection text for a login, with every value made safe for it; empty
// (and *error set) when a value cannot be carried safely.
QString BuildConnectionText(const QString& login, const QString& password, QString* error = nullptr);

// ---- Shared with the second connection class ----

// Registers the user data source for gServerName / gDatabaseName (once per
// process and set of attributes); false when it could not be written.
bool RegisterDataSource(const QString& dsn);

// The connection text for a server, database and login (see BuildConnectionText).
QString ConnectionText(const QString& server, const QString& database, const QString& login, const QString& password,
                       QString* error = nullptr);

// What the catalogue says of a routine: how it is reached, and the types and
// modes (i in, o out, b in and out, t table column) of its arguments.
struct RoutineInfo {
    bool known = false;
    RoutineKind kind = RoutineKind::Rows;
    QStringList argumentTypes;
    QString argumentModes;
};
QString DatabaseKey(const QString& server, const QString& port, const QString& database);
RoutineInfo LookUpRoutine(SQLHDBC connection, const QString& databaseKey, const QString& routine);

// True once the database has been seen to keep standard_conforming_strings on.
bool QuotingRuleHolds(SQLHDBC connection, const QString& databaseKey);

// The first row of a statement of the program's own, every column as text.
QStringList QueryRow(SQLHDBC connection, const QString& sql);

// The first pending error of a handle: the server's message and the native
// number the program shows for it. False when there is none.
// What a handle's diagnostic records say: one message made of every record's
// text (the driver splits a long one), its native number (that of the first
// record with text), and whether a record came without text or was the
// server's note that the statement was terminated.
struct StatementDiagnostics {
    QString text;
    int native = 0;
    bool emptyRecord = false;
    bool terminated = false;
    bool terminatedAfter = false;  // the note came after the message
};
StatementDiagnostics ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);
// What a call of a routine the system does not hold says (native error 2812).
QString UnknownRoutineText(const QString& routine);
// The message of a handle's diagnostics; false when there is none.
bool ReadDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle, int* native, QString* text);

// Live handle counts, for the tests that check that statements do not leak.
struct OdbcHandleCounts {
    int environments = 0;
    int connections = 0;
    int statements = 0;
};
OdbcHandleCounts CurrentOdbcHandleCounts();

// Forgets what the wrapper has learnt about the database's routines (their
// kinds) and its settings; the next statements look them up again.
void OdbcForgetRoutines();

} // namespace tandrel
