#pragma once

// What the upload tests share: TREVENT and TRUPARTS desktop files written
// with the records a test gives (fields by name, the rest Null), the staged
// rows as the database holds them, and a clean slate of staged records and
// of the work activity the transfer made.

#include "HandheldFixture.h"
#include "TestDatabase.h"

#include "handheld/tables/TableFiles.h"
#include "handheld/tables/TableSchema.h"
#include "handheld/tables/TableStore.h"

#include <QFile>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include <vector>

namespace tandrel::test {

using FieldValues = QMap<QString, QString>;

// A table file of the schema's table at the path (replacing one there),
// holding the records: each a map of field names to texts; the fields not
// named are Null. With a field type changed (name, declared type), the file
// holds that field in that type.
inline void WriteUploadFile(const QString& path, const QString& table, const std::vector<FieldValues>& records,
                            const QString& changedField = {}, tables::FieldType changedType = tables::FieldType::Text,
                            int changedLength = 10) {
    QFile::remove(path);
    if (changedField.isEmpty()) {
        tables::CreateTableFile(path, table);
    } else {
        std::vector<tables::SchemaField> fields = tables::TableFields(table);
        const QByteArray name = changedField.toLatin1();
        for (tables::SchemaField& f : fields)
            if (changedField.compare(QLatin1String(f.field), Qt::CaseInsensitive) == 0) {
                f.field = name.constData();
                f.type = changedType;
                f.length = changedLength;
            }
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(db, tables::CreateTableStatement(fields).toUtf8().constData(), nullptr, nullptr, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    std::shared_ptr<tables::TableStore> store = tables::TableStore::Open(path);
    for (const FieldValues& record : records) {
        std::vector<std::pair<int, tables::StoredValue>> values;
        for (auto it = record.begin(); it != record.end(); ++it) {
            const int index = store->fieldIndex(it.key());
            EXPECT_GE(index, 0) << it.key().toStdString();
            values.emplace_back(index, tables::ConvertForField(store->fields().at(size_t(index)), it.value()));
        }
        store->insertRow(values);
    }
}

// The IDs of the records a table file holds, in file order.
inline QStringList FileIds(const QString& path) {
    std::shared_ptr<tables::TableStore> store = tables::TableStore::Open(path);
    QStringList ids;
    const int id = store->fieldIndex(QStringLiteral("ID"));
    for (qint64 row : store->selectRows()) {
        const auto values = store->readRow(row, {id});
        ids << tables::FieldValue(store->fields().at(size_t(id)), values->at(0)).Text();
    }
    return ids;
}

// The environment of a child program (ChildDatabase.h) on this test's
// database under its login, with the fault point armed when one is named.
inline QProcessEnvironment ChildEnvironment(const QString& fault) {
    TestDatabase& db = TestDatabase::instance();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TANDREL_UPLOAD_SERVER"), db.host());
    env.insert(QStringLiteral("TANDREL_UPLOAD_PORT"), db.port());
    env.insert(QStringLiteral("TANDREL_UPLOAD_DATABASE"), db.name());
    env.insert(QStringLiteral("TANDREL_UPLOAD_LOGIN"), db.login());
    env.insert(QStringLiteral("TANDREL_UPLOAD_PASSWORD"), db.loginPassword());
    if (fault.isEmpty())
        env.remove(QStringLiteral("TANDREL_HANDHELD_FAULT"));
    else
        env.insert(QStringLiteral("TANDREL_HANDHELD_FAULT"), fault);
    return env;
}

// Forgets every staged record, its receipt, and the work activity and parts
// used the transfers made.
inline void ClearUploads() {
    TestDatabase::instance().exec(QStringLiteral(
        "DELETE FROM pdareceipt; DELETE FROM pdaevent; DELETE FROM pdapartsused;"
        "DELETE FROM partsused WHERE lastupdateuser = 'DBO'; DELETE FROM event WHERE lastupdateuser = 'DBO';"));
}

} // namespace tandrel::test
