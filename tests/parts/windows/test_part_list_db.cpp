// The Part List screen against the test database: the list's layout
// defaults, frozen columns, filter caption and a layout the database refuses;
// the enabling tables by mode and changed flag; the function keys per tab and
// the tab rules; adding, saving (a stale save refused with the edits kept),
// deleting from the list and the Details tab and a refused delete; the steps
// at both ends, cancel and close; a part another connection deleted; the
// codes a save writes back; quantities and amounts the record cannot take;
// the Lookup total and the sub-tabs read once; the share question and the
// receipt seam; a report link deleted with both questions. Two tests save
// screenshots of the list and of the General page.

#include "PartListFixture.h"

#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modForms.h"
#include "common/widgets/UpDown.h"
#include "parts/clsParts.h"
#include "parts/windows/modPartsWindows.h"
#include "reports/windows/LinkedReportsTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tandrel;
using tandrel::test::CaseName;
using namespace tandrel::test::parts;

namespace {

// The three lookups fix the widget class along with the object name, so a test asks for a field by
// name and gets the members of its real type without a cast.
QLineEdit* text(QWidget& s, const char* name) { return child<QLineEdit>(s, name); }
NumberEdit* number(QWidget& s, const char* name) { return child<NumberEdit>(s, name); }
CodeCombo* combo(QWidget& s, const char* name) { return child<CodeCombo>(s, name); }

// ---- the list ----

TEST_F(PartListDb, AFirstOpenWritesTheDefaultLayoutAndListsTheLocationsParts) {
    // Nothing is written to the ini file before this open, so what is read back afterwards must
    // have been put there by the screen itself.
    auto s = open();
    EXPECT_EQ(inIni(kScreen, QStringLiteral("Columns")), QStringLiteral("<partno, <description"));
    EXPECT_EQ(inIni(kScreen, QStringLiteral("Column Names")), QStringLiteral("<PartNo|<Description"));
    EXPECT_EQ(partNos(*s), (QStringList{"A-100", "B-200", "C-300"})) << "MAIN's parts only";
    DataGrid* g = s->flxList();
    // Four columns are the two chosen ones, at 2 and 3, behind two hidden key columns. Column 1
    // holds the location and, as the add test below shows, column 0 the part number. This is an
    // assertion because the cell checks after it index up to column 3.
    ASSERT_EQ(g->cols(), 4);
    EXPECT_TRUE(g->colHidden(0));
    EXPECT_TRUE(g->colHidden(1));
    EXPECT_EQ(g->textMatrix(0, 2), QStringLiteral("PartNo"));
    // Row 0 is the header, so parts start at row 1: row 1 is A-100 and row 2 is B-200, whose
    // description is Belt.
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("MAIN"));
    EXPECT_EQ(g->textMatrix(2, 3), QStringLiteral("Belt"));
    EXPECT_EQ(g->frozenCols(), 0);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("3 records"));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("Filter: None"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Part List"));
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_EQ(g->row(), 1) << "the first part is selected";
    EXPECT_EQ(s->tabMain()->caption(1), QStringLiteral("  Details  "));
    EXPECT_EQ(s->button(kDetailsTab, QStringLiteral("quantity"))->toolTip(), QStringLiteral("Receive Parts"));
}

// The main window's "Parts &Inventory", its toolbar button and the
// navigator's node open the window by this name.
TEST_F(PartListDb, TheShellFindsTheWindowByItsName) {
    // The registration has to run before the name is looked up, since both the check and the
    // creation below go by that name.
    RegisterPartsWindows();
    ASSERT_TRUE(IsChildFormRegistered(QStringLiteral("frmPartList")));
    // The caller owns the form that comes back; the unique_ptr deletes it when the test ends.
    std::unique_ptr<ChildForm> made(ChildFormInstance(QStringLiteral("frmPartList")));
    EXPECT_NE(qobject_cast<frmPartList*>(made.get()), nullptr);
}

// One Frozen Columns setting, as raw ini text, with the number of columns the grid must then
// freeze. That number includes the two hidden key columns, so it is not the number in the setting.
struct FrozenCase {
    std::string name;
    const char* frozen;
    int frozenCols;
};

class PartFrozen : public PartListDb, public ::testing::WithParamInterface<FrozenCase> {};

// The layout and the setting are in the ini file before the screen opens, because the grid is laid
// out while it opens. Three chosen columns and the two hidden ones make five, which puts the
// quantity at index 4, where A-100 shows its 4.
TEST_P(PartFrozen, FreezeTheHiddenColumnsAndTheFirstChosenOnes) {
    ini(kScreen, QStringLiteral("Columns"), QStringLiteral("<partno, <description, >qtyonhand"));
    ini(kScreen, QStringLiteral("Column Names"), QStringLiteral("<Part No.|<Description|>Qty"));
    ini(kScreen, QStringLiteral("Frozen Columns"), QLatin1String(GetParam().frozen));
    auto s = open();
    EXPECT_EQ(s->flxList()->cols(), 5);
    EXPECT_EQ(s->flxList()->frozenCols(), GetParam().frozenCols);
    EXPECT_EQ(s->flxList()->textMatrix(1, 4), QStringLiteral("4"));
}

// A usable number n freezes 2 + n columns: "2" gives 4, " 1 " gives 3 after the blanks are
// ignored, and "0" still freezes the 2 hidden ones. An empty text, letters, or 9 where three
// columns are chosen freezes nothing at all, so "0" and an empty setting are different cases.
INSTANTIATE_TEST_SUITE_P(Values, PartFrozen,
                         ::testing::Values(FrozenCase{"two", "2", 4}, FrozenCase{"zero", "0", 2},
                                           FrozenCase{"padded", " 1 ", 3}, FrozenCase{"empty", "", 0},
                                           FrozenCase{"letters", "ab", 0}, FrozenCase{"more_than_the_columns", "9", 0}),
                         CaseName());

// The five filter settings as ini text, the status bar caption they lead to and the part numbers
// left in the list, in list order.
struct FilterCase {
    std::string name;
    const char* use;
    const char* partNo;
    const char* description;
    const char* workgroup;
    const char* active;
    const char* caption;
    QStringList parts;
};

class PartFilterCaption : public PartListDb, public ::testing::WithParamInterface<FilterCase> {};

// Caption and rows are checked together because they can differ: a criterion may narrow the list
// without being named in the caption.
TEST_P(PartFilterCaption, NamesThePatternsAndTheListFollowsEveryCriterion) {
    const FilterCase& c = GetParam();
    ini(kFilter, QStringLiteral("UseFilter"), QLatin1String(c.use));
    ini(kFilter, QStringLiteral("PartNo"), QLatin1String(c.partNo));
    ini(kFilter, QStringLiteral("Description"), QLatin1String(c.description));
    ini(kFilter, QStringLiteral("WorkgroupID"), QLatin1String(c.workgroup));
    ini(kFilter, QStringLiteral("Active"), QLatin1String(c.active));
    auto s = open();
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QLatin1String(c.caption));
    EXPECT_EQ(partNos(*s), c.parts);
}

// The first case fills in criteria that no part meets together, so three listed parts prove that
// UseFilter 0 ignores them. "belt" finds Belt, so case does not matter. In both_patterns, %0%
// matches all three numbers and %e% then drops Coupling, leaving Air filter and Belt. Work group
// and active flag narrow the list while the caption still reads None.
INSTANTIATE_TEST_SUITE_P(
    Table, PartFilterCaption,
    ::testing::Values(
        FilterCase{"off_sends_nothing", "0", "A%", "Belt", "HVAC", "N", "Filter: None", {"A-100", "B-200", "C-300"}},
        FilterCase{"part_number_only", "1", "A%", "", "", "", "Part No: A%", {"A-100"}},
        FilterCase{"description_only", "1", "", "belt", "", "", "Description: belt", {"B-200"}},
        FilterCase{"both_patterns", "1", "%0%", "%e%", "", "", "Part No: %0%; Description: %e%", {"A-100", "B-200"}},
        FilterCase{"work_group_not_in_the_caption", "1", "", "", "HVAC", "", "Filter: None", {"B-200"}},
        FilterCase{"inactive_parts", "1", "", "", "", "N", "Filter: None", {"C-300"}}),
    CaseName());

// A layout that names a column the list does not have: the database's
// refusal is shown, the list stays empty and the user's layout stays.
TEST_F(PartListDb, ALayoutTheDatabaseRefusesLeavesTheListEmptyAndTheIniFileAsItWas) {
    ini(kScreen, QStringLiteral("Columns"), QStringLiteral("<partno, <nosuchcolumn"));
    ini(kScreen, QStringLiteral("Column Names"), QStringLiteral("<Part|<What"));
    ini(kScreen, QStringLiteral("Sort Order"), QStringLiteral("description DESC"));
    // The screen is built and loaded step by step here instead of through open(). Its state timer
    // is stopped right after the load, so the checks below see the state the load left behind.
    auto s = std::make_unique<Screen>();
    s->show();
    s->Form_Load();
    s->stateTimer()->stop();
    const QStringList shown = messages();
    // This must hold before last() is called, which needs a list with at least one entry.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().contains(QStringLiteral("nosuchcolumn"))) << test::ShownMessages();
    // One row is the header alone, which matches the count of 0 records.
    EXPECT_EQ(s->flxList()->rows(), 1);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("0 records"));
    EXPECT_FALSE(s->toolbar(kListTab)->isButtonEnabled(QStringLiteral("edit")));
    // The first open writes defaults into an empty ini file. A refused layout must not be replaced
    // by them, or a user would lose a long column list over one wrong name.
    EXPECT_EQ(inIni(kScreen, QStringLiteral("Columns")), QStringLiteral("<partno, <nosuchcolumn"));
    EXPECT_EQ(inIni(kScreen, QStringLiteral("Column Names")), QStringLiteral("<Part|<What"));
    EXPECT_EQ(inIni(kScreen, QStringLiteral("Sort Order")), QStringLiteral("description DESC"));
}

// ---- the enabling tables ----

struct StateCase {
    // One state of the Details tab. The buttons text lists the enabled toolbar buttons by key,
    // separated by blanks, and the fields text gives the part number field first and the other
    // fields as a group.
    std::string name;
    const char* part; // nullptr: none shown
    bool added;
    bool edited;
    bool receipts; // the receipt dialog is there
    const char* buttons;
    const char* fields;
};

class PartStates : public PartListDb, public ::testing::WithParamInterface<StateCase> {};

TEST_P(PartStates, SetButtonsAndFieldsByModeAndChangedFlag) {
    const StateCase& c = GetParam();
    // The receive button depends on this hook being set, so it is installed before the screen
    // opens. The function is never called here; its presence is what counts.
    if (c.receipts)
        PartListHooks().receivePart = [](clsParts&, QWidget*) { return false; };
    auto s = open();
    if (c.part)
        show(*s, QLatin1String(c.part));
    if (c.added)
        s->Action(QStringLiteral("new_part"));
    // Buttons and fields are brought up to date by a tick of the state timer, which the test
    // triggers by hand: once for the mode, and once more below after the edit has set the changed
    // flag.
    s->stateTimer()->tick();
    if (c.edited) {
        text(*s, "txtFields_3")->setText(QStringLiteral("Typed"));
        s->stateTimer()->tick();
    }
    EXPECT_EQ(buttonsOn(*s), QLatin1String(c.buttons));
    QStringList fields;
    fields << (text(*s, "txtFields_0")->isEnabled() ? "key on" : "key off");
    // Both flags start true and each widget can clear one of them. If a single one of the fourteen
    // differs from the rest, both end up false and the text becomes "fields mixed", which no case
    // expects, so the test fails.
    bool allOn = true;
    bool allOff = true;
    for (const char* name :
         {"txtFields_1", "txtFields_2", "txtFields_3", "txtFields_5", "txtFields_6", "txtFields_7", "txtFields_8",
          "fldAvgCost", "fldCost", "fldReorderQty", "cboManufacturer", "lblQuantity", "updnQty", "chkActive"}) {
        const bool on = child<QWidget>(*s, name)->isEnabled();
        allOn = allOn && on;
        allOff = allOff && !on;
    }
    fields << (allOn ? "fields on" : allOff ? "fields off" : "fields mixed");
    EXPECT_EQ(fields.join(QStringLiteral(", ")), QLatin1String(c.fields));
}

// An edit to a stored part swaps new, delete and quantity for save, while refresh and the two
// steps stay on. A new part has save on before anything is typed, and the edit changes nothing
// there. The part number field is enabled in the two new cases and in no other.
INSTANTIATE_TEST_SUITE_P(
    Table, PartStates,
    ::testing::Values(StateCase{"none", nullptr, false, false, false, "new cancel", "key off, fields off"},
                      StateCase{"shown", "B-200", false, false, false, "new delete refresh previous next cancel",
                                "key off, fields on"},
                      StateCase{"shown_with_receipts", "B-200", false, false, true,
                                "new delete refresh quantity previous next cancel", "key off, fields on"},
                      StateCase{"shown_changed", "B-200", false, true, true, "save refresh previous next cancel",
                                "key off, fields on"},
                      StateCase{"new", nullptr, true, false, true, "save cancel", "key on, fields on"},
                      StateCase{"new_changed", nullptr, true, true, true, "save cancel", "key on, fields on"}),
    CaseName());

// ---- function keys ----

struct KeyCase {
    // A function key, the tab it is pressed on and the command that must start. The same key can
    // mean different things per tab: F10 sorts on the list but steps back on the other two.
    std::string name;
    int key;
    int tab;
    const char* command; // nullptr: nothing runs
};

class PartKeys : public PartListDb, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PartKeys, RunTheirCommandOnTheirTabWhileTheirButtonIsEnabled) {
    // B-200 is the middle one of three parts, so it has a neighbour on both sides when F10 and F11
    // step through the list. The receipt hook is left unset, which is why F7 on the Details tab is
    // expected to do nothing.
    const KeyCase& c = GetParam();
    auto s = open();
    // F2 on the Reports tab is expected to start new_report; this empty function takes the place
    // of the dialog that would add the link.
    s->linkedReports()->addLink = [](const QString&) {};
    show(*s, QStringLiteral("B-200"));
    // The part is shown first and the tab chosen afterwards. Nothing has been edited, so the tab
    // rules let the change through to any of the three tabs.
    s->tabMain()->setTab(c.tab);
    QStringList started;
    // The command is recorded as it starts, so a key counts as handled even if the command then
    // stops at a question answered No.
    QObject::connect(s.get(), &ListScreenFrame::commandStarting, [&](const QString& k) { started << k; });
    // The questions the commands ask are answered No.
    prompts().clear();
    s->keyPreview()->handleKey(c.key);
    // Only the first command is compared, so one that starts others still passes. value(0) yields
    // an empty string when nothing ran, which is what the nullptr cases expect.
    EXPECT_EQ(started.value(0), c.command ? QLatin1String(c.command) : QString());
}

// The keys expected to do nothing fall into two groups: those with no command on that tab, such as
// F5 on Details, and those whose button is off, such as F3 with no edit, or F4 and F7 on Reports
// with no link row to act on.
INSTANTIATE_TEST_SUITE_P(
    Table, PartKeys,
    ::testing::Values(KeyCase{"F2_list_new", Qt::Key_F2, kListTab, "new_part"},
                      KeyCase{"F3_list_edit", Qt::Key_F3, kListTab, "edit_part"},
                      KeyCase{"F4_list_delete", Qt::Key_F4, kListTab, "delete_part"},
                      KeyCase{"F5_list_filter", Qt::Key_F5, kListTab, "apply_filter"},
                      KeyCase{"F6_list_refresh", Qt::Key_F6, kListTab, "refresh_part_list"},
                      KeyCase{"F7_list_nothing", Qt::Key_F7, kListTab, nullptr},
                      KeyCase{"F10_list_sort", Qt::Key_F10, kListTab, "part_sort"},
                      KeyCase{"F11_list_columns", Qt::Key_F11, kListTab, "part_columns"},
                      KeyCase{"F12_list_nothing", Qt::Key_F12, kListTab, nullptr},
                      KeyCase{"F2_details_new", Qt::Key_F2, kDetailsTab, "new_part"},
                      KeyCase{"F3_details_save_only_when_changed", Qt::Key_F3, kDetailsTab, nullptr},
                      KeyCase{"F4_details_delete", Qt::Key_F4, kDetailsTab, "delete_part"},
                      KeyCase{"F5_details_nothing", Qt::Key_F5, kDetailsTab, nullptr},
                      KeyCase{"F6_details_refresh", Qt::Key_F6, kDetailsTab, "refresh_part"},
                      KeyCase{"F7_details_receive_off_without_its_dialog", Qt::Key_F7, kDetailsTab, nullptr},
                      KeyCase{"F10_details_previous", Qt::Key_F10, kDetailsTab, "move_previous"},
                      KeyCase{"F11_details_next", Qt::Key_F11, kDetailsTab, "move_next"},
                      KeyCase{"F12_details_cancel", Qt::Key_F12, kDetailsTab, "cancel"},
                      KeyCase{"F2_reports_new", Qt::Key_F2, kReportsTab, "new_report"},
                      KeyCase{"F3_reports_save_only_when_changed", Qt::Key_F3, kReportsTab, nullptr},
                      KeyCase{"F4_reports_delete_without_a_link", Qt::Key_F4, kReportsTab, nullptr},
                      KeyCase{"F5_reports_nothing", Qt::Key_F5, kReportsTab, nullptr},
                      KeyCase{"F6_reports_refresh", Qt::Key_F6, kReportsTab, "refresh_report_list"},
                      KeyCase{"F7_reports_preview_without_a_link", Qt::Key_F7, kReportsTab, nullptr},
                      KeyCase{"F10_reports_previous", Qt::Key_F10, kReportsTab, "move_previous"},
                      KeyCase{"F11_reports_next", Qt::Key_F11, kReportsTab, "move_next"},
                      KeyCase{"F12_reports_nothing", Qt::Key_F12, kReportsTab, nullptr}),
    CaseName());

// F3 on the Reports tab saves the part the Details tab holds; F7 there
// receives once the receipt dialog is there, and asks for a save first.
TEST_F(PartListDb, F3OnTheReportsTabSavesAndF7ReceivesOnceItsDialogIsThere) {
    QStringList received;
    PartListHooks().receivePart = [&](clsParts& part, QWidget*) {
        received << part.PartNo;
        db().exec(QStringLiteral("UPDATE parts SET qtyonhand = 9 WHERE majorlocid = 'MAIN' AND partno = 'B-200'"));
        return true;
    };
    auto s = open();
    show(*s, QStringLiteral("B-200"));
    s->keyPreview()->handleKey(Qt::Key_F7);
    EXPECT_EQ(received, QStringList{"B-200"});
    EXPECT_EQ(number(*s, "lblQuantity")->value(), 9) << "the part is read again after a receipt";

    // With an edit pending, the receipt is refused before the hook is called, so the count of
    // received parts stays at the one from F7. Reading the part again after a receipt would
    // otherwise wipe out what was typed.
    text(*s, "txtFields_3")->setText(QStringLiteral("Belt, long"));
    s->Action(QStringLiteral("receive_parts"));
    EXPECT_EQ(messages().value(0), kSaveFirst);
    EXPECT_EQ(received.size(), 1);

    // The tab change is refused because of the edit, so the F3 below is handled with the Details
    // tab in front.
    s->tabMain()->setTab(kReportsTab);
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab) << "unsaved edits keep the Details tab";
    // The tick turns the save button on for the edited part. F3 runs its command only while that
    // button is enabled, so without the tick the key would do nothing.
    s->stateTimer()->tick();
    s->keyPreview()->handleKey(Qt::Key_F3);
    EXPECT_EQ(stored(QStringLiteral("B-200"), QStringLiteral("description")), QStringLiteral("Belt, long"));
}

// ---- the tab rules ----

TEST_F(PartListDb, TheTabRulesWithAndWithoutChanges) {
    auto s = open();
    // Rows, none selected: said, and the list stays.
    s->flxList()->setRow(0);
    // setTab reports a refusal through its return value, so the test can tell a blocked change
    // from one that went through without looking at the tab itself.
    EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab));
    EXPECT_EQ(messages().value(0), QStringLiteral("Select a Part Number to edit."));
    // A selected row loads and goes through; the Reports tab and back read
    // nothing again.
    show(*s, QStringLiteral("A-100"));
    EXPECT_EQ(text(*s, "txtFields_3")->text(), QStringLiteral("Air filter"));
    EXPECT_TRUE(s->tabMain()->setTab(kReportsTab));
    // The statements logged during the tab change are filtered for the procedure name that reads a
    // part. An empty result proves that coming back to the Details tab shows the part already
    // loaded.
    const QStringList reads =
        test::LoggedTexts([&] { s->tabMain()->setTab(kDetailsTab); }).filter(QStringLiteral("retparts"));
    EXPECT_TRUE(reads.isEmpty());
    // With an edit: leaving is refused, with its message.
    prompts().clear();
    text(*s, "txtFields_1")->setText(QStringLiteral("AF-2"));
    // Setting the text from code marks the part changed just as typing does; other tests here rely
    // on that when they use setText for an edit.
    EXPECT_TRUE(s->changed());
    EXPECT_FALSE(s->tabMain()->setTab(kListTab));
    EXPECT_EQ(messages().value(0), kSaveFirst);
    // A new part goes from the list tab to the Details tab; leaving it is
    // refused before anything is typed.
    s->Action(QStringLiteral("cancel"));
    s->Action(QStringLiteral("new_part"));
    // The cancel before this has gone back to the list, so the new part itself must have brought
    // the Details tab forward.
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    // Old messages are dropped so that value(0) can only be the one from the refusal that follows.
    prompts().clear();
    EXPECT_FALSE(s->tabMain()->setTab(kListTab));
    EXPECT_EQ(messages().value(0), kSaveFirst);
    // No rows at all: refused without a word.
    s->Action(QStringLiteral("cancel"));
    // The rows are removed directly in the database, so the list has to be refreshed before it is
    // empty on screen too. Compare the start of the test: with rows but no selection the user gets
    // a message, while with no rows there is none.
    db().exec(QStringLiteral("DELETE FROM parts WHERE majorlocid = 'MAIN'"));
    s->Action(QStringLiteral("refresh_part_list"));
    prompts().clear();
    EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab));
    EXPECT_TRUE(messages().isEmpty());
}

// ---- adding and saving ----

TEST_F(PartListDb, ANewPartIsAddedAtTheTopOfTheListAndShownAsStored) {
    auto s = open();
    s->Action(QStringLiteral("new_part"));
    EXPECT_EQ(s->mode(), kModeNew);
    // A number the location keeps already: refused, and everything stays
    // as typed for a correction.
    type(text(*s, "txtFields_0"), QStringLiteral("B-200"));
    text(*s, "txtFields_3")->setText(QStringLiteral("Drive belt"));
    // One call was sent, so the duplicate number is turned down by the database and not by a check
    // in the screen. That makes it important that the screen keeps mode, flag and typed text after
    // a failed call.
    EXPECT_EQ(sent([&] { s->Action(QStringLiteral("save_part")); }).size(), 1);
    EXPECT_FALSE(messages().isEmpty());
    EXPECT_EQ(s->mode(), kModeNew);
    EXPECT_TRUE(s->changed());
    EXPECT_EQ(text(*s, "txtFields_3")->text(), QStringLiteral("Drive belt"));
    EXPECT_EQ(stored(QStringLiteral("B-200"), QStringLiteral("description")), QStringLiteral("Belt"));
    // From here on only the second attempt's messages count, which the last check of this test
    // depends on.
    prompts().clear();
    // Only the number is corrected. The description still comes from the first attempt and has to
    // turn up in the stored row below.
    type(text(*s, "txtFields_0"), QStringLiteral("D-400"));
    number(*s, "lblQuantity")->setValue(5);
    number(*s, "fldAvgCost")->setValue(2.5);
    text(*s, "txtVendorNo")->setText(QStringLiteral("303"));
    combo(*s, "cboManufacturer")->setValue(QStringLiteral("19"));
    text(*s, "txtWorkGroupID")->setText(QStringLiteral("PLUMB"));
    // The vendor number was set in its text box, and the list beside it follows with the name for
    // 303.
    EXPECT_EQ(combo(*s, "cboVendorDesc")->text(), QStringLiteral("Valve World"));
    const QStringList calls = sent([&] { s->Action(QStringLiteral("save_part")); });
    ASSERT_EQ(calls.size(), 1) << test::ShownMessages();
    // The location is not typed anywhere; the screen adds MAIN on its own. Only the start of the
    // call is compared, so further parameters may follow in any order.
    EXPECT_TRUE(calls.first().startsWith(QStringLiteral("exec addparts @partno = 'D-400', @majorlocid = 'MAIN'")));
    // stored() joins the columns with a bar. The price 2.5 comes back as 2.5000 because the column
    // keeps four decimals, and the part is active although the test does not touch that box.
    EXPECT_EQ(stored(QStringLiteral("D-400"), QStringLiteral("description, qtyonhand, avgcost, vendorno, "
                                                             "manufacturerno, workgroupid, active")),
              QStringLiteral("Drive belt|5|2.5000|303|19|PLUMB|Y"));
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_FALSE(s->changed());
    // By number D-400 would come after C-300, so finding it in row 1 shows the row was put at the
    // top. The hidden columns 0 and 1 must be filled as well, since they hold the key of the row.
    EXPECT_EQ(s->flxList()->textMatrix(1, 0), QStringLiteral("D-400"));
    EXPECT_EQ(s->flxList()->textMatrix(1, 1), QStringLiteral("MAIN"));
    EXPECT_EQ(s->flxList()->textMatrix(1, 3), QStringLiteral("Drive belt"));
    EXPECT_EQ(s->flxList()->row(), 1);
    // The part number field is locked by the state timer, not by the save, so the tick has to come
    // first.
    s->stateTimer()->tick();
    EXPECT_FALSE(text(*s, "txtFields_0")->isEnabled()) << "a stored part keeps its number";
    EXPECT_TRUE(messages().isEmpty()) << "nothing shares parts here: nothing is asked";
}

// Two saves of the same part are covered: one where the screen holds the current row, and one
// where the row has moved on since it was read.
TEST_F(PartListDb, ASaveWritesTheEditsAndAStaleSaveIsRefusedKeepingThem) {
    auto s = open();
    show(*s, QStringLiteral("B-200"));
    text(*s, "txtFields_3")->setText(QStringLiteral("Belt, wide"));
    number(*s, "fldReorderQty")->setValue(6);
    EXPECT_EQ(sent([&] { s->Action(QStringLiteral("save_part")); }).size(), 1);
    // The update also records who made it, with the login in lower case, so the expected text is
    // built from the connection's own login.
    EXPECT_EQ(stored(QStringLiteral("B-200"), QStringLiteral("description, reorderqty, lastupdateuser")),
              QStringLiteral("Belt, wide|6|") + db().login().toLower());
    EXPECT_FALSE(s->changed());
    EXPECT_EQ(s->mode(), kModeShown);

    // Another user changes the part meanwhile: the save is refused, twice,
    // and what was typed stays.
    db().exec(QStringLiteral("UPDATE parts SET description = 'Theirs', lastupdatedate = lastupdatedate + "
                             "interval '1 second' WHERE majorlocid = 'MAIN' AND partno = 'B-200'"));
    // The other change moved lastupdatedate on by a second, so the stored stamp surely differs
    // from the one the screen read, even if both writes fall close together.
    text(*s, "txtFields_3")->setText(QStringLiteral("Mine"));
    // One refusal is not enough to check. If the screen took over the new stamp after the first,
    // the second try would succeed and overwrite Theirs without the user having seen it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        prompts().clear();
        s->Action(QStringLiteral("save_part"));
        EXPECT_FALSE(messages().isEmpty()) << attempt;
        EXPECT_TRUE(s->changed());
        EXPECT_EQ(text(*s, "txtFields_3")->text(), QStringLiteral("Mine"));
        EXPECT_EQ(stored(QStringLiteral("B-200"), QStringLiteral("description")), QStringLiteral("Theirs"));
    }
}

// Codes the combos lack (inactive, retired) stay as stored unless the user
// changes them, and the combos hold every row, past the list limit.
TEST_F(PartListDb, StoredCodesTheListsLackAreShownAndWrittenBackUnchanged) {
    // With the limit at one row, a combo that obeyed it would hold a single entry, so the counts
    // of 2 below prove that the limit is not applied to them. It is set before the screen opens
    // and the combos fill.
    gMaxRowCount = 1;
    auto s = open();
    EXPECT_EQ(combo(*s, "cboManufacturer")->listCount(), 2) << "both active manufacturers, past the limit";
    EXPECT_EQ(combo(*s, "cboVendorDesc")->listCount(), 2);
    EXPECT_EQ(combo(*s, "cboWorkGroupDesc")->listCount(), 2);
    show(*s, QStringLiteral("A-100"));
    EXPECT_FALSE(s->changed()) << "showing a part changes nothing";
    // value() must remain the bare code, because that is what a save sends; the added words belong
    // to the displayed text only.
    EXPECT_EQ(combo(*s, "cboManufacturer")->value(), QStringLiteral("18"));
    EXPECT_EQ(combo(*s, "cboManufacturer")->text(), QStringLiteral("18 (not in the list)"));
    EXPECT_EQ(text(*s, "txtVendorNo")->text(), QStringLiteral("302"));
    EXPECT_EQ(text(*s, "txtWorkGroupID")->text(), QStringLiteral("OLDWG"));
    // The storage location is the one thing edited, so whatever the save writes to the other
    // columns comes from what was loaded. An amount is displayed with two decimals, so a save
    // built from the displayed text would turn 12.3456 into 12.35.
    text(*s, "txtFields_6")->setText(QStringLiteral("B13"));
    s->Action(QStringLiteral("save_part"));
    EXPECT_EQ(stored(QStringLiteral("A-100"), QStringLiteral("location1, manufacturerno, vendorno, workgroupid, "
                                                             "avgcost, disposable")),
              QStringLiteral("B13|18|302|OLDWG|12.3456|1"))
        << "four decimals kept, codes as stored";

    // A vendor picked in its list, a work group code typed.
    show(*s, QStringLiteral("A-100"));
    CodeCombo* vendors = combo(*s, "cboVendorDesc");
    // The value is set first and the signal for a user's choice is then raised by hand with the
    // row's index. The code box must follow the list, and further down the list follows a code put
    // into the box, so the two stay in step in both directions.
    vendors->setValue(QStringLiteral("301"));
    emit vendors->picked(vendors->listIndex());
    EXPECT_EQ(text(*s, "txtVendorNo")->text(), QStringLiteral("301"));
    text(*s, "txtWorkGroupID")->setText(QStringLiteral("HVAC"));
    EXPECT_EQ(combo(*s, "cboWorkGroupDesc")->text(), QStringLiteral("Heating and ventilation"));
    EXPECT_TRUE(s->changed());
    s->Action(QStringLiteral("save_part"));
    EXPECT_EQ(stored(QStringLiteral("A-100"), QStringLiteral("manufacturerno, vendorno, workgroupid")),
              QStringLiteral("18|301|HVAC"));
    // Two active manufacturers and the added entry for 18 make three. A-100 has been shown twice
    // by now, so an entry added on every load would give four.
    EXPECT_EQ(combo(*s, "cboManufacturer")->listCount(), 3) << "one row for the stored code, once";
}

// A number field by object name, the text typed into it and the exact message the save must answer
// with. The message uses the field's label, not its object name.
struct NumberCase {
    std::string name;
    const char* field;
    const char* typed;
    const char* message;
};

class PartNumbers : public PartListDb, public ::testing::WithParamInterface<NumberCase> {};

// What the record cannot take is refused with a message before anything is
// sent, and the text typed stays for a correction.
TEST_P(PartNumbers, AreRefusedWithAMessageAndNothingTypedIsLost) {
    // B-200 is stored with 3 on hand, 0 to reorder and a price of 5.0000. The last check compares
    // all three, so a value written to a neighbouring column would be noticed as well.
    const NumberCase& c = GetParam();
    auto s = open();
    show(*s, QStringLiteral("B-200"));
    NumberEdit* field = number(*s, c.field);
    type(field, QLatin1String(c.typed));
    EXPECT_TRUE(s->changed());
    prompts().clear();
    // No call may reach the database: the screen checks the values itself, before it sends the
    // record.
    EXPECT_TRUE(sent([&] { s->Action(QStringLiteral("save_part")); }).isEmpty());
    EXPECT_EQ(messages().value(0), QLatin1String(c.message));
    // The field must still hold the raw text, not a value cut to the limit or put back to the old
    // one.
    EXPECT_EQ(field->text(), QLatin1String(c.typed));
    EXPECT_TRUE(s->changed());
    EXPECT_EQ(stored(QStringLiteral("B-200"), QStringLiteral("qtyonhand, reorderqty, avgcost")),
              QStringLiteral("3|0|5.0000"));
}

// The limits are those of a signed 16-bit integer. 32768 and -32769 are the first values outside
// on either side, so a check that is off by one fails here. A lone currency sign has no digits and
// is refused as an amount.
INSTANTIATE_TEST_SUITE_P(
    Table, PartNumbers,
    ::testing::Values(NumberCase{"quantity_above", "lblQuantity", "40000",
                                 "Qty Onhand must be between -32768 and 32767: 40000 is not taken."},
                      NumberCase{"quantity_below", "lblQuantity", "-32769",
                                 "Qty Onhand must be between -32768 and 32767: -32769 is not taken."},
                      NumberCase{"reorder_above", "fldReorderQty", "32768",
                                 "Reorder Qty must be between -32768 and 32767: 32768 is not taken."},
                      NumberCase{"price_no_number", "fldAvgCost", "$", "Price: $ is not an amount."}),
    CaseName());

// The keys pressed, the column to look in, the value as the database returns it and the text in
// the field after leaving it. Stored and shown text differ for amounts.
struct TypedNumberCase {
    std::string name;
    const char* field;
    const char* keys;
    const char* column;
    const char* stored;
    const char* shown; // once the field is left
};

class PartTypedNumbers : public PartListDb, public ::testing::WithParamInterface<TypedNumberCase> {};

// A clerk clicks into the field, selects what it shows with Ctrl+A, types
// and leaves with Tab: the save stores what was typed.
TEST_P(PartTypedNumbers, AreStoredAsTyped) {
    const TypedNumberCase& c = GetParam();
    auto s = open();
    // Real mouse and key events need an active window, or the field does not get the focus. The
    // assertions on window and focus stop the test early, so that keys are not sent to the wrong
    // place.
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    show(*s, QStringLiteral("B-200"));
    NumberEdit* field = number(*s, c.field);
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), field);
    // Selecting everything makes the typed keys replace the old content, including the currency
    // sign of an amount. Without it the digits would be added to what is already there.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QLatin1String(c.keys));
    // Leaving the field formats its text, so the display is checked after Tab and before the save.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(field->text(), QLatin1String(c.shown));
    EXPECT_TRUE(s->changed());
    EXPECT_EQ(sent([&] { s->Action(QStringLiteral("save_part")); }).size(), 1) << test::ShownMessages();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(stored(QStringLiteral("B-200"), QLatin1String(c.column)), QLatin1String(c.stored));
    EXPECT_FALSE(s->changed());
}

// Amounts are shown with a leading blank, a currency sign and two decimals but stored with four:
// 12.3456 shows as $12.35 and is still saved as 12.3456. A typed sign and thousands separator are
// accepted, so $1,234.5 becomes 1234.5000, and .75 gets its leading zero.
INSTANTIATE_TEST_SUITE_P(
    Keys, PartTypedNumbers,
    ::testing::Values(TypedNumberCase{"quantity", "lblQuantity", "12", "qtyonhand", "12", "12"},
                      TypedNumberCase{"quantity_negative", "lblQuantity", "-4", "qtyonhand", "-4", "-4"},
                      TypedNumberCase{"reorder", "fldReorderQty", "7", "reorderqty", "7", "7"},
                      TypedNumberCase{"price", "fldAvgCost", "3.25", "avgcost", "3.2500", " $3.25"},
                      TypedNumberCase{"price_four_decimals", "fldAvgCost", "12.3456", "avgcost", "12.3456", " $12.35"},
                      TypedNumberCase{"cost", "fldCost", "$1,234.5", "cost", "1234.5000", " $1234.50"},
                      TypedNumberCase{"cost_below_one", "fldCost", ".75", "cost", "0.7500", " $0.75"}),
    CaseName());

// ---- deleting ----

TEST_F(PartListDb, DeletingFromTheListAndFromTheDetailsAndARefusedDelete) {
    auto s = open();
    // From the list: read first, asked, gone.
    s->flxList()->setRow(rowOf(*s, QStringLiteral("C-300")));
    // The answer has to be queued before the command starts, because the question comes up inside
    // the call.
    prompts().queueAnswer(MsgResult::Yes);
    const QStringList fromList = sent([&] { s->Action(QStringLiteral("delete_part")); });
    ASSERT_EQ(fromList.size(), 1);
    EXPECT_TRUE(fromList.first().startsWith(QStringLiteral("exec delparts @partno = 'C-300'")));
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Delete Record???"));
    EXPECT_EQ(partNos(*s), (QStringList{"A-100", "B-200"}));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM parts WHERE partno = 'C-300'")), QStringLiteral("0"));

    // Declined: nothing sent.
    show(*s, QStringLiteral("B-200"));
    prompts().queueAnswer(MsgResult::No);
    // Declining must stop the command before the database is involved, and the part stays loaded.
    EXPECT_TRUE(sent([&] { s->Action(QStringLiteral("delete_part")); }).isEmpty());
    EXPECT_EQ(s->mode(), kModeShown);

    // Refused (stock history keeps it): the part stays shown and editable.
    db().exec(QStringLiteral("INSERT INTO partsord (majorlocid, partno, qtyreceived) VALUES ('MAIN', 'B-200', 3)"));
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    // One call goes out and fails, so it is the database that protects a part with receipts. The
    // screen must therefore not clear the part before it knows the result.
    EXPECT_EQ(sent([&] { s->Action(QStringLiteral("delete_part")); }).size(), 1);
    EXPECT_GE(messages().size(), 2) << "the question and the refusal";
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_EQ(s->currentKey(), QStringLiteral("B-200"));
    EXPECT_EQ(text(*s, "txtFields_3")->text(), QStringLiteral("Belt"));
    // The tick works out the enabled state again after the failure; the description must still
    // accept edits.
    s->stateTimer()->tick();
    EXPECT_TRUE(text(*s, "txtFields_3")->isEnabled());
    text(*s, "txtFields_3")->setText(QStringLiteral("Belt kept"));
    s->Action(QStringLiteral("save_part"));
    EXPECT_EQ(stored(QStringLiteral("B-200"), QStringLiteral("description")), QStringLiteral("Belt kept"))
        << "the part shown is still loaded after the refusal";

    // From the Details tab, asked nothing with the setting on.
    show(*s, QStringLiteral("A-100"));
    // The setting is written while the screen is open and works at once, so it is looked up when
    // the question is due and not kept from the start.
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    prompts().clear();
    s->Action(QStringLiteral("delete_part"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(partNos(*s), QStringList{"B-200"});
    // After a delete from the Details tab no part is loaded and the fields are blank, so the
    // deleted part cannot be saved again from what is left on screen.
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_TRUE(text(*s, "txtFields_3")->text().isEmpty());
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM parts WHERE partno = 'A-100'")), QStringLiteral("1"))
        << "NORTH keeps its own";
}

// ---- next, previous, cancel, close ----

TEST_F(PartListDb, NextAndPreviousAtBothEndsCancelAndClosingWithChanges) {
    auto s = open();
    show(*s, QStringLiteral("A-100"));
    // A-100 is the first row, so the step back has nowhere to go: the message appears and the part
    // stays loaded.
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(messages().value(0), QStringLiteral("You are currently at the first record."));
    EXPECT_EQ(s->currentKey(), QStringLiteral("A-100"));
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("B-200"));
    EXPECT_EQ(text(*s, "txtFields_3")->text(), QStringLiteral("Belt"));
    EXPECT_EQ(s->mode(), kModeShown);
    // Edits: the step asks, No stays.
    text(*s, "txtFields_3")->setText(QStringLiteral("Edited"));
    prompts().clear();
    prompts().queueAnswer(MsgResult::No);
    // Asking comes before moving. After No, the key must still be B-200, with the edit in place
    // for the next try.
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(messages().value(0), kDiscard);
    EXPECT_EQ(s->currentKey(), QStringLiteral("B-200"));
    prompts().queueAnswer(MsgResult::Yes);
    // The same step answered with Yes moves on to C-300 and leaves the changed flag off, so the
    // dropped edit does not carry over to the next part.
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("C-300"));
    EXPECT_FALSE(s->changed());
    prompts().clear();
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(messages().value(0), QStringLiteral("You are currently at the last record."));
    // Cancel drops edits without a question.
    text(*s, "txtFields_3")->setText(QStringLiteral("Dropped"));
    prompts().clear();
    // Besides dropping the edit, cancel unloads the part and returns to the list. The check on the
    // stored description makes sure that nothing was written on the way.
    s->Action(QStringLiteral("cancel"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_EQ(s->tabMain()->tab(), kListTab);
    EXPECT_TRUE(text(*s, "txtFields_3")->text().isEmpty());
    EXPECT_TRUE(s->currentKey().isEmpty());
    EXPECT_EQ(stored(QStringLiteral("C-300"), QStringLiteral("description")), QStringLiteral("Coupling"));
    // Closing with edits asks, and No keeps the window.
    show(*s, QStringLiteral("A-100"));
    text(*s, "txtFields_3")->setText(QStringLiteral("Unsaved"));
    prompts().clear();
    prompts().queueAnswer(MsgResult::No);
    // Form_QueryUnload returns whether the window may close: false after No, true after Yes.
    EXPECT_FALSE(s->Form_QueryUnload());
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Save Changes?"));
    prompts().queueAnswer(MsgResult::Yes);
    EXPECT_TRUE(s->Form_QueryUnload());
}

// Another connection deletes a part after the list was filled: opening it
// says so and shows nothing that could be saved as a blank part.
TEST_F(PartListDb, APartDeletedMeanwhileIsSaidAndNothingBlankCanBeSaved) {
    auto s = open();
    // The row goes from the database only. The list was filled earlier and still shows B-200,
    // which is why it can be selected on the next line.
    db().exec(QStringLiteral("DELETE FROM parts WHERE majorlocid = 'MAIN' AND partno = 'B-200'"));
    s->flxList()->setRow(rowOf(*s, QStringLiteral("B-200")));
    s->tabMain()->setTab(kDetailsTab);
    s->stateTimer()->tick();
    EXPECT_EQ(messages().value(0), QStringLiteral("The record no longer exists"));
    EXPECT_EQ(s->mode(), kModeNone);
    // With no part loaded, currentPart() is null. Code that runs in this state has to check for
    // that before it uses the part.
    EXPECT_EQ(s->currentPart(), nullptr);
    EXPECT_FALSE(s->toolbar(kDetailsTab)->isButtonEnabled(QStringLiteral("save")));
    // The edit is forced in and the save started directly, past the disabled button. Neither may
    // have an effect: without a loaded part typing does not count as a change, and the save sends
    // nothing.
    text(*s, "txtFields_3")->setText(QStringLiteral("Typed"));
    EXPECT_FALSE(s->changed());
    EXPECT_TRUE(sent([&] { s->Action(QStringLiteral("save_part")); }).isEmpty());
    // Deleting it from the list says the same and sends nothing.
    s->tabMain()->setTab(kListTab);
    s->flxList()->setRow(rowOf(*s, QStringLiteral("B-200")));
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    EXPECT_TRUE(sent([&] { s->Action(QStringLiteral("delete_part")); }).isEmpty());
    // The notice is the second message of this attempt, hence index 1.
    EXPECT_EQ(messages().value(1), QStringLiteral("The record no longer exists"));
}

// ---- the sub-tabs ----

TEST_F(PartListDb, TheLookupTotalsTheStockAtEveryLocation) {
    auto s = open();
    show(*s, QStringLiteral("A-100"));
    DataGrid* g = s->detailGrid("flxLookup");
    // Four rows are the header, one for each of the two locations and the total in row 3. MAIN has
    // 4 of the 11, as the frozen column test shows, which leaves 7 for NORTH.
    ASSERT_EQ(g->rows(), 4) << "MAIN, NORTH and the total";
    EXPECT_EQ(g->textMatrix(0, 0), QStringLiteral("Major Location"));
    EXPECT_TRUE(g->isSubtotal(3));
    EXPECT_EQ(g->textMatrix(3, 1), QStringLiteral("11"));
    EXPECT_TRUE(g->cellFontBold(3, 1));
    EXPECT_EQ(g->colFormat(2), QStringLiteral("Currency"));
    EXPECT_EQ(g->row(), 1);
    // One location: its own quantity.
    s->Action(QStringLiteral("move_next"));
    // The grid is filled again for the next part. B-200 is kept at one location, so header, MAIN
    // and total make three rows, and the total in row 2 equals its own stock of 3.
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(g->textMatrix(2, 1), QStringLiteral("3"));
    // Nothing shown: the header only.
    s->Action(QStringLiteral("cancel"));
    EXPECT_EQ(g->rows(), 1);
}

TEST_F(PartListDb, TheOtherSubTabsAreReadWhenFirstShownForEachPart) {
    // One receipt is stored before the screen opens, so the orders grid has a row to show once it
    // is read.
    db().exec(QStringLiteral("INSERT INTO partsord (majorlocid, partno, vendorid, qtyreceived, qtycost) VALUES "
                             "('MAIN', 'A-100', '301', 2, 12.5)"));
    auto s = open();
    show(*s, QStringLiteral("A-100"));
    EXPECT_EQ(s->detailGrid("flxOrdered")->rows(), 1) << "not read before its tab is shown";
    // Only logged statements that begin with exec are counted, so other texts in the log do not
    // disturb the result. Showing the first of these sub-tabs takes two calls.
    const QStringList first =
        test::LoggedTexts([&] { s->tabDetails()->setTab(1); }).filter(QRegularExpression(QStringLiteral("^exec ")));
    EXPECT_EQ(first.size(), 2) << first.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s->detailGrid("flxOrdered")->rows(), 2);
    s->tabDetails()->setTab(2);
    DataGrid* vendors = s->detailGrid("flxVendors");
    // Two vendors and the header. The assertion protects the cell read that follows.
    ASSERT_EQ(vendors->rows(), 3);
    EXPECT_EQ(vendors->textMatrix(1, 1), QStringLiteral("Filter Depot"));
    EXPECT_FALSE(s->vendorButton("cmdAddVendor")->isEnabled()) << "no vendor window yet";
    // Going back and forth between sub-tabs already read for this part must cause no further
    // calls. They are read again only when another part is shown.
    const QStringList again = test::LoggedTexts([&] {
                                  s->tabDetails()->setTab(1);
                                  s->tabDetails()->setTab(2);
                              }).filter(QRegularExpression(QStringLiteral("^exec ")));
    EXPECT_TRUE(again.isEmpty());
}

TEST_F(PartListDb, TheVendorButtonsFollowTheModeAndTheVendorsGridOnceTheirWindowsAreThere) {
    QStringList calls;
    // The hooks stand in for the vendor windows and note the arguments they get. The list they
    // write to is declared before the screen, so it outlives it.
    PartListHooks().addVendor = [&](const QString& partNo, QWidget*) {
        calls << QStringLiteral("add ") + partNo;
        return true;
    };
    PartListHooks().deleteVendor = [&](const QString& vendorNo, const QString& partNo) {
        calls << QStringLiteral("delete ") + vendorNo + QLatin1Char(' ') + partNo;
        return false;
    };
    auto s = open();
    QPushButton* add = s->vendorButton("cmdAddVendor");
    QPushButton* remove = s->vendorButton("cmdDeleteVendor");
    // The hooks are set, but no part is shown yet, so adding is still off: both conditions have to
    // be met.
    EXPECT_FALSE(add->isEnabled());
    show(*s, QStringLiteral("A-100"));
    s->tabDetails()->setTab(2);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    add->click();
    // The same button is clicked twice. No must keep the hook from being called and Yes must call
    // it, so a single delete entry is expected, with 301 from the selected vendor row. Adding asks
    // nothing, which is why the delete question is the first one recorded.
    prompts().queueAnswer(MsgResult::No);
    remove->click();
    prompts().queueAnswer(MsgResult::Yes);
    remove->click();
    EXPECT_EQ(calls, (QStringList{"add A-100", "delete 301 A-100"}));
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Delete Record"));
    // B-200 has no vendors. The sub-tab is chosen again so that its grid is read for this part
    // before the button is checked.
    show(*s, QStringLiteral("B-200"));
    s->tabDetails()->setTab(2);
    EXPECT_FALSE(remove->isEnabled()) << "no vendor row";
    s->Action(QStringLiteral("new_part"));
    EXPECT_FALSE(add->isEnabled()) << "only a stored part takes vendors";
}

// After a load the focus is on Alt. Part No. 1; a General field or a
// vendor button that takes the focus brings its sub-tab forward.
TEST_F(PartListDb, TheFocusGoesToTheFirstEditableFieldAndBringsItsSubTabForward) {
    auto s = open();
    // Focus changes take effect in an active window, so the test waits for that before it looks at
    // the focus.
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    show(*s, QStringLiteral("A-100"));
    EXPECT_EQ(s->focusWidget(), text(*s, "txtFields_1"));
    s->tabDetails()->setTab(2);
    // The description sits on the first sub-tab while the third is in front. The events are
    // processed before the check so that the focus change has been handled.
    text(*s, "txtFields_3")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s->tabDetails()->tab(), 0);
    // The same is tried from the second sub-tab with a number field, as the rule must not depend
    // on the class of the field or on the tab being left.
    s->tabDetails()->setTab(1);
    number(*s, "fldCost")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s->tabDetails()->tab(), 0);
}

TEST_F(PartListDb, TheWorkGroupIsHiddenWhereTheOptionSaysSoAndStillKept) {
    // This option is kept in the database's setting table, not in the ini file, and is stored
    // before the screen opens.
    db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                             "('Option', 'Hide Work Group', '1')"));
    auto s = open();
    // isHidden() is true only for a widget that was hidden itself. isVisible() would not do here,
    // since it is also false for fields on a page that is not in front.
    for (const char* name : {"txtWorkGroupID", "cboWorkGroupDesc", "lblWorkgroup"})
        EXPECT_TRUE(child<QWidget>(*s, name)->isHidden()) << name;
    show(*s, QStringLiteral("B-200"));
    // The up-down steps the quantity and marks the part changed.
    child<UpDown>(*s, "updnQty")->stepUp();
    // B-200 starts with 3, and one step up makes 4.
    EXPECT_EQ(number(*s, "lblQuantity")->value(), 4);
    EXPECT_TRUE(s->changed());
    s->Action(QStringLiteral("save_part"));
    // The hidden work group is still loaded and sent with the record. A save that left it out
    // would clear HVAC without the user seeing it.
    EXPECT_EQ(stored(QStringLiteral("B-200"), QStringLiteral("qtyonhand, workgroupid")), QStringLiteral("4|HVAC"));
}

// ---- sharing ----

TEST_F(PartListDb, ALocationThatSharesItsPartsAsksAfterAnAddAndASave) {
    // The hook records the part numbers passed on for sharing, so both the call itself and its
    // argument can be checked.
    QStringList shared;
    PartListHooks().sharePart = [&](const QString& partNo, QWidget*) { shared << partNo; };
    // The option belongs to the location. It is off by default here, as the add test above relies
    // on when it expects no question.
    db().exec(QStringLiteral("UPDATE majorloc SET shareparts = 1 WHERE majorlocid = 'MAIN'"));
    auto s = open();
    s->Action(QStringLiteral("new_part"));
    text(*s, "txtFields_0")->setText(QStringLiteral("E-500"));
    text(*s, "txtFields_3")->setText(QStringLiteral("Elbow"));
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("save_part"));
    // An add and a later save ask different questions, so the wording tells which of the two paths
    // was taken.
    EXPECT_EQ(messages().value(0), QStringLiteral("Do you want to add this part to all locations?"));
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Share Part"));
    EXPECT_EQ(shared, QStringList{"E-500"});

    prompts().clear();
    text(*s, "txtFields_3")->setText(QStringLiteral("Elbow, 90"));
    prompts().queueAnswer(MsgResult::No);
    s->Action(QStringLiteral("save_part"));
    EXPECT_EQ(messages().value(0), QStringLiteral("Do you wish to update the information for this part in all "
                                                  "locations?"));
    EXPECT_EQ(shared.size(), 1) << "No keeps the part here only";
    // The answer decides about the other locations only. The edit is stored at this one even
    // though the question was answered No.
    EXPECT_EQ(stored(QStringLiteral("E-500"), QStringLiteral("description")), QStringLiteral("Elbow, 90"));
}

// ---- the Reports tab ----

struct LinkCase {
    // The answers to the two questions and the form names still linked afterwards, in alphabetical
    // order and separated by commas.
    std::string name;
    MsgResult first;
    MsgResult second; // not asked after a No at the first
    const char* linksLeft;
};

class PartReportLinks : public PartListDb, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PartReportLinks, AreDeletedAfterBothQuestions) {
    const LinkCase& c = GetParam();
    // The category and the report may exist already, so a conflict is ignored for them. The report
    // is linked to two forms, which is what makes removing one link different from removing every
    // one.
    db().exec(QStringLiteral(
        "INSERT INTO reportcategory (categoryid, description) VALUES (92, 'Parts') ON CONFLICT DO NOTHING;"
        "INSERT INTO report (id, filename, categoryid, description) VALUES (9201, 'PartsList.rpt', 92,"
        " 'Parts by location') ON CONFLICT DO NOTHING;"
        "INSERT INTO linkedreport (formname, reportid) VALUES ('PARTS', 9201), ('EQUIPMENT', 9201)"));
    auto s = open();
    DataGrid* g = s->linkedReports()->flxReports();
    // The grid lists the links of this screen only: the header and the PARTS row, without the one
    // for EQUIPMENT.
    ASSERT_EQ(g->rows(), 2);
    ASSERT_TRUE(s->tabMain()->setTab(kReportsTab));
    // The tick enables the delete button now that there is a link on the tab; F4 depends on it.
    s->stateTimer()->tick();
    // Both answers are queued in every case, in the order of the questions. After a No at the
    // first, the second simply stays unused.
    prompts().queueAnswer(c.first);
    prompts().queueAnswer(c.second);
    s->keyPreview()->handleKey(Qt::Key_F4);
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Delete Record???"));
    if (c.first == MsgResult::Yes) {
        EXPECT_EQ(prompts().recorded().value(1).text,
                  QStringLiteral("Do you want to delete all the links to this report?"));
    }
    // Sorting inside string_agg gives the names a fixed order, so the text can be compared
    // directly.
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(formname, ',' ORDER BY formname) FROM linkedreport WHERE "
                                 "reportid = 9201")),
              QLatin1String(c.linksLeft));
    // If the link to this screen is kept, the grid has the header and one row; otherwise only the
    // header is left. So the grid must follow the database after the delete.
    EXPECT_EQ(g->rows(), QLatin1String(c.linksLeft).contains(QLatin1String("PARTS")) ? 2 : 1);
}

// At the second question No and Cancel are not the same: No deletes the link of this form alone,
// while Cancel gives up the whole delete although the first answer was Yes.
INSTANTIATE_TEST_SUITE_P(Table, PartReportLinks,
                         ::testing::Values(LinkCase{"no", MsgResult::No, MsgResult::Yes, "EQUIPMENT,PARTS"},
                                           LinkCase{"cancel", MsgResult::Yes, MsgResult::Cancel, "EQUIPMENT,PARTS"},
                                           LinkCase{"this_link", MsgResult::Yes, MsgResult::No, "EQUIPMENT"},
                                           LinkCase{"every_link", MsgResult::Yes, MsgResult::Yes, ""}),
                         CaseName());

// ---- screenshots ----

TEST_F(PartListDb, ScreenshotsOfTheListAndTheDetails) {
    // A wider layout than the default is used so that the picture shows left and right aligned
    // columns, with quantity and price among them.
    ini(kScreen, QStringLiteral("Columns"), QStringLiteral("<partno, <description, >qtyonhand, <location1, >avgcost"));
    ini(kScreen, QStringLiteral("Column Names"), QStringLiteral("<Part No.|<Description|>Qty|<Location|>Price"));
    auto s = open();
    // Pending layout and paint events are handled first, so the picture shows the finished window.
    // The assertion checks that the file could be written, not what is in it.
    QApplication::processEvents();
    ASSERT_TRUE(s->grab().save(shotPath("part_list.png")));
    show(*s, QStringLiteral("A-100"));
    QApplication::processEvents();
    ASSERT_TRUE(s->grab().save(shotPath("part_details.png")));
}

} // namespace
