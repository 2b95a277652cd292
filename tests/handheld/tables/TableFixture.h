#pragma once

// Table files for the tests: made from the schema with rows of texts, and
// read back straight from the file (not through the store under test) as
// lines of the stored values, so that what a test sees is what the file
// holds.

#include "handheld/tables/TableErrors.h"
#include "handheld/tables/TableFiles.h"
#include "handheld/tables/TableStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <functional>
#include <vector>

namespace tandrel::test {

// A new table file of a schema table in the folder, holding the rows: the
// texts of each row's fields in their order; "(null)" for no value.
inline QString MakeTableFile(const QTemporaryDir& dir, const QString& file, const QString& table,
                             const std::vector<QStringList>& rows = {}) {
    const QString path = QDir(dir.path()).filePath(file);
    tables::CreateTableFile(path, table);
    std::shared_ptr<tables::TableStore> store = tables::TableStore::Open(path);
    for (const QStringList& row : rows) {
        std::vector<std::pair<int, tables::StoredValue>> values;
        for (int i = 0; i < row.size(); ++i)
            values.emplace_back(i, row.at(i) == QLatin1String("(null)")
                                       ? tables::StoredValue(std::monostate{})
                                       : tables::ConvertForField(store->fields().at(i), row.at(i)));
        store->insertRow(values);
    }
    return path;
}

// The rows of a table file as stored, in file order: each row its values
// joined by "|", a text as it is, a number as SQLite writes it, no value as
// "(null)". (Opened for writing, as any reader must be to roll back what a
// writer that died left half done.)
inline QStringList StoredRows(const QString& path) {
    QStringList rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("(cannot open %1)").arg(path)};
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM SFTABLE ORDER BY rowid", -1, &s, nullptr) != SQLITE_OK) {
        rows << QStringLiteral("(%1)").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    } else {
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                values << (sqlite3_column_type(s, i) == SQLITE_NULL
                               ? QStringLiteral("(null)")
                               : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i))));
            rows << values.join(QLatin1Char('|'));
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

// Runs statements straight on a file (to make files the store must refuse).
inline void RawSql(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The error a call raises: its number and description; number 0 when it
// raised none.
struct Raised {
    long number = 0;
    QString description;
};

inline Raised RaisedBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const TandrelError& e) {
        return {e.number(), e.description()};
    }
    return {};
}

} // namespace tandrel::test
