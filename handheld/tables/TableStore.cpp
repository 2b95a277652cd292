#include "TableStore.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <charconv>
#include <cmath>

namespace tandrel::tables {

namespace {

// A value as an error shows it: quoted, and cut when it is long.
QString shown(const QString& text) {
    constexpr int kShown = 40;
    return QLatin1Char('"') + (text.size() > kShown ? text.left(kShown) + QLatin1String("...") : text) +
           QLatin1Char('"');
}

const QRegularExpression& numberPattern() {
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    return re;
}

std::optional<double> numberOf(const QString& text) {
    const QString t = text.trimmed();
    if (!numberPattern().match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<bool> booleanOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const std::optional<double> d = numberOf(t))
        return *d != 0;
    return std::nullopt;
}

// The shortest text that reads back as the same number.
QString shortest(double d) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

std::optional<FieldDef> fieldOfDeclaration(const QString& name, const QString& declared) {
    static const QRegularExpression text(QStringLiteral(R"(^TEXT\((\d{1,4})\)$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString d = declared.trimmed();
    FieldDef f{name, FieldType::Text, 0};
    if (const QRegularExpressionMatch m = text.match(d); m.hasMatch()) {
        f.length = m.captured(1).toInt();
        return f.length > 0 ? std::optional<FieldDef>(f) : std::nullopt;
    }
    if (d.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        f.type = FieldType::Long;
    else if (d.compare(QLatin1String("DOUBLE"), Qt::CaseInsensitive) == 0)
        f.type = FieldType::Number;
    else if (d.compare(QLatin1String("YESNO"), Qt::CaseInsensitive) == 0)
        f.type = FieldType::YesNo;
    else
        return std::nullopt;
    return f;
}

void bind(sqlite3_stmt* s, int index, const StoredValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) {
        const QByteArray utf8 = text->toUtf8();
        sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else if (const auto* whole = std::get_if<qint64>(&value)) {
        sqlite3_bind_int64(s, index, *whole);
    } else if (const auto* number = std::get_if<double>(&value)) {
        sqlite3_bind_double(s, index, *number);
    } else {
        sqlite3_bind_null(s, index);
    }
}

StoredValue column(sqlite3_stmt* s, int index) {
    switch (sqlite3_column_type(s, index)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(s, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(s, index);
    case SQLITE_NULL:
        return std::monostate{};
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, index)),
                                 sqlite3_column_bytes(s, index));
    }
}

// Resets a cached statement however its use ends.
struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

} // namespace

StoredValue ConvertForField(const FieldDef& field, const QString& text) {
    if (field.type == FieldType::Text) {
        const qsizetype characters = QStringView(text).toUcs4().size();
        if (characters > field.length)
            throw TableFailure(kErrFieldTooSmall, "Field.Value",
                               QStringLiteral("The field %1 takes at most %2 characters; the value has %3.")
                                   .arg(field.name)
                                   .arg(field.length)
                                   .arg(characters));
        return text;
    }
    if (text.trimmed().isEmpty())
        return std::monostate{};
    switch (field.type) {
    case FieldType::Long: {
        static const QRegularExpression whole(QStringLiteral(R"(^[+-]?\d{1,10}$)"));
        const QString t = text.trimmed();
        bool ok = whole.match(t).hasMatch();
        const qint64 n = ok ? t.toLongLong(&ok) : 0;
        if (!ok || n < -2147483648LL || n > 2147483647LL)
            throw TableFailure(
                kErrConversion, "Field.Value",
                QStringLiteral("The field %1 takes a whole number, not %2.").arg(field.name, shown(text)));
        return n;
    }
    case FieldType::Number:
        if (const std::optional<double> d = numberOf(text))
            return *d;
        throw TableFailure(kErrConversion, "Field.Value",
                           QStringLiteral("The field %1 takes a number, not %2.").arg(field.name, shown(text)));
    case FieldType::YesNo:
        if (const std::optional<bool> b = booleanOf(text))
            return qint64(*b ? -1 : 0);
        throw TableFailure(kErrConversion, "Field.Value",
                           QStringLiteral("The field %1 takes True or False, not %2.").arg(field.name, shown(text)));
    case FieldType::Text:
        break;
    }
    return text;
}

FieldValue::FieldValue(const FieldDef& field, StoredValue value)
    : field_(field.name), type_(field.type), value_(std::move(value)) {}

bool FieldValue::IsNull() const { return std::holds_alternative<std::monostate>(value_); }

QString FieldValue::Text() const {
    if (const auto* text = std::get_if<QString>(&value_))
        return *text;
    if (const auto* whole = std::get_if<qint64>(&value_)) {
        if (type_ == FieldType::YesNo)
            return *whole != 0 ? QStringLiteral("True") : QStringLiteral("False");
        return QString::number(*whole);
    }
    if (const auto* number = std::get_if<double>(&value_))
        return shortest(*number);
    return {};
}

double FieldValue::Number() const {
    if (const auto* whole = std::get_if<qint64>(&value_))
        return double(*whole);
    if (const auto* number = std::get_if<double>(&value_))
        return *number;
    if (const auto* text = std::get_if<QString>(&value_)) {
        if (const std::optional<double> d = numberOf(*text))
            return *d;
        throw TableFailure(kErrConversion, "Field.Value",
                           QStringLiteral("The field %1 holds %2, which is not a number.").arg(field_, shown(*text)));
    }
    throw TableFailure(kErrInvalidUseOfNull, "Field.Value",
                       QStringLiteral("The field %1 holds no value, which is not a number.").arg(field_));
}

bool FieldValue::Boolean() const {
    if (const auto* whole = std::get_if<qint64>(&value_))
        return *whole != 0;
    if (const auto* number = std::get_if<double>(&value_))
        return *number != 0;
    if (const auto* text = std::get_if<QString>(&value_)) {
        if (const std::optional<bool> b = booleanOf(*text))
            return *b;
        throw TableFailure(
            kErrConversion, "Field.Value",
            QStringLiteral("The field %1 holds %2, which is neither True nor False.").arg(field_, shown(*text)));
    }
    throw TableFailure(kErrInvalidUseOfNull, "Field.Value",
                       QStringLiteral("The field %1 holds no value, which is neither True nor False.").arg(field_));
}

TableStore::TableStore(QString path, sqlite3* db) : path_(std::move(path)), db_(db) {}

TableStore::~TableStore() {
    for (sqlite3_stmt* s : std::as_const(statements_))
        sqlite3_finalize(s);
    // Closing the connection rolls back what was not committed.
    sqlite3_close_v2(db_);
}

std::shared_ptr<TableStore> TableStore::Open(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw TableFailure(kErrFileNotFound, "TableFile.Open",
                           QStringLiteral("The table file %1 does not exist.").arg(path));
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The store owns the connection from here on, also when opening failed.
    std::shared_ptr<TableStore> store(new TableStore(path, db));
    if (rc != SQLITE_OK)
        throw store->failure("TableFile.Open", rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyMilliseconds);

    sqlite3_stmt* columns = store->prepare(QStringLiteral("PRAGMA table_info(SFTABLE)"), "TableFile.Open");
    const Reset reset{columns};
    int step;
    while ((step = sqlite3_step(columns)) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns, 1)));
        const QString declared = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns, 2)));
        const std::optional<FieldDef> field = fieldOfDeclaration(name, declared);
        if (!field)
            throw TableFailure(kErrNotATableFile, "TableFile.Open",
                               QStringLiteral("The table file %1 declares its field %2 as %3, a type table files "
                                              "do not have.")
                                   .arg(path, name, declared));
        store->fields_.push_back(*field);
    }
    if (step != SQLITE_DONE)
        throw store->failure("TableFile.Open", step);
    if (store->fields_.empty())
        throw TableFailure(kErrNotATableFile, "TableFile.Open",
                           QStringLiteral("The file %1 is not a table file: it holds no table SFTABLE.").arg(path));
    return store;
}

TandrelError TableStore::failure(const char* source, int code) const {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TableFailure(kErrFileLocked, source,
                            QStringLiteral("The table file %1 is in use by another connection.").arg(path_));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return TableFailure(kErrNotATableFile, source,
                            QStringLiteral("The file %1 is not a table file, or it is damaged.").arg(path_));
    case SQLITE_CANTOPEN:
        return TableFailure(kErrFileNotFound, source, QStringLiteral("The table file %1 cannot be opened.").arg(path_));
    default:
        return TableFailure(
            kErrEngine, source,
            QStringLiteral("The table file %1 could not be read or written: %2.")
                .arg(path_, db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code))));
    }
}

sqlite3_stmt* TableStore::prepare(const QString& sql, const char* source) {
    if (sqlite3_stmt* cached = statements_.value(sql))
        return cached;
    sqlite3_stmt* s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK)
        throw failure(source, rc);
    statements_.insert(sql, s);
    return s;
}

void TableStore::exec(const char* sql, const char* source) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw failure(source, rc);
}

int TableStore::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TableStore::begin() { exec("BEGIN IMMEDIATE", "Workspace.BeginTrans"); }

void TableStore::commit() {
    exec("COMMIT", "Workspace.CommitTrans");
    ++generation_;
}

void TableStore::rollback() {
    if (inTransaction())
        exec("ROLLBACK", "Workspace.Rollback");
    ++generation_;
}

bool TableStore::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

std::vector<qint64> TableStore::selectRows(int whereField, const QString& whereValue) {
    QString sql = QStringLiteral("SELECT rowid FROM SFTABLE");
    if (whereField >= 0)
        sql += QStringLiteral(" WHERE %1 = ?1 COLLATE NOCASE").arg(QuotedName(fields_.at(whereField).name));
    sql += QStringLiteral(" ORDER BY rowid");
    sqlite3_stmt* s = prepare(sql, "Database.OpenRecordset");
    const Reset reset{s};
    if (whereField >= 0)
        bind(s, 1, whereValue);
    std::vector<qint64> rows;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        rows.push_back(sqlite3_column_int64(s, 0));
    if (rc != SQLITE_DONE)
        throw failure("Database.OpenRecordset", rc);
    return rows;
}

std::optional<std::vector<StoredValue>> TableStore::readRow(qint64 row, const std::vector<int>& fields) {
    QStringList names;
    for (int f : fields)
        names << QuotedName(fields_.at(f).name);
    if (names.isEmpty())
        names << QStringLiteral("rowid");
    sqlite3_stmt* s = prepare(
        QStringLiteral("SELECT %1 FROM SFTABLE WHERE rowid = ?1").arg(names.join(QStringLiteral(", "))), "Field.Value");
    const Reset reset{s};
    sqlite3_bind_int64(s, 1, row);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        throw failure("Field.Value", rc);
    std::vector<StoredValue> values;
    for (size_t i = 0; i < fields.size(); ++i)
        values.push_back(column(s, int(i)));
    return values;
}

qint64 TableStore::insertRow(const std::vector<std::pair<int, StoredValue>>& values) {
    QStringList names;
    QStringList places;
    for (size_t i = 0; i < values.size(); ++i) {
        names << QuotedName(fields_.at(values[i].first).name);
        places << QStringLiteral("?%1").arg(i + 1);
    }
    const QString sql = values.empty() ? QStringLiteral("INSERT INTO SFTABLE DEFAULT VALUES")
                                       : QStringLiteral("INSERT INTO SFTABLE (%1) VALUES (%2)")
                                             .arg(names.join(QStringLiteral(", ")), places.join(QStringLiteral(", ")));
    sqlite3_stmt* s = prepare(sql, "Recordset.Update");
    const Reset reset{s};
    for (size_t i = 0; i < values.size(); ++i)
        bind(s, int(i + 1), values[i].second);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE)
        throw failure("Recordset.Update", rc);
    ++generation_;
    return sqlite3_last_insert_rowid(db_);
}

void TableStore::updateRow(qint64 row, const std::vector<std::pair<int, StoredValue>>& values) {
    if (values.empty())
        return;
    QStringList sets;
    for (size_t i = 0; i < values.size(); ++i)
        sets << QStringLiteral("%1 = ?%2").arg(QuotedName(fields_.at(values[i].first).name)).arg(i + 1);
    sqlite3_stmt* s = prepare(QStringLiteral("UPDATE SFTABLE SET %1 WHERE rowid = ?%2")
                                  .arg(sets.join(QStringLiteral(", ")))
                                  .arg(values.size() + 1),
                              "Recordset.Update");
    const Reset reset{s};
    for (size_t i = 0; i < values.size(); ++i)
        bind(s, int(i + 1), values[i].second);
    sqlite3_bind_int64(s, int(values.size() + 1), row);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE)
        throw failure("Recordset.Update", rc);
    ++generation_;
    if (sqlite3_changes(db_) == 0)
        throw TableFailure(kErrRowDeleted, "Recordset.Update",
                           QStringLiteral("The row of %1 being edited has been deleted.").arg(path_));
}

void TableStore::deleteRow(qint64 row) {
    sqlite3_stmt* s = prepare(QStringLiteral("DELETE FROM SFTABLE WHERE rowid = ?1"), "Recordset.Delete");
    const Reset reset{s};
    sqlite3_bind_int64(s, 1, row);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE)
        throw failure("Recordset.Delete", rc);
    ++generation_;
    if (sqlite3_changes(db_) == 0)
        throw TableFailure(kErrRowDeleted, "Recordset.Delete",
                           QStringLiteral("The current row of %1 has been deleted.").arg(path_));
}

void TableStore::deleteAll() {
    sqlite3_stmt* s = prepare(QStringLiteral("DELETE FROM SFTABLE"), "Database.Execute");
    const Reset reset{s};
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE)
        throw failure("Database.Execute", rc);
    ++generation_;
}

Workspace& Workspace::Default() {
    static Workspace workspace;
    return workspace;
}

std::vector<std::shared_ptr<TableStore>> Workspace::liveStores() {
    std::vector<std::shared_ptr<TableStore>> live;
    std::erase_if(open_, [&](const auto& entry) {
        std::shared_ptr<TableStore> store = entry.second.lock();
        if (!store)
            return true;
        live.push_back(std::move(store));
        return false;
    });
    return live;
}

std::shared_ptr<TableStore> Workspace::open(const QString& path) {
    const QString key = QFileInfo(path).canonicalFilePath();
    liveStores();
    if (!key.isEmpty())
        for (const auto& [name, weak] : open_)
            if (name == key)
                if (std::shared_ptr<TableStore> store = weak.lock())
                    return store;
    std::shared_ptr<TableStore> store = TableStore::Open(path);
    if (transaction_) {
        store->begin();
        held_.push_back(store);
    }
    open_.emplace_back(key, store);
    return store;
}

void Workspace::BeginTrans() {
    if (transaction_)
        throw TableFailure(kErrTransactionOpen, "Workspace.BeginTrans",
                           QStringLiteral("A transaction is open already; transactions are not nested."));
    std::vector<std::shared_ptr<TableStore>> begun;
    try {
        for (const std::shared_ptr<TableStore>& store : liveStores()) {
            store->begin();
            begun.push_back(store);
        }
    } catch (...) {
        for (const std::shared_ptr<TableStore>& store : begun)
            store->rollback();
        throw;
    }
    held_ = std::move(begun);
    transaction_ = true;
}

void Workspace::CommitTrans() { end(true, "Workspace.CommitTrans", "There is no transaction to commit."); }

void Workspace::Rollback() { end(false, "Workspace.Rollback", "There is no transaction to roll back."); }

void Workspace::end(bool commit, const char* source, const char* none) {
    if (!transaction_)
        throw TableFailure(kErrNoTransaction, source, QString::fromLatin1(none));
    transaction_ = false;
    const std::vector<std::shared_ptr<TableStore>> stores = std::exchange(held_, {});
    std::optional<TandrelError> first;
    for (const std::shared_ptr<TableStore>& store : stores) {
        try {
            if (commit && !first)
                store->commit();
            else
                store->rollback();
        } catch (const TandrelError& e) {
            if (!first)
                first = e;
            try {
                store->rollback();
            } catch (const TandrelError&) {
                // Closing the connection rolls it back in the end.
            }
        }
    }
    if (first)
        throw *first;
}

} // namespace tandrel::tables
