// The main program's sync window, offscreen and logged on as the test login:
// its loading, its folder choice and rebuild, and whole HotSyncs of
// simulated handhelds through it, on the real database.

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
#include "common/widgets/modForms.h"
#include "common/widgets/NumberEdit.h"
#include "handheld/clsPDAEvent.h"
#include "handheld/session/HandheldDevice.h"
#include "handheld/session/HotSyncManager.h"
#include "handheld/session/SatForms.h"
#include "handheld/session/SyncFolder.h"
#include "handheld/windows/frmSatelliteForms2.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace tandrel {
namespace {

using session::HandheldDevice;
using session::HotSyncManager;
using session::RecordKind;
using session::SyncOptions;
using session::SyncResult;

test::TestDatabase& db() { return test::TestDatabase::instance(); }
// The same four letters stand in the package folder "Palm (0100 - QKM2)" and in the file prefix
// EQKM20100_ that the tests below spell out, so a change here has to be made in those strings too.
const QString kTechnicians = QStringLiteral("QKM2");
PromptService& prompts() { return PromptService::instance(); }

const QString kVersion = QStringLiteral(TANDREL_VERSION);
// Only needs to differ from TANDREL_VERSION: a handheld made with it is one whose application the
// sync replaces, which the cases see in its installed version afterwards.
const QString kOldVersion = QStringLiteral("0.9.0");

// Work records of 1001 at MAIN as a technician types them.
std::vector<std::pair<QString, QString>> WorkFields(const QString& workOrder, const QString& problem) {
    // One hour and thirty minutes of completed work. The refused-record case relies on this time
    // when it stores a clashing record of 15 under the same id.
    return {{"MajorLoc", "MAIN"}, {"EmployeeNo", "1001"}, {"WorkReqNo", workOrder}, {"CompDate", "03/10/2025"},
            {"CompTime", "14:30"}, {"WorkHours", "1"},     {"WorkMin", "30"},         {"WorkType", "CM"},
            {"WorkGroup", "BIOMED"}, {"Problem", problem}, {"Completed", "True"}};
}

// Each test gets a temporary folder holding the program, machine, package and sync folders, and a
// window opened in an MDI area without a main form. A test changes the ini or the files first,
// calls open(), then plays a handheld with makeDevice() and syncDevice(). The handheld's state
// passes between these calls through its folder on disk, and results are read from the window's
// log, the database and that folder. Whatever the window reads as it loads must be in place before
// open().
class SyncWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Seeding is done once for the suite; what the HotSyncs add is taken away before each test
        // by ClearUploads in SetUp. The suite of SyncCases inherits this function and runs it
        // again for itself.
        test::SeedHandhelds();
        // The driver manager's registry is written once, at the first
        // connection, into the program folder of that moment, and named for
        // the rest of the process. Each test below has a program folder of
        // its own that goes with the test, so the first connection is made
        // here, with the process's own: else every connection after the
        // first test's pooled ones fails to find its driver.
        db().useForOdbc();
        ASSERT_TRUE(OdbcConnect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.DSN));
    }

    void SetUp() override {
        db().useForOdbc();
        // The driver registry named by the first connection outlives each test.
        const QString registry = qEnvironmentVariable("ODBCSYSINI");
        // Passes when no registry is named, or when the named folder still holds its odbcinst.ini.
        // A first connection made inside a test's temporary folder would fail here in the next
        // test, with the folder's name shown, instead of later as a driver that cannot be found.
        ASSERT_TRUE(registry.isEmpty() || QFileInfo::exists(registry + QStringLiteral("/odbcinst.ini")))
            << registry.toStdString();
        db().loginWorksAt({QStringLiteral("MAIN")});
        test::ClearUploads();
        // Questions and file choices are answered from the queue the test fills, so no dialog
        // waits for a user. The clear that follows drops answers and records left by the test
        // before, which would otherwise shift the positions the tests look at.
        prompts().setScripted(true);
        prompts().clear();
        SetProgramFolder(path("prog"));
        SetMachineFolder(path("machine"));
        // Names a folder inside the test's own folder, which SetUp does not create. A HotSync
        // folder that happens to exist on the machine running the tests is therefore not the one
        // this variable leads to.
        qputenv("TANDREL_HOTSYNC_FOLDER", path("nosync").toUtf8());
        // The tests work on a copy because some of them delete from it: the TRFLOOR templates in
        // one, Update_Handheld.bat in another.
        test::CopyFolder(QStringLiteral(TANDREL_PACKAGE_FOLDER), path("palmpilot"));
        gUserIni = path("user.ini");
        // The slash at the end is part of the value: file names are appended to gPalmFolder by
        // plain joining, as in gPalmFolder + "EQKM20100_TRROOM.PDB".
        gPalmFolder = path("prog/Users/tester/palmpilot") + QLatin1Char('/');
        QDir().mkpath(gPalmFolder);
        session::MakeSyncFolder(sync());
        // The window takes its folder from this entry as it opens. A test that wants another start
        // overwrites the entry before calling open().
        WriteIni(QStringLiteral("Hotsync"), QStringLiteral("Directory"), sync(), gUserIni);
        area.resize(900, 700);
        MdiHost host;
        host.area = &area;
        SetMdiHost(host);
    }

    // The window is closed first, while its host and folders are still set, since closing writes
    // the PM Days back to the user ini. The temporary folder is removed only when the fixture is
    // destroyed, after this function. The process-wide settings are then reset so that they do not
    // point into a folder that is gone.
    void TearDown() override {
        if (window) {
            window->cmdClose->click();
            QApplication::processEvents();
        }
        SetMdiHost({});
        SetProgramFolder({});
        SetMachineFolder({});
        qunsetenv("TANDREL_HOTSYNC_FOLDER");
        prompts().setScripted(false);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString sync() const { return path("sync"); }
    QString device() const { return path("device"); }

    bool open() {
        // The pointer is a QPointer, so it turns null by itself when the form is deleted on
        // closing. The tests use that to tell a closed window from one that refused to close.
        window = new frmSatelliteForms2();
        const bool shown = ShowChildForm(window);
        // TearDown clicks the close button of any window still pointed to, so a form that did not
        // open must not stay in the pointer.
        if (!shown)
            window = nullptr;
        return shown;
    }
    QStringList logList() const { return window->LogList().Lines(); }

    // Pat Jones's handheld with the serial of 1001 at MAIN, two pieces of
    // work on work orders 100 and 101 and a part used on 100.
    void makeDevice(const QString& version, const QString& serial = QStringLiteral("SN-MAIN"),
                    const QString& folder = {}) {
        // An empty folder means the default device folder. The case with two handhelds passes a
        // folder of its own for the first, so that the second starts from fresh tables.
        const QString at = folder.isEmpty() ? device() : folder;
        HandheldDevice::Create(at, QStringLiteral("Pat Jones"), serial, kTechnicians, version,
                               QStringLiteral("MAIN"));
        // This object ends with the function. syncDevice and the checks open the same folder again
        // with objects of their own and see the records entered here.
        HandheldDevice d(at);
        d.Enter(RecordKind::Work, WorkFields(QStringLiteral("100"), QStringLiteral("Pump alarms")));
        d.Enter(RecordKind::Work, WorkFields(QStringLiteral("101"), QStringLiteral("Monitor checked")));
        d.Enter(RecordKind::Part, {{"EmpNo", "1001"}, {"WorkReqNo", "100"}, {"PartNumber", "FUSE-5A"},
                                   {"Quantity", "2"}});
    }

    // Plays the handheld in this process against the window that is already open. The sync folder
    // in the options is overwritten, so callers set only the other options, such as failTransfer.
    SyncResult syncDevice(SyncOptions options = {}, const QString& folder = {}) {
        HandheldDevice d(folder.isEmpty() ? device() : folder);
        options.syncFolder = sync();
        HotSyncManager manager;
        return manager.Sync(d, options);
    }

    QStringList workActivity() {
        // In SQL, joining text with null gives null, so without coalesce an event lacking a
        // description would lose its work order number as well. Sorting by the joined text puts
        // "100:Pump alarms" before "101:Monitor checked", the order the tests compare with.
        return db().query(QStringLiteral("SELECT workreqno || ':' || coalesce(description, '') FROM event "
                                         "WHERE lastupdateuser = 'DBO' ORDER BY 1"));
    }

    QTemporaryDir dir;
    QMdiArea area;
    QPointer<frmSatelliteForms2> window;
};

// ---- loading ----

TEST_F(SyncWindow, LoadsItsCaptionLogListTemplatesFolderAndDays) {
    // 14 must be in the ini before the window opens to show up in txtDays. 21 is set later by
    // hand, so the last check cannot be met by the value written here.
    WriteIni(QStringLiteral("Palm Pilot"), QStringLiteral("PM Days"), QStringLiteral("14"), gUserIni);
    ASSERT_TRUE(open()) << test::ShownMessages();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Palm Pilot Sync"));
    EXPECT_EQ(window->flxLog->cols(), 1);
    EXPECT_EQ(window->flxLog->textMatrix(0, 0), QStringLiteral("Message"));
    EXPECT_TRUE(logList().isEmpty()) << logList().join('\n').toStdString();
    EXPECT_EQ(window->txtHotsyncDir->text(), sync());
    EXPECT_TRUE(window->SatForms().IsHolding());
    EXPECT_TRUE(window->SatForms().Enabled());
    EXPECT_EQ(window->txtDays->value(), 14);
    for (const QString& table : HandheldTables())
        EXPECT_TRUE(QFile::exists(gPalmFolder + QStringLiteral("EQKM20100_") + table + QStringLiteral(".PDB")))
            << table.toStdString();
    // The days go back as a whole number when the window closes.
    window->txtDays->setValue(21);
    window->cmdClose->click();
    // The close is finished only when the pending events have run; the null pointer and the ini
    // entry are checked after that.
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(ReadIni(QStringLiteral("Palm Pilot"), QStringLiteral("PM Days"), gUserIni), QStringLiteral("21"));
}

TEST_F(SyncWindow, AMissingTemplateIsLoggedAndTheOthersAreCopied) {
    // TRFLOOR is removed from three places before the window opens: the package folder, the MDB
    // and the PDB beside it. Only the first must have existed, which proves that the path with its
    // spaces and brackets is spelled right; the other two removals may find nothing.
    const QString pkg = path("palmpilot/AppPkg/Palm (0100 - QKM2)/EQKM20100_TRFLOOR.PDB");
    ASSERT_TRUE(QFile::remove(pkg));
    QFile::remove(path("palmpilot/TRFLOOR.MDB"));
    QFile::remove(path("palmpilot/EQKM20100_TRFLOOR.PDB"));
    ASSERT_TRUE(open()) << test::ShownMessages();
    // Exactly one line shows both halves of the rule: the missing table is reported, and the
    // tables that were copied add no line. Only the end of the message is compared, so its
    // beginning may vary.
    ASSERT_EQ(logList().size(), 1) << logList().join('\n').toStdString();
    EXPECT_TRUE(logList().at(0).endsWith(QStringLiteral(" [TRFLOOR]\nSynchronization not recommended.")))
        << logList().at(0).toStdString();
    EXPECT_FALSE(QFile::exists(gPalmFolder + QStringLiteral("EQKM20100_TRFLOOR.PDB")));
    EXPECT_TRUE(QFile::exists(gPalmFolder + QStringLiteral("EQKM20100_TRROOM.PDB")));
}

TEST_F(SyncWindow, WithoutASyncFolderTheFallbacksAreTriedThenTheChoice) {
    // The folder "gone" is not created, so the stored entry leads nowhere and the window has to
    // look further.
    WriteIni(QStringLiteral("Hotsync"), QStringLiteral("Directory"), path("gone"), gUserIni);
    // A fallback folder is shown but not stored.
    const QString fallback = FallbackHotSyncFolders().at(0);
    session::MakeSyncFolder(fallback);
    ASSERT_TRUE(open()) << test::ShownMessages();
    EXPECT_EQ(window->txtHotsyncDir->text(), fallback);
    EXPECT_EQ(window->SatForms().HeldFolder(), fallback);
    // The entry still names the missing folder after a fallback was used. The second opening below
    // therefore starts from the same stored value as the first.
    EXPECT_EQ(ReadIni(QStringLiteral("Hotsync"), QStringLiteral("Directory"), gUserIni), path("gone"));
    window->cmdClose->click();
    QApplication::processEvents();

    // None found and the choice cancelled: the window does not open.
    QDir(fallback).removeRecursively();
    prompts().clear();
    // An empty optional is the scripted form of cancelling the file choice.
    prompts().queueInput(std::nullopt);
    EXPECT_FALSE(open());
    // Checked as an assertion because the lines after it read the first record. That record must
    // be the file choice; the message about the missing directory follows from its being
    // cancelled.
    ASSERT_FALSE(prompts().recorded().isEmpty());
    EXPECT_EQ(prompts().recorded().at(0).kind, PromptRecord::Kind::OpenFile);
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Hotsync Directory"));
    EXPECT_TRUE(test::MessageTexts().join('\n').contains(
        QStringLiteral("Cannot continue without specifying the HotSync directory.")))
        << test::ShownMessages();
}

TEST_F(SyncWindow, TheFolderChoiceTakesOnlyTheMarkerInAnyCase) {
    ASSERT_TRUE(open());
    const QString other = path("other");
    session::MakeSyncFolder(other);
    const struct {
        const char* name;
        std::optional<QString> chosen;
        QString folder; // afterwards
        bool box;       // the cancel's box
    } cases[] = {
        {"cancel", std::nullopt, sync(), true},
        {"another file", other + QStringLiteral("/Notepad.exe"), sync(), false},
        {"the marker in lower case", other + QStringLiteral("/hotsync.exe"), other, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts().clear();
        prompts().queueInput(c.chosen);
        window->cmdHotsyncDir->click();
        // The text box, the folder the session holds and the ini entry are compared with the same
        // value, so a choice that reached only some of them fails.
        EXPECT_EQ(window->txtHotsyncDir->text(), c.folder);
        EXPECT_EQ(window->SatForms().HeldFolder(), c.folder);
        EXPECT_EQ(ReadIni(QStringLiteral("Hotsync"), QStringLiteral("Directory"), gUserIni), c.folder);
        EXPECT_EQ(test::MessageTexts(),
                  c.box ? QStringList{QStringLiteral("Cannot continue without specifying the HotSync directory.")}
                        : QStringList{});
    }
}

TEST_F(SyncWindow, TheRebuildAsksAndSaysWhenItsScriptIsMissing) {
    ASSERT_TRUE(open());
    prompts().clear();
    prompts().queueAnswer(MsgResult::No);
    window->cmdUpdatePalm->click();
    // With the answer No, the question is the only prompt. A second one would mean the rebuild had
    // gone on.
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Rebuild Palm Pilot?"));
    EXPECT_EQ(prompts().recorded().at(0).buttons, MsgButtons::YesNo);
    EXPECT_EQ(prompts().recorded().at(0).icon, MsgIcon::Question);
    EXPECT_EQ(prompts().recorded().at(0).text,
              QStringLiteral("This feature will update the Tandrel software which is on the Palm Pilot. Any Tandrel "
                             "data currently on the unit will NOT be deleted. If you wish to continue, press YES."));

    ASSERT_TRUE(QFile::remove(path("palmpilot/Update_Handheld.bat")));
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    window->cmdUpdatePalm->click();
    // Text 0 is the question answered with Yes, and text 1 is the complaint about the script.
    // value() gives an empty string when there is no second message, so the comparison fails
    // instead of reading past the end.
    EXPECT_EQ(test::MessageTexts().value(1),
              QStringLiteral("The system is unable to rebuild the palm pilot because the following file could not be "
                             "found. {") +
                  QDir::cleanPath(path("palmpilot/Update_Handheld.bat")) + QLatin1Char('}'));
}

// ---- whole HotSyncs ----

TEST_F(SyncWindow, ASyncStoresTheWorkAndSendsTheTablesAndTheLogSaysEachStep) {
    makeDevice(kVersion);
    ASSERT_TRUE(open());
    const SyncResult result = syncDevice();
    EXPECT_EQ(result.end, SyncResult::End::Whole) << result.message.toStdString();
    EXPECT_EQ(workActivity(), (QStringList{"100:Pump alarms", "101:Monitor checked"}));
    const QStringList lines = logList();
    EXPECT_EQ(lines.value(0), QStringLiteral("All operations were successfull")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Running stored procedure: sp_xferTRevent")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Success Uploading: ...EQKM20100_TREVENT.PDB")) ||
                lines.join('\n').contains(QStringLiteral("Success Uploading: ...")));
    HandheldDevice d(device());
    // The work and parts tables come back empty because their records are now in the database,
    // while TRWORKRE has been refilled. Checking both tells a real exchange from a handheld that
    // was merely wiped.
    EXPECT_TRUE(d.Rows(QStringLiteral("TREVENT")).isEmpty());
    EXPECT_TRUE(d.Rows(QStringLiteral("TRUPARTS")).isEmpty());
    EXPECT_FALSE(d.Rows(QStringLiteral("TRWORKRE")).isEmpty());
    EXPECT_EQ(d.Version(kTechnicians), kVersion);

    // Pictures go to the working directory, not to the temporary folder, so they remain after the
    // test.
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    window->resize(640, 520);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QDir::current().filePath(QStringLiteral("screenshots/frmSatelliteForms2.png"))));
}

// handheldsim in a process of its own plays the handheld, as a technician's
// HotSync at this PC does, while the window is open here.
TEST_F(SyncWindow, AHandheldsimSyncWhileTheWindowIsOpenAndACloseDuringItIsRefused) {
    makeDevice(kOldVersion);
    ASSERT_TRUE(open());
    // The frame is kept in a pointer of its own, so the handler below can tell a closed frame from
    // a living form and look for it in the MDI area.
    QPointer<QMdiSubWindow> shown = window->frame();
    ASSERT_TRUE(shown);

    // A close asked for once the first upload is in, and again at the end's
    // notice, while the session still stands.
    int closesAsked = 0;
    bool openAfterEachClose = true;
    QObject::connect(&window->SatForms(), &session::SatForms::HotSyncStatus, window, [&](int phase, int) {
        if (phase != 3 && phase != 2)
            return;
        // Phase 3 is reported more than once in a run, and only its first report asks for a close.
        // The count goes to 1 there and to 2 at phase 2, the end, which is why two refusals are
        // expected in the log.
        if (phase == 3 && closesAsked > 0)
            return;
        ++closesAsked;
        window->cmdClose->click();
        QApplication::processEvents();
        // Joined with its own earlier value, the flag stays false once a close has gone through,
        // even if a later look would pass.
        openAfterEachClose = openAfterEachClose && !window.isNull() && shown && area.subWindowList().contains(shown);
    });

    QProcess sim;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fault point set in the environment of the test run would otherwise be handed on to the
    // simulator and end it early.
    env.remove(QStringLiteral("TANDREL_HANDHELD_FAULT"));
    sim.setProcessEnvironment(env);
    sim.start(QStringLiteral(HANDHELDSIM_BINARY),
              {QStringLiteral("sync"), device(), QStringLiteral("--folder"), sync()});
    ASSERT_TRUE(sim.waitForStarted(10000));
    // An event loop is needed here, not a blocking wait for the process: the window lives in this
    // thread and must handle the HotSync's events while the simulator waits for its answers.
    QEventLoop loop;
    QObject::connect(&sim, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // The simulator may already have ended while its start was awaited. Its finished signal would
    // then have been missed, and the loop would run until the 60 second limit.
    if (sim.state() != QProcess::NotRunning)
        loop.exec();
    ASSERT_EQ(sim.state(), QProcess::NotRunning) << "handheldsim did not end";
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0) << sim.readAllStandardOutput().toStdString()
                                 << sim.readAllStandardError().toStdString();

    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(closesAsked, 2);
    EXPECT_TRUE(openAfterEachClose);
    const QStringList lines = logList();
    const std::string text = lines.join('\n').toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("Cannot close form while hotsynching")), 2) << text;
    EXPECT_TRUE(lines.contains(QStringLiteral("Automatically updating the software on the palm pilot..."))) << text;
    EXPECT_EQ(workActivity(), (QStringList{"100:Pump alarms", "101:Monitor checked"}));
    HandheldDevice d(device());
    EXPECT_TRUE(d.Rows(QStringLiteral("TREVENT")).isEmpty());
    EXPECT_FALSE(d.Rows(QStringLiteral("TRWORKRE")).isEmpty());
    EXPECT_EQ(d.Version(kTechnicians), kVersion);

    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    window->resize(640, 520);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(
        QDir::current().filePath(QStringLiteral("screenshots/frmSatelliteForms2_handheldsim.png"))));

    // Once the session is over the window closes.
    window->cmdClose->click();
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull());
}

// ---- the edge cases of a HotSync, each a whole sync of a simulated device ----

struct SyncCase {
    std::string name;
    QString version = kVersion; // the device's application
    bool upgrade = false;       // chkUpgrade
    bool initialize = false;    // chkInitialize
    // Zero fails no upload; counting starts at 1.
    int failTransfer = 0;       // the upload of that number fails
    bool refusedRecord = false; // one work record the database refuses
    bool emptyConfig = false;   // the device's TRCONFIG holds no row
    bool secondDevice = false;  // another device synced first in the same window
    bool manyUsers = false;     // 1000 other users in the sync folder before this one
    // Afterwards:
    QString versionAfter = kVersion; // the device's installed version
    int workLeft = 0;                // TREVENT rows still on the device
    int activity = 2;                // work activity made by this device's sync
    bool installs = false;           // "Automatically updating ..." logged
    bool serialLine = false;         // "Serial number not found. ..." logged
    bool downloads = true;           // TRWORKRE reached the device
    QString outcome = QStringLiteral("All operations were successfull");
};

// Found by the test library when it prints a parameter; without it, a failure would show the bytes
// of the structure instead of the case's name.
void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

class SyncCases : public SyncWindow, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(SyncCases, TheDeviceAfterTheSessionHoldsWhatTheRunSent) {
    const SyncCase& c = GetParam();
    // Opened before any handheld is made, so that with two handhelds both go through the same
    // window and anything it kept from the first would show in the second.
    ASSERT_TRUE(open());
    if (c.secondDevice) {
        makeDevice(kVersion, QStringLiteral("SN-MAIN"), path("first"));
        ASSERT_EQ(syncDevice({}, path("first")).end, SyncResult::End::Whole);
        // The first handheld's work would otherwise be counted as the second's in the activity
        // check.
        test::ClearUploads();
    }
    makeDevice(c.version, c.secondDevice ? QStringLiteral("SN-OTHER") : QStringLiteral("SN-MAIN"));
    if (c.refusedRecord) {
        // The device's second record clashes with one of that id stored
        // before with other values.
        const QStringList ids = test::FileIds(HandheldDevice(device()).TablePath(kTechnicians, "TREVENT"));
        ASSERT_EQ(ids.size(), 2);
        clsPDAEvent earlier;
        // Same id, other contents: 15 here against the handheld's 1 hour 30. Equal values would
        // not be a clash but the same record sent twice.
        earlier.ID = ids.at(1);
        earlier.EmployeeNo = QStringLiteral("1001");
        earlier.MajorLoc = QStringLiteral("MAIN");
        earlier.WorkTime = QStringLiteral("15");
        ASSERT_TRUE(earlier.Insert());
    }
    // The second handheld loses its configuration too. If the window still used the serial of the
    // first, the line about the missing serial would be absent and tables would be downloaded.
    if (c.emptyConfig || c.secondDevice) {
        HandheldDevice d(device());
        std::shared_ptr<tables::TableStore> config =
            tables::TableStore::Open(d.TablePath(kTechnicians, QStringLiteral("TRCONFIG")));
        for (qint64 row : config->selectRows())
            config->deleteRow(row);
    }
    // Numbers 0 to 999 make 1000 users, so they take up more than the first 999 places before the
    // handheld's own user is looked for.
    if (c.manyUsers)
        for (int i = 0; i < 1000; ++i)
            session::JoinSyncUsers(sync(), QStringLiteral("Someone %1").arg(i), QStringLiteral("someone%1").arg(i));
    window->chkUpgrade->setChecked(c.upgrade);
    window->chkInitialize->setChecked(c.initialize);

    SyncOptions options;
    options.failTransfer = c.failTransfer;
    const SyncResult result = syncDevice(options);
    // Holds for the failing cases as well: the handheld takes the session's result even when an
    // upload or a record failed. Success or failure is read from the log line below.
    EXPECT_TRUE(result.Taken()) << result.message.toStdString();

    const QStringList lines = logList();
    const std::string shown = lines.join('\n').toStdString();
    EXPECT_EQ(lines.value(0), c.outcome) << shown;
    // Comparing with the flag checks both ways: the line must be there when the case expects it
    // and must be absent when it does not.
    EXPECT_EQ(lines.contains(QStringLiteral("Automatically updating the software on the palm pilot...")), c.installs)
        << shown;
    EXPECT_EQ(lines.contains(QStringLiteral("Serial number not found.  No tables to download.")), c.serialLine)
        << shown;
    EXPECT_EQ(lines.contains(QStringLiteral("Unable to find user's directory. Signatures won't be retrieved.")),
              c.manyUsers)
        << shown;
    // Initialize is good for one HotSync and is unticked by the run, whereas Upgrade stays as the
    // user left it. The buttons must be usable again however the run went.
    EXPECT_FALSE(window->chkInitialize->isChecked());
    EXPECT_EQ(window->chkUpgrade->isChecked(), c.upgrade);
    EXPECT_TRUE(window->cmdUpdatePalm->isEnabled());
    EXPECT_TRUE(window->cmdHotsyncDir->isEnabled());
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM event WHERE lastupdateuser = 'DBO'")),
              QStringList{QString::number(c.activity)});

    HandheldDevice d(device());
    EXPECT_EQ(d.Version(kTechnicians), c.versionAfter);
    EXPECT_EQ(d.Rows(QStringLiteral("TREVENT")).size(), c.workLeft);
    EXPECT_EQ(!d.Rows(QStringLiteral("TRWORKRE")).isEmpty(), c.downloads);
    // The version table names a version for every table it has rows of.
    for (const QString& row : d.Rows(QStringLiteral("TRVERSIO")))
        EXPECT_TRUE(row.contains(QStringLiteral("Version="))) << row.toStdString();
    if (c.downloads) {
        EXPECT_FALSE(d.Rows(QStringLiteral("TRVERSIO")).isEmpty());
    }
}

// Starts from the defaults and lets the case change them. The name becomes part of the test's
// name, so it must be unique and made of letters and digits only.
SyncCase Named(std::string name, std::function<void(SyncCase&)> change) {
    SyncCase c;
    c.name = std::move(name);
    change(c);
    return c;
}

INSTANTIATE_TEST_SUITE_P(Run, SyncCases,
                         ::testing::Values(Named("EqualVersions", [](SyncCase&) {}),
                                           Named("AVersionChange",
                                                 [](SyncCase& c) {
                                                     c.version = kOldVersion;
                                                     c.installs = true;
                                                 }),
                                           Named("UpgradeTicked",
                                                 [](SyncCase& c) {
                                                     // The versions are equal here, so the tick alone
                                                     // causes the installation.
                                                     c.upgrade = true;
                                                     c.installs = true;
                                                 }),
                                           Named("InitializeTicked", [](SyncCase& c) { c.initialize = true; }),
                                           Named("AFailedUpload",
                                                 [](SyncCase& c) {
                                                     // With its first upload failed, the run stores
                                                     // nothing: both work records stay on the handheld,
                                                     // no activity is made and no tables are sent down.
                                                     c.failTransfer = 1;
                                                     c.workLeft = 2;
                                                     c.activity = 0;
                                                     c.serialLine = true;
                                                     c.downloads = false;
                                                     c.outcome = QStringLiteral("Some commands failed.");
                                                 }),
                                           Named("ARefusedRecordWithAVersionChange",
                                                 [](SyncCase& c) {
                                                     c.version = kOldVersion;
                                                     c.refusedRecord = true;
                                                     // The version differs, yet nothing is installed
                                                     // while a record is refused, so installs keeps its
                                                     // default of false. Of the two work records only the
                                                     // refused one remains on the handheld, and the
                                                     // tables are still downloaded.
                                                     c.versionAfter = kOldVersion;
                                                     c.workLeft = 1;
                                                     c.outcome = QStringLiteral("Some commands failed.");
                                                 }),
                                           Named("AnEmptyConfigurationTable",
                                                 [](SyncCase& c) {
                                                     // The outcome keeps its default: a handheld that
                                                     // cannot be identified gets no tables, but the run
                                                     // still counts as successful.
                                                     c.emptyConfig = true;
                                                     c.serialLine = true;
                                                     c.downloads = false;
                                                     // Stored, and kept on the device until a sync that knows it:
                                                     // the receipts keep a second sending from doubling them.
                                                     c.workLeft = 2;
                                                 }),
                                           Named("ASecondHandheldWithoutConfiguration",
                                                 [](SyncCase& c) {
                                                     c.secondDevice = true;
                                                     c.serialLine = true;
                                                     c.downloads = false;
                                                     // Stored, and kept on the device until a sync that knows it:
                                                     // the receipts keep a second sending from doubling them.
                                                     c.workLeft = 2;
                                                 }),
                                           Named("ASyncUserNotAmongTheFirst999",
                                                 [](SyncCase& c) { c.manyUsers = true; })),
                         [](const ::testing::TestParamInfo<SyncCase>& param) { return param.param.name; });

} // namespace
} // namespace tandrel
