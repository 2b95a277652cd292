#pragma once

#include "CallText.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <sql.h>
#include <vector>

namespace tandrel {

// Field types of a result set, numbered as the record classes know them.
namespace AdoType {
constexpr int SmallInt = 2, Integer = 3, Single = 4, Double = 5, Currency = 6, Date = 7, BSTR = 8, Boolean = 11,
              Decimal = 14, TinyInt = 16, UnsignedTinyInt = 17, UnsignedSmallInt = 18, UnsignedInt = 19, BigInt = 20,
              UnsignedBigInt = 21, Binary = 128, Char = 129, WChar = 130, Numeric = 131, DBDate = 133, DBTime = 134,
              DBTimeStamp = 135, VarChar = 200, LongVarChar = 201, VarWChar = 202, LongVarWChar = 203, VarBinary = 204,
              LongVarBinary = 205;
}

// Directions of a stored-procedure parameter.
namespace ParamDirection {
constexpr int Input = 1, Output = 2, InputOutput = 3, ReturnValue = 4;
}

struct RecordField {
    QString name;
    int type = AdoType::VarChar;
    QVariant value;  // null for a database NULL; bytes for binary fields
};

// A result set read whole and kept after its connection has closed: a
// forward, read-only view of its rows.
class Recordset {
public:
    bool isOpen() const { return open_; }
    bool isEOF() const { return position_ >= rows_.size(); }
    bool isBOF() const { return rows_.isEmpty() || position_ < 0; }
    void MoveNext() { ++position_; }
    void MoveFirst() { position_ = 0; }
    int RecordCount() const { return int(rows_.size()); }
    int FieldCount() const { return int(names_.size()); }

    // A field of the current row, by position (0-based) or by name.
    RecordField Field(int index) const;
    RecordField Field(const QString& name) const;

    // Filled by clsDatabase.
    void reset(QStringList names, QList<int> types);
    void addRow(QVariantList values) { rows_.append(std::move(values)); }

private:
    bool open_ = false;
    QStringList names_;
    QList<int> types_;
    QList<QVariantList> rows_;
    qsizetype position_ = 0;
};

// One parameter of a stored-procedure call: name (with its at sign), type,
// direction, size, value (after the call, the value the procedure gave it),
// and optional precision and scale.
struct ProcParameter {
    QString name;
    int type = AdoType::VarChar;
    int direction = ParamDirection::Input;
    int size = 0;
    QVariant value;
    std::optional<int> precision;
    std::optional<int> scale;
};
using ProcParameters = std::vector<ProcParameter>;

// Fills the parameter at an index (the list grows to hold it). The size is
// written only when it is not 0, the value only for input parameters.
void SetProcParameter(ProcParameters& parameters, int index, const QString& name, int type, int direction, int size,
                      const QVariant& value, std::optional<int> precision = {}, std::optional<int> scale = {});

// A field turned into a plain value by its type: numbers as numbers (NULL
// gives 0), dates and texts as texts (NULL gives the empty text), booleans,
// and long binary values as bytes (two zero bytes when empty).
QVariant AdoFieldValue(const RecordField& field);

// The second connection class: result sets with typed fields that outlive
// their connection, binary values, and stored-procedure calls with typed input
// and output parameters. Every operation opens the connection and closes it at
// the end; a connection left open by a failure is used again. Failures throw
// TandrelError with the server's message; nothing here goes to the SQL log.
//
// Made with ConnectionUse::Kept, the object instead keeps one connection from
// Connect to Disconnect: Connect opens a new one every time (closing the one
// it held), Execute, GetData and GetDataArray run on the open connection and
// never connect or disconnect around the call (without one they fail), and
// BeginTrans, CommitTrans and RollbackTrans hold the statements between them
// in one transaction of the server.
enum class ConnectionUse { PerCall, Kept };

class clsDatabase {
public:
    clsDatabase() = default;
    explicit clsDatabase(ConnectionUse use) : kept_(use == ConnectionUse::Kept) {}
    ~clsDatabase();
    clsDatabase(const clsDatabase&) = delete;
    clsDatabase& operator=(const clsDatabase&) = delete;

    QString Username;
    QString Password;
    QString Server;
    QString Database;
    QString DSN;
    int AppGroupID = 0;
    int AppUserID = 0;

    bool Connect(const std::optional<QString>& user = {}, const std::optional<QString>& password = {},
                 const std::optional<QString>& server = {}, const std::optional<QString>& database = {});
    bool CreateDSN();
    bool Disconnect();
    bool Execute(const QString& statement);
    bool GetData(Recordset& recordset, const QString& statement, int maxRows);
    // The rows of a statement as [field][row] texts.
    bool GetDataArray(QList<QStringList>& rows, const QString& statement, int maxRows);
    // The rows of a statement as [column][row] values as the server gave
    // them (a NULL a null value); true only when the statement gave rows. At
    // most maxRows rows, 0 for all.
    bool GetDataArray(QList<QVariantList>& columns, const QString& statement, int maxRows);
    bool DBExecuteCommand(const QString& procedureName, Recordset* recordset = nullptr, ProcParameters* parameters = nullptr);

    // Whether the object holds a connection that is still open.
    bool IsConnected() const;
    // A transaction on the kept connection; the rollback ignores a
    // connection gone meanwhile, and so does a disconnect, which also rolls
    // an open transaction back.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return inTransaction_; }

private:
    [[noreturn]] void raise(const QString& operation, SQLSMALLINT handleType, SQLHANDLE handle) const;
    QString databaseKey() const;
    SQLHSTMT newStatement(const QString& operation);
    void finishStatement(SQLHSTMT statement, bool commit);
    void readRows(SQLHSTMT statement, Recordset& recordset, int maxRows, const QString& operation);
    QString translate(const QString& statement, const QString& operation, RoutineKind* kind);

    // The kept connection: the open one, never opened around a call.
    bool useConnection(const QString& operation);
    void releaseConnection();
    void setAutoCommit(RoutineKind kind);

    SQLHENV env_ = nullptr;
    SQLHDBC connection_ = nullptr;
    bool open_ = false;
    bool kept_ = false;
    bool inTransaction_ = false;
};

} // namespace tandrel
