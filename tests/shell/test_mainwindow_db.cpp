// The main window against the real database: windows opened under the
// permission check, reused and placed; the Window menu; the menus the
// options hide; the commands; exit, log off and change of location.

#include "TestDatabase.h"
#include "ModalScript.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/widgets/VirtualList.h"
#include "common/clsTandrel.h"
#include "common/widgets/modForms.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "shell/frmLogon.h"
#include "shell/frmMainMDI.h"
#include "shell/frmSetLoc.h"
#include "shell/modTANDREL.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// One instance serves the whole program, and the rows loaded for the fixture are shared by its
// tests. A test that changes a row others depend on has to put it back itself.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// A screen for the tests: a fixed size, a caption, and the open work order
// list's bulk operations, which count their calls.
class TestWindow : public ChildForm {
    Q_OBJECT
public:
    // With failLoad set, the window is built normally and fails later, in Form_Load, so the error
    // arises while the window is being opened.
    TestWindow(const QString& name, const QString& caption, int width, bool failLoad = false)
        : ChildForm(name), caption_(caption), width_(width), failLoad_(failLoad) {}
    // The throw comes before the caption and the size are set, so a broken window fails with
    // neither of them applied.
    void Form_Load() override {
        if (failLoad_)
            throw std::runtime_error("the list could not be read");
        setWindowTitle(caption_);
        setMinimumSize(width_, 200);
        resize(width_, 200);
    }
    // Returning false keeps the window open. Tests set refuseClose to play a screen that will not
    // let go, and TearDown clears it again.
    bool Form_QueryUnload() override { return !refuseClose; }
    bool refuseClose = false;
    // Static, so that the count can be read while no window exists. It runs on from test to test
    // and has to be set to 0 before counting.
    static inline int assigned = 0;
    // Q_INVOKABLE puts the method in Qt's meta-object, where it can be found by name without
    // knowing the type TestWindow. The moc include at the end supplies that meta-object.
    Q_INVOKABLE void AssignWorkOrders() { ++assigned; }

private:
    QString caption_;
    int width_;
    bool failLoad_;
};

// The group must exist, because the first value is taken without a check for an empty result. The
// name goes into the SQL as it stands and must hold no quote.
int groupId(const char* name) {
    return db().query(QStringLiteral("SELECT appgroupid FROM appgroup WHERE groupname = '%1'").arg(QLatin1String(name))).first().toInt();
}

// Deleting first leaves one row for the type and name, whatever an earlier call stored. The three
// texts are filled in by one arg call, so a %1 inside the value would not be replaced in turn.
void setOption(const char* type, const char* name, const QString& value) {
    db().exec(QStringLiteral("DELETE FROM setting WHERE settingtype = '%1' AND settingdesc = '%2';"
                             "INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES ('%1', '%2', '%3')")
                  .arg(QLatin1String(type), QLatin1String(name), value));
}

using tandrel::test::WhenModalOpens;

// Filled once by SetUpTestSuite with the login name that createLogin returns. Tests use this and
// not the literal passed in, since the two need not be equal.
QString second;  // a second user, for logging off and on again

// The database rows, the ini file and the registered windows are set up once; the globals, the
// hook for the navigator's width and the recorded prompts are set afresh before each test. The
// main window is a shared instance that the fixture neither creates anew nor deletes.
class MainWindow : public ::testing::Test {
protected:
    // Created on first use and kept until the program ends, because the program folder points to
    // it for all tests of the fixture. QTemporaryDir then removes it.
    static QTemporaryDir& folder() {
        static QTemporaryDir f;
        return f;
    }
    static void SetUpTestSuite() {
        // MenuOptions inherits this function, and the test framework calls it once for each suite.
        // The exchange returns false the first time and true from then on, so the inserts and the
        // new login are not repeated.
        static bool loaded = false;
        if (std::exchange(loaded, true))
            return;
        // The tests rest on these differences: MAIN allows part orders and NORTH does not; group 1
        // may open the frmTest windows, while Clerks gets no permission row. The user has two
        // locations, and the cast of the comparison to int gives MAIN the default 1 and NORTH 0.
        db().exec(QString::fromUtf8(
            "INSERT INTO majorloc (majorlocid, description, allowpartorders) VALUES ('MAIN', 'Main hospital', 1),"
            " ('NORTH', 'North hospital', 0), ('KVPARTS', 'Parts depot', 1);"
            "INSERT INTO appgroup (groupname) VALUES ('Clerks');"
            "INSERT INTO appobject (objectname) VALUES ('frmTestA'), ('frmTestB'), ('frmTestC'), ('frmTestBroken');"
            "INSERT INTO apppermission (appgroupid, appobjectid, allow) SELECT 1, appobjectid, true FROM appobject "
            " WHERE objectname LIKE 'frmTest%';"
            "INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation)"
            " SELECT appuserid, s.site, (s.site = 'MAIN')::int FROM appuser, (VALUES ('MAIN'), ('NORTH')) s (site)"
            " WHERE loginname = '%1'").arg(db().login()));
        // The second user has KVPARTS as the one location and the default, so a logon that takes
        // the default must end there and not at MAIN.
        second = db().createLogin(QStringLiteral("second"), QStringLiteral("Second-pw1"), false);
        db().exec(QStringLiteral("INSERT INTO appuser (firstname, lastname, loginname, appgroupid) VALUES ('S', 'U', '%1', 1);"
                                 "INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation) "
                                 "SELECT appuserid, 'KVPARTS', 1 FROM appuser WHERE loginname = '%1'")
                      .arg(second));
        setOption("TR", "Version", ProgramVersion());
        // The program folder is changed before ProgramFile is asked for the ini path, and the
        // connection values are then written under that path for ReadProgramIni in SetUp.
        SetProgramFolder(folder().path());
        const QString ini = ProgramFile(QStringLiteral("Tandrel32.ini"));
        WriteIni(QStringLiteral("Settings"), QStringLiteral("Server"), db().host(), ini);
        WriteIni(QStringLiteral("Settings"), QStringLiteral("Port"), db().port(), ini);
        WriteIni(QStringLiteral("Settings"), QStringLiteral("Database"), db().name(), ini);
        // A factory is registered under each name, not a window, so a closed screen can be opened
        // again as a new object. The last one differs by its fourth argument, which makes loading
        // fail.
        RegisterChildForm(QStringLiteral("frmTestA"), [] { return new TestWindow(QStringLiteral("frmTestA"), QStringLiteral("Window A"), 300); });
        RegisterChildForm(QStringLiteral("frmTestB"), [] { return new TestWindow(QStringLiteral("frmTestB"), QStringLiteral("Window B"), 500); });
        RegisterChildForm(QStringLiteral("frmTestC"), [] { return new TestWindow(QStringLiteral("frmTestC"), QStringLiteral("Window C"), 400); });
        RegisterChildForm(QStringLiteral("frmTestBroken"),
                          [] { return new TestWindow(QStringLiteral("frmTestBroken"), QStringLiteral("Broken"), 300, true); });
    }

    // useForOdbc is called again after ReadProgramIni so that the test database has the last word
    // on the connection, whatever reading the ini changed.
    void SetUp() override {
        db().useForOdbc();
        ReadProgramIni();
        db().useForOdbc();
        // Group 1 holds the permissions granted above. A test that switches to Clerks need not
        // switch back, because this line does it for the next one.
        OdbcConnectionInfo.AppGroupID = 1;
        OdbcConnectionInfo.AppUserID = db().query(QStringLiteral("SELECT appuserid FROM appuser WHERE loginname = '%1'").arg(db().login())).first().toInt();
        gMajorLocID = QStringLiteral("MAIN");
        gMajorLocName = QStringLiteral("Main hospital");
        gVersion = ProgramVersion();
        gFacade = std::make_unique<clsTandrel>();
        // The same window comes back each time, possibly hidden by an exit test, so it is sized
        // and shown again. The fixed width leaves room for the placement checks.
        main = frmMainMDI::instance();
        main->resize(1200, 700);
        main->show();
        // The hook is static and would carry over from an earlier test. When it is empty, new
        // windows are placed at the left edge.
        frmMainMDI::navigatorWidth = {};
        // Cleared last, so that the counts and positions in recorded() start with what the test
        // itself causes.
        prompts().clear();
    }
    // A window left refusing would survive its own close and turn up in the next test's list, so
    // the refusal is lifted before closing. The cast gives null for windows of other types, which
    // are closed as they are.
    void TearDown() override {
        for (ChildForm* w : LoadedChildForms()) {
            if (auto* t = qobject_cast<TestWindow*>(w))
                t->refuseClose = false;
            CloseChildForm(w);
        }
        prompts().clear();
    }

    // Gives the entries in menu order with "-" for a separator, so that a test can compare order,
    // captions and separators in one go.
    static QStringList windowMenu() {
        QStringList entries;
        for (QAction* a : frmMainMDI::instance()->windowMenu()->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return entries;
    }

    frmMainMDI* main = nullptr;
};

// The arguments are the navigator's width, the room available and the window's width. With 400,
// 1200 and 900 the window would end at 1300, so it moves left to 1200 - 900 = 300. With 800 it
// ends at exactly 1200 and stays at 400.
TEST(Placement, GoesRightOfTheNavigatorOrToTheRightEdge) {
    EXPECT_EQ(ChildFormLeft(0, 1200, 600), 0);
    EXPECT_EQ(ChildFormLeft(400, 1200, 600), 400);
    EXPECT_EQ(ChildFormLeft(400, 1200, 900), 300);
    EXPECT_EQ(ChildFormLeft(400, 1200, 800), 400);  // exactly fits
}

// The text is read as a number, not compared with "1": spaces around it and an exponent are
// accepted, so "1e2" counts as 100 and is yes. "0.0" is zero, and words such as "true" are no
// numbers, so both are no.
TEST(UserIniFlag, OnlyANumberOtherThanZeroIsYes) {
    QTemporaryDir folder;
    gUserIni = folder.filePath(QStringLiteral("user.ini"));
    for (const char* yes : {"1", "-1", " 2 ", "1e2"}) {
        WriteIni(QStringLiteral("User Settings"), QStringLiteral("Flag"), QLatin1String(yes), gUserIni);
        EXPECT_TRUE(GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Flag"))) << yes;
    }
    for (const char* no : {"0", "0.0", "", "yes", "true"}) {
        WriteIni(QStringLiteral("User Settings"), QStringLiteral("Flag"), QLatin1String(no), gUserIni);
        EXPECT_FALSE(GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Flag"))) << no;
    }
    // Asking for an absent key answers no and also writes the key with an empty value, which the
    // raw file content then shows.
    EXPECT_FALSE(GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Missing")));
    QFile file(gUserIni);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Missing="));
}

// Clerks has no permission for frmTestA. The refusal must give one message and leave no
// half-opened window in the list.
TEST_F(MainWindow, ARefusedWindowShowsTheMessageAndOpensNothing) {
    OdbcConnectionInfo.AppGroupID = groupId("Clerks");
    EXPECT_FALSE(OpenChildForm(QStringLiteral("frmTestA")));
    EXPECT_TRUE(LoadedChildForms().isEmpty());
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("The current user is not allowed access to this feature."));
}

TEST_F(MainWindow, AnOpenWindowIsBroughtToTheFrontWithoutMovingAndListedOnce) {
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmTestA")));
    ChildForm* a = LoadedChildForms().first();
    // A position that placement would not choose, so that placing the window a second time would
    // be noticed.
    a->frame()->move(50, 60);
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmTestB")));
    // Opening a loaded name again succeeds but builds nothing: the list stays at two windows, and
    // the menu keeps the order of first opening although A is now in front.
    EXPECT_TRUE(OpenChildForm(QStringLiteral("frmTestA")));
    EXPECT_EQ(a->frame()->pos(), QPoint(50, 60));
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), a->frame());
    EXPECT_EQ(LoadedChildForms().size(), 2);
    EXPECT_EQ(windowMenu(), (QStringList{QStringLiteral("Window A"), QStringLiteral("Window B")}));
    CloseChildForm(a);
    EXPECT_EQ(windowMenu(), QStringList{QStringLiteral("Window B")});
}

// A window opened from another (a preview from its list) gives the focus
// back to that one when it closes, whatever the order the windows opened in.
TEST_F(MainWindow, ClosingAWindowGivesTheFocusBackToTheOneItWasOpenedFrom) {
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmTestA")));
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmTestB")));
    QMdiSubWindow* a = LoadedChildForms().at(0)->frame();
    QMdiSubWindow* b = LoadedChildForms().at(1)->frame();
    // Starting from A is the telling round: B was opened later, so going back to the latest
    // remaining window would pick B. The round from B checks that the answer is not simply the
    // first window.
    for (QMdiSubWindow* from : {a, b}) {
        main->mdiArea()->setActiveSubWindow(from);
        ASSERT_TRUE(OpenChildForm(QStringLiteral("frmTestC")));
        ChildForm* c = LoadedChildForms().last();
        ASSERT_EQ(c->objectName(), QStringLiteral("frmTestC"));
        ASSERT_TRUE(CloseChildForm(c));
        // Activation and focus changes may still be waiting in the event queue, so they are
        // handled before the state is checked.
        QApplication::processEvents();
        EXPECT_EQ(main->mdiArea()->activeSubWindow(), from) << from->widget()->objectName().toStdString();
        // An active frame is not enough: the keyboard focus must be on a widget inside it. With no
        // focus widget at all this is false and the test fails.
        EXPECT_TRUE(from->isAncestorOf(QApplication::focusWidget()));
    }
}

TEST_F(MainWindow, ANewWindowStandsRightOfTheNavigator) {
    // The first check repeats the calculation with the real frame width, and the second pins the
    // result to 400, so an error in ChildFormLeft cannot hide behind itself. Once the hook is
    // emptied, the next window goes to the corner.
    frmMainMDI::navigatorWidth = [] { return 400; };
    const int client = main->mdiArea()->viewport()->width();
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmTestA")));
    EXPECT_EQ(LoadedChildForms().last()->frame()->pos(), QPoint(ChildFormLeft(400, client, LoadedChildForms().last()->frame()->width()), 0));
    EXPECT_EQ(LoadedChildForms().last()->frame()->x(), 400);
    frmMainMDI::navigatorWidth = {};
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmTestB")));
    EXPECT_EQ(LoadedChildForms().last()->frame()->pos(), QPoint(0, 0));
}

// The exception must not leave OpenChildForm: it becomes a false result and one message with the
// exception's text. The window must be gone from both the list and the Window menu.
TEST_F(MainWindow, AWindowThatFailsToLoadIsReportedAndUnloaded) {
    EXPECT_FALSE(OpenChildForm(QStringLiteral("frmTestBroken")));
    EXPECT_TRUE(LoadedChildForms().isEmpty());
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_TRUE(prompts().recorded().at(0).text.contains(QStringLiteral("the list could not be read")));
    EXPECT_TRUE(windowMenu().isEmpty());
}

// Running a disabled command by name returns false and opens nothing, so the name is no way round
// the disabled state. ID_Exit is the counter-check that not everything is disabled.
TEST_F(MainWindow, CommandsOfWindowsNotYetBuiltStayDisabled) {
    main->updateCommandStates();
    EXPECT_FALSE(main->tool(QStringLiteral("ID_Building"))->isEnabled());
    EXPECT_FALSE(main->runTool(QStringLiteral("ID_Building")));
    EXPECT_TRUE(LoadedChildForms().isEmpty());
    EXPECT_TRUE(main->tool(QStringLiteral("ID_Exit"))->isEnabled());
}

// One option and its effect: the row to store, the tools that must then be invisible, and the
// tools that must stay visible. The name labels the case in the test's name, and value is the text
// exactly as stored.
struct OptionCase {
    std::string name;
    const char* type;
    const char* setting;
    const char* value;
    QStringList hidden;
    QStringList shown;
};

// Deriving from MainWindow gives each case the same set-up and tear-down, but makes a suite of its
// own, which runs SetUpTestSuite again.
class MenuOptions : public MainWindow, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(MenuOptions, HideExactlyWhatTheyName) {
    const OptionCase& c = GetParam();
    setOption(c.type, c.setting, QLatin1String(c.value));
    main->ApplyMenuOptions();
    for (const QString& name : c.hidden)
        EXPECT_FALSE(main->tool(name)->isVisible()) << name.toStdString();
    for (const QString& name : c.shown)
        EXPECT_TRUE(main->tool(name)->isVisible()) << name.toStdString();
    // The setting and the main window both outlast the case. Deleting the row and applying the
    // options again gives the next case the menus without this option.
    db().exec(QStringLiteral("DELETE FROM setting WHERE settingtype = '%1' AND settingdesc = '%2'")
                  .arg(QLatin1String(c.type), QLatin1String(c.setting)));
    main->ApplyMenuOptions();
}

// The hide options act on the exact text "1", so "01" hides nothing. Two options work the other
// way: BuildingDisplay hides its three tools at "0", and RiskRating shows its tool at "1" but not
// at "yes". The visible neighbours show that an option does not hide too much.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuOptions,
    ::testing::Values(
        OptionCase{"hide_work_group", "Option", "Hide Work Group", "1", {"mnuRefWrkGroup", "ID_WorkGroup"}, {"mnuRefUtil"}},
        OptionCase{"only_exactly_1_hides", "Option", "Hide Work Group", "01", {}, {"mnuRefWrkGroup"}},
        OptionCase{"hide_action_code", "Option", "Hide Action Code", "1", {"mnuRefFailCode"}, {"mnuRefPrior"}},
        OptionCase{"hide_priority", "Option", "Hide Priority Code", "1", {"mnuRefPrior"}, {"mnuRefFailCode"}},
        OptionCase{"hide_cost_center_group", "Option", "Hide Cost Center Group", "1", {"mnuRefCostCntrGrp"}, {}},
        OptionCase{"hide_utility_code", "Option", "Hide Utility Code", "1", {"mnuRefUtil"}, {"mnuRefWorkClass"}},
        OptionCase{"hide_work_class", "Option", "Hide WorkClass Code", "1", {"mnuRefWorkClass"}, {"mnuRefUtil"}},
        OptionCase{"no_buildings", "Option", "BuildingDisplay", "0", {"mnuBuilding", "mnuFloor", "mnuRoom"}, {"mnuMajorLoc"}},
        OptionCase{"risk_rating_shown", "Option", "RiskRating", "1", {}, {"mnuRiskRating"}},
        OptionCase{"risk_rating_yes_is_not_1", "Option", "RiskRating", "yes", {"mnuRiskRating"}, {}}),
    tandrel::test::CaseName());

TEST_F(MainWindow, PartsShippedFollowsTheLocationAndIsAppliedAgainAfterAChange) {
    main->ApplyMenuOptions();
    EXPECT_TRUE(main->tool(QStringLiteral("mnuPartsShipped"))->isVisible());
    gMajorLocID = QStringLiteral("NORTH");
    main->ApplyMenuOptions();
    EXPECT_FALSE(main->tool(QStringLiteral("mnuPartsShipped"))->isVisible());
    // This location has no row in majorloc. Finding nothing counts as not allowing part orders,
    // the same as the 0 stored for NORTH.
    gMajorLocID = QStringLiteral("NOWHERE");
    main->ApplyMenuOptions();
    EXPECT_FALSE(main->tool(QStringLiteral("mnuPartsShipped"))->isVisible());
}

TEST_F(MainWindow, TheSixthWindowPutsASeparatorAfterTheFirstAndSameCaptionsKeepTheirOwnEntries) {
    for (int i = 1; i <= 6; ++i) {
        const QString name = QStringLiteral("frmTestMany%1").arg(i);
        // Both inserts pass over rows that exist already, so the test can run again on the same
        // database.
        db().exec(QStringLiteral("INSERT INTO appobject (objectname) VALUES ('%1') ON CONFLICT DO NOTHING;"
                                 "INSERT INTO apppermission (appgroupid, appobjectid, allow) SELECT 1, appobjectid, true "
                                 "FROM appobject WHERE objectname = '%1' ON CONFLICT DO NOTHING")
                      .arg(name));
        // The name and number are captured by value because the registered factory outlives this
        // round of the loop. Windows 1 and 2 share a caption, the others are captioned with their
        // names.
        RegisterChildForm(name, [name, i] { return new TestWindow(name, i <= 2 ? QStringLiteral("Same") : name, 200); });
        ASSERT_TRUE(OpenChildForm(name));
    }
    // Six windows and one separator make seven entries: the first window, the separator, then the
    // other five.
    const QStringList entries = windowMenu();
    ASSERT_EQ(entries.size(), 7);
    EXPECT_EQ(entries.at(1), QStringLiteral("-"));
    EXPECT_EQ(entries.count(QStringLiteral("Same")), 2);
    // Closing one of the two windows called "Same" must remove its own entry and leave the
    // other's. Five windows remain, and the separator goes with the sixth.
    CloseChildForm(LoadedChildForms().first());
    EXPECT_EQ(windowMenu().count(QStringLiteral("Same")), 1);
    EXPECT_EQ(windowMenu().count(QStringLiteral("-")), 0);
}

TEST_F(MainWindow, ThePopupMenuHandsItsCommandToTheOpenWorkOrderList) {
    QAction* assign = main->openWorkOrdersMenu()->findChild<QAction*>(QStringLiteral("mnuAssign"));
    ASSERT_NE(assign, nullptr);
    TestWindow::assigned = 0;
    assign->trigger();
    EXPECT_EQ(TestWindow::assigned, 0);  // the list is not open
    // Only the permission is added here; the object's row has to be in the database already, or
    // the SELECT finds nothing and the window is refused.
    db().exec(QStringLiteral("INSERT INTO apppermission (appgroupid, appobjectid, allow) SELECT 1, appobjectid, true "
                             "FROM appobject WHERE objectname = 'frmOpenWorkOrdersList' ON CONFLICT DO NOTHING"));
    RegisterChildForm(QStringLiteral("frmOpenWorkOrdersList"), [] {
        return new TestWindow(QStringLiteral("frmOpenWorkOrdersList"), QStringLiteral("Open Work Orders"), 300);
    });
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmOpenWorkOrdersList")));
    assign->trigger();
    EXPECT_EQ(TestWindow::assigned, 1);
    // Covers both triggers: the one without the list was passed over silently, not answered with a
    // message.
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

TEST_F(MainWindow, CloseClosesTheActiveWindowAndDoesNothingWithoutOne) {
    // With no window open the command still counts as run and returns true; there is just nothing
    // to close.
    EXPECT_TRUE(main->runTool(QStringLiteral("ID_Close")));
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmTestA")));
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmTestB")));
    // B was opened last and is the active window, so it is the one to go and A stays.
    main->runTool(QStringLiteral("ID_Close"));
    ASSERT_EQ(LoadedChildForms().size(), 1);
    EXPECT_EQ(LoadedChildForms().first()->objectName(), QStringLiteral("frmTestA"));
}

TEST_F(MainWindow, ReopenAWorkOrderAsksChecksAndReportsWithTheAnswerAsTyped) {
    QStringList sent;
    frmMainMDI::reopenWorkOrder = [&sent](const QString& number) {
        sent << number;
        return true;
    };
    // An answer of blanks and a cancelled question, queued as nullopt, both end the command before
    // anything is sent.
    prompts().queueInput(QStringLiteral("  "));
    EXPECT_TRUE(main->runTool(QStringLiteral("ID_Re-openworkorder")));
    prompts().queueInput(std::nullopt);
    main->runTool(QStringLiteral("ID_Re-openworkorder"));
    EXPECT_TRUE(sent.isEmpty());
    prompts().clear();
    // The leading space tells whether the answer is trimmed on its way. It must reach the hook and
    // the message unchanged, although the blank check has looked at the same text. The two records
    // are the question and the success message.
    prompts().queueInput(QStringLiteral(" 1234"));
    main->runTool(QStringLiteral("ID_Re-openworkorder"));
    EXPECT_EQ(sent, QStringList{QStringLiteral(" 1234")});
    ASSERT_EQ(prompts().recorded().size(), 2);
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Re-Open Work Order"));
    EXPECT_EQ(prompts().recorded().at(1).text, QStringLiteral(" 1234 has been successfully re-opened"));

    // No input is queued, and the one record is the refusal, so the permission is checked before
    // the number is asked for.
    OdbcConnectionInfo.AppGroupID = groupId("Clerks");
    prompts().clear();
    main->runTool(QStringLiteral("ID_Re-openworkorder"));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("The current user is not allowed access to this feature."));
    // The hook refers to the local list sent, so it has to be emptied before the test returns.
    frmMainMDI::reopenWorkOrder = {};
}

TEST_F(MainWindow, SupportOpensOnlyAWebAddress) {
    QList<QUrl> opened;
    frmMainMDI::openUrl = [&opened](const QUrl& url) {
        opened << url;
        return true;
    };
    // The https page reaches the hook. The file and javascript addresses do not, and each gives a
    // message instead, which makes the two prompts counted below.
    for (const char* page : {"https://support.example.org/help", "file:///etc/passwd", "javascript:alert(1)"}) {
        setOption("TR", "Support", QLatin1String(page));
        main->runTool(QStringLiteral("ID_Support"));
    }
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://support.example.org/help"))});
    EXPECT_EQ(prompts().recorded().size(), 2);

    // Without a browser the user is told so, and given the address.
    frmMainMDI::openUrl = [](const QUrl&) { return false; };
    setOption("TR", "Support", "https://support.example.org/help");
    prompts().clear();
    main->runTool(QStringLiteral("ID_Support"));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text,
              QStringLiteral("No web browser could be started for the support page. Its address is:\n\n"
                             "https://support.example.org/help"));
}

// Three tries in a row: declined, confirmed with a window refusing, and confirmed with none
// refusing. The prompts are not cleared in between, so at(1) is the question of the second try.
TEST_F(MainWindow, ExitDeclinedGoesOnAndAWindowThatStaysOpenStopsTheExit) {
    prompts().queueAnswer(MsgResult::No);
    main->close();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(gExiting);
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmTestA")));
    qobject_cast<TestWindow*>(LoadedChildForms().first())->refuseClose = true;
    prompts().queueAnswer(MsgResult::Yes);
    main->close();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(prompts().recorded().at(1).text, QStringLiteral("Do you wish to exit this program?"));
    EXPECT_EQ(prompts().recorded().at(1).title, QStringLiteral("Exit program?"));

    // Confirmed with every window willing: the windows close, then the main window.
    qobject_cast<TestWindow*>(LoadedChildForms().first())->refuseClose = false;
    prompts().queueAnswer(MsgResult::Yes);
    main->close();
    EXPECT_TRUE(LoadedChildForms().isEmpty());
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(gExiting);
    // The flag is global and SetUp does not reset it, so later tests would otherwise run as if the
    // program were ending.
    gExiting = false;
}

TEST_F(MainWindow, LogOffClosesTheWindowsAndLogsOnAnotherUser) {
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmTestA")));
    prompts().queueAnswer(MsgResult::No);
    main->LogOff();
    EXPECT_EQ(LoadedChildForms().size(), 1);

    // A window that stays open ends the log off, asked once.
    auto* stubborn = qobject_cast<TestWindow*>(LoadedChildForms().first());
    // The user confirms, but the window refuses to close. The login name must still be the old
    // one, so no logon may have begun.
    stubborn->refuseClose = true;
    prompts().queueAnswer(MsgResult::Yes);
    main->LogOff();
    EXPECT_EQ(LoadedChildForms().size(), 1);
    EXPECT_EQ(OdbcConnectionInfo.LoginName, db().login());
    stubborn->refuseClose = false;

    prompts().queueAnswer(MsgResult::Yes);
    // Set up before LogOff is called, because the logon dialog is modal and LogOff does not return
    // until it closes. The ASSERT inside leaves just this function, not the test.
    WhenModalOpens([](QWidget* modal) {
        auto* logon = qobject_cast<frmLogon*>(modal);
        ASSERT_NE(logon, nullptr);
        logon->login()->setText(second);
        logon->password()->setText(QStringLiteral("Second-pw1"));
        logon->useDefaultLocation()->setChecked(true);
        logon->Logon();
        if (!logon->loggedOn())
            logon->reject();  // fails the test below instead of waiting for ever
    });
    main->LogOff();
    EXPECT_TRUE(LoadedChildForms().isEmpty());
    EXPECT_EQ(prompts().recorded().size(), 3);  // the three questions, and nothing else
    // The login name is kept in capitals, whatever was typed. The connection now belongs to the
    // second user, and the next SetUp puts the test login back.
    EXPECT_EQ(OdbcConnectionInfo.LoginName, second.toUpper());
    EXPECT_EQ(gMajorLocID, QStringLiteral("KVPARTS"));
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("Parts depot")));
    EXPECT_TRUE(main->windowTitle().contains(second.toUpper()));
    // The menus follow the new location.
    EXPECT_TRUE(main->tool(QStringLiteral("mnuPartsShipped"))->isVisible());
}

TEST_F(MainWindow, TheSettingsMenuEndsWithThePrinterAndTheDefaultLocation) {
    QStringList items;
    QMenu* settings = main->findChild<QMenu*>(QStringLiteral("mnuOptions"));
    ASSERT_NE(settings, nullptr);
    for (QAction* a : settings->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("QRT Settings"), QStringLiteral("Program Settings"),
                                  QStringLiteral("User Settings"), QStringLiteral("Web QRT"), QStringLiteral("-"),
                                  QStringLiteral("Set Default Printer"), QStringLiteral("Set Default &Location")}));
    // The printer item is the File menu's tool, not a copy of it.
    EXPECT_EQ(settings->actions().at(5), main->tool(QStringLiteral("mnuSetDefaultPrinter")));
    EXPECT_EQ(main->tool(QStringLiteral("ID_SetDefaultLocation")), main->tool(QStringLiteral("mnuOptionLoc")));

    // The default location is marked; the current location stays.
    bool selectShown = true;
    WhenModalOpens([&selectShown](QWidget* modal) {
        auto* choice = qobject_cast<frmSetLoc*>(modal);
        ASSERT_NE(choice, nullptr);
        selectShown = choice->findChild<QWidget*>(QStringLiteral("cmdSelect"))->isVisible();
        // The user has two locations, MAIN at 0 and NORTH at 1. The default is stored by
        // SetAsDefault, so the Cancel that follows closes the dialog without undoing it.
        choice->list()->setSelectedIndex(1);  // NORTH
        choice->SetAsDefault();
        choice->Cancel();
    });
    ASSERT_TRUE(main->runTool(QStringLiteral("ID_SetDefaultLocation")));
    EXPECT_FALSE(selectShown);
    EXPECT_EQ(gMajorLocID, QStringLiteral("MAIN"));
    // Joins the user's locations into one text in a fixed order, so a single comparison shows that
    // NORTH became the default and that MAIN lost it.
    const QString defaults = QStringLiteral(
        "SELECT string_agg(majorlocid || '=' || defaultlocation, ',' ORDER BY majorlocid) FROM appuserlocation l "
        "JOIN appuser u USING (appuserid) WHERE u.loginname = '%1'");
    EXPECT_EQ(db().query(defaults.arg(db().login())).value(0), QStringLiteral("MAIN=0,NORTH=1"));
    // Other tests share these rows, so MAIN is made the default again. Both marks are cleared
    // first, which leaves exactly one.
    db().exec(QStringLiteral("UPDATE appuserlocation SET defaultlocation = 0 WHERE appuserid = %1;"
                             "UPDATE appuserlocation SET defaultlocation = 1 WHERE appuserid = %1 AND majorlocid = 'MAIN'")
                  .arg(OdbcConnectionInfo.AppUserID));
}

TEST_F(MainWindow, ChangeOfLocationAsksClosesEveryWindowAndSwitches) {
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmTestA")));
    prompts().queueAnswer(MsgResult::No);
    main->ChangeCurrentLocation();
    EXPECT_EQ(LoadedChildForms().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).icon, MsgIcon::Question);

    bool navigatorShown = false;
    // The hook writes to a local variable, so it is emptied at the end of the test. After a
    // completed change it must not have been called; after a cancelled one it must.
    frmMainMDI::showNavigator = [&navigatorShown] { navigatorShown = true; };
    prompts().queueAnswer(MsgResult::Yes);
    WhenModalOpens([](QWidget* modal) {
        auto* choice = qobject_cast<frmSetLoc*>(modal);
        ASSERT_NE(choice, nullptr);
        choice->list()->setSelectedIndex(1);  // NORTH
        choice->Select();
    });
    main->ChangeCurrentLocation();
    EXPECT_TRUE(LoadedChildForms().isEmpty());
    EXPECT_EQ(gMajorLocID, QStringLiteral("NORTH"));
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("North hospital")));
    // NORTH does not allow part orders, so the hidden tool shows that the menu options were
    // applied again after the switch.
    EXPECT_FALSE(main->tool(QStringLiteral("mnuPartsShipped"))->isVisible());
    EXPECT_FALSE(navigatorShown);

    // Cancelled in the location dialog: only the navigator comes back.
    prompts().queueAnswer(MsgResult::Yes);
    WhenModalOpens([](QWidget* modal) { qobject_cast<frmSetLoc*>(modal)->Cancel(); });
    main->ChangeCurrentLocation();
    EXPECT_EQ(gMajorLocID, QStringLiteral("NORTH"));
    EXPECT_TRUE(navigatorShown);
    frmMainMDI::showNavigator = {};
}

} // namespace

#include "test_mainwindow_db.moc"
