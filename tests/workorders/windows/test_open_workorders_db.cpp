// The Open Work Orders screen against the test database: the row states with
// their colours and status texts, the selection's buttons, frozen columns,
// the right-click menu's rules, the numbers after a heading sort, the row
// limit, the filter as the list sends it, what opening and closing keep per
// user, and the new-work-order watch with a work order added from another
// connection; the date columns shown, sorted and exported as dates. Two tests
// save a screenshot of the list.

#include "Prompts.h"
#include "SheetReader.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modGridExport.h"
#include "common/widgets/TabStrip.h"
#include "workorders/clsWorkRequest.h"
#include "workorders/windows/frmOpenWorkOrdersList.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>
#include <memory>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

const QString kScreen = QStringLiteral("Open Work Orders Screen");
const QString kFilter = QStringLiteral("Open Work Orders Filter");

// At MAIN, one work order of every state, and one in each pair of states
// whose order of rules matters: 200 assigned, 201 unassigned (blanks only),
// 202 re-opened, 203 deleted, 204 closed, 205 hidden, 206 hidden and deleted
// (hidden wins), 207 deleted and unassigned (deleted wins), 208 a second
// assigned one at another cost centre. NORTH's 200 must never show.
const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, workrequest, workrequestcounter RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES
    ('MAIN', 'Saint Brigid General Hospital'), ('NORTH', 'Northfield Community Hospital') ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid) VALUES ('HVAC'), ('BIOMED') ON CONFLICT DO NOTHING;
INSERT INTO costcenter (majorlocid, costcenterid, description) VALUES
    ('MAIN', 'CC1', 'Intensive care'), ('MAIN', 'CC2', 'Emergency') ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
    ('MAIN', '1001', 'O''Brien', 'Patrick'), ('NORTH', '2001', 'Fraser', 'Ian') ON CONFLICT DO NOTHING;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, workgroupid, assignto, costcenterid, hidden,
                         requestorname, description) VALUES
    ('MAIN', '200', '2024-03-14 09:00', 'O', 'HVAC', '1001', 'CC1', 0, 'Ellen Shaw', 'Room too hot'),
    ('MAIN', '201', '2024-03-14 09:10', 'O', 'HVAC', NULL, 'CC1', 0, 'Rita Osei', 'Ceiling tiles'),
    ('MAIN', '202', '2024-03-14 09:20', 'R', 'BIOMED', '1001', 'CC1', 0, 'Joan McCarthy', 'Pump alarm again'),
    ('MAIN', '203', '2024-03-14 09:30', 'D', 'HVAC', '1001', 'CC1', 0, 'Ellen Shaw', 'Entered twice'),
    ('MAIN', '204', '2024-03-14 09:40', 'C', 'BIOMED', '1001', 'CC1', 0, 'Paul Grant', 'Lights out'),
    ('MAIN', '205', '2024-03-14 09:50', 'O', 'HVAC', '1001', 'CC1', 1, 'Safety Office', 'Door closer'),
    ('MAIN', '206', '2024-03-14 10:00', 'D', 'HVAC', '1001', 'CC1', 1, 'Safety Office', 'Old request'),
    ('MAIN', '207', '2024-03-14 10:10', 'D', 'HVAC', NULL, 'CC1', 0, 'Mark Devlin', 'Wrong site'),
    ('MAIN', '208', '2024-03-14 10:20', 'O', 'BIOMED', '1001', 'CC2', 0, 'Nurse Aoife', 'Monitor cable'),
    ('NORTH', '200', '2024-03-14 09:00', 'O', 'HVAC', '2001', NULL, 0, 'Brian Tate', 'Belt squeal');
)sql";

constexpr OleColor kWindow = 0x80000005;
constexpr OleColor kCyan = 0xFFFF00;
constexpr OleColor kLightYellow = 0x80FFFF;
constexpr OleColor kRed = 0xFF;
constexpr OleColor kGrey = 0xC0C0C0;
constexpr OleColor kGreen = 0xFF00;

// ---- input as the user gives it ----

void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), {});
    QApplication::sendEvent(target, &event);
}
void click(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    mouse(target, QEvent::MouseButtonPress, at, button);
    mouse(target, QEvent::MouseButtonRelease, at, button);
}
QTableView* mainView(DataGrid& grid) { return grid.findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly); }
// A point inside a cell of the main view; row 0 is the heading.
void clickCell(DataGrid& grid, int row, int col, Qt::MouseButton button) {
    QTableView* view = mainView(grid);
    if (row == 0) {
        QHeaderView* header = view->horizontalHeader();
        click(header->viewport(), {header->sectionViewportPosition(col) + 4, header->height() / 2}, button);
        return;
    }
    click(view->viewport(), view->visualRect(view->model()->index(row - 1, col)).center(), button);
}

// The main window's popup menu, as the shell makes it: the list finds it by
// name among the top-level windows.
struct PopupMenu {
    PopupMenu() {
        menu = std::make_unique<QMenu>();
        menu->setObjectName(QStringLiteral("mnuOpenWorkOrders"));
        for (const char* name : {"mnuAssign", "mnuClose", "mnuReopenWO", "mnuHide", "mnuUnhide"})
            menu->addAction(QLatin1String(name))->setObjectName(QLatin1String(name));
    }
    QString enabled() const {
        QStringList on;
        for (QAction* a : menu->actions())
            if (a->isEnabled())
                on << a->objectName();
        return on.join(QLatin1Char(' '));
    }
    std::unique_ptr<QMenu> menu;
};

class OpenWorkOrdersDb : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        prompts().clear();
        ini(kScreen, QStringLiteral("Columns"), QStringLiteral("<workreqno, <description, <requestorname, <status"));
        ini(kScreen, QStringLiteral("Column Names"), QStringLiteral("<Work Order|<Description|<Requestor|<Status"));
        ini(kScreen, QStringLiteral("Sort Order"), QStringLiteral("workreqno"));
        showAllStates();
    }
    void TearDown() override { gFacade.reset(); }

    static void ini(const QString& section, const QString& key, const QString& value) {
        ASSERT_NE(WriteIni(section, key, value, gUserIni), 0);
    }
    static QString stored(const QString& section, const QString& key) { return ReadIni(section, key, gUserIni); }
    // The filter that lists deleted, hidden and closed work orders too.
    static void showAllStates() {
        ini(kFilter, QStringLiteral("UseFilter"), QStringLiteral("1"));
        for (const char* key : {"ShowDeleted", "ShowHidden", "ShowClosed"})
            ini(kFilter, QLatin1String(key), QStringLiteral("1"));
    }

    // The screen as the shell opens it, its timers quiet: the tests tick them.
    std::unique_ptr<frmOpenWorkOrdersList> open() {
        auto screen = std::make_unique<frmOpenWorkOrdersList>();
        screen->setClock([this] { return now; });
        screen->Form_Load();
        EXPECT_TRUE(screen->tmrCheck()->isActive()) << "the watch runs once the list is filled";
        screen->tmrCheck()->stop();
        screen->stateTimer()->stop();
        prompts().clear();
        return screen;
    }
    static int rowOf(const frmOpenWorkOrdersList& s, const QString& workReqNo) {
        return s.flxList()->findRow(workReqNo, 1, 1, false, true);
    }
    static QStringList column(const DataGrid& g, int col) {
        QStringList texts;
        for (int r = 1; r < g.rows(); ++r)
            texts << g.textMatrix(r, col);
        return texts;
    }

    QTemporaryDir folder;
    QDateTime now = QDateTime(QDate(2024, 3, 14), QTime(12, 0));
};

// ---- colours and the status panel ----

struct StateCase {
    std::string name;
    const char* workReqNo;
    OleColor colour;
    const char* status;
};

class OpenWorkOrderStates : public OpenWorkOrdersDb, public ::testing::WithParamInterface<StateCase> {};

TEST_P(OpenWorkOrderStates, ColourTheRowAndNameItsStateThroughSorts) {
    const StateCase& c = GetParam();
    auto s = open();
    DataGrid* g = s->flxList();
    for (int pass = 0; pass < 2; ++pass) {
        const int row = rowOf(*s, QLatin1String(c.workReqNo));
        ASSERT_GE(row, 1) << "listed";
        for (int col = 1; col < g->cols(); ++col)
            EXPECT_EQ(g->cellBackColor(row, col), c.colour) << "column " << col;
        EXPECT_EQ(g->cellBackColor(row, 0), 0u) << "the number column keeps its own look";
        g->setRow(row);
        EXPECT_EQ(s->sbList()->panelText(QStringLiteral("status")), QLatin1String(c.status));
        // The state goes with its row when the user sorts by a heading.
        g->sort(7, DataGrid::SortOrder::Descending);
    }
}

INSTANTIATE_TEST_SUITE_P(ByState, OpenWorkOrderStates,
                         ::testing::Values(StateCase{"assigned", "200", kWindow, "Assigned"},
                                           StateCase{"unassigned", "201", kCyan, "Un-Assigned"},
                                           StateCase{"reopened", "202", kLightYellow, "Re-opened"},
                                           StateCase{"deleted", "203", kRed, "Deleted"},
                                           StateCase{"closed_reads_unknown", "204", kGrey, "Unknown"},
                                           StateCase{"hidden", "205", kGreen, "Hidden"},
                                           StateCase{"hidden_wins_over_deleted", "206", kGreen, "Hidden"},
                                           StateCase{"deleted_wins_over_unassigned", "207", kRed, "Deleted"}),
                         CaseName());

TEST_F(OpenWorkOrdersDb, RowButtonsAndStatusFollowTheSelection) {
    auto s = open();
    DataGrid* g = s->flxList();
    auto buttons = [&] {
        QStringList on;
        for (const char* key : {"edit", "delete", "print", "find"})
            if (s->toolbar(kListTab)->isButtonEnabled(QLatin1String(key)))
                on << QLatin1String(key);
        return on.join(QLatin1Char(' ')) + QStringLiteral(" / ") + s->sbList()->panelText(QStringLiteral("status"));
    };
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("9 records"));
    EXPECT_EQ(buttons(), QStringLiteral("edit delete print find / Assigned")) << "the fill makes row 1 current";
    g->setRow(0);
    EXPECT_EQ(buttons(), QStringLiteral("find / "));
    g->setRow(rowOf(*s, QStringLiteral("203")));
    g->setIsSelected(rowOf(*s, QStringLiteral("205")), true);
    EXPECT_EQ(buttons(), QStringLiteral("print find / ")) << "two rows: neither edit nor delete, but print";
    g->setIsSelected(rowOf(*s, QStringLiteral("203")), false);
    EXPECT_EQ(buttons(), QStringLiteral("edit delete print find / Hidden"));

    // Edit with two rows selected, as a direct call would.
    g->setIsSelected(rowOf(*s, QStringLiteral("201")), true);
    s->Action(QStringLiteral("edit_workorder"));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("Select one Work Order at a time."));
    EXPECT_EQ(s->tabMain()->tab(), kListTab);

    // No work order matches: nothing to act on, and no "find".
    ini(kFilter, QStringLiteral("UseFilter"), QStringLiteral("1"));
    ini(kFilter, QStringLiteral("WorkReqNo"), QStringLiteral("999"));
    s->Action(QStringLiteral("refresh_openworkorders_list"));
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("0 records"));
    EXPECT_EQ(buttons(), QStringLiteral(" / "));
}

// ---- layout ----

struct FrozenCase {
    std::string name;
    const char* frozen;
    int chosenFrozen;
};

class OpenWorkOrderFrozen : public OpenWorkOrdersDb, public ::testing::WithParamInterface<FrozenCase> {};

TEST_P(OpenWorkOrderFrozen, FreezeTheFirstChosenColumnsOnly) {
    ini(kScreen, QStringLiteral("Frozen Columns"), QLatin1String(GetParam().frozen));
    auto s = open();
    DataGrid* g = s->flxList();
    // Past the fixed number column come the five hidden key columns; what is
    // frozen beyond them are the user's columns.
    EXPECT_EQ(std::max(0, g->frozenCols() - 5), GetParam().chosenFrozen);
    EXPECT_EQ(g->fixedCols(), 1);
    for (int col = 1; col <= 5; ++col)
        EXPECT_TRUE(g->colHidden(col)) << col;
    EXPECT_FALSE(g->colHidden(0));
}

INSTANTIATE_TEST_SUITE_P(Values, OpenWorkOrderFrozen,
                         ::testing::Values(FrozenCase{"two", "2", 2}, FrozenCase{"zero", "0", 0},
                                           FrozenCase{"empty", "", 0}, FrozenCase{"letters", "ab", 0},
                                           FrozenCase{"more_than_the_columns", "11", 0}),
                         CaseName());

TEST_F(OpenWorkOrdersDb, NumbersCountTheRowsAsTheyStandAfterAHeadingSort) {
    auto s = open();
    DataGrid* g = s->flxList();
    const QStringList numbers{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    EXPECT_EQ(column(*g, 0), numbers);
    EXPECT_EQ(column(*g, 1).first(), QStringLiteral("200"));
    const OleColor deleted = g->cellBackColor(rowOf(*s, QStringLiteral("203")), 6);

    // The user clicks the "Description" heading.
    s->show();
    clickCell(*g, 0, 7, Qt::LeftButton);
    EXPECT_NE(column(*g, 1).first(), QStringLiteral("200")) << "sorted by description";
    EXPECT_EQ(column(*g, 7).first(), QStringLiteral("Ceiling tiles"));
    EXPECT_EQ(column(*g, 0), numbers) << "renumbered from the top";
    EXPECT_EQ(g->cellBackColor(rowOf(*s, QStringLiteral("203")), 6), deleted);

    // A work order added since: on top, without a number or a state.
    clsWorkRequest added;
    added.WorkReqNo = QStringLiteral("300");
    added.Status = QStringLiteral("O");
    added.Description = QStringLiteral("New request");
    s->InsertWorkOrderRow(added);
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("300"));
    EXPECT_EQ(g->textMatrix(1, 0).trimmed(), QString());
    EXPECT_EQ(g->textMatrix(1, 7), QStringLiteral("New request"));
    EXPECT_EQ(g->cellBackColor(1, 6), 0u);
    EXPECT_EQ(g->textMatrix(2, 0), QStringLiteral("1"));
}

// ---- the right-click menu ----

TEST_F(OpenWorkOrdersDb, RightClickOffersWhatTheSelectedRowsAllow) {
    PopupMenu popup;
    auto s = open();
    s->resize(900, 500);
    s->show();
    DataGrid* g = s->flxList();
    const int assigned = rowOf(*s, QStringLiteral("200"));
    const int deleted = rowOf(*s, QStringLiteral("203"));
    const int hidden = rowOf(*s, QStringLiteral("205"));
    auto rightClick = [&](int row) {
        popup.menu->hide();
        for (QAction* a : popup.menu->actions())
            a->setEnabled(false);
        clickCell(*g, row, 6, Qt::RightButton);
        const bool shown = popup.menu->isVisible();
        popup.menu->hide();
        return shown ? popup.enabled() : QStringLiteral("(no menu)");
    };

    // Close hands the work orders to the Work Activity screen: without one,
    // the item stays off.
    g->setRow(deleted);
    EXPECT_EQ(rightClick(deleted), QStringLiteral("mnuAssign mnuReopenWO mnuHide"));
    frmOpenWorkOrdersList::closeInWorkActivity = [](const QString&) {};
    struct NoCloser {
        ~NoCloser() { frmOpenWorkOrdersList::closeInWorkActivity = nullptr; }
    } noCloser;
    EXPECT_EQ(rightClick(deleted), QStringLiteral("mnuAssign mnuClose mnuReopenWO mnuHide"));
    EXPECT_EQ(g->selectedRows(), 1) << "the right button does not move the selection";
    EXPECT_EQ(rightClick(assigned), QStringLiteral("(no menu)")) << "a row that is not selected";
    EXPECT_EQ(rightClick(0), QStringLiteral("(no menu)")) << "the heading";
    g->setRow(hidden);
    EXPECT_EQ(rightClick(hidden), QStringLiteral("mnuAssign mnuClose mnuUnhide"));
    g->setIsSelected(deleted, true);
    EXPECT_EQ(rightClick(deleted), QStringLiteral("mnuAssign mnuClose mnuHide mnuUnhide"))
        << "one of two is not deleted: no re-open";

    // The rules alone, for what a click cannot easily reach.
    EXPECT_EQ(WorkOrderMenuRules({kWoDeleted, kWoDeleted}), (WorkOrderMenuItems{true, true, true, true, true}));
    EXPECT_EQ(WorkOrderMenuRules({}), WorkOrderMenuItems{});
}

// ---- the list call ----

TEST_F(OpenWorkOrdersDb, TheFilterDecidesTheRowsAndItsDescription) {
    // The cost centre name wins over the code, while the panel names the code.
    ini(kFilter, QStringLiteral("CostCenterID"), QStringLiteral("CC1"));
    ini(kFilter, QStringLiteral("CostCenterName"), QStringLiteral("CC2"));
    ini(kFilter, QStringLiteral("ShowPMs"), QStringLiteral("0"));
    auto s = open();
    EXPECT_EQ(column(*s->flxList(), 1), QStringList{"208"});
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")),
              QStringLiteral("Cost Center: CC1; Deleted; Hidden; Closed"));

    // No filter: every key is ignored, and only open work orders show.
    ini(kFilter, QStringLiteral("UseFilter"), QStringLiteral("0"));
    s->Action(QStringLiteral("refresh_openworkorders_list"));
    EXPECT_EQ(column(*s->flxList(), 1), (QStringList{"200", "201", "202", "208"}));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("Filter: None"));
}

TEST_F(OpenWorkOrdersDb, TheRowsPanelSaysWhenTheRowLimitCutTheList) {
    struct Case {
        short limit;
        int rows;
        const char* panel;
    };
    for (const Case& c :
         {Case{3, 3, "Maximum record count of 3 exceeded."}, Case{9, 9, "9 records"}, Case{0, 9, "9 records"}}) {
        gMaxRowCount = c.limit;
        auto s = open();
        EXPECT_EQ(s->flxList()->rows() - 1, c.rows) << c.limit;
        EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QLatin1String(c.panel)) << c.limit;
        EXPECT_EQ(gMaxRowCount, c.limit) << "the limit is the user's again";
    }
}

// ---- opening and closing ----

TEST_F(OpenWorkOrdersDb, OpeningReadsAndClosingKeepsTheUsersChoices) {
    db().exec(
        QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                       "('Option', 'Hide Work Group', '1'), ('Option', 'Hide Utility Code', '1'), "
                       "('Option', 'Hide Priority Code', '0'), ('Option', 'Completion Fields Location', 'main') "
                       "ON CONFLICT (settingtype, settingdesc) DO UPDATE SET settingvalue = excluded.settingvalue"));
    ini(kScreen, QStringLiteral("PrintReport"), QStringLiteral("1"));
    ini(kScreen, QStringLiteral("Height"), QStringLiteral("tall"));
    ini(kScreen, QStringLiteral("Width"), QStringLiteral("12000"));
    auto s = open();
    EXPECT_TRUE(s->chkPrint()->isChecked());
    EXPECT_EQ(s->hiddenFieldGroups(), (QStringList{"Utility", "WorkGroup"}));
    EXPECT_TRUE(s->completionFieldsShown()) << "the location's code, in any case";
    EXPECT_EQ(s->width(), 800);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Work Orders"));

    s->chkPrint()->setChecked(false);
    s->tmrCheck()->start();
    s->Form_Unload();
    EXPECT_FALSE(s->tmrCheck()->isActive());
    EXPECT_EQ(stored(kScreen, QStringLiteral("PrintReport")), QStringLiteral("0"));
    EXPECT_EQ(stored(kScreen, QStringLiteral("Height")), QString::number(s->height() * 15));

    gMajorLocID = QStringLiteral("NORTH");
    db().exec(QStringLiteral("UPDATE setting SET settingvalue = '' WHERE settingdesc = 'Completion Fields Location'"));
    auto north = open();
    EXPECT_FALSE(north->completionFieldsShown()) << "no code set: no location shows them";
    EXPECT_FALSE(north->chkPrint()->isChecked());
}

// ---- the new-work-order watch ----

TEST_F(OpenWorkOrdersDb, AnotherUsersNewWorkOrderFlashesTheCaptionUntilTheRefill) {
    auto s = open();
    s->tmrCheck_Timer(); // the first check only counts
    EXPECT_FALSE(s->tmrFlashCaption()->isActive());

    db().exec(QStringLiteral("INSERT INTO workrequest (majorlocid, workreqno, status, description) "
                             "VALUES ('MAIN', '400', 'O', 'Sink blocked')"));
    now = now.addSecs(5);
    s->tmrCheck_Timer();
    EXPECT_FALSE(s->tmrFlashCaption()->isActive()) << "not within 10 seconds of the last check";
    now = now.addSecs(6);
    s->tmrCheck_Timer();
    ASSERT_TRUE(s->tmrFlashCaption()->isActive());
    EXPECT_FALSE(s->listRefreshed());
    EXPECT_EQ(rowOf(*s, QStringLiteral("400")), -1) << "the watch never refills the list itself";

    s->tmrFlashCaption_Timer();
    EXPECT_EQ(s->windowTitle(), frmOpenWorkOrdersList::kOpenCaption);
    s->tmrFlashCaption_Timer();
    EXPECT_EQ(s->windowTitle(), frmOpenWorkOrdersList::kNoticeCaption);
    s->tmrFlashCaption_Timer();
    EXPECT_EQ(s->windowTitle(), frmOpenWorkOrdersList::kOpenCaption);

    s->Action(QStringLiteral("refresh_openworkorders_list"));
    EXPECT_TRUE(s->listRefreshed());
    EXPECT_GE(rowOf(*s, QStringLiteral("400")), 1);
    s->tmrFlashCaption_Timer();
    EXPECT_EQ(s->windowTitle(), frmOpenWorkOrdersList::kOpenCaption);
    EXPECT_FALSE(s->tmrFlashCaption()->isActive());
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

TEST_F(OpenWorkOrdersDb, AFailingCountIsReportedOnceAndTheWatchNeverRunsUnderItsMessage) {
    auto s = open();
    db().exec(QStringLiteral("ALTER FUNCTION sp_workorders_count(citext, text) RENAME TO sp_workorders_count_gone"));
    struct Restore {
        ~Restore() {
            db().exec(
                QStringLiteral("ALTER FUNCTION sp_workorders_count_gone(citext, text) RENAME TO sp_workorders_count"));
        }
    } restore;
    // The timer fires again while the message is open.
    int nested = 0;
    const auto stop = prompts().observe([&](bool prompting) {
        if (!prompting)
            return;
        ++nested;
        now = now.addSecs(30);
        s->tmrCheck_Timer();
    });
    s->tmrCheck_Timer();
    for (int i = 0; i < 3; ++i) {
        now = now.addSecs(11);
        s->tmrCheck_Timer();
    }
    stop();
    EXPECT_EQ(nested, 1);
    ASSERT_EQ(prompts().recorded().size(), 1) << "reported once";
    EXPECT_FALSE(s->tmrFlashCaption()->isActive());
}

TEST_F(OpenWorkOrdersDb, ALostConnectionIsReportedOnceUntilTheNextFill) {
    auto s = open();
    const int port = gOdbcSettings.port.toInt();
    gOdbcSettings.port = QString::number(port == 1 ? 2 : 1); // nothing listens there
    s->tmrCheck_Timer();
    const qsizetype first = prompts().recorded().size();
    EXPECT_GE(first, 1) << "the lost connection is said";
    for (int i = 0; i < 3; ++i) {
        now = now.addSecs(11);
        s->tmrCheck_Timer();
    }
    EXPECT_EQ(prompts().recorded().size(), first) << "and not again at every check";
    EXPECT_TRUE(s->countPaused());
    db().useForOdbc();
    prompts().clear();
    s->Action(QStringLiteral("refresh_openworkorders_list"));
    EXPECT_FALSE(s->countPaused()) << "a fill lets the watch check again";
    now = now.addSecs(11);
    s->tmrCheck_Timer();
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

TEST_F(OpenWorkOrdersDb, TheWindowStaysOpenWhileTheWatchLetsEventsRun) {
    auto s = open();
    bool closable = true;
    const auto stop = prompts().observe([&](bool prompting) {
        if (prompting)
            closable = s->Form_QueryUnload();
    });
    db().exec(QStringLiteral("ALTER FUNCTION sp_workorders_count(citext, text) RENAME TO sp_workorders_count_gone"));
    s->tmrCheck_Timer();
    db().exec(QStringLiteral("ALTER FUNCTION sp_workorders_count_gone(citext, text) RENAME TO sp_workorders_count"));
    stop();
    EXPECT_FALSE(closable) << "asked to close under the count's message";
    EXPECT_TRUE(s->Form_QueryUnload());
}

// ---- dates ----

TEST_F(OpenWorkOrdersDb, DatesAreShownSortedAndExportedAsDates) {
    // Dates whose texts sort otherwise than the days they name: an
    // afternoon request, and PM due dates across a new year.
    db().exec(QStringLiteral(
        "UPDATE workrequest SET reqdatetime = '2024-03-14 13:05' WHERE majorlocid = 'MAIN' AND workreqno = '208';"
        "UPDATE workrequest SET pmduedate = CASE workreqno WHEN '200' THEN DATE '2024-11-02' "
        "WHEN '201' THEN DATE '2023-12-31' WHEN '202' THEN DATE '2024-01-05' END WHERE majorlocid = 'MAIN'"));
    ini(kScreen, QStringLiteral("Columns"), QStringLiteral("<workreqno, <reqdatetime, <pmduedate"));
    ini(kScreen, QStringLiteral("Column Names"), QStringLiteral("<Work Order|<Requested|<PM Due"));
    auto s = open();
    DataGrid& g = *s->flxList();
    const int number = g.cols() - 3;
    const int requested = g.cols() - 2;
    const int due = g.cols() - 1;
    auto shown = [&g](int row, int col) { return g.model().displayText(row, col); };
    EXPECT_EQ(shown(rowOf(*s, QStringLiteral("200")), requested), QStringLiteral("03/14/2024 09:00 AM"));
    EXPECT_EQ(shown(rowOf(*s, QStringLiteral("208")), requested), QStringLiteral("03/14/2024 01:05 PM"));
    EXPECT_EQ(shown(rowOf(*s, QStringLiteral("201")), due), QStringLiteral("12/31/2023"));
    EXPECT_EQ(shown(rowOf(*s, QStringLiteral("203")), due), QString());
    EXPECT_EQ(g.colDataType(requested), DataGrid::DataType::Date);
    // The columns fit the dates as drawn.
    const QFontMetrics metrics(g.font());
    for (int col : {requested, due})
        for (int r = 1; r < g.rows(); ++r)
            EXPECT_LE(metrics.horizontalAdvance(shown(r, col)), g.twipsToPixels(g.colWidth(col))) << r << "," << col;

    // The user clicks the headings: the days decide, not the texts.
    s->show();
    clickCell(g, 0, due, Qt::LeftButton);
    QStringList order = column(g, number);
    EXPECT_EQ(order.mid(order.size() - 3), (QStringList{"201", "202", "200"})) << order.join(u' ').toStdString();
    clickCell(g, 0, requested, Qt::LeftButton);
    clickCell(g, 0, requested, Qt::LeftButton);
    EXPECT_EQ(column(g, number).first(), QStringLiteral("208")) << "the afternoon first, descending";

    // The export: real date cells, in the system's forms.
    QStringList opened;
    SetGridExportEnvironment({[] { return false; },
                              {},
                              [&opened](const QString& path) {
                                  opened << path;
                                  return true;
                              }});
    s->Action(QStringLiteral("excel"));
    SetGridExportEnvironment({});
    ASSERT_EQ(opened.size(), 1) << test::ShownMessages();
    const std::optional<test::Sheet> sheet = test::readSheet(opened.first());
    ASSERT_TRUE(sheet);
    const test::SheetCell& afternoon = sheet->cells[test::reference(1, requested)];
    EXPECT_EQ(afternoon.type, QStringLiteral("n"));
    EXPECT_NEAR(afternoon.value.toDouble(), test::serial(QDate(2024, 3, 14)) + (13 + 5 / 60.0) / 24, 1e-9);
    EXPECT_EQ(afternoon.numberFormat, QStringLiteral("mm/dd/yyyy hh:mm AM/PM"));
    const int newYear = g.findRow(QStringLiteral("201"), number, number, false, true);
    const test::SheetCell& dueCell = sheet->cells[test::reference(newYear, due)];
    EXPECT_EQ(dueCell.type, QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(dueCell.value.toDouble(), test::serial(QDate(2023, 12, 31)));
    EXPECT_EQ(dueCell.numberFormat, QStringLiteral("mm/dd/yyyy"));
    QFile::remove(opened.first());

    s->resize(1500, 420);
    QApplication::processEvents();
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    const QString path = QDir(shots).filePath(QStringLiteral("frmOpenWorkOrdersList-dates.png"));
    ASSERT_TRUE(s->grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

TEST_F(OpenWorkOrdersDb, Screenshot) {
    ini(kScreen, QStringLiteral("Columns"),
        QStringLiteral("<workreqno, <costcenterid, <description, <requestorname, <workgroupid, <assignto, <status, "
                       "<hidden, <age"));
    ini(kScreen, QStringLiteral("Column Names"),
        QStringLiteral(
            "<Work Order|<Cost Center|<Description|<Requestor|<Work Group|<Assigned To|<Status|<Hidden|>Age"));
    ini(kScreen, QStringLiteral("Frozen Columns"), QStringLiteral("1"));
    auto s = open();
    s->resize(1000, 420);
    s->show();
    s->flxList()->setRow(rowOf(*s, QStringLiteral("203")));
    QApplication::processEvents();
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    const QString path = QDir(shots).filePath(QStringLiteral("frmOpenWorkOrdersList.png"));
    ASSERT_TRUE(s->grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

} // namespace
