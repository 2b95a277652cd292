// The readers of the reference lists, called as the program calls them:
// named parameters, every value a quoted literal or NULL.

#include "TestDatabase.h"
#include "TestSupport.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

// Tests and helpers alike reach the database through this one accessor, so they all work on the
// same tables. That is why ListsDb::SetUp empties those tables before a test adds its own rows.
TestDatabase& db() { return TestDatabase::instance(); }

// A null pointer becomes the bare word NULL and any other value is put between quotes: nullptr
// gives NULL, "ab%" gives 'ab%' and "" gives ''. The text goes in as it is, so a value must not
// hold an apostrophe.
QString literal(const char* value) {
    return value ? QStringLiteral("'%1'").arg(QString::fromUtf8(value)) : QStringLiteral("NULL");
}

// The first `count` columns of each row, joined by '|'.
QStringList leading(const QStringList& rows, int count) {
    // Cuts each row at '|', keeps the first pieces and joins them again, so "4010|Emergency
    // Room|x" with a count of 2 gives "4010|Emergency Room". Empty columns still count as columns,
    // and a row with fewer than `count` columns is kept whole. A '|' inside a value would be taken
    // for a column border.
    QStringList out;
    for (const QString& row : rows)
        out << row.split(QLatin1Char('|')).mid(0, count).join(QLatin1Char('|'));
    return out;
}

// Rows as one readable text, so that a failure shows them.
std::string text(const QStringList& rows) { return rows.join(QStringLiteral(" / ")).toStdString(); }

// Keeps the order in which the rows came back, which is what the Ordering tests compare. Use
// sortedCodes where only the set of codes matters.
QString codes(const QStringList& rows) { return leading(rows, 1).join(QLatin1Char(' ')); }

QString sortedCodes(const QStringList& rows) {
    QStringList c = leading(rows, 1);
    // The lists do not share one default order: employeelist returns "ABD MNO ABC XYZ" where the
    // others return "ABC ABD MNO XYZ". Sorting lets one expected text serve them all, and no rows
    // at all give "".
    c.sort();
    return c.join(QLatin1Char(' '));
}

// Base of every suite here. The helper function is created once per suite, the tables are emptied
// before each test, and outcome() lets a test observe a refused statement as a value. A derived
// fixture that overrides SetUp must call this one first.
class ListsDb : public ::testing::Test {
protected:
    // GoogleTest runs this once for each suite built on the fixture, so the function may already
    // exist; OR REPLACE makes the repeat harmless. The EXCEPTION clause undoes what the failed
    // statement did and turns the error into an ordinary result row.
    static void SetUpTestSuite() {
        // The SQLSTATE a statement fails with, or "ok".
        db().exec(QStringLiteral(
            "CREATE OR REPLACE FUNCTION lists_test_outcome(statement text) RETURNS text LANGUAGE plpgsql AS $$"
            " BEGIN EXECUTE statement; RETURN 'ok';"
            " EXCEPTION WHEN OTHERS THEN RETURN SQLSTATE; END $$"));
    }

    // CASCADE also empties tables whose foreign keys point at the listed ones, and RESTART
    // IDENTITY starts their sequences over, so no test depends on what ran earlier. majorloc is
    // not in the list: its two sites may remain from an earlier test, hence ON CONFLICT DO
    // NOTHING.
    void SetUp() override {
        db().exec(QStringLiteral(
            "TRUNCATE costcenter, employee, worktype, workgroup, department, priority, failurecode,"
            " utilitycode, workclass, costcentergroup, problem, problemcategory, solution, solutioncategory,"
            " building RESTART IDENTITY CASCADE;"
            "INSERT INTO majorloc (majorlocid, description) VALUES"
            " ('MAIN', 'Saint Brigid General Hospital'), ('NORTH', 'Northfield Community Hospital')"
            " ON CONFLICT DO NOTHING"));
    }

    // Needs the function made in SetUpTestSuite. The $stmt$ quoting lets the statement keep its
    // own apostrophes undoubled, but the statement must not contain $stmt$ itself.
    static QString outcome(const QString& statement) {
        const QStringList rows = db().query(
            QStringLiteral("SELECT lists_test_outcome($stmt$%1$stmt$)").arg(statement));
        // value(0) gives an empty string if no row came back, which matches neither "ok" nor an
        // SQLSTATE, so the comparison fails instead of reading past the end.
        return rows.value(0);
    }
};

// ---------------------------------------------------------------------------
// Search rules and ordering, the same for every code list.

struct CodeList {
    // Tells the lists apart in failure output, through SCOPED_TRACE in the search test and through
    // PrintTo.
    std::string name;
    const char* insert;        // INSERT ... VALUES, followed by the rows
    // Either empty or a quoted value with its trailing comma and space, because it is pasted
    // directly before the code: "'MAIN', " turns ('ABC', ...) into ('MAIN', 'ABC', ...).
    const char* rowPrefix;     // leading values of each row (the site)
    // Must end where another named argument can follow, after the opening parenthesis or after a
    // comma. searchCall adds the remaining arguments and the closing parenthesis.
    const char* call;          // "SELECT * FROM retx(" with any fixed arguments
    const char* codeParam;
    const char* descParam;
    const char* orderParam;    // nullptr: the list has no ordering flag
    const char* defaultOrder;  // the order of a call without the flag
};
// GoogleTest finds this overload by argument type and prints the name for a failing parameter.
// Without it the struct would be shown as raw bytes. It has to stay in the namespace of the type;
// the other PrintTo overloads below work the same way.
void PrintTo(const CodeList& c, std::ostream* os) { *os << c.name; }

// Both orders describe the rows of insertSearchFixture and change with them. By description they
// run 'alpha unit' (ABD), 'Mike' (MNO), 'Zulu station' (ABC), then XYZ, which has no description.
const char* const kByCode = "ABC ABD MNO XYZ";
const char* const kByDescription = "ABD MNO ABC XYZ";

// One entry per reader, used by both SearchRules and Ordering, so a new entry is covered by both.
// costcenterlist and costcenter are two readers of the same table. employeelist has lastname in
// the role of the description and is the one list here that sorts by it when no flag is given.
const std::vector<CodeList> kCodeLists = {
    {"costcentergroup", "INSERT INTO costcentergroup (costcentergroupid, description, active) VALUES ", "",
     "SELECT * FROM retcostcentergroup(", "costcentergroupid", "description", nullptr, kByCode},
    {"utilitycode", "INSERT INTO utilitycode (utilitycodeid, description, active) VALUES ", "",
     "SELECT * FROM retutilitycode(", "utilitycodeid", "description", "orderbyid", kByCode},
    {"workclass", "INSERT INTO workclass (workclassid, description, active) VALUES ", "",
     "SELECT * FROM retworkclass(", "workclassid", "description", "orderbyid", kByCode},
    {"failurecode", "INSERT INTO failurecode (failurecodeid, description, active) VALUES ", "",
     "SELECT * FROM retfailurecode(", "failurecodeid", "description", "orderbyid", kByCode},
    {"priority", "INSERT INTO priority (priorityid, description, active) VALUES ", "",
     "SELECT * FROM retpriority(", "priorityid", "description", "orderbyid", kByCode},
    {"department", "INSERT INTO department (departmentid, description, active) VALUES ", "",
     "SELECT * FROM retdepartment(", "departmentid", "description", "orderbyid", kByCode},
    {"workgroup", "INSERT INTO workgroup (workgroupid, description, active) VALUES ", "",
     "SELECT * FROM retworkgroup(", "workgroupid", "description", "orderbyid", kByCode},
    {"worktype", "INSERT INTO worktype (worktypeid, description, active) VALUES ", "",
     "SELECT * FROM retworktype(workcode => NULL, ", "worktypeid", "description", nullptr, kByCode},
    {"costcenterlist", "INSERT INTO costcenter (majorlocid, costcenterid, description, active) VALUES ", "'MAIN', ",
     "SELECT * FROM retcostcenterlist(majorlocid => 'MAIN', costcentergroupid => NULL, ", "costcenterid",
     "description", "orderbyid", kByCode},
    {"costcenter", "INSERT INTO costcenter (majorlocid, costcenterid, description, active) VALUES ", "'MAIN', ",
     "SELECT * FROM retcostcenter(majorlocid => 'MAIN', ", "costcenterid", "description", nullptr, kByCode},
    {"employeelist", "INSERT INTO employee (majorlocid, employeeid, lastname, active) VALUES ", "'MAIN', ",
     "SELECT * FROM retemployeelist(majorlocid => 'MAIN', workgroupid => NULL, ", "employeeid", "lastname",
     nullptr, kByDescription},
};

// Four entries whose descriptions sort differently from their codes, with
// letter case mixed, one inactive and one without a description.
void insertSearchFixture(const CodeList& list) {
    const QString p = QString::fromUtf8(list.rowPrefix);
    // A single arg() fills every %1, so all four rows get the same prefix, and an empty prefix
    // leaves three plain values per row. arg() applies to the rows alone, before they are appended
    // to the INSERT text.
    db().exec(QString::fromUtf8(list.insert) +
              QStringLiteral("(%1'ABC', 'Zulu station', 'Y'), (%1'ABD', 'alpha unit', 'N'),"
                             " (%1'MNO', 'Mike', 'Y'), (%1'XYZ', NULL, 'Y')")
                  .arg(p));
}

// For utilitycode with the code "ab%" and two null pointers this gives SELECT * FROM
// retutilitycode(utilitycodeid => 'ab%', description => NULL, active => NULL). The five values are
// filled in together, so a '%' inside one is not taken for a place marker. The closing parenthesis
// must stay the last character, since the Ordering test cuts it off to add an argument.
QString searchCall(const CodeList& list, const char* code, const char* desc, const char* active) {
    return QString::fromUtf8(list.call) +
           QStringLiteral("%1 => %2, %3 => %4, active => %5)")
               .arg(QString::fromUtf8(list.codeParam), literal(code), QString::fromUtf8(list.descParam),
                    literal(desc), literal(active));
}

// A null pointer sends SQL NULL for that criterion, while "%" sends a pattern; the cases check
// that both also take rows without a description. `expected` is separated by single spaces, and ""
// means that nothing is found.
struct SearchCase {
    std::string name;
    const char* code;
    const char* desc;
    const char* active;
    const char* expected;  // the codes found, in code order
};
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// The parameter is the search, not the list: each case runs against every entry of kCodeLists
// inside one test.
class SearchRules : public ListsDb, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchRules, HoldForEveryList) {
    const SearchCase& c = GetParam();
    for (const CodeList& list : kCodeLists) {
        // Attaches the list's name to a failure in this pass of the loop. Since the check is an
        // EXPECT, the remaining lists are still tried after one has failed.
        SCOPED_TRACE(list.name);
        // GoogleTest calls SetUp only once per test, but each pass needs empty tables.
        // costcenterlist and costcenter both fill the costcenter table with the same four codes at
        // MAIN, and the second insert would be refused as a duplicate.
        SetUp();
        insertSearchFixture(list);
        EXPECT_EQ(sortedCodes(db().query(searchCall(list, c.code, c.desc, c.active))).toStdString(), c.expected);
    }
}

// The expected codes follow from the four fixture rows. "%u%" finds 'Zulu station' and 'alpha
// unit' but not XYZ, whose description is NULL, although a plain "%" does list XYZ. "AB" has no
// wildcard and so finds nothing, while "A*C%" finds ABC and not ABD. In CriteriaCombine "A%"
// leaves ABC and ABD, and active 'Y' then drops ABD.
INSTANTIATE_TEST_SUITE_P(
    Lists, SearchRules,
    ::testing::Values(
        SearchCase{"NullTakesEverything", nullptr, nullptr, nullptr, "ABC ABD MNO XYZ"},
        // The window's blank search: "%" must also list entries without a description.
        SearchCase{"BlankSearchOfActive", "%", "%", "Y", "ABC MNO XYZ"},
        SearchCase{"BlankSearchOfInactive", "%", "%", "N", "ABD"},
        SearchCase{"PercentActiveTakesBoth", "%", "%", "%", "ABC ABD MNO XYZ"},
        SearchCase{"ActiveFlagIgnoresCase", nullptr, nullptr, "y", "ABC MNO XYZ"},
        SearchCase{"CodePrefixIgnoresCase", "ab%", nullptr, nullptr, "ABC ABD"},
        SearchCase{"ExactCodeIgnoresCase", "abd", nullptr, nullptr, "ABD"},
        SearchCase{"ExactCodeIsNoPrefix", "AB", nullptr, nullptr, ""},
        SearchCase{"StarIsAWildcard", "A*C%", nullptr, nullptr, "ABC"},
        SearchCase{"UnderscoreIsOneCharacter", "A_D", nullptr, nullptr, "ABD"},
        SearchCase{"DescriptionPrefixIgnoresCase", nullptr, "ALPHA%", nullptr, "ABD"},
        SearchCase{"DescriptionPatternSkipsEmptyOnes", nullptr, "%u%", nullptr, "ABC ABD"},
        SearchCase{"ExactDescription", nullptr, "mike", nullptr, "MNO"},
        SearchCase{"CriteriaCombine", "A%", "%", "Y", "ABC"}),
    CaseName());

// Here the parameter is the list, so each one gets its own test and a freshly emptied database.
class Ordering : public ListsDb, public ::testing::WithParamInterface<CodeList> {};

TEST_P(Ordering, FollowsTheFlag) {
    const CodeList& list = GetParam();
    insertSearchFixture(list);
    // With "%" everywhere all four rows come back, including the inactive ABD and XYZ without a
    // description, so a reader that selects rightly can differ only in their order.
    const QString all = searchCall(list, "%", "%", "%");
    EXPECT_EQ(codes(db().query(all)).toStdString(), list.defaultOrder);
    // Such a list has no parameter to set, and a call naming one would fail; its default order has
    // been checked above.
    if (!list.orderParam)
        return;
    // Drops the closing parenthesis and appends one more argument, ending for instance in active
    // => '%', orderbyid => '%2'). This arg() fills only %1, so %2 stays open for the two calls
    // below to put 0 or 1 there. The '%' patterns already in the text are followed by an
    // apostrophe, not a digit, and are therefore left alone.
    const QString flagged = all.chopped(1) + QStringLiteral(", %1 => '%2')").arg(QString::fromUtf8(list.orderParam));
    // By description ignores letter case ("alpha" before "Mike"); entries
    // without a description come last.
    EXPECT_EQ(codes(db().query(flagged.arg(QLatin1String("0")))).toStdString(), kByDescription);
    // Flag 1 sorts by code, the same order that every list with a flag also gives when the flag is
    // left out.
    EXPECT_EQ(codes(db().query(flagged.arg(QLatin1String("1")))).toStdString(), kByCode);
}

// Takes the table itself as the parameters, so each entry's defaultOrder and orderParam must be
// filled in correctly even if it was added for the search rules.
INSTANTIATE_TEST_SUITE_P(Lists, Ordering, ::testing::ValuesIn(kCodeLists), CaseName());

// ---------------------------------------------------------------------------
// The columns each caller reads, by position.

struct ColumnCase {
    std::string name;
    // SQL run before the call, on tables that SetUp has just emptied; it may hold several
    // statements.
    const char* fixture;
    const char* call;
    // One string per row with all columns joined by '|'. A column without a value leaves nothing
    // between the bars, as in "46.5000||PV10B0112" of EmployeeRecord.
    QStringList expected;
};
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

// Adds no rows of its own; each case brings the fixture it needs.
class Columns : public ListsDb, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(Columns, AreInTheOrderTheProgramReads) {
    const ColumnCase& c = GetParam();
    db().exec(QString::fromUtf8(c.fixture));
    // The calls use SELECT * and whole rows are compared, so a column that is added, dropped or
    // moved changes the text. The order of the rows counts too, because text() joins them as they
    // came.
    EXPECT_EQ(text(db().query(QString::fromUtf8(c.call))), text(c.expected));
}

// STAMP is the SQL literal with its quotes and TOKEN the same moment as it is read back, so the
// two must change together. They are macros because the compiler joins only adjacent string
// literals, which a constant pointer could not take part in. The milliseconds show that the
// readers return the full precision.
#define STAMP "'2024-03-05 14:07:09.123'"
#define TOKEN "2024-03-05 14:07:09.123"

// The four code rows come first because the worktype row names their codes. The flags alternate 1,
// 0, 1, 0, so two neighbouring flags exchanged by the reader would show up in the expected
// "1|0|1|0|45".
const char* const kWorkTypeFixture =
    "INSERT INTO priority (priorityid) VALUES ('URG');"
    "INSERT INTO utilitycode (utilitycodeid) VALUES ('HVAC');"
    "INSERT INTO workclass (workclassid) VALUES ('REPAIR');"
    "INSERT INTO failurecode (failurecodeid) VALUES ('REPL');"
    "INSERT INTO worktype (worktypeid, description, workcode, active, priorityid, utilitycodeid, workclassid,"
    " failurecodeid, worequired, allowparts, showsignature, showonqrt, defaultworktime, lastupdatedate,"
    " lastupdateuser) VALUES ('CM', 'Corrective Maintenance', 'KV', 'Y', 'URG', 'HVAC', 'REPAIR', 'REPL',"
    " 1, 0, 1, 0, 45, " STAMP ", 'jdoe');";

// The employee has to precede the cost centre, whose assignto must name an employee of the same
// site. The doubled apostrophe in 'O''Neill' stores O'Neill. passwordhash is filled in so that a
// reader returning it would fail the comparison. The cost centre is inactive, so it is found only
// by calls that do not ask for active 'Y'.
const char* const kSiteFixture =
    "INSERT INTO workgroup (workgroupid) VALUES ('BIOMED');"
    "INSERT INTO costcentergroup (costcentergroupid) VALUES ('CLIN');"
    "INSERT INTO employee (majorlocid, employeeid, lastname, firstname, loginname, passwordhash, workgroupid,"
    " rate, palmpilotsn, active, defaultlocation, synclog, lastupdatedate, lastupdateuser) VALUES"
    " ('MAIN', '1003', 'O''Neill', 'Anna', 'aoneill', '$2a$06$abcdefghijklmnopqrstuv', 'BIOMED', 46.5,"
    " 'PV10B0112', 'Y', 1, 'Last sync 03/04/2024', " STAMP ", 'jdoe');"
    "INSERT INTO costcenter (majorlocid, costcenterid, costcentergroupid, description, contact1, email1,"
    " contact2, email2, entity, active, assignto, lastupdatedate, lastupdateuser) VALUES"
    " ('MAIN', '4010', 'CLIN', 'Emergency Department', 'Helen Byrne', 'hb@example.org', 'Mark Devlin',"
    " 'md@example.org', 'SBGH', 'N', '1003', " STAMP ", 'jdoe');";

// Rows are inserted in a different order from the one expected back: category 2 before 1, and
// problem 10 before 11 although 'Lights out' sorts ahead of 'No power at outlet'. Problem 12
// belongs to the other category and must be missing from the list of category 1.
const char* const kProblemFixture =
    "INSERT INTO problemcategory (problemcategoryid, description, lastupdatedate, lastupdateuser) VALUES"
    " (2, 'Plumbing', " STAMP ", 'jdoe'), (1, 'Electrical', " STAMP ", 'jdoe');"
    "INSERT INTO problem (problemid, problemcategoryid, description, lastupdatedate, lastupdateuser) VALUES"
    " (10, 1, 'No power at outlet', " STAMP ", 'jdoe'), (11, 1, 'Lights out', " STAMP ", 'jdoe'),"
    " (12, 2, 'Blocked drain', " STAMP ", 'jdoe');";

// Built like the problem fixture. Category 7 goes in before 3, and for category 3 solution 22 is
// expected before 20, since 'Replaced receptacle' sorts ahead of 'Reset breaker'. Solution 21 is
// of category 7 and must stay out of that list.
const char* const kSolutionFixture =
    "INSERT INTO solutioncategory (solutioncategoryid, description, lastupdatedate, lastupdateuser) VALUES"
    " (7, 'Mechanical Repairs', " STAMP ", 'jdoe'), (3, 'Electrical Repairs', " STAMP ", 'jdoe');"
    "INSERT INTO solution (solutionid, solutioncategoryid, description, lastupdatedate, lastupdateuser) VALUES"
    " (20, 3, 'Reset breaker', " STAMP ", 'jdoe'), (21, 7, 'Replaced belt', " STAMP ", 'jdoe'),"
    " (22, 3, 'Replaced receptacle', " STAMP ", 'jdoe');";

// Arguments are passed by name, so their order in a call is free; only the order of the result
// columns is under test. The INSERTs without a column list also rely on the column order of their
// table. Some cases check a little more on the way: 'clin' finds CLIN, 'BIO%' finds the employee
// of BIOMED, and numeric ids are accepted as quoted literals.
INSTANTIATE_TEST_SUITE_P(
    Readers, Columns,
    ::testing::Values(
        ColumnCase{"CostCenterGroup",
                   "INSERT INTO costcentergroup VALUES ('CLIN', 'Clinical Services', 'N', " STAMP ", 'jdoe')",
                   "SELECT * FROM retcostcentergroup(costcentergroupid => 'clin', description => NULL, active => NULL)",
                   {"CLIN|Clinical Services|N|" TOKEN "|jdoe"}},
        ColumnCase{"UtilityCode",
                   "INSERT INTO utilitycode VALUES ('HVAC', 'Heating and Cooling', 'Y', " STAMP ", 'jdoe')",
                   "SELECT * FROM retutilitycode(utilitycodeid => 'HVAC', description => NULL, active => NULL)",
                   {"HVAC|Heating and Cooling|Y|" TOKEN "|jdoe"}},
        ColumnCase{"WorkClass", "INSERT INTO workclass VALUES ('CALIB', 'Calibration', 'Y', " STAMP ", 'jdoe')",
                   "SELECT * FROM retworkclass(workclassid => 'CALIB', description => NULL, active => NULL)",
                   {"CALIB|Calibration|Y|" TOKEN "|jdoe"}},
        ColumnCase{"FailureCode",
                   "INSERT INTO failurecode (failurecodeid, description, defaultworkdesc, active, lastupdatedate,"
                   " lastupdateuser) VALUES ('ADJ', 'Adjusted', 'Adjusted and tested.', 'Y', " STAMP ", 'jdoe')",
                   "SELECT * FROM retfailurecode(failurecodeid => 'ADJ', description => '%', active => 'Y')",
                   {"ADJ|Adjusted|Y|" TOKEN "|jdoe|Adjusted and tested."}},
        ColumnCase{"Priority",
                   "INSERT INTO priority (priorityid, description, active, showonqrt, lastupdatedate,"
                   " lastupdateuser) VALUES ('EMER', 'Emergency', 'N', 1, " STAMP ", 'jdoe')",
                   "SELECT * FROM retpriority(priorityid => 'EMER%', description => '%', active => 'N')",
                   {"EMER|Emergency|N|" TOKEN "|jdoe|1"}},
        ColumnCase{"Department",
                   "INSERT INTO department (departmentid, description, active, printername, lastupdatedate,"
                   " lastupdateuser) VALUES ('FAC', 'Facilities', 'Y', 'fac_laser', " STAMP ", 'jdoe')",
                   "SELECT * FROM retdepartment(departmentid => 'FAC', description => NULL, active => NULL)",
                   {"FAC|Facilities|Y|fac_laser|" TOKEN "|jdoe"}},
        ColumnCase{"WorkGroup",
                   "INSERT INTO department (departmentid) VALUES ('FAC');"
                   "INSERT INTO workgroup (workgroupid, description, active, departmentid, lastupdatedate,"
                   " lastupdateuser) VALUES ('ELEC', 'Electrical Shop', 'Y', 'FAC', " STAMP ", 'jdoe')",
                   "SELECT * FROM retworkgroup(workgroupid => 'ELEC', description => NULL, active => NULL)",
                   {"ELEC|Electrical Shop|Y|" TOKEN "|jdoe|FAC"}},
        // The record load sends "%" for description, work code and status.
        ColumnCase{"WorkType", kWorkTypeFixture,
                   "SELECT * FROM retworktype(worktypeid => 'cm', description => '%', workcode => '%', active => '%')",
                   {"CM|Corrective Maintenance|KV|Y|" TOKEN "|jdoe|URG|HVAC|REPAIR|REPL|1|0|1|0|45"}},
        ColumnCase{"CostCenterRecord", kSiteFixture,
                   "SELECT * FROM retcostcenter(costcenterid => '4010', description => NULL, majorlocid => 'MAIN',"
                   " active => NULL)",
                   {"4010|Emergency Department|Helen Byrne|hb@example.org|Mark Devlin|md@example.org|N|" TOKEN
                    "|jdoe|SBGH|CLIN|1003"}},
        ColumnCase{"CostCenterList", kSiteFixture,
                   "SELECT * FROM retcostcenterlist(description => '%', costcenterid => '%', costcentergroupid => NULL,"
                   " majorlocid => 'MAIN', active => NULL, orderbyid => '0')",
                   {"4010|Emergency Department"}},
        // The handheld password's hash never leaves the database.
        ColumnCase{"EmployeeRecord", kSiteFixture,
                   "SELECT * FROM retemployee(employeeid => '1003', majorlocid => 'MAIN')",
                   {"1003|O'Neill|Anna|aoneill|BIOMED|Y|" TOKEN "|jdoe|46.5000||PV10B0112|Last sync 03/04/2024|1"}},
        ColumnCase{"EmployeeList", kSiteFixture,
                   "SELECT * FROM retemployeelist(employeeid => '%', lastname => '%', majorlocid => 'MAIN',"
                   " workgroupid => 'BIO%', active => 'Y')",
                   {"1003|O'Neill|Anna"}},
        ColumnCase{"EmployeeName", kSiteFixture,
                   "SELECT * FROM retemployeename(employeeid => '1003', majorlocid => 'MAIN')", {"Anna O'Neill"}},
        ColumnCase{"ProblemCategoryList", kProblemFixture, "SELECT * FROM retproblemcategorylist()",
                   {"1|Electrical", "2|Plumbing"}},
        ColumnCase{"ProblemCategory", kProblemFixture,
                   "SELECT * FROM retproblemcategory(problemcategoryid => '2')", {"2|Plumbing|" TOKEN "|jdoe"}},
        ColumnCase{"ProblemsOfACategory", kProblemFixture,
                   "SELECT * FROM retproblemlist(problemcategoryid => '1')",
                   {"11|1|Lights out", "10|1|No power at outlet"}},
        ColumnCase{"Problem", kProblemFixture, "SELECT * FROM retproblem(problemid => '12')",
                   {"12|2|Blocked drain|" TOKEN "|jdoe"}},
        ColumnCase{"SolutionCategoryList", kSolutionFixture, "SELECT * FROM retsolutioncategorylist()",
                   {"3|Electrical Repairs", "7|Mechanical Repairs"}},
        ColumnCase{"SolutionCategory", kSolutionFixture,
                   "SELECT * FROM retsolutioncategory(solutioncategoryid => '7')",
                   {"7|Mechanical Repairs|" TOKEN "|jdoe"}},
        ColumnCase{"SolutionsOfACategory", kSolutionFixture,
                   "SELECT * FROM retsolutionlist(solutioncategoryid => '3')",
                   {"22|3|Replaced receptacle", "20|3|Reset breaker"}},
        ColumnCase{"Solution", kSolutionFixture, "SELECT * FROM retsolution(solutionid => '21')",
                   {"21|7|Replaced belt|" TOKEN "|jdoe"}}),
    CaseName());

// ---------------------------------------------------------------------------
// Cost centres and employees belong to a site: the same code may name a
// different record at each site, and a reader sees only the site asked for.

struct ScopeCase {
    std::string name;
    const char* call;
    // How many leading columns are compared. The rest is cut off, so these cases do not depend on
    // columns that say nothing about the site.
    int columns;
    QStringList expected;
};
void PrintTo(const ScopeCase& c, std::ostream* os) { *os << c.name; }

class SiteScope : public ListsDb, public ::testing::WithParamInterface<ScopeCase> {
protected:
    // The base SetUp must run first: it clears the employees and cost centres of the previous
    // case, which would otherwise collide with the same rows inserted again, and makes sure that
    // both sites exist.
    void SetUp() override {
        ListsDb::SetUp();
        // Employee 1003 and cost centre 4010 exist at both sites as different records, while 2001
        // and 4300 exist at NORTH alone. Employees go in first because assignto refers to them.
        // The rows leave out active, so EmployeeListOfMain, which asks for 'Y', relies on that
        // being the default.
        db().exec(QStringLiteral(
            "INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES"
            " ('MAIN', '1003', 'Kowalski', 'Anna'), ('NORTH', '1003', 'Haugen', 'Tom'),"
            " ('NORTH', '2001', 'Fraser', 'Ian');"
            "INSERT INTO costcenter (majorlocid, costcenterid, description, assignto) VALUES"
            " ('MAIN', '4010', 'Emergency Department', '1003'), ('NORTH', '4010', 'Emergency Room', '2001'),"
            " ('NORTH', '4300', 'Medical/Surgical Unit', NULL)"));
    }
};

TEST_P(SiteScope, ShowsOnlyTheSiteAskedFor) {
    const ScopeCase& c = GetParam();
    // A case that expects no rows has an empty list, which text() turns into "", the same as an
    // empty result.
    EXPECT_EQ(text(leading(db().query(QString::fromUtf8(c.call)), c.columns)), text(c.expected));
}

// A missing site is not treated like a missing search criterion: NULL for the others takes
// everything, but NULL for majorlocid gives no rows. Asking MAIN for 2001 finds nothing, although
// NORTH has that employee, and 1003 is Anna Kowalski at MAIN but Tom Haugen at NORTH.
INSTANTIATE_TEST_SUITE_P(
    Sites, SiteScope,
    ::testing::Values(
        ScopeCase{"CostCenterListOfMain",
                  "SELECT * FROM retcostcenterlist(description => '%', costcenterid => '%', majorlocid => 'MAIN',"
                  " active => '%', orderbyid => '1')",
                  2, {"4010|Emergency Department"}},
        ScopeCase{"SiteCodeIgnoresCase",
                  "SELECT * FROM retcostcenterlist(description => '%', costcenterid => '%', majorlocid => 'north',"
                  " active => '%', orderbyid => '1')",
                  2, {"4010|Emergency Room", "4300|Medical/Surgical Unit"}},
        ScopeCase{"NoSiteNoCostCentres",
                  "SELECT * FROM retcostcenterlist(description => '%', costcenterid => '%', majorlocid => NULL,"
                  " active => '%', orderbyid => '1')",
                  2, {}},
        ScopeCase{"CostCenterRecordOfNorth",
                  "SELECT * FROM retcostcenter(costcenterid => '4010', description => NULL, majorlocid => 'NORTH',"
                  " active => NULL)",
                  2, {"4010|Emergency Room"}},
        ScopeCase{"EmployeeListOfMain",
                  "SELECT * FROM retemployeelist(employeeid => '%', lastname => '%', majorlocid => 'MAIN',"
                  " workgroupid => '%', active => 'Y')",
                  3, {"1003|Kowalski|Anna"}},
        ScopeCase{"EmployeeOfTheOtherSite", "SELECT * FROM retemployee(employeeid => '2001', majorlocid => 'MAIN')",
                  1, {}},
        ScopeCase{"SameIdAtEachSite", "SELECT * FROM retemployee(employeeid => '1003', majorlocid => 'NORTH')", 3,
                  {"1003|Haugen|Tom"}},
        ScopeCase{"NameOfAnEmployeeOfTheOtherSite",
                  "SELECT * FROM retemployeename(employeeid => '2001', majorlocid => 'MAIN')", 1, {}},
        ScopeCase{"NameAtTheEmployeesSite",
                  "SELECT * FROM retemployeename(employeeid => '2001', majorlocid => 'NORTH')", 1, {"Ian Fraser"}},
        ScopeCase{"NameOfASharedIdIsThisSitesPerson",
                  "SELECT * FROM retemployeename(employeeid => '1003', majorlocid => 'MAIN')", 1,
                  {"Anna Kowalski"}}),
    CaseName());

// ---------------------------------------------------------------------------
// What the tables refuse, and what they allow that looks alike.

struct ConstraintCase {
    std::string name;
    // Puts in place the row that the statement is to clash with, or to stand beside. It is run
    // directly and not through outcome(), so its own errors are not turned into a result.
    const char* setup;
    const char* statement;
    const char* outcome;  // SQLSTATE, or "ok"
};
void PrintTo(const ConstraintCase& c, std::ostream* os) { *os << c.name; }

// Inherits outcome() from ListsDb, which lets the test compare a refusal like any other value.
class Constraints : public ListsDb, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(Constraints, AreEnforced) {
    const ConstraintCase& c = GetParam();
    db().exec(QString::fromUtf8(c.setup));
    // The exact code is compared, not just success or failure: 23505 is a unique violation and
    // 23503 a foreign key violation. A statement refused for some other reason, such as a misspelt
    // column, therefore does not pass.
    EXPECT_EQ(outcome(QString::fromUtf8(c.statement)).toStdString(), c.outcome);
}

// The starting point of the three handheld cases: employee 1003 at MAIN holds PV1 and has
// defaultlocation 1.
const char* const kHandheldOwner =
    "INSERT INTO employee (majorlocid, employeeid, palmpilotsn, defaultlocation) VALUES ('MAIN', '1003', 'PV1', 1)";

// Codes that differ only in letter case count as the same within a site, so ER1 and er1 clash at
// MAIN, yet ER1 at MAIN and er1 at NORTH may coexist. Handheld PV1 is refused to employee 1004 at
// MAIN even when written 'pv1'. The same id 1003 may hold it at NORTH with defaultlocation 0, but
// not with 1, because MAIN already has the default.
INSTANTIATE_TEST_SUITE_P(
    Tables, Constraints,
    ::testing::Values(
        ConstraintCase{"CostCenterGroupCodeInOtherCase", "INSERT INTO costcentergroup (costcentergroupid) VALUES ('CLIN')",
                       "INSERT INTO costcentergroup (costcentergroupid) VALUES ('clin')", "23505"},
        ConstraintCase{"UtilityCodeInOtherCase", "INSERT INTO utilitycode (utilitycodeid) VALUES ('HVAC')",
                       "INSERT INTO utilitycode (utilitycodeid) VALUES ('Hvac')", "23505"},
        ConstraintCase{"WorkClassInOtherCase", "INSERT INTO workclass (workclassid) VALUES ('PREV')",
                       "INSERT INTO workclass (workclassid) VALUES ('prev')", "23505"},
        ConstraintCase{"DepartmentInOtherCase", "INSERT INTO department (departmentid) VALUES ('FAC')",
                       "INSERT INTO department (departmentid) VALUES ('fac')", "23505"},
        ConstraintCase{"WorkGroupInOtherCase", "INSERT INTO workgroup (workgroupid) VALUES ('ELEC')",
                       "INSERT INTO workgroup (workgroupid) VALUES ('Elec')", "23505"},
        ConstraintCase{"PriorityInOtherCase", "INSERT INTO priority (priorityid) VALUES ('EMER')",
                       "INSERT INTO priority (priorityid) VALUES ('emer')", "23505"},
        ConstraintCase{"ActionCodeInOtherCase", "INSERT INTO failurecode (failurecodeid) VALUES ('UTL')",
                       "INSERT INTO failurecode (failurecodeid) VALUES ('utl')", "23505"},
        ConstraintCase{"WorkTypeInOtherCase", "INSERT INTO worktype (worktypeid) VALUES ('PM')",
                       "INSERT INTO worktype (worktypeid) VALUES ('pm')", "23505"},
        ConstraintCase{"CostCenterInOtherCaseAtOneSite",
                       "INSERT INTO costcenter (majorlocid, costcenterid) VALUES ('MAIN', 'ER1')",
                       "INSERT INTO costcenter (majorlocid, costcenterid) VALUES ('main', 'er1')", "23505"},
        ConstraintCase{"SameCostCenterAtTwoSites",
                       "INSERT INTO costcenter (majorlocid, costcenterid) VALUES ('MAIN', 'ER1')",
                       "INSERT INTO costcenter (majorlocid, costcenterid) VALUES ('NORTH', 'er1')", "ok"},
        ConstraintCase{"EmployeeInOtherCaseAtOneSite",
                       "INSERT INTO employee (majorlocid, employeeid) VALUES ('MAIN', 'T10')",
                       "INSERT INTO employee (majorlocid, employeeid) VALUES ('MAIN', 't10')", "23505"},
        ConstraintCase{"CostCenterAssignedToAnotherSitesEmployee",
                       "INSERT INTO employee (majorlocid, employeeid) VALUES ('NORTH', '2001')",
                       "INSERT INTO costcenter (majorlocid, costcenterid, assignto) VALUES ('MAIN', '4010', '2001')",
                       "23503"},
        ConstraintCase{"HandheldOfTwoEmployeesOfOneSite", kHandheldOwner,
                       "INSERT INTO employee (majorlocid, employeeid, palmpilotsn) VALUES ('MAIN', '1004', 'pv1')",
                       "23505"},
        ConstraintCase{"HandheldOfOnePersonAtTwoSites", kHandheldOwner,
                       "INSERT INTO employee (majorlocid, employeeid, palmpilotsn, defaultlocation)"
                       " VALUES ('NORTH', '1003', 'PV1', 0)",
                       "ok"},
        ConstraintCase{"HandheldDefaultAtTwoSites", kHandheldOwner,
                       "INSERT INTO employee (majorlocid, employeeid, palmpilotsn, defaultlocation)"
                       " VALUES ('NORTH', '1003', 'PV1', 1)",
                       "23505"}),
    CaseName());

// Renumbering an employee or a cost centre carries the new code into the rows
// that refer to it.
TEST_F(ListsDb, RenumberingCarriesTheCodeAlong) {
    // Rows are inserted before those that refer to them: the employee before the cost centre, then
    // building, floor and room. The two UPDATEs touch only employee and costcenter, so a new code
    // seen in another table must have been carried there by the database.
    db().exec(QStringLiteral(
        "INSERT INTO employee (majorlocid, employeeid) VALUES ('MAIN', '1003');"
        "INSERT INTO costcenter (majorlocid, costcenterid, assignto) VALUES ('MAIN', '4010', '1003');"
        "INSERT INTO building (majorlocid, buildingid) VALUES ('MAIN', 'TWR');"
        "INSERT INTO floor (majorlocid, buildingid, floorid) VALUES ('MAIN', 'TWR', '01');"
        "INSERT INTO room (majorlocid, buildingid, floorid, roomid, costcenterid) VALUES"
        " ('MAIN', 'TWR', '01', '101', '4010');"
        "UPDATE employee SET employeeid = '1103' WHERE majorlocid = 'MAIN' AND employeeid = '1003';"
        "UPDATE costcenter SET costcenterid = '4011' WHERE majorlocid = 'MAIN' AND costcenterid = '4010'"));
    // No WHERE or ORDER BY is needed, as the table holds this one row. 4011 was set by the UPDATE
    // itself, while 1103 arrived from the renumbered employee.
    EXPECT_EQ(text(db().query(QStringLiteral("SELECT costcenterid, assignto FROM costcenter"))), "4011|1103");
    // The room was entered with 4010 and never updated here, so 4011 shows that the reference
    // followed the cost centre.
    EXPECT_EQ(text(db().query(QStringLiteral("SELECT costcenterid FROM room"))), "4011");
}

} // namespace
