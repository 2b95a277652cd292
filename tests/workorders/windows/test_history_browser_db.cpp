// The work history browser against the test database: the call texts of the
// search and the update, a correction refused when someone else changed the
// record meanwhile or when it cannot be stored, paging through the records
// found, the opening dates, the questions before edits are dropped, the
// permission objects of the commands, and the Signature window following the
// shown record.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "UserInput.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/TimePicker.h"
#include "reports/windows/frmEventSignature.h"
#include "workorders/modHISTORY.h"
#include "workorders/windows/frmHistory.h"

#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <ostream>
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
#include <QTest>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

// Two kinds of test share one seeded database. The first calls the search and update functions
// directly and compares the text they build, the text the SQL log shows and the rows that result.
// The second drives the browser's own widgets, then reads back the recorded prompts, the SQL log
// and the stored row. Globals, static hooks of the window and the prompt recorder carry state
// between tests, so the fixture sets them before a test and undoes the hooks after it. A browser
// test opens the window, searches, pages to its record and queues the answer to a question before
// the click that raises it.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }
// Gives the first value of the query's result, so an expectation can be worked out by the database
// instead of being written into the test.
QString one(const QString& sql) { return db().query(sql).value(0); }

// Two sites. At MAIN, by complete date, most recent first: 3 (PM work,
// scheduled 1/1/1990, not complete), 2, 1 (the full record, done at 2:30 PM
// on 12 March). 4 lies at NORTH.
const char* const kFixture = R"sql(
TRUNCATE eventsignature, workhistory, partsused, event, workrequest, equipment, employee, costcenter
    RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
    ('MAIN', '1001', 'O''Brien', 'Patrick'), ('MAIN', '1002', 'Nguyen', 'Linh'), ('MAIN', '1201', 'Abbott', 'Ruth'),
    ('NORTH', '1001', 'Fraser', 'Ian');
INSERT INTO costcenter (majorlocid, costcenterid, description) VALUES ('MAIN', '4010', 'Emergency'),
    ('NORTH', '4010', 'Emergency Room');
INSERT INTO equipment (majorlocid, equipmentid, description) VALUES ('MAIN', 'INF-0042', 'Infusion pump');
INSERT INTO workrequest (majorlocid, workreqno) VALUES ('MAIN', '501'), ('MAIN', 'O''NEIL-7'), ('NORTH', '501');
INSERT INTO priority (priorityid, description) VALUES ('URG', 'Urgent') ON CONFLICT DO NOTHING;
INSERT INTO workhistory (workhistoryid, majorlocid, workreqno, employeeid, costcenterid, equipmentid, priorityid,
                         requestdate, scheduledate, completedate, completetime, problem, solution, location,
                         timeonsite, eventid, complete, chargeable, requestorname) VALUES
    (1, 'MAIN', '501', '1001', '4010', 'INF-0042', 'URG', '2025-03-11 07:45', NULL, '2025-03-12 14:30', 45,
     'Occlusion alarm', 'Replaced tubing set', 'Bay 4', '14:30:15', 801, 1, 1, 'Joan McCarthy'),
    (2, 'MAIN', 'O''NEIL-7', '1201', NULL, NULL, NULL, NULL, NULL, '2025-03-20 09:00', 30,
     'Door sticks', 'Planed the door', NULL, NULL, 802, 1, 0, NULL),
    (3, 'MAIN', NULL, '1002', NULL, NULL, NULL, NULL, '1990-01-01', '2025-03-25 10:00', 60,
     'PM due', NULL, NULL, NULL, 803, 0, 1, NULL),
    (4, 'NORTH', '501', '1001', '4010', NULL, NULL, NULL, NULL, '2025-03-21 11:00', 15,
     'Belt squeal', 'New belt', NULL, NULL, 804, 1, 1, NULL);
ALTER TABLE workhistory ALTER COLUMN workhistoryid RESTART WITH 100;
UPDATE workhistory SET lastupdateuser = 'DBO';
SELECT tr_register_permission_objects(ARRAY['frmHistory.cmdSearch', 'frmHistory.cmdSave']);
UPDATE apppermission SET allow = true WHERE appgroupid = 1;
)sql";

// Base of the tests here. It reloads the same four records for each test, so a test may change or
// delete rows without tidying up after itself.
class HistoryBrowserDb : public ::testing::Test {
protected:
    // Loading the fixture again also turns the group's permissions back on, which undoes an
    // earlier deny(), and the login is set back to MAIN because some refusal cases move it to
    // other sites.
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        // The login's group, Administrators, may use both commands.
        OdbcConnectionInfo.AppGroupID = 1;
        gFacade = std::make_unique<clsTandrel>();
        // The search takes its site from this global and not from an argument, which is why the
        // expected search texts name MAIN although no case passes it.
        gMajorLocID = QStringLiteral("MAIN");
        // Well above the 25 records of the largest test, so the row limit plays no part unless a
        // test lowers it.
        gMaxRowCount = 100;
        prompts().clear();
        // With the date fixed, the window opens on 28 February to 30 April 2025 whatever day the
        // tests run.
        frmHistory::today = [] { return QDate(2025, 4, 30); };
        frmHistory::showParts = {};
    }
    // The hooks have to be replaced here because some tests install lambdas that hold references
    // to their own local variables; left in place, a later call would reach variables that no
    // longer exist.
    void TearDown() override {
        frmEventSignature::Unload();
        // A deferred deletion waits for an event loop, and none runs between tests, so it is
        // carried out here. Otherwise the Signature window could still exist when the next test
        // begins.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmHistory::today = [] { return QDate::currentDate(); };
        frmHistory::showParts = {};
        gFacade.reset();
    }

    std::unique_ptr<frmHistory> open() {
        auto w = std::make_unique<frmHistory>();
        // The window lives as long as the test holds it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // The load step is called directly, so a test can work with the window without showing it.
        // Tests that depend on focus or keys call show() themselves.
        w->Form_Load();
        // Drops whatever loading may have prompted, so the message lists a test compares hold just
        // what its own steps caused.
        prompts().clear();
        return w;
    }
    // Searches March 2025 at MAIN, as the user would with those dates.
    static void searchMarch(frmHistory& w) {
        // These dates take in the three MAIN records, completed on the 25th, 20th and 12th, and
        // they come in that order. Record 3 is therefore shown first, one Next leads to record 2
        // and two lead to record 1. Record 4 also falls in March but belongs to NORTH.
        w.txtFromDate()->setDate(QDate(2025, 3, 1));
        w.txtToDate()->setDate(QDate(2025, 3, 31));
        // click() runs the handler before it returns, so the result can be checked on the next
        // line. On a disabled button it does nothing.
        w.cmdSearch()->click();
    }
    // Takes the permission from group 1, the group the login is given in SetUp. The name must be
    // one the fixture registers; another name would match no row, and the test would go on with
    // the command still allowed.
    static void deny(const char* object) {
        db().exec(QStringLiteral("UPDATE apppermission SET allow = false WHERE appgroupid = 1 AND appobjectid = "
                                 "(SELECT appobjectid FROM appobject WHERE objectname = '%1')")
                      .arg(QLatin1String(object)));
    }
    // The calls of a routine that a step sent, as the SQL log holds them.
    static QStringList callsOf(const char* routine, const std::function<void()>& step) {
        // The space after the routine's name in the prefix keeps out a routine whose longer name
        // merely starts the same way. The calls stay in the order they were sent, so comparing
        // with a list of one also proves that nothing was sent twice.
        QStringList calls;
        // The step runs inside this call, so variables it captures by reference, such as a
        // returned count, are set by the time callsOf returns.
        for (const QString& text : test::LoggedTexts(step))
            if (text.startsWith(QStringLiteral("exec %1 ").arg(QLatin1String(routine)), Qt::CaseInsensitive))
                calls << text;
        return calls;
    }
    // The column list is pasted into the statement, so it may hold expressions such as a cast.
    // concat_ws leaves out a null together with its separator: six columns of which two are null
    // give four values. Where a null itself must be seen, the callers wrap the column in coalesce.
    static QString stored(int id, const char* columns) {
        return one(QStringLiteral("SELECT concat_ws('|', %1) FROM workhistory WHERE workhistoryid = %2")
                       .arg(QLatin1String(columns))
                       .arg(id));
    }
    // The empty case is handled apart because last() must not be called on an empty list; a
    // missing prompt then shows up as a failed comparison and not as a crash.
    static QString titleOfLast() {
        return prompts().recorded().isEmpty() ? QString() : prompts().recorded().last().title;
    }
};

// ---------------------------------------------------------------------------
// The call texts, as sent and as the database takes them.

struct SearchCase {
    // Becomes part of the test's name, so it must be unique within the suite and made of letters,
    // digits or underscores, as GoogleTest demands.
    std::string name;
    // Filled by position: start date, end date, employee, work request, equipment, cost centre,
    // record id. An empty member is expected as Null in the call.
    WorkHistoryCriteria criteria;
    // Compared character for character, including the uneven spaces around the equals signs, so
    // tidying the spacing in the builder would fail these cases.
    const char* text;
    const char* found; // the ids the database gives, most recent first
};
// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class HistorySearchText : public HistoryBrowserDb, public ::testing::WithParamInterface<SearchCase> {};

// The text is checked twice, once from the builder alone and once from the log after a real
// search, so a search that stopped using the builder's text would be noticed. The ids found then
// show that the database reads the text as meant.
TEST_P(HistorySearchText, IsSentAsWrittenAndFinds) {
    const SearchCase& c = GetParam();
    const QString expected = QString::fromUtf8(c.text);
    EXPECT_EQ(WorkHistorySearchText(c.criteria), expected);

    QList<WorkHistoryRecord> records;
    records.append(WorkHistoryRecord()); // replaced, never added to
    // Starts at a value that matches no list size, so a search that was not run cannot pass the
    // count check.
    int count = -1;
    const QStringList sent = callsOf("retWorkHistory", [&] {
        count = GetWorkHistory(records, c.criteria.StartDate, c.criteria.EndDate, c.criteria.EmployeeNo,
                               c.criteria.WorkReqNo, c.criteria.EquipmentID, c.criteria.CostCenterID, true,
                               c.criteria.WorkHistoryID);
    });
    EXPECT_EQ(sent, QStringList{expected});
    QStringList ids;
    for (const WorkHistoryRecord& r : records)
        ids << QString::number(r.WorkHistoryID);
    // The ids are joined in the order received, so this checks the sorting as well as the
    // selection.
    EXPECT_EQ(ids.join(QLatin1Char(' ')), QString::fromLatin1(c.found)) << test::ShownMessages();
    EXPECT_EQ(count, records.size());
    // This also holds for the case that finds nothing: an empty result is silent at this level,
    // and it is the window that tells the user no records were found.
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

// The prefix 12% matches employee 1201 but neither 1001 nor 1002. The lower-case o'neil-7 finds
// the stored O'NEIL-7, so the apostrophe is doubled in the text and letter case does not matter in
// the match. With 12 March as both start and end, the record completed at 14:30 that day is still
// found, so the end date covers its whole day. Record 4 exists but is not returned to a search at
// MAIN, even by its id.
INSTANTIATE_TEST_SUITE_P(
    Criteria, HistorySearchText,
    ::testing::Values(
        SearchCase{"OnlyTheDates",
                   {"03/01/2025", "03/31/2025", {}, {}, {}, {}, {}},
                   "exec retWorkHistory @startdate ='03/01/2025', @enddate ='03/31/2025', @employeeid =Null, "
                   "@costcenterid =Null, @majorlocid='MAIN', @WorkReqNo=Null, @equipmentid=Null, @WorkHistoryID=Null",
                   "3 2 1"},
        SearchCase{"EmployeePrefix",
                   {"03/01/2025", "03/31/2025", "12%", {}, {}, {}, {}},
                   "exec retWorkHistory @startdate ='03/01/2025', @enddate ='03/31/2025', @employeeid ='12%', "
                   "@costcenterid =Null, @majorlocid='MAIN', @WorkReqNo=Null, @equipmentid=Null, @WorkHistoryID=Null",
                   "2"},
        SearchCase{"Apostrophe",
                   {{}, {}, "%", "o'neil-7", {}, {}, {}},
                   "exec retWorkHistory @startdate =Null, @enddate =Null, @employeeid ='%', @costcenterid =Null, "
                   "@majorlocid='MAIN', @WorkReqNo='o''neil-7', @equipmentid=Null, @WorkHistoryID=Null",
                   "2"},
        SearchCase{"EveryCriterion",
                   {"03/12/2025", "03/12/2025", "1001%", "501", "INF-0042", "4010", {}},
                   "exec retWorkHistory @startdate ='03/12/2025', @enddate ='03/12/2025', @employeeid ='1001%', "
                   "@costcenterid ='4010', @majorlocid='MAIN', @WorkReqNo='501', @equipmentid='INF-0042', "
                   "@WorkHistoryID=Null",
                   "1"},
        // The parts window's look-up of one record, and one of another site.
        SearchCase{"OneRecord",
                   {{}, {}, "%", {}, {}, {}, "3"},
                   "exec retWorkHistory @startdate =Null, @enddate =Null, @employeeid ='%', @costcenterid =Null, "
                   "@majorlocid='MAIN', @WorkReqNo=Null, @equipmentid=Null, @WorkHistoryID='3'",
                   "3"},
        SearchCase{"AnotherSitesRecord",
                   {{}, {}, "%", {}, {}, {}, "4"},
                   "exec retWorkHistory @startdate =Null, @enddate =Null, @employeeid ='%', @costcenterid =Null, "
                   "@majorlocid='MAIN', @WorkReqNo=Null, @equipmentid=Null, @WorkHistoryID='4'",
                   ""}),
    CaseName());

TEST_F(HistoryBrowserDb, ARecordReadsEveryColumnWithItsToken) {
    QList<WorkHistoryRecord> records;
    // Asserted and not merely expected, because the next line takes the first record and must not
    // run on an empty list.
    ASSERT_EQ(GetWorkHistory(records, {}, {}, QStringLiteral("%"), {}, {}, {}, true, QStringLiteral("1")), 1);
    const WorkHistoryRecord& r = records.first();
    EXPECT_EQ(r.WorkHistoryID, 1);
    // Stored with the time 07:45; the record carries the date alone.
    EXPECT_EQ(r.RequestDate, QStringLiteral("03/11/2025"));
    EXPECT_EQ(r.PriorityID, QStringLiteral("URG"));
    EXPECT_EQ(r.MajorlocID, QStringLiteral("MAIN"));
    EXPECT_EQ(r.CompleteDate, QStringLiteral("03/12/2025"));
    // These are the minutes worked, a separate column from the time of day, 14:30, held in the
    // completion date.
    EXPECT_EQ(r.CompleteTime, 45);
    EXPECT_EQ(r.EmployeeName, QStringLiteral("O'Brien, Patrick"));
    // The record keeps the seconds of the stored 14:30:15. The window shows the time without them,
    // so this value is what lets an unedited time be saved back whole.
    EXPECT_EQ(r.TimeOnSite, QStringLiteral("02:30:15 PM"));
    EXPECT_EQ(r.EventID, 801);
    EXPECT_TRUE(r.Complete);
    EXPECT_TRUE(r.Chargeable);
    // The fixture gives no value for this column, so the expected token is asked of the database
    // in the same form the search returns it.
    EXPECT_EQ(r.LastUpdateDate, one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM workhistory "
                                                   "WHERE workhistoryid = 1")));
    EXPECT_EQ(r.LastUpdateUser, QStringLiteral("DBO"));
}

TEST_F(HistoryBrowserDb, TheRowLimitKeepsTheRecordThatReachesItAndSaysSo) {
    // Three records at MAIN match, one more than the limit. Two are kept and returned, and the
    // user is told that there are more.
    gMaxRowCount = 2;
    QList<WorkHistoryRecord> records;
    EXPECT_EQ(GetWorkHistory(records, {}, {}, QStringLiteral("%"), {}, {}, {}, true), 2);
    EXPECT_EQ(records.size(), 2);
    ASSERT_EQ(test::MessageTexts(),
              QStringList{QStringLiteral("Maximum record count of 2 exceeded.  Please refine your search criteria to "
                                         "see additional records")});
    EXPECT_EQ(titleOfLast(), QStringLiteral("Tandrel32"));

    prompts().clear();
    // Zero means no limit: the same search now returns the three records without a message.
    gMaxRowCount = 0;
    EXPECT_EQ(GetWorkHistory(records, {}, {}, QStringLiteral("%"), {}, {}, {}, true), 3);
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

TEST_F(HistoryBrowserDb, AFailedSearchEmptiesTheListAndCountsNothing) {
    QList<WorkHistoryRecord> records;
    // An entry left from before shows that a failed search clears the list and does not leave old
    // records looking like its result.
    records.append(WorkHistoryRecord());
    // There is no month 13, so the call fails. The return value is 0, just as for a search that
    // finds nothing, and the recorded message is what tells the two apart.
    EXPECT_EQ(GetWorkHistory(records, QStringLiteral("13/45/2025"), {}, {}, {}, {}, {}, true), 0);
    EXPECT_TRUE(records.isEmpty());
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(titleOfLast(), QStringLiteral("Database Message"));
}

// The update: each record field goes to its parameter, texts by the literal
// rule, the numbers and flags bare, the token and the login last.
struct UpdateCase {
    std::string name;
    // Applied to the record after it has been read, so a case states just what differs from the
    // stored row.
    std::function<void(WorkHistoryRecord&)> edit;
    const char* text;        // %1: the token read, %2: the login
    const char* storedAfter; // problem, completetime, complete, chargeable, scheduledate, completedate
};
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class HistoryUpdateText : public HistoryBrowserDb, public ::testing::WithParamInterface<UpdateCase> {};

// Saves record 3 as edited by the case, then follows the token: the one read goes out with the
// update, and a new one must be in the record afterwards.
TEST_P(HistoryUpdateText, IsSentAsWrittenAndStored) {
    const UpdateCase& c = GetParam();
    QList<WorkHistoryRecord> records;
    ASSERT_EQ(GetWorkHistory(records, {}, {}, QStringLiteral("%"), {}, {}, {}, true, QStringLiteral("3")), 1);
    WorkHistoryRecord r = records.first();
    // Copied before the save because UpdateWorkHistory replaces the token in the record it is
    // given, and the expected text needs the old one.
    const QString token = r.LastUpdateDate;
    c.edit(r);
    // Both markers are filled in a single call, so a percent sign inside the token or the login
    // cannot be taken for a marker.
    const QString expected = QString::fromUtf8(c.text).arg(token, db().login());
    EXPECT_EQ(WorkHistoryUpdateText(r), expected);

    bool saved = false;
    EXPECT_EQ(callsOf("updWorkHistory", [&] { saved = UpdateWorkHistory(r); }), QStringList{expected});
    ASSERT_TRUE(saved) << test::ShownMessages();
    EXPECT_EQ(stored(3, "problem, completetime, complete, chargeable, scheduledate, completedate"),
              QString::fromUtf8(c.storedAfter));
    // The new token comes back, so that the record can be saved again; the
    // change is the session's.
    EXPECT_EQ(r.LastUpdateDate, one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM workhistory "
                                                   "WHERE workhistoryid = 3")));
    // The token changes even in the case that edits nothing, so an update with identical values
    // still makes older copies of the record stale.
    EXPECT_NE(r.LastUpdateDate, token);
    EXPECT_EQ(stored(3, "lastupdateuser"), db().login());
    // This second save can succeed only with the new token; with the one first read it would be
    // refused as changed by another user.
    EXPECT_TRUE(UpdateWorkHistory(r)) << test::ShownMessages();
}

// Dates go out without a time of day, yet the stored completion keeps its 10:00:00. The date
// 01/01/1990 passes through the record unchanged; showing it as an empty field is the window's
// doing.
INSTANTIATE_TEST_SUITE_P(
    Records, HistoryUpdateText,
    ::testing::Values(
        UpdateCase{"AsRead", [](WorkHistoryRecord&) {},
                   "exec updWorkHistory @workhistoryid = 3, @requestdate = Null, @priorityid = Null, "
                   "@majorlocid = 'MAIN', @minorlocid = Null, @costcenterid = Null, @equipmentid = Null, "
                   "@worktypeid = Null, @workreqno = Null, @requestorname = Null, @requestorphone = Null, "
                   "@scheduledate = '01/01/1990', @location = Null, @completedate = '03/25/2025', "
                   "@completetime = 60, @employeeid = '1002', @failurecodeid = Null, @workgroupid = Null, "
                   "@workclassid = Null, @utilitycodeid = Null, @vendorno = Null, @problem = 'PM due', "
                   "@solution= Null, @timeonsite =Null, @chargeable =1, @complete =0, @lastupdatedate = '%1', "
                   "@lastupdateuser = '%2'",
                   "PM due|60|0|1|1990-01-01|2025-03-25 10:00:00"},
        UpdateCase{"CompletedNotChargeableWithAnApostrophe",
                   [](WorkHistoryRecord& r) {
                       r.Complete = true;
                       r.Chargeable = false;
                       r.Problem = QStringLiteral("Won't start");
                       // The largest work time that can be stored. One minute more is among the
                       // refusals further down.
                       r.CompleteTime = 32767;
                       r.CompleteDate = QStringLiteral("03/26/2025");
                   },
                   "exec updWorkHistory @workhistoryid = 3, @requestdate = Null, @priorityid = Null, "
                   "@majorlocid = 'MAIN', @minorlocid = Null, @costcenterid = Null, @equipmentid = Null, "
                   "@worktypeid = Null, @workreqno = Null, @requestorname = Null, @requestorphone = Null, "
                   "@scheduledate = '01/01/1990', @location = Null, @completedate = '03/26/2025', "
                   "@completetime = 32767, @employeeid = '1002', @failurecodeid = Null, @workgroupid = Null, "
                   "@workclassid = Null, @utilitycodeid = Null, @vendorno = Null, @problem = 'Won''t start', "
                   "@solution= Null, @timeonsite =Null, @chargeable =0, @complete =1, @lastupdatedate = '%1', "
                   "@lastupdateuser = '%2'",
                   // Another day keeps the time of day the work was done.
                   "Won't start|32767|1|0|1990-01-01|2025-03-26 10:00:00"},
        UpdateCase{"BlankProblemAndNoSchedule",
                   [](WorkHistoryRecord& r) {
                       // Three spaces are sent as Null, so a blank text is stored as no text at
                       // all.
                       r.Problem = QStringLiteral("   ");
                       // Problem and schedule date are both null after this save, which is why the
                       // expected stored text has four values and not six.
                       r.ScheduleDate.clear();
                   },
                   "exec updWorkHistory @workhistoryid = 3, @requestdate = Null, @priorityid = Null, "
                   "@majorlocid = 'MAIN', @minorlocid = Null, @costcenterid = Null, @equipmentid = Null, "
                   "@worktypeid = Null, @workreqno = Null, @requestorname = Null, @requestorphone = Null, "
                   "@scheduledate = Null, @location = Null, @completedate = '03/25/2025', "
                   "@completetime = 60, @employeeid = '1002', @failurecodeid = Null, @workgroupid = Null, "
                   "@workclassid = Null, @utilitycodeid = Null, @vendorno = Null, @problem = Null, "
                   "@solution= Null, @timeonsite =Null, @chargeable =1, @complete =0, @lastupdatedate = '%1', "
                   "@lastupdateuser = '%2'",
                   "60|0|1|2025-03-25 10:00:00"}),
    CaseName());

// What the database refuses, each with the record left as it was stored.
struct RefusalCase {
    std::string name;
    // May change more than the record: some cases alter the stored row or the login's sites, to
    // bring about a refusal from outside.
    std::function<void(WorkHistoryRecord&)> edit;
    // A part of the message, looked for anywhere in the text shown.
    const char* message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class HistoryUpdateRefusal : public HistoryBrowserDb, public ::testing::WithParamInterface<RefusalCase> {};

// A refused update must return false, show one message from the database and change neither the
// row nor the caller's record.
TEST_P(HistoryUpdateRefusal, LeavesTheStoredRecordAndTheTokenAlone) {
    const RefusalCase& c = GetParam();
    db().loginWorksAt({QStringLiteral("MAIN")});
    QList<WorkHistoryRecord> records;
    ASSERT_EQ(GetWorkHistory(records, {}, {}, QStringLiteral("%"), {}, {}, {}, true, QStringLiteral("1")), 1);
    WorkHistoryRecord r = records.first();
    // Without a real change, an update that was wrongly accepted could leave the problem text
    // looking untouched.
    r.Problem = QStringLiteral("Changed");
    c.edit(r);
    // Read after the edit has run, because the stale case itself moves the stored update time; a
    // copy taken earlier would differ for that reason alone.
    const QString before = stored(1, "problem, majorlocid, employeeid, lastupdatedate, lastupdateuser");
    const WorkHistoryRecord sent = r;
    EXPECT_FALSE(UpdateWorkHistory(r));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(titleOfLast(), QStringLiteral("Database Message"));
    EXPECT_TRUE(test::MessageTexts().first().contains(QString::fromUtf8(c.message))) << test::ShownMessages();
    // The old token stays after a failure. A fresh one would let the next attempt overwrite the
    // other user's change unseen.
    EXPECT_EQ(r.LastUpdateDate, sent.LastUpdateDate);
    EXPECT_EQ(stored(1, "problem, majorlocid, employeeid, lastupdatedate, lastupdateuser"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, HistoryUpdateRefusal,
    ::testing::Values(RefusalCase{"Stale",
                                  [](WorkHistoryRecord&) {
                                      // Moves just the update time, by one second. No other column
                                      // changes, so the token alone decides that the record is
                                      // stale.
                                      db().exec(
                                          QStringLiteral("UPDATE workhistory SET lastupdatedate = lastupdatedate + "
                                                         "interval '1 second' WHERE workhistoryid = 1"));
                                  },
                                  "The record was changed by another user since it was read."},
                      RefusalCase{"NoToken", [](WorkHistoryRecord& r) { r.LastUpdateDate.clear(); },
                                  "The record was changed by another user since it was read."},
                      // The record cannot be moved, nor named at a site the caller does
                      // not work at.
                      RefusalCase{"MovedToAnotherSite",
                                  [](WorkHistoryRecord& r) {
                                      // The login is given both sites first, so the refusal comes
                                      // from the record not being at NORTH and not from a lack of
                                      // rights there.
                                      db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("NORTH")});
                                      r.MajorlocID = QStringLiteral("NORTH");
                                  },
                                  "Work history record 1 does not exist at NORTH."},
                      RefusalCase{"SiteOutsideTheCallersLocations",
                                  [](WorkHistoryRecord& r) {
                                      // The record still names MAIN, but the login now works at
                                      // NORTH alone, so the change is refused for the site.
                                      db().loginWorksAt({QStringLiteral("NORTH")});
                                      (void)r;
                                  },
                                  "may not make changes at site MAIN"},
                      RefusalCase{"UnknownEmployee",
                                  [](WorkHistoryRecord& r) { r.EmployeeID = QStringLiteral("9999"); },
                                  "Employee \"9999\" is not on file at MAIN."},
                      RefusalCase{"WorkTimeBeyondTheStore", [](WorkHistoryRecord& r) { r.CompleteTime = 32768; },
                                  "A work time of 32768 minutes cannot be taken"}),
    CaseName());

// ---------------------------------------------------------------------------
// The browser.

TEST_F(HistoryBrowserDb, OpensOnTwoMonthsBackToTodayWithNothingShown) {
    struct Case {
        QDate today, from;
    };
    // Two months back keeps the day of the month where that day exists and otherwise takes the
    // month's last day: 30 April 2025 leads to 28 February, and 31 March to 31 January. From 15
    // January the count runs into November of the year before.
    const Case cases[] = {
        {QDate(2025, 4, 30), QDate(2025, 2, 28)},
        {QDate(2024, 4, 30), QDate(2024, 2, 29)}, // a leap year
        {QDate(2025, 3, 31), QDate(2025, 1, 31)},
        {QDate(2025, 1, 15), QDate(2024, 11, 15)},
    };
    for (const Case& c : cases) {
        // The hook refers to the loop's current case, so it is replaced after the loop, before
        // another window is opened.
        frmHistory::today = [&] { return c.today; };
        auto w = open();
        EXPECT_EQ(w->txtFromDate()->date(), c.from) << c.today.toString().toStdString();
        EXPECT_EQ(w->txtToDate()->date(), c.today);
        EXPECT_EQ(frmHistory::DefaultFromDate(c.today), c.from);
    }
    frmHistory::today = [] { return QDate(2025, 4, 30); };
    auto w = open();
    EXPECT_EQ(w->txtFromDate()->text(), QStringLiteral("02/28/2025"));
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("0 of 0"));
    EXPECT_FALSE(w->cmdSave()->isEnabled());
    // With no record shown there is nothing to edit, so the fields stay locked until a search
    // finds something.
    EXPECT_TRUE(w->txtHistory(5)->isReadOnly());
    EXPECT_FALSE(w->chkComplete()->isEnabled());

    // Before any search: the ends of an empty list, no parts, no event.
    int partsOpened = 0;
    frmHistory::showParts = [&](qint32, qint32) { ++partsOpened; };
    // On an empty list both ends are reached at once: Next reports the last record and Previous
    // the first.
    w->cmdNext()->click();
    w->cmdPrev()->click();
    w->cmdParts()->click();
    EXPECT_EQ(test::MessageTexts(),
              (QStringList{QStringLiteral("Last record is displayed."), QStringLiteral("First record is displayed.")}));
    // Parts does nothing without a record; the two messages compared above show that it is silent
    // as well.
    EXPECT_EQ(partsOpened, 0);
    // Zero means that no work activity is shown.
    EXPECT_EQ(w->CurrentEventID(), 0);
}

TEST_F(HistoryBrowserDb, PagesOneRecordAtATimeThroughTwentyFiveRecords) {
    // Record n gets id 10 + n, the date n days after 1 March, and event 900 + n. Number 1 falls on
    // 2 March and number 25 on the 26th, so the March search finds them all and shows number 25,
    // event 925, first.
    db().exec(QStringLiteral("DELETE FROM workhistory; INSERT INTO workhistory (workhistoryid, majorlocid, "
                             "employeeid, completedate, eventid, solution) SELECT 10 + n, 'MAIN', '1001', "
                             "date '2025-03-01' + n, 900 + n, 'Job ' || n FROM generate_series(1, 25) n"));
    auto w = open();
    searchMarch(*w);
    ASSERT_EQ(w->count(), 25) << test::ShownMessages();
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("1 of 25"));
    // Most recent first: the 26th of March.
    EXPECT_EQ(w->txtSolution()->toPlainText(), QStringLiteral("Job 25"));
    EXPECT_EQ(w->CurrentEventID(), 925);

    w->cmdPrev()->click();
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("First record is displayed.")});
    EXPECT_EQ(titleOfLast(), QStringLiteral("Tandrel32"));
    prompts().clear();
    // From record 1, 24 steps reach record 25, whose event is 901 because the oldest comes last.
    // No message may appear on the way.
    for (int i = 0; i < 24; ++i)
        w->cmdNext()->click();
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("25 of 25"));
    EXPECT_EQ(w->CurrentEventID(), 901);
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    w->cmdNext()->click();
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Last record is displayed.")});
    // Going past the end leaves the position alone, so a single Previous below leads straight to
    // 24.
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("25 of 25"));
    w->cmdPrev()->click();
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("24 of 25"));
}

TEST_F(HistoryBrowserDb, ShowsTheRecordInItsFieldsAndLocksWhatIsNotStored) {
    auto w = open();
    searchMarch(*w);
    ASSERT_EQ(w->count(), 3);
    w->cmdNext()->click();
    w->cmdNext()->click();
    ASSERT_EQ(w->lblCount()->text(), QStringLiteral("3 of 3"));
    // The fields are reached by index. The checks here tie 0 to the record id, 4 to the site, 16
    // to the minutes worked, 17 to the employee and 3 to the priority.
    EXPECT_EQ(w->txtHistory(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtHistory(4)->text(), QStringLiteral("MAIN"));
    EXPECT_EQ(w->txtHistory(16)->text(), QStringLiteral("45"));
    EXPECT_EQ(w->txtHistory(17)->text(), QStringLiteral("1001"));
    EXPECT_EQ(w->txtHistory(3)->text(), QStringLiteral("URG"));
    EXPECT_EQ(w->txtReqDate()->text(), QStringLiteral("03/11/2025"));
    EXPECT_EQ(w->txtCompleteDate()->text(), QStringLiteral("03/12/2025"));
    // The seconds of 02:30:15 PM are not shown, though the record still holds them.
    EXPECT_EQ(w->txtTimeOnSite()->text(), QStringLiteral("02:30 PM"));
    EXPECT_EQ(w->txtProblem()->toPlainText(), QStringLiteral("Occlusion alarm"));
    EXPECT_EQ(w->txtLocation()->toPlainText(), QStringLiteral("Bay 4"));
    EXPECT_TRUE(w->chkComplete()->isChecked());
    EXPECT_FALSE(w->chkComplete()->isEnabled()) << "a completed record is not reopened here";
    // Filling the fields from a record must not count as an edit, or paging would ask about
    // unsaved changes each time.
    EXPECT_FALSE(w->changed());
    EXPECT_FALSE(w->cmdSave()->isEnabled());
    // The id, the site, the department and the PM instruction are shown only.
    for (int index : {0, 1, 4, 12})
        EXPECT_TRUE(w->txtHistory(index)->isReadOnly()) << index;
    for (int index : {3, 5, 9, 16, 17, 23})
        EXPECT_FALSE(w->txtHistory(index)->isReadOnly()) << index;
    EXPECT_FALSE(w->txtSchedDate()->isReadOnly());
    EXPECT_FALSE(w->txtProblem()->isReadOnly());
}

TEST_F(HistoryBrowserDb, ASavedCorrectionIsStoredWithItsUserAndShownAgain) {
    auto w = open();
    searchMarch(*w);
    w->cmdNext()->click();
    w->cmdNext()->click(); // record 1
    w->txtSolution()->setPlainText(QStringLiteral("Replaced tubing set and filter"));
    w->txtHistory(16)->setText(QStringLiteral("50.5")); // halves go to the even neighbour
    EXPECT_TRUE(w->changed());
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    // The click runs inside callsOf, so the checks below look at the very text that the window
    // sent.
    const QStringList sent = callsOf("updWorkHistory", [&] { w->cmdSave()->click(); });
    ASSERT_EQ(sent.size(), 1) << test::ShownMessages();
    EXPECT_TRUE(sent.first().contains(QStringLiteral("@completetime = 50, "))) << sent.first().toStdString();
    // Unedited, the time on site goes back with its seconds.
    EXPECT_TRUE(sent.first().contains(QStringLiteral("@timeonsite ='02:30:15 PM'"))) << sent.first().toStdString();
    EXPECT_FALSE(w->changed());
    EXPECT_FALSE(w->cmdSave()->isEnabled());
    // The completion keeps its time of day, 14:30, although the window sends a date alone, and the
    // user changes from DBO to the login.
    EXPECT_EQ(stored(1, "solution, completetime, completedate, timeonsite, lastupdateuser"),
              QStringLiteral("Replaced tubing set and filter|50|2025-03-12 14:30:00|14:30:15|") + db().login());
    // Paging away and back shows what was saved; it can be saved again.
    w->cmdPrev()->click();
    w->cmdNext()->click();
    EXPECT_EQ(w->txtSolution()->toPlainText(), QStringLiteral("Replaced tubing set and filter"));
    EXPECT_EQ(w->CurrentEventID(), 801);
    // The second save works because the first one put the new token into the window's record; with
    // the token from the search it would be refused.
    w->txtHistory(10)->setText(QStringLiteral("Joan McCarthy-Reid"));
    w->cmdSave()->click();
    EXPECT_FALSE(w->changed()) << test::ShownMessages();
    EXPECT_EQ(stored(1, "requestorname"), QStringLiteral("Joan McCarthy-Reid"));
}

TEST_F(HistoryBrowserDb, AStaleSaveIsRefusedAndTheEditsStay) {
    auto w = open();
    searchMarch(*w);
    w->cmdNext()->click();
    w->cmdNext()->click(); // record 1
    // Another clerk corrects the same record meanwhile.
    db().exec(QStringLiteral("UPDATE workhistory SET solution = 'Theirs', lastupdatedate = lastupdatedate + "
                             "interval '1 second', lastupdateuser = 'clerk2' WHERE workhistoryid = 1"));
    // Two fields are edited, so the checks below can show that neither reached the row and that
    // both are still in the window.
    w->txtSolution()->setPlainText(QStringLiteral("Mine"));
    w->txtHistory(17)->setText(QStringLiteral("1002"));
    w->cmdSave()->click();
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(titleOfLast(), QStringLiteral("Database Message"));
    EXPECT_TRUE(test::MessageTexts().first().contains(QStringLiteral("changed by another user")))
        << test::ShownMessages();
    // The row holds the other clerk's values throughout, including the employee that this window
    // tried to change.
    EXPECT_EQ(stored(1, "solution, employeeid, lastupdateuser"), QStringLiteral("Theirs|1001|clerk2"));
    EXPECT_TRUE(w->changed());
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    EXPECT_EQ(w->txtSolution()->toPlainText(), QStringLiteral("Mine"));
    EXPECT_EQ(w->txtHistory(17)->text(), QStringLiteral("1002"));
    // Record 1 is third in the list. Its entry holds neither Mine nor Theirs, so a failed save
    // leaves the list as the search filled it.
    EXPECT_EQ(w->records().at(2).Solution, QStringLiteral("Replaced tubing set")) << "the list keeps what was read";
}

TEST_F(HistoryBrowserDb, ACompleteMinuteCountTheStoreCannotHoldIsRefusedByName) {
    auto w = open();
    searchMarch(*w);
    w->txtHistory(16)->setText(QStringLiteral("40000"));
    // The window refuses the number itself, before any call is sent. That is why the message can
    // name the field, which the database's own refusal of 32768 does not do.
    const QStringList sent = callsOf("updWorkHistory", [&] { w->cmdSave()->click(); });
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(test::MessageTexts(),
              QStringList{QStringLiteral("Complete Min: must be a whole number of minutes from 0 to 32767; 40000 "
                                         "cannot be stored.")});
    EXPECT_TRUE(w->changed());
    EXPECT_EQ(w->txtHistory(16)->text(), QStringLiteral("40000"));
    EXPECT_EQ(stored(3, "completetime"), QStringLiteral("60"));

    prompts().clear();
    // The upper limit itself is accepted, and the refused attempt before it does not stand in the
    // way of this save.
    w->txtHistory(16)->setText(QStringLiteral("32767"));
    w->cmdSave()->click();
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(stored(3, "completetime"), QStringLiteral("32767"));
}

TEST_F(HistoryBrowserDb, AHalfTypedDateIsRefusedAndTheStoredOneKept) {
    auto w = open();
    searchMarch(*w); // record 3 first
    QLineEdit* editor = w->txtCompleteDate()->editor();
    // With the old text selected, the first key replaces it, so the field ends up holding just the
    // three digits typed.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("031"));
    ASSERT_FALSE(w->txtCompleteDate()->hasDate());
    // The unfinished text counts as an edit although it gives no date. If it did not, the user
    // could leave the record without being asked.
    ASSERT_TRUE(w->changed());
    const QStringList sent = callsOf("updWorkHistory", [&] { w->cmdSave()->click(); });
    // Sending nothing matters here: an unfinished date taken as an empty one would go out as Null
    // instead of being reported.
    EXPECT_TRUE(sent.isEmpty()) << sent.join('\n').toStdString();
    ASSERT_EQ(test::MessageTexts().size(), 1);
    EXPECT_TRUE(test::MessageTexts().first().endsWith(QStringLiteral(" is not a valid date.")))
        << test::ShownMessages();
    EXPECT_EQ(stored(3, "completedate::date"), QStringLiteral("2025-03-25"));
    EXPECT_TRUE(w->changed());
}

TEST_F(HistoryBrowserDb, APmScheduleDateOfNoneGoesBackUnlessTheUserEditsIt) {
    auto w = open();
    searchMarch(*w); // record 3 first
    ASSERT_EQ(w->CurrentEventID(), 803);
    EXPECT_EQ(w->txtSchedDate()->text(), QString()) << "1/1/1990 stands for no schedule";
    // Another field is edited so that there is something to save while the schedule date stays
    // untouched.
    w->txtProblem()->setPlainText(QStringLiteral("PM due, filters"));
    QStringList sent = callsOf("updWorkHistory", [&] { w->cmdSave()->click(); });
    ASSERT_EQ(sent.size(), 1) << test::ShownMessages();
    // The field looks empty, but because the user has not touched it the value read from the
    // database goes back, not Null.
    EXPECT_TRUE(sent.first().contains(QStringLiteral("@scheduledate = '01/01/1990', "))) << sent.first().toStdString();
    EXPECT_EQ(stored(3, "problem, scheduledate"), QStringLiteral("PM due, filters|1990-01-01"));

    // Typed by the user, a date is stored; emptied by the user, none is.
    w->txtSchedDate()->setDate(QDate(2025, 4, 1));
    w->cmdSave()->click();
    EXPECT_EQ(stored(3, "scheduledate"), QStringLiteral("2025-04-01"));
    // The field is as empty as it was at the start, but this time the user emptied it, so Null is
    // sent and the date is removed.
    w->txtSchedDate()->clear();
    sent = callsOf("updWorkHistory", [&] { w->cmdSave()->click(); });
    ASSERT_EQ(sent.size(), 1) << test::ShownMessages();
    EXPECT_TRUE(sent.first().contains(QStringLiteral("@scheduledate = Null, "))) << sent.first().toStdString();
    // Coalesce makes the null visible; without it the result would be an empty text.
    EXPECT_EQ(stored(3, "coalesce(scheduledate::text, 'none')"), QStringLiteral("none"));
}

TEST_F(HistoryBrowserDb, TickingCompleteOrChargeableIsAnEditAndCompleteCannotBeUndone) {
    auto w = open();
    searchMarch(*w); // record 3: open, chargeable
    ASSERT_TRUE(w->chkComplete()->isEnabled());
    // Record 3 is chargeable, so this click clears the tick, and the one on Complete sets it. That
    // gives the 0 and 1 in the update.
    w->chkChargeable()->click();
    EXPECT_TRUE(w->changed());
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    w->chkComplete()->click();
    const QStringList sent = callsOf("updWorkHistory", [&] { w->cmdSave()->click(); });
    ASSERT_EQ(sent.size(), 1) << test::ShownMessages();
    EXPECT_TRUE(sent.first().contains(QStringLiteral("@chargeable =0, @complete =1, "))) << sent.first().toStdString();
    // The box is locked by the save itself; the record does not have to be shown again first.
    EXPECT_FALSE(w->chkComplete()->isEnabled());
    EXPECT_EQ(stored(3, "complete, chargeable"), QStringLiteral("1|0"));
}

TEST_F(HistoryBrowserDb, LeavingAnEditedRecordAsksFirst) {
    auto w = open();
    searchMarch(*w);
    const QString question =
        QStringLiteral("The current record has been modified.  Do you wish to continue without saving?");
    // Record 3 has no requestor stored, so this name can come from nowhere but the edit, and the
    // checks below can follow it.
    w->txtHistory(10)->setText(QStringLiteral("Someone"));

    // Next, then No: the record stays with its edit.
    prompts().queueAnswer(MsgResult::No);
    w->cmdNext()->click();
    EXPECT_EQ(test::MessageTexts(), QStringList{question});
    EXPECT_EQ(prompts().recorded().last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(titleOfLast(), QStringLiteral("Tandrel32"));
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("1 of 3"));
    EXPECT_EQ(w->txtHistory(10)->text(), QStringLiteral("Someone"));

    // A new search, then No: nothing is searched.
    prompts().clear();
    prompts().queueAnswer(MsgResult::No);
    EXPECT_TRUE(callsOf("retWorkHistory", [&] { w->cmdSearch()->click(); }).isEmpty());
    EXPECT_EQ(test::MessageTexts(), QStringList{question});
    EXPECT_EQ(w->txtHistory(10)->text(), QStringLiteral("Someone"));
    EXPECT_TRUE(w->changed());

    // Closing, then No: the window stays.
    prompts().clear();
    prompts().queueAnswer(MsgResult::No);
    // False tells the caller to keep the window open.
    EXPECT_FALSE(w->Form_QueryUnload());

    // Next, then Yes: the next record, the edit gone.
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    w->cmdNext()->click();
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("2 of 3"));
    EXPECT_FALSE(w->changed());
    // Going back asks nothing, since the edit was dropped with the Yes. The field is empty again
    // because the list was not touched by the dropped edit.
    w->cmdPrev()->click();
    EXPECT_EQ(w->txtHistory(10)->text(), QString());

    // A search with Yes runs.
    w->txtHistory(10)->setText(QStringLiteral("Someone else"));
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    EXPECT_EQ(callsOf("retWorkHistory", [&] { w->cmdSearch()->click(); }).size(), 1);
    EXPECT_FALSE(w->changed());
    // Answering Yes means continuing without saving, so neither of the two names has reached the
    // row.
    EXPECT_EQ(stored(3, "coalesce(requestorname, 'none')"), QStringLiteral("none"));
}

TEST_F(HistoryBrowserDb, DatesOutOfOrderAreRefusedAndTheSameDayIsSearched) {
    auto w = open();
    // Shown because a hidden window cannot take the focus, which is checked below.
    w->show();
    w->txtFromDate()->setDate(QDate(2025, 3, 21));
    w->txtToDate()->setDate(QDate(2025, 3, 20));
    EXPECT_TRUE(callsOf("retWorkHistory", [&] { w->cmdSearch()->click(); }).isEmpty());
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("To date can not be less than From date")});
    EXPECT_EQ(prompts().recorded().last().icon, MsgIcon::None);
    // The focus should return to the From date. Where the test's window is not the active one, no
    // widget has the focus at all, and that is accepted too.
    EXPECT_TRUE(w->txtFromDate()->hasFocus() || !QApplication::focusWidget());

    prompts().clear();
    // Both dates are now 20 March. Record 2, completed at 09:00 that day, is found, so equal dates
    // are in order and cover the whole day.
    w->txtFromDate()->setDate(QDate(2025, 3, 20));
    w->cmdSearch()->click();
    EXPECT_EQ(w->count(), 1) << test::ShownMessages();
    EXPECT_EQ(w->CurrentEventID(), 802);

    // Nothing found: said, and the fields emptied.
    prompts().clear();
    // No record matches this value, which turns the working search above into one that finds
    // nothing.
    w->txtEIN()->setText(QStringLiteral("XR-9"));
    w->cmdSearch()->click();
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("No records found matching the specified criteria!")});
    EXPECT_EQ(titleOfLast(), QStringLiteral("No records found."));
    EXPECT_EQ(w->count(), 0);
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("0 of 0"));
    EXPECT_EQ(w->txtSolution()->toPlainText(), QString());
    EXPECT_TRUE(w->txtHistory(5)->isReadOnly());
    // The event is reset along with the fields, so nothing can go on using the record shown
    // before.
    EXPECT_EQ(w->CurrentEventID(), 0);
}

TEST_F(HistoryBrowserDb, EachCommandChecksItsOwnButtonHoweverItIsStarted) {
    auto w = open();
    w->show();
    // Keys go to the widget with the focus, so the window is made active and its pending events
    // are handled before the first key is sent.
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    searchMarch(*w);
    ASSERT_EQ(w->count(), 3);
    const QString refused = QStringLiteral("The current user is not allowed access to this feature.");

    // Withdrawn after the window has opened and searched, so the refusals below show that the
    // permission is looked up when the command is started and not once at opening.
    deny("frmHistory.cmdSave");
    w->txtHistory(10)->setText(QStringLiteral("Someone"));
    prompts().clear();
    w->txtHistory(10)->setFocus();
    test::key(Qt::Key_F5); // from a text field
    w->cmdSave()->click();
    EXPECT_EQ(test::MessageTexts(), (QStringList{refused, refused}));
    EXPECT_EQ(stored(3, "coalesce(requestorname, 'none')"), QStringLiteral("none"));
    EXPECT_TRUE(w->changed());

    // The search, by Enter in the employee number and in the To date, by F6
    // in a record field, and by its button.
    deny("frmHistory.cmdSearch");
    prompts().clear();
    // The search is started in four ways, and the list of messages below must hold one refusal for
    // each.
    const QStringList searches = callsOf("retWorkHistory", [&] {
        w->txtEmployeeNo()->setFocus();
        test::key(Qt::Key_Return);
        w->txtToDate()->setFocus();
        test::key(Qt::Key_Return);
        w->txtHistory(5)->setFocus();
        test::key(Qt::Key_F6);
        w->cmdSearch()->click();
    });
    EXPECT_TRUE(searches.isEmpty());
    // The edited name is still unsaved, yet no question about it appears. The permission is
    // therefore checked before the user is asked to give up edits.
    EXPECT_EQ(test::MessageTexts(), (QStringList{refused, refused, refused, refused}));

    // Allowed again, Enter on Previous searches too; F8 pages.
    db().exec(QStringLiteral("UPDATE apppermission SET allow = true WHERE appgroupid = 1"));
    prompts().clear();
    // The refused save left its edit in place, so the search that is now allowed asks about it and
    // needs an answer ready.
    prompts().queueAnswer(MsgResult::Yes);
    w->cmdPrev()->setFocus();
    // With the focus on Previous, Enter runs a search instead of pressing that button; one call in
    // the log proves it.
    EXPECT_EQ(callsOf("retWorkHistory", [&] { test::key(Qt::Key_Return); }).size(), 1);
    w->txtHistory(5)->setFocus();
    test::key(Qt::Key_F8);
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("2 of 3"));
    // F5 from a field that is no permission object of its own saves.
    w->txtHistory(10)->setText(QStringLiteral("Someone"));
    w->txtHistory(10)->setFocus();
    test::key(Qt::Key_F5);
    EXPECT_FALSE(w->changed()) << test::ShownMessages();
    // F8 moved on to record 2, so that is the row the save changes.
    EXPECT_EQ(stored(2, "requestorname"), QStringLiteral("Someone"));
}

TEST_F(HistoryBrowserDb, PartsOpensForTheShownRecord) {
    QList<std::pair<qint32, qint32>> opened;
    // Stands in for the parts window and keeps the ids it would be opened with.
    frmHistory::showParts = [&](qint32 id, qint32 eventId) { opened.append({id, eventId}); };
    auto w = open();
    searchMarch(*w);
    w->cmdNext()->click();
    w->cmdParts()->click();
    // One Next from record 3 gives record 2 with event 802. The record id comes first, the event
    // second.
    EXPECT_EQ(opened, (QList<std::pair<qint32, qint32>>{{2, 802}}));
}

// ---------------------------------------------------------------------------
// The Signature window follows the shown record.

QByteArray signatureBitmap(int width) {
    // The height is the same for all signatures and the width differs, so the size of the picture
    // shown tells which event it belongs to.
    QImage image(width, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(10, 45, width - 10, 15);
    // Painting has to be finished before the image is saved, so that the stroke is in the bytes.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Adds signatures for the three MAIN events and the program's NOSIG.BMP to the common fixture.
class HistorySignature : public HistoryBrowserDb {
protected:
    void SetUp() override {
        // The base has to run first: its fixture empties the signature table and would remove the
        // rows inserted below.
        HistoryBrowserDb::SetUp();
        const QString installed = ProgramFile(QStringLiteral("NOSIG.BMP"));
        // QFile::copy does not overwrite, so a file left by an earlier run would make the copy
        // fail.
        QFile::remove(installed);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TANDREL_SOURCE_DIR "/reports/NOSIG.BMP"), installed));
        noSignature = QImage(installed).size();
        // Events 801, 802 and 803 get widths of 300, 200 and 250. The bytes are written as
        // hexadecimal digits, the form PostgreSQL takes for binary data.
        for (const auto& [eventId, width] : {std::pair{801, 300}, std::pair{802, 200}, std::pair{803, 250}})
            db().exec(QStringLiteral("INSERT INTO eventsignature (eventid, signature) VALUES (%1, '\\x%2')")
                          .arg(eventId)
                          .arg(QString::fromLatin1(signatureBitmap(width).toHex())));
    }
    // Asks whether the window exists before using instance(), which would create it. Without a
    // window the size is an invalid one, equal to none of the sizes expected.
    static QSize shown() {
        if (!frmEventSignature::exists())
            return {};
        return frmEventSignature::instance()->imgSig()->pixmap().size();
    }
    QSize noSignature;
};

TEST_F(HistorySignature, FollowsTheShownRecordWhileItIsOpen) {
    auto w = open();
    searchMarch(*w);
    EXPECT_FALSE(frmEventSignature::exists()) << "not opened by the browser";
    // As the main window's "Show Signature" opens it.
    frmEventSignature::instance()->Display(qint32(w->CurrentEventID()));
    // A width of 250 means event 803, so record 3 is on show. The two steps below lead to 802 and
    // then 801.
    EXPECT_EQ(shown(), QSize(250, 60));
    w->cmdNext()->click();
    EXPECT_EQ(shown(), QSize(200, 60));
    w->cmdNext()->click();
    EXPECT_EQ(shown(), QSize(300, 60));

    // A save keeps the record's work activity behind it.
    w->txtHistory(10)->setText(QStringLiteral("Joan"));
    w->cmdSave()->click();
    EXPECT_EQ(w->CurrentEventID(), 801);

    // Another window showed something else; activation brings it back.
    frmEventSignature::instance()->Clear();
    w->Form_Activate();
    EXPECT_EQ(shown(), QSize(300, 60));

    // Nothing found: the window is emptied, not closed.
    w->txtEIN()->setText(QStringLiteral("XR-9"));
    w->cmdSearch()->click();
    // Checked before instance() is used, since that call would create a new window and hide the
    // fact that the old one had gone.
    ASSERT_TRUE(frmEventSignature::exists());
    EXPECT_TRUE(frmEventSignature::instance()->imgSig()->pixmap().isNull());
    EXPECT_TRUE(test::MessageTexts().contains(QStringLiteral("No records found matching the specified criteria!")));

    // Closing the browser closes it.
    ASSERT_TRUE(w->Form_QueryUnload());
    w->Form_Unload();
    // The Signature window is deleted through a posted event, so that event is run before the
    // check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmEventSignature::exists());
}

// Saves a picture for people to look at. It is not compared with another one; the test fails if no
// record can be shown as expected or the file cannot be written.
TEST_F(HistorySignature, Screenshot) {
    auto w = open();
    w->resize(820, 600);
    w->show();
    searchMarch(*w);
    w->cmdNext()->click();
    w->cmdNext()->click();
    // An edit on record 1, so that the picture shows the window with Save available.
    w->txtHistory(16)->setText(QStringLiteral("50"));
    QApplication::processEvents();
    // The folder lies below the directory the tests are run from and is created when it is not
    // there.
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    const QString path = QDir(shots).filePath(QStringLiteral("frmHistory.png"));
    ASSERT_TRUE(w->grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

} // namespace
