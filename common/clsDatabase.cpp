/*
 * Runs stored routines over ODBC and copies what they return into memory as recordsets, string
 * tables or output parameters. A call gets its connection from useConnection, is checked against
 * the known routines and turned into SQL, runs on a new statement handle, and ends in
 * finishStatement and releaseConnection. Connection handles come from a pool shared by the whole
 * process and guarded by one lock. While inTransaction_ is set, which takes a kept connection and
 * BeginTrans, statements neither commit nor roll back by themselves. Failures reach the caller as
 * TandrelError, with the driver's own number when it gave one.
 */
#include "clsDatabase.h"

#include "CallText.h"
#include "Globals.h"
#include "TandrelError.h"
#include "modOdbc.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <sqlext.h>

#include <mutex>
#include <vector>

namespace tandrel {

namespace {

constexpr SQLULEN kCommandTimeoutSeconds = 120;
// Size of the buffer a column is read through; a longer value is fetched in several pieces.
constexpr int kPiece = 8192;

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// A type not listed here counts as VarChar, so its column is fetched as characters and kept as
// text.
int adoTypeOf(SQLSMALLINT sqlType) {
    switch (sqlType) {
    case SQL_SMALLINT: return AdoType::SmallInt;
    case SQL_INTEGER: return AdoType::Integer;
    case SQL_TINYINT: return AdoType::TinyInt;
    case SQL_BIGINT: return AdoType::BigInt;
    case SQL_REAL: return AdoType::Single;
    case SQL_FLOAT:
    case SQL_DOUBLE: return AdoType::Double;
    case SQL_NUMERIC:
    case SQL_DECIMAL: return AdoType::Numeric;
    case SQL_BIT: return AdoType::Boolean;
    case SQL_TYPE_DATE:
    case SQL_DATE: return AdoType::DBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME: return AdoType::DBTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return AdoType::DBTimeStamp;
    case SQL_CHAR: return AdoType::Char;
    case SQL_WCHAR: return AdoType::WChar;
    case SQL_LONGVARCHAR: return AdoType::LongVarChar;
    case SQL_WVARCHAR: return AdoType::VarWChar;
    case SQL_WLONGVARCHAR: return AdoType::LongVarWChar;
    case SQL_BINARY: return AdoType::Binary;
    case SQL_VARBINARY: return AdoType::VarBinary;
    case SQL_LONGVARBINARY: return AdoType::LongVarBinary;
    default: return AdoType::VarChar;
    }
}

// This answer decides how a column is fetched, whether a terminator is counted and whether the
// bytes are decoded, so the three stay in step.
bool isBinary(int type) { return type == AdoType::Binary || type == AdoType::VarBinary || type == AdoType::LongVarBinary; }

// Boolean is in neither number family; typedValue and AdoFieldValue treat it apart.
bool isWhole(int type) {
    switch (type) {
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::TinyInt:
    case AdoType::UnsignedTinyInt:
    case AdoType::UnsignedSmallInt:
    case AdoType::UnsignedInt:
    case AdoType::BigInt:
    case AdoType::UnsignedBigInt: return true;
    default: return false;
    }
}

bool isFractional(int type) {
    return type == AdoType::Single || type == AdoType::Double || type == AdoType::Currency ||
           type == AdoType::Decimal || type == AdoType::Numeric;
}

// A column's text (or bytes) turned into the value its type calls for.
QVariant typedValue(int type, const QByteArray& raw) {
    // Bytes leave before the UTF-8 decoding below, which would damage them.
    if (isBinary(type))
        return raw;
    const QString text = QString::fromUtf8(raw);
    if (isWhole(type))
        return text.toLongLong();
    if (isFractional(type))
        return text.toDouble();
    // The driver may give a truth value as a digit or a word; a text other than these three is
    // false.
    if (type == AdoType::Boolean)
        return text == QLatin1String("1") || text.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0 ||
               text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return text;
}

// Reads one column of the current row whole.
bool readColumn(SQLHSTMT statement, SQLUSMALLINT column, int type, QVariant* value) {
    const SQLSMALLINT cType = isBinary(type) ? SQL_C_BINARY : SQL_C_CHAR;
    // Character data gives up the last byte of the buffer to a terminating zero: 8191 bytes of a
    // piece are usable, against 8192 for binary data.
    const qsizetype terminator = cType == SQL_C_CHAR ? 1 : 0;
    QByteArray raw;
    for (;;) {
        char piece[kPiece];
        SQLLEN indicator = 0;
        const SQLRETURN got = SQLGetData(statement, column, cType, piece, kPiece, &indicator);
        // The pieces so far ended the value exactly, so what has been gathered is the whole of it.
        if (got == SQL_NO_DATA)
            break;
        if (!succeeded(got))
            return false;
        // Null becomes an invalid QVariant, which keeps it apart from an empty text.
        if (indicator == SQL_NULL_DATA) {
            *value = QVariant();
            return true;
        }
        // The indicator tells how much was left before this call, or that the driver does not
        // know. Either way the buffer is full and the next call goes on from there. A text of
        // 10000 bytes first reports 10000 and adds 8191, then reports 1809, adds those and ends
        // the loop.
        if (indicator == SQL_NO_TOTAL || indicator > kPiece - terminator) {
            raw.append(piece, kPiece - terminator);
            continue;
        }
        raw.append(piece, qsizetype(indicator));
        break;
    }
    *value = typedValue(type, raw);
    return true;
}

// The text form in which DBExecuteCommand sends a value that is not binary. Seventeen significant
// digits bring a double back unchanged: 0.1 is sent as 0.10000000000000001.
QString textOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 17);
    default: return value.toString();
    }
}

// A routine name cannot be bound as a parameter and has to go into the SQL text itself, so a name
// such as "a.b" or one with a quote in it is refused.
const QRegularExpression kPlainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));

} // namespace

// ---- Recordset ----

void Recordset::reset(QStringList names, QList<int> types) {
    // Old rows go together with the old columns, because Field reads names, types and values by
    // the same index. The recordset counts as open from here on, even when no row is added
    // afterwards.
    names_ = std::move(names);
    types_ = std::move(types);
    rows_.clear();
    position_ = 0;
    open_ = true;
}

RecordField Recordset::Field(int index) const {
    // Besides a bad index, a position past the last row is refused here, so reading from an empty
    // recordset throws instead of running off the list.
    if (index < 0 || index >= names_.size() || isEOF() || position_ < 0)
        throw TandrelError(3265, QStringLiteral("Recordset.Field"),
                           QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return {names_.at(index), types_.at(index), rows_.at(position_).at(index)};
}

RecordField Recordset::Field(const QString& name) const {
    // When two columns share a name, the first one is taken.
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return Field(int(i));
    // An index of -1 cannot exist, so an unknown name ends in the same error as a wrong number.
    return Field(-1);
}

// ---- Parameters and field values ----

void SetProcParameter(ProcParameters& parameters, int index, const QString& name, int type, int direction, int size,
                      const QVariant& value, std::optional<int> precision, std::optional<int> scale) {
    if (index < 0)
        throw TandrelError(kErrInvalidArgument, QStringLiteral("SetProcParameter"), QStringLiteral("Invalid parameter index"));
    // Parameters may be set in any order. Setting index 3 in an empty list makes four entries,
    // with 0 to 2 left at their defaults until they are set.
    if (size_t(index) >= parameters.size())
        parameters.resize(size_t(index) + 1);
    ProcParameter& p = parameters[size_t(index)];
    p.name = name;
    p.type = type;
    p.direction = direction;
    // Zero means that no size was given, so an entry set a second time keeps its earlier size.
    // Precision and scale are kept in the same way when absent.
    if (size != 0)
        p.size = size;
    // For an output or a return value the argument is ignored; DBExecuteCommand fills it in after
    // the call.
    if (direction == ParamDirection::Input || direction == ParamDirection::InputOutput)
        p.value = value;
    if (precision)
        p.precision = precision;
    if (scale)
        p.scale = scale;
}

// Gives a value that can be shown without a test for null: a null number becomes 0 and a null text
// becomes empty. A null Boolean also becomes the number 0, so as text it reads "0" where a stored
// false reads "false".
QVariant AdoFieldValue(const RecordField& field) {
    const int type = field.type;
    if (isWhole(type) || isFractional(type))
        return field.value.isNull() ? QVariant(short(0)) : field.value;
    switch (type) {
    case AdoType::Date:
    case AdoType::Char:
    case AdoType::WChar:
    case AdoType::DBDate:
    case AdoType::DBTime:
    case AdoType::DBTimeStamp:
    case AdoType::VarChar:
    case AdoType::LongVarChar:
    case AdoType::VarWChar:
    case AdoType::LongVarWChar: return field.value.isNull() ? QString() : field.value.toString();
    case AdoType::Boolean: return field.value.isNull() ? QVariant(short(0)) : QVariant(field.value.toBool());
    case AdoType::LongVarBinary: {
        const QByteArray bytes = field.value.toByteArray();
        // Empty or null long binary data becomes two zero bytes, so the result is at least one
        // byte long.
        return bytes.size() < 1 ? QByteArray(2, '\0') : bytes;
    }
    // Types not handled above, such as Binary and VarBinary, pass unchanged and can still be null.
    default: return field.value;
    }
}

// ---- clsDatabase ----

namespace {

// One environment serves every clsDatabase, and a connection handle that a
// disconnect left serves the next connect. The driver manager (unixODBC
// 2.3.11) keeps two character converters of every connection handle it
// allocates and never gives them back, about 20 KB a handle: the records
// that make a connection of their own for every row they store (the
// handheld's upload) would otherwise grow the program by that much a row,
// for as long as it runs. The statement wrapper keeps its handle likewise.
struct SharedHandles {
    // Guards both env and idle; hold it whenever either is touched.
    std::mutex lock;
    SQLHENV env = nullptr;
    std::vector<SQLHDBC> idle;
};

SharedHandles& sharedHandles() {
    static SharedHandles* shared = new SharedHandles; // outlives every record, never freed
    return *shared;
}

// Handles kept beyond this many (records open side by side) are freed.
constexpr std::size_t kIdleHandles = 8;

// The handle belongs to the caller until it is given back or freed. The result is null when the
// driver manager cannot allocate one.
SQLHDBC takeConnectionHandle(SQLHENV env) {
    SharedHandles& shared = sharedHandles();
    {
        const std::lock_guard<std::mutex> guard(shared.lock);
        if (!shared.idle.empty()) {
            SQLHDBC handle = shared.idle.back();
            shared.idle.pop_back();
            return handle;
        }
    }
    // The lock is already released here, so a slow allocation does not hold up other threads.
    SQLHDBC handle = nullptr;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env, &handle)))
        return nullptr;
    return handle;
}

// A handle that is not connected, back for the next connect. Attributes set
// on a handle outlive its disconnect: the next connect starts as a fresh
// handle would, committing each statement.
void giveBackConnectionHandle(SQLHDBC handle) {
    SQLSetConnectAttr(handle, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
    SharedHandles& shared = sharedHandles();
    {
        const std::lock_guard<std::mutex> guard(shared.lock);
        // The size test and the push happen under one lock, so threads returning handles together
        // cannot exceed the limit.
        if (shared.idle.size() < kIdleHandles) {
            shared.idle.push_back(handle);
            return;
        }
    }
    SQLFreeHandle(SQL_HANDLE_DBC, handle);
}

SQLHENV sharedEnvironment() {
    SharedHandles& shared = sharedHandles();
    const std::lock_guard<std::mutex> guard(shared.lock);
    // Made under the lock, so two threads connecting for the first time share one environment. The
    // ODBC version has to be set before a connection handle is allocated from it. After a failed
    // allocation env stays null and the next caller tries again.
    if (!shared.env && succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &shared.env)))
        SQLSetEnvAttr(shared.env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    return shared.env;
}

} // namespace

// Work that was not committed is rolled back when the object goes.
clsDatabase::~clsDatabase() { Disconnect(); }

// Tells databases apart for the quoting check and the routine lookup. The port comes from the
// global settings, the other two parts from this object.
QString clsDatabase::databaseKey() const { return DatabaseKey(Server, gOdbcSettings.port, Database); }

// The diagnostic is read from the handle, so call this before the handle is freed. Without a
// diagnostic the error number stays 0.
void clsDatabase::raise(const QString& operation, SQLSMALLINT handleType, SQLHANDLE handle) const {
    int native = 0;
    QString text;
    if (!ReadDiagnostic(handleType, handle, &native, &text))
        text = QStringLiteral("Error -- No error info available");
    throw TandrelError(native, QStringLiteral("clsDatabase.") + operation, text);
}

bool clsDatabase::Connect(const std::optional<QString>& user, const std::optional<QString>& password,
                          const std::optional<QString>& server, const std::optional<QString>& database) {
    // A kept connection is made anew at every call, with the values given.
    if (open_ && kept_)
        Disconnect();
    // An open connection that is not kept is used as it stands, and the arguments are not looked
    // at.
    if (open_)
        return true;
    // A value left out keeps what an earlier call stored. That is how useConnection can connect
    // again without arguments.
    if (user)
        Username = user->trimmed().toUpper();
    if (password)
        Password = *password;
    // Socket folders are case-sensitive here, so the server keeps its case.
    if (server)
        Server = server->trimmed();
    if (database)
        Database = database->trimmed().toUpper();

    QString why;
    // An empty text means that no connection string could be formed; why then holds the reason
    // that is thrown.
    const QString text = ConnectionText(Server, Database, Username, Password, &why);
    if (text.isEmpty())
        throw TandrelError(18456, QStringLiteral("clsDatabase.Connect"), why);
    if (!env_) {
        env_ = sharedEnvironment();
        if (!env_)
            throw TandrelError(7, QStringLiteral("clsDatabase.Connect"), QStringLiteral("Out of memory"));
    }
    connection_ = takeConnectionHandle(env_);
    if (!connection_)
        throw TandrelError(7, QStringLiteral("clsDatabase.Connect"), QStringLiteral("Out of memory"));
    const QByteArray in = text.toUtf8();
    if (!succeeded(SQLDriverConnect(connection_, nullptr, (SQLCHAR*)in.constData(), SQL_NTS, nullptr, 0, nullptr,
                                    SQL_DRIVER_NOPROMPT))) {
        int native = 0;
        QString message;
        // The message is read before the handle goes back to the pool, where another thread could
        // take it and overwrite the diagnostic.
        if (!ReadDiagnostic(SQL_HANDLE_DBC, connection_, &native, &message))
            message = QStringLiteral("Error -- No error info available");
        giveBackConnectionHandle(connection_);
        // Cleared so that Disconnect and the destructor do not touch a handle this object no
        // longer owns.
        connection_ = nullptr;
        throw TandrelError(native, QStringLiteral("clsDatabase.Connect"), message);
    }
    // With that setting off, PostgreSQL reads a backslash in an ordinary string literal as an
    // escape, so texts written into statements could change their meaning. Disconnect works here
    // although open_ is still false, because it tests the handle.
    if (!QuotingRuleHolds(connection_, databaseKey())) {
        Disconnect();
        throw TandrelError(0, QStringLiteral("clsDatabase.Connect"),
                           QStringLiteral("The database %1 does not keep standard_conforming_strings on.").arg(Database));
    }
    open_ = true;
    return true;
}

bool clsDatabase::CreateDSN() {
    // The data source the logon registers serves this class too.
    const QString previousServer = gServerName;
    // The globals hold this object's server and database just for the call. They are put back
    // before the result is tested, so a failure leaves them as they were too.
    const QString previousDatabase = gDatabaseName;
    gServerName = Server;
    gDatabaseName = Database;
    const bool registered = RegisterDataSource(DSN);
    gServerName = previousServer;
    gDatabaseName = previousDatabase;
    if (!registered)
        throw TandrelError(0, QStringLiteral("clsDatabase.CreateDSN"), QStringLiteral("SQLConfigDataSource call failed."));
    return true;
}

bool clsDatabase::Disconnect() {
    if (!connection_)
        return false;
    // ODBC refuses to disconnect while a transaction is open, so it is ended first. Work not yet
    // committed is lost.
    SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_ROLLBACK);
    // A handle still connected is never handed to another connection.
    if (SQL_SUCCEEDED(SQLDisconnect(connection_)))
        giveBackConnectionHandle(connection_);
    else
        SQLFreeHandle(SQL_HANDLE_DBC, connection_);
    connection_ = nullptr;
    open_ = false;
    inTransaction_ = false;
    return true;
}

bool clsDatabase::IsConnected() const {
    if (!open_ || !connection_)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    // When the driver cannot answer the question, an open connection is taken to be alive.
    if (succeeded(SQLGetConnectAttr(connection_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)))
        return dead != SQL_CD_TRUE;
    return true;
}

// A connection that is not kept is opened on demand with the stored login. A kept one must have
// been opened by Connect beforehand, because reconnecting silently would lose its transaction.
bool clsDatabase::useConnection(const QString& operation) {
    if (!kept_)
        return Connect();
    if (!open_)
        throw TandrelError(3709, QStringLiteral("clsDatabase.") + operation,
                           QStringLiteral("The connection cannot be used to perform this operation. It is either "
                                          "closed or invalid in this context."));
    return true;
}

void clsDatabase::releaseConnection() {
    if (!kept_)
        Disconnect();
}

void clsDatabase::setAutoCommit(RoutineKind kind) {
    // Inside a transaction the statements wait for its commit.
    if (inTransaction_)
        return;
    // In PostgreSQL an ordinary cursor lasts as long as its transaction. With autocommit on, the
    // cursor would be gone before its rows could be fetched, so for this kind finishStatement does
    // the commit.
    SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT,
                      (SQLPOINTER)(kind == RoutineKind::Cursor ? SQL_AUTOCOMMIT_OFF : SQL_AUTOCOMMIT_ON), 0);
}

void clsDatabase::BeginTrans() {
    const QString op = QStringLiteral("BeginTrans");
    // A connection that is not kept is closed after its statement, and the rollback in Disconnect
    // would undo the work.
    if (!kept_)
        throw TandrelError(3251, QStringLiteral("clsDatabase.") + op,
                           QStringLiteral("A transaction needs a kept connection."));
    useConnection(op);
    if (inTransaction_)
        throw TandrelError(3251, QStringLiteral("clsDatabase.") + op,
                           QStringLiteral("A transaction is already open on this connection."));
    // ODBC has no call that begins a transaction; with autocommit off, the next statement starts
    // one. The flag is set afterwards, so a refusal leaves the object outside a transaction.
    if (!succeeded(SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0)))
        raise(op, SQL_HANDLE_DBC, connection_);
    inTransaction_ = true;
}

void clsDatabase::CommitTrans() {
    const QString op = QStringLiteral("CommitTrans");
    useConnection(op);
    if (!inTransaction_)
        throw TandrelError(3251, QStringLiteral("clsDatabase.") + op,
                           QStringLiteral("No transaction is open on this connection."));
    // Cleared before the commit is tried, so the transaction is over for this object whichever way
    // it ends.
    inTransaction_ = false;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_COMMIT);
    if (!succeeded(rc)) {
        // What did not commit is rolled back, not left for the next statement.
        int native = 0;
        QString text;
        // Read before the rollback, because the next call on the handle discards its diagnostics.
        if (!ReadDiagnostic(SQL_HANDLE_DBC, connection_, &native, &text))
            text = QStringLiteral("Error -- No error info available");
        SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_ROLLBACK);
        SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
        throw TandrelError(native, QStringLiteral("clsDatabase.") + op, text);
    }
    SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
}

// Does nothing when no transaction is open, so cleanup code can call it without asking first.
void clsDatabase::RollbackTrans() {
    const bool open = inTransaction_;
    inTransaction_ = false;
    if (!open || !connection_)
        return;
    SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_ROLLBACK);
    SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
}

// Turns the text of an "exec name @parameter = value" call into SQL for the database. The
// connection must be open, since the routine is looked up through it. The kind handed back has to
// go to setAutoCommit before the SQL runs.
QString clsDatabase::translate(const QString& statement, const QString& operation, RoutineKind* kind) {
    QString why;
    const auto call = ParseCallText(statement, &why);
    if (!call)
        throw TandrelError(102, QStringLiteral("clsDatabase.") + operation,
                           QStringLiteral("Incorrect syntax in the call text: ") + why + QLatin1Char('.'));
    // Only the system's own routines are called (see OdbcExecute).
    const RoutineInfo routine = LookUpRoutine(connection_, databaseKey(), RoutineKey(*call));
    if (!routine.known)
        throw TandrelError(2812, QStringLiteral("clsDatabase.") + operation,
                           UnknownRoutineText(call->routine));
    *kind = routine.kind;
    return TranslateCall(*call, *kind);
}

// The caller owns the handle and passes it to finishStatement. A failure is read from the
// connection, since there is no statement to ask yet.
SQLHSTMT clsDatabase::newStatement(const QString& operation) {
    SQLHSTMT statement = nullptr;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connection_, &statement)))
        raise(operation, SQL_HANDLE_DBC, connection_);
    // A kept connection sets no time-out: the driver's default holds.
    if (!kept_)
        SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, (SQLPOINTER)kCommandTimeoutSeconds, 0);
    return statement;
}

// The statement is freed before the transaction ends, so no result is still being read at that
// point. Inside a transaction of the caller even a failed statement rolls nothing back here; that
// is left to RollbackTrans.
void clsDatabase::finishStatement(SQLHSTMT statement, bool commit) {
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    if (!inTransaction_)
        SQLEndTran(SQL_HANDLE_DBC, connection_, commit ? SQL_COMMIT : SQL_ROLLBACK);
}

// Copies the result into memory and leaves freeing the statement to the caller. If a fetch fails,
// the recordset keeps the rows read up to then.
void clsDatabase::readRows(SQLHSTMT statement, Recordset& recordset, int maxRows, const QString& operation) {
    SQLSMALLINT columns = 0;
    if (!succeeded(SQLNumResultCols(statement, &columns)))
        raise(operation, SQL_HANDLE_STMT, statement);
    QStringList names;
    QList<int> types;
    // ODBC counts columns from 1 while the lists count from 0, hence the c - 1 further down.
    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
        SQLCHAR name[256] = {0};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(statement, c, name, sizeof name, &nameLength, &sqlType, &size, &digits, &nullable);
        names << QString::fromUtf8(reinterpret_cast<const char*>(name));
        types << adoTypeOf(sqlType);
    }
    // Done before the first fetch, so a result without rows still has its column names and types.
    recordset.reset(names, types);
    int count = 0;
    // A limit of 0 or less means no limit. A statement that gives no columns has nothing to fetch,
    // and asking would be an error.
    while (columns > 0 && (maxRows <= 0 || count < maxRows)) {
        const SQLRETURN fetched = SQLFetch(statement);
        if (fetched == SQL_NO_DATA)
            break;
        if (!succeeded(fetched))
            raise(operation, SQL_HANDLE_STMT, statement);
        QVariantList values;
        // Columns are read from left to right, because many drivers let SQLGetData move only
        // forward within a row.
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            QVariant value;
            if (!readColumn(statement, c, types.at(c - 1), &value))
                raise(operation, SQL_HANDLE_STMT, statement);
            values << value;
        }
        recordset.addRow(std::move(values));
        ++count;
    }
}

bool clsDatabase::Execute(const QString& statement) {
    const QString op = QStringLiteral("Execute");
    if (!useConnection(op))
        return false;
    RoutineKind kind;
    const QByteArray sql = translate(statement, op, &kind).toUtf8();
    setAutoCommit(kind);
    SQLHSTMT stmt = newStatement(op);
    const SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)sql.constData(), SQL_NTS);
    // SQL_NO_DATA reports a statement that affected no rows, which counts as success.
    if (!succeeded(rc) && rc != SQL_NO_DATA) {
        int native = 0;
        QString text;
        // The message must be taken before finishStatement frees the handle that holds it.
        ReadDiagnostic(SQL_HANDLE_STMT, stmt, &native, &text);
        finishStatement(stmt, false);
        throw TandrelError(native, QStringLiteral("clsDatabase.") + op, text);
    }
    finishStatement(stmt, true);
    releaseConnection();
    return true;
}

bool clsDatabase::GetData(Recordset& recordset, const QString& statement, int maxRows) {
    const QString op = QStringLiteral("GetData");
    if (!useConnection(op))
        return false;
    RoutineKind kind;
    const QByteArray sql = translate(statement, op, &kind).toUtf8();
    setAutoCommit(kind);
    SQLHSTMT stmt = newStatement(op);
    // raise reads the diagnostic while the statement still exists; the catch below then frees it
    // and passes the error on.
    try {
        if (!succeeded(SQLExecDirect(stmt, (SQLCHAR*)sql.constData(), SQL_NTS)))
            raise(op, SQL_HANDLE_STMT, stmt);
        readRows(stmt, recordset, maxRows, op);
    } catch (...) {
        finishStatement(stmt, false);
        throw;
    }
    finishStatement(stmt, true);
    // The rows are already in memory, so closing the connection does not affect the recordset.
    releaseConnection();
    return recordset.isOpen();
}

// The outer list holds columns: two fields and three rows give two lists of three texts, read as
// rows[field][row]. Without rows the result is still true, with one empty list for each field.
// Nulls become the texts AdoFieldValue chooses.
bool clsDatabase::GetDataArray(QList<QStringList>& rows, const QString& statement, int maxRows) {
    Recordset recordset;
    rows.clear();
    if (!GetData(recordset, statement, maxRows))
        return false;
    for (int f = 0; f < recordset.FieldCount(); ++f)
        rows.append(QStringList());
    for (recordset.MoveFirst(); !recordset.isEOF(); recordset.MoveNext())
        for (int f = 0; f < recordset.FieldCount(); ++f)
            rows[f] << AdoFieldValue(recordset.Field(f)).toString();
    return true;
}

// Unlike the text form, this one keeps nulls and the values' own types, and an empty result
// returns false with no columns.
bool clsDatabase::GetDataArray(QList<QVariantList>& columns, const QString& statement, int maxRows) {
    Recordset recordset;
    columns.clear();
    if (!GetData(recordset, statement, maxRows) || recordset.RecordCount() == 0)
        return false;
    for (int f = 0; f < recordset.FieldCount(); ++f)
        columns.append(QVariantList());
    for (recordset.MoveFirst(); !recordset.isEOF(); recordset.MoveNext())
        for (int f = 0; f < recordset.FieldCount(); ++f)
            columns[f] << recordset.Field(f).value;
    return true;
}

bool clsDatabase::DBExecuteCommand(const QString& procedureName, Recordset* recordset, ProcParameters* parameters) {
    const QString op = QStringLiteral("DBExecuteCommand");
    if (!useConnection(op))
        return false;
    if (!kPlainName.match(procedureName).hasMatch())
        throw TandrelError(102, QStringLiteral("clsDatabase.") + op,
                           QStringLiteral("The procedure name %1 is not a plain name.").arg(procedureName));
    // PostgreSQL folds unquoted names to lower case. The call below quotes the name, so the
    // folding is done here and in the call text.
    const RoutineInfo routine = LookUpRoutine(connection_, databaseKey(), procedureName.toLower());
    if (!routine.known)
        throw TandrelError(2812, QStringLiteral("clsDatabase.") + op,
                           UnknownRoutineText(procedureName));

    // The parameters bind by position: the n-th parameter of the list is the
    // routine's n-th argument. A function takes its input arguments only and
    // gives its outputs as its result row; a procedure takes every argument
    // (outputs as NULL) and gives its outputs the same way.
    ProcParameters none;
    ProcParameters& params = parameters ? *parameters : none;
    const bool procedure = routine.kind == RoutineKind::NoResult;
    QStringList placeholders;
    std::vector<size_t> bound;    // parameters sent, in placeholder order
    std::vector<size_t> outputs;  // parameters that receive the result row's columns, in order
    size_t argument = 0;
    // The routine's own argument modes decide what is sent. With modes i, o, b and types integer,
    // text, integer, a function gets "?::integer, ?::integer" and a procedure "?::integer,
    // NULL::text, ?::integer". In both cases bound is {0, 2} and outputs is {1, 2}.
    for (size_t i = 0; i < params.size(); ++i) {
        const ProcParameter& p = params[i];
        // A return value uses up no argument of the routine, but it takes a result column at its
        // place in the list.
        if (p.direction == ParamDirection::ReturnValue) {
            outputs.push_back(i);
            continue;
        }
        // Too many parameters are refused here. Too few pass, and the database decides whether the
        // missing ones have defaults.
        if (argument >= size_t(routine.argumentTypes.size()))
            throw TandrelError(8144, QStringLiteral("clsDatabase.") + op,
                               QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(procedureName));
        const QString type = routine.argumentTypes.at(qsizetype(argument));
        const QChar mode = routine.argumentModes.at(qsizetype(argument));
        ++argument;
        // These are PostgreSQL's mode letters: i in, o out, b both, v variadic and t a column of a
        // returned table.
        const bool input = mode == QLatin1Char('i') || mode == QLatin1Char('b') || mode == QLatin1Char('v');
        const bool output = mode == QLatin1Char('o') || mode == QLatin1Char('b') || mode == QLatin1Char('t');
        if (output)
            outputs.push_back(i);
        if (input) {
            // Values are sent as long text or bytes, so the cast gives the database the argument's
            // real type.
            placeholders << QStringLiteral("?::") + type;
            bound.push_back(i);
        } else if (procedure) {
            placeholders << QStringLiteral("NULL::") + type;
        }
    }
    const QString call = QStringLiteral("public.\"") + procedureName.toLower() + QStringLiteral("\"(") + placeholders.join(QStringLiteral(", ")) +
                         QLatin1Char(')');
    const QByteArray sql = (procedure ? QStringLiteral("CALL ") : QStringLiteral("SELECT * FROM ")).toUtf8() + call.toUtf8();

    if (!inTransaction_)
        SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
    SQLHSTMT stmt = newStatement(op);
    // The bound values must stay where they are until the statement has run.
    std::vector<QByteArray> buffers(bound.size());
    // Both vectors get their full size before binding; growing them later would move elements that
    // the driver holds pointers to.
    std::vector<SQLLEN> indicators(bound.size());
    try {
        for (size_t n = 0; n < bound.size(); ++n) {
            const ProcParameter& p = params[bound[n]];
            const bool binary = isBinary(p.type);
            // For a null the indicator says it all, and the buffer stays empty.
            if (p.value.isNull()) {
                indicators[n] = SQL_NULL_DATA;
            } else {
                buffers[n] = binary ? p.value.toByteArray() : textOf(p.value).toUtf8();
                indicators[n] = SQLLEN(buffers[n].size());
            }
            // An empty or null value still declares a size of 1, because a driver may reject a
            // column size of 0.
            const SQLULEN columnSize = SQLULEN(qMax<qsizetype>(buffers[n].size(), 1));
            const SQLRETURN rc = SQLBindParameter(stmt, SQLUSMALLINT(n + 1), SQL_PARAM_INPUT, binary ? SQL_C_BINARY : SQL_C_CHAR,
                                                  binary ? SQL_LONGVARBINARY : SQL_LONGVARCHAR, columnSize, 0,
                                                  buffers[n].data(), SQLLEN(buffers[n].size()), &indicators[n]);
            if (!succeeded(rc))
                raise(op, SQL_HANDLE_STMT, stmt);
        }
        const SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)sql.constData(), SQL_NTS);
        if (!succeeded(rc) && rc != SQL_NO_DATA)
            raise(op, SQL_HANDLE_STMT, stmt);
        // When the caller asks for the rows, they all go there and the output parameters are left
        // as they were.
        if (recordset) {
            readRows(stmt, *recordset, 0, op);
        } else if (!outputs.empty()) {
            Recordset result;
            readRows(stmt, result, 1, op);
            if (!result.isEOF()) {
                // Columns and outputs are paired in order, and the shorter list ends the copying.
                // Without a result row the parameters keep their values.
                for (size_t j = 0; j < outputs.size() && int(j) < result.FieldCount(); ++j) {
                    ProcParameter& p = params[outputs[j]];
                    const RecordField field = result.Field(int(j));
                    // The value goes back through text to take the type declared for the
                    // parameter: a text column holding "42" becomes the number 42 in an Integer
                    // parameter.
                    p.value = field.value.isNull() ? QVariant() : typedValue(p.type, isBinary(p.type) ? field.value.toByteArray() : field.value.toString().toUtf8());
                }
            }
        }
    } catch (...) {
        finishStatement(stmt, false);
        throw;
    }
    finishStatement(stmt, true);
    releaseConnection();
    return true;
}

} // namespace tandrel
