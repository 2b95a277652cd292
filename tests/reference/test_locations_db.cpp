// The readers of the location hierarchy against a small fixture of two sites:
// their search rules, their site scoping, the columns each caller reads, and
// the keys that keep codes unique without regard to letter case.

#include "common/Globals.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "common/clsTandrel.h"
#include "common/modOdbc.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// Every fixture row carries this change token, so whole rows can be compared.
#define TOKEN "2024-03-05 14:07:09.120"

// Base fixture shared by the suites below. It holds no per-test state: what it gives a derived
// class is the set of rows loaded once by SetUpTestSuite. The tests read these rows and must leave
// them as they are, because later suites in the same process compare against them again. A row
// added here can therefore change the expected lists of several cases at once.
class Locations : public ::testing::Test {
protected:
    // GoogleTest calls this for each suite that derives from the class, so the body must cope with
    // repeated calls. The inserts run from parent to child, since a building names an area, a
    // floor names a building and a room names a floor. While the rooms go in, their floor and room
    // type references go unchecked too, not just the cost centres, so a new room row has to name
    // existing parents by the author's own care.
    static void SetUpTestSuite() {
        // One flag serves all derived suites, because they inherit this same static function and
        // not a copy of it.
        static bool made = false;
        // The flag is set before the rows go in, so the second suite to arrive returns at once.
        // Without this the same keys would be inserted twice and test_outcome created twice, and
        // the database would refuse both. It also means that a load which failed is not tried
        // again by the next suite.
        if (std::exchange(made, true))
            return;
        // The raw string is closed and reopened around TOKEN so that the preprocessor can expand
        // it; the SQL quotes stay in the raw parts on either side. Several codes are repeated on
        // purpose: ER and MOB exist at both sites, and floor 01 and room 101 in several buildings.
        // Rows given explicit room type numbers do not advance the sequence, so setval moves it to
        // 12 and the next generated number is 13, clear of the fixture's own.
        TestDatabase::instance().exec(QStringLiteral(R"sql(
            INSERT INTO majorloc (majorlocid, description, active, lastupdatedate, lastupdateuser, timezone,
                                  shareparts, allowpartorders) VALUES
                ('MAIN', 'Saint Brigid General Hospital', 'Y', ')sql" TOKEN R"sql(', 'jdoe', -5, 1, 0),
                ('NORTH', 'Northfield Community Hospital', 'Y', ')sql" TOKEN R"sql(', 'jdoe', -6, 0, 1),
                ('OLDSITE', 'Closed Site', 'N', ')sql" TOKEN R"sql(', 'jdoe', 0, 0, 0);
            INSERT INTO minorloc (majorlocid, minorlocid, description, active, lastupdatedate, lastupdateuser,
                                  showonqrt) VALUES
                ('MAIN', 'ER', 'Emergency Department', 'Y', ')sql" TOKEN R"sql(', 'jdoe', 1),
                ('MAIN', 'ICU', 'Intensive Care', 'Y', ')sql" TOKEN R"sql(', 'jdoe', 0),
                ('MAIN', 'OLD', 'Old Wing', 'N', ')sql" TOKEN R"sql(', 'jdoe', 0),
                ('NORTH', 'ER', 'North Emergency', 'Y', ')sql" TOKEN R"sql(', 'jdoe', 1),
                ('NORTH', 'NWARD', 'North Ward', 'Y', ')sql" TOKEN R"sql(', 'jdoe', 0);
            INSERT INTO building (majorlocid, buildingid, description, minorlocid, active, lastupdatedate,
                                  lastupdateuser) VALUES
                ('MAIN', 'TWR', 'Brigid Tower', 'ER', 'Y', ')sql" TOKEN R"sql(', 'jdoe'),
                ('MAIN', 'MOB', 'medical office', 'ICU', 'Y', ')sql" TOKEN R"sql(', 'jdoe'),
                ('MAIN', 'ANNEX', 'Riverside Annex', NULL, 'N', ')sql" TOKEN R"sql(', 'jdoe'),
                ('MAIN', 'SHED', NULL, NULL, 'Y', ')sql" TOKEN R"sql(', 'jdoe'),
                ('NORTH', 'MOB', 'North Medical Office', 'NWARD', 'Y', ')sql" TOKEN R"sql(', 'jdoe'),
                ('NORTH', 'NWING', 'North Wing', 'ER', 'Y', ')sql" TOKEN R"sql(', 'jdoe');
            INSERT INTO floor (majorlocid, buildingid, floorid, description, active, lastupdatedate,
                               lastupdateuser) VALUES
                ('MAIN', 'TWR', '01', 'Tower Ground', 'Y', ')sql" TOKEN R"sql(', 'jdoe'),
                ('MAIN', 'TWR', '02', 'Tower Second', 'Y', ')sql" TOKEN R"sql(', 'jdoe'),
                ('MAIN', 'TWR', '03', 'Tower Closed', 'N', ')sql" TOKEN R"sql(', 'jdoe'),
                ('MAIN', 'MOB', '01', 'Office Ground', 'Y', ')sql" TOKEN R"sql(', 'jdoe'),
                ('NORTH', 'MOB', '01', 'North Office Ground', 'Y', ')sql" TOKEN R"sql(', 'jdoe'),
                ('NORTH', 'NWING', '01', 'Wing Ground', 'Y', ')sql" TOKEN R"sql(', 'jdoe');
            INSERT INTO roomtype (roomtypeid, description, lastupdatedate, lastupdateuser) VALUES
                (1, 'Patient Room', ')sql" TOKEN R"sql(', 'jdoe'),
                (2, 'office', ')sql" TOKEN R"sql(', 'jdoe'),
                (3, 'Laboratory', ')sql" TOKEN R"sql(', 'jdoe'),
                (12, 'Storage', ')sql" TOKEN R"sql(', 'jdoe');
            SELECT setval(pg_get_serial_sequence('roomtype', 'roomtypeid'), 12);
        )sql"));
        // The cost centres the rooms name belong to the reference lists; their
        // rows are no part of this fixture, so the reference is not enforced
        // while the rooms go in.
        TestDatabase::instance().exec(QStringLiteral(R"sql(
            SET session_replication_role = replica;
            INSERT INTO room (majorlocid, buildingid, floorid, roomid, description, costcenterid, sqft, active,
                              lastupdatedate, lastupdateuser, roomtypeid) VALUES
                ('MAIN', 'TWR', '01', '101', 'Trauma Bay', 'CC-ER', 420.5, 'Y', ')sql" TOKEN R"sql(', 'jdoe', 1),
                ('MAIN', 'TWR', '01', 'A1', 'Supply Alcove', NULL, 0, 'Y', ')sql" TOKEN R"sql(', 'jdoe', 12),
                ('MAIN', 'TWR', '01', '199', 'Closed Bay', NULL, 0, 'N', ')sql" TOKEN R"sql(', 'jdoe', NULL),
                ('MAIN', 'TWR', '02', '201', NULL, NULL, 250, 'Y', ')sql" TOKEN R"sql(', 'jdoe', 1),
                ('MAIN', 'MOB', '01', '101', 'Clinic Room', 'CC-OP', 150, 'Y', ')sql" TOKEN R"sql(', 'jdoe', 2),
                ('NORTH', 'MOB', '01', '101', 'North Clinic', NULL, 100, 'Y', ')sql" TOKEN R"sql(', 'jdoe', 2);
            SET session_replication_role = origin;
            -- The outcome of a statement, which is always undone: 'accepted' or
            -- the SQLSTATE of the error that refused it.
            CREATE FUNCTION test_outcome(stmt text) RETURNS text LANGUAGE plpgsql AS $$
            BEGIN
                BEGIN
                    EXECUTE stmt;
                    RAISE EXCEPTION 'undo' USING ERRCODE = 'ZZ999';
                EXCEPTION WHEN SQLSTATE 'ZZ999' THEN
                    RETURN 'accepted';
                END;
            EXCEPTION WHEN others THEN
                RETURN SQLSTATE;
            END $$;
        )sql"));
    }
};

// ---- The readers, called as the program calls them ----

struct ReaderCase {
    // Identifies the case in test output. GoogleTest accepts just letters, digits and underscores
    // in a parameterised test's name and wants it unique within an instantiation, so the names
    // here keep to that form.
    std::string name;
    const char* sql;
    // The result columns to compare, 1-based, in the order a caller reads
    // them; empty: the whole row.
    std::vector<int> columns;
    // One string per row with its cells joined by '|', after the choice of columns. The order
    // counts, as the lists are compared element by element; an empty list means that the call must
    // succeed in finding nothing.
    QStringList expected;
};

// Cuts each row down to the listed columns, in the listed order, which need not be that of the
// result. With columns {2, 3} the row "MOB|medical office|MAIN|ICU|Y|..." becomes "medical
// office|MAIN". The number and order of the rows stay as they were, so missing, surplus or
// misplaced rows still show up in the comparison.
QStringList project(const QStringList& rows, const std::vector<int>& columns) {
    // With whole rows compared, a column added to, dropped from or moved within a reader's result
    // fails the case. The record cases rely on this, since the records read by position.
    if (columns.empty())
        return rows;
    QStringList out;
    for (const QString& row : rows) {
        // Empty cells are kept by the split, so a column without a value does not shift those
        // after it. The separator is not escaped, which means a fixture value must not contain '|'
        // itself.
        const QStringList cells = row.split(QLatin1Char('|'));
        QStringList picked;
        // Columns count from 1 and list indexes from 0, hence the subtraction below. A position
        // past the end of the row yields a visible marker instead of an out-of-range access:
        // asking a two-column row for column 3 looks up index 2 and gives "<no column 3>", so the
        // failure message tells which column is absent.
        for (int c : columns)
            picked << cells.value(c - 1, QStringLiteral("<no column %1>").arg(c));
        out << picked.join(QLatin1Char('|'));
    }
    return out;
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ReaderCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameter through WithParamInterface and not TestWithParam, because Locations already
// derives from ::testing::Test and a second Test base would make the class ambiguous. One test
// body serves the three instantiations below, which differ in what their cases set out to show.
class Readers : public Locations, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(Readers, ReturnTheExpectedRows) {
    const ReaderCase& c = GetParam();
    // The statement is appended to the failure message, since the case name alone does not show
    // which arguments were sent.
    EXPECT_EQ(project(TestDatabase::instance().query(QString::fromUtf8(c.sql)), c.columns), c.expected) << c.sql;
}

// NULL, '%', a pattern and a plain value; the status; the ordering flag.
INSTANTIATE_TEST_SUITE_P(SearchRules, Readers, ::testing::Values(
    ReaderCase{"building_null_filters_match_everything",
               "SELECT * FROM retbuildinglist(buildingid => NULL, description => NULL, majorlocid => 'MAIN', "
               "active => NULL, orderbyid => '1')",
               {1}, {"ANNEX", "MOB", "SHED", "TWR"}},
    ReaderCase{"building_percent_keeps_a_building_without_name",
               "SELECT * FROM retbuildinglist(buildingid => '%', description => '%', majorlocid => 'MAIN', "
               "active => 'Y', orderbyid => '1')",
               {1}, {"MOB", "SHED", "TWR"}},
    ReaderCase{"building_plain_code_is_exact_in_any_case",
               "SELECT * FROM retbuildinglist(buildingid => 'twr', description => NULL, majorlocid => 'main', "
               "active => NULL, orderbyid => '1')",
               {1}, {"TWR"}},
    ReaderCase{"building_plain_code_is_no_prefix",
               "SELECT * FROM retbuildinglist(buildingid => 'TW', description => NULL, majorlocid => 'MAIN', "
               "active => NULL, orderbyid => '1')",
               {1}, {}},
    ReaderCase{"building_code_pattern",
               "SELECT * FROM retbuildinglist(buildingid => 't%', description => '%', majorlocid => 'MAIN', "
               "active => 'Y', orderbyid => '1')",
               {1}, {"TWR"}},
    ReaderCase{"building_underscore_is_a_pattern",
               "SELECT * FROM retbuildinglist(buildingid => 'T_R', description => NULL, majorlocid => 'MAIN', "
               "active => NULL, orderbyid => '1')",
               {1}, {"TWR"}},
    ReaderCase{"building_name_pattern_ignores_case",
               "SELECT * FROM retbuildinglist(buildingid => '%', description => 'MEDICAL%', majorlocid => 'MAIN', "
               "active => 'Y', orderbyid => '1')",
               {1}, {"MOB"}},
    ReaderCase{"building_inactive_only",
               "SELECT * FROM retbuildinglist(buildingid => '%', description => '%', majorlocid => 'MAIN', "
               "active => 'N', orderbyid => '1')",
               {1}, {"ANNEX"}},
    ReaderCase{"building_status_in_lower_case",
               "SELECT * FROM retbuildinglist(buildingid => '%', description => '%', majorlocid => 'MAIN', "
               "active => 'n', orderbyid => '1')",
               {1}, {"ANNEX"}},
    ReaderCase{"building_any_status",
               "SELECT * FROM retbuildinglist(buildingid => '%', description => '%', majorlocid => 'MAIN', "
               "active => '%', orderbyid => '1')",
               {1}, {"ANNEX", "MOB", "SHED", "TWR"}},
    // By name without regard to case; a building without a name comes last.
    ReaderCase{"building_ordered_by_name",
               "SELECT * FROM retbuildinglist(buildingid => '%', description => '%', majorlocid => 'MAIN', "
               "active => '%', orderbyid => '0')",
               {1}, {"TWR", "MOB", "ANNEX", "SHED"}},
    ReaderCase{"majorloc_active_sites",
               "SELECT * FROM retmajorloc(majorlocid => '%', description => '%', active => 'Y')",
               {1}, {"MAIN", "NORTH"}},
    ReaderCase{"majorloc_code_in_lower_case",
               "SELECT * FROM retmajorloc(majorlocid => 'north', description => NULL, active => NULL)",
               {1}, {"NORTH"}},
    ReaderCase{"majorloc_name_pattern",
               "SELECT * FROM retmajorloc(majorlocid => NULL, description => '%COMMUNITY%', active => NULL)",
               {1}, {"NORTH"}},
    ReaderCase{"minorloc_code_pattern",
               "SELECT * FROM retminorloc(minorlocid => 'e%', description => '%', majorlocid => 'MAIN', "
               "active => 'Y')",
               {1}, {"ER"}},
    ReaderCase{"minorloc_inactive_only",
               "SELECT * FROM retminorloc(minorlocid => '%', description => '%', majorlocid => 'MAIN', "
               "active => 'N')",
               {1}, {"OLD"}},
    ReaderCase{"floor_list_of_one_building_in_any_case",
               "SELECT * FROM retfloorlist(floorid => '%', buildingid => 'tWr', description => '%', "
               "majorlocid => 'MAIN', active => 'Y')",
               {1, 3}, {"01|TWR", "02|TWR"}},
    ReaderCase{"floor_record_needs_its_building",
               "SELECT * FROM retfloor(floorid => '03', buildingid => 'MOB', majorlocid => 'MAIN', active => NULL)",
               {1}, {}},
    ReaderCase{"roomtype_by_number",
               "SELECT * FROM retroomtype(roomtypeid => '2', description => NULL)",
               {1, 2}, {"2|office"}},
    ReaderCase{"roomtype_number_pattern",
               "SELECT * FROM retroomtype(roomtypeid => '1%', description => NULL)",
               {1}, {"1", "12"}},
    // The drop-down shows the names alone, so the list is in name order.
    ReaderCase{"roomtype_all_in_name_order",
               "SELECT * FROM retroomtype(roomtypeid => NULL, description => NULL)",
               {1}, {"3", "2", "1", "12"}},
    ReaderCase{"roomtype_name_pattern",
               "SELECT * FROM retroomtype(roomtypeid => NULL, description => 'lab%')",
               {1}, {"3"}},
    ReaderCase{"roomtype_number_that_is_no_number",
               "SELECT * FROM retroomtype(roomtypeid => 'x', description => NULL)",
               {1}, {}},
    // The room screen always sends '%' for the cost centre: rooms without one
    // must still be listed.
    ReaderCase{"room_percent_keeps_rooms_without_cost_centre",
               "SELECT * FROM retroomlist(roomid => '%', floorid => NULL, buildingid => NULL, description => '%', "
               "costcenterid => '%', majorlocid => 'MAIN', active => 'Y')",
               {1, 4, 3}, {"101|MOB|01", "101|TWR|01", "A1|TWR|01", "201|TWR|02"}},
    ReaderCase{"room_cost_centre_in_any_case",
               "SELECT * FROM retroomlist(roomid => '%', floorid => NULL, buildingid => NULL, description => '%', "
               "costcenterid => 'cc-er', majorlocid => 'MAIN', active => 'Y')",
               {1, 4}, {"101|TWR"}},
    ReaderCase{"room_of_one_floor_any_status",
               "SELECT * FROM retroomlist(roomid => '%', floorid => '01', buildingid => 'TWR', description => '%', "
               "costcenterid => '%', majorlocid => 'MAIN', active => '%')",
               {1}, {"101", "199", "A1"}},
    // The room record sends every field it holds, typed over or not; only the
    // key finds the room.
    ReaderCase{"room_record_found_by_its_key_alone",
               "SELECT * FROM retroom(roomid => '101', floorid => '01', buildingid => 'TWR', majorlocid => 'MAIN', "
               "description => 'typed over', costcenterid => 'OTHER', sqft => '12.5', active => 'N', "
               "roomtypeid => '3', lastupdatedate => '2020-01-01 00:00:00.000', lastupdateuser => 'someone')",
               {1, 5}, {"101|Trauma Bay"}}),
    tandrel::test::CaseName());

// Rows of another site never reach the current one, even under the same code.
INSTANTIATE_TEST_SUITE_P(SiteScope, Readers, ::testing::Values(
    ReaderCase{"building_list_of_the_site_only",
               "SELECT * FROM retbuildinglist(buildingid => '%', description => '%', majorlocid => 'NORTH', "
               "active => 'Y', orderbyid => '1')",
               {1}, {"MOB", "NWING"}},
    ReaderCase{"building_of_another_site_not_listed",
               "SELECT * FROM retbuildinglist(buildingid => 'NWING', description => NULL, majorlocid => 'MAIN', "
               "active => NULL, orderbyid => '1')",
               {1}, {}},
    ReaderCase{"building_record_of_the_site_under_a_shared_code",
               "SELECT * FROM retbuilding(buildingid => 'MOB', description => NULL, majorlocid => 'MAIN', "
               "active => NULL)",
               {2, 3}, {"medical office|MAIN"}},
    ReaderCase{"minorloc_of_another_site_not_found",
               "SELECT * FROM retminorloc(minorlocid => 'NWARD', description => NULL, majorlocid => 'MAIN', "
               "active => NULL)",
               {1}, {}},
    ReaderCase{"minorloc_dropdown_of_the_site_only",
               "SELECT * FROM retminorloclist(majorlocid => 'NORTH', active => 'Y')",
               {1, 2}, {"ER|North Emergency", "NWARD|North Ward"}},
    ReaderCase{"floor_record_of_the_site_under_a_shared_key",
               "SELECT * FROM retfloor(floorid => '01', buildingid => 'MOB', majorlocid => 'NORTH', active => NULL)",
               {4}, {"North Office Ground"}},
    // Also: two floors with the same code in two buildings are both listed.
    ReaderCase{"floor_list_of_the_site_only",
               "SELECT * FROM retfloorlist(floorid => NULL, buildingid => NULL, description => NULL, "
               "majorlocid => 'MAIN', active => NULL)",
               {1, 3}, {"01|MOB", "01|TWR", "02|TWR", "03|TWR"}},
    ReaderCase{"room_list_of_the_site_only",
               "SELECT * FROM retroomlist(roomid => '101', floorid => NULL, buildingid => NULL, description => NULL, "
               "costcenterid => NULL, majorlocid => 'NORTH', active => NULL)",
               {2}, {"North Clinic"}},
    ReaderCase{"room_record_of_the_site_under_a_shared_key",
               "SELECT * FROM retroom(roomid => '101', floorid => '01', buildingid => 'MOB', majorlocid => 'NORTH')",
               {5}, {"North Clinic"}}),
    tandrel::test::CaseName());

// The columns each caller reads, at the positions it reads them: the records
// read whole rows, the list getters the columns they name.
INSTANTIATE_TEST_SUITE_P(CallerColumns, Readers, ::testing::Values(
    ReaderCase{"majorloc_record",
               "SELECT * FROM retmajorloc(majorlocid => 'NORTH', description => NULL, active => NULL)",
               {}, {"NORTH|Northfield Community Hospital|Y|" TOKEN "|jdoe|-6|0|1"}},
    ReaderCase{"minorloc_record",
               "SELECT * FROM retminorloc(minorlocid => 'ER', description => NULL, majorlocid => 'MAIN', "
               "active => NULL)",
               {}, {"ER|Emergency Department|MAIN|Y|" TOKEN "|jdoe|1"}},
    ReaderCase{"minorloc_dropdown",
               "SELECT * FROM retminorloclist(majorlocid => 'MAIN', active => 'Y')",
               {}, {"ER|Emergency Department", "ICU|Intensive Care"}},
    ReaderCase{"building_record",
               "SELECT * FROM retbuilding(buildingid => 'TWR', description => NULL, majorlocid => 'MAIN', "
               "active => NULL)",
               {}, {"TWR|Brigid Tower|MAIN|ER|Y|" TOKEN "|jdoe"}},
    ReaderCase{"building_list",
               "SELECT * FROM retbuildinglist(buildingid => 'TWR', description => '%', majorlocid => 'MAIN', "
               "active => 'Y', orderbyid => '0')",
               {}, {"TWR|Brigid Tower"}},
    ReaderCase{"floor_record",
               "SELECT * FROM retfloor(floorid => '02', buildingid => 'TWR', majorlocid => 'MAIN', active => NULL)",
               {}, {"02|TWR|MAIN|Tower Second|Y|" TOKEN "|jdoe"}},
    ReaderCase{"floor_list",
               "SELECT * FROM retfloorlist(floorid => '02', buildingid => 'TWR', description => NULL, "
               "majorlocid => 'MAIN', active => NULL)",
               {1, 2, 8, 3}, {"02|Tower Second|Brigid Tower|TWR"}},
    ReaderCase{"roomtype_record",
               "SELECT * FROM retroomtype(roomtypeid => '1', description => NULL)",
               {}, {"1|Patient Room|" TOKEN "|jdoe"}},
    ReaderCase{"room_record",
               "SELECT * FROM retroom(roomid => '101', floorid => '01', buildingid => 'TWR', majorlocid => 'MAIN')",
               {}, {"101|01|TWR|MAIN|Trauma Bay|CC-ER|420.5|Y|" TOKEN "|jdoe|1"}},
    ReaderCase{"room_list",
               "SELECT * FROM retroomlist(roomid => '101', floorid => '01', buildingid => 'TWR', description => NULL, "
               "costcenterid => NULL, majorlocid => 'MAIN', active => NULL)",
               {1, 2, 9, 10, 3, 4}, {"101|Trauma Bay|Tower Ground|Brigid Tower|01|TWR"}}),
    tandrel::test::CaseName());

// ---- The program's own call texts ----

// The records' load statements, spelled as the records send them: the
// parameter names in their own letter case and spacing must reach the
// routines, and the whole row comes back.
struct CallCase {
    std::string name;
    // Written as a call with @name = value arguments, unlike the name => value form of the reader
    // cases. It is handed to OdbcExecute unchanged, so letter case and spacing are part of what is
    // tested and should not be tidied.
    const char* text;
    // The one row the call must return, with all its columns in result order joined by '|'.
    QString expected;
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

// Shares the fixture rows with Readers but sends its statements through the program's own
// connection and fetch routines, so the path from call text to ResultRow is covered as well as the
// routine in the database.
class RecordLoads : public Locations, public ::testing::WithParamInterface<CallCase> {};

// Runs the call, gathers the fetched rows and compares them with the single expected one. It works
// on the global OdbcConnectionInfo and ResultRow, which the program's code uses too, so these
// tests cannot run side by side within one process.
TEST_P(RecordLoads, ReadTheRecordsRow) {
    const CallCase& c = GetParam();
    QStringList rows;
    // An assertion and not an expectation: after a refused statement there is no result to fetch,
    // and the connection's error text is the useful part of the message.
    ASSERT_TRUE(OdbcExecute(OdbcConnectionInfo, QString::fromUtf8(c.text), false)) << OdbcConnectionInfo.ErrorText.toStdString();
    // ResultRow is overwritten by each fetch, so its cells are joined into a new string before the
    // next call. Its first element is skipped because the columns start at index 1. The loop ends
    // on whatever outcome is not kFetchRow.
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
        rows << ResultRow.mid(1).join(QLatin1Char('|'));
    // The statement is released before the comparison, so a mismatch does not leave it open on the
    // shared connection for the next case.
    OdbcFreeStatement(OdbcConnectionInfo);
    // The expected value is wrapped in a list, so a call that finds no row, or more than one,
    // fails just as a wrong row does.
    EXPECT_EQ(rows, QStringList{c.expected});
}

// The calls mix quoted text, bare numbers and Null, and all three have to arrive as meant. Room
// type 12 is sent unquoted and must find "12|Storage". The room call sends @sqft = 0 and a Null
// cost centre although the stored room has 150 and CC-OP, and it must still find that room,
// because its four key parts alone select it.
INSTANTIATE_TEST_SUITE_P(CallTexts, RecordLoads, ::testing::Values(
    CallCase{"majorloc", "exec retMajorLoc @majorlocid ='MAIN', @description =Null, @active =Null",
             "MAIN|Saint Brigid General Hospital|Y|" TOKEN "|jdoe|-5|1|0"},
    CallCase{"minorloc", "exec retMinorLoc @MinorLocid ='ICU', @description =Null, @majorlocid ='MAIN', @active =Null",
             "ICU|Intensive Care|MAIN|Y|" TOKEN "|jdoe|0"},
    CallCase{"building",
             "exec retBuilding @buildingid = 'MOB', @description = Null, @majorlocid = 'MAIN', @active = Null",
             "MOB|medical office|MAIN|ICU|Y|" TOKEN "|jdoe"},
    CallCase{"floor", "exec retFloor @floorid = '01', @buildingid = 'MOB', @majorlocid = 'MAIN', @active = Null",
             "01|MOB|MAIN|Office Ground|Y|" TOKEN "|jdoe"},
    CallCase{"roomtype", "exec retRoomType @RoomTypeID = 12, @description=null", "12|Storage|" TOKEN "|jdoe"},
    CallCase{"room",
             "exec retroom @roomid = '101', @floorid = '01', @buildingid = 'MOB', @majorlocid = 'MAIN', "
             "@description = Null, @CostCenterID = Null, @sqft = 0, @active = Null, @RoomTypeID = Null, "
             "@lastupdatedate = Null, @lastupdateuser = Null",
             "101|01|MOB|MAIN|Clinic Room|CC-OP|150|Y|" TOKEN "|jdoe|2"}),
    tandrel::test::CaseName());

// The list getters themselves: their items and keys over these readers. A
// room or floor code used in two buildings must not collide in the keys.
TEST_F(Locations, ListGettersBuildTheirItemsAndKeys) {
    const clsTandrel facade;
    // The getters below that take no site argument are expected to list the rows of this global
    // site, so it must be set before the first call. It keeps its value after the test; a test
    // that depends on it therefore sets it for itself and does not count on the order in which
    // tests run.
    gMajorLocID = QStringLiteral("MAIN");
    const QString tab = QStringLiteral("\t");

    // Floor and building are left empty here, which must widen the list to all floors and
    // buildings of the site and not search for blank codes. Closed room 199 stays out because of
    // the 'Y' status.
    const TextCollection rooms = facade.getRoomList(QStringLiteral("%"), {}, {}, QStringLiteral("%"),
                                                    QStringLiteral("%"), QStringLiteral("Y"), false);
    ASSERT_TRUE(rooms.complete());
    // An item holds room code, room name, floor name, building name, floor code and building code,
    // in that order, which are result columns 1, 2, 9, 10, 3 and 4. Room 201 has no name, yet its
    // empty cell keeps its tab so that the later fields stay in place. The order is not that of
    // the room code alone: A1 on floor 01 comes before 201 on floor 02.
    EXPECT_EQ(rooms.items(), (QStringList{
                                 QStringList{"101", "Clinic Room", "Office Ground", "medical office", "01", "MOB"}.join(tab),
                                 QStringList{"101", "Trauma Bay", "Tower Ground", "Brigid Tower", "01", "TWR"}.join(tab),
                                 QStringList{"A1", "Supply Alcove", "Tower Ground", "Brigid Tower", "01", "TWR"}.join(tab),
                                 QStringList{"201", "", "Tower Second", "Brigid Tower", "02", "TWR"}.join(tab)}));
    // A key is room, floor and building joined by tabs. Both rooms 101 lie on a floor 01, so
    // without the building their keys would be the same "101\t01" and one could not be told from
    // the other.
    EXPECT_TRUE(rooms.Contains(QStringList{"101", "01", "MOB"}.join(tab)));
    EXPECT_TRUE(rooms.Contains(QStringList{"101", "01", "TWR"}.join(tab)));

    // Floor 01 is asked for without a building, so both buildings of the site that have one must
    // answer. The building code closes each item, since the floor code by itself does not say
    // which floor was picked.
    const TextCollection floors = facade.getFloorList(QStringLiteral("01"), {}, QStringLiteral("%"),
                                                      QStringLiteral("Y"), false);
    ASSERT_TRUE(floors.complete());
    EXPECT_EQ(floors.items(), (QStringList{QStringList{"01", "Office Ground", "medical office", "MOB"}.join(tab),
                                           QStringList{"01", "Tower Ground", "Brigid Tower", "TWR"}.join(tab)}));
    // Floor keys join floor and building with '|', whereas room keys and the items use tabs. Code
    // that looks up an entry has to build its key with the separator of that list.
    EXPECT_TRUE(floors.Contains(QStringLiteral("01|MOB")));
    EXPECT_TRUE(floors.Contains(QStringLiteral("01|TWR")));

    // With both flags false the buildings come in name order without regard to case: Brigid Tower,
    // medical office, then SHED, which has no name. Code order would have given MOB, SHED, TWR.
    // SHED still carries its tab, so splitting an item gives two fields for a nameless building
    // too. The inactive ANNEX is left out.
    const TextCollection buildings = facade.getBuildingList(QStringLiteral("%"), QStringLiteral("%"),
                                                            QStringLiteral("Y"), false, false);
    EXPECT_EQ(buildings.items(), (QStringList{QStringLiteral("TWR\tBrigid Tower"), QStringLiteral("MOB\tmedical office"),
                                              QStringLiteral("SHED\t")}));

    // This getter takes its site from gMajorLocID, so ER must come back as MAIN's Emergency
    // Department and not as the area of the same code at NORTH.
    const TextCollection minors = facade.GetMinorLocationList(QStringLiteral("%"), QStringLiteral("%"),
                                                              QStringLiteral("Y"), false);
    EXPECT_EQ(minors.items(), (QStringList{QStringLiteral("ER\tEmergency Department"),
                                           QStringLiteral("ICU\tIntensive Care")}));
    // Here the site is an argument, and it must win over the global one, which is still MAIN. The
    // shared code ER shows the difference, since it now stands for North Emergency.
    EXPECT_EQ(facade.getMinorLocList(QStringLiteral("NORTH"), QStringLiteral("Y"), false).items(),
              (QStringList{QStringLiteral("ER\tNorth Emergency"), QStringLiteral("NWARD\tNorth Ward")}));
    // The list of sites is not narrowed to the current one: both active sites appear while
    // gMajorLocID is MAIN, and OLDSITE is dropped by its status.
    EXPECT_EQ(facade.getMajorLocationList(QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("Y"), false).items(),
              (QStringList{QStringLiteral("MAIN\tSaint Brigid General Hospital"),
                           QStringLiteral("NORTH\tNorthfield Community Hospital")}));
    // Empty filters must list all room types. The name order ignores case, which "office" proves:
    // a plain byte comparison would sort its small letter behind Patient Room and Storage.
    EXPECT_EQ(facade.getRoomTypeList({}, {}, false).items(),
              (QStringList{QStringLiteral("3\tLaboratory"), QStringLiteral("2\toffice"),
                           QStringLiteral("1\tPatient Room"), QStringLiteral("12\tStorage")}));
}

// retLookupInfo's floors and rooms in both of its call forms: the site
// first, then the building and the floor (the combo fillers, the equipment
// screen); or the building first, then the floor (the location picker).
TEST_F(Locations, LookupFloorsAndRoomsInBothCallForms) {
    const clsTandrel facade;
    // Needed for the calls that begin with a building or with nothing: they name no site, so the
    // current one has to limit the result.
    gMajorLocID = QStringLiteral("MAIN");
    // Runs one lookup and turns its table into rows that are easy to compare. The check inside is
    // EXPECT_TRUE because the ASSERT macros return without a value and cannot be used in a
    // function that returns a list. It also demands success from lookups that find nothing.
    auto rows = [&](const char* type, const QString& c1, const QString& c2, const QString& c3) {
        clsTandrel::TextArray table;
        EXPECT_TRUE(facade.getLookupInfo(table, QString::fromLatin1(type), c1, c2, c3, false, false));
        QStringList out;
        // The table is stored by column, so its first list gives the number of rows and the inner
        // loop walks across the columns. Columns {"01", "02"}, {"Tower Ground", "Tower Second"}
        // and {"TWR", "TWR"} become "01|Tower Ground|TWR" and "02|Tower Second|TWR". An empty
        // table has no first column, hence the test before at(0); a column that is too short gives
        // an empty cell.
        for (qsizetype r = 0; !table.isEmpty() && r < table.at(0).size(); ++r) {
            QStringList cells;
            for (const QStringList& column : table)
                cells << column.value(r);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    const QString site = QStringLiteral("MAIN");
    // Floor 03 of the tower is inactive and missing here, although the calls pass no status: the
    // lookup is expected to offer active floors alone. Closed room 199 is left out below in the
    // same way.
    const QStringList towerFloors{"01|Tower Ground|TWR", "02|Tower Second|TWR"};
    // All floors means those of the current site. NORTH also has a floor 01 in a building MOB, so
    // a lookup that lost its site would add North Office Ground.
    const QStringList allFloors{"01|Office Ground|MOB", "01|Tower Ground|TWR", "02|Tower Second|TWR"};

    // Site first.
    EXPECT_EQ(rows("Floor", site, QStringLiteral("twr"), {}), towerFloors);
    // The site is recognised in any letter case and with blanks around it. Were " main " taken for
    // a building instead, the call would find no floors.
    EXPECT_EQ(rows("Floor", QStringLiteral(" main "), QStringLiteral("TWR"), {}), towerFloors);
    // WORK_EVENT_FORM stands in the building's place but is no building of the fixture. The lookup
    // must answer with all floors of the site and not with an empty list.
    EXPECT_EQ(rows("Floor", site, QStringLiteral("WORK_EVENT_FORM"), {}), allFloors);
    // Rooms come in name order here, so Supply Alcove (A1) stands before Trauma Bay (101). The
    // room list getter orders the same two the other way round, and the two orders must not be
    // mixed up.
    EXPECT_EQ(rows("Room", site, QStringLiteral("TWR"), QStringLiteral("01")),
              (QStringList{"A1|Supply Alcove|01", "101|Trauma Bay|01"}));
    EXPECT_EQ(rows("Room", site, QStringLiteral("MOB"), {}), QStringList{"101|Clinic Room|01"});

    // Building first; an empty building names none.
    EXPECT_EQ(rows("Floor", QStringLiteral("TWR"), {}, {}), towerFloors);
    // With nothing given the call falls under the building-first form, and the current site is the
    // one limit left.
    EXPECT_EQ(rows("Floor", {}, {}, {}), allFloors);
    // NWING does exist, but at NORTH. While MAIN is current it must yield an empty result and no
    // failure, so a building's code does not lead out of the site.
    EXPECT_EQ(rows("Floor", QStringLiteral("NWING"), {}, {}), QStringList{});
    EXPECT_EQ(rows("Room", QStringLiteral("TWR"), QStringLiteral("01"), {}),
              (QStringList{"A1|Supply Alcove|01", "101|Trauma Bay|01"}));
    // Room 201 has no name; the middle cell stays empty and the floor remains in the third.
    EXPECT_EQ(rows("Room", QStringLiteral("TWR"), QStringLiteral("02"), {}), QStringList{"201||02"});
    // A floor without a building matches that floor code in all buildings of the site. The name
    // order then runs across buildings, which puts the office's Clinic Room ahead of the two tower
    // rooms.
    EXPECT_EQ(rows("Room", {}, QStringLiteral("01"), {}),
              (QStringList{"101|Clinic Room|01", "A1|Supply Alcove|01", "101|Trauma Bay|01"}));
    // A building without a floor lists the rooms of all its floors.
    EXPECT_EQ(rows("Room", QStringLiteral("MOB"), {}, {}), QStringList{"101|Clinic Room|01"});
}

// ---- Keys ----

struct KeyCase {
    std::string name;
    // A complete SQL statement with ordinary single quotes; the test doubles them when it embeds
    // the text. It should break no rule but the one under test, because just one error code comes
    // back.
    const char* statement;
    const char* outcome;  // "accepted" or the SQLSTATE of the refusal
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Checks the constraints of the tables themselves, with plain inserts that bypass the readers. The
// fixture rows serve as the existing codes that the new ones collide with or refer to.
class Keys : public Locations, public ::testing::WithParamInterface<KeyCase> {};

// Each statement runs inside test_outcome, which raises its own error after a successful insert so
// that the row is rolled back. The cases are thus independent of their order, and an accepted one,
// such as building TWR at NORTH, does not turn up in the site lists that Readers compares.
TEST_P(Keys, AcceptOrRefuseTheRow) {
    const KeyCase& c = GetParam();
    // The statement becomes a string literal inside another statement, so its quotes are doubled:
    // VALUES ('MAIN', 'er') is sent as VALUES (''MAIN'', ''er''). Otherwise the first inner quote
    // would end the literal and the outer SELECT would not parse. The doubling is done before the
    // text is inserted, leaving the two enclosing quotes alone.
    const QString sql = QStringLiteral("SELECT test_outcome('%1')").arg(QString::fromUtf8(c.statement).replace(QLatin1Char('\''), QLatin1String("''")));
    EXPECT_EQ(TestDatabase::instance().query(sql), QStringList{QString::fromUtf8(c.outcome)}) << c.statement;
}

// PostgreSQL reports 23505 for a duplicate key, 23503 for a missing referenced row, 23502 for a
// forbidden NULL and 23514 for a failed check. Pairs of cases mark where a key ends: floor 02 is
// refused for 'twr', which already has it as TWR, but accepted for MOB. The value 40000 lies above
// the 16-bit limit of 32767 and must fail a check; a smallint column would report a different
// code, 22003. Area NWARD exists at NORTH alone, so a building at MAIN cannot refer to it.
INSTANTIATE_TEST_SUITE_P(CodesAndReferences, Keys, ::testing::Values(
    KeyCase{"site_code_differing_in_case", "INSERT INTO majorloc (majorlocid, description) VALUES ('Main', 'Copy')",
            "23505"},
    KeyCase{"minorloc_code_differing_in_case",
            "INSERT INTO minorloc (majorlocid, minorlocid) VALUES ('MAIN', 'er')", "23505"},
    KeyCase{"minorloc_code_of_another_site", "INSERT INTO minorloc (majorlocid, minorlocid) VALUES ('NORTH', 'ICU')",
            "accepted"},
    KeyCase{"building_code_differing_in_case",
            "INSERT INTO building (majorlocid, buildingid) VALUES ('main', 'Twr')", "23505"},
    KeyCase{"building_code_of_another_site",
            "INSERT INTO building (majorlocid, buildingid) VALUES ('NORTH', 'TWR')", "accepted"},
    KeyCase{"building_in_an_area_of_another_site",
            "INSERT INTO building (majorlocid, buildingid, minorlocid) VALUES ('MAIN', 'LAB', 'NWARD')", "23503"},
    KeyCase{"floor_code_differing_in_case_and_building_case",
            "INSERT INTO floor (majorlocid, buildingid, floorid) VALUES ('MAIN', 'twr', '02')", "23505"},
    KeyCase{"floor_code_of_another_building",
            "INSERT INTO floor (majorlocid, buildingid, floorid) VALUES ('MAIN', 'MOB', '02')", "accepted"},
    KeyCase{"floor_of_a_building_of_another_site",
            "INSERT INTO floor (majorlocid, buildingid, floorid) VALUES ('MAIN', 'NWING', '05')", "23503"},
    KeyCase{"room_code_differing_in_case",
            "INSERT INTO room (majorlocid, buildingid, floorid, roomid) VALUES ('MAIN', 'TWR', '01', 'a1')", "23505"},
    KeyCase{"room_code_on_another_floor",
            "INSERT INTO room (majorlocid, buildingid, floorid, roomid) VALUES ('MAIN', 'TWR', '02', 'A1')",
            "accepted"},
    KeyCase{"room_on_a_missing_floor",
            "INSERT INTO room (majorlocid, buildingid, floorid, roomid) VALUES ('MAIN', 'MOB', '02', 'X1')", "23503"},
    KeyCase{"room_without_floor_area",
            "INSERT INTO room (majorlocid, buildingid, floorid, roomid, sqft) VALUES ('MAIN', 'TWR', '01', 'X2', NULL)",
            "23502"},
    KeyCase{"room_of_a_missing_room_type",
            "INSERT INTO room (majorlocid, buildingid, floorid, roomid, roomtypeid) VALUES ('MAIN', 'TWR', '01', 'X3', 99)",
            "23503"},
    KeyCase{"roomtype_number_beyond_16_bits",
            "INSERT INTO roomtype (roomtypeid, description) VALUES (40000, 'Too far')", "23514"},
    KeyCase{"roomtype_numbered_by_the_database", "INSERT INTO roomtype (description) VALUES ('Corridor')",
            "accepted"},
    KeyCase{"site_time_zone_beyond_16_bits",
            "INSERT INTO majorloc (majorlocid, description, timezone) VALUES ('FAR', 'Far away', 40000)", "23514"},
    KeyCase{"site_with_a_blank_code", "INSERT INTO majorloc (majorlocid, description) VALUES ('  ', 'Blank')",
            "23514"}),
    tandrel::test::CaseName());

} // namespace
