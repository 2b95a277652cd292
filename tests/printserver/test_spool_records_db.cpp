// The print server's records and routines against the real database, under
// a login of the print server's own that works at MAIN alone: the
// not-printed list of the location and work group, the printed mark, the
// work order read by column name, the department found by its very id, the two
// print data records read by column name, and what the log file receives of
// each call (the statements, never the connection's values).

#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/modPaths.h"
#include "common/TandrelError.h"
#include "printserver/clsSetting.h"
#include "printserver/modSpoolData.h"
#include "printserver/SpoolRecords.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
// Gives the first value of the query's result as text, so the tests compare counts and day numbers
// as strings. The query goes through the test database object and not through the print server's
// code, which makes it an independent check.
QString one(const QString& sql) { return db().query(sql).value(0); }

// MAIN holds work orders of two work groups, printed and not, one deleted,
// one hidden, two requested in the same second; NORTH has its own. Work
// order 100 has every field its record reads and two records of completed
// work; P1001 is a PM work order of an equipment item with its instruction.
// The departments ENG1 and ENGX are both like "ENG_", which names none.
const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, pmschedule, workrequest, workrequestcounter RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO minorloc (majorlocid, minorlocid, description) VALUES ('MAIN', 'ICU', 'Intensive care'), ('MAIN', 'ER', 'Emergency')
    ON CONFLICT DO NOTHING;
INSERT INTO building (majorlocid, buildingid) VALUES ('MAIN', 'B1') ON CONFLICT DO NOTHING;
INSERT INTO floor (majorlocid, buildingid, floorid) VALUES ('MAIN', 'B1', 'F2') ON CONFLICT DO NOTHING;
INSERT INTO room (majorlocid, buildingid, floorid, roomid) VALUES ('MAIN', 'B1', 'F2', 'R204') ON CONFLICT DO NOTHING;
INSERT INTO department (departmentid, description, active, printername) VALUES
    ('ENG', 'Engineering', 'Y', 'Eng-Laser'), ('ENG1', 'Engineering annex', 'Y', 'Annex-Laser'),
    ('ENGX', 'Old engineering', 'N', 'Old-Laser') ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid) VALUES ('HVAC'), ('BIOMED') ON CONFLICT DO NOTHING;
INSERT INTO utilitycode (utilitycodeid) VALUES ('ELEC') ON CONFLICT DO NOTHING;
INSERT INTO workclass (workclassid) VALUES ('REP') ON CONFLICT DO NOTHING;
INSERT INTO priority (priorityid) VALUES ('1'), ('2') ON CONFLICT DO NOTHING;
INSERT INTO worktype (worktypeid) VALUES ('CM'), ('PM') ON CONFLICT DO NOTHING;
INSERT INTO failurecode (failurecodeid) VALUES ('ADJ') ON CONFLICT DO NOTHING;
INSERT INTO costcenter (majorlocid, costcenterid, description) VALUES ('MAIN', 'CC1', 'Emergency care'),
    ('MAIN', 'CC2', 'Facilities') ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES ('MAIN', '1001', 'O''Brien', 'Patrick'),
    ('MAIN', '1002', 'Ng', 'May') ON CONFLICT DO NOTHING;
INSERT INTO manufacturer (manufacturerno, name) VALUES ('M7', 'Baxter') ON CONFLICT DO NOTHING;
INSERT INTO classcode (classcodeid, description) VALUES ('INFPUMP', 'Infusion pump') ON CONFLICT DO NOTHING;
INSERT INTO equipment (majorlocid, equipmentid, description, classcodeid, mfgname, model, serialno, physlocation, comments)
VALUES ('MAIN', 'IP-1', 'Infusion pump', 'INFPUMP', 'M7', 'Flo-Gard', 'SN-551', 'Bed 4', 'Check the door latch')
    ON CONFLICT (majorlocid, equipmentid) DO NOTHING;
INSERT INTO pminstruction (majorlocid, instructionno, instructions, frequency) VALUES
    ('MAIN', 'PM-7', repeat('Check the occlusion alarm. ', 400), 90), ('MAIN', 'PM-8', NULL, 30)
    ON CONFLICT DO NOTHING;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, departmentid, workgroupid, status, minorlocid, equipmentid,
                         costcenterid, location, requestorname, reqphone, instructionno, pmduedate, description,
                         buildingid, floorid, roomid, systemid, subsystemid, pm, printed, hidden, capitalproj,
                         assignto, priority, worktype, lastupdateuser)
VALUES ('MAIN', '100', '2024-03-14 09:05:30', 'ENG', 'HVAC', 'O', 'ICU', 'IP-1', 'CC1', 'Next to bed 4', 'Ellen Shaw',
        '555-0101', 'PM-7', '2024-04-01', 'Room too hot', 'B1', 'F2', 'R204', 'ELEC', 'REP', 1, 0, 0, 1, '1001', '1',
        'CM', 'clerk1');
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, workgroupid, status, printed, hidden, requestorname,
                         description) VALUES
    ('MAIN', '99', '2024-03-14 09:05:30', 'HVAC', 'O', 0, 0, 'Sam Ortiz', 'Draught at the window'),
    ('MAIN', '101', '2024-03-13 08:00:00', 'BIOMED', 'O', 0, 0, 'Rita Osei', 'Pump alarm'),
    ('MAIN', '102', '2024-03-12 08:00:00', 'HVAC', 'O', 1, 0, 'Printed Already', 'Done'),
    ('MAIN', '103', '2024-03-12 09:00:00', 'HVAC', 'D', 0, 0, 'Deleted', 'Gone'),
    ('MAIN', '104', '2024-03-15 10:00:00', 'HVAC', 'C', 0, 1, 'Hidden Clerk', 'Hidden but due'),
    ('NORTH', '200', '2024-03-01 08:00:00', 'HVAC', 'O', 0, 0, 'North Ward', 'Elsewhere');
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, pm, equipmentid, costcenterid, location,
                         instructionno, pmduedate, assignto, requestorname, description, printed)
VALUES ('MAIN', 'P1001', '2024-03-20 06:00:00', 'O', 1, 'IP-1', 'CC2', 'Biomed shop', 'PM-7', '2024-03-31', '1002',
        'PM', 'Quarterly PM', 1),
       ('MAIN', 'P1002', '2024-03-20 06:00:00', 'O', 1, 'IP-1', 'CC2', 'Biomed shop', 'PM-8', NULL, NULL,
        'PM', 'Monthly PM', 1);
INSERT INTO workhistory (majorlocid, workreqno, costcenterid, equipmentid, employeeid, workclassid, utilitycodeid,
                         completedate, priorityid, minorlocid, worktypeid, workgroupid, failurecodeid, timeonsite,
                         completetime, solution) VALUES
    ('MAIN', '100', 'CC1', 'IP-1', '1001', 'REP', 'ELEC', '2024-03-15 11:00', '1', 'ICU', 'CM', 'HVAC', 'ADJ',
     '10:30', 45, 'Reset the thermostat'),
    ('MAIN', '100', 'CC2', NULL, '1002', NULL, NULL, '2024-03-16 14:15', '2', 'ER', 'PM', 'BIOMED', NULL,
     '14:05:00', 90, 'Replaced the valve');
)sql";

// The messages that reached the log file while a step ran.
QStringList spoolLogged(const std::function<void()>& step) {
    // The log is removed before the step and not after it. The result therefore holds this step's
    // messages alone, and the file stays on disk for a test that wants to read it raw afterwards.
    const QString path = spool::LogFilePath();
    QFile::remove(path);
    step();
    QFile file(path);
    QStringList messages;
    // A step that logs nothing leaves no file, and that gives an empty list. The department tests
    // rely on this to show that no statement was logged.
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    static const QRegularExpression line(QStringLiteral("^\"\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\",\"(.*)\"$"));
    for (const QString& l : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(l);
        // An EXPECT is used because the ASSERT macros return without a value and do not compile in
        // a function that returns a list. A malformed line fails the test and still adds an empty
        // message, so the count of lines stays right.
        EXPECT_TRUE(m.hasMatch()) << l.toStdString();
        messages << m.captured(1);
    }
    return messages;
}

// The number of a TandrelError that a step raises; 0 when it raises none.
long errorNumber(const std::function<void()>& step, QString* source = nullptr, QString* text = nullptr) {
    // Only a TandrelError is turned into a number; another exception goes on to the test
    // framework. The source and text of the caller are written only when an error was caught, so
    // they stay as they were after a step that succeeds.
    try {
        step();
    } catch (const TandrelError& e) {
        if (source)
            *source = e.source();
        if (text)
            *text = e.description();
        // An error whose own number is 0 is reported as -1, because 0 is the answer for a step
        // that raised nothing.
        return e.number() == 0 ? -1 : e.number();
    }
    return 0;
}

class SpoolRecordsDb : public ::testing::Test {
protected:
    // Declared before the settings, which are built on its path. Members are destroyed in reverse
    // order, so the folder outlives them.
    QTemporaryDir folder;
    std::unique_ptr<spool::clsSetting> settings;

    void SetUp() override {
        // The work orders and their history are emptied and loaded anew for each test, so a test
        // may mark or change them freely. Rows of the code tables, such as departments and
        // equipment, are inserted with ON CONFLICT DO NOTHING: a row already there stays as it is,
        // and a change made to it in one test would carry into the next.
        db().exec(QString::fromUtf8(kFixture));
        // The login is limited to MAIN while the fixture also has work order 200 at NORTH. The
        // tests that expect error 50005 depend on this difference.
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        settings = std::make_unique<spool::clsSetting>(folder.path());
        // The classes under test take no connection arguments. They find the server, login,
        // location and work group through gSpoolSettings, so a test changes their behaviour by
        // changing these settings before its call.
        settings->setServer(db().host());
        settings->setDatabase(db().name());
        settings->setUserName(db().login());
        settings->setPassword(db().loginPassword());
        settings->setDefaultLocation(QStringLiteral("MAIN"));
        settings->setDefaultWorkgroup(QStringLiteral("HVAC"));
        // The global is a plain pointer and owns nothing. The object belongs to the fixture, and
        // the pointer may be used only between this line and TearDown.
        spool::gSpoolSettings = settings.get();
    }
    // The pointer is cleared while the settings still exist, because the fixture's members are
    // destroyed after TearDown. Left set, it would point at a deleted object until the next SetUp.
    void TearDown() override { spool::gSpoolSettings = nullptr; }

    // Gives the mark and the last user in one text, so one comparison covers both: work order 100
    // starts as 0|clerk1.
    static QString printed(const QString& number, const QString& site = QStringLiteral("MAIN")) {
        return one(
            QStringLiteral("SELECT printed || '|' || lastupdateuser FROM workrequest WHERE majorlocid = '%1' AND "
                           "workreqno = '%2'")
                .arg(site, number));
    }
};

// ---- the not-printed list ---------------------------------------------------------------

struct ListCase {
    std::string name;
    const char* workgroup;
    const char* call;
    // The order counts: the list is compared number by number with the first column.
    QStringList numbers;
};

class NotPrintedList : public SpoolRecordsDb, public ::testing::WithParamInterface<ListCase> {};

TEST_P(NotPrintedList, TheLocationsUnprintedWorkOrdersInRequestOrder) {
    const ListCase& c = GetParam();
    // Replaces the HVAC that SetUp put in. The list call takes no work group argument, so the
    // setting is the only way to choose one.
    settings->setDefaultWorkgroup(QString::fromLatin1(c.workgroup));
    QList<QStringList> list;
    bool ok = false;
    // The call fills the list through its reference argument and reports success in its result, so
    // both are carried out of the lambda while the log is collected.
    const QStringList logged = spoolLogged([&] { ok = spool::clsWorkRequest().GetWorkRequests(list); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(logged, QStringList({QString::fromLatin1(c.call)}));
    // The outer list holds columns and the inner lists hold rows. The check comes first because
    // at() below needs columns 0 to 2 to be there.
    ASSERT_GE(list.size(), 3);
    // For every work group the order is 101 of March 13, then 99 and 100 of March 14, then 104 of
    // March 15. The tie puts 99 before 100 although 100 was inserted first and "100" sorts before
    // "99" as text.
    EXPECT_EQ(list.at(0), c.numbers);
    // Columns 1 and 2: the requestor and the description, row by row.
    const int at100 = int(list.at(0).indexOf(QStringLiteral("100")));
    // Work order 100 stands at a different row in each case, so its row is looked up. A missing
    // number gives -1, which must not reach at().
    ASSERT_GE(at100, 0);
    EXPECT_EQ(list.at(1).at(at100), QStringLiteral("Ellen Shaw"));
    EXPECT_EQ(list.at(2).at(at100), QStringLiteral("Room too hot"));
}

// Printed (102), deleted (103) and NORTH's work orders never come; the hidden
// one (104) does. 99 and 100 were requested in the same second.
INSTANTIATE_TEST_SUITE_P(
    WorkGroups, NotPrintedList,
    ::testing::Values(ListCase{"OneWorkGroup",
                               "HVAC",
                               "exec retWorkRequestNPRpt @majorlocid='MAIN', @workgroupid='HVAC'",
                               {QStringLiteral("99"), QStringLiteral("100"), QStringLiteral("104")}},
                      ListCase{
                          "EmptyWorkGroupIsEveryWorkGroup",
                          "",
                          "exec retWorkRequestNPRpt @majorlocid='MAIN', @workgroupid=Null",
                          {QStringLiteral("101"), QStringLiteral("99"), QStringLiteral("100"), QStringLiteral("104")}},
                      ListCase{"WorkGroupInAnotherLetterCaseWithBlanks",
                               " hvac ",
                               "exec retWorkRequestNPRpt @majorlocid='MAIN', @workgroupid='hvac'",
                               {QStringLiteral("99"), QStringLiteral("100"), QStringLiteral("104")}}),
    CaseName());

TEST_F(SpoolRecordsDb, NoRowsLeaveTheListAsItWas) {
    const QList<QStringList> before{{QStringLiteral("kept")}, {QStringLiteral("a")}, {QStringLiteral("b")}};
    // The order of the two passes matters. The second one empties the default location, and that
    // setting stays for the rest of the test, so a pass after it would no longer ask for MAIN.
    for (const char* workgroup : {"NOBODY", ""}) {
        SCOPED_TRACE(workgroup);
        settings->setDefaultWorkgroup(QString::fromLatin1(workgroup));
        if (!*workgroup)
            settings->setDefaultLocation(QString()); // no location: nothing, not everything
        QList<QStringList> list = before;
        // Finding no rows counts as success. A caller cannot learn from the result whether the
        // list was filled, and an old list stays in place unless the caller clears it first.
        EXPECT_TRUE(spool::clsWorkRequest().GetWorkRequests(list));
        EXPECT_EQ(list, before);
    }
}

TEST_F(SpoolRecordsDb, AnotherLocationsListIsRefusedUnderTheListsOwnSource) {
    // NORTH has an unprinted HVAC work order that would fit the list. The refusal therefore comes
    // from the login's locations and not from a lack of rows.
    settings->setDefaultLocation(QStringLiteral("NORTH"));
    QList<QStringList> list;
    QString source, text;
    // The error is raised and not turned into a false result. Its source is the method's name,
    // which tells the reader of a message which call failed, and the text names the refused site.
    EXPECT_EQ(errorNumber([&] { spool::clsWorkRequest().GetWorkRequests(list); }, &source, &text), 50005);
    EXPECT_EQ(source, QStringLiteral("clsWorkRequest.GetWorkRequests"));
    EXPECT_EQ(text, QStringLiteral("The current user may not read work orders of site NORTH: it is not one of the "
                                   "user's locations."));
    EXPECT_TRUE(list.isEmpty());
}

// ---- the printed mark ---------------------------------------------------------------

TEST_F(SpoolRecordsDb, SetPrintedMarksTheWorkOrderOnceUnderThePrintServersLogin) {
    bool ok = false;
    const QStringList logged = spoolLogged([&] { ok = spool::clsWorkRequest().SetPrinted(QStringLiteral("100")); });
    EXPECT_TRUE(ok);
    // The statement is compared to the letter, including the three blanks after the routine's name
    // and the uneven spacing around the equals signs.
    EXPECT_EQ(logged, QStringList({QStringLiteral("sp_setprinted   @workreqno = '100', @majorlocid='MAIN'")}));
    // The last user changes from the fixture's clerk1 to the login of the connection. SetPrinted
    // passes no user name in its statement, as the logged line shows.
    EXPECT_EQ(printed(QStringLiteral("100")), QStringLiteral("1|") + db().login());

    QList<QStringList> list;
    // The marked work order drops out of the next list, leaving 99 and 104. This is the link
    // between the two calls: the mark is what keeps an order from being listed again.
    spool::clsWorkRequest().GetWorkRequests(list);
    EXPECT_EQ(list.value(0), QStringList({QStringLiteral("99"), QStringLiteral("104")}));

    // Marked again: nothing changes, so a clerk's token read meanwhile holds.
    const QString token =
        one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM workrequest WHERE workreqno = '100'"));
    // The second mark still succeeds. The token is made from lastupdatedate, so an unchanged token
    // shows that the row was not stamped anew.
    EXPECT_TRUE(spool::clsWorkRequest().SetPrinted(QStringLiteral("100")));
    EXPECT_EQ(one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM workrequest WHERE workreqno = '100'")), token);
}

struct MarkCase {
    std::string name;
    const char* location;
    const char* number;
    long error;
};

class RefusedMark : public SpoolRecordsDb, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(RefusedMark, IsAnErrorAndMarksNothing) {
    const MarkCase& c = GetParam();
    // Set for each case, since SetPrinted takes only the number and reads the location from the
    // settings.
    settings->setDefaultLocation(QString::fromLatin1(c.location));
    EXPECT_EQ(errorNumber([&] { spool::clsWorkRequest().SetPrinted(QString::fromLatin1(c.number)); }), c.error);
    // The fixture starts with three printed orders: 102, P1001 and P1002. The count covers both
    // locations, so a mark wrongly set on 200 at NORTH would make it 4.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM workrequest WHERE printed = 1")), QStringLiteral("3"));
}

// Three errors are told apart. 50004 means that the location has no such number, which includes
// 200 when it is looked for at MAIN. 50005 means a location the login may not work at, and 50002
// means that no location is set, even though number 100 exists.
INSTANTIATE_TEST_SUITE_P(Marks, RefusedMark,
                         ::testing::Values(MarkCase{"UnknownNumber", "MAIN", "9999", 50004},
                                           MarkCase{"AnotherLocationsNumber", "MAIN", "200", 50004},
                                           MarkCase{"NoNumber", "MAIN", "", 50004},
                                           MarkCase{"LocationOutsideTheUsersLocations", "NORTH", "200", 50005},
                                           MarkCase{"NoLocation", "", "100", 50002}),
                         CaseName());

// ---- the work order ---------------------------------------------------------------

TEST_F(SpoolRecordsDb, LoadReadsTheWorkOrderByColumnName) {
    spool::clsWorkRequest w;
    // The blanks around the number are left out of the statement, and after the load the field
    // holds the number as stored, without them.
    w.WorkReqNo = QStringLiteral(" 100 ");
    bool ok = false;
    const QStringList logged = spoolLogged([&] { ok = w.Load(); });
    ASSERT_TRUE(ok);
    // A new object asks with @hidden =0, so hidden work orders stay out unless the caller sets the
    // field first.
    EXPECT_EQ(logged,
              QStringList({QStringLiteral("exec retWorkRequest @workreqno ='100', @majorlocid ='MAIN', @hidden =0")}));

    // Dates arrive as text in two forms: the request time with a 12-hour clock and AM or PM, the
    // PM due date as a day alone. The fixture gives nearly every column its own value, so a field
    // filled from a neighbouring column would show up here.
    const std::pair<QString, QString> texts[] = {
        {w.WorkReqNo, QStringLiteral("100")},
        {w.majorlocid, QStringLiteral("MAIN")},
        {w.DepartmentID, QStringLiteral("ENG")},
        {w.ReqDateTime, QStringLiteral("03/14/2024 09:05:30 AM")},
        {w.workgroupid, QStringLiteral("HVAC")},
        {w.status, QStringLiteral("O")},
        {w.minorlocid, QStringLiteral("ICU")},
        {w.EquipmentID, QStringLiteral("IP-1")},
        {w.CostCenterID, QStringLiteral("CC1")},
        {w.Location, QStringLiteral("Next to bed 4")},
        {w.RequestorName, QStringLiteral("Ellen Shaw")},
        {w.RequestorPhone, QStringLiteral("555-0101")},
        {w.InstructionNo, QStringLiteral("PM-7")},
        {w.PMDueDate, QStringLiteral("04/01/2024")},
        {w.Description, QStringLiteral("Room too hot")},
        {w.BuildingId, QStringLiteral("B1")},
        {w.FloorId, QStringLiteral("F2")},
        {w.RoomId, QStringLiteral("R204")},
        {w.SubSystemId, QStringLiteral("REP")},
        {w.LastUpdateUser, QStringLiteral("clerk1")},
        {w.assignto, QStringLiteral("1001")},
        {w.priority, QStringLiteral("1")},
        {w.WorkType, QStringLiteral("CM")},
    };
    for (const auto& [got, expected] : texts)
        EXPECT_EQ(got, expected);
    // The age in days grows with each day, so the expected value is computed by the database at
    // the time of the test and not written down.
    EXPECT_EQ(w.Age, one(QStringLiteral("SELECT current_date - date '2024-03-14'")));
    // The update date is kept as the database's token text and not as a formatted date, so it can
    // be compared exactly with a token read at another time.
    EXPECT_EQ(w.LastUpdateDate,
              one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM workrequest WHERE workreqno = '100'")));
    EXPECT_TRUE(w.PM);
    EXPECT_EQ(w.Printed, 0);
    EXPECT_EQ(w.Hidden, 0);
    EXPECT_EQ(w.CapitalProj, 1);
}

TEST_F(SpoolRecordsDb, AHiddenWorkOrderLoadsOnlyWhenAskedFor) {
    spool::clsWorkRequest w;
    w.WorkReqNo = QStringLiteral("104");
    w.RequestorName = QStringLiteral("as it was");
    // Here a missing row is reported by a false result, unlike the list and the print data, which
    // return true with nothing read. The fields keep their former contents.
    EXPECT_FALSE(w.Load());
    EXPECT_EQ(w.RequestorName, QStringLiteral("as it was"));

    // Hidden serves twice: before the load it is part of the question, and after it holds the
    // value of the row. The same object can be asked again after the failed load, because its
    // number is still in place.
    w.Hidden = 1;
    const QStringList logged = spoolLogged([&] { EXPECT_TRUE(w.Load()); });
    EXPECT_EQ(logged,
              QStringList({QStringLiteral("exec retWorkRequest @workreqno ='104', @majorlocid ='MAIN', @hidden =1")}));
    EXPECT_EQ(w.RequestorName, QStringLiteral("Hidden Clerk"));
    EXPECT_EQ(w.Hidden, 1);
    EXPECT_EQ(w.status, QStringLiteral("C"));
}

// ---- the department ---------------------------------------------------------------

struct DepartmentCase {
    std::string name;
    const char* asked;
    bool found;
    // For a department that is not found this is the text set before the load, which shows that
    // the field was left alone.
    const char* printer;
};

class DepartmentLoad : public SpoolRecordsDb, public ::testing::WithParamInterface<DepartmentCase> {};

TEST_P(DepartmentLoad, FindsTheDepartmentOfThatVeryId) {
    const DepartmentCase& c = GetParam();
    spool::clsDepartment d;
    d.DepartmentID = QString::fromLatin1(c.asked);
    // Set to a text that no department has, so a printer name that was read can be told from one
    // that was not touched.
    d.PrinterName = QStringLiteral("before");
    bool found = false;
    // The department is read through a parameter list, not a statement text.
    EXPECT_EQ(spoolLogged([&] { found = d.Load(); }), QStringList());
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(d.PrinterName, QString::fromLatin1(c.printer));
}

// ENG_ read as a LIKE pattern would match both ENG1 and ENGX, and ENG* would match all three as a
// wildcard. Neither may find anything, while a difference in letter case is accepted: eng1 finds
// ENG1. An empty id finds nothing and raises no error.
INSTANTIATE_TEST_SUITE_P(Ids, DepartmentLoad,
                         ::testing::Values(DepartmentCase{"Found", "ENG", true, "Eng-Laser"},
                                           DepartmentCase{"OtherLetterCase", "eng1", true, "Annex-Laser"},
                                           DepartmentCase{"NotOnFile", "NOPE", false, "before"},
                                           DepartmentCase{"PatternOfTwoOthers", "ENG_", false, "before"},
                                           DepartmentCase{"Wildcard", "ENG*", false, "before"},
                                           DepartmentCase{"Empty", "", false, "before"}),
                         CaseName());

TEST_F(SpoolRecordsDb, ALoadedDepartmentHasEveryFieldButALocation) {
    spool::clsDepartment d;
    // Asked for in small letters, so the check of the id below also shows that the load replaces
    // the caller's spelling with the stored one. ENGX is inactive, and it loads all the same.
    d.DepartmentID = QStringLiteral("engx");
    ASSERT_TRUE(d.Load());
    EXPECT_EQ(d.DepartmentID, QStringLiteral("ENGX"));
    EXPECT_EQ(d.Description, QStringLiteral("Old engineering"));
    EXPECT_EQ(d.Active, QStringLiteral("N"));
    EXPECT_EQ(d.PrinterName, QStringLiteral("Old-Laser"));
    EXPECT_EQ(d.LastUpdateDate,
              one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM department WHERE departmentid = 'ENGX'")));
    // The department table is not divided by location. The field stays empty even though the
    // settings name MAIN as the default.
    EXPECT_EQ(d.majorlocid, QString());
}

TEST_F(SpoolRecordsDb, AConnectionThatFailsIsTheDepartmentsError) {
    // Changed after SetUp and before the load, so the load has to connect with the settings as
    // they are at the time of the call.
    settings->setPassword(QStringLiteral("not-the-password"));
    spool::clsDepartment d;
    d.DepartmentID = QStringLiteral("ENG");
    QString source, text;
    // 18456 is SQL Server's number for a failed login, while the text is the one PostgreSQL sends.
    // Callers can thus test for the number without reading the server's wording.
    EXPECT_EQ(errorNumber([&] { d.Load(); }, &source, &text), 18456);
    EXPECT_EQ(source, QStringLiteral("clsDepartment.Load"));
    EXPECT_TRUE(text.contains(QStringLiteral("password authentication failed"))) << text.toStdString();
}

// ---- the log file and the connection ---------------------------------------------------------------

TEST_F(SpoolRecordsDb, TheLogHasTheStatementsAndNothingOfTheConnection) {
    // A password that a connection text or a log line would show plainly.
    const QString password = QStringLiteral("Sp00l;pw'x");
    // The password has a semicolon, which separates the parts of an ODBC connection text, and an
    // apostrophe, which is doubled for the SQL literal. The replacement works on a copy, because
    // replace() changes its string in place and the settings need the password as it is.
    db().exec(QStringLiteral("ALTER ROLE %1 PASSWORD '%2'")
                  .arg(db().login(), QString(password).replace(QLatin1Char('\''), QLatin1String("''"))));
    settings->setPassword(password);
    // One call of each kind runs with the new password, so the list, the load, the department and
    // the mark all have to connect with it.
    const QStringList logged = spoolLogged([&] {
        QList<QStringList> list;
        spool::clsWorkRequest().GetWorkRequests(list);
        spool::clsWorkRequest w;
        w.WorkReqNo = QStringLiteral("100");
        w.Load();
        spool::clsDepartment d;
        d.DepartmentID = QStringLiteral("ENG");
        d.Load();
        spool::clsWorkRequest().SetPrinted(QStringLiteral("100"));
    });
    // The old password is put back before the checks. The ASSERT further down leaves the test when
    // it fails, and the tests after it use the same login.
    db().exec(QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(db().login(), db().loginPassword()));
    // Four calls leave three lines, since the department's load logs no statement.
    EXPECT_EQ(logged,
              QStringList({QStringLiteral("exec retWorkRequestNPRpt @majorlocid='MAIN', @workgroupid='HVAC'"),
                           QStringLiteral("exec retWorkRequest @workreqno ='100', @majorlocid ='MAIN', @hidden =0"),
                           QStringLiteral("sp_setprinted   @workreqno = '100', @majorlocid='MAIN'")}));
    // The file is still there because spoolLogged deletes it only before its step. It is read raw
    // so that the search also covers text that the line pattern might drop.
    QFile file(spool::LogFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(file.readAll());
    // Besides the password, the key names of an ODBC connection text are searched for, in any
    // letter case. Finding one would mean that a connection text had been logged, even with its
    // password masked.
    for (const QString& secret : {password, QStringLiteral("PWD="), QStringLiteral("UID="), QStringLiteral("Driver=")})
        EXPECT_FALSE(all.contains(secret, Qt::CaseInsensitive)) << secret.toStdString();
    // The statements go to the print server's log, not to the main program's.
    EXPECT_FALSE(QFileInfo::exists(ProgramFile(QStringLiteral("TR.log"))));
}

// ---- the print data ---------------------------------------------------------------

TEST_F(SpoolRecordsDb, WorkOrderPrintDataWithItsLastWork) {
    spool::clsWorkOrderReport r;
    // Work order 100 has two records of completed work, of March 15 and March 16. The earlier one
    // has codes where the later has nulls, so a load that mixed the two would show REP, ELEC or
    // ADJ in a field expected to be empty.
    r.WorkReqNo = QStringLiteral("100");
    bool ok = false;
    const QStringList logged = spoolLogged([&] { ok = r.Load(); });
    ASSERT_TRUE(ok);
    EXPECT_EQ(logged, QStringList({QStringLiteral("exec retWorkRequestRpt @workreqno ='100', @majorlocid ='MAIN'")}));
    // Gathered in the same order as the expected list, which is matched by position only. A field
    // added to one list needs its value at the same place in the other.
    const QStringList got{r.ReqDateTime,       r.RequestorName,    r.ReqPhone,           r.WorkReqNo,
                          r.EquipmentID,       r.equipmentdesc,    r.equipmentmodel,     r.equipmentmfg,
                          r.equipmentserialno, r.Location,         r.CostCenterID,       r.costcenterdesc,
                          r.majorlocid,        r.majorlocdesc,     r.minorlocid,         r.minorloc_desc,
                          r.Problem,           r.assignto,         r.hist_costcenterid,  r.hist_equipmentid,
                          r.hist_employeeid,   r.hist_workclassid, r.hist_utilitycodeid, r.hist_completedate,
                          r.hist_priorityid,   r.hist_minorlocid,  r.hist_worktypeid,    r.hist_workgroupid,
                          r.hist_actioncode,   r.hist_timeonsite,  r.hist_completetime,  r.hist_solution};
    // The history fields are those of the later work; its empty codes stay empty.
    const QStringList expected{"03/14/2024 09:05:30 AM",
                               "Ellen Shaw",
                               "555-0101",
                               "100",
                               "IP-1",
                               "Infusion pump",
                               "Flo-Gard",
                               "Baxter",
                               "SN-551",
                               "Next to bed 4",
                               "CC1",
                               "Emergency care",
                               "MAIN",
                               "Saint Brigid General",
                               "ICU",
                               "Intensive care",
                               "Room too hot",
                               "1001",
                               "CC2",
                               "",
                               "1002",
                               "",
                               "",
                               "03/16/2024 02:15:00 PM",
                               "2",
                               "ER",
                               "PM",
                               "BIOMED",
                               "",
                               "02:05:00 PM",
                               "90",
                               "Replaced the valve"};
    // Times are turned to the 12-hour clock: completion at 14:15 reads 02:15:00 PM and the time on
    // site of 14:05 reads 02:05:00 PM. The order's own equipment stays IP-1 although the equipment
    // of the last work is empty.
    EXPECT_EQ(got, expected);
}

TEST_F(SpoolRecordsDb, PMPrintDataWithItsInstructionAndTheDayOfPrinting) {
    spool::clsPMWorkOrderReport r;
    // P1001 uses instruction PM-7, whose text is 27 characters repeated 400 times, 10800 in all.
    // It is that long to show a text cut off on the way.
    r.WorkReqNo = QStringLiteral("P1001");
    bool ok = false;
    const QStringList logged = spoolLogged([&] { ok = r.Load(); });
    ASSERT_TRUE(ok);
    EXPECT_EQ(logged,
              QStringList({QStringLiteral("exec retPMWorkOrderReport @workreqno ='P1001', @majorlocid ='MAIN'")}));
    // Two places are kept apart: PhysLocation comes from the equipment item, Location from the
    // work order. The manufacturer is given by its number M7 here, whereas the other print record
    // gives its name.
    const QStringList got{r.WorkReqNo,  r.EquipmentID, r.PhysLocation, r.Location,    r.equipmentdesc, r.ManufacturerNo,
                          r.Model,      r.SerialNo,    r.CostCenter,   r.ClassCodeID, r.InstructionNo, r.Frequency,
                          r.NextPMDate, r.Comments,    r.assignto,     r.majorlocid};
    const QStringList expected{
        "P1001",   "IP-1", "Bed 4", "Biomed shop", "Infusion pump",        "M7",   "Flo-Gard", "SN-551", "CC2",
        "INFPUMP", "PM-7", "90",    "03/31/2024",  "Check the door latch", "1002", "MAIN"};
    EXPECT_EQ(got, expected);
    // The print date is no column of the fixture. The load sets it to the current day, in the same
    // form as the other dates.
    EXPECT_EQ(r.PrintDate, QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    // The long instruction arrives whole.
    EXPECT_EQ(r.Instructions, QStringLiteral("Check the occlusion alarm. ").repeated(400));
}

TEST_F(SpoolRecordsDb, PMInstructionWithoutTextLeavesTheFieldAndNullsGiveEmptyTexts) {
    spool::clsPMWorkOrderReport r;
    r.WorkReqNo = QStringLiteral("P1002");
    // All three fields are filled beforehand, because an empty field after the load would not show
    // whether it was cleared or left alone. P1002 has a null in the column behind each of them.
    r.Instructions = QStringLiteral("as it was");
    r.NextPMDate = QStringLiteral("as it was");
    r.assignto = QStringLiteral("as it was");
    ASSERT_TRUE(r.Load());
    // The instruction text is the exception among the nulls: it keeps what the object held, while
    // the due date and the assignee are emptied. An object used for a second work order would
    // carry over the instruction of the first.
    EXPECT_EQ(r.Instructions, QStringLiteral("as it was"));
    EXPECT_EQ(r.NextPMDate, QString());
    EXPECT_EQ(r.assignto, QString());
    // Shows that the row of PM-8 was really read, so the untouched instruction above comes from
    // its null and not from a missing row.
    EXPECT_EQ(r.Frequency, QStringLiteral("30"));
}

TEST_F(SpoolRecordsDb, PrintDataOfNoWorkOrderChangesNothing) {
    spool::clsPMWorkOrderReport pm;
    // The load sets the print date itself, so this field would betray a load that filled in the
    // date before it knew whether there was a row.
    pm.PrintDate = QStringLiteral("as it was");
    pm.majorlocid = QStringLiteral("as it was");
    bool ok = false;
    // No number was given, and the empty field goes into the statement as Null. The routine is
    // still called; the load does not stop on an empty number.
    EXPECT_EQ(spoolLogged([&] { ok = pm.Load(); }),
              QStringList({QStringLiteral("exec retPMWorkOrderReport @workreqno =Null, @majorlocid ='MAIN'")}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(pm.PrintDate, QStringLiteral("as it was"));
    EXPECT_EQ(pm.majorlocid, QStringLiteral("as it was"));

    spool::clsWorkOrderReport r;
    r.WorkReqNo = QStringLiteral("9999");
    r.RequestorName = QStringLiteral("as it was");
    // An unknown number ends the same way as no number: true, with nothing changed. The caller has
    // to look at the fields to learn whether there is anything to print.
    EXPECT_TRUE(r.Load());
    EXPECT_EQ(r.WorkReqNo, QStringLiteral("9999"));
    EXPECT_EQ(r.RequestorName, QStringLiteral("as it was"));
}

// A reading routine whose rows lack one of their columns: the column of its
// row type goes by another name while the object lives.
class WithoutColumn {
public:
    // The names go into the statement without quotes, so they must be plain lower-case
    // identifiers. The type is changed in the database itself: until the object is gone, other
    // code that reads this row type misses the column too.
    WithoutColumn(const QString& rowType, const QString& column) : type_(rowType), column_(column) {
        db().exec(QStringLiteral("ALTER TYPE %1 RENAME ATTRIBUTE %2 TO %2_gone").arg(type_, column_));
    }
    // Renaming back in the destructor also covers a test that leaves its block early through a
    // failed ASSERT or an exception. Without it the tests that follow would fail on the missing
    // column.
    ~WithoutColumn() { db().exec(QStringLiteral("ALTER TYPE %1 RENAME ATTRIBUTE %2_gone TO %2").arg(type_, column_)); }

private:
    QString type_;
    QString column_;
};

TEST_F(SpoolRecordsDb, AMissingColumnFailsTheLoadAfterTheFieldsBeforeIt) {
    {
        // hist_solution is the last field that this load reads, so the fields before it are
        // already filled when the error comes.
        const WithoutColumn missing(QStringLiteral("workorderprintdata"), QStringLiteral("hist_solution"));
        spool::clsWorkOrderReport r;
        r.WorkReqNo = QStringLiteral("100");
        r.hist_solution = QStringLiteral("as it was");
        QString text;
        // 3265 is ADO's number for an item that is not in the collection, here a field asked for
        // by a name the row does not have.
        EXPECT_EQ(errorNumber([&] { r.Load(); }, nullptr, &text), 3265) << text.toStdString();
        EXPECT_EQ(r.RequestorName, QStringLiteral("Ellen Shaw"));
        // The print data is copied field by field and nothing is taken back on an error. After a
        // failed load the object holds a mixture of new and old values and must not be printed.
        EXPECT_EQ(r.hist_completetime, QStringLiteral("90"));
        EXPECT_EQ(r.hist_solution, QStringLiteral("as it was"));
    }
    {
        // comments lies in the middle of the fields of this record, so both sides of the break can
        // be seen: the physical location and the print date are set before it, the assignee and
        // the instruction would come after it.
        const WithoutColumn missing(QStringLiteral("pmworkorderprintdata"), QStringLiteral("comments"));
        spool::clsPMWorkOrderReport r;
        r.WorkReqNo = QStringLiteral("P1001");
        EXPECT_EQ(errorNumber([&] { r.Load(); }), 3265);
        EXPECT_EQ(r.PhysLocation, QStringLiteral("Bed 4"));
        EXPECT_FALSE(r.PrintDate.isEmpty());
        EXPECT_EQ(r.Comments, QString());
        // P1001 has both an assignee and an instruction text, so empty fields here mean that the
        // load stopped before it reached them.
        EXPECT_EQ(r.assignto, QString());
        EXPECT_EQ(r.Instructions, QString());
    }
    // Both row types are back as they were.
    spool::clsWorkOrderReport r;
    // A full load up to the last field shows that the destructors put the names back. A rename
    // left behind would make this call raise 3265 again.
    r.WorkReqNo = QStringLiteral("100");
    EXPECT_TRUE(r.Load());
    EXPECT_EQ(r.hist_solution, QStringLiteral("Replaced the valve"));
}

// The work order's columns are found by their names: a row that lacks one
// (the renamed phone among them) fails the load, which changes no field.
TEST_F(SpoolRecordsDb, AWorkOrderRowWithoutOneOfItsColumnsFailsTheLoad) {
    // The four columns are taken away one at a time. The object that renames them ends with each
    // pass, so a row lacks just one column, and the error can be put down to that one.
    for (const char* column : {"workreqno", "reqphone", "hidden", "capitalproj"}) {
        const WithoutColumn missing(QStringLiteral("workrequestrow"), QLatin1String(column));
        spool::clsWorkRequest w;
        w.WorkReqNo = QStringLiteral("100");
        w.RequestorName = QStringLiteral("as it was");
        QString text;
        EXPECT_EQ(errorNumber([&] { w.Load(); }, nullptr, &text), 3265) << column << ": " << text.toStdString();
        // This is where the work order differs from the print data: a failed load leaves the
        // requestor as it was for each of the four columns, where the print record would keep the
        // fields it had already read.
        EXPECT_EQ(w.RequestorName, QStringLiteral("as it was")) << column;
    }
    spool::clsWorkRequest w;
    w.WorkReqNo = QStringLiteral("100");
    ASSERT_TRUE(w.Load());
    // The field is called RequestorPhone and its column reqphone. The value arriving here after
    // the loop also shows that the column has its name back.
    EXPECT_EQ(w.RequestorPhone, QStringLiteral("555-0101"));
}

TEST_F(SpoolRecordsDb, PrintDataOfAnotherLocationIsRefused) {
    // The print data loads also take their location from the settings, so this one change turns
    // both of them to NORTH.
    settings->setDefaultLocation(QStringLiteral("NORTH"));
    spool::clsWorkOrderReport r;
    r.WorkReqNo = QStringLiteral("200");
    // A number that is not found would return true and leave the fields alone. A location closed
    // to the login raises an error, so the caller can tell the two apart.
    EXPECT_EQ(errorNumber([&] { r.Load(); }), 50005);
    spool::clsPMWorkOrderReport pm;
    pm.WorkReqNo = QStringLiteral("200");
    // The PM routine refuses the location with the same number, although 200 was not entered as a
    // PM work order.
    EXPECT_EQ(errorNumber([&] { pm.Load(); }), 50005);
    EXPECT_EQ(r.RequestorName, QString());
}

} // namespace
