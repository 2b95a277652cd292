#pragma once

// A cursor over the rows that one query selects from a table file, with the
// operations the sync programs use on it. The rows are those the query found
// when the cursor was made, in file order: a row deleted through the cursor
// stays its place until the cursor moves on, so that "delete, then
// MoveNext" reaches the next row; a row added through it joins at the end.
// Fields are found by name in any case, or by position from 0.
//
// A cursor at neither BOF nor EOF has a current row. AddNew and Edit start a
// row whose fields are then set as texts (converted by their types) and
// stored by Update; moving or deleting drops what was not stored.

#include "JetStatement.h"
#include "TableStore.h"

#include <memory>
#include <optional>
#include <QString>
#include <set>
#include <vector>

namespace tandrel::tables {

class Recordset;

// A field of the cursor's current row, or of the row being added or edited.
class Field {
public:
    QString Name() const;
    FieldType Type() const;
    int Size() const; // characters of a text field; 0 otherwise

    FieldValue Value() const;
    // Only after AddNew or Edit; a value the field refuses is an error naming
    // it, and the field keeps what it had.
    void SetValue(const QString& text);
    void SetNull();

private:
    friend class Recordset;
    Field(std::shared_ptr<Recordset> recordset, int index) : recordset_(std::move(recordset)), index_(index) {}

    std::shared_ptr<Recordset> recordset_;
    int index_;
};

class Recordset : public std::enable_shared_from_this<Recordset> {
public:
    // The cursor of a query statement on an open file; a field the query
    // names that the table lacks is an error naming it.
    static std::shared_ptr<Recordset> Open(std::shared_ptr<TableStore> store, const JetStatement& query);

    bool Eof() const;
    bool Bof() const;
    long RecordCount() const;      // the rows of the cursor not deleted
    long AbsolutePosition() const; // of the current row from 0; -1 without one

    void MoveFirst();
    void MoveNext();
    // Deletes the current row from the file (stored at once unless a
    // transaction is open).
    void Delete();
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Close();

    int FieldCount() const;
    Field Fields(const QString& name);
    Field Fields(int index);

    // The file was closed: every later use is an error.
    void invalidate();

private:
    friend class Field;
    explicit Recordset(std::shared_ptr<TableStore> store);

    enum class Mode { None, Adding, Editing };

    TableStore& store() const;
    const FieldDef& def(int index) const;
    bool hasCurrent() const;
    qint64 currentRow() const; // the current row, not deleted; else an error
    const std::vector<StoredValue>& currentValues() const;
    FieldValue value(int index) const;
    void requireEditing(int index) const;
    void set(int index, StoredValue value);
    void move(long to);

    std::shared_ptr<TableStore> store_;
    QString path_;
    std::vector<int> columns_; // the table's field of each of the cursor's fields
    std::vector<qint64> rows_;
    std::set<qint64> deleted_;
    long pos_ = 0; // -1 before the first row, rows_.size() past the last
    Mode mode_ = Mode::None;
    qint64 editing_ = 0;
    std::vector<std::optional<StoredValue>> buffer_;
    // The current row as last read, and what it was read at.
    mutable std::vector<StoredValue> cached_;
    mutable long cachedPos_ = -2;
    mutable quint64 cachedGeneration_ = 0;
};

} // namespace tandrel::tables
