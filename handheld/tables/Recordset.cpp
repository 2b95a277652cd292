#include "Recordset.h"

namespace tandrel::tables {

QString Field::Name() const { return recordset_->def(index_).name; }
FieldType Field::Type() const { return recordset_->def(index_).type; }
int Field::Size() const { return recordset_->def(index_).type == FieldType::Text ? recordset_->def(index_).length : 0; }
FieldValue Field::Value() const { return recordset_->value(index_); }

void Field::SetValue(const QString& text) {
    recordset_->requireEditing(index_);
    recordset_->set(index_, ConvertForField(recordset_->def(index_), text));
}

void Field::SetNull() { recordset_->set(index_, std::monostate{}); }

Recordset::Recordset(std::shared_ptr<TableStore> store) : store_(std::move(store)), path_(store_->path()) {}

std::shared_ptr<Recordset> Recordset::Open(std::shared_ptr<TableStore> store, const JetStatement& query) {
    std::shared_ptr<Recordset> rs(new Recordset(std::move(store)));
    TableStore& s = *rs->store_;
    const auto index = [&](const QString& name) {
        const int i = s.fieldIndex(name);
        if (i < 0)
            throw TableFailure(kErrNoSuchField, "Database.OpenRecordset",
                               QStringLiteral("The table file %1 has no field %2.").arg(s.path(), name));
        return i;
    };
    if (query.kind == JetStatement::Kind::SelectAll)
        for (int i = 0; i < int(s.fields().size()); ++i)
            rs->columns_.push_back(i);
    else
        for (const QString& name : query.fields)
            rs->columns_.push_back(index(name));
    if (query.kind == JetStatement::Kind::SelectVersion)
        rs->rows_ = s.selectRows(index(query.whereField), query.whereValue);
    else
        rs->rows_ = s.selectRows();
    rs->buffer_.resize(rs->columns_.size());
    return rs;
}

TableStore& Recordset::store() const {
    if (!store_)
        throw TableFailure(kErrClosed, "Recordset", QStringLiteral("The recordset of %1 is closed.").arg(path_));
    return *store_;
}

const FieldDef& Recordset::def(int index) const { return store().fields().at(columns_.at(index)); }

bool Recordset::Eof() const {
    store();
    return pos_ >= long(rows_.size());
}

bool Recordset::Bof() const {
    store();
    return pos_ < 0 || rows_.empty();
}

long Recordset::RecordCount() const {
    store();
    return long(rows_.size() - deleted_.size());
}

long Recordset::AbsolutePosition() const {
    store();
    if (!hasCurrent())
        return -1;
    long position = 0;
    for (long i = 0; i < pos_; ++i)
        if (!deleted_.count(rows_[i]))
            ++position;
    return position;
}

bool Recordset::hasCurrent() const { return pos_ >= 0 && pos_ < long(rows_.size()); }

qint64 Recordset::currentRow() const {
    if (!hasCurrent())
        throw TableFailure(kErrNoCurrentRow, "Recordset",
                           QStringLiteral("The recordset of %1 has no current row.").arg(path_));
    const qint64 row = rows_[pos_];
    if (deleted_.count(row))
        throw TableFailure(kErrRowDeleted, "Recordset",
                           QStringLiteral("The current row of %1 has been deleted.").arg(path_));
    return row;
}

const std::vector<StoredValue>& Recordset::currentValues() const {
    TableStore& s = store();
    const qint64 row = currentRow();
    if (cachedPos_ != pos_ || cachedGeneration_ != s.generation()) {
        std::optional<std::vector<StoredValue>> values = s.readRow(row, columns_);
        if (!values)
            throw TableFailure(kErrRowDeleted, "Recordset",
                               QStringLiteral("The current row of %1 has been deleted.").arg(path_));
        cached_ = std::move(*values);
        cachedPos_ = pos_;
        cachedGeneration_ = s.generation();
    }
    return cached_;
}

FieldValue Recordset::value(int index) const {
    const FieldDef& field = def(index);
    if (mode_ != Mode::None && buffer_.at(index))
        return FieldValue(field, *buffer_.at(index));
    if (mode_ == Mode::Adding)
        return FieldValue(field, std::monostate{});
    return FieldValue(field, currentValues().at(index));
}

void Recordset::requireEditing(int index) const {
    const FieldDef& field = def(index);
    if (mode_ == Mode::None)
        throw TableFailure(
            kErrNotEditing, "Field.Value",
            QStringLiteral("The field %1 of %2 can be set only after AddNew or Edit.").arg(field.name, path_));
}

void Recordset::set(int index, StoredValue value) {
    requireEditing(index);
    buffer_.at(index) = std::move(value);
}

void Recordset::move(long to) {
    CancelUpdate();
    while (to < long(rows_.size()) && deleted_.count(rows_[to]))
        ++to;
    pos_ = to;
}

void Recordset::MoveFirst() {
    store();
    if (RecordCount() == 0)
        throw TableFailure(kErrNoCurrentRow, "Recordset.MoveFirst",
                           QStringLiteral("The recordset of %1 has no rows.").arg(path_));
    move(0);
}

void Recordset::MoveNext() {
    store();
    if (pos_ >= long(rows_.size()))
        throw TableFailure(kErrNoCurrentRow, "Recordset.MoveNext",
                           QStringLiteral("The recordset of %1 is past its last row.").arg(path_));
    move(pos_ + 1);
}

void Recordset::Delete() {
    TableStore& s = store();
    CancelUpdate();
    const qint64 row = currentRow();
    s.deleteRow(row);
    deleted_.insert(row);
}

void Recordset::AddNew() {
    store();
    CancelUpdate();
    mode_ = Mode::Adding;
}

void Recordset::Edit() {
    store();
    CancelUpdate();
    editing_ = currentRow();
    currentValues(); // a row deleted by another hand cannot be edited
    mode_ = Mode::Editing;
}

void Recordset::Update() {
    TableStore& s = store();
    if (mode_ == Mode::None)
        throw TableFailure(kErrNotEditing, "Recordset.Update",
                           QStringLiteral("No row of %1 is being added or edited.").arg(path_));
    std::vector<std::pair<int, StoredValue>> values;
    for (size_t i = 0; i < buffer_.size(); ++i)
        if (buffer_[i])
            values.emplace_back(columns_[i], *buffer_[i]);
    if (mode_ == Mode::Adding) {
        const bool atEnd = pos_ >= long(rows_.size());
        rows_.push_back(s.insertRow(values));
        // A cursor past its last row stays there.
        if (atEnd)
            pos_ = long(rows_.size());
    } else {
        s.updateRow(editing_, values);
    }
    CancelUpdate();
}

void Recordset::CancelUpdate() {
    mode_ = Mode::None;
    for (std::optional<StoredValue>& v : buffer_)
        v.reset();
}

void Recordset::Close() { invalidate(); }

void Recordset::invalidate() {
    CancelUpdate();
    store_.reset();
}

int Recordset::FieldCount() const {
    store();
    return int(columns_.size());
}

Field Recordset::Fields(const QString& name) {
    TableStore& s = store();
    for (size_t i = 0; i < columns_.size(); ++i)
        if (s.fields().at(columns_[i]).name.compare(name, Qt::CaseInsensitive) == 0)
            return Field(shared_from_this(), int(i));
    throw TableFailure(kErrNoSuchField, "Recordset.Fields",
                       QStringLiteral("The recordset of %1 has no field %2.").arg(path_, name));
}

Field Recordset::Fields(int index) {
    store();
    if (index < 0 || index >= int(columns_.size()))
        throw TableFailure(kErrNoSuchField, "Recordset.Fields",
                           QStringLiteral("The recordset of %1 has no field at position %2.").arg(path_).arg(index));
    return Field(shared_from_this(), index);
}

} // namespace tandrel::tables
