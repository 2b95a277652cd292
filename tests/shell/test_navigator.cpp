// The navigator docked in the main window (its tree as the options shape it,
// double clicks, closing and the start-up key) and the user settings window,
// against the real database for the options and the permission check. The
// main window with both open is saved as a screenshot.

#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/widgets/modForms.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "shell/frmMainMDI.h"
#include "shell/frmNavigator.h"
#include "shell/frmUserSetting.h"
#include "common/widgets/ImageLists.h"
#include "shell/modTANDREL.h"

#include <gtest/gtest.h>
#include <optional>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// One database serves the whole run, so rows a test inserts stay until some test or SetUp deletes
// them.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// The folder is made on first use and removed with its contents when the program ends. It outlives
// the single test, which is why SetUp deletes the ini files by name.
QTemporaryDir& scratch() {
    static QTemporaryDir folder;
    return folder;
}
QString scratchFile(const char* name) { return QDir(scratch().path()).filePath(QLatin1String(name)); }

// The folder is made below the current directory of the run; mkpath also succeeds when it is
// already there.
QString screenshotFolder() {
    const QString folder = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return folder;
}

// A file that cannot be opened gives a null string, so a contains() check on it fails like one on
// an empty file.
QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Reads whichever file gUserIni names at the moment of the call, past any state the navigator
// keeps.
QString showKey() { return ReadIni(QStringLiteral("Navigator"), QStringLiteral("Show"), gUserIni); }

// A screen of the program as the navigator reaches it.
class StubWindow : public ChildForm {
public:
    explicit StubWindow(const QString& name) : ChildForm(name) {}
    // The title and the minimum size give the frame a real extent, which the tests of window
    // positions need.
    void Form_Load() override {
        setWindowTitle(objectName());
        setMinimumSize(240, 160);
    }
};

// The factory captures the name by value because it is kept and called long after this function
// has returned. A registration is not undone between tests.
void registerStub(const QString& name) {
    RegisterChildForm(name, [name] { return new StubWindow(name); });
}

// Each match adds one, so an expected 1 shows both that the window opened and that it did not open
// twice.
int openCount(const QString& name) {
    int count = 0;
    for (ChildForm* window : LoadedChildForms())
        count += window->objectName() == name;
    return count;
}

// Gives an empty string when no sub window is active or the active frame holds no widget.
QString activeWindowName() {
    QMdiSubWindow* frame = frmMainMDI::instance()->mdiArea()->activeSubWindow();
    return frame && frame->widget() ? frame->widget()->objectName() : QString();
}

// The tree's keys in the order the tree shows them, folders first, then
// their children.
QStringList treeKeys(const frmNavigator* navigator) {
    // The iterator also visits the children of closed folders, so the result does not depend on
    // what is expanded.
    QStringList keys;
    for (QTreeWidgetItemIterator it(navigator->tree()); *it; ++it)
        keys << frmNavigator::nodeKey(*it);
    return keys;
}

// ---- The mouse on the tree ----

void sendMouse(QWidget* target, QEvent::Type type, QPoint at) {
    // A mouse event reports the buttons as they stand after it. A release of the left button
    // therefore carries none, while a press or a double click carries the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Gives the middle of the node's row in viewport coordinates, the ones sendMouse needs. A missing
// node is recorded as a failure and gives the point (0, 0); ASSERT cannot be used here because it
// returns without a value.
QPoint nodePoint(frmNavigator* navigator, const QString& key) {
    QTreeWidgetItem* item = navigator->node(key);
    EXPECT_NE(item, nullptr) << key.toStdString();
    if (!item)
        return {};
    // Scrolling comes first, since it moves the rows and a rectangle taken before it would point
    // at another node.
    navigator->tree()->scrollToItem(item);
    return navigator->tree()->visualItemRect(item).center();
}

// The events go to the viewport and not to the tree, because an item view receives its mouse input
// there.
void clickNode(frmNavigator* navigator, const QString& key) {
    const QPoint at = nodePoint(navigator, key);
    sendMouse(navigator->tree()->viewport(), QEvent::MouseButtonPress, at);
    sendMouse(navigator->tree()->viewport(), QEvent::MouseButtonRelease, at);
}

// Sends the full sequence a desktop delivers: press, release, double click, release. The leading
// click is needed, because the navigator opens a screen only for the node it has noted as clicked.
// The position is taken again after that click in case the rows have moved, and the closing
// processEvents lets queued work run before the caller checks.
void doubleClickNode(frmNavigator* navigator, const QString& key) {
    clickNode(navigator, key);
    const QPoint at = nodePoint(navigator, key);
    sendMouse(navigator->tree()->viewport(), QEvent::MouseButtonDblClick, at);
    sendMouse(navigator->tree()->viewport(), QEvent::MouseButtonRelease, at);
    QApplication::processEvents();
}

// ---- The fixture ----

class Shell : public ::testing::Test {
protected:
    // The suites derived from Shell inherit this function, so it is called once for each of them.
    // exchange returns the old flag and sets it in one step: the first call sees false and goes
    // on, later ones see true and leave, and the rows are inserted once. The cross join gives the
    // group one permission row per application object, with allow false just for frmBuilding.
    static void SetUpTestSuite() {
        static bool loaded = false;
        if (std::exchange(loaded, true))
            return;
        // A group that may use every window but the building list.
        db().exec(QStringLiteral(R"sql(
            INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Main hospital');
            INSERT INTO appgroup (groupname) VALUES ('Planners');
            INSERT INTO apppermission (appgroupid, appobjectid, allow)
                SELECT g.appgroupid, o.appobjectid, o.objectname <> 'frmBuilding'
                  FROM appgroup g, appobject o WHERE g.groupname = 'Planners';
        )sql"));
        // The stubs stand in for real screens so that opening one needs no data. frmMinorLoc is
        // left out on purpose: a later test needs it unregistered at first.
        for (const char* name : {"frmOpenWorkOrdersList", "frmEquipmentList", "frmBuilding", "frmSatelliteForms2"})
            registerStub(QLatin1String(name));
        // The settings window is the real one, since its check boxes and the files it writes are
        // tested here.
        RegisterUserSettingWindow();
    }

    // Puts the globals, the stored options and the ini files back to one known state, because all
    // of them outlive a test. A test that needs other values must set them after this and before
    // it shows the navigator.
    void SetUp() override {
        db().useForOdbc();
        OdbcConnectionInfo.AppGroupID =
            db().query(QStringLiteral("SELECT appgroupid FROM appgroup WHERE groupname = 'Planners'")).first().toInt();
        gMajorLocID = QStringLiteral("MAIN");
        // The facade is made once and kept for later tests. The one test that takes it away has to
        // put it back.
        if (!gFacade)
            gFacade = std::make_unique<clsTandrel>();
        // Options from an earlier test would otherwise still hide nodes in this one.
        db().exec(QStringLiteral("DELETE FROM setting WHERE settingtype = 'Option'"));
        // This also undoes the switch to user-b.ini that one test makes. The files are then
        // removed, so a key a test has not written is really missing and not left over.
        gUserIni = scratchFile("user-a.ini");
        gProgramIni = scratchFile("Tandrel32.ini");
        QFile::remove(gUserIni);
        QFile::remove(scratchFile("user-b.ini"));
        QFile::remove(gProgramIni);

        frmMainMDI* main = frmMainMDI::instance();
        main->resize(1200, 800);
        // The window has to be visible for the layout, the focus and the active sub window to
        // behave as they do in the program.
        main->show();
        // The dock narrows the client area itself, so windows need no offset
        // for the navigator.
        SetMdiHost({main->mdiArea(), DefaultChildIcon(), {}, [] { frmMainMDI::instance()->rebuildWindowList(); }});
        // What the logon loaded.
        gRiskRating.clear();
        // With "1" the Building, Floor and Room nodes are in the tree, while the empty risk rating
        // leaves out three nodes. The starting tree therefore has 40 - 3 = 37 nodes.
        gBuildingDisplay = QStringLiteral("1");
        gTerminalServer = false;
        gExiting = false;
        // Each test counts recorded prompts from zero.
        prompts().clear();
    }

    // Closing runs with gExiting set, because the navigator would otherwise ask whether to show
    // itself next time. The flag is cleared again afterwards so that the next test starts as a
    // running program.
    void TearDown() override {
        gExiting = true;
        CloseNavigator();
        for (ChildForm* window : LoadedChildForms())
            CloseChildForm(window);
        gExiting = false;
        // Widgets released with deleteLater are not destroyed by a plain pass over the events
        // here, so their deletion is forced. Without it, windows of this test could still be
        // children of the main window in the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prompts().clear();
    }

    // Stores the row directly in the database. A tree that is already built does not change until
    // LoadTV runs again.
    static void setOption(const char* name, const char* value) {
        db().exec(
            QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES ('Option', '%1', '%2')")
                .arg(QLatin1String(name), QLatin1String(value)));
    }

    // The events are processed so that the dock has its final geometry before a test measures or
    // clicks. A missing navigator is recorded as a failure and returned as null, so callers assert
    // the result before using it.
    static frmNavigator* shown() {
        ShowNavigator();
        QApplication::processEvents();
        frmNavigator* navigator = Navigator();
        EXPECT_NE(navigator, nullptr);
        return navigator;
    }
};

// ---- The tree ----

TEST_F(Shell, TheTreeHoldsEveryNodeInItsOrderUnderItsParentWithItsPictureAndTag) {
    // Set before the navigator is shown, because the tree reads it while it is built. The "1"
    // brings in the three risk nodes and so the full set of 40.
    gRiskRating = QStringLiteral("1");
    frmNavigator* navigator = shown();
    ASSERT_NE(navigator, nullptr);
    // Each node as "key<parent"; the reference tables are not alphabetical.
    const QStringList expected = {"Tandrel<",
                                  "PalmPilot<Tandrel",
                                  "EquipmentInformation<Tandrel",
                                  "OpenWorkOrders<Tandrel",
                                  "ProcessWorkActivity<Tandrel",
                                  "CompletedWorkOrders<Tandrel",
                                  "History<Tandrel",
                                  "PMSchedule<Tandrel",
                                  "PartsFolder<Tandrel",
                                  "Parts<PartsFolder",
                                  "Part Order<PartsFolder",
                                  "ReferencesFolder<Tandrel",
                                  "FacilityFolder<ReferencesFolder",
                                  "MajorLoc<FacilityFolder",
                                  "MinorLoc<FacilityFolder",
                                  "Building<FacilityFolder",
                                  "Floor<FacilityFolder",
                                  "Room<FacilityFolder",
                                  "RiskFolder<ReferencesFolder",
                                  "RiskClass<RiskFolder",
                                  "RiskGroup<RiskFolder",
                                  "ActionCode<ReferencesFolder",
                                  "ClassCode<ReferencesFolder",
                                  "CostCenter<ReferencesFolder",
                                  "CostCenterGroup<ReferencesFolder",
                                  "Department<ReferencesFolder",
                                  "Employee<ReferencesFolder",
                                  "Manufacturers<ReferencesFolder",
                                  "PMInstructions<ReferencesFolder",
                                  "Priority<ReferencesFolder",
                                  "ProblemCategory<ReferencesFolder",
                                  "SolutionCategory<ReferencesFolder",
                                  "UtilCode<ReferencesFolder",
                                  "WorkClass<ReferencesFolder",
                                  "Vendors<ReferencesFolder",
                                  "WorkGroup<ReferencesFolder",
                                  "WorkType<ReferencesFolder",
                                  "ReportsFolder<Tandrel",
                                  "Report<ReportsFolder",
                                  "MyReports<ReportsFolder"};
    // Each string holds a node and its parent, so one list comparison checks the order and the
    // nesting together. The root has no parent, which nodeKey turns into an empty string:
    // "Tandrel<".
    QStringList actual;
    for (QTreeWidgetItemIterator it(navigator->tree()); *it; ++it)
        actual << frmNavigator::nodeKey(*it) + QLatin1Char('<') + frmNavigator::nodeKey((*it)->parent());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(navigator->tree()->topLevelItemCount(), 1);

    // Captions and pictures where they do not follow the key.
    const std::pair<const char*, std::pair<const char*, const char*>> looks[] = {
        {"Tandrel", {"Tandrel", "tandrel"}},
        {"PalmPilot", {"Palm Pilot Sync", "palmsync"}},
        {"ProcessWorkActivity", {"Process Work Orders", "processworkorderdata"}},
        {"Part Order", {"Part Orders", "edit"}},
        {"RiskFolder", {"Risk Rating", "openfolder"}},
        {"CostCenter", {"Cost Center", "costcentergroup"}},
        {"CostCenterGroup", {"Cost Center Group", "department"}},
        {"Department", {"Department", "costcenter"}},
        {"Priority", {"Priority Code", "prioritycode"}},
        {"ProblemCategory", {"Problems", "problems"}},
        {"ReportsFolder", {"Reports", "report"}},
        {"Report", {"Custom Reports", "customreports"}},
        {"MyReports", {"My Reports", "reports"}}};
    // A missing node ends the test at once, because the checks after it would use a null pointer.
    for (const auto& [key, look] : looks) {
        QTreeWidgetItem* item = navigator->node(QLatin1String(key));
        ASSERT_NE(item, nullptr) << key;
        EXPECT_EQ(item->text(0), QLatin1String(look.first)) << key;
        // QIcon has no comparison, so both icons are drawn at 16 pixels and their images compared.
        // Two names with the same drawing would pass as equal.
        EXPECT_EQ(item->icon(0).pixmap(16).toImage(),
                  ImageList1().icon(QLatin1String(look.second)).pixmap(16).toImage())
            << key;
    }
    // The nodes outside the table above are checked only for having a picture at all.
    for (QTreeWidgetItemIterator it(navigator->tree()); *it; ++it)
        EXPECT_FALSE((*it)->icon(0).isNull()) << frmNavigator::nodeKey(*it).toStdString();

    // Folders carry "Folder"; only the facility and risk folders start closed.
    const QStringList folders = {"Tandrel",        "PartsFolder", "ReferencesFolder",
                                 "FacilityFolder", "RiskFolder",  "ReportsFolder"};
    // The tag is checked on every node, the expanded state on folders alone.
    for (QTreeWidgetItemIterator it(navigator->tree()); *it; ++it) {
        const QString key = frmNavigator::nodeKey(*it);
        EXPECT_EQ(frmNavigator::nodeTag(*it), folders.contains(key) ? QStringLiteral("Folder") : QStringLiteral("Form"))
            << key.toStdString();
        if (folders.contains(key)) {
            EXPECT_EQ((*it)->isExpanded(), key != QLatin1String("FacilityFolder") && key != QLatin1String("RiskFolder"))
                << key.toStdString();
        }
    }
}

// One setting of the options and the nodes it removes. A hidden folder takes its children with it,
// so those are listed in missing too: RiskFolder goes together with RiskClass and RiskGroup.
struct OptionCase {
    std::string name;
    std::vector<std::pair<const char*, const char*>> options; // stored "Option" settings
    const char* riskRating;
    const char* buildingDisplay;
    QStringList missing;
};
// GoogleTest finds this by argument lookup and prints the case name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

// The second base adds the parameter, while SetUp and TearDown stay those of Shell.
class TreeOptions : public Shell, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(TreeOptions, LeaveOutExactlyTheNodesTheyHide) {
    const OptionCase& c = GetParam();
    // The rows and the two globals must be in place before shown(), which builds the tree from
    // them.
    for (const auto& [name, value] : c.options)
        setOption(name, value);
    gRiskRating = QLatin1String(c.riskRating);
    gBuildingDisplay = QLatin1String(c.buildingDisplay);
    frmNavigator* navigator = shown();
    ASSERT_NE(navigator, nullptr);
    QStringList expected;
    // The expected list is the node table without the missing keys. It keeps the table's order, so
    // a tree with the right nodes in another order fails.
    for (const NavigatorNode& node : NavigatorNodes())
        if (!c.missing.contains(QLatin1String(node.key)))
            expected << QLatin1String(node.key);
    EXPECT_EQ(treeKeys(navigator), expected);
    // This guards the case table itself. A misspelt key in missing would remove nothing from the
    // expected list, but it would still lower this count. For the case without buildings it is 40
    // - 6 = 34.
    EXPECT_EQ(treeKeys(navigator).size(), 40 - c.missing.size());
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

// The nodes left out unless the risk rating is exactly "1"; an empty rating and "Y" both hide
// them.
const QStringList kRisk = {"RiskFolder", "RiskClass", "RiskGroup"};

// A "Hide" option works only when its stored value is "1": "0", an empty value, "Y", "yes", "true"
// and "-1" all leave the node in. The building display works the other way round, as "0" and an
// empty value take Building, Floor and Room away while MajorLoc and MinorLoc stay.
INSTANTIATE_TEST_SUITE_P(
    Navigator, TreeOptions,
    ::testing::Values(
        OptionCase{"NoOptionsStored", {}, "", "1", kRisk},
        OptionCase{"ZerosAndBlanksHideNothing",
                   {{"Hide WorkClass Code", "0"},
                    {"Hide Utility Code", ""},
                    {"Hide Priority Code", "Y"},
                    {"Hide Work Group", "yes"},
                    {"Hide Cost Center Group", "true"},
                    {"Hide Action Code", "-1"}},
                   "",
                   "1",
                   kRisk},
        OptionCase{"HideWorkGroupOnly", {{"Hide Work Group", "1"}}, "", "1", kRisk + QStringList{"WorkGroup"}},
        OptionCase{"AllSixHidden",
                   {{"Hide WorkClass Code", "1"},
                    {"Hide Utility Code", "1"},
                    {"Hide Priority Code", "1"},
                    {"Hide Work Group", "1"},
                    {"Hide Cost Center Group", "1"},
                    {"Hide Action Code", "1"}},
                   "1",
                   "1",
                   {"ActionCode", "CostCenterGroup", "Priority", "UtilCode", "WorkClass", "WorkGroup"}},
        OptionCase{"RiskRatingOne", {}, "1", "1", {}}, OptionCase{"RiskRatingY", {}, "Y", "1", kRisk},
        OptionCase{"NoBuildingsButBothLocations", {}, "", "0", kRisk + QStringList{"Building", "Floor", "Room"}},
        OptionCase{"BuildingDisplayEmpty", {}, "1", "", {"Building", "Floor", "Room"}}),
    tandrel::test::CaseName());

TEST_F(Shell, EachRebuildReadsTheOptionsAnewAndForgetsTheClickedNode) {
    frmNavigator* navigator = shown();
    ASSERT_NE(navigator, nullptr);
    // The three risk nodes are missing from the 40, because SetUp clears the risk rating.
    ASSERT_EQ(treeKeys(navigator).size(), 37);
    clickNode(navigator, QStringLiteral("WorkGroup"));
    EXPECT_EQ(frmNavigator::nodeKey(navigator->clickedNode()), QStringLiteral("WorkGroup"));

    setOption("Hide Work Group", "1");
    // The rebuild replaces the items, so a remembered clicked node would point at a destroyed one.
    // That is why it has to be null afterwards, even when the same key exists again.
    navigator->LoadTV();
    EXPECT_EQ(treeKeys(navigator).size(), 36);
    EXPECT_EQ(navigator->node(QStringLiteral("WorkGroup")), nullptr);
    EXPECT_EQ(navigator->clickedNode(), nullptr);
}

TEST_F(Shell, AnOptionTheDatabaseCannotAnswerLeavesItsNodeIn) {
    // The stored "1" would hide the node if it could be read. The node staying in the tree
    // therefore shows that a failed lookup counts as not hidden.
    setOption("Hide Work Group", "1");
    db().exec(QStringLiteral("ALTER FUNCTION retsetting(text, text, text) RENAME TO retsetting_away"));
    // The destructor also runs when an ASSERT leaves the test early. The database is shared, so a
    // function left renamed would make the option lookups of later tests fail.
    struct Restore {
        ~Restore() {
            db().exec(QStringLiteral("ALTER FUNCTION retsetting_away(text, text, text) RENAME TO retsetting"));
        }
    } restore;
    frmNavigator* navigator = shown();
    ASSERT_NE(navigator, nullptr);
    EXPECT_NE(navigator->node(QStringLiteral("WorkGroup")), nullptr);
    // The same count as with no option stored: WorkGroup is among the 37.
    EXPECT_EQ(treeKeys(navigator).size(), 37);
    // The database layer reported the failures itself.
    EXPECT_FALSE(prompts().recorded().isEmpty());
}

TEST_F(Shell, AFailedBuildSaysErrorWithNumberAndTextAndRestoresThePointer) {
    // Moving the pointer out leaves gFacade null, which makes the build of the tree fail.
    std::unique_ptr<clsTandrel> facade = std::move(gFacade);
    frmNavigator* navigator = shown();
    // Put back before the first ASSERT, because leaving the test with the facade in the local
    // variable would destroy it.
    gFacade = std::move(facade);
    ASSERT_NE(navigator, nullptr);
    // From here on the name means the recorded prompts and hides the fixture's function.
    const auto& shown = prompts().recorded();
    ASSERT_EQ(shown.size(), 1);
    // The number and the text follow each other without a space: "error ", then 91, then the
    // message.
    EXPECT_EQ(shown.first().text, QStringLiteral("error 91The program is not logged on."));
    EXPECT_EQ(shown.first().title, kProgramTitle);
    EXPECT_EQ(shown.first().buttons, MsgButtons::Ok);
    EXPECT_EQ(navigator->tree()->topLevelItemCount(), 0);
    EXPECT_NE(navigator->cursor().shape(), Qt::WaitCursor);
    // A failed build leaves the navigator open with an empty tree; it does not close it.
    EXPECT_TRUE(IsNavigatorOpen());
}

// ---- Loading, showing and closing ----

TEST_F(Shell, ItDocksAtTheLeftAQuarterWideAndMarksItselfForTheNextStart) {
    // Starting from "0" makes the "1" checked further down proof that showing the navigator wrote
    // it.
    WriteIni(QStringLiteral("Navigator"), QStringLiteral("Show"), QStringLiteral("0"), gUserIni);
    EXPECT_FALSE(IsNavigatorOpen());
    EXPECT_EQ(NavigatorWidth(), 0);
    frmNavigator* navigator = shown();
    ASSERT_NE(navigator, nullptr);
    frmMainMDI* main = frmMainMDI::instance();
    QDockWidget* dock = NavigatorDockWidget();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(navigator->objectName(), QStringLiteral("frmNavigator"));
    EXPECT_EQ(navigator->windowTitle(), QStringLiteral("Navigator"));
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Navigator"));
    EXPECT_EQ(main->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(dock->features() & QDockWidget::DockWidgetFloatable);
    EXPECT_TRUE(dock->features() & QDockWidget::DockWidgetClosable);
    EXPECT_FALSE(dock->isFloating());
    EXPECT_EQ(showKey(), QStringLiteral("1"));
    EXPECT_TRUE(IsNavigatorOpen());
    // With the main window at 1200 pixels a quarter is 300, so widths from 292 to 308 pass. The
    // margin leaves room for the dock's own layout.
    EXPECT_NEAR(NavigatorWidth(), main->width() / 4, 8);
    // The full height beside the client area.
    EXPECT_GE(dock->height(), main->mdiArea()->height());

    // Showing it again brings the same navigator forward.
    ShowNavigator();
    // The same pointer and a single child of that type show that the second call made no new
    // navigator.
    EXPECT_EQ(Navigator(), navigator);
    EXPECT_EQ(main->findChildren<frmNavigator*>().size(), 1);
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

// The answer is queued for every case, but a prompt is expected only where asks is true.
struct CloseCase {
    std::string name;
    bool exiting;
    MsgResult answer;
    bool asks;
    const char* show; // "Navigator"/"Show" afterwards
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class Closing : public Shell, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, AsksUnlessExitingAndStoresTheAnswer) {
    const CloseCase& c = GetParam();
    ASSERT_NE(shown(), nullptr);
    // Whatever the navigator writes shows over this mark.
    WriteIni(QStringLiteral("Navigator"), QStringLiteral("Show"), QStringLiteral("mark"), gUserIni);
    // Set after the navigator is shown, since the flag is meant to affect the closing alone.
    gExiting = c.exiting;
    // While exiting, the queued No would store "0" if the question were asked after all. The mark
    // still standing shows that neither the question nor the write took place.
    prompts().queueAnswer(c.answer);
    CloseNavigator();
    // Cleared before the checks, so that a failed ASSERT does not leave the flag set.
    gExiting = false;

    const auto& asked = prompts().recorded();
    ASSERT_EQ(asked.size(), c.asks ? 1 : 0);
    if (c.asks) {
        EXPECT_EQ(asked.first().text,
                  QStringLiteral("Do you want the navigator to be visible the next time you start Tandrel?"));
        EXPECT_EQ(asked.first().title, QStringLiteral("Hide Navigator?"));
        EXPECT_EQ(asked.first().buttons, MsgButtons::YesNo);
        EXPECT_EQ(asked.first().icon, MsgIcon::Question);
    }
    EXPECT_EQ(showKey(), QLatin1String(c.show));
    EXPECT_FALSE(IsNavigatorOpen());
    EXPECT_EQ(NavigatorWidth(), 0);
    EXPECT_EQ(Navigator(), nullptr);
    // The navigator counts as closed at once, but its widget may live until the deferred deletion
    // runs. Looking for children before this could still find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frmMainMDI::instance()->findChildren<frmNavigator*>().isEmpty());
}

// Yes replaces the mark with "1" and No with "0". While exiting, the mark has to survive
// unchanged.
INSTANTIATE_TEST_SUITE_P(Navigator, Closing,
                         ::testing::Values(CloseCase{"Yes", false, MsgResult::Yes, true, "1"},
                                           CloseCase{"No", false, MsgResult::No, true, "0"},
                                           CloseCase{"WhileExiting", true, MsgResult::No, false, "mark"}),
                         tandrel::test::CaseName());

TEST_F(Shell, ClosedWithNoItStaysAwayAtStartUntilOpenedAgain) {
    ASSERT_NE(shown(), nullptr);
    prompts().queueAnswer(MsgResult::No);
    // This goes through the dock widget instead of CloseNavigator, so the answer must be asked for
    // and stored on that way too.
    NavigatorDockWidget()->close(); // the dock's own close button
    EXPECT_EQ(showKey(), QStringLiteral("0"));
    EXPECT_FALSE(ShowNavigatorIfKept());
    EXPECT_FALSE(IsNavigatorOpen());
    // Opening it by hand ignores the stored "0" and sets the key back to "1".
    ShowNavigator();
    EXPECT_EQ(showKey(), QStringLiteral("1"));
    EXPECT_TRUE(IsNavigatorOpen());
}

TEST_F(Shell, StartUpShowsItOnlyForAOneAfterTrimming) {
    // The value is compared as text once the blanks are gone: " 1" opens the navigator, but "01"
    // does not, although it is the same number. nullopt means that the key is not written at all,
    // unlike the empty string.
    const std::pair<std::optional<const char*>, bool> cases[] = {
        {" 1", true}, {"1 ", true}, {"0", false}, {"", false}, {std::nullopt, false}, {"01", false}, {"yes", false}};
    for (const auto& [stored, opens] : cases) {
        // Each round starts without the file. A navigator shown in the round before has written
        // "1" to it, which would spoil the missing case.
        QFile::remove(gUserIni);
        if (stored)
            WriteIni(QStringLiteral("Navigator"), QStringLiteral("Show"), QLatin1String(*stored), gUserIni);
        const char* label = stored ? *stored : "(missing)";
        EXPECT_EQ(ShowNavigatorIfKept(), opens) << label;
        EXPECT_EQ(IsNavigatorOpen(), opens) << label;
        // Closing as if exiting keeps the rounds free of questions. It also runs after rounds in
        // which nothing opened, so closing must accept that.
        gExiting = true;
        CloseNavigator();
        gExiting = false;
    }
}

// ---- Double clicks ----

TEST_F(Shell, ADoubleClickOpensTheScreenOnceAndLaterBringsItToTheFront) {
    frmNavigator* navigator = shown();
    ASSERT_NE(navigator, nullptr);
    doubleClickNode(navigator, QStringLiteral("OpenWorkOrders"));
    EXPECT_EQ(openCount(QStringLiteral("frmOpenWorkOrdersList")), 1);
    doubleClickNode(navigator, QStringLiteral("EquipmentInformation"));
    EXPECT_EQ(activeWindowName(), QStringLiteral("frmEquipmentList"));

    // The window is behind the other one by now, so the second double click has to raise it
    // instead of making another.
    doubleClickNode(navigator, QStringLiteral("OpenWorkOrders"));
    EXPECT_EQ(openCount(QStringLiteral("frmOpenWorkOrdersList")), 1);
    EXPECT_EQ(LoadedChildForms().size(), 2);
    EXPECT_EQ(activeWindowName(), QStringLiteral("frmOpenWorkOrdersList"));
    EXPECT_TRUE(prompts().recorded().isEmpty());
    // The new windows stand beside the navigator, not under it.
    QDockWidget* dock = NavigatorDockWidget();
    // The dock and the sub windows have different parents, so both edges are turned into screen
    // coordinates before they are compared.
    for (ChildForm* window : LoadedChildForms())
        EXPECT_GE(window->frame()->mapToGlobal(QPoint(0, 0)).x(), dock->mapToGlobal(QPoint(dock->width(), 0)).x());
}

// The dock narrows the client area: a window at its right edge is moved
// back inside, and closing the navigator gives the focus back to the window
// that was active when it opened.
TEST_F(Shell, TheNavigatorKeepsTheWindowsInsideAndGivesTheFocusBack) {
    // The windows have to be placed while the client area still has its full width.
    CloseNavigator();
    QApplication::processEvents();
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmOpenWorkOrdersList")));
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmEquipmentList")));
    QMdiArea* area = frmMainMDI::instance()->mdiArea();
    // Taking the first and the last entry relies on the list keeping the order in which the
    // windows were opened.
    QMdiSubWindow* list = LoadedChildForms().first()->frame();
    QMdiSubWindow* equipment = LoadedChildForms().last()->frame();
    // The frame now ends exactly at the right edge. In an area 900 wide, a frame 240 wide goes to
    // x = 660 and covers the pixels up to 899. Once the dock takes its share, it would stick out.
    equipment->move(area->viewport()->width() - equipment->width(), 0);
    area->setActiveSubWindow(equipment);

    ASSERT_NE(shown(), nullptr);
    QApplication::processEvents();
    for (QMdiSubWindow* frame : {list, equipment}) {
        // QRect::right() is x + width - 1, so the last column inside the area is its width less
        // one.
        EXPECT_LE(frame->geometry().right(), area->viewport()->width() - 1) << frame->widget()->objectName().toStdString();
        EXPECT_GE(frame->x(), 0);
    }

    // If the tree did not hold the focus here, finding it in the window afterwards would prove
    // nothing.
    ASSERT_TRUE(Navigator()->tree()->hasFocus());
    CloseNavigator();
    QApplication::processEvents();
    EXPECT_EQ(activeWindowName(), QStringLiteral("frmEquipmentList"));
    // An active sub window alone is not enough: the keyboard focus has to be on a widget inside
    // it.
    EXPECT_TRUE(equipment->isAncestorOf(QApplication::focusWidget())) << "the focus is back in the window";
}

TEST_F(Shell, OnlyADoubleClickOnTheClickedScreenNodeOpensAnything) {
    frmNavigator* navigator = shown();
    ASSERT_NE(navigator, nullptr);
    QWidget* viewport = navigator->tree()->viewport();

    // A double click before any node was clicked.
    EXPECT_EQ(navigator->clickedNode(), nullptr);
    // The double click is sent alone, without the click doubleClickNode would send first, so there
    // is no clicked node to open.
    sendMouse(viewport, QEvent::MouseButtonDblClick, nodePoint(navigator, QStringLiteral("OpenWorkOrders")));
    QApplication::processEvents();
    EXPECT_TRUE(LoadedChildForms().isEmpty());

    // Enter on a selected node: the navigator has no keys of its own.
    clickNode(navigator, QStringLiteral("OpenWorkOrders"));
    navigator->tree()->setCurrentItem(navigator->node(QStringLiteral("OpenWorkOrders")));
    // Return and the keypad's Enter are separate keys in Qt. Item views can report either as an
    // activation, so a navigator listening to activation instead of the double click would open
    // the screen here.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(navigator->tree(), &press);
    }
    QApplication::processEvents();
    EXPECT_TRUE(LoadedChildForms().isEmpty());

    // A folder opens nothing; the tree folds it out.
    QTreeWidgetItem* facility = navigator->node(QStringLiteral("FacilityFolder"));
    // The folder has to be closed at first, because the double click toggles it.
    ASSERT_FALSE(facility->isExpanded());
    doubleClickNode(navigator, QStringLiteral("FacilityFolder"));
    EXPECT_TRUE(facility->isExpanded());
    EXPECT_TRUE(LoadedChildForms().isEmpty());
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

TEST_F(Shell, AScreenTheProgramDoesNotKnowIsDisabledUntilItRegisters) {
    frmNavigator* navigator = shown();
    ASSERT_NE(navigator, nullptr);
    // A node in a closed folder has no row to click on, so the folder is opened first.
    navigator->node(QStringLiteral("FacilityFolder"))->setExpanded(true);
    QTreeWidgetItem* minor = navigator->node(QStringLiteral("MinorLoc"));
    ASSERT_NE(minor, nullptr);
    // Registrations last for the run: no other test registers this window.
    ASSERT_FALSE(IsChildFormRegistered(QStringLiteral("frmMinorLoc")));
    // Only the screen node without a registered window is disabled; folders stay enabled, although
    // they open nothing.
    EXPECT_TRUE(minor->isDisabled());
    EXPECT_FALSE(navigator->node(QStringLiteral("OpenWorkOrders"))->isDisabled());
    EXPECT_FALSE(navigator->node(QStringLiteral("FacilityFolder"))->isDisabled());
    doubleClickNode(navigator, QStringLiteral("MinorLoc"));
    EXPECT_TRUE(LoadedChildForms().isEmpty());
    EXPECT_TRUE(prompts().recorded().isEmpty());

    // Registered after the tree was built: the node is usable at once.
    registerStub(QStringLiteral("frmMinorLoc"));
    // The tree is not rebuilt in between, so the item found earlier is still valid. The double
    // click itself has to notice the new registration and enable that same item.
    doubleClickNode(navigator, QStringLiteral("MinorLoc"));
    EXPECT_FALSE(minor->isDisabled());
    EXPECT_EQ(openCount(QStringLiteral("frmMinorLoc")), 1);
}

TEST_F(Shell, AScreenTheGroupMayNotUseShowsTheRefusalAndOpensNothing) {
    frmNavigator* navigator = shown();
    ASSERT_NE(navigator, nullptr);
    navigator->node(QStringLiteral("FacilityFolder"))->setExpanded(true);
    // This window is registered, so the refusal comes from the group's permission row and not from
    // an unknown screen.
    doubleClickNode(navigator, QStringLiteral("Building"));
    EXPECT_TRUE(LoadedChildForms().isEmpty());
    const auto& shown = prompts().recorded();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text, QStringLiteral("The current user is not allowed access to this feature."));
    // With no override cursor set the pointer to it is null, which counts as the arrow. The check
    // fails only if the wait cursor is still in place after the refusal.
    EXPECT_NE(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              Qt::WaitCursor);
}

TEST_F(Shell, TheHandheldNodeRunsTheSyncCommandWhichTerminalServerModeTurnsOff) {
    frmNavigator* navigator = shown();
    ASSERT_NE(navigator, nullptr);
    // The flag changes twice while the same navigator stays open, so it has to be read at the
    // double click and not when the tree is built.
    gTerminalServer = true;
    doubleClickNode(navigator, QStringLiteral("PalmPilot"));
    EXPECT_TRUE(LoadedChildForms().isEmpty());
    gTerminalServer = false;
    doubleClickNode(navigator, QStringLiteral("PalmPilot"));
    EXPECT_EQ(openCount(kHandheldSyncWindow), 1);
}

// ---- User settings ----

frmUserSetting* openUserSettings() {
    // OpenChildForm reports only success, so the window is then looked up among the loaded ones by
    // its type. The result is null when there is none.
    EXPECT_TRUE(OpenChildForm(QStringLiteral("frmUserSetting")));
    for (ChildForm* window : LoadedChildForms())
        if (auto* settings = qobject_cast<frmUserSetting*>(window))
            return settings;
    return nullptr;
}

// nullopt leaves the key out of the file, while an empty string writes the key without a value.
// Both boxes must be clear in either case.
struct StoredCase {
    std::string name;
    std::optional<const char*> bypass;  // "User Settings"/"Bypass Confirmation Messages", per user
    std::optional<const char*> printer; // "Printer Configuration"/"Find Active Printer", installation
    bool bypassTicked;
    bool printerTicked;
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class UserSettingsShow : public Shell, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(UserSettingsShow, TheBoxesAsTheFilesHoldThemWithoutWritingBack) {
    const StoredCase& c = GetParam();
    const QString user = QStringLiteral("User Settings"), bypass = QStringLiteral("Bypass Confirmation Messages");
    const QString printerSection = QStringLiteral("Printer Configuration"),
                  printer = QStringLiteral("Find Active Printer");
    // The files are written before the window opens, because the boxes are filled from them when
    // it loads.
    if (c.bypass)
        WriteIni(user, bypass, QLatin1String(*c.bypass), gUserIni);
    if (c.printer)
        WriteIni(printerSection, printer, QLatin1String(*c.printer), gProgramIni);

    frmUserSetting* window = openUserSettings();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->chkBypassConfMsg()->isChecked(), c.bypassTicked);
    EXPECT_EQ(window->chkFindActivePrinter()->isChecked(), c.printerTicked);
    // Every other reader of the per-user key agrees with the box.
    EXPECT_EQ(GetUserIniFlag(user, bypass), c.bypassTicked);

    // Nothing is written back; a missing key is left there empty.
    EXPECT_EQ(ReadIni(user, bypass, gUserIni), c.bypass ? QString(QLatin1String(*c.bypass)).trimmed() : QString());
    // ReadIni returns the value without outer blanks, so the expected text is trimmed as well.
    EXPECT_EQ(ReadIni(printerSection, printer, gProgramIni),
              c.printer ? QString(QLatin1String(*c.printer)).trimmed() : QString());
    // The raw text is searched because ReadIni gives an empty string both for a missing key and
    // for an empty one. Only the file shows that the key is there.
    EXPECT_TRUE(fileText(gUserIni).contains(QStringLiteral("Bypass Confirmation Messages=")));
    EXPECT_TRUE(fileText(gProgramIni).contains(QStringLiteral("Find Active Printer=")));
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

// The two boxes read numbers differently. The bypass box is ticked for any value other than zero,
// so "-1" and " 2 " tick it. The printer box needs the number one, so those leave it clear, while
// "1.0" ticks both. A word such as "yes" ticks neither.
INSTANTIATE_TEST_SUITE_P(
    UserSettings, UserSettingsShow,
    ::testing::Values(StoredCase{"NothingStored", std::nullopt, std::nullopt, false, false},
                      StoredCase{"One", "1", "1", true, true}, StoredCase{"MinusOne", "-1", "-1", true, false},
                      StoredCase{"Zero", "0", "0", false, false}, StoredCase{"Two", " 2 ", "2", true, false},
                      StoredCase{"OnePointZero", "1.0", "1.0", true, true}, StoredCase{"Empty", "", "", false, false},
                      StoredCase{"Word", "yes", "yes", false, false}),
    tandrel::test::CaseName());

TEST_F(Shell, UserSettingsStoreEachBoxAtOnceAndOnlyThePrinterIsShared) {
    const QString user = QStringLiteral("User Settings"), bypass = QStringLiteral("Bypass Confirmation Messages");
    const QString printerSection = QStringLiteral("Printer Configuration"),
                  printer = QStringLiteral("Find Active Printer");
    frmUserSetting* window = openUserSettings();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("User Settings"));
    EXPECT_EQ(window->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), QStringLiteral("User Settings"));
    EXPECT_EQ(window->findChild<QGroupBox*>(QStringLiteral("Frame2"))->title(), QStringLiteral("Global Settings"));

    // Each click is stored at once, without waiting for the window to close. A ticked bypass box
    // is written as "-1", whereas the printer box writes "1". The third click leaves "-1" behind
    // for the check on the first user's file at the end.
    window->chkBypassConfMsg()->click();
    EXPECT_EQ(ReadIni(user, bypass, gUserIni), QStringLiteral("-1"));
    window->chkBypassConfMsg()->click();
    EXPECT_EQ(ReadIni(user, bypass, gUserIni), QStringLiteral("0"));
    window->chkBypassConfMsg()->click();
    window->chkFindActivePrinter()->click();
    EXPECT_EQ(ReadIni(printerSection, printer, gProgramIni), QStringLiteral("1"));
    EXPECT_EQ(window->cmdClose()->text(), QStringLiteral("&Close"));
    window->cmdClose()->click();
    // The closed window is really destroyed here, so the settings window opened next is a new one
    // that reads the files again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(LoadedChildForms().isEmpty());

    // Another user of the same installation.
    const QString firstUser = gUserIni;
    // Only the per-user path changes; gProgramIni stays, as it would for two users of one
    // installation.
    gUserIni = scratchFile("user-b.ini");
    window = openUserSettings();
    ASSERT_NE(window, nullptr);
    // The second user's file has no bypass key, so that box starts clear, while the printer box
    // shows what the first user stored.
    EXPECT_FALSE(window->chkBypassConfMsg()->isChecked());
    EXPECT_TRUE(window->chkFindActivePrinter()->isChecked());
    // The box was ticked, so this click clears it and stores "0" for the whole installation.
    window->chkFindActivePrinter()->click();
    EXPECT_EQ(ReadIni(printerSection, printer, gProgramIni), QStringLiteral("0"));
    // Reads through the path kept from before the switch, to show that the second user's session
    // left the first user's file alone.
    EXPECT_EQ(ReadIni(user, bypass, firstUser), QStringLiteral("-1"));
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

// ---- Screenshot ----

TEST_F(Shell, ScreenshotOfTheMainWindowWithTheNavigatorAndTheUserSettings) {
    gRiskRating = QStringLiteral("1");
    frmNavigator* navigator = shown();
    ASSERT_NE(navigator, nullptr);
    navigator->node(QStringLiteral("FacilityFolder"))->setExpanded(true);
    clickNode(navigator, QStringLiteral("OpenWorkOrders"));
    // Makes the clicked node the current one, so that it shows as selected in the picture.
    navigator->tree()->setCurrentItem(navigator->node(QStringLiteral("OpenWorkOrders")));
    ASSERT_NE(openUserSettings(), nullptr);
    // Lets the dock, the tree and the settings window finish their layout before the picture is
    // taken.
    QApplication::processEvents();
    const QString path = QDir(screenshotFolder()).filePath(QStringLiteral("frmNavigator.png"));
    // grab() draws the main window with its child widgets, so the picture does not depend on what
    // else covers the screen. A picture from an earlier run is overwritten.
    ASSERT_TRUE(frmMainMDI::instance()->grab().save(path));
    EXPECT_TRUE(QFileInfo::exists(path));
}

} // namespace
