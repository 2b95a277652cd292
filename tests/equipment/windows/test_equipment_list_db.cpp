// The Equipment List screen against the test database: the list's layout
// defaults, frozen columns and filter summary; the enabling tables by mode
// and changed flag; the function keys per tab and the tab rules; adding,
// saving (a stale save refused twice with the edits kept), deleting from the
// list and the Details tab, the steps at both ends, cancel and close; an
// item another connection deleted; the code pairs, the building, floor and
// room chain and the rows that keep a stored code the lists lack; the user
// field labels; bad input. Two tests save screenshots of the list and of the
// General page.

#include "EquipmentListFixture.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modForms.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/TabStrip.h"
#include "equipment/clsEquipment.h"
#include "equipment/windows/frmEquipmentList.h"
#include "reports/windows/LinkedReportsTab.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;
using namespace tandrel::test::equipment;

namespace {

// ---- the list ----

TEST_F(EquipmentListDb, AFirstOpenWritesTheDefaultLayoutAndListsTheSite) {
    auto s = open();
    EXPECT_EQ(inIni(kScreen, QStringLiteral("Columns")),
              QStringLiteral("<EquipmentID, <description, <classcodeid, <costcenterid, <model, <serialno, <mfgname"));
    EXPECT_EQ(inIni(kScreen, QStringLiteral("Column Names")),
              QStringLiteral("<EquipmentID|<description|<classcodeid|<costcenterid|<model|<serialno|<mfgname"));
    EXPECT_EQ(ids(*s), (QStringList{"OLD-1", "PUMP-1", "PUMP-2"})) << "the site's items, by id";
    DataGrid* g = s->flxList();
    EXPECT_EQ(g->cols(), 8);
    EXPECT_TRUE(g->colHidden(0)) << "the key column";
    EXPECT_EQ(g->textMatrix(0, 1), QStringLiteral("EquipmentID"));
    EXPECT_EQ(g->textMatrix(rowOf(*s, QStringLiteral("PUMP-1")), 2), QStringLiteral("Infusion pump A"));
    EXPECT_EQ(g->frozenCols(), 0);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("3 records"));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("Filter: None"));
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Equipment List"));
    EXPECT_EQ(s->button(kListTab, QStringLiteral("excel"))->text(), QStringLiteral("Excel"));
}

// The main window's menu item and toolbar button and the navigator's node
// open the window by this name.
TEST_F(EquipmentListDb, TheShellFindsTheWindowByItsName) {
    RegisterEquipmentWindows();
    ASSERT_TRUE(IsChildFormRegistered(QStringLiteral("frmEquipmentList")));
    std::unique_ptr<ChildForm> made(ChildFormInstance(QStringLiteral("frmEquipmentList")));
    EXPECT_NE(qobject_cast<frmEquipmentList*>(made.get()), nullptr);
}

struct FrozenCase {
    std::string name;
    const char* frozen;
    int frozenCols;
};

class EquipmentFrozen : public EquipmentListDb, public ::testing::WithParamInterface<FrozenCase> {};

TEST_P(EquipmentFrozen, FreezeTheKeyColumnAndTheFirstChosenOnes) {
    ini(kScreen, QStringLiteral("Columns"), QStringLiteral("<description, <model, <serialno, <cost, <status"));
    ini(kScreen, QStringLiteral("Column Names"), QStringLiteral("<Description|<Model|<Serial|>Cost|^Status"));
    ini(kScreen, QStringLiteral("Frozen Columns"), QLatin1String(GetParam().frozen));
    auto s = open();
    EXPECT_EQ(s->flxList()->cols(), 6);
    EXPECT_EQ(s->flxList()->frozenCols(), GetParam().frozenCols);
    EXPECT_TRUE(s->flxList()->colHidden(0));
}

INSTANTIATE_TEST_SUITE_P(Values, EquipmentFrozen,
                         ::testing::Values(FrozenCase{"two_of_five", "2", 3}, FrozenCase{"zero", "0", 1},
                                           FrozenCase{"padded", " 1 ", 2}, FrozenCase{"empty", "", 0},
                                           FrozenCase{"letters", "ab", 0}, FrozenCase{"more_than_the_columns", "7", 0}),
                         CaseName());

TEST_F(EquipmentListDb, TheFilterSummaryNamesWhatIsSetAndTheListFollowsIt) {
    // Both cost centres set: the list goes by the one chosen by name, the
    // summary shows both.
    ini(kFilter, QStringLiteral("UseFilter"), QStringLiteral("1"));
    ini(kFilter, QStringLiteral("ClassCodeID"), QStringLiteral("INFPUMP"));
    ini(kFilter, QStringLiteral("CostCenterID"), QStringLiteral("4030"));
    ini(kFilter, QStringLiteral("CostCenterName"), QStringLiteral("4020"));
    ini(kFilter, QStringLiteral("Status"), QStringLiteral("A"));
    auto s = open();
    EXPECT_EQ(ids(*s), (QStringList{"PUMP-1", "PUMP-2"}));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")),
              QStringLiteral("Class Code: INFPUMP; Cost Center: 4030; Cost Center Name: 4020; Active: A"));

    // Only the id and the model: no separator at the end.
    for (const char* key : {"ClassCodeID", "CostCenterID", "CostCenterName", "Status"})
        ini(kFilter, QLatin1String(key), QString());
    ini(kFilter, QStringLiteral("EquipmentID"), QStringLiteral("PUMP%"));
    ini(kFilter, QStringLiteral("Model"), QStringLiteral("sigma 8000"));
    s->Action(QStringLiteral("refresh_equipment_list"));
    EXPECT_EQ(ids(*s), QStringList{"PUMP-1"});
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("ID: PUMP%; Model: sigma 8000"));

    // The filter off: the summary says none, yet the status still applies.
    ini(kFilter, QStringLiteral("UseFilter"), QStringLiteral("0"));
    ini(kFilter, QStringLiteral("Status"), QStringLiteral("A"));
    s->Action(QStringLiteral("refresh_equipment_list"));
    EXPECT_EQ(ids(*s), (QStringList{"PUMP-1", "PUMP-2"}));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("Filter: None"));

    // Nothing found: no row, no count, edit and delete off.
    ini(kFilter, QStringLiteral("Status"), QStringLiteral("X"));
    s->Action(QStringLiteral("refresh_equipment_list"));
    s->stateTimer()->tick();
    EXPECT_EQ(s->flxList()->rows(), 1);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("0 records"));
    EXPECT_FALSE(s->toolbar(kListTab)->isButtonEnabled(QStringLiteral("edit")));
    EXPECT_FALSE(s->toolbar(kListTab)->isButtonEnabled(QStringLiteral("delete")));
}

TEST_F(EquipmentListDb, AFillThatTheUserDeclinesChangesNothing) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    text(*s, "txtFields_2")->setText(QStringLiteral("Typed"));
    db().exec(QStringLiteral("DELETE FROM equipment WHERE equipmentid = 'PUMP-2'"));
    prompts().queueAnswer(MsgResult::No);
    s->FillEquipmentList();
    EXPECT_EQ(ids(*s).size(), 3);
    EXPECT_TRUE(s->changed());
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_EQ(text(*s, "txtFields_2")->text(), QStringLiteral("Typed"));
}

TEST_F(EquipmentListDb, ResizeAsksAndGivesEveryColumnTheDefaultWidth) {
    auto s = open();
    const int before = s->flxList()->colWidth(2);
    prompts().queueAnswer(MsgResult::No);
    s->Action(QStringLiteral("resize"));
    EXPECT_EQ(messages(), QStringList{"Do you want to resize the columns to a default size?"});
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Resize Columns?"));
    EXPECT_EQ(s->flxList()->colWidth(2), before);
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("resize"));
    for (int c = 1; c < s->flxList()->cols(); ++c)
        EXPECT_EQ(s->flxList()->colWidth(c), 1000) << c;
}

TEST_F(EquipmentListDb, TheReportsTabListsTheReportsLinkedToTheEquipment) {
    db().exec(QStringLiteral(
        "DELETE FROM linkedreport WHERE reportid IN (9101, 9102);"
        "INSERT INTO reportcategory (categoryid, description) VALUES (91, 'Equipment') ON CONFLICT DO NOTHING;"
        "INSERT INTO report (id, filename, categoryid, description) VALUES (9101, 'EquipmentList.rpt', 91,"
        " 'Equipment by class'), (9102, 'WorkOrders.rpt', 91, 'Open work') ON CONFLICT DO NOTHING;"
        "INSERT INTO linkedreport (formname, reportid) VALUES ('EQUIPMENT', 9101), ('WORK ORDER PROCESS', 9102)"));
    auto s = open();
    DataGrid* g = s->linkedReports()->flxReports();
    ASSERT_EQ(g->rows(), 2) << "the equipment's own link only";
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("EquipmentList.rpt"));

    // A link made meanwhile shows at F6 on the tab.
    db().exec(QStringLiteral("UPDATE linkedreport SET formname = 'EQUIPMENT' WHERE reportid = 9102"));
    ASSERT_TRUE(s->tabMain()->setTab(kReportsTab));
    s->keyPreview()->handleKey(Qt::Key_F6);
    EXPECT_EQ(g->rows(), 3);
    db().exec(QStringLiteral("DELETE FROM linkedreport WHERE reportid IN (9101, 9102)"));
}

// ---- the enabling tables ----

struct StateCase {
    std::string name;
    const char* item; // nullptr: none shown
    bool added;       // a new item
    bool edited;      // something typed
    const char* buttons;
    const char* fields;
};

class EquipmentStates : public EquipmentListDb, public ::testing::WithParamInterface<StateCase> {};

TEST_P(EquipmentStates, SetButtonsAndFieldsByModeAndChangedFlag) {
    const StateCase& c = GetParam();
    auto s = open();
    if (c.item)
        show(*s, QLatin1String(c.item));
    if (c.added)
        s->Action(QStringLiteral("new_equipment"));
    s->stateTimer()->tick();
    if (c.edited) {
        text(*s, "txtFields_1")->setText(QStringLiteral("Typed"));
        s->stateTimer()->tick();
    }
    EXPECT_EQ(buttonsOn(*s), QLatin1String(c.buttons));
    EXPECT_EQ(fields(*s), QLatin1String(c.fields));
    // Only a stored item is renamed; the day goes with the other fields.
    EXPECT_EQ(child<QWidget>(*s, "cmdChangeEquipmentID")->isEnabled(), c.item && !c.added);
    EXPECT_EQ(child<QWidget>(*s, "cboScheduleDay")->isEnabled(), c.item || c.added);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EquipmentStates,
    ::testing::Values(
        StateCase{"none", nullptr, false, false, "new image copy", "id locked, fields off, custom on, building off"},
        StateCase{"shown", "PUMP-1", false, false, "new delete refresh image copy previous next",
                  "id locked, fields on, custom on, building on"},
        StateCase{"shown_changed", "PUMP-1", false, true, "save refresh image copy previous next cancel",
                  "id locked, fields on, custom on, building on"},
        StateCase{"new", nullptr, true, false, "save image copy cancel", "id open, fields on, custom on, building on"},
        StateCase{"new_changed", nullptr, true, true, "save image copy cancel",
                  "id open, fields on, custom on, building on"}),
    CaseName());

// ---- function keys ----

struct KeyCase {
    std::string name;
    int key;
    int tab;
    const char* command; // nullptr: nothing runs
};

class EquipmentKeys : public EquipmentListDb, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EquipmentKeys, RunTheirCommandOnTheirTab) {
    const KeyCase& c = GetParam();
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    s->tabMain()->setTab(c.tab);
    QStringList started;
    QObject::connect(s.get(), &ListScreenFrame::commandStarting, [&](const QString& k) { started << k; });
    // The questions the commands ask are answered No.
    prompts().clear();
    s->keyPreview()->handleKey(c.key);
    EXPECT_EQ(started.value(0), c.command ? QLatin1String(c.command) : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, EquipmentKeys,
    ::testing::Values(KeyCase{"F2_list_new", Qt::Key_F2, kListTab, "new_equipment"},
                      KeyCase{"F3_list_edit", Qt::Key_F3, kListTab, "edit_equipment"},
                      KeyCase{"F4_list_delete", Qt::Key_F4, kListTab, "delete_equipment"},
                      KeyCase{"F5_list_filter", Qt::Key_F5, kListTab, "apply_filter"},
                      KeyCase{"F6_list_refresh", Qt::Key_F6, kListTab, "refresh_equipment_list"},
                      KeyCase{"F7_list_nothing", Qt::Key_F7, kListTab, nullptr},
                      KeyCase{"F8_list_nothing", Qt::Key_F8, kListTab, nullptr},
                      KeyCase{"F9_list_nothing", Qt::Key_F9, kListTab, nullptr},
                      KeyCase{"F10_list_sort", Qt::Key_F10, kListTab, "equipment_sort"},
                      KeyCase{"F11_list_columns", Qt::Key_F11, kListTab, "equipment_columns"},
                      KeyCase{"F12_list_nothing", Qt::Key_F12, kListTab, nullptr},
                      KeyCase{"F2_details_new", Qt::Key_F2, kDetailsTab, "new_equipment"},
                      KeyCase{"F3_details_save_only_when_changed", Qt::Key_F3, kDetailsTab, nullptr},
                      KeyCase{"F4_details_delete", Qt::Key_F4, kDetailsTab, "delete_equipment"},
                      KeyCase{"F5_details_nothing", Qt::Key_F5, kDetailsTab, nullptr},
                      KeyCase{"F6_details_refresh", Qt::Key_F6, kDetailsTab, "refresh_equipment"},
                      KeyCase{"F7_details_nothing", Qt::Key_F7, kDetailsTab, nullptr},
                      KeyCase{"F8_details_thumbnail", Qt::Key_F8, kDetailsTab, "show_thumbnail"},
                      KeyCase{"F9_details_copy", Qt::Key_F9, kDetailsTab, "copy"},
                      KeyCase{"F10_details_previous", Qt::Key_F10, kDetailsTab, "move_previous"},
                      KeyCase{"F11_details_next", Qt::Key_F11, kDetailsTab, "move_next"},
                      KeyCase{"F12_details_cancel_only_when_enabled", Qt::Key_F12, kDetailsTab, nullptr},
                      KeyCase{"F6_reports_refresh", Qt::Key_F6, kReportsTab, "refresh_report_list"},
                      KeyCase{"F8_reports_nothing", Qt::Key_F8, kReportsTab, nullptr},
                      KeyCase{"F9_reports_nothing", Qt::Key_F9, kReportsTab, nullptr},
                      KeyCase{"F11_reports_steps_the_details", Qt::Key_F11, kReportsTab, "move_next"}),
    CaseName());

TEST_F(EquipmentListDb, F8TurnsTheThumbnailButtonOver) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    KeyedToolBar* bar = s->toolbar(kDetailsTab);
    ASSERT_TRUE(bar->isButtonEnabled(QStringLiteral("image")));
    EXPECT_EQ(bar->value(QStringLiteral("image")), 0);
    s->keyPreview()->handleKey(Qt::Key_F8);
    EXPECT_EQ(bar->value(QStringLiteral("image")), 1);
    EXPECT_EQ(bar->button(QStringLiteral("image"))->toolTip(), QStringLiteral("Hide Thumbnail"));
    s->keyPreview()->handleKey(Qt::Key_F8);
    EXPECT_EQ(bar->value(QStringLiteral("image")), 0);
    EXPECT_EQ(bar->button(QStringLiteral("image"))->toolTip(), QStringLiteral("Show Thumbnail"));
}

// ---- the tab rules ----

TEST_F(EquipmentListDb, TabsReadTheSelectedItemAndKeepUnsavedWork) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    EXPECT_EQ(s->tabMain()->caption(kDetailsTab), QStringLiteral("Details [PUMP-1]"));
    EXPECT_EQ(QApplication::focusWidget(), text(*s, "txtFields_1")) << "the description has the focus";

    // Unsaved edits, or a new item, keep the Details tab in front.
    text(*s, "txtFields_2")->setText(QStringLiteral("Changed"));
    EXPECT_FALSE(s->tabMain()->setTab(kListTab));
    EXPECT_EQ(messages(), QStringList(QStringLiteral("Please save or discard changes before continuing.")));
    s->Action(QStringLiteral("cancel"));
    EXPECT_EQ(s->tabMain()->tab(), kListTab);
    EXPECT_EQ(s->mode(), kModeNone);
    s->Action(QStringLiteral("new_equipment"));
    EXPECT_FALSE(s->tabMain()->setTab(kReportsTab));
    s->Action(QStringLiteral("cancel"));

    // No row selected: the Details tab and Edit say so.
    s->flxList()->setRow(0);
    prompts().clear();
    EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab));
    EXPECT_EQ(messages(), QStringList(QStringLiteral("Select an Equipment to edit.")));
    EXPECT_EQ(prompts().recorded().value(0).title, kProgramTitle);
    prompts().clear();
    s->Action(QStringLiteral("edit_equipment"));
    EXPECT_EQ(messages(), QStringList(QStringLiteral("Select an Equipment to edit")));
    EXPECT_TRUE(s->tabMain()->setTab(kReportsTab)) << "the Reports tab needs no item";
    EXPECT_TRUE(s->tabMain()->setTab(kListTab));

    // An empty list: the tab stays without a word.
    ini(kFilter, QStringLiteral("Status"), QStringLiteral("X"));
    s->Action(QStringLiteral("refresh_equipment_list"));
    prompts().clear();
    EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab));
    s->Action(QStringLiteral("edit_equipment"));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

// ---- show and save ----

TEST_F(EquipmentListDb, AnItemShowsEveryFieldItHolds) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    auto is = [&](const char* name) { return text(*s, name)->text(); };
    EXPECT_EQ(is("txtFields_0"), QStringLiteral("PUMP-1"));
    EXPECT_EQ(is("txtFields_1"), QStringLiteral("Infusion pump A"));
    EXPECT_EQ(is("txtFields_2") + is("txtFields_3") + is("txtFields_8") + is("txtFields_9"),
              QStringLiteral("Sigma 8000SN-100Ward 4PO-9"));
    EXPECT_EQ(is("txtFields_4") + "|" + is("txtFields_19"), QStringLiteral("R-1|R-1b"));
    EXPECT_EQ(is("txtFields_10") + is("txtFields_11") + is("txtFields_13") + is("txtFields_18"),
              QStringLiteral("firstsecondthirdeighth"));
    EXPECT_EQ(is("txtFields_12"), QStringLiteral("Checked yearly"));
    for (const auto& [box, list, code] :
         {std::tuple{"txtClassCodeID", "cboClassCodeDesc", "INFPUMP"},
          std::tuple{"txtCostCenterID", "cboCostCenterDesc", "4020"},
          std::tuple{"txtDepartmentID", "cboDepartmentDesc", "BIO"},
          std::tuple{"txtManufacturerID", "cboManufacturerName", "M1"},
          std::tuple{"txtVendorID", "cboVendorName", "V1"}, std::tuple{"txtMinorLocID", "cboMinorLocDesc", "ICU"},
          std::tuple{"txtBuildingID", "cboBuildingID", "B1"}, std::tuple{"txtFloorID", "cboFloor", "F1"},
          std::tuple{"txtRoomId", "cboRoom", "R101"}}) {
        EXPECT_EQ(text(*s, box)->text(), QLatin1String(code)) << box;
        EXPECT_EQ(combo(*s, list)->value(), QLatin1String(code)) << list;
    }
    EXPECT_EQ(combo(*s, "cboCostCenterDesc")->text(), QStringLiteral("Intensive Care Unit"));
    EXPECT_EQ(values(*combo(*s, "cboFloor")), (QStringList{"F2", "F1"})) << "the building's floors";
    EXPECT_EQ(values(*combo(*s, "cboRoom")), (QStringList{"R101", "R102"})) << "the floor's rooms";
    EXPECT_EQ(combo(*s, "cmbStatus")->value(), QStringLiteral("A"));
    EXPECT_EQ(combo(*s, "cmbCategory")->text(), QStringLiteral("Life Support"));
    EXPECT_EQ(number(*s, "txtCost")->text(), QStringLiteral("$1,234.50"));
    EXPECT_EQ(number(*s, "txtLifeExpectancy")->text(), QStringLiteral("10"));
    EXPECT_EQ(child<DateEdit>(*s, "txtWarrExpDate")->text(), QStringLiteral("06/30/2026"));
    EXPECT_EQ(child<DateEdit>(*s, "txtDateInService")->text(), QStringLiteral("01/15/2020"));
    EXPECT_TRUE(child<QCheckBox>(*s, "chkSurveyable")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*s, "chkUTL")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*s, "chkEmergencyPwr")->isChecked());
    EXPECT_EQ(combo(*s, "cboAssignTo")->value(), QStringLiteral("1003"));
    EXPECT_EQ(combo(*s, "cmbScheduleMo")->text(), QStringLiteral("Mar"));
    EXPECT_EQ(combo(*s, "cboScheduleDay")->value(), QStringLiteral("2-3"));
    EXPECT_FALSE(s->changed()) << "showing marks nothing";
}

TEST_F(EquipmentListDb, ASaveWritesTheFieldsAndKeepsWhatTheScreenDoesNotEdit) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    text(*s, "txtFields_1")->setText(QStringLiteral("Infusion pump A, O'Neill ward"));
    text(*s, "txtFields_15")->setText(QStringLiteral("fifth"));
    combo(*s, "cmbScheduleMo")->setListIndex(10);
    child<QCheckBox>(*s, "chkUTL")->click();
    ASSERT_TRUE(s->changed());
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_FALSE(s->changed()) << test::ShownMessages();
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("description, user5, schedulemonth, utl")),
              QStringLiteral("Infusion pump A, O'Neill ward|fifth|11|1"));
    // The cost, the schedule day and everything else go back as they came.
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"),
                     QStringLiteral("cost, lifeexpectancy, scheduleperiod, scheduleday, assignto, buildingid, "
                                    "floorid, roomid, category, status, warrexpdate, user1, user8")),
              QStringLiteral("1234.5000|10|2|3|1003|B1|F1|R101|LS|A|2026-06-30|first|eighth"));

    // The Assign To cleared goes as none.
    s->tabDetails()->setTab(1);
    child<QWidget>(*s, "cmdClearAssignTo")->setFocus();
    QTest::mouseClick(child<QWidget>(*s, "cmdClearAssignTo"), Qt::LeftButton);
    EXPECT_TRUE(s->changed());
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("coalesce(assignto, '-')")), QStringLiteral("-"));
    EXPECT_EQ(s->tabDetails()->tab(), 1) << "a save stays on its page";
}

TEST_F(EquipmentListDb, AStaleSaveIsRefusedEveryTimeWithTheEditsKept) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    db().exec(QStringLiteral("UPDATE equipment SET model = 'Sigma 9000', "
                             "lastupdatedate = lastupdatedate + interval '1 second' WHERE equipmentid = 'PUMP-1'"));
    text(*s, "txtFields_3")->setText(QStringLiteral("SN-200"));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        prompts().clear();
        s->Action(QStringLiteral("save_equipment"));
        EXPECT_TRUE(s->changed()) << attempt;
        ASSERT_EQ(messages().size(), 1) << attempt;
        EXPECT_TRUE(messages().first().contains(QLatin1String("changed"))) << messages().first().toStdString();
        EXPECT_EQ(text(*s, "txtFields_3")->text(), QStringLiteral("SN-200")) << attempt;
        EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("model, serialno")),
                  QStringLiteral("Sigma 9000|SN-100"))
            << attempt;
    }
    // Refreshed, the item shows as stored; then the save goes out.
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("refresh_equipment"));
    EXPECT_EQ(text(*s, "txtFields_2")->text(), QStringLiteral("Sigma 9000"));
    EXPECT_EQ(text(*s, "txtFields_3")->text(), QStringLiteral("SN-100"));
    text(*s, "txtFields_3")->setText(QStringLiteral("SN-200"));
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_FALSE(s->changed()) << test::ShownMessages();
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("model, serialno")), QStringLiteral("Sigma 9000|SN-200"));
}

TEST_F(EquipmentListDb, AnItemAnotherConnectionDeletedIsSaidToBeGone) {
    auto s = open();
    db().exec(QStringLiteral("DELETE FROM equipment WHERE equipmentid = 'PUMP-2'"));
    s->flxList()->setRow(rowOf(*s, QStringLiteral("PUMP-2")));
    EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab) && s->currentKey() == QLatin1String("PUMP-2"));
    EXPECT_EQ(messages(), QStringList{"The record no longer exists"});
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_EQ(s->currentKey(), QString());
    EXPECT_EQ(s->currentEquipment(), nullptr);

    // Delete on its row: said again, and nothing goes to the database.
    s->tabMain()->setTab(kListTab);
    s->flxList()->setRow(rowOf(*s, QStringLiteral("PUMP-2")));
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    const QStringList calls = sent([&] { s->Action(QStringLiteral("delete_equipment")); });
    EXPECT_TRUE(calls.isEmpty()) << calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages().value(1), QStringLiteral("The record no longer exists"));

    // The row can be tried again once the item is back.
    db().exec(QStringLiteral("INSERT INTO equipment (majorlocid, equipmentid, description) VALUES "
                             "('MAIN', 'PUMP-2', 'Back again')"));
    show(*s, QStringLiteral("PUMP-2"));
    EXPECT_EQ(text(*s, "txtFields_1")->text(), QStringLiteral("Back again"));
}

TEST_F(EquipmentListDb, AnItemDeletedWhileShownCannotBeSaved) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-2"));
    db().exec(QStringLiteral("DELETE FROM equipment WHERE equipmentid = 'PUMP-2'"));
    text(*s, "txtFields_2")->setText(QStringLiteral("Typed"));
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_TRUE(s->changed()) << "nothing saved";
    EXPECT_FALSE(messages().isEmpty());
    EXPECT_EQ(text(*s, "txtFields_2")->text(), QStringLiteral("Typed"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM equipment WHERE equipmentid = 'PUMP-2'")), QStringLiteral("0"));
}

// ---- add ----

TEST_F(EquipmentListDb, ANewItemIsAddedAndListedFirst) {
    ini(kScreen, QStringLiteral("Columns"), QStringLiteral("<description, <cost, <user3, <classcodeid"));
    ini(kScreen, QStringLiteral("Column Names"), QStringLiteral("<Description|>Cost|<User 3|<Class"));
    auto s = open();
    s->Action(QStringLiteral("new_equipment"));
    EXPECT_EQ(s->mode(), kModeNew);
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    EXPECT_EQ(combo(*s, "cmbStatus")->value(), QStringLiteral("A"));
    EXPECT_EQ(combo(*s, "cmbCategory")->value(), QStringLiteral("OTH"));
    text(*s, "txtFields_0")->setText(QStringLiteral("PUMP-3"));
    text(*s, "txtFields_1")->setText(QStringLiteral("Syringe driver"));
    text(*s, "txtClassCodeID")->setText(QStringLiteral("INFPUMP"));
    text(*s, "txtFields_13")->setText(QStringLiteral("third"));
    number(*s, "txtCost")->setValue(99.5);
    const QStringList calls = sent([&] { s->Action(QStringLiteral("save_equipment")); });
    ASSERT_EQ(s->currentKey(), QStringLiteral("PUMP-3")) << test::ShownMessages();
    EXPECT_EQ(calls.size(), 1) << calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_FALSE(s->changed());
    EXPECT_EQ(s->tabMain()->caption(kDetailsTab), QStringLiteral("Details [PUMP-3]"));
    EXPECT_EQ(stored(QStringLiteral("PUMP-3"), QStringLiteral("description, classcodeid, cost, status, category, "
                                                              "lifeexpectancy, user3")),
              QStringLiteral("Syringe driver|INFPUMP|99.5000|A|OTH|0|third"));
    DataGrid* g = s->flxList();
    EXPECT_EQ(g->textMatrix(1, 0), QStringLiteral("PUMP-3")) << "listed at the top";
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("Syringe driver"));
    EXPECT_EQ(g->textMatrix(1, 2), QStringLiteral("99.5"));
    EXPECT_EQ(g->textMatrix(1, 3), QString()) << "no USER3 cell until the next fill";
    EXPECT_EQ(g->textMatrix(1, 4), QStringLiteral("INFPUMP"));
    EXPECT_EQ(g->row(), 1);

    // A second save of the added item is a save, not another add.
    text(*s, "txtFields_2")->setText(QStringLiteral("SD-1"));
    EXPECT_EQ(sent([&] { s->Action(QStringLiteral("save_equipment")); }).value(0).left(18),
              QStringLiteral("exec updequipment "));
    EXPECT_EQ(stored(QStringLiteral("PUMP-3"), QStringLiteral("model")), QStringLiteral("SD-1"));
}

TEST_F(EquipmentListDb, AnIdTheSiteHasIsRefusedOnAddWithTheTypingKept) {
    auto s = open();
    s->Action(QStringLiteral("new_equipment"));
    text(*s, "txtFields_0")->setText(QStringLiteral("pump-1"));
    text(*s, "txtFields_1")->setText(QStringLiteral("A second pump"));
    s->Action(QStringLiteral("save_equipment"));
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().last().contains(QLatin1String("exists already"))) << test::ShownMessages();
    EXPECT_EQ(s->mode(), kModeNew);
    EXPECT_EQ(text(*s, "txtFields_0")->text(), QStringLiteral("pump-1"));
    EXPECT_EQ(text(*s, "txtFields_1")->text(), QStringLiteral("A second pump"));
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("description")), QStringLiteral("Infusion pump A"));
    EXPECT_EQ(ids(*s).size(), 3);

    // A new id then goes in.
    text(*s, "txtFields_0")->setText(QStringLiteral("PUMP-4"));
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("PUMP-4")) << test::ShownMessages();
}

// ---- delete ----

TEST_F(EquipmentListDb, DeleteFromTheListAsksAndRemovesTheRow) {
    auto s = open();
    s->flxList()->setRow(rowOf(*s, QStringLiteral("PUMP-2")));
    prompts().queueAnswer(MsgResult::No);
    s->Action(QStringLiteral("delete_equipment"));
    EXPECT_EQ(messages(), QStringList{"Do you wish to delete the current record?"});
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Delete Record???"));
    EXPECT_EQ(ids(*s).size(), 3);

    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("delete_equipment"));
    EXPECT_EQ(ids(*s), (QStringList{"OLD-1", "PUMP-1"}));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM equipment WHERE equipmentid = 'PUMP-2'")), QStringLiteral("0"));
    EXPECT_EQ(s->mode(), kModeNone);

    // Without the question when the user bypasses it.
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    s->flxList()->setRow(rowOf(*s, QStringLiteral("OLD-1")));
    prompts().clear();
    s->Action(QStringLiteral("delete_equipment"));
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(ids(*s), QStringList{"PUMP-1"});
}

TEST_F(EquipmentListDb, DeleteFromTheDetailsTabClearsItOrLeavesTheRefusedItemLoaded) {
    db().exec(QStringLiteral("INSERT INTO workrequest (workreqno, majorlocid, status, equipmentid) VALUES "
                             "('W-77', 'MAIN', 'O', 'PUMP-1') ON CONFLICT DO NOTHING"));
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("delete_equipment"));
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().last().contains(QLatin1String("cannot be deleted"))) << test::ShownMessages();
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_EQ(s->currentKey(), QStringLiteral("PUMP-1"));
    EXPECT_EQ(text(*s, "txtFields_1")->text(), QStringLiteral("Infusion pump A"));
    // The item held is intact: a save goes through.
    text(*s, "txtFields_2")->setText(QStringLiteral("Sigma 8100"));
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_FALSE(s->changed()) << test::ShownMessages();
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("model")), QStringLiteral("Sigma 8100"));

    show(*s, QStringLiteral("PUMP-2"));
    // Another row selected meanwhile: the deleted item's own row goes.
    s->flxList()->setRow(rowOf(*s, QStringLiteral("OLD-1")));
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("delete_equipment"));
    EXPECT_EQ(ids(*s), (QStringList{"OLD-1", "PUMP-1"}));
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_EQ(text(*s, "txtFields_1")->text(), QString());
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM equipment WHERE equipmentid = 'PUMP-2'")), QStringLiteral("0"));
    db().exec(QStringLiteral("DELETE FROM workrequest WHERE workreqno = 'W-77'"));
}

// ---- steps, cancel, close ----

TEST_F(EquipmentListDb, StepsStopAtBothEnds) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-2"));
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(messages(), QStringList(QStringLiteral("You are currently at the last record.")));
    EXPECT_EQ(s->currentKey(), QStringLiteral("PUMP-2"));
    prompts().clear();
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("PUMP-1"));
    EXPECT_EQ(text(*s, "txtFields_1")->text(), QStringLiteral("Infusion pump A"));
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("OLD-1"));
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(messages(), QStringList(QStringLiteral("You are currently at the first record.")));
    EXPECT_EQ(s->currentKey(), QStringLiteral("OLD-1"));
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
}

TEST_F(EquipmentListDb, CancelDropsTheEditsAndCloseAsksAboutThem) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    text(*s, "txtFields_1")->setText(QStringLiteral("Typed"));
    EXPECT_FALSE(s->Form_QueryUnload()) << "answered No: the window stays";
    EXPECT_EQ(messages().size(), 1);
    prompts().queueAnswer(MsgResult::Yes);
    EXPECT_TRUE(s->Form_QueryUnload());

    s->Action(QStringLiteral("cancel"));
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_FALSE(s->changed());
    EXPECT_EQ(s->tabMain()->tab(), kListTab);
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("description")), QStringLiteral("Infusion pump A"));
    show(*s, QStringLiteral("PUMP-1"));
    EXPECT_EQ(text(*s, "txtFields_1")->text(), QStringLiteral("Infusion pump A"));
    prompts().clear();
    EXPECT_TRUE(s->Form_QueryUnload()) << "nothing changed: no question";
    EXPECT_TRUE(messages().isEmpty());

    // Closing keeps the history box's state for the next opening.
    s->Form_Unload();
    EXPECT_EQ(inIni(kScreen, QStringLiteral("Show PM History")), QStringLiteral("1"));
    EXPECT_EQ(combo(*s, "cboAssignTo")->listCount(), 0);
}

// ---- code pairs, building, floor and room ----

TEST_F(EquipmentListDb, CodePairsFollowEachOtherTypedOrChosen) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-2"));
    text(*s, "txtDepartmentID")->setText(QStringLiteral("BIO"));
    EXPECT_EQ(combo(*s, "cboDepartmentDesc")->value(), QStringLiteral("BIO"));
    EXPECT_TRUE(s->changed());

    pick(*combo(*s, "cboCostCenterDesc"), QStringLiteral("4040"));
    EXPECT_EQ(text(*s, "txtCostCenterID")->text(), QStringLiteral("4040"));
    text(*s, "txtVendorID")->setText(QStringLiteral("NOPE"));
    EXPECT_EQ(combo(*s, "cboVendorName")->listIndex(), -1) << "a code no row has chooses none";
    EXPECT_EQ(text(*s, "txtVendorID")->text(), QStringLiteral("NOPE")) << "and stays";
    text(*s, "txtVendorID")->clear();
    pick(*combo(*s, "cboManufacturerName"), QStringLiteral("M1"));
    EXPECT_EQ(text(*s, "txtManufacturerID")->text(), QStringLiteral("M1"));
    text(*s, "txtMinorLocID")->setText(QStringLiteral("ER"));
    EXPECT_EQ(combo(*s, "cboMinorLocDesc")->value(), QStringLiteral("ER"));

    s->Action(QStringLiteral("save_equipment"));
    EXPECT_FALSE(s->changed()) << test::ShownMessages();
    EXPECT_EQ(stored(QStringLiteral("PUMP-2"), QStringLiteral("departmentid, costcenterid, mfgname, minorlocid")),
              QStringLiteral("BIO|4040|M1|ER"));
}

TEST_F(EquipmentListDb, ABuildingChosenRefillsTheFloorsAndAFloorTheRooms) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-2"));
    CodeCombo* building = combo(*s, "cboBuildingID");
    CodeCombo* floor = combo(*s, "cboFloor");
    CodeCombo* room = combo(*s, "cboRoom");
    EXPECT_EQ(values(*building), (QStringList{"B2", "B1"})) << "the active buildings, by description";

    pick(*building, QStringLiteral("B1"));
    EXPECT_EQ(text(*s, "txtBuildingID")->text(), QStringLiteral("B1"));
    EXPECT_EQ(values(*floor), (QStringList{"F2", "F1"}));
    EXPECT_EQ(text(*s, "txtFloorID")->text(), QString());
    pick(*floor, QStringLiteral("F1"));
    EXPECT_EQ(text(*s, "txtFloorID")->text(), QStringLiteral("F1"));
    EXPECT_EQ(values(*room), (QStringList{"R101", "R102"}));
    pick(*room, QStringLiteral("R102"));
    EXPECT_EQ(text(*s, "txtRoomId")->text(), QStringLiteral("R102"));
    pick(*floor, QStringLiteral("F2"));
    EXPECT_EQ(values(*room), QStringList{"R201"});
    EXPECT_EQ(text(*s, "txtRoomId")->text(), QString()) << "the room of another floor goes";
    pick(*room, QStringLiteral("R201"));

    // A building without floors keeps the lists as they are.
    pick(*building, QStringLiteral("B2"));
    EXPECT_EQ(text(*s, "txtBuildingID")->text(), QStringLiteral("B2"));
    EXPECT_EQ(values(*floor), (QStringList{"F2", "F1"}));
    EXPECT_EQ(values(*room), QStringList{"R201"});

    // A typed code chooses its row and refills nothing.
    pick(*building, QStringLiteral("B1"));
    pick(*floor, QStringLiteral("F2"));
    pick(*room, QStringLiteral("R201"));
    text(*s, "txtFloorID")->setText(QStringLiteral("F1"));
    EXPECT_EQ(floor->value(), QStringLiteral("F1"));
    EXPECT_EQ(values(*room), QStringList{"R201"});
    text(*s, "txtFloorID")->setText(QStringLiteral("F2"));

    s->Action(QStringLiteral("save_equipment"));
    EXPECT_FALSE(s->changed()) << test::ShownMessages();
    EXPECT_EQ(stored(QStringLiteral("PUMP-2"), QStringLiteral("buildingid, floorid, roomid")),
              QStringLiteral("B1|F2|R201"));
}

TEST_F(EquipmentListDb, StoredCodesTheListsLackStayChosenThroughASave) {
    auto s = open();
    show(*s, QStringLiteral("OLD-1"));
    auto shown = [&](const char* list) {
        CodeCombo* c = combo(*s, list);
        return c->listIndex() < 0 ? QStringLiteral("none")
                                  : c->value() + QStringLiteral(" = ") + c->text() +
                                        (c->itemData(c->listIndex()) == -1 ? QStringLiteral(" (kept)") : QString());
    };
    EXPECT_EQ(shown("cboCostCenterDesc"), QStringLiteral("4030 = Old Wing (kept)"));
    EXPECT_EQ(shown("cboDepartmentDesc"), QStringLiteral("OLDDEP = Closed department (kept)"));
    EXPECT_EQ(shown("cboBuildingID"), QStringLiteral("B3 = B3 (not in the list) (kept)"));
    EXPECT_EQ(shown("cboFloor"), QStringLiteral("F1 = F1 (not in the list) (kept)"));
    EXPECT_EQ(shown("cboRoom"), QStringLiteral("R901 = R901 (not in the list) (kept)"));
    EXPECT_TRUE(shown("cboAssignTo").startsWith(QLatin1String("1004 = "))) << shown("cboAssignTo").toStdString();
    EXPECT_TRUE(shown("cboAssignTo").endsWith(QLatin1String("(kept)")));
    EXPECT_EQ(shown("cboClassCodeDesc"), QStringLiteral("MONITOR = Patient monitor"));
    EXPECT_EQ(text(*s, "txtCostCenterID")->text(), QStringLiteral("4030"));
    EXPECT_EQ(combo(*s, "cmbStatus")->value(), QStringLiteral("D"));
    EXPECT_EQ(number(*s, "txtCost")->text(), QStringLiteral("$0.125")) << "the cost as stored, past the cents";
    EXPECT_FALSE(s->changed());

    text(*s, "txtFields_1")->setText(QStringLiteral("Old monitor, stored"));
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_FALSE(s->changed()) << test::ShownMessages();
    EXPECT_EQ(stored(QStringLiteral("OLD-1"), QStringLiteral("description, costcenterid, departmentid, assignto, "
                                                             "buildingid, floorid, roomid, cost, status")),
              QStringLiteral("Old monitor, stored|4030|OLDDEP|1004|B3|F1|R901|0.1250|D"));

    // The next item's lists hold their own rows only.
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("PUMP-1"));
    for (const char* list : {"cboCostCenterDesc", "cboDepartmentDesc", "cboBuildingID", "cboAssignTo"}) {
        CodeCombo* c = combo(*s, list);
        for (int i = 0; i < c->listCount(); ++i)
            EXPECT_NE(c->itemData(i), -1) << list << ' ' << c->list(i).toStdString();
    }
    EXPECT_EQ(values(*combo(*s, "cboFloor")), (QStringList{"F2", "F1"}));
}

TEST_F(EquipmentListDb, TabGoesDownTheLeftColumnThenDownTheRight) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    QStringList order;
    text(*s, "txtFields_1")->setFocus();
    for (int i = 0; i < 22; ++i) {
        QWidget* at = QApplication::focusWidget();
        // A list's edit box stands for its list.
        QWidget* named = at && at->objectName().isEmpty() && at->parentWidget() ? at->parentWidget() : at;
        while (named && named->objectName().isEmpty())
            named = named->parentWidget();
        order << (named ? named->objectName() : QStringLiteral("?"));
        QTest::keyClick(at, Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"txtFields_1",         "txtClassCodeID",    "cboClassCodeDesc", "txtManufacturerID",
                                  "cboManufacturerName", "txtFields_2",       "txtFields_3",      "txtVendorID",
                                  "cboVendorName",       "txtFields_9",       "txtFields_4",      "txtFields_19",
                                  "txtFields_10",        "txtFields_11",      "cmbStatus",        "cmbCategory",
                                  "txtCostCenterID",     "cboCostCenterDesc", "txtDepartmentID",  "cboDepartmentDesc",
                                  "txtMinorLocID",       "cboMinorLocDesc"}));
}

// ---- the user field labels ----

void rightClick(QLabel* label) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(label, &release);
}

TEST_F(EquipmentListDb, AnAdministratorRenamesAUserFieldLabelOthersCannot) {
    db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                             "('Equipment Screen', 'User Defined (2) Label', 'Asset Tag')"));
    auto s = open();
    EXPECT_EQ(s->userLabel(1)->text(), QStringLiteral("User Defined 1"));
    EXPECT_EQ(s->userLabel(2)->text(), QStringLiteral("Asset Tag"));
    EXPECT_EQ(s->userLabel(3)->objectName(), QStringLiteral("lblUser3"));

    rightClick(s->userLabel(3));
    EXPECT_TRUE(prompts().recorded().isEmpty()) << "no question for a user who is no administrator";
    EXPECT_EQ(s->userLabel(3)->text(), QStringLiteral("User Defined 3"));

    OdbcConnectionInfo.Administrator = true;
    prompts().queueInput(QStringLiteral("  Plate number "));
    rightClick(s->userLabel(3));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("Please enter a caption for this label"));
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Update Label Caption"));
    EXPECT_EQ(s->userLabel(3)->text(), QStringLiteral("Plate number"));
    EXPECT_EQ(one(QStringLiteral("SELECT settingvalue FROM setting WHERE settingtype = 'Equipment Screen' "
                                 "AND settingdesc = 'User Defined (3) Label'")),
              QStringLiteral("Plate number"));

    // Cancelled or emptied: nothing changes.
    prompts().queueInput(std::nullopt);
    rightClick(s->userLabel(2));
    prompts().queueInput(QStringLiteral("   "));
    rightClick(s->userLabel(2));
    EXPECT_EQ(s->userLabel(2)->text(), QStringLiteral("Asset Tag"));
    EXPECT_EQ(one(QStringLiteral("SELECT settingvalue FROM setting WHERE settingdesc = 'User Defined (2) Label'")),
              QStringLiteral("Asset Tag"));

    auto again = open();
    EXPECT_EQ(again->userLabel(3)->text(), QStringLiteral("Plate number"));
}

// ---- bad input ----

TEST_F(EquipmentListDb, AMistypedDateIsRefusedWithTheTextKept) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    auto* box = child<DateEdit>(*s, "txtWarrExpDate");
    box->setFocus();
    box->editor()->setCursorPosition(0);
    QTest::keyClicks(box->editor(), QStringLiteral("02312020"));
    QTest::keyClick(box->editor(), Qt::Key_Tab);
    const QString typed = box->editor()->displayText();
    EXPECT_TRUE(s->changed());
    prompts().clear();
    const QStringList calls = sent([&] { s->Action(QStringLiteral("save_equipment")); });
    EXPECT_TRUE(calls.isEmpty()) << calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages(), QStringList{"02/31/2020 is not a valid date."});
    EXPECT_EQ(box->editor()->displayText(), typed);
    EXPECT_EQ(QApplication::focusWidget(), box->editor());
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("warrexpdate")), QStringLiteral("2026-06-30"));
}

TEST_F(EquipmentListDb, ALifeExpectancyBeyondWhatTheRecordHoldsIsRefused) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    NumberEdit* life = number(*s, "txtLifeExpectancy");
    life->setFocus();
    life->selectAll();
    QTest::keyClicks(life, QStringLiteral("40000"));
    EXPECT_EQ(life->text(), QStringLiteral("40000")) << "every digit typed stays";
    prompts().clear();
    QTest::keyClick(life, Qt::Key_Tab);
    QApplication::processEvents();
    const QString message = QStringLiteral("Life Expectancy cannot be more than 32,767: 40000 is not taken.");
    EXPECT_EQ(messages(), QStringList{message});
    EXPECT_EQ(QApplication::focusWidget(), life);

    prompts().clear();
    const QStringList calls = sent([&] { s->Action(QStringLiteral("save_equipment")); });
    EXPECT_TRUE(calls.isEmpty()) << calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages(), QStringList{message});
    EXPECT_EQ(life->text(), QStringLiteral("40000"));
    EXPECT_TRUE(s->changed());
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("lifeexpectancy")), QStringLiteral("10"));

    life->selectAll();
    QTest::keyClicks(life, QStringLiteral("32767"));
    prompts().clear();
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_FALSE(s->changed()) << test::ShownMessages();
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("lifeexpectancy")), QStringLiteral("32767"));
}

TEST_F(EquipmentListDb, ACostThatIsNoAmountOrNegativeIsRefused) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    NumberEdit* cost = number(*s, "txtCost");
    // Pasted in.
    cost->setText(QStringLiteral("twelve"));
    prompts().clear();
    QStringList calls = sent([&] { s->Action(QStringLiteral("save_equipment")); });
    EXPECT_TRUE(calls.isEmpty()) << calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages(), QStringList{"Cost: twelve is not an amount."});
    EXPECT_EQ(cost->text(), QStringLiteral("twelve"));

    cost->setFocus();
    cost->selectAll();
    QTest::keyClicks(cost, QStringLiteral("-25"));
    prompts().clear();
    QTest::keyClick(cost, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(messages(), QStringList{"Cost cannot be negative: ($25.00) is not taken."});
    prompts().clear();
    calls = sent([&] { s->Action(QStringLiteral("save_equipment")); });
    EXPECT_TRUE(calls.isEmpty()) << calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages(), QStringList{"Cost cannot be negative: ($25.00) is not taken."});
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("cost")), QStringLiteral("1234.5000"));

    // Four decimals are kept.
    cost->selectAll();
    QTest::keyClicks(cost, QStringLiteral("12.3456"));
    prompts().clear();
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_FALSE(s->changed()) << test::ShownMessages();
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("cost")), QStringLiteral("12.3456"));
    EXPECT_EQ(cost->text(), QStringLiteral("$12.3456"));
}

// ---- screenshots ----

TEST_F(EquipmentListDb, ScreenshotOfTheList) {
    auto s = open();
    s->flxList()->setRow(rowOf(*s, QStringLiteral("PUMP-1")));
    s->stateTimer()->tick();
    const QString path = shotPath("frmEquipmentList-list.png");
    ASSERT_TRUE(s->grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

TEST_F(EquipmentListDb, ScreenshotOfTheGeneralPage) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    const QString path = shotPath("frmEquipmentList-general.png");
    ASSERT_TRUE(s->grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

} // namespace
