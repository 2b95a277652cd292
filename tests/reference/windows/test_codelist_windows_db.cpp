// The code list windows (cost centre groups, utility codes, work classes,
// departments, work groups) on the maintenance frame, against the database:
// one suite run over the member rows for what each member sets, then the
// department's printer and the work group's department.

#include "Prompts.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/VirtualList.h"
#include "reference/windows/frmCodeList.h"
#include "reference/windows/frmEmployee.h"
#include "reference/windows/frmEntryLists.h"
#include "reference/windows/frmTwoLevelList.h"
#include "reference/windows/frmWorkType.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <ostream>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

// Shorthands for the two process-wide singletons. What they hold outlives a single test, so each
// fixture's SetUp puts back the rows it relies on and clears the recorded prompts.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Each list table gets the same two codes, ADMIN and CLIN, with the same descriptions, so one test
// body can state the expected rows for all members. CASCADE also empties the tables that refer to
// these. majorloc is not emptied, hence its ON CONFLICT. Department OLD is inactive and work group
// CLIN points to it, which the work group test needs. The last statement allows application group
// 1 everything; SetUp logs in as that group.
const char* const kFixture = R"sql(
TRUNCATE costcentergroup, utilitycode, workclass, department, workgroup, worktype, employee CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General') ON CONFLICT DO NOTHING;
INSERT INTO costcentergroup (costcentergroupid, description) VALUES ('ADMIN', 'Administration'), ('CLIN', 'Clinical');
INSERT INTO utilitycode (utilitycodeid, description) VALUES ('ADMIN', 'Administration'), ('CLIN', 'Clinical');
INSERT INTO workclass (workclassid, description) VALUES ('ADMIN', 'Administration'), ('CLIN', 'Clinical');
INSERT INTO department (departmentid, description, printername) VALUES
    ('ADMIN', 'Administration', '\\prnsrv\admin'), ('CLIN', 'Clinical', NULL), ('OLD', 'Closed wing', NULL);
UPDATE department SET active = 'N' WHERE departmentid = 'OLD';
INSERT INTO workgroup (workgroupid, description, departmentid) VALUES
    ('ADMIN', 'Administration', 'CLIN'), ('CLIN', 'Clinical', 'OLD');
INSERT INTO worktype (worktypeid, description) VALUES ('ADMIN', 'Administration'), ('CLIN', 'Clinical');
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
    ('MAIN', 'ADMIN', 'Administration', 'Ada'), ('MAIN', 'CLIN', 'Clinical', 'Cal');
UPDATE apppermission SET allow = true WHERE appgroupid = 1;
)sql";

// One row of the suite: how to make a window and what it is expected to show and accept. make is a
// function, not a window, because the rows are built during static initialization, before widgets
// can exist, and because each test needs a window of its own.
struct Member {
    std::string name;
    std::function<frmCodeList*()> make;
    const char* table;
    const char* caption;
    const char* format; // the list's header
    const char* notFound;
    int limit; // of code and description; 0 none
    // "+" when the grid stays enabled while an entry is being added, "-" when it is disabled.
    const char* gridWhileAdding;
    const char* deleteTitle;
    // What stands for the description: an employee has its last name there.
    const char* descField = "fldDesc";
    // Put into the SQL of the tests as it stands, so it has to be a real column of table.
    const char* descColumn = "description";
    const char* descHeader = "Description";
    int descLimit = -1; // -1: 50 with a code limit, none without
    // True when quotes, semicolons and colons are kept in the description field; otherwise the
    // tests expect them to be dropped.
    bool descTakesAnyText = false;
};
// googletest finds this by argument-dependent lookup and prints the member's name in a failure,
// not the bytes of the struct.
void PrintTo(const Member& m, std::ostream* os) { *os << m.name; }

// The values are given by position, in the order of the fields of Member. Rows that stop after
// deleteTitle take the defaults for the rest; the employee row alone goes on, since its
// description is the last name, with a limit of 25 and any text allowed.
const Member kMembers[] = {
    {"cost_center_group", [] { return new frmCostCenterGroup; }, "costcentergroup", "Cost Center Group",
     "<Code.      |<Description", "No Cost Center Group ID was found which matches the existing criteria.", 0, "-",
     "Delete Record???"},
    {"utility_code", [] { return new frmUtilCode; }, "utilitycode", "Utility Code", "<Code.      |<Description ",
     "No Utility Code was found which matches the existing criteria.", 10, "-", "Delete Record???"},
    {"work_class", [] { return new frmWorkClass; }, "workclass", "Work Class Code", "<Code.      |<Description ",
     "No Work Class Code(s) were found which match the existing criteria.", 10, "-", "Delete Record???"},
    {"department", [] { return new frmDepartment; }, "department", "Department", "<Code.      |<Description",
     "No Department ID was found which matches the existing criteria.", 10, "-", "Delete Record???"},
    {"work_group", [] { return new frmWorkGroup; }, "workgroup", "Work Group", "<Code.      |<Description",
     "No Work Group was found which matches the existing criteria.", 0, "+", "Delete Record"},
    {"work_type", [] { return new frmWorkType; }, "worktype", "Work Type",
     "<Work Type.      |<Description     |^Work Code ",
     "No Work Type Code(s) were found which match the existing criteria.", 0, "-", "Delete Record???"},
    {"employee", [] { return new frmEmployee; }, "employee", "Employees", "<Code.      |<Last Name     |^First Name ",
     "No Employee ID was found which matches the existing criteria.", 10, "-", "Delete Record???", "fldLastName",
     "lastname", "Last Name", 25, true},
};

// Shared by the suite over the members and the single tests below. A test opens one window,
// searches, and then calls the window's methods directly, with a tick after each so that the work
// left to the state timer is done before anything is checked.
class CodeListWindow : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().useForOdbc();
        db().loginWorksAt({QStringLiteral("MAIN")});
        OdbcConnectionInfo.AppGroupID = 1;
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        // Well above the handful of rows in the fixture, so no row limit message gets among the
        // prompts that the tests count.
        gMaxRowCount = 100;
        prompts().clear();
    }
    // The QPointer turns null if the window has already been destroyed, and deleting null does
    // nothing, so a window that went away during the test is not deleted twice.
    void TearDown() override { delete window.data(); }

    // Takes over the window: TearDown deletes it. The load runs first and the tick then completes
    // what it left to the timer.
    void open(frmCodeList* w) {
        window = w;
        window->Form_Load();
        tick();
    }
    // Runs the timer's step at once, so the tests neither wait nor depend on an event loop. Does
    // nothing when the window is gone.
    void tick() {
        if (window)
            window->stateTimer()->tick();
    }
    // Overwrites the search code left by an earlier search; without an argument the code is empty
    // and the entries are listed without that restriction.
    void search(const QString& code = {}) {
        window->searchCode()->setText(code);
        window->Search();
        tick();
    }
    // Sends one key event per character, so validators, forced upper case and length limits act as
    // they do for a user; setText would pass by a validator. The text goes in at the cursor and
    // nothing is removed first, so a caller that wants to replace the content clears the field
    // before.
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
        tick();
    }
    // Each recorded prompt as "title: text", in the order shown, so one comparison checks both the
    // wording and the number of prompts.
    QStringList texts() const {
        QStringList out;
        for (const PromptRecord& r : prompts().recorded())
            out << r.title + QStringLiteral(": ") + r.text;
        return out;
    }
    // Starts at row 1 because row 0 is the header. The first two columns are joined as
    // "ADMIN|Administration"; a third column, as work types and employees have, is left out.
    QStringList gridRows() const {
        QStringList rows;
        for (int r = 1; r < window->grid()->rows(); ++r)
            rows << window->grid()->textMatrix(r, 0) + QLatin1Char('|') + window->grid()->textMatrix(r, 1);
        return rows;
    }
    // The fixed size keeps the pictures comparable between runs. A failing ASSERT in here leaves
    // this helper and not the test that called it.
    void screenshot(const char* file) {
        window->resize(720, 400);
        window->show();
        ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
        EXPECT_TRUE(window->grab().save(QDir::current().filePath(QStringLiteral("screenshots/") + file)));
    }

    QPointer<frmCodeList> window;
};

// Adds the parameter through WithParamInterface because the base is already a googletest Test;
// TestWithParam would bring in Test a second time.
class CodeListMemberWindow : public CodeListWindow, public ::testing::WithParamInterface<Member> {
protected:
    // The base comes first: the rows, the connection and the facade must be there before the
    // member's window is made and loaded.
    void SetUp() override {
        CodeListWindow::SetUp();
        open(GetParam().make());
    }
    // Reads the entry past the window, straight from the table. For the employee row this becomes
    // SELECT lastname, active FROM employee WHERE employeeid = 'ADMIN', answered as
    // "Administration|Y". A code that is not there gives an empty string, which the delete test
    // relies on. The code is not escaped, so it must hold no quote.
    QString stored(const char* code) const {
        return db()
            .query(QStringLiteral("SELECT %3, active FROM %1 WHERE %1id = '%2'")
                       .arg(QLatin1String(GetParam().table), QLatin1String(code), QLatin1String(GetParam().descColumn)))
            .value(0);
    }
    // Looked up by object name since the field is called differently in the employee window. Null
    // if the window has no line edit of that name.
    QLineEdit* descField() const { return window->findChild<QLineEdit*>(QLatin1String(GetParam().descField)); }
};

TEST_P(CodeListMemberWindow, ShowsItsCaptionListAndNotFoundText) {
    EXPECT_EQ(window->windowTitle(), QLatin1String(GetParam().caption));
    EXPECT_EQ(window->grid()->formatString(), QLatin1String(GetParam().format));
    EXPECT_EQ(window->grid()->textMatrix(0, 1), QLatin1String(GetParam().descHeader));
    search();
    // Department OLD exists too but is inactive, so the same two rows are right for every member.
    // The parentheses around the list keep the macro from splitting it at the comma.
    EXPECT_EQ(gridRows(), (QStringList{"ADMIN|Administration", "CLIN|Clinical"}));
    // A search that finds something also shows its first entry, without a further step.
    EXPECT_EQ(window->codeField()->text(), QStringLiteral("ADMIN"));
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    search(QStringLiteral("ZZ"));
    // Nothing had been recorded before this search, so the whole list is compared: exactly one
    // message, under the program's title.
    EXPECT_EQ(texts(), QStringList{kProgramTitle + QStringLiteral(": ") + QLatin1String(GetParam().notFound)});
}

// Types more than the fields accept, works out what should be left, and then follows that text
// through the field, the grid and the table. The three must agree, so a cut made on the way to the
// database would show up.
TEST_P(CodeListMemberWindow, TakesOnlyWhatItsFieldsAllowAndAddsTheEntry) {
    search();
    window->New();
    tick();
    EXPECT_EQ(window->grid()->isEnabled() ? "+" : "-", std::string(GetParam().gridWhileAdding));
    const QString longText = QString(60, QLatin1Char('w'));
    // The hyphen and the apostrophe are refused and the letters become capitals, which leaves
    // NEW1ABCDEFGHIJ, 14 characters.
    type(window->codeField(), QStringLiteral("new-1'abcdefghij"));
    const QString typed = QStringLiteral("O'Neil; wing: \"east\" ") + longText;
    type(descField(), typed);
    const int limit = GetParam().limit;
    // A limit of the row's own goes first, then 50 if the code is limited. 1000 stands for no
    // limit: it is longer than anything typed here.
    const int descLimit = GetParam().descLimit >= 0 ? GetParam().descLimit : limit ? 50 : 1000;
    // With a limit of 10 this is NEW1ABCDEF; with 0 the 100 is beyond the 14 characters and the
    // code stays whole.
    const QString code = QStringLiteral("NEW1ABCDEFGHIJ").left(limit ? limit : 100);
    // Without its punctuation the text starts with 16 characters, so a limit of 50 leaves room for
    // 34 of the 60 w's, and without a limit all 76 characters stay. The employee keeps the 21
    // characters as typed, and its limit of 25 leaves 4 w's.
    const QString desc =
        (GetParam().descTakesAnyText ? typed : QStringLiteral("ONeil wing east ") + longText).left(descLimit);
    EXPECT_EQ(window->codeField()->text(), code);
    EXPECT_EQ(descField()->text(), desc);
    window->Apply();
    tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    // The added entry is the first row, ahead of ADMIN, although its code sorts after it.
    EXPECT_EQ(gridRows().value(0), code + QLatin1Char('|') + desc);
    // A new entry is stored as active. The temporary byte array lives to the end of the full
    // expression, so the pointer passed in stays valid during the call.
    EXPECT_EQ(stored(code.toLatin1().constData()), desc + QStringLiteral("|Y"));
}

// A refused add must cost the user nothing: the window stays in adding mode with the input still
// counted as a change, so the code can be corrected and applied again.
TEST_P(CodeListMemberWindow, ADuplicateCodeIsRefusedWithTheDatabasesMessageAndKeptAsTyped) {
    search();
    window->New();
    tick();
    // Typed in small letters; the field turns it into CLIN, which is what collides with the
    // fixture's row.
    type(window->codeField(), QStringLiteral("clin"));
    type(descField(), QStringLiteral("Second clinic"));
    window->Apply();
    tick();
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Database Message"));
    EXPECT_TRUE(prompts().recorded().value(0).text.contains(QStringLiteral("CLIN exists already")))
        << test::ShownMessages();
    EXPECT_EQ(window->mode(), MaintenanceFrame::Adding);
    EXPECT_TRUE(window->changed());
    EXPECT_EQ(window->codeField()->text(), QStringLiteral("CLIN"));
    EXPECT_EQ(descField()->text(), QStringLiteral("Second clinic"));
    EXPECT_EQ(stored("CLIN"), QStringLiteral("Clinical|Y"));
}

// An update is tied to the lastupdatedate the window read. Here the row moves on behind the
// window's back, so Apply must write nothing, and Cancel must show what the table holds now and
// not what was first read.
TEST_P(CodeListMemberWindow, AChangeMadeMeanwhileIsRefusedAndCancelShowsTheStoredEntry) {
    search();
    // The time is moved by a whole second, not set to the current time, so it differs from the
    // value the window read however fast the test runs.
    db().exec(QStringLiteral("UPDATE %1 SET %2 = 'By someone else', lastupdatedate = lastupdatedate + "
                             "interval '1 second' WHERE %1id = 'ADMIN'")
                  .arg(QLatin1String(GetParam().table), QLatin1String(GetParam().descColumn)));
    descField()->clear();
    type(descField(), QStringLiteral("Mine"));
    window->Apply();
    tick();
    ASSERT_EQ(prompts().recorded().size(), 1) << test::ShownMessages();
    EXPECT_TRUE(prompts().recorded().value(0).text.contains(QStringLiteral("changed by another user")));
    EXPECT_TRUE(window->changed());
    EXPECT_EQ(stored("ADMIN"), QStringLiteral("By someone else|Y"));
    window->Cancel();
    tick();
    EXPECT_EQ(descField()->text(), QStringLiteral("By someone else"));
    EXPECT_FALSE(window->changed());
}

// The answer is queued before Delete because the question is asked, and has to be answered, inside
// that call.
TEST_P(CodeListMemberWindow, AsksBeforeADeleteUnderItsOwnTitle) {
    search();
    prompts().queueAnswer(MsgResult::Yes);
    window->Delete();
    tick();
    EXPECT_EQ(texts().value(0),
              QLatin1String(GetParam().deleteTitle) + QStringLiteral(": Do you wish to delete the current record?"));
    // Empty means that no row was found: the entry is removed from the table, not just set
    // inactive.
    EXPECT_EQ(stored("ADMIN"), QString());
    EXPECT_EQ(gridRows(), QStringList{"CLIN|Clinical"});
    // With ADMIN gone the window moves on to the entry that is left and does not stay blank.
    EXPECT_EQ(window->codeField()->text(), QStringLiteral("CLIN"));
}

// Runs each TEST_P above once for each row of kMembers. googletest allows letters, digits and
// underscores in the instance names, which the names in the table keep to.
INSTANTIATE_TEST_SUITE_P(Members, CodeListMemberWindow, ::testing::ValuesIn(kMembers), CaseName());

// ---- the department's printer ----

TEST_F(CodeListWindow, ADepartmentKeepsThePrinterOfItsWorkOrdersAsTyped) {
    // The pointer of the derived type is kept because the fixture's window is a frmCodeList; both
    // point to the same object, which TearDown deletes.
    auto* department = new frmDepartment;
    open(department);
    search();
    // The fixture is a raw string, so its backslashes reach the database as written; here each one
    // has to be doubled.
    EXPECT_EQ(department->printerField()->text(), QStringLiteral("\\\\prnsrv\\admin"));
    department->printerField()->clear();
    // A UNC name can be typed; what the description refuses cannot, and the
    // name ends at 80 characters.
    type(department->printerField(),
         QStringLiteral("\\\\print-01.example.org\\Theatre 2 'A';:\"") + QString(80, QLatin1Char('x')));
    // The quotes, the semicolon and the colon are dropped, the backslashes, dots and hyphen stay.
    // That leaves 34 characters before the x's, so 46 of the 80 x's fit.
    const QString expected =
        (QStringLiteral("\\\\print-01.example.org\\Theatre 2 A") + QString(80, QLatin1Char('x'))).left(80);
    EXPECT_EQ(department->printerField()->text(), expected);
    EXPECT_TRUE(window->changed());
    window->Apply();
    tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(db().query(QStringLiteral("SELECT printername FROM department WHERE departmentid = 'ADMIN'")),
              QStringList{expected});
    screenshot("department.png");
}

// ---- the work group's department ----

TEST_F(CodeListWindow, AWorkGroupKeepsADepartmentItsListCannotShow) {
    // Follows one work group through a department the list does not offer, a picked one, a new
    // group and a list that grows. The steps build on one another, so their order matters.
    auto* group = new frmWorkGroup;
    open(group);
    CodeCombo* combo = group->departmentCombo();
    // Only the active departments are offered, by description.
    EXPECT_EQ(combo->listCount(), 2);
    search(QStringLiteral("CLIN"));
    // CLIN's department OLD is inactive: no row shows it.
    EXPECT_EQ(combo->listIndex(), -1);
    // The field is not cleared first, so the text is added to the end and "Clinical" becomes
    // "Clinical team". The change is needed to give Apply something to save while the department
    // is left alone.
    type(window->descField(), QStringLiteral(" team"));
    window->Apply();
    tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    // Nothing was selected in the combo, yet OLD is still stored: no selection must not be saved
    // as no department.
    EXPECT_EQ(db().query(QStringLiteral("SELECT description, departmentid FROM workgroup WHERE workgroupid = 'CLIN'")),
              QStringList{"Clinical team|OLD"});

    // Picking a department changes it; a new group takes the department of
    // the one shown before.
    for (int i = 0; i < combo->listCount(); ++i)
        if (combo->part(i, 0) == QLatin1String("ADMIN"))
            combo->setListIndex(i);
    // The test raises the signal itself, in place of a user choosing from the list, so that the
    // window learns of the new department.
    emit combo->picked(combo->listIndex());
    tick();
    window->Apply();
    tick();
    EXPECT_EQ(db().query(QStringLiteral("SELECT departmentid FROM workgroup WHERE workgroupid = 'CLIN'")),
              QStringList{"ADMIN"});
    window->New();
    tick();
    type(window->codeField(), QStringLiteral("PLUMB"));
    window->Apply();
    tick();
    EXPECT_EQ(db().query(QStringLiteral("SELECT departmentid FROM workgroup WHERE workgroupid = 'PLUMB'")),
              QStringList{"ADMIN"});
    // A department added meanwhile is offered when the list drops down.
    db().exec(QStringLiteral("INSERT INTO department (departmentid, description) VALUES ('ENG', 'Engineering')"));
    emit combo->dropDownOpening();
    // ADMIN, CLIN and ENG; OLD stays out because it is inactive. The next check shows that filling
    // the list again does not lose the department selected before.
    EXPECT_EQ(combo->listCount(), 3);
    EXPECT_EQ(GetDepartmentComboCode(*combo), QStringLiteral("ADMIN"));
    screenshot("work-group.png");
}

TEST_F(CodeListWindow, CostCenterGroupScreenshot) {
    open(new frmCostCenterGroup);
    search();
    screenshot("cost-center-group.png");
}

} // namespace

// ---- priorities and action codes: the in-memory windows ----

namespace {

// Serves both windows through their common base, MaintenanceFrame. These show their entries in a
// VirtualList and not in the grid, so the rows are read from its model.
class EntryListWindowDb : public ::testing::Test {
protected:
    void SetUp() override {
        // worktype is emptied as well because its rows can name a priority, and a leftover one
        // would block the delete below. The E string makes the database turn \n into a real line
        // break, and the doubled quote gives a single one.
        db().exec(QStringLiteral(
            "TRUNCATE priority, failurecode, worktype CASCADE;"
            "INSERT INTO priority (priorityid, description, showonqrt) VALUES ('1', 'Emergency', 1), ('2', 'Urgent', "
            "0);"
            "INSERT INTO failurecode (failurecodeid, description, defaultworkdesc) VALUES"
            " ('ADJ', 'Adjusted', E'Adjusted to the maker''s settings.\\nTested.'), ('REPL', 'Replaced', NULL);"
            "UPDATE apppermission SET allow = true WHERE appgroupid = 1"));
        db().useForOdbc();
        OdbcConnectionInfo.AppGroupID = 1;
        gFacade = std::make_unique<clsTandrel>();
        prompts().clear();
    }
    void TearDown() override { delete window.data(); }
    // Has no check for a missing window, so it may be called only after open.
    void tick() { window->stateTimer()->tick(); }
    // Loads and searches in one go; the first entry is then shown and a test can start from it.
    void open(MaintenanceFrame* w) {
        window = w;
        window->Form_Load();
        tick();
        window->Search();
        tick();
    }
    // Each row as "code|description", in list order.
    QStringList listed() const {
        QStringList rows;
        for (int r = 0; r < window->list()->itemCount(); ++r)
            rows << window->list()->model()->index(r, 0).data().toString() + QLatin1Char('|') +
                        window->list()->model()->index(r, 1).data().toString();
        return rows;
    }
    QPointer<MaintenanceFrame> window;
};

// Adds a priority, changes it without another search, and deletes it, once while a work type uses
// it and once when it is free.
TEST_F(EntryListWindowDb, PrioritiesAreAddedAsShownChangedInPlaceAndSearchedAgainAfterADelete) {
    auto* priority = new frmPriority;
    open(priority);
    EXPECT_EQ(listed(), (QStringList{"1|Emergency", "2|Urgent"}));
    EXPECT_TRUE(priority->showOnQrtBox()->isChecked());

    // A new priority takes the status the box shows.
    priority->New();
    tick();
    priority->codeField()->setText(QStringLiteral("9"));
    priority->descField()->setText(QStringLiteral("Planned"));
    // Index 1 is the inactive status, as the N read from the table below shows.
    priority->statusList()->setListIndex(1);
    priority->Apply();
    tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(listed().last(), QStringLiteral("9|Planned"));
    EXPECT_EQ(priority->list()->selectedIndex(), 2);
    // The box was checked for the priority shown before, yet 0 is stored: a new priority does not
    // take that setting over.
    EXPECT_EQ(db().query(QStringLiteral("SELECT active, showonqrt FROM priority WHERE priorityid = '9'")),
              QStringList{"N|0"});

    // Changed in place with the token the add read back.
    priority->showOnQrtBox()->click();
    priority->descField()->setText(QStringLiteral("Planned work"));
    priority->Apply();
    tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(listed().last(), QStringLiteral("9|Planned work"));
    // The click turned the box from off to on, so 0 has become 1 together with the new
    // description.
    EXPECT_EQ(db().query(QStringLiteral("SELECT description, showonqrt FROM priority WHERE priorityid = '9'")),
              QStringList{"Planned work|1"});

    // A priority a work type names is refused with the database's message.
    db().exec(QStringLiteral("INSERT INTO worktype (worktypeid, priorityid) VALUES ('CM', '9')"));
    prompts().queueAnswer(MsgResult::Yes);
    priority->Delete();
    tick();
    // The first record is the question about deleting, the second the refusal, so the refusal is
    // looked for at position 1.
    ASSERT_EQ(prompts().recorded().size(), 2);
    EXPECT_TRUE(prompts().recorded().value(1).text.contains(QStringLiteral("still used by 1 work type(s)")));
    EXPECT_EQ(listed().size(), 3);
    // Frees the priority. It is still the one shown, so Delete can be repeated as it is; the
    // records are cleared so that the first question does not count again.
    db().exec(QStringLiteral("DELETE FROM worktype"));
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    priority->Delete();
    tick();
    EXPECT_EQ(listed(), (QStringList{"1|Emergency", "2|Urgent"}));
    // After the delete the list is read again and its first entry shown.
    EXPECT_EQ(priority->codeField()->text(), QStringLiteral("1"));

    window->resize(720, 400);
    window->show();
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    EXPECT_TRUE(window->grab().save(QDir::current().filePath(QStringLiteral("screenshots/priority-code.png"))));
}

TEST_F(EntryListWindowDb, AnActionCodeKeepsItsDefaultWorkDescription) {
    auto* action = new frmFailCode;
    open(action);
    EXPECT_EQ(action->defaultWorkDescBox()->toPlainText(),
              QStringLiteral("Adjusted to the maker's settings.\nTested."));
    // A new action code starts from the text shown before; at most 255
    // characters are taken.
    action->New();
    tick();
    EXPECT_EQ(action->defaultWorkDescBox()->toPlainText(),
              QStringLiteral("Adjusted to the maker's settings.\nTested."));
    action->codeField()->setText(QStringLiteral("CLN"));
    action->descField()->setText(QStringLiteral("Cleaned"));
    action->defaultWorkDescBox()->setPlainText(QString(300, QLatin1Char('c')));
    // The text was set by the program and not typed, and is cut from 300 to 255 all the same, so
    // the limit does not depend on key events.
    EXPECT_EQ(action->defaultWorkDescBox()->toPlainText().size(), 255);
    action->Apply();
    tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(db().query(QStringLiteral(
                  "SELECT length(defaultworkdesc), active FROM failurecode WHERE failurecodeid = 'CLN'")),
              QStringList{"255|Y"});
    // Another user changed it meanwhile: refused, Cancel puts the stored
    // values back without reading the database.
    db().exec(QStringLiteral("UPDATE failurecode SET lastupdatedate = lastupdatedate + interval '1 second'"));
    action->defaultWorkDescBox()->setPlainText(QStringLiteral("Mine"));
    action->Apply();
    tick();
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_TRUE(prompts().recorded().value(0).text.contains(QStringLiteral("changed by another user")));
    EXPECT_TRUE(window->changed());
    action->Cancel();
    tick();
    // The 255 characters saved before come back in place of "Mine".
    EXPECT_EQ(action->defaultWorkDescBox()->toPlainText(), QString(255, QLatin1Char('c')));
}

} // namespace

// ---- problems and solutions: the two-level windows ----

namespace {

// What differs between the problem and the solution window; the test bodies are otherwise the
// same.
struct TwoLevelCase {
    std::string name;
    std::function<frmTwoLevelList*()> make;
    // Used in two forms: in small letters it makes the table and routine names, as it stands it is
    // part of the button and permission names.
    const char* level; // "Problem" or "Solution"
    const char* newCategoryTitle;
    const char* newItemTitle;
    const char* updateItemTitle;
};
void PrintTo(const TwoLevelCase& c, std::ostream* os) { *os << c.name; }

// Unlike the windows above, these load their lists while opening, so there is no search step. Both
// kinds of table are emptied before each test, whichever window it uses.
class TwoLevelWindow : public ::testing::TestWithParam<TwoLevelCase> {
protected:
    void SetUp() override {
        // RESTART IDENTITY makes the ids begin at 1 again, which lets fixture() give its entries
        // category 1 without looking it up.
        db().exec(
            QStringLiteral("TRUNCATE problemcategory, problem, solutioncategory, solution RESTART IDENTITY CASCADE;"
                           "UPDATE apppermission SET allow = true WHERE appgroupid = 1"));
        db().useForOdbc();
        OdbcConnectionInfo.AppGroupID = 1;
        gFacade = std::make_unique<clsTandrel>();
        gMaxRowCount = 100;
        prompts().clear();
    }
    void TearDown() override { delete window.data(); }
    QString lvl() const { return QString::fromLatin1(GetParam().level).toLower(); }
    // Not part of SetUp, because one test needs empty tables. For problems %1 gives
    // problemcategory, problem and problemcategoryid. Leaks gets id 1 and both entries, Noise has
    // none and can be deleted.
    void fixture() {
        db().exec(QStringLiteral("INSERT INTO %1category (description) VALUES ('Leaks'), ('Noise');"
                                 "INSERT INTO %1 (%1categoryid, description) VALUES (1, 'Dripping; tap'), (1, 'Burst')")
                      .arg(lvl()));
    }
    void open() {
        window = GetParam().make();
        window->Form_Load();
        tick();
    }
    void tick() { window->stateTimer()->tick(); }
    // Puts the level in place of LVL: cmdNewLVLCategory becomes cmdNewProblemCategory, and
    // cmdDeleteLVL becomes cmdDeleteSolution for the other window.
    QPushButton* button(const char* stem) const {
        return window->button(
            QString::fromLatin1(stem).replace(QStringLiteral("LVL"), QLatin1String(GetParam().level)));
    }
    // Reads the descriptions from column 1 of the model, in list order.
    static QStringList rows(VirtualList* list) {
        QStringList out;
        for (int r = 0; r < list->itemCount(); ++r)
            out << list->model()->index(r, 1).data().toString();
        return out;
    }
    // Keeps just the prompts that ask for text, so a test can tell them from messages and
    // questions.
    QStringList inputs() const {
        QStringList out;
        for (const PromptRecord& r : prompts().recorded())
            if (r.kind == PromptRecord::Kind::Input)
                out << r.title + QStringLiteral(": ") + r.text;
        return out;
    }
    QPointer<frmTwoLevelList> window;
};

TEST_P(TwoLevelWindow, AnEmptyListOffersOnlyANewCategory) {
    open();
    EXPECT_EQ(window->categoryList()->itemCount(), 0);
    EXPECT_EQ(window->itemList()->itemCount(), 0);
    EXPECT_TRUE(prompts().recorded().isEmpty());
    EXPECT_TRUE(button("cmdNewLVLCategory")->isEnabled());
    for (const char* b : {"cmdUpdateLVLCategory", "cmdDeleteLVLCategory", "cmdNewLVL", "cmdUpdateLVL", "cmdDeleteLVL"})
        EXPECT_FALSE(button(b)->isEnabled()) << b;
}

// One long run in which each step starts from the lists and the selection the step before left, so
// a step cannot be moved or dropped on its own.
TEST_P(TwoLevelWindow, AddsRenamesAndDeletesAtBothLevels) {
    fixture();
    open();
    EXPECT_EQ(rows(window->categoryList()), (QStringList{"Leaks", "Noise"}));
    // The description holds ";": shown whole.
    EXPECT_EQ(rows(window->itemList()), (QStringList{"Burst", "Dripping; tap"}));

    // A new entry stands first in its list.
    prompts().queueInput(QStringLiteral("Rusty water"));
    window->NewItem();
    tick();
    EXPECT_EQ(inputs(), QStringList{QString::fromLatin1(GetParam().newItemTitle) + ": Description"});
    EXPECT_EQ(rows(window->itemList()), (QStringList{"Rusty water", "Burst", "Dripping; tap"}));
    // The button is enabled because the new entry is also selected, and so the UpdateItem that
    // follows renames it.
    EXPECT_TRUE(button("cmdDeleteLVL")->isEnabled());

    // Renamed: the category is read again, with no entry selected.
    prompts().clear();
    prompts().queueInput(QStringLiteral("Rust"));
    window->UpdateItem();
    tick();
    // The one record is the request for the new text itself; no message came with it.
    EXPECT_TRUE(prompts().recorded().size() == 1) << test::ShownMessages();
    // Reading the category again puts the entries in order of description, so the entry that stood
    // first as "Rusty water" is now last.
    EXPECT_EQ(rows(window->itemList()), (QStringList{"Burst", "Dripping; tap", "Rust"}));
    EXPECT_EQ(window->itemList()->selectedIndex(), -1);

    // An empty or unchanged answer sends nothing.
    window->itemList()->setSelectedIndex(0);
    // Setting the index is followed by the signal a user's click would raise, so that the window
    // takes Burst as its current entry.
    emit window->itemList()->itemSelected(0);
    // No answer at all, an empty text, and the text the entry already has.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>(QString()),
                                                 std::optional<QString>(QStringLiteral("Burst"))}) {
        prompts().queueInput(answer);
        window->UpdateItem();
    }
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM %1 WHERE description = 'Burst'").arg(lvl())),
              QStringList{"1"});

    // A category that has entries is refused with the database's message and
    // the lists stay as they were.
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    window->DeleteCategory();
    tick();
    // The question and then the refusal. The 3 in its text are Burst, Dripping; tap and Rust.
    ASSERT_EQ(test::MessageTexts().size(), 2);
    EXPECT_TRUE(test::MessageTexts().value(1).contains(QStringLiteral("still used by 3 ")));
    EXPECT_EQ(rows(window->categoryList()), (QStringList{"Leaks", "Noise"}));

    // The entry goes, then the empty category.
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    window->DeleteItem();
    tick();
    EXPECT_EQ(rows(window->itemList()), (QStringList{"Dripping; tap", "Rust"}));

    // Noise never had entries, so this delete is not refused as the one for Leaks was.
    window->categoryList()->setSelectedIndex(1);
    emit window->categoryList()->itemSelected(1);
    tick();
    EXPECT_EQ(window->itemList()->itemCount(), 0);
    prompts().queueAnswer(MsgResult::Yes);
    window->DeleteCategory();
    tick();
    EXPECT_EQ(rows(window->categoryList()), QStringList{"Leaks"});
    EXPECT_FALSE(button("cmdNewLVL")->isEnabled()) << "no category chosen";

    // A new category stands first and is chosen; a rename reads both lists
    // again.
    prompts().clear();
    prompts().queueInput(QStringLiteral("Water"));
    window->NewCategory();
    tick();
    EXPECT_EQ(inputs(), QStringList{QString::fromLatin1(GetParam().newCategoryTitle) + ": Description"});
    EXPECT_EQ(rows(window->categoryList()), (QStringList{"Water", "Leaks"}));
    EXPECT_EQ(window->categoryList()->selectedIndex(), 0);
    EXPECT_EQ(window->itemList()->itemCount(), 0);
    prompts().queueInput(QStringLiteral("Clean water"));
    window->UpdateCategory();
    tick();
    // "Clean water" stays first for another reason than "Water" did: the list has been read again,
    // and it sorts before "Leaks".
    EXPECT_EQ(rows(window->categoryList()), (QStringList{"Clean water", "Leaks"}));
}

// A rename the database refuses (another user changed the row meanwhile)
// leaves the category and entry as stored, so that the next Update offers
// the stored text and the refused one can be sent again.
TEST_P(TwoLevelWindow, ARefusedRenameKeepsTheStoredDescription) {
    fixture();
    open();
    ASSERT_NE(window->currentCategory(), nullptr);
    window->itemList()->setSelectedIndex(0);
    emit window->itemList()->itemSelected(0);
    tick();
    // Moves both tables on at once, so the rename of the category and that of the entry are each
    // refused. The descriptions are left alone, so whatever text the window shows afterwards can
    // be compared with the one before.
    db().exec(QStringLiteral("UPDATE %1category SET lastupdatedate = lastupdatedate + interval '1 second';"
                             "UPDATE %1 SET lastupdatedate = lastupdatedate + interval '1 second'")
                  .arg(lvl()));
    const QString category = window->currentCategory()->description();
    prompts().clear();
    prompts().queueInput(QStringLiteral("Renamed"));
    window->UpdateCategory();
    tick();
    ASSERT_EQ(test::MessageTexts().size(), 1) << test::ShownMessages();
    EXPECT_EQ(window->currentCategory()->description(), category);

    const QStringList items = rows(window->itemList());
    prompts().clear();
    prompts().queueInput(QStringLiteral("Renamed"));
    window->UpdateItem();
    tick();
    ASSERT_EQ(test::MessageTexts().size(), 1) << test::ShownMessages();
    EXPECT_EQ(rows(window->itemList()), items);
    // The refused text is a change again: it is sent, and refused again.
    prompts().clear();
    // Had the refused text been kept as the current description, this answer would count as
    // unchanged, nothing would be sent and no message would come.
    prompts().queueInput(QStringLiteral("Renamed"));
    window->UpdateItem();
    tick();
    EXPECT_EQ(test::MessageTexts().size(), 1) << test::ShownMessages();
}

TEST_P(TwoLevelWindow, AFailedLoadLeavesNoCurrentCategoryAndNoEntriesShown) {
    fixture();
    open();
    ASSERT_EQ(window->itemList()->itemCount(), 2);
    // Makes the next load of a category fail by taking away the routine it calls, for instance
    // retproblemcategory. No ASSERT stands between here and the renaming back, since one would
    // leave the routine missing for the tests that follow.
    db().exec(QStringLiteral("ALTER FUNCTION ret%1category(integer) RENAME TO t_kept_category").arg(lvl()));
    OdbcForgetRoutines();
    window->categoryList()->setSelectedIndex(1);
    emit window->categoryList()->itemSelected(1);
    tick();
    // Put back before anything is checked. The temporary name is unique, so the argument list can
    // be left out here.
    db().exec(QStringLiteral("ALTER FUNCTION t_kept_category RENAME TO ret%1category").arg(lvl()));
    OdbcForgetRoutines();
    EXPECT_EQ(window->currentCategory(), nullptr);
    EXPECT_EQ(window->itemList()->itemCount(), 0);
    // The model must not hand out the text of an entry listed before, even when asked for a row it
    // no longer has.
    EXPECT_EQ(window->itemList()->model()->index(0, 1).data().toString(), QString());
    // Update retries the selection first.
    prompts().clear();
    // No answer ends the update without a rename, so what is left to see is the effect of the
    // repeated selection: Noise, the row chosen above, is now loaded.
    prompts().queueInput(std::nullopt);
    window->UpdateCategory();
    ASSERT_NE(window->currentCategory(), nullptr);
    EXPECT_EQ(window->currentCategory()->description(), QStringLiteral("Noise"));
}

TEST_P(TwoLevelWindow, TheRowLimitIsNamedAndADoubleClickAsksTheUpdateButton) {
    fixture();
    // Set before the window opens because the lists are filled during the load. Two categories and
    // two entries reach a limit of 2, which is enough for the message, and it is expected once.
    gMaxRowCount = 2;
    open();
    EXPECT_EQ(test::MessageTexts(),
              QStringList{"Maximum record count of 2 exceeded.  Please refine your search criteria to see additional "
                          "records"});
    prompts().clear();
    window->itemList()->setSelectedIndex(0);
    emit window->itemList()->itemSelected(0);
    tick();
    // Taken away after the window has opened, so the double click must ask for the permission at
    // that moment. For problems the name ends in cmdUpdateProblem. The UPDATE in the next SetUp
    // grants it again.
    db().exec(QStringLiteral("UPDATE apppermission SET allow = false WHERE appgroupid = 1 AND appobjectid = "
                             "(SELECT appobjectid FROM appobject WHERE objectname = '%1.cmdUpdate%2')")
                  .arg(window->objectName(), QLatin1String(GetParam().level)));
    emit window->itemList()->itemActivated(0);
    EXPECT_EQ(test::MessageTexts(), QStringList{"The current user is not allowed access to this feature."});
    EXPECT_TRUE(inputs().isEmpty());
    // The limit is a global that outlives this test, and the fixture of the priority and action
    // code windows does not set it.
    gMaxRowCount = 100;
}

TEST_P(TwoLevelWindow, Screenshot) {
    fixture();
    open();
    window->resize(620, 480);
    window->show();
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    // The file is named after the window's title, so the two cases do not write over each other's
    // picture.
    EXPECT_TRUE(window->grab().save(
        QDir::current().filePath(QStringLiteral("screenshots/%1.png").arg(window->windowTitle().toLower()))));
}

INSTANTIATE_TEST_SUITE_P(Lists, TwoLevelWindow,
                         ::testing::Values(TwoLevelCase{"problems", [] { return new frmProblem; }, "Problem",
                                                        "Problem Category", "Problem", "Problem Description"},
                                           TwoLevelCase{"solutions", [] { return new frmSolution; }, "Solution",
                                                        "Solution Category", "Solution", "Solution"}),
                         CaseName());

} // namespace
