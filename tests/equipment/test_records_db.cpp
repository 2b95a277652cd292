// The equipment record and the class code record against the real
// database, as the work activity screen uses them: the call texts, every
// column into its field, the held schedule and cost centre, the class code
// of an item, and the save of the "unable to locate" flag, which must write
// the item back exactly as it was read; the saves the database refuses (a
// stale token, an item gone, a site outside the user's locations), a record
// never loaded, a row that cannot be read and a database error.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "equipment/clsClassCode.h"
#include "equipment/clsEquipment.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <QRegularExpression>
#include <QStringList>
#include <string>
#include <utility>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

// The helpers here are plain functions, not fixture members, because the lambdas in the parameter
// lists call db() outside any fixture.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// For queries that select a single expression of a single row, so that element 0 is the whole
// answer. The callers pack several columns into one text when they need more than one.
QString one(const QString& sql) { return db().query(sql).value(0); }

QStringList messages() { return test::MessageTexts(); }

// Every statement of a step as the SQL log received it.
QStringList loggedStatements(const std::function<void()>& step) {
    // The pattern is anchored and in lower case, so entries of the log that do not begin with
    // "exec " drop out. An empty list therefore means that the step called no routine, which is
    // what the tests of a record never loaded look for.
    return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
}

// At MAIN: FULL with every column filled (a cost that single precision
// could not carry, texts with an apostrophe and a line break), BARE with
// only what the table demands, and PAT whose cost centre code reads as a
// pattern that matches other cost centres too (4Z10 comes after it). NORTH
// has an item IP-1 of its own; the program's login works at MAIN only.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield');
INSERT INTO minorloc (majorlocid, minorlocid, description) VALUES ('MAIN', 'ICU', 'Intensive care');
INSERT INTO building (majorlocid, buildingid) VALUES ('MAIN', 'TWR');
INSERT INTO floor (majorlocid, buildingid, floorid) VALUES ('MAIN', 'TWR', '02');
INSERT INTO room (majorlocid, buildingid, floorid, roomid) VALUES ('MAIN', 'TWR', '02', '220');
INSERT INTO department (departmentid, description) VALUES ('BIOMED', 'Biomedical engineering');
INSERT INTO workgroup (workgroupid, description) VALUES ('BIOMED', 'Biomedical'), ('HVAC', 'HVAC shop');
INSERT INTO utilitycode (utilitycodeid, description) VALUES ('ELEC', 'Electrical');
INSERT INTO workclass (workclassid, description) VALUES ('REPAIR', 'Repair');
INSERT INTO worktype (worktypeid, description) VALUES ('PM', 'Preventive maintenance');
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
    ('MAIN', '1003', 'O''Brien', 'Patrick'), ('MAIN', '1007', 'Kowalski', 'Anna');
INSERT INTO costcenter (majorlocid, costcenterid, description, active) VALUES
    ('MAIN', '4020', 'Intensive Care Unit', 'Y'), ('MAIN', '4_10', 'Odd code', 'Y'), ('MAIN', '4Z10', 'Other', 'Y'),
    ('NORTH', '4020', 'North ICU', 'Y');
INSERT INTO manufacturer (manufacturerno, name) VALUES ('M1', 'Medflow Inc.');
INSERT INTO vendor (vendorno, name) VALUES ('V1', 'Clinical Supply Co.');
INSERT INTO asheclass (asheclass, description) VALUES ('LS1', 'Life support');
INSERT INTO classcode (classcodeid, description, laborreq, asheclass, active, workgroupid, lastupdatedate,
                       lastupdateuser, opinstructions, synctopalm, utilitycodeid, workclassid, pmpriority) VALUES
    ('AHU',     'Air handler',   3.00, NULL,  'N', 'HVAC',   '2024-03-05 14:07:09.120', 'admin', NULL, 0, NULL,
     NULL, NULL),
    ('INFPUMP', 'Infusion pump', 2.50, 'LS1', 'Y', 'BIOMED', '2024-03-05 14:07:09.120', 'admin',
     'Check the occlusion alarm', 1, 'ELEC', 'REPAIR', 2);

INSERT INTO equipment (majorlocid, equipmentid, minorlocid, description, costcenterid, classcodeid, status, vendorno,
                       mfgname, model, serialno, physlocation, ponumber, warrexpdate, cost, schedulemonth, buildingid,
                       floorid, roomid, referenceno, comments, departmentid, assignto, user1, user2, user3, user4,
                       user5, user6, user7, user8, scheduleperiod, scheduleday, utl, surveyable, dateinservice,
                       lifeexpectancy, category, referenceno2, emergencypwr, lastupdatedate, lastupdateuser) VALUES
    ('MAIN', 'FULL', 'ICU', 'Infusion pump, O''Neill wing', '4020', 'INFPUMP', 'A', 'V1', 'M1', 'Medflow 3000',
     'MF3K-40112', 'Bed 1 pole', 'PO-22817', '2026-06-30', 1234567.8912, 3, 'TWR', '02', '220', 'BME-0231',
     E'Latch replaced.\nAlarm tested.', 'BIOMED', '1003', 'u1', 'u2', 'u3', 'u4', 'u5', 'u6', 'u7', 'u8', '2', '3',
     0, 1, '2021-07-01', 8, 'LS', 'CART-01', 1, '2024-03-05 14:07:09.120', 'admin'),
    ('MAIN', 'BARE', NULL, NULL, NULL, NULL, 'A', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL,
     NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, 0, NULL,
     NULL, 0, '2024-03-05 14:07:09.120', NULL),
    ('MAIN', 'PAT', NULL, 'Pattern cost centre', '4_10', 'AHU', 'D', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 99.95,
     0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '101', 0, 0,
     NULL, 0, 'OTH', NULL, 0, '2024-03-05 14:07:09.120', 'admin'),
    ('NORTH', 'IP-1', NULL, 'North pump', '4020', 'INFPUMP', 'A', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 10, NULL,
     NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0,
     NULL, 0, NULL, NULL, 0, '2024-03-05 14:07:09.120', 'admin');

-- FULL's schedule: two entries, and a third instruction on the day of the
-- first, which the schedule reads as one PM.
INSERT INTO pminstruction (majorlocid, instructionno, instructiontype, instructions, classcodeid, frequency,
                           estimatedtime) VALUES
    ('MAIN', 'INF-A', 'R', 'Annual flow check', 'INFPUMP', 365, 45),
    ('MAIN', 'INF-Q', 'R', 'Quarterly alarm test', 'INFPUMP', 90, 20);
INSERT INTO pmschedule (majorlocid, equipmentid, instructionno, inspectiondate, lastupdatedate, lastupdateuser) VALUES
    ('MAIN', 'FULL', 'INF-A', '2031-03-11', '2024-03-05 14:07:09.120', 'admin'),
    ('MAIN', 'FULL', 'INF-Q', '2031-03-11', '2024-03-05 14:07:09.120', 'admin'),
    ('MAIN', 'FULL', 'INF-Q', '2031-06-10', '2024-03-05 14:07:09.120', 'admin');
INSERT INTO workhistory (majorlocid, equipmentid, worktypeid, instructionno, completedate, employeeid) VALUES
    ('MAIN', 'FULL', 'PM', 'INF-Q', '2024-01-10 09:00', '1007'),
    ('MAIN', 'FULL', 'PM', 'INF-A', '2024-06-12 14:30', '1003'),
    ('MAIN', 'FULL', NULL, NULL, '2024-09-01 08:00', NULL);
)sql";

// The lastupdatedate that the fixture gives its equipment and class code rows, in the form a
// record holds it: with three decimals. A save must send it back unchanged, and after an accepted
// save the stored token must differ from it.
const QString kToken = QStringLiteral("2024-03-05 14:07:09.120");

// The spelling matters: several tests turn "UTL=false" or "Loaded=false" into its "true" form by
// text replacement to build what they expect.
QString flagText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// Every field of a record, "name=value" in the order of the class, with the
// names behind its codes, its cost centre and its schedule.
QStringList fields(const clsEquipment& e) {
    // Tests compare this list whole, so a field left out here is a field that no load or save test
    // watches. The cost is printed with four decimals so that 1234567.8912 shows any digit lost on
    // the way. CostCenter and PMSchedule are dereferenced without a check, so a record must have
    // both even before its first load.
    QStringList f{
        "EquipmentID=" + e.EquipmentID,
        "MajorlocID=" + e.MajorlocID,
        "minorlocid=" + e.minorlocid,
        "Description=" + e.Description,
        "CostCenter=" + e.CostCenter->CostCenterID + "/" + e.CostCenter->Description,
        "ClassCodeID=" + e.ClassCodeID,
        "Status=" + e.Status,
        "VendorNo=" + e.VendorNo,
        "ManufacturerNo=" + e.ManufacturerNo,
        "ManufacturerName=" + e.ManufacturerName,
        "Model=" + e.Model,
        "SerialNo=" + e.SerialNo,
        "PhysLocation=" + e.PhysLocation,
        "PONumber=" + e.PONumber,
        "WarrExpDate=" + e.WarrExpDate,
        "Cost=" + QString::number(e.Cost, 'f', 4),
        "ScheduleMonth=" + e.ScheduleMonth,
        "BuildingID=" + e.BuildingID,
        "FloorID=" + e.FloorID,
        "RoomID=" + e.RoomID,
        "ReferenceNo=" + e.ReferenceNo,
        "ReferenceNo2=" + e.ReferenceNo2,
        "Comments=" + e.Comments,
        "LastPM=" + e.LastPMDate + "/" + e.LastPMBy + "/" + e.LastPMInst,
        "NextPM=" + e.NextPMDate + "/" + e.NextPMInst,
        "DepartmentID=" + e.DepartmentID,
        "AssignTo=" + e.AssignTo + "/" + e.AssignToName,
        "LastUpdateDate=" + e.LastUpdateDate,
        "LastUpdateUser=" + e.LastUpdateUser,
        "User=" + QStringList{e.User1, e.User2, e.User3, e.User4, e.User5, e.User6, e.User7, e.User8}.join(','),
        "Schedule=" + e.SchedulePeriod + "-" + e.ScheduleDay,
        "UTL=" + flagText(e.UTL),
        "Surveyable=" + flagText(e.Surveyable),
        "DateInService=" + e.DateInService,
        "LifeExpectancy=" + QString::number(e.LifeExpectancy),
        "Category=" + e.Category,
        "EmergencyPwr=" + flagText(e.EmergencyPwr),
        "Names=" +
            QStringList{e.ClassCodeDescription(), e.DepartmentDescription(), e.VendorName(), e.MinorLocDescription()}
                .join('/'),
        "Loaded=" + flagText(e.bIsLoaded)};
    // The schedule becomes one last entry: the parts of a PM are joined by slashes and the PMs by
    // commas. A record without PMs gives "PMSchedule=" with nothing after it.
    QStringList pms;
    for (int i = 1; i <= e.PMSchedule->Count(); ++i) {
        // Item() counts from 1 when given a number, hence the loop from 1 up to and including
        // Count(). Given a text, it looks up by due date instead, as the load test does.
        const clsPMSchedule& s = e.PMSchedule->Item(i);
        pms << QStringList{s.InspectionDate,
                           s.InstructionNo,
                           QString::number(s.Frequency),
                           QString::number(s.EstimatedTime),
                           s.InstructionType,
                           s.InspectionMonth}
                   .join('/');
    }
    f << "PMSchedule=" + pms.join(',');
    return f;
}

// For failure output, where one field a line is easier to compare than a list on one line.
std::string joined(const QStringList& list) { return list.join(QStringLiteral("\n")).toStdString(); }

// A record whose fields all hold something, so that a field a load writes
// (or does not) shows.
clsEquipment filledRecord(const QString& id) {
    // Not quite every member is filled: User2 to User7, the cost centre's description, Surveyable,
    // EmergencyPwr and the schedule keep what a new record has. bIsLoaded also stays false, and
    // the tests that use this record count on it when they predict the "Loaded" entry.
    clsEquipment e;
    // The id is kept out of the list below because the load needs it to find, or not find, a row.
    e.EquipmentID = id;
    // Dates and codes can take the same word as the descriptions because the record holds them all
    // as text. The list is of pointers so that one assignment reaches each member.
    for (QString* text : {&e.MajorlocID,   &e.minorlocid,     &e.Description,      &e.ClassCodeID,    &e.Status,
                          &e.VendorNo,     &e.ManufacturerNo, &e.ManufacturerName, &e.Model,          &e.SerialNo,
                          &e.PhysLocation, &e.PONumber,       &e.WarrExpDate,      &e.ScheduleMonth,  &e.BuildingID,
                          &e.FloorID,      &e.RoomID,         &e.ReferenceNo,      &e.ReferenceNo2,   &e.Comments,
                          &e.LastPMDate,   &e.LastPMBy,       &e.LastPMInst,       &e.NextPMDate,     &e.NextPMInst,
                          &e.DepartmentID, &e.AssignTo,       &e.AssignToName,     &e.LastUpdateDate, &e.LastUpdateUser,
                          &e.User1,        &e.User8,          &e.SchedulePeriod,   &e.ScheduleDay,    &e.DateInService,
                          &e.Category})
        *text = QStringLiteral("before");
    e.CostCenter->CostCenterID = QStringLiteral("before");
    // The numbers and the flag get values other than 0 and false, so that a load which resets them
    // cannot pass for one that leaves them alone.
    e.Cost = 7;
    e.UTL = true;
    e.LifeExpectancy = 3;
    return e;
}

// An equipment row as stored, without the columns a flag's save changes.
QString storedRow(const QString& site, const QString& id) {
    // Turning the row into jsonb and subtracting three keys compares the remaining columns at
    // once, including columns added to the table later. Where no row has the key there is nothing
    // to return, so a comparison before and after a save then shows that the save inserted none.
    return one(QStringLiteral("SELECT (to_jsonb(e) - 'utl' - 'lastupdatedate' - 'lastupdateuser')::text "
                              "FROM equipment e WHERE majorlocid = '%1' AND equipmentid = '%2'")
                   .arg(site, id));
}

QString storedFlagTokenUser(const QString& site, const QString& id) {
    // The three values come as one text, such as "1|2024-03-05 14:07:09.120|admin". In SQL a NULL
    // operand makes the whole concatenation NULL, and BARE starts without a user, hence the
    // coalesce. tr_token writes the time in the form the record keeps as LastUpdateDate.
    return one(QStringLiteral("SELECT utl || '|' || tr_token(lastupdatedate) || '|' || coalesce(lastupdateuser, '') "
                              "FROM equipment WHERE majorlocid = '%1' AND equipmentid = '%2'")
                   .arg(site, id));
}

// The common ground of the tests below. The fixture's rows are inserted once and shared, while the
// session state (site, login, recorded boxes) is set anew before each test. A test that changes
// rows or table definitions has to undo that itself, as the fixtures with a TearDown do.
class RecordsDb : public ::testing::Test {
protected:
    // GoogleTest calls this once for each suite, and many suites inherit it. The static flag lets
    // the first call through and stops the others, since a second run of the inserts would repeat
    // the same keys. std::exchange returns the old value while setting the flag, so a load that
    // fails is not tried again.
    static void SetUpTestSuite() {
        static bool loaded = false;
        if (!std::exchange(loaded, true))
            db().exec(QString::fromUtf8(kFixture));
    }

    void SetUp() override {
        // The login may change items at MAIN and nowhere else. The refusal of a save at NORTH
        // rests on this.
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        // Set back for each test, because some tests make NORTH the current site and the global
        // would carry that into the next one.
        gMajorLocID = QStringLiteral("MAIN");
        // Tests count the boxes shown, so those of an earlier test must be gone.
        prompts().clear();
    }

    // The login the tests run under. An accepted save is expected to store it as lastupdateuser,
    // in place of the fixture's "admin".
    static QString me() { return db().login(); }

    // Loads an item of the current site, so gMajorLocID must be set before the call. The check is
    // an EXPECT because GoogleTest's ASSERT macros need a function that returns void; after a
    // failed load the test therefore goes on with the record as it is.
    static clsEquipment loaded(const QString& id) {
        clsEquipment e;
        e.EquipmentID = id;
        EXPECT_TRUE(e.Load(false)) << test::ShownMessages();
        return e;
    }
};

// A test that changes stored items puts them back as the fixture made them.
class ChangingRecordsDb : public RecordsDb {
protected:
    // A static member is hidden, not overridden, by one of the same name, so the base version must
    // be called by hand for the fixture rows to exist. The copy is taken right after it, before a
    // test of this class has changed an item; IF NOT EXISTS makes later suites keep that first
    // copy instead of copying again.
    static void SetUpTestSuite() {
        RecordsDb::SetUpTestSuite();
        db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t_equipment_kept AS SELECT * FROM equipment"));
    }

    // Undoes the test in two steps whose order matters. The item renamed to GONE gets its id back
    // first, because the restore matches rows by site and id and would pass it over otherwise.
    void TearDown() override {
        // The SET list is built from the catalog, one piece a column, such as "utl = k.utl", so it
        // follows the table when columns are added. System columns and dropped ones are left out,
        // and so are the two key columns, which the join already makes equal. The text is used
        // without arg(), which would take the %1 meant for the SQL format().
        db().exec(QStringLiteral(R"sql(
            UPDATE equipment SET equipmentid = 'FULL' WHERE equipmentid = 'GONE';
            DO $$
            DECLARE
                columns text;
            BEGIN
                SELECT string_agg(format('%1$I = k.%1$I', attname), ', ') INTO columns
                  FROM pg_attribute
                 WHERE attrelid = 'equipment'::regclass AND attnum > 0 AND NOT attisdropped
                   AND attname NOT IN ('majorlocid', 'equipmentid');
                EXECUTE 'UPDATE equipment e SET ' || columns || ' FROM t_equipment_kept k'
                        ' WHERE k.majorlocid = e.majorlocid AND k.equipmentid = e.equipmentid';
            END $$;
        )sql"));
    }
};

// ---------------------------------------------------------------------------
// Call texts, as the SQL log receives them.

struct CallCase {
    // The name becomes part of the test's name and of the failure output. The text is the whole
    // first call that the step should send, to the last blank.
    std::string name;
    std::function<void()> call;
    QString text;
};
// GoogleTest calls PrintTo to show a parameter in its output. Without it, a struct holding a
// std::function would appear as a dump of bytes. The other case structs have one for the same
// reason.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through WithParamInterface and not TestWithParam, because RecordsDb
// already derives from testing::Test and a second copy of that base would make the class
// ambiguous. The other parameterized fixtures are built alike.
class CallTexts : public RecordsDb, public ::testing::WithParamInterface<CallCase> {};

// Compares the first call alone, since an operation may send more: a refused save, for one, reads
// the item again. Most cases name items that do not matter or do not exist, because the text is
// logged whatever the database answers.
TEST_P(CallTexts, AreSpelledAsTheDatabaseInterfaceSays) {
    const QStringList sent = loggedStatements(GetParam().call);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), GetParam().text);
}

// A record set up to show each value rule: an apostrophe doubled, blanks at
// the ends trimmed, blank texts as Null, numbers and flags bare.
clsEquipment editedRecord() {
    // Save sends nothing for a record that is not loaded, so the loaded flag is set by hand in
    // place of a load. No fixture row has this id, so a save of the record finds no item to
    // change. User2 to User7 stay empty and are expected as Null.
    clsEquipment e;
    e.bIsLoaded = true;
    // Shows two rules at once: the outer blanks go and the apostrophe is doubled, which gives
    // 'X''1' in the call.
    e.EquipmentID = QStringLiteral(" X'1 ");
    e.MajorlocID = QStringLiteral("NORTH"); // the current site is sent, not this
    e.minorlocid = QStringLiteral("ICU");
    e.Description = QStringLiteral("Pump, O'Neill wing");
    e.CostCenter->CostCenterID = QStringLiteral("4020");
    e.ClassCodeID = QStringLiteral("INFPUMP");
    e.Status = QStringLiteral("A");
    e.VendorNo = QStringLiteral("V1");
    e.ManufacturerNo = QStringLiteral("M1");
    // The call's @mfgname takes the manufacturer's number, M1, despite its name. The
    // manufacturer's name belongs to the manufacturer table and is only read.
    e.ManufacturerName = QStringLiteral("never sent");
    // Three blanks are nothing once trimmed, so the call must say Null and not an empty text in
    // quotes.
    e.Model = QStringLiteral("   ");
    e.SerialNo = QStringLiteral("S-1");
    e.PhysLocation = QStringLiteral("Bed 1");
    e.PONumber = QStringLiteral("PO-1");
    // Dates travel as the text the record holds, month first, and are not reformatted for the
    // call.
    e.WarrExpDate = QStringLiteral("06/30/2026");
    e.Cost = 1234.5;
    e.ScheduleMonth = QStringLiteral("3");
    e.BuildingID = QStringLiteral("TWR");
    e.FloorID = QStringLiteral("02");
    e.RoomID = QStringLiteral("220");
    e.ReferenceNo = QStringLiteral("R1");
    e.ReferenceNo2 = QStringLiteral("R2");
    // The two blanks in the middle must survive: trimming works on the ends and does not tidy the
    // text within.
    e.Comments = QStringLiteral("two  blanks");
    e.LastPMDate = QStringLiteral("never sent");
    e.LastUpdateDate = kToken;
    e.LastUpdateUser = QStringLiteral("admin");
    e.DepartmentID = QStringLiteral("BIOMED");
    e.AssignTo = QStringLiteral("1003");
    e.User1 = QStringLiteral("u1");
    e.User8 = QStringLiteral("u8");
    e.SchedulePeriod = QStringLiteral("2");
    e.ScheduleDay = QStringLiteral("3");
    e.UTL = true;
    e.Surveyable = false;
    e.EmergencyPwr = true;
    e.Category = QStringLiteral("LS");
    e.DateInService = QStringLiteral("07/01/2021");
    e.LifeExpectancy = 15;
    return e;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, CallTexts,
    ::testing::Values(
        CallCase{"load",
                 [] {
                     clsEquipment e;
                     // Expected as 'O''K': the load trims and doubles just as the save does. The
                     // site in the call comes from the current site, since the record has none
                     // yet.
                     e.EquipmentID = QStringLiteral(" O'K ");
                     e.Load(false);
                 },
                 QStringLiteral("exec retEquipment @Equipmentid = 'O''K', @majorlocid = 'MAIN'")},
        CallCase{"class_code_of_an_item",
                 [] {
                     clsEquipment e;
                     e.EquipmentID = QStringLiteral("FULL");
                     // This routine's call is spelled without a blank after the equals signs,
                     // unlike the others. The comparison is exact, so the difference has to stay.
                     e.getClassCode(false);
                 },
                 QStringLiteral("exec retclasscode_byequipmentid @Equipmentid ='FULL', @majorlocid ='MAIN'")},
        CallCase{
            "save_every_field", [] { editedRecord().Save(false); },
            QStringLiteral("exec updequipment @equipmentid = 'X''1', @majorlocid = 'MAIN', @minorlocid = 'ICU', "
                           "@description = 'Pump, O''Neill wing', @costcenterid = '4020', @classcodeid = 'INFPUMP', "
                           "@status = 'A', @vendorno = 'V1', @mfgname = 'M1', @model = Null, @serialno = 'S-1', "
                           "@physlocation = 'Bed 1', @ponumber = 'PO-1', @warrexpdate = '06/30/2026', @cost = $1234.5, "
                           "@schedulemonth = '3', @buildingid = 'TWR', @floorid = '02', @roomid = '220', "
                           "@referenceno = 'R1', @referenceno2 = 'R2', @comments = 'two  blanks', "
                           "@lastupdatedate = '2024-03-05 14:07:09.120', @lastupdateuser = 'admin', "
                           "@departmentid = 'BIOMED', @assignto = '1003', @user1 = 'u1', @user2 = Null, @user3 = Null, "
                           "@user4 = Null, @user5 = Null, @user6 = Null, @user7 = Null, @user8 = 'u8', "
                           "@scheduleperiod = '2', @scheduleday = '3', @UTL = 1, @Surveyable = 0, @EmergencyPwr = 1, "
                           "@Category = 'LS', @DateInService = '07/01/2021', @LifeExpectancy = 15")},
        CallCase{"class_code_by_id",
                 [] {
                     clsClassCode c;
                     // With just the id given, the two other criteria go as Null and do not narrow
                     // the search.
                     c.ClassCodeID = QStringLiteral(" INF'PUMP ");
                     c.Load(false);
                 },
                 QStringLiteral("exec retclasscode @classcodeid = 'INF''PUMP', @description = Null, @active = Null")},
        CallCase{"class_code_by_criteria",
                 [] {
                     clsClassCode c;
                     // The percent sign goes through as typed, and the missing id is sent as Null
                     // and not as an empty text, so the search rests on the description and the
                     // status.
                     c.Description = QStringLiteral("Infusion%");
                     c.Active = QStringLiteral("Y");
                     c.Load(false);
                 },
                 QStringLiteral("exec retclasscode @classcodeid = Null, @description = 'Infusion%', @active = 'Y'")}),
    CaseName());

// The cost and the life expectancy are written bare, in their own forms.
struct NumberCase {
    // The expected piece of the call runs from "@cost" to the comma and blank behind the number.
    // The comma is what makes it strict: "$12, " is not found in "$12.00, ".
    std::string name;
    double cost;
    short lifeExpectancy;
    QString sent;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class SavedNumbers : public RecordsDb, public ::testing::WithParamInterface<NumberCase> {};

// Starts from the record of the call text tests and changes just the two numbers. LifeExpectancy
// is the last argument, so the end of the call can be compared; there "= 1" cannot be mistaken for
// the start of a longer number.
TEST_P(SavedNumbers, AreWrittenInTheirShortestPlainForm) {
    clsEquipment e = editedRecord();
    e.Cost = GetParam().cost;
    e.LifeExpectancy = GetParam().lifeExpectancy;
    const QStringList sent = loggedStatements([&] { e.Save(false); });
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.first().contains(GetParam().sent)) << sent.first().toStdString();
    // A life expectancy of zero is sent as NULL, in capitals, where blank texts are sent as Null.
    // Other values go as they are, and -1 is one of the cases: zero alone stands for no value.
    EXPECT_TRUE(sent.first().endsWith(
        QStringLiteral("@LifeExpectancy = ") +
        (GetParam().lifeExpectancy == 0 ? QStringLiteral("NULL") : QString::number(GetParam().lifeExpectancy))))
        << sent.first().toStdString();
}

// The large cost has 13 significant digits. A conversion with the usual six would write
// 1.23457e+11 and lose the amount as well as the plain form.
INSTANTIATE_TEST_SUITE_P(Values, SavedNumbers,
                         ::testing::Values(NumberCase{"zero", 0, 0, "@cost = $0, "},
                                           NumberCase{"cents", 99.95, 15, "@cost = $99.95, "},
                                           NumberCase{"whole", 12, -1, "@cost = $12, "},
                                           // no exponent, however large or small
                                           NumberCase{"large", 123456789012.5, 1, "@cost = $123456789012.5, "},
                                           NumberCase{"small", 0.0001, 1, "@cost = $0.0001, "}),
                         CaseName());

// ---------------------------------------------------------------------------
// Loading an item.

TEST_F(RecordsDb, LoadReadsEveryColumnWithItsScheduleAndCostCentre) {
    // Asked for in lower case, and found: ids compare without regard to case. The record must then
    // hold FULL, the stored spelling, and not what the caller typed.
    clsEquipment e = loaded(QStringLiteral("full"));
    const QString token =
        one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM equipment WHERE equipmentid = 'FULL'"));
    // The expected LastPM is the work of 06/12/2024 although the history has a later entry,
    // 09/01/2024, because that one has no work type and so is no PM. On 03/11/2031 both INF-A and
    // INF-Q are due, and INF-A stands for the day with its own 365 days and 45 minutes. The last
    // part of each PM is its month, 3 and 6.
    EXPECT_EQ(
        fields(e),
        (QStringList{"EquipmentID=FULL", "MajorlocID=MAIN", "minorlocid=ICU", "Description=Infusion pump, O'Neill wing",
                     "CostCenter=4020/Intensive Care Unit", "ClassCodeID=INFPUMP", "Status=A", "VendorNo=V1",
                     "ManufacturerNo=M1", "ManufacturerName=Medflow Inc.", "Model=Medflow 3000", "SerialNo=MF3K-40112",
                     "PhysLocation=Bed 1 pole", "PONumber=PO-22817", "WarrExpDate=06/30/2026", "Cost=1234567.8912",
                     "ScheduleMonth=3", "BuildingID=TWR", "FloorID=02", "RoomID=220", "ReferenceNo=BME-0231",
                     "ReferenceNo2=CART-01", "Comments=Latch replaced.\nAlarm tested.", "LastPM=06/12/2024/1003/INF-A",
                     "NextPM=03/11/2031/INF-A", "DepartmentID=BIOMED", "AssignTo=1003/O'Brien, Patrick",
                     "LastUpdateDate=" + token, "LastUpdateUser=admin", "User=u1,u2,u3,u4,u5,u6,u7,u8", "Schedule=2-3",
                     "UTL=false", "Surveyable=true", "DateInService=07/01/2021", "LifeExpectancy=8", "Category=LS",
                     "EmergencyPwr=true",
                     "Names=Infusion pump/Biomedical engineering/Clinical Supply Co./Intensive care", "Loaded=true",
                     // one PM a day, keyed by its due date
                     "PMSchedule=03/11/2031/INF-A/365/45/R/3,06/10/2031/INF-Q/90/20/R/6"}))
        << joined(fields(e));
    // Looks the second PM up by its due date, written as the record shows dates and not as the
    // database stores them.
    EXPECT_EQ(e.PMSchedule->Item(QStringLiteral("06/10/2031")).InstructionNo, QStringLiteral("INF-Q"));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    // The load runs several reads, and a statement handle left open by one of them would show
    // here.
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
}

// The site is the one that is current during the load, not the one the item belongs to.
struct MissCase {
    std::string name;
    QString id;
    QString site;
};
void PrintTo(const MissCase& c, std::ostream* os) { *os << c.name; }

class LoadWithoutRow : public RecordsDb, public ::testing::WithParamInterface<MissCase> {};

// A load that finds no row is not a failure: it returns true and marks the record loaded. A caller
// who needs to know whether the item exists cannot tell from the result, and sees the old values
// still in the fields.
TEST_P(LoadWithoutRow, RunsAndLeavesTheFieldsAsTheyWere) {
    gMajorLocID = GetParam().site;
    clsEquipment e = filledRecord(GetParam().id);
    // Taken before the load from a record full of marks, so that a field emptied or overwritten
    // without a row would differ.
    QStringList before = fields(e);
    EXPECT_TRUE(e.Load(false));
    // Loaded, and so its schedule was read: an id without row has none.
    before.replaceInStrings(QStringLiteral("Loaded=false"), QStringLiteral("Loaded=true"));
    EXPECT_EQ(fields(e), before) << joined(fields(e));
}

// IP-1 exists, but at NORTH, so the site must be part of the lookup. FUL% and FUL_ would both
// match FULL if the id were compared with LIKE.
INSTANTIATE_TEST_SUITE_P(Ids, LoadWithoutRow,
                         ::testing::Values(MissCase{"unknown_id", "NOPE", "MAIN"},
                                           MissCase{"item_of_another_site", "IP-1", "MAIN"},
                                           MissCase{"id_is_no_pattern", "FUL%", "MAIN"},
                                           MissCase{"underscore_is_no_pattern", "FUL_", "MAIN"}),
                         CaseName());

// The held cost centre is looked up by the item's own code, and only by it.
struct CostCenterCase {
    // The expected value is the code and the description with a slash between them, so a lone
    // slash means that both are empty.
    std::string name;
    QString id;
    QString costCenter;
};
void PrintTo(const CostCenterCase& c, std::ostream* os) { *os << c.name; }

class HeldCostCenter : public RecordsDb, public ::testing::WithParamInterface<CostCenterCase> {};

// The item BARE has no cost centre code. Looking one up with no criterion could return some cost
// centre, so both parts must stay empty. PAT's code has an underscore, which as a pattern would
// match 4Z10 too.
TEST_P(HeldCostCenter, IsTheItemsOwn) {
    const clsEquipment e = loaded(GetParam().id);
    EXPECT_EQ(e.CostCenter->CostCenterID + "/" + e.CostCenter->Description, GetParam().costCenter);
}

INSTANTIATE_TEST_SUITE_P(Items, HeldCostCenter,
                         ::testing::Values(CostCenterCase{"none_is_no_criterion", "BARE", "/"},
                                           CostCenterCase{"a_code_that_reads_as_a_pattern", "PAT", "4_10/"}),
                         CaseName());

// The same object is used for a second item that has neither PMs nor a cost centre. What FULL left
// behind must be cleared even though BARE brings nothing to replace it, or one item would show the
// schedule of another.
TEST_F(RecordsDb, AReloadReplacesTheScheduleAndTheCostCentre) {
    clsEquipment e = loaded(QStringLiteral("FULL"));
    ASSERT_EQ(e.PMSchedule->Count(), 2);
    e.EquipmentID = QStringLiteral("BARE");
    ASSERT_TRUE(e.Load());
    EXPECT_EQ(e.PMSchedule->Count(), 0);
    EXPECT_EQ(e.CostCenter->CostCenterID + "/" + e.CostCenter->Description, QStringLiteral("/"));
}

// ---------------------------------------------------------------------------
// The class code of an item.

struct ClassCodeCase {
    // The result and the field go together: where nothing is found, the field must still hold the
    // "before" that the test put there.
    std::string name;
    QString id;
    QString site;
    bool found;
    QString classCode; // from "before"
};
void PrintTo(const ClassCodeCase& c, std::ostream* os) { *os << c.name; }

class ClassCodeOfAnItem : public RecordsDb, public ::testing::WithParamInterface<ClassCodeCase> {};

// Unlike Load, getClassCode returns false when it finds nothing, and does so without a box. It
// fills one field and leaves bIsLoaded false, so the record still cannot be saved afterwards.
TEST_P(ClassCodeOfAnItem, IsReadForTheCurrentSite) {
    gMajorLocID = GetParam().site;
    clsEquipment e;
    e.EquipmentID = GetParam().id;
    e.ClassCodeID = QStringLiteral("before");
    EXPECT_EQ(e.getClassCode(false), GetParam().found);
    EXPECT_EQ(e.ClassCodeID, GetParam().classCode);
    EXPECT_FALSE(e.bIsLoaded);
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

// The two cases for IP-1 differ in the current site alone: not found from MAIN, found from NORTH.
// BARE exists but has no class code, and that counts as not found.
INSTANTIATE_TEST_SUITE_P(Items, ClassCodeOfAnItem,
                         ::testing::Values(ClassCodeCase{"item_of_the_site", "full", "MAIN", true, "INFPUMP"},
                                           // no code, which would select every class code
                                           ClassCodeCase{"item_without_class_code", "BARE", "MAIN", false, "before"},
                                           ClassCodeCase{"unknown_item", "NOPE", "MAIN", false, "before"},
                                           ClassCodeCase{"item_of_another_site", "IP-1", "MAIN", false, "before"},
                                           ClassCodeCase{"other_site_current", "IP-1", "NORTH", true, "INFPUMP"}),
                         CaseName());

// ---------------------------------------------------------------------------
// Saving the "unable to locate" flag: the item is written back as it was
// read, with the new flag.

class FlagSave : public ChangingRecordsDb, public ::testing::WithParamInterface<const char*> {};

// The save sends every field, so a value that the load had rounded, trimmed or turned from NULL
// into something else would be written back changed. Comparing the stored row before and after
// catches this. The second half saves again without a load in between.
TEST_P(FlagSave, ChangesTheFlagAndTheTokenAlone) {
    const QString id = QString::fromLatin1(GetParam());
    const QString before = storedRow(QStringLiteral("MAIN"), id);
    clsEquipment e = loaded(id);
    // The expectation is built from the fields as loaded, then changed in the three entries that
    // the save may touch: flag, token and user.
    QStringList expected = fields(e);
    e.UTL = true;
    ASSERT_TRUE(e.Save(false)) << test::ShownMessages();

    EXPECT_EQ(storedRow(QStringLiteral("MAIN"), id), before);
    const QString token =
        one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM equipment WHERE equipmentid = '%1'").arg(id));
    // Reads as flag, token and user. The user must be the login of this session and not the
    // "admin" that the record held and sent.
    EXPECT_EQ(storedFlagTokenUser(QStringLiteral("MAIN"), id), QStringLiteral("1|%1|%2").arg(token, me()));
    // The stored token must move with the save, or another user's older copy would still be
    // accepted.
    EXPECT_NE(token, kToken);
    // Read again: the fields are those stored.
    expected.replaceInStrings(QStringLiteral("UTL=false"), QStringLiteral("UTL=true"));
    // Anchored at the start of the entry and running to its end, so that the whole old token is
    // replaced, whatever it was.
    expected.replaceInStrings(QRegularExpression(QStringLiteral("^LastUpdateDate=.*")), "LastUpdateDate=" + token);
    expected.replaceInStrings(QRegularExpression(QStringLiteral("^LastUpdateUser=.*")), "LastUpdateUser=" + me());
    EXPECT_EQ(fields(e), expected) << joined(fields(e));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();

    // The token taken from the save serves the next one.
    e.UTL = false;
    // Had the record kept the token it was loaded with, the database would refuse this save as
    // stale, with error 50001.
    ASSERT_TRUE(e.Save()) << test::ShownMessages();
    EXPECT_TRUE(storedFlagTokenUser(QStringLiteral("MAIN"), id).startsWith(QStringLiteral("0|")));
    EXPECT_EQ(storedRow(QStringLiteral("MAIN"), id), before);
}

// The items differ in what could go wrong: FULL has every column filled, BARE has NULL wherever
// the table allows it, and PAT has a cost centre code that reads as a pattern. Their ids are
// letters alone, so they can serve as test names.
INSTANTIATE_TEST_SUITE_P(Items, FlagSave, ::testing::Values("FULL", "BARE", "PAT"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

// What the database refuses comes back as a failed save that shows the
// refusal and re-reads the stored item.
struct RefusalCase {
    // The number is the database's own error number, which the message box gives at its end.
    std::string name;
    QString site;                    // current when loading and saving
    std::function<void()> meanwhile; // between the load and the save
    int native;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedSave : public ChangingRecordsDb, public ::testing::WithParamInterface<RefusalCase> {};

// The order of steps makes the case: the item is loaded first, then changed behind the record's
// back, and the stored row is noted after that change and before the save. Noted earlier, the
// change itself would look like something the save had done.
TEST_P(RefusedSave, ChangesNothingAndRereadsTheItem) {
    gMajorLocID = GetParam().site;
    // Each site has its own item for this test, because FULL does not exist at NORTH.
    const QString id = GetParam().site == QLatin1String("MAIN") ? QStringLiteral("FULL") : QStringLiteral("IP-1");
    clsEquipment e = loaded(id);
    ASSERT_TRUE(e.bIsLoaded);
    GetParam().meanwhile();
    const QString before = storedRow(GetParam().site, id) + storedFlagTokenUser(GetParam().site, id);
    e.UTL = true;
    // A second edit beside the flag, so that the checks below can tell a full re-read from a flag
    // merely set back.
    e.Description = QStringLiteral("Edited");
    EXPECT_FALSE(e.Save(false));
    EXPECT_EQ(storedRow(GetParam().site, id) + storedFlagTokenUser(GetParam().site, id), before);
    ASSERT_EQ(messages().size(), 1) << "shown whatever the caller asked";
    // This title marks a box that comes from the database. The refusal of a record never loaded
    // carries the program's title instead.
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Database Message"));
    // The re-read that follows has run since: the box tells the refusal.
    EXPECT_TRUE(messages().at(0).endsWith(QStringLiteral("[ Error %1 ]").arg(GetParam().native)))
        << test::ShownMessages();
    // The edits are gone: the fields are what is stored.
    if (GetParam().native != 50004) {
        // Left out for the item that is gone: the re-read finds no row then, and a load without a
        // row leaves the fields, edits included, as they were.
        EXPECT_FALSE(e.UTL);
        EXPECT_NE(e.Description, QStringLiteral("Edited"));
    }
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
}

// Moving the stored time on by one second is enough to make the record's token stale. The missing
// item is renamed and not deleted, so that the TearDown can bring it back with its id. The last
// case needs no change in between, as the login works at MAIN only.
INSTANTIATE_TEST_SUITE_P(
    Flaws, RefusedSave,
    ::testing::Values(RefusalCase{"stale_token", "MAIN",
                                  [] {
                                      db().exec(QStringLiteral("UPDATE equipment SET lastupdatedate = lastupdatedate + "
                                                               "interval '1 second' WHERE equipmentid = 'FULL'"));
                                  },
                                  50001},
                      RefusalCase{"item_gone", "MAIN",
                                  [] {
                                      db().exec(QStringLiteral(
                                          "UPDATE equipment SET equipmentid = 'GONE' WHERE equipmentid = "
                                          "'FULL'"));
                                  },
                                  50004},
                      // The item can be read there, but the user may not change it.
                      RefusalCase{"site_outside_the_users_locations", "NORTH", [] {}, 50005}),
    CaseName());

// After a refusal the user can repeat the edit and save without loading by hand, because the
// re-read has replaced the stale token.
TEST_F(ChangingRecordsDb, ARefusedSaveStillTakesTheStoredTokenForTheNextSave) {
    clsEquipment e = loaded(QStringLiteral("FULL"));
    db().exec(QStringLiteral("UPDATE equipment SET lastupdatedate = lastupdatedate + interval '1 second' "
                             "WHERE equipmentid = 'FULL'"));
    e.UTL = true;
    ASSERT_FALSE(e.Save());
    // Set a second time because the re-read took the first setting away. Without this line the
    // save would go through but store the flag as 0.
    e.UTL = true;
    EXPECT_TRUE(e.Save()) << test::ShownMessages();
    EXPECT_TRUE(storedFlagTokenUser(QStringLiteral("MAIN"), QStringLiteral("FULL")).startsWith(QStringLiteral("1|")));
}

// A record never loaded sends nothing and says so.
struct NotLoadedCase {
    // The operation gets the record by reference, and both operations are asked to be silent; the
    // box must appear all the same.
    std::string name;
    std::function<bool(clsEquipment&)> write;
    QString message;
};
void PrintTo(const NotLoadedCase& c, std::ostream* os) { *os << c.name; }

class NeverLoaded : public RecordsDb, public ::testing::WithParamInterface<NotLoadedCase> {};

// The record is complete apart from its loaded flag, so nothing but that flag can be what stops
// the write.
TEST_P(NeverLoaded, IsNotWritten) {
    clsEquipment e = editedRecord();
    e.bIsLoaded = false;
    // The result is checked inside the step, so that the log covers the call and nothing else.
    const QStringList sent = loggedStatements([&] { EXPECT_FALSE(GetParam().write(e)); });
    EXPECT_TRUE(sent.isEmpty()) << joined(sent);
    ASSERT_EQ(prompts().recorded().size(), 1);
    const PromptRecord& box = prompts().recorded().at(0);
    EXPECT_EQ(box.text, GetParam().message);
    // The title and the plain OK button show that the program refuses here by itself, before the
    // database is asked.
    EXPECT_EQ(box.title, kProgramTitle);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.icon, MsgIcon::None);
}

// The two operations word their message differently, so each case carries its own text.
INSTANTIATE_TEST_SUITE_P(Writes, NeverLoaded,
                         ::testing::Values(NotLoadedCase{"save", [](clsEquipment& e) { return e.Save(false); },
                                                         "Equipment object is not loaded"},
                                           NotLoadedCase{"delete", [](clsEquipment& e) { return e.Delete(false); },
                                                         "Equipment object has not been loaded"}),
                         CaseName());

// ---------------------------------------------------------------------------
// Rows that cannot be read and statements that fail.

// A stored flag or life expectancy that comes back empty: the table allows
// none, so the test lets one in for the item BARE.
class UnreadableItem : public RecordsDb, public ::testing::WithParamInterface<const char*> {
protected:
    // The order matters: the database does not accept NOT NULL while a NULL is still stored. Zero
    // is what the fixture gave BARE in each of the three columns, so the item is again as it was.
    void TearDown() override {
        const QString column = QString::fromLatin1(GetParam());
        db().exec(QStringLiteral("UPDATE equipment SET %1 = 0 WHERE equipmentid = 'BARE';"
                                 "ALTER TABLE equipment ALTER %1 SET NOT NULL")
                      .arg(column));
    }
};

// A NULL where the record needs a number or a flag makes the load return false, and it does so
// without a box. bIsLoaded is not touched either way: false stays false, and true stays true. A
// caller must therefore go by the result of Load and not by the flag.
TEST_P(UnreadableItem, FailsTheLoadAndKeepsTheLoadedFlag) {
    const QString column = QString::fromLatin1(GetParam());
    // The constraint has to go first, since the update would be rejected while it stands.
    db().exec(QStringLiteral("ALTER TABLE equipment ALTER %1 DROP NOT NULL;"
                             "UPDATE equipment SET %1 = NULL WHERE equipmentid = 'BARE'")
                  .arg(column));
    clsEquipment fresh;
    fresh.EquipmentID = QStringLiteral("BARE");
    EXPECT_FALSE(fresh.Load(false));
    EXPECT_FALSE(fresh.bIsLoaded);
    EXPECT_EQ(fresh.PMSchedule->Count(), 0);

    // One loaded before stays loaded.
    clsEquipment before = loaded(QStringLiteral("FULL"));
    // The record of FULL is pointed at the unreadable item, so that its loaded flag comes from an
    // earlier, good load.
    before.EquipmentID = QStringLiteral("BARE");
    EXPECT_FALSE(before.Load(false));
    EXPECT_TRUE(before.bIsLoaded);
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(Columns, UnreadableItem, ::testing::Values("utl", "surveyable", "lifeexpectancy"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

// A routine that is missing: the database error of each operation, shown
// although the caller asks for silence.
struct FailingCase {
    // The operation returns its own result and can make further checks of the record it works on,
    // which the test body never sees.
    std::string name;
    // The argument types are needed because ALTER FUNCTION finds a function by its signature. They
    // must match the database exactly, or the rename in SetUp fails.
    const char* routine; // with its argument types
    std::function<bool()> call;
};
void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.name; }

class FailingStatement : public RecordsDb, public ::testing::WithParamInterface<FailingCase> {
protected:
    // The base SetUp comes first because it resets the session. The routine is then renamed away,
    // so that calling it is an error of the database and not an empty result. OdbcForgetRoutines()
    // follows each rename, here and in TearDown.
    void SetUp() override {
        RecordsDb::SetUp();
        db().exec(QStringLiteral("ALTER FUNCTION %1 RENAME TO t_kept").arg(QString::fromLatin1(GetParam().routine)));
        OdbcForgetRoutines();
    }
    void TearDown() override {
        const QString routine = QString::fromLatin1(GetParam().routine);
        // Splits the signature at its parenthesis, since the new name in RENAME TO stands without
        // arguments. For "retequipment(citext, citext)" this gives ALTER FUNCTION t_kept(citext,
        // citext) RENAME TO retequipment.
        db().exec(QStringLiteral("ALTER FUNCTION t_kept%1 RENAME TO %2")
                      .arg(routine.mid(routine.indexOf(QLatin1Char('('))), routine.left(routine.indexOf('('))));
        OdbcForgetRoutines();
    }
};

// Here the false result comes with exactly one box, which sets a database error apart from a row
// that cannot be read. The handle count shows that the failed statement was closed as well.
TEST_P(FailingStatement, IsShownAndFailsTheOperation) {
    EXPECT_FALSE(GetParam().call());
    ASSERT_EQ(prompts().recorded().size(), 1) << test::ShownMessages();
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Database Message"));
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, FailingStatement,
    ::testing::Values(FailingCase{"equipment_load", "retequipment(citext, citext)",
                                  [] {
                                      clsEquipment e = filledRecord(QStringLiteral("FULL"));
                                      const QStringList before = fields(e);
                                      const bool done = e.Load(false);
                                      // A failed call must leave the record as it was, its loaded
                                      // flag included, which is still false here.
                                      EXPECT_EQ(fields(e), before) << joined(fields(e));
                                      return done;
                                  }},
                      FailingCase{"class_code_of_an_item", "retclasscode_byequipmentid(citext, citext)",
                                  [] {
                                      clsEquipment e;
                                      e.EquipmentID = QStringLiteral("FULL");
                                      return e.getClassCode(false);
                                  }},
                      FailingCase{"equipment_save",
                                  "updequipment(citext, citext, text, text, text, text, text, text, text, "
                                  "text, text, text, text, date, numeric, integer, text, text, text, text, "
                                  "text, text, text, text, text, text, text, text, text, text, text, text, "
                                  "text, text, text, text, integer, integer, integer, text, date, integer)",
                                  [] {
                                      clsEquipment e;
                                      e.EquipmentID = QStringLiteral("FULL");
                                      // This load works, because the save's routine is the one
                                      // renamed away and the read is still in place. That is also
                                      // why the record can be read again after the failed save.
                                      e.Load();
                                      e.UTL = true;
                                      const bool done = e.Save(false);
                                      EXPECT_FALSE(e.UTL) << "read again";
                                      return done;
                                  }},
                      FailingCase{"class_code_load", "retclasscode(citext, citext, text, text, integer)",
                                  [] {
                                      clsClassCode c;
                                      c.ClassCodeID = QStringLiteral("INFPUMP");
                                      const bool done = c.Load(false);
                                      EXPECT_FALSE(c.isLoaded());
                                      // Nothing was read, so the description, which the caller
                                      // never set, is still empty.
                                      EXPECT_EQ(c.Description, QString());
                                      return done;
                                  }}),
    CaseName());

// ---------------------------------------------------------------------------
// The class code record's load.

QStringList fields(const clsClassCode& c) {
    // An overload for the class code record, again meant to be compared whole. The life support
    // class appears twice, from the held object and from the accessor, so that the two cannot
    // drift apart. LaborReq prints without trailing zeros: the stored 2.50 reads "2.5" and 3.00
    // reads "3".
    return {"ClassCodeID=" + c.ClassCodeID,
            "Description=" + c.Description,
            "LaborReq=" + c.LaborReq.toString(),
            "OpInstructions=" + c.OpInstructions,
            "Active=" + c.Active,
            "workgroupid=" + c.workgroupid,
            "Ashe=" + c.Ashe.AsheClass + "/" + c.AsheClass(),
            "LastUpdateDate=" + c.LastUpdateDate,
            "LastUpdateUser=" + c.LastUpdateUser,
            "SyncToPalm=" + flagText(c.SyncToPalm),
            "UtilityCodeID=" + c.UtilityCodeID,
            "WorkClassID=" + c.WorkClassID,
            "PMPriority=" + c.PMPriority,
            "Loaded=" + flagText(c.isLoaded())};
}

// The row INFPUMP as the record should show it, with every default set. Two cases end with it: the
// search by id and the one without a criterion.
const QStringList kInfusionPump{"ClassCodeID=INFPUMP",
                                "Description=Infusion pump",
                                "LaborReq=2.5",
                                "OpInstructions=Check the occlusion alarm",
                                "Active=Y",
                                "workgroupid=BIOMED",
                                "Ashe=LS1/LS1",
                                "LastUpdateDate=2024-03-05 14:07:09.120",
                                "LastUpdateUser=admin",
                                "SyncToPalm=true",
                                "UtilityCodeID=ELEC",
                                "WorkClassID=REPAIR",
                                "PMPriority=2",
                                "Loaded=true"};

// The three texts are the criteria, set in the record's own fields before the load; the same
// fields then receive what was found.
struct ClassCodeLoadCase {
    std::string name;
    QString id;
    QString description;
    QString active;
    QStringList after; // empty: the fields as they were, loaded
};
void PrintTo(const ClassCodeLoadCase& c, std::ostream* os) { *os << c.name; }

class ClassCodeLoad : public RecordsDb, public ::testing::WithParamInterface<ClassCodeLoadCase> {};

// As with equipment, a load that finds no row returns true and marks the record loaded, while the
// criteria stay in their fields.
TEST_P(ClassCodeLoad, TakesTheDefaultsOfTheClassCodeFound) {
    clsClassCode c;
    c.ClassCodeID = GetParam().id;
    c.Description = GetParam().description;
    c.Active = GetParam().active;
    // Set so that AHU, which stores 0, shows the flag being switched off, and a search without a
    // result shows it being left alone.
    c.SyncToPalm = true;
    // Where no outcome is given, the expectation is the record itself just before the load. It
    // must be taken here, after the criteria are set and before Load runs.
    QStringList expected = GetParam().after.isEmpty() ? fields(c) : GetParam().after;
    expected.replaceInStrings(QStringLiteral("Loaded=false"), QStringLiteral("Loaded=true"));
    EXPECT_TRUE(c.Load(false));
    EXPECT_EQ(fields(c), expected) << joined(fields(c));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

// NULL columns arrive as empty texts, and the missing life support class as a lone slash. Each
// default has to be written even when it is empty, or a record used twice would mix two class
// codes.
const QStringList kAirHandler{"ClassCodeID=AHU",
                              "Description=Air handler",
                              "LaborReq=3",
                              "OpInstructions=",
                              "Active=N",
                              "workgroupid=HVAC",
                              "Ashe=/",
                              "LastUpdateDate=2024-03-05 14:07:09.120",
                              "LastUpdateUser=admin",
                              "SyncToPalm=false",
                              "UtilityCodeID=",
                              "WorkClassID=",
                              "PMPriority=",
                              "Loaded=true"};

// The lower case "infpump" finds the row and takes over its stored spelling. INFPUMP is active, so
// asking for it with status N finds nothing. Without a criterion both class codes come back and
// are read in turn, AHU first, which leaves INFPUMP in the fields.
INSTANTIATE_TEST_SUITE_P(Criteria, ClassCodeLoad,
                         ::testing::Values(ClassCodeLoadCase{"by_id", "infpump", "", "", kInfusionPump},
                                           // no default set: empty fields, not the caller's
                                           ClassCodeLoadCase{"without_defaults", "AHU", "", "", kAirHandler},
                                           ClassCodeLoadCase{"unknown_id", "NOPE", "", "", {}},
                                           ClassCodeLoadCase{"narrowed_by_status", "INFPUMP", "", "N", {}},
                                           // every class code; the last by code wins
                                           ClassCodeLoadCase{"no_criterion", "", "", "", kInfusionPump}),
                         CaseName());

class UnreadableClassCode : public RecordsDb {
protected:
    // Gives AHU back its stored 0 before the constraint returns, which would fail on the NULL.
    void TearDown() override {
        db().exec(QStringLiteral("UPDATE classcode SET synctopalm = 0 WHERE classcodeid = 'AHU';"
                                 "ALTER TABLE classcode ALTER synctopalm SET NOT NULL"));
    }
};

// The class code record takes its columns over one by one, so a load that fails midway leaves it
// part new and part old. The false result and isLoaded() both say that its fields are not to be
// used.
TEST_F(UnreadableClassCode, FailsTheLoadAtItsHandheldFlag) {
    // As with the items, the constraint is lifted before the NULL goes in.
    db().exec(QStringLiteral("ALTER TABLE classcode ALTER synctopalm DROP NOT NULL;"
                             "UPDATE classcode SET synctopalm = NULL WHERE classcodeid = 'AHU'"));
    clsClassCode c;
    c.ClassCodeID = QStringLiteral("AHU");
    EXPECT_FALSE(c.Load(false));
    EXPECT_FALSE(c.isLoaded());
    // What came before the column has been taken over; what follows it not.
    EXPECT_EQ(c.workgroupid, QStringLiteral("HVAC"));
    EXPECT_EQ(c.PMPriority, QString());
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
    // A value that cannot be read is reported by the result alone; boxes are kept for errors of
    // the database.
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

} // namespace
