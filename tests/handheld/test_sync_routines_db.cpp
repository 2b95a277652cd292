// The database's side of the handheld downloads, on seeded data: which rows
// each sp_PDASync routine gives for which serial number (two handhelds at two
// sites, one handheld of two sites, a serial with an apostrophe, unknown and
// empty serials), the work requests by the days asked for, and the server's
// table versions that the triggers keep.

#include "HandheldFixture.h"
#include "LoginSession.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "handheld/modTableDownload.h"

#include <gtest/gtest.h>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <string>

using tandrel::test::lit;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }

// A serial as the call sends it: NULL for none.
QString serialLiteral(const char* serial) { return serial ? lit(QString::fromUtf8(serial)) : QStringLiteral("NULL"); }

struct RowsCase {
    std::string name;
    const char* routine;
    const char* serial; // nullptr: NULL
    QStringList rows;
};

class SyncRoutines : public ::testing::TestWithParam<RowsCase> {
protected:
    static void SetUpTestSuite() { tandrel::test::SeedHandhelds(); }
};

TEST_P(SyncRoutines, GiveTheRowsOfTheSerialsSites) {
    const RowsCase& c = GetParam();
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM %1(palmpilotsn => %2)")
                             .arg(QLatin1String(c.routine), serialLiteral(c.serial))),
              c.rows);
}

const QStringList kMainEmployees = {QStringLiteral("1001|O'Brien, Patrick|MAIN|$2a$06$mainhash|BIOMED"),
                                    QStringLiteral("1002|Nguyen, Linh|MAIN|$2a$06$linhhash|ELEC")};
const QStringList kNorthEmployees = {QStringLiteral("2001|Fraser, Ian|NORTH|$2a$06$ianhash|HVAC"),
                                     QStringLiteral("2002|Nguyen, Linh|NORTH|$2a$06$linhhash|BIOMED")};

INSTANTIATE_TEST_SUITE_P(
    Serials, SyncRoutines,
    ::testing::Values(
        RowsCase{"BuildingsOfMain", "sp_pdasyncbuilding", "SN-MAIN", {"TWR|Tower MAIN"}},
        RowsCase{"BuildingsOfNorth", "sp_pdasyncbuilding", "SN-NORTH", {"TWR|Tower NORTH"}},
        RowsCase{"BuildingsOfBothSites", "sp_pdasyncbuilding", "SN-BOTH", {"TWR|Tower MAIN", "TWR|Tower NORTH"}},
        RowsCase{"BuildingsOfTheSerialWithAnApostrophe", "sp_pdasyncbuilding", "O'SN", {"TWR|Tower EAST"}},
        RowsCase{"SerialInAnotherCase", "sp_pdasyncbuilding", "sn-north", {"TWR|Tower NORTH"}},
        RowsCase{"SerialWithBlanksIsAnotherSerial", "sp_pdasyncbuilding", " SN-NORTH", {}},
        RowsCase{"UnknownSerial", "sp_pdasyncbuilding", "SN-NONE", {}},
        RowsCase{"EmptySerial", "sp_pdasyncbuilding", "", {}}, RowsCase{"NoSerial", "sp_pdasyncbuilding", nullptr, {}},
        RowsCase{
            "CostCentres", "sp_pdasynccostcenter", "SN-NORTH", {"4010|Emergency NORTH", "4020|Intensive care NORTH"}},
        // The handheld's login check gets the one-way hash, never a password.
        RowsCase{"EmployeesOfBothSites", "sp_pdasyncemployee", "SN-BOTH", kMainEmployees + kNorthEmployees},
        RowsCase{
            "EmployeeWithoutFirstNameOrGroup", "sp_pdasyncemployee", "O'SN", {"3001|Patel|EAST|$2a$06$priyahash|"}},
        RowsCase{"EmployeesOfNoSerial", "sp_pdasyncemployee", nullptr, {}},
        RowsCase{"Equipment",
                 "sp_pdasyncequipment",
                 "SN-MAIN",
                 {"MAIN-AHU|MAIN|AHU|Air handler", "MAIN-IP1|MAIN|INFPUMP|Infusion pump"}},
        RowsCase{"Floors", "sp_pdasyncfloor", "SN-NORTH", {"01|TWR|Ground", "02|TWR|Second"}},
        RowsCase{"SitesOfBoth", "sp_pdasyncmajorlocation", "SN-BOTH", {"MAIN|Main hospital", "NORTH|North hospital"}},
        RowsCase{"AnInactiveSiteIsStillTheHandhelds", "sp_pdasyncmajorlocation", "O'SN", {"EAST|East clinic"}},
        RowsCase{
            "Areas", "sp_pdasyncminorlocation", "SN-MAIN", {"ER|Emergency MAIN|MAIN", "ICU|Intensive care MAIN|MAIN"}},
        RowsCase{"PartsOfBothSites", "sp_pdasyncpart", "SN-BOTH", {"FUSE-5A|Fuse 5 A", "FUSE-5A|Fuse 5 A"}},
        RowsCase{"Rooms", "sp_pdasyncroom", "SN-MAIN", {"TWR|01|101|Trauma bay"}},
        RowsCase{"Priorities", "sp_pdasyncpriority", "SN-MAIN", {"ROUT|Routine", "URG|Urgent"}},
        RowsCase{"PrioritiesOfAnUnknownSerial", "sp_pdasyncpriority", "SN-NONE", {}},
        RowsCase{"ProblemCategories", "sp_pdasyncproblemcategory", "SN-NORTH", {"11|Power", "12|Mechanical"}},
        RowsCase{"Problems", "sp_pdasyncproblemdescription", "O'SN", {"21|No power", "22|Door will not latch"}},
        RowsCase{"ProblemsOfAnEmptySerial", "sp_pdasyncproblemdescription", "", {}},
        // The security administrator's login and the row limit stay on the desktop.
        RowsCase{"Settings",
                 "sp_pdasyncsetting",
                 "SN-MAIN",
                 {"CreatorString|HotSync|QKM2", "Hide Work Group|Option|0",
                  "Default TimeOnSite|PROCESS WORK ORDER FORM|11:59:00 PM"}},
        RowsCase{"SolutionCategories", "sp_pdasyncsolutioncategory", "SN-MAIN", {"31|Adjust"}},
        RowsCase{"Solutions", "sp_pdasyncsolutiondescription", "SN-MAIN", {"41|Tightened the latch"}},
        RowsCase{"Subsystems", "sp_pdasyncsubsystem", "SN-MAIN", {"PREV|Preventive", "REPAIR|Repair"}},
        RowsCase{"Systems", "sp_pdasyncsystem", "SN-MAIN", {"ELEC|Electrical"}},
        RowsCase{
            "WorkGroups", "sp_pdasyncworkgroup", "SN-MAIN", {"BIOMED|Biomedical", "ELEC|Electrical", "HVAC|HVAC shop"}},
        RowsCase{"WorkTypes",
                 "sp_pdasyncworktype",
                 "SN-MAIN",
                 {"CM|Corrective|ELEC|REPAIR|BRK|URG|1|1|0", "PM|Preventive||PREV||ROUT|0|0|1"}},
        RowsCase{"WorkTypesOfAnUnknownSerial", "sp_pdasyncworktype", "SN-NONE", {}}),
    tandrel::test::CaseName());

// The four downloads without a serial: the class codes that go to the
// handhelds, and the action codes; inactive ones stay.
TEST(SyncRoutinesWithoutSerial, GiveTheSharedRows) {
    tandrel::test::SeedHandhelds();
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM sp_pdasyncclasscodeproblem()")),
              QStringList{QStringLiteral("201|INFPUMP|Occlusion alarm")});
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM sp_pdasyncclasscodesolutioncategory()")),
              QStringList{QStringLiteral("301|INFPUMP|Tubing")});
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM sp_pdasyncclasscodesolution()")),
              (QStringList{QStringLiteral("401|INFPUMP|Replaced the set|301"),
                           QStringLiteral("402|INFPUMP|Cleaned the sensor|")}));
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM sp_pdasyncfailurecode()")),
              (QStringList{QStringLiteral("BRK|Broken"), QStringLiteral("UTL|Unable to locate")}));
}

// ---------------------------------------------------------------------------
// Work requests: the open ones of the employee and of his work group, the PM
// work orders among them only when they fall due within the days.

struct WorkCase {
    std::string name;
    const char* serial;
    const char* days; // as the call sends it
    QStringList numbers;
};

class SyncWorkRequests : public ::testing::TestWithParam<WorkCase> {
protected:
    static void SetUpTestSuite() { tandrel::test::SeedHandhelds(); }
};

TEST_P(SyncWorkRequests, AreTheOpenOnesOfTheEmployeeAndHisGroup) {
    const WorkCase& c = GetParam();
    EXPECT_EQ(db().query(QStringLiteral("SELECT r_workreqno FROM sp_pdasyncworkrequest(palmpilotsn => %1, days => %2)")
                             .arg(serialLiteral(c.serial), QLatin1String(c.days))),
              c.numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Days, SyncWorkRequests,
    ::testing::Values(WorkCase{"DueToday", "SN-MAIN", "0", {"100", "101", "P104", "P107"}},
                      WorkCase{"DueWithin30Days", "SN-MAIN", "30", {"100", "101", "P104", "P105", "P107"}},
                      WorkCase{"NoDaysIsToday", "SN-MAIN", "NULL", {"100", "101", "P104", "P107"}},
                      WorkCase{"NegativeDaysIsToday", "SN-MAIN", "-5", {"100", "101", "P104", "P107"}},
                      // Linh's group at each site: ELEC at MAIN, BIOMED at NORTH.
                      WorkCase{"EachSiteByItsOwnEmployee", "SN-BOTH", "30", {"102", "200"}},
                      WorkCase{"SiteWithoutWork", "O'SN", "30", {}}, WorkCase{"UnknownSerial", "SN-NONE", "30", {}},
                      WorkCase{"EmptySerial", "", "30", {}}),
    tandrel::test::CaseName());

TEST(SyncWorkRequestColumns, AreTheHandheldTablesFields) {
    tandrel::test::SeedHandhelds();
    EXPECT_EQ(
        db().query(QStringLiteral(
            "SELECT * FROM sp_pdasyncworkrequest(palmpilotsn => 'SN-MAIN', days => 0) WHERE r_workreqno < 'P'")),
        (QStringList{QStringLiteral("100|MAIN|HVAC|03/01/2025|ER|MAIN-IP1|4020|Pump alarms|TWR|01|101|ELEC|REPAIR|0|"
                                    "CM|URG|Bed 3|INFPUMP|Joan McCarthy|x4412|Intensive care MAIN"),
                     QStringLiteral("101|MAIN|BIOMED|03/02/2025|ICU||4010|Check the monitor||||||1|CM|ROUT|||||"
                                    "Emergency MAIN")}));
}

// ---------------------------------------------------------------------------
// The server's versions.

QMap<QString, QString> versions(const QStringList& rows) {
    QMap<QString, QString> out;
    for (const QString& row : rows)
        out.insert(row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1));
    return out;
}

QMap<QString, QString> versions() {
    return versions(db().query(QStringLiteral("SELECT tablename, version FROM synctableversion")));
}

// The tables whose versions a statement changes, seen inside a transaction
// that is then rolled back, so that the seeded rows stay for the other tests.
QSet<QString> changedBy(const QString& statement) {
    const tandrel::test::LoginSession session(db().superuser(), db().superuserPassword());
    EXPECT_TRUE(session.connected()) << session.error().toStdString();
    const QString list = QStringLiteral("SELECT tablename, version FROM synctableversion");
    session.run(QStringLiteral("BEGIN"));
    const QMap<QString, QString> before = versions(session.run(list).rows);
    const tandrel::test::Result done = session.run(statement);
    EXPECT_EQ(done.state, QString()) << done;
    const QMap<QString, QString> after = versions(session.run(list).rows);
    session.run(QStringLiteral("ROLLBACK"));
    QSet<QString> changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            changed.insert(it.key());
    return changed;
}

QSet<QString> serialTables() {
    QSet<QString> tables;
    for (const QString& t : db().query(QStringLiteral("SELECT tablename FROM synctableversion WHERE byserial = 1")))
        tables.insert(t);
    return tables;
}

struct VersionCase {
    std::string name;
    const char* statement;
    QStringList changed; // empty with all: every table chosen by the serial
    bool all = false;
};

class TableVersions : public ::testing::TestWithParam<VersionCase> {
protected:
    static void SetUpTestSuite() { tandrel::test::SeedHandhelds(); }
};

TEST_P(TableVersions, ChangeWithTheirSourceTablesAndNoOthers) {
    const VersionCase& c = GetParam();
    const QSet<QString> expected = c.all ? serialTables() : QSet<QString>(c.changed.cbegin(), c.changed.cend());
    EXPECT_EQ(changedBy(QString::fromUtf8(c.statement)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, TableVersions,
    ::testing::Values(
        VersionCase{"Building",
                    "UPDATE building SET description = 'Tower' WHERE buildingid = 'TWR' AND majorlocid = 'MAIN'",
                    {"TRBUILDI"}},
        VersionCase{"NoRowChanged", "UPDATE building SET description = 'x' WHERE buildingid = 'NONE'", {}},
        VersionCase{
            "NewPriority", "INSERT INTO priority (priorityid, description) VALUES ('NEW', 'New one')", {"TRPRIORI"}},
        VersionCase{"DeletedSolution", "DELETE FROM solution WHERE solutionid = 41", {"TRSDESC"}},
        VersionCase{"ClassCode",
                    "UPDATE classcode SET description = 'Air handler' WHERE classcodeid = 'AHU'",
                    {"TRCCPROB", "TRCCSCATEG", "TRCCSOL"}},
        VersionCase{"CostCentre",
                    "UPDATE costcenter SET description = 'ER' WHERE costcenterid = '4010' AND majorlocid = 'WEST'",
                    {"TRCOSTCE", "TRWORKRE"}},
        VersionCase{
            "EmployeeRate", "UPDATE employee SET rate = 12 WHERE employeeid = '1001'", {"TREMPLOY", "TRWORKRE"}},
        // A handheld given to another employee has other sites, hence other rows everywhere.
        VersionCase{"SerialGiven", "UPDATE employee SET palmpilotsn = 'SN-WEST' WHERE employeeid = '4001'", {}, true},
        VersionCase{"WorkActivity", "UPDATE event SET comments = 'Waiting for parts'", {"TRWORKRE"}},
        VersionCase{"WorkOrder", "UPDATE workrequest SET location = 'Bed 4' WHERE workreqno = '100'", {"TRWORKRE"}},
        VersionCase{"UtilityCode", "UPDATE utilitycode SET active = 'Y' WHERE utilitycodeid = 'STEAM'", {"TRSYSTEM"}},
        VersionCase{"WorkClass", "UPDATE workclass SET description = 'Old' WHERE workclassid = 'OLD'", {"TRSUBSYS"}},
        VersionCase{
            "Setting", "UPDATE setting SET settingvalue = '1' WHERE settingdesc = 'Hide Work Group'", {"TRSETTIN"}},
        VersionCase{"Site", "UPDATE majorloc SET description = 'West' WHERE majorlocid = 'WEST'", {"TRMAJOR"}},
        VersionCase{"Truncated", "TRUNCATE problem", {"TRPDESC"}}),
    tandrel::test::CaseName());

TEST(TableVersionList, NamesEveryDownloadOnceAndDatesTheWorkRequests) {
    tandrel::test::SeedHandhelds();
    const QStringList rows = db().query(QStringLiteral("SELECT * FROM sp_getsynctablelist()"));
    QStringList names;
    for (const tandrel::DownloadMember& m : tandrel::DownloadMembers())
        names << QString::fromLatin1(m.table);
    names.sort();
    QStringList listed;
    for (const QString& row : rows)
        listed << row.section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(listed, names);
    const QString workRequests =
        db()
            .query(QStringLiteral(
                "SELECT r_version = v.version || '-' || to_char(current_date, 'YYYYMMDD') FROM sp_getsynctablelist() "
                "JOIN synctableversion v ON v.tablename = r_tablename WHERE r_tablename = 'TRWORKRE'"))
            .value(0);
    EXPECT_EQ(workRequests, QStringLiteral("t"));
}

// Changes in a row, within a microsecond or not, never give one version, and
// a later change a version that sorts after the earlier one's.
TEST(TableVersionList, EveryChangeGivesANewVersion) {
    tandrel::test::SeedHandhelds();
    const QString sql = QStringLiteral("UPDATE priority SET description = 'Routine' WHERE priorityid = 'ROUT'");
    QString last = versions().value(QStringLiteral("TRPRIORI"));
    for (int i = 0; i < 3; ++i) {
        db().exec(sql + QLatin1Char(';') + sql);
        const QString next = versions().value(QStringLiteral("TRPRIORI"));
        EXPECT_GT(next, last);
        last = next;
    }
}

} // namespace
