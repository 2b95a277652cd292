// Work history, its parts and the weekly labour grids, read and written with
// the call texts the program sends, through the program's statement wrapper.

#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

// Shorthand for the shared test database object. Fixtures write through its exec and checks read
// through its query, while the calls under test go through run instead.
TestDatabase& db() { return TestDatabase::instance(); }

// What one call gave back. After a failed call columns and rows keep their empty defaults, which
// looks just like a search that found nothing, so tests assert executed before they look at the
// rows.
struct Outcome {
    bool executed = false;
    int nativeError = 0;
    QStringList columns;
    // Indexes are one lower than the result's column numbers: result column 1 is cell 0, and
    // column 27 is cell 26.
    QList<QStringList> rows; // each row's cells from result column 1 on
};

// Runs one call on the program's global connection and copies everything out of it, so the Outcome
// stays valid after the statement is freed and the next call has reused the same globals.
Outcome run(const QString& text) {
    Outcome out;
    out.executed = OdbcExecute(OdbcConnectionInfo, text, false);
    // Copied straight after the execute, before the fetches and the free that use the same
    // connection object. RefusedSaves compares this number.
    out.nativeError = OdbcConnectionInfo.NativeError;
    if (out.executed) {
        // Read before any fetch, so the headings are known even when the result has no rows.
        out.columns = OdbcColumnNames(OdbcConnectionInfo);
        // Each fetch refills the global ResultRow, so the cells must be copied inside the loop.
        // mid(1) drops element 0, which is not a result column. The loop ends at the first return
        // other than kFetchRow.
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
            out.rows.append(ResultRow.mid(1));
    }
    // Reached on success and failure alike, because every call in these tests shares the one
    // connection.
    OdbcFreeStatement(OdbcConnectionInfo);
    return out;
}

// Column n (1-based) of every row, joined by blanks.
QString column(const Outcome& out, int n) {
    // A row shorter than n gives an empty cell rather than an index error, so a missing column
    // shows up as a failed comparison. Rows with the ids 3, 2 and 1 become "3 2 1", which checks
    // the set and its order in one string.
    QStringList cells;
    for (const QStringList& row : out.rows)
        cells << row.value(n - 1);
    return cells.join(QLatin1Char(' '));
}

// Flattens a result for failure messages, with "|" between cells and " / " between rows. It
// returns a std::string because that prints readably in a gtest message.
std::string text(const Outcome& out) {
    QStringList rows;
    for (const QStringList& row : out.rows)
        rows << row.join(QLatin1Char('|'));
    return rows.join(QStringLiteral(" / ")).toStdString();
}

// The literal the program makes of a criterion: blank is the bare word Null.
QString literal(const QString& value) {
    // Trimming only decides whether the value counts as blank; a value that is not blank is quoted
    // exactly as given. So 4020 becomes '4020', and a string of blanks becomes Null without
    // quotes.
    return value.trimmed().isEmpty() ? QStringLiteral("Null") : QStringLiteral("'%1'").arg(value);
}

// The reference rows every fixture needs: two sites that share employee,
// cost-centre, part and work order codes.
void insertSites() {
    // RESTART IDENTITY sets generated ids back to their start, which the parts test relies on when
    // it expects the ids 1, 2 and 6. CASCADE also empties the tables that refer to these. One
    // inactive employee (1010) and one inactive cost centre (9050) are there for the weekly grids.
    db().exec(QStringLiteral(R"sql(
        TRUNCATE workhistory, partsused, event, timesheet, costcenterhours, workrequest, equipment, employee,
                 costcenter, parts, majorloc RESTART IDENTITY CASCADE;
        INSERT INTO majorloc (majorlocid, description) VALUES
            ('MAIN', 'Saint Brigid General Hospital'), ('NORTH', 'Northfield Community Hospital'),
            ('KVPARTS', 'Central Parts Depot');
        INSERT INTO employee (majorlocid, employeeid, lastname, firstname, active) VALUES
            ('MAIN', '1001', 'O''Brien', 'Patrick', 'Y'), ('MAIN', '1002', 'Nguyen', 'Linh', 'Y'),
            ('MAIN', '1010', 'Abbott', 'Ruth', 'N'), ('NORTH', '1001', 'Fraser', 'Ian', 'Y');
        INSERT INTO costcenter (majorlocid, costcenterid, description, active) VALUES
            ('MAIN', '4010', 'Emergency Department', 'Y'), ('MAIN', '4020', 'Intensive Care Unit', 'Y'),
            ('MAIN', '9050', 'Sleep Study Programme', 'N'), ('NORTH', '4010', 'Emergency Room', 'Y');
        INSERT INTO parts (majorlocid, partno, description, cost) VALUES
            ('MAIN', 'BLT-A42', 'V-belt A42', 9.6), ('NORTH', 'BLT-A42', 'V-belt A42, Northfield stock', 9.9),
            ('MAIN', 'FUS-ATM5', 'Fuse ATM 5A blade', 0.4);
        INSERT INTO equipment (majorlocid, equipmentid, description) VALUES
            ('MAIN', 'INF-0042', 'Infusion pump'), ('MAIN', 'HVAC-AHU1', 'Air handler 1, tower roof'),
            ('NORTH', 'INF-0042', 'Infusion pump');
        INSERT INTO workrequest (majorlocid, workreqno) VALUES
            ('MAIN', '501'), ('MAIN', '502'), ('MAIN', '503'), ('NORTH', '501');
    )sql"));
    // Hours are written at a site of the program's own user only (the
    // truncation above took its sites with the sites themselves).
    db().exec(QStringLiteral("INSERT INTO appuserlocation (appuserid, majorlocid) SELECT appuserid, s.site "
                             "FROM appuser, (VALUES ('MAIN'), ('NORTH')) s (site) WHERE loginname = '%1'")
                  .arg(db().login()));
}

// Base of all the fixtures here. It rebuilds the reference rows before each test, so a test starts
// with sites, employees and cost centres but no history, parts or hours. There is no teardown: a
// test's rows stay until the next SetUp truncates them.
class HistoryDb : public ::testing::Test {
protected:
    void SetUp() override {
        db().useForOdbc();
        // The prompt service is a single instance that outlives a test, so it is cleared to keep
        // one test's state out of the next.
        PromptService::instance().clear();
        insertSites();
    }
};

// ---------------------------------------------------------------------------
// The three history readers search alike.

// Six records of work at two sites. By complete date, most recent first:
// 3 (late on 14 March), 2, 6 (NORTH), 1, 4 (February), then 5 (no date).
void insertHistory() {
    // The ids are given outright because the tests name records by them. Record 3 ends late in the
    // day to test the end date, record 6 repeats the codes of record 1 at the other site, and
    // records 4 and 5 have NULL columns that a blank criterion must not filter out. The sites and
    // their codes must already be in place.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO workhistory (workhistoryid, majorlocid, workreqno, employeeid, costcenterid, equipmentid,
                                 completedate, solution, eventid) VALUES
            (1, 'MAIN',  '501', '1001', '4010', 'INF-0042',  '2025-03-03 09:15', 'Replaced tubing', 11),
            (2, 'MAIN',  '502', '1002', '4020', 'HVAC-AHU1', '2025-03-10 10:00', 'Replaced belt', 12),
            (3, 'MAIN',  '502', '1001', '4020', 'HVAC-AHU1', '2025-03-14 23:30', 'Tensioned belt', 13),
            (4, 'MAIN',  NULL,  '1010', '4010', 'INF-0042',  '2025-02-28 16:00', 'Inspected', 14),
            (5, 'MAIN',  '503', '1001', NULL,   NULL,        NULL,               'Awaiting parts', 15),
            (6, 'NORTH', '501', '1001', '4010', 'INF-0042',  '2025-03-05 11:00', 'Replaced tubing', 16);
    )sql"));
}

// One set of criteria with the records it should find. The same case is turned into both call
// styles, so a blank field means a left-out argument in the list calls and Null in the browser's
// call.
struct SearchCase {
    std::string name;
    const char* site;
    QString start, end, employee, costCenter, equipment, workOrder;
    const char* expected;        // history ids, most recent first
    const char* browserExpected; // when the browser's appended "%" finds more; nullptr: the same
};
// gtest finds this through the parameter's namespace and prints the case name where it would
// otherwise dump the raw bytes of the struct.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// The completed work order list sends only the criteria that are not blank.
QString historyListCall(const char* routine, const SearchCase& c) {
    // Builds the call for either list reader, since both take the same arguments. With only an
    // employee the result is: exec retWorkRequestHistory @EmployeeId='1001', @majorlocid = 'MAIN'.
    QString call = QStringLiteral("exec %1 ").arg(QString::fromLatin1(routine));
    const std::pair<const char*, QString> filters[] = {
        {"@startdate=", c.start},         {"@enddate=", c.end},           {"@EmployeeId=", c.employee},
        {"@CostCenterID=", c.costCenter}, {"@EquipmentID=", c.equipment}, {"@WorkReqno=", c.workOrder},
    };
    for (const auto& [name, value] : filters) {
        // Uses the same blank test as literal, so a Null is never sent from here.
        if (!value.trimmed().isEmpty())
            call += QString::fromLatin1(name) + literal(value) + QStringLiteral(", ");
    }
    // The site is sent in every call and comes last, so it closes the list after the ", " that
    // each filter leaves behind, and the call is also well formed with no filters at all.
    return call + QStringLiteral("@majorlocid = '%1'").arg(QString::fromLatin1(c.site));
}

// The history browser sends every criterion, blanks as Null, and its
// employee number followed by "%".
QString browserCall(const SearchCase& c, const QString& historyId = {}) {
    // The employee argument can't become Null: a blank employee still yields '%', which matches
    // any number. All values go into one arg call, which fills the markers in a single pass, so a
    // "%" inside a value such as 100% is not taken for a marker.
    return QStringLiteral("exec retWorkHistory @startdate =%1, @enddate =%2, @employeeid =%3, @costcenterid =%4, "
                          "@majorlocid='%5', @WorkReqNo=%6, @equipmentid=%7, @WorkHistoryID=%8")
        .arg(literal(c.start), literal(c.end), literal(c.employee + QLatin1Char('%')), literal(c.costCenter),
             QString::fromLatin1(c.site), literal(c.workOrder), literal(c.equipment), literal(historyId));
}

// Joins the database fixture to the search cases, so the tables are rebuilt for each case.
class HistorySearch : public HistoryDb, public ::testing::WithParamInterface<SearchCase> {};

// Sends one case to all three readers and compares history ids as an ordered string, so a wrong
// sort fails as surely as a wrong filter.
TEST_P(HistorySearch, FindsTheSameRecordsInEveryReader) {
    const SearchCase& c = GetParam();
    insertHistory();
    const QString expected = QString::fromLatin1(c.expected);

    // The asserts on executed matter most for the cases that expect no records, where a failed
    // call would otherwise pass as an empty result.
    const Outcome list = run(historyListCall("retWorkRequestHistory", c));
    ASSERT_TRUE(list.executed) << historyListCall("retWorkRequestHistory", c).toStdString();
    EXPECT_EQ(column(list, 6), expected) << text(list);

    // The export reader has the history id in column 6 too, so it is held to the same expectation
    // as the list.
    const Outcome full = run(historyListCall("retFullWorkOrderHistory", c));
    ASSERT_TRUE(full.executed);
    EXPECT_EQ(column(full, 6), expected) << text(full);

    // The browser's result starts with the history id, hence column 1 here and column 6 above.
    const Outcome browser = run(browserCall(c));
    ASSERT_TRUE(browser.executed) << browserCall(c).toStdString();
    // Only a case whose employee is typed as part of a number needs its own expectation. For 10
    // the lists look for exactly that number and find nobody, while the browser sends '10%' and
    // reaches 1001, 1002 and 1010.
    EXPECT_EQ(column(browser, 1), c.browserExpected ? QString::fromLatin1(c.browserExpected) : expected)
        << text(browser);
}

// The results can be traced in insertHistory. DateRange keeps record 3, at 23:30 on the end date,
// and drops record 4 of 28 February. EmployeePattern 100% takes 1001 and 1002 but not 1010, so
// record 4 is missing. WorkOrderPattern 50% also misses record 4, whose work order is NULL.
// AllTogether leaves only record 3, because record 2 belongs to employee 1002.
INSTANTIATE_TEST_SUITE_P(
    Criteria, HistorySearch,
    ::testing::Values(SearchCase{"NoCriteria", "MAIN", {}, {}, {}, {}, {}, {}, "3 2 1 4 5", nullptr},
                      // The end date takes the whole day; work before the start is out, and
                      // work without a date is found by no date range.
                      SearchCase{"DateRange", "MAIN", "03/01/2025", "03/14/2025", {}, {}, {}, {}, "3 2 1", nullptr},
                      SearchCase{"OneDay", "MAIN", "03/10/2025", "03/10/2025", {}, {}, {}, {}, "2", nullptr},
                      SearchCase{"StartOnly", "MAIN", "03/10/2025", {}, {}, {}, {}, {}, "3 2", nullptr},
                      SearchCase{"EndOnly", "MAIN", {}, "03/03/2025", {}, {}, {}, {}, "1 4", nullptr},
                      SearchCase{"Employee", "MAIN", {}, {}, "1001", {}, {}, {}, "3 1 5", nullptr},
                      // The list takes the number as typed; the browser makes it a prefix.
                      SearchCase{"EmployeePrefix", "MAIN", {}, {}, "10", {}, {}, {}, "", "3 2 1 4 5"},
                      SearchCase{"EmployeePattern", "MAIN", {}, {}, "100%", {}, {}, {}, "3 2 1 5", nullptr},
                      SearchCase{"CostCenter", "MAIN", {}, {}, {}, "4020", {}, {}, "3 2", nullptr},
                      SearchCase{"EquipmentInAnyCase", "MAIN", {}, {}, {}, {}, "inf-0042", {}, "1 4", nullptr},
                      SearchCase{"WorkOrder", "MAIN", {}, {}, {}, {}, {}, "502", "3 2", nullptr},
                      SearchCase{"WorkOrderPattern", "MAIN", {}, {}, {}, {}, {}, "50%", "3 2 1 5", nullptr},
                      SearchCase{"AllTogether", "MAIN", "03/01/2025", "03/14/2025", "1001", "4020", "HVAC-AHU1", "502",
                                 "3", nullptr},
                      SearchCase{"NothingMatches", "MAIN", {}, {}, {}, {}, "XR-9", {}, "", nullptr},
                      // The same codes at another site find only that site's work.
                      SearchCase{"OtherSite", "NORTH", {}, {}, "1001", "4010", "INF-0042", "501", "6", nullptr},
                      SearchCase{"SiteWithoutHistory", "KVPARTS", {}, {}, {}, {}, {}, {}, "", nullptr}),
    CaseName());

// Checks that the id narrows the browser's call to one record and that the site still applies
// beside it.
TEST_F(HistoryDb, PartsWindowLooksUpOneRecordByIdAtItsSite) {
    insertHistory();
    // As the parts window asks: every criterion empty but the employee "%"
    // and the id, so a record without a complete date is found too.
    SearchCase byId{"", "MAIN", {}, {}, {}, {}, {}, {}, "", nullptr};
    const Outcome found = run(browserCall(byId, QStringLiteral("5")));
    ASSERT_TRUE(found.executed);
    EXPECT_EQ(column(found, 1), QStringLiteral("5"));
    // Column 10 is the work order number, which shows that the row really is record 5 and not just
    // a matching id.
    EXPECT_EQ(column(found, 10), QStringLiteral("503"));

    // Record 6 exists, but at NORTH. With MAIN as the site the call must succeed and return no
    // row.
    const Outcome elsewhere = run(browserCall(byId, QStringLiteral("6")));
    ASSERT_TRUE(elsewhere.executed);
    EXPECT_TRUE(elsewhere.rows.isEmpty()) << text(elsewhere);
}

// ---------------------------------------------------------------------------
// What each column holds, by position.

// The code lists are shared by the sites, so they outlive the sites' reset.
void insertFullRecord() {
    // Fills one record with known values so that a column out of place shows up. It builds on the
    // sites, employee, equipment and parts from insertSites. ON CONFLICT DO NOTHING lets a second
    // test insert the shared code lists again; the minorloc and pminstruction rows go in without
    // it, as they belong to a site that insertSites has just rebuilt.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO department (departmentid, description) VALUES ('BIOMED', 'Biomedical Engineering')
            ON CONFLICT DO NOTHING;
        INSERT INTO priority (priorityid, description) VALUES ('URG', 'Urgent - Same Day')
            ON CONFLICT DO NOTHING;
        INSERT INTO minorloc (majorlocid, minorlocid, description) VALUES ('MAIN', 'ER', 'Emergency Department');
        INSERT INTO worktype (worktypeid, description) VALUES ('CM', 'Corrective Maintenance')
            ON CONFLICT DO NOTHING;
        INSERT INTO failurecode (failurecodeid, description) VALUES ('REPL', 'Replaced Component')
            ON CONFLICT DO NOTHING;
        INSERT INTO workgroup (workgroupid, description) VALUES ('BIOMED', 'Biomedical Technicians')
            ON CONFLICT DO NOTHING;
        INSERT INTO workclass (workclassid, description) VALUES ('REPAIR', 'Corrective Repair')
            ON CONFLICT DO NOTHING;
        INSERT INTO utilitycode (utilitycodeid, description) VALUES ('ELEC', 'Electrical Distribution')
            ON CONFLICT DO NOTHING;
        INSERT INTO vendor (vendorno, name) VALUES ('304', 'BioServ Parts Direct')
            ON CONFLICT DO NOTHING;
        INSERT INTO pminstruction (majorlocid, instructionno) VALUES ('MAIN', 'PM-INF');
        INSERT INTO workhistory (workhistoryid, departmentid, requestdate, priorityid, majorlocid, minorlocid,
                                 costcenterid, equipmentid, worktypeid, workreqno, requestorname, reqphone,
                                 instructionno, scheduledate, location, completedate, completetime, employeeid,
                                 failurecodeid, workgroupid, workclassid, utilitycodeid, vendorno, problem,
                                 solution, timeonsite, eventid, complete, chargeable, action)
        VALUES (33, 'BIOMED', '2025-03-11 07:45', 'URG', 'MAIN', 'ER', '4010', 'INF-0042', 'CM', '501',
                'Joan McCarthy', 'x4471', 'PM-INF', '2025-03-15', 'Bay 4, left wall', '2025-03-12 14:30', 45,
                '1001', 'REPL', 'BIOMED', 'REPAIR', 'ELEC', '304', 'Occlusion alarm', 'Replaced tubing set',
                '14:30', 812, 1, 0, 'Ran the flow test');
        INSERT INTO partsused (partno, majorlocid, workreqno, qty, qtycost, workhistoryid) VALUES
            ('BLT-A42', 'MAIN', '501', 2, 19.20, 33), ('FUS-ATM5', 'MAIN', '501', 5, 2.00, 33);
    )sql"));
}

// Pins the browser's result by position: moving, adding or dropping a column in the routine breaks
// this test even when the values are right.
TEST_F(HistoryDb, HistoryRecordColumnsComeInTheBrowsersOrder) {
    insertFullRecord();
    SearchCase byId{"", "MAIN", {}, {}, {}, {}, {}, {}, "", nullptr};
    const Outcome out = run(browserCall(byId, QStringLiteral("33")));
    ASSERT_TRUE(out.executed);
    ASSERT_EQ(out.rows.size(), 1);
    // Most cells are stored values, with dates cut to the day: 2025-03-11 07:45 comes back as
    // 03/11/2025. Two are worked out: cell 18 is the employee's name looked up from 1001, and cell
    // 26 is the total of the record's parts, 19.20 + 2.00 = 21.2000. The time on site, 14:30,
    // comes back on a 12-hour clock.
    const QStringList expected = {"33",
                                  "BIOMED",
                                  "03/11/2025",
                                  "URG",
                                  "MAIN",
                                  "ER",
                                  "4010",
                                  "INF-0042",
                                  "CM",
                                  "501",
                                  "Joan McCarthy",
                                  "x4471",
                                  "PM-INF",
                                  "03/15/2025",
                                  "Bay 4, left wall",
                                  "03/12/2025",
                                  "45",
                                  "1001",
                                  "O'Brien, Patrick",
                                  "REPL",
                                  "BIOMED",
                                  "REPAIR",
                                  "ELEC",
                                  "304",
                                  "Occlusion alarm",
                                  "Replaced tubing set",
                                  "21.2000",
                                  "02:30:00 PM",
                                  "812",
                                  "1",
                                  "0"};
    EXPECT_EQ(out.rows[0].mid(0, 31), expected);
    // Then the row's change token and its last writer (none here).
    const QString token = db().query(QStringLiteral("SELECT tr_token(lastupdatedate) FROM workhistory "
                                                    "WHERE workhistoryid = 33"))
                              .value(0);
    // The rest of the row is compared whole, so a further column after these two would also fail.
    // The token is read from the table because its value is not known beforehand.
    EXPECT_EQ(out.rows[0].mid(31), (QStringList{token, QString()}));
}

// Ties the two list readers together on one full record: the on-screen list has exactly seven
// cells, and the export must begin with the same seven.
TEST_F(HistoryDb, CompletedListAndExportShareTheirFirstSevenColumns) {
    insertFullRecord();
    const SearchCase all{"", "MAIN", {}, {}, {}, {}, {}, {}, "", nullptr};
    const Outcome list = run(historyListCall("retWorkRequestHistory", all));
    ASSERT_TRUE(list.executed);
    ASSERT_EQ(list.rows.size(), 1);
    // The sixth cell is the history id, the column that HistorySearch reads from both lists.
    EXPECT_EQ(list.rows[0], (QStringList{"501", "03/12/2025", "4010", "INF-0042", "Replaced tubing set", "33", "812"}));

    const Outcome full = run(historyListCall("retFullWorkOrderHistory", all));
    ASSERT_TRUE(full.executed);
    ASSERT_EQ(full.rows.size(), 1);
    // Compared with the list's own row rather than a second set of literals, so the two readers
    // can't drift apart unnoticed.
    EXPECT_EQ(full.rows[0].mid(0, 7), list.rows[0]);
    // The export heads its grid with the column names, joined by "|".
    EXPECT_EQ(full.columns.mid(0, 7), (QStringList{"Work Order No.", "Complete Date", "Cost Center", "Equipment ID",
                                                   "Solution", "History ID", "Event ID"}));
    // Since the names are joined by "|", a name containing one would split into two headings and
    // shift the rest.
    for (const QString& name : full.columns)
        EXPECT_FALSE(name.contains(QLatin1Char('|')) || name.startsWith(QLatin1Char('<'))) << name.toStdString();
    // Codes come with their descriptions.
    auto cell = [&](const char* name) { return full.rows[0].value(full.columns.indexOf(QString::fromLatin1(name))); };
    // Cells are found by heading, so these checks don't depend on the order of the later columns.
    // A heading that doesn't exist gives index -1, for which value returns an empty string, and
    // the comparison fails without a crash.
    EXPECT_EQ(cell("Employee Name"), QStringLiteral("O'Brien, Patrick"));
    EXPECT_EQ(cell("Cost Center Description"), QStringLiteral("Emergency Department"));
    // This heading carries the description of the failure code REPL, not the record's action text
    // "Ran the flow test".
    EXPECT_EQ(cell("Action Code"), QStringLiteral("Replaced Component"));
    EXPECT_EQ(cell("Vendor"), QStringLiteral("BioServ Parts Direct"));
    // The stored 0 is shown as a word.
    EXPECT_EQ(cell("Chargeable"), QStringLiteral("No"));
}

// ---------------------------------------------------------------------------
// The parts of a history record.

TEST_F(HistoryDb, PartsOfAHistoryRecordAreItsOwnInBookingOrder) {
    // The history records come first because the parts refer to them by id.
    insertHistory();
    // The part rows get the ids 1 to 6 in the order written here, as the sequence was restarted in
    // SetUp. Rows 1, 2 and 6 belong to record 2; the other three must stay out of its list.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO event (eventid, majorlocid, workreqno) VALUES (40, 'MAIN', '502');
        INSERT INTO partsused (partno, majorlocid, workreqno, qty, qtycost, workhistoryid, eventid) VALUES
            ('FUS-ATM5', 'MAIN', '502', 5, 2.00, 2, NULL),
            ('BLT-A42', 'MAIN', '502', 2, 19.20, 2, NULL),
            ('BLT-A42', 'MAIN', '502', 1, 9.60, 3, NULL),     -- another record's
            ('BLT-A42', 'MAIN', '502', 1, 9.60, NULL, 40),    -- still on open work activity
            ('BLT-A42', 'NORTH', '501', 3, 29.70, 6, NULL),
            ('BLT-A42', 'MAIN', '502', -1, -9.60, 2, NULL);   -- one returned to stock
    )sql"));
    const Outcome main = run(QStringLiteral("exec retPartsUsedListH @workhistoryid = 2"));
    ASSERT_TRUE(main.executed);
    // An assert, not an expect, because the next lines index three rows.
    ASSERT_EQ(main.rows.size(), 3) << text(main);
    // Cells are the booking's id, part number, description, quantity, unit cost and line cost: 5
    // fuses at 0.4000 make 2.0000.
    EXPECT_EQ(main.rows[0], (QStringList{"1", "FUS-ATM5", "Fuse ATM 5A blade", "5", "0.4000", "2.0000"}));
    EXPECT_EQ(main.rows[1], (QStringList{"2", "BLT-A42", "V-belt A42", "2", "9.6000", "19.2000"}));
    // A return keeps its own line with a negative quantity and cost; it is not netted against
    // booking 2 of the same part.
    EXPECT_EQ(main.rows[2], (QStringList{"6", "BLT-A42", "V-belt A42", "-1", "9.6000", "-9.6000"}));

    // The part is described as the record's own site keeps it.
    const Outcome north = run(QStringLiteral("exec retPartsUsedListH @workhistoryid = 6"));
    ASSERT_TRUE(north.executed);
    ASSERT_EQ(north.rows.size(), 1);
    // mid(2) leaves out the id and the part number. Both sites stock BLT-A42, so the description
    // and the 9.9000 show that NORTH's row was used: 3 at 9.9000 make 29.7000.
    EXPECT_EQ(north.rows[0].mid(2), (QStringList{"V-belt A42, Northfield stock", "3", "9.9000", "29.7000"}));

    // Record 1 exists but has no parts, which is an empty result and not an error.
    const Outcome none = run(QStringLiteral("exec retPartsUsedListH @workhistoryid = 1"));
    ASSERT_TRUE(none.executed);
    EXPECT_TRUE(none.rows.isEmpty());

    // The browser's record carries their total.
    SearchCase byId{"", "MAIN", {}, {}, {}, {}, {}, {}, "", nullptr};
    const Outcome record = run(browserCall(byId, QStringLiteral("2")));
    ASSERT_EQ(record.rows.size(), 1);
    // Cell 26 is the parts total, with the return taken off: 2.00 + 19.20 - 9.60 = 11.60.
    EXPECT_EQ(record.rows[0].value(26), QStringLiteral("11.6000"));
}

// ---------------------------------------------------------------------------
// The weekly grids: time sheet (employees) and cost-centre hours.

struct WeekGrid {
    // Describes one weekly grid so that the same tests can run on both. The tests lean on
    // relations between the keys: key sorts directly before otherKey, inactiveKey is left out of a
    // week without its hours, and mainOnlyKey must not exist at NORTH.
    std::string name;
    const char* listCall; // "exec retTimeSheetList "
    const char* saveCall; // "exec updTimeSheet @EmployeeID = "
    const char* table;
    const char* keyColumn;
    const char* key;         // an active row of MAIN, the first in the grid's order
    const char* keyName;     // its second column
    const char* otherKey;    // another active row of MAIN, after it
    const char* inactiveKey; // an inactive row of MAIN
    const char* mainOnlyKey; // a row MAIN has and NORTH has not
    const char* northKey;    // a row of NORTH
    const char* headings;    // the headings of the first two columns
};
// Keeps failure output to the grid's name, also where the grid is one half of a combined
// parameter.
void PrintTo(const WeekGrid& g, std::ostream* os) { *os << g.name; }

// Employees are listed by name (Nguyen before O'Brien), cost centres by code.
const WeekGrid kTimeSheet{"TimeSheet",
                          "exec retTimeSheetList ",
                          "exec updTimeSheet @EmployeeID = ",
                          "timesheet",
                          "employeeid",
                          "1002",
                          "Nguyen, Linh",
                          "1001",
                          "1010",
                          "1002",
                          "1001",
                          "Employee No.|Name"};
// The values are positional and must follow the order of WeekGrid's members. 4010 exists at both
// sites, so it serves as key and northKey; 4020 exists only at MAIN, so it is otherKey and
// mainOnlyKey.
const WeekGrid kCostCenterHours{"CostCenterHours",
                                "exec retCostCenterHoursList ",
                                "exec updCostCenterHours @CostCenterID = ",
                                "costcenterhours",
                                "costcenterid",
                                "4010",
                                "Emergency Department",
                                "4020",
                                "9050",
                                "4020",
                                "4010",
                                "Cost Center|Description"};

// The date is any day of the wanted week, written month first as the program sends it.
QString listCall(const WeekGrid& g, const char* site, const char* date) {
    return QString::fromLatin1(g.listCall) + QStringLiteral("@majorlocid = '%1', @workdate = '%2'")
                                                 .arg(QString::fromLatin1(site), QString::fromLatin1(date));
}

// Blank hours go out as Null, which clears the day, and a missing token goes out as Null, as for a
// day not yet saved.
QString saveCall(const WeekGrid& g, const QString& key, const QString& site, const char* date, const QString& hours,
                 const QString& token = QString()) {
    return QString::fromLatin1(g.saveCall) +
           QStringLiteral("'%1', @majorlocid = '%2', @WorkDate = '%3', @Hours = %4, @lastupdatedate = %5, "
                          "@lastupdateuser = Null")
               .arg(key, site, QString::fromLatin1(date), literal(hours), literal(token));
}

// The token of a day's hours as the grid reads it.
QString tokenOf(const WeekGrid& g, const QString& key, const char* isoDate) {
    // Reads the table directly, so the date is in ISO form here and not month first as in the
    // calls. With no row for the day the result is an empty string, which saveCall then sends as
    // Null.
    return db()
        .query(
            QStringLiteral("SELECT tr_token(lastupdatedate) FROM %1 WHERE %2 = '%3' AND workdate = '%4'")
                .arg(QString::fromLatin1(g.table), QString::fromLatin1(g.keyColumn), key, QString::fromLatin1(isoDate)))
        .value(0);
}

// Writes straight to the table, past the save routine, so the listing tests don't depend on
// saving.
void insertHours(const WeekGrid& g, const char* site, const char* key, const char* date, const char* hours) {
    db().exec(QStringLiteral("INSERT INTO %1 (majorlocid, %2, workdate, hours) VALUES ('%3', '%4', '%5', %6)")
                  .arg(QString::fromLatin1(g.table), QString::fromLatin1(g.keyColumn), QString::fromLatin1(site),
                       QString::fromLatin1(key), QString::fromLatin1(date), QString::fromLatin1(hours)));
}

// A row as the grid shows it: result columns 2 to 10.
QString shown(const QStringList& row) { return row.mid(1, 9).join(QLatin1Char('|')); }

// The keys of a week's rows, below the headings, in the grid's order.
QString keysOf(const Outcome& out) {
    // Row 0 holds the headings as ordinary data, so it is skipped. The key is result column 2,
    // cell 1. An empty result gives an empty string.
    QStringList keys;
    for (const QStringList& row : out.rows.mid(1))
        keys << row.value(1);
    return keys.join(QLatin1Char(' '));
}

// Runs each test below once for the time sheet and once for cost-centre hours, on freshly rebuilt
// tables.
class WeekGrids : public HistoryDb, public ::testing::WithParamInterface<WeekGrid> {};

// Places hours on both edges of the week and just outside them, then asks for the week by three
// different dates.
TEST_P(WeekGrids, ListTheWeekOfTheDateSundayToSaturday) {
    const WeekGrid& g = GetParam();
    // The week of Wednesday 12 March 2025 runs from Sunday 9 to Saturday 15.
    insertHours(g, "MAIN", g.key, "2025-03-09", "8");
    insertHours(g, "MAIN", g.key, "2025-03-11", "7.5");
    insertHours(g, "MAIN", g.key, "2025-03-15", "2.25");
    insertHours(g, "MAIN", g.key, "2025-03-08", "6"); // the week before
    insertHours(g, "MAIN", g.key, "2025-03-16", "6"); // the week after
    // NORTH's hours use a code that MAIN has as well: the first row's key for cost centres, the
    // second row's for the time sheet. Without a site filter the 5 would turn up under Wednesday
    // in one of MAIN's rows.
    insertHours(g, "NORTH", g.northKey, "2025-03-12", "5");

    // First day, middle and last day must all lead to the same week. Sunday and Saturday are the
    // dates where an error of one day would show.
    for (const char* date : {"03/09/2025", "03/12/2025", "03/15/2025"}) {
        SCOPED_TRACE(date);
        const Outcome out = run(listCall(g, "MAIN", date));
        ASSERT_TRUE(out.executed);
        // The headings and the two active rows. The inactive row has no hours this week, so it
        // must not appear.
        ASSERT_EQ(out.rows.size(), 3) << text(out);
        EXPECT_EQ(shown(out.rows[0]),
                  QString::fromLatin1(g.headings) +
                      QStringLiteral("|Sun 03/09|Mon 03/10|Tue 03/11|Wed 03/12|Thu 03/13|Fri 03/14|Sat 03/15"));
        // Reads as Sunday 8, Monday blank, Tuesday 7.5, Wednesday to Friday blank, Saturday 2.25.
        // The 6 hours of 8 and 16 March fall outside, and a day without hours is blank, not 0.
        EXPECT_EQ(
            shown(out.rows[1]),
            QStringLiteral("%1|%2|8||7.5||||2.25").arg(QString::fromLatin1(g.key), QString::fromLatin1(g.keyName)));
        EXPECT_EQ(out.rows[2].value(1), QString::fromLatin1(g.otherKey));
        // Cells 3 to 9 are the seven days. An active row is listed even with no hours, so that
        // there is a cell to type into.
        EXPECT_EQ(out.rows[2].mid(3, 7), QStringList(7, QString()));
    }
}

// An inactive employee or cost centre must stay visible in weeks that hold its hours, and drop out
// of the others.
TEST_P(WeekGrids, ShowInactiveRowsOnlyForAWeekWithHours) {
    const WeekGrid& g = GetParam();
    insertHours(g, "MAIN", g.inactiveKey, "2025-03-13", "4");
    const Outcome withHours = run(listCall(g, "MAIN", "03/12/2025"));
    ASSERT_TRUE(withHours.executed);
    // Only presence is checked, because the place differs by grid: by name Abbott comes before
    // Nguyen, while by code 9050 comes after 4020.
    EXPECT_TRUE(keysOf(withHours).split(QLatin1Char(' ')).contains(QString::fromLatin1(g.inactiveKey)))
        << text(withHours);
    // 19 March lies in the following week, 16 to 22 March, where the inactive row has no hours.
    const Outcome without = run(listCall(g, "MAIN", "03/19/2025"));
    ASSERT_TRUE(without.executed);
    EXPECT_EQ(keysOf(without),
              QStringLiteral("%1 %2").arg(QString::fromLatin1(g.key), QString::fromLatin1(g.otherKey)));
}

// KVPARTS has no employees and no cost centres. The result then lacks even the heading row, so a
// caller can't count on row 0 being there.
TEST_P(WeekGrids, SiteWithoutRowsGivesNoHeadingsEither) {
    const Outcome out = run(listCall(GetParam(), "KVPARTS", "03/12/2025"));
    ASSERT_TRUE(out.executed);
    EXPECT_TRUE(out.rows.isEmpty()) << text(out);
}

// Follows one key through a first save, an overwrite, a second day and a cleared day, checking the
// table itself as well as the grid.
TEST_P(WeekGrids, SavingADayCellWritesOneRowPerDay) {
    const WeekGrid& g = GetParam();
    const QString key = QString::fromLatin1(g.key);
    const QString main = QStringLiteral("MAIN");
    // Reads back every row of the grid's table, ordered by key and day, so an extra row from a
    // repeated save would be seen.
    const QString hours = QStringLiteral("SELECT %1::text, workdate, hours, lastupdateuser FROM %2 ORDER BY 1, 2")
                              .arg(QString::fromLatin1(g.keyColumn), QString::fromLatin1(g.table));
    ASSERT_TRUE(run(saveCall(g, key, main, "03/11/2025", QStringLiteral("7.5"))).executed);
    // The grid's own key in another letter case is the same row; a second
    // write of the day sends the token it read.
    ASSERT_TRUE(run(saveCall(g, key.toLower(), main.toLower(), "03/11/2025", QStringLiteral("6"),
                             tokenOf(g, key, "2025-03-11")))
                    .executed);
    // A full day of 24 hours is accepted; RefusedSaves shows 24.6 turned down.
    ASSERT_TRUE(run(saveCall(g, key, main, "03/12/2025", QStringLiteral("24"))).executed);
    // The second save replaced 7.5 with 6.00 in the same row. The last writer is the login name,
    // although the call sends Null for it.
    EXPECT_EQ(db().query(hours), (QStringList{key + QStringLiteral("|2025-03-11|6.00|") + db().login(),
                                              key + QStringLiteral("|2025-03-12|24.00|") + db().login()}));
    // The saved hours come back in their days' columns.
    const Outcome out = run(listCall(g, "MAIN", "03/12/2025"));
    ASSERT_TRUE(out.executed);
    ASSERT_GE(out.rows.size(), 2);
    // Tuesday and Wednesday are the third and fourth of the seven day cells. The grid shows 6 and
    // 24 where the table holds 6.00 and 24.00.
    EXPECT_EQ(out.rows[1].mid(3, 7), (QStringList{"", "", "6", "24", "", "", ""}));

    // A cleared cell removes its day.
    ASSERT_TRUE(run(saveCall(g, key, main, "03/12/2025", QString(), tokenOf(g, key, "2025-03-12"))).executed);
    // The row for 12 March is deleted rather than set to zero, which leaves only 11 March.
    EXPECT_EQ(db().query(hours).size(), 1);
}

// One save that must be refused, described apart from any grid so that it can be paired with both.
struct BadHours {
    std::string name;
    // Names a kind of key and not a code, because each grid has its own codes; the test picks the
    // actual one from the WeekGrid.
    enum { Own, MainOnly, Unknown } key;
    const char* site;
    QString hours;
};
void PrintTo(const BadHours& b, std::ostream* os) { *os << b.name; }

// The parameter is a pair of grid and bad save, so each refusal is tried on each grid.
class RefusedSaves : public HistoryDb, public ::testing::WithParamInterface<std::tuple<WeekGrid, BadHours>> {};

TEST_P(RefusedSaves, ChangeNothing) {
    const auto& [g, b] = GetParam();
    // 7777 is neither an employee nor a cost centre in insertSites. The MainOnly key is real but
    // is sent with NORTH, so a check of the code alone, without its site, would let it through.
    const char* key = b.key == BadHours::Own ? g.key : b.key == BadHours::MainOnly ? g.mainOnlyKey : "7777";
    const QString call = saveCall(g, QString::fromLatin1(key), QString::fromLatin1(b.site), "03/11/2025", b.hours);
    const Outcome out = run(call);
    EXPECT_FALSE(out.executed) << call.toStdString();
    // Checking the number as well as the failure tells a deliberate refusal from a call that broke
    // for some other reason, such as a misspelt argument.
    EXPECT_EQ(out.nativeError, 50002);
    // SetUp left the table empty, so a count of 0 proves that the refused call wrote nothing.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(g.table))),
              QStringList{QStringLiteral("0")});
}

// Two grids by six bad saves give twelve tests.
INSTANTIATE_TEST_SUITE_P(Grids, RefusedSaves,
                         ::testing::Combine(::testing::Values(kTimeSheet, kCostCenterHours),
                                            ::testing::Values(BadHours{"OverADay", BadHours::Own, "MAIN", "24.6"},
                                                              BadHours{"Negative", BadHours::Own, "MAIN", "-1"},
                                                              BadHours{"NotANumber", BadHours::Own, "MAIN", "abc"},
                                                              BadHours{"UnknownKey", BadHours::Unknown, "MAIN", "4"},
                                                              BadHours{"AnotherSitesKey", BadHours::MainOnly, "NORTH",
                                                                       "4"},
                                                              BadHours{"NoSite", BadHours::Own, "", "4"})),
                         [](const ::testing::TestParamInfo<std::tuple<WeekGrid, BadHours>>& p) {
                             // The parameter is a tuple with no name member of its own, so the
                             // name is put together here, for example TimeSheet_OverADay. gtest
                             // needs these names to be unique and made of letters, digits and
                             // underscores.
                             return std::get<0>(p.param).name + "_" + std::get<1>(p.param).name;
                         });

// A further weekly grid would need only its own WeekGrid value, listed here and in RefusedSaves.
INSTANTIATE_TEST_SUITE_P(Grids, WeekGrids, ::testing::Values(kTimeSheet, kCostCenterHours), CaseName());

} // namespace
