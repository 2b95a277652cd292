// The "History Parts" window over the database: the grid of a history
// record's parts with its blue total row (only from two parts), the row
// change that loads a part and the one that is refused over an unsaved edit,
// adds that take the history record's work order and employee (and what is
// sent when they are not taken or the record is not found), the cost of an
// added or corrected part, deletes, Cancel in each of its cases, the
// control states of each mode with their function keys, the permission of
// each command however it is started, and the question before closing. The
// window with two parts is saved as a screenshot.

#include "ModalScript.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/StateTimer.h"
#include "workorders/windows/frmHistoryParts.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;
using tandrel::test::WhenModalOpens;
using H = frmHistoryParts;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Gives the first line of a query's result. value() on the list returns an empty string when there
// is no such index, so a query without rows fails the caller's comparison instead of ending the
// test run.
QString one(const QString& sql) { return db().query(sql).value(0); }

// At MAIN: history record 1 (work order 100, employee 1001, from activity
// 501) with two parts, record 2 (work order 101, employee 1003) with one,
// record 3 (work order 101, no employee) with none. Parts BLT-A42 at 9.60
// and FLT-1 at 12.50; 1009 no longer works here; NORTH keeps a part of its
// own.
const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, workrequest, workrequestcounter RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description) VALUES ('MAINT', 'Maintenance') ON CONFLICT DO NOTHING;
DELETE FROM employee WHERE majorlocid = 'MAIN' AND employeeid = '1009';
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, workgroupid) VALUES
    ('MAIN', '1001', 'O''Brien', 'Patrick', 'MAINT'), ('MAIN', '1003', 'Kowalski', 'Anna', 'MAINT')
    ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, workgroupid, active) VALUES
    ('MAIN', '1009', 'Gone', 'Gary', 'MAINT', 'N');
INSERT INTO parts (majorlocid, partno, description, cost) VALUES
    ('MAIN', 'BLT-A42', 'V-belt A42', 9.60), ('MAIN', 'FLT-1', 'Filter', 12.50), ('NORTH', 'N-9', 'Door gasket', 3)
    ON CONFLICT (majorlocid, partno) DO UPDATE SET cost = excluded.cost, description = excluded.description;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, description) VALUES
    ('MAIN', '100', '2024-03-14 09:00', 'C', 'Room too hot'),
    ('MAIN', '101', '2024-03-15 10:00', 'C', 'Pump alarm');
INSERT INTO workhistory (workhistoryid, majorlocid, workreqno, employeeid, completedate, eventid) VALUES
    (1, 'MAIN', '100', '1001', '2024-03-16 10:00', 501),
    (2, 'MAIN', '101', '1003', '2024-03-17 11:00', 502),
    (3, 'MAIN', '101', NULL, '2024-03-18 12:00', 503);
INSERT INTO partsused (partsusedid, partno, majorlocid, employeeid, workreqno, dateused, qty, qtycost,
                       workhistoryid) VALUES
    (1, 'BLT-A42', 'MAIN', '1001', '100', '2024-03-14', 2, 19.2, 1),
    (2, 'FLT-1', 'MAIN', '1003', '100', '2024-03-15', 1, 12.5, 1),
    (3, 'FLT-1', 'MAIN', '1003', '101', '2024-03-16', 3, 37.5, 2);
SELECT setval(pg_get_serial_sequence('workhistory', 'workhistoryid'), 100);
SELECT setval(pg_get_serial_sequence('partsused', 'partsusedid'), 100);
UPDATE apppermission SET allow = true WHERE appgroupid = 1;
)sql";

// Compared as a whole, down to the two blanks between the sentences. This question belongs to
// dropping an edit while the window stays open; kCloseText is the one asked when the window itself
// is to close.
const QString kDiscardText =
    QStringLiteral("The current data has been modified.  Do you wish to continue without saving your changes?");
const QString kCloseText =
    QStringLiteral("The current data has been modified.  Do you wish to discard your changes and exit?");
// What a command shows when the user's group may not run it. The permission test expects it once
// for each attempt.
const QString kRefused = QStringLiteral("The current user is not allowed access to this feature.");

// "part|employee|work order|date used|qty|cost|event|history" of a stored part.
QString partRow(int id) {
    // concat_ws leaves out NULL arguments together with their separator, so the nullable employee
    // and event are turned into "-" to keep every later field in its place. The cost is printed
    // with the column's four decimals: part 1 of the fixture reads
    // "BLT-A42|1001|100|03/14/2024|2|19.2000|-|1".
    return one(QStringLiteral("SELECT concat_ws('|', partno, coalesce(employeeid, '-'), workreqno, "
                              "to_char(dateused, 'MM/DD/YYYY'), qty, qtycost, coalesce(eventid::text, '-'), "
                              "workhistoryid) FROM partsused WHERE partsusedid = %1")
                   .arg(id));
}

// The grid's rows below the header, the visible cells as drawn, "|" between.
QStringList gridRows(const H& h) {
    // Row 0 is the header and column 0 the hidden id, so both loops start at 1. The total row is
    // an ordinary grid row and is included: two parts give three entries. textDisplay gives the
    // formatted text, "$9.60" where the table holds 9.6.
    QStringList rows;
    const DataGrid* g = h.flxParts();
    for (int r = 1; r < g->rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < g->cols(); ++c)
            cells << g->textDisplay(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Returns the raw list entries, in which a tab separates the shown description from the code
// behind it, as in "Filter\tFLT-1". The code is what value() and setValue() work with.
QStringList comboRows(const CodeCombo& combo) {
    QStringList rows;
    for (int i = 0; i < combo.listCount(); ++i)
        rows << combo.list(i);
    return rows;
}

// "name=on/off" for the enabled state, and "+ro" for a read-only edit.
QStringList states(const H& h) {
    // The enabled states are set by the window's timer, not at the moment of an edit. Running it
    // here makes the result depend on the current mode and edit state and not on when the last
    // tick happened to fall.
    h.Timer1()->applyNow();
    QStringList out;
    // The order of this list is the order of the expected strings in the control state test, so a
    // control added here needs its entry at the same place in each of those lists.
    const QList<QWidget*> controls = {h.cboPartNo(), h.txtQty(),         h.txtDate(),     h.chkSameWorkOrd(),
                                      h.chkUseEmp(), h.txtWorkOrderNo(), h.cboEmployee(), h.flxParts(),
                                      h.cmdDelete(), h.cmdApply(),       h.cmdCancel(),   h.cmdNew()};
    for (QWidget* w : controls) {
        QString s = w->objectName() + (w->isEnabled() ? QStringLiteral("=on") : QStringLiteral("=off"));
        // Only widgets that derive from QLineEdit can get the "+ro" mark. A field may be enabled
        // and still read-only, which is what "txtQty=on+ro" stands for when no part is shown.
        if (auto* line = qobject_cast<QLineEdit*>(w); line && line->isReadOnly())
            s += QStringLiteral("+ro");
        out << s;
    }
    return out;
}

// Presses a button as the user does, once the timer has set this moment's
// states.
void press(H& h, QPushButton* button) {
    // click() on a disabled button does nothing, so without the assertion a wrong state would
    // surface much later as a puzzling value. The assertion leaves only this helper when it fails;
    // the calling test goes on.
    h.Timer1()->applyNow();
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString() << " is disabled";
    button->click();
}

// A function key pressed in the field that has the focus.
void key(H& h, QWidget* field, int k) {
    // A function key acts only while its command's button is enabled, so the states have to be
    // current before the key is sent, just as in press().
    h.Timer1()->applyNow();
    QTest::keyClick(field, Qt::Key(k));
}

// The addpartsused texts that a step sent.
QStringList sentAdds(const std::function<void()>& step) {
    // LoggedTexts carries out the step and gives back the SQL texts logged during it. The pattern
    // is anchored at the start and ends in a blank, so look-ups, reloads and procedures with a
    // longer name are left out.
    return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec addpartsused ")));
}

// Base of all tests here. SetUp rebuilds the rows before each test, so a test may change or delete
// them freely, and display() runs the test's steps inside the open modal window.
class HistoryParts : public ::testing::Test {
protected:
    // Runs once for each test suite, before its first SetUp. The order matters: the fixture's last
    // statement only switches on permission rows that exist for group 1, so the three buttons must
    // have been registered by then.
    static void SetUpTestSuite() {
        db().exec(QStringLiteral("SELECT tr_register_permission_objects(ARRAY['frmHistoryParts.cmdNew', "
                                 "'frmHistoryParts.cmdApply', 'frmHistoryParts.cmdDelete'])"));
    }
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        // Has to be the group the fixture allows and the permission test restricts. With another
        // number neither statement would concern the user of the window.
        OdbcConnectionInfo.AppGroupID = 1;
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        // Several tests expect an exact number of recorded messages, so nothing recorded or queued
        // by an earlier test may be left over.
        prompts().clear();
    }
    void TearDown() override { gFacade.reset(); }

    // The messages shown while the last display() was working, kept here so that a test can look
    // at them after the window has gone. Each call replaces the list, and it is taken before the
    // helper closes the window, so the question that closing may bring is not in it.
    static inline QStringList seen;

    // Shows the window on a history record and lets act work it while it is
    // open; a window act leaves open is closed by its close box, any edit
    // let go. Returns whether it was still open when act had finished.
    static bool display(H& h, int historyId, const std::function<void(H&)>& act) {
        bool reached = false;
        bool open = false;
        // Must be arranged before Display(), which returns only once the modal window has closed.
        // The callback runs while Display() is still waiting, so the locals it captures by
        // reference are alive.
        WhenModalOpens([&](QWidget* modal) {
            // Another dialog opening first would also arrive here. The steps are then skipped and
            // the dialog closed, and the expectation after Display() reports it.
            reached = modal == &h;
            if (reached) {
                h.Timer1()->applyNow();
                act(h);
            }
            seen = test::MessageTexts();
            // The steps may have closed the window themselves, as Cancel without changes does. In
            // that case nothing is left to close and false is returned.
            open = modal->isVisible();
            if (open) {
                // An edit left behind makes closing ask a question. The Yes is queued only then,
                // so that no unused answer remains for a later prompt.
                if (h.changed())
                    prompts().queueAnswer(MsgResult::Yes);
                modal->close();
            }
        });
        // The fixture numbers the events 501 to 503 for history records 1 to 3, so adding 500
        // gives the record's own event: record 1 is opened with 501.
        h.Display(historyId, 500 + historyId);
        EXPECT_TRUE(reached) << "the window never opened modally";
        EXPECT_FALSE(h.isVisible()) << "Display returned with the window open";
        return open;
    }
};

// ---------------------------------------------------------------------------
// Opening: the grid, the total row and the first part.

struct OpeningCase {
    // CaseName builds the last part of the test's name from this. It must differ between the cases
    // and consist of letters, digits or underscores, as googletest demands.
    std::string name;
    int historyId;
    QStringList rows;
    short mode;
    QString partShown; // the part combo's value
};

// Runs one test body over several history records. It inherits the whole fixture, including
// display() and the permission setup.
class HistoryPartsOpening : public HistoryParts, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(HistoryPartsOpening, ListsThePartsWithATotalOnlyFromTwo) {
    const OpeningCase& c = GetParam();
    H h;
    display(h, c.historyId, [&](H& w) {
        EXPECT_EQ(gridRows(w), c.rows);
        EXPECT_EQ(w.mode(), c.mode);
        EXPECT_FALSE(w.changed());
        EXPECT_EQ(w.cboPartNo()->value(), c.partShown);
        const DataGrid* g = w.flxParts();
        const int last = g->rows() - 1;
        // A total row comes on top of at least two parts, so the expected list has three or more
        // entries exactly when there is one. One part gives one entry. With no parts the last row
        // is the header, which "last > 0" keeps out of the check.
        EXPECT_EQ(last > 0 && g->isSubtotal(last), c.rows.size() > 2) << "a total row only from two parts";
        if (c.rows.size() > 2) {
            // These colour numbers hold blue in the highest of their three bytes, the reverse of
            // Qt's QRgb, so 0xFF0000 is blue here and not red.
            EXPECT_EQ(g->cellBackColor(last, 1), 0xFF0000u) << "blue";
            EXPECT_EQ(g->cellForeColor(last, 5), 0xFFFFFFu) << "white";
            EXPECT_TRUE(g->cellFontBold(last, 5));
        }
    });
    EXPECT_TRUE(seen.isEmpty()) << seen.join(QLatin1Char('\n')).toStdString();
}

// The extended cost is quantity times price, and the total is the sum of that column: 2 x 9.60 =
// 19.20, plus 1 x 12.50, gives 31.70. The quantities are not summed, so the cells between the
// label and the total stay empty.
INSTANTIATE_TEST_SUITE_P(Records, HistoryPartsOpening,
                         ::testing::Values(OpeningCase{"TwoParts",
                                                       1,
                                                       {"BLT-A42|V-belt A42|2|$9.60|$19.20",
                                                        "FLT-1|Filter|1|$12.50|$12.50", "Grand Total||||$31.70"},
                                                       H::kModeEdit,
                                                       "BLT-A42"},
                                           OpeningCase{
                                               "OnePart", 2, {"FLT-1|Filter|3|$12.50|$37.50"}, H::kModeEdit, "FLT-1"},
                                           OpeningCase{"NoParts", 3, {}, H::kModeNone, ""}),
                         CaseName{});

// Checks what is there right after loading, before anything is touched: the headers, both lists
// and the details of the first part.
TEST_F(HistoryParts, OpensWithItsCaptionHeadersListsAndFirstPart) {
    H h;
    display(h, 1, [](H& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("History Parts"));
        EXPECT_FALSE(w.windowIcon().isNull());
        EXPECT_EQ(w.workHistoryId(), 1);
        EXPECT_EQ(w.eventId(), 501);
        const DataGrid* g = w.flxParts();
        QStringList headers;
        for (int c = 0; c < g->cols(); ++c)
            headers << g->textMatrix(0, c);
        EXPECT_EQ(headers, (QStringList{"id", "Part No.", "Description", "Quantity", "Cost", "Ext. Cost"}));
        EXPECT_TRUE(g->colHidden(0));
        EXPECT_TRUE(g->cellFontBold(0, 1));
        EXPECT_EQ(g->colAlignment(3), DataGrid::Align::Right);
        // The codes BLT-A42 and FLT-1 would sort the other way round, so this order shows that the
        // description decides. N-9 belongs to NORTH and must be absent.
        EXPECT_EQ(comboRows(*w.cboPartNo()), (QStringList{"Filter\tFLT-1", "V-belt A42\tBLT-A42"}))
            << "the location's parts only, by description, the description shown";
        // Employee 1009 is stored with active = 'N' and is therefore missing here, although a part
        // may still name him.
        EXPECT_EQ(comboRows(*w.cboEmployee()), (QStringList{"Kowalski, Anna\t1003", "O'Brien, Patrick\t1001"}))
            << "active employees only, the name shown";
        // The first part in the details, both boxes cleared.
        EXPECT_EQ(w.cboPartNo()->text(), QStringLiteral("V-belt A42"));
        EXPECT_EQ(w.txtQty()->value(), 2);
        // This field shows the extended cost of the part, 2 x 9.60, and not the price of one
        // piece.
        EXPECT_DOUBLE_EQ(w.txtCost()->value(), 19.2);
        EXPECT_TRUE(w.txtCost()->isReadOnly()) << "the cost is the database's";
        EXPECT_EQ(w.txtDate()->date(), QDate(2024, 3, 14));
        EXPECT_EQ(w.txtWorkOrderNo()->text(), QStringLiteral("100"));
        EXPECT_EQ(w.cboEmployee()->value(), QStringLiteral("1001"));
        EXPECT_FALSE(w.chkSameWorkOrd()->isChecked());
        EXPECT_FALSE(w.chkUseEmp()->isChecked());
    });
}

// ---------------------------------------------------------------------------
// Row changes.

TEST_F(HistoryParts, ARefusedRowChangeKeepsTheEditedRow) {
    // Tries two rows with the answer No and one with Yes. After a No, the grid, the details, the
    // mode and the edit must all be as they were; otherwise the next save would write the typed
    // quantity to the wrong part.
    H h;
    display(h, 1, [](H& w) {
        DataGrid* g = w.flxParts();
        w.txtQty()->setValue(7);
        ASSERT_TRUE(w.changed());

        // The answer is queued before the selection because the question is asked and answered
        // inside select(); by the next line the outcome is settled.
        prompts().queueAnswer(MsgResult::No);
        g->select(2, 1);
        EXPECT_EQ(g->row(), 1) << "the grid stays on the edited row";
        EXPECT_EQ(w.txtQty()->value(), 7) << "the edit is kept";
        EXPECT_EQ(w.cboPartNo()->value(), QStringLiteral("BLT-A42"));
        EXPECT_EQ(w.mode(), H::kModeEdit);
        EXPECT_TRUE(w.changed());
        ASSERT_EQ(prompts().recorded().size(), 1);
        EXPECT_EQ(prompts().recorded().first().text, kDiscardText);
        EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Save Changes?"));
        EXPECT_EQ(prompts().recorded().first().icon, MsgIcon::Question);

        // The total row would drop the edit as well.
        prompts().queueAnswer(MsgResult::No);
        // With two parts, row 3 is the total row.
        g->select(3, 1);
        EXPECT_EQ(g->row(), 1);
        EXPECT_EQ(w.txtQty()->value(), 7);

        prompts().queueAnswer(MsgResult::Yes);
        g->select(2, 1);
        EXPECT_EQ(g->row(), 2);
        EXPECT_EQ(w.currentRecord()->partsusedid, 2);
        EXPECT_EQ(w.cboPartNo()->value(), QStringLiteral("FLT-1"));
        EXPECT_EQ(w.cboEmployee()->value(), QStringLiteral("1003"));
        EXPECT_EQ(w.mode(), H::kModeEdit);
        EXPECT_FALSE(w.changed());
    });
    // Yes gave the 7 up and did not save it, so part 1 still has the quantity from the fixture.
    EXPECT_EQ(partRow(1), QStringLiteral("BLT-A42|1001|100|03/14/2024|2|19.2000|-|1")) << "nothing stored";
}

// The total row belongs to no part, so selecting it leaves no current record and resets the
// fields: no part, quantity 0, today's date. The window fills these fields itself, and that must
// not count as an edit, or the way back to row 2 would bring the discard question.
TEST_F(HistoryParts, TheTotalRowEmptiesTheDetailsWithoutAsking) {
    H h;
    display(h, 1, [](H& w) {
        w.flxParts()->select(3, 1);
        EXPECT_EQ(w.mode(), H::kModeBusy);
        EXPECT_EQ(w.currentRecord(), nullptr);
        EXPECT_EQ(w.cboPartNo()->listIndex(), -1);
        EXPECT_EQ(w.txtQty()->value(), 0);
        EXPECT_EQ(w.txtWorkOrderNo()->text(), QString());
        EXPECT_EQ(w.txtDate()->date(), QDate::currentDate());
        EXPECT_FALSE(w.changed()) << "the window's own clearing is no edit";
        EXPECT_TRUE(prompts().recorded().isEmpty());
        // Back to a part.
        w.flxParts()->select(2, 1);
        EXPECT_EQ(w.mode(), H::kModeEdit);
        EXPECT_EQ(w.cboPartNo()->value(), QStringLiteral("FLT-1"));
    });
}

// ---------------------------------------------------------------------------
// Adding.

TEST_F(HistoryParts, AnAddTakesTheHistoryRecordsWorkOrderAndEmployeeAndThePartsPrice) {
    // Follows one add from F5 to the stored row. The work order and employee come from history
    // record 2, the cost from the part's price, and afterwards the grid is read again with the
    // first part selected.
    H h;
    QStringList sent;
    display(h, 2, [&](H& w) {
        EXPECT_EQ(gridRows(w).size(), 1) << "one part, no total row";
        key(w, w.flxParts(), Qt::Key_F5);
        EXPECT_EQ(w.mode(), H::kModeNew);
        EXPECT_TRUE(w.chkSameWorkOrd()->isChecked());
        EXPECT_TRUE(w.chkUseEmp()->isChecked());
        // Row 0 is the header, so no stored part is selected while a new one is being entered.
        EXPECT_EQ(w.flxParts()->row(), 0);
        EXPECT_EQ(w.txtWorkOrderNo()->text(), QString());
        w.cboPartNo()->setValue(QStringLiteral("BLT-A42"));
        w.txtQty()->setValue(4);
        // What the boxes beside the ticked check boxes say is not taken.
        w.txtWorkOrderNo()->setText(QStringLiteral("999"));
        ASSERT_TRUE(w.changed());
        // The save runs inside sentAdds so that the text of the call can be examined as well as
        // its result in the table.
        sent = sentAdds([&] { press(w, w.cmdApply()); });
        EXPECT_FALSE(w.changed()) << test::ShownMessages();
        // 4 x 9.60 = 38.40 for the new part, and 37.50 + 38.40 = 75.90 for the total.
        EXPECT_EQ(gridRows(w), (QStringList{"FLT-1|Filter|3|$12.50|$37.50", "BLT-A42|V-belt A42|4|$9.60|$38.40",
                                            "Grand Total||||$75.90"}))
            << "the second part brings the total row";
        EXPECT_EQ(w.mode(), H::kModeEdit) << "the first part shown again";
        // The selection returns to the first row of the grid, part 3 of the fixture, and does not
        // stay with the part just added.
        EXPECT_EQ(w.currentRecord()->partsusedid, 3);
    });
    EXPECT_TRUE(seen.isEmpty()) << seen.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(sent.size(), 1);
    // Record 2 holds employee 1003 and work order 101; the 999 typed into the box must not appear.
    EXPECT_TRUE(sent.first().contains(QStringLiteral("@employeeid = '1003', @workreqno = '101'")))
        << sent.first().toStdString();
    // The window was opened with event 502, yet an added part is sent without an event. The stored
    // row below shows the same as "-".
    EXPECT_TRUE(sent.first().contains(QStringLiteral("@eventid = NULL"))) << sent.first().toStdString();
    EXPECT_TRUE(sent.first().contains(QStringLiteral("@workhistoryid = 2"))) << sent.first().toStdString();
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    EXPECT_TRUE(sent.first().contains(QStringLiteral("@dateused = '") + today + QLatin1Char('\'')))
        << sent.first().toStdString();
    // The fixture sets the sequence to 100, so the first part added in a test gets the id 101.
    EXPECT_EQ(partRow(101), QStringLiteral("BLT-A42|1003|101|%1|4|38.4000|-|2").arg(today))
        << "the part's price times the quantity";
}

// With the employee box cleared, the combo decides what is sent. The work order box stays ticked,
// so its value still comes from the history record.
TEST_F(HistoryParts, AnAddWithTheEmployeeBoxClearedSendsTheChoiceOrNull) {
    struct Case {
        const char* name;
        QString employee;
        QString sent;
    };
    const Case cases[] = {{"none chosen", {}, QStringLiteral("@employeeid = Null")},
                          {"one chosen", QStringLiteral("1001"), QStringLiteral("@employeeid = '1001'")}};
    // The fixture is not loaded again between the two cases, so a part stored by the first is
    // still there in the second. Only the texts sent are compared, and those do not depend on it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        H h;
        QStringList sent;
        display(h, 1, [&](H& w) {
            press(w, w.cmdNew());
            // New has ticked the box, so this one click clears it.
            w.chkUseEmp()->click();
            EXPECT_TRUE(w.cboEmployee()->isEnabled()) << "a cleared box lets the employee be chosen";
            w.cboPartNo()->setValue(QStringLiteral("FLT-1"));
            w.txtQty()->setValue(1);
            w.cboEmployee()->setValue(c.employee);
            sent = sentAdds([&] { press(w, w.cmdApply()); });
        });
        ASSERT_EQ(sent.size(), 1);
        // contains() minds letter case: a missing employee is sent as "Null", whereas the event in
        // the test above is sent as "NULL".
        EXPECT_TRUE(sent.first().contains(c.sent)) << sent.first().toStdString();
        EXPECT_TRUE(sent.first().contains(QStringLiteral("@workreqno = '100'"))) << sent.first().toStdString();
    }
}

// Both boxes stay ticked, but with the history record gone there is nothing to take from it. The
// typed 555 and 1003 are sent in its place, the database refuses the part, and the entry stays on
// screen.
TEST_F(HistoryParts, WithoutTheHistoryRecordTheTypedValuesAreSentAndARefusalKeepsTheNewPart) {
    H h;
    QStringList sent;
    display(h, 3, [&](H& w) {
        press(w, w.cmdNew());
        w.cboPartNo()->setValue(QStringLiteral("FLT-1"));
        w.txtQty()->setValue(2);
        w.txtWorkOrderNo()->setText(QStringLiteral("555"));
        w.cboEmployee()->setValue(QStringLiteral("1003"));
        // Someone removed the history record meanwhile: the look-up finds none.
        db().exec(QStringLiteral("DELETE FROM workhistory WHERE workhistoryid = 3"));
        // The record has to disappear after the window opened and before this press, because the
        // look-up belongs to the save and not to the opening.
        sent = sentAdds([&] { press(w, w.cmdApply()); });
        EXPECT_EQ(w.mode(), H::kModeNew) << "the refused part is still being entered";
        EXPECT_TRUE(w.changed());
        EXPECT_EQ(w.cboPartNo()->value(), QStringLiteral("FLT-1"));
        EXPECT_EQ(w.txtWorkOrderNo()->text(), QStringLiteral("555"));
    });
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().contains(QStringLiteral("@employeeid = '1003', @workreqno = '555'")))
        << sent.first().toStdString();
    // One message is the database's refusal. The question about the entry still open comes later,
    // when display() closes the window, and so is not counted.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().contains(QStringLiteral("Work history record 3 does not exist")))
        << seen.first().toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partsused WHERE workhistoryid = 3")), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Correcting, deleting, cancelling and closing.

TEST_F(HistoryParts, ACorrectedQuantityIsStoredAtThePartsPrice) {
    // The user changes only the quantity, and the cost follows from the part's price: 5 x 9.60 =
    // 48.00. F3 does the same as the Apply button.
    H h;
    display(h, 1, [](H& w) {
        w.txtQty()->setValue(5);
        key(w, w.txtQty(), Qt::Key_F3);
        EXPECT_FALSE(w.changed()) << test::ShownMessages();
        EXPECT_EQ(w.mode(), H::kModeEdit);
        EXPECT_EQ(gridRows(w).first(), QStringLiteral("BLT-A42|V-belt A42|5|$9.60|$48.00"));
    });
    EXPECT_EQ(partRow(1), QStringLiteral("BLT-A42|1001|100|03/14/2024|5|48.0000|-|1"));
}

TEST_F(HistoryParts, ASaveOverAnotherUsersChangeIsRefusedAndTheEditKept) {
    H h;
    display(h, 1, [](H& w) {
        // Runs while the window already holds part 1, so the window's copy becomes outdated. The
        // timestamp is moved by a full second to make sure that it differs from the one the window
        // read.
        db().exec(QStringLiteral("UPDATE partsused SET qty = 3, qtycost = 28.8, "
                                 "lastupdatedate = lastupdatedate + interval '1 second' WHERE partsusedid = 1"));
        w.txtQty()->setValue(5);
        press(w, w.cmdApply());
        EXPECT_EQ(test::MessageTexts().size(), 1) << "the database's refusal";
        // After a refusal the edit stays pending with its 5. Had the window counted as unchanged,
        // the typed value could be lost without a question.
        EXPECT_TRUE(w.changed());
        EXPECT_EQ(w.mode(), H::kModeEdit);
        EXPECT_EQ(w.txtQty()->value(), 5);
    });
    EXPECT_EQ(partRow(1), QStringLiteral("BLT-A42|1001|100|03/14/2024|3|28.8000|-|1")) << "the other change stays";
}

TEST_F(HistoryParts, AStoredEmployeeTheListDoesNotOfferIsShownAndKept) {
    // Done before the window opens, so that the part is loaded with an employee who is not in the
    // combo's list.
    db().exec(QStringLiteral("UPDATE partsused SET employeeid = '1009' WHERE partsusedid = 2"));
    H h;
    display(h, 1, [](H& w) {
        w.flxParts()->select(2, 1);
        EXPECT_EQ(w.cboEmployee()->value(), QStringLiteral("1009"));
        EXPECT_FALSE(w.cboEmployee()->text().isEmpty());
        // Showing a code that the list lacks must not mark the part as edited. Otherwise merely
        // selecting this row would bring the discard question on leaving it.
        EXPECT_FALSE(w.changed());
        w.txtQty()->setValue(2);
        press(w, w.cmdApply());
        EXPECT_FALSE(w.changed()) << test::ShownMessages();
    });
    // If the combo had given back an empty value for the unlisted code, this save would have
    // removed the employee. The cost is 2 x 12.50 = 25.
    EXPECT_EQ(partRow(2), QStringLiteral("FLT-1|1009|100|03/15/2024|2|25.0000|-|1"))
        << "the employee who has left stays the part's";
}

// Goes through three deletes: one answered No, one carried out with F2, and one of a part that is
// no longer in the table.
TEST_F(HistoryParts, DeleteAsksAndARefusedDeleteLeavesThePartShown) {
    H h;
    display(h, 1, [](H& w) {
        prompts().queueAnswer(MsgResult::No);
        press(w, w.cmdDelete());
        ASSERT_EQ(prompts().recorded().size(), 1);
        EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("Do you wish to delete the current record?"));
        EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Delete Record???"));
        EXPECT_EQ(w.mode(), H::kModeEdit);
        // Two parts and the total row.
        EXPECT_EQ(gridRows(w).size(), 3);

        prompts().queueAnswer(MsgResult::Yes);
        key(w, w.flxParts(), Qt::Key_F2);
        EXPECT_EQ(gridRows(w), QStringList{"FLT-1|Filter|1|$12.50|$12.50"}) << "one part left, no total row";
        EXPECT_EQ(w.mode(), H::kModeEdit);
        EXPECT_FALSE(w.changed());

        // Someone else deleted the part meanwhile.
        db().exec(QStringLiteral("DELETE FROM partsused WHERE partsusedid = 2"));
        // Drops the two questions asked so far, so that the count below covers this last attempt
        // alone.
        prompts().clear();
        prompts().queueAnswer(MsgResult::Yes);
        press(w, w.cmdDelete());
        // The part remains in the details although its row is gone, because the failed delete does
        // not clear or reload them.
        EXPECT_EQ(w.mode(), H::kModeEdit);
        EXPECT_FALSE(w.changed());
        EXPECT_EQ(test::MessageTexts().size(), 2) << "the question and the database's refusal";
    });
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partsused WHERE workhistoryid = 1")), QStringLiteral("0"));
}

// Cancel does one of three things depending on the state: it drops a new part, reloads an edited
// one, or closes the window when nothing is pending. The steps lead through these states in turn.
TEST_F(HistoryParts, CancelDropsANewPartThenReloadsAnEditThenCloses) {
    H h;
    const bool open = display(h, 1, [](H& w) {
        press(w, w.cmdNew());
        w.cboPartNo()->setValue(QStringLiteral("FLT-1"));
        w.txtQty()->setValue(9);
        // The key goes to the widget inside the combo that really takes the focus. Qt's own combo
        // box opens its list on F4, so this also shows that the key reaches Cancel from there.
        key(w, w.cboPartNo()->focusTarget(), Qt::Key_F4);
        EXPECT_EQ(w.mode(), H::kModeNone);
        EXPECT_FALSE(w.changed());
        EXPECT_EQ(w.cboPartNo()->listIndex(), -1);
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partsused")), QStringLiteral("3")) << "nothing stored";

        // After the dropped part no row is loaded, so a part has to be selected before there is
        // anything to edit.
        w.flxParts()->select(1, 1);
        w.txtQty()->setValue(8);
        press(w, w.cmdCancel());
        EXPECT_EQ(w.mode(), H::kModeEdit);
        EXPECT_FALSE(w.changed());
        EXPECT_EQ(w.txtQty()->value(), 2) << "the stored part again";
        EXPECT_TRUE(w.isVisible());

        press(w, w.cmdCancel());
        EXPECT_FALSE(w.isVisible()) << "Cancel without changes closes";
        // The window object belongs to the test and outlives its closing, so its widgets can still
        // be read here.
        EXPECT_EQ(w.cboPartNo()->listCount(), 0) << "the combos are emptied on closing";
        EXPECT_EQ(w.cboEmployee()->listCount(), 0);
    });
    EXPECT_FALSE(open);
    EXPECT_TRUE(seen.isEmpty()) << seen.join(QLatin1Char('\n')).toStdString();
}

// Uses the window's own close path instead of Cancel. No must stop the closing and keep the edit;
// display() then closes the window with a Yes, and the last check shows that the edit was not
// saved on the way.
TEST_F(HistoryParts, ClosingOverAnEditAsksAndNoKeepsTheWindow) {
    H h;
    display(h, 1, [](H& w) {
        w.txtWorkOrderNo()->setText(QStringLiteral("101"));
        prompts().queueAnswer(MsgResult::No);
        w.close();
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(prompts().recorded().size(), 1);
        EXPECT_EQ(prompts().recorded().first().text, kCloseText);
        EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Confirm Cancel"));
        EXPECT_EQ(prompts().recorded().first().icon, MsgIcon::Question);
        EXPECT_TRUE(w.changed());
    });
    EXPECT_EQ(partRow(1), QStringLiteral("BLT-A42|1001|100|03/14/2024|2|19.2000|-|1"));
}

// ---------------------------------------------------------------------------
// Control states and permissions.

TEST_F(HistoryParts, TheTimerSetsTheControlsByModeAndChange) {
    // Walks one window through an unchanged part, a changed one, a new part and no part, comparing
    // the whole set of controls each time.
    H h;
    display(h, 1, [](H& w) {
        EXPECT_EQ(states(w), (QStringList{"cboPartNo=on", "txtQty=on", "txtDate=on", "chkSameWorkOrd=on",
                                          "chkUseEmp=on", "txtWorkOrderNo=on", "cboEmployee=on", "flxParts=on",
                                          "cmdDelete=on", "cmdApply=off", "cmdCancel=on", "cmdNew=on"}))
            << "mode 0, unchanged";
        w.txtQty()->setValue(3);
        EXPECT_EQ(states(w), (QStringList{"cboPartNo=on", "txtQty=on", "txtDate=on", "chkSameWorkOrd=on",
                                          "chkUseEmp=on", "txtWorkOrderNo=on", "cboEmployee=on", "flxParts=on",
                                          "cmdDelete=off", "cmdApply=on", "cmdCancel=on", "cmdNew=off"}))
            << "mode 0, changed";
        // New is off while an edit is pending, so the key must be ignored; otherwise it would
        // throw the edit away.
        key(w, w.txtQty(), Qt::Key_F5);
        EXPECT_EQ(w.mode(), H::kModeEdit) << "F5 acts only while New is enabled";
        // Reloads the part so that nothing is pending, which press() needs in order to find New
        // enabled.
        press(w, w.cmdCancel());
        press(w, w.cmdNew());
        EXPECT_EQ(states(w), (QStringList{"cboPartNo=on", "txtQty=on", "txtDate=on", "chkSameWorkOrd=on",
                                          "chkUseEmp=on", "txtWorkOrderNo=on", "cboEmployee=on", "flxParts=off",
                                          "cmdDelete=off", "cmdApply=off", "cmdCancel=on", "cmdNew=off"}))
            << "mode 1: the mode row makes the boxes beside the ticked check boxes usable again";
        // New left the box ticked, so the first click clears it and the second ticks it again. Two
        // clicks are needed because the lock is set by the act of ticking, after the mode's own
        // states have been applied.
        w.chkSameWorkOrd()->click();
        w.chkSameWorkOrd()->click();
        EXPECT_TRUE(w.txtWorkOrderNo()->isReadOnly()) << "a tick locks the work order box";
        EXPECT_EQ(w.txtWorkOrderNo()->palette().color(QPalette::Base), QColor(192, 192, 192));
        press(w, w.cmdCancel());
        // With no part shown, the quantity and work order fields stay enabled but read-only, while
        // the date, the combos and the check boxes are disabled. The grid and New remain usable as
        // the ways out of this mode.
        EXPECT_EQ(states(w), (QStringList{"cboPartNo=off", "txtQty=on+ro", "txtDate=off", "chkSameWorkOrd=off",
                                          "chkUseEmp=off", "txtWorkOrderNo=on+ro", "cboEmployee=off", "flxParts=on",
                                          "cmdDelete=off", "cmdApply=off", "cmdCancel=on", "cmdNew=on"}))
            << "mode 3";
    });
}

TEST_F(HistoryParts, EachCommandChecksItsOwnButtonHoweverItIsStarted) {
    // Takes two of the three commands away from the user's group. The fixture allows everything
    // again before the next test.
    db().exec(QStringLiteral("UPDATE apppermission SET allow = false WHERE appgroupid = 1 AND appobjectid IN "
                             "(SELECT appobjectid FROM appobject WHERE objectname IN ('frmHistoryParts.cmdApply', "
                             "'frmHistoryParts.cmdNew'))"));
    // F3 is pressed with the focus in the quantity field, so that field is registered as well: the
    // command has to be judged by its button, not by the control it was started from.
    db().exec(QStringLiteral("SELECT tr_register_permission_objects(ARRAY['frmHistoryParts.txtQty'])"));
    H h;
    display(h, 1, [](H& w) {
        w.txtQty()->setValue(6);
        // A missing permission does not disable the button. The press goes through and the refusal
        // comes from the command, as it does for the key.
        press(w, w.cmdApply());
        w.txtQty()->setFocus();
        key(w, w.txtQty(), Qt::Key_F3);
        EXPECT_EQ(test::MessageTexts(), (QStringList{kRefused, kRefused}));
        EXPECT_TRUE(w.changed());
        // Cancel reloads the part, which turns New on again. Without that, F5 would be ignored for
        // the pending edit and would never reach the permission check.
        press(w, w.cmdCancel());
        prompts().clear();
        key(w, w.flxParts(), Qt::Key_F5);
        EXPECT_EQ(test::MessageTexts(), QStringList{kRefused});
        EXPECT_EQ(w.mode(), H::kModeEdit);
    });
    EXPECT_EQ(partRow(1), QStringLiteral("BLT-A42|1001|100|03/14/2024|2|19.2000|-|1"));
}

// ---------------------------------------------------------------------------

TEST_F(HistoryParts, Screenshot) {
    // mkpath also succeeds when the folder is already there. The path is relative to the directory
    // the tests are run from.
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    const QString shot = QDir::current().filePath(QStringLiteral("screenshots/frmHistoryParts.png"));
    H h;
    display(h, 1, [&](H& w) {
        w.Timer1()->applyNow();
        // Lets pending layout and paint events finish, so that the picture shows the window in its
        // final state.
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(shot));
    });
    EXPECT_TRUE(QFileInfo::exists(shot));
}

} // namespace
