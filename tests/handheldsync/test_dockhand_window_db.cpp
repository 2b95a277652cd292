// Dockhand's window, offscreen, with the handheld account of the test
// database: whole HotSyncs of simulated handhelds through it and the
// device after each, a sync cut at every step and the program killed
// during one, the Settings menu, and a second instance.

#include "HandheldFixture.h"
#include "Prompts.h"
#include "TestDatabase.h"
#include "UploadFixture.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/NumberEdit.h"
#include "handheld/clsPDAEvent.h"
#include "handheld/session/HandheldDevice.h"
#include "handheld/session/HotSyncManager.h"
#include "handheld/session/SatForms.h"
#include "handheld/session/SyncFolder.h"
#include "handheld/tables/TableStore.h"
#include "handheldsync/modDockhand.h"
#include "handheldsync/windows/frmDockhand.h"
#include "reports/windows/frmEventSignature.h"
#include "shell/modUserAccount.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tandrel {
namespace {

using dockhand::frmSatelliteForms2;
using session::HandheldDevice;
using session::HotSyncManager;
using session::RecordKind;
using session::SyncOptions;
using session::SyncResult;

// Runs Dockhand's window against simulated handhelds and checks each session from three sides: the
// window's log, the rows in the database and the tables left on the device. The fixture builds
// program, machine, sync and device folders in a temporary directory and writes their paths and
// the account into the ini files, which must happen before open() loads the window. A test then
// calls makeDevice for a handheld with two work records and one part, and syncDevice for a session
// through the sync folder the window holds. The Killed suite and the second-instance test start
// the program as a child process instead, which finds the same folders through environment
// variables.
test::TestDatabase& db() { return test::TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }
// The name the device is created with, under which its version and its TRCONFIG table are looked
// up. The lock file that Killed::start reads, QKM2.lock, bears the same letters.
const QString kTechnicians = QStringLiteral("QKM2");
const QString kVersion = QStringLiteral(TANDREL_VERSION);
// Must differ from TANDREL_VERSION, because the AnotherVersion case expects the mismatch alone to
// bring on an install.
const QString kOldVersion = QStringLiteral("0.9.0");

// Only the work order and the problem vary between records. They come back from workActivity
// joined by a colon, so order 100 with "Pump alarms" is expected as "100:Pump alarms".
std::vector<std::pair<QString, QString>> WorkFields(const QString& workOrder, const QString& problem) {
    return {{"MajorLoc", "MAIN"},    {"EmployeeNo", "1001"}, {"WorkReqNo", workOrder}, {"CompDate", "03/10/2025"},
            {"CompTime", "14:30"},   {"WorkHours", "1"},     {"WorkMin", "30"},        {"WorkType", "CM"},
            {"WorkGroup", "BIOMED"}, {"Problem", problem},   {"Completed", "True"}};
}

// The files of the log lines that begin so, oldest first: each line names
// the last 25 characters of the item's path.
QStringList transferred(const QStringList& lines, const QString& start) {
    // The log has its newest line first, so prepending puts the files in the order they were
    // transferred. Of each path only what follows the last slash is kept; the longest name looked
    // for, EQKM20100$TANDREL.PDB, has 21 characters and so fits whole into the 25 that a line
    // shows.
    QStringList files;
    for (const QString& line : lines)
        if (line.startsWith(start))
            files.prepend(line.mid(start.size()).section(QLatin1Char('/'), -1));
    return files;
}

// The folder is made under the working directory, not the temporary one, so the pictures outlive
// the run. mkpath also succeeds when the folder is already there, so every caller may ask for it.
QString Screenshots() {
    const QString folder = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return folder;
}

// Each test has its own temporary directory and its own window, but the database is shared by all
// tests, which is why SetUp clears the uploads before anything else is built.
class Dockhand : public ::testing::Test {
protected:
    // Runs once per suite and is inherited, so it runs again for SyncCases and for Killed. The
    // seeding therefore has to work on a database that earlier tests have used.
    static void SetUpTestSuite() {
        test::SeedHandhelds();
        db().useForOdbc();
        ASSERT_TRUE(OdbcConnect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.DSN));
    }

    // The order matters: the folders are set before ProgramFile gives the path of the ini, the ini
    // is complete before LoadIniSettings reads it, and the user's ini is written only after
    // SetUserPaths.
    void SetUp() override {
        db().useForOdbc();
        db().loginWorksAt({QStringLiteral("MAIN")});
        test::ClearUploads();
        // With scripting on, prompts take their answers from a queue and are recorded instead of
        // waiting for a user. Clearing drops whatever the test before left queued or recorded.
        prompts().setScripted(true);
        prompts().clear();
        SetProgramFolder(path("prog"));
        SetMachineFolder(path("machine"));
        // Names a folder that the fixture never creates. The sync folder the tests do use is
        // written to the user's ini at the end of SetUp.
        qputenv("TANDREL_HOTSYNC_FOLDER", path("nosync").toUtf8());
        test::CopyFolder(QStringLiteral(TANDREL_PACKAGE_FOLDER), path("palmpilot"));
        const QString ini = ProgramFile(QStringLiteral("Dockhand.ini"));
        // A child process gets only its folders through the environment, so the server, the
        // database, the location and the account all have to stand in this file for it to connect.
        WriteIni(QStringLiteral("Settings"), QStringLiteral("Server"), db().host(), ini);
        WriteIni(QStringLiteral("Settings"), QStringLiteral("Port"), db().port(), ini);
        WriteIni(QStringLiteral("Settings"), QStringLiteral("Database"), db().name(), ini);
        WriteIni(QStringLiteral("Settings"), QStringLiteral("LocationCode"), QStringLiteral("MAIN"), ini);
        WriteIni(QStringLiteral("Settings"), dockhand::kAccountLoginKey, db().login(), ini);
        WriteIni(QStringLiteral("Settings"), dockhand::kAccountPasswordKey, db().loginPassword(), ini);
        dockhand::LoadIniSettings();
        SetUserPaths(db().login(), dockhand::kProgramName);
        session::MakeSyncFolder(sync());
        // The window has to watch the very folder that syncDevice passes to the manager, so both
        // take it from sync().
        WriteIni(QStringLiteral("Hotsync"), QStringLiteral("Directory"), sync(), gUserIni);
    }

    void TearDown() override {
        // Null when the test never opened a window, as in the tests that run the program as a
        // child process.
        if (window) {
            // Closing asks for confirmation, so a Yes has to be waiting in the queue before
            // close() is called.
            prompts().queueAnswer(MsgResult::Yes);
            window->close();
            delete window;
        }
        OdbcFreeStatement(OdbcConnectionInfo);
        // These settings are global and outlive the window, so the next test must not inherit what
        // this one left in them.
        gOdbcSettings.keepConnection = false;
        gOdbcSettings.sqlLog = true;
        // The temporary directory is deleted with the fixture, so the global folders may not go on
        // pointing into it.
        SetProgramFolder({});
        SetMachineFolder({});
        qunsetenv("TANDREL_HOTSYNC_FOLDER");
        prompts().setScripted(false);
    }

    // Joins the name to the temporary directory and creates nothing; whoever needs the folder has
    // to make it.
    QString path(const QString& name) const { return dir.filePath(name); }
    QString sync() const { return path("sync"); }
    QString device() const { return path("device"); }

    // The first callback logs in with the account as the ini holds it at that moment; the second
    // stands in for a restart of the program and only counts. When Form_Load fails the window is
    // not shown but still exists, and TearDown deletes it.
    bool open() {
        window = new frmSatelliteForms2(
            [] {
                const dockhand::HandheldAccount account = dockhand::ReadHandheldAccount();
                return LoginAccount(account.login, account.password, dockhand::gDataSourceName, dockhand::kProgramName);
            },
            [this] { ++reruns; });
        if (!window->Form_Load())
            return false;
        window->show();
        return true;
    }
    QStringList logList() const { return window->LogList().Lines(); }

    // Starts from an empty folder, so a device made again in a loop holds these three records and
    // no leftovers. Only work order 100 takes the signature and the part. After one full sync the
    // database therefore has two work activities and one part of quantity 2.
    void makeDevice(const QString& version, const QString& serial = QStringLiteral("SN-MAIN"),
                    const QString& signature = {}) {
        QDir(device()).removeRecursively();
        HandheldDevice::Create(device(), QStringLiteral("Pat Jones"), serial, kTechnicians, version,
                               QStringLiteral("MAIN"));
        HandheldDevice d(device());
        d.Enter(RecordKind::Work, WorkFields(QStringLiteral("100"), QStringLiteral("Pump alarms")), signature);
        d.Enter(RecordKind::Work, WorkFields(QStringLiteral("101"), QStringLiteral("Monitor checked")));
        d.Enter(RecordKind::Part,
                {{"EmpNo", "1001"}, {"WorkReqNo", "100"}, {"PartNumber", "FUSE-5A"}, {"Quantity", "2"}});
    }

    // The sync folder is set here over whatever the caller passed, so callers fill in only the
    // failure they want, cutAfter or failTransfer. The device is read from its folder each time,
    // which lets a second call go on with what the first one left.
    SyncResult syncDevice(SyncOptions options = {}) {
        HandheldDevice d(device());
        options.syncFolder = sync();
        HotSyncManager manager;
        return manager.Sync(d, options);
    }

    // The user DBO marks the rows this suite looks at. coalesce keeps a row without a description
    // visible, since joining a null would make the whole text null, and the sorting allows
    // comparison with a fixed list.
    QStringList workActivity() const {
        return db().query(QStringLiteral("SELECT workreqno || ':' || coalesce(description, '') FROM event "
                                         "WHERE lastupdateuser = 'DBO' ORDER BY 1"));
    }
    // Counts the staging rows and returns the number as a list with one string, so a single part
    // gives "1" and a part staged twice gives "2".
    QStringList partsUsed() const { return db().query(QStringLiteral("SELECT count(*) FROM pdapartsused")); }
    // What the transfer made of the staged parts: a part sent twice or never
    // shows here.
    QStringList partsTransferred() const {
        return db().query(QStringLiteral("SELECT workreqno || ':' || partno || ':' || qty FROM partsused "
                                         "WHERE lastupdateuser = 'DBO' ORDER BY 1"));
    }

    QTemporaryDir dir;
    // Becomes null by itself when the window is deleted, which is how the closing test can tell
    // that the window survived. It does not own the window; TearDown deletes it.
    QPointer<frmSatelliteForms2> window;
    // Counts calls of the window's second callback over the whole test; it is not reset between
    // steps.
    int reruns = 0;
};

TEST_F(Dockhand, ASyncStoresTheWorkWithItsSignatureAndSendsTheTablesBack) {
    QImage picture(48, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Draws a small zigzag: x runs from 4 to 43 and y from 8 + 0 - 2 = 6 to 8 + 4 - 2 = 10, which
    // stays inside the 48 by 16 picture.
    for (int x = 4; x < 44; ++x)
        picture.setPixel(x, 8 + (x % 5) - 2, qRgb(0, 0, 0));
    const QString bitmap = path("sig.bmp");
    ASSERT_TRUE(picture.save(bitmap, "BMP"));
    makeDevice(kVersion, QStringLiteral("SN-MAIN"), bitmap);
    ASSERT_TRUE(open()) << test::ShownMessages();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Palm Pilot Sync"));
    // From here on the window holds the sync folder, and a table file for the handheld already
    // exists before any device has connected.
    EXPECT_TRUE(window->SatForms().IsHolding());
    EXPECT_TRUE(QFile::exists(gPalmFolder + QStringLiteral("TRWORKRE.MDB")));

    const SyncResult result = syncDevice();
    EXPECT_EQ(result.end, SyncResult::End::Whole) << result.message.toStdString();
    const QStringList lines = logList();
    const std::string shown = lines.join('\n').toStdString();
    // The newest line comes first, so the outcome of the session is at index 0.
    EXPECT_EQ(lines.value(0), QStringLiteral("All operations were successfull")) << shown;
    EXPECT_TRUE(lines.contains(QStringLiteral("Running stored procedure: sp_xferTRevent"))) << shown;
    EXPECT_TRUE(transferred(lines, QStringLiteral("Success Uploading: ...")).contains(QStringLiteral("TREVENT.MDB")))
        << shown;
    EXPECT_TRUE(transferred(lines, QStringLiteral("Success Downloading: ...")).contains(QStringLiteral("TRWORKRE.MDB")))
        << shown;
    EXPECT_EQ(workActivity(), (QStringList{"100:Pump alarms", "101:Monitor checked"}));
    EXPECT_EQ(partsUsed(), QStringList{"1"});
    EXPECT_EQ(partsTransferred(), QStringList{"100:FUSE-5A:2"});
    EXPECT_TRUE(window->State().InkFolder.endsWith(QStringLiteral("/inkView/")));

    HandheldDevice d(device());
    // The two tables the handheld fills must come back empty, or the next sync would send the same
    // records again, while the tables it only reads must now have rows.
    EXPECT_TRUE(d.Rows(QStringLiteral("TREVENT")).isEmpty());
    EXPECT_TRUE(d.Rows(QStringLiteral("TRUPARTS")).isEmpty());
    EXPECT_FALSE(d.Rows(QStringLiteral("TRWORKRE")).isEmpty());
    EXPECT_FALSE(d.Rows(QStringLiteral("TRBUILDI")).isEmpty());
    EXPECT_EQ(d.Version(kTechnicians), kVersion);

    // The signature stands in the Signature window of its work activity.
    const QStringList ids =
        db().query(QStringLiteral("SELECT eventid FROM event WHERE lastupdateuser = 'DBO' AND workreqno = '100'"));
    // The test has to stop here unless there is exactly one row, because the id at index 0 is used
    // next.
    ASSERT_EQ(ids.size(), 1);
    frmEventSignature::instance()->Display(ids.at(0).toInt());
    frmEventSignature::instance()->show();
    QApplication::processEvents();
    EXPECT_FALSE(frmEventSignature::instance()->imgSig()->pixmap().isNull());
    EXPECT_TRUE(frmEventSignature::instance()->grab().save(Screenshots() + QStringLiteral("/dockhand_signature.png")));
    frmEventSignature::Unload();

    // The pictures are for a person to look at; the test itself checks only that they could be
    // saved.
    window->resize(640, 520);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(Screenshots() + QStringLiteral("/dockhand_after_sync.png")));
}

// ---- the edge cases of a HotSync ----------------------------------------------

struct SyncCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores. The defaults of the other fields describe a plain sync between equal versions,
    // and a case states only where it departs from that.
    std::string name;
    QString version = kVersion;
    bool upgrade = false;
    bool initialize = false;
    // Which transfer of the session is made to fail; the cases that keep 0 expect none to.
    int failTransfer = 0;
    bool emptyConfig = false; // the device's TRCONFIG holds no row: no serial
    bool refused = false;     // the database holds the second work record with other values
    // Afterwards:
    QString versionAfter = kVersion;
    // Rows still in the device's TREVENT table, that is, work records that were not accepted and
    // must not be lost.
    int workLeft = 0;
    // Event rows of user DBO after the session, counting an earlier record if the case put one in.
    int activity = 2;
    bool installs = false;
    bool serialLine = false;
    // Whether the device's work order table has rows at the end; makeDevice leaves filling it to
    // the sync.
    bool downloads = true;
    QString outcome = QStringLiteral("All operations were successfull");
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name on a
// failure, instead of the bytes of the structure.
void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

class SyncCases : public Dockhand, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(SyncCases, TheDeviceAfterTheSession) {
    const SyncCase& c = GetParam();
    // This has to be in the database before the session. It has the ID of the second record that
    // makeDevice enters and the same employee and location, but other values, so the upload of
    // that record is refused.
    if (c.refused) {
        clsPDAEvent earlier;
        earlier.ID = QStringLiteral("2");
        earlier.EmployeeNo = QStringLiteral("1001");
        earlier.MajorLoc = QStringLiteral("MAIN");
        earlier.WorkTime = QStringLiteral("15");
        ASSERT_TRUE(earlier.Insert());
    }
    ASSERT_TRUE(open()) << test::ShownMessages();
    makeDevice(c.version);
    if (c.emptyConfig) {
        // The block lets go of the device and its table before the sync opens them again.
        HandheldDevice d(device());
        std::shared_ptr<tables::TableStore> config =
            tables::TableStore::Open(d.TablePath(kTechnicians, QStringLiteral("TRCONFIG")));
        for (qint64 row : config->selectRows())
            config->deleteRow(row);
    }
    window->chkUpgrade->setChecked(c.upgrade);
    window->chkInitialize->setChecked(c.initialize);
    SyncOptions options;
    options.failTransfer = c.failTransfer;
    const SyncResult result = syncDevice(options);
    // Asks only that the session took place, not that it was whole, because the case with a failed
    // upload passes through here too.
    EXPECT_TRUE(result.Taken()) << result.message.toStdString();

    const QStringList lines = logList();
    const std::string shown = lines.join('\n').toStdString();
    EXPECT_EQ(lines.value(0), c.outcome) << shown;
    // Comparing with the flag checks both ways: the line must be there when an install is due and
    // must be missing otherwise.
    EXPECT_EQ(lines.contains(QStringLiteral("Automatically updating the software on the palm pilot...")), c.installs)
        << shown;
    EXPECT_EQ(lines.contains(QStringLiteral("Serial number not found.  No tables to download.")), c.serialLine)
        << shown;
    // The application's first file goes at every sync that knows its
    // handheld, and again with the whole set.
    EXPECT_EQ(
        transferred(lines, QStringLiteral("Success Downloading: ...")).count(QStringLiteral("EQKM20100$TANDREL.PDB")),
        c.installs ? 2 : (c.downloads ? 1 : 0))
        << shown;
    // The Initialize tick has to be gone after every case, even the failed upload. The Upgrade
    // tick has to be gone only where an install took place.
    EXPECT_FALSE(window->chkInitialize->isChecked());
    EXPECT_FALSE(window->chkUpgrade->isChecked() && c.installs);
    // Whatever the outcome, the window must be ready for another session: the button enabled and
    // neither flag left set.
    EXPECT_TRUE(window->cmdUpdatePalm->isEnabled());
    EXPECT_FALSE(window->State().Busy);
    EXPECT_FALSE(window->State().UploadPhase);
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM event WHERE lastupdateuser = 'DBO'")),
              QStringList{QString::number(c.activity)});

    HandheldDevice d(device());
    // No case changes versionAfter, so even the device that began with the old version must end
    // with the current one.
    EXPECT_EQ(d.Version(kTechnicians), c.versionAfter);
    EXPECT_EQ(d.Rows(QStringLiteral("TREVENT")).size(), c.workLeft);
    EXPECT_EQ(!d.Rows(QStringLiteral("TRWORKRE")).isEmpty(), c.downloads);
}

// Starts from the defaults and lets the function change them, so each entry below shows just its
// own differences.
SyncCase Named(std::string name, std::function<void(SyncCase&)> change) {
    SyncCase c;
    c.name = std::move(name);
    change(c);
    return c;
}

INSTANTIATE_TEST_SUITE_P(Run, SyncCases,
                         ::testing::Values(Named("EqualVersions", [](SyncCase&) {}),
                                           Named("AnotherVersion",
                                                 [](SyncCase& c) {
                                                     c.version = kOldVersion;
                                                     c.installs = true;
                                                 }),
                                           Named("UpgradeTicked",
                                                 [](SyncCase& c) {
                                                     // The versions are equal here, so the tick alone
                                                     // must cause the install.
                                                     c.upgrade = true;
                                                     c.installs = true;
                                                 }),
                                           Named("UpgradeTickedAndARecordRefused",
                                                 [](SyncCase& c) {
                                                     // The programs go; the empty tables of the set
                                                     // would wipe the refused record. The earlier
                                                     // record is work activity as well.
                                                     c.upgrade = true;
                                                     c.refused = true;
                                                     c.installs = true;
                                                     // Record 101 stays on the device. The activity count
                                                     // keeps its default of 2, but is made up
                                                     // differently: the earlier record and record 100.
                                                     c.workLeft = 1;
                                                     c.outcome = QStringLiteral("Some commands failed.");
                                                 }),
                                           Named("InitializeTicked", [](SyncCase& c) { c.initialize = true; }),
                                           Named("AFailedUpload",
                                                 [](SyncCase& c) {
                                                     // With the first transfer failing nothing is stored,
                                                     // so both work records must still be on the device,
                                                     // and no tables may be sent over them.
                                                     c.failTransfer = 1;
                                                     c.workLeft = 2;
                                                     c.activity = 0;
                                                     c.downloads = false;
                                                     c.outcome = QStringLiteral("Some commands failed.");
                                                 }),
                                           Named("AnEmptySerial",
                                                 [](SyncCase& c) {
                                                     // Stored, and the emptied files go back; nothing else.
                                                     c.emptyConfig = true;
                                                     c.serialLine = true;
                                                     c.downloads = false;
                                                 })),
                         [](const auto& tc) { return tc.param.name; });

TEST_F(Dockhand, StatusZeroAndFourOnlyClearTheBusyFlag) {
    ASSERT_TRUE(open());
    for (int status : {0, 4}) {
        // All three are set by hand so that the checks can show which one the call touches: Busy
        // must fall, while the phase and the count of 3 must stay.
        window->State().Busy = true;
        window->State().UploadPhase = true;
        window->State().PendingCount = 3;
        window->HotSyncStatus(status, 1);
        EXPECT_FALSE(window->State().Busy);
        EXPECT_TRUE(window->State().UploadPhase);
        EXPECT_EQ(window->State().PendingCount, 3);
        EXPECT_TRUE(logList().isEmpty());
    }
}

TEST_F(Dockhand, OnlyTheChangedTableGoesBack) {
    ASSERT_TRUE(open());
    makeDevice(kVersion);
    // The first sync brings the device up to date, so that the second has only the touched table
    // to send.
    ASSERT_EQ(syncDevice().end, SyncResult::End::Whole);
    // The argument is an array literal with one table name in it.
    db().exec(QStringLiteral("SELECT tr_hh_touch('{TRWORKRE}')"));
    const SyncResult second = syncDevice();
    EXPECT_EQ(second.end, SyncResult::End::Whole) << second.message.toStdString();
    // Each name in the list is closed by a bar, so one table gives the name followed by a single
    // bar.
    EXPECT_EQ(window->State().ChangedTableList, QStringLiteral("TRWORKRE.MDB|"));
    const QStringList lines = logList();
    // The exact list below also shows that the log starts afresh with each session; otherwise the
    // downloads of the first sync would be in it too.
    const QStringList downloads = transferred(lines, QStringLiteral("Success Downloading: ..."));
    // The uploads' two files, the one install, the version and configuration
    // tables and the one table that changed.
    EXPECT_EQ(downloads, (QStringList{"TREVENT.MDB", "TRUPARTS.MDB", "EQKM20100$TANDREL.PDB", "TRVERSIO.MDB",
                                      "TRCONFIG.MDB", "TRWORKRE.MDB"}))
        << lines.join('\n').toStdString();
    HandheldDevice d(device());
    EXPECT_FALSE(d.Rows(QStringLiteral("TRWORKRE")).isEmpty());
}

// The PM days as the user types them, thousands separator and all: the
// number chooses the PM work orders that go to the handheld (due today, in
// 10 days, in 40 days and without a date).
TEST_F(Dockhand, TheTypedPmDaysChooseThePmWorkOrdersSent) {
    struct Case {
        QString typed;
        QStringList sent;
    };
    // P104 is due today, P105 in 10 days, P106 in 40 days and P107 has no date. 1,000 days take in
    // all four, 20 days leave out P106, and 0 days leave only today's order and the one without a
    // date.
    const QList<Case> cases = {
        {QStringLiteral("1,000"), {"P104", "P105", "P106", "P107"}},
        {QStringLiteral("20"), {"P104", "P105", "P107"}},
        {QStringLiteral("0"), {"P104", "P107"}},
    };
    ASSERT_TRUE(open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        test::ClearUploads();
        makeDevice(kVersion);
        // Every pass refills the work orders, whatever their version.
        window->chkInitialize->setChecked(true);
        // The number is typed key by key, not set, so that it passes through the field's own
        // handling of input. The check after it makes sure the comma in "1,000" is kept.
        window->txtDays->clear();
        QTest::keyClicks(window->txtDays, c.typed);
        ASSERT_EQ(window->txtDays->text(), c.typed);
        const SyncResult result = syncDevice();
        ASSERT_EQ(result.end, SyncResult::End::Whole) << result.message.toStdString();
        // A row is a text of NAME=value fields parted by tabs. "WORKREQNO=" is 10 characters long,
        // so mid(10) leaves the number, such as P104. Orders that do not begin with P are passed
        // over.
        QStringList pm;
        for (const QString& row : HandheldDevice(device()).Rows(QStringLiteral("TRWORKRE")))
            for (const QString& field : row.split(QLatin1Char('\t')))
                if (field.startsWith(QLatin1String("WORKREQNO=P")))
                    pm << field.mid(10);
        // The order of rows in the table is not what is tested, so the numbers are sorted before
        // they are compared.
        pm.sort();
        EXPECT_EQ(pm, c.sent) << logList().join('\n').toStdString();
    }
}

// ---- cut and killed ------------------------------------------------------------

TEST_F(Dockhand, ASyncCutAtAnyStepLosesNoRecordAndDoublesNone) {
    ASSERT_TRUE(open());
    makeDevice(kVersion);
    // An undisturbed sync tells how many steps there are. The loop then cuts after step 1 up to
    // the last but one, since a cut after the last would cut nothing; three steps would give cuts
    // at 1 and 2.
    const SyncResult whole = syncDevice();
    ASSERT_EQ(whole.end, SyncResult::End::Whole) << whole.message.toStdString();
    ASSERT_GT(whole.steps, 2);
    for (int cut = 1; cut < whole.steps; ++cut) {
        SCOPED_TRACE(cut);
        // Every pass needs a clean database and a fresh device, or records from the pass before
        // would hide a loss or look like a double.
        test::ClearUploads();
        makeDevice(kVersion);
        SyncOptions options;
        options.cutAfter = cut;
        // The result is not checked, because this session is meant to break off.
        syncDevice(options);
        // The window hears of the handheld's going once its events have run.
        for (int i = 0; i < 100 && window->SatForms().InHotSync(); ++i) {
            // At most 100 rounds with a pause of 20 ms each, so the wait is at least 2 seconds
            // before it gives up, and ends as soon as the window has left the session.
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
        // The device is not made again, so this sync has to finish whatever the cut one left on
        // both sides. The checks then expect exactly what a single whole sync gives.
        const SyncResult after = syncDevice();
        ASSERT_EQ(after.end, SyncResult::End::Whole) << after.message.toStdString();
        EXPECT_EQ(workActivity(), (QStringList{"100:Pump alarms", "101:Monitor checked"}));
        EXPECT_EQ(partsUsed(), QStringList{"1"});
        EXPECT_EQ(partsTransferred(), QStringList{"100:FUSE-5A:2"});
        HandheldDevice d(device());
        EXPECT_TRUE(d.Rows(QStringLiteral("TREVENT")).isEmpty());
        EXPECT_TRUE(d.Rows(QStringLiteral("TRUPARTS")).isEmpty());
    }
}

// Dockhand in a process of its own, killed at a fault point of its upload;
// a new one then finishes the work.
class Killed : public Dockhand, public ::testing::WithParamInterface<const char*> {
protected:
    // Starts the program with the fixture's folders and waits up to 400 times 50 ms, 20 seconds,
    // for it to take the sync folder. The wait ends early if the process dies, and the return
    // value tells whether it is running.
    bool start(QProcess& program, const QString& fault) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TANDREL_PROGRAM_FOLDER"), path("prog"));
        env.insert(QStringLiteral("TANDREL_MACHINE_FOLDER"), path("machine"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A fault set in the environment of the test run must not reach a child that is meant to
        // work undisturbed.
        env.remove(QStringLiteral("TANDREL_HANDHELD_FAULT"));
        if (!fault.isEmpty())
            env.insert(QStringLiteral("TANDREL_HANDHELD_FAULT"), fault);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(DOCKHAND_BINARY), {});
        if (!program.waitForStarted(10000))
            return false;
        // Ready once it holds the sync folder: the creator's lock names it.
        const QByteArray pid = QByteArray::number(program.processId());
        for (int i = 0; i < 400 && program.state() == QProcess::Running; ++i) {
            // The content counts, not the existence of the file: a lock left by the killed first
            // child would name another process, and the second would seem ready too soon.
            QFile lock(sync() + QStringLiteral("/QKM2.lock"));
            if (lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed() == pid)
                break;
            QThread::msleep(50);
        }
        QThread::msleep(200);
        return program.state() == QProcess::Running;
    }
};

TEST_P(Killed, TheNextRunStoresEachRecordOnce) {
    // No window is opened in this process, so the child is the one that serves the handheld.
    makeDevice(kVersion);
    // The package folder beside the child's program folder.
    QProcess first;
    ASSERT_TRUE(start(first, QString::fromLatin1(GetParam()))) << first.readAllStandardError().toStdString();
    // The result is ignored, since the child is expected to die during this session.
    syncDevice();
    first.waitForFinished(20000);
    // Shows that the fault point was really reached. Without this check a misspelt point would let
    // the first child store everything, and the test would prove nothing.
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit) << first.readAllStandardError().toStdString();

    QProcess second;
    ASSERT_TRUE(start(second, QString())) << second.readAllStandardError().toStdString();
    // The same device goes on from where the killed run left it, partly stored or partly deleted,
    // and each record must still end up in the database once.
    const SyncResult after = syncDevice();
    // The child would otherwise go on running with its window open, and there is nobody to answer
    // its question on closing.
    second.kill();
    second.waitForFinished(10000);
    EXPECT_EQ(after.end, SyncResult::End::Whole) << after.message.toStdString();
    EXPECT_EQ(workActivity(), (QStringList{"100:Pump alarms", "101:Monitor checked"}));
    EXPECT_EQ(partsUsed(), QStringList{"1"});
    EXPECT_EQ(partsTransferred(), QStringList{"100:FUSE-5A:2"});
    HandheldDevice d(device());
    EXPECT_TRUE(d.Rows(QStringLiteral("TREVENT")).isEmpty());
}

// The points count on across both files: the two work records are stores 1
// and 2, the part store 3; the work's file closes first, then the parts'.
INSTANTIATE_TEST_SUITE_P(AtEachPoint, Killed,
                         ::testing::Values("after-store:1", "after-delete:2", "before-close", "after-store:3",
                                           "after-delete:3", "before-close:2", "transfer", "processing"),
                         [](const auto& tc) {
                             // Test names allow only letters, digits and underscores, so
                             // "after-store:1" becomes "after_store_1". The cast is needed because
                             // isalnum is undefined for negative char values.
                             std::string name = tc.param;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// ---- the Settings menu and closing ---------------------------------------------

TEST_F(Dockhand, TheSettingsMenuStoresAChangeAndRerunsOnlyThen) {
    ASSERT_TRUE(open());
    const QString ini = dockhand::gProgramIniPath;
    // Copied beforehand, because the last case expects the server to be the same after a cancelled
    // box.
    const QString server = gServerName;
    struct Case {
        QAction* item;
        // No value means the box was cancelled; an empty text is an answer and is stored as such.
        std::optional<QString> answer;
        QString key;
        QString stored;
        // The total so far, not the number for this case alone.
        int reruns;
    };
    // Entering MAIN again and cancelling leave the total at 0, NORTH makes it 1, the emptied
    // database name makes it 2, and the cancelled server box leaves it at 2.
    const QList<Case> cases = {
        {window->mnuLocation, QStringLiteral("MAIN"), QStringLiteral("LocationCode"), QStringLiteral("MAIN"), 0},
        {window->mnuLocation, std::nullopt, QStringLiteral("LocationCode"), QStringLiteral("MAIN"), 0},
        {window->mnuLocation, QStringLiteral("NORTH"), QStringLiteral("LocationCode"), QStringLiteral("NORTH"), 1},
        {window->mnuDatabase, QString(), QStringLiteral("Database"), QString(), 2},
        {window->mnuServer, std::nullopt, QStringLiteral("Server"), server, 2},
    };
    for (const Case& c : cases) {
        // Clearing in every pass makes the count of one prompt hold for this case alone, and
        // leaves the server box as the one recorded after the loop.
        prompts().clear();
        prompts().queueInput(c.answer);
        c.item->trigger();
        ASSERT_EQ(prompts().recorded().size(), 1);
        EXPECT_EQ(ReadIni(QStringLiteral("Settings"), c.key, ini), c.stored) << c.key.toStdString();
        EXPECT_EQ(reruns, c.reruns) << c.key.toStdString();
    }
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Select Server"));
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("Please enter the name of the server to connect to."));
    EXPECT_EQ(dockhand::gLocationCode, QStringLiteral("NORTH"));
    EXPECT_TRUE(gDatabaseName.isEmpty());
    EXPECT_EQ(gServerName, server);
}

TEST_F(Dockhand, ClosingAsksAndNoKeepsTheWindow) {
    ASSERT_TRUE(open());
    prompts().queueAnswer(MsgResult::No);
    window->cmdClose->click();
    // Lets a deferred deletion or hiding take effect, so that the checks would notice a window
    // that went in spite of the No.
    QApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Shutdown?"));
    // While busy the window must refuse without asking, and say so in its log.
    window->State().Busy = true;
    prompts().clear();
    window->cmdClose->click();
    EXPECT_EQ(prompts().recorded().size(), 0);
    EXPECT_EQ(logList().value(0), QStringLiteral("Cannot close form while hotsynching"));
    // The flag was set by hand, so no session will clear it, and the window could not be closed
    // below.
    window->State().Busy = false;
    // The number is not stored by any step of this test other than closing, so finding 21 in the
    // user's ini shows that closing saves it.
    window->txtDays->setValue(21);
    prompts().queueAnswer(MsgResult::Yes);
    window->cmdClose->click();
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ReadIni(QStringLiteral("Palm Pilot"), QStringLiteral("PM Days"), gUserIni), QStringLiteral("21"));
}

TEST_F(Dockhand, ASettingsBoxAsItIsShown) {
    ASSERT_TRUE(open());
    // The box as the user sees it: the prompt service's own presenter.
    prompts().setScripted(false);
    // Set before the box opens, because ChangeLocation does not return until the box is closed.
    // The timer fires inside the box's own event loop, takes the picture and closes it, which
    // counts as a cancel and so causes no rerun.
    QTimer::singleShot(300, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QLatin1String("Select Location Code")) {
                w->grab().save(Screenshots() + QStringLiteral("/dockhand_settings_box.png"));
                w->close();
            }
    });
    window->ChangeLocation();
    // Has to be back on before TearDown, whose queued Yes is of use only to scripted prompts.
    prompts().setScripted(true);
    EXPECT_TRUE(QFile::exists(Screenshots() + QStringLiteral("/dockhand_settings_box.png")));
    EXPECT_EQ(reruns, 0);
}

TEST_F(Dockhand, ASecondInstanceEndsSilently) {
    // Opening with O_CREAT makes the file but not its folder.
    QDir().mkpath(MachineFolder());
    const QByteArray lock = QFile::encodeName(MachineFile(QStringLiteral("Dockhand.lock")));
    // The leading colons are needed because the fixture's own open() hides the system call.
    // O_CLOEXEC keeps the descriptor from the child, which would otherwise share this lock.
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // The test plays the first instance by holding the lock itself. It must keep the descriptor
    // open until the child has ended, since closing it releases the lock.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TANDREL_PROGRAM_FOLDER"), path("prog"));
    // The same machine folder leads the child to the lock file that is held here.
    env.insert(QStringLiteral("TANDREL_MACHINE_FOLDER"), path("machine"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(DOCKHAND_BINARY), {});
    // The child has to end by itself within 20 seconds; one that showed a window or a message box
    // would still be running.
    ASSERT_TRUE(second.waitForFinished(20000));
    ::close(fd);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    // It still records its version.
    EXPECT_FALSE(
        ReadIni(QStringLiteral("Version"), QStringLiteral("Dockhand"), MachineFile(QStringLiteral("Orvane.ini")))
            .isEmpty());
}

} // namespace
} // namespace tandrel
