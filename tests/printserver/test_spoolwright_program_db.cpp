// The print server program itself, run as a department runs it, against the
// test database and a print server of the test's own: a second instance
// ends silently unless told "OVERRIDE"; killed at every step of a scan in
// turn and started again, it still prints and marks every work order, none
// marked without its job and at most one printed twice, named in its log;
// killed three times on the same work order, it prints that one last.

#include "PrivateCups.h"
#include "SpoolProgram.h"
#include "StoredTemplates.h"
#include "TestDatabase.h"

#include "common/modIni.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
QString one(const QString& sql) { return db().query(sql).value(0); }

const QStringList kNumbers{QStringLiteral("801"), QStringLiteral("802"), QStringLiteral("803"), QStringLiteral("804"),
                           QStringLiteral("805")};

const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, workrequest, workrequestcounter, linkedreport, report RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General Hospital') ON CONFLICT DO NOTHING;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, printed, requestorname, description) VALUES
    ('MAIN', '801', '2026-12-16 08:01', 'O', 0, 'Ward 1', 'Job eight hundred one'),
    ('MAIN', '802', '2026-12-16 08:02', 'O', 0, 'Ward 2', 'Job eight hundred two'),
    ('MAIN', '803', '2026-12-16 08:03', 'O', 0, 'Ward 3', 'Job eight hundred three'),
    ('MAIN', '804', '2026-12-16 08:04', 'O', 0, 'Ward 4', 'Job eight hundred four'),
    ('MAIN', '805', '2026-12-16 08:05', 'O', 0, 'Ward 5', 'Job eight hundred five');
)sql";

class SpoolwrightProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cups.error().isEmpty()) << cups.error().toStdString();
        ASSERT_TRUE(cups.addQueue(QStringLiteral("Ward3Laser")).isEmpty());
        ASSERT_EQ(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Ward3Laser")}),
                  0);
        db().exec(QString::fromUtf8(kFixture));
        test::StoreReportTemplates({QStringLiteral("workrequest.rpt")});
        db().loginWorksAt({QStringLiteral("MAIN")});
        QDir().mkpath(machine());
        ASSERT_TRUE(test::WriteSpoolSettings(folder.path(), {{"LocationCode", QStringLiteral("MAIN")},
                                                             {"Interval", QStringLiteral("1")},
                                                             {"PrinterInterval", QStringLiteral("1")},
                                                             {"PrintToLocal", QStringLiteral("1")}}));
    }

    QString machine() const { return QDir(folder.path()).filePath(QStringLiteral("machine")); }
    QString log() const {
        QFile f(QDir(folder.path()).filePath(QStringLiteral("Spoolwright.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    std::unique_ptr<QProcess> start(const QStringList& arguments = {}, const QString& fault = {}) {
        auto p = test::StartSpoolwright(folder.path(), arguments, fault);
        EXPECT_NE(p->error(), QProcess::FailedToStart);
        return p;
    }
    static void stop(QProcess& p) { test::StopProgram(p); }
    int marked() const {
        return one(QStringLiteral("SELECT count(*) FROM workrequest WHERE majorlocid = 'MAIN' AND printed = 1"))
            .toInt();
    }
    static bool waitFor(const std::function<bool()>& done, int ms) { return test::WaitFor(done, ms); }

    test::PrivateCups cups;
    QTemporaryDir folder;
};

TEST_F(SpoolwrightProgram, ASecondInstanceEndsSilentlyUnlessToldOverride) {
    auto first = start();
    ASSERT_TRUE(waitFor([&] { return log().contains(QLatin1String("Scanning for new work orders")); }, 30000))
        << log().toStdString();
    const QString before = log();
    auto second = start();
    EXPECT_TRUE(second->waitForFinished(10000)) << "a second print server ends at once";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(log().startsWith(before)) << "and writes nothing of its own";
    EXPECT_EQ(ReadIni(QStringLiteral("Spoolwright"), QStringLiteral("LastVersion"),
                      QDir(machine()).filePath(QStringLiteral("RemoteSetup.Ini")))
                  .isEmpty(),
              false)
        << "the first one recorded its version";

    auto third = start({QStringLiteral("override")});
    EXPECT_FALSE(third->waitForFinished(3000)) << "told OVERRIDE, in any case, it runs";
    stop(*third);
    stop(*first);
    // The clear password in the file was used, then stored protected.
    const QString stored = ReadIni(QStringLiteral("Settings"), QStringLiteral("Password"),
                                   QDir(folder.path()).filePath(QStringLiteral("Spoolwright.ini")));
    EXPECT_NE(stored, db().loginPassword());
    EXPECT_FALSE(stored.isEmpty());
}

TEST_F(SpoolwrightProgram, KilledAtEveryStepItStillPrintsAndMarksEveryWorkOrder) {
    // One kill at each step of the printing of a work order, in turn; each
    // time the print server is started again, as a department would.
    for (const char* fault : {"before-job", "after-job", "before-mark", "after-mark"}) {
        auto run = start({}, QLatin1String(fault));
        EXPECT_TRUE(run->waitForFinished(60000)) << fault << " was never reached";
        EXPECT_EQ(run->exitStatus(), QProcess::CrashExit) << fault;
    }
    auto last = start();
    EXPECT_TRUE(waitFor([&] { return marked() == int(kNumbers.size()); }, 90000)) << log().toStdString();
    // Give a stray second print the time it would need.
    QThread::msleep(2500);
    stop(*last);

    const QStringList jobs = cups.jobs(int(kNumbers.size()), 20000);
    QHash<QString, int> printed;
    for (const QString& job : jobs) {
        const QString text = test::PdfText(job);
        for (const QString& n : kNumbers)
            if (text.contains(QStringLiteral("WORK ORDER")) && text.contains(QLatin1Char(' ') + n + QLatin1Char(' ')))
                ++printed[n];
    }
    int twice = 0;
    for (const QString& n : kNumbers) {
        EXPECT_GE(printed.value(n), 1) << n.toStdString() << " marked without its job";
        EXPECT_LE(printed.value(n), 2) << n.toStdString();
        if (printed.value(n) == 2) {
            ++twice;
            EXPECT_TRUE(log().contains(QStringLiteral("Work order %1 may have been printed twice").arg(n)))
                << n.toStdString() << " was printed twice without a word";
        }
    }
    // The kill right after a job, before it was recorded, is the one stop
    // after which a work order prints twice.
    EXPECT_EQ(twice, 1);
    EXPECT_EQ(jobs.size(), int(kNumbers.size()) + twice);
}

// Killed three times in a row while the same work order prints (a crash or a
// power cut each time): the others print meanwhile, and that work order is
// still printed and marked, after them, once. Each start after such a stop
// names it once, however many scans it runs.
TEST_F(SpoolwrightProgram, AWorkOrderThatStopsItThreeTimesPrintsAfterTheOthers) {
    for (int stopped = 1; stopped <= 3; ++stopped) {
        auto run = start({}, QStringLiteral("before-job@803"));
        EXPECT_TRUE(run->waitForFinished(60000)) << "stop " << stopped << " never came";
        EXPECT_EQ(run->exitStatus(), QProcess::CrashExit) << "stop " << stopped;
    }
    EXPECT_EQ(marked(), int(kNumbers.size()) - 1) << "the others were printed meanwhile";
    const qsizetype lastStart = log().size();
    auto last = start();
    EXPECT_TRUE(waitFor([&] { return marked() == int(kNumbers.size()); }, 60000)) << log().toStdString();
    // A few more scans, which must not name it again.
    QThread::msleep(2500);
    stop(*last);

    QStringList order;
    for (const QString& job : cups.jobs(int(kNumbers.size()), 20000)) {
        const QString text = test::PdfText(job);
        for (const QString& n : kNumbers)
            if (text.contains(QLatin1Char(' ') + n + QLatin1Char(' ')))
                order << n;
    }
    EXPECT_EQ(order, QStringList({QStringLiteral("801"), QStringLiteral("802"), QStringLiteral("804"),
                                  QStringLiteral("805"), QStringLiteral("803")}))
        << "each printed once, 803 after the others";
    const QString since = log().mid(lastStart);
    EXPECT_EQ(since.count(QLatin1String("Work order 803 stopped the print server 3 times")), 1) << since.toStdString();
    EXPECT_EQ(since.count(QLatin1String("Work order 803 may have been printed twice")), 1);
    EXPECT_EQ(log().count(QLatin1String("Work order 803 may have been printed twice")), 3) << "once for each stop";
    EXPECT_FALSE(log().contains(QLatin1String("held out")));
}

} // namespace
