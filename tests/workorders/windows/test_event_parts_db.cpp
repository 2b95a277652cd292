// The "Parts Used" editor of a work activity record over the database: a new
// record of the activity's work order or the record asked for, paging through
// the activity's parts (also after an add and after a delete), adds and saves
// stored and refused, the delete question, the part number check, the control
// states of each mode with the function keys that follow them, and the
// question before an edit is dropped. The window is saved as a screenshot.

#include "ModalScript.h"
#include "Prompts.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/StateTimer.h"
#include "workorders/windows/frmProcessWorkOrderDataParts.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;
using tandrel::test::WhenModalOpens;
using D = frmProcessWorkOrderDataParts;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Takes the first value of the answer. A query without rows gives an empty string, not a failure,
// so a missing row shows up as a mismatch in the comparison that uses it.
QString one(const QString& sql) { return db().query(sql).value(0); }

// At MAIN: activity 10 of work order 100 with three parts used (1, 2, 3 in
// the order of their dates), activity 20 of work order 101 with one (4), and
// activity 30 of work order 101 with none. NORTH keeps a part and an
// employee of its own.
const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, workrequest, workrequestcounter RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description) VALUES ('MAINT', 'Maintenance') ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, workgroupid) VALUES
    ('MAIN', '1001', 'O''Brien', 'Patrick', 'MAINT'), ('MAIN', '1003', 'Kowalski', 'Anna', 'MAINT'),
    ('NORTH', '2001', 'Fraser', 'Ian', 'MAINT')
    ON CONFLICT DO NOTHING;
INSERT INTO parts (majorlocid, partno, description, cost) VALUES
    ('MAIN', 'BLT-A42', 'V-belt A42', 9.60), ('MAIN', 'FLT-1', 'Filter', 12.50), ('NORTH', 'N-9', 'Door gasket', 3)
    ON CONFLICT (majorlocid, partno) DO UPDATE SET cost = excluded.cost, description = excluded.description;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, description) VALUES
    ('MAIN', '100', '2024-03-14 09:00', 'O', 'Room too hot'),
    ('MAIN', '101', '2024-03-15 10:00', 'O', 'Pump alarm');
INSERT INTO event (eventid, majorlocid, workreqno, employeeid, status) VALUES
    (10, 'MAIN', '100', '1001', 'I'), (20, 'MAIN', '101', '1003', 'I'), (30, 'MAIN', '101', '1003', 'I');
INSERT INTO partsused (partsusedid, partno, majorlocid, employeeid, workreqno, dateused, qty, qtycost, eventid) VALUES
    (1, 'BLT-A42', 'MAIN', '1001', '100', '2024-03-14', 2, 19.2, 10),
    (2, 'FLT-1', 'MAIN', '1003', '100', '2024-03-15', 1, 12.5, 10),
    (3, 'BLT-A42', 'MAIN', NULL, '100', '2024-03-16', 1, 9.6, 10),
    (4, 'FLT-1', 'MAIN', '1001', '101', '2024-03-15', 3, 37.5, 20);
SELECT setval(pg_get_serial_sequence('event', 'eventid'), 100);
SELECT setval(pg_get_serial_sequence('partsused', 'partsusedid'), 100);
)sql";

// Compared in full with what the editor shows, so the two blanks after "modified." are part of the
// expected text.
const QString kDiscardText =
    QStringLiteral("The current data has been modified.  Do you wish to continue without saving your changes?");

// Gives a stored row as one string to compare. concat_ws skips nulls, so a missing employee is
// written as "-" to keep the later columns in place: record 3 of the fixture reads
// "BLT-A42|-|100|2024-03-16|1|10". The cost is left out, so no test using this checks it.
QString partRow(int id) {
    return one(QStringLiteral("SELECT concat_ws('|', partno, coalesce(employeeid, '-'), workreqno, dateused, qty, "
                              "eventid) FROM partsused WHERE partsusedid = %1")
                   .arg(id));
}

// The parts-used ids of the editor's list, in order.
QStringList listIds(const D& d) {
    // An entry of the list is the id, a tab and the part number, so the text before the first tab
    // is the id: "101\tflt-1" gives "101". The order is kept, because the tests compare positions
    // as well as members.
    QStringList ids;
    for (const QString& text : d.partsList())
        ids << text.section(QLatin1Char('\t'), 0, 0);
    return ids;
}

// What a message box said, in one line: "title|text|buttons|icon".
QString describe(const PromptRecord& r) {
    // The two name tables are indexed with the numeric value of the enums, so their order has to
    // follow the order of the enumerators, and a new enumerator needs its name here.
    static const char* const buttons[] = {"Ok", "OkCancel", "YesNo", "YesNoCancel", "RetryCancel", "AbortRetryIgnore"};
    static const char* const icons[] = {"None", "Information", "Question", "Exclamation", "Critical"};
    return r.title + QLatin1Char('|') + r.text + QLatin1Char('|') + QLatin1String(buttons[int(r.buttons)]) +
           QLatin1Char('|') + QLatin1String(icons[int(r.icon)]);
}

// Covers everything recorded since the last clear(), which SetUp calls, so one test may collect
// the messages of several steps.
QStringList shown() {
    QStringList all;
    for (const PromptRecord& r : prompts().recorded())
        all << describe(r);
    return all;
}

// The control states the timer applied, one "name=on/off" each.
QStringList states(const D& d) {
    // The order is fixed: the six controls as listed below, then the buttons in toolbar order. The
    // expected lists of StateCase are compared whole and have to be written in the same order.
    QStringList out;
    const QList<QWidget*> controls = {d.txtWorkOrderNo(), d.txtPartNo(),   d.txtPartDesc(),
                                      d.txtDate(),        d.txtQuantity(), d.cboEmployee()};
    for (QWidget* w : controls)
        out << w->objectName() + (w->isEnabled() ? QStringLiteral("=on") : QStringLiteral("=off"));
    for (const QString& key : d.tlbParts()->keys())
        out << key + (d.tlbParts()->isButtonEnabled(key) ? QStringLiteral("=on") : QStringLiteral("=off"));
    return out;
}

// A toolbar button pressed as the user presses it, once the timer has set
// the states of this moment.
void press(D& d, const QString& key) {
    // Button states follow the mode and the changed flag only when the timer ticks, every 250 ms.
    // Running the tick here saves the wait; without it "save" could still be disabled right after
    // an edit.
    d.tmrPartsUsed()->applyNow();
    QToolButton* button = d.tlbParts()->button(key);
    // A failed ASSERT ends only this helper. The calling test goes on, and its own checks then
    // report what did not happen.
    ASSERT_NE(button, nullptr) << key.toStdString();
    ASSERT_TRUE(button->isEnabled()) << key.toStdString() << " is disabled";
    // click() on a disabled button does nothing and says nothing, which is why the state is
    // asserted first.
    button->click();
}

// Gives the tests the same starting rows, login and empty message record, and runs the editor's
// modal window for them through display(). The parameterised fixtures below derive from it and add
// only their case type.
class PartsEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture empties partsused and event and fills them again with fixed ids, so tests
        // may name records 1 to 4 directly. It also sets both sequences to 100, so a part added by
        // a test gets 101 or higher and cannot collide with them.
        db().exec(QString::fromUtf8(kFixture));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 0;
        // The prompt service is one instance for the whole program; without this, the messages of
        // an earlier test would be counted in this one.
        prompts().clear();
    }
    // The editor is a local variable of the test body and is destroyed before TearDown runs, so
    // the facade outlives it.
    void TearDown() override { gFacade.reset(); }

    // The message boxes shown while act worked the editor (its own closing
    // below left out).
    static inline QStringList seen;

    // Shows the editor and lets act work it while it is open; one that act
    // leaves open is closed by its close box, an edit let go. Returns
    // whether it was still open when act had finished.
    static bool display(D& d, int eventId, int partsUsedId, const std::function<void(D&)>& act) {
        // Both flags are set by the callback while Display is still running further down, so
        // capturing them by reference is sound.
        bool reached = false;
        bool open = false;
        // Registered before Display is called, because Display comes back only when the window is
        // closed; a later statement could not work the open editor.
        WhenModalOpens([&](QWidget* modal) {
            // If some other modal window comes up, act is skipped, but that window is still closed
            // below so that the run does not hang.
            reached = modal == &d;
            if (reached)
                act(d);
            seen = shown();
            // Read after act, which may have closed the window itself; only a window still open
            // needs closing here.
            open = modal->isVisible();
            if (open) {
                // The discard question defaults to No, which would keep the window open and
                // Display waiting, so Yes is queued for an edited record. An unedited one gets no
                // question, and an answer queued for it would be left over for a later prompt.
                if (d.changed())
                    prompts().queueAnswer(MsgResult::Yes);
                modal->close();
            }
        });
        d.Display(eventId, partsUsedId);
        // The checks of a test mostly sit inside act. Without this expectation, a window that
        // never opened would let such a test pass with nothing checked.
        EXPECT_TRUE(reached) << "the editor never opened modally";
        EXPECT_FALSE(d.isVisible()) << "Display returned with the editor open";
        return open;
    }

    // The fields of a part used as the user fills them in.
    static void fill(D& d, const QString& partNo, const QDate& date, int quantity, const QString& employee) {
        // The values are set through the widgets and not typed, so the part number check, which
        // belongs to leaving the field or pressing Enter, does not step in. The refusal cases need
        // this to bring an unknown part as far as the database.
        d.txtPartNo()->setText(partNo);
        d.txtDate()->setDate(date);
        d.txtQuantity()->setValue(quantity);
        SelectEmployeeComboByCode(*d.cboEmployee(), employee);
    }
};

// ---------------------------------------------------------------------------
// Opening.

TEST_F(PartsEditor, WithoutAnIdOpensANewRecordOfTheActivitysWorkOrder) {
    D d;
    display(d, 10, 0, [](D& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Parts Used"));
        EXPECT_FALSE(e.windowIcon().isNull());
        // The mask holds both hints, so either button being present fails the check.
        EXPECT_FALSE(e.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(e.minimumSize(), e.maximumSize()) << "a fixed border";
        EXPECT_EQ(e.mode(), D::kModeNew);
        EXPECT_FALSE(e.changed());
        // A position of -1 means that no entry of the list is shown; shown entries count from 1.
        EXPECT_EQ(e.position(), -1);
        // The activity's list is loaded for a new record too, which lets paging start from it.
        EXPECT_EQ(listIds(e), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(e.txtWorkOrderNo()->text(), QStringLiteral("100"));
        EXPECT_TRUE(e.txtPartNo()->text().isEmpty());
        EXPECT_TRUE(e.txtPartDesc()->text().isEmpty());
        EXPECT_EQ(e.txtDate()->date(), QDate::currentDate());
        EXPECT_EQ(e.txtDate()->text(), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
        EXPECT_EQ(e.txtQuantity()->value(), 0.0);
        EXPECT_EQ(e.txtQuantity()->text(), QStringLiteral("0"));
        EXPECT_EQ(e.cboEmployee()->listIndex(), -1);
        // The site's active employees of every work group.
        EXPECT_EQ(e.cboEmployee()->listCount(), 2);
        EXPECT_EQ(e.focusWidget(), e.txtPartNo()) << "the user types the part number first";
    });
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

TEST_F(PartsEditor, TheToolbarCarriesTheSixCommandsWithTheirKeys) {
    // The editor is not displayed in this test: the toolbar and the timer interval have to be
    // ready once the constructor is done.
    D d;
    const KeyedToolBar& bar = *d.tlbParts();
    EXPECT_EQ(bar.keys(), (QStringList{"new", "save", "delete", "refresh", "previous", "next"}));
    // Each button becomes one string, with "|no image" added only when its icon is missing. A
    // failure then prints which button differs and in what.
    QStringList faces;
    for (const QString& key : bar.keys())
        faces << bar.button(key)->text() + QLatin1Char('|') + bar.button(key)->toolTip() +
                     (bar.button(key)->icon().isNull() ? QStringLiteral("|no image") : QString());
    EXPECT_EQ(faces,
              (QStringList{"F2|New", "F3|Save", "F4|Delete", "F6|Refresh", "F10|Previous Record", "F11|Next Record"}));
    EXPECT_EQ(d.tmrPartsUsed()->timer()->interval(), 250);
}

TEST_F(PartsEditor, WithAnIdShowsThatRecord) {
    D d;
    display(d, 10, 2, [](D& e) {
        EXPECT_EQ(e.mode(), D::kModeEdit);
        EXPECT_FALSE(e.changed());
        // Record 2 is the second of the list 1, 2, 3. Id and position agree only because of the
        // fixture's ids; after an add, the position is 4 while the id is above 100.
        EXPECT_EQ(e.position(), 2);
        EXPECT_EQ(e.currentRecord().partsusedid, 2);
        EXPECT_EQ(e.txtWorkOrderNo()->text(), QStringLiteral("100"));
        EXPECT_EQ(e.txtPartNo()->text(), QStringLiteral("FLT-1"));
        EXPECT_EQ(e.txtPartDesc()->text(), QStringLiteral("Filter"));
        EXPECT_EQ(e.txtDate()->date(), QDate(2024, 3, 15));
        EXPECT_EQ(e.txtQuantity()->value(), 1.0);
        EXPECT_EQ(GetEmployeeComboCode(*e.cboEmployee()), QStringLiteral("1003"));
    });
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

// ---------------------------------------------------------------------------
// Control states: the mode's column, then the changed flag's rule.

struct StateCase {
    std::string name;
    int eventId;
    // 0 asks for a new record. 999 is an id the fixture does not hold, so the read finds nothing
    // and the editor ends up with no record.
    int partsUsedId;
    short mode;
    // Written in the order in which states() lists the controls and buttons.
    QStringList states;
};
// GoogleTest finds this overload by the argument's type and prints the case name in its reports in
// place of a dump of the object's bytes. The other case types have one for the same reason.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class PartsEditorStates : public PartsEditor, public ::testing::WithParamInterface<StateCase> {};

TEST_P(PartsEditorStates, FollowTheMode) {
    const StateCase& c = GetParam();
    D d;
    display(d, c.eventId, c.partsUsedId, [&](D& e) {
        // A failed ASSERT leaves only this lambda. display() carries on, closes the window and
        // lets Display return.
        ASSERT_EQ(e.mode(), c.mode);
        // All six buttons start enabled; the first tick applies the column.
        for (const QString& key : e.tlbParts()->keys())
            EXPECT_TRUE(e.tlbParts()->isButtonEnabled(key)) << key.toStdString();
        e.tmrPartsUsed()->applyNow();
        EXPECT_EQ(states(e), c.states);
    });
}

// "save" is off in all three rows because none of them has an edit; the edit cases cover that.
// "delete" and "refresh" need a stored record and are on only in the last row. The work order
// number and the description are never open for typing, while the paging buttons and "new" are on
// throughout.
INSTANTIATE_TEST_SUITE_P(
    Modes, PartsEditorStates,
    ::testing::Values(
        StateCase{"no_record",
                  10,
                  999,
                  D::kModeNone,
                  {"txtWorkOrderNo=off", "txtPartNo=off", "txtPartDesc=off", "txtDate=off", "txtQuantity=off",
                   "cboEmployee=off", "new=on", "save=off", "delete=off", "refresh=off", "previous=on", "next=on"}},
        StateCase{"new_record",
                  10,
                  0,
                  D::kModeNew,
                  {"txtWorkOrderNo=off", "txtPartNo=on", "txtPartDesc=off", "txtDate=on", "txtQuantity=on",
                   "cboEmployee=on", "new=on", "save=off", "delete=off", "refresh=off", "previous=on", "next=on"}},
        StateCase{"stored_record",
                  10,
                  2,
                  D::kModeEdit,
                  {"txtWorkOrderNo=off", "txtPartNo=on", "txtPartDesc=off", "txtDate=on", "txtQuantity=on",
                   "cboEmployee=on", "new=on", "save=off", "delete=on", "refresh=on", "previous=on", "next=on"}}),
    CaseName());

// Each edited field marks the record changed: "save" then stands enabled and
// "new" disabled, and their function keys follow the buttons.
struct EditCase {
    std::string name;
    // Has to move the field away from what record 2 holds, which is FLT-1, 15 March 2024, quantity
    // 1 and employee 1003, and to a value the database accepts, because the same test stores it
    // with F3.
    std::function<void(D&)> edit;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class PartsEditorEdits : public PartsEditor, public ::testing::WithParamInterface<EditCase> {};

TEST_P(PartsEditorEdits, EnableSaveAndDisableNew) {
    D d;
    display(d, 10, 2, [&](D& e) {
        // Puts the states of the unedited record in place first, so that the change seen after the
        // edit is due to the edit.
        e.tmrPartsUsed()->applyNow();
        GetParam().edit(e);
        EXPECT_TRUE(e.changed());
        // The changed flag is set at once, but the buttons follow only with the next tick, and the
        // function keys go by the buttons.
        e.tmrPartsUsed()->applyNow();
        EXPECT_TRUE(e.tlbParts()->isButtonEnabled(QStringLiteral("save")));
        EXPECT_FALSE(e.tlbParts()->isButtonEnabled(QStringLiteral("new")));
        // F2 does nothing while "new" is disabled: no question, no new record.
        e.txtQuantity()->setFocus();
        QTest::keyClick(e.txtQuantity(), Qt::Key_F2);
        EXPECT_EQ(e.mode(), D::kModeEdit);
        EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
        // F3 stores the edit; then "save" is disabled and "new" enabled.
        QTest::keyClick(e.txtQuantity(), Qt::Key_F3);
        EXPECT_FALSE(e.changed()) << test::ShownMessages();
        // The save has cleared the flag; another tick is needed before the two buttons swap back.
        e.tmrPartsUsed()->applyNow();
        EXPECT_FALSE(e.tlbParts()->isButtonEnabled(QStringLiteral("save")));
        EXPECT_TRUE(e.tlbParts()->isButtonEnabled(QStringLiteral("new")));
    });
    // Holds after the window is closed as well: the stored record counts as unchanged, so closing
    // it raises no question.
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PartsEditorEdits,
    ::testing::Values(EditCase{"part_number", [](D& e) { e.txtPartNo()->setText(QStringLiteral("BLT-A42")); }},
                      EditCase{"date", [](D& e) { e.txtDate()->setDate(QDate(2024, 3, 20)); }},
                      EditCase{"quantity", [](D& e) { e.txtQuantity()->setValue(2); }},
                      EditCase{"employee",
                               [](D& e) { SelectEmployeeComboByCode(*e.cboEmployee(), QStringLiteral("1001")); }}),
    CaseName());

// The date used typed as a day February does not have: the picker keeps it
// and the save is refused, instead of storing another day.
TEST_F(PartsEditor, AMistypedDateIsRefusedAndNotStoredAsAnotherDay) {
    // The stored date is read here, before the editor opens, and compared again at the end, so the
    // check rests on the row itself and not on a second copy of the fixture's date.
    const QString before = one(QStringLiteral("SELECT dateused FROM partsused WHERE partsusedid = 2"));
    D d;
    display(d, 10, 2, [&](D& e) {
        e.tmrPartsUsed()->applyNow();
        e.txtDate()->setFocus();
        // Typing starts in the month, and the digits then run on through the sections: 02, 31 and
        // 2024.
        e.txtDate()->setSelectedSection(QDateTimeEdit::MonthSection);
        QTest::keyClicks(e.txtDate(), QStringLiteral("02312024"));
        // Leaving the field is the moment at which the picker could have corrected the day; the
        // text has to stay as typed.
        QTest::keyClick(e.txtDate(), Qt::Key_Tab);
        EXPECT_EQ(e.txtDate()->text(), QStringLiteral("02/31/2024"));
        ASSERT_TRUE(e.changed());
        // The impossible date counts as an edit, and this tick enables "save". Without it F3 would
        // do nothing and no refusal would be seen.
        e.tmrPartsUsed()->applyNow();
        // Drops whatever was recorded so far, so that the one message found below comes from the
        // save.
        prompts().clear();
        QTest::keyClick(e.txtQuantity(), Qt::Key_F3);
        EXPECT_EQ(test::MessageTexts(), QStringList{"02/31/2024 is not a valid date."});
        EXPECT_TRUE(e.changed());
        // The Tab had moved the focus on; the refusal brings it back to the field to correct.
        EXPECT_TRUE(e.txtDate()->hasFocus());
    });
    EXPECT_EQ(one(QStringLiteral("SELECT dateused FROM partsused WHERE partsusedid = 2")), before);
}

// ---------------------------------------------------------------------------
// Paging through the activity's parts.

struct PageCase {
    std::string name;
    int eventId;
    int partsUsedId;
    // The key of the toolbar button, "next" or "previous", as press() takes it.
    QString key;
    QString message; // the one message shown, or none
    int shownAfter;  // the record shown afterwards; 0 for none
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PartsEditorPaging : public PartsEditor, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PartsEditorPaging, ShowsTheNeighbourOrSaysWhyNot) {
    const PageCase& c = GetParam();
    D d;
    display(d, c.eventId, c.partsUsedId, [&](D& e) {
        // Mode and position are noted before the press, because a refused step has to leave both
        // as they were, whatever they were.
        const short modeBefore = e.mode();
        const int positionBefore = e.position();
        press(e, c.key);
        // Without a stored record shown there is no id to compare, so the modes other than edit
        // count as 0, the value the cases use for "none".
        EXPECT_EQ(e.mode() == D::kModeEdit ? e.currentRecord().partsusedid : 0, c.shownAfter);
        if (c.message.isEmpty()) {
            EXPECT_EQ(e.mode(), D::kModeEdit);
            // indexOf counts from 0 and the position from 1: record 3 is found at index 2 and
            // stands at position 3.
            EXPECT_EQ(e.position(), listIds(e).indexOf(QString::number(c.shownAfter)) + 1);
            EXPECT_EQ(e.txtPartNo()->text(),
                      one(QStringLiteral("SELECT partno FROM partsused WHERE partsusedid = %1").arg(c.shownAfter)));
        } else {
            EXPECT_EQ(e.mode(), modeBefore) << "a refusal changes nothing";
            EXPECT_EQ(e.position(), positionBefore);
        }
    });
    const QStringList expected =
        c.message.isEmpty() ? QStringList() : QStringList{QStringLiteral("Tandrel|") + c.message + "|Ok|None"};
    // Compared whole, so an extra message fails the case just as a missing one does.
    EXPECT_EQ(seen, expected);
}

// For a record without a place in the list, "previous" depends on the mode. With a new or
// unreadable record it shows the first part, id 1. With a stored record of another activity, id 4
// of activity 20, it is refused and record 4 stays. "next" goes to id 1 in all of these cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartsEditorPaging,
    ::testing::Values(PageCase{"empty_list_next", 30, 0, "next", "There are no parts assigned to this event.", 0},
                      PageCase{"empty_list_previous", 30, 0, "previous", "There are no parts assigned to this event.",
                               0},
                      PageCase{"new_record_next_shows_the_first", 10, 0, "next", "", 1},
                      PageCase{"new_record_previous_shows_the_first", 10, 0, "previous", "", 1},
                      PageCase{"middle_next", 10, 2, "next", "", 3},
                      PageCase{"middle_previous", 10, 2, "previous", "", 1},
                      PageCase{"last_next", 10, 3, "next", "You are currently at the last record.", 3},
                      PageCase{"first_previous", 10, 1, "previous", "You are currently at the first record.", 1},
                      // A record of another activity is not in the list.
                      PageCase{"not_in_list_next_shows_the_first", 10, 4, "next", "", 1},
                      PageCase{"not_in_list_previous", 10, 4, "previous", "You are currently at the first record.", 4},
                      // A record that could not be read leaves no record shown.
                      PageCase{"unreadable_next_shows_the_first", 10, 999, "next", "", 1},
                      PageCase{"unreadable_previous_shows_the_first", 10, 999, "previous", "", 1}),
    CaseName());

// ---------------------------------------------------------------------------
// Adding and saving.

TEST_F(PartsEditor, AnAddedPartIsStoredAndBecomesTheLastOfTheList) {
    D d;
    display(d, 10, 0, [](D& e) {
        fill(e, QStringLiteral("flt-1"), QDate(2024, 3, 20), 4, QStringLiteral("1003"));
        EXPECT_TRUE(e.changed());
        press(e, QStringLiteral("save"));
        // An ASSERT, because a refused add leaves no stored record whose id the lines below could
        // use.
        ASSERT_EQ(e.mode(), D::kModeEdit) << test::ShownMessages();
        const int id = e.currentRecord().partsusedid;
        // The editor has to take over the id the database gave the new row, which is the highest
        // one because the sequence was set above the fixture's ids.
        EXPECT_EQ(id, one(QStringLiteral("SELECT max(partsusedid) FROM partsused")).toInt());
        EXPECT_EQ(partRow(id), QStringLiteral("FLT-1|1003|100|2024-03-20|4|10"));
        EXPECT_FALSE(e.changed());
        EXPECT_EQ(listIds(e), (QStringList{"1", "2", "3", QString::number(id)}));
        // The typed lower case stays in the list entry, while the stored row and partRow() show
        // "FLT-1".
        EXPECT_EQ(e.partsList().last(), QString::number(id) + QStringLiteral("\tflt-1"));
        EXPECT_EQ(e.position(), 4);
        EXPECT_EQ(e.txtPartDesc()->text(), QStringLiteral("Filter"));
        // The new part is the last of four, so "next" is refused and the record stays; this is the
        // single message expected at the end. "previous" then reaches record 3, which shows that
        // the add took its place behind it.
        press(e, QStringLiteral("next"));
        EXPECT_EQ(e.currentRecord().partsusedid, id);
        press(e, QStringLiteral("previous"));
        EXPECT_EQ(e.currentRecord().partsusedid, 3);
    });
    EXPECT_EQ(seen, QStringList{"Tandrel|You are currently at the last record.|Ok|None"});
}

TEST_F(PartsEditor, AStoredPartIsSavedWithItsChanges) {
    D d;
    display(d, 10, 2, [](D& e) {
        // All four fields differ from what record 2 holds, so a field missing from the update
        // would show in the row. Work order 100 and activity 10 have to come through unchanged.
        fill(e, QStringLiteral("BLT-A42"), QDate(2024, 3, 21), 5, QStringLiteral("1001"));
        press(e, QStringLiteral("save"));
        EXPECT_FALSE(e.changed()) << test::ShownMessages();
        EXPECT_EQ(e.mode(), D::kModeEdit);
        EXPECT_EQ(partRow(2), QStringLiteral("BLT-A42|1001|100|2024-03-21|5|10"));
        // Saved again with the new token.
        e.txtQuantity()->setValue(6);
        press(e, QStringLiteral("save"));
        EXPECT_FALSE(e.changed()) << test::ShownMessages();
        EXPECT_EQ(partRow(2), QStringLiteral("BLT-A42|1001|100|2024-03-21|6|10"));
    });
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

// What the database refuses comes back as a failed write: the fields, the
// mode and the changed flag stay for a correction, and nothing is stored.
struct RefusalCase {
    std::string name;
    int partsUsedId; // 0: an add
    QString partNo;
    int quantity;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PartsEditorRefusals : public PartsEditor, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PartsEditorRefusals, KeepTheFieldsTheModeAndTheChange) {
    const RefusalCase& c = GetParam();
    // The whole table is taken as text, one row per line. The ordering by the first column is
    // needed because a query without one may return the rows in another order.
    const QString before = db().query(QStringLiteral("SELECT * FROM partsused ORDER BY 1")).join(QLatin1Char('\n'));
    D d;
    display(d, 10, c.partsUsedId, [&](D& e) {
        // New for an add and edit for a save; a refusal must not turn one into the other.
        const short mode = e.mode();
        fill(e, c.partNo, QDate(2024, 3, 20), c.quantity, QStringLiteral("1001"));
        press(e, QStringLiteral("save"));
        EXPECT_EQ(e.mode(), mode);
        EXPECT_TRUE(e.changed());
        EXPECT_EQ(e.txtPartNo()->text(), c.partNo);
        EXPECT_EQ(e.txtQuantity()->value(), double(c.quantity));
        EXPECT_EQ(e.txtDate()->date(), QDate(2024, 3, 20));
        EXPECT_EQ(GetEmployeeComboCode(*e.cboEmployee()), QStringLiteral("1001"));
        // A refused add must not leave an entry behind, or paging would lead to a record that does
        // not exist.
        EXPECT_EQ(listIds(e), (QStringList{"1", "2", "3"}));
        e.tmrPartsUsed()->applyNow();
        EXPECT_TRUE(e.tlbParts()->isButtonEnabled(QStringLiteral("save"))) << "the user may save again";
    });
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM partsused ORDER BY 1")).join(QLatin1Char('\n')), before);
    // Only the number of messages is checked, since the wording comes from the database.
    EXPECT_EQ(seen.size(), 1) << "the database's refusal only: " << seen.join(QLatin1Char('\n')).toStdString();
}

// N-9 exists, but only for NORTH, so at MAIN it is refused as firmly as NOPE-1, which the fixture
// does not hold at all. A quantity of 0 is refused with a valid part, for an add and for a save.
INSTANTIATE_TEST_SUITE_P(Cases, PartsEditorRefusals,
                         ::testing::Values(RefusalCase{"add_of_a_part_kept_elsewhere", 0, "N-9", 1},
                                           RefusalCase{"add_of_no_quantity", 0, "FLT-1", 0},
                                           RefusalCase{"save_of_an_unknown_part", 2, "NOPE-1", 1},
                                           RefusalCase{"save_of_no_quantity", 2, "FLT-1", 0}),
                         CaseName());

// ---------------------------------------------------------------------------
// Deleting.

TEST_F(PartsEditor, TheDeleteAsksFirstAndNoKeepsTheRecord) {
    // The question's default is Yes, so without this queued answer the press would delete the row.
    prompts().queueAnswer(MsgResult::No);
    D d;
    display(d, 10, 2, [](D& e) {
        press(e, QStringLiteral("delete"));
        EXPECT_EQ(e.mode(), D::kModeEdit);
        EXPECT_EQ(e.txtPartNo()->text(), QStringLiteral("FLT-1"));
        EXPECT_EQ(listIds(e), (QStringList{"1", "2", "3"}));
    });
    EXPECT_EQ(seen, QStringList{"Delete Part|Are you sure you want to delete the current record?|YesNo|None"});
    EXPECT_EQ(partRow(2), QStringLiteral("FLT-1|1003|100|2024-03-15|1|10"));
}

// Yes is the default: the unanswered question deletes. Paging goes on from
// where the deleted record stood, and never runs past the shortened list.
struct DeleteCase {
    std::string name;
    int eventId;
    int partsUsedId;
    QString then;    // the key pressed after the delete
    int shownAfter;  // 0: none
    QString message; // the one message after the delete's question, or none
};
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class PartsEditorDelete : public PartsEditor, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(PartsEditorDelete, RemovesTheRowAndPagingGoesOn) {
    const DeleteCase& c = GetParam();
    D d;
    display(d, c.eventId, c.partsUsedId, [&](D& e) {
        const QStringList idsBefore = listIds(e);
        press(e, QStringLiteral("delete"));
        EXPECT_EQ(e.mode(), D::kModeNone);
        // The fields were emptied by the delete. That must not count as an edit, or closing the
        // window would raise the discard question.
        EXPECT_FALSE(e.changed());
        EXPECT_TRUE(e.txtPartNo()->text().isEmpty());
        EXPECT_TRUE(e.txtWorkOrderNo()->text().isEmpty());
        // The expected list is the old one without the deleted id, so the order of the remaining
        // entries is checked too.
        QStringList idsAfter = idsBefore;
        idsAfter.removeOne(QString::number(c.partsUsedId));
        EXPECT_EQ(listIds(e), idsAfter);
        // After this tick "delete" is off, so a second press has no record to act on.
        e.tmrPartsUsed()->applyNow();
        EXPECT_FALSE(e.tlbParts()->isButtonEnabled(QStringLiteral("delete")));
        press(e, c.then);
        EXPECT_EQ(e.mode() == D::kModeEdit ? e.currentRecord().partsusedid : 0, c.shownAfter);
    });
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partsused WHERE partsusedid = %1").arg(c.partsUsedId)),
              QStringLiteral("0"));
    QStringList expected{"Delete Part|Are you sure you want to delete the current record?|YesNo|None"};
    if (!c.message.isEmpty())
        expected << QStringLiteral("Tandrel|") + c.message + QStringLiteral("|Ok|None");
    EXPECT_EQ(seen, expected);
}

// Deleting 2 from 1, 2, 3 leaves 1, 3: "next" shows 3, which moved into the gap, and "previous"
// shows 1. Deleting 3 leaves 1, 2, and "next" shows 2 without the message about the last record.
// Deleting 1 leaves 2, 3, and "previous" shows 2. Deleting 4, the only part of activity 20, leaves
// nothing to show, hence the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartsEditorDelete,
    ::testing::Values(DeleteCase{"last_then_next_shows_the_new_last", 10, 3, "next", 2, ""},
                      DeleteCase{"last_then_previous", 10, 3, "previous", 2, ""},
                      DeleteCase{"middle_then_next_shows_the_one_that_followed", 10, 2, "next", 3, ""},
                      DeleteCase{"middle_then_previous", 10, 2, "previous", 1, ""},
                      DeleteCase{"first_then_previous_shows_the_new_first", 10, 1, "previous", 2, ""},
                      DeleteCase{"only_then_next", 20, 4, "next", 0, "There are no parts assigned to this event."}),
    CaseName());

// ---------------------------------------------------------------------------
// The part number check, when the field is left and on Enter.

struct CheckCase {
    std::string name;
    QString partNo;
    // True for Enter, which checks with the cursor still in the field; false for Tab, which checks
    // as the focus leaves.
    bool byEnter;
    QString description; // empty: refused
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class PartsEditorCheck : public PartsEditor, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(PartsEditorCheck, FillsTheDescriptionOrKeepsTheFocus) {
    const CheckCase& c = GetParam();
    D d;
    display(d, 10, 0, [&](D& e) {
        e.tmrPartsUsed()->applyNow();
        // The application has a focus widget only while one of its windows is active, and the
        // check depends on the focus really leaving the field.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
        e.txtPartNo()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), e.txtPartNo());
        QTest::keyClicks(e.txtPartNo(), c.partNo);
        QTest::keyClick(e.txtPartNo(), c.byEnter ? Qt::Key_Return : Qt::Key_Tab);
        // Handles events that are still posted, so the focus is looked at once it has settled.
        QApplication::processEvents();
        EXPECT_EQ(e.txtPartDesc()->text(), c.description);
        if (c.description.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), e.txtPartNo());
        } else if (!c.byEnter) {
            // Asked only after Tab; for an accepted Enter the test makes no claim about the focus.
            EXPECT_NE(QApplication::focusWidget(), e.txtPartNo()) << "the focus went on";
        }
    });
    const QStringList expected =
        c.description.isEmpty() ? QStringList{"Tandrel|Part Number is not valid|Ok|None"} : QStringList();
    // A refusal may speak only once, even though the focus leaves the field and comes back.
    EXPECT_EQ(seen, expected);
}

// The lower case "blt-a42" finds BLT-A42, so the check ignores case as the save does. N-9 belongs
// to NORTH and is refused at MAIN, and an empty field is refused as well when it is left.
INSTANTIATE_TEST_SUITE_P(Cases, PartsEditorCheck,
                         ::testing::Values(CheckCase{"known_part_left", "blt-a42", false, "V-belt A42"},
                                           CheckCase{"known_part_enter", "FLT-1", true, "Filter"},
                                           CheckCase{"part_kept_elsewhere_left", "N-9", false, ""},
                                           CheckCase{"unknown_part_enter", "ZZ-9", true, ""},
                                           CheckCase{"nothing_typed_left", "", false, ""}),
                         CaseName());

TEST_F(PartsEditor, TheCheckDoesNotRunWithoutARecord) {
    D d;
    display(d, 10, 999, [](D& e) {
        ASSERT_EQ(e.mode(), D::kModeNone);
        // Without a record the field is disabled and would take neither focus nor keys. It is
        // enabled by hand here, so the silence that follows comes from the check itself.
        e.txtPartNo()->setEnabled(true);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
        e.txtPartNo()->setFocus();
        QTest::keyClick(e.txtPartNo(), Qt::Key_Return);
        QTest::keyClick(e.txtPartNo(), Qt::Key_Tab);
        QApplication::processEvents();
    });
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

// ---------------------------------------------------------------------------
// An edit is not dropped without a question.

struct DiscardCase {
    std::string name;
    std::optional<MsgResult> answer; // none: the default button
    // Whether the window is gone after the test's own close(). When it is not, display() closes it
    // afterwards with a Yes.
    bool closes;
};
void PrintTo(const DiscardCase& c, std::ostream* os) { *os << c.name; }

class PartsEditorDiscard : public PartsEditor, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(PartsEditorDiscard, ClosingAsksFirst) {
    const DiscardCase& c = GetParam();
    // With no answer queued, the prompt falls back to its default button, which is what the last
    // case is about.
    if (c.answer)
        prompts().queueAnswer(*c.answer);
    D d;
    bool closed = false;
    display(d, 10, 2, [&](D& e) {
        e.txtQuantity()->setValue(7);
        e.close();
        closed = !e.isVisible();
    });
    EXPECT_EQ(closed, c.closes);
    // An ASSERT, because first() on an empty list is not allowed.
    ASSERT_FALSE(prompts().recorded().isEmpty());
    // Only the first message is compared. Where the close is refused, the later close by display()
    // asks the same question again, so the record then holds two.
    EXPECT_EQ(describe(prompts().recorded().first()),
              QStringLiteral("Save Changes?|") + kDiscardText + QStringLiteral("|YesNo|Question"));
    EXPECT_EQ(partRow(2), QStringLiteral("FLT-1|1003|100|2024-03-15|1|10")) << "nothing is stored";
}

INSTANTIATE_TEST_SUITE_P(Answers, PartsEditorDiscard,
                         ::testing::Values(DiscardCase{"yes", MsgResult::Yes, true},
                                           DiscardCase{"no", MsgResult::No, false},
                                           DiscardCase{"default_is_no", std::nullopt, false}),
                         CaseName());

TEST_F(PartsEditor, NewAndPagingAskBeforeAnEditIsDropped) {
    D d;
    display(d, 10, 2, [](D& e) {
        e.txtQuantity()->setValue(7);
        // Refused: the edit stays.
        prompts().queueAnswer(MsgResult::No);
        press(e, QStringLiteral("next"));
        // The refused step leaves record 2 on show with its edit, so the same button can be
        // pressed again below.
        EXPECT_EQ(e.currentRecord().partsusedid, 2);
        EXPECT_TRUE(e.changed());
        // Let go: the next record is shown.
        prompts().queueAnswer(MsgResult::Yes);
        press(e, QStringLiteral("next"));
        EXPECT_EQ(e.currentRecord().partsusedid, 3);
        EXPECT_FALSE(e.changed());
        // An unchanged record goes without a question.
        press(e, QStringLiteral("new"));
        EXPECT_EQ(e.mode(), D::kModeNew);
    });
    // Two questions for the two presses of "next". The "new" on unchanged record 3 adds none, and
    // neither does closing the untouched new record.
    EXPECT_EQ(test::MessageTexts(), (QStringList{kDiscardText, kDiscardText}));
    EXPECT_EQ(partRow(2), QStringLiteral("FLT-1|1003|100|2024-03-15|1|10"));
}

// A record gone since it was shown: the refresh, once the edit is let go,
// leaves an empty window that has nothing to save and can start a new one.
TEST_F(PartsEditor, ARefreshOfARecordGoneLeavesNothingToSave) {
    D d;
    display(d, 10, 2, [](D& e) {
        e.txtQuantity()->setValue(7);
        // Removes the row behind the editor's back, after it was read and edited; the editor
        // learns of it only when it reads again.
        db().exec(QStringLiteral("DELETE FROM partsused WHERE partsusedid = 2"));
        prompts().queueAnswer(MsgResult::Yes);
        press(e, QStringLiteral("refresh"));
        EXPECT_EQ(e.mode(), D::kModeNone);
        EXPECT_FALSE(e.changed());
        EXPECT_TRUE(e.txtPartNo()->text().isEmpty());
        e.tmrPartsUsed()->applyNow();
        EXPECT_TRUE(e.tlbParts()->isButtonEnabled(QStringLiteral("new")));
        EXPECT_FALSE(e.tlbParts()->isButtonEnabled(QStringLiteral("save")));
        press(e, QStringLiteral("new"));
        EXPECT_EQ(e.mode(), D::kModeNew);
        // The work order number comes back although the refresh had emptied the window, so the
        // editor must still know its activity after losing the record.
        EXPECT_EQ(e.txtWorkOrderNo()->text(), QStringLiteral("100"));
    });
    EXPECT_EQ(test::MessageTexts(), QStringList{kDiscardText}) << "one question, for the refresh";
}

// ---------------------------------------------------------------------------

TEST_F(PartsEditor, TheWindowIsSavedAsAScreenshot) {
    // mkpath also succeeds when the folder is already there, so repeated runs pass.
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    const QString shot = QDir::current().filePath(QStringLiteral("screenshots/frmProcessWorkOrderDataParts.png"));
    D d;
    display(d, 10, 1, [&](D& e) {
        // The buttons all start enabled; this tick makes the picture show the states of a stored
        // record.
        e.tmrPartsUsed()->applyNow();
        // save() tells whether this run wrote the picture; the file may already exist from an
        // earlier run.
        EXPECT_TRUE(e.grab().save(shot));
    });
    EXPECT_TRUE(QFileInfo::exists(shot));
}

} // namespace
