// Work orders, work activity records and parts used in the database: the
// open work order list and the activity list as the program asks for them
// (through the facade, so with its own call texts), the parts-used lists,
// the work order count, and the work operations of the desktop.

#include "common/Globals.h"
#include "common/PromptService.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "common/clsTandrel.h"
#include "common/modOdbc.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

// Every test goes through this one shared instance, so whatever a test writes is still there for
// the next one. SetUp puts the work tables back before each test for that reason.
TestDatabase& db() { return TestDatabase::instance(); }

const QString kMain = QStringLiteral("MAIN");
const QString kI = QStringLiteral("I");

// Meant for queries that answer with one row. Further rows are dropped, and with no row at all
// value(0) gives an empty string instead of failing, so "no row" and "a row with empty text" look
// the same to the caller.
QString one(const QString& sql) { return db().query(sql).value(0); }

// Used in failure messages, so that a wrong row count also shows which rows came back.
std::string text(const QStringList& rows) { return rows.join(QStringLiteral(" / ")).toStdString(); }

// The first field of each row (a TAB-joined list row), joined by blanks.
QString firstFields(const TextCollection& rows) {
    // Lets a test state a whole list, members and order together, as one string: rows starting
    // "100<TAB>..." and "101<TAB>..." give "100 101". A list without rows gives an empty string,
    // which compares equal to the QString() some cases expect.
    QStringList out;
    for (const QString& row : rows)
        out << row.section(QLatin1Char('\t'), 0, 0);
    return out.join(QLatin1Char(' '));
}

// Two sites with the same work order number 100. At MAIN, one work order of
// every state: 100 open, 101 re-opened, 102 open but hidden, 103 deleted,
// 104 closed, P105 an open PM, 106 made for a class code. Activity records
// 1-3 are MAIN's (1 alice's, ready to commit; 2 bob's, validated, work not
// complete; 3 carol's, without a work date), 4 is NORTH's. Parts used 1 is on
// record 1, 2 on work order 100 alone, 3 at NORTH.
const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, workrequest, workrequestcounter RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES
    ('MAIN', 'Saint Brigid General Hospital'), ('NORTH', 'Northfield Community Hospital') ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid) VALUES ('HVAC'), ('BIOMED') ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
    ('MAIN', '1001', 'O''Brien', 'Patrick'), ('MAIN', '1003', 'Kowalski', 'Anna'), ('NORTH', '2001', 'Fraser', 'Ian')
    ON CONFLICT DO NOTHING;
INSERT INTO parts (majorlocid, partno, description, cost) VALUES
    ('MAIN', 'BLT-A42', 'V-belt A42', 9.60), ('MAIN', 'FLT-1', 'Filter', 12.50), ('NORTH', 'BLT-A42', 'V-belt A42', 9.90)
    ON CONFLICT DO NOTHING;
INSERT INTO classcode (classcodeid, description, pmpriority) VALUES ('INFPUMP', 'Infusion pump', 2) ON CONFLICT DO NOTHING;
INSERT INTO equipment (majorlocid, equipmentid, description, classcodeid) VALUES
    ('MAIN', 'IP-1', 'Infusion pump', 'INFPUMP') ON CONFLICT DO NOTHING;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, workgroupid, assignto, equipmentid, pm, hidden,
                         completedate, requestorname, description) VALUES
    ('MAIN', '100', '2024-03-14 09:00', 'O', 'HVAC', '1001', NULL, 0, 0, NULL, 'Ellen Shaw', 'Room too hot'),
    ('MAIN', '101', '2024-03-05 10:00', 'R', 'BIOMED', '1003', 'IP-1', 0, 0, NULL, 'Joan McCarthy', 'Pump alarm'),
    ('MAIN', '102', '2024-03-16 08:00', 'O', 'HVAC', NULL, NULL, 0, 1, NULL, 'Rita Osei', 'Ceiling tiles'),
    ('MAIN', '103', '2024-03-01 08:00', 'D', 'HVAC', NULL, NULL, 0, 0, NULL, 'Ellen Shaw', 'Entered twice'),
    ('MAIN', '104', '2024-02-10 08:00', 'C', 'BIOMED', '1003', NULL, 0, 0, '2024-02-15 16:00', 'Paul Grant', 'Lights'),
    ('MAIN', 'P105', '2024-03-12 07:00', 'O', 'BIOMED', '1003', 'IP-1', 1, 0, NULL, 'PM Scheduler', 'Annual PM'),
    ('MAIN', '106', '2024-03-15 11:00', 'N', 'HVAC', NULL, NULL, 0, 0, NULL, 'Safety Office', 'Inspection'),
    ('NORTH', '100', '2024-03-14 09:00', 'O', 'HVAC', '2001', NULL, 0, 0, NULL, 'Brian Tate', 'Belt squeal');
INSERT INTO event (majorlocid, workreqno, employeeid, completedate, status, lastupdateuser, complete, description,
                   action) VALUES
    ('MAIN', '100', '1001', '2024-03-14 15:30', 'I', 'alice', 1, 'Room too hot', 'Reset the thermostat'),
    ('MAIN', '101', '1003', '2024-03-06 11:00', 'V', 'bob', 0, 'Pump alarm', 'Sensor ordered'),
    ('MAIN', 'P105', '1003', NULL, 'I', 'carol', 1, 'Annual PM', NULL),
    ('NORTH', '100', '2001', '2024-03-14 10:00', 'I', 'alice', 1, 'Belt squeal', 'New belt');
INSERT INTO partsused (majorlocid, partno, workreqno, eventid, employeeid, dateused, qty, qtycost) VALUES
    ('MAIN', 'BLT-A42', '100', 1, '1001', '2024-03-14', 2, 19.20),
    ('MAIN', 'FLT-1', '100', NULL, '1001', '2024-03-13', 1, 12.50),
    ('NORTH', 'BLT-A42', '100', 4, '2001', '2024-03-14', 1, 9.90);
)sql";

// Base of all the tests here. The parameterized classes further down derive from it and so get the
// same data, the same helpers and the same reset before each case.
class WorkOrdersDb : public ::testing::Test {
protected:
    // GoogleTest runs this once for each test suite, and each class derived from this one counts
    // as a suite of its own. The function is therefore created several times in a run, which
    // CREATE OR REPLACE allows. Its EXCEPTION block makes a failing statement undo its own writes
    // and come back as text; a statement that succeeds keeps its effect.
    static void SetUpTestSuite() {
        // The SQLSTATE a statement fails with, or "ok".
        db().exec(QStringLiteral(
            "CREATE OR REPLACE FUNCTION wo_test_outcome(statement text) RETURNS text LANGUAGE plpgsql AS $$"
            " BEGIN EXECUTE statement; RETURN 'ok';"
            " EXCEPTION WHEN OTHERS THEN RETURN SQLSTATE; END $$"));
    }

    // The order matters: the data is loaded first, so that site MAIN exists before the login is
    // tied to it, and the globals are set last, before the test body makes its first facade call.
    void SetUp() override {
        // TRUNCATE with RESTART IDENTITY makes the ids predictable: activity records are 1 to 4
        // and parts used 1 to 3 in the order of the VALUES lists, so the next part used gets id 4.
        // The sites, employees, parts and equipment are not truncated, hence their ON CONFLICT DO
        // NOTHING: a row already there is kept as it is, not overwritten.
        db().exec(QString::fromUtf8(kFixture));
        // Parts are booked at a site of the program's own user only.
        db().exec(QStringLiteral("INSERT INTO appuserlocation (appuserid, majorlocid) SELECT appuserid, 'MAIN' "
                                 "FROM appuser WHERE loginname = '%1' ON CONFLICT DO NOTHING")
                      .arg(db().login()));
        db().useForOdbc();
        // The facade's list calls take no site argument; they answer for the site in this global.
        // It outlives a test, and the filter tests set it to NORTH, so it has to be put back each
        // time.
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 0;
        PromptService::instance().clear();
    }

    // For statements that are expected to be refused: the answer is "ok" or the SQLSTATE, such as
    // TR002. The $stmt$ quoting lets the statement hold single quotes without doubling them; it
    // must not contain $stmt$ itself. Rows the statement returns are thrown away, so use
    // db().query where they matter.
    static QString outcome(const QString& statement) {
        return one(QStringLiteral("SELECT wo_test_outcome($stmt$%1$stmt$)").arg(statement));
    }

    // The list without any filter, for tests about columns and sorting only. The column list and
    // the sort order are swapped here against the facade's own order, where the sort order comes
    // first; both are strings, so a mix-up would compile.
    TextCollection workOrders(const QString& columns, const QString& sortOrder) const {
        return facade.getWorkRequestList2({}, {}, {}, {}, {}, {}, false, false, false, false, false, sortOrder, columns,
                                          false, {}, {}, {}, {});
    }

    // GoogleTest builds a new fixture object for each test, so each test starts with a fresh
    // facade.
    clsTandrel facade;
};

// ---------------------------------------------------------------------------
// The open work order list.

TEST_F(WorkOrdersDb, WorkOrderRowsHoldTheKeysThenTheChosenColumnsInTheirOrder) {
    // The columns are asked for in an order unlike that of the key fields, and two of them repeat
    // a key field. This shows that the chosen columns are appended after the keys and do not
    // replace them.
    const TextCollection rows = workOrders(QStringLiteral("status, workreqno, age, pmpriority, assigntoname"),
                                           QStringLiteral("workreqno"));
    // The four are 100, 101, 106 and P105; hidden 102, deleted 103 and closed 104 stay out. ASSERT
    // stops the test here, so that the items below are not read from a list that is too short.
    // Items count from 1, which makes Item(2) work order 101.
    ASSERT_EQ(rows.Count(), 4) << text(rows.items());
    // The age in days grows with the calendar, so the expected value is worked out at run time,
    // and by the database's own current_date so that both sides use the same clock. The time of
    // day plays no part: 101 was requested at 10:00 but only its date is subtracted.
    const QString age101 = one(QStringLiteral("SELECT current_date - date '2024-03-05'"));
    const QString age106 = one(QStringLiteral("SELECT current_date - date '2024-03-15'"));
    // Row key (overwritten by the row number), number, status, work group,
    // hidden flag, assignee; then the chosen columns. The PM priority comes
    // from the equipment's class code; an empty value is an empty cell.
    EXPECT_EQ(rows.Item(2),
              QStringLiteral("101\t101\tR\tBIOMED\t0\t1003\tR\t101\t%1\t2\tKowalski, Anna").arg(age101));
    // 106 has neither assignee nor equipment. The sixth key cell is therefore empty, and the row
    // ends in two tabs: an empty PM priority followed by an empty assignee name. Empty cells must
    // stay in place, or later columns would shift to the left.
    EXPECT_EQ(rows.Item(3), QStringLiteral("106\t106\tN\tHVAC\t0\t\tN\t106\t%1\t\t").arg(age106));
}

TEST_F(WorkOrdersDb, TheScreensDefaultLayoutsAreAccepted) {
    // What a new user's list windows and the work order pick list ask for.
    const TextCollection workOrderList = workOrders(
        QStringLiteral("workreqno, costcenterid, equipmentid, description, requestorname, workgroupid, assignto,"
                       " reqphone, age, pmduedate, status, hidden, pmpriority"),
        {});
    // Checked before the row is looked at, since a refused list has no first row. The database's
    // error text is printed to show which column was not accepted.
    ASSERT_TRUE(workOrderList.complete()) << OdbcConnectionInfo.ErrorText.toStdString();
    // Six key cells and thirteen chosen columns make 19 cells, which are held apart by 18 tabs.
    // Counting tabs checks that no column was dropped without tying the test to the contents.
    EXPECT_EQ(workOrderList.Item(1).count(QLatin1Char('\t')), 6 + 13 - 1);
    EXPECT_TRUE(workOrders(QStringLiteral("requestorname, costcenterid, assignto"), QStringLiteral("workreqno")).complete());

    // An empty sort order is accepted by this list as well as by the work order list above.
    const TextCollection activityList = facade.getEventList2(
        {}, {}, {}, kI, {}, false, {}, QStringLiteral("workreqno, equipmentid, completedate, employeeid, action"));
    ASSERT_TRUE(activityList.complete()) << OdbcConnectionInfo.ErrorText.toStdString();
    // Four key cells and five chosen columns: 9 cells, 8 tabs.
    EXPECT_EQ(activityList.Item(1).count(QLatin1Char('\t')), 4 + 5 - 1);
}

TEST_F(WorkOrdersDb, WorkOrdersComeInTheChosenSortOrder) {
    struct Case {
        QString sortOrder;
        QString expected;
    };
    // The request dates are 5 March (101), 12 March (P105), 14 March (100) and 15 March (106), so
    // the highest age is 101's. In the second case 1001 has 100, 1003 has P105 and 101, and 106
    // has nobody; numbers sort as text, so P105 comes before 101 when running backwards. The third
    // case also shows that the direction may be written in lower case.
    const Case cases[] = {
        // oldest open request first
        {QStringLiteral("age DESC, workreqno"), QStringLiteral("101 P105 100 106")},
        // by assignee (the unassigned last), then by number backwards
        {QStringLiteral("assignto ASC, workreqno DESC"), QStringLiteral("100 P105 101 106")},
        {QStringLiteral("reqdatetime desc"), QStringLiteral("106 100 P105 101")},
    };
    for (const Case& c : cases) {
        // The cases share one test body, so a failure would not tell which of them it came from
        // without this trace.
        SCOPED_TRACE(c.sortOrder.toStdString());
        const TextCollection rows = workOrders(QStringLiteral("workreqno"), c.sortOrder);
        EXPECT_TRUE(rows.complete());
        EXPECT_EQ(firstFields(rows), c.expected);
    }
}

// One case of the filter test. The defaults mean "no filter, site MAIN, no flags", so a case needs
// to set only what it is about. The strings left empty are passed on as empty, which the list
// takes as no restriction.
struct WorkOrderFilter {
    std::string name;
    QString site = QStringLiteral("MAIN");
    QString workGroup, assignTo, equipment, requestDate;
    bool pms = false, nonPms = false, deleted = false, hidden = false, closed = false;
    QString workReqNo, requestor, completedFrom, completedTo;
    QString expected;
};

// GoogleTest finds this overload by the argument's type and uses it when it prints the parameter.
// Without it a failure would show the raw bytes of the struct. The other case structs below have
// one for the same reason.
void PrintTo(const WorkOrderFilter& c, std::ostream* os) { *os << c.name; }

class WorkOrderFilters : public WorkOrdersDb, public ::testing::WithParamInterface<WorkOrderFilter> {};

TEST_P(WorkOrderFilters, SelectTheWorkOrdersOfTheSite) {
    const WorkOrderFilter& f = GetParam();
    // Must come before the facade call, which reads the site from here. SetUp has already set
    // MAIN, and sets it again before the next case.
    gMajorLocID = f.site;
    // Five flags and many strings stand side by side, so two swapped arguments would still
    // compile. Only the cases below would notice: each flag and each filter that is passed has at
    // least one case whose result depends on it.
    const TextCollection rows =
        facade.getWorkRequestList2(f.workGroup, f.assignTo, {}, {}, f.equipment, f.requestDate, f.pms, f.nonPms,
                                   f.deleted, f.hidden, f.closed, QStringLiteral("workreqno"),
                                   QStringLiteral("workreqno"), false, f.workReqNo, f.requestor, f.completedFrom,
                                   f.completedTo);
    EXPECT_TRUE(rows.complete());
    // With the list sorted by number as text, P105 comes after the plain numbers, which is why it
    // ends each expected list it appears in.
    EXPECT_EQ(firstFields(rows), f.expected);
}

// Fills in what every case needs and leaves the rest at the defaults of the struct.
WorkOrderFilter workOrderCase(std::string name, QString expected) {
    WorkOrderFilter f;
    f.name = std::move(name);
    f.expected = std::move(expected);
    return f;
}

// The edit runs last and gets the case by reference, so it can change any field, and the finished
// case is returned by value. Edit is a template parameter so that each lambda can be passed
// directly.
template <class Edit>
WorkOrderFilter workOrderCase(std::string name, QString expected, Edit edit) {
    WorkOrderFilter f = workOrderCase(std::move(name), std::move(expected));
    edit(f);
    return f;
}

// The deleted, closed and hidden flags add to the open work, while the PM flags narrow it; setting
// both PM flags is the same as setting neither. The text filters still keep the other states out:
// "10*" also fits 102, 103 and 104, but they are hidden, deleted and closed, and "ellen shaw" also
// requested the deleted 103. "hvac" and "ip-%" show that case is ignored, and that both * and %
// serve as wildcards.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkOrderFilters,
    ::testing::Values(
        workOrderCase("noFilterShowsOpenWork", QStringLiteral("100 101 106 P105")),
        workOrderCase("deletedAdded", QStringLiteral("100 101 103 106 P105"), [](auto& f) { f.deleted = true; }),
        workOrderCase("closedAdded", QStringLiteral("100 101 104 106 P105"), [](auto& f) { f.closed = true; }),
        workOrderCase("hiddenAdded", QStringLiteral("100 101 102 106 P105"), [](auto& f) { f.hidden = true; }),
        workOrderCase("pmsOnly", QStringLiteral("P105"), [](auto& f) { f.pms = true; }),
        workOrderCase("nonPmsOnly", QStringLiteral("100 101 106"), [](auto& f) { f.nonPms = true; }),
        workOrderCase("bothKindsOfWork", QStringLiteral("100 101 106 P105"), [](auto& f) { f.pms = f.nonPms = true; }),
        workOrderCase("workGroup", QStringLiteral("100 106"), [](auto& f) { f.workGroup = QStringLiteral("hvac"); }),
        workOrderCase("assignedTo", QStringLiteral("101 P105"), [](auto& f) { f.assignTo = QStringLiteral("1003"); }),
        workOrderCase("equipmentPattern", QStringLiteral("101 P105"), [](auto& f) { f.equipment = QStringLiteral("ip-%"); }),
        workOrderCase("requestedThatDay", QStringLiteral("100"), [](auto& f) { f.requestDate = QStringLiteral("03/14/2024"); }),
        workOrderCase("numberPattern", QStringLiteral("100 101 106"), [](auto& f) { f.workReqNo = QStringLiteral("10*"); }),
        workOrderCase("requestor", QStringLiteral("100"), [](auto& f) { f.requestor = QStringLiteral("ellen shaw"); }),
        // the end date takes the whole day
        workOrderCase("completedInRange", QStringLiteral("104"),
                      [](auto& f) {
                          // 104 is closed, so without this flag it would be left out before the
                          // date range is looked at. The open work orders drop out because they
                          // have no completion date.
                          f.closed = true;
                          // Both ends are the same day and 104 was completed at 16:00. If the end
                          // date meant midnight at the start of that day, the list would be empty.
                          f.completedFrom = f.completedTo = QStringLiteral("02/15/2024");
                      }),
        workOrderCase("completedOutsideRange", QString(),
                      [](auto& f) {
                          // Needed for the empty result to mean anything: with the flag set, 104
                          // is missing because of the dates and not because of its state. It was
                          // completed on 15 February, one day after the end of the range.
                          f.closed = true;
                          f.completedFrom = QStringLiteral("02/01/2024");
                          f.completedTo = QStringLiteral("02/14/2024");
                      }),
        workOrderCase("otherSite", QStringLiteral("100"), [](auto& f) { f.site = QStringLiteral("NORTH"); })),
    CaseName());

// ---------------------------------------------------------------------------
// The activity and commit lists.

TEST_F(WorkOrdersDb, ActivityRowsHoldTheKeysThenTheChosenColumnsInTheChosenOrder) {
    const TextCollection rows = facade.getEventList2({}, {}, {}, QStringLiteral("I"), {}, false,
                                                     QStringLiteral("workreqno DESC"),
                                                     QStringLiteral("employeename, completedate, workreqno"));
    ASSERT_EQ(rows.Count(), 2) << text(rows.items());
    // Id, status, owner, work order number; then the chosen columns.
    EXPECT_EQ(rows.Item(1), QStringLiteral("3\tI\tcarol\tP105\tKowalski, Anna\t\tP105"));
    // The work date comes back with seconds although the data gives only hours and minutes. In the
    // row above, record 3 has no work date and keeps an empty cell between the name and the
    // number.
    EXPECT_EQ(rows.Item(2), QStringLiteral("1\tI\talice\t100\tO'Brien, Patrick\t2024-03-14 15:30:00\t100"));
}

// The cases fill this by position, and the fields after the name are all strings, so a value in
// the wrong place compiles and silently tests another filter. The order here also differs from the
// facade's, which begins with work order number, employee and date; the test body does the
// mapping.
struct EventFilter {
    std::string name;
    QString site, status, owner, employee, workReqNo, completeDate;
    QString expected;
};

void PrintTo(const EventFilter& c, std::ostream* os) { *os << c.name; }

class EventFilters : public WorkOrdersDb, public ::testing::WithParamInterface<EventFilter> {};

TEST_P(EventFilters, SelectTheRecordsOfTheSite) {
    const EventFilter& f = GetParam();
    gMajorLocID = f.site;
    // Sorted by record id, so the expected ids can be written in rising order. The first key field
    // of this list is that id, which is what firstFields picks out.
    const TextCollection rows = facade.getEventList2(f.workReqNo, f.employee, f.completeDate, f.status, f.owner, false,
                                                     QStringLiteral("eventid"), QStringLiteral("workreqno"));
    EXPECT_TRUE(rows.complete());
    EXPECT_EQ(firstFields(rows), f.expected);
}

// Several cases depend on a record that must stay out. Employee 1003 is on records 2 and 3, but 2
// is not in status I. On 14 March there are records 1 and 4, but 4 is NORTH's; record 1 is found
// although it has a time of 15:30. With no status given, "10%" finds 1 and 2 on work orders 100
// and 101, while P105 does not begin with 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventFilters,
    ::testing::Values(
        EventFilter{"activityOfOneOwner", kMain, kI, QStringLiteral("alice"), {}, {}, {}, QStringLiteral("1")},
        EventFilter{"ownerInAnyCase", kMain, kI, QStringLiteral("ALICE"), {}, {}, {}, QStringLiteral("1")},
        EventFilter{"everyOwner", kMain, kI, {}, {}, {}, {}, QStringLiteral("1 3")},
        EventFilter{"commitList", kMain, QStringLiteral("V"), QStringLiteral("bob"), {}, {}, {}, QStringLiteral("2")},
        // a login is compared whole, never as a pattern
        EventFilter{"ownerIsNoPattern", kMain, kI, QStringLiteral("ali%"), {}, {}, {}, QString()},
        EventFilter{"employee", kMain, kI, {}, QStringLiteral("1003"), {}, {}, QStringLiteral("3")},
        EventFilter{"workDate", kMain, kI, {}, {}, {}, QStringLiteral("03/14/2024"), QStringLiteral("1")},
        EventFilter{"workOrderInAnyState", kMain, {}, {}, {}, QStringLiteral("10%"), {}, QStringLiteral("1 2")},
        EventFilter{"otherSite", QStringLiteral("NORTH"), kI, {}, {}, {}, {}, QStringLiteral("4")}),
    CaseName());

// ---------------------------------------------------------------------------
// Both lists take the column and sort lists from the user's settings file:
// anything but catalogued names and ASC/DESC is refused before any query runs.

struct Refusal {
    std::string name;
    // Chooses the facade call in the test body, so that one set of checks serves both lists.
    bool events;  // the activity list, else the work order list
    QString columns;
    QString sortOrder;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

// SetUp loads the rows again before each case, so a statement that did slip through in one case
// could not spoil the counts of the next.
class ListRefusals : public WorkOrdersDb, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ListRefusals, RefuseAndRunNothing) {
    const Refusal& r = GetParam();
    const TextCollection rows =
        r.events ? facade.getEventList2({}, {}, {}, kI, {}, false, r.sortOrder, r.columns)
                 : facade.getWorkRequestList2({}, {}, {}, {}, {}, {}, false, false, false, false, false, r.sortOrder,
                                              r.columns, false, {}, {}, {}, {});
    // An empty list that succeeded has no rows either, so the row count below cannot tell a
    // refusal from "nothing found"; complete() can.
    EXPECT_FALSE(rows.complete());
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50003) << OdbcConnectionInfo.ErrorText.toStdString();
    // Seven work orders at MAIN and one at NORTH, and below four activity records. Some cases
    // carry a DELETE for one of these tables, and the counts show that it was not run.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM workrequest")), QStringLiteral("8"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM event")), QStringLiteral("4"));
}

// Each case puts one bad piece beside names that are accepted elsewhere in these tests, such as
// workreqno, age and eventid, so the refusal must come from that piece. Sorting by "1 DESC" would
// be valid SQL, but a position is not a column name and is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListRefusals,
    ::testing::Values(
        Refusal{"unknownColumn", false, QStringLiteral("workreqno, secret"), {}},
        Refusal{"columnOfAnotherList", false, QStringLiteral("workreqno, mfgname"), {}},
        Refusal{"expressionAsColumn", false, QStringLiteral("workreqno, (SELECT 1)"), {}},
        Refusal{"statementInColumns", false, QStringLiteral("workreqno; DELETE FROM workrequest"), {}},
        Refusal{"quoteInColumns", false, QStringLiteral("workreqno'--"), {}},
        Refusal{"unknownDirection", false, QStringLiteral("workreqno"), QStringLiteral("workreqno SIDEWAYS")},
        Refusal{"statementInSortOrder", false, QStringLiteral("workreqno"),
                QStringLiteral("workreqno DESC; DELETE FROM workrequest")},
        Refusal{"functionInSortOrder", false, QStringLiteral("workreqno"),
                QStringLiteral("age DESC, pg_sleep(5)")},
        Refusal{"activityUnknownColumn", true, QStringLiteral("workreqno, passwordhash"), {}},
        Refusal{"activitySortByPosition", true, QStringLiteral("workreqno"), QStringLiteral("1 DESC")},
        Refusal{"activityStatementInSortOrder", true, QStringLiteral("workreqno"),
                QStringLiteral("eventid; DELETE FROM event")}),
    CaseName());

// ---------------------------------------------------------------------------
// The parts-used lists.

TEST_F(WorkOrdersDb, PartsUsedListsShowPartPriceAndCostOfTheQuantity) {
    // id, part number, description, quantity, price of one, cost of all
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM retpartsusedlist(majorlocid => 'main', workreqno => '100')")),
              (QStringList{QStringLiteral("2|FLT-1|Filter|1|12.5000|12.5000"),
                           QStringLiteral("1|BLT-A42|V-belt A42|2|9.6000|19.2000")}));
    // Only what was used on record 1 is listed. The filter belongs to work order 100 alone,
    // without a record, and so does not appear here although the list above has it.
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM retpartsusedliste(eventid => '1')")),
              QStringList{QStringLiteral("1|BLT-A42|V-belt A42|2|9.6000|19.2000")});
    // id, part number, work order, quantity, price of one, cost of all; the
    // same part used at NORTH is not MAIN's
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM retpartsusedlistp(partno => 'blt-a42', majorlocid => 'MAIN')")),
              QStringList{QStringLiteral("1|BLT-A42|100|2|9.6000|19.2000")});

    // The facade adds up the costs and hands the sum back through the pointer: 19.20 for two belts
    // and 12.50 for one filter make 31.70. It is a double, so it is compared with a small
    // tolerance.
    double total = 0;
    const TextCollection rows = facade.getPartsUsedList(QStringLiteral("100"), &total);
    EXPECT_EQ(rows.Count(), 2);
    EXPECT_NEAR(total, 31.70, 1e-9);
}

// ---------------------------------------------------------------------------
// The count behind the new-work-order watch.

struct CountCase {
    std::string name;
    // A plain pointer rather than a QString, because no set at all and an empty set "[]" are
    // different cases with different results.
    const char* statusSet;  // nullptr: NULL
    QString expected;       // the count, or the SQLSTATE of the refusal
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class WorkOrderCount : public WorkOrdersDb, public ::testing::WithParamInterface<CountCase> {};

TEST_P(WorkOrderCount, CountsTheSitesWorkOrdersInTheStates) {
    const CountCase& c = GetParam();
    // NULL has to go into the call without quotes, or it would be the text 'NULL'. The set is
    // quoted as it is, so a case must not contain an apostrophe.
    const QString set = c.statusSet ? QStringLiteral("'%1'").arg(QString::fromUtf8(c.statusSet)) : QStringLiteral("NULL");
    const QString call = QStringLiteral("SELECT * FROM sp_workorders_count(majorlocid => 'MAIN', status => %1)").arg(set);
    // A count consists of digits, so an expected value that begins with TR can only be a refusal.
    // Those calls go through outcome, which turns the error into text that can be compared.
    if (c.expected.startsWith(QLatin1String("TR")))
        EXPECT_EQ(outcome(call), c.expected);
    else
        EXPECT_EQ(db().query(call), QStringList{c.expected});
}

// At MAIN, O stands on 100, 102 and P105, which gives 3; R on 101 makes it 4, and D on 103 makes
// it 5. Without a set the result is also 5, but from other rows: those four and 106, whose state N
// counts as open in the work order list too. An unknown letter refuses the whole set, even beside
// a good one.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkOrderCount,
    ::testing::Values(
        // the hidden open work order counts too
        CountCase{"openAndReopened", "[O,R]", QStringLiteral("4")},
        CountCase{"withDeleted", "[O,R,D]", QStringLiteral("5")},
        CountCase{"oneLetterNoBrackets", "O", QStringLiteral("3")},
        CountCase{"blanksAndLowerCase", " [ o , r ] ", QStringLiteral("4")},
        CountCase{"noSetMeansTheOpenStates", nullptr, QStringLiteral("5")},
        CountCase{"unknownLetter", "[O,X]", QStringLiteral("TR002")},
        CountCase{"emptySet", "[]", QStringLiteral("TR002")}),
    CaseName());

// The calls build on one another: each check compares with what the check before it saw, so their
// order cannot be changed.
TEST_F(WorkOrdersDb, TheWatchSeesANewWorkOrderArrive) {
    EXPECT_FALSE(facade.CheckForNewWorkOrders(QStringLiteral("[O,R]"), false)) << "the first check has nothing to compare";
    // No status is given, so the new row has to receive one of the two watched states by itself
    // for the next check to notice it.
    db().exec(QStringLiteral("INSERT INTO workrequest (majorlocid, workreqno) VALUES ('MAIN', '107')"));
    EXPECT_TRUE(facade.CheckForNewWorkOrders(QStringLiteral("[O,R]"), false));
    // another site's new work order is no news here
    db().exec(QStringLiteral("INSERT INTO workrequest (majorlocid, workreqno) VALUES ('NORTH', '108')"));
    // This also shows that the check before it moved the comparison forward. Had it not, 107 would
    // still count as new here and the answer would be true.
    EXPECT_FALSE(facade.CheckForNewWorkOrders(QStringLiteral("[O,R]"), false));
}

struct ValidNumber {
    std::string name;
    // Pasted between the brackets of the call as SQL, so values must bring their own quotes. The
    // arguments are named, which keeps a case readable and independent of their order.
    QString call;  // the arguments of sp_isworkreqnovalid
    bool valid;
};

void PrintTo(const ValidNumber& c, std::ostream* os) { *os << c.name; }

class WorkOrderNumberCheck : public WorkOrdersDb, public ::testing::WithParamInterface<ValidNumber> {};

TEST_P(WorkOrderNumberCheck, AnswersWithARowWhenValid) {
    // The answer lies in whether a row comes back, not in what it holds; an invalid number is an
    // empty result and not an error.
    const QStringList rows = db().query(QStringLiteral("SELECT * FROM sp_isworkreqnovalid(%1)").arg(GetParam().call));
    EXPECT_EQ(rows.size(), GetParam().valid ? 1 : 0) << text(rows);
}

// Without a state a closed work order is valid and a deleted one is not. 101 is there at MAIN
// only, so asking for it at NORTH finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkOrderNumberCheck,
    ::testing::Values(
        ValidNumber{"inTheState", QStringLiteral("workreqno => '100', status => 'O', majorlocid => 'MAIN'"), true},
        ValidNumber{"inAnotherState", QStringLiteral("workreqno => '100', status => '[C]', majorlocid => 'MAIN'"), false},
        ValidNumber{"closedWithoutState", QStringLiteral("workreqno => '104', status => NULL, majorlocid => 'MAIN'"), true},
        ValidNumber{"deletedWithoutState", QStringLiteral("workreqno => '103', status => NULL, majorlocid => 'MAIN'"), false},
        ValidNumber{"otherSite", QStringLiteral("workreqno => '101', status => NULL, majorlocid => 'NORTH'"), false}),
    CaseName());

// ---------------------------------------------------------------------------
// Recall and take ownership.

QString eventState(int id) {
    // Gives "status|owner|token", which the tests take apart with section(): 0 is the status, 1
    // the owner, and everything from 2 on the token. In SQL, joining with a NULL makes the whole
    // text NULL, so a record must have all three for this to work.
    return one(QStringLiteral("SELECT status || '|' || lastupdateuser || '|' || tr_token(lastupdatedate)"
                              " FROM event WHERE eventid = %1")
                   .arg(id));
}

// Without an id a recall brings back the caller's own valid records only:
// the administrator here owns none, so nothing changes.
TEST_F(WorkOrdersDb, RecallWithoutAnIdRecallsOnlyTheCallersOwnRecords) {
    // One string for all the records, beginning "1I,2V,3I", so a status change on any of them
    // shows. Record 2 is the one at risk: it is validated, but bob owns it.
    const QString before = one(QStringLiteral("SELECT string_agg(eventid || status, ',' ORDER BY eventid) FROM event"));
    EXPECT_EQ(outcome(QStringLiteral("CALL updeventrecall(NULL)")), QStringLiteral("ok"));
    // Leaving the argument out has to behave like passing NULL.
    EXPECT_EQ(outcome(QStringLiteral("CALL updeventrecall()")), QStringLiteral("ok"));
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(eventid || status, ',' ORDER BY eventid) FROM event")), before);
}

TEST_F(WorkOrdersDb, RecallBringsOneValidatedRecordBack) {
    // Despite the names these hold the whole state, not just the token; the token is cut out below
    // where it alone is compared.
    const QString token1 = eventState(1);
    const QString token2 = eventState(2);
    ASSERT_TRUE(facade.RecallEventData(QStringLiteral("2")));
    const QString after2 = eventState(2);
    EXPECT_TRUE(after2.startsWith(QLatin1String("I|bob|"))) << after2.toStdString();
    EXPECT_NE(after2.section(QLatin1Char('|'), 2), token2.section(QLatin1Char('|'), 2)) << "the change token is renewed";
    // Record 2 was the only validated one, so none may be left.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM event WHERE status = 'V'")), QStringLiteral("0"));

    // a record that was not validated is left as it is
    ASSERT_TRUE(facade.RecallEventData(QStringLiteral("1")));
    // The call succeeds without doing anything. Comparing the full state shows that even the token
    // is unchanged, so a save based on the earlier token is not upset by a needless recall.
    EXPECT_EQ(eventState(1), token1);

    // An id that does not exist is a failure, unlike the record above that merely had nothing to
    // recall.
    EXPECT_FALSE(facade.RecallEventData(QStringLiteral("999")));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50004);
}

TEST_F(WorkOrdersDb, TakingOwnershipMakesTheCallerTheOwner) {
    // Record 3 is carol's. The state is kept so that the expected text can be put together from
    // its old status, the new owner and its old token.
    const QString before = eventState(3);
    ASSERT_TRUE(facade.TakeOwnership(3, false));
    const QString me = db().login();
    // the token stays, so that the new owner's next save of the record goes through
    EXPECT_EQ(eventState(3), before.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + me + QLatin1Char('|') +
                                 before.section(QLatin1Char('|'), 2));
    // A record that was not named keeps its owner.
    EXPECT_EQ(one(QStringLiteral("SELECT lastupdateuser FROM event WHERE eventid = 1")), QStringLiteral("alice"));

    EXPECT_FALSE(facade.TakeOwnership(999, false));
    EXPECT_EQ(outcome(QStringLiteral("CALL sp_takeownership(eventid => NULL)")), QStringLiteral("TR002"));
}

TEST_F(WorkOrdersDb, OnlyAUserOfTheRecordsSiteTakesItOver) {
    // gMajorLocID stays MAIN for the whole test. What decides is the list of sites the login works
    // at, set here, against the site of the record; record 4 is NORTH's.
    db().loginWorksAt({QStringLiteral("MAIN")});
    EXPECT_FALSE(facade.TakeOwnership(4, false));
    EXPECT_TRUE(OdbcConnectionInfo.ErrorText.contains(QLatin1String("not one of the user's locations")))
        << OdbcConnectionInfo.ErrorText.toStdString();
    // The refusal must leave the owner alone, not just report an error.
    EXPECT_EQ(one(QStringLiteral("SELECT lastupdateuser FROM event WHERE eventid = 4")), QStringLiteral("alice"));

    // Nothing but the list of sites changes, and the same call now goes through, so the missing
    // site was the reason for the refusal above.
    db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("NORTH")});
    ASSERT_TRUE(facade.TakeOwnership(4, false));
    EXPECT_EQ(one(QStringLiteral("SELECT lastupdateuser FROM event WHERE eventid = 4")), db().login());
}

// ---------------------------------------------------------------------------
// Parts used: add and delete.

TEST_F(WorkOrdersDb, APartUsedOnARecordTakesItsWorkOrderEmployeeAndPrice) {
    // Work order and employee are left empty and are taken from record 1: 100 and 1001. Three
    // belts at 9.60 cost 28.80. The date is read month first, so 06/03 is stored as 3 June. The id
    // is 4 because the fixture has used 1 to 3.
    ASSERT_TRUE(facade.PartsUse(QStringLiteral("BLT-A42"), {}, QStringLiteral("06/03/2024"), 3, {}, 1));
    EXPECT_EQ(one(QStringLiteral("SELECT workreqno || '|' || employeeid || '|' || dateused || '|' || qty || '|' || qtycost"
                                 " || '|' || eventid || '|' || (workhistoryid IS NULL)"
                                 " FROM partsused WHERE partsusedid = 4")),
              QStringLiteral("100|1001|2024-06-03|3|28.8000|1|true"));

    // on the work order alone, used today
    ASSERT_TRUE(facade.PartsUse(QStringLiteral("flt-1"), QStringLiteral("101"), {}, 2, QStringLiteral("1003"), 0));
    EXPECT_EQ(one(QStringLiteral("SELECT partno || '|' || workreqno || '|' || (eventid IS NULL) || '|'"
                                 " || (dateused = current_date) || '|' || qtycost FROM partsused WHERE partsusedid = 5")),
              QStringLiteral("FLT-1|101|true|true|25.0000"));
}

TEST_F(WorkOrdersDb, AddingAPartUsedAnswersWithItsIdAndToken) {
    const QStringList rows = db().query(QStringLiteral(
        "SELECT * FROM addpartsused(partno => 'FLT-1', dateused => NULL, workreqno => '100', eventid => NULL,"
        " majorlocid => 'MAIN', qty => '1', employeeid => NULL)"));
    // Has to be an ASSERT: reading rows[0] of an empty list is not allowed.
    ASSERT_EQ(rows.size(), 1);
    // Ids rise with each insert, so the highest one is the row just added. The token is read back
    // from the table, as its value depends on the time of the insert and cannot be written down
    // here.
    EXPECT_EQ(rows[0], one(QStringLiteral("SELECT partsusedid || '|' || tr_token(lastupdatedate) FROM partsused"
                                          " WHERE partsusedid = (SELECT max(partsusedid) FROM partsused)")));
}

struct PartUseRefusal {
    std::string name;
    // Named arguments as SQL text. Most cases leave some out, so those parameters must have
    // defaults in the function.
    QString arguments;  // of addpartsused
    QString state;
};

void PrintTo(const PartUseRefusal& c, std::ostream* os) { *os << c.name; }

class PartUseRefusals : public WorkOrdersDb, public ::testing::WithParamInterface<PartUseRefusal> {};

TEST_P(PartUseRefusals, BookNothing) {
    EXPECT_EQ(outcome(QStringLiteral("SELECT * FROM addpartsused(%1)").arg(GetParam().arguments)), GetParam().state);
    // The fixture has three rows; a call that went through would leave four.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partsused")), QStringLiteral("3"));
}

// TR002 means that a value is missing or does not fit, TR004 that the record or work order named
// does not exist. So record 4 at MAIN gives TR002, since it exists but is NORTH's, while record 99
// gives TR004. Record 1 is on work order 100, hence the clash with 101. The last case is stopped
// by a check constraint of the table: 40000 is above 32767, and 23514 is PostgreSQL's own code for
// that kind of violation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartUseRefusals,
    ::testing::Values(
        PartUseRefusal{"zeroQuantity", QStringLiteral("partno => 'BLT-A42', workreqno => '100', majorlocid => 'MAIN', qty => '0'"),
                       QStringLiteral("TR002")},
        PartUseRefusal{"partNotKeptAtTheSite",
                       QStringLiteral("partno => 'FLT-1', workreqno => '100', majorlocid => 'NORTH', qty => '1'"),
                       QStringLiteral("TR002")},
        PartUseRefusal{"workOrderOtherThanTheRecords",
                       QStringLiteral("partno => 'BLT-A42', workreqno => '101', eventid => '1', majorlocid => 'MAIN', qty => '1'"),
                       QStringLiteral("TR002")},
        PartUseRefusal{"recordOfAnotherSite",
                       QStringLiteral("partno => 'BLT-A42', eventid => '4', majorlocid => 'MAIN', qty => '1'"),
                       QStringLiteral("TR002")},
        PartUseRefusal{"unknownRecord", QStringLiteral("partno => 'BLT-A42', eventid => '99', majorlocid => 'MAIN', qty => '1'"),
                       QStringLiteral("TR004")},
        PartUseRefusal{"deletedWorkOrder",
                       QStringLiteral("partno => 'BLT-A42', workreqno => '103', majorlocid => 'MAIN', qty => '1'"),
                       QStringLiteral("TR002")},
        PartUseRefusal{"unknownWorkOrder",
                       QStringLiteral("partno => 'BLT-A42', workreqno => '999', majorlocid => 'MAIN', qty => '1'"),
                       QStringLiteral("TR004")},
        PartUseRefusal{"noWorkOrderAtAll", QStringLiteral("partno => 'BLT-A42', majorlocid => 'MAIN', qty => '1'"),
                       QStringLiteral("TR002")},
        PartUseRefusal{"quantityBeyond16Bits",
                       QStringLiteral("partno => 'BLT-A42', workreqno => '100', majorlocid => 'MAIN', qty => '40000'"),
                       QStringLiteral("23514")}),
    CaseName());

TEST_F(WorkOrdersDb, DeletingAPartUsedRemovesThatOneOnly) {
    ASSERT_TRUE(facade.PartsUseDelete(QStringLiteral("2")));
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(partsusedid::text, ',' ORDER BY partsusedid) FROM partsused")),
              QStringLiteral("1,3"));
    // The row is gone by now, and deleting nothing counts as a failure, with the same error number
    // as recalling an unknown record.
    EXPECT_FALSE(facade.PartsUseDelete(QStringLiteral("2")));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50004);
    // A missing id is refused outright, not treated as a delete that matches no row.
    EXPECT_EQ(outcome(QStringLiteral("CALL delpartsused(partsusedid => NULL)")), QStringLiteral("TR002"));
}

// ---------------------------------------------------------------------------
// Committing every record of a site.

TEST_F(WorkOrdersDb, CloseAllCommitsTheValidRecordsAndLeavesTheRest) {
    db().exec(QStringLiteral("CALL sp_closeeventall(majorlocid => 'MAIN', lastupdateuser => NULL, capitalprojectslink => '0')"));

    // A committed record leaves the event table and becomes a history row, where its description
    // is the problem and its action the solution. The history keeps the old record id, which the
    // parts check below uses to find the right row.
    EXPECT_EQ(db().query(QStringLiteral("SELECT eventid, workreqno, employeeid, completedate, problem, solution"
                                        " FROM workhistory ORDER BY eventid")),
              (QStringList{QStringLiteral("1|100|1001|2024-03-14 15:30:00|Room too hot|Reset the thermostat"),
                           QStringLiteral("2|101|1003|2024-03-06 11:00:00|Pump alarm|Sensor ordered")}));
    // the record without a work date stays, with the reason; NORTH's is not touched
    EXPECT_EQ(db().query(QStringLiteral("SELECT eventid, status, comments FROM event ORDER BY eventid")),
              (QStringList{QStringLiteral("3|I|The work date is missing."), QStringLiteral("4|I|")}));
    // the record's part moves onto its history row; the work order's own part stays where it is
    EXPECT_EQ(db().query(QStringLiteral("SELECT u.partsusedid, u.eventid IS NULL, h.eventid FROM partsused u"
                                        " LEFT JOIN workhistory h ON h.workhistoryid = u.workhistoryid"
                                        " WHERE u.majorlocid = 'MAIN' ORDER BY u.partsusedid")),
              (QStringList{QStringLiteral("1|t|1"), QStringLiteral("2|t|")}));
    // 100's work is done; 101's record said the work is not complete
    EXPECT_EQ(db().query(QStringLiteral("SELECT workreqno, status, completedate FROM workrequest"
                                        " WHERE majorlocid = 'MAIN' AND workreqno IN ('100', '101') ORDER BY 1")),
              (QStringList{QStringLiteral("100|C|2024-03-14 15:30:00"), QStringLiteral("101|R|")}));
}

TEST_F(WorkOrdersDb, CloseAllOfOneOwnerCommitsOnlyTheirs) {
    // Record 2 is stored under "bob", so the owner is compared without regard to case. NULL is
    // accepted for the last argument here, just as '0' is in the test above.
    db().exec(QStringLiteral("CALL sp_closeeventall(majorlocid => 'MAIN', lastupdateuser => 'BOB', capitalprojectslink => NULL)"));
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(eventid::text, ',' ORDER BY eventid) FROM workhistory")),
              QStringLiteral("2"));
    // Record 1 could have been committed too, as the test above shows, but it is alice's and
    // stays.
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(eventid::text, ',' ORDER BY eventid) FROM event")),
              QStringLiteral("1,3,4"));
    // A value other than the accepted ones is refused, even though few records are left to commit.
    EXPECT_EQ(outcome(QStringLiteral(
                  "CALL sp_closeeventall(majorlocid => 'MAIN', lastupdateuser => NULL, capitalprojectslink => '2')")),
              QStringLiteral("TR002"));
    // The site is required; leaving it NULL does not stand for all sites.
    EXPECT_EQ(outcome(QStringLiteral("CALL sp_closeeventall(majorlocid => NULL)")), QStringLiteral("TR002"));
}

} // namespace
