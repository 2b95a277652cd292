// The record operations of the Work Activity screen against the test
// database: new records typed, closed from a work order or copied, with the
// defaults of the work order, the class code and the work type and the UTL
// rule; opening by the owner rule, moving through the list, saving against a
// stale token and a work time too long, validating one record and all of
// them (another user's records left alone, the cancel panel), deleting,
// recalling, taking a record over and committing the ticked ones.

#include "Prompts.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/StateTimer.h"
#include "common/widgets/TabStrip.h"
#include "common/widgets/TimePicker.h"
#include "workorders/clsEvent.h"
#include "workorders/windows/frmOpenWorkOrdersList.h"
#include "workorders/windows/frmProcessWorkOrderData.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;
using W = frmProcessWorkOrderData;

namespace {

// These shortcuts reach process-wide singletons, so the rows and recorded prompts of one test are
// still there when the next one starts, until SetUp resets them. The tests act through the
// screen's methods and then read the tables back with one(), which gives the first row of the
// query, or an empty string when there is no row.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }
QString one(const QString& sql) { return db().query(sql).value(0); }

// At MAIN: employee 1001; work types CM (defaults priority 2, utility STEAM,
// work class INS, action ADJ), WARR (none) and LOST (action UTL); pumps of
// class INFPUMP (utility ELEC, work class REP): PUMP-7, PUMP-8 already
// flagged unable to locate. Work orders: 100 (CM, priority 1, PUMP-7, for
// 1001), 101 (CM, no one), 102, 200 (WARR), 300 (LOST, PUMP-7), 301 (LOST,
// PUMP-8), 400 (CM, PUMP-7). Records: 1 the login's, 2 "DBO"'s, 3 another
// user's, 7 the login's dated in the future (it checks invalid), all "I";
// 4 (alone on 102, passes the check) and 5 (no employee, fails it) the
// login's and 6 another user's, "V". New records count from 101. %1 is the
// login.
const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, workrequest, workrequestcounter, note RESTART IDENTITY CASCADE;
DELETE FROM setting WHERE settingtype = 'TR' AND settingdesc = 'Administrator Login';
DELETE FROM setting WHERE settingtype = 'Option' AND settingdesc LIKE 'Hide %';
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO building (majorlocid, buildingid, description) VALUES ('MAIN', 'B1', 'Main block') ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES ('MAIN', '1001', ' O''Brien ', 'Patrick')
    ON CONFLICT (majorlocid, employeeid) DO UPDATE SET lastname = excluded.lastname, firstname = excluded.firstname;
INSERT INTO utilitycode (utilitycodeid, description) VALUES ('ELEC', 'Electrical'), ('STEAM', 'Steam')
    ON CONFLICT DO NOTHING;
INSERT INTO workclass (workclassid, description) VALUES ('REP', 'Repair'), ('INS', 'Inspection')
    ON CONFLICT DO NOTHING;
INSERT INTO priority (priorityid, description) VALUES ('1', 'Urgent'), ('2', 'Routine') ON CONFLICT DO NOTHING;
INSERT INTO failurecode (failurecodeid, description) VALUES ('ADJ', 'Adjusted'), ('UTL', 'Unable to locate')
    ON CONFLICT DO NOTHING;
INSERT INTO worktype (worktypeid, description, workcode, priorityid, utilitycodeid, workclassid, failurecodeid)
    VALUES ('CM', 'Corrective', NULL, '2', 'STEAM', 'INS', 'ADJ'), ('WARR', 'Warranty', NULL, NULL, NULL, NULL, NULL),
           ('LOST', 'Lost equipment', NULL, NULL, NULL, NULL, 'UTL')
    ON CONFLICT (worktypeid) DO UPDATE SET workcode = excluded.workcode, priorityid = excluded.priorityid,
        utilitycodeid = excluded.utilitycodeid, workclassid = excluded.workclassid,
        failurecodeid = excluded.failurecodeid;
INSERT INTO classcode (classcodeid, description, utilitycodeid, workclassid) VALUES
    ('INFPUMP', 'Infusion pump', 'ELEC', 'REP')
    ON CONFLICT (classcodeid) DO UPDATE SET utilitycodeid = excluded.utilitycodeid, workclassid = excluded.workclassid;
DROP TRIGGER IF EXISTS pump9_locked ON equipment;
DELETE FROM equipment WHERE majorlocid = 'MAIN' AND equipmentid LIKE 'PUMP-%';
INSERT INTO equipment (majorlocid, equipmentid, description, classcodeid, utl) VALUES
    ('MAIN', 'PUMP-7', 'Infusion pump', 'INFPUMP', 0), ('MAIN', 'PUMP-8', 'Infusion pump', 'INFPUMP', 1),
    ('MAIN', 'PUMP-9', 'Infusion pump', 'INFPUMP', 0);
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, description, worktype, priority, assignto,
                         equipmentid, buildingid) VALUES
    ('MAIN', '100', '2024-03-14 09:00', 'O', 'Room too hot', 'CM', '1', '1001', 'PUMP-7', 'B1'),
    ('MAIN', '101', '2024-03-15 10:00', 'O', 'Pump alarm', 'CM', NULL, NULL, NULL, NULL),
    ('MAIN', '102', '2024-03-15 11:00', 'O', 'Filter change', NULL, NULL, '1001', NULL, NULL),
    ('MAIN', '103', '2024-03-15 11:30', 'O', 'Valve drips', 'CM', NULL, NULL, NULL, NULL),
    ('MAIN', '200', '2024-03-15 12:00', 'O', 'Under warranty', 'WARR', NULL, '1001', NULL, NULL),
    ('MAIN', '300', '2024-03-15 13:00', 'O', 'Pump not found', 'LOST', NULL, '1001', 'PUMP-7', NULL),
    ('MAIN', '301', '2024-03-15 14:00', 'O', 'Pump not found again', 'LOST', NULL, NULL, 'PUMP-8', NULL),
    ('MAIN', '302', '2024-03-15 14:30', 'O', 'Pump that cannot be changed', 'LOST', NULL, NULL, 'PUMP-9', NULL),
    ('MAIN', '400', '2024-03-15 15:00', 'O', 'Pump leaks', 'CM', NULL, NULL, 'PUMP-7', NULL),
    ('NORTH', '100', '2024-03-14 09:00', 'O', 'Belt squeal', NULL, NULL, NULL, NULL, NULL);
INSERT INTO event (eventid, majorlocid, workreqno, employeeid, completedate, completetime, action, status, complete,
                   lastupdateuser) VALUES
    (1, 'MAIN', '100', '1001', '2024-03-16', 90, 'Reset thermostat', 'I', 1, '%1'),
    (2, 'MAIN', '101', '1001', '2024-03-16', 30, 'Bled the pump', 'I', 1, 'DBO'),
    (3, 'MAIN', '100', '1001', '2024-03-17', 45, 'Checked vents', 'I', 1, 'somebody'),
    (4, 'MAIN', '102', '1001', '2024-03-16', 60, 'Replaced filter', 'V', 1, '%1'),
    (5, 'MAIN', '101', NULL, '2024-03-16', 20, 'Looked at it', 'V', 1, '%1'),
    (6, 'MAIN', '101', '1001', '2024-03-16', 10, 'Theirs', 'V', 1, 'somebody'),
    (7, 'MAIN', '101', '1001', '2099-01-01', 15, 'Not yet', 'I', 1, '%1');
ALTER TABLE event ALTER COLUMN eventid RESTART WITH 101;
)sql";

// Base of every test here. GoogleTest builds a new object for each test, so each starts from the
// same rows, an empty settings folder and an identity that counts from 101. That is why the tests
// can name ids such as 101 and 102 outright.
class WorkActivityRecordsDb : public ::testing::Test {
protected:
    // The order matters: the rows must exist before a screen loads, and gUserIni must point into
    // the temporary folder before the first ini() call, which writes to that path. The global
    // site, row limit and settings path are set anew each time because nothing restores them after
    // a test.
    void SetUp() override {
        // One arg() call fills in the login everywhere, since it replaces each occurrence of the
        // lowest numbered marker. The percent signs of the LIKE patterns are followed by a quote,
        // not a digit, so they stay as they are.
        db().exec(QString::fromUtf8(kFixture).arg(db().login()));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        prompts().clear();
        // Both lists name the same two columns, yet the cells before them are the grid's own: the
        // activity list has the event id in column 0 and the status in column 1, the commit list
        // the tick and then the id. Sorting by eventid makes the row order predictable.
        ini(W::kActivityLayout, QStringLiteral("Columns"), QStringLiteral("<workreqno, <action"));
        ini(W::kActivityLayout, QStringLiteral("Column Names"), QStringLiteral("<Work Order|<Action Taken"));
        ini(W::kActivityLayout, QStringLiteral("Sort Order"), QStringLiteral("eventid"));
        ini(W::kCommitLayout, QStringLiteral("Columns"), QStringLiteral("<workreqno, <action"));
        ini(W::kCommitLayout, QStringLiteral("Column Names"), QStringLiteral("<Work Order|<Action Taken"));
        ini(W::kCommitLayout, QStringLiteral("Sort Order"), QStringLiteral("eventid"));
        allUsers();
    }
    void TearDown() override { gFacade.reset(); }

    // The assertion returns only from this helper, not from the caller. A failed write therefore
    // marks the test as failed, but its remaining steps still run.
    static void ini(const QString& section, const QString& key, const QString& value) {
        ASSERT_NE(WriteIni(section, key, value, gUserIni), 0);
    }
    // The activity list shows every user's records: 1, 2, 3 and 7.
    static void allUsers() {
        // CloseWorkOrder is expected to write both values back to 0, so they start at 1 here to
        // make that change visible.
        ini(QStringLiteral("Activity List Filter"), QStringLiteral("UseFilter"), QStringLiteral("1"));
        ini(QStringLiteral("Activity List Filter"), QStringLiteral("AllUsers"), QStringLiteral("1"));
    }
    // Can be called before or after open(): the copy test sets it while the screen is already
    // loaded, and the next CopyEvent must follow it.
    static void bypassConfirmations() {
        ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    }

    // Builds the screen with its two window hooks replaced before Form_Load runs, so that loading
    // uses the replacements. showWindow counts its calls in shown and captures the fixture, so the
    // screen must not outlive the test. Prompts recorded while loading are dropped, which lets a
    // test compare the complete list of messages from its own actions.
    std::unique_ptr<W> open() {
        auto screen = std::make_unique<W>();
        screen->editFilter = [](int) { return false; };
        screen->showWindow = [this] {
            ++shown;
            return true;
        };
        screen->Form_Load();
        prompts().clear();
        return screen;
    }

    // Row 0 is the header, so the records start at row 1; a grid with only its header gives an
    // empty list. The ids come in display order, which the tests compare as well.
    static QStringList ids(const DataGrid& g) {
        QStringList texts;
        for (int r = 1; r < g.rows(); ++r)
            texts << g.textMatrix(r, 0);
        return texts;
    }
    // Gives -1 for a record that is not listed. Most callers pass the result straight to select()
    // or setIsSelected(), so use it there only for ids the list is known to hold.
    static int rowOf(const DataGrid& g, int eventId) {
        for (int r = 1; r < g.rows(); ++r)
            if (g.textMatrix(r, 0).toInt() == eventId)
                return r;
        return -1;
    }
    // Goes through the grid's own list of selected rows, so it shows several selected rows as well
    // as none.
    static QStringList selectedIds(const DataGrid& g) {
        QStringList texts;
        for (int i = 0; i < g.selectedRows(); ++i)
            texts << g.textMatrix(g.selectedRow(i), 0);
        return texts;
    }
    // The record as stored, or "" when there is none.
    static QString stored(int eventId) {
        // The last update date is part of the text, so comparing two results also reveals a write
        // that changed nothing but the token. concat_ws skips nulls, so a record without comments
        // still gives a text and only a missing record gives "".
        return one(QStringLiteral("SELECT concat_ws('|', status, lastupdateuser, action, comments, lastupdatedate) "
                                  "FROM event WHERE eventid = %1")
                       .arg(eventId));
    }
    static QString status(int eventId) {
        return one(QStringLiteral("SELECT status FROM event WHERE eventid = %1").arg(eventId));
    }
    // The records made since the fixture: work order, chargeable, utility,
    // work class, priority, action code, employee ("-" for none).
    static QStringList created() {
        // The fixture uses ids up to 7 and restarts the identity at 101, so ids above 100 are the
        // records the screen made. The '-' keeps each null in its place: 103|1|STEAM|INS|2|ADJ|-
        // is a record without an employee.
        return db().query(
            QStringLiteral("SELECT concat_ws('|', coalesce(workreqno, '-'), chargeable, coalesce(utilitycodeid, '-'),"
                           " coalesce(workclassid, '-'), coalesce(priorityid, '-'), coalesce(failurecodeid, '-'),"
                           " coalesce(employeeid, '-')) FROM event WHERE eventid > 100 ORDER BY eventid"));
    }
    static QString utlFlags() {
        // One line for all three pumps, ordered by id, so a flag set on the wrong item shows up
        // too. The fixture's state reads PUMP-7:0 PUMP-8:1 PUMP-9:0.
        return db()
            .query(QStringLiteral("SELECT string_agg(equipmentid || ':' || utl, ' ' ORDER BY equipmentid) "
                                  "FROM equipment WHERE majorlocid = 'MAIN' AND equipmentid LIKE 'PUMP-%'"))
            .value(0);
    }
    static QStringList notes() {
        return db().query(QStringLiteral("SELECT equipmentid || ': ' || description FROM note ORDER BY noteid"));
    }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")); }
    // Another connection changes the row, as another program would.
    static void touch(int eventId) {
        // Must run after the screen has read the record. Called earlier, the screen would pick up
        // the moved date as its own token, and the save or delete would not be stale.
        db().exec(QStringLiteral("UPDATE event SET lastupdatedate = lastupdatedate + interval '1 second' "
                                 "WHERE eventid = %1")
                      .arg(eventId));
    }
    static void typeAction(W& s, const QString& text) {
        // The cast is not checked at run time, so the name has to belong to a field of that widget
        // class. The same holds for the other casts of field() in these tests.
        static_cast<QPlainTextEdit*>(s.field(QStringLiteral("txtAction")))->setPlainText(text);
    }
    static void setCode(W& s, const char* name, const QString& code) {
        static_cast<FieldEdit*>(s.field(QLatin1String(name)))->setText(code);
    }
    // Null when nothing has been recorded. The callers read through the pointer without a check,
    // so they use it where a prompt is expected, mostly after comparing the message list. It
    // points into the recorder's list, so read it at once and do not keep it past the next prompt
    // or clear().
    static const PromptRecord* lastPrompt() {
        const QList<PromptRecord>& all = prompts().recorded();
        return all.isEmpty() ? nullptr : &all.last();
    }

    // Removed together with the fixture, so the settings one test writes never reach the next.
    QTemporaryDir folder;
    // Calls of the screen's showWindow hook, counted from open() on.
    int shown = 0;
};

// ---- creating records ----

struct NewCase {
    // One row of the table: what is typed into the number prompt, then the messages, the screen
    // mode and the records expected from it. An empty created list means that no record may be
    // added, and the test then takes its short way out.
    std::string name;
    std::optional<QString> typed; // no value: Cancel
    QStringList messages;
    int mode;
    QStringList created;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of the
// type. Without it a failing case would be printed as raw bytes instead of its name. The other
// case types have one for the same reason.
void PrintTo(const NewCase& c, std::ostream* os) { *os << c.name; }

class NewEvent : public WorkActivityRecordsDb, public ::testing::WithParamInterface<NewCase> {};

// The answer is queued before the call because StartNewEvent asks for the number while it runs.
TEST_P(NewEvent, TheTypedNumberGivesTheWorkOrdersFieldsOrNoRecord) {
    const NewCase& c = GetParam();
    auto s = open();
    prompts().queueInput(c.typed);
    s->StartNewEvent();
    // Stops the test here if nothing was asked, since first() must not be called on an empty list.
    ASSERT_FALSE(prompts().recorded().isEmpty());
    const PromptRecord& asked = prompts().recorded().first();
    EXPECT_EQ(asked.kind, PromptRecord::Kind::Input);
    EXPECT_EQ(asked.title, QStringLiteral("Create New Event"));
    EXPECT_EQ(asked.text, QStringLiteral("Enter the Work Order Number or hit cancel if there is none:"));
    EXPECT_EQ(test::MessageTexts(), c.messages);
    EXPECT_EQ(s->Mode(), c.mode);
    // For work order 100 the expected line mixes three sources: priority 1 and employee 1001 are
    // its own, ELEC and REP come from class INFPUMP through PUMP-7, and ADJ comes from work type
    // CM. CM's priority 2, STEAM and INS lose to the values found earlier.
    EXPECT_EQ(created(), c.created);
    EXPECT_FALSE(s->RecordChanged());
    // With an unknown number the list must be unchanged, and there is no record 101 for the
    // remaining checks to look at.
    if (c.created.isEmpty()) {
        EXPECT_EQ(ids(*s->flxList()), (QStringList{"1", "2", "3", "7"}));
        return;
    }
    // Joined with ||, which gives null as soon as one part is null, so the comparison also fails
    // if any of the three fields was left empty.
    EXPECT_EQ(one(QStringLiteral("SELECT status || '|' || comments || '|' || casiostring FROM event "
                                 "WHERE eventid = 101")),
              QStringLiteral("I|New Event Record created on %1|New Event Record created on %1").arg(today()));
    // The new record stands first although the list is sorted by eventid and 101 is the highest
    // id.
    EXPECT_EQ(ids(*s->flxList()), (QStringList{"101", "1", "2", "3", "7"}));
    EXPECT_EQ(selectedIds(*s->flxList()), QStringList{"101"});
    EXPECT_EQ(s->shownEventId(), 101);
    EXPECT_EQ(s->CurrentEvent()->EventID, 101);
    EXPECT_EQ(s->tabEvents()->tab(), kEventDetailsTab);
    EXPECT_EQ(s->tabDetails()->tab(), 0);
    // After Cancel the case has no typed value, and value_or turns that into the empty text the
    // field must show.
    EXPECT_EQ(static_cast<FieldEdit*>(s->field(QStringLiteral("txtWorkOrderNo")))->text(), c.typed.value_or(QString()));
}

// The work order's values come first, then the class code's of its
// equipment, then the work type's.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NewEvent,
    ::testing::Values(
        NewCase{"CancelGivesARecordOfNoWorkOrder", std::nullopt, {}, kEventEdit, {"-|0|-|-|-|-|-"}},
        NewCase{"ANumberThatDoesNotExist", QStringLiteral("999"), {"Work Order Number does not exist"}, kEventNone, {}},
        NewCase{"AWorkOrderWithEquipment", QStringLiteral("100"), {}, kEventEdit, {"100|1|ELEC|REP|1|ADJ|1001"}},
        NewCase{"AWarrantyWorkOrderIsChargeableHere", QStringLiteral("200"), {}, kEventEdit, {"200|1|-|-|-|-|1001"}}),
    CaseName());

// One row of the table for closing a work order. flags is the state of all three pumps afterwards
// and notes the complete note table, so an item flagged or a note written by mistake fails the
// case as well.
struct CloseCase {
    std::string name;
    const char* workOrder;
    QStringList created;
    QStringList messages;
    const char* flags;
    QStringList notes;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseWorkOrder : public WorkActivityRecordsDb, public ::testing::WithParamInterface<CloseCase> {};

// The trigger is in place in every case but fires only for PUMP-9, so only work order 302 meets
// it. There the record must still be made although the item could not be flagged.
TEST_P(CloseWorkOrder, SelectsTheListedRecordOrCreatesOneFromTheWorkOrder) {
    const CloseCase& c = GetParam();
    // An item whose changes the database refuses.
    db().exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION public.test_refuse_pump9() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'PUMP-9 is locked.'; END $$;"
        "CREATE TRIGGER pump9_locked BEFORE UPDATE ON equipment FOR EACH ROW WHEN (old.equipmentid = 'PUMP-9') "
        "EXECUTE FUNCTION public.test_refuse_pump9()"));
    auto s = open();
    s->CloseWorkOrder(QLatin1String(c.workOrder));
    // Dropped before the checks, because the equipment table is shared with later tests. Should a
    // run stop before this line, the fixture's own DROP TRIGGER IF EXISTS clears it before the
    // pumps are inserted again.
    db().exec(QStringLiteral("DROP TRIGGER pump9_locked ON equipment"));

    EXPECT_EQ(created(), c.created);
    EXPECT_EQ(test::MessageTexts(), c.messages);
    EXPECT_EQ(utlFlags(), QLatin1String(c.flags));
    EXPECT_EQ(notes(), c.notes);
    EXPECT_GE(shown, 1) << "the window is shown";
    const QString filter = QStringLiteral("Activity List Filter");
    // SetUp wrote 1 to both settings, so a 0 here can only have been written after the fixture was
    // set up.
    EXPECT_EQ(ReadIni(filter, QStringLiteral("UseFilter"), gUserIni), QStringLiteral("0"));
    EXPECT_EQ(ReadIni(filter, QStringLiteral("AllUsers"), gUserIni), QStringLiteral("0"));
    // Three outcomes are told apart. No record and no message means the work order was already
    // listed; no record but a message means the number did not load; otherwise a record was made,
    // which includes 302 with its message. Records 1 and 3 are both on work order 100, and the
    // login's own record 1 is the one to be selected.
    if (c.created.isEmpty() && c.messages.isEmpty()) {
        EXPECT_EQ(selectedIds(*s->flxList()), QStringList{"1"}) << "the listed record";
        EXPECT_EQ(s->tabEvents()->tab(), kActivityTab);
        EXPECT_EQ(s->Mode(), kEventNone);
    } else if (c.created.isEmpty()) {
        EXPECT_EQ(s->Mode(), kEventNone);
    } else {
        EXPECT_EQ(s->Mode(), kEventEdit);
        EXPECT_EQ(s->shownEventId(), 101);
        EXPECT_EQ(selectedIds(*s->flxList()), QStringList{"101"});
        EXPECT_EQ(s->tabEvents()->tab(), kEventDetailsTab);
        EXPECT_FALSE(s->RecordChanged());
        // The work time of a new record must be a stored 0; a null would read '-' and fail.
        EXPECT_EQ(one(QStringLiteral("SELECT comments || '|' || coalesce(completetime::text, '-') FROM event "
                                     "WHERE eventid = 101")),
                  QStringLiteral("New Event Record created on %1|0").arg(today()));
    }
}

// The flags as the fixture leaves them: PUMP-8 is flagged from the start, the other two are not.
const char* const kUntouched = "PUMP-7:0 PUMP-8:1 PUMP-9:0";

// Work order 103 has no equipment, so STEAM, INS, 2 and ADJ all come from CM; 400 has PUMP-7,
// whose class gives ELEC and REP first. Warranty work order 200 gives chargeable 0 here but 1
// through StartNewEvent. In the note for 300 nothing stands between "set on" and "by", where a
// saved record with a work date shows that date, and the name has lost the blanks stored around
// it.
INSTANTIATE_TEST_SUITE_P(
    WorkOrders, CloseWorkOrder,
    ::testing::Values(
        CloseCase{"AlreadyListed", "100", {}, {}, kUntouched, {}},
        CloseCase{"WorkTypeDefaultsWhereTheWorkOrderHasNone", "103", {"103|1|STEAM|INS|2|ADJ|-"}, {}, kUntouched, {}},
        CloseCase{"ClassCodeBeforeWorkType", "400", {"400|1|ELEC|REP|2|ADJ|-"}, {}, kUntouched, {}},
        CloseCase{"WarrantyIsNotChargeable", "200", {"200|0|-|-|-|-|1001"}, {}, kUntouched, {}},
        CloseCase{"UtlFlagsTheEquipmentWithOneNote",
                  "300",
                  {"300|1|ELEC|REP|-|UTL|1001"},
                  {},
                  "PUMP-7:1 PUMP-8:1 PUMP-9:0",
                  {"PUMP-7: Unable to locate equipment. UTL flag set on  by O'Brien, Patrick"}},
        CloseCase{"AlreadyFlaggedGetsNoSecondNote", "301", {"301|1|ELEC|REP|-|UTL|-"}, {}, kUntouched, {}},
        CloseCase{"NoNoteWhenTheFlagWasNotStored",
                  "302",
                  {"302|1|ELEC|REP|-|UTL|-"},
                  {"PUMP-9 is locked.  [ Error 50000 ]"},
                  kUntouched,
                  {}},
        CloseCase{"ANumberThatDoesNotLoad", "999", {}, {"Work Order Number does not exist"}, kUntouched, {}}),
    CaseName());

// One row of the table: the rows to select before CopyEvent, and the message that must follow the
// question.
struct CopyCase {
    std::string name;
    QList<int> selected; // event ids
    QStringList messages;
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopyEventSelection : public WorkActivityRecordsDb, public ::testing::WithParamInterface<CopyCase> {};

// The question comes first and the selection is checked only after a Yes. That is why an answer is
// queued even though neither case may make a copy.
TEST_P(CopyEventSelection, WantsExactlyOneSelectedRow) {
    const CopyCase& c = GetParam();
    auto s = open();
    DataGrid* g = s->flxList();
    // Moves the current row to the header so that only the rows of the case are selected, none at
    // all in the first case.
    g->setRow(0);
    for (int id : c.selected)
        g->setIsSelected(rowOf(*g, id), true);
    prompts().queueAnswer(MsgResult::Yes);
    s->CopyEvent();
    QStringList expected{QStringLiteral("Do you wish to make a copy of the current record?")};
    expected << c.messages;
    EXPECT_EQ(test::MessageTexts(), expected);
    EXPECT_TRUE(created().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, CopyEventSelection,
                         ::testing::Values(CopyCase{"None", {}, {"Please select an event to copy."}},
                                           CopyCase{"Two", {1, 2}, {"Please select one event at a time."}}),
                         CaseName());

// The screen holds record 1 with unsaved typing while the selection is on record 2, so the test
// can tell whether the copy is taken from the fields on screen or from the row. It has to be the
// row.
TEST_F(WorkActivityRecordsDb, ACopyIsMadeOfTheSelectedRowsOwnRecord) {
    auto s = open();
    s->OpenEvent(1, false);
    ASSERT_EQ(s->shownEventId(), 1);
    typeAction(*s, QStringLiteral("Typed, then let go"));
    ASSERT_TRUE(s->RecordChanged());
    DataGrid* g = s->flxList();
    g->select(rowOf(*g, 2), 0);
    // Answers are used in the order they are queued: first the question about the copy, then the
    // one about the changes to record 1, which opening another record would lose.
    prompts().queueAnswer(MsgResult::Yes); // the copy
    prompts().queueAnswer(MsgResult::Yes); // the changes may go
    s->CopyEvent();
    EXPECT_EQ(test::MessageTexts().size(), 2) << test::ShownMessages();
    // Record 2 belongs to "DBO", but its copy belongs to the login and is "I".
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', workreqno, action, lastupdateuser, status) FROM event "
                                 "WHERE eventid = 101")),
              QStringLiteral("101|Bled the pump|%1|I").arg(db().login()));
    // The text typed over record 1 was let go, so the stored record must read as before.
    EXPECT_EQ(status(1), QStringLiteral("I"));
    EXPECT_EQ(one(QStringLiteral("SELECT action FROM event WHERE eventid = 1")), QStringLiteral("Reset thermostat"));
    EXPECT_EQ(s->shownEventId(), 101);
    EXPECT_EQ(s->Mode(), kEventEdit);
    EXPECT_EQ(selectedIds(*g), QStringList{"101"});

    // Without the question when confirmations are bypassed; the record
    // shown is the row's own, so it is copied as it is.
    bypassConfirmations();
    prompts().clear();
    s->CopyEvent();
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    // The copy just made, 101, is still shown and selected, so this second copy is a copy of it
    // and gets the next id, 102.
    EXPECT_EQ(one(QStringLiteral("SELECT workreqno || '|' || action FROM event WHERE eventid = 102")),
              QStringLiteral("101|Bled the pump"));
}

// ---- opening and moving ----

struct OwnerCase {
    // One row of the table: the record opened, whether the login is the administrator, and the
    // mode the screen must take.
    std::string name;
    int eventId;
    bool administrator; // the setting names the login
    int mode;
};
void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class OpenEventOwner : public WorkActivityRecordsDb, public ::testing::WithParamInterface<OwnerCase> {};

// The setting is added before the screen opens, and SetUp deletes it, so the other cases run
// without any administrator. It holds the login in upper case, so the rule has to match whatever
// the case of the login's letters.
TEST_P(OpenEventOwner, TheOwnerRuleGivesTheMode) {
    const OwnerCase& c = GetParam();
    if (c.administrator)
        db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) "
                                 "VALUES ('TR', 'Administrator Login', '%1')")
                      .arg(db().login().toUpper()));
    auto s = open();
    s->flxList()->select(rowOf(*s->flxList(), c.eventId), 0);
    s->OpenEvent(c.eventId, false);
    EXPECT_EQ(s->Mode(), c.mode);
    EXPECT_EQ(s->shownEventId(), c.eventId);
    EXPECT_EQ(s->CurrentEvent()->EventID, c.eventId);
    EXPECT_EQ(s->tabEvents()->tab(), kEventDetailsTab);
    EXPECT_FALSE(s->RecordChanged());
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

// Being administrator opens the records of "DBO" for editing and no more: record 3 of another user
// stays read-only although that case has the setting too.
INSTANTIATE_TEST_SUITE_P(Owners, OpenEventOwner,
                         ::testing::Values(OwnerCase{"Own", 1, false, kEventEdit},
                                           OwnerCase{"DboForTheAdministrator", 2, true, kEventEdit},
                                           OwnerCase{"DboForAnyoneElse", 2, false, kEventReadOnly},
                                           OwnerCase{"AnotherUsers", 3, true, kEventReadOnly}),
                         CaseName());

// The second argument of OpenEvent decides. With false the record already on screen is left alone,
// typing included, and nothing is asked; with true it is read again, so the unsaved text is at
// stake and the question comes.
TEST_F(WorkActivityRecordsDb, OpeningTheShownRecordAgainAsksOnlyWhenItIsReadAgain) {
    auto s = open();
    s->flxList()->select(rowOf(*s->flxList(), 1), 0);
    s->OpenEvent(1, false);
    typeAction(*s, QStringLiteral("Typed"));
    ASSERT_TRUE(s->RecordChanged());
    auto action = [&] { return static_cast<QPlainTextEdit*>(s->field(QStringLiteral("txtAction")))->toPlainText(); };

    s->OpenEvent(1, false);
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << "already shown";
    EXPECT_EQ(action(), QStringLiteral("Typed"));

    prompts().queueAnswer(MsgResult::No);
    s->OpenEvent(1, true);
    // Only the first sentence is compared, which is 35 characters long. value(0) gives an empty
    // text if nothing was shown, so the check fails without reading past the list.
    EXPECT_EQ(test::MessageTexts().value(0).left(35), QStringLiteral("The current data has been modified."));
    EXPECT_EQ(action(), QStringLiteral("Typed")) << "kept";
    EXPECT_TRUE(s->RecordChanged());

    prompts().queueAnswer(MsgResult::Yes);
    s->OpenEvent(1, true);
    EXPECT_EQ(action(), QStringLiteral("Reset thermostat")) << "read again";
    EXPECT_FALSE(s->RecordChanged());
    EXPECT_EQ(s->Mode(), kEventEdit);
}

// One row of the table: the rows selected at the start, the direction, and the selection, shown
// record and mode expected afterwards. shown is -1 where no record may be opened.
struct MoveCase {
    std::string name;
    QList<int> selected;
    bool next;
    QStringList messages;
    QStringList selectedAfter;
    int shown;
    int mode;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveThroughList : public WorkActivityRecordsDb, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveThroughList, MovesOneRowOrSaysWhereTheEndIs) {
    const MoveCase& c = GetParam();
    auto s = open();
    DataGrid* g = s->flxList();
    // Puts the current row on the header first, so the selection consists of the rows of the case
    // alone.
    g->setRow(0);
    for (int id : c.selected)
        g->setIsSelected(rowOf(*g, id), true);
    const int tab = s->tabEvents()->tab();
    if (c.next)
        s->MoveToNextEvent();
    else
        s->MoveToPreviousEvent();
    EXPECT_EQ(test::MessageTexts(), c.messages);
    EXPECT_EQ(selectedIds(*g), c.selectedAfter);
    EXPECT_EQ(s->shownEventId(), c.shown);
    EXPECT_EQ(s->Mode(), c.mode);
    EXPECT_EQ(s->tabEvents()->tab(), tab) << "the tab is not changed";
    // Where nothing was opened there is no current record to compare, so CurrentEvent() is read
    // only for a real id.
    if (c.shown > 0) {
        EXPECT_EQ(s->CurrentEvent()->EventID, c.shown);
    }
}

// The list runs 1, 2, 3, 7, so 1 is the first row and 7 the last. Moving on from 1 opens the
// record of "DBO", read-only because no administrator is set. With two rows selected the call does
// nothing and says nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, MoveThroughList,
    ::testing::Values(
        MoveCase{"NextToAnotherUsersRecord", {1}, true, {}, {"2"}, 2, kEventReadOnly},
        MoveCase{"PreviousToOwnRecord", {2}, false, {}, {"1"}, 1, kEventEdit},
        MoveCase{"NextAtTheLastRow", {7}, true, {"You are currently at the last record."}, {"7"}, -1, kEventNone},
        MoveCase{
            "PreviousAtTheFirstRow", {1}, false, {"You are currently at the first record."}, {"1"}, -1, kEventNone},
        MoveCase{"TwoRowsSelected", {1, 2}, true, {}, {"1", "2"}, -1, kEventNone}),
    CaseName());

// ---- saving and validating ----

TEST_F(WorkActivityRecordsDb, ASaveWritesTheFieldsAndClearsTheChange) {
    auto s = open();
    s->flxList()->select(rowOf(*s->flxList(), 1), 0);
    s->OpenEvent(1, false);
    typeAction(*s, QStringLiteral("Replaced the thermostat"));
    ASSERT_TRUE(s->SaveEvent()) << test::ShownMessages();
    EXPECT_FALSE(s->RecordChanged());
    EXPECT_EQ(one(QStringLiteral("SELECT action FROM event WHERE eventid = 1")),
              QStringLiteral("Replaced the thermostat"));
    // Saving alone does not validate, so the row's status stays "I".
    EXPECT_EQ(s->flxList()->textMatrix(rowOf(*s->flxList(), 1), 1), QStringLiteral("I"));
}

// One row of the table: one flaw put into an otherwise good record 1, and the way it is submitted.
struct RefusedSaveCase {
    std::string name;
    bool stale;                // another connection changed the row
    int workHours;             // typed into the hours box; -1 leaves it
    bool validate;             // through ValidateEvent rather than SaveEvent
    QString message;           // the last message shown ("" for the database's own)
    QString workDateKeys = {}; // typed over the work date
};
void PrintTo(const RefusedSaveCase& c, std::ostream* os) { *os << c.name; }

class RefusedSave : public WorkActivityRecordsDb, public ::testing::WithParamInterface<RefusedSaveCase> {};

// Whatever the flaw, three things must hold: the call gives false, the typing is still marked as
// changed, and the stored row is the same as before the call.
TEST_P(RefusedSave, KeepsTheChangesOnScreenAndWritesNothing) {
    const RefusedSaveCase& c = GetParam();
    auto s = open();
    s->flxList()->select(rowOf(*s->flxList(), 1), 0);
    s->OpenEvent(1, false);
    typeAction(*s, QStringLiteral("Not to be written"));
    if (c.workHours >= 0)
        static_cast<NumberEdit*>(s->field(QStringLiteral("txtWorktime")))->setValue(c.workHours);
    if (!c.workDateKeys.isEmpty()) {
        // The timer's update is made now instead of being left for later, so that it is done
        // before the keys go into the date.
        s->tmrEvent()->applyNow();
        QLineEdit* date = static_cast<DateEdit*>(s->field(QStringLiteral("txtWorkDate")))->editor();
        // The digits fill the date from its first place, so 134524 becomes 13/45/24.
        date->setCursorPosition(0);
        QTest::keyClicks(date, c.workDateKeys);
    }
    // Only after the record has been opened, so that the screen holds the older token.
    if (c.stale)
        touch(1);
    // Read after touch(), because that call changes the last update date itself. Read earlier, the
    // stale case would differ even though the screen wrote nothing.
    const QString before = stored(1);
    const bool result = c.validate ? s->ValidateEvent(1, false, true) : s->SaveEvent();
    EXPECT_FALSE(result);
    EXPECT_TRUE(s->RecordChanged());
    EXPECT_EQ(stored(1), before);
    ASSERT_FALSE(test::MessageTexts().isEmpty());
    // The case with an empty message takes any text from the database. The others want exactly one
    // message, also on the way through ValidateEvent.
    if (!c.message.isEmpty()) {
        EXPECT_EQ(test::MessageTexts(), QStringList{c.message}) << "said once";
        EXPECT_EQ(lastPrompt()->title, kProgramTitle);
    }
}

// 546 hours are 32,760 minutes, and 7 more make 32,767, the largest signed 16-bit number.
const QString kTooLong = QStringLiteral("The work time cannot be more than 32,767 minutes (546 hours 7 minutes).");

// 547 hours are already 32,820 minutes and 600 hours 36,000, whatever the minutes box holds. The
// dates fail in two ways: 13/45 has neither a month nor a day that exists, while 02/31 has a real
// month without such a day.
INSTANTIATE_TEST_SUITE_P(Flaws, RefusedSave,
                         ::testing::Values(RefusedSaveCase{"StaleToken", true, -1, false, {}},
                                           RefusedSaveCase{"WorkTimeTooLong", false, 547, false, kTooLong},
                                           RefusedSaveCase{"WorkTimeTooLongWhenValidating", false, 600, true, kTooLong},
                                           RefusedSaveCase{"MistypedWorkDate", false, -1, false,
                                                           "13/45/24 is not a valid date.", "134524"},
                                           RefusedSaveCase{"MistypedWorkDateWhenValidating", false, -1, true,
                                                           "02/31/24 is not a valid date.", "023124"}),
                         CaseName());

// The other side of the limit: 546 hours and 7 minutes, entered in the two boxes, are stored as
// their sum in minutes.
TEST_F(WorkActivityRecordsDb, TheLongestWorkTimeIsTaken) {
    auto s = open();
    s->flxList()->select(rowOf(*s->flxList(), 1), 0);
    s->OpenEvent(1, false);
    static_cast<NumberEdit*>(s->field(QStringLiteral("txtWorktime")))->setValue(546);
    static_cast<NumberEdit*>(s->field(QStringLiteral("txtWorkTimeMin")))->setValue(7);
    ASSERT_TRUE(s->SaveEvent()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT completetime FROM event WHERE eventid = 1")), QStringLiteral("32767"));
}

// Record 1 is on work order 100, whose equipment is PUMP-7, not flagged at the start. The same
// code is saved twice, first against a stale token and then after a fresh read, so the difference
// in flag and note can only come from the success of the save.
TEST_F(WorkActivityRecordsDb, TheUtlRuleFollowsOnlyASuccessfulSave) {
    auto s = open();
    s->flxList()->select(rowOf(*s->flxList(), 1), 0);
    s->OpenEvent(1, false);
    setCode(*s, "txtFailureID", QStringLiteral("UTL"));
    ASSERT_TRUE(s->RecordChanged());
    touch(1);
    EXPECT_FALSE(s->SaveEvent());
    EXPECT_EQ(utlFlags(), QLatin1String(kUntouched)) << "the refused save flags nothing";
    EXPECT_TRUE(notes().isEmpty());

    // Reading the record again fetches the current token, and the Yes lets the unsaved code go.
    // For that reason the code has to be entered once more below.
    prompts().queueAnswer(MsgResult::Yes);
    s->OpenEvent(1, true);
    setCode(*s, "txtFailureID", QStringLiteral("UTL"));
    prompts().clear();
    ASSERT_TRUE(s->SaveEvent()) << test::ShownMessages();
    EXPECT_EQ(utlFlags(), QStringLiteral("PUMP-7:1 PUMP-8:1 PUMP-9:0"));
    ASSERT_EQ(notes().size(), 1);
    // The date is the work date of record 1, not today. Start and end are compared separately, so
    // whatever stands between the date and the name is left open.
    EXPECT_TRUE(notes()[0].startsWith(QStringLiteral("PUMP-7: Unable to locate equipment. UTL flag set on 03/16/2024")))
        << notes()[0].toStdString();
    EXPECT_TRUE(notes()[0].endsWith(QStringLiteral(" by O'Brien, Patrick"))) << notes()[0].toStdString();

    // Saved again: the item is flagged already, no second note.
    typeAction(*s, QStringLiteral("Still not found"));
    // The record still has the UTL code, so the rule runs again but finds PUMP-7 flagged.
    ASSERT_TRUE(s->SaveEvent()) << test::ShownMessages();
    EXPECT_EQ(notes().size(), 1);
}

// Shows that a failed add leaves the screen in the new mode, from which SaveEvent adds the record
// instead of updating one.
TEST_F(WorkActivityRecordsDb, ANewRecordWhoseAddFailedIsAddedByTheNextSave) {
    auto s = open();
    // SetUp gives the login the site MAIN alone, so the database refuses a record made for NORTH.
    gMajorLocID = QStringLiteral("NORTH"); // not one of the login's sites
    prompts().queueInput(std::nullopt);
    s->StartNewEvent();
    EXPECT_TRUE(created().isEmpty());
    EXPECT_EQ(s->Mode(), kEventNew) << test::ShownMessages();

    gMajorLocID = QStringLiteral("MAIN");
    typeAction(*s, QStringLiteral("Typed for the new record"));
    ASSERT_TRUE(s->RecordChanged());
    prompts().clear();
    // For a record not yet added, SaveEvent asks for the work order number again. An unknown
    // number makes the save fail but must not cost the user the typed text.
    prompts().queueInput(QStringLiteral("999"));
    EXPECT_FALSE(s->SaveEvent());
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Create New Event")) << "asked again";
    EXPECT_EQ(test::MessageTexts(), QStringList{"Work Order Number does not exist"});
    EXPECT_EQ(s->Mode(), kEventNew) << "the typed record can still be saved";
    EXPECT_TRUE(s->RecordChanged());
    EXPECT_TRUE(created().isEmpty());

    // Cancel means a record of no work order, and this time the add goes through and carries the
    // text typed before.
    prompts().queueInput(std::nullopt);
    EXPECT_TRUE(s->SaveEvent()) << test::ShownMessages();
    EXPECT_EQ(s->Mode(), kEventEdit);
    // Looks for any id above 100 rather than for 101, because a refused insert can use up a number
    // of the identity without leaving a row.
    EXPECT_EQ(one(QStringLiteral("SELECT action FROM event WHERE eventid > 100")),
              QStringLiteral("Typed for the new record"));
}

// One row of the table: the record checked, and the status, text, tick and colour the answer must
// produce.
struct ValidateCase {
    std::string name;
    int eventId;
    const char* status;
    const char* comments;
    bool ticked;
    QColor colour;
};
void PrintTo(const ValidateCase& c, std::ostream* os) { *os << c.name; }

class ValidateOne : public WorkActivityRecordsDb, public ::testing::WithParamInterface<ValidateCase> {};

// ValidateEvent gives true for both records, also for the one found invalid: the result tells that
// the check was carried out, and the status tells how it came out.
TEST_P(ValidateOne, TheDatabasesAnswerIsShownInItsColour) {
    const ValidateCase& c = GetParam();
    auto s = open();
    const int row = rowOf(*s->flxList(), c.eventId);
    s->flxList()->select(row, 0);
    s->OpenEvent(c.eventId, false);
    ASSERT_TRUE(s->ValidateEvent(c.eventId, false, true)) << test::ShownMessages();
    EXPECT_EQ(status(c.eventId), QLatin1String(c.status));
    auto* comments = static_cast<QPlainTextEdit*>(s->field(QStringLiteral("txtComments")));
    EXPECT_EQ(comments->toPlainText(), QLatin1String(c.comments));
    EXPECT_EQ(one(QStringLiteral("SELECT comments FROM event WHERE eventid = %1").arg(c.eventId)),
              QLatin1String(c.comments));
    EXPECT_EQ(static_cast<QCheckBox*>(s->field(QStringLiteral("chkValid")))->isChecked(), c.ticked);
    EXPECT_EQ(comments->palette().color(QPalette::Text), c.colour);
    EXPECT_EQ(s->flxList()->textMatrix(row, 1), QLatin1String(c.status)) << "the row's status";
    // Record 1 is now "V" and would leave this list on a refill, as it does after Validate All.
    // Here only the status cell of its row changes.
    EXPECT_EQ(ids(*s->flxList()), (QStringList{"1", "2", "3", "7"})) << "the list is not refilled";
    EXPECT_EQ(s->Mode(), kEventEdit);
}

// Record 1 is dated in March 2024 and passes, shown in blue; record 7 is dated 2099 and fails on
// that date, shown in red.
INSTANTIATE_TEST_SUITE_P(Answers, ValidateOne,
                         ::testing::Values(ValidateCase{"Valid", 1, "V", "Record is valid.", true, QColor(0, 0, 255)},
                                           ValidateCase{"Invalid", 7, "I", "The work date is in the future.", false,
                                                        QColor(255, 0, 0)}),
                         CaseName());

// The missing date is caught before anything is written. The cleared field itself counts as a
// change, so the record is still marked as changed afterwards.
TEST_F(WorkActivityRecordsDb, ValidatingWithoutAWorkDateSaysSoAndChangesNothing) {
    auto s = open();
    s->flxList()->select(rowOf(*s->flxList(), 1), 0);
    s->OpenEvent(1, false);
    static_cast<DateEdit*>(s->field(QStringLiteral("txtWorkDate")))->clear();
    const QString before = stored(1);
    EXPECT_FALSE(s->ValidateEvent(1, false, true));
    EXPECT_EQ(test::MessageTexts(), QStringList{"Work Date is not valid.  Please select a valid work date."});
    EXPECT_EQ(lastPrompt()->title, QStringLiteral("Invalid complete date"));
    EXPECT_EQ(lastPrompt()->icon, MsgIcon::Critical);
    EXPECT_EQ(stored(1), before);
    EXPECT_TRUE(s->RecordChanged());
}

// ---- Validate All ----

TEST_F(WorkActivityRecordsDb, ValidateAllLeavesOtherUsersRecordsAsTheyAreAndSaysHowMany) {
    auto s = open();
    ASSERT_EQ(ids(*s->flxList()), (QStringList{"1", "2", "3", "7"}));
    // Both texts are taken before the run and include owner and last update date, so even a write
    // that left the status alone would be noticed.
    const QString dbo = stored(2);
    const QString theirs = stored(3);
    s->ValidateAllEvents();
    EXPECT_EQ(status(1), QStringLiteral("V"));
    EXPECT_EQ(one(QStringLiteral("SELECT status || '|' || comments FROM event WHERE eventid = 7")),
              QStringLiteral("I|The work date is in the future."));
    EXPECT_EQ(stored(2), dbo);
    EXPECT_EQ(stored(3), theirs);
    // The two are record 2 of "DBO" and record 3 of another user; with no administrator set, "DBO"
    // counts as someone else.
    EXPECT_EQ(test::MessageTexts(),
              QStringList{QStringLiteral("2 records were left as they are: they belong to other users.")});
    EXPECT_EQ(ids(*s->flxList()), (QStringList{"2", "3", "7"})) << "refilled: the valid record has left";
    EXPECT_EQ(s->Mode(), kEventNone);
    // The run locks the screen while it works, so the end state is checked too: no longer busy,
    // tabs usable, cancel panel hidden.
    EXPECT_FALSE(s->Busy());
    EXPECT_TRUE(s->tabEvents()->isEnabled());
    EXPECT_TRUE(s->pnlValidateAll()->isHidden());
}

TEST_F(WorkActivityRecordsDb, AClickOnTheCancelPanelStopsValidateAllAfterTheRowAtHand) {
    auto s = open();
    // isVisible() is true only when the window itself is shown, so the panel check below needs
    // this.
    s->show();
    DataGrid* g = s->flxList();
    bool clicked = false;
    bool panelShown = false;
    // The user clicks while the second row is at hand.
    QObject::connect(g, &DataGrid::rowColChange, s.get(), [&] {
        // Row 2 holds record 2, as the list runs 1, 2, 3, 7. The signal also comes outside the run
        // and may come again for the same row, so the busy test and the flag limit this to one
        // click.
        if (!s->Busy() || clicked || g->row() != 2)
            return;
        clicked = true;
        panelShown = s->pnlValidateAll()->isVisible();
        const QPointF at(5, 5);
        // Posted, not sent: the event waits in the queue until the run lets events through, as a
        // real click would. The queue takes ownership of the event object.
        QApplication::postEvent(s->pnlValidateAll(),
                                new QMouseEvent(QEvent::MouseButtonPress, at, s->pnlValidateAll()->mapToGlobal(at),
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    });
    s->ValidateAllEvents();
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(panelShown) << "the panel can be seen while the records are validated";
    EXPECT_EQ(status(1), QStringLiteral("V")) << "validated before the click";
    // Record 7 starts without comments and validating would write one, so a null shows that the
    // run never reached it.
    EXPECT_EQ(one(QStringLiteral("SELECT coalesce(comments, '-') FROM event WHERE eventid = 7")), QStringLiteral("-"))
        << "the rest is not validated";
    // Only record 2 was passed over before the run stopped. Record 3, also another user's, was not
    // reached and is not counted.
    EXPECT_EQ(test::MessageTexts(),
              QStringList{QStringLiteral("1 record was left as it is: it belongs to another user.")});
    EXPECT_EQ(ids(*g), (QStringList{"2", "3", "7"})) << "refilled all the same";
    EXPECT_FALSE(s->Busy());
}

// ---- deleting, recalling, taking over ----

struct ConfirmCase {
    std::string name;
    bool bypass;
    MsgResult answer;
    bool done;
};
void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }

// Shared by the tests for deleting, recalling and taking over. In the bypassed case the queued
// answer is No, so the action can take place only if the question was really not asked.
const auto kConfirmCases =
    ::testing::Values(ConfirmCase{"Yes", false, MsgResult::Yes, true}, ConfirmCase{"No", false, MsgResult::No, false},
                      ConfirmCase{"Bypassed", true, MsgResult::No, true});

class DeleteRecord : public WorkActivityRecordsDb, public ::testing::WithParamInterface<ConfirmCase> {};

// The stored text is empty exactly when the row is gone, so one comparison covers both outcomes.
TEST_P(DeleteRecord, AsksUnlessBypassedAndDeletesTheRowsRecord) {
    const ConfirmCase& c = GetParam();
    if (c.bypass)
        bypassConfirmations();
    auto s = open();
    prompts().queueAnswer(c.answer);
    EXPECT_EQ(s->DeleteEvent(1, true), c.done);
    EXPECT_EQ(stored(1).isEmpty(), c.done);
    if (c.bypass) {
        EXPECT_TRUE(test::MessageTexts().isEmpty());
    } else {
        EXPECT_EQ(test::MessageTexts(), QStringList{"Do you wish to delete the current record?"});
        EXPECT_EQ(lastPrompt()->title, QStringLiteral("Delete Record???"));
    }
    if (c.done) {
        EXPECT_EQ(s->Mode(), kEventNone);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteRecord, kConfirmCases, CaseName());

// With 2, 3 and 7 removed only record 1 is left in the activity list, since 4, 5 and 6 are "V" and
// are not shown there. Deleting it leaves the header row alone, and nothing of the deleted record
// may stay behind in the buttons or the status bar.
TEST_F(WorkActivityRecordsDb, DeletingTheLastRowLeavesNothingToEditOrOwn) {
    db().exec(QStringLiteral("DELETE FROM event WHERE eventid IN (2, 3, 7)"));
    bypassConfirmations();
    auto s = open();
    ASSERT_EQ(ids(*s->flxList()), QStringList{QStringLiteral("1")});
    s->flxList()->select(1, 0);
    s->Action(QStringLiteral("delete_event"));
    EXPECT_EQ(s->flxList()->rows(), 1) << test::ShownMessages();
    KeyedToolBar* bar = s->toolbar(kActivityTab);
    for (const char* button : {"edit", "delete", "take_ownership"})
        EXPECT_FALSE(bar->isButtonEnabled(QLatin1String(button))) << button;
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("owner")), QString());
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("status")), QString());
    EXPECT_EQ(s->Mode(), kEventNone);
}

// Deleting checks the token as saving does: the row changes after the screen has read it, so the
// delete must fail and the record stay.
TEST_F(WorkActivityRecordsDb, DeletingARecordChangedMeanwhileIsRefused) {
    bypassConfirmations();
    auto s = open();
    s->flxList()->select(rowOf(*s->flxList(), 1), 0);
    s->OpenEvent(1, false);
    touch(1);
    EXPECT_FALSE(s->DeleteEvent(1, false));
    EXPECT_FALSE(stored(1).isEmpty());
    EXPECT_FALSE(test::MessageTexts().isEmpty()) << "the database's refusal is shown";
}

class RecallRecords : public WorkActivityRecordsDb, public ::testing::WithParamInterface<ConfirmCase> {};

// Record 1 is opened first to see what happens to the screen. A Yes refills the list and lets the
// open record go, a No leaves both alone.
TEST_P(RecallRecords, TakesBackTheLoginsValidRecordsOnly) {
    const ConfirmCase& c = GetParam();
    if (c.bypass)
        bypassConfirmations();
    auto s = open();
    s->flxList()->select(rowOf(*s->flxList(), 1), 0);
    s->OpenEvent(1, false);
    prompts().clear();
    prompts().queueAnswer(c.answer);
    s->RecallEvents();
    if (!c.bypass) {
        ASSERT_EQ(test::MessageTexts().size(), 1);
        EXPECT_EQ(test::MessageTexts()[0], QStringLiteral("This action will recall all uncommitted events by setting "
                                                          "their status to 'Invalid'.  Do you wish to continue?"));
        EXPECT_EQ(lastPrompt()->title, QStringLiteral("Recall Events?        "));
    } else {
        EXPECT_TRUE(test::MessageTexts().isEmpty());
    }
    // Records 4 and 5 share one expectation because both belong to the login; that 5 would not
    // pass the check plays no part in a recall.
    const char* mine = c.done ? "I" : "V";
    EXPECT_EQ(status(4), QLatin1String(mine));
    EXPECT_EQ(status(5), QLatin1String(mine));
    EXPECT_EQ(status(6), QStringLiteral("V")) << "another user's";
    if (c.done) {
        // Back to "I", records 4 and 5 appear in the activity list. Record 6 is still "V" and
        // stays out of it.
        EXPECT_EQ(ids(*s->flxList()), (QStringList{"1", "2", "3", "4", "5", "7"}));
        EXPECT_EQ(s->Mode(), kEventNone);
        EXPECT_EQ(s->shownEventId(), -1);
    } else {
        EXPECT_EQ(ids(*s->flxList()), (QStringList{"1", "2", "3", "7"}));
        EXPECT_EQ(s->shownEventId(), 1) << "nothing changed";
        EXPECT_EQ(s->Mode(), kEventEdit);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, RecallRecords, kConfirmCases, CaseName());

class TakeOwnership : public WorkActivityRecordsDb, public ::testing::WithParamInterface<ConfirmCase> {};

// Record 3 belongs to another user, and no row is opened or selected first: the id alone says
// which record is taken over.
TEST_P(TakeOwnership, MakesTheLoginTheOwner) {
    const ConfirmCase& c = GetParam();
    if (c.bypass)
        bypassConfirmations();
    auto s = open();
    prompts().queueAnswer(c.answer);
    EXPECT_EQ(s->TakeEventOwnership(3), c.done);
    EXPECT_EQ(one(QStringLiteral("SELECT lastupdateuser FROM event WHERE eventid = 3")),
              c.done ? db().login() : QStringLiteral("somebody"));
    if (c.bypass) {
        EXPECT_TRUE(test::MessageTexts().isEmpty());
        return;
    }
    ASSERT_EQ(test::MessageTexts().size(), 1);
    EXPECT_EQ(test::MessageTexts()[0], QStringLiteral("This action will set the owner of the current record to ") +
                                           db().login() + QStringLiteral("\r\nDo you wish to proceed?"));
    EXPECT_EQ(lastPrompt()->title, QStringLiteral("Take Ownership"));
    EXPECT_EQ(lastPrompt()->icon, MsgIcon::Question);
}

INSTANTIATE_TEST_SUITE_P(Answers, TakeOwnership, kConfirmCases, CaseName());

// ---- committing ----

TEST_F(WorkActivityRecordsDb, TheTickedRecordsGoIntoTheHistoryAndThosePassedOverAreNamed) {
    auto s = open();
    ASSERT_TRUE(s->tabEvents()->setTab(kCommitTab));
    DataGrid* g = s->flxCommit();
    // The header and two records. Record 6 is "V" too, but belongs to another user and is not
    // offered for committing.
    ASSERT_EQ(g->rows(), 3) << "the login's records 4 and 5, ticked";
    // True although record 5 is passed over: a record that fails the check does not make the whole
    // commit fail.
    ASSERT_TRUE(s->CommitTickedEvents());
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(eventid::text, ',') FROM workhistory")), QStringLiteral("4"));
    // Record 4 is the only one on work order 102, so committing it leaves nothing open there.
    EXPECT_EQ(one(QStringLiteral("SELECT status FROM workrequest WHERE majorlocid = 'MAIN' AND workreqno = '102'")),
              QStringLiteral("C"))
        << "closed after its last record";
    EXPECT_EQ(status(5), QStringLiteral("V"));
    // Record 5 has no employee and is passed over; the message names its work order, 101. Only the
    // last message is compared, and value() gives an empty text if there was none.
    EXPECT_EQ(test::MessageTexts().value(test::MessageTexts().size() - 1),
              QStringLiteral("1 record was not committed and stays in the list. Work order: 101."));
    EXPECT_EQ(lastPrompt()->title, kProgramTitle);
}

// Nothing ticked is no error: the call gives true, writes nothing and says nothing.
TEST_F(WorkActivityRecordsDb, WithoutATickNothingIsCommitted) {
    auto s = open();
    ASSERT_TRUE(s->tabEvents()->setTab(kCommitTab));
    DataGrid* g = s->flxCommit();
    for (int r = 1; r < g->rows(); ++r)
        g->setCellChecked(r, 0, false);
    ASSERT_TRUE(s->CommitTickedEvents());
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM workhistory")), QStringLiteral("0"));
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

// ---- the road of a work order ----

// From the open work order list's Close to the work history: the record is
// made from the work order, the labour entered, saved, validated by the
// database and committed, which closes the work order.
TEST_F(WorkActivityRecordsDb, AClosedWorkOrderGoesFromTheListIntoTheHistory) {
    ini(QStringLiteral("Open Work Orders Filter"), QStringLiteral("UseFilter"), QStringLiteral("0"));
    ini(QStringLiteral("Open Work Orders Screen"), QStringLiteral("Columns"),
        QStringLiteral("<workreqno, <description"));
    ini(QStringLiteral("Open Work Orders Screen"), QStringLiteral("Column Names"),
        QStringLiteral("<Work Order|<Description"));
    auto s = open();
    // The hook is static and outlives this test, and it refers to a local variable. It stands in
    // for the link between the two windows, passing the number from the list to the screen under
    // test.
    frmOpenWorkOrdersList::closeInWorkActivity = [&s](const QString& number) { s->CloseWorkOrder(number, false); };
    // Clears the hook at the end of the block, also when an ASSERT leaves the test early. Declared
    // after s, it is destroyed before s, so the hook never refers to a screen that is gone.
    struct Reset {
        ~Reset() { frmOpenWorkOrdersList::closeInWorkActivity = nullptr; }
    } reset;
    auto list = std::make_unique<frmOpenWorkOrdersList>();
    list->Form_Load();
    // Both timers are stopped so that neither of them acts on the list in the middle of the test.
    list->tmrCheck()->stop();
    list->stateTimer()->stop();
    const int row = list->flxList()->findRow(QStringLiteral("103"), 1, 1, false, true);
    // Row 0 is the header, so only a row above it is a real hit.
    ASSERT_GT(row, 0) << "work order 103 is listed";
    list->flxList()->setRow(row);
    prompts().clear();
    // The answer to the list's own question before it hands the work order over.
    prompts().queueAnswer(MsgResult::Yes);
    list->CloseWorkOrder();
    ASSERT_EQ(s->Mode(), kEventEdit) << test::ShownMessages();
    const int id = s->CurrentEvent()->EventID;
    EXPECT_EQ(id, 101);
    EXPECT_EQ(status(id), QStringLiteral("I"));
    EXPECT_EQ(s->tabEvents()->tab(), kEventDetailsTab);
    EXPECT_EQ(s->flxList()->textMatrix(1, 0).toInt(), id) << "the new record leads the list";

    // The new record's time on site starts on the configured default; the
    // technician was there at half past ten in the morning, typed so.
    s->show();
    s->tmrEvent()->applyNow();
    auto* onSite = static_cast<TimePicker*>(s->field(QStringLiteral("txtTimeOnSite")));
    EXPECT_EQ(onSite->text(), QStringLiteral("11:59 PM"));
    onSite->setFocus();
    // Typing starts in the hour section, so 1030A is taken as hour, minute and half of the day in
    // turn. Tab then leaves the field, which must keep the time.
    onSite->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(onSite, QStringLiteral("1030A"));
    QTest::keyClick(onSite, Qt::Key_Tab);
    EXPECT_EQ(onSite->text(), QStringLiteral("10:30 AM"));

    // The labour: an hour and a quarter on the first of March, by 1001.
    static_cast<DateEdit*>(s->field(QStringLiteral("txtWorkDate")))->setDate(QDate(2024, 3, 1));
    static_cast<NumberEdit*>(s->field(QStringLiteral("txtWorktime")))->setValue(1);
    // One hour and 15 minutes are stored as 75 minutes, which is the number looked for in both
    // tables below.
    static_cast<NumberEdit*>(s->field(QStringLiteral("txtWorkTimeMin")))->setValue(15);
    setCode(*s, "txtAssignToID", QStringLiteral("1001"));
    typeAction(*s, QStringLiteral("Replaced the valve seat"));
    ASSERT_TRUE(s->RecordChanged());
    s->Action(QStringLiteral("save_event"));
    EXPECT_FALSE(s->RecordChanged()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT completetime || ' ' || action FROM event WHERE eventid = %1").arg(id)),
              QStringLiteral("75 Replaced the valve seat"));
    // A query with two places, the table first and the id second, so the same check can be made on
    // event and later on workhistory. The stored completedate carries the time on site as well,
    // which is why 10:30:00 appears twice in the result.
    const QString morning = QStringLiteral("SELECT timeonsite || ' ' || completedate FROM %1 WHERE eventid = %2");
    EXPECT_EQ(one(morning.arg(QStringLiteral("event")).arg(id)), QStringLiteral("10:30:00 2024-03-01 10:30:00"));

    s->Action(QStringLiteral("validate"));
    ASSERT_EQ(status(id), QStringLiteral("V")) << test::ShownMessages();
    EXPECT_TRUE(static_cast<QCheckBox*>(s->field(QStringLiteral("chkValid")))->isChecked());
    EXPECT_EQ(onSite->text(), QStringLiteral("10:30 AM")) << "the check reads it back as it was typed";
    EXPECT_EQ(one(morning.arg(QStringLiteral("event")).arg(id)), QStringLiteral("10:30:00 2024-03-01 10:30:00"));

    ASSERT_TRUE(s->tabEvents()->setTab(kCommitTab));
    // The commit list holds the tick first, then the id.
    auto committable = [&s, id] {
        // False both when the record is not in the list and when it is there without a tick. Here
        // the row loop needs no grid kept from before, since it asks the screen each time it is
        // called.
        DataGrid* g = s->flxCommit();
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, 1).toInt() == id)
                return g->cellChecked(r, 0);
        return false;
    };
    ASSERT_TRUE(committable()) << "valid, it waits in the commit list ticked";
    prompts().clear();
    s->Action(QStringLiteral("commit"));
    // A commit moves the record: its row leaves event and must be found in workhistory under the
    // same id, with work order and minutes unchanged.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM event WHERE eventid = %1").arg(id)), QStringLiteral("0"));
    EXPECT_EQ(
        one(QStringLiteral("SELECT workreqno || ' ' || completetime FROM workhistory WHERE eventid = %1").arg(id)),
        QStringLiteral("103 75"));
    EXPECT_EQ(one(morning.arg(QStringLiteral("workhistory")).arg(id)), QStringLiteral("10:30:00 2024-03-01 10:30:00"));
    EXPECT_EQ(one(QStringLiteral("SELECT status FROM workrequest WHERE majorlocid = 'MAIN' AND workreqno = '103'")),
              QStringLiteral("C"));
    EXPECT_FALSE(committable()) << "gone from the commit list";
    // The commit starts from the other tab, yet the activity list must have lost the record too.
    EXPECT_EQ(rowOf(*s->flxList(), id), -1) << "and from the activity list";
}

} // namespace
