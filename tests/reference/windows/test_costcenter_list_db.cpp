// The Cost Centers screen on the real database: the first fill of an empty
// layout, the filter summary and the filter dialog, the tab rules, the
// function keys per tab, stepping at both ends, deletes from either tab
// after the selection moved, a guarded button refused, the renumbering and
// its refusal, the equipment jump with the equipment screen open, closed and
// refused, and the history with its export; screenshots of the list, the
// details, the history and the filter dialog.

#include "Prompts.h"
#include "SheetReader.h"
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
#include "common/widgets/FieldEdit.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modGridExport.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/StateTimer.h"
#include "common/widgets/TabStrip.h"
#include "equipment/windows/frmEquipmentList.h"
#include "reference/clsCostCenter.h"
#include "reference/windows/frmCostCenterFilter.h"
#include "reference/windows/frmCostCenterList.h"
#include "reference/windows/modReferenceWindows.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

// Short names for the singletons the tests share. Both objects outlive a single test, so what one
// test leaves in them reaches the next unless SetUp or TearDown removes it.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }
// Gives the first value of the result as text, for queries written to return a single value.
QString one(const QString& sql) { return db().query(sql).value(0); }
// The tests mostly read this with value(0), which gives an empty string when nothing was recorded.
// A missing message then fails the comparison instead of reading past the end of the list.
QStringList messages() { return test::MessageTexts(); }

// Section names in the user's ini file. The tests write to these sections before or while the
// screen runs and read back what the screen or the dialog stored there.
const QString kScreen = QStringLiteral("Cost Centers Screen");
const QString kFilter = QStringLiteral("Cost Center Filter");
const QString kEquipmentFilter = QStringLiteral("Equipment List Filter");

// Three cost centres at MAIN (4010 named by two items of equipment and by
// history in March 2024), one at NORTH with a code MAIN also has.
const char* const kFixture = R"sql(
TRUNCATE costcenter, employee, costcentergroup RESTART IDENTITY CASCADE;
DELETE FROM linkedreport;
DELETE FROM setting WHERE settingtype = 'Option' AND settingdesc = 'Hide Cost Center Group';
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO costcentergroup (costcentergroupid, description, active) VALUES ('CLIN', 'Clinical', 'Y'),
    ('ADMIN', 'Administration', 'Y'), ('OLD', 'Retired', 'N');
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, active) VALUES
    ('MAIN', '1003', 'Byrne', 'Helen', 'Y'), ('MAIN', '1004', 'Devlin', 'Mark', 'Y');
INSERT INTO costcenter (majorlocid, costcenterid, costcentergroupid, description, contact1, email1, entity, active,
                        assignto, lastupdatedate, lastupdateuser) VALUES
    ('MAIN', '4010', 'CLIN', 'Emergency Department', 'Helen Byrne', 'hb@example.org', 'SBGH', 'Y', '1003',
     '2024-03-05 14:07:09.120', 'jdoe'),
    ('MAIN', '4020', 'OLD', 'Pharmacy', NULL, NULL, NULL, 'N', NULL, '2024-03-05 14:07:09.120', 'jdoe'),
    ('MAIN', '4030', 'ADMIN', 'Radiology', NULL, NULL, NULL, 'Y', '1004', '2024-03-05 14:07:09.120', 'jdoe'),
    ('NORTH', '4010', NULL, 'Emergency Room', NULL, NULL, NULL, 'Y', NULL, '2024-03-05 14:07:09.120', NULL);
INSERT INTO equipment (majorlocid, equipmentid, description, costcenterid) VALUES
    ('MAIN', 'PUMP-1', 'Infusion pump', '4010'), ('MAIN', 'MON-2', 'Monitor', '4010'),
    ('MAIN', 'XR-1', 'X-ray unit', '4030');
INSERT INTO workhistory (majorlocid, costcenterid, equipmentid, completedate, solution) VALUES
    ('MAIN', '4010', 'PUMP-1', '2024-03-04 10:00:00', 'Replaced the seal'),
    ('MAIN', '4010', 'MON-2', '2024-03-20 09:30:00', 'Calibrated'),
    ('MAIN', '4010', 'PUMP-1', '2024-04-02 08:00:00', 'Outside the range');
UPDATE apppermission SET allow = true WHERE appgroupid = 1;
)sql";

// The screen with the choosers answered Cancel and the permission gate
// watched: the objects asked for, and those refused.
class Screen : public frmCostCenterList {
public:
    // Names in the order they were asked for, refused ones included. A test that cares about one
    // step clears the list just before that step.
    QStringList asked;
    // Names that CheckPermission denies. It is empty by default, so a test that leaves it alone is
    // allowed everything.
    QSet<QString> refused;
    // Stands in for the filter dialog when set, and its result is the dialog's answer. While it is
    // empty the real dialog runs, which is modal and waits for input.
    std::function<bool()> filterDialog;
    int hoursShown = 0;

    Screen() {
        // Replaces the screen's callback for the hours command, so the command is counted here and
        // opens no window.
        showHours = [this] { ++hoursShown; };
    }

protected:
    bool RunFilterDialog() override { return filterDialog ? filterDialog() : frmCostCenterList::RunFilterDialog(); }
    // The F10 and F11 cases on the list tab start the sort and column commands. Answering false at
    // once lets those commands end without a user at the keyboard.
    bool RunSortChooser(int) override { return false; }
    bool RunColumnChooser(int) override { return false; }
    // Decides from the refused set alone and does not call the base class. The name is noted
    // before the decision, so a test sees a request even when it is denied. The refusal goes
    // through MsgBox, which puts its text among the messages a test can compare.
    bool CheckPermission(const QString& objectName) override {
        asked << objectName;
        if (refused.contains(objectName)) {
            MsgBox(QStringLiteral("The current user is not allowed access to this feature."));
            return false;
        }
        return true;
    }
};

// Builds a path in a "screenshots" folder under the current working directory. mkpath creates the
// folder when it is missing and also succeeds when it exists, so tests can call this in any order.
QString shotPath(const char* name) {
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    return shots + QLatin1Char('/') + QLatin1String(name);
}

// googletest makes a new fixture object for each test. The temporary folder, and with it the ini
// file, is therefore new each time, while the database and the global variables are shared and
// have to be set again in SetUp.
class CostCenterListDb : public ::testing::Test {
protected:
    // Puts the database rows and the globals in place before any screen exists, since the screen
    // reads them as it loads. The application group is 1 because the fixture's last statement
    // grants the permissions to that group. The user ini path points into the temporary folder, so
    // no real settings are read or changed.
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        OdbcConnectionInfo.AppGroupID = 1;
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        prompts().clear();
    }
    // A screen is a local of the test body and is gone by the time this runs, so the facade can be
    // released. Clearing the prompts keeps an unused queued answer from being taken by the next
    // test.
    void TearDown() override {
        prompts().clear();
        gFacade.reset();
    }

    // Returns void because ASSERT_NE needs that. A failed write is reported, but the assertion
    // leaves just this helper and the calling test goes on.
    static void ini(const QString& section, const QString& key, const QString& value) {
        ASSERT_NE(WriteIni(section, key, value, gUserIni), 0);
    }
    static QString inIni(const QString& section, const QString& key) { return ReadIni(section, key, gUserIni); }

    // Creates the screen, loads it and brings it to a settled state. Settings that should affect
    // the first fill, such as a stored filter or column layout, must be written before this call.
    // The caller owns the screen.
    static std::unique_ptr<Screen> open() {
        auto s = std::make_unique<Screen>();
        s->resize(900, 560);
        s->show();
        s->Form_Load();
        // With the timer stopped, the state is refreshed at the points where a test calls tick(),
        // not at some moment between two steps. The tick that follows does the first refresh by
        // hand.
        s->stateTimer()->stop();
        s->stateTimer()->tick();
        // Drops whatever loading recorded, so a test that expects no messages counts from here.
        prompts().clear();
        return s;
    }
    static int rowOf(const frmCostCenterList& s, const QString& code) { return s.flxList()->findRow(code, 1, 0); }
    // Reads column 0, the hidden column with the code, from row 1 down, because row 0 is the
    // header. The result shows both which cost centres are listed and their order.
    static QStringList codes(const frmCostCenterList& s) {
        QStringList list;
        for (int r = 1; r < s.flxList()->rows(); ++r)
            list << s.flxList()->textMatrix(r, 0);
        return list;
    }
    // Loads a cost centre the way a user does: list tab, row, Details tab. Going through the list
    // matters, because coming to Details from the Reports tab keeps the record loaded before. The
    // closing check on currentKey() proves that the wanted record was loaded. A failed assertion
    // ends this helper but not the test that called it.
    static void show(frmCostCenterList& s, const QString& code) {
        s.tabMain()->setTab(kListTab);
        s.flxList()->setRow(rowOf(s, code));
        ASSERT_TRUE(s.tabMain()->setTab(kDetailsTab)) << code.toStdString() << test::ShownMessages();
        s.stateTimer()->tick();
        ASSERT_EQ(s.currentKey(), code);
    }
    // Reads the table itself and not the screen, so a test can tell a stored change from one that
    // is merely displayed. The site is fixed to MAIN, because NORTH has a 4010 as well.
    static QString storedDescription(const QString& code) {
        return one(QStringLiteral("SELECT description FROM costcenter WHERE majorlocid = 'MAIN' AND costcenterid = "
                                  "'%1'")
                       .arg(code));
    }

    // QTemporaryDir removes the directory with its contents when the fixture object is destroyed.
    QTemporaryDir folder;
};

// ---- the list ----

TEST_F(CostCenterListDb, AnEmptyLayoutWritesTheDefaultsAndListsTheSitesCostCentres) {
    // The ini file does not exist yet, so the load finds no column layout and has to write one.
    auto s = open();
    EXPECT_EQ(inIni(kScreen, QStringLiteral("Columns")), QStringLiteral("<costcenterid, <description"));
    EXPECT_EQ(inIni(kScreen, QStringLiteral("Column Names")), QStringLiteral("<costcenterid|<description"));
    // The fixture holds four cost centres. The one at NORTH would appear as a second 4010 if the
    // list ignored the site.
    EXPECT_EQ(codes(*s), (QStringList{"4010", "4020", "4030"})) << "MAIN's cost centres only";
    DataGrid* g = s->flxList();
    // Two columns are configured, and the hidden column 0 in front of them makes three. Configured
    // column n is therefore grid column n, counted from 1.
    ASSERT_EQ(g->cols(), 3);
    EXPECT_TRUE(g->colHidden(0));
    EXPECT_EQ(g->textMatrix(0, 1), QStringLiteral("costcenterid"));
    EXPECT_EQ(g->textMatrix(0, 2), QStringLiteral("description"));
    EXPECT_EQ(g->textMatrix(3, 2), QStringLiteral("Radiology"));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("3 records"));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("Filter: None"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Cost Centers"));
    EXPECT_EQ(s->tabMain()->caption(0), QStringLiteral("Cost Center List"));
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_EQ(s->button(kDetailsTab, QStringLiteral("hours"))->toolTip(), QStringLiteral("Hours"));
    // The history range starts out as the current month.
    EXPECT_EQ(s->txtStart()->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    // If the day after a date is a 1st, that date ends its month: March 31 plus one day is April
    // 1. This holds for the end of any month, so the next check pins the month itself.
    EXPECT_EQ(s->txtEndDate()->date().addDays(1).day(), 1) << "the last day of the month";
    EXPECT_EQ(s->txtEndDate()->date().month(), QDate::currentDate().month());
}

// One stored filter with the result it should give: ini keys for the filter section, the text of
// the status bar panel, and the codes left in the list in order.
struct SummaryCase {
    std::string name;
    QList<std::pair<const char*, const char*>> keys;
    QString summary;
    QStringList codes;
};
// googletest finds this overload by the argument's type and prints the case name in a failure.
// Without it the output would be a dump of the object's bytes.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class CostCenterSummary : public CostCenterListDb, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(CostCenterSummary, NamesTheCriteriaAndTheListFollowsThem) {
    for (const auto& [key, value] : GetParam().keys)
        ini(kFilter, QLatin1String(key), QLatin1String(value));
    auto s = open();
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), GetParam().summary);
    EXPECT_EQ(codes(*s), GetParam().codes);
}

// The criteria work together, and their names appear in the summary in a fixed order joined by ";
// ". In every_criterion, 40% and %a% match all three MAIN rows, since Department, Pharmacy and
// Radiology contain an "a"; the group ADMIN then leaves 4030. In filter_off the stored criteria
// stay in the file but UseFilter 0 overrides them, so 4020, which is inactive, is listed again.
INSTANTIATE_TEST_SUITE_P(
    Filters, CostCenterSummary,
    ::testing::Values(
        SummaryCase{"only_active", {{"UseFilter", "1"}, {"Active", "Y"}}, "Active: Y", {"4010", "4030"}},
        SummaryCase{"filter_off",
                    {{"UseFilter", "0"}, {"Active", "Y"}, {"Code", "4010"}},
                    "Filter: None",
                    {"4010", "4020", "4030"}},
        SummaryCase{"on_without_criteria", {{"UseFilter", "1"}}, "Filter: None", {"4010", "4020", "4030"}},
        SummaryCase{"every_criterion",
                    {{"UseFilter", "1"},
                     {"Code", "40%"},
                     {"Description", "%a%"},
                     {"CostCenterGroup", "ADMIN"},
                     {"Active", "Y"}},
                    "Cost Center: 40%; Description: %a%; Group: ADMIN; Active: Y",
                    {"4030"}},
        SummaryCase{"group_only", {{"UseFilter", "1"}, {"CostCenterGroup", "CLIN"}}, "Group: CLIN", {"4010"}}),
    CaseName());

TEST_F(CostCenterListDb, TheFilterDialogKeepsItsSectionAndActiveOnlyRestricts) {
    ini(kFilter, QStringLiteral("UseFilter"), QStringLiteral("1"));
    // No group in the fixture has this code, so the value cannot be among the combo's entries.
    ini(kFilter, QStringLiteral("CostCenterGroup"), QStringLiteral("GONE"));
    ini(kFilter, QStringLiteral("Active"), QStringLiteral("Y"));
    frmListFilter dialog(frmCostCenterFilter::Table());
    // GetFilter() does not return until the dialog is closed, so the step is queued with a zero
    // timer and runs inside the dialog's own event loop. Each step has to finish by clicking OK or
    // Cancel, or the call would wait forever. Capturing by reference is fine here because the step
    // runs before GetFilter() returns.
    const auto run = [&](const std::function<void(frmListFilter&)>& step) {
        QTimer::singleShot(0, &dialog, [&] { step(dialog); });
        return dialog.GetFilter();
    };
    EXPECT_TRUE(run([](frmListFilter& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Cost Center Filter"));
        EXPECT_TRUE(d.optUse()->isChecked());
        EXPECT_TRUE(d.box(QStringLiteral("chkGroup"))->isChecked()) << "a group no longer listed still ticks";
        EXPECT_TRUE(d.box(QStringLiteral("chkActive"))->isChecked());
        EXPECT_FALSE(d.box(QStringLiteral("chkCostCenter"))->isChecked());
        // A criterion's field follows its check box: disabled while the box is clear, enabled as
        // soon as it is ticked.
        EXPECT_FALSE(d.field(QStringLiteral("txtCostCenter"))->isEnabled());
        d.box(QStringLiteral("chkCostCenter"))->setChecked(true);
        EXPECT_TRUE(d.field(QStringLiteral("txtCostCenter"))->isEnabled());
        // The apostrophe checks that the text reaches the ini file as typed, neither doubled nor
        // cut off.
        static_cast<FieldEdit*>(d.field(QStringLiteral("txtCostCenter")))->setText(QStringLiteral("40'1"));
        d.combo(QStringLiteral("cboGroup"))->setValue(QStringLiteral("CLIN"));
        d.grab().save(shotPath("costcenter_filter.png"));
        d.cmdOK()->click();
    }));
    EXPECT_EQ(inIni(kFilter, QStringLiteral("Code")), QStringLiteral("40'1"));
    EXPECT_EQ(inIni(kFilter, QStringLiteral("CostCenterGroup")), QStringLiteral("CLIN"));
    EXPECT_EQ(inIni(kFilter, QStringLiteral("Active")), QStringLiteral("Y"));

    // Cancel after changes: nothing written.
    EXPECT_FALSE(run([](frmListFilter& d) {
        d.box(QStringLiteral("chkActive"))->setChecked(false);
        d.cmdCancel()->click();
    }));
    EXPECT_EQ(inIni(kFilter, QStringLiteral("Active")), QStringLiteral("Y"));

    // "No Filter" empties every criterion.
    EXPECT_TRUE(run([](frmListFilter& d) {
        d.optNoFilter()->setChecked(true);
        EXPECT_FALSE(d.box(QStringLiteral("chkActive"))->isEnabled());
        d.cmdOK()->click();
    }));
    // An absent key and an empty one both read back as an empty string here, so the loop accepts
    // either.
    for (const char* key : {"Code", "Description", "CostCenterGroup", "Active"})
        EXPECT_EQ(inIni(kFilter, QLatin1String(key)), QString()) << key;
    EXPECT_EQ(inIni(kFilter, QStringLiteral("UseFilter")), QStringLiteral("0"));
}

// ---- tabs and keys ----

TEST_F(CostCenterListDb, TheTabRules) {
    auto s = open();
    // No row selected: the message, no change.
    s->flxList()->setRow(0);
    // setTab() returns false when the screen refuses the change, and the current tab stays in
    // front.
    EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab));
    EXPECT_EQ(messages().value(0), QStringLiteral("Select a Cost Center to edit."));
    // Changes on the Details tab keep it in front.
    show(*s, QStringLiteral("4010"));
    // There is no tick between the edit and the tab change, so the refusal cannot depend on the
    // timer having run.
    s->txtFields(1)->setText(QStringLiteral("Edited"));
    prompts().clear();
    EXPECT_FALSE(s->tabMain()->setTab(kListTab));
    EXPECT_EQ(messages().value(0), QStringLiteral("Please save or discard changes before continuing."));
    // Cancel discards the edit and goes back to the list by itself. The check on the database
    // afterwards shows that the edited text was not saved on the way.
    s->Action(QStringLiteral("cancel"));
    EXPECT_EQ(s->tabMain()->tab(), kListTab);
    EXPECT_EQ(storedDescription(QStringLiteral("4010")), QStringLiteral("Emergency Department"));
    // An empty list: nothing, and no message.
    ini(kFilter, QStringLiteral("UseFilter"), QStringLiteral("1"));
    // No cost centre has this code, so the refresh leaves a list without data rows. The filter is
    // stored after the screen was opened, which means the refresh has to read the ini file again.
    ini(kFilter, QStringLiteral("Code"), QStringLiteral("none"));
    s->Action(QStringLiteral("refresh_costcenter_list"));
    prompts().clear();
    EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab));
    EXPECT_TRUE(messages().isEmpty());
}

// One key press on one tab, and the command it should start.
struct KeyCase {
    std::string name;
    ListTab tab;
    int key;
    QString command; // empty: the key does nothing
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class CostCenterKeys : public CostCenterListDb, public ::testing::WithParamInterface<KeyCase> {};

// A key can mean different things by tab, so the screen is first brought to the tab in the case.
// The test watches which command starts, not what it achieves.
TEST_P(CostCenterKeys, RunTheirCommandOnTheirTab) {
    auto s = open();
    // F5 on the list starts the filter command, which would otherwise open the modal dialog. False
    // counts as Cancel.
    s->filterDialog = [] { return false; };
    // Details and Reports are entered with 4020 loaded. It is the middle one of 4010, 4020 and
    // 4030, so both F10 and F11 have a neighbour to move to.
    if (GetParam().tab != kListTab)
        show(*s, QStringLiteral("4020"));
    s->tabMain()->setTab(GetParam().tab);
    s->stateTimer()->tick();
    QStringList started;
    // Connected after the preparation, so commands started while the tab was being set up are not
    // counted.
    QObject::connect(s.get(), &ListScreenFrame::commandStarting, [&](const QString& c) { started << c; });
    // Answers the question that F4 raises before a delete. In the cases without a question the
    // answer stays unused, and TearDown removes it.
    prompts().queueAnswer(MsgResult::No);
    QTest::keyClick(s.get(), Qt::Key(GetParam().key));
    EXPECT_EQ(started, GetParam().command.isEmpty() ? QStringList{} : QStringList{GetParam().command});
}

// The empty commands are as important as the others. F3 and F12 do nothing on an unchanged record,
// and F5 works on the list alone. F8 runs the hours on Details but nothing on the list or the
// reports.
INSTANTIATE_TEST_SUITE_P(Keys, CostCenterKeys,
                         ::testing::Values(KeyCase{"list_f2", kListTab, Qt::Key_F2, "new_costcenter"},
                                           KeyCase{"list_f3", kListTab, Qt::Key_F3, "edit_costcenter"},
                                           KeyCase{"list_f4", kListTab, Qt::Key_F4, "delete_costcenter"},
                                           KeyCase{"list_f5", kListTab, Qt::Key_F5, "apply_filter"},
                                           KeyCase{"list_f6", kListTab, Qt::Key_F6, "refresh_costcenter_list"},
                                           KeyCase{"list_f8", kListTab, Qt::Key_F8, ""},
                                           KeyCase{"list_f10", kListTab, Qt::Key_F10, "costcenter_sort"},
                                           KeyCase{"list_f11", kListTab, Qt::Key_F11, "costcenter_columns"},
                                           KeyCase{"details_f3_unchanged", kDetailsTab, Qt::Key_F3, ""},
                                           KeyCase{"details_f4", kDetailsTab, Qt::Key_F4, "delete_costcenter"},
                                           KeyCase{"details_f5", kDetailsTab, Qt::Key_F5, ""},
                                           KeyCase{"details_f6", kDetailsTab, Qt::Key_F6, "refresh_costcenter"},
                                           KeyCase{"details_f8", kDetailsTab, Qt::Key_F8, "hours"},
                                           KeyCase{"details_f10", kDetailsTab, Qt::Key_F10, "move_previous"},
                                           KeyCase{"details_f11", kDetailsTab, Qt::Key_F11, "move_next"},
                                           KeyCase{"details_f12_nothing_new", kDetailsTab, Qt::Key_F12, ""},
                                           KeyCase{"reports_f5", kReportsTab, Qt::Key_F5, ""},
                                           KeyCase{"reports_f6", kReportsTab, Qt::Key_F6, "refresh_report_list"},
                                           KeyCase{"reports_f8", kReportsTab, Qt::Key_F8, ""}),
                         CaseName());

// The counter rises through the callback set in the Screen constructor, so this checks that the
// command reaches the callback exactly once.
TEST_F(CostCenterListDb, TheHoursButtonOpensTheWeekHours) {
    auto s = open();
    show(*s, QStringLiteral("4010"));
    s->Action(QStringLiteral("hours"));
    EXPECT_EQ(s->hoursShown, 1);
}

// ---- records ----

TEST_F(CostCenterListDb, NextAndPreviousAtBothEnds) {
    auto s = open();
    show(*s, QStringLiteral("4010"));
    EXPECT_EQ(s->tabMain()->caption(kDetailsTab), QStringLiteral("Details [4010]"));
    // The combo displays descriptions, but its value is the code: CLIN, not Clinical.
    EXPECT_EQ(s->combo("cboCostCenterGroupDesc")->value(), QStringLiteral("CLIN"));
    EXPECT_EQ(s->combo("cboAssignToID")->value(), QStringLiteral("1003"));
    EXPECT_EQ(s->combo("cboActive")->value(), QStringLiteral("Y"));
    // The messages are still empty at this point, so value(0) is the one this step produced. A
    // refused step leaves the loaded record as it is.
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(messages().value(0), QStringLiteral("You are currently at the first record."));
    EXPECT_EQ(s->currentKey(), QStringLiteral("4010"));
    // Two steps follow the order of the list: 4010 to 4020, then to 4030, the last.
    s->Action(QStringLiteral("move_next"));
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("4030"));
    EXPECT_EQ(s->txtFields(1)->text(), QStringLiteral("Radiology"));
    prompts().clear();
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(messages().value(0), QStringLiteral("You are currently at the last record."));
    EXPECT_EQ(s->currentKey(), QStringLiteral("4030"));
}

// Covers two ways a save could lose data: a group that is missing from the combo, and typed values
// after a refused insert.
TEST_F(CostCenterListDb, ASaveKeepsAGroupTheComboCannotShowAndANewOneGoesOnTop) {
    auto s = open();
    // 4020's group is retired: the list lacks it, and the save keeps it.
    show(*s, QStringLiteral("4020"));
    // The group OLD is inactive, so nothing in the combo is selected. A save that simply took the
    // combo's selection would clear the stored group.
    EXPECT_EQ(s->combo("cboCostCenterGroupID")->listIndex(), -1);
    s->txtFields(1)->setText(QStringLiteral("Pharmacy East"));
    s->stateTimer()->tick();
    s->Action(QStringLiteral("save_costcenter"));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    // In PostgreSQL, joining text with NULL gives NULL. A group lost in the save would therefore
    // blank the whole result and fail the comparison, not just leave a gap between the bars.
    EXPECT_EQ(one(QStringLiteral("SELECT description || '|' || costcentergroupid || '|' || lastupdateuser FROM "
                                 "costcenter WHERE majorlocid = 'MAIN' AND costcenterid = '4020'")),
              "Pharmacy East|OLD|" + OdbcConnectionInfo.LoginName.toLower());

    // A new one, with a code in use first: the message, the typing kept.
    s->Action(QStringLiteral("new_costcenter"));
    s->stateTimer()->tick();
    // The code can be typed while a record is new. For an existing one it is changed through the
    // separate renumbering button.
    EXPECT_FALSE(s->txtFields(0)->isReadOnly());
    s->txtFields(0)->setText(QStringLiteral("4010"));
    s->txtFields(1)->setText(QStringLiteral("Twin"));
    s->stateTimer()->tick();
    s->Action(QStringLiteral("save_costcenter"));
    // After the refusal the screen must stay in new mode with the entry intact, and the existing
    // 4010 must not be overwritten.
    EXPECT_EQ(messages().size(), 1) << test::ShownMessages();
    EXPECT_EQ(s->mode(), kModeNew);
    EXPECT_EQ(s->txtFields(1)->text(), QStringLiteral("Twin"));
    EXPECT_EQ(storedDescription(QStringLiteral("4010")), QStringLiteral("Emergency Department"));
    // The code alone is corrected. The description still comes from the first attempt, so finding
    // Twin in the table later proves that the typing survived.
    s->txtFields(0)->setText(QStringLiteral("4005"));
    prompts().clear();
    s->Action(QStringLiteral("save_costcenter"));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_EQ(codes(*s).value(0), QStringLiteral("4005"));
    EXPECT_EQ(s->flxList()->textMatrix(1, 2), QStringLiteral("Twin"));
    EXPECT_EQ(storedDescription(QStringLiteral("4005")), QStringLiteral("Twin"));
}

// A delete on the Details tab has to go by the loaded record, not by the row selected in the list.
// The test makes the two differ and then checks which row disappears.
TEST_F(CostCenterListDb, DeletesFromEitherTabRemoveTheRowOfTheCostCentreAfterTheSelectionMoved) {
    // No equipment or history names these two, so the database has no reason to refuse their
    // deletion.
    db().exec(QStringLiteral("INSERT INTO costcenter (majorlocid, costcenterid, description) VALUES "
                             "('MAIN', '4040', 'Laboratory'), ('MAIN', '4050', 'Kitchen')"));
    auto s = open();
    // From the list, with the bypass setting on: no question.
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    // The bypass setting was stored after the screen was opened, so the delete has to look it up
    // when it runs.
    s->flxList()->setRow(rowOf(*s, QStringLiteral("4050")));
    s->Action(QStringLiteral("delete_costcenter"));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(codes(*s), (QStringList{"4010", "4020", "4030", "4040"}));
    // From the Details tab, the selection moved meanwhile (through the
    // Reports tab, which does not load).
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("0"));
    show(*s, QStringLiteral("4040"));
    // The detour separates the selection from the loaded record. From Details it goes through
    // Reports to the list, selects 4020, and returns through Reports. Going straight from the list
    // to Details would load 4020.
    ASSERT_TRUE(s->tabMain()->setTab(kReportsTab));
    ASSERT_TRUE(s->tabMain()->setTab(kListTab));
    s->flxList()->setRow(rowOf(*s, QStringLiteral("4020")));
    ASSERT_TRUE(s->tabMain()->setTab(kReportsTab));
    ASSERT_TRUE(s->tabMain()->setTab(kDetailsTab));
    // Makes sure the detour worked. With 4020 loaded, the checks below would not test what they
    // are meant to.
    ASSERT_EQ(s->currentKey(), QStringLiteral("4040"));
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("delete_costcenter"));
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Delete Record???"));
    EXPECT_EQ(codes(*s), (QStringList{"4010", "4020", "4030"}));
    // After the delete there is no record left on the Details tab, so the mode goes back to none.
    EXPECT_EQ(s->mode(), kModeNone);
    // Refused (equipment names it): the row stays.
    show(*s, QStringLiteral("4010"));
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("delete_costcenter"));
    // The question is recorded as a message too, so there are two: the confirmation at index 0 and
    // the refusal at index 1. PUMP-1 and MON-2 both belong to 4010.
    EXPECT_EQ(messages().size(), 2) << test::ShownMessages();
    EXPECT_NE(messages().value(1).indexOf(QStringLiteral("in use")), -1) << test::ShownMessages();
    EXPECT_EQ(codes(*s), (QStringList{"4010", "4020", "4030"}));
    EXPECT_EQ(s->mode(), kModeShown);
}

// Permission names are made of the form, the toolbar and the button. Delete on the list and save
// on the details are therefore separate objects, and refusing one leaves the other usable.
TEST_F(CostCenterListDb, AGuardedButtonRefusedRunsNothing) {
    auto s = open();
    s->refused = {QStringLiteral("frmCostCenterList.tlbListGeneral_delete"),
                  QStringLiteral("frmCostCenterList.cmdChangeCode")};
    s->flxList()->setRow(rowOf(*s, QStringLiteral("4030")));
    // Collects the SQL sent while the button runs. Looking for the delete call there is stricter
    // than looking at the list, as it would also show an attempt the database had turned down.
    const QStringList sent = test::LoggedTexts([&] { s->RunButton(kListTab, QStringLiteral("delete")); });
    EXPECT_TRUE(sent.filter(QStringLiteral("delCostCenter")).isEmpty());
    // An exact comparison: the button asks for this one object, and opening the screen asked for
    // none.
    EXPECT_EQ(s->asked, QStringList{"frmCostCenterList.tlbListGeneral_delete"});
    EXPECT_EQ(codes(*s).size(), 3);
    show(*s, QStringLiteral("4030"));
    prompts().clear();
    // No input is queued for this click. The single message shows that the refusal comes before
    // the question for a new code.
    s->cmdChangeCode()->click();
    EXPECT_EQ(messages(), QStringList{"The current user is not allowed access to this feature."});
    EXPECT_EQ(storedDescription(QStringLiteral("4030")), QStringLiteral("Radiology"));
    // The Details toolbar's own object, not the list's.
    s->txtFields(1)->setText(QStringLiteral("Radiology 2"));
    s->stateTimer()->tick();
    // Forgets the earlier requests so that the next comparison covers the save alone.
    s->asked.clear();
    s->RunButton(kDetailsTab, QStringLiteral("save"));
    EXPECT_EQ(s->asked, QStringList{"frmCostCenterList.tlbDetails_save"});
    EXPECT_EQ(storedDescription(QStringLiteral("4030")), QStringLiteral("Radiology 2"));
}

// The renumbering must act on the loaded record, 4030, while the list's selection is on 4010. It
// is tried first with a code in use and then with a free one.
TEST_F(CostCenterListDb, ChangeIdRenumbersTheRowOfTheCostCentreAndACodeInUseChangesNothing) {
    auto s = open();
    show(*s, QStringLiteral("4030"));
    // The selection moves away before the renumbering.
    s->flxList()->setRow(rowOf(*s, QStringLiteral("4010")));
    // The answer has to be queued before the click, because the input box is asked for during the
    // click.
    prompts().queueInput(QStringLiteral("4010"));
    s->cmdChangeCode()->click();
    // The input box is in the recorded prompts but not among the messages, which is why the
    // comparison below expects the error text alone.
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Change Cost Center Code"));
    EXPECT_EQ(messages(), QStringList{"Site MAIN has a cost center 4010 already.  [ Error 50002 ]"});
    EXPECT_EQ(s->txtFields(0)->text(), QStringLiteral("4030"));
    EXPECT_EQ(codes(*s), (QStringList{"4010", "4020", "4030"}));
    // XR-1 belongs to 4030. Checking it after the refusal shows that no part of the renumbering
    // was kept.
    EXPECT_EQ(one(QStringLiteral("SELECT costcenterid FROM equipment WHERE equipmentid = 'XR-1'")),
              QStringLiteral("4030"));

    prompts().clear();
    prompts().queueInput(QStringLiteral("4035"));
    s->cmdChangeCode()->click();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(s->txtFields(0)->text(), QStringLiteral("4035"));
    EXPECT_EQ(codes(*s), (QStringList{"4010", "4020", "4035"}));
    // The new code has to reach the rows that refer to the cost centre, not just the cost centre
    // itself.
    EXPECT_EQ(one(QStringLiteral("SELECT costcenterid FROM equipment WHERE equipmentid = 'XR-1'")),
              QStringLiteral("4035"));
    EXPECT_EQ(s->tabMain()->caption(kDetailsTab), QStringLiteral("Details [4030]")) << "until shown again";
}

// ---- equipment and history ----

TEST_F(CostCenterListDb, TheEquipmentSubTabListsTheItemsOnceAndOpensOneInTheEquipmentScreen) {
    // Declared first, so it is destroyed last. The host entry, and the screens opened in the area,
    // are dealt with before the area goes away.
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    SetMdiHost({&area, QIcon(), [] { return 0; }, [] {}});
    // Resets the global MDI host when the test ends, including when an ASSERT returns early.
    // Otherwise the host would keep a pointer to the destroyed area.
    struct NoHost {
        ~NoHost() { SetMdiHost({}); }
    } noHost;
    // The fixture granted the permissions before this object was registered, so the grant is
    // repeated to cover it.
    db().exec(QStringLiteral("SELECT tr_register_permission_objects(ARRAY['frmEquipmentList']);"
                             "UPDATE apppermission SET allow = true WHERE appgroupid = 1"));
    // The equipment screen is opened by its name, so its window has to be registered first.
    RegisterEquipmentWindows();
    auto s = open();
    show(*s, QStringLiteral("4010"));
    ASSERT_TRUE(s->tabDetails()->setTab(1));
    DataGrid* g = s->flxEquipment();
    // The header and two items. MON-2 comes before PUMP-1, and XR-1 is left out because it belongs
    // to 4030.
    ASSERT_EQ(g->rows(), 3);
    EXPECT_TRUE(g->colHidden(0));
    EXPECT_EQ(g->textMatrix(1, 0), QStringLiteral("MON-2"));
    EXPECT_EQ(g->textMatrix(2, 2), QStringLiteral("Infusion pump"));

    // Refused: the filter stays as it was.
    ini(kEquipmentFilter, QStringLiteral("EquipmentID"), QStringLiteral("KEEP"));
    // The fixture grants group 1 only, so group 0 gets the jump refused. The group is put back
    // below before the allowed attempts.
    OdbcConnectionInfo.AppGroupID = 0;
    g->setRow(2);
    prompts().clear();
    s->OpenSelectedEquipment();
    EXPECT_EQ(messages().size(), 1) << test::ShownMessages();
    EXPECT_EQ(inIni(kEquipmentFilter, QStringLiteral("EquipmentID")), QStringLiteral("KEEP"));
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("frmEquipmentList")));
    OdbcConnectionInfo.AppGroupID = 1;

    // Closed: opened on the item.
    prompts().clear();
    // Row 2, PUMP-1, is still selected from the refused attempt, so this is the same jump with
    // permission.
    s->OpenSelectedEquipment();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    auto* screen = qobject_cast<frmEquipmentList*>(ChildFormInstance(QStringLiteral("frmEquipmentList")));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->currentKey(), QStringLiteral("PUMP-1"));
    EXPECT_EQ(inIni(kEquipmentFilter, QStringLiteral("EquipmentID")), QStringLiteral("PUMP-1"));
    // Open: the screen itself is asked.
    g->setRow(1);
    // The pointer fetched earlier is checked again, which shows that the open screen moved to
    // MON-2 and was not replaced by another.
    s->OpenSelectedEquipment();
    EXPECT_EQ(screen->currentKey(), QStringLiteral("MON-2"));
    screen->frame()->close();
    // Qt postpones such deletions to a later pass of the event loop. Sending those events now
    // destroys the closed screen while the area still exists, so the pointer must not be used
    // after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CostCenterListDb, TheHistoryOfARangeIsLoadedByItsButtonAndExported) {
    auto s = open();
    show(*s, QStringLiteral("4010"));
    ASSERT_TRUE(s->tabDetails()->setTab(2));
    // Just the header row: choosing the sub-tab does not read the history.
    EXPECT_EQ(s->flxHistory()->rows(), 1) << "not loaded by itself";
    s->txtStart()->setDate(QDate(2024, 3, 1));
    s->txtEndDate()->setDate(QDate(2024, 2, 1));
    // An end before the start: the message, the dates kept, nothing read.
    const QStringList none = test::LoggedTexts([&] { s->cmdHistory()->click(); });
    EXPECT_TRUE(none.filter(QStringLiteral("retCostCenterHistory")).isEmpty());
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(s->txtEndDate()->date(), QDate(2024, 2, 1));
    // March 1 to 31 takes in the entries of March 4 and March 20 and leaves out the one of April
    // 2. With the header that makes three rows.
    s->txtEndDate()->setDate(QDate(2024, 3, 31));
    prompts().clear();
    s->cmdHistory()->click();
    DataGrid* g = s->flxHistory();
    ASSERT_EQ(g->rows(), 3) << test::ShownMessages();
    EXPECT_EQ(g->textMatrix(0, 1), QStringLiteral("Complete Date"));
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("03/04/2024"));
    EXPECT_EQ(g->textMatrix(2, 2), QStringLiteral("MON-2"));
    EXPECT_EQ(g->textMatrix(2, 4), QStringLiteral("Calibrated"));
    QApplication::processEvents();
    ASSERT_TRUE(s->grab().save(shotPath("costcenter_history.png")));

    // The export as the spreadsheet program would be handed it.
    const QString file = folder.filePath(QStringLiteral("history.xlsx"));
    // Replaces the hand-over to the spreadsheet program with a save to a file, so the test can
    // read the workbook back.
    s->exportGrid = [&file](DataGrid& grid) { SaveGridWorkbook(grid, file); };
    s->cmdExcel()->click();
    const std::optional<test::Sheet> sheet = test::readSheet(file);
    ASSERT_TRUE(sheet.has_value()) << test::ShownMessages();
    // Rows are looked up by number with the header at 0. Rows and columns match the grid's, so
    // sheet cell (2, 4) is grid cell (2, 4).
    const QMap<int, QStringList> rows = test::SheetRows(*sheet);
    EXPECT_EQ(rows.value(0).value(4), QStringLiteral("Solution"));
    EXPECT_EQ(rows.value(1).value(0), g->textMatrix(1, 0));
    EXPECT_EQ(rows.value(2).value(4), QStringLiteral("Calibrated"));

    // Another record clears it; a new one cannot load it.
    s->Action(QStringLiteral("move_next"));
    // The history belonged to 4010. After the step to 4020 the header alone remains, so old
    // entries cannot be taken for the new record's.
    EXPECT_EQ(g->rows(), 1);
}

// The range as a clerk types it over the dates shown: a click, Ctrl+A, the
// keys; then a click on Load. Part of a date is named and nothing is read.
TEST_F(CostCenterListDb, AHistoryRangeTypedKeyByKeyIsSentAsTyped) {
    // Digits typed without slashes get them added: 03012024 becomes 03/01/2024, and the unfinished
    // 0301 becomes 03/01/. The second range covers March 20 and April 2 but not March 4, again
    // three rows with the header. February 30 has the right form but does not exist, so it is
    // refused as well.
    const struct {
        const char* start;
        const char* end;
        const char* sent; // "" when nothing may be read
        int rows;
        const char* message;
    } cases[] = {
        {"03012024", "03312024", "@startdate = '03/01/2024', @enddate = '03/31/2024'", 3, ""},
        {"03/15/2024", "04/30/2024", "@startdate = '03/15/2024', @enddate = '04/30/2024'", 3, ""},
        {"0301", "03312024", "", 1, "03/01/ is not a valid date."},
        {"03012024", "02302024", "", 1, "02/30/2024 is not a valid date."},
    };
    auto s = open();
    s->activateWindow();
    // Typed keys depend on the focus, which is reliable only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    show(*s, QStringLiteral("4010"));
    ASSERT_TRUE(s->tabDetails()->setTab(2));
    // Ctrl+A selects the old date, so the first key replaces it instead of being inserted into it.
    auto type = [](DateEdit* field, const char* keys) {
        QTest::mouseClick(field->editor(), Qt::LeftButton);
        QTest::keyClick(field->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field->editor(), QLatin1String(keys));
    };
    // One screen serves all the cases. The third follows one that loaded rows, so its single row
    // also shows that a refused range does not leave the earlier entries standing.
    for (const auto& c : cases) {
        // Goes back to a range that no case uses, so a field that ignored the typing could not
        // pass with the dates of the case before.
        s->txtStart()->setDate(QDate(2020, 1, 1));
        s->txtEndDate()->setDate(QDate(2020, 1, 31));
        type(s->txtStart(), c.start);
        type(s->txtEndDate(), c.end);
        // Cleared after the typing, so the expected message has to come from the click on Load.
        prompts().clear();
        const QStringList reads = test::LoggedTexts([&] {
                                      QTest::mouseClick(s->cmdHistory(), Qt::LeftButton);
                                  }).filter(QStringLiteral("retCostCenterHistory"));
        if (*c.sent) {
            ASSERT_EQ(reads.size(), 1) << c.start << " " << c.end << test::ShownMessages();
            EXPECT_TRUE(reads.first().contains(QLatin1String(c.sent))) << reads.first().toStdString();
            EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
        } else {
            EXPECT_TRUE(reads.isEmpty()) << c.start << " " << c.end;
            EXPECT_EQ(messages(), QStringList{QLatin1String(c.message)});
        }
        EXPECT_EQ(s->flxHistory()->rows(), c.rows) << c.start << " " << c.end;
    }
}

TEST_F(CostCenterListDb, TheShellFindsTheWindowByItsName) {
    RegisterReferenceWindows();
    ASSERT_TRUE(IsChildFormRegistered(QStringLiteral("frmCostCenterList")));
    // The factory hands over a pointer to the new window. The test takes ownership, so the window
    // is deleted when the test ends.
    std::unique_ptr<ChildForm> made(ChildFormInstance(QStringLiteral("frmCostCenterList")));
    EXPECT_NE(qobject_cast<frmCostCenterList*>(made.get()), nullptr);
}

TEST_F(CostCenterListDb, ScreenshotsOfTheListAndTheDetails) {
    // A layout stored beforehand is used in place of the defaults. The two lists go together by
    // position, but one is separated by commas and the other by bars.
    ini(kScreen, QStringLiteral("Columns"), QStringLiteral("<costcenterid, <description, <costcentergroupid, ^active"));
    ini(kScreen, QStringLiteral("Column Names"), QStringLiteral("<Cost Center|<Description|<Group|^Active"));
    auto s = open();
    // Lets the pending layout and paint events run, so the picture shows the filled screen.
    QApplication::processEvents();
    ASSERT_TRUE(s->grab().save(shotPath("costcenter_list.png")));
    show(*s, QStringLiteral("4010"));
    QApplication::processEvents();
    ASSERT_TRUE(s->grab().save(shotPath("costcenter_details.png")));
}

} // namespace
