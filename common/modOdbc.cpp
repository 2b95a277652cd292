#include "modOdbc.h"

#include "TandrelError.h"

#include "CallText.h"
#include "Globals.h"
#include "PromptService.h"
#include "clsLog.h"
#include "modIni.h"
#include "modPaths.h"

#include <QDir>
#include <QSaveFile>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <climits>
#include <vector>
#include <odbcinst.h>
#include <sqlext.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandrel {

OdbcConnectionRecord OdbcConnectionInfo;
SQLHENV gOdbcEnv = nullptr;
QStringList ResultRow;
OdbcSettings gOdbcSettings;

namespace {

constexpr int kConnectOutBuffer = 1024;
constexpr int kPieceBuffer = 512;
constexpr int kMessageBuffer = 512;
// The note that a statement has been terminated, which follows another error.
constexpr int kStatementTerminated = 3621;

const QString kDatabaseMessageTitle = QStringLiteral("Database Message");

// The native number of a refused login.
constexpr int kLoginRefused = 18456;

// What the user is told of a refused login: the server's reason, in the
// user's words.
QString loginRefusalText(const QString& serverText) {
    if (serverText.contains(QLatin1String("not permitted to log in")))
        return QStringLiteral("This login may not log on. Please see your system administrator.");
    return QStringLiteral("The login name or the password is not correct. Please type them again.");
}

OdbcHandleCounts gCounts;

// The piece buffers that the open statement's columns are bound to: a block
// of rows at a time (column by column), handed out one row at a time.
struct BoundColumns {
    SQLHSTMT statement = nullptr;
    std::vector<char> pieces;        // column c, row r at ((c - 1) * rows + r) * kPieceBuffer
    std::vector<SQLLEN> indicators;  // column c, row r at (c - 1) * rows + r
    SQLULEN rows = 1;                // the block's size
    SQLULEN fetched = 0;             // rows the last fetch put into the block
    SQLULEN next = 0;                // the block's next row to hand out
    std::vector<SQLUSMALLINT> status;  // each row's state in the block
} gBound;

// Rows a block holds: 100, or fewer when a row has so many columns that the
// block would pass about two megabytes of pieces.
constexpr SQLULEN kBlockRows = 100;
SQLULEN blockRows(int columns) {
    const size_t perRow = size_t(std::max(columns, 1)) * kPieceBuffer;
    return SQLULEN(std::clamp<size_t>((2u << 20) / perRow, 1, kBlockRows));
}

// What the wrapper has learnt of each database: the kinds of its routines,
// whether its quoting rule has been checked, and the data source last
// registered by this process.
QHash<QString, RoutineInfo> gRoutines;
QSet<QString> gCheckedDatabases;
struct RegisteredSource {
    QString dsn, driver, database;
    bool operator==(const RegisteredSource&) const = default;
};
RegisteredSource gRegisteredDataSource;

// Whether the program's connection handle is connected now: a handle that is
// not needs no transaction ended and no disconnect (each would only leave an
// error behind in the driver manager).
bool gConnected = false;

// Every statement asks for the key of its database: it is made again only
// when the server, the port or the database changes.
const QString& databaseKey() {
    static QString server, port, database, key;
    if (key.isEmpty() || server != gServerName || port != gOdbcSettings.port || database != gDatabaseName) {
        server = gServerName;
        port = gOdbcSettings.port;
        database = gDatabaseName;
        key = DatabaseKey(server, port, database);
    }
    return key;
}

// The connection text of the last connect and what it was made from: every
// statement connects with the same login to the same database. Dropped at
// OdbcDisconnectAll, so that no password outlives a log-off.
struct ConnectionTextCache {
    QString login, password, server, database, driver, port, sslMode;
    QByteArray text; // UTF-8; empty when the values cannot be carried
    QString why;     // why not
    bool made = false;

    bool holds(const QString& l, const QString& p) const {
        return made && login == l && password == p && server == gServerName && database == gDatabaseName &&
               driver == gOdbcSettings.driver && port == gOdbcSettings.port && sslMode == gOdbcSettings.sslMode;
    }
} gConnectionText;

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Puts a column's text into its cell without the blanks at its ends
// (fixed-width columns come padded); blanks inside the value stay. Most
// values are plain ASCII and the row's cells are overwritten row after row:
// such a value goes into the cell's own room when the cell holds it alone and
// has room for it, no more than about twice over (a caller that keeps some
// cells keeps no much larger room with them).
void setCell(QString& cell, const char* bytes, qsizetype length) {
    qsizetype first = 0;
    while (first < length && bytes[first] == ' ')
        ++first;
    while (length > first && bytes[length - 1] == ' ')
        --length;
    bytes += first;
    length -= first;
    if (cell.isDetached() && cell.capacity() >= length && cell.capacity() <= 2 * length + 32)
        cell.resize(length);
    else
        cell = QString(length, Qt::Uninitialized);
    // Widened as if ASCII, eight bytes at a time where the processor can; a
    // byte past ASCII sends the value through the UTF-8 decoder instead.
    char16_t* out = reinterpret_cast<char16_t*>(cell.data());
    qsizetype i = 0;
    bool ascii = true;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i seen = zero;
    for (; i + 8 <= length; i += 8) {
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
        seen = _mm_or_si128(seen, eight);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(eight, zero));
    }
    ascii = _mm_movemask_epi8(seen) == 0;
#endif
    unsigned char any = 0;
    for (; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        out[i] = b;
        any |= b;
    }
    if (!ascii || any >= 0x80)
        cell = QString::fromUtf8(bytes, length);
}

SQLRETURN allocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
    const SQLRETURN rc = SQLAllocHandle(type, input, output);
    if (succeeded(rc)) {
        switch (type) {
        case SQL_HANDLE_ENV: ++gCounts.environments; break;
        case SQL_HANDLE_DBC: ++gCounts.connections; break;
        case SQL_HANDLE_STMT: ++gCounts.statements; break;
        default: break;
        }
    } else {
        *output = nullptr;
    }
    return rc;
}

SQLRETURN freeHandle(SQLSMALLINT type, SQLHANDLE handle) {
    const SQLRETURN rc = SQLFreeHandle(type, handle);
    if (succeeded(rc)) {
        switch (type) {
        case SQL_HANDLE_ENV: --gCounts.environments; break;
        case SQL_HANDLE_DBC: --gCounts.connections; break;
        case SQL_HANDLE_STMT: --gCounts.statements; break;
        default: break;
        }
    }
    return rc;
}

// Drops whatever connection and environment the previous statement left;
// every error ignored. A transaction still open is rolled back, since a
// connection cannot end in the middle of one.
void releaseHandles(bool keepEnvironment) {
    OdbcConnectionRecord& info = OdbcConnectionInfo;
    if (info.StatementHandle) {
        gBound.statement = nullptr;
        freeHandle(SQL_HANDLE_STMT, info.StatementHandle);
        info.StatementHandle = nullptr;
    }
    if (info.ConnectionHandle) {
        if (gConnected) {
            SQLEndTran(SQL_HANDLE_DBC, info.ConnectionHandle, SQL_ROLLBACK);
            SQLDisconnect(info.ConnectionHandle);
            gConnected = false;
        }
        // With pooling the handle stays allocated for the next connect: the
        // connection itself goes back to the pool at every disconnect.
        if (!keepEnvironment) {
            freeHandle(SQL_HANDLE_DBC, info.ConnectionHandle);
            info.ConnectionHandle = nullptr;
        }
    }
    if (gOdbcEnv && !keepEnvironment) {
        freeHandle(SQL_HANDLE_ENV, gOdbcEnv);
        gOdbcEnv = nullptr;
    }
}

// The native error number the program shows for a database error. The driver
// gives every server error the same number; the SQLSTATE says what happened.
int nativeErrorFor(const QString& state, int driverNative, const QString& message) {
    static const QHash<QString, int> numbers = {
        {QStringLiteral("42883"), 2812},  // unknown routine
        {QStringLiteral("42P01"), 208},   // unknown table or view
        {QStringLiteral("42703"), 207},   // unknown column
        {QStringLiteral("42601"), 102},   // syntax
        {QStringLiteral("42501"), 229},   // permission denied
        {QStringLiteral("23505"), 2627},  // duplicate key
        {QStringLiteral("23503"), 547},   // reference
        {QStringLiteral("23514"), 547},   // check constraint
        {QStringLiteral("23502"), 515},   // null into a required column
        {QStringLiteral("22012"), 8134},  // division by zero
        {QStringLiteral("22P02"), 245},   // conversion
        {QStringLiteral("22007"), 241},   // date and time conversion
        {QStringLiteral("22008"), 242},   // date and time out of range
        {QStringLiteral("22001"), 8152},  // text too long
        {QStringLiteral("22003"), 8115},  // number out of range
        {QStringLiteral("40001"), 1205},  // serialisation failure
        {QStringLiteral("40P01"), 1205},  // deadlock
        {QStringLiteral("28000"), kLoginRefused},
        {QStringLiteral("28P01"), kLoginRefused},
        {QStringLiteral("P0001"), 50000}, // raised by a routine
    };
    if (state.startsWith(QLatin1String("TR")) && state.size() == 5) {
        bool ok = false;
        const int n = state.mid(2).toInt(&ok);
        if (ok)
            return 50000 + n;
    }
    if (state.startsWith(QLatin1String("08")) && (message.contains(QLatin1String("authentication failed")) ||
                                                  message.contains(QLatin1String("not permitted to log in"))))
        return kLoginRefused;
    return numbers.value(state, driverNative);
}

// The server's own message: the driver frames it with the severity and a note
// of its own, and a failed connect with the socket it tried.
QString serverMessage(QString text) {
    // Messages framed in brackets keep only what follows the bracket that
    // closes the framing (it lies past position 40).
    const qsizetype bracket = text.indexOf(QLatin1Char(']'), 39);
    if (bracket >= 0)
        text = text.mid(bracket + 1);
    const QString driverNote = QStringLiteral(";\nError while executing the query");
    if (text.endsWith(driverNote))
        text.chop(driverNote.size());
    const qsizetype failed = text.indexOf(QLatin1String(" failed: "));
    if (text.startsWith(QLatin1String("connection to server")) && failed >= 0)
        text = text.mid(failed + 9);
    for (const char* severity : {"ERROR:", "FATAL:", "PANIC:"}) {
        if (text.startsWith(QLatin1String(severity))) {
            text = text.mid(int(strlen(severity)));
            break;
        }
    }
    return text.trimmed();
}

// The SQL log, unless the program's build keeps none.
void logSql(const QString& text) {
    if (gOdbcSettings.sqlLog)
        WriteLog(text);
}

// Shows, stores and logs an error the wrapper found itself, in the same way as
// the driver's errors.
void reportOwnError(OdbcConnectionRecord& info, const QString& text, int native, bool showErrors) {
    info.NativeError = native;
    if (showErrors && native == kLoginRefused)
        MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kDatabaseMessageTitle);
    else if (showErrors)
        MsgBox(text + QStringLiteral("  [ Error ") + QString::number(native) + QStringLiteral(" ]"), MsgButtons::Ok,
               MsgIcon::Information, kDatabaseMessageTitle);
    info.ErrorText = text;
    logSql(text);
}

// A value that cannot be carried safely in a connection text. The driver
// reads braces only around the password, so everything else must be free of
// the characters that end or quote an attribute.
bool safeAttribute(const QString& value) {
    for (QChar c : value)
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('=') ||
            c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return value == value.trimmed();
}

// Registers the user data source. The Debian driver ships no set-up library
// for the installer to call, so when SQLConfigDataSource cannot do it the
// entries are written through the installer's own profile functions.
} // namespace

bool RegisterDataSource(const QString& dsn) {
    const RegisteredSource key{dsn, gOdbcSettings.driver, databaseKey()};
    if (key == gRegisteredDataSource)
        return true;
    const QList<QPair<QString, QString>> attributes = {
        {QStringLiteral("DSN"), dsn},
        {QStringLiteral("Description"), QStringLiteral("Tandrel")},
        {QStringLiteral("Servername"), gServerName},
        {QStringLiteral("Port"), gOdbcSettings.port},
        {QStringLiteral("Database"), gDatabaseName.toLower()},
        {QStringLiteral("FetchRefcursors"), QStringLiteral("1")},
        {QStringLiteral("CommLog"), QStringLiteral("0")},
    };
    QByteArray list;
    for (const auto& [name, value] : attributes) {
        list += (name + QLatin1Char('=') + value).toUtf8();
        list += '\0';
    }
    list += '\0';
    const QByteArray driver = gOdbcSettings.driver.toUtf8();
    bool ok = SQLConfigDataSource(nullptr, ODBC_ADD_DSN, driver.constData(), list.constData());
    if (!ok) {
        SQLSetConfigMode(ODBC_USER_DSN);
        const QByteArray name = dsn.toUtf8();
        ok = SQLWriteDSNToIni(name.constData(), driver.constData());
        for (const auto& [attr, value] : attributes) {
            if (!ok || attr == QLatin1String("DSN"))
                continue;
            ok = SQLWritePrivateProfileString(name.constData(), attr.toUtf8().constData(), value.toUtf8().constData(),
                                              "ODBC.INI");
        }
        SQLSetConfigMode(ODBC_BOTH_DSN);
    }
    if (ok)
        gRegisteredDataSource = key;
    return ok;
}

namespace {

// The driver manager pools connections only when its driver registry says so
// (a pooling switch and a pool time-out for the driver). The program keeps a
// registry of its own for that, naming the same driver library as the
// system's, and points the driver manager at it before the first environment.
void usePoolingRegistry() {
    static bool done = false;
    if (done)
        return;
    done = true;
    const QByteArray driver = gOdbcSettings.driver.toUtf8();
    char library[1024] = {0};
    SQLGetPrivateProfileString(driver.constData(), "Driver", "", library, sizeof library, "ODBCINST.INI");
    if (!library[0])
        return;
    const QString folder = ProgramFile(QStringLiteral("odbc"));
    QDir().mkpath(folder);
    QSaveFile file(folder + QStringLiteral("/odbcinst.ini"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("[ODBC]\nPooling=Yes\n\n[" + driver + "]\nDriver=" + QByteArray(library) + "\nCPTimeout=60\nDebug=0\nCommLog=0\n");
    if (file.commit())
        qputenv("ODBCSYSINI", QFile::encodeName(folder));
}

// Literals are safe only while a doubled apostrophe is the whole quoting rule.
bool quotingRuleHolds(OdbcConnectionRecord& info) {
    if (QuotingRuleHolds(info.ConnectionHandle, databaseKey()))
        return true;
    reportOwnError(info,
                   QStringLiteral("The database %1 does not keep standard_conforming_strings on; no statement is sent to it.")
                       .arg(gDatabaseName),
                   0, true);
    return false;
}

} // namespace

QString DatabaseKey(const QString& server, const QString& port, const QString& database) {
    return server + QLatin1Char('|') + port + QLatin1Char('|') + database.toLower();
}

QStringList QueryRow(SQLHDBC connection, const QString& sql) {
    SQLHSTMT stmt = nullptr;
    QStringList row;
    if (!connection || !succeeded(allocHandle(SQL_HANDLE_STMT, connection, &stmt)))
        return row;
    const QByteArray text = sql.toUtf8();
    SQLSMALLINT columns = 0;
    if (succeeded(SQLExecDirect(stmt, (SQLCHAR*)text.constData(), SQL_NTS)) && succeeded(SQLNumResultCols(stmt, &columns)) &&
        succeeded(SQLFetch(stmt))) {
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            QByteArray value;
            char piece[kPieceBuffer];
            SQLLEN indicator = 0;
            SQLRETURN got;
            while (succeeded(got = SQLGetData(stmt, c, SQL_C_CHAR, piece, kPieceBuffer, &indicator)) &&
                   indicator != SQL_NULL_DATA) {
                const bool more = indicator == SQL_NO_TOTAL || indicator >= kPieceBuffer;
                value.append(piece, more ? kPieceBuffer - 1 : qsizetype(indicator));
                if (!more)
                    break;
            }
            row << QString::fromUtf8(value);
        }
    }
    freeHandle(SQL_HANDLE_STMT, stmt);
    return row;
}

RoutineInfo LookUpRoutine(SQLHDBC connection, const QString& databaseKey, const QString& routine) {
    const QString key = databaseKey + QLatin1Char('|') + routine;
    auto found = gRoutines.constFind(key);
    if (found != gRoutines.constEnd())
        return *found;
    // The routine's name has passed the identifier rule: it is letters,
    // digits and underscores only.
    const QStringList row = QueryRow(
        connection,
        QStringLiteral("SELECT CASE WHEN p.prokind = 'p' THEN 'p' "
                       "WHEN p.prorettype = 'pg_catalog.refcursor'::pg_catalog.regtype THEN 'c' ELSE 'f' END, "
                       "pg_catalog.array_to_string(ARRAY(SELECT pg_catalog.format_type(t, NULL) "
                       "FROM unnest(coalesce(p.proallargtypes, p.proargtypes::pg_catalog.oid[])) WITH ORDINALITY AS a(t, n) "
                       "ORDER BY n), ','), "
                       "coalesce(pg_catalog.array_to_string(p.proargmodes, ''), '') "
                       "FROM pg_catalog.pg_proc p WHERE p.proname = '%1' "
                       "AND p.pronamespace = 'public'::pg_catalog.regnamespace LIMIT 1")
            .arg(routine));
    RoutineInfo info;
    if (row.size() < 3)
        return info;
    info.known = true;
    info.kind = row[0] == QLatin1String("p")   ? RoutineKind::NoResult
                : row[0] == QLatin1String("c") ? RoutineKind::Cursor
                                               : RoutineKind::Rows;
    if (!row[1].isEmpty())
        info.argumentTypes = row[1].split(QLatin1Char(','));
    info.argumentModes = row[2].isEmpty() ? QString(info.argumentTypes.size(), QLatin1Char('i')) : row[2];
    gRoutines.insert(key, info);
    return info;
}

bool QuotingRuleHolds(SQLHDBC connection, const QString& databaseKey) {
    if (gCheckedDatabases.contains(databaseKey))
        return true;
    const QStringList row = QueryRow(connection, QStringLiteral("SHOW standard_conforming_strings"));
    if (row.value(0) != QLatin1String("on"))
        return false;
    gCheckedDatabases.insert(databaseKey);
    return true;
}

StatementDiagnostics ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    // The driver hands a long server message out in pieces, one record each:
    // every record of a statement's diagnostics belongs to one message.
    StatementDiagnostics d;
    if (!handle)
        return d;
    QByteArray raw;
    QByteArray firstState;
    SQLINTEGER firstNative = 0;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[16] = {0};
        QByteArray message(kMessageBuffer, '\0');
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native,
                                     reinterpret_cast<SQLCHAR*>(message.data()), kMessageBuffer, &length);
        if (!succeeded(rc))
            break;
        if (rc == SQL_SUCCESS_WITH_INFO && length >= kMessageBuffer) {
            // The record is longer than the buffer: read it again whole.
            const SQLSMALLINT whole = SQLSMALLINT(std::min<int>(length, SHRT_MAX - 1) + 1);
            message = QByteArray(whole, '\0');
            rc = SQLGetDiagRec(handleType, handle, record, state, &native, reinterpret_cast<SQLCHAR*>(message.data()),
                               whole, &length);
            if (!succeeded(rc))
                break;
        }
        message.truncate(qstrnlen(message.constData(), message.size()));
        if (message.isEmpty()) {
            d.emptyRecord = true;
            continue;
        }
        const QString piece = serverMessage(QString::fromUtf8(message));
        const int number = nativeErrorFor(QString::fromLatin1(reinterpret_cast<const char*>(state)), int(native), piece);
        if (number == kStatementTerminated) {
            // The server's note that follows another error: only its number
            // is kept, and it is the last number the records show.
            d.terminatedAfter = !raw.isEmpty();
            d.terminated = true;
            continue;
        }
        if (raw.isEmpty()) {
            firstState = QByteArray(reinterpret_cast<const char*>(state));
            firstNative = native;
        }
        raw += message;
    }
    if (!raw.isEmpty()) {
        d.text = serverMessage(QString::fromUtf8(raw));
        d.native = nativeErrorFor(QString::fromLatin1(firstState), int(firstNative), d.text);
    }
    return d;
}

QString UnknownRoutineText(const QString& routine) {
    return QStringLiteral("Could not find stored procedure '%1'.").arg(routine);
}

bool ReadDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle, int* native, QString* text) {
    const StatementDiagnostics d = ReadDiagnostics(handleType, handle);
    if (d.text.isEmpty())
        return false;
    *text = d.text;
    *native = d.native;
    return true;
}

void LoadOdbcSettings(const QString& programIniPath) { LoadOdbcSettings(programIniPath, IniReadRule::MainProgram()); }

void LoadOdbcSettings(const QString& programIniPath, const IniReadRule& rule) {
    const QString section = QStringLiteral("Settings");
    OdbcSettings defaults;
    auto read = [&](const char* key, const QString& fallback) {
        const QString value = ReadIni(section, QString::fromLatin1(key), programIniPath, rule);
        return value.isEmpty() ? fallback : value;
    };
    gOdbcSettings.driver = read("Driver", defaults.driver);
    gOdbcSettings.port = read("Port", defaults.port);
    gOdbcSettings.sslMode = read("SSLMode", defaults.sslMode);
    gOdbcSettings.pooling = read("ConnectionPooling", QStringLiteral("1")) != QLatin1String("0");
}

QString BuildConnectionText(const QString& login, const QString& password, QString* error) {
    return ConnectionText(gServerName, gDatabaseName, login, password, error);
}

QString ConnectionText(const QString& server, const QString& database, const QString& login, const QString& password,
                       QString* error) {
    auto fail = [&](const QString& what) {
        if (error)
            *error = what;
        return QString();
    };
    if (gOdbcSettings.driver.contains(QLatin1Char('}')) || !safeAttribute(gOdbcSettings.driver))
        return fail(QStringLiteral("The ODBC driver name in the program settings is not valid."));
    if (!safeAttribute(server))
        return fail(QStringLiteral("The server name in the program settings is not valid."));
    if (!safeAttribute(database))
        return fail(QStringLiteral("The database name in the program settings is not valid."));
    bool portOk = false;
    gOdbcSettings.port.toUShort(&portOk);
    if (!portOk)
        return fail(QStringLiteral("The port in the program settings is not valid."));
    if (!safeAttribute(gOdbcSettings.sslMode))
        return fail(QStringLiteral("The SSL mode in the program settings is not valid."));
    if (login.isEmpty() || !safeAttribute(login))
        return fail(QStringLiteral("Login failed: the login name holds characters that a login cannot have."));
    if (password.contains(QChar(0)))
        return fail(QStringLiteral("Login failed: the password holds characters that a password cannot have."));

    QString pwd = password;
    pwd.replace(QLatin1Char('}'), QLatin1String("}}"));
    // Texts travel as UTF-8 whatever the driver and the locale: the session's
    // client encoding is set at every new connection. A result comes over in
    // one round trip (no cursor fetched a block at a time, whatever a data
    // source says), and the driver writes no communication log.
    QString text = QStringLiteral("Driver={%1};Server=%2;Port=%3;Database=%4;UID=%5;PWD={%6};FetchRefcursors=1;BoolsAsChar=0;ByteaAsLongVarBinary=1;CommLog=0;Debug=0;"
                                  "UseDeclareFetch=0;ConnSettings=SET client_encoding TO 'UTF8'")
                       .arg(gOdbcSettings.driver, server, gOdbcSettings.port, database.toLower(), login.toLower(), pwd);
    if (!gOdbcSettings.sslMode.isEmpty())
        text += QStringLiteral(";SSLmode=") + gOdbcSettings.sslMode;
    return text;
}

bool OdbcConnect(const QString& login, const QString& password, const QString& dataSourceName) {
    OdbcConnectionRecord& info = OdbcConnectionInfo;
    bool result = false;

    // With pooling the environment stays: the driver manager keeps its pooled
    // connections only while an environment lives.
    releaseHandles(gOdbcSettings.pooling);
    if (!gOdbcEnv) {
        if (gOdbcSettings.pooling)
            usePoolingRegistry();
        SQLSetEnvAttr(nullptr, SQL_ATTR_CONNECTION_POOLING,
                      (SQLPOINTER)(gOdbcSettings.pooling ? SQL_CP_ONE_PER_DRIVER : SQL_CP_OFF), SQL_IS_UINTEGER);
        allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &gOdbcEnv);
        if (gOdbcEnv)
            SQLSetEnvAttr(gOdbcEnv, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    }
    if (!gOdbcEnv || (!info.ConnectionHandle && allocHandle(SQL_HANDLE_DBC, gOdbcEnv, &info.ConnectionHandle) != SQL_SUCCESS)) {
        if (info.ConnectionHandle) {
            freeHandle(SQL_HANDLE_DBC, info.ConnectionHandle);
            info.ConnectionHandle = nullptr;
        }
        // The statement then fails like any other failed statement; the open
        // windows keep their work.
        MsgBox(QStringLiteral("Error allocating ODBC connection handle"), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        return false;
    }

    if (!gConnectionText.holds(login, password)) {
        ConnectionTextCache made;
        made.login = login;
        made.password = password;
        made.server = gServerName;
        made.database = gDatabaseName;
        made.driver = gOdbcSettings.driver;
        made.port = gOdbcSettings.port;
        made.sslMode = gOdbcSettings.sslMode;
        made.text = BuildConnectionText(login, password, &made.why).toUtf8();
        made.made = true;
        gConnectionText = std::move(made);
    }
    if (gConnectionText.text.isEmpty()) {
        reportOwnError(info, gConnectionText.why, kLoginRefused, true);
    } else {
        SQLCHAR out[kConnectOutBuffer];
        SQLSMALLINT outLength = 0;
        const SQLRETURN rc =
            SQLDriverConnect(info.ConnectionHandle, nullptr, (SQLCHAR*)gConnectionText.text.constData(), SQL_NTS, out,
                             kConnectOutBuffer, &outLength, SQL_DRIVER_NOPROMPT);
        if (succeeded(rc)) {
            gConnected = true;
            result = quotingRuleHolds(info);
            if (!result) {
                SQLDisconnect(info.ConnectionHandle);
                gConnected = false;
            }
        } else {
            OdbcReportError(info, true);
        }
    }

    if (!RegisterDataSource(dataSourceName))
        MsgBox(QStringLiteral("SQLConfigDataSource call failed."), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
    return result;
}

bool OdbcExecute(OdbcConnectionRecord& info, const QString& statementText, bool showErrors) {
    if (gOdbcSettings.keepConnection) {
        // No reconnection: a statement runs on the login's connection or
        // not at all.
        OdbcFreeStatement(info);
        if (!gConnected) {
            info.NativeError = -1;
            info.ErrorText.clear();
            info.ColumnCount = 0;
            // Before the first login there is nothing to tell: the caller
            // takes the failure as an empty result.
            reportOwnError(info, QStringLiteral("Not connected to the database."), 0, false);
            return false;
        }
    } else {
        OdbcConnect(info.LoginName, info.Password, info.DSN);
    }

    info.NativeError = -1;
    info.ErrorText.clear();
    info.ColumnCount = 0;
    if (!info.ConnectionHandle) {
        // The connect has shown why already; the statement fails with it.
        logSql(statementText);
        reportOwnError(info, QStringLiteral("Error allocating ODBC connection handle"), 0, false);
        return false;
    }
    if (!succeeded(allocHandle(SQL_HANDLE_STMT, info.ConnectionHandle, &info.StatementHandle))) {
        info.StatementHandle = nullptr;
        OdbcReportError(info, showErrors);
        return false;
    }
    logSql(statementText);

    QString why;
    const std::optional<ParsedCall> call = ParseCallText(statementText, &why);
    if (!call) {
        reportOwnError(info, QStringLiteral("Incorrect syntax in the call text: ") + why + QLatin1Char('.'), 102, showErrors);
        return false;
    }
    // Only the system's own routines are called: a name that the schema of
    // the system does not hold (a routine of the server's catalogue such as
    // lo_create among them) is refused before anything runs.
    const RoutineInfo routine = LookUpRoutine(info.ConnectionHandle, databaseKey(), RoutineKey(*call));
    if (!routine.known) {
        reportOwnError(info, UnknownRoutineText(call->routine), 2812, showErrors);
        return false;
    }
    const RoutineKind kind = routine.kind;
    const QByteArray sql = TranslateCall(*call, kind).toUtf8();
    // A call is one statement and commits by itself, except a cursor result,
    // which lives only inside a transaction: that one ends when the statement
    // is freed.
    SQLSetConnectAttr(info.ConnectionHandle, SQL_ATTR_AUTOCOMMIT,
                      (SQLPOINTER)(kind == RoutineKind::Cursor ? SQL_AUTOCOMMIT_OFF : SQL_AUTOCOMMIT_ON), 0);

    SQLRETURN rc = SQLExecDirect(info.StatementHandle, (SQLCHAR*)sql.constData(), SQL_NTS);
    if (!succeeded(rc) && rc != SQL_NO_DATA) {
        OdbcReportError(info, showErrors);
        SQLEndTran(SQL_HANDLE_DBC, info.ConnectionHandle, SQL_ROLLBACK);
        return false;
    }
    SQLSMALLINT columns = 0;
    rc = SQLNumResultCols(info.StatementHandle, &columns);
    if (!succeeded(rc)) {
        OdbcReportError(info, showErrors);
        SQLEndTran(SQL_HANDLE_DBC, info.ConnectionHandle, SQL_ROLLBACK);
        return false;
    }
    info.ColumnCount = columns;
    return true;
}

short OdbcFetchRow(OdbcConnectionRecord& info, QStringList& row) {
    if (info.ColumnCount == 0 || !info.StatementHandle)
        return kFetchEnd;
    // Every column is bound to a block of piece buffers for the statement's
    // first row: the driver then fills many rows' cells in one call, and
    // only a value that does not fit one piece is read again piece by piece.
    if (gBound.statement != info.StatementHandle) {
        gBound.statement = nullptr;
        gBound.rows = blockRows(info.ColumnCount);
        // A result the driver has counted needs a block no larger than itself.
        SQLLEN counted = 0;
        if (succeeded(SQLRowCount(info.StatementHandle, &counted)) && counted > 0 && SQLULEN(counted) < gBound.rows)
            gBound.rows = SQLULEN(counted);
        gBound.fetched = 0;
        gBound.next = 0;
        // A new statement binds by column already. A driver that takes no
        // block, or cannot count the rows of one, hands the rows over one at
        // a time; a block of one row needs no row states (the fetch's result
        // is the row's).
        if (gBound.rows > 1 &&
            (!succeeded(SQLSetStmtAttr(info.StatementHandle, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)gBound.rows, 0)) ||
             !succeeded(SQLSetStmtAttr(info.StatementHandle, SQL_ATTR_ROWS_FETCHED_PTR, &gBound.fetched, 0)))) {
            gBound.rows = 1;
            SQLSetStmtAttr(info.StatementHandle, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)1, 0);
        }
        if (gBound.rows > 1) {
            gBound.status.assign(gBound.rows, SQL_ROW_SUCCESS);
            SQLSetStmtAttr(info.StatementHandle, SQL_ATTR_ROW_STATUS_PTR, gBound.status.data(), 0);
        }
        gBound.pieces.resize(size_t(info.ColumnCount) * gBound.rows * kPieceBuffer);
        gBound.indicators.assign(size_t(info.ColumnCount) * gBound.rows, 0);
        for (int column = 1; column <= info.ColumnCount; ++column) {
            const size_t first = size_t(column - 1) * gBound.rows;
            const SQLRETURN bound = SQLBindCol(info.StatementHandle, SQLUSMALLINT(column), SQL_C_CHAR,
                                               gBound.pieces.data() + first * kPieceBuffer, kPieceBuffer,
                                               &gBound.indicators[first]);
            if (!succeeded(bound)) {
                OdbcReportError(info, true);
                return kFetchFailed;
            }
        }
        gBound.statement = info.StatementHandle;
    }
    if (gBound.next >= gBound.fetched) {
        gBound.fetched = 0;
        gBound.next = 0;
        const SQLRETURN rc = SQLFetch(info.StatementHandle);
        if (rc == SQL_NO_DATA)
            return kFetchEnd;
        if (!succeeded(rc)) {
            gBound.fetched = 0;
            OdbcReportError(info, true);
            return kFetchFailed;
        }
        if (gBound.rows == 1 && gBound.fetched == 0)
            gBound.fetched = 1;  // a driver that does not count a single row
        if (gBound.fetched == 0)
            return kFetchEnd;
    }
    const SQLULEN r = gBound.next++;
    if (gBound.rows > 1 && gBound.status[r] == SQL_ROW_ERROR) {
        // A row the driver could not read ends the rows, as a failed fetch.
        gBound.next = gBound.fetched;
        OdbcReportError(info, true);
        return kFetchFailed;
    }

    // Every cell is written below; only the size and cell 0 need setting here.
    if (row.size() != info.ColumnCount + 1)
        row.resize(info.ColumnCount + 1);
    QString* cells = row.data();
    if (!cells[0].isNull())
        cells[0].clear();
    bool positioned = false;
    for (int column = 1; column <= info.ColumnCount; ++column) {
        const size_t slot = size_t(column - 1) * gBound.rows + r;
        const SQLLEN indicator = gBound.indicators[slot];
        if (indicator == SQL_NULL_DATA) {
            cells[column].clear();
            continue;
        }
        if (indicator != SQL_NO_TOTAL && indicator < kPieceBuffer) {
            setCell(cells[column], gBound.pieces.data() + slot * kPieceBuffer, qsizetype(indicator));
            continue;
        }
        // A long value: read it whole, 511 characters a call, from the row of
        // the block it belongs to.
        if (!positioned && gBound.rows > 1 &&
            !succeeded(SQLSetPos(info.StatementHandle, SQLSETPOSIROW(r + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE))) {
            OdbcReportError(info, true);
            return kFetchFailed;
        }
        positioned = true;
        QByteArray value;
        for (;;) {
            char piece[kPieceBuffer];
            SQLLEN length = 0;
            const SQLRETURN got = SQLGetData(info.StatementHandle, SQLUSMALLINT(column), SQL_C_CHAR, piece, kPieceBuffer, &length);
            if (got == SQL_NO_DATA || (succeeded(got) && length == SQL_NULL_DATA))
                break;
            if (!succeeded(got)) {
                setCell(cells[column], value.constData(), value.size());
                for (int rest = column + 1; rest <= info.ColumnCount; ++rest)
                    cells[rest].clear();
                OdbcReportError(info, true);
                return kFetchFailed;
            }
            if (length == SQL_NO_TOTAL || length >= kPieceBuffer) {
                value.append(piece, kPieceBuffer - 1);
                continue;
            }
            value.append(piece, qsizetype(length));
            break;
        }
        setCell(cells[column], value.constData(), value.size());
    }
    return kFetchRow;
}

QStringList OdbcColumnNames(const OdbcConnectionRecord& info) {
    QStringList names;
    for (SQLUSMALLINT c = 1; info.StatementHandle && c <= SQLUSMALLINT(info.ColumnCount); ++c) {
        SQLCHAR name[256] = {0};
        SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(info.StatementHandle, c, name, sizeof name, &length, &type, &size, &digits, &nullable);
        names << QString::fromUtf8(reinterpret_cast<const char*>(name));
    }
    return names;
}

const QString& ResultCell(int index, const QString& source) {
    if (index < 1 || index >= ResultRow.size() || index > OdbcConnectionInfo.ColumnCount)
        throw TandrelError(9, source, QStringLiteral("Subscript out of range"));
    return ResultRow.at(index);
}

void OdbcFreeStatement(OdbcConnectionRecord& info) {
    if (!info.StatementHandle)
        return;
    gBound.statement = nullptr;
    if (!succeeded(freeHandle(SQL_HANDLE_STMT, info.StatementHandle)))
        OdbcReportError(info, true);
    info.StatementHandle = nullptr;
    if (info.ConnectionHandle && gConnected) {
        if (!succeeded(SQLEndTran(SQL_HANDLE_DBC, info.ConnectionHandle, SQL_COMMIT)))
            OdbcReportError(info, true);
        if (!gOdbcSettings.keepConnection) {
            SQLDisconnect(info.ConnectionHandle);
            gConnected = false;
        }
    }
}

void OdbcDisconnectAll() {
    releaseHandles(false);
    gConnectionText = ConnectionTextCache();
}

void OdbcReportError(OdbcConnectionRecord& info, bool showErrors) {
    const SQLSMALLINT type = info.StatementHandle ? SQL_HANDLE_STMT : SQL_HANDLE_DBC;
    const SQLHANDLE handle = info.StatementHandle ? SQLHANDLE(info.StatementHandle) : SQLHANDLE(info.ConnectionHandle);
    // One statement's diagnostics are one message: shown, stored and logged
    // once, whole.
    const StatementDiagnostics d = ReadDiagnostics(type, handle);
    if (d.text.isEmpty()) {
        if (d.terminated)
            info.NativeError = kStatementTerminated;
        // A record without any text still says so, whatever the caller
        // asked; no record at all says nothing.
        if (d.emptyRecord)
            MsgBox(QStringLiteral("Error -- No error info available"), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        return;
    }
    info.NativeError = d.terminatedAfter ? kStatementTerminated : d.native;
    // A refused login is the user's mistake, not the database's: it is said
    // in the user's words, and the server's own text goes to the log.
    if (showErrors && d.native == kLoginRefused)
        MsgBox(loginRefusalText(d.text), MsgButtons::Ok, MsgIcon::Information, kDatabaseMessageTitle);
    else if (showErrors)
        MsgBox(d.text + QStringLiteral("  [ Error ") + QString::number(d.native) + QStringLiteral(" ]"), MsgButtons::Ok,
               MsgIcon::Information, kDatabaseMessageTitle);
    info.ErrorText = d.text;
    logSql(d.text);
}

OdbcHandleCounts CurrentOdbcHandleCounts() { return gCounts; }

void OdbcForgetRoutines() {
    gRoutines.clear();
    gCheckedDatabases.clear();
    gRegisteredDataSource = RegisteredSource();
    gConnectionText = ConnectionTextCache();
}

} // namespace tandrel
