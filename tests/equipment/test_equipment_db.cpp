// The equipment inventory and the PM schedule against the real database,
// called as the program calls them: the equipment, class code and cost centre
// lists whose columns the user chooses, the PMs-due list, an item's schedule,
// the schedule rebuild and the generation of PM work orders.

#include "TestDatabase.h"
#include "TestSupport.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// TestDatabase is one shared instance, so rows written by one test stay for the tests after it.
// Tests that change a site therefore reset or remove their rows themselves.
TestDatabase& db() { return TestDatabase::instance(); }

// Four sites: MAIN and NORTH for the lists and the PMs due, BLD for the
// schedule rebuild and GEN for the work order generation, so that the tests
// that change the schedule cannot disturb the others. The PMs due at MAIN
// lie in 2031, well away from today, and are listed by asking for that year.
void loadFixture() {
    // Every suite's SetUpTestSuite calls this, and the flag lets the inserts run once per process.
    // A second pass would insert the same keys again. The flag is set before the SQL runs, so a
    // failed load is not repeated by the next suite.
    static bool loaded = false;
    if (std::exchange(loaded, true))
        return;
    // The rows differ just where a rule must decide. IP-1 exists at MAIN and at NORTH, so a list
    // that ignored the site would show. IP-2 has status D and carries a due PM that the PMs-due
    // list must leave out. Employee E1 is a different person at each site. IP-1 has two PMs on
    // 2031-03-11, one yearly and one quarterly. Changing a value here changes the expected texts
    // of many tests below.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO majorloc (majorlocid, description) VALUES
            ('MAIN', 'Main hospital'), ('NORTH', 'North hospital'), ('BLD', 'Rebuilt site'), ('GEN', 'Generating site');
        INSERT INTO minorloc (majorlocid, minorlocid, description) VALUES ('GEN', 'PLANT', 'Plant');
        INSERT INTO workgroup (workgroupid, description) VALUES ('BIOMED', 'Biomedical'), ('HVAC', 'HVAC shop');
        INSERT INTO workclass (workclassid, description) VALUES ('REPAIR', 'Repair'), ('PREV', 'Preventive');
        INSERT INTO utilitycode (utilitycodeid, description) VALUES ('HVAC', 'Heating and cooling');
        INSERT INTO costcentergroup (costcentergroupid, description) VALUES ('CLIN', 'Clinical'), ('SUPP', 'Support');
        INSERT INTO worktype (worktypeid, description) VALUES ('PM', 'Preventive maintenance');
        INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
            ('MAIN', 'E1', 'Kowalski', 'Anna'), ('NORTH', 'E1', 'Patel', 'Priya'), ('GEN', 'G1', 'Fraser', 'Ian');
        INSERT INTO costcenter (majorlocid, costcenterid, costcentergroupid, description, active, assignto) VALUES
            ('MAIN',  '4010', 'CLIN', 'Emergency',        'Y', 'E1'),
            ('MAIN',  '7010', 'SUPP', 'Plant operations', 'Y', NULL),
            ('MAIN',  '9050', NULL,   'Closed programme', 'N', NULL),
            ('NORTH', '4010', 'CLIN', 'Emergency room',   'Y', 'E1'),
            ('GEN',   '7010', 'SUPP', 'Plant',            'Y', NULL);
        INSERT INTO classcode (classcodeid, description, workgroupid, active, workclassid, utilitycodeid, pmpriority)
        VALUES
            ('INFPUMP', 'Infusion pump', 'BIOMED', 'Y', 'REPAIR', NULL,   2),
            ('AHU',     'Air handler',   'HVAC',   'Y', 'PREV',   'HVAC', 3),
            ('PAGER',   'Pager',         NULL,     'N', NULL,     NULL,   NULL);

        INSERT INTO equipment (majorlocid, equipmentid, description, costcenterid, classcodeid, status, model,
                               serialno, cost, category, user1, user2, lastupdatedate, lastupdateuser) VALUES
            ('MAIN',  'IP-1',  'Infusion pump A', '4010', 'INFPUMP', 'A', 'M3000', 'S-100', 3450,   'LS',  'Dual', 'v12',
             '2024-03-05 14:07:09.120', 'admin'),
            ('MAIN',  'IP-2',  'Infusion pump B', '4010', 'INFPUMP', 'D', 'M3000', 'S-101', 120.5,  'LS',  NULL, NULL,
             '2024-03-05 14:07:09.120', 'admin'),
            ('MAIN',  'AHU-1', 'Air handler 1',   '7010', 'AHU',     'A', 'CX40',  'C-1',   185000, 'IC',  NULL, NULL,
             '2024-03-05 14:07:09.120', 'admin'),
            ('NORTH', 'IP-1',  'North pump',      '4010', 'INFPUMP', 'A', 'M2500', 'S-900', 2980,   'OTH', NULL, NULL,
             '2024-03-05 14:07:09.120', 'admin');

        INSERT INTO pminstruction (majorlocid, instructionno, instructiontype, instructions, classcodeid, frequency,
                                   estimatedtime, active) VALUES
            ('MAIN',  'INF-A', 'R', 'Annual flow check',    'INFPUMP', 365, 45,  'Y'),
            ('MAIN',  'INF-Q', 'R', 'Quarterly alarm test', 'INFPUMP', 90,  20,  'Y'),
            ('MAIN',  'AHU-Q', 'R', 'Filters and belts',    'AHU',     90,  120, 'Y'),
            ('NORTH', 'INF-A', 'R', 'Annual check',         'INFPUMP', 365, 45,  'Y');

        -- The PM work orders: P9001 open, P9002 closed, both linked to their
        -- entries; P9003 made by the PMs-due screen and not linked yet.
        INSERT INTO workrequest (workreqno, majorlocid, status, equipmentid, instructionno, pmduedate, pm) VALUES
            ('P9001', 'MAIN', 'O', 'IP-1',  'INF-Q', '2031-03-11', 1),
            ('P9002', 'MAIN', 'C', 'AHU-1', 'AHU-Q', '2031-03-03', 1),
            ('P9003', 'MAIN', 'O', 'IP-1',  'INF-A', '2031-06-10', 1);
        INSERT INTO pmschedule (majorlocid, equipmentid, instructionno, inspectiondate, workreqno, lastupdatedate,
                                lastupdateuser) VALUES
            ('MAIN', 'IP-1',  'INF-A', '2031-03-11', NULL,    '2024-03-05 14:07:09.120', 'admin'),
            ('MAIN', 'IP-1',  'INF-Q', '2031-03-11', 'P9001', '2024-03-05 14:07:09.120', 'admin'),
            ('MAIN', 'AHU-1', 'AHU-Q', '2031-03-03', 'P9002', '2024-03-05 14:07:09.120', 'admin'),
            ('MAIN', 'IP-2',  'INF-Q', '2031-03-20', NULL,    '2024-03-05 14:07:09.120', 'admin'),
            ('MAIN', 'AHU-1', 'AHU-Q', '2031-06-02', NULL,    '2024-03-05 14:07:09.120', 'admin'),
            ('MAIN', 'IP-1',  'INF-A', '2031-06-10', NULL,    '2024-03-05 14:07:09.120', 'admin'),
            ('MAIN', 'IP-1',  'INF-Q', '2020-01-06', NULL,    '2024-03-05 14:07:09.120', 'admin');

        -- The item's PM history: the latest PM work counts, other work not.
        INSERT INTO workhistory (majorlocid, equipmentid, worktypeid, instructionno, completedate, employeeid) VALUES
            ('MAIN', 'IP-1', 'PM', 'INF-Q', '2024-01-10 09:00', 'E1'),
            ('MAIN', 'IP-1', 'PM', 'INF-A', '2024-06-12 14:30', 'E1'),
            ('MAIN', 'IP-1', NULL, NULL,    '2024-09-01 08:00', NULL);

        -- What a refused list must leave alone.
        CREATE TABLE t_canary (note text);
        INSERT INTO t_canary VALUES ('alive');

        -- The SQLSTATE a statement fails with, or 'none'.
        CREATE FUNCTION t_sqlstate(q text) RETURNS text LANGUAGE plpgsql AS $$
        BEGIN
            BEGIN
                EXECUTE q;
                RAISE SQLSTATE 'TRZ99';
            EXCEPTION WHEN OTHERS THEN
                RETURN CASE SQLSTATE WHEN 'TRZ99' THEN 'none' ELSE SQLSTATE END;
            END;
        END $$;
    )sql"));
    // The schedule is changed at a site of the program's own user only.
    db().exec(QStringLiteral("INSERT INTO appuserlocation (appuserid, majorlocid) SELECT appuserid, s.site "
                             "FROM appuser, (VALUES ('BLD'), ('GEN')) s (site) WHERE loginname = '%1'")
                  .arg(db().login()));
}

// Reads through TestDatabase and not through the ODBC connection that run() uses, so a test checks
// the outcome of a call by another path. A query without rows gives an empty string.
QString joined(const QString& sql, QChar separator = QLatin1Char(',')) { return db().query(sql).join(separator); }

// A call as the program runs it: its rows, each the cells joined by '|'. A
// configurable list gives each row as one text, its cells separated by TABs:
// those are its cells here.
struct Outcome {
    // Stays false when the call is refused, which is different from a call that ran and listed
    // nothing.
    bool executed = false;
    // Taken from the statement first and then from the last row fetched, after its split at TABs.
    // Without rows a configurable list therefore reports the statement's own column count.
    int columns = 0;  // cells of a row
    QStringList rows;
};

// Everything goes through the global OdbcConnectionInfo and ResultRow, as in the program, so calls
// cannot overlap. The rows are copied out before the statement is freed.
Outcome run(const QString& text) {
    Outcome out;
    out.executed = OdbcExecute(OdbcConnectionInfo, text, false);
    if (out.executed) {
        out.columns = OdbcConnectionInfo.ColumnCount;
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
            // Column values begin at index 1 of ResultRow, so index 0 is skipped and exactly
            // ColumnCount cells are taken.
            QStringList cells = ResultRow.mid(1, OdbcConnectionInfo.ColumnCount);
            // A single column is taken for a configurable list and split. "IP-1", TAB, "3450"
            // becomes two cells and is kept as "IP-1|3450". A single value without a TAB remains
            // one cell, and an empty cell between two TABs is kept, so positions do not shift.
            if (cells.size() == 1)
                cells = cells.first().split(QLatin1Char('\t'));
            out.columns = int(cells.size());
            out.rows << cells.join(QLatin1Char('|'));
        }
    }
    // Runs after a refused call as well, so the next call on the shared connection does not start
    // with the old statement.
    OdbcFreeStatement(OdbcConnectionInfo);
    return out;
}

// Column 1 of each row.
QString keys(const Outcome& out) {
    // Takes the text before the first '|' of each row and keeps the row order, so "AHU-1|Air
    // handler 1" and "IP-1|Infusion pump A" give "AHU-1,IP-1". No rows give an empty string.
    QStringList first;
    for (const QString& row : out.rows)
        first << row.section(QLatin1Char('|'), 0, 0);
    return first.join(QLatin1Char(','));
}

// A null pointer becomes an empty string before it is quoted, so a criterion left unset and one
// set to "" make the same call text. Quoting through SqlLiteral lets a value hold characters such
// as '%', ';' or a quote without breaking the call.
QString lit(const char* value) { return SqlLiteral(QString::fromUtf8(value ? value : "")); }

// The equipment list's criteria, in the program's order.
struct EquipmentFilter {
    // The one criterion with a default, because the list gives no items without a site. The others
    // start as null and do not narrow the list.
    const char* site = "MAIN";
    const char* equipmentid = nullptr;
    const char* description = nullptr;
    const char* classcodeid = nullptr;
    const char* mfgname = nullptr;
    const char* workgroupid = nullptr;
    const char* model = nullptr;
    const char* costcenterid = nullptr;
    const char* serialno = nullptr;
    const char* category = nullptr;
    const char* workclassid = nullptr;
    const char* utilitycodeid = nullptr;
    const char* status = nullptr;
};

// Every parameter is sent, unset ones as empty literals, so the text has the same shape whatever
// the filter. The sort and select lists travel as quoted values too and are interpreted in the
// database, which is why the refusal tests can use this same function.
QString equipmentCall(const EquipmentFilter& f, const char* sort, const char* select) {
    return QStringLiteral("exec retEquipmentList2 @majorlocid =") + lit(f.site) + QStringLiteral(", @equipmentid =") +
           lit(f.equipmentid) + QStringLiteral(", @Description =") + lit(f.description) +
           QStringLiteral(", @classcodeid = ") + lit(f.classcodeid) + QStringLiteral(", @mfgname = ") + lit(f.mfgname) +
           QStringLiteral(", @workgroupid = ") + lit(f.workgroupid) + QStringLiteral(", @model = ") + lit(f.model) +
           QStringLiteral(", @costcenterid = ") + lit(f.costcenterid) + QStringLiteral(", @serialno = ") +
           lit(f.serialno) + QStringLiteral(", @category = ") + lit(f.category) + QStringLiteral(", @workclassid = ") +
           lit(f.workclassid) + QStringLiteral(", @utilitycodeid = ") + lit(f.utilitycodeid) +
           QStringLiteral(", @status = ") + lit(f.status) + QStringLiteral(", @sortorder=") + lit(sort) +
           QStringLiteral(", @select=") + lit(select);
}

// Takes no site, since class codes are shared by all sites. The active flag is a criterion like
// the others: "Y" leaves PAGER out, and null does not restrict.
QString classCodeCall(const char* code, const char* description, const char* workgroup, const char* active,
                      const char* sort, const char* select) {
    return QStringLiteral("exec retClassCodeList   @classcodeid = ") + lit(code) + QStringLiteral(", @description = ") +
           lit(description) + QStringLiteral(", @workgroupid = ") + lit(workgroup) + QStringLiteral(", @active = ") +
           lit(active) + QStringLiteral(", @sortorder = ") + lit(sort) + QStringLiteral(", @select = ") + lit(select);
}

// Unlike class codes, cost centres belong to a site: 4010 exists at MAIN and at NORTH with
// different descriptions, so the site decides which one is listed.
QString costCenterCall(const char* site, const char* code, const char* description, const char* group,
                       const char* active, const char* sort, const char* select) {
    return QStringLiteral("exec retCostCenterList2   @majorlocid = ") + lit(site) +
           QStringLiteral(", @costcenterid = ") + lit(code) + QStringLiteral(", @description = ") + lit(description) +
           QStringLiteral(", @costcentergroupid = ") + lit(group) + QStringLiteral(", @active = ") + lit(active) +
           QStringLiteral(", @sortorder = ") + lit(sort) + QStringLiteral(", @select = ") + lit(select);
}

// Month and year are texts so that either can be left out with null. A month with a year means
// that month, a year alone the whole year, and a month alone the next time that month comes.
// showAll goes in as a bare number.
QString pmsDueCall(const char* site, const char* workgroup, const char* month, int showAll, const char* sort,
                   const char* year) {
    return QStringLiteral("exec retPMsDue @majorlocid = ") + lit(site) + QStringLiteral(", @workgroupid = ") +
           lit(workgroup) + QStringLiteral(", @monthindex = ") + lit(month) + QStringLiteral(", @showall = ") +
           QString::number(showAll) + QStringLiteral(", @sortorder = ") + lit(sort) + QStringLiteral(", @year = ") +
           lit(year);
}

class EquipmentDb : public ::testing::Test {
protected:
    // gtest runs this once for each suite, derived suites included. The guard in loadFixture()
    // makes the repeated calls harmless.
    static void SetUpTestSuite() { loadFixture(); }
    // run() depends on the global connection, so it is pointed at the test database before each
    // test. A derived fixture with a SetUp of its own must call this one first.
    void SetUp() override { db().useForOdbc(); }
};

template <class P>
class EquipmentDbCases : public ::testing::TestWithParam<P> {
protected:
    // The parameterised suites need the same preparation as EquipmentDb but have another gtest
    // base class, so both steps are repeated here. A change to one fixture belongs in the other as
    // well.
    static void SetUpTestSuite() { loadFixture(); }
    void SetUp() override { db().useForOdbc(); }
};

// ---- The configurable lists: keys first, then the chosen columns in the
// chosen order, sorted as chosen ----

TEST_F(EquipmentDb, EquipmentListGivesTheIdThenTheChosenColumnsInTheChosenOrder) {
    // Three chosen columns and the leading id make four cells. The costs prove a numeric sort:
    // descending as text, "3450" would come before "185000".
    const Outcome out = run(equipmentCall({}, "cost DESC", "cost, description, classcodeid"));
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(out.columns, 4);
    EXPECT_EQ(out.rows, (QStringList{QStringLiteral("AHU-1|185000|Air handler 1|AHU"),
                                     QStringLiteral("IP-1|3450|Infusion pump A|INFPUMP"),
                                     QStringLiteral("IP-2|120.5|Infusion pump B|INFPUMP")}));
}

TEST_F(EquipmentDb, EquipmentListSortsByEveryChosenFieldInTurn) {
    // The model ties IP-1 and IP-2; the second field decides between them.
    const Outcome out = run(equipmentCall({}, "model DESC, serialno DESC", "model, serialno"));
    ASSERT_TRUE(out.executed);
    // Both fields descend, so M3000 comes before CX40, and within M3000 S-101 comes before S-100.
    // That is the reverse of the id order, so the tie cannot come out right by falling back on the
    // id.
    EXPECT_EQ(out.rows, (QStringList{QStringLiteral("IP-2|M3000|S-101"), QStringLiteral("IP-1|M3000|S-100"),
                                     QStringLiteral("AHU-1|CX40|C-1")}));
}

// The last PM is the one of 2024-06-12. The work of 2024-09-01 is later but has no work type, and
// the quarterly PM of January is older. The next PM passes over the entry of 2020 and takes
// 2031-03-11, where INF-A stands for the day although INF-Q is due too.
TEST_F(EquipmentDb, EquipmentListShowsTheLastPmWorkAndTheNextScheduledPm) {
    EquipmentFilter f;
    f.equipmentid = "IP-1";
    const Outcome out = run(equipmentCall(f, nullptr, "lastpmdate, lastpminst, lastpmby, nextpmdate, nextpminst"));
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(out.rows, QStringList{QStringLiteral("IP-1|2024-06-12|INF-A|E1|2031-03-11|INF-A")});
}

TEST_F(EquipmentDb, ClassCodeListNeedsNoSiteAndSortsAsChosen) {
    // The active criterion "Y" removes PAGER, which is also the one class code without a work
    // group. The sort field is itself one of the chosen columns here, and the key still comes
    // first.
    const Outcome out = run(classCodeCall(nullptr, nullptr, nullptr, "Y", "workgroupid DESC", "description, workgroupid"));
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(out.columns, 3);
    EXPECT_EQ(out.rows,
              (QStringList{QStringLiteral("AHU|Air handler|HVAC"), QStringLiteral("INFPUMP|Infusion pump|BIOMED")}));
}

TEST_F(EquipmentDb, CostCenterListKeepsToItsSiteAndFilters) {
    // 9050 is inactive and drops out. 7010 is assigned to nobody, which gives an empty cell
    // between two separators and keeps the later columns in place. The name for 4010 must be the
    // E1 of MAIN, Kowalski, and not the E1 of NORTH, Patel.
    const Outcome active = run(costCenterCall("MAIN", nullptr, nullptr, nullptr, "Y", "costcenterid DESC",
                                              "assigntoname, description, costcentergroupid"));
    ASSERT_TRUE(active.executed);
    EXPECT_EQ(active.rows, (QStringList{QStringLiteral("7010||Plant operations|SUPP"),
                                        QStringLiteral("4010|Kowalski, Anna|Emergency|CLIN")}));

    // The pattern and the group are both written in another case than the stored "Emergency" and
    // "CLIN", and both must match. The active flag is left unset here, yet 9050 stays out because
    // it fails the other two criteria.
    const Outcome byGroup = run(costCenterCall("MAIN", nullptr, "%MERG%", "clin", nullptr, nullptr, "description"));
    EXPECT_EQ(byGroup.rows, QStringList{QStringLiteral("4010|Emergency")});
    EXPECT_EQ(keys(run(costCenterCall("NORTH", nullptr, nullptr, nullptr, nullptr, nullptr, "description"))),
              QStringLiteral("4010"));
}

// ---- The equipment list's criteria ----

struct FilterCase {
    // Shown by PrintTo when a case fails.
    std::string name;
    EquipmentFilter filter;
    // The ids of the listed items, joined by commas in list order. An empty text means that the
    // call runs and lists nothing.
    const char* expected;
};

// gtest finds this function by the type of its argument. Without it a failing case would be shown
// as a dump of the struct's bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

// A lambda without captures converts to this plain function pointer. Each case starts from the
// defaults, site MAIN and nothing else set, and states just what it changes, so a new criterion in
// EquipmentFilter leaves the existing cases as they are.
EquipmentFilter with(void (*set)(EquipmentFilter&)) {
    EquipmentFilter f;
    set(f);
    return f;
}

class EquipmentListFilter : public EquipmentDbCases<FilterCase> {};

TEST_P(EquipmentListFilter, ListsTheMatchingItemsOfTheSite) {
    // No sort is given, so the expected ids also check the default order, which is by id. One
    // chosen column is enough, as the ids come first in any case.
    const Outcome out = run(equipmentCall(GetParam().filter, nullptr, "description"));
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(keys(out), QLatin1String(GetParam().expected));
}

// With the site alone, IP-2 is listed despite its status D, so deleted items are left out just
// when the status criterion says so. A missing site gives no items and not those of all sites.
// "Infusion" without a wildcard finds nothing because it is compared with the whole description,
// while "infusion%" finds both pumps, and "s-10*" matches S-100 and S-101.
INSTANTIATE_TEST_SUITE_P(
    Criteria, EquipmentListFilter,
    ::testing::Values(
        FilterCase{"SiteAloneListsItsItemsById", {}, "AHU-1,IP-1,IP-2"},
        FilterCase{"OtherSiteHasItsOwnItems", with([](EquipmentFilter& f) { f.site = "NORTH"; }), "IP-1"},
        FilterCase{"NoSiteNoItems", with([](EquipmentFilter& f) { f.site = nullptr; }), ""},
        FilterCase{"Status", with([](EquipmentFilter& f) { f.status = "A"; }), "AHU-1,IP-1"},
        // The work group, work class and utility code are the class code's.
        FilterCase{"WorkGroupOfTheClassCode", with([](EquipmentFilter& f) { f.workgroupid = "biomed"; }), "IP-1,IP-2"},
        FilterCase{"WorkClassOfTheClassCode", with([](EquipmentFilter& f) { f.workclassid = "PREV"; }), "AHU-1"},
        FilterCase{"UtilityCodeOfTheClassCode", with([](EquipmentFilter& f) { f.utilitycodeid = "HVAC"; }), "AHU-1"},
        FilterCase{"DescriptionPatternInAnyCase", with([](EquipmentFilter& f) { f.description = "infusion%"; }),
                   "IP-1,IP-2"},
        FilterCase{"DescriptionWithoutWildcardIsTheWholeValue",
                   with([](EquipmentFilter& f) { f.description = "Infusion"; }), ""},
        FilterCase{"StarIsAWildcard", with([](EquipmentFilter& f) { f.serialno = "s-10*"; }), "IP-1,IP-2"},
        FilterCase{"CostCenter", with([](EquipmentFilter& f) { f.costcenterid = "7010"; }), "AHU-1"},
        FilterCase{"CategoryInAnyCase", with([](EquipmentFilter& f) { f.category = "ic"; }), "AHU-1"},
        FilterCase{"CriteriaCombine",
                   with([](EquipmentFilter& f) {
                       // Class code and model each fit both IP-1 and IP-2, and the status narrows
                       // them to IP-2. If the criteria were alternatives, IP-1 would be listed as
                       // well.
                       f.classcodeid = "INFPUMP";
                       f.status = "D";
                       f.model = "M3000";
                   }),
                   "IP-2"}),
    tandrel::test::CaseName());

// ---- Column and sort lists come from the user's settings file: anything
// but catalogued names and ASC/DESC is refused before anything runs ----

struct RefusalCase {
    std::string name;
    // The complete call, ready for run(), so that one test body can serve all three lists.
    QString call;
};

// Prints the name alone, which keeps the long call text out of the case's description.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ListRefusal : public EquipmentDbCases<RefusalCase> {};

// Two checks are needed, because a call could report failure after part of it had already run. If
// a DELETE had got through, t_canary would be empty and the second comparison would see an empty
// string.
TEST_P(ListRefusal, RefusesAndRunsNothing) {
    EXPECT_FALSE(run(GetParam().call).executed);
    EXPECT_EQ(joined(QStringLiteral("SELECT note FROM t_canary")), QLatin1String("alive"));
}

// The cases put a bad name, a second statement, a subquery, a comment or an expression into the
// columns or the sort. "serialno" is a valid column of the equipment list and is still refused for
// cost centres, so each list is checked against its own names. gtest builds these values while it
// registers the tests, before the fixture is loaded, so the call builders must not need the
// database.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListRefusal,
    ::testing::Values(
        RefusalCase{"EquipmentUnknownColumn", equipmentCall({}, nullptr, "description, secret")},
        RefusalCase{"EquipmentStatementInColumns", equipmentCall({}, nullptr, "description; DELETE FROM t_canary")},
        RefusalCase{"EquipmentSubqueryInColumns",
                    equipmentCall({}, nullptr, "(SELECT note FROM t_canary) AS description")},
        RefusalCase{"EquipmentCommentInColumns", equipmentCall({}, nullptr, "description FROM equipment --")},
        RefusalCase{"EquipmentDirectionNotAscOrDesc", equipmentCall({}, "description SIDEWAYS", "description")},
        RefusalCase{"EquipmentStatementAfterDirection",
                    equipmentCall({}, "description DESC; DELETE FROM t_canary", "description")},
        RefusalCase{"EquipmentExpressionAsSortField", equipmentCall({}, "length(description) ASC", "description")},
        RefusalCase{"ClassCodeUnknownColumn", classCodeCall(nullptr, nullptr, nullptr, nullptr, nullptr, "passwd")},
        RefusalCase{"ClassCodeStatementInSort",
                    classCodeCall(nullptr, nullptr, nullptr, nullptr, "description; DELETE FROM t_canary",
                                  "description")},
        RefusalCase{"CostCenterColumnOfAnotherList",
                    costCenterCall("MAIN", nullptr, nullptr, nullptr, nullptr, nullptr, "serialno")},
        RefusalCase{"CostCenterDirectionNotAscOrDesc",
                    costCenterCall("MAIN", nullptr, nullptr, nullptr, nullptr, "description UP", "description")}),
    tandrel::test::CaseName());

// ---- PMs due: the columns the screen reads by position ----

TEST_F(EquipmentDb, PmsDueGivesTheColumnsTheScreenReads) {
    // June 2031 holds two entries, AHU-1 on the 2nd and IP-1 on the 10th. The work group BIOMED
    // leaves just the pump. Its entry has no work order number of its own, so P9003 in the result
    // was found through item, instruction and due date.
    const Outcome out = run(pmsDueCall("MAIN", "BIOMED", "6", 0, nullptr, "2031"));
    ASSERT_TRUE(out.executed);
    // equipment, description, frequency, due date, cost centre, instruction,
    // minutes, work order, user fields 1 and 2, PM priority
    EXPECT_EQ(out.rows, QStringList{QStringLiteral("IP-1|Infusion pump A|365|06/10/2031|4010|INF-A|45|P9003|Dual|v12|2")});
}

struct PmsDueCase {
    std::string name;
    // The work group of the item's class code, since equipment has no work group itself. Null
    // leaves it open.
    const char* workgroup;
    const char* month;
    // 0 lists what is still to do, 1 adds the PMs whose work order is closed.
    int showAll;
    // Field and direction alternate, separated by commas, with the field names as the screen shows
    // them: "Due Date,descending,Instruction No.,descending" sorts by two fields.
    const char* sort;
    const char* year;
    // equipment/instruction/due date/work order of each row, in order
    const char* expected;
};

void PrintTo(const PmsDueCase& c, std::ostream* os) { *os << c.name; }

class PmsDue : public EquipmentDbCases<PmsDueCase> {};

// The expected texts hold four of the eleven columns: item, instruction, due date and work order.
// The full row is checked once in the test before.
TEST_P(PmsDue, ListsThePmsOfThePeriodInTheChosenOrder) {
    const PmsDueCase& c = GetParam();
    const Outcome out = run(pmsDueCall("MAIN", c.workgroup, c.month, c.showAll, c.sort, c.year));
    ASSERT_TRUE(out.executed);
    QStringList rows;
    for (const QString& row : out.rows) {
        const QStringList cells = row.split(QLatin1Char('|'));
        // Picks positions 0, 5, 3 and 7 in the order of the expected text. value() gives an empty
        // string for a position that is not there, so a row that is too short fails the comparison
        // and does not stop the run.
        rows << QStringList{cells.value(0), cells.value(5), cells.value(3), cells.value(7)}.join(QLatin1Char('/'));
    }
    EXPECT_EQ(rows.join(QLatin1Char(',')), QLatin1String(c.expected));
}

// A PM without a work order shows "0" in that place. IP-2's PM of 2031-03-20 appears in none of
// the March cases, not even with showAll, because the item is deleted and no work order was made.
// By estimated time the March rows run INF-Q 20, INF-A 45, AHU-Q 120 minutes. By PM priority the
// two pump rows tie at 2 and come before the air handler with 3.
INSTANTIATE_TEST_SUITE_P(
    Periods, PmsDue,
    ::testing::Values(
        // Still to do: no work order (of an item still active), or an open one.
        PmsDueCase{"MonthOfAYearLeavesClosedAndDeletedItemsOut", nullptr, "3", 0, nullptr, "2031",
                   "IP-1/INF-A/03/11/2031/0,IP-1/INF-Q/03/11/2031/P9001"},
        PmsDueCase{"ShowAllAddsClosedWorkOrders", nullptr, "3", 1, nullptr, "2031",
                   "AHU-1/AHU-Q/03/03/2031/P9002,IP-1/INF-A/03/11/2031/0,IP-1/INF-Q/03/11/2031/P9001"},
        PmsDueCase{"YearAloneAndWorkGroupOfTheClassCode", "HVAC", nullptr, 1, nullptr, "2031",
                   "AHU-1/AHU-Q/03/03/2031/P9002,AHU-1/AHU-Q/06/02/2031/0"},
        // P9003 carries the item, instruction and due date of its entry.
        PmsDueCase{"WorkOrderMadeByTheScreenIsFound", nullptr, "6", 0, nullptr, "2031",
                   "AHU-1/AHU-Q/06/02/2031/0,IP-1/INF-A/06/10/2031/P9003"},
        PmsDueCase{"SortByDueDateThenInstructionDescending", nullptr, "3", 1,
                   "Due Date,descending,Instruction No.,descending", "2031",
                   "IP-1/INF-Q/03/11/2031/P9001,IP-1/INF-A/03/11/2031/0,AHU-1/AHU-Q/03/03/2031/P9002"},
        PmsDueCase{"SortByEstimatedTime", nullptr, "3", 1, "Estimated Time,ascending", "2031",
                   "IP-1/INF-Q/03/11/2031/P9001,IP-1/INF-A/03/11/2031/0,AHU-1/AHU-Q/03/03/2031/P9002"},
        // The sort dialog writes a field without direction as "field,".
        PmsDueCase{"FieldWithoutDirectionIsAscending", nullptr, "3", 1, "PM Priority,", "2031",
                   "IP-1/INF-A/03/11/2031/0,IP-1/INF-Q/03/11/2031/P9001,AHU-1/AHU-Q/03/03/2031/P9002"},
        PmsDueCase{"OtherYearHasNone", nullptr, "3", 1, nullptr, "2030", ""}),
    tandrel::test::CaseName());

// The result depends on today's date, so both the entries and the expected dates are computed from
// current_date in the database and not written as fixed days.
TEST_F(EquipmentDb, PmsDueForAMonthAloneIsThatMonthNextTimeItComes) {
    // The three entries fall in last month, in this month and in last month's calendar month a
    // year later. Run in June 2025 they are 5 May 2025, 5 June 2025 and 5 May 2026. Going back 27
    // days from the first stays inside the previous month whatever its length.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO pmschedule (majorlocid, equipmentid, instructionno, inspectiondate)
        SELECT 'NORTH', 'IP-1', 'INF-A', d
          FROM (VALUES (date_trunc('month', current_date)::date - 27),
                       (date_trunc('month', current_date)::date + 4),
                       ((date_trunc('month', current_date) + interval '11 months')::date + 4)) AS v (d)
    )sql"));
    // PostgreSQL shortens the day when it subtracts a month, so 31 March gives 28 or 29 February
    // and the month before this one is found on any day.
    const QString lastMonth = joined(QStringLiteral("SELECT extract(month FROM current_date - interval '1 month')"));
    const QString thisMonth = joined(QStringLiteral("SELECT extract(month FROM current_date)"));

    // Asks with the month alone, leaving out the year, and keeps just the due date, which is the
    // cell at position 3.
    const auto dueDates = [](const QString& month) {
        QStringList dates;
        // The loop binds to the rows of a temporary Outcome, which keeps that Outcome alive until
        // the loop ends. The UTF-8 bytes of the month need to last just until the call text is
        // built.
        for (const QString& row :
             run(pmsDueCall("NORTH", nullptr, month.toUtf8().constData(), 0, nullptr, nullptr)).rows)
            dates << row.section(QLatin1Char('|'), 3, 3);
        return dates.join(QLatin1Char(','));
    };
    // Last month has passed, so its next occurrence is eleven months ahead. In the June 2025
    // example, asking for May must give 05/05/2026 and not 05/05/2025.
    EXPECT_EQ(dueDates(lastMonth),
              joined(QStringLiteral("SELECT to_char((date_trunc('month', current_date) + interval '11 months')::date"
                                    " + 4, 'MM/DD/YYYY')")));
    // The current month counts as a whole. The entry of the 5th is listed even when today is later
    // in the month.
    EXPECT_EQ(dueDates(thisMonth),
              joined(QStringLiteral("SELECT to_char(date_trunc('month', current_date)::date + 4, 'MM/DD/YYYY')")));
    // NORTH has no schedule in the fixture, so deleting by site restores it. The checks above are
    // EXPECT and not ASSERT, so this line is reached even when one of them fails.
    db().exec(QStringLiteral("DELETE FROM pmschedule WHERE majorlocid = 'NORTH'"));
}

TEST_F(EquipmentDb, PmsDueRefusesWhatItCannotRead) {
    // run() reports just success or failure, so the function is called directly in SQL to learn
    // which error it raises. t_sqlstate executes the text in an inner block and returns the
    // SQLSTATE, or 'none' if it succeeds. The $q$ quoting lets the arguments hold single quotes.
    const auto state = [](const char* args) {
        return joined(QStringLiteral("SELECT t_sqlstate($q$SELECT * FROM retpmsdue(majorlocid => 'MAIN', %1)$q$)")
                          .arg(QLatin1String(args)));
    };
    // TR003 covers the sort order: a field that is not one of this list, a direction that is
    // neither ascending nor descending, and extra SQL behind a field name.
    EXPECT_EQ(state("sortorder => 'Serial No.,ascending'"), QLatin1String("TR003"));
    EXPECT_EQ(state("sortorder => 'Equipment,sideways'"), QLatin1String("TR003"));
    EXPECT_EQ(state("sortorder => 'Equipment;DELETE FROM t_canary,ascending'"), QLatin1String("TR003"));
    // TR002 covers the period. Month 13 is out of range, and a two-digit year is refused rather
    // than read as 2031.
    EXPECT_EQ(state("monthindex => '13'"), QLatin1String("TR002"));
    EXPECT_EQ(state("year => '31'"), QLatin1String("TR002"));
}

// ---- An item's schedule, in both call forms ----

TEST_F(EquipmentDb, ScheduleOfAnItemListsItsComingPmsOnePerDay) {
    // Without a date the call lists the coming PMs. The parameters are named in another case here
    // than in the call with a date below, and both spellings must be accepted.
    const Outcome out = run(QStringLiteral("exec retPMSchedule @Equipmentid = 'IP-1', @Majorlocid = 'MAIN'"));
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(out.columns, 12);
    // On 03/11/2031 the yearly INF-A and the quarterly INF-Q fall due: the
    // yearly one stands for the day. The entry of 2020 has passed.
    QStringList dayAndInstruction;
    // Cells 2 and 5 of a row are the inspection date and the instruction number.
    for (const QString& row : out.rows)
        dayAndInstruction << row.section(QLatin1Char('|'), 2, 2) + QLatin1Char(' ') + row.section(QLatin1Char('|'), 5, 5);
    EXPECT_EQ(dayAndInstruction, (QStringList{QStringLiteral("03/11/2031 INF-A"), QStringLiteral("06/10/2031 INF-A")}));
}

TEST_F(EquipmentDb, ScheduleEntryOfADayGivesEveryColumn) {
    // With a date the call gives the entry of that day in full. The date is written month first,
    // as the lists show it, and the work order P9003 is found although the entry is not linked to
    // it.
    const Outcome out = run(QStringLiteral(
        "exec retPMSchedule   @equipmentid = 'IP-1', @majorlocid = 'MAIN', @inspectiondate = '06/10/2031'"));
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(out.rows, QStringList{QStringLiteral("IP-1|MAIN|06/10/2031|365|R|INF-A|45|6|Annual flow check|"
                                                   "2024-03-05 14:07:09.120|admin|P9003")});
    // NORTH has an item with the same id and an instruction with the same number but no entry on
    // that day. An empty result shows that the site is part of the match.
    EXPECT_TRUE(run(QStringLiteral("exec retPMSchedule   @equipmentid = 'IP-1', @majorlocid = 'NORTH', "
                                   "@inspectiondate = '06/10/2031'"))
                    .rows.isEmpty());
}

// ---- The schedule rules, on fixed windows ----

struct DueDateCase {
    std::string name;
    // Pasted into the SQL as it stands, so texts need their own quotes and a missing value is
    // written NULL. The window includes its first day and excludes its last: monthly from
    // 2031-01-01 to 2031-04-01 ends with 2031-03-01.
    const char* args;  // frequency, month, period, day, start year, from, to
    const char* expected;
};

void PrintTo(const DueDateCase& c, std::ostream* os) { *os << c.name; }

class PmDueDates : public EquipmentDbCases<DueDateCase> {};

// The dates are compared in the order in which the function returns them, so that order is checked
// too.
TEST_P(PmDueDates, FallOnTheScheduleDays) {
    EXPECT_EQ(joined(QStringLiteral("SELECT d FROM tr_pm_due_dates(%1) AS d").arg(QLatin1String(GetParam().args))),
              QLatin1String(GetParam().expected));
}

// Frequencies are in days but step by calendar months: 30 is monthly, 90 every three months, 365
// yearly, while 7 steps by weeks. Day '100' is the first day of the month and '200' the last;
// smaller values are weekdays, '3' Tuesday and '6' Friday, and the period counts them within the
// month. So period '2', day '3' in March 2031 gives the 11th. For 730 days the years count from
// 2020, which makes 2032 due and 2031 not.
INSTANTIATE_TEST_SUITE_P(
    Rules, PmDueDates,
    ::testing::Values(
        DueDateCase{"MonthlyOnTheFirstDay", "30, 0, '1', '100', NULL, '2031-01-01', '2031-04-01'",
                    "2031-01-01,2031-02-01,2031-03-01"},
        DueDateCase{"QuarterlyFromTheScheduleMonthOnTheSecondTuesday",
                    "90, 3, '2', '3', NULL, '2031-01-01', '2032-01-01'",
                    "2031-03-11,2031-06-10,2031-09-09,2031-12-09"},
        DueDateCase{"YearlyOnTheLastDay", "365, 2, '2', '200', NULL, '2031-01-01', '2032-01-01'", "2031-02-28"},
        DueDateCase{"FourthFridayOfFebruary", "30, 0, '4', '6', NULL, '2031-02-01', '2031-03-01'", "2031-02-28"},
        DueDateCase{"NoMonthStartsInJanuary", "365, 0, NULL, NULL, NULL, '2031-01-01', '2032-01-01'", "2031-01-01"},
        DueDateCase{"EverySecondYearCountedFromTheServiceYear", "730, 5, '1', '100', 2020, '2031-01-01', '2033-01-01'",
                    "2032-05-01"},
        DueDateCase{"OlderSingleFieldLastDay", "180, 1, NULL, '201', NULL, '2031-01-01', '2032-01-01'",
                    "2031-01-31,2031-07-31"},
        DueDateCase{"WeeklyOnTheWeekday", "7, 0, '1', '6', NULL, '2031-01-01', '2031-01-20'",
                    "2031-01-03,2031-01-10,2031-01-17"},
        DueDateCase{"NothingBeforeTheWindow", "30, 0, '1', '100', NULL, '2031-01-15', '2031-03-01'", "2031-02-01"},
        DueDateCase{"NoFrequencyNoPm", "0, 1, '1', '100', NULL, '2031-01-01', '2032-01-01'", ""}),
    tandrel::test::CaseName());

// ---- The rebuild of a site's schedule ----

class ScheduleRebuild : public EquipmentDb {
protected:
    // A rebuild deliberately keeps some existing entries, so each test must start from an empty
    // site. Otherwise the result would depend on which test ran before.
    void SetUp() override {
        // The override replaces the base SetUp, which has to run first to direct run() to the test
        // database.
        EquipmentDb::SetUp();
        // Items and instructions meet through the class code: E-AHU gets M1, and E-INF gets Q1.
        // E-INF starts in the current month, so its quarters lie at fixed distances from today.
        // E-OLD is deleted, OFF is inactive and ZERO has no frequency, so none of these three may
        // produce an entry.
        db().exec(QStringLiteral(R"sql(
            DELETE FROM pmschedule WHERE majorlocid = 'BLD';
            DELETE FROM workrequest WHERE majorlocid = 'BLD';
            DELETE FROM equipment WHERE majorlocid = 'BLD';
            DELETE FROM pminstruction WHERE majorlocid = 'BLD';
            INSERT INTO pminstruction (majorlocid, instructionno, classcodeid, frequency, estimatedtime, active) VALUES
                ('BLD', 'M1', 'AHU', 30, 60, 'Y'),
                ('BLD', 'Q1', 'INFPUMP', 90, 20, 'Y'),
                ('BLD', 'OFF', 'INFPUMP', 30, 20, 'N'),
                ('BLD', 'ZERO', 'INFPUMP', 0, 20, 'Y');
            INSERT INTO equipment (majorlocid, equipmentid, classcodeid, status, schedulemonth, scheduleperiod,
                                   scheduleday) VALUES
                ('BLD', 'E-AHU', 'AHU', 'A', 0, '1', '100'),
                ('BLD', 'E-INF', 'INFPUMP', 'A', extract(month FROM current_date), '2', '3'),
                ('BLD', 'E-OLD', 'INFPUMP', 'D', 1, '1', '100');
        )sql"));
    }

    // ASSERT_TRUE needs a function that returns void. On failure it leaves just this helper and
    // marks the test as failed, while the calling test goes on.
    static void rebuild() {
        ASSERT_TRUE(run(QStringLiteral("exec sp_buildallpmsched @majorlocid = 'BLD'")).executed);
    }
};

// Twelve months means this month and the eleven after it, beginning with the first day of this
// month even when that day has passed. The quarterly check compares year * 12 + month: from
// November 2025 (24311) to February 2026 (24314) is 3. A second Tuesday is recognised as weekday 2
// with a day from 8 to 14.
TEST_F(ScheduleRebuild, SchedulesEveryActiveItemForTwelveMonths) {
    rebuild();
    // monthly on the first, from the first day of this month
    EXPECT_EQ(joined(QStringLiteral("SELECT inspectiondate FROM pmschedule WHERE majorlocid = 'BLD' AND equipmentid = "
                                    "'E-AHU' AND instructionno = 'M1' ORDER BY 1")),
              joined(QStringLiteral("SELECT d::date FROM generate_series(date_trunc('month', current_date), "
                                    "date_trunc('month', current_date) + interval '11 months', interval '1 month') d")));
    // quarterly from this month, each on a second Tuesday
    EXPECT_EQ(joined(QStringLiteral("SELECT (extract(year FROM inspectiondate) * 12 + extract(month FROM "
                                    "inspectiondate)) - (extract(year FROM current_date) * 12 + extract(month FROM "
                                    "current_date)) || ':' || (extract(dow FROM inspectiondate) = 2 AND extract(day "
                                    "FROM inspectiondate) BETWEEN 8 AND 14) FROM pmschedule WHERE majorlocid = 'BLD' "
                                    "AND equipmentid = 'E-INF' ORDER BY inspectiondate")),
              QLatin1String("0:true,3:true,6:true,9:true"));
    // nothing for the deleted item, the unused and the zero-day instructions
    EXPECT_EQ(joined(QStringLiteral("SELECT count(*) FROM pmschedule WHERE majorlocid = 'BLD' AND (equipmentid = "
                                    "'E-OLD' OR instructionno IN ('OFF', 'ZERO'))")),
              QLatin1String("0"));
}

TEST_F(ScheduleRebuild, KeepsWorkOrdersAndPastDuePmsAndDropsWhatIsNoLongerDue) {
    // Each entry stands for one rule, told apart by its distance from the first of this month. The
    // old lastupdatedate is a marker: an entry the rebuild leaves untouched still has it
    // afterwards.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO workrequest (workreqno, majorlocid, equipmentid, instructionno, pmduedate, pm) VALUES
            ('PX1', 'BLD', 'E-AHU', 'M1', date_trunc('month', current_date)::date + 5, 1),
            ('PX2', 'BLD', 'E-AHU', 'M1', date_trunc('month', current_date)::date, 1);
        INSERT INTO pmschedule (majorlocid, equipmentid, instructionno, inspectiondate, workreqno, lastupdatedate) VALUES
            -- off the rules, but its work order was made
            ('BLD', 'E-AHU', 'M1', date_trunc('month', current_date)::date + 5, 'PX1', '2024-03-05 14:07:09.120'),
            -- off the rules and without a work order
            ('BLD', 'E-AHU', 'M1', date_trunc('month', current_date)::date + 10, NULL, '2024-03-05 14:07:09.120'),
            -- due last month and still without a work order
            ('BLD', 'E-AHU', 'M1', (date_trunc('month', current_date) - interval '1 month')::date, NULL,
             '2024-03-05 14:07:09.120'),
            -- due last month, of an item deleted since
            ('BLD', 'E-OLD', 'Q1', (date_trunc('month', current_date) - interval '1 month')::date, NULL,
             '2024-03-05 14:07:09.120'),
            -- on the rules; PX2 was made for it by the PMs-due screen
            ('BLD', 'E-AHU', 'M1', date_trunc('month', current_date)::date, NULL, '2024-03-05 14:07:09.120');
    )sql"));
    // Two rebuilds in a row must end in the same state as one. The second finds entries that the
    // first has made or linked and may neither double nor drop them.
    rebuild();
    rebuild();
    // Gives each entry as days from the first of this month, work order or '-', and whether the
    // old time stamp is still there. The limit of 10 days leaves out the regular entries of the
    // coming months but would still show the entry on day 10 if it had survived.
    const QString offsets =
        QStringLiteral("SELECT inspectiondate - date_trunc('month', current_date)::date || ':' || coalesce(workreqno, "
                       "'-') || ':' || (lastupdatedate = '2024-03-05 14:07:09.120') FROM pmschedule WHERE majorlocid = "
                       "'BLD' AND equipmentid = '%1' AND inspectiondate <= date_trunc('month', current_date)::date + 10 "
                       "ORDER BY inspectiondate");
    // The distance to the first of last month is -28 to -31 days depending on the month, so it is
    // computed and not written out.
    const QString lastMonth = joined(
        QStringLiteral("SELECT (date_trunc('month', current_date) - interval '1 month')::date - "
                       "date_trunc('month', current_date)::date"));
    // The overdue PM is kept untouched, the entry on day 0 is linked to PX2 and therefore has a
    // new time stamp, and the entry on day 5 is kept for the sake of PX1. Day 10 is gone, as it is
    // off the rules and has no work order.
    EXPECT_EQ(joined(offsets.arg(QLatin1String("E-AHU"))),
              lastMonth + QStringLiteral(":-:true,0:PX2:false,5:PX1:true"));
    // Being overdue does not save an entry whose item is deleted, so E-OLD has nothing left.
    EXPECT_EQ(joined(offsets.arg(QLatin1String("E-OLD"))), QString());
}

// The first rebuild puts the PMs on the first of each month, and after the change to '200' they
// belong on the last day. A date is the last of its month when the next day is the first of a
// month. The count of 12 shows that the old entries were replaced and not added to.
TEST_F(ScheduleRebuild, MovesThePmsOfAnItemWhoseScheduleDayChanged) {
    rebuild();
    db().exec(QStringLiteral("UPDATE equipment SET scheduleday = '200' WHERE majorlocid = 'BLD' AND equipmentid = 'E-AHU'"));
    rebuild();
    EXPECT_EQ(joined(QStringLiteral("SELECT count(*) || ':' || bool_and(inspectiondate + 1 = date_trunc('month', "
                                    "inspectiondate + 1)::date) FROM pmschedule WHERE majorlocid = 'BLD' AND "
                                    "equipmentid = 'E-AHU'")),
              QLatin1String("12:true"));
}

TEST_F(ScheduleRebuild, RefusesASiteThatDoesNotExist) {
    // An unknown site is an error and not a rebuild that finds nothing to do, so a mistyped site
    // does not pass unnoticed.
    EXPECT_FALSE(run(QStringLiteral("exec sp_buildallpmsched @majorlocid = 'NOWHERE'")).executed);
}

// ---- PM work order generation ----

class PmGeneration : public EquipmentDb {
protected:
    // The work orders of an earlier test would count as already made, so the site is emptied and
    // filled again before each test.
    void SetUp() override {
        EquipmentDb::SetUp();
        // The entries lie in three months in a row, so a run that reaches too far back or ahead
        // makes a work order that the tests notice. In May both items have a PM on the same day,
        // and the one of the deleted item G-OLD must not get a work order.
        db().exec(QStringLiteral(R"sql(
            DELETE FROM pmschedule WHERE majorlocid = 'GEN';
            DELETE FROM workrequest WHERE majorlocid = 'GEN';
            DELETE FROM equipment WHERE majorlocid = 'GEN';
            DELETE FROM pminstruction WHERE majorlocid = 'GEN';
            INSERT INTO pminstruction (majorlocid, instructionno, classcodeid, frequency, estimatedtime, active) VALUES
                ('GEN', 'G-M', 'AHU', 30, 60, 'Y');
            INSERT INTO equipment (majorlocid, equipmentid, minorlocid, description, costcenterid, classcodeid, status,
                                   physlocation, assignto) VALUES
                ('GEN', 'G-AHU', 'PLANT', 'Roof air handler', '7010', 'AHU', 'A', 'Roof', 'G1'),
                ('GEN', 'G-OLD', 'PLANT', 'Old air handler', '7010', 'AHU', 'D', NULL, NULL);
            INSERT INTO pmschedule (majorlocid, equipmentid, instructionno, inspectiondate) VALUES
                ('GEN', 'G-AHU', 'G-M', '2031-04-07'),
                ('GEN', 'G-AHU', 'G-M', '2031-05-05'),
                ('GEN', 'G-OLD', 'G-M', '2031-05-05'),
                ('GEN', 'G-AHU', 'G-M', '2031-06-02');
        )sql"));
    }

    // The month of entryDate chooses the PMs, whatever the day: 05/10/2031 with nextMonth 0 takes
    // those of May, with 1 those of June. The call is written without "exec" and with the dates
    // month first, so this form is tested as well.
    static void generate(const char* entryDate, int nextMonth) {
        ASSERT_TRUE(run(QStringLiteral("sp_GenerateAllPMWorkOrders   @majorlocid='GEN',  @entrydate='%1',  @nextmonth=%2")
                            .arg(QLatin1String(entryDate))
                            .arg(nextMonth))
                        .executed);
    }

    // Leaves out the work order number, which the generation assigns, and identifies each work
    // order by item and due date. The sort makes the text independent of the order of creation.
    static QString workOrders() {
        return joined(QStringLiteral("SELECT equipmentid || ' ' || pmduedate FROM workrequest WHERE majorlocid = 'GEN' "
                                     "ORDER BY pmduedate, equipmentid"));
    }
};

TEST_F(PmGeneration, MakesTheWorkOrderOfADuePmAsTheScreenDoes) {
    // The entry date lies after the due date of 5 May, and the PM is still made because the whole
    // month counts. The entry of April stays without a work order although it is overdue.
    generate("05/10/2031", 0);
    // Requested date and due date must stay apart: the first is the entry date, the second comes
    // from the schedule. The number is checked by its first letter alone. concat_ws leaves out
    // NULLs, so a column that was not filled shortens the text and fails the comparison. The query
    // has no further condition, so a second work order at the site would fail it too.
    EXPECT_EQ(joined(QStringLiteral(
                  "SELECT concat_ws('|', left(workreqno, 1), reqdatetime, workgroupid, status, minorlocid, equipmentid, "
                  "costcenterid, location, requestorname, assignto, instructionno, pmduedate, pm, worktype, printed, "
                  "systemgenerated, description) FROM workrequest WHERE majorlocid = 'GEN'")),
              QLatin1String("P|2031-05-10 00:00:00|HVAC|O|PLANT|G-AHU|7010|Roof|System|G1|G-M|2031-05-05|1|PM|0|1|"
                            "PM Work Order:  EIN = G-AHU: Desc = Roof air handler: Inst No. = G-M: "
                            "Due Date = 05/05/2031: Freq = 30: Cost Center = 7010 - Plant"));
    // The number must also be written back to the schedule entry. The join on the due date picks
    // the May entry, the one PM with a work order, so a single "t" is expected.
    EXPECT_EQ(joined(QStringLiteral("SELECT s.workreqno = w.workreqno FROM pmschedule s JOIN workrequest w ON "
                                    "w.majorlocid = s.majorlocid AND w.pmduedate = s.inspectiondate WHERE "
                                    "s.majorlocid = 'GEN' AND s.equipmentid = 'G-AHU'")),
              QLatin1String("t"));
}

TEST_F(PmGeneration, ASecondRunMakesNoSecondWorkOrder) {
    // The second run has another day in the same month, so it meets the same PM again. What
    // prevents a duplicate is the work order already made, not an equal entry date.
    generate("05/10/2031", 0);
    generate("05/31/2031", 0);
    EXPECT_EQ(workOrders(), QLatin1String("G-AHU 2031-05-05"));
}

TEST_F(PmGeneration, NextMonthMakesThePmsOfTheMonthAfter) {
    // The May PM is left alone although it has no work order yet, since the run covers one month
    // and not everything up to it.
    generate("05/10/2031", 1);
    EXPECT_EQ(workOrders(), QLatin1String("G-AHU 2031-06-02"));
}

TEST_F(PmGeneration, APmWhoseWorkOrderTheScreenMadeGetsNoOther) {
    // The work order is inserted without linking it to the schedule entry, which is how the screen
    // leaves it. Just the item, the instruction and the due date connect the two.
    db().exec(QStringLiteral("INSERT INTO workrequest (workreqno, majorlocid, equipmentid, instructionno, pmduedate, pm) "
                             "VALUES ('77', 'GEN', 'G-AHU', 'G-M', '2031-06-02', 1)"));
    generate("06/01/2031", 0);
    // The number 77 alone shows that the generation neither made a second work order nor replaced
    // the first.
    EXPECT_EQ(joined(QStringLiteral("SELECT workreqno FROM workrequest WHERE majorlocid = 'GEN'")), QLatin1String("77"));
    const Outcome due = run(pmsDueCall("GEN", nullptr, "6", 0, nullptr, "2031"));
    // Has to be ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(due.rows.size(), 1);
    EXPECT_EQ(due.rows.first().section(QLatin1Char('|'), 7, 7), QLatin1String("77"));
}

} // namespace
