#pragma once

// The one store of the desktop table files. A table file is a SQLite file
// holding one table, SFTABLE, whose fields carry their type and length in
// their declaration (TableSchema.h); the store opens an existing file by its
// path with one connection and reads its fields from the file itself, so it
// serves any table.
//
// Values are handed over as text and converted by the field's type: a text
// of its declared length; a whole number; a number; a yes/no value, stored
// as -1 or 0, given from "True" or "False" (any case) or a number (0 is
// False, any other True). An empty text is no value (Null) for the fields
// that are not texts. A value the type or the length refuses is an error
// naming the field, and nothing of it is stored.
//
// Changes are stored at once unless a transaction is open; a workspace
// (Workspace below) runs one transaction over every file open in it.

#include "TableErrors.h"
#include "TableSchema.h"

#include <memory>
#include <optional>
#include <QHash>
#include <QString>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tandrel::tables {

// Another connection that holds a file is waited for this long.
inline constexpr int kBusyMilliseconds = 2000;

struct FieldDef {
    QString name; // as the file declares it
    FieldType type = FieldType::Text;
    int length = 0; // characters of a text
};

// A value as stored: none (Null), a text, a whole number (also a yes/no
// value, -1 or 0) or a number.
using StoredValue = std::variant<std::monostate, QString, qint64, double>;

// The text converted for the field, or the error naming the field.
StoredValue ConvertForField(const FieldDef& field, const QString& text);

// A value read from a field, readable as the callers read it.
class FieldValue {
public:
    FieldValue(const FieldDef& field, StoredValue value);

    bool IsNull() const;
    // The value as text: a yes/no value as "True" or "False", a number in its
    // shortest form ("1.5"), Null as an empty text.
    QString Text() const;
    // The value as a number: a yes/no value as -1 or 0, a text that holds a
    // number as that number. Null and a text that is no number are errors.
    double Number() const;
    // The value as yes or no: a number is yes unless 0, a text is "True",
    // "False" or a number. Null and any other text are errors.
    bool Boolean() const;

    const StoredValue& stored() const { return value_; }

private:
    QString field_;
    FieldType type_;
    StoredValue value_;
};

// One open table file. Errors are TandrelErrors (TableErrors.h) that name
// the file.
class TableStore {
public:
    // Opens an existing table file, read and write: kErrFileNotFound when
    // there is none, kErrNotATableFile when it is damaged or holds no SFTABLE
    // of ours. Nothing stays open after a failure.
    static std::shared_ptr<TableStore> Open(const QString& path);
    ~TableStore(); // a transaction still open is rolled back

    TableStore(const TableStore&) = delete;
    TableStore& operator=(const TableStore&) = delete;

    const QString& path() const { return path_; }
    const std::vector<FieldDef>& fields() const { return fields_; }
    // The index of a field by its name in any case; -1 when the table has none.
    int fieldIndex(const QString& name) const;

    // A transaction takes the file for writing at once, so that another
    // writer is refused at its start rather than in the middle.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    // The rows, in file order; with a field, those whose value equals the
    // text without regard to case.
    std::vector<qint64> selectRows(int whereField = -1, const QString& whereValue = {});
    // The values of the fields at those indexes; none when the row is gone.
    std::optional<std::vector<StoredValue>> readRow(qint64 row, const std::vector<int>& fields);
    // Each write is a statement of its own unless a transaction is open.
    qint64 insertRow(const std::vector<std::pair<int, StoredValue>>& values);
    void updateRow(qint64 row, const std::vector<std::pair<int, StoredValue>>& values);
    void deleteRow(qint64 row);
    void deleteAll();
    // Counts the writes, so that a cursor knows when a row it read may have
    // changed.
    quint64 generation() const { return generation_; }

    // The error of a failed call of the storage below, naming the file.
    TandrelError failure(const char* source, int code) const;

private:
    TableStore(QString path, sqlite3* db);
    sqlite3_stmt* prepare(const QString& sql, const char* source);
    void exec(const char* sql, const char* source);

    QString path_;
    sqlite3* db_ = nullptr;
    std::vector<FieldDef> fields_;
    QHash<QString, sqlite3_stmt*> statements_;
    quint64 generation_ = 0;
};

// The program's workspace: every file opened in it is one store, shared by
// all who open the same path, and one transaction covers every file open in
// it from BeginTrans to CommitTrans or Rollback. A file closed meanwhile
// stays in the transaction until it ends, so its changes are committed or
// rolled back with the others.
class Workspace {
public:
    static Workspace& Default();

    std::shared_ptr<TableStore> open(const QString& path);

    void BeginTrans();
    // Commits file by file; when one fails, the files not yet committed are
    // rolled back and the error names the file that failed.
    void CommitTrans();
    void Rollback();
    bool InTransaction() const { return transaction_; }

private:
    std::vector<std::shared_ptr<TableStore>> liveStores();
    void end(bool commit, const char* source, const char* none);

    std::vector<std::pair<QString, std::weak_ptr<TableStore>>> open_;
    std::vector<std::shared_ptr<TableStore>> held_;
    bool transaction_ = false;
};

} // namespace tandrel::tables
