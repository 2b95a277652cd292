// The Details tab of the Work Activity screen against the test database:
// how a record's fields are shown and read back (time on site, work date,
// work time), what clearing leaves, the code fields with their description
// combos, the marks of a change, the fill-ins from the work order, the class
// code and the work type, the "KV" rule of the problem text, the part buttons
// and the enabling of the tab's controls by mode.

#include "GridTexts.h"
#include "Prompts.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "UserInput.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/StateTimer.h"
#include "common/widgets/TabStrip.h"
#include "common/widgets/TimePicker.h"
#include "workorders/clsEvent.h"
#include "workorders/windows/frmProcessWorkOrderData.h"

#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tandrel;
using tandrel::test::TestDatabase;
using W = frmProcessWorkOrderData;

namespace {

// The database and the prompt queue are process-wide singletons, so what one test leaves in them
// is still there for the next. The fixture's SetUp therefore seeds the tables again and empties
// the prompts before each test.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// At MAIN: work order 100 with its codes, equipment PUMP-7 of class INFPUMP
// (utility ELEC, work class REP), work types CM (defaults for priority,
// utility, work class and action code) and KV (work code "kv"). Records:
// 1 the login's (90 minutes, a time on site), 2 the login's without a time
// on site or a work date, 3 another user's. %1 is the login.
const char* const kFixture = R"sql(
TRUNCATE eventsignature, partsused, event, workhistory, workrequest, workrequestcounter RESTART IDENTITY CASCADE;
DELETE FROM setting WHERE settingtype = 'PROCESS WORK ORDER FORM';
DELETE FROM setting WHERE settingtype = 'Option' AND settingdesc LIKE 'Hide %';
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General') ON CONFLICT DO NOTHING;
INSERT INTO building (majorlocid, buildingid, description) VALUES ('MAIN', 'B1', 'Main block') ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description) VALUES ('HVAC', 'HVAC shop'), ('BIOMED', 'Biomedical')
    ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, workgroupid) VALUES
    ('MAIN', '1001', 'O''Brien', 'Patrick', 'HVAC') ON CONFLICT (majorlocid, employeeid)
    DO UPDATE SET workgroupid = excluded.workgroupid, lastname = excluded.lastname, firstname = excluded.firstname;
INSERT INTO utilitycode (utilitycodeid, description) VALUES ('ELEC', 'Electrical'), ('STEAM', 'Steam')
    ON CONFLICT DO NOTHING;
INSERT INTO workclass (workclassid, description) VALUES ('REP', 'Repair'), ('INS', 'Inspection')
    ON CONFLICT DO NOTHING;
INSERT INTO priority (priorityid, description) VALUES ('1', 'Urgent'), ('2', 'Routine') ON CONFLICT DO NOTHING;
INSERT INTO failurecode (failurecodeid, description) VALUES ('ADJ', 'Adjusted'), ('UTL', 'Unable to locate')
    ON CONFLICT DO NOTHING;
INSERT INTO worktype (worktypeid, description, workcode, priorityid, utilitycodeid, workclassid, failurecodeid)
    VALUES ('CM', 'Corrective', 'CM', '2', 'STEAM', 'INS', 'ADJ'), ('KV', 'Key visit', 'kv', NULL, NULL, NULL, NULL)
    ON CONFLICT (worktypeid) DO UPDATE SET workcode = excluded.workcode, priorityid = excluded.priorityid,
        utilitycodeid = excluded.utilitycodeid, workclassid = excluded.workclassid,
        failurecodeid = excluded.failurecodeid;
INSERT INTO classcode (classcodeid, description, utilitycodeid, workclassid) VALUES
    ('INFPUMP', 'Infusion pump', 'ELEC', 'REP')
    ON CONFLICT (classcodeid) DO UPDATE SET utilitycodeid = excluded.utilitycodeid, workclassid = excluded.workclassid;
DELETE FROM equipment WHERE majorlocid = 'MAIN' AND equipmentid = 'PUMP-7';
INSERT INTO equipment (majorlocid, equipmentid, description, classcodeid, model, serialno) VALUES
    ('MAIN', 'PUMP-7', 'Infusion pump', 'INFPUMP', 'IP-20', 'SN42');
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, description, requestorname, buildingid,
                         worktype, priority, assignto) VALUES
    ('MAIN', '100', '2024-03-14 09:00', 'O', 'Room too hot', 'Nurse Kelly', 'B1', 'CM', '1', '1001');
INSERT INTO event (eventid, majorlocid, workreqno, employeeid, completedate, timeonsite, completetime, action,
                   status, lastupdateuser, worktypeid, equipmentid) VALUES
    (1, 'MAIN', '100', '1001', '2024-03-16', '08:30 PM', 90, 'Reset thermostat', 'I', '%1', 'CM', NULL),
    (2, 'MAIN', '100', '1001', NULL, NULL, 0, 'Looked', 'I', '%1', 'CM', NULL),
    (3, 'MAIN', '100', '1001', '2024-03-17', NULL, 45, 'Checked vents', 'V', 'somebody', 'CM', NULL);
)sql";

// Each test runs against freshly seeded rows, an ini file in its own temporary folder and a new
// facade. The usual order is to adjust rows, settings or the ini file, then open() the screen,
// then show() a record, because the screen reads its data on the way.
class WorkActivityDetailsDb : public ::testing::Test {
protected:
    void SetUp() override {
        // arg() puts the login in at each %1 of the script, so records 1 and 2 belong to the user
        // who runs the tests. The percent sign in LIKE 'Hide %' survives because no digit follows
        // it; a literal percent sign followed by a digit would be taken as a placeholder.
        db().exec(QString::fromUtf8(kFixture).arg(db().login()));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        // The path has to be set before the WriteIni calls below, which write to it. It lies in
        // the temporary folder, so no real user's ini file is touched.
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        prompts().clear();
        WriteIni(W::kActivityLayout, QStringLiteral("Columns"), QStringLiteral("<workreqno, <action"), gUserIni);
        WriteIni(W::kActivityLayout, QStringLiteral("Column Names"), QStringLiteral("<Work Order|<Action"), gUserIni);
        // Sorting by eventid puts the records in the order 1, 2, 3, which the signature test
        // relies on when it steps with move_next.
        WriteIni(W::kActivityLayout, QStringLiteral("Sort Order"), QStringLiteral("eventid"), gUserIni);
        // The list filter is on by default here. Tests that open record 3, or need the other
        // records regardless of the filter, write UseFilter as 0 before open().
        WriteIni(QStringLiteral("Activity List Filter"), QStringLiteral("UseFilter"), QStringLiteral("1"), gUserIni);
        WriteIni(QStringLiteral("Activity List Filter"), QStringLiteral("AllUsers"), QStringLiteral("1"), gUserIni);
    }
    // The screen is a local of the test body and is already destroyed when this runs, so the
    // facade outlives the screen that works with it.
    void TearDown() override { gFacade.reset(); }

    // Stores one option of the screen; call it before open(). The texts are pasted between single
    // quotes, so neither may contain an apostrophe. Rows of this type are deleted by the seeding
    // script, so a setting lasts for one test.
    static void setting(const QString& name, const QString& value) {
        db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                                 "('PROCESS WORK ORDER FORM', '%1', '%2')")
                      .arg(name, value));
    }

    // Gives a loaded screen whose pickers and part editor are replaced by stubs, so no test waits
    // on a dialog. The stubs capture the fixture, which is why the screen must not outlive the
    // test.
    std::unique_ptr<W> open() {
        auto screen = std::make_unique<W>();
        // The picker reads the member when it is called, not now, so a test may still set picked
        // after open().
        screen->pickWorkOrder = [this] { return picked; };
        screen->pickEquipment = [this] { return picked; };
        screen->editParts = [this](int eventId, int partsUsedId) {
            edited << QStringLiteral("%1/%2").arg(eventId).arg(partsUsedId);
        };
        screen->Form_Load();
        // Messages raised while loading are dropped, so a test that looks at message 0 sees the
        // first one caused by its own steps.
        prompts().clear();
        return screen;
    }
    // Opens the record of the activity list's row with that id on the
    // Details tab, as a double click does.
    static void show(W& s, int eventId) {
        // Row 0 is the heading, so the search starts at 1. Column 0 holds the event id even though
        // the configured columns are workreqno and action.
        DataGrid* g = s.flxList();
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, 0).toInt() == eventId) {
                // The row has to be current before the action runs, since edit_event is given no
                // id and works on the selected row.
                g->select(r, 0);
                s.Action(QStringLiteral("edit_event"));
                // A fatal assertion in a helper leaves the helper only. The calling test goes on,
                // so its later failures may just follow from this one.
                ASSERT_EQ(s.shownEventId(), eventId) << test::ShownMessages();
                return;
            }
        FAIL() << "no row " << eventId;
    }
    // Finds a control by its name and casts it to the wanted type. A wrong name or type gives a
    // null pointer with a recorded failure; EXPECT is used because ASSERT cannot stand in a
    // function that returns a value, so the caller still gets the null.
    template <class T> static T* field(W& s, const char* name) {
        auto* w = qobject_cast<T*>(s.field(QLatin1String(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The code boxes are read through their base class QLineEdit, so one helper serves them
    // whatever their own class is.
    static QString code(W& s, const char* name) { return field<QLineEdit>(s, name)->text(); }

    // Removed with its contents when the fixture is destroyed, and the ini file goes with it.
    QTemporaryDir folder;
    // What both pickers answer, the one for work orders and the one for equipment; empty unless a
    // test sets it.
    QString picked;
    // One entry for each call of the part editor, in call order, as event id, slash, parts-used
    // id. A new part has the id 0, so adding to record 1 is noted as "1/0".
    QStringList edited;
};

// ---- the conversions ----

struct TimeOnSiteCase {
    // Becomes the suffix of the test's name, so it must be unique within the list and made of
    // letters, digits or underscores.
    const char* name;
    const char* useDefault; // nullptr: no setting
    const char* defaultTime;
    // The text of the timeonsite column; nullptr stores NULL.
    const char* stored;
    QTime shown;
};

class TimeOnSiteShown : public WorkActivityDetailsDb, public ::testing::WithParamInterface<TimeOnSiteCase> {};

// Sets up the two settings and the stored value before open(), then compares what the picker
// shows. With 08:30 PM stored and a default of 07:30 AM the picker shows 20:30; with NULL stored
// it shows 7:30.
TEST_P(TimeOnSiteShown, AStoredTimeWinsThenTheConfiguredDefaultThenOneMinuteToMidnight) {
    const TimeOnSiteCase& c = GetParam();
    if (c.useDefault)
        setting(QStringLiteral("Use Default TimeOnSite"), QLatin1String(c.useDefault));
    if (c.defaultTime)
        setting(QStringLiteral("Default TimeOnSite"), QLatin1String(c.defaultTime));
    // The quotes are added only around a real value. NULL must go in bare, or the column would
    // receive the word as text.
    db().exec(QStringLiteral("UPDATE event SET timeonsite = %1 WHERE eventid = 1")
                  .arg(c.stored ? QStringLiteral("'%1'").arg(QLatin1String(c.stored)) : QStringLiteral("NULL")));
    auto s = open();
    show(*s, 1);
    EXPECT_EQ(field<TimePicker>(*s, "txtTimeOnSite")->time(), c.shown);
}

// The default counts only when it is switched on and can be read as a time. Switched off,
// unreadable ("lunch") or absent, it gives way to 23:59.
INSTANTIATE_TEST_SUITE_P(Cases, TimeOnSiteShown,
                         ::testing::Values(TimeOnSiteCase{"Stored", "1", "07:30:00 AM", "08:30 PM", QTime(20, 30)},
                                           TimeOnSiteCase{"DefaultWhenEmpty", "1", "07:30:00 AM", nullptr,
                                                          QTime(7, 30)},
                                           TimeOnSiteCase{"DefaultOff", "0", "07:30:00 AM", nullptr, QTime(23, 59)},
                                           TimeOnSiteCase{"DefaultNotATime", "1", "lunch", nullptr, QTime(23, 59)},
                                           TimeOnSiteCase{"NoSettings", nullptr, nullptr, nullptr, QTime(23, 59)}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// One stored number of minutes and the two boxes it is split into. The number is kept as text
// because it is pasted unquoted into the UPDATE.
struct WorkTimeCase {
    const char* stored;
    double hours;
    double minutes;
};

class WorkTimeShown : public WorkActivityDetailsDb, public ::testing::WithParamInterface<WorkTimeCase> {};

// The split is whole hours and the remainder by 60: 90 gives 1 and 30, 59 stays below an hour as 0
// and 59, and 32767 gives 546 and 7, as 546 times 60 is 32760.
TEST_P(WorkTimeShown, MinutesShowAsHoursAndTheRest) {
    const WorkTimeCase& c = GetParam();
    db().exec(QStringLiteral("UPDATE event SET completetime = %1 WHERE eventid = 1").arg(QLatin1String(c.stored)));
    auto s = open();
    show(*s, 1);
    EXPECT_EQ(field<NumberEdit>(*s, "txtWorktime")->value(), c.hours);
    EXPECT_EQ(field<NumberEdit>(*s, "txtWorkTimeMin")->value(), c.minutes);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkTimeShown,
                         ::testing::Values(WorkTimeCase{"90", 1, 30}, WorkTimeCase{"0", 0, 0},
                                           WorkTimeCase{"59", 0, 59}, WorkTimeCase{"32767", 546, 7}));

// Goes the other way from the tests above: values are put into the controls and ReadEventDetails
// collects them into a record. 2 hours and 5 minutes become 125, and the time on site is written
// in 12-hour form with leading zeros and also follows the work date.
TEST_F(WorkActivityDetailsDb, TheFieldsReadBackInTheStoredForms) {
    auto s = open();
    show(*s, 1);
    field<TimePicker>(*s, "txtTimeOnSite")->setTime(QTime(7, 5));
    field<DateEdit>(*s, "txtWorkDate")->setDate(QDate(2024, 3, 9));
    field<NumberEdit>(*s, "txtWorktime")->setValue(2);
    field<NumberEdit>(*s, "txtWorkTimeMin")->setValue(5);
    field<QCheckBox>(*s, "chkChargeable")->setChecked(true);
    clsEvent r;
    s->ReadEventDetails(r);
    EXPECT_EQ(r.TimeOnSite, QStringLiteral("07:05 AM"));
    EXPECT_EQ(r.CompleteDate, QStringLiteral("03/09/2024 07:05 AM"));
    EXPECT_EQ(r.CompleteTime, QStringLiteral("125"));
    EXPECT_TRUE(r.Chargeable);
    // Fields the test did not touch are collected too, so the record read back is whole and not
    // just the changes.
    EXPECT_EQ(r.WorkReqNo, QStringLiteral("100"));
    EXPECT_EQ(r.Action, QStringLiteral("Reset thermostat"));

    // Midnight is no time on site; the date is then followed by one blank.
    field<TimePicker>(*s, "txtTimeOnSite")->setTime(QTime(0, 0));
    // The same record is filled again while it still holds "07:05 AM", so the empty text shows
    // that the old value is overwritten. QString compares null and empty as equal, so either would
    // pass.
    s->ReadEventDetails(r);
    EXPECT_EQ(r.TimeOnSite, QString());
    EXPECT_EQ(r.CompleteDate, QStringLiteral("03/09/2024 "));
}

// Record 2 has neither a work date nor a time on site. The picker falls back to 23:59 for the
// missing time, yet no time is read back into the complete date, because an empty date leaves the
// whole text empty.
TEST_F(WorkActivityDetailsDb, ARecordWithoutAWorkDateShowsAnEmptyDateBox) {
    auto s = open();
    show(*s, 2);
    EXPECT_FALSE(field<DateEdit>(*s, "txtWorkDate")->hasDate());
    clsEvent r;
    s->ReadEventDetails(r);
    EXPECT_EQ(r.CompleteDate, QString());
}

// The time is cleared to 00:00, not to the 23:59 shown for a record without one. Midnight reads
// back as no time on site, so a cleared tab carries no invented time.
TEST_F(WorkActivityDetailsDb, ClearingEmptiesTheTabAndSetsTheFirstOfTheMonth) {
    auto s = open();
    show(*s, 1);
    s->ClearEventDetails();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(field<DateEdit>(*s, "txtWorkDate")->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(field<TimePicker>(*s, "txtTimeOnSite")->time(), QTime(0, 0));
    for (const char* name : {"txtWorkOrderNo", "txtEquipmentID", "txtWorkTypeID", "txtAssignToID", "txtBuildingID"})
        EXPECT_EQ(code(*s, name), QString()) << name;
    EXPECT_EQ(field<QPlainTextEdit>(*s, "txtAction")->toPlainText(), QString());
    EXPECT_EQ(field<NumberEdit>(*s, "txtWorktime")->value(), 0);
    // One row is the heading alone: both the parts and their total row are gone.
    EXPECT_EQ(s->flxParts()->rows(), 1);
    // Both flags must be down again when clearing returns; the screen is then neither loading nor
    // clearing as far as other code can tell.
    EXPECT_FALSE(s->LoadingRecord());
    EXPECT_FALSE(s->ClearingFields());
}

// ---- the labels and the fill-ins ----

TEST_F(WorkActivityDetailsDb, TheLabelsDescribeTheWorkOrderAndTheEquipment) {
    // The fixture's records name no equipment, so record 1 is given the pump before the screen
    // loads it.
    db().exec(QStringLiteral("UPDATE event SET equipmentid = 'PUMP-7' WHERE eventid = 1"));
    auto s = open();
    show(*s, 1);
    EXPECT_EQ(field<QLabel>(*s, "lblEquipmentInformation")->text(),
              QStringLiteral("Desc: Infusion pump Model: IP-20 S/N: SN42"));
    EXPECT_EQ(field<QLabel>(*s, "lblWorkOrderRequestor")->text(), QStringLiteral("Requested By:  Nurse Kelly"));
    EXPECT_TRUE(field<QLabel>(*s, "lblWorkOrderDateTime")->text().startsWith(QStringLiteral("Date Created:  ")));
    // Setting the text is enough to look the equipment up again; no focus change is needed. An id
    // that is not found replaces the old description, so the label cannot go on describing the
    // previous equipment.
    field<FieldEdit>(*s, "txtEquipmentID")->setText(QStringLiteral("NOPE"));
    EXPECT_EQ(field<QLabel>(*s, "lblEquipmentInformation")->text(), QStringLiteral("Unknown or Unspecified Equipment"));
}

// Each source fills what is still empty and leaves earlier values alone. The work type CM offers
// priority 2, utility STEAM and class INS, but priority 1 has already come from the work order and
// ELEC and REP from the class code, so just its action code ADJ is taken.
TEST_F(WorkActivityDetailsDb, EmptyFieldsAreFilledFromTheWorkOrderThenTheClassCodeThenTheWorkType) {
    // The employee is removed from the record so that 1001 can come only from the work order's
    // assignment.
    db().exec(QStringLiteral("UPDATE event SET equipmentid = 'PUMP-7', employeeid = NULL WHERE eventid = 1"));
    auto s = open();
    show(*s, 1);
    // The work order gives the employee, priority and building; the class
    // code utility code and work class; the work type only the action code.
    EXPECT_EQ(code(*s, "txtAssignToID"), QStringLiteral("1001"));
    EXPECT_EQ(code(*s, "txtPriorityID"), QStringLiteral("1"));
    EXPECT_EQ(code(*s, "txtBuildingID"), QStringLiteral("B1"));
    EXPECT_EQ(code(*s, "txtUtilityCodeID"), QStringLiteral("ELEC"));
    EXPECT_EQ(code(*s, "txtWorkClassID"), QStringLiteral("REP"));
    EXPECT_EQ(code(*s, "txtFailureID"), QStringLiteral("ADJ"));
}

// Record 1 as seeded has no equipment, so there is no class code to ask and the work type's STEAM
// and INS get through. Its priority 2 still loses to the work order's 1.
TEST_F(WorkActivityDetailsDb, WithoutEquipmentTheWorkTypeGivesTheCodes) {
    auto s = open();
    show(*s, 1);
    EXPECT_EQ(code(*s, "txtUtilityCodeID"), QStringLiteral("STEAM"));
    EXPECT_EQ(code(*s, "txtWorkClassID"), QStringLiteral("INS"));
    EXPECT_EQ(code(*s, "txtPriorityID"), QStringLiteral("1")) << "the work order's priority came first";
}

// Walks the work type from CM to KV and back in one open record, so it covers the change in both
// directions. Under CM the problem is the work order's description and locked.
TEST_F(WorkActivityDetailsDb, OnlyAKvWorkTypeMakesTheProblemTheRecordsOwn) {
    auto s = open();
    show(*s, 1);
    auto* problem = field<QPlainTextEdit>(*s, "txtProblem");
    EXPECT_TRUE(problem->isReadOnly());
    EXPECT_EQ(problem->toPlainText(), QStringLiteral("Room too hot"));

    // Typed in small letters on purpose: the box turns the code into capitals, and the rule for
    // the problem text applies all the same.
    field<QLineEdit>(*s, "txtWorkTypeID")->setText(QStringLiteral("kv"));
    EXPECT_EQ(code(*s, "txtWorkTypeID"), QStringLiteral("KV")) << "codes are held in capitals";
    EXPECT_FALSE(problem->isReadOnly());
    // The label now shows the record's own work date and time on site, 2024-03-16 and 08:30 PM in
    // the fixture, in place of the work order's request time.
    EXPECT_EQ(field<QLabel>(*s, "lblWorkOrderDateTime")->text(), QStringLiteral("Date Created:  03/16/2024 08:30 PM"));
    EXPECT_TRUE(field<QLabel>(*s, "lblWorkOrderRequestor")->text().startsWith(QStringLiteral("Requested By:  ")));

    // Going back to another work type locks the problem again and brings back the requestor of the
    // work order.
    field<QLineEdit>(*s, "txtWorkTypeID")->setText(QStringLiteral("CM"));
    EXPECT_TRUE(problem->isReadOnly());
    EXPECT_EQ(field<QLabel>(*s, "lblWorkOrderRequestor")->text(), QStringLiteral("Requested By:  Nurse Kelly"));
}

// ---- the code pairs and the marks of a change ----

TEST_F(WorkActivityDetailsDb, LeavingTheWorkOrderNumberUnchangedMarksNothing) {
    auto s = open();
    show(*s, 1);
    // Runs the state timer's work at once instead of waiting for the event loop, so the check that
    // follows sees a settled screen.
    s->tmrEvent()->applyNow();
    ASSERT_FALSE(s->RecordChanged());
    // The window is not shown and so has no real focus to lose; the event is sent straight to the
    // box instead. sendEvent returns after it is handled, so an event on the stack is enough.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(s->field(QStringLiteral("txtWorkOrderNo")), &out);
    EXPECT_FALSE(s->RecordChanged());
    EXPECT_EQ(field<QPlainTextEdit>(*s, "txtProblem")->toPlainText(), QStringLiteral("Room too hot"));
    EXPECT_EQ(s->CurrentEvent()->Status, QStringLiteral("I"));
}

// Covers the direction from code to combo; the next test covers picking in a combo. Record 1
// starts with STEAM from its work type, so ELEC is a real change and marks the record.
TEST_F(WorkActivityDetailsDb, ACodeAndItsComboFollowEachOther) {
    auto s = open();
    show(*s, 1);
    auto* combo = qobject_cast<CodeCombo*>(s->field(QStringLiteral("cboUtilityCodeDesc")));
    ASSERT_NE(combo, nullptr);
    field<QLineEdit>(*s, "txtUtilityCodeID")->setText(QStringLiteral("elec"));
    EXPECT_EQ(code(*s, "txtUtilityCodeID"), QStringLiteral("ELEC"));
    EXPECT_EQ(combo->value(), QStringLiteral("ELEC"));
    EXPECT_TRUE(s->RecordChanged());
}

TEST_F(WorkActivityDetailsDb, PickingAnEmployeeBringsTheirWorkGroupWhenNoneIsChosen) {
    // Both sources of an employee are emptied. If the work order kept its assignment, 1001 would
    // be filled in on opening and nothing would be left to pick.
    db().exec(QStringLiteral("UPDATE event SET employeeid = NULL WHERE eventid = 2"));
    db().exec(QStringLiteral("UPDATE workrequest SET assignto = NULL"));
    auto s = open();
    show(*s, 2);
    ASSERT_EQ(code(*s, "txtWorkGroupID"), QString());
    auto* employee = qobject_cast<CodeCombo*>(s->field(QStringLiteral("cboAssignToName")));
    ASSERT_NE(employee, nullptr);
    // Selecting the value and emitting picked together stand in for the user choosing from the
    // list. The employee's row has work group HVAC, which goes into the group box because that box
    // is empty.
    employee->setValue(QStringLiteral("1001"));
    emit employee->picked(employee->listIndex());
    EXPECT_EQ(code(*s, "txtAssignToID"), QStringLiteral("1001"));
    EXPECT_EQ(code(*s, "txtWorkGroupID"), QStringLiteral("HVAC"));
}

// A named edit, run on an open screen. The function gets the screen itself, so a case can set a
// control, click one or call a handler.
struct ChangeCase {
    const char* name;
    std::function<void(W&)> change;
};

class AChangeMarksTheRecord : public WorkActivityDetailsDb, public ::testing::WithParamInterface<ChangeCase> {};

// Starts from a valid, unchanged record and expects each kind of edit to do the same four things:
// mark the change, clear the valid box, put the notice in the comments and set the status back to
// I.
TEST_P(AChangeMarksTheRecord, ChangedAndNoLongerValid) {
    // Record 3 is made valid and the login's own. As seeded it belongs to another user and would
    // open read-only, where edits leave no mark.
    db().exec(
        QStringLiteral("UPDATE event SET status = 'V', lastupdateuser = '%1' WHERE eventid = 3").arg(db().login()));
    WriteIni(QStringLiteral("Activity List Filter"), QStringLiteral("UseFilter"), QStringLiteral("0"), gUserIni);
    auto s = open();
    // A valid record is opened straight, as the commit list would have it.
    s->OpenEvent(3, false);
    // The baseline is asserted first, since a record already changed or not valid would let the
    // checks after the edit pass without the edit doing anything.
    s->tmrEvent()->applyNow();
    ASSERT_EQ(s->Mode(), kEventEdit) << test::ShownMessages();
    ASSERT_FALSE(s->RecordChanged());
    ASSERT_TRUE(qobject_cast<QCheckBox*>(s->field(QStringLiteral("chkValid")))->isChecked());
    GetParam().change(*s);
    EXPECT_TRUE(s->RecordChanged());
    EXPECT_FALSE(qobject_cast<QCheckBox*>(s->field(QStringLiteral("chkValid")))->isChecked());
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(s->field(QStringLiteral("txtComments")))->toPlainText(),
              QStringLiteral("Record has been modified.  Please validate."));
    EXPECT_EQ(s->CurrentEvent()->Status, QStringLiteral("I"));
}

// The lambdas stand outside the fixture and cannot reach its protected field() helper, so they
// cast for themselves. click() is used for the check boxes because it emits clicked as a user's
// click does, which setChecked() does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AChangeMarksTheRecord,
    ::testing::Values(
        ChangeCase{
            "Action",
            [](W& s) { qobject_cast<QPlainTextEdit*>(s.field(QStringLiteral("txtAction")))->setPlainText("More"); }},
        ChangeCase{"Charge", [](W& s) { qobject_cast<QCheckBox*>(s.field(QStringLiteral("chkChargeable")))->click(); }},
        ChangeCase{"Complete", [](W& s) { qobject_cast<QCheckBox*>(s.field(QStringLiteral("chkComplete")))->click(); }},
        ChangeCase{"WorkMinutes",
                   [](W& s) { qobject_cast<NumberEdit*>(s.field(QStringLiteral("txtWorkTimeMin")))->setValue(5); }},
        ChangeCase{"Code",
                   [](W& s) { qobject_cast<QLineEdit*>(s.field(QStringLiteral("txtPriorityID")))->setText("2"); }},
        ChangeCase{"WorkOrderSearch",
                   [](W& s) {
                       // The picker returns the number the record already has. Choosing through
                       // the search still marks the record, unlike leaving the number box without
                       // a change.
                       s.pickWorkOrder = [] { return QStringLiteral("100"); };
                       s.cmdSrchWorkOrder_Click();
                   }}),
    [](const auto& tc) { return std::string(tc.param.name); });

// What counts is the last updating user, here "somebody", and not the employee, who is 1001 as in
// the editable records.
TEST_F(WorkActivityDetailsDb, AnotherUsersRecordIsShownWithoutMarksOrEdits) {
    WriteIni(QStringLiteral("Activity List Filter"), QStringLiteral("UseFilter"), QStringLiteral("0"), gUserIni);
    auto s = open();
    s->OpenEvent(3, false);
    ASSERT_EQ(s->Mode(), kEventReadOnly);
    // Called directly to show that the refusal lies in the marking itself and does not rest on the
    // controls being disabled.
    s->MarkEventModified();
    EXPECT_FALSE(s->RecordChanged());
    s->tmrEvent()->applyNow();
    EXPECT_FALSE(field<QWidget>(*s, "txtAction")->isEnabled());
    EXPECT_FALSE(field<QWidget>(*s, "cmdAddPart")->isEnabled());
}

TEST_F(WorkActivityDetailsDb, TheValidBoxIsTheDatabasesToSet) {
    auto s = open();
    show(*s, 1);
    auto* valid = field<QCheckBox>(*s, "chkValid");
    const bool before = valid->isChecked();
    // A mouse click is sent, as a user would try it. The box must keep its state and the record
    // must stay unmarked, whether the click is ignored or undone.
    QTest::mouseClick(valid, Qt::LeftButton);
    EXPECT_EQ(valid->isChecked(), before);
    EXPECT_FALSE(s->RecordChanged());
}

// ---- the enabling by mode ----

struct ModeCase {
    // The test's suffix, so letters, digits and underscores.
    const char* name;
    int eventId; // 0: no record
    bool changed;
    // The Details toolbar's buttons that are enabled, and whether the fields
    // are.
    QStringList enabled;
    bool fields;
};

class ControlsByMode : public WorkActivityDetailsDb, public ::testing::WithParamInterface<ModeCase> {};

// Opens a record if the case has one, edits it if asked, and then lets the timer work once. The
// edit must come before applyNow(), or the buttons would show the state from before it.
TEST_P(ControlsByMode, TheTimerSetsTheToolbarAndTheFields) {
    const ModeCase& c = GetParam();
    WriteIni(QStringLiteral("Activity List Filter"), QStringLiteral("UseFilter"), QStringLiteral("0"), gUserIni);
    auto s = open();
    if (c.eventId)
        s->OpenEvent(c.eventId, false);
    if (c.changed)
        qobject_cast<QPlainTextEdit*>(s->field(QStringLiteral("txtAction")))->setPlainText(QStringLiteral("x"));
    s->tmrEvent()->applyNow();
    KeyedToolBar* bar = s->toolbar(kEventDetailsTab);
    QStringList enabled;
    // The enabled keys are gathered in this order, and string lists compare by position, so the
    // lists in the cases must name their buttons in the same order.
    for (const char* key :
         {"new", "save", "delete", "refresh", "validate", "signature", "take_ownership", "previous", "next"})
        if (bar->isButtonEnabled(QLatin1String(key)))
            enabled << QLatin1String(key);
    EXPECT_EQ(enabled, c.enabled);
    // One text box and one description combo stand for the tab's fields.
    EXPECT_EQ(field<QWidget>(*s, "txtAction")->isEnabled(), c.fields);
    EXPECT_EQ(field<QWidget>(*s, "cboPriorityDesc")->isEnabled(), c.fields);
}

// A change swaps buttons: new and delete go off and save comes on, so unsaved work has to be saved
// or refreshed away first. A read-only record offers take_ownership in place of delete and
// validate.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlsByMode,
    ::testing::Values(
        ModeCase{"NoRecord", 0, false, {"new"}, false},
        ModeCase{"Editing", 1, false, {"new", "delete", "refresh", "validate", "signature", "previous", "next"}, true},
        ModeCase{"EditingChanged", 1, true, {"save", "refresh", "validate", "signature", "previous", "next"}, true},
        ModeCase{"ReadOnly", 3, false, {"new", "refresh", "signature", "take_ownership", "previous", "next"}, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ---- the parts ----

TEST_F(WorkActivityDetailsDb, ThePartButtonsFollowTheModeAndTheRow) {
    // The parts table is not emptied between tests, so the part may already be there and the
    // conflict is ignored. partsused is truncated by SetUp, so the grid holds just this row and
    // the total.
    db().exec(QStringLiteral(
        "INSERT INTO parts (majorlocid, partno, description, cost) VALUES ('MAIN', 'FLT-1', 'Filter', 12.50) "
        "ON CONFLICT (majorlocid, partno) DO NOTHING;"
        "INSERT INTO partsused (majorlocid, partno, employeeid, workreqno, eventid, dateused, qty, qtycost) VALUES "
        "('MAIN', 'FLT-1', '1001', '100', 1, '2024-03-16', 2, 25.00)"));
    auto s = open();
    show(*s, 1);
    DataGrid* parts = s->flxParts();
    ASSERT_EQ(parts->rows(), 3) << "the part and its total";
    auto* add = field<QPushButton>(*s, "cmdAddPart");
    auto* edit = field<QPushButton>(*s, "cmdEditPart");
    // The buttons follow the row at once; no timer run is needed between moving and checking.
    parts->setRow(1);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(edit->isEnabled());
    parts->setRow(2);
    EXPECT_FALSE(edit->isEnabled()) << "the total is no part";

    parts->setRow(1);
    s->cmdEditPart_Click();
    s->cmdAddPart_Click();
    // Editing passes the parts-used id from column 0 of the current row. Adding passes 0 although
    // a part's row is selected, so it makes a new entry.
    EXPECT_EQ(edited, (QStringList{QStringLiteral("1/") + parts->textMatrix(1, 0), QStringLiteral("1/0")}));

    // With unsaved changes the parts wait for the save.
    edited.clear();
    qobject_cast<QPlainTextEdit*>(s->field(QStringLiteral("txtAction")))->setPlainText(QStringLiteral("x"));
    s->cmdAddPart_Click();
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_EQ(test::MessageTexts().value(0), QStringLiteral("You must save your changes before continuing."));
}

// The prices of the parts grid in the system's currency form: a positive
// amount below one dollar is "$0.40", never "($.40)". The grid is saved as a
// screenshot.
TEST_F(WorkActivityDetailsDb, PricesShowInTheCurrencyForm) {
    // A price below a dollar and one above a thousand cover the leading zero and the group
    // separator. The dates rise in the order of insertion, and the expected texts below rely on
    // the washer coming first.
    db().exec(QStringLiteral(
        "INSERT INTO parts (majorlocid, partno, description, cost) VALUES ('MAIN', 'WSH-1', 'Washer', 0.40), "
        "('MAIN', 'MTR-1', 'Motor', 1234.50) ON CONFLICT (majorlocid, partno) DO NOTHING;"
        "INSERT INTO partsused (majorlocid, partno, employeeid, workreqno, eventid, dateused, qty, qtycost) VALUES "
        "('MAIN', 'WSH-1', '1001', '100', 1, '2024-03-16', 1, 0.40), "
        "('MAIN', 'MTR-1', '1001', '100', 1, '2024-03-17', 2, 2469.00)"));
    auto s = open();
    s->resize(900, 620);
    // This is the widget's own show(); the next line is the fixture's helper, which opens a
    // record. The window has a fixed size and is really shown so that the grid is laid out before
    // its texts are measured.
    s->show();
    show(*s, 1);
    s->tabDetails()->setTab(1);
    s->tmrEvent()->applyNow();
    QApplication::processEvents();
    DataGrid* parts = s->flxParts();
    ASSERT_EQ(parts->rows(), 4) << "two parts and their total";
    QStringList shown;
    // Columns 4 and 5 are the price and the cost of the quantity. Two motors at 1234.50 give
    // 2469.00, and 0.40 more makes the total 2469.40. The total row has no single price, so its
    // text begins with the separator.
    for (int r = 1; r < parts->rows(); ++r)
        shown << parts->textDisplay(r, 4) + QLatin1Char('|') + parts->textDisplay(r, 5);
    EXPECT_EQ(shown, (QStringList{"$0.40|$0.40", "$1,234.50|$2,469.00", "|$2,469.40"}));
    EXPECT_TRUE(test::CutTexts(*parts).isEmpty()) << test::CutTexts(*parts).join(QLatin1Char('\n')).toStdString();
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    const QString path = QDir(shots).filePath(QStringLiteral("frmProcessWorkOrderData-prices.png"));
    // A failed write, for example because the folder could not be made, shows up here since save()
    // reports it.
    ASSERT_TRUE(s->grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

TEST_F(WorkActivityDetailsDb, DeletingAPartAsksAndRefillsTheGrid) {
    db().exec(QStringLiteral(
        "INSERT INTO parts (majorlocid, partno, description, cost) VALUES ('MAIN', 'FLT-1', 'Filter', 12.50) "
        "ON CONFLICT (majorlocid, partno) DO NOTHING;"
        "INSERT INTO partsused (majorlocid, partno, employeeid, workreqno, eventid, dateused, qty, qtycost) VALUES "
        "('MAIN', 'FLT-1', '1001', '100', 1, '2024-03-16', 2, 25.00)"));
    auto s = open();
    show(*s, 1);
    s->flxParts()->setRow(1);
    // The answer has to be queued before the click, because the question is asked and answered
    // inside it.
    prompts().queueAnswer(MsgResult::No);
    s->cmdDeletePart_Click();
    // After No all three rows remain: heading, part and total. The current row is still the part,
    // so the second click needs no new selection.
    EXPECT_EQ(s->flxParts()->rows(), 3);
    prompts().queueAnswer(MsgResult::Yes);
    s->cmdDeletePart_Click();
    // With the last part gone the total row goes too, and the heading alone is left. The count in
    // the database shows that the row was deleted and not merely hidden.
    EXPECT_EQ(s->flxParts()->rows(), 1);
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM partsused")).value(0), QStringLiteral("0"));
}

// ---- the signature ----

// A signature as the handheld stores it: a bitmap file of a size that tells
// it apart.
QByteArray signatureBitmap(int width) {
    // The height is fixed at 60 and the width varies, so a test can tell whose picture is shown
    // from the pixmap's size alone.
    QImage image(width, 60, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be filled before drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(10, 45, width - 10, 15);
    painter.drawText(12, 20, QStringLiteral("P. O'Brien"));
    // Painting is ended before the image is saved, so that all drawing is finished and the painter
    // no longer holds the image.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The bytes go in as a PostgreSQL hex literal, so any content survives quoting; a single zero byte
// becomes '\x00'. Hex digits contain no percent sign and cannot upset the placeholders.
void storeSignature(int eventId, const QByteArray& bytes) {
    db().exec(QStringLiteral("INSERT INTO eventsignature (eventid, signature) VALUES (%1, '\\x%2')")
                  .arg(eventId)
                  .arg(QString::fromLatin1(bytes.toHex())));
}

// Adds three signatures to the common data: 300 wide for record 1, 200 wide for record 2 and a
// lone byte for record 3.
class WorkActivitySignature : public WorkActivityDetailsDb {
protected:
    void SetUp() override {
        // The base must run first, since it truncates the tables that the rows below go into.
        WorkActivityDetailsDb::SetUp();
        const QString installed = ProgramFile(QStringLiteral("NOSIG.BMP"));
        // QFile::copy does not overwrite, so a picture left by an earlier test has to be removed
        // first.
        QFile::remove(installed);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TANDREL_SOURCE_DIR "/reports/NOSIG.BMP"), installed));
        // Measured from the installed file, so the tests need not know the size of the picture.
        noSignature = QImage(installed).size();
        storeSignature(1, signatureBitmap(300));
        storeSignature(2, signatureBitmap(200));
        // Record 3 has none: one byte is what the handheld leaves then.
        storeSignature(3, QByteArray(1, '\0'));
        WriteIni(QStringLiteral("Activity List Filter"), QStringLiteral("UseFilter"), QStringLiteral("0"), gUserIni);
        // All records become the login's own and not yet valid, so record 3 is as reachable as the
        // other two when stepping through the list.
        db().exec(QStringLiteral("UPDATE event SET lastupdateuser = '%1', status = 'I'").arg(db().login()));
    }
    // The user presses the signature button.
    static void press(W& s) {
        // The button's state is set before the action runs. The same action serves for showing and
        // hiding, and the state, 1 or 0, tells which is meant.
        s.toolbar(kEventDetailsTab)->setValue(QStringLiteral("signature"), 1);
        s.Action(QStringLiteral("signature"));
    }
    QSize noSignature;
};

// The button stays pressed while the records change, so each move must load a new picture. A
// picture left over from the record before would be caught by its width.
TEST_F(WorkActivitySignature, EachRecordShowsItsOwnSignatureOrThePictureOfNone) {
    auto s = open();
    show(*s, 1);
    EXPECT_TRUE(s->imgSig()->pixmap().isNull()) << "hidden until the button is pressed";
    press(*s);
    EXPECT_EQ(s->imgSig()->pixmap().size(), QSize(300, 60));
    EXPECT_EQ(s->toolbar(kEventDetailsTab)->button(QStringLiteral("signature"))->toolTip(),
              QStringLiteral("Hide Signature"));
    // The next records in a row: each its own, then the picture of none.
    s->Action(QStringLiteral("move_next"));
    ASSERT_EQ(s->shownEventId(), 2) << test::ShownMessages();
    EXPECT_EQ(s->imgSig()->pixmap().size(), QSize(200, 60));
    s->Action(QStringLiteral("move_next"));
    ASSERT_EQ(s->shownEventId(), 3) << test::ShownMessages();
    EXPECT_EQ(s->imgSig()->pixmap().size(), noSignature);

    // Released, the picture goes.
    s->toolbar(kEventDetailsTab)->setValue(QStringLiteral("signature"), 0);
    s->Action(QStringLiteral("signature"));
    EXPECT_TRUE(s->imgSig()->pixmap().isNull());
    EXPECT_EQ(s->toolbar(kEventDetailsTab)->button(QStringLiteral("signature"))->toolTip(),
              QStringLiteral("Show Signature"));
}

TEST_F(WorkActivitySignature, ARecordWithoutARowShowsThePictureOfNone) {
    // This record has no row at all, unlike record 3, whose row holds one byte. Both cases must
    // end in the same picture.
    db().exec(QStringLiteral("DELETE FROM eventsignature WHERE eventid = 2"));
    auto s = open();
    // Pressed before any record is open, the button shows nothing yet, but its state is remembered
    // and the picture appears with the first record.
    press(*s);
    EXPECT_TRUE(s->imgSig()->pixmap().isNull()) << "no record is shown yet";
    show(*s, 2);
    EXPECT_EQ(s->imgSig()->pixmap().size(), noSignature);
}

TEST_F(WorkActivitySignature, Screenshot) {
    auto s = open();
    s->resize(900, 620);
    s->show();
    press(*s);
    show(*s, 1);
    // Sets the buttons and fields to their final state, so the picture does not catch them
    // halfway.
    s->tmrEvent()->applyNow();
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    // Lets pending layout and paint events run before the window is grabbed; it is done again
    // after the tab is changed.
    QApplication::processEvents();
    ASSERT_TRUE(s->grab().save(QDir(shots).filePath(QStringLiteral("frmProcessWorkOrderData-general.png"))));
    s->tabDetails()->setTab(1);
    QApplication::processEvents();
    const QString path = QDir(shots).filePath(QStringLiteral("frmProcessWorkOrderData-signature.png"));
    ASSERT_TRUE(s->grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

} // namespace
