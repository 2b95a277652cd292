// The service-request sync program's window and connection dialog,
// offscreen: whole HotSyncs of simulated request handhelds through it on the
// real database, a HotSync cut at every step and the program killed between
// a request's work request and its row's deletion, each followed by a whole
// one (every request is then exactly once a work request), the close guard
// and keys, and the dialog over the program INI file.

#include "RequestFixture.h"

#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/ProtectedText.h"
#include "common/widgets/DataGrid.h"
#include "handheld/session/HandheldDevice.h"
#include "handheld/session/HotSyncManager.h"
#include "handheld/session/SatForms.h"
#include "handheld/session/SyncFolder.h"
#include "Prompts.h"
#include "requestsync/modRequestSync.h"
#include "requestsync/windows/frmConnection.h"
#include "requestsync/windows/frmSatelliteForms2.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace tandrel {
namespace {

using qrt::frmConnection;
using qrt::frmSatelliteForms2;
using session::HandheldDevice;
using session::HotSyncManager;
using session::RecordKind;
using session::SyncOptions;
using session::SyncResult;

// Puts the sync window between a simulated handheld and the database and checks both ends. A
// HotSync test makes a device folder with typed requests, opens the window and runs a
// HotSyncManager over a shared sync folder; then it compares the window's log, the work requests
// in the database and the requests left on the device. The window answers from this process's
// event loop, so events have to run while it takes part. The dialog tests need no HotSync and
// compare the INI file and what is read back from it.
test::TestDatabase& db() { return test::TestDatabase::instance(); }
// The application id the simulated handhelds are made with. The window takes a HotSync of this id;
// one with another id finds no program.
const QString kRequests = QStringLiteral("QRTV");

// The location is the same for each request and no id is given. The tests tell requests apart by
// site, requestor and problem.
std::vector<std::pair<QString, QString>> Typed(const QString& site, const QString& requestor, const QString& problem) {
    return {{"majorloc", site}, {"requestor", requestor}, {"problem", problem}, {"location", "Front desk"}};
}

// Each test gets its own program, machine, sync and device folders under one temporary directory,
// so settings, keys and tables do not pass from one test to the next. What does carry over is the
// database, which SetUp cleans.
class RequestWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::SeedHandhelds();
        // The driver manager's registry is named at the first connection of
        // the process, in the program folder of that moment: made here, with
        // the process's own, so that it outlives each test's folder.
        db().useForOdbc();
        ASSERT_TRUE(OdbcConnect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.DSN));
    }

    // The order matters. The program and machine folders are set before the table folder and the
    // INI path are asked for, and before ProtectText runs, whose key file lies in the machine
    // folder. Prompts are scripted so that a message box does not wait for a click that never
    // comes.
    void SetUp() override {
        db().useForOdbc();
        db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("NORTH")});
        test::ClearRequests();
        PromptService::instance().setScripted(true);
        PromptService::instance().clear();
        SetProgramFolder(path("prog"));
        SetMachineFolder(path("machine"));
        test::MakeRequestTables(qrt::RequestTablesFolder());
        session::MakeSyncFolder(sync());
        writeSettings(db().login(), *ProtectText(db().loginPassword()));
    }

    // The window goes before the folders it works with are reset. A test that has deleted its
    // window itself leaves the QPointer null, so nothing is deleted twice.
    void TearDown() override {
        if (window) {
            window->close();
            delete window;
        }
        SetProgramFolder({});
        SetMachineFolder({});
        PromptService::instance().setScripted(false);
    }

    // Writes the password exactly as given, so the caller decides whether the file holds a
    // protected value or clear text; both kinds are tested.
    void writeSettings(const QString& user, const QString& password) {
        const QString ini = qrt::RequestSyncIniPath();
        const QString s = QStringLiteral("Settings");
        WriteIni(s, QStringLiteral("Server"), db().host(), ini);
        WriteIni(s, QStringLiteral("Port"), db().port(), ini);
        WriteIni(s, QStringLiteral("Database"), db().name(), ini);
        WriteIni(s, QStringLiteral("User"), user, ini);
        WriteIni(s, QStringLiteral("Password"), password, ini);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString sync() const { return path("sync"); }
    QString device() const { return path("device"); }

    // The window is owned by the test and deleted in TearDown. A test that opens more than one has
    // to delete the first itself, since the pointer is simply overwritten here. Form_Load is
    // called by hand, before the window is shown.
    void open() {
        window = new frmSatelliteForms2(sync());
        window->Form_Load();
        window->show();
        QApplication::processEvents();
    }
    QStringList logList() const { return window->LogList().Lines(); }

    // A front desk's handheld at MAIN with requests typed on it.
    void makeDevice(const std::vector<std::vector<std::pair<QString, QString>>>& requests,
                    const QString& serial = QStringLiteral("QRT-1"), const QString& site = QStringLiteral("MAIN")) {
        // Starts from an empty folder, so that a repeated call gives an untouched handheld and not
        // one that still has the tables of the last HotSync.
        QDir(device()).removeRecursively();
        HandheldDevice::Create(device(), QStringLiteral("Front Desk"), serial, kRequests, QStringLiteral("1.0"), site);
        HandheldDevice d(device());
        for (const auto& fields : requests)
            d.Enter(RecordKind::Request, fields);
    }

    // The device is opened anew from its folder for each HotSync, so what one leaves on disk is
    // what the next one finds. The options are taken by value, and the sync folder in them is
    // overwritten.
    SyncResult syncDevice(SyncOptions options = {}) {
        HandheldDevice d(device());
        options.syncFolder = sync();
        HotSyncManager manager;
        return manager.Sync(d, options);
    }

    // Returns the problem texts still on the handheld. A row is a list of NAME=value fields parted
    // by tabs, so one with "PROBLEM=Leak" among its fields gives "Leak". Taking everything after
    // the first equals sign keeps a value that contains one whole.
    QStringList deviceRequests() const {
        QStringList problems;
        for (const QString& row : HandheldDevice(device()).Rows(QStringLiteral("QRTWORKR")))
            for (const QString& field : row.split(QLatin1Char('\t')))
                if (field.startsWith(QLatin1String("PROBLEM="), Qt::CaseInsensitive))
                    problems << field.section(QLatin1Char('='), 1);
        return problems;
    }

    QTemporaryDir dir;
    QPointer<frmSatelliteForms2> window;
};

// ---- whole HotSyncs ----

TEST_F(RequestWindow, ASyncMakesEachRequestAWorkRequestAndRebuildsTheHandheldsTables) {
    // Both requests are for sites the login works at, so nothing is refused and the log can be
    // checked for complete success.
    makeDevice({Typed("MAIN", "Joan", "Door sticks"), Typed("MAIN", "Ann", "No heat in 4B")});
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("QRT Palm Pilot Sync"));
    EXPECT_EQ(window->flxLog->textMatrix(0, 0), QStringLiteral("Message"));
    EXPECT_EQ(window->cmdSettings->text(), QStringLiteral("&Settings [F3]"));
    EXPECT_EQ(window->cmdClose->text(), QStringLiteral("     &Close [F4]"));
    const SyncResult result = syncDevice();
    ASSERT_EQ(result.end, SyncResult::End::Whole) << result.message.toStdString();

    const QStringList lines = logList();
    const std::string shown = lines.join('\n').toStdString();
    // The summary stands in the first line, above the lines for the single files, and the request
    // table is the last of those.
    EXPECT_EQ(lines.value(0), QStringLiteral("All operations were successfull")) << shown;
    // The request table, versions, labels, locations and the six lookups.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Success: .*QRT[A-Z]+\\.MDB$"))).size(), 10) << shown;
    EXPECT_EQ(lines.value(lines.size() - 1),
              QStringLiteral("Success: ") + qrt::RequestTablesFolder() + QStringLiteral("QRTWORKR.MDB"))
        << shown;
    // The list comes back sorted, so Ann stands before Joan although Joan was typed first.
    EXPECT_EQ(test::MadeWorkRequests(), (QStringList{"MAIN|Ann|No heat in 4B", "MAIN|Joan|Door sticks"}));
    EXPECT_TRUE(deviceRequests().isEmpty());
    // They stand in the site's open work orders.
    EXPECT_EQ(db().query(QStringLiteral("SELECT description FROM vopenworkrequest WHERE majorlocid = 'MAIN' "
                                        "AND requestorname IN ('Joan', 'Ann') ORDER BY 1")),
              (QStringList{"Door sticks", "No heat in 4B"}));
    // Opened again to see what was sent back: the two equipment rows of MAIN, and three locations,
    // since QRT-1 is no technician's handheld and gets the active sites.
    HandheldDevice d(device());
    EXPECT_EQ(d.Rows(QStringLiteral("QRTEQUIP")).size(), 2);
    EXPECT_EQ(d.Rows(QStringLiteral("QRTMAJOR")).size(), 3);
    EXPECT_FALSE(window->HotSyncing());
    // The connection lasts for the HotSync only; the window holds none while it waits.
    EXPECT_FALSE(window->Database().IsConnected());

    // The picture is there to be looked at: its saving is checked, its content is not.
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    window->resize(640, 480);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QDir::current().filePath(QStringLiteral("screenshots/Reqferry_sync.png"))));
}

TEST_F(RequestWindow, ARefusedRequestStaysOnTheHandheldWithTheDatabasesReasonLogged) {
    // The site that is refused lies between two that are taken, as the rest has to go on after a
    // refusal.
    makeDevice({Typed("MAIN", "Joan", "Door sticks"), Typed("EAST", "Ann", "No heat"), Typed("NORTH", "Ida", "Leak")});
    open();
    // A refused request is not a failed HotSync: the transfers all work and the end is Whole. The
    // refusal shows in the log and in the row that stays.
    ASSERT_EQ(syncDevice().end, SyncResult::End::Whole);
    const QStringList lines = logList();
    EXPECT_EQ(lines.value(0), QStringLiteral("Some commands failed.")) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("EAST")).size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(test::MadeWorkRequests(), (QStringList{"MAIN|Joan|Door sticks", "NORTH|Ida|Leak"}));
    EXPECT_EQ(deviceRequests(), QStringList{QStringLiteral("No heat")});
}

TEST_F(RequestWindow, AFailedUploadAddsNothingAndSendsNothingBack) {
    makeDevice({Typed("MAIN", "Joan", "Door sticks")});
    open();
    // Fails each of the three transfers from the handheld in turn. The same device serves all
    // three rounds, because a failed one has to leave it as it was. The count of 3 also shows that
    // nothing was queued to go back.
    for (int failing : {1, 2, 3}) {
        SCOPED_TRACE(failing);
        SyncOptions options;
        options.failTransfer = failing;
        const SyncResult result = syncDevice(options);
        EXPECT_EQ(result.end, SyncResult::End::TransferFailed) << result.message.toStdString();
        EXPECT_EQ(result.transfers, 3);
        // Exactly one line in each round: the log starts anew with a HotSync, so the line of the
        // round before is gone.
        EXPECT_EQ(logList(), QStringList{QStringLiteral("Some commands failed.")});
        EXPECT_TRUE(test::MadeWorkRequests().isEmpty());
        EXPECT_EQ(deviceRequests(), QStringList{QStringLiteral("Door sticks")});
        // The location table is still empty on the handheld, so no download reached it.
        EXPECT_TRUE(HandheldDevice(device()).Rows(QStringLiteral("QRTMAJOR")).isEmpty());
    }
}

TEST_F(RequestWindow, WrongSettingsAreLoggedAtEveryEventAndTheHandheldKeepsItsRequests) {
    // The wrong password is protected in the proper way, so reading the settings works and it is
    // the database login that fails.
    writeSettings(db().login(), *ProtectText(QStringLiteral("not the password")));
    makeDevice({Typed("MAIN", "Joan", "Door sticks")});
    open();
    // Nothing is queued: the HotSync ends with the handheld's tables as
    // they were.
    syncDevice();
    EXPECT_FALSE(logList().isEmpty());
    EXPECT_TRUE(logList().at(0).contains(QStringLiteral("password"))) << logList().join('\n').toStdString();
    EXPECT_EQ(deviceRequests(), QStringList{QStringLiteral("Door sticks")});
    EXPECT_TRUE(test::MadeWorkRequests().isEmpty());
}

TEST_F(RequestWindow, AnotherApplicationsHotSyncIsNotTaken) {
    open();
    HandheldDevice::Create(path("tech"), QStringLiteral("Pat Jones"), QStringLiteral("SN-MAIN"), QStringLiteral("QKM2"),
                           QStringLiteral("1.0"), QStringLiteral("MAIN"));
    HandheldDevice tech(path("tech"));
    SyncOptions options;
    options.syncFolder = sync();
    // Nobody will answer this HotSync, so the manager waits just one second for a program instead
    // of its usual time.
    options.greetingMilliseconds = 1000;
    HotSyncManager manager;
    EXPECT_EQ(manager.Sync(tech, options).end, SyncResult::End::NoProgram);
    // The window did not so much as connect or log; a HotSync of another application leaves it
    // untouched.
    EXPECT_TRUE(logList().isEmpty());
    EXPECT_FALSE(window->HotSyncing());
    EXPECT_FALSE(window->Database().IsConnected());
}

TEST_F(RequestWindow, ACloseDuringASyncIsRefusedAndTheKeysPressTheButtons) {
    makeDevice({Typed("MAIN", "Joan", "Door sticks")});
    open();
    int settingsShown = 0;
    // Replaces the opening of the dialog by a counter, as a modal dialog would stop the test at
    // the F3 key below.
    window->showConnection = [&] { ++settingsShown; };
    int closesAsked = 0;
    bool openAfterEachClose = true;
    // Asks for a close from inside the HotSync, at two of its phases. Phase 3 counts the first
    // time only, which keeps the total at two even if it is reported again. The window is the
    // context object, so the connection ends with it.
    QObject::connect(&window->SatForms(), &session::SatForms::HotSyncStatus, window, [&](int phase, int) {
        if ((phase == 3 && closesAsked == 0) || phase == 2) {
            ++closesAsked;
            QTest::keyClick(window, Qt::Key_F4);
            window->close();
            // Tests the pointer before using it, in case the close did delete the window. Once
            // false the value stays false, so a later good phase cannot hide an earlier bad one.
            openAfterEachClose = openAfterEachClose && !window.isNull() && window->isVisible();
        }
    });
    ASSERT_EQ(syncDevice().end, SyncResult::End::Whole);
    EXPECT_EQ(closesAsked, 2);
    EXPECT_TRUE(openAfterEachClose);
    // Two phases, with the F4 key and close() tried in each, make four refusals.
    EXPECT_EQ(logList().count(QStringLiteral("Cannot close form while hotsynching")), 4)
        << logList().join('\n').toStdString();
    EXPECT_EQ(test::MadeWorkRequests().size(), 1);

    // The HotSync is over, so the same keys now do their work, and the close also ends the hold on
    // the handheld side.
    QTest::keyClick(window, Qt::Key_F3);
    EXPECT_EQ(settingsShown, 1);
    QTest::keyClick(window, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->SatForms().IsHolding());
}

// handheldsim in processes of its own makes the handheld, types the
// requests and syncs it, as a front desk's HotSync at this PC does, while
// the window is open here.
TEST_F(RequestWindow, AHandheldsimHandheldSyncedWhileTheWindowIsOpen) {
    open();
    // Runs one command of the simulator to its end and expects exit code 0.
    auto sim = [&](const QStringList& arguments) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A fault setting in the environment of the test run would be inherited and could break
        // the simulator's HotSync.
        env.remove(QStringLiteral("TANDREL_HANDHELD_FAULT"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(HANDHELDSIM_BINARY), arguments);
        EXPECT_TRUE(p.waitForStarted(10000));
        // Waits in an event loop and not with waitForFinished, because the window in this process
        // has to answer the HotSync that the other process runs. A blocking wait would leave both
        // sides waiting.
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        // Ends the wait after a minute, so a simulator that hangs fails the state check below
        // instead of stopping the test run.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // The process may have finished before the signal was connected; without this test the
        // loop would then sit out the full minute.
        if (p.state() != QProcess::NotRunning)
            loop.exec();
        EXPECT_EQ(p.state(), QProcess::NotRunning);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
    };
    // The handheld belongs to NORTH but has one request for each site: the site of a request comes
    // from its own row, while the lookups follow the handheld.
    sim({"create", device(), "--user", "Front Desk", "--serial", "QRT-7", "--app", "QRTV", "--site", "NORTH"});
    sim({"enter", device(), "request", "majorloc=NORTH", "requestor=Ida", "problem=Sink blocked", "minorloc=ICU"});
    sim({"enter", device(), "request", "majorloc=MAIN", "requestor=Joan", "problem=Door sticks"});
    sim({"sync", device(), "--folder", sync()});

    EXPECT_EQ(logList().value(0), QStringLiteral("All operations were successfull"))
        << logList().join('\n').toStdString();
    EXPECT_EQ(test::MadeWorkRequests(), (QStringList{"MAIN|Joan|Door sticks", "NORTH|Ida|Sink blocked"}));
    EXPECT_TRUE(deviceRequests().isEmpty());
    // NORTH's lookups went to the handheld of NORTH.
    const QStringList minors = HandheldDevice(device()).Rows(QStringLiteral("QRTMINOR"));
    ASSERT_EQ(minors.size(), 2);
    EXPECT_TRUE(minors.at(0).contains(QStringLiteral("NORTH"))) << minors.at(0).toStdString();
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    window->resize(640, 480);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QDir::current().filePath(QStringLiteral("screenshots/Reqferry_handheldsim.png"))));
}

// ---- cut and killed ----

TEST_F(RequestWindow, ASyncCutAtAnyStepThenAWholeOneMakesEachRequestOnce) {
    const std::vector<std::vector<std::pair<QString, QString>>> typed = {
        Typed("MAIN", "Joan", "Door sticks"), Typed("EAST", "Ann", "No heat"), Typed("NORTH", "Ida", "Leak")};
    open();
    // One uncut HotSync first, to learn how many steps there are. The loop then cuts after each
    // step but the last.
    makeDevice(typed);
    const SyncResult whole = syncDevice();
    ASSERT_TRUE(whole.Taken()) << whole.message.toStdString();
    const int steps = whole.steps;
    // Keeps the loop from passing with little or nothing tested if the step count ever shrinks.
    ASSERT_GT(steps, 5);
    for (int step = 1; step < steps; ++step) {
        SCOPED_TRACE(::testing::Message() << "cut after step " << step);
        // Both sides start afresh for each cut. Clearing the requests matters as much as the new
        // device, which is made with the same serial and the same requests each time.
        test::ClearRequests();
        makeDevice(typed);
        SyncOptions cut;
        cut.cutAfter = step;
        EXPECT_EQ(syncDevice(cut).end, SyncResult::End::Cut);
        // The end of the HotSync that failed reaches the window after the
        // handheld has gone.
        for (int i = 0; i < 500 && window->SatForms().InHotSync(); ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        // Never twice, whatever was reached.
        for (const QString& made : test::MadeWorkRequests())
            EXPECT_EQ(test::MadeWorkRequests().count(made), 1);
        // The shortened request table never reaches the handheld in a cut HotSync, so all three
        // rows are still there, even those already made. The next HotSync has to recognise them.
        EXPECT_EQ(deviceRequests().size(), 3);
        EXPECT_FALSE(window->HotSyncing());
        const SyncResult again = syncDevice();
        ASSERT_TRUE(again.Taken()) << again.message.toStdString() << " " << int(again.end);
        // Where the cut came after some were made, those only leave the table; the others are made
        // now. The request for EAST is refused as before and stays.
        EXPECT_EQ(test::MadeWorkRequests(), (QStringList{"MAIN|Joan|Door sticks", "NORTH|Ida|Leak"}));
        EXPECT_EQ(deviceRequests(), QStringList{QStringLiteral("No heat")});
    }
}

TEST_F(RequestWindow, TheProgramKilledBetweenAnAddAndItsRowsDeletionDoublesNothing) {
    const std::vector<std::vector<std::pair<QString, QString>>> typed = {
        Typed("MAIN", "Joan", "Door sticks"), Typed("MAIN", "Ann", "No heat"), Typed("NORTH", "Ida", "Leak")};
    // A password typed into the file in clear: the program uses it and
    // stores it protected as it starts.
    writeSettings(db().login(), db().loginPassword());
    // Ends the program at a different point of the upload in each round: after an add whose row is
    // still in the table, or after a row's deletion while the handheld still has its old copy.
    for (const char* fault : {"after-add:1", "after-add:2", "after-delete:2"}) {
        SCOPED_TRACE(fault);
        test::ClearRequests();
        makeDevice(typed);
        QProcess reqferry;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the separate program at this test's folders, so that it reads the settings
        // written above and meets the handheld in the same sync folder.
        env.insert(QStringLiteral("TANDREL_PROGRAM_FOLDER"), path("prog"));
        env.insert(QStringLiteral("TANDREL_MACHINE_FOLDER"), path("machine"));
        env.insert(QStringLiteral("TANDREL_HOTSYNC_FOLDER"), sync());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TANDREL_HANDHELD_FAULT"), QLatin1String(fault));
        reqferry.setProcessEnvironment(env);
        // Passes the program's output straight through, so it shows in the test's own output.
        reqferry.setProcessChannelMode(QProcess::ForwardedChannels);
        reqferry.start(QStringLiteral(REQFERRY_BINARY), {});
        ASSERT_TRUE(reqferry.waitForStarted(10000));
        SyncResult killed;
        // The program has started but may not be listening yet, in which case the HotSync ends
        // with NoProgram and leaves the handheld as it was. It is tried up to 100 times with a
        // pause of 100 ms; any other end is the one being tested.
        for (int tries = 0; tries < 100; ++tries) {
            killed = syncDevice();
            if (killed.end != SyncResult::End::NoProgram)
                break;
            QThread::msleep(100);
        }
        EXPECT_EQ(killed.end, SyncResult::End::ProgramGone) << killed.message.toStdString();
        // Its end may have been seen while the HotSync ran.
        if (reqferry.state() != QProcess::NotRunning)
            ASSERT_TRUE(reqferry.waitForFinished(20000));
        // Shows that the program really was killed at the fault and did not close in the normal
        // way, which would make the rest of the round prove nothing.
        EXPECT_EQ(reqferry.exitStatus(), QProcess::CrashExit);
        EXPECT_TRUE(IsProtected(qrt::ReadRequestSetting(QStringLiteral("Password"))));
        // Nothing went back before the kill, so the handheld offers all three requests again.
        EXPECT_EQ(deviceRequests().size(), 3);

        // The window in this process now takes the place of the killed program. It shares nothing
        // with it but the database, the settings and the table files, so the receipts in the
        // database are what keeps a request from being made twice.
        open();
        ASSERT_TRUE(syncDevice().Taken());
        EXPECT_EQ(test::MadeWorkRequests(),
                  (QStringList{"MAIN|Ann|No heat", "MAIN|Joan|Door sticks", "NORTH|Ida|Leak"}));
        EXPECT_TRUE(deviceRequests().isEmpty());
        window->close();
        // Deleted here so that the next round's program is the only one to take the HotSync, and
        // so that open() does not overwrite a live pointer.
        delete window;
    }
}

// ---- the connection settings dialog ----

TEST_F(RequestWindow, TheDialogWithoutAFileShowsFourEmptyBoxesAndOKWritesThem) {
    // SetUp wrote the settings file; this test needs the state before the first start.
    QFile::remove(qrt::RequestSyncIniPath());
    {
        frmConnection dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connection Settings"));
        for (QLineEdit* box : {dialog.txtServer, dialog.txtDatabase, dialog.txtUser, dialog.txtPassword})
            EXPECT_TRUE(box->text().isEmpty());
        // Looking at the dialog must not create the file; only OK does.
        EXPECT_FALSE(QFile::exists(qrt::RequestSyncIniPath()));
        EXPECT_EQ(dialog.txtPassword->echoMode(), QLineEdit::Password);
        // The blanks in front and the semicolon in the password are chosen to show that neither is
        // trimmed or cut off on the way through the file.
        dialog.txtServer->setText(QStringLiteral("  dbhost"));
        dialog.txtPassword->setText(QStringLiteral("s3cret;x"));
        dialog.show();
        ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
        EXPECT_TRUE(
            dialog.grab().save(QDir::current().filePath(QStringLiteral("screenshots/Reqferry_frmConnection.png"))));
        dialog.cmdOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    QFile file(qrt::RequestSyncIniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("Server=  dbhost")) << text.toStdString();
    // Boxes left empty are written as keys with nothing after the equals sign, each line ending in
    // CR LF.
    EXPECT_TRUE(text.contains("User=\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Database=\r\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("s3cret")) << text.toStdString();
    EXPECT_TRUE(IsProtected(qrt::ReadRequestSetting(QStringLiteral("Password"))));
    // Reading the settings undoes the protection, so the password comes back as typed, semicolon
    // included.
    EXPECT_EQ(qrt::ReadRequestConnectionSettings().password, QStringLiteral("s3cret;x"));
}

// The machine's key cannot be used (a key file others may read): the
// password is not written in the clear, nothing is saved and the dialog
// stays open saying so.
TEST_F(RequestWindow, OKWithAPasswordThatCannotBeProtectedSavesNothingAndSaysSo) {
    QFile::remove(qrt::RequestSyncIniPath());
    // Puts a key file of the test's own in the machine folder. The old one is removed first, since
    // SetUp has already protected a password with a key there.
    const QString key = QDir(path("machine")).filePath(QString::fromLatin1(kProtectionKeyFile));
    QFile::remove(key);
    {
        QFile open(key);
        ASSERT_TRUE(open.open(QIODevice::WriteOnly));
        open.write(QByteArray(32, 'k'));
    }
    // This permission is what makes the key unusable; the test depends on the file system
    // honouring it.
    ASSERT_TRUE(QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    frmConnection dialog;
    dialog.txtServer->setText(QStringLiteral("dbhost"));
    dialog.txtPassword->setText(QStringLiteral("s3cret"));
    // Drops earlier prompts so that the single message counted below comes from this click.
    PromptService::instance().clear();
    dialog.cmdOK->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(test::MessageTexts().size(), 1);
    EXPECT_TRUE(test::MessageTexts().at(0).contains(QStringLiteral("Nothing was saved"))) << test::ShownMessages();
    // The server name was fine, yet it is not written either: the settings are saved together or
    // not at all.
    EXPECT_FALSE(QFile::exists(qrt::RequestSyncIniPath()));
    QFile::remove(key);
}

TEST_F(RequestWindow, CancelWritesNothingAndAClearLegacyPasswordIsShownUsedAndRewrittenProtected) {
    writeSettings(db().login(), db().loginPassword());
    QFile file(qrt::RequestSyncIniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept as raw bytes, so that any rewriting of the file would show, including a clear password
    // turned into a protected one by merely opening the dialog.
    const QByteArray before = file.readAll();
    file.close();
    {
        frmConnection dialog;
        EXPECT_EQ(dialog.txtPassword->text(), db().loginPassword());
        EXPECT_EQ(dialog.txtUser->text(), db().login());
        // Changes a box so that Cancel has something to discard.
        dialog.txtUser->setText(QStringLiteral("someone else"));
        dialog.cmdCancel->click();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // The clear value connects.
    makeDevice({Typed("MAIN", "Joan", "Door sticks")});
    open();
    ASSERT_EQ(syncDevice().end, SyncResult::End::Whole);
    EXPECT_EQ(test::MadeWorkRequests().size(), 1);
    {
        // OK without any edit is enough to replace the clear value: the dialog loads it, and
        // saving protects whatever the box holds. This comes after the HotSync, which had to
        // connect with the clear text.
        frmConnection dialog;
        dialog.cmdOK->click();
    }
    const QString stored = qrt::ReadRequestSetting(QStringLiteral("Password"));
    EXPECT_TRUE(IsProtected(stored));
    // Undoing the protection has to give the same password, or the next connection would fail.
    EXPECT_EQ(UnprotectText(stored), db().loginPassword());
}

} // namespace
} // namespace tandrel
