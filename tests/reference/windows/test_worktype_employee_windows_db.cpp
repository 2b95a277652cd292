// The work type and employee windows against the database: what they carry
// beyond a code list (the work type's defaults, flags, work time and third
// search box; the employee's details, password, work groups, Change ID, time
// sheet and the timer's rules for its two commands).

#include "LocationSession.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/NumberEdit.h"
#include "reference/windows/frmEmployee.h"
#include "reference/windows/frmWorkType.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <ostream>
#include <string>

using namespace tandrel;
using tandrel::test::LocationSession;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }
// Reads one value as text, so a query that checks several fields must fold them into one column.
// Fields that may be NULL go through coalesce first: concat_ws would leave a NULL out and shift
// the later values, and || would turn the whole result into NULL.
QString one(const QString& sql) { return db().query(sql).value(0); }
// Texts of the message boxes recorded so far. An input prompt is not among them though
// prompts().recorded() counts it, so after a successful Change ID this list is empty while
// recorded() is not.
QStringList messages() { return test::MessageTexts(); }

// CASCADE also empties the tables that refer to these, so no order of deletion is needed. majorloc
// is not listed, which is why the fixture inserts its sites with ON CONFLICT DO NOTHING.
const char* const kCleanup = R"sql(
TRUNCATE worktype, priority, utilitycode, workclass, failurecode, employee, workgroup CASCADE;
)sql";

// Work types: CM with every default, flag and a work time; PM whose default
// priority is inactive. Employees at MAIN, one whose work group is retired,
// and one at NORTH.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO priority (priorityid, description, active) VALUES ('1', 'Emergency', 'Y'), ('2', 'Urgent', 'Y'),
    ('9', 'Retired', 'N');
INSERT INTO utilitycode (utilitycodeid, description) VALUES ('ELEC', 'Electrical'), ('WATER', 'Water');
INSERT INTO workclass (workclassid, description) VALUES ('REP', 'Repair'), ('INS', 'Inspection');
INSERT INTO failurecode (failurecodeid, description) VALUES ('ADJ', 'Adjusted'), ('REPL', 'Replaced');
INSERT INTO worktype (worktypeid, description, workcode, priorityid, utilitycodeid, workclassid, failurecodeid,
                      worequired, allowparts, showsignature, showonqrt, defaultworktime) VALUES
    ('CM', 'Corrective', 'CM1', '2', 'ELEC', 'REP', 'REPL', 1, 1, 0, 1, 45),
    ('PM', 'Preventive', 'PM1', '9', NULL, NULL, NULL, 0, 0, 0, 0, 0);
INSERT INTO workgroup (workgroupid, description, active) VALUES ('BIOMED', 'Biomedical', 'Y'),
    ('HVAC', 'Heating', 'Y'), ('OLD', 'Closed shop', 'N');
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, loginname, workgroupid, rate, palmpilotsn,
                      active, defaultlocation, synclog) VALUES
    ('MAIN', '1001', 'Byrne', 'Helen', 'hbyrne', 'BIOMED', 12.5, 'SN-1001', 'Y', 1,
     E'2026-12-01 07:02 sync started\n2026-12-01 07:03 3 work orders received'),
    ('MAIN', '1002', 'Devlin', 'Mark', NULL, 'HVAC', 0, NULL, 'Y', 0, NULL),
    ('MAIN', '1003', 'Quinn', 'Rosa', NULL, 'OLD', 0, NULL, 'Y', 0, NULL),
    ('NORTH', '2001', 'Fraser', 'Ian', NULL, 'HVAC', 0, NULL, 'Y', 0, NULL);
UPDATE apppermission SET allow = true WHERE appgroupid = 1;
)sql";

// Takes one right away from group 1. The fixture grants that group everything, so a test names
// just what it wants refused. The name goes into the SQL as it is and must not contain a quote. A
// name without an appobject row makes the subquery NULL and the update changes nothing, which then
// shows as a missing refusal in the test.
void refuse(const QString& objectName) {
    db().exec(QStringLiteral("UPDATE apppermission SET allow = false WHERE appgroupid = 1 AND appobjectid = "
                             "(SELECT appobjectid FROM appobject WHERE objectname = '%1')")
                  .arg(objectName));
}

// Stands in for a user's pick: the entry is selected by its code, then picked is emitted by hand
// with the index that selection gave. The order matters, since listIndex() is read for the signal.
void choose(CodeCombo* combo, const QString& code) {
    SelectComboByCode(*combo, code);
    emit combo->picked(combo->listIndex());
}

// Shared by both windows. The helpers work through the common MaintenanceFrame pointer, while a
// test keeps the concrete type that open() returns. The usual order is open, search, edit, Apply,
// with a tick after each step so that the timer's work is done before anything is checked.
class Windows : public ::testing::Test {
protected:
    void SetUp() override { session.begin(kCleanup, kFixture, QStringLiteral("MAIN")); }
    // The window goes before the session ends, so it never outlives the session it was opened in.
    // If it is already gone the QPointer gives null, and deleting null does nothing.
    void TearDown() override {
        delete window.data();
        session.end();
    }
    // Creates the window, loads it and runs the timer once. The pointer is stored before
    // Form_Load, so TearDown owns the window from the start and tick() can reach it. Tests must
    // not keep the returned pointer beyond their own body.
    template <class W> W* open() {
        auto* w = new W;
        window = w;
        w->Form_Load();
        tick();
        return w;
    }
    // Runs the state timer's work at once instead of waiting for its interval, so what depends on
    // the timer can be checked on the next line without an event loop or a delay.
    void tick() {
        if (window)
            window->stateTimer()->tick();
    }
    // Sets the code box and searches. Without an argument the box is emptied, so a code from an
    // earlier search does not linger; the other search boxes keep what they hold and still narrow
    // the result.
    void search(const QString& code = {}) {
        window->searchCode()->setText(code);
        window->Search();
        tick();
    }
    // Sends real key presses, which go in at the cursor and join what the field holds: " work"
    // turns "Preventive" into "Preventive work". To replace a value the caller must clear the
    // field or select its text first.
    void type(QWidget* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
        tick();
    }
    // One string per record, its cells joined by a bar, as in "CM|Corrective|CM1". Row 0 is
    // skipped as the heading, so entry 0 of the result is grid row 1.
    QStringList gridRows() const {
        QStringList rows;
        for (int r = 1; r < window->grid()->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < window->grid()->cols(); ++c)
                cells << window->grid()->textMatrix(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    LocationSession session;
    // Turns null by itself when the window is destroyed, which is what tick() and TearDown rely
    // on.
    QPointer<MaintenanceFrame> window;
};

// ---- work types ----

TEST_F(Windows, AWorkTypeShowsItsDefaultsFlagsAndWorkTimeAndKeepsADefaultItsListCannotShow) {
    auto* w = open<frmWorkType>();
    // Only active entries are offered, by description.
    EXPECT_EQ(w->defaultCombo(frmWorkType::Priority)->listCount(), 2);
    // Both work types are found and the first of them, CM, is shown without a click; the field
    // checks below depend on that.
    search();
    EXPECT_EQ(gridRows(), (QStringList{"CM|Corrective|CM1", "PM|Preventive|PM1"}));
    EXPECT_EQ(w->workCodeField()->text(), QStringLiteral("CM1"));
    EXPECT_EQ(GetComboCode(*w->defaultCombo(frmWorkType::Priority)), QStringLiteral("2"));
    EXPECT_EQ(w->defaultCombo(frmWorkType::Priority)->text(), QStringLiteral("Urgent"));
    EXPECT_EQ(GetComboCode(*w->defaultCombo(frmWorkType::UtilityCode)), QStringLiteral("ELEC"));
    EXPECT_EQ(GetComboCode(*w->defaultCombo(frmWorkType::WorkClass)), QStringLiteral("REP"));
    EXPECT_EQ(GetComboCode(*w->defaultCombo(frmWorkType::ActionCode)), QStringLiteral("REPL"));
    EXPECT_TRUE(w->woRequiredBox()->isChecked());
    EXPECT_TRUE(w->allowPartsBox()->isChecked());
    EXPECT_FALSE(w->showSignatureBox()->isChecked());
    EXPECT_TRUE(w->showOnQrtBox()->isChecked());
    EXPECT_EQ(w->workTimeField()->value(), 45);
    // Filling the fields from a record must not count as an edit.
    EXPECT_FALSE(w->changed());

    // Clear takes a default away; the flags and the work time go as shown.
    w->clearButton(frmWorkType::UtilityCode)->click();
    EXPECT_TRUE(w->changed());
    w->showSignatureBox()->click();
    w->woRequiredBox()->click();
    // Selected first so that 90 replaces the 45 shown instead of being typed beside it.
    w->workTimeField()->selectAll();
    type(w->workTimeField(), QStringLiteral("90"));
    choose(w->defaultCombo(frmWorkType::ActionCode), QStringLiteral("ADJ"));
    w->Apply();
    tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    // In the expected text priority 2, class REP and the parts flag are untouched, the cleared
    // utility code reads "-", the action code went from REPL to ADJ, worequired from 1 to 0,
    // showsignature from 0 to 1 and the work time from 45 to 90.
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws(',', priorityid, coalesce(utilitycodeid, '-'), workclassid, "
                                 "failurecodeid, worequired, allowparts, showsignature, showonqrt, defaultworktime) "
                                 "FROM worktype WHERE worktypeid = 'CM'")),
              QStringLiteral("2,-,REP,ADJ,0,1,1,1,90"));

    // PM's priority is inactive: none shows, and a change of something else
    // keeps it.
    w->grid()->setRow(2);
    // The row is set in code, so the click is emitted by hand to have the record of that row
    // shown.
    emit w->grid()->click();
    tick();
    EXPECT_EQ(w->codeField()->text(), QStringLiteral("PM"));
    // Priority 9 is not among the active entries offered, so there is nothing to select.
    EXPECT_EQ(w->defaultCombo(frmWorkType::Priority)->listIndex(), -1);
    type(w->descField(), QStringLiteral(" work"));
    w->Apply();
    tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    // An empty combo is therefore not the same as a cleared one: saving the description has to
    // write 9 back, although the combo shows nothing. Taking the code from the combo alone would
    // lose it.
    EXPECT_EQ(one(QStringLiteral("SELECT description || '|' || priorityid FROM worktype WHERE worktypeid = 'PM'")),
              QStringLiteral("Preventive work|9"));
    // Clear then stores it without one.
    w->clearButton(frmWorkType::Priority)->click();
    w->Apply();
    tick();
    EXPECT_EQ(one(QStringLiteral("SELECT coalesce(priorityid, 'none') FROM worktype WHERE worktypeid = 'PM'")),
              QStringLiteral("none"));

    // A priority added meanwhile is offered when the list drops down; the
    // chosen one stays chosen.
    w->grid()->setRow(1);
    emit w->grid()->click();
    tick();
    db().exec(QStringLiteral("INSERT INTO priority (priorityid, description) VALUES ('3', 'Routine')"));
    // The signal makes the list reload. The new row names no active value, so its being offered
    // rests on the column's default. By description the list becomes Emergency, Routine, Urgent,
    // which moves Urgent from index 1 to 2; the selection must therefore follow the code and not
    // the index.
    emit w->defaultCombo(frmWorkType::Priority)->dropDownOpening();
    EXPECT_EQ(w->defaultCombo(frmWorkType::Priority)->listCount(), 3);
    EXPECT_EQ(GetComboCode(*w->defaultCombo(frmWorkType::Priority)), QStringLiteral("2"));
    LocationSession::shot(w, "work-type", QSize(820, 480));
}

TEST_F(Windows, TheWorkCodeBoxNarrowsTheSearchAndEnterInItSearches) {
    auto* w = open<frmWorkType>();
    EXPECT_TRUE(w->searchWorkCode()->isEnabled());
    // Letters are put in upper case as they are typed, and the asterisk is accepted.
    type(w->searchWorkCode(), QStringLiteral("pm*"));
    EXPECT_EQ(w->searchWorkCode()->text(), QStringLiteral("PM*"));
    w->searchWorkCode()->clear();
    type(w->searchWorkCode(), QStringLiteral(" PM "));
    // The search is started by the key itself, not by calling Search(). The blanks typed around PM
    // are dropped, and PM finds the work code PM1 without an asterisk.
    QTest::keyClick(w->searchWorkCode(), Qt::Key_Return);
    tick();
    EXPECT_EQ(gridRows(), QStringList{"PM|Preventive|PM1"});
    EXPECT_EQ(w->searchWorkCode()->text(), QStringLiteral("PM"));
    // Locked with the other search boxes while a work type is added.
    w->New();
    tick();
    EXPECT_FALSE(w->searchWorkCode()->isEnabled());
}

TEST_F(Windows, ANewWorkTypeIsAddedWithItsDefaultsAndDeletedWithoutANewSearch) {
    auto* w = open<frmWorkType>();
    search();
    w->New();
    tick();
    // A new entry starts without defaults, flags or work time.
    EXPECT_EQ(w->defaultCombo(frmWorkType::Priority)->listIndex(), -1);
    EXPECT_FALSE(w->woRequiredBox()->isChecked());
    EXPECT_EQ(w->workTimeField()->value(), 0);
    // The code and the work code are typed in lower case and expected as INS and IN2, while the
    // description keeps its case.
    type(w->codeField(), QStringLiteral("ins"));
    type(w->descField(), QStringLiteral("Inspection"));
    type(w->workCodeField(), QStringLiteral("in2"));
    choose(w->defaultCombo(frmWorkType::WorkClass), QStringLiteral("INS"));
    w->allowPartsBox()->click();
    type(w->workTimeField(), QStringLiteral("30"));
    w->Apply();
    tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    // The added entry stands at the top of the grid. In code order it would come between CM and
    // PM.
    EXPECT_EQ(gridRows().value(0), QStringLiteral("INS|Inspection|IN2"));
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws(',', workcode, coalesce(priorityid, '-'), workclassid, allowparts, "
                                 "defaultworktime) FROM worktype WHERE worktypeid = 'INS'")),
              QStringLiteral("IN2,-,INS,1,30"));
    // The search results behind the grid are keyed by code and hold the row's cells separated by
    // tabs. Adding and deleting must keep them in step with the grid.
    EXPECT_EQ(w->results().Item(QStringLiteral("INS")), QStringLiteral("INS\tInspection\tIN2"));

    // The answer is queued beforehand because Delete asks for confirmation within the call, and
    // nobody is there to answer it.
    prompts().queueAnswer(MsgResult::Yes);
    w->Delete();
    tick();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM worktype WHERE worktypeid = 'INS'")), QStringLiteral("0"));
    EXPECT_EQ(gridRows(), (QStringList{"CM|Corrective|CM1", "PM|Preventive|PM1"}));
    EXPECT_FALSE(w->results().Contains(QStringLiteral("INS")));
}

TEST_F(Windows, AWorkTimeBeyond600IsRefusedWithWhatWasTypedKept) {
    auto* w = open<frmWorkType>();
    search();
    w->workTimeField()->selectAll();
    // 601 is the first value past the upper limit. The field takes it as typed, and the refusal
    // comes with Apply.
    type(w->workTimeField(), QStringLiteral("601"));
    w->Apply();
    tick();
    EXPECT_EQ(messages(), QStringList{"The work time must be a whole number from 0 to 600."});
    // The edit is still pending after a refusal, so the user can correct the value and apply
    // again.
    EXPECT_TRUE(w->changed());
    EXPECT_EQ(w->workTimeField()->text(), QStringLiteral("601"));
    EXPECT_EQ(one(QStringLiteral("SELECT defaultworktime FROM worktype WHERE worktypeid = 'CM'")),
              QStringLiteral("45"));
}

TEST_F(Windows, TheWorkTypesFurtherDetailsFollowTheMode) {
    auto* w = open<frmWorkType>();
    // A selection of the fields, of different kinds, taken through three states: before a search,
    // with a work type shown, and after a search that finds nothing.
    const QList<QWidget*> further{w->workCodeField(),
                                  w->woRequiredBox(),
                                  w->showOnQrtBox(),
                                  w->defaultCombo(frmWorkType::ActionCode),
                                  w->clearButton(frmWorkType::Priority),
                                  w->workTimeField()};
    for (QWidget* c : further)
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    search();
    for (QWidget* c : further)
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    // No work type matches ZZ, so the fields have to be disabled again after having been enabled,
    // not merely start out that way.
    search(QStringLiteral("ZZ"));
    for (QWidget* c : further)
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
}

// ---- employees ----

TEST_F(Windows, AnEmployeeIsShownOnBothPagesWithoutItsPassword) {
    auto* w = open<frmEmployee>();
    EXPECT_EQ(w->stateTimer()->timer()->interval(), 100);
    EXPECT_EQ(w->searchCode()->maxLength(), 10);
    EXPECT_EQ(w->searchDesc()->maxLength(), 25);
    // With no employee shown the details are disabled, the status list too.
    for (QWidget* c : std::initializer_list<QWidget*>{w->lastNameField(), w->passwordField(), w->workGroupCombo(),
                                                      w->rateField(), w->statusList(), w->defaultLocationBox()})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    search();
    EXPECT_TRUE(w->statusList()->isEnabled());
    EXPECT_EQ(gridRows(), (QStringList{"1001|Byrne|Helen", "1002|Devlin|Mark", "1003|Quinn|Rosa"}));
    EXPECT_EQ(w->codeField()->objectName(), QStringLiteral("fldEmployeeid"));
    EXPECT_EQ(w->codeField()->text(), QStringLiteral("1001"));
    EXPECT_EQ(w->lastNameField()->text(), QStringLiteral("Byrne"));
    EXPECT_EQ(w->loginNameField()->text(), QStringLiteral("hbyrne"));
    EXPECT_EQ(GetComboCode(*w->workGroupCombo()), QStringLiteral("BIOMED"));
    // Stored as 12.5; the field adds the currency sign and the second decimal.
    EXPECT_EQ(w->rateField()->text(), QStringLiteral("$12.50"));
    EXPECT_EQ(w->serialNumberField()->text(), QStringLiteral("SN-1001"));
    EXPECT_TRUE(w->defaultLocationBox()->isChecked());
    EXPECT_EQ(w->statusText(), QStringLiteral("Active"));
    EXPECT_EQ(w->passwordField()->echoMode(), QLineEdit::Password);
    // Left empty for an employee already stored. An empty field on Apply means that the password
    // stays as it is.
    EXPECT_TRUE(w->passwordField()->text().isEmpty());
    EXPECT_TRUE(w->syncLogBox()->isReadOnly());
    EXPECT_TRUE(w->syncLogBox()->toPlainText().contains(QStringLiteral("3 work orders received")));
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    LocationSession::shot(w, "employee-details", QSize(860, 500));
    w->detailTabs()->setCurrentIndex(1);
    LocationSession::shot(w, "employee-sync-log", QSize(860, 500));
}

TEST_F(Windows, TypingOnlyAnIdAddsNothingAndTheAddShowsTheStoredLoginName) {
    auto* w = open<frmEmployee>();
    search();
    w->New();
    tick();
    // An id alone does not count as a change, so the Apply that follows stores nothing, shows no
    // message and leaves the window adding.
    type(w->codeField(), QStringLiteral("1010"));
    EXPECT_FALSE(w->changed());
    w->Apply();
    tick();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee WHERE employeeid = '1010'")), QStringLiteral("0"));
    EXPECT_EQ(w->mode(), MaintenanceFrame::Adding);

    type(w->lastNameField(), QStringLiteral("O'Hara"));
    type(w->firstNameField(), QStringLiteral("Siobhan"));
    // Typed with blanks around it. What the field must show afterwards is read back from the
    // database further down, so the test does not fix how the name is tidied.
    type(w->loginNameField(), QStringLiteral("  sohara "));
    type(w->passwordField(), QStringLiteral("Tr0ub4dor"));
    choose(w->workGroupCombo(), QStringLiteral("HVAC"));
    type(w->rateField(), QStringLiteral("21.75"));
    w->Apply();
    tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(gridRows().value(0), QStringLiteral("1010|O'Hara|Siobhan"));
    // The cast to two decimals makes the text comparison independent of how the column's own type
    // prints 21.75.
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws(',', lastname, workgroupid, rate::numeric(8,2), majorlocid) FROM "
                                 "employee WHERE employeeid = '1010'")),
              QStringLiteral("O'Hara,HVAC,21.75,MAIN"));
    // The login name as the database stored it; the password only as a
    // hash, and the field empty again.
    EXPECT_EQ(w->loginNameField()->text(),
              one(QStringLiteral("SELECT loginname FROM employee WHERE employeeid = '1010'")));
    const QString hash = one(QStringLiteral("SELECT passwordhash FROM employee WHERE employeeid = '1010'"));
    EXPECT_FALSE(hash.isEmpty());
    // Also catches a stored value that merely has the typed password somewhere inside it.
    EXPECT_FALSE(hash.contains(QStringLiteral("Tr0ub4dor")));
    EXPECT_TRUE(w->passwordField()->text().isEmpty());
    EXPECT_FALSE(w->changed());

    // A change without a new password keeps the hash.
    type(w->firstNameField(), QStringLiteral("e"));
    w->Apply();
    tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    // Compared with the very hash read before, so both hashing the empty field anew and dropping
    // the hash would fail; with a NULL hash the whole joined text would be NULL.
    EXPECT_EQ(one(QStringLiteral("SELECT firstname || '|' || passwordhash FROM employee WHERE employeeid = '1010'")),
              QStringLiteral("Siobhane|") + hash);
}

TEST_F(Windows, ANegativeRateIsRefusedWithWhatWasTypedKept) {
    auto* w = open<frmEmployee>();
    search();
    // Emptied first, or -5 would be typed into the amount already shown.
    w->rateField()->clear();
    type(w->rateField(), QStringLiteral("-5"));
    w->Apply();
    tick();
    EXPECT_EQ(messages(), QStringList{"The rate cannot be negative."});
    EXPECT_TRUE(w->changed());
    // The text stays as typed and is not reformatted as an amount.
    EXPECT_EQ(w->rateField()->text(), QStringLiteral("-5"));
    EXPECT_EQ(one(QStringLiteral("SELECT rate::numeric(8,2) FROM employee WHERE employeeid = '1001'")),
              QStringLiteral("12.50"));
}

// An id the site has already: the database's refusal shown, the new
// employee left as typed to be given another id.
TEST_F(Windows, ADuplicateIdIsRefusedWithWhatWasTypedKept) {
    auto* w = open<frmEmployee>();
    search();
    w->New();
    tick();
    type(w->codeField(), QStringLiteral("1002"));
    type(w->lastNameField(), QStringLiteral("Okafor"));
    w->Apply();
    tick();
    const QStringList shown = messages();
    // Stops the test here if the count differs, because at(0) below needs an entry.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).contains(QStringLiteral("Employee 1002 exists already at site MAIN")))
        << test::ShownMessages();
    EXPECT_EQ(w->mode(), MaintenanceFrame::Adding);
    EXPECT_TRUE(w->changed());
    EXPECT_EQ(w->codeField()->text(), QStringLiteral("1002"));
    EXPECT_EQ(w->lastNameField()->text(), QStringLiteral("Okafor"));
    // Asks by site as well as id, since the refusal speaks of the id at site MAIN. Devlin still
    // there means that the refused add did not overwrite the existing employee.
    EXPECT_EQ(one(QStringLiteral("SELECT lastname FROM employee WHERE majorlocid = 'MAIN' AND employeeid = '1002'")),
              QStringLiteral("Devlin"));
}

// A desktop whose numbers use a decimal comma and group separators: the
// rate still goes to the database as a plain number.
TEST_F(Windows, TheRateIsWrittenAsAPlainNumberWhateverTheDesktopsLocale) {
    // Keeps the default locale in force. The default belongs to the whole process, so it is put
    // back before the checks, and later tests do not run with German number formats.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* w = open<frmEmployee>();
    search();
    // In this locale the amount would read 1.234,50 on screen, with both separators the other way
    // round from what SQL expects.
    w->rateField()->setValue(1234.5);
    type(w->firstNameField(), QStringLiteral("e"));
    // Collects the SQL logged while the function runs, so the statement itself can be checked and
    // not just the value that ends up in the table.
    const QStringList logged = test::LoggedTexts([&] {
        w->Apply();
        tick();
    });
    QLocale::setDefault(before);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    // Cuts the logged call at ", " and takes the piece at index 8, the ninth, which must be the
    // rate. This counts positions, so an argument added before the rate, or an earlier value
    // containing a comma and a blank, would shift it.
    EXPECT_EQ(logged.filter(QStringLiteral("exec updEmployee")).value(0).section(QStringLiteral(", "), 8, 8),
              QStringLiteral("@rate = 1234.50"));
    EXPECT_EQ(one(QStringLiteral("SELECT rate::numeric(8,2) FROM employee WHERE employeeid = '1001'")),
              QStringLiteral("1234.50"));
}

TEST_F(Windows, AnEmployeeKeepsAWorkGroupTheListCannotShow) {
    auto* w = open<frmEmployee>();
    search(QStringLiteral("1003"));
    // The work group OLD is retired and so not offered. As with a work type's default, saving
    // another field must still keep it.
    EXPECT_EQ(w->workGroupCombo()->listIndex(), -1);
    type(w->firstNameField(), QStringLiteral("lie"));
    w->Apply();
    tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT firstname || '|' || workgroupid FROM employee WHERE employeeid = '1003'")),
              QStringLiteral("Rosalie|OLD"));
}

TEST_F(Windows, TheWorkGroupCriterionNarrowsTheSearchUntilCleared) {
    auto* w = open<frmEmployee>();
    CodeCombo* group = w->searchWorkGroup();
    // Stops the test if there is no such box, since the lines below use the pointer.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->objectName(), QStringLiteral("cmbSelWorkGroup"));
    // Brings the list up to date before an entry is selected by code. It offers BIOMED and HVAC;
    // OLD is inactive.
    emit group->dropDownOpening();
    EXPECT_EQ(group->listCount(), 2);
    SelectComboByCode(*group, QStringLiteral("HVAC"));
    search();
    // Fraser is in HVAC too, but at NORTH. One row therefore shows that the search stays within
    // the session's site as well as the group.
    EXPECT_EQ(gridRows(), QStringList{"1002|Devlin|Mark"});
    w->criterionClear(0)->click();
    search();
    EXPECT_EQ(gridRows().size(), 3);
}

TEST_F(Windows, ChangeIdRenumbersTheEmployeeAndListsItLast) {
    auto* w = open<frmEmployee>();
    search();
    EXPECT_TRUE(w->changeIdButton()->isEnabled());
    // An empty answer, one of blanks and the proposed id unchanged do
    // nothing.
    for (const char* answer : {"", "   ", " 1001 "}) {
        // Queued before the call, because the prompt is answered inside ChangeEmployeeID. The last
        // answer, " 1001 ", equals the current id once its blanks are dropped.
        prompts().queueInput(QString::fromLatin1(answer));
        w->ChangeEmployeeID();
        tick();
    }
    // Three prompts for three answers: each was asked once, and no message followed.
    ASSERT_EQ(prompts().recorded().size(), 3) << test::ShownMessages();
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Change Employee ID"));
    EXPECT_EQ(prompts().recorded().value(0).text, QStringLiteral("Enter new Employee ID:"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee WHERE employeeid = '1001'")), QStringLiteral("1"));

    // An id in use is refused by the database; nothing changes.
    prompts().clear();
    prompts().queueInput(QStringLiteral("1002"));
    w->ChangeEmployeeID();
    tick();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().value(0).contains(QStringLiteral("exists already"))) << test::ShownMessages();
    EXPECT_EQ(w->codeField()->text(), QStringLiteral("1001"));
    EXPECT_EQ(gridRows().value(0), QStringLiteral("1001|Byrne|Helen"));

    // Clears what was recorded for the refused attempt, so that an empty message list below speaks
    // for the new attempt alone.
    prompts().clear();
    prompts().queueInput(QStringLiteral("1101"));
    w->ChangeEmployeeID();
    tick();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    // 1001 is gone and 1101 is there, with the count still three: the employee was renumbered and
    // not copied.
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(employeeid, ',' ORDER BY employeeid) FROM employee WHERE "
                                 "majorlocid = 'MAIN'")),
              QStringLiteral("1002,1003,1101"));
    EXPECT_EQ(gridRows(), (QStringList{"1002|Devlin|Mark", "1003|Quinn|Rosa", "1101|Byrne|Helen"}));
    // The heading is row 0, so row 3 is the last of the three employees. The selection follows the
    // employee from the first row to its new place.
    EXPECT_EQ(w->grid()->row(), 3);
    EXPECT_EQ(w->codeField()->text(), QStringLiteral("1101"));
    EXPECT_EQ(w->lastNameField()->text(), QStringLiteral("Byrne"));
    EXPECT_EQ(w->mode(), MaintenanceFrame::Shown);
}

TEST_F(Windows, ChangeIdAndTimeSheetAskTheirOwnRights) {
    auto* w = open<frmEmployee>();
    int sheets = 0;
    // Replaces the step that opens the time sheet with a counter, so the test can tell whether it
    // was reached.
    w->showTimeSheet = [&sheets] { ++sheets; };
    search();
    // Taken away after the window has been opened and searched, so the refusals show that the
    // rights are asked at the click. The buttons are still enabled here; a click on a disabled one
    // would do nothing and give no message.
    refuse(QStringLiteral("frmEmployee.cmdChangeEmployee"));
    refuse(QStringLiteral("frmTimeSheet"));
    w->changeIdButton()->click();
    w->timeSheetButton()->click();
    EXPECT_EQ(messages(), (QStringList{"The current user is not allowed access to this feature.",
                                       "The current user is not allowed access to this feature."}));
    EXPECT_EQ(prompts().recorded().size(), 2); // no input asked
    EXPECT_EQ(sheets, 0);

    // Given back while the same window stays open; F7 must then work without reopening it.
    db().exec(QStringLiteral("UPDATE apppermission SET allow = true WHERE appgroupid = 1"));
    prompts().clear();
    // Shown because a widget in a hidden window cannot take the keyboard focus, and F7 is to be
    // pressed from within a field.
    w->show();
    w->codeField()->setFocus();
    QTest::keyClick(w->codeField(), Qt::Key_F7);
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

// A case starts with an employee shown, runs its step, and states whether each of the two buttons
// is enabled after the next tick.
struct ButtonCase {
    std::string name;
    std::function<void(frmEmployee*)> step;
    bool changeId;
    bool timeSheet;
};
// Found by GoogleTest through the type's namespace, so a failure names the case instead of
// printing the bytes of the struct.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class EmployeeButtons : public Windows, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(EmployeeButtons, FollowTheModeAndTheChangedFlag) {
    auto* w = open<frmEmployee>();
    search();
    // The step just brings about the state. The buttons are set by the tick after it, so checking
    // before that tick would see the old state.
    GetParam().step(w);
    tick();
    EXPECT_EQ(w->changeIdButton()->isEnabled(), GetParam().changeId);
    EXPECT_EQ(w->timeSheetButton()->isEnabled(), GetParam().timeSheet);
}

// Both buttons are off while adding or with an unsaved edit. They differ when no employee is
// selected: Change ID needs one to renumber, the time sheet does not.
INSTANTIATE_TEST_SUITE_P(
    Timer, EmployeeButtons,
    ::testing::Values(ButtonCase{"shown", [](frmEmployee*) {}, true, true},
                      ButtonCase{"adding", [](frmEmployee* w) { w->New(); }, false, false},
                      ButtonCase{"none_selected",
                                 [](frmEmployee* w) {
                                     w->searchCode()->setText(QStringLiteral("ZZ"));
                                     w->Search();
                                 },
                                 false, true},
                      ButtonCase{"edited", [](frmEmployee* w) { w->firstNameField()->setText(QStringLiteral("X")); },
                                 false, false},
                      ButtonCase{"edit_cancelled",
                                 [](frmEmployee* w) {
                                     w->firstNameField()->setText(QStringLiteral("X"));
                                     // Lets the timer see the edit before it is cancelled, so that
                                     // the buttons have to come back on and not merely stay on.
                                     w->stateTimer()->tick();
                                     w->Cancel();
                                 },
                                 true, true}),
    test::CaseName());

} // namespace
