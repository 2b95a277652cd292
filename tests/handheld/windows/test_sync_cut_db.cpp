// A HotSync through the main program's sync window cut at every step of its
// run: once with the handheld gone after the step, once with the window's
// process killed at the step's fault point; then a whole HotSync. Every
// record of the handheld is then work activity exactly once with its part,
// and the handheld holds what a HotSync that was never cut leaves on it.
// The window runs in a program of its own (SyncWindowChild.cpp), the
// handheld's side in this one.

#include "HandheldFixture.h"
#include "TestDatabase.h"
#include "UploadFixture.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "handheld/session/HandheldDevice.h"
#include "handheld/session/HotSyncManager.h"
#include "handheld/session/SyncFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

namespace tandrel {
namespace {

using session::HandheldDevice;
using session::HotSyncManager;
using session::RecordKind;
using session::SyncOptions;
using session::SyncResult;

test::TestDatabase& db() { return test::TestDatabase::instance(); }
const QString kTechnicians = QStringLiteral("QKM2");

// A step of the run: the session's step it belongs to (the handheld may go
// away after it), the fault point that ends it or a part of it, how many
// times in a row that point is reached, and what happened there.
struct RunStep {
    int step;
    const char* point;
    int times;
    const char* what;
};

// The run of a HotSync of the handheld below (two work records, each with a
// part used, version equal to the program's) through a window opened
// afresh, in order.
const RunStep kRun[] = {
    {1, "queue", 4, "start: the uploads of TRUPARTS, TRCONFIG, TRVERSIO and TREVENT queued"},
    {1, "event", 1, "start handled"},
    {2, "event", 1, "TRUPARTS brought up"},
    {3, "event", 1, "TRCONFIG brought up"},
    {4, "event", 1, "TRVERSIO brought up"},
    {5, "after-store", 1, "work record 1 stored"},
    {5, "after-delete", 1, "work record 1 deleted from the desktop file"},
    {5, "after-store", 1, "work record 2 stored"},
    {5, "after-delete", 1, "work record 2 deleted"},
    {5, "before-close", 1, "TREVENT read to its end"},
    {5, "after-store", 1, "part used 1 stored"},
    {5, "after-delete", 1, "part used 1 deleted"},
    {5, "after-store", 1, "part used 2 stored"},
    {5, "after-delete", 1, "part used 2 deleted"},
    {5, "before-close", 1, "TRUPARTS read to its end"},
    {5, "transfer", 1, "the stored records made work activity"},
    {5, "processing", 1, "after the transfer"},
    {5, "queue", 2, "the emptied TREVENT and TRUPARTS queued back"},
    {5, "download", 24, "each of the 24 downloads"},
    {5, "processing", 1, "after the downloads"},
    {5, "queue", 1, "TRVERSIO queued back"},
    {5, "queue", 24, "each refilled table queued back"},
    {5, "event", 1, "TREVENT brought up, the processing done"},
    {6, "event", 27, "each queued table installed (steps 6 to 32)"},
    {33, "event", 1, "end handled"},
};

// The fault points of the run, in order, each as "point:n" (the nth time
// it is reached), with the session's step of each.
std::vector<std::pair<QString, int>> RunPoints() {
    std::vector<std::pair<QString, int>> points;
    std::map<std::string, int> reached;
    for (const RunStep& s : kRun)
        for (int i = 0; i < s.times; ++i)
            points.emplace_back(QStringLiteral("%1:%2").arg(QLatin1String(s.point)).arg(++reached[s.point]),
                                std::string(s.point) == "event" ? s.step + i : s.step);
    return points;
}

// What a HotSync did on both ends.
struct Outcome {
    SyncResult result;
    int window = 0;     // the window's exit code, -1 killed, -2 did not end, -3 did not start
    QStringList points; // the fault points it reached, in order
    QStringList log;    // its log list, newest first (not when killed)
};

// A sync folder, the window's folders beside it and one handheld, in a
// folder of their own.
class CutRig {
public:
    CutRig() {
        db().loginWorksAt({QStringLiteral("MAIN")});
        test::CopyFolder(QStringLiteral(TANDREL_PACKAGE_FOLDER), path("palmpilot"));
        QDir().mkpath(path("prog"));
        QDir().mkpath(path("machine"));
        session::MakeSyncFolder(sync());
        gUserIni = path("user.ini");
        WriteIni(QStringLiteral("Hotsync"), QStringLiteral("Directory"), sync(), gUserIni);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString sync() const { return path("sync"); }
    QString device() const { return path("device"); }

    // Pat Jones's handheld of 1001 at MAIN, made afresh: two pieces of work
    // in progress, on work orders 100 and 101, each with a part used (two
    // and three fuses).
    void makeDevice() const {
        QDir(device()).removeRecursively();
        HandheldDevice::Create(device(), QStringLiteral("Pat Jones"), QStringLiteral("SN-MAIN"), kTechnicians,
                               QStringLiteral(TANDREL_VERSION), QStringLiteral("MAIN"));
        HandheldDevice d(device());
        int quantity = 2;
        for (const QString& order : {QStringLiteral("100"), QStringLiteral("101")}) {
            d.Enter(RecordKind::Work, {{"MajorLoc", "MAIN"},
                                       {"EmployeeNo", "1001"},
                                       {"WorkReqNo", order},
                                       {"CompDate", "03/10/2025"},
                                       {"CompTime", "14:30"},
                                       {"WorkHours", "1"},
                                       {"WorkMin", "30"},
                                       {"WorkType", "CM"},
                                       {"Problem", "Work on " + order},
                                       {"Completed", "False"}});
            d.Enter(RecordKind::Part, {{"EmpNo", "1001"},
                                       {"WorkReqNo", order},
                                       {"PartNumber", "FUSE-5A"},
                                       {"Quantity", QString::number(quantity++)}});
        }
    }

    // Every table of the handheld with its rows, and its installed version;
    // without the version table when asked, whose versions move with the
    // work activity (versionTable).
    QStringList deviceTables(bool withVersions = true) const {
        HandheldDevice d(device());
        QStringList all = {QStringLiteral("version ") + d.Version(kTechnicians)};
        QDirIterator it(QDir(device()).filePath(kTechnicians), {QStringLiteral("*.PDB")}, QDir::Files);
        QStringList tables;
        while (it.hasNext())
            tables << QFileInfo(it.next()).completeBaseName();
        tables.sort();
        for (const QString& table : tables) {
            if (!withVersions && table == QLatin1String("TRVERSIO"))
                continue;
            all << table;
            all << d.Rows(table);
        }
        return all;
    }

    // The handheld's version table, sorted.
    QStringList versionTable() const {
        QStringList rows = HandheldDevice(device()).Rows(QStringLiteral("TRVERSIO"));
        rows.sort();
        return rows;
    }

    // One HotSync of the handheld with the window opened afresh in a program
    // of its own, killed at the fault point when one is named; the handheld
    // goes away after step cutAfter when it is not 0.
    Outcome runSync(const QString& fault, int cutAfter) const {
        Outcome out;
        QFile::remove(path("trace"));
        QFile::remove(path("window.log"));
        QProcess window;
        QProcessEnvironment env = test::ChildEnvironment(fault);
        env.insert(QStringLiteral("TANDREL_HANDHELD_TRACE"), path("trace"));
        env.insert(QStringLiteral("TANDREL_HOTSYNC_FOLDER"), path("nosync"));
        window.setProcessEnvironment(env);
        window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        window.start(QStringLiteral(SYNC_WINDOW_CHILD_BINARY), {dir.path()});
        while (window.state() != QProcess::NotRunning && !window.canReadLine())
            window.waitForReadyRead(60000);
        if (window.readLine().trimmed() != "ready") {
            window.kill();
            window.waitForFinished();
            out.window = -3;
            return out;
        }
        {
            HandheldDevice d(device());
            SyncOptions options;
            options.syncFolder = sync();
            options.cutAfter = cutAfter;
            HotSyncManager manager;
            out.result = manager.Sync(d, options);
        }
        // The session's event loop may have seen the window end already.
        if (window.state() != QProcess::NotRunning && !window.waitForFinished(60000)) {
            window.kill();
            window.waitForFinished();
            out.window = -2;
        } else {
            out.window = window.exitStatus() == QProcess::CrashExit ? -1 : window.exitCode();
        }
        QFile trace(path("trace"));
        if (trace.open(QIODevice::ReadOnly))
            out.points = QString::fromUtf8(trace.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QFile log(path("window.log"));
        if (log.open(QIODevice::ReadOnly))
            out.log = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
        return out;
    }

    QTemporaryDir dir;
};

// A list as its lines, for a failure that shows them.
std::string Text(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// The work activity the handheld's records made, with the parts used of
// each.
QStringList WorkActivity() {
    return db().query(
        QStringLiteral("SELECT e.description, e.workreqno, e.employeeid, e.completetime, e.status, e.palmpilotid, "
                       "       (SELECT string_agg(u.partno || ' ' || u.qty::text, ',' ORDER BY u.qty) FROM partsused u "
                       "         WHERE u.eventid = e.eventid) "
                       "  FROM event e WHERE e.lastupdateuser = 'DBO' ORDER BY e.description"));
}

// The server's version of every download table, as a version table's rows,
// sorted: what a handheld synced just now holds.
QStringList ServerVersions() {
    QStringList rows = db().query(QStringLiteral(
        "SELECT 'Name=' || r_tablename || chr(9) || 'Version=' || r_version FROM sp_getsynctablelist()"));
    rows.sort();
    return rows;
}

// A HotSync never cut: the handheld before and after it, the work activity
// it made and what the run did.
struct CleanRun {
    QStringList before;
    QStringList after; // without the version table
    QStringList versions;
    QStringList activity;
    Outcome outcome;
};

const CleanRun& Clean() {
    static const CleanRun clean = [] {
        test::SeedHandhelds();
        test::ClearUploads();
        CleanRun run;
        const CutRig rig;
        rig.makeDevice();
        run.before = rig.deviceTables();
        run.outcome = rig.runSync({}, 0);
        run.after = rig.deviceTables(false);
        run.versions = rig.versionTable();
        run.activity = WorkActivity();
        return run;
    }();
    return clean;
}

class SyncCut : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The first pooled connection writes the driver registry into the
        // program folder of its moment and names it for the process: made
        // here, before any folder of the tests.
        db().useForOdbc();
        ASSERT_TRUE(OdbcConnect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.DSN));
    }
};

TEST_F(SyncCut, ACleanRunGoesThroughEveryStepInOrder) {
    const CleanRun& clean = Clean();
    QStringList expected;
    for (const auto& [point, step] : RunPoints())
        expected << point;
    EXPECT_EQ(clean.outcome.window, 0);
    EXPECT_EQ(clean.outcome.result.end, SyncResult::End::Whole) << clean.outcome.result.message.toStdString();
    EXPECT_EQ(clean.outcome.result.steps, RunPoints().back().second);
    EXPECT_EQ(Text(clean.outcome.points), Text(expected));
    EXPECT_EQ(clean.outcome.log.value(0).toStdString(), "All operations were successfull") << Text(clean.outcome.log);
    EXPECT_EQ(Text(clean.activity), "Work on 100|100|1001|90|V|SN-MAIN|FUSE-5A 2\n"
                                    "Work on 101|101|1001|90|V|SN-MAIN|FUSE-5A 3");
    EXPECT_NE(clean.after, clean.before);
    EXPECT_EQ(clean.versions.size(), 24);
    EXPECT_EQ(Text(clean.versions), Text(ServerVersions()));
    EXPECT_FALSE(clean.after.join('\n').contains(QStringLiteral("Work on")));
}

// A cut: the handheld gone after a step of the session, or the window's
// process killed at a fault point.
struct Cut {
    QString fault;
    int cutAfter = 0;
};

void PrintTo(const Cut& c, std::ostream* os) {
    *os << (c.fault.isEmpty() ? "gone after step " + std::to_string(c.cutAfter) : c.fault.toStdString());
}

std::vector<Cut> Cuts() {
    std::vector<Cut> cuts;
    const std::vector<std::pair<QString, int>> points = RunPoints();
    for (int step = 1; step <= points.back().second; ++step)
        cuts.push_back({{}, step});
    for (const auto& [point, step] : points)
        cuts.push_back({point, 0});
    return cuts;
}

std::string CutName(const ::testing::TestParamInfo<Cut>& info) {
    if (info.param.fault.isEmpty())
        return "HandheldGoneAfterStep" + std::to_string(info.param.cutAfter);
    std::string name = "WindowKilledAt";
    bool upper = true;
    for (const QChar ch : info.param.fault) {
        if (ch.isLetterOrNumber()) {
            name += char(upper ? ch.toUpper().toLatin1() : ch.toLatin1());
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

class SyncCuts : public SyncCut, public ::testing::WithParamInterface<Cut> {};

TEST_P(SyncCuts, AWholeSyncAfterItStoresEveryRecordOnce) {
    const Cut& cut = GetParam();
    const CleanRun& clean = Clean();
    ASSERT_EQ(clean.outcome.result.end, SyncResult::End::Whole);
    test::ClearUploads();
    const CutRig rig;
    rig.makeDevice();

    const Outcome cutRun = rig.runSync(cut.fault, cut.cutAfter);
    if (cut.fault.isEmpty()) {
        EXPECT_EQ(cutRun.window, 0);
        EXPECT_EQ(cutRun.result.end, SyncResult::End::Cut) << cutRun.result.message.toStdString();
        // Gone after the end's event, the handheld has told the window of
        // no failure, and takes nothing all the same.
        const bool last = cut.cutAfter == RunPoints().back().second;
        EXPECT_EQ(cutRun.log.value(0).toStdString(), last ? "All operations were successfull" : "Some commands failed.")
            << Text(cutRun.log);
    } else {
        EXPECT_EQ(cutRun.window, -1) << "the fault point was not reached";
        EXPECT_EQ(cutRun.points.value(cutRun.points.size() - 1).toStdString(), cut.fault.toStdString());
        EXPECT_EQ(cutRun.result.end, SyncResult::End::ProgramGone) << cutRun.result.message.toStdString();
    }
    // The handheld took nothing of a HotSync that did not end.
    EXPECT_EQ(Text(rig.deviceTables()), Text(clean.before));
    // What was stored stays stored once, and nothing else is work activity.
    QStringList stored = WorkActivity();
    for (const QString& row : stored)
        EXPECT_TRUE(clean.activity.contains(row)) << row.toStdString();
    EXPECT_EQ(stored.removeDuplicates(), 0);

    const Outcome whole = rig.runSync({}, 0);
    EXPECT_EQ(whole.window, 0);
    EXPECT_EQ(whole.result.end, SyncResult::End::Whole) << whole.result.message.toStdString();
    EXPECT_EQ(Text(WorkActivity()), Text(clean.activity));
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM pdaevent WHERE eventid IS NULL")),
              QStringList{QStringLiteral("0")});
    // The handheld holds what a HotSync never cut leaves, its tables and its
    // version, and its version table names the server's versions of them.
    EXPECT_EQ(Text(rig.deviceTables(false)), Text(clean.after));
    EXPECT_EQ(Text(rig.versionTable()), Text(ServerVersions()));
}

INSTANTIATE_TEST_SUITE_P(Run, SyncCuts, ::testing::ValuesIn(Cuts()), CutName);

} // namespace
} // namespace tandrel
