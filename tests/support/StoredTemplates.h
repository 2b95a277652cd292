#pragma once

// The report templates kept with the program, put into the test database's
// report catalogue as the demo's set-up does, so that the programs bring
// their local copies from there.

#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QStringList>

namespace tandrel::test {

inline void StoreReportTemplates(const QStringList& files) {
    TestDatabase& db = TestDatabase::instance();
    db.exec(QStringLiteral("INSERT INTO reportcategory (description) VALUES ('Work Orders') ON CONFLICT DO NOTHING"));
    for (const QString& file : files) {
        QFile f(QStringLiteral(TANDREL_SOURCE_DIR "/reports/templates/") + file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = f.readAll();
        db.exec(QStringLiteral("INSERT INTO report (filename, categoryid, description, editdate, size, templateimage) "
                               "SELECT '%1', categoryid, '%1', '2026-12-01 08:00:00', %2, decode('%3', 'base64') "
                               "FROM reportcategory WHERE description = 'Work Orders'")
                    .arg(file)
                    .arg(bytes.size())
                    .arg(QString::fromLatin1(bytes.toBase64())));
    }
}

} // namespace tandrel::test
