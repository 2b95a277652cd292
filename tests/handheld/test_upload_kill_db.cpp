// The upload and the transfer killed at each of their fault points, then run
// again until they end cleanly: every record of the handheld is work
// activity exactly once, with its part used, and its desktop table is empty;
// a run without a fault leaves the same work activity.

#include "TestDatabase.h"
#include "UploadFixture.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QString>
#include <QStringList>

using tandrel::test::FieldValues;
using tandrel::test::TestDatabase;

namespace tandrel {
namespace {

TestDatabase& db() { return TestDatabase::instance(); }

// Ten records of two technicians on five work orders, each with one part.
void writeHandheld(test::SyncFixture& f) {
    const QStringList employees = {QStringLiteral("1001"), QStringLiteral("1002")};
    const QStringList orders = {QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("102"),
                                QStringLiteral("P104"), QStringLiteral("P105")};
    std::vector<FieldValues> work, parts;
    for (int i = 0; i < 10; ++i) {
        const QString id = QString::number(i + 1);
        const QString emp = employees.at(i % 2);
        const QString order = orders.at(i / 2);
        work.push_back({{"ID", id},
                        {"MajorLoc", "MAIN"},
                        {"EmployeeNo", emp},
                        {"WorkReqNo", order},
                        {"CompDate", "03/10/2025"},
                        {"CompTime", "09:00"},
                        {"WorkHours", QString::number(i)},
                        {"WorkMin", "15"},
                        {"Problem", "Record " + id},
                        {"Completed", "False"}});
        parts.push_back({{"ID", QString::number(i + 21)},
                         {"EmpNo", emp},
                         {"WorkReqNo", order},
                         {"PartNumber", "FUSE-5A"},
                         {"Quantity", QString::number(i + 1)}});
    }
    test::WriteUploadFile(f.path(QStringLiteral("TREVENT")), QStringLiteral("TREVENT"), work);
    test::WriteUploadFile(f.path(QStringLiteral("TRUPARTS")), QStringLiteral("TRUPARTS"), parts);
}

// The run's result: the exit code, or -1 when it was killed.
int runUpload(const QString& folder, const QString& fault) {
    QProcess p;
    p.setProcessEnvironment(test::ChildEnvironment(fault));
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(UPLOAD_CHILD_BINARY), {folder});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -2;
    }
    return p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
}

// The work activity the handheld's records became, without the ids the
// database gave: each record's problem, work order, employee, minutes and
// status with the quantities of its parts.
QStringList workActivity() {
    return db().query(QStringLiteral(
        "SELECT e.description, e.workreqno, e.employeeid, e.completetime, e.status, e.palmpilotid, "
        "       (SELECT string_agg(u.qty::text, ',' ORDER BY u.qty) FROM partsused u WHERE u.eventid = e.eventid) "
        "  FROM event e WHERE e.lastupdateuser = 'DBO' ORDER BY e.description"));
}

class UploadKill : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::SeedHandhelds(); }
    void SetUp() override {
        db().loginWorksAt({QStringLiteral("MAIN")});
        test::ClearUploads();
    }
    test::SyncFixture f;
};

TEST_F(UploadKill, EveryRecordIsWorkActivityOnceWhereverTheRunWasKilled) {
    writeHandheld(f);
    ASSERT_EQ(runUpload(f.folder.path(), {}), 0);
    const QStringList clean = workActivity();
    ASSERT_EQ(clean.size(), 10);
    // Each record with its own part: record n used n fuses.
    for (const QString& row : clean)
        EXPECT_EQ(row.section(QLatin1Char('|'), -1), row.section(QLatin1Char('|'), 0, 0).section(QLatin1Char(' '), 1))
            << row.toStdString();
    // after-store and after-delete are reached once for each of the twenty
    // records, before-close once for each file.
    const QStringList faults = {"after-store:1",  "after-store:6",  "after-store:10",  "after-store:11",
                                "after-store:20", "after-delete:1", "after-delete:10", "after-delete:15",
                                "before-close:1", "before-close:2", "transfer:1"};
    for (const QString& fault : faults) {
        SCOPED_TRACE(fault.toStdString());
        test::ClearUploads();
        writeHandheld(f);
        EXPECT_EQ(runUpload(f.folder.path(), fault), -1) << "the fault point was not reached";
        int runs = 0;
        while (runUpload(f.folder.path(), {}) != 0 && ++runs < 3) {
        }
        EXPECT_LT(runs, 3);
        EXPECT_EQ(workActivity(), clean);
        EXPECT_TRUE(test::FileIds(f.path(QStringLiteral("TREVENT"))).isEmpty());
        EXPECT_TRUE(test::FileIds(f.path(QStringLiteral("TRUPARTS"))).isEmpty());
        EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM pdaevent WHERE eventid IS NULL")),
                  QStringList{QStringLiteral("0")});
    }
}

} // namespace
} // namespace tandrel
