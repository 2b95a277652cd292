// The Work Activity screen against the test database: what opening reads and
// closing keeps per user, the activity list with the user's filter, layout
// and owner, the selection's owner rule and status panels, the function keys
// of each tab, the commit list's ticks that have the database check or
// recall a record, the parts grid with its total, the resize question and the
// Reports tab that waits for a refresh. One test saves a screenshot.

#include "Prompts.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "UserInput.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/TabStrip.h"
#include "workorders/clsEvent.h"
#include "workorders/windows/frmProcessWorkOrderData.h"

#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;
using W = frmProcessWorkOrderData;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// At MAIN: work orders 100 and 101; employee 1001. Invalid records 1 (the
// login's own), 2 (owned by "DBO") and 3 (another user's); valid records 4
// (complete: it checks valid) and 5 (no employee: it checks invalid), both
// the login's. NORTH's record 6 never shows. %1 is the login.
const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, workrequest, workrequestcounter RESTART IDENTITY CASCADE;
DELETE FROM setting WHERE settingtype = 'TR' AND settingdesc = 'Administrator Login';
DELETE FROM setting WHERE settingtype = 'Option' AND settingdesc LIKE 'Hide %';
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
    ('MAIN', '1001', 'O''Brien', 'Patrick'), ('NORTH', '2001', 'Fraser', 'Ian') ON CONFLICT DO NOTHING;
INSERT INTO parts (majorlocid, partno, description, cost) VALUES ('MAIN', 'FLT-1', 'Filter', 12.50)
    ON CONFLICT (majorlocid, partno) DO UPDATE SET cost = excluded.cost;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, description) VALUES
    ('MAIN', '100', '2024-03-14 09:00', 'O', 'Room too hot'),
    ('MAIN', '101', '2024-03-15 10:00', 'O', 'Pump alarm'),
    ('NORTH', '100', '2024-03-14 09:00', 'O', 'Belt squeal');
INSERT INTO event (eventid, majorlocid, workreqno, employeeid, completedate, completetime, action, status,
                   lastupdateuser) VALUES
    (1, 'MAIN', '100', '1001', '2024-03-16', 90, 'Reset thermostat', 'I', '%1'),
    (2, 'MAIN', '101', '1001', '2024-03-16', 30, 'Bled the pump', 'I', 'DBO'),
    (3, 'MAIN', '100', '1001', '2024-03-17', 45, 'Checked vents', 'I', 'somebody'),
    (4, 'MAIN', '100', '1001', '2024-03-16', 60, 'Replaced filter', 'V', '%1'),
    (5, 'MAIN', '101', NULL, '2024-03-16', 20, 'Looked at it', 'V', '%1'),
    (6, 'NORTH', '100', '2001', '2024-03-16', 10, 'North work', 'I', '%1');
INSERT INTO partsused (majorlocid, partno, employeeid, workreqno, eventid, dateused, qty, qtycost) VALUES
    ('MAIN', 'FLT-1', '1001', '100', 1, '2024-03-16', 2, 25.00);
)sql";

class WorkActivityDb : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture).arg(db().login()));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        prompts().clear();
        ini(W::kActivityLayout, QStringLiteral("Columns"), QStringLiteral("<workreqno, <action"));
        ini(W::kActivityLayout, QStringLiteral("Column Names"), QStringLiteral("<Work Order|<Action Taken"));
        ini(W::kActivityLayout, QStringLiteral("Sort Order"), QStringLiteral("eventid"));
        ini(W::kCommitLayout, QStringLiteral("Columns"), QStringLiteral("<workreqno, <employeeid, <action"));
        ini(W::kCommitLayout, QStringLiteral("Column Names"), QStringLiteral("<Work Order|<Employee|<Action Taken"));
        ini(W::kCommitLayout, QStringLiteral("Sort Order"), QStringLiteral("eventid"));
    }
    void TearDown() override { gFacade.reset(); }

    static void ini(const QString& section, const QString& key, const QString& value) {
        ASSERT_NE(WriteIni(section, key, value, gUserIni), 0);
    }
    static QString stored(const QString& section, const QString& key) { return ReadIni(section, key, gUserIni); }

    // The screen as the shell opens it; the dialogs it would open record
    // what they were asked and are cancelled.
    std::unique_ptr<W> open() {
        auto screen = std::make_unique<W>();
        screen->editFilter = [this](int list) {
            asked << QStringLiteral("filter %1").arg(list);
            return false;
        };
        screen->chooseSortOrder = [this](int number) {
            asked << QStringLiteral("sort %1").arg(number);
            return false;
        };
        screen->chooseColumns = [this](int number) {
            asked << QStringLiteral("columns %1").arg(number);
            return false;
        };
        screen->exportGrid = [this](DataGrid&) { asked << QStringLiteral("excel"); };
        screen->Form_Load();
        prompts().clear();
        return screen;
    }
    // The ids of a list's rows (column of the EventID).
    static QStringList ids(const DataGrid& g, int col) {
        QStringList texts;
        for (int r = 1; r < g.rows(); ++r)
            texts << g.textMatrix(r, col);
        return texts;
    }
    static QStringList ticks(const DataGrid& g) {
        QStringList texts;
        for (int r = 1; r < g.rows(); ++r)
            texts << g.textMatrix(r, 1) + (g.cellChecked(r, 0) ? QStringLiteral(":x") : QStringLiteral(":-"));
        return texts;
    }
    static QString status(int eventId) {
        return db().query(QStringLiteral("SELECT status FROM event WHERE eventid = %1").arg(eventId)).value(0);
    }
    // The user ticks or unticks a row of the commit list: Space on its tick.
    static void toggleTick(W& s, int row) {
        DataGrid* g = s.flxCommit();
        g->select(row, 0);
        g->findChild<QTableView*>()->setFocus();
        QApplication::processEvents();
        test::key(Qt::Key_Space, {}, QStringLiteral(" "));
    }

    QTemporaryDir folder;
    QStringList asked;
};

// ---- opening and closing ----

TEST_F(WorkActivityDb, OpeningShowsTheLoginsInvalidRecordsOfTheSiteWithTheLayout) {
    auto s = open();
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Work Activity"));
    EXPECT_EQ(s->tabEvents()->tab(), kActivityTab);
    EXPECT_EQ(s->Mode(), kEventNone);
    EXPECT_EQ(ids(*s->flxList(), 0), QStringList{QStringLiteral("1")}) << "own, status I, this site";
    const DataGrid& g = *s->flxList();
    ASSERT_EQ(g.cols(), 6);
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(g.colHidden(c)) << c;
    EXPECT_EQ(g.textMatrix(0, 4), QStringLiteral("Work Order"));
    EXPECT_EQ(g.textMatrix(1, 5), QStringLiteral("Reset thermostat"));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("1 records"));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("Filter: None"));
    EXPECT_EQ(s->sbCommit()->panelText(QStringLiteral("filter")), QStringLiteral("Filter: None"));
    EXPECT_EQ(s->flxCommit()->rows(), 1) << "the commit list waits for its tab";
    EXPECT_EQ(s->useDefaultTimeOnSite(), QStringLiteral("1"));
    EXPECT_EQ(s->defaultTimeOnSite(), QStringLiteral("11:59:00 PM"));
}

TEST_F(WorkActivityDb, ANewUserFileGetsTheDefaultColumns) {
    for (const char* key : {"Columns", "Column Names"})
        ini(W::kActivityLayout, QLatin1String(key), QString());
    auto s = open();
    EXPECT_EQ(stored(W::kActivityLayout, QStringLiteral("Columns")),
              QStringLiteral("<workreqno, <equipmentid, <completedate, <employeeid, <action"));
    EXPECT_EQ(stored(W::kActivityLayout, QStringLiteral("Column Names")),
              QStringLiteral("<workreqno|<equipmentid|<completedate|<employeeid|<action"));
    EXPECT_EQ(s->flxList()->cols(), 9);
    EXPECT_EQ(s->flxList()->textMatrix(1, 7), QStringLiteral("1001"));
    // The work date (a date-time) as the system writes them, in both lists.
    EXPECT_EQ(s->flxList()->model().displayText(1, 6), QStringLiteral("03/16/2024 12:00 AM"));
    ini(W::kCommitLayout, QStringLiteral("Columns"), QStringLiteral("<workreqno, <completedate"));
    ini(W::kCommitLayout, QStringLiteral("Column Names"), QStringLiteral("<Work Order|<Work Date"));
    s->FillCommitList();
    const DataGrid& commit = *s->flxCommit();
    ASSERT_GE(commit.rows(), 2);
    EXPECT_EQ(commit.model().displayText(1, commit.cols() - 1), QStringLiteral("03/16/2024 12:00 AM"));
}

TEST_F(WorkActivityDb, TheSizeIsKeptPerUserAndAnEmptyOneLeavesTheDesignedSize) {
    ini(W::kSizeSection, QStringLiteral("Height"), QString());
    ini(W::kSizeSection, QStringLiteral("Width"), QStringLiteral("9000"));
    auto s = open();
    EXPECT_EQ(s->width(), 600);
    EXPECT_EQ(s->height(), W().height()) << "the designed height";
    s->resize(700, 500);
    ASSERT_TRUE(s->Form_QueryUnload());
    s->Form_Unload();
    EXPECT_EQ(stored(W::kSizeSection, QStringLiteral("Height")), QStringLiteral("7500"));
    EXPECT_EQ(stored(W::kSizeSection, QStringLiteral("Width")), QStringLiteral("10500"));
}

struct HideCase {
    std::string name;
    const char* option;
    const char* value;
    QStringList hidden;
};

class WorkActivityHidden : public WorkActivityDb, public ::testing::WithParamInterface<HideCase> {};

TEST_P(WorkActivityHidden, AnOptionOfOneHidesItsPairAndCaption) {
    const HideCase& c = GetParam();
    db().exec(
        QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES ('Option', '%1', '%2')")
            .arg(QLatin1String(c.option), QLatin1String(c.value)));
    auto s = open();
    QStringList hidden;
    for (const char* name :
         {"txtFailureID", "cboFailureDesc", "lblActionCode", "txtPriorityID", "cboPriorityDesc", "lblPriority",
          "txtWorkGroupID", "cboWorkGroupDesc", "lblWorkgroup", "txtWorkClassID", "cboWorkClassDesc", "lblWorkClass",
          "txtUtilityCodeID", "cboUtilityCodeDesc", "lblUtilityCode", "txtWorkTypeID"})
        if (s->field(QLatin1String(name))->isHidden())
            hidden << QLatin1String(name);
    EXPECT_EQ(hidden, c.hidden);
}

INSTANTIATE_TEST_SUITE_P(
    Options, WorkActivityHidden,
    ::testing::Values(
        HideCase{"ActionCode", "Hide Action Code", "1", {"txtFailureID", "cboFailureDesc", "lblActionCode"}},
        HideCase{"ActionCodeY", "Hide Action Code", "Y", {}},
        HideCase{"Priority", "Hide Priority Code", "1", {"txtPriorityID", "cboPriorityDesc", "lblPriority"}},
        HideCase{"WorkGroup", "Hide Work Group", "1", {"txtWorkGroupID", "cboWorkGroupDesc", "lblWorkgroup"}},
        HideCase{"WorkClass", "Hide WorkClass Code", "1", {"txtWorkClassID", "cboWorkClassDesc", "lblWorkClass"}},
        HideCase{"Utility", "Hide Utility Code", "1", {"txtUtilityCodeID", "cboUtilityCodeDesc", "lblUtilityCode"}}),
    CaseName());

// ---- the activity list ----

struct FilterCase {
    std::string name;
    QList<std::pair<const char*, const char*>> keys;
    QStringList ids;
    const char* caption;
};

class WorkActivityFilter : public WorkActivityDb, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(WorkActivityFilter, TheFilterChoosesTheRowsAndIsSummarised) {
    const FilterCase& c = GetParam();
    for (const auto& [key, value] : c.keys)
        ini(QStringLiteral("Activity List Filter"), QLatin1String(key), QLatin1String(value));
    auto s = open();
    EXPECT_EQ(ids(*s->flxList(), 0), c.ids);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QLatin1String(c.caption));
}

INSTANTIATE_TEST_SUITE_P(
    Filters, WorkActivityFilter,
    ::testing::Values(
        FilterCase{"Off", {{"UseFilter", "0"}, {"WorkOrder", "101"}, {"AllUsers", "1"}}, {"1"}, "Filter: None"},
        FilterCase{"AllUsers", {{"UseFilter", "1"}, {"AllUsers", "1"}}, {"1", "2", "3"}, "All Users"},
        FilterCase{"WorkOrderOfAllUsers",
                   {{"UseFilter", "1"}, {"WorkOrder", "100"}, {"AllUsers", "1"}},
                   {"1", "3"},
                   "WO: 100; All Users"},
        FilterCase{"DateOnly",
                   {{"UseFilter", "1"}, {"CompleteDate", "03/17/2024"}, {"AllUsers", "1"}},
                   {"3"},
                   "Date: 03/17/2024; All Users"},
        FilterCase{"EmployeeOfOwnRecords", {{"UseFilter", "1"}, {"EmployeeNo", "1001"}}, {"1"}, "Emp: 1001"}),
    CaseName());

struct SelectionCase {
    std::string name;
    int selected;
    const char* owner;
    const char* status;
    const char* login;
    ActivitySelection expected;
};

class ActivitySelectionRule : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ActivitySelectionRule, OneRowOfferDeleteOrTakeOwnershipByTheOwnerRule) {
    const SelectionCase& c = GetParam();
    EXPECT_EQ(ActivitySelectionOf(c.selected, QLatin1String(c.owner), QLatin1String(c.status), QLatin1String(c.login),
                                  QStringLiteral("WARDLUX")),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, ActivitySelectionRule,
    ::testing::Values(
        SelectionCase{"TwoRows", 2, "ann", "I", "ann", {}}, SelectionCase{"NoRow", 0, "", "", "ann", {}},
        SelectionCase{"OwnInOtherCase", 1, "ANN", "I", "ann", {true, true, false, "ANN", "Status: Invalid"}},
        SelectionCase{"DboForTheAdministrator", 1, "dbo", "V", "wardlux", {true, true, false, "dbo", "Status: Valid"}},
        SelectionCase{"DboForAnotherLogin", 1, "DBO", "I", "ann", {true, false, true, "DBO", "Status: Invalid"}},
        SelectionCase{
            "AnothersForTheAdministrator", 1, "bob", "X", "WARDLUX", {true, false, true, "bob", "Status: X"}}),
    CaseName());

TEST_F(WorkActivityDb, TheSelectionFillsTheOwnerAndStatusPanelsAndSeveralRowsEmptyThem) {
    ini(QStringLiteral("Activity List Filter"), QStringLiteral("UseFilter"), QStringLiteral("1"));
    ini(QStringLiteral("Activity List Filter"), QStringLiteral("AllUsers"), QStringLiteral("1"));
    auto s = open();
    DataGrid* g = s->flxList();
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("owner")), db().login()) << "row 1 is selected after the fill";
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("status")), QStringLiteral("Status: Invalid"));
    g->select(2, 0);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("owner")), QStringLiteral("DBO"));
    g->setIsSelected(3, true);
    EXPECT_EQ(g->selectedRows(), 2);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("owner")), QString());
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("status")), QString());
    EXPECT_FALSE(s->toolbar(kActivityTab)->isButtonEnabled(QStringLiteral("edit")));
}

TEST_F(WorkActivityDb, TheDetailsTabWantsExactlyOneSelectedRow) {
    ini(QStringLiteral("Activity List Filter"), QStringLiteral("UseFilter"), QStringLiteral("1"));
    ini(QStringLiteral("Activity List Filter"), QStringLiteral("AllUsers"), QStringLiteral("1"));
    auto s = open();
    DataGrid* g = s->flxList();
    g->setIsSelected(2, true);
    g->setIsSelected(3, true);
    EXPECT_FALSE(s->tabEvents()->setTab(kEventDetailsTab));
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Select one Event at a time")});
    for (int r = 1; r < g->rows(); ++r)
        g->setIsSelected(r, false);
    prompts().clear();
    EXPECT_FALSE(s->tabEvents()->setTab(kEventDetailsTab));
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Select an Event to edit")});
}

TEST_F(WorkActivityDb, AnEmptyListRefusesTheDetailsTabSilently) {
    db().exec(QStringLiteral("DELETE FROM event WHERE eventid = 1"));
    auto s = open();
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("0 records"));
    EXPECT_FALSE(s->tabEvents()->setTab(kEventDetailsTab));
    EXPECT_TRUE(test::MessageTexts().isEmpty());
}

TEST_F(WorkActivityDb, ARecordAddedOnTheScreenLeadsTheListSelectedUntilTheNextFill) {
    ini(W::kActivityLayout, QStringLiteral("Columns"), QStringLiteral("<workreqno, <vendorno, <chargeable"));
    ini(W::kActivityLayout, QStringLiteral("Column Names"), QStringLiteral("<Work Order|<Vendor|<Charge"));
    auto s = open();
    clsEvent record;
    record.EventID = 77;
    record.Status = QStringLiteral("I");
    record.LastUpdateUser = QStringLiteral("ann");
    record.WorkReqNo = QStringLiteral("101");
    record.VendorNo = QStringLiteral("301");
    record.Chargeable = true;
    s->AddActivityListRow(record);
    DataGrid* g = s->flxList();
    EXPECT_EQ(ids(*g, 0), (QStringList{QStringLiteral("77"), QStringLiteral("1")}));
    EXPECT_EQ(g->textMatrix(1, 4), QStringLiteral("101"));
    EXPECT_EQ(g->textMatrix(1, 5), QString()) << "the vendor is the database's column only";
    EXPECT_EQ(g->textMatrix(1, 6), QStringLiteral("True"));
    EXPECT_EQ(g->selectedRows(), 1);
    EXPECT_EQ(g->selectedRow(0), 1);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("owner")), QStringLiteral("ann"));
}

TEST_F(WorkActivityDb, FrozenColumnsCountAfterTheHiddenOnes) {
    ini(W::kActivityLayout, QStringLiteral("Frozen Columns"), QStringLiteral("1"));
    ini(W::kCommitLayout, QStringLiteral("Frozen Columns"), QStringLiteral("2"));
    auto s = open();
    EXPECT_EQ(s->flxList()->frozenCols(), 5);
    EXPECT_EQ(s->flxCommit()->frozenCols(), 7);
    ini(W::kActivityLayout, QStringLiteral("Frozen Columns"), QStringLiteral("two"));
    s->Action(QStringLiteral("refresh_event_list"));
    EXPECT_EQ(s->flxList()->frozenCols(), 0);
}

// ---- keys ----

struct KeyCase {
    std::string name;
    WorkActivityTab tab;
    int key;
    QStringList asked;
};

class WorkActivityKeys_ : public WorkActivityDb, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WorkActivityKeys_, EachTabSendsItsOwnCommand) {
    const KeyCase& c = GetParam();
    auto s = open();
    s->tabEvents()->setTab(c.tab);
    ASSERT_EQ(s->tabEvents()->tab(), c.tab);
    asked.clear();
    s->toolbar(kActivityTab)->setButtonEnabled(QStringLiteral("apply_filter"), false);
    s->keyPreview()->handleKey(c.key);
    EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorkActivityKeys_,
    ::testing::Values(KeyCase{"F5ListEvenWithTheButtonOff", kActivityTab, Qt::Key_F5, {"filter 1"}},
                      KeyCase{"F10List", kActivityTab, Qt::Key_F10, {"sort 1"}},
                      KeyCase{"F11List", kActivityTab, Qt::Key_F11, {"columns 1"}},
                      KeyCase{"F5Commit", kCommitTab, Qt::Key_F5, {"filter 2"}},
                      KeyCase{"F10Commit", kCommitTab, Qt::Key_F10, {"sort 2"}},
                      KeyCase{"F11Commit", kCommitTab, Qt::Key_F11, {"columns 2"}},
                      KeyCase{"F3CommitNothing", kCommitTab, Qt::Key_F3, {}},
                      KeyCase{"F5DetailsNothing", kEventDetailsTab, Qt::Key_F5, {}},
                      KeyCase{"F5ReportsNothing", kEventReportsTab, Qt::Key_F5, {}}),
    CaseName());

TEST_F(WorkActivityDb, TheExcelButtonExportsTheActivityList) {
    auto s = open();
    // It has no function key: its caption names it.
    const QToolButton* button = s->toolbar(kActivityTab)->button(QStringLiteral("excel"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Excel"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Excel"));
    s->RunButton(kActivityTab, QStringLiteral("excel"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("excel")});
}

TEST_F(WorkActivityDb, AConfirmedFilterIsSummarisedAndRefillsTheList) {
    auto s = open();
    s->editFilter = [](int list) {
        WriteIni(QStringLiteral("Activity List Filter"), QStringLiteral("UseFilter"), QStringLiteral("1"), gUserIni);
        WriteIni(QStringLiteral("Activity List Filter"), QStringLiteral("AllUsers"), QStringLiteral("1"), gUserIni);
        return list == 1;
    };
    s->Action(QStringLiteral("apply_event_filter"));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("All Users"));
    EXPECT_EQ(ids(*s->flxList(), 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(WorkActivityDb, ResizeAsksFirstAndSetsEveryActivityColumn) {
    auto s = open();
    const int before = s->flxList()->colWidth(4);
    prompts().queueAnswer(MsgResult::No);
    s->Action(QStringLiteral("resize"));
    EXPECT_EQ(s->flxList()->colWidth(4), before);
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("resize"));
    for (int c = 0; c < s->flxList()->cols(); ++c)
        EXPECT_EQ(s->flxList()->colWidth(c), 1000) << c;
    EXPECT_EQ(test::MessageTexts().value(0), QStringLiteral("Do you want to resize the columns to a default size?"));
}

TEST_F(WorkActivityDb, UnknownCommandsDoNothing) {
    auto s = open();
    const int rows = s->flxList()->rows();
    for (const char* key : {"no_such_command", "EXCEL", "Commit", " recall"})
        s->Action(QLatin1String(key));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(test::MessageTexts().isEmpty());
    EXPECT_EQ(s->flxList()->rows(), rows);
    EXPECT_EQ(s->Mode(), kEventNone);
}

// ---- the commit list ----

TEST_F(WorkActivityDb, TheCommitTabListsTheLoginsValidRecordsTicked) {
    auto s = open();
    ASSERT_TRUE(s->tabEvents()->setTab(kCommitTab));
    DataGrid* g = s->flxCommit();
    EXPECT_EQ(ticks(*g), (QStringList{QStringLiteral("4:x"), QStringLiteral("5:x")}));
    for (int c = 1; c <= 4; ++c)
        EXPECT_TRUE(g->colHidden(c)) << c;
    EXPECT_FALSE(g->colHidden(0));
    EXPECT_EQ(g->textMatrix(0, 5), QStringLiteral("Work Order"));
    EXPECT_EQ(s->sbCommit()->panelText(QStringLiteral("rows")), QStringLiteral("2 records"));
}

TEST_F(WorkActivityDb, UntickingRecallsAndTickingHasTheDatabaseCheckTheRecord) {
    auto s = open();
    s->show();
    ASSERT_TRUE(s->tabEvents()->setTab(kCommitTab));
    DataGrid* g = s->flxCommit();
    toggleTick(*s, 1);
    EXPECT_EQ(ticks(*g).value(0), QStringLiteral("4:-"));
    EXPECT_EQ(status(4), QStringLiteral("I")) << "recalled";
    toggleTick(*s, 1);
    EXPECT_EQ(ticks(*g).value(0), QStringLiteral("4:x")) << "checked valid: " << test::ShownMessages();
    EXPECT_EQ(status(4), QStringLiteral("V"));

    // Record 5 has no employee: recalled, it checks invalid and stays unticked.
    toggleTick(*s, 2);
    ASSERT_EQ(status(5), QStringLiteral("I"));
    toggleTick(*s, 2);
    EXPECT_EQ(ticks(*g).value(1), QStringLiteral("5:-"));
    EXPECT_EQ(status(5), QStringLiteral("I"));
}

TEST_F(WorkActivityDb, AFailedRecallTicksTheRowAgain) {
    auto s = open();
    s->show();
    ASSERT_TRUE(s->tabEvents()->setTab(kCommitTab));
    db().exec(QStringLiteral("DELETE FROM event WHERE eventid = 4"));
    toggleTick(*s, 1);
    EXPECT_EQ(ticks(*s->flxCommit()).value(0), QStringLiteral("4:x"));
}

TEST_F(WorkActivityDb, OnlyTheTickCanBeChanged) {
    auto s = open();
    s->show();
    ASSERT_TRUE(s->tabEvents()->setTab(kCommitTab));
    DataGrid* g = s->flxCommit();
    g->select(1, 5);
    EXPECT_FALSE(g->editCell());
    EXPECT_EQ(g->textMatrix(1, 5), QStringLiteral("100"));
}

// ---- the parts grid and the Reports tab ----

TEST_F(WorkActivityDb, ThePartsGridTotalsTheExtendedPricesInRed) {
    auto s = open();
    clsEvent record;
    record.EventID = 1;
    s->FillPartsGrid(record);
    DataGrid* g = s->flxParts();
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("FLT-1"));
    EXPECT_TRUE(g->isSubtotal(2));
    EXPECT_DOUBLE_EQ(g->textMatrix(2, 5).toDouble(), 25.0);
    EXPECT_EQ(g->cellBackColor(2, 5), OleColor(0x0000FF));
    EXPECT_TRUE(g->colHidden(0));
    record.EventID = 2;
    s->FillPartsGrid(record);
    EXPECT_EQ(g->rows(), 1) << "no parts: the header alone, no total";
}

TEST_F(WorkActivityDb, TheReportsTabWaitsForARefresh) {
    db().exec(QStringLiteral(
        "INSERT INTO reportcategory (categoryid, description) VALUES (91, 'Work') ON CONFLICT DO NOTHING;"
        "INSERT INTO report (id, filename, categoryid, description) VALUES (9001, 'EventList.rpt', 91,"
        " 'Activity list') ON CONFLICT DO NOTHING;"
        "INSERT INTO linkedreport (formname, reportid) VALUES ('WORK ORDER PROCESS', 9001)"));
    auto s = open();
    EXPECT_EQ(s->flxReports()->rows(), 1);
    ASSERT_TRUE(s->tabEvents()->setTab(kEventReportsTab));
    EXPECT_FALSE(s->toolbar(kEventReportsTab)->isButtonEnabled(QStringLiteral("preview")));
    s->keyPreview()->handleKey(Qt::Key_F6);
    EXPECT_EQ(s->flxReports()->rows(), 2);
    EXPECT_EQ(s->flxReports()->textMatrix(1, 1), QStringLiteral("EventList.rpt"));
    EXPECT_TRUE(s->toolbar(kEventReportsTab)->isButtonEnabled(QStringLiteral("preview")));
}

TEST_F(WorkActivityDb, Screenshot) {
    ini(W::kActivityLayout, QStringLiteral("Columns"),
        QStringLiteral(
            "<workreqno, <equipmentid, <completedate, <employeeid, <completetime, <action, <lastupdateuser"));
    ini(W::kActivityLayout, QStringLiteral("Column Names"),
        QStringLiteral("<Work Order|<Equipment|<Work Date|<Employee|>Minutes|<Action Taken|<Owner"));
    ini(QStringLiteral("Activity List Filter"), QStringLiteral("UseFilter"), QStringLiteral("1"));
    ini(QStringLiteral("Activity List Filter"), QStringLiteral("AllUsers"), QStringLiteral("1"));
    auto s = open();
    s->resize(1000, 480);
    s->show();
    s->flxList()->select(2, 0);
    QApplication::processEvents();
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    const QString path = QDir(shots).filePath(QStringLiteral("frmProcessWorkOrderData.png"));
    ASSERT_TRUE(s->grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
    ASSERT_TRUE(s->tabEvents()->setTab(kCommitTab));
    QApplication::processEvents();
    ASSERT_TRUE(s->grab().save(QDir(shots).filePath(QStringLiteral("frmProcessWorkOrderData-commit.png"))));
    s->tabEvents()->setTab(kEventDetailsTab);
    QApplication::processEvents();
    ASSERT_TRUE(s->grab().save(QDir(shots).filePath(QStringLiteral("frmProcessWorkOrderData-details.png"))));
}

} // namespace
