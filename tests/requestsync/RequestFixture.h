#pragma once

// What the service-request sync tests share: a program folder whose
// palmpilot/ holds the request handheld's table files made from the
// schema, the rows of a table file as texts, the work requests the test
// login made, and a clean slate of them and of their receipts.

#include "HandheldFixture.h"
#include "TestDatabase.h"
#include "UploadFixture.h"

#include "common/modPaths.h"
#include "handheld/tables/TableFiles.h"
#include "handheld/tables/TableSchema.h"
#include "handheld/tables/TableStore.h"
#include "requestsync/clsRequestSync.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace tandrel::test {

// The request handheld's tables, each as its template makes it.
inline const QStringList& RequestTables() {
    static const QStringList tables = {"QRTWORKR", "QRTCONFI", "QRTVERSI", "QRTMAJOR", "QRTLABEL", "QRTCOSTC",
                                       "QRTEQUIP", "QRTMINOR", "QRTPCATE", "QRTPDESC", "QRTWORKG"};
    return tables;
}

inline void MakeRequestTables(const QString& folder) {
    QDir().mkpath(folder);
    for (const QString& table : RequestTables()) {
        QFile::remove(folder + table + QStringLiteral(".MDB"));
        tables::CreateTableFile(folder + table + QStringLiteral(".MDB"), table);
    }
}

// Each row of a table file, its fields' texts joined by "|" (Null as "~").
inline QStringList TableRows(const QString& path) {
    std::shared_ptr<tables::TableStore> store = tables::TableStore::Open(path);
    std::vector<int> all;
    for (int i = 0; i < int(store->fields().size()); ++i)
        all.push_back(i);
    QStringList rows;
    for (qint64 row : store->selectRows()) {
        const auto values = store->readRow(row, all);
        QStringList texts;
        for (int i : all) {
            const tables::FieldValue v(store->fields().at(size_t(i)), values->at(size_t(i)));
            texts << (v.IsNull() ? QStringLiteral("~") : v.Text());
        }
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

// The work requests the test login made: site, requester and problem, in
// that order.
inline QStringList MadeWorkRequests() {
    return TestDatabase::instance().query(
        QStringLiteral("SELECT majorlocid || '|' || coalesce(requestorname, '~') || '|' || coalesce(description, '~') "
                       "  FROM workrequest WHERE lastupdateuser = '%1' ORDER BY 1")
            .arg(TestDatabase::instance().login().toLower()));
}

inline void ClearRequests() {
    TestDatabase::instance().exec(QStringLiteral("DELETE FROM qrtreceipt; DELETE FROM qrtsetting; "
                                                 "DELETE FROM workrequest WHERE lastupdateuser = '%1';")
                                      .arg(TestDatabase::instance().login().toLower()));
}

} // namespace tandrel::test
