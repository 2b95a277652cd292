// The work order record against the real database: the call text of every
// operation, a work order's life from its creation to its re-opening, the
// writes the database refuses (a missing row, a missing or stale token, a
// site outside the user's locations, a field the site's service requests
// require), deleting and re-opening as the security administrator only,
// creation by class code here and at every site, and the notes.

#include "LoginSession.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/modPrivileged.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "workorders/clsWorkRequest.h"

#include <functional>
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <utility>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

const QString kAdminPassword = QStringLiteral("S3c'admin");

QString adminLogin() { return (db().name() + QStringLiteral("_tradmin")).toLower(); }

QString one(const QString& sql) { return db().query(sql).value(0); }

// Every statement of a call as the SQL log received it (error lines left out).
QStringList loggedStatements(const std::function<void()>& call) {
    return test::LoggedTexts(call).filter(QRegularExpression(QStringLiteral("^exec ")));
}

QStringList messages() { return test::MessageTexts(); }

// Two sites. MAIN asks service requests for a phone number. At MAIN,
// work order 100 is open with an open work activity record and two notes,
// 101 is hidden. Class code INFPUMP has two active items and a deleted one
// at MAIN and one item at NORTH, each standing in its own site's area.
const char* const kFixture = R"sql(
TRUNCATE note, partsused, event, workrequest, workrequestcounter, qrtsetting RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO minorloc (majorlocid, minorlocid) VALUES ('MAIN', 'ER'), ('MAIN', 'ICU'), ('NORTH', 'WARD')
    ON CONFLICT DO NOTHING;
INSERT INTO department (departmentid) VALUES ('ENG') ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid) VALUES ('HVAC'), ('BIOMED') ON CONFLICT DO NOTHING;
INSERT INTO utilitycode (utilitycodeid) VALUES ('ELEC') ON CONFLICT DO NOTHING;
INSERT INTO workclass (workclassid) VALUES ('REP') ON CONFLICT DO NOTHING;
INSERT INTO priority (priorityid) VALUES ('1') ON CONFLICT DO NOTHING;
INSERT INTO worktype (worktypeid) VALUES ('CM') ON CONFLICT DO NOTHING;
INSERT INTO vendor (vendorno, name) VALUES ('V1', 'Acme Controls') ON CONFLICT DO NOTHING;
INSERT INTO costcenter (majorlocid, costcenterid, description) VALUES ('MAIN', 'CC1', 'Emergency')
    ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
    ('MAIN', '1001', 'O''Brien', 'Patrick'), ('NORTH', '2001', 'Fraser', 'Ian') ON CONFLICT DO NOTHING;
INSERT INTO classcode (classcodeid, description, workgroupid) VALUES ('INFPUMP', 'Infusion pump', 'BIOMED'),
    ('SPARE', 'Nothing of it', NULL) ON CONFLICT DO NOTHING;
INSERT INTO equipment (majorlocid, equipmentid, classcodeid, status, minorlocid, physlocation, assignto) VALUES
    ('MAIN', 'IP-1', 'INFPUMP', 'A', 'ICU', 'Bed 4', NULL),
    ('MAIN', 'IP-2', 'INFPUMP', 'A', NULL, NULL, NULL),
    ('MAIN', 'IP-3', 'INFPUMP', 'D', NULL, NULL, NULL),
    ('NORTH', 'IP-9', 'INFPUMP', 'A', 'WARD', 'Ward 2', '2001')
    ON CONFLICT (majorlocid, equipmentid) DO UPDATE SET status = excluded.status;
INSERT INTO qrtsetting (majorlocid, fieldname, visible, required, userlabel) VALUES
    ('MAIN', 'REQPHONE', 1, 1, 'Call-back number'), ('MAIN', 'EMAIL', 0, 1, 'E-mail');
INSERT INTO workrequestcounter (majorlocid, lastnumber) VALUES ('MAIN', 101);
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, workgroupid, hidden, requestorname, description)
VALUES ('MAIN', '100', '2024-03-14 09:05:30', 'O', 'HVAC', 0, 'Ellen Shaw', 'Room too hot'),
       ('MAIN', '101', '2024-03-15 10:00:00', 'O', 'HVAC', 1, 'Rita Osei', 'Ceiling tiles');
INSERT INTO event (majorlocid, workreqno, status, lastupdateuser) VALUES ('MAIN', '100', 'I', 'alice');
INSERT INTO note (majorlocid, workreqno, description, createdate, createdby) VALUES
    ('MAIN', '100', 'Called the requestor', '2024-03-14 10:00', 'clerk1'),
    ('MAIN', '100', 'Parts on order', '2024-03-15 11:30', 'clerk2');
)sql";

class WorkRequestDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool made = false;
        if (!std::exchange(made, true))
            db().createLogin(QStringLiteral("tradmin"), kAdminPassword, true);
    }

    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        // The program's login is a plain user of MAIN alone.
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 0;
        SetSecurityAdmin(adminLogin());
        gSecurityAdminPassword = kAdminPassword;
        prompts().clear();
    }

    static QString status(const QString& number, const QString& site = QStringLiteral("MAIN")) {
        return one(QStringLiteral("SELECT status FROM workrequest WHERE majorlocid = '%1' AND workreqno = '%2'")
                       .arg(site, number));
    }

    // A record of a stored work order, read as the screens read it.
    static clsWorkRequest loaded(const QString& number, quint8 hidden = 0) {
        clsWorkRequest w;
        w.WorkReqNo = number;
        w.Hidden = hidden;
        EXPECT_TRUE(w.Load(true)) << number.toStdString();
        return w;
    }
};

// ---------------------------------------------------------------------------
// Call texts, as the record spells them.

struct CallCase {
    const char* name;
    std::function<void()> call;
    QString text;
};

class WorkRequestCallTexts : public WorkRequestDb, public ::testing::WithParamInterface<CallCase> {};

TEST_P(WorkRequestCallTexts, AreSpelledAsTheDatabaseInterfaceSays) {
    const QStringList sent = loggedStatements(GetParam().call);
    ASSERT_FALSE(sent.isEmpty());
    // Save, Assign and Delete need a record read first: their text is the last.
    EXPECT_EQ(sent.last(), GetParam().text);
}

// A template whose texts show every rule: an apostrophe doubled, blanks as
// Null, blanks at the ends trimmed.
void fillTemplate(clsWorkRequest& w) {
    w.DepartmentID = QStringLiteral("ENG");
    w.workgroupid = QStringLiteral(" HVAC ");
    w.Status = QString();
    w.minorlocid = QStringLiteral("ER");
    w.EquipmentID = QStringLiteral("   ");
    w.CostCenterID = QStringLiteral("CC1");
    w.Location = QStringLiteral("Room 12, O'Neill wing");
    w.requestorname = QStringLiteral("Ann O'Hara");
    w.Email = QStringLiteral("ann@example.org");
    w.RequestorPhone = QStringLiteral("x1234");
    w.PMDueDate = QStringLiteral("03/20/2024");
    w.Description = QStringLiteral("  Leaking tap  ");
    w.SystemId = QStringLiteral("ELEC");
    w.SubSystemId = QStringLiteral("REP");
    w.PM = true;
    w.Printed = 1;
    w.AssignTo = QStringLiteral("1001");
    w.VendorNo = QStringLiteral("V1");
    w.Priority = QStringLiteral("1");
    w.WorkType = QStringLiteral("CM");
    w.PONumber = QStringLiteral("PO-7");
    w.EstCompleteDate = QStringLiteral("04/01/2024");
    w.EstHours = 2.5;
    w.EstLaborCost = 120;
    w.EstPartsCost = 12.3456;
    w.CapitalProj = 1;
    w.reqdatetime = QStringLiteral("03/14/2024 09:05:30 AM");
}

INSTANTIATE_TEST_SUITE_P(
    Operations, WorkRequestCallTexts,
    ::testing::Values(
        CallCase{"load_trimmed_number",
                 [] {
                     clsWorkRequest w;
                     w.WorkReqNo = QStringLiteral("  100 ");
                     w.Load(true);
                 },
                 QStringLiteral("exec retWorkRequest @workreqno ='100', @majorlocid ='MAIN', @hidden =0")},
        CallCase{"load_hidden_apostrophe",
                 [] {
                     clsWorkRequest w;
                     w.WorkReqNo = QStringLiteral("O'1");
                     w.Hidden = 1;
                     w.Load(false);
                 },
                 QStringLiteral("exec retWorkRequest @workreqno ='O''1', @majorlocid ='MAIN', @hidden =1")},
        CallCase{
            "save",
            [] {
                clsWorkRequest w;
                w.WorkReqNo = QStringLiteral("100");
                w.Load(true);
                fillTemplate(w);
                w.CompleteDate = QStringLiteral(" ");
                w.LastUpdateDate = QStringLiteral("2024-03-14 09:05:30.123");
                w.LastUpdateUser = QStringLiteral("CLERK1");
                w.Save(true, false);
            },
            QStringLiteral(
                "exec updWorkRequest @workreqno ='100', @majorlocid ='MAIN', @departmentid ='ENG', "
                "@workgroupid ='HVAC', @status =Null, @minorlocid ='ER', @equipmentid =Null, @costcenterid ='CC1', "
                "@location ='Room 12, O''Neill wing', @requestorname ='Ann O''Hara', @email ='ann@example.org', "
                "@requestorphone ='x1234', @instructionno =Null, @pmduedate ='03/20/2024', "
                "@description ='Leaking tap', @buildingid =Null, @floorid =Null, @systemid ='ELEC', "
                "@subsystemid ='REP', @pm =1,@lastupdatedate ='2024-03-14 09:05:30.123', "
                "@lastupdateuser ='CLERK1', @printed =1, @assignto ='1001', @vendorno='V1', @priority ='1', "
                "@worktype ='CM', @hidden =0, @ponumber='PO-7', @estcompletedate='04/01/2024', @esthours=2.5, "
                "@estlaborcost=120, @estpartscost=12.3456, @capitalproj =1, @bypassqrtsettings=1, "
                "@reqdatetime ='03/14/2024 09:05:30 AM', @completedate =Null")},
        CallCase{"add",
                 [] {
                     clsWorkRequest w;
                     fillTemplate(w);
                     w.Add(false, false, false);
                 },
                 QStringLiteral(
                     "exec addWorkRequest @majorlocid ='MAIN', @departmentid ='ENG', @workgroupid ='HVAC', "
                     "@status =Null, @minorlocid ='ER', @equipmentid =Null, @costcenterid ='CC1', "
                     "@location ='Room 12, O''Neill wing', @requestorname ='Ann O''Hara', @email ='ann@example.org', "
                     "@requestorphone ='x1234', @instructionno =Null, @pmduedate ='03/20/2024', "
                     "@description ='Leaking tap', @buildingid =Null, @floorid =Null, @systemid ='ELEC', "
                     "@subsystemid ='REP', @pm =1,@printed=1, @assignto='1001', @vendorno='V1', @priority='1', "
                     "@worktype='CM', @ponumber='PO-7', @estcompletedate='04/01/2024', @esthours=2.5, "
                     "@estlaborcost=120, @estpartscost=12.3456, @hidden =0, @CapitalProj =1, @systemgenerated=0, "
                     "@bypassqrtsettings=0, @reqdatetime='03/14/2024 09:05:30 AM'")},
        CallCase{"add_by_class_code",
                 [] {
                     clsWorkRequest w;
                     fillTemplate(w);
                     w.Status = QStringLiteral("N");
                     w.Printed = 0;
                     w.PM = false;
                     w.AddByClassCode(QStringLiteral("INFPUMP "), true, true, false);
                 },
                 QStringLiteral(
                     "exec sp_addclasscoderequests @classcodeid ='INFPUMP', @majorlocid ='MAIN', "
                     "@departmentid ='ENG', @workgroupid ='HVAC', @status ='N', @minorlocid ='ER', "
                     "@costcenterid ='CC1', @location ='Room 12, O''Neill wing', @requestorname ='Ann O''Hara', "
                     "@email ='ann@example.org', @requestorphone ='x1234', @instructionno =Null, "
                     "@pmduedate ='03/20/2024', @description ='Leaking tap', @buildingid =Null, @floorid =Null, "
                     "@systemid ='ELEC', @subsystemid ='REP', @pm =0,@printed=0, @assignto='1001', @priority='1', "
                     "@worktype='CM', @hidden =0, @CapitalProj =1, @systemgenerated=1, @usemajorlocid=1")},
        CallCase{
            "add_by_class_code_everywhere",
            [] {
                clsWorkRequest w;
                w.AddByClassCode(QStringLiteral("INFPUMP"), false, false, false);
            },
            QStringLiteral("exec sp_addclasscoderequests @classcodeid ='INFPUMP', @majorlocid ='MAIN', "
                           "@departmentid =Null, @workgroupid =Null, @status =Null, @minorlocid =Null, "
                           "@costcenterid =Null, @location =Null, @requestorname =Null, @email =Null, "
                           "@requestorphone =Null, @instructionno =Null, @pmduedate =Null, @description =Null, "
                           "@buildingid =Null, @floorid =Null, @systemid =Null, @subsystemid =Null, @pm =0,@printed=0, "
                           "@assignto=Null, @priority=Null, @worktype=Null, @hidden =0, @CapitalProj =0, "
                           "@systemgenerated=0, @usemajorlocid=0")},
        CallCase{"notes",
                 [] {
                     clsWorkRequest w;
                     w.WorkReqNo = QStringLiteral("100");
                     w.getNotes(false);
                 },
                 QStringLiteral("exec retworkrequestnotes @workreqno ='100', @majorlocid ='MAIN'")},
        CallCase{"assign_unassigned",
                 [] {
                     clsWorkRequest w;
                     w.WorkReqNo = QStringLiteral("100");
                     w.Load(true);
                     w.workgroupid = QStringLiteral("BIOMED");
                     w.AssignTo = QString();
                     w.LastUpdateDate = QStringLiteral("2024-03-14 09:05:30.123");
                     w.Assign(true);
                 },
                 QStringLiteral("exec sp_assignworkrequest @workreqno ='100', @majorlocid ='MAIN', "
                                "@workgroupid ='BIOMED', @assignto =Null, "
                                "@lastupdatedate ='2024-03-14 09:05:30.123'")},
        CallCase{"delete_own_site",
                 [] {
                     // The record's own site, not the current one.
                     clsWorkRequest w;
                     w.WorkReqNo = QStringLiteral("100");
                     w.Load(true);
                     w.MajorlocID = QStringLiteral("NORTH");
                     w.LastUpdateDate = QStringLiteral("2024-03-14 09:05:30.123");
                     w.Delete(false);
                 },
                 QStringLiteral("exec delWorkRequest @workreqno ='100', @majorlocid ='NORTH', "
                                "@lastupdatedate ='2024-03-14 09:05:30.123'")},
        CallCase{"reopen_argument",
                 [] {
                     clsWorkRequest w;
                     w.WorkReqNo = QStringLiteral("999");
                     w.ReOpenWorkOrder(QStringLiteral(" 100 "), false);
                 },
                 QStringLiteral("exec sp_reopenworkorder @majorlocid = 'MAIN', @workreqno = '100'")}),
    CaseName());

// ---------------------------------------------------------------------------
// A work order's life.

TEST_F(WorkRequestDb, AddLoadSaveDeleteAndReOpen) {
    clsWorkRequest added;
    fillTemplate(added);
    ASSERT_TRUE(added.Add(false, false, true)) << messages().join(QLatin1Char('\n')).toStdString();
    // The site's next number, its site and token; the login made the change.
    EXPECT_EQ(added.WorkReqNo, QStringLiteral("102"));
    EXPECT_EQ(added.MajorlocID, QStringLiteral("MAIN"));
    EXPECT_EQ(added.LastUpdateUser, db().login());
    EXPECT_EQ(added.LastUpdateDate,
              one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM workrequest WHERE workreqno = '102'")));

    // Read back field by field from its columns.
    clsWorkRequest w = loaded(QStringLiteral("102"));
    EXPECT_TRUE(w.isLoaded());
    EXPECT_EQ(w.MajorlocID, QStringLiteral("MAIN"));
    EXPECT_EQ(w.reqdatetime, QStringLiteral("03/14/2024 09:05:30 AM"));
    EXPECT_EQ(w.DepartmentID, QStringLiteral("ENG"));
    EXPECT_EQ(w.workgroupid, QStringLiteral("HVAC"));
    EXPECT_EQ(w.Status, QStringLiteral("O")); // sent as none: open
    EXPECT_EQ(w.minorlocid, QStringLiteral("ER"));
    EXPECT_EQ(w.EquipmentID, QString());
    EXPECT_EQ(w.CostCenterID, QStringLiteral("CC1"));
    EXPECT_EQ(w.Location, QStringLiteral("Room 12, O'Neill wing"));
    EXPECT_EQ(w.requestorname, QStringLiteral("Ann O'Hara"));
    EXPECT_EQ(w.RequestorPhone, QStringLiteral("x1234"));
    EXPECT_EQ(w.PMDueDate, QStringLiteral("03/20/2024"));
    EXPECT_EQ(w.Description, QStringLiteral("Leaking tap"));
    EXPECT_EQ(w.SystemId, QStringLiteral("ELEC"));
    EXPECT_EQ(w.SubSystemId, QStringLiteral("REP"));
    EXPECT_EQ(w.Age, one(QStringLiteral("SELECT current_date - date '2024-03-14'")));
    EXPECT_TRUE(w.PM);
    EXPECT_EQ(w.Printed, 1);
    EXPECT_EQ(w.AssignTo, QStringLiteral("1001"));
    EXPECT_EQ(w.VendorNo, QStringLiteral("V1"));
    EXPECT_EQ(w.Priority, QStringLiteral("1"));
    EXPECT_EQ(w.WorkType, QStringLiteral("CM"));
    EXPECT_EQ(w.Hidden, 0);
    EXPECT_EQ(w.CapitalProj, 1);
    EXPECT_EQ(w.Email, QStringLiteral("ann@example.org"));
    EXPECT_EQ(w.PONumber, QStringLiteral("PO-7"));
    EXPECT_EQ(w.EstCompleteDate, QStringLiteral("04/01/2024"));
    EXPECT_DOUBLE_EQ(w.EstHours, 2.5);
    EXPECT_DOUBLE_EQ(w.EstLaborCost, 120);
    EXPECT_DOUBLE_EQ(w.EstPartsCost, 12.3456);
    EXPECT_FALSE(w.OpenWorkActivityRecords);
    EXPECT_EQ(w.LastUpdateDate, added.LastUpdateDate);

    // A change, saved with the token read; the new token comes back.
    w.Description = QStringLiteral("Leaking tap, basement");
    w.Hidden = 1;
    ASSERT_TRUE(w.Save(false, true)) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(w.LastUpdateDate, added.LastUpdateDate);
    EXPECT_EQ(one(QStringLiteral("SELECT description || '|' || hidden || '|' || tr_token(lastupdatedate) "
                                 "FROM workrequest WHERE workreqno = '102'")),
              QStringLiteral("Leaking tap, basement|1|") + w.LastUpdateDate);

    // The record that added it still holds the first token: refused.
    added.Description = QStringLiteral("Overwritten");
    EXPECT_FALSE(added.Save(false, false));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50001);
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM workrequest WHERE workreqno = '102'")),
              QStringLiteral("Leaking tap, basement"));

    // Its work starts; deleting it removes the open activity and keeps the row.
    db().exec(QStringLiteral("INSERT INTO event (majorlocid, workreqno, status) VALUES ('MAIN', '102', 'V')"));
    w = loaded(QStringLiteral("102"), 1);
    EXPECT_TRUE(w.OpenWorkActivityRecords);
    ASSERT_TRUE(w.Delete(true)) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(w.isLoaded());
    EXPECT_EQ(status(QStringLiteral("102")), QStringLiteral("D"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM event WHERE workreqno = '102'")), QStringLiteral("0"));
    // Work order 100's activity is untouched.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM event WHERE workreqno = '100'")), QStringLiteral("1"));

    clsWorkRequest fresh;
    ASSERT_TRUE(fresh.ReOpenWorkOrder(QStringLiteral("102"), true)) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(status(QStringLiteral("102")), QStringLiteral("R"));
    EXPECT_FALSE(fresh.isLoaded());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(WorkRequestDb, HiddenOneFindsEveryWorkOrderAndZeroOnlyTheShownOnes) {
    struct Case {
        const char* number;
        quint8 hidden;
        bool found;
    };
    // The editor and the bulk commands read with 1 whatever the work order's
    // own state.
    for (const Case c : {Case{"100", 1, true}, Case{"101", 1, true}, Case{"100", 0, true}, Case{"101", 0, false}}) {
        clsWorkRequest w;
        w.WorkReqNo = QLatin1String(c.number);
        w.Hidden = c.hidden;
        w.Load(true);
        EXPECT_EQ(!w.LastUpdateDate.isEmpty(), c.found) << c.number << " read with hidden " << int(c.hidden);
    }
}

TEST_F(WorkRequestDb, ReOpeningFindsANumberTypedInAnyCaseAndKeepsTheCompletionDate) {
    db().exec(
        QStringLiteral("INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, hidden, completedate) "
                       "VALUES ('MAIN', 'P200', '2024-03-16 08:00', 'C', 0, '2024-03-20 15:00')"));
    ASSERT_TRUE(clsWorkRequest().ReOpenWorkOrder(QStringLiteral("p200"), true))
        << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT status || '|' || to_char(completedate, 'YYYY-MM-DD') FROM workrequest "
                                 "WHERE workreqno = 'P200'")),
              QStringLiteral("R|2024-03-20"));
}

TEST_F(WorkRequestDb, ColumnsStandWhereTheRecordReadsThem) {
    db().exec(QStringLiteral("UPDATE workrequest SET departmentid = 'ENG', systemid = 'ELEC', subsystemid = 'REP', "
                             "vendorno = 'V1', pm = 1 WHERE workreqno = '100'"));
    // By position, as the record reads them: c3 the request date, c4 the
    // department, c22 PM, c23 the system, c24 the subsystem, c36 the vendor,
    // c42 open activity, of 42 columns.
    const QStringList cells =
        db().query(QStringLiteral("SELECT * FROM retworkrequest('100', 'MAIN', 0)")).value(0).split(QLatin1Char('|'));
    ASSERT_EQ(cells.size(), 42);
    EXPECT_EQ(cells[3 - 1], QStringLiteral("03/14/2024 09:05:30 AM"));
    EXPECT_EQ(cells[4 - 1], QStringLiteral("ENG"));
    EXPECT_EQ(cells[22 - 1], QStringLiteral("1"));
    EXPECT_EQ(cells[23 - 1], QStringLiteral("ELEC"));
    EXPECT_EQ(cells[24 - 1], QStringLiteral("REP"));
    EXPECT_EQ(cells[36 - 1], QStringLiteral("V1"));
    EXPECT_EQ(cells[42 - 1], QStringLiteral("1"));
}

// ---------------------------------------------------------------------------
// Writes the database refuses.

TEST_F(WorkRequestDb, NothingIsSentForARecordNeverRead) {
    clsWorkRequest w;
    w.WorkReqNo = QStringLiteral("100");
    const QStringList sent = loggedStatements([&] {
        EXPECT_FALSE(w.Save(true, true));
        EXPECT_FALSE(w.Assign(true));
        EXPECT_FALSE(w.Delete(true));
    });
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
}

struct RefusedWrite {
    const char* name;
    const char* number;
    quint8 hidden;   // the hidden state the record is read in
    bool staleToken; // another user changed the row after the read
    int nativeError;
};

class RefusedWrites : public WorkRequestDb, public ::testing::WithParamInterface<RefusedWrite> {};

TEST_P(RefusedWrites, SaveIsRefusedAndTheRowKept) {
    const RefusedWrite& c = GetParam();
    clsWorkRequest w;
    w.WorkReqNo = QLatin1String(c.number);
    w.Hidden = c.hidden;
    w.Load(false);
    // Read or not, the statement ran: the record counts as loaded.
    EXPECT_TRUE(w.isLoaded());
    if (c.staleToken)
        db().exec(QStringLiteral("UPDATE workrequest SET lastupdatedate = lastupdatedate + interval '1 second' "
                                 "WHERE workreqno = '%1'")
                      .arg(QLatin1String(c.number)));
    const QString before = one(QStringLiteral("SELECT string_agg(w::text, ' ') FROM workrequest w"));
    w.Description = QStringLiteral("Changed");
    w.RequestorPhone = QStringLiteral("x1");
    EXPECT_FALSE(w.Save(false, true));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, c.nativeError);
    EXPECT_EQ(messages().size(), 1); // the database message
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(w::text, ' ') FROM workrequest w")), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedWrites,
                         ::testing::Values(RefusedWrite{"missing_number", "555", 0, false, 50004},
                                           // Read in the wrong hidden state: no row, so no token.
                                           RefusedWrite{"no_token", "101", 0, false, 50001},
                                           RefusedWrite{"stale_token", "100", 0, true, 50001}),
                         CaseName());

TEST_F(WorkRequestDb, AssignAndDeleteOfAMissingWorkOrderAreRefused) {
    clsWorkRequest w;
    w.WorkReqNo = QStringLiteral("555");
    EXPECT_FALSE(w.Load(true));
    w.AssignTo = QStringLiteral("1001");
    EXPECT_FALSE(w.Assign(false));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50004);
    w.MajorlocID = QStringLiteral("MAIN");
    EXPECT_FALSE(w.Delete(false));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM workrequest WHERE workreqno = '555'")), QStringLiteral("0"));
    // The delete's refusal is shown whatever the caller asked.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QLatin1String("555"))) << messages().first().toStdString();
}

TEST_F(WorkRequestDb, AssignKeepsTheRecordSavable) {
    clsWorkRequest w = loaded(QStringLiteral("100"));
    w.workgroupid = QStringLiteral("BIOMED");
    w.AssignTo = QStringLiteral("1001");
    ASSERT_TRUE(w.Assign(true));
    EXPECT_EQ(one(QStringLiteral("SELECT workgroupid || '|' || assignto FROM workrequest WHERE workreqno = '100'")),
              QStringLiteral("BIOMED|1001"));
    w.RequestorPhone = QStringLiteral("x99");
    EXPECT_TRUE(w.Save(false, true)) << messages().join(QLatin1Char('\n')).toStdString();
    w.AssignTo = QString();
    ASSERT_TRUE(w.Assign(true));
    EXPECT_EQ(one(QStringLiteral("SELECT coalesce(assignto, '(none)') FROM workrequest WHERE workreqno = '100'")),
              QStringLiteral("(none)"));
}

// An assignment carries the token read: one made over a change since then
// is refused and changes nothing.
TEST_F(WorkRequestDb, AssignOverAnotherUsersChangeIsRefused) {
    clsWorkRequest first = loaded(QStringLiteral("100"));
    clsWorkRequest second = loaded(QStringLiteral("100"));
    first.AssignTo = QStringLiteral("1001");
    ASSERT_TRUE(first.Assign(true)) << messages().join(QLatin1Char('\n')).toStdString();
    second.AssignTo = QString();
    second.workgroupid = QString();
    EXPECT_FALSE(second.Assign(false));
    EXPECT_EQ(one(QStringLiteral("SELECT assignto FROM workrequest WHERE workreqno = '100' AND majorlocid = 'MAIN'")),
              QStringLiteral("1001"));
    EXPECT_TRUE(messages().isEmpty()) << "errors not asked for are not shown";
}

// A code typed that is not on file is named in the clerk's words, not in
// the database's constraint text, by add, save and assign alike.
TEST_F(WorkRequestDb, ACodeNotOnFileIsNamedInTheScreensWords) {
    struct Case {
        const char* what;
        std::function<bool()> write;
        const char* message;
    };
    clsWorkRequest saved = loaded(QStringLiteral("100"));
    clsWorkRequest assigned = loaded(QStringLiteral("100"));
    clsWorkRequest added;
    const Case cases[] = {
        {"save, equipment of the site",
         [&] {
             saved.EquipmentID = QStringLiteral("IP-10231 bay");
             saved.RequestorPhone = QStringLiteral("x1");
             return saved.Save(false, true);
         },
         "Equipment \"IP-10231 bay\" is not on file at MAIN."},
        {"add, a list of every site",
         [&] {
             added.Priority = QStringLiteral("ZZ");
             added.RequestorPhone = QStringLiteral("x1");
             return added.Add(false, false, true);
         },
         "Priority \"ZZ\" is not on file."},
        {"assign, an employee of another site",
         [&] {
             assigned.AssignTo = QStringLiteral("2001");
             return assigned.Assign(true);
         },
         "Employee \"2001\" is not on file at MAIN."},
    };
    for (const Case& c : cases) {
        prompts().clear();
        EXPECT_FALSE(c.write()) << c.what;
        ASSERT_EQ(messages().size(), 1) << c.what;
        EXPECT_TRUE(messages().first().startsWith(QLatin1String(c.message))) << messages().first().toStdString();
    }
}

// Save may not do what only delete, re-open and the commit may.
TEST_F(WorkRequestDb, SaveCannotDeleteOrReOpen) {
    for (const char* letter : {"D", "R", "C"}) {
        clsWorkRequest w = loaded(QStringLiteral("100"));
        w.RequestorPhone = QStringLiteral("x1");
        w.Status = QLatin1String(letter);
        EXPECT_FALSE(w.Save(true, false)) << letter;
        EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005) << letter;
    }
    EXPECT_EQ(status(QStringLiteral("100")), QStringLiteral("O"));
    clsWorkRequest w = loaded(QStringLiteral("100"));
    w.Status = QStringLiteral("N");
    EXPECT_TRUE(w.Save(true, true));
    EXPECT_EQ(status(QStringLiteral("100")), QStringLiteral("N"));
}

TEST_F(WorkRequestDb, AWriteAtASiteOutsideTheUsersLocationsIsRefused) {
    db().exec(QStringLiteral("INSERT INTO workrequest (majorlocid, workreqno, description) VALUES "
                             "('NORTH', '7', 'Belt squeal')"));
    gMajorLocID = QStringLiteral("NORTH");
    clsWorkRequest added;
    added.Description = QStringLiteral("Door sticks");
    EXPECT_FALSE(added.Add(false, true, false));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);

    clsWorkRequest w = loaded(QStringLiteral("7")); // reading is no change
    w.Description = QStringLiteral("Changed");
    EXPECT_FALSE(w.Save(true, false));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_FALSE(w.Assign(false));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_FALSE(clsWorkRequest().AddByClassCode(QStringLiteral("INFPUMP"), false, true, false));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50005);
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(workreqno || ':' || description, ' ') FROM workrequest "
                                 "WHERE majorlocid = 'NORTH'")),
              QStringLiteral("7:Belt squeal"));
}

TEST_F(WorkRequestDb, TheSitesRequiredServiceRequestFieldsHoldUnlessBypassed) {
    clsWorkRequest w;
    w.requestorname = QStringLiteral("Ellen Shaw");
    w.Description = QStringLiteral("No hot water");
    // The phone is required; the hidden e-mail field is not asked for.
    EXPECT_FALSE(w.Add(false, false, true));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50002);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QLatin1String("\"Call-back number\" must be filled in")))
        << messages().first().toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM workrequest")), QStringLiteral("2"));

    ASSERT_TRUE(w.Add(true, true, true));
    EXPECT_EQ(w.WorkReqNo, QStringLiteral("102"));
    w.Description = QStringLiteral("No hot water at all");
    EXPECT_FALSE(w.Save(false, false));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50002);
    EXPECT_TRUE(w.Save(true, false));
    w.RequestorPhone = QStringLiteral("x5");
    EXPECT_TRUE(w.Save(false, false));
}

// ---------------------------------------------------------------------------
// Deleting and re-opening: the security administrators' work.

TEST_F(WorkRequestDb, APlainLoginCannotDeleteOrReOpenWhateverTheSettingNames) {
    // The setting names the logged-on user: its own password opens the
    // connection, and the database still refuses.
    SetSecurityAdmin(db().login().toUpper());
    clsWorkRequest w = loaded(QStringLiteral("100"));
    EXPECT_FALSE(w.Delete(false));
    EXPECT_TRUE(w.isLoaded());
    db().exec(QStringLiteral("UPDATE workrequest SET status = 'C' WHERE workreqno = '100'"));
    EXPECT_FALSE(clsWorkRequest().ReOpenWorkOrder(QStringLiteral("100"), false));
    EXPECT_EQ(status(QStringLiteral("100")), QStringLiteral("C"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM event WHERE workreqno = '100'")), QStringLiteral("1"));
    // Both refusals are shown, whatever the callers asked.
    EXPECT_EQ(messages(), QStringList({QStringLiteral("The current user is not allowed access to this feature."),
                                       QStringLiteral("The current user is not allowed access to this feature.")}));

    // Nor can a plain login call them itself.
    test::LoginSession plain(db().login(), db().loginPassword());
    ASSERT_TRUE(plain.connected()) << plain.error().toStdString();
    EXPECT_EQ(plain.run(QStringLiteral("CALL sp_reopenworkorder(majorlocid => 'MAIN', workreqno => '100')")).state,
              QStringLiteral("TR005"));
    const QString token =
        one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM workrequest WHERE workreqno = '100'"));
    EXPECT_EQ(plain
                  .run(QStringLiteral("CALL delworkrequest(workreqno => '100', majorlocid => 'MAIN', "
                                      "lastupdatedate => '%1')")
                           .arg(token))
                  .state,
              QStringLiteral("TR005"));
}

TEST_F(WorkRequestDb, TheAdministratorsPasswordIsAskedOnceAndNothingIsSentWithoutOne) {
    // No login named: nothing sent; the message only when asked for.
    SetSecurityAdmin(QString());
    clsWorkRequest w = loaded(QStringLiteral("100"));
    EXPECT_TRUE(loggedStatements([&] { EXPECT_FALSE(w.Delete(false)); }).isEmpty());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(clsWorkRequest().ReOpenWorkOrder(QStringLiteral("100"), true));
    EXPECT_EQ(messages(), QStringList(QStringLiteral("Security Admin Login not found.")));

    // Named, the password is typed once in the logon and kept in memory.
    SetSecurityAdmin(adminLogin());
    prompts().clear();
    prompts().queueInput(kAdminPassword);
    ASSERT_TRUE(w.Delete(true)) << messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(clsWorkRequest().ReOpenWorkOrder(QStringLiteral("100"), true));
    EXPECT_EQ(status(QStringLiteral("100")), QStringLiteral("R"));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_TRUE(prompts().recorded().first().password);

    // A wrong password opens nothing and is asked for again next time.
    SetSecurityAdmin(adminLogin());
    prompts().clear();
    prompts().queueInput(QStringLiteral("wrong"));
    EXPECT_FALSE(clsWorkRequest().ReOpenWorkOrder(QStringLiteral("100"), false));
    EXPECT_TRUE(gSecurityAdminPassword.isEmpty());
}

TEST_F(WorkRequestDb, TheSecurityAdministratorLoggedOnUsesItsOwnPassword) {
    OdbcConnectionInfo.LoginName = adminLogin().toUpper();
    OdbcConnectionInfo.Password = kAdminPassword;
    gSecurityAdminPassword.clear();
    clsWorkRequest w = loaded(QStringLiteral("100"));
    ASSERT_TRUE(w.Delete(true)) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(status(QStringLiteral("100")), QStringLiteral("D"));
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

TEST_F(WorkRequestDb, ReOpeningAMissingWorkOrderIsNoSuccess) {
    EXPECT_FALSE(clsWorkRequest().ReOpenWorkOrder(QStringLiteral("555"), false));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QLatin1String("555"))) << messages().first().toStdString();
}

// ---------------------------------------------------------------------------
// Creation by class code.

// site:number:equipment:status:area:work group:assignee:location of the work
// orders made for the class code, in number order per site.
QString classCodeOrders() {
    return one(QStringLiteral(
        "SELECT string_agg(concat_ws(':', majorlocid, workreqno, equipmentid, status, minorlocid, workgroupid, "
        "coalesce(assignto, '-'), location, (reqdatetime::date = current_date)::text), ' ' "
        "ORDER BY majorlocid, workreqno::integer) FROM workrequest WHERE equipmentid IS NOT NULL"));
}

TEST_F(WorkRequestDb, ClassCodeCreationMakesOneWorkOrderPerActiveItemHere) {
    clsWorkRequest w;
    w.Status = QStringLiteral("N");
    w.minorlocid = QStringLiteral("ER");
    w.Description = QStringLiteral("Recall notice 24-07");
    ASSERT_TRUE(w.AddByClassCode(QStringLiteral("infpump"), false, true, true))
        << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(w.isLoaded());
    // The template's area, the class code's work group, the item's place.
    EXPECT_EQ(classCodeOrders(), QStringLiteral("MAIN:102:IP-1:N:ER:BIOMED:-:Bed 4:true "
                                                "MAIN:103:IP-2:N:ER:BIOMED:-:true"));
}

TEST_F(WorkRequestDb, ClassCodeCreationEverywhereTakesEachSitesOwnCodes) {
    clsWorkRequest w;
    w.Status = QStringLiteral("N");
    w.minorlocid = QStringLiteral("ER");
    w.workgroupid = QStringLiteral("HVAC");
    w.AssignTo = QStringLiteral("1001");
    // NORTH is not one of the user's sites: the feature reaches it anyway.
    ASSERT_TRUE(w.AddByClassCode(QStringLiteral("INFPUMP"), false, false, true))
        << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(classCodeOrders(), QStringLiteral("MAIN:102:IP-1:N:ER:HVAC:1001:Bed 4:true "
                                                "MAIN:103:IP-2:N:ER:HVAC:1001:true "
                                                "NORTH:1:IP-9:N:WARD:HVAC:2001:Ward 2:true"));
}

TEST_F(WorkRequestDb, ClassCodeCreationThatMakesNothingIsRefused) {
    for (const char* code : {"SPARE", "NOSUCH"}) {
        clsWorkRequest w;
        EXPECT_FALSE(w.AddByClassCode(QLatin1String(code), false, false, false)) << code;
        EXPECT_EQ(OdbcConnectionInfo.NativeError, 50004) << code;
        EXPECT_FALSE(w.isLoaded());
    }
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM workrequest")), QStringLiteral("2"));
}

// ---------------------------------------------------------------------------
// Notes.

TEST_F(WorkRequestDb, NotesComeNewestFirstKeyedByTheirIdAndStopAtTheRowLimit) {
    clsWorkRequest w;
    w.WorkReqNo = QStringLiteral("100");
    const TextCollection notes = w.getNotes(false);
    ASSERT_EQ(notes.Count(), 2);
    // The time of writing comes as the database's timestamp, said to be one:
    // the notes grid shows it in the system's form.
    EXPECT_EQ(notes.Item(1).section(QLatin1Char('\t'), 0, 3),
              QStringLiteral("2\t2024-03-15 11:30:00\tclerk2\tParts on order"));
    EXPECT_EQ(notes.fieldTypes(), (QList<FieldType>{FieldType::Text, FieldType::DateTime, FieldType::Text,
                                                    FieldType::Text, FieldType::Text}));
    EXPECT_EQ(notes.Item(1).count(QLatin1Char('\t')), 4);
    EXPECT_EQ(notes.Key(2), QStringLiteral("1"));
    EXPECT_FALSE(notes.reachedLimit());

    gMaxRowCount = 1;
    const TextCollection capped = w.getNotes(false);
    EXPECT_EQ(capped.Count(), 1);
    EXPECT_TRUE(capped.reachedLimit());

    w.WorkReqNo = QStringLiteral("101");
    EXPECT_EQ(w.getNotes().Count(), 0);
}

} // namespace
