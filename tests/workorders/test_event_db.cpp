// The work activity record and the parts-used record against the real
// database: the call text of every operation, a record's life from its
// creation through the check, a refused stale save, the recall and the
// commit into the work history; the writes the database refuses (a record
// that does not exist, a missing or stale token, another user's record, a
// site outside the user's locations), taking a record over, the recall of
// the caller's own records, and parts used with their checks and the cost
// rule.

#include "LoginSession.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/clsTandrel.h"
#include "common/modOdbc.h"
#include "workorders/clsEvent.h"
#include "workorders/clsPartsUsed.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

QString one(const QString& sql) { return db().query(sql).value(0); }

QStringList messages() { return test::MessageTexts(); }

// Every statement of a step as the SQL log received it (error lines left out).
QStringList loggedStatements(const std::function<void()>& step) {
    return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
}

const QString kOtherPassword = QStringLiteral("0ther-pw");

QString otherLogin() { return (db().name() + QStringLiteral("_other")).toLower(); }

// Two sites. At MAIN work orders 100 and 101 are open and 103 deleted; NORTH
// has a work order 100 of its own. Parts and employees at both. No work
// activity records and no parts used yet.
const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, workrequest, workrequestcounter RESTART IDENTITY CASCADE;
DELETE FROM setting WHERE settingtype = 'TR' AND settingdesc = 'Administrator Login';
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
    ('MAIN', '1001', 'O''Brien', 'Patrick'), ('MAIN', '1003', 'Kowalski', 'Anna'), ('NORTH', '2001', 'Fraser', 'Ian')
    ON CONFLICT DO NOTHING;
INSERT INTO parts (majorlocid, partno, description, cost) VALUES
    ('MAIN', 'BLT-A42', 'V-belt A42', 9.60), ('MAIN', 'FLT-1', 'Filter', 12.50), ('NORTH', 'FLT-1', 'Filter', 13.00)
    ON CONFLICT (majorlocid, partno) DO UPDATE SET cost = excluded.cost;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, description) VALUES
    ('MAIN', '100', '2024-03-14 09:00', 'O', 'Room too hot'),
    ('MAIN', '101', '2024-03-15 10:00', 'O', 'Pump alarm'),
    ('MAIN', '103', '2024-03-01 08:00', 'D', 'Entered twice'),
    ('NORTH', '100', '2024-03-14 09:00', 'O', 'Belt squeal');
)sql";

class EventDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool made = false;
        if (std::exchange(made, true))
            return;
        // A second user of MAIN.
        const QString other = db().createLogin(QStringLiteral("other"), kOtherPassword, false);
        db().exec(QStringLiteral("INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid "
                                 "General') ON CONFLICT DO NOTHING;"
                                 "INSERT INTO appuser (firstname, lastname, loginname, appgroupid, disabled, "
                                 "lastupdateuser) VALUES ('Olga', 'Other', '%1', 1, 0, 'setup');"
                                 "INSERT INTO appuserlocation (appuserid, majorlocid) "
                                 "SELECT appuserid, 'MAIN' FROM appuser WHERE loginname = '%1'")
                      .arg(other));
    }

    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 0;
        prompts().clear();
    }

    static QString me() { return db().login(); }

    // The program's statements from now on go out under the other login.
    static void actAsOther() {
        OdbcConnectionInfo.LoginName = otherLogin();
        OdbcConnectionInfo.Password = kOtherPassword;
    }
    static void actAsMe() { db().useForOdbc(); }

    // A record of work order 100 that passes the check, as the screen makes
    // one (not yet added).
    static clsEvent workOn(const QString& workOrder = QStringLiteral("100")) {
        clsEvent e;
        e.WorkReqNo = workOrder;
        e.EmployeeID = QStringLiteral("1001");
        e.CompleteDate = QStringLiteral("03/14/2024 03:30 PM");
        e.TimeOnSite = QStringLiteral("03:30 PM");
        e.CompleteTime = QStringLiteral("90");
        e.Description = QStringLiteral("Room too hot");
        e.Action = QStringLiteral("Reset the thermostat");
        e.Status = QStringLiteral("I");
        e.Comments = QStringLiteral("New Event Record created on 03/14/2024");
        e.CasioString = e.Comments;
        e.Complete = 1;
        e.Chargeable = true;
        return e;
    }

    static clsEvent added(clsEvent e) {
        EXPECT_TRUE(e.Add()) << test::ShownMessages();
        return e;
    }

    static clsEvent loaded(int id) {
        clsEvent e;
        e.EventID = id;
        EXPECT_TRUE(e.Load());
        return e;
    }

    // A record stored directly: its id.
    static int stored(const QString& site, const QString& status, const QString& owner,
                      const QString& workOrder = QStringLiteral("100")) {
        return one(QStringLiteral("INSERT INTO event (majorlocid, workreqno, employeeid, completedate, status, "
                                  "lastupdateuser) VALUES ('%1', '%4', %5, '2024-03-14 15:30', '%2', %3) "
                                  "RETURNING eventid")
                       .arg(site, status, owner.isNull() ? QStringLiteral("NULL") : test::lit(owner), workOrder,
                            site == QLatin1String("MAIN") ? QStringLiteral("'1001'") : QStringLiteral("'2001'")))
            .toInt();
    }

    static QString eventRow(int id) {
        return one(QStringLiteral("SELECT e::text FROM event e WHERE eventid = %1").arg(id));
    }

    clsTandrel facade;
};

// ---------------------------------------------------------------------------
// Call texts, as the records spell them.

struct CallCase {
    const char* name;
    std::function<void()> call;
    QString text;
};

class EventCallTexts : public EventDb, public ::testing::WithParamInterface<CallCase> {};

TEST_P(EventCallTexts, AreSpelledAsTheDatabaseInterfaceSays) {
    const QStringList sent = loggedStatements(GetParam().call);
    ASSERT_FALSE(sent.isEmpty());
    // An operation that needs a record read first: its text is the last.
    EXPECT_EQ(sent.last(), GetParam().text);
}

// Every field set, to show each value rule: an apostrophe doubled, blanks
// at the ends trimmed, blanks alone as Null, numbers bare.
void fillRecord(clsEvent& e) {
    e.PriorityID = QStringLiteral("1");
    e.minorlocid = QStringLiteral(" ER ");
    e.CostCenterID = QStringLiteral("CC1");
    e.EquipmentID = QStringLiteral("   ");
    e.WorkTypeID = QStringLiteral("CM");
    e.WorkReqNo = QStringLiteral("100");
    e.ScheduleDate = QStringLiteral("03/20/2024");
    e.PhysLocation = QStringLiteral("Room 12, O'Neill wing");
    e.Description = QStringLiteral("Pump alarm");
    e.CompleteDate = QStringLiteral("03/15/2024 08:30 PM");
    e.CompleteTime = QStringLiteral("90");
    e.EmployeeID = QStringLiteral("1001");
    e.VendorNo = QStringLiteral("V1");
    e.FailureCodeID = QStringLiteral("REP");
    e.workgroupid = QStringLiteral("BIOMED");
    e.WorkClassID = QStringLiteral("REPAIR");
    e.UtilityCodeID = QStringLiteral("ELEC");
    e.PartsCost = 12.5f;
    e.Action = QStringLiteral("Replaced the sensor");
    e.Status = QStringLiteral("I");
    e.CasioString = QStringLiteral("New Event Record created on 03/15/2024");
    e.BuildingID = QStringLiteral("B1");
    e.FloorID = QStringLiteral("2");
    e.RoomID = QStringLiteral("201");
    e.Comments = QStringLiteral("Record has been modified.  Please validate.");
    e.LastUpdateDate = QStringLiteral("2024-03-15 20:30:00.123");
    e.Complete = 1;
    e.Chargeable = true;
    e.TimeOnSite = QStringLiteral("08:30 PM");
    e.ShowError = QStringLiteral("Y");
}

// The items from the priority to the parts cost, which every write sends alike.
const QString kDescribed = QStringLiteral(
    "@priorityid ='1', @minorlocid ='ER', @costcenterid ='CC1', @equipmentid =Null, @worktypeid ='CM', "
    "@workreqno ='100', @scheduledate ='03/20/2024', @physlocation ='Room 12, O''Neill wing', "
    "@description ='Pump alarm', @completedate ='03/15/2024 08:30 PM', @completetime =90, @employeeid ='1001', "
    "@vendorno ='V1', @failurecodeid ='REP', @workgroupid ='BIOMED', @workclassid ='REPAIR', "
    "@utilitycodeid ='ELEC', @partscost =12.5");

// A record read (one that does not exist: still loaded), then filled.
clsEvent filledRecord() {
    clsEvent e;
    e.EventID = 812;
    e.Load();
    fillRecord(e);
    return e;
}

void fillPart(clsPartsUsed& p) {
    p.PartNo = QStringLiteral("FLT-1");
    p.MajorlocID = QStringLiteral("NORTH");  // the current site is sent, not the field
    p.EmployeeID = QStringLiteral("1001");
    p.WorkReqNo = QStringLiteral("100");
    p.dateused = QStringLiteral("03/15/2024");
    p.qty = 2;
    p.qtycost = 12.5;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, EventCallTexts,
    ::testing::Values(
        CallCase{"load",
                 [] {
                     clsEvent e;
                     e.EventID = 812;
                     e.Load(false);
                 },
                 QStringLiteral("exec retEvent @eventid =812")},
        CallCase{"save_room_with_two_blanks",
                 [] { filledRecord().Save(false); },
                 QStringLiteral("exec updevent @eventid =812, @majorlocid ='MAIN', ") + kDescribed +
                     QStringLiteral(", @action ='Replaced the sensor', @buildingid ='B1', @floorid ='2', "
                                    "@roomid  ='201', @comments ='Record has been modified.  Please validate.', "
                                    "@lastupdatedate ='2024-03-15 20:30:00.123', @complete =1, "
                                    "@timeonsite ='08:30 PM', @chargeable =1")},
        CallCase{"save_empty_record",
                 [] {
                     // No work time is 0 minutes; empty texts are Null, flags 0.
                     clsEvent e;
                     e.EventID = 5;
                     e.Load();
                     e.Save();
                 },
                 QStringLiteral("exec updevent @eventid =5, @majorlocid ='MAIN', @priorityid =Null, "
                                "@minorlocid =Null, @costcenterid =Null, @equipmentid =Null, @worktypeid =Null, "
                                "@workreqno =Null, @scheduledate =Null, @physlocation =Null, @description =Null, "
                                "@completedate =Null, @completetime =0, @employeeid =Null, @vendorno =Null, "
                                "@failurecodeid =Null, @workgroupid =Null, @workclassid =Null, "
                                "@utilitycodeid =Null, @partscost =0, @action =Null, @buildingid =Null, "
                                "@floorid =Null, @roomid  =Null, @comments =Null, @lastupdatedate =Null, "
                                "@complete =0, @timeonsite =Null, @chargeable =0")},
        CallCase{"check_with_its_token",
                 [] { filledRecord().Check(false); },
                 QStringLiteral("exec chkevent @eventid =812, @majorlocid ='MAIN', ") + kDescribed +
                     QStringLiteral(", @complete = 1, @action ='Replaced the sensor', @buildingid ='B1', "
                                    "@floorid ='2', @roomid ='201', @timeonsite ='08:30 PM', @showerror ='Y', "
                                    "@chargeable =1, @lastupdatedate ='2024-03-15 20:30:00.123'")},
        CallCase{"add_time_on_site_with_a_blank",
                 [] {
                     clsEvent e;
                     fillRecord(e);
                     e.EventID = 0;
                     e.Add(false);
                 },
                 QStringLiteral("exec addevent @majorlocid ='MAIN', ") + kDescribed +
                     QStringLiteral(", @action ='Replaced the sensor', @status ='I', "
                                    "@casiostring ='New Event Record created on 03/15/2024', @buildingid ='B1', "
                                    "@floorid ='2', @roomid ='201', "
                                    "@comments ='Record has been modified.  Please validate.', @complete =1, "
                                    "@timeonsite = '08:30 PM', @chargeable =1")},
        CallCase{"delete",
                 [] { filledRecord().Delete(false); },
                 QStringLiteral("exec delEvent @eventid =812, @lastupdatedate ='2024-03-15 20:30:00.123'")},
        CallCase{"commit",
                 [] { filledRecord().SaveToHistory(false); },
                 QStringLiteral("exec sp_eventtohistory @majorlocid = 'MAIN', @eventid = 812, "
                                "@capitalprojectslink = NULL")},
        CallCase{"part_on_the_work_order_alone",
                 [] {
                     clsPartsUsed p;
                     fillPart(p);
                     p.Add(false);
                 },
                 QStringLiteral("exec addpartsused @partsusedid = 0, @partno = 'FLT-1', @majorlocid = 'MAIN', "
                                "@employeeid = '1001', @workreqno = '100', @dateused = '03/15/2024', "
                                "@eventid = NULL, @qty = 2, @workhistoryid = NULL, @qtycost = 12.5, "
                                "@lastupdatedate = Null, @lastupdateuser = Null")},
        CallCase{"part_saved_on_records",
                 [] {
                     clsPartsUsed p;
                     fillPart(p);
                     p.Add();
                     p.partsusedid = 7;
                     p.EventID = 812;
                     p.WorkHistoryID = 44;
                     p.qty = -1;
                     p.qtycost = 12.3456;
                     p.LastUpdateDate = QStringLiteral("2024-03-15 20:30:00.123");
                     p.LastUpdateUser = QStringLiteral("CLERK1");
                     p.Save(false);
                 },
                 QStringLiteral("exec updpartsused @partsusedid = 7, @partno = 'FLT-1', @majorlocid = 'MAIN', "
                                "@employeeid = '1001', @workreqno = '100', @dateused = '03/15/2024', "
                                "@eventid = 812, @qty = -1, @workhistoryid = 44, @qtycost = 12.3456, "
                                "@lastupdatedate = '2024-03-15 20:30:00.123', @lastupdateuser = 'CLERK1'")},
        CallCase{"part_deleted_never_read",
                 [] {
                     clsPartsUsed p;
                     fillPart(p);
                     p.partsusedid = 7;
                     p.Delete(false);
                 },
                 QStringLiteral("exec delpartsused @partsusedid = 7, @partno = 'FLT-1', @majorlocid = 'MAIN', "
                                "@employeeid = '1001', @workreqno = '100', @dateused = '03/15/2024', "
                                "@eventid = NULL, @qty = 2, @workhistoryid = NULL, @qtycost = 12.5, "
                                "@lastupdatedate = Null, @lastupdateuser = Null")},
        CallCase{"part_load",
                 [] {
                     clsPartsUsed p;
                     p.partsusedid = 7;
                     p.Load(false);
                 },
                 QStringLiteral("exec retpartsused @partsusedid= 7, @majorlocid ='MAIN'")}),
    CaseName());

TEST_F(EventDb, NothingIsSentForARecordNeverRead) {
    clsEvent e = workOn();
    e.ShowError = QStringLiteral("Y");
    clsPartsUsed p;
    p.partsusedid = 1;
    const QStringList sent = loggedStatements([&] {
        EXPECT_FALSE(e.Save());
        EXPECT_FALSE(e.Check());
        EXPECT_FALSE(e.Delete());
        EXPECT_FALSE(e.SaveToHistory());
        EXPECT_FALSE(p.Save());
    });
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(e.ShowError, QStringLiteral("N"));
}

// ---------------------------------------------------------------------------
// A record's life.

TEST_F(EventDb, AddCheckRecallAndCommitIntoTheWorkHistory) {
    clsEvent e = workOn();
    ASSERT_TRUE(e.Add()) << test::ShownMessages();
    // Its id, request date, short input string and token; the login owns it.
    EXPECT_TRUE(e.isLoaded());
    EXPECT_EQ(e.EventID, one(QStringLiteral("SELECT max(eventid) FROM event")).toInt());
    EXPECT_TRUE(e.RequestDate.startsWith(one(QStringLiteral("SELECT to_char(localtimestamp, 'MM/DD/YYYY ')"))))
        << e.RequestDate.toStdString();
    EXPECT_EQ(e.CasioStringShort, QStringLiteral("New Event Record created on 03/14/2024"));
    EXPECT_EQ(e.LastUpdateDate, one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM event")));
    EXPECT_EQ(e.LastUpdateUser, me());

    // Read back field by field from its columns.
    clsEvent r = loaded(e.EventID);
    EXPECT_EQ(r.MajorlocID, QStringLiteral("MAIN"));
    EXPECT_EQ(r.RequestDate, e.RequestDate);
    EXPECT_EQ(r.WorkReqNo, QStringLiteral("100"));
    EXPECT_EQ(r.EmployeeID, QStringLiteral("1001"));
    EXPECT_EQ(r.CompleteDate, QStringLiteral("03/14/2024 03:30 PM"));
    EXPECT_EQ(r.CompleteTime, QStringLiteral("90"));
    EXPECT_EQ(r.TimeOnSite, QStringLiteral("03:30 PM"));
    EXPECT_EQ(r.Description, QStringLiteral("Room too hot"));
    EXPECT_EQ(r.Action, QStringLiteral("Reset the thermostat"));
    EXPECT_EQ(r.Status, QStringLiteral("I"));
    EXPECT_EQ(r.CasioString, e.CasioString);
    EXPECT_EQ(r.Comments, e.Comments);
    EXPECT_EQ(r.LastUpdateDate, e.LastUpdateDate);
    EXPECT_EQ(r.LastUpdateUser, me());
    EXPECT_EQ(r.Complete, 1);
    EXPECT_TRUE(r.Chargeable);

    // A part taken on it: the record's work order and employee, the part's price.
    clsPartsUsed part;
    part.PartNo = QStringLiteral("blt-a42");
    part.EventID = e.EventID;
    part.qty = 2;
    part.qtycost = 999;
    ASSERT_TRUE(part.Add()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT partno || '|' || workreqno || '|' || employeeid || '|' || qtycost "
                                 "FROM partsused")),
              QStringLiteral("BLT-A42|100|1001|19.2000"));

    // The check accepts it.
    e.ShowError = QStringLiteral("Y");
    ASSERT_TRUE(e.Check()) << test::ShownMessages();
    EXPECT_EQ(e.Status, QStringLiteral("V"));
    EXPECT_EQ(e.Comments, QStringLiteral("Record is valid."));
    EXPECT_EQ(e.ShowError, QStringLiteral("N"));
    EXPECT_EQ(one(QStringLiteral("SELECT status || '|' || comments || '|' || tr_token(lastupdatedate) FROM event")),
              QStringLiteral("V|Record is valid.|") + e.LastUpdateDate);

    // The copy read before the check holds the old token: its save is refused.
    r.Action = QStringLiteral("Overwritten");
    EXPECT_FALSE(r.Save());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50001);
    EXPECT_EQ(one(QStringLiteral("SELECT status || '|' || action FROM event")), QStringLiteral("V|Reset the thermostat"));

    // An edit takes the record back to "I": it must be checked again.
    e.Action = QStringLiteral("Reset the thermostat, cleaned the coil");
    ASSERT_TRUE(e.Save()) << test::ShownMessages();
    EXPECT_EQ(e.Status, QStringLiteral("I"));
    EXPECT_EQ(one(QStringLiteral("SELECT status || '|' || action FROM event")),
              QStringLiteral("I|Reset the thermostat, cleaned the coil"));
    // Not validated, it cannot be committed.
    EXPECT_FALSE(e.SaveToHistory());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50002);

    // Checked again it is valid; recalled it is "I" again, and is checked anew.
    ASSERT_TRUE(e.Check());
    ASSERT_EQ(e.Status, QStringLiteral("V"));
    ASSERT_TRUE(facade.RecallEventData(QString::number(e.EventID)));
    EXPECT_EQ(one(QStringLiteral("SELECT status FROM event")), QStringLiteral("I"));
    e = loaded(e.EventID);
    ASSERT_TRUE(e.Check());
    ASSERT_EQ(e.Status, QStringLiteral("V"));

    // A second record of the same work order, valid too.
    clsEvent second = workOn();
    second.EmployeeID = QStringLiteral("1003");
    second.CompleteDate = QStringLiteral("03/15/2024 10:00 AM");
    second = added(second);
    ASSERT_TRUE(second.Check());
    ASSERT_EQ(second.Status, QStringLiteral("V"));

    // The first commit: its history row, its part moved; the work order stays open.
    ASSERT_TRUE(e.SaveToHistory()) << test::ShownMessages();
    EXPECT_EQ(db().query(QStringLiteral("SELECT eventid, workreqno, employeeid, completedate, completetime, timeonsite, "
                                        "problem, solution, lastupdateuser FROM workhistory")),
              QStringList{QStringLiteral("%1|100|1001|2024-03-14 15:30:00|90|15:30:00|Room too hot|"
                                         "Reset the thermostat, cleaned the coil|%2")
                              .arg(e.EventID)
                              .arg(me())});
    EXPECT_EQ(one(QStringLiteral("SELECT (u.eventid IS NULL) || '|' || h.eventid FROM partsused u "
                                 "JOIN workhistory h ON h.workhistoryid = u.workhistoryid")),
              QStringLiteral("true|%1").arg(e.EventID));
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(eventid::text, ',') FROM event")), QString::number(second.EventID));
    EXPECT_EQ(one(QStringLiteral("SELECT status FROM workrequest WHERE majorlocid = 'MAIN' AND workreqno = '100'")),
              QStringLiteral("O"));

    // The last record's commit closes the work order with its work date.
    ASSERT_TRUE(second.SaveToHistory()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM event")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("SELECT status || '|' || completedate FROM workrequest "
                                 "WHERE majorlocid = 'MAIN' AND workreqno = '100'")),
              QStringLiteral("C|2024-03-15 10:00:00"));
    // Shown: the stale save and the commit of a record not validated.
    EXPECT_EQ(messages().size(), 2) << test::ShownMessages();
}

// What the check finds in a record whose fields were changed since it was
// read: it checks what it was sent, not what was stored before.
struct Finding {
    std::string name;
    std::function<void(clsEvent&)> edit;
    QString status;
    QString comments;
};

void PrintTo(const Finding& f, std::ostream* os) { *os << f.name; }

class CheckFindings : public EventDb, public ::testing::WithParamInterface<Finding> {};

TEST_P(CheckFindings, AreTheRecordsStatusAndComments) {
    clsEvent e = added(workOn());
    GetParam().edit(e);
    e.ShowError = QStringLiteral("N");
    // An invalid record is a check that ran all the same.
    ASSERT_TRUE(e.Check()) << test::ShownMessages();
    EXPECT_EQ(e.Status, GetParam().status);
    EXPECT_EQ(e.Comments, GetParam().comments);
    EXPECT_EQ(one(QStringLiteral("SELECT status || '|' || comments FROM event")),
              GetParam().status + QLatin1Char('|') + GetParam().comments);
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckFindings,
    ::testing::Values(
        Finding{"valid", [](clsEvent&) {}, QStringLiteral("V"), QStringLiteral("Record is valid.")},
        Finding{"noWorkOrder", [](clsEvent& e) { e.WorkReqNo.clear(); }, QStringLiteral("I"),
                QStringLiteral("The work order number is missing.")},
        Finding{"deletedWorkOrder", [](clsEvent& e) { e.WorkReqNo = QStringLiteral("103"); }, QStringLiteral("I"),
                QStringLiteral("Work order 103 has been deleted.")},
        Finding{"workDateInTheFuture",
                [](clsEvent& e) {
                    e.CompleteDate = QDate::currentDate().addDays(2).toString(QStringLiteral("MM/dd/yyyy "));
                },
                QStringLiteral("I"), QStringLiteral("The work date is in the future.")},
        Finding{"nothingFilledIn",
                [](clsEvent& e) {
                    e.WorkReqNo.clear();
                    e.EmployeeID = QStringLiteral("  ");
                    e.CompleteDate.clear();
                },
                QStringLiteral("I"),
                QStringLiteral("The work order number is missing. The employee is missing. The work date is missing.")}),
    CaseName());

// ---------------------------------------------------------------------------
// Writes the database refuses.

enum class Write { Save, Check, Delete };
enum class Flaw { MissingRecord, NoToken, StaleToken };

class RefusedWrites : public EventDb, public ::testing::WithParamInterface<std::tuple<Write, Flaw>> {};

TEST_P(RefusedWrites, LeaveTheRecordsAsTheyWere) {
    const auto [write, flaw] = GetParam();
    const int id = stored(QStringLiteral("MAIN"), QStringLiteral("I"), me());
    clsEvent e;
    e.EventID = flaw == Flaw::MissingRecord ? 999 : id;
    // Read or not, the statement ran: the record counts as loaded.
    ASSERT_TRUE(e.Load());
    ASSERT_TRUE(e.isLoaded());
    if (flaw == Flaw::NoToken)
        e.LastUpdateDate.clear();
    if (flaw == Flaw::StaleToken)
        db().exec(QStringLiteral("UPDATE event SET lastupdatedate = lastupdatedate + interval '1 second'"));
    const QString before = eventRow(id);
    e.Action = QStringLiteral("Changed");
    e.ShowError = QStringLiteral("Y");
    bool done = true;
    switch (write) {
    case Write::Save: done = e.Save(false); break;
    case Write::Check: done = e.Check(false); break;
    case Write::Delete: done = e.Delete(false); break;
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(OdbcConnectionInfo.NativeError, flaw == Flaw::MissingRecord ? 50004 : 50001);
    EXPECT_EQ(eventRow(id), before);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM event")), QStringLiteral("1"));
    // The refusal is shown whatever the caller asked.
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(e.isLoaded());
}

std::string refusedWriteName(const ::testing::TestParamInfo<std::tuple<Write, Flaw>>& p) {
    static const char* const writes[] = {"save", "check", "delete"};
    static const char* const flaws[] = {"missingRecord", "noToken", "staleToken"};
    return std::string(writes[int(std::get<0>(p.param))]) + "_" + flaws[int(std::get<1>(p.param))];
}

INSTANTIATE_TEST_SUITE_P(Flaws, RefusedWrites,
                         ::testing::Combine(::testing::Values(Write::Save, Write::Check, Write::Delete),
                                            ::testing::Values(Flaw::MissingRecord, Flaw::NoToken, Flaw::StaleToken)),
                         refusedWriteName);

TEST_F(EventDb, AnotherUsersRecordIsRefusedUntilTakenOver) {
    clsEvent mine = added(workOn(QStringLiteral("101")));
    actAsOther();
    clsEvent theirs = loaded(mine.EventID);
    const QString before = eventRow(mine.EventID);
    theirs.Action = QStringLiteral("Not mine to change");
    theirs.ShowError = QStringLiteral("Y");
    EXPECT_FALSE(theirs.Save());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_FALSE(theirs.Check());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_FALSE(theirs.Delete());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_EQ(eventRow(mine.EventID), before);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("Work activity record %1 belongs to %2;")
                                                  .arg(mine.EventID)
                                                  .arg(me())))
        << messages().first().toStdString();

    // Anyone may take a record over; then it is theirs to change.
    ASSERT_TRUE(facade.TakeOwnership(mine.EventID, true)) << test::ShownMessages();
    ASSERT_TRUE(theirs.Save()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT lastupdateuser || '|' || action FROM event")),
              otherLogin() + QStringLiteral("|Not mine to change"));
    ASSERT_TRUE(theirs.Check()) << test::ShownMessages();
    EXPECT_EQ(theirs.Status, QStringLiteral("V"));

    // The former owner is refused now.
    actAsMe();
    mine = loaded(mine.EventID);
    mine.Action = QStringLiteral("Mine again");
    EXPECT_FALSE(mine.Save());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_FALSE(mine.SaveToHistory());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);

    actAsOther();
    ASSERT_TRUE(theirs.Delete()) << test::ShownMessages();
    EXPECT_FALSE(theirs.isLoaded());
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM event")), QStringLiteral("0"));
}

// Who may change a record of which owner. The handhelds' records belong to
// "DBO", which the administrator login (a setting) may change as its own.
struct OwnerCase {
    std::string name;
    QString owner;         // "<me>": the program's login in upper case; a null text: no owner
    bool callerIsAdmin;    // the setting names the program's login
    bool allowed;
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class OwnerRule : public EventDb, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(OwnerRule, DecidesWhoMayChangeTheRecord) {
    const OwnerCase& c = GetParam();
    if (c.callerIsAdmin)
        db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) "
                                 "VALUES ('TR', 'Administrator Login', '%1')")
                      .arg(me().toUpper()));
    const QString owner = c.owner == QLatin1String("<me>") ? me().toUpper() : c.owner;
    clsEvent e = loaded(stored(QStringLiteral("MAIN"), QStringLiteral("I"), owner));
    e.Action = QStringLiteral("Changed");
    EXPECT_EQ(e.Save(), c.allowed) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT coalesce(action, '-') || '|' || coalesce(lastupdateuser, '-') FROM event")),
              c.allowed ? QStringLiteral("Changed|") + me()
                        : QStringLiteral("-|") + (owner.isNull() ? QStringLiteral("-") : owner));
}

INSTANTIATE_TEST_SUITE_P(
    Owners, OwnerRule,
    ::testing::Values(OwnerCase{"ownRecordInOtherLetterCase", QStringLiteral("<me>"), false, true},
                      OwnerCase{"handheldRecordForTheAdministrator", QStringLiteral("dbo"), true, true},
                      OwnerCase{"handheldRecordForAnyoneElse", QStringLiteral("DBO"), false, false},
                      OwnerCase{"anotherUsersRecordForTheAdministrator", QStringLiteral("alice"), true, false},
                      OwnerCase{"recordWithoutOwner", QString(), false, false}),
    CaseName());

// Without an id the recall takes back the caller's own validated records at
// the caller's sites, and leaves everyone else's valid.
TEST_F(EventDb, RecallWithoutAnIdTakesBackOnlyTheCallersOwnRecords) {
    const int mineValid = stored(QStringLiteral("MAIN"), QStringLiteral("V"), me());
    const int theirsValid = stored(QStringLiteral("MAIN"), QStringLiteral("V"), otherLogin());
    const int mineUnchecked = stored(QStringLiteral("MAIN"), QStringLiteral("I"), me());
    const int mineElsewhere = stored(QStringLiteral("NORTH"), QStringLiteral("V"), me());
    const QString untouched = eventRow(mineUnchecked);

    const QStringList sent = loggedStatements([] {
        EXPECT_TRUE(OdbcExecute(OdbcConnectionInfo, QStringLiteral("exec updEventRecall Null"), true));
        OdbcFreeStatement(OdbcConnectionInfo);
    });
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec updEventRecall Null")});
    EXPECT_EQ(db().query(QStringLiteral("SELECT eventid, status, lastupdateuser FROM event ORDER BY eventid")),
              (QStringList{QStringLiteral("%1|I|%2").arg(mineValid).arg(me()),
                           QStringLiteral("%1|V|%2").arg(theirsValid).arg(otherLogin()),
                           QStringLiteral("%1|I|%2").arg(mineUnchecked).arg(me()),
                           QStringLiteral("%1|V|%2").arg(mineElsewhere).arg(me())}));
    EXPECT_EQ(eventRow(mineUnchecked), untouched);
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

TEST_F(EventDb, AWriteAtASiteOutsideTheUsersLocationsIsRefused) {
    const int north = stored(QStringLiteral("NORTH"), QStringLiteral("V"), me());
    gMajorLocID = QStringLiteral("NORTH");
    clsEvent e = loaded(north);  // reading is no change
    const QString before = eventRow(north);
    e.ShowError = QStringLiteral("Y");
    EXPECT_FALSE(e.Save());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_FALSE(e.Check());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_FALSE(e.SaveToHistory());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_FALSE(e.Delete());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_EQ(eventRow(north), before);

    clsEvent fresh = workOn();
    EXPECT_FALSE(fresh.Add());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    clsPartsUsed part;
    part.PartNo = QStringLiteral("FLT-1");
    part.WorkReqNo = QStringLiteral("100");
    part.qty = 1;
    EXPECT_FALSE(part.Add());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM event")), QStringLiteral("1"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partsused")), QStringLiteral("0"));
}

TEST_F(EventDb, ACodeNotOnFileIsNamedInTheScreensWords) {
    clsEvent e = workOn();
    e.EmployeeID = QStringLiteral("9999");
    EXPECT_FALSE(e.Add());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50002);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QLatin1String("Employee \"9999\" is not on file at MAIN.")))
        << messages().first().toStdString();
    // A new record is unchecked, whatever status the caller chose.
    e = workOn();
    e.Status = QStringLiteral("V");
    EXPECT_FALSE(e.Add());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50002);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM event")), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Parts used.

QString partRow(int id) {
    return one(QStringLiteral("SELECT concat_ws('|', partno, employeeid, workreqno, dateused, qty, qtycost, eventid, "
                              "workhistoryid, lastupdateuser) FROM partsused WHERE partsusedid = %1")
                   .arg(id));
}

TEST_F(EventDb, APartUsedIsBookedChangedAndDeletedAtThePartsPrice) {
    clsPartsUsed p;
    p.PartNo = QStringLiteral("flt-1");
    p.WorkReqNo = QStringLiteral("100");
    p.EmployeeID = QStringLiteral("1003");
    p.dateused = QStringLiteral("03/14/2024");
    p.qty = 2;
    p.qtycost = 1;  // the cost is the database's
    p.LastUpdateUser = QStringLiteral("SOMEONE");
    ASSERT_TRUE(p.Add()) << test::ShownMessages();
    EXPECT_TRUE(p.isLoaded());
    EXPECT_EQ(p.partsusedid, 1);
    EXPECT_EQ(p.LastUpdateDate, one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM partsused")));
    EXPECT_EQ(p.LastUpdateUser, me());
    EXPECT_EQ(partRow(1), QStringLiteral("FLT-1|1003|100|2024-03-14|2|25.0000|") + me());

    // Saved without a read: a new quantity costs the part's price times it.
    const QString first = p.LastUpdateDate;
    p.qty = 3;
    ASSERT_TRUE(p.Save()) << test::ShownMessages();
    EXPECT_NE(p.LastUpdateDate, first);
    EXPECT_EQ(partRow(1), QStringLiteral("FLT-1|1003|100|2024-03-14|3|37.5000|") + me());

    // A change of anything else keeps the cost that was booked.
    db().exec(QStringLiteral("UPDATE parts SET cost = 20 WHERE majorlocid = 'MAIN' AND partno = 'FLT-1'"));
    p.dateused = QStringLiteral("03/15/2024");
    ASSERT_TRUE(p.Save()) << test::ShownMessages();
    EXPECT_EQ(partRow(1), QStringLiteral("FLT-1|1003|100|2024-03-15|3|37.5000|") + me());

    // Read back into a record of its own.
    clsPartsUsed r;
    r.partsusedid = 1;
    ASSERT_TRUE(r.Load());
    EXPECT_TRUE(r.isLoaded());
    EXPECT_EQ(r.PartNo, QStringLiteral("FLT-1"));
    EXPECT_EQ(r.MajorlocID, QStringLiteral("MAIN"));
    EXPECT_EQ(r.EmployeeID, QStringLiteral("1003"));
    EXPECT_EQ(r.WorkReqNo, QStringLiteral("100"));
    EXPECT_EQ(r.dateused, QStringLiteral("03/15/2024"));
    EXPECT_EQ(r.qty, 3);
    EXPECT_DOUBLE_EQ(r.qtycost, 37.5);
    EXPECT_EQ(r.EventID, 0);
    EXPECT_EQ(r.WorkHistoryID, 0);
    EXPECT_EQ(r.LastUpdateDate, p.LastUpdateDate);
    EXPECT_EQ(r.LastUpdateUser, me());

    // A delete with a token read before the last change is refused.
    clsPartsUsed stale = r;
    stale.LastUpdateDate = first;
    EXPECT_FALSE(stale.Delete());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50001);
    EXPECT_FALSE(stale.isLoaded());
    ASSERT_TRUE(r.Delete()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partsused")), QStringLiteral("0"));

    // A part used that does not exist (any more) leaves the record as it was.
    clsPartsUsed missing;
    missing.partsusedid = 1;
    missing.PartNo = QStringLiteral("kept");
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(missing.PartNo, QStringLiteral("kept"));
    EXPECT_FALSE(missing.isLoaded());
}

TEST_F(EventDb, APartUsedIsDeletedFromItsIdAloneAtItsOwnSite) {
    clsPartsUsed p;
    p.PartNo = QStringLiteral("FLT-1");
    p.WorkReqNo = QStringLiteral("100");
    p.qty = 1;
    ASSERT_TRUE(p.Add());
    gMajorLocID = QStringLiteral("NORTH");
    db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("NORTH")});
    clsPartsUsed byId;
    byId.partsusedid = p.partsusedid;
    EXPECT_FALSE(byId.Delete());  // not NORTH's
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50004);
    gMajorLocID = QStringLiteral("MAIN");
    EXPECT_TRUE(byId.Delete()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partsused")), QStringLiteral("0"));
}

// A part booked on a history record (the history's parts editor) takes that
// record's work order and employee.
TEST_F(EventDb, APartUsedOnAHistoryRecordTakesItsWorkOrderAndEmployee) {
    const QString history = one(QStringLiteral("INSERT INTO workhistory (majorlocid, workreqno, employeeid) "
                                               "VALUES ('MAIN', '101', '1003') RETURNING workhistoryid"));
    clsPartsUsed p;
    p.PartNo = QStringLiteral("BLT-A42");
    p.WorkHistoryID = history.toInt();
    p.qty = 1;
    ASSERT_TRUE(p.Add()) << test::ShownMessages();
    EXPECT_EQ(partRow(p.partsusedid),
              QStringLiteral("BLT-A42|1003|101|%1|1|9.6000|%2|%3")
                  .arg(one(QStringLiteral("SELECT current_date")), history, me()));
}

// A change of a part used is checked as a new one is.
struct PartChange {
    std::string name;
    std::function<void(clsPartsUsed&, int otherRecord)> edit;
    int nativeError;
};

void PrintTo(const PartChange& c, std::ostream* os) { *os << c.name; }

class PartChanges : public EventDb, public ::testing::WithParamInterface<PartChange> {};

TEST_P(PartChanges, AreRefusedAndTheRowKept) {
    const int onRecord = stored(QStringLiteral("MAIN"), QStringLiteral("I"), me());
    const int otherRecord = stored(QStringLiteral("MAIN"), QStringLiteral("I"), me(), QStringLiteral("101"));
    clsPartsUsed p;
    p.PartNo = QStringLiteral("BLT-A42");
    p.EventID = onRecord;
    p.qty = 2;
    ASSERT_TRUE(p.Add()) << test::ShownMessages();
    const int id = p.partsusedid;
    const QString before = partRow(id);
    GetParam().edit(p, otherRecord);
    EXPECT_FALSE(p.Save());
    EXPECT_EQ(OdbcConnectionInfo.NativeError, GetParam().nativeError);
    EXPECT_EQ(partRow(id), before);
    EXPECT_EQ(messages().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartChanges,
    ::testing::Values(
        PartChange{"zeroQuantity", [](clsPartsUsed& p, int) { p.qty = 0; }, 50002},
        PartChange{"partNotKeptAtTheSite", [](clsPartsUsed& p, int) { p.PartNo = QStringLiteral("NOPE-1"); }, 50002},
        PartChange{"employeeUnknownAtTheSite", [](clsPartsUsed& p, int) { p.EmployeeID = QStringLiteral("2001"); },
                   50002},
        PartChange{"deletedWorkOrder",
                   [](clsPartsUsed& p, int) {
                       p.EventID = 0;
                       p.WorkReqNo = QStringLiteral("103");
                   },
                   50002},
        PartChange{"recordOfAnotherWorkOrder",
                   [](clsPartsUsed& p, int other) {
                       p.WorkReqNo = QStringLiteral("100");
                       p.EventID = other;
                   },
                   50002},
        PartChange{"onARecordAndAHistoryRecordAtOnce", [](clsPartsUsed& p, int) { p.WorkHistoryID = 1; }, 50002},
        PartChange{"noToken", [](clsPartsUsed& p, int) { p.LastUpdateDate.clear(); }, 50001},
        PartChange{"staleToken",
                   [](clsPartsUsed& p, int) {
                       db().exec(QStringLiteral("UPDATE partsused SET lastupdatedate = lastupdatedate + "
                                                "interval '1 second'"));
                       p.qty = 3;
                   },
                   50001},
        PartChange{"missingRow", [](clsPartsUsed& p, int) { p.partsusedid = 999; }, 50004}),
    CaseName());

} // namespace
