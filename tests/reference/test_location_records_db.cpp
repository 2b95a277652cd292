// The site, minor location, building and floor records against a small
// fixture of their own: the call texts of every operation, the columns each
// load takes, and when a record counts as loaded and as found: a code that
// is not there, a code the readers would take as a pattern, a refused
// delete, and a floor saved into another building.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "reference/clsBuilding.h"
#include "reference/clsFloors.h"
#include "reference/clsMajorLocation.h"
#include "reference/clsMinorLocation.h"
#include "reference/clsRoom.h"
#include "reference/clsRoomType.h"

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

// Both singletons are reached through short helpers, so the whole binary works on one database and
// one recorded list of messages. State left in either carries over from one test to the next
// unless SetUp resets it.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// A macro rather than a constant, because it is joined to neighbouring string literals at compile
// time, both inside the raw fixture text and inside the expected call texts. Every fixture row
// with a lastupdatedate gets this one value, so an expected text that contains it also proves that
// the stored token was loaded and sent back unchanged.
#define TOKEN "2024-03-05 14:07:09.120"

// LR1 is the current site; "L_1" is a site whose code the readers take as
// a pattern that LR1 also matches.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description, active, lastupdatedate, lastupdateuser, timezone, shareparts,
                      allowpartorders) VALUES
    ('LR1', 'Lakeside', 'Y', ')sql" TOKEN R"sql(', 'jdoe', -5, 1, 0),
    ('L_1', 'Pattern site', 'N', ')sql" TOKEN R"sql(', 'jdoe', 3, 0, 1);
INSERT INTO minorloc (majorlocid, minorlocid, description, active, lastupdatedate, lastupdateuser, showonqrt) VALUES
    ('LR1', 'ER', 'Emergency', 'Y', ')sql" TOKEN R"sql(', 'jdoe', 1),
    ('LR1', 'E_', 'Pattern area', 'Y', ')sql" TOKEN R"sql(', 'jdoe', 0);
INSERT INTO building (majorlocid, buildingid, description, minorlocid, active, lastupdatedate, lastupdateuser)
VALUES ('LR1', 'TWR', 'Tower', 'ER', 'Y', ')sql" TOKEN R"sql(', 'jdoe'),
       ('LR1', 'MOB', 'Offices', 'ER', 'Y', ')sql" TOKEN R"sql(', 'jdoe');
INSERT INTO floor (majorlocid, buildingid, floorid, description, active, lastupdatedate, lastupdateuser) VALUES
    ('LR1', 'TWR', '01', 'Tower ground', 'Y', ')sql" TOKEN R"sql(', 'jdoe'),
    ('LR1', 'MOB', '01', 'Office ground', 'Y', ')sql" TOKEN R"sql(', 'jdoe');
INSERT INTO costcenter (majorlocid, costcenterid, description) VALUES ('LR1', 'CC1', 'Clinic');
INSERT INTO roomtype (roomtypeid, description, lastupdatedate, lastupdateuser) VALUES
    (500, 'LR Ward', ')sql" TOKEN R"sql(', 'jdoe');
INSERT INTO room (majorlocid, buildingid, floorid, roomid, description, costcenterid, sqft, active, lastupdatedate,
                  lastupdateuser, roomtypeid) VALUES
    ('LR1', 'MOB', '01', 'R1', 'Room one', 'CC1', 12.5, 'Y', ')sql" TOKEN R"sql(', 'jdoe', 500);
)sql";

// Runs the step and keeps, in logged order, the statements that begin with "exec" and one blank.
// The match is case sensitive and anchored, so other statements the step causes do not count. An
// empty list therefore means that no procedure call was sent.
QStringList loggedStatements(const std::function<void()>& step) {
    return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
}

// Base of the suites here that need the database. The fixture rows go in once and are shared:
// nothing restores them between tests, so a change made by one test stays for the others. A new
// test should add rows of its own, or undo what it does to the shared ones.
class LocationRecords : public ::testing::Test {
protected:
    // gtest calls this once for each suite built on the class, and three suites are. The static
    // flag is shared by all of them, so the INSERTs run for the first suite alone; a second run
    // would insert the same keys again. std::exchange returns the old value, false the first time,
    // and sets the flag in the same step.
    static void SetUpTestSuite() {
        static bool loaded = false;
        if (!std::exchange(loaded, true))
            db().exec(QString::fromUtf8(kFixture));
    }
    // Runs before each test. gMajorLocID matters most: the records send it as @majorlocid, so
    // every expected text with 'LR1' depends on it. Clearing the prompts lets a test count the
    // messages it caused itself.
    void SetUp() override {
        db().useForOdbc();
        db().loginWorksAt({QStringLiteral("LR1")});
        gMajorLocID = QStringLiteral("LR1");
        prompts().clear();
    }
};

// ---------------------------------------------------------------------------
// Call texts.

struct CallCase {
    // Becomes the test's name through CaseName, so it must be unique in its list and made of
    // letters, digits and underscores.
    std::string name;
    // Return values inside the call are ignored, so a case can pass although the database refused
    // the operation: the text is what is tested.
    std::function<void()> call;
    // The complete list in the order sent. One call too many, one missing or two swapped all fail
    // the comparison, as does a single different blank.
    QStringList texts;
};
// gtest finds this overload by the argument's type and prints the name for a failing case, instead
// of a dump of the struct's bytes.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter without a second ::testing::Test base, which
// LocationRecords already brings. TestWithParam would make that base ambiguous.
class LocationCallTexts : public LocationRecords, public ::testing::WithParamInterface<CallCase> {};

// The call is made inside loggedStatements, after SetUp has set the current site, so each record
// is built and used under LR1.
TEST_P(LocationCallTexts, AreSpelledAsTheDatabaseInterfaceSays) {
    EXPECT_EQ(loggedStatements(GetParam().call), GetParam().texts);
}

// A site that the fixture does not have. The apostrophe in the description shows the doubling in
// the text ('O''Brien site'), and the change date and user stay empty to show that empty text is
// sent as Null. AllowPartOrders is left at its default, which goes out as 0.
clsMajorLocation newSite() {
    clsMajorLocation m;
    m.MajorlocID = QStringLiteral("LRX");
    m.Description = QStringLiteral("O'Brien site");
    m.Active = QStringLiteral("Y");
    m.TimeZone = -5;
    m.ShareParts = true;
    return m;
}

// Loads a stored row before the change, so a case that saves it logs two texts: the read, then the
// update with the token and user the read brought. The expected update carries the fixture's
// token, so no earlier test may have saved area ER.
clsMinorLocation loadedArea() {
    clsMinorLocation n;
    n.minorlocid = QStringLiteral("ER");
    n.Load(false);
    n.ShowOnQRT = true;
    return n;
}

// The description is left empty and goes out as Null. The minor location ER exists in the fixture,
// so Add can succeed with this record; a code that is not at LR1 would have it refused.
clsBuilding newBuilding(const QString& code) {
    clsBuilding b;
    b.BuildingID = code;
    b.minorlocid = QStringLiteral("ER");
    b.Active = QStringLiteral("Y");
    return b;
}

// The cases hold lambdas rather than ready records because this list is built before any test
// runs, when neither the database nor gMajorLocID has been set up. The expected texts keep each
// operation's own spacing and letter case, for example "@majorlocid ='LR1'" for a site but
// "@buildingid = 'NEWB'" for a building. They are compared character by character, so do not even
// them out.
INSTANTIATE_TEST_SUITE_P(
    Operations, LocationCallTexts,
    ::testing::Values(
        CallCase{"site_load",
                 [] {
                     // With the code alone set, the other two criteria go out as Null.
                     clsMajorLocation m;
                     m.MajorlocID = QStringLiteral("LR1");
                     m.Load(false);
                 },
                 {"exec retMajorLoc @majorlocid ='LR1', @description =Null, @active =Null"}},
        CallCase{"site_add",
                 [] { newSite().Add(); },
                 {"exec addMajorloc @majorlocid ='LRX', @description ='O''Brien site', @active ='Y', "
                  "@lastupdatedate =Null, @lastupdateuser =Null, @timezone =-5, @shareparts =1, "
                  "@AllowPartOrders =0"}},
        CallCase{"site_delete_sends_all_eight",
                 [] {
                     clsMajorLocation m = newSite();
                     // Differs from the add case in both directions, a zone of 0 instead of -5 and
                     // the second flag on instead of off. The text then shows that the record's
                     // own values are sent with a delete, and that a zone of 0 is sent as 0 and
                     // not as Null.
                     m.TimeZone = 0;
                     m.AllowPartOrders = true;
                     m.Delete();
                 },
                 {"exec delMajorloc @majorlocid ='LRX', @description ='O''Brien site', @active ='Y', "
                  "@lastupdatedate =Null, @lastupdateuser =Null, @timezone =0, @shareparts =1, "
                  "@AllowPartOrders =1"}},
        CallCase{"minor_location_save_quotes_its_flag",
                 [] { loadedArea().Save(); },
                 {"exec retMinorLoc @MinorLocid ='ER', @description =Null, @majorlocid ='LR1', @active =Null",
                  "exec updMinorLoc @MinorLocid ='ER', @majorlocid ='LR1', @description ='Emergency', @active ='Y', "
                  "@lastupdatedate ='" TOKEN "', @lastupdateuser ='jdoe', @showonqrt ='1'"}},
        CallCase{"minor_location_add_sends_the_current_site",
                 [] {
                     clsMinorLocation n;
                     n.minorlocid = QStringLiteral("NEWA");
                     // Set to a site that must not appear in the text: the add takes @majorlocid
                     // from gMajorLocID and not from this field. The flag was not set and is sent
                     // as the quoted text '0'.
                     n.MajorlocID = QStringLiteral("ELSEWHERE");
                     n.Add();
                 },
                 {"exec addMinorLoc @MinorLocid ='NEWA', @majorlocid ='LR1', @description =Null, @active =Null, "
                  "@lastupdatedate =Null, @lastupdateuser =Null, @showonqrt ='0'"}},
        CallCase{"building_add_sends_five",
                 [] { newBuilding(QStringLiteral("NEWB")).Add(); },
                 {"exec addBuilding @buildingid = 'NEWB', @majorlocid = 'LR1', @minorlocid = 'ER', "
                  "@description = Null, @active = 'Y'"}},
        CallCase{"building_delete_sends_four",
                 [] {
                     clsBuilding b = newBuilding(QStringLiteral("NEWB"));
                     // Any text will do as a token here, since the case looks at what is sent and
                     // not at the answer. Delete sends its call even though this record was never
                     // loaded or added.
                     b.LastUpdateDate = QStringLiteral("t");
                     b.Delete();
                 },
                 {"exec delBuilding @buildingid = 'NEWB', @majorlocid = 'LR1', @minorlocid = 'ER', "
                  "@lastupdatedate = 't'"}},
        CallCase{"floor_save_sends_its_old_building_and_reads_the_new_one",
                 [] {
                     clsFloors f;
                     f.FloorID = QStringLiteral("01");
                     f.BuildingID = QStringLiteral("TWR");
                     f.Load();
                     // A floor holds its building twice. BuildingID is where the row was loaded
                     // from, and Building().BuildingID is where it is to go. Save sends the second
                     // as @buildingid (MOB) and the first as @oldbuildingid (TWR), then reads the
                     // building it named. Setting BuildingID instead would lose the place by which
                     // the row is found.
                     f.Building().BuildingID = QStringLiteral("MOB");
                     f.Save();
                 },
                 {"exec retFloor @floorid = '01', @buildingid = 'TWR', @majorlocid = 'LR1', @active = Null",
                  "exec updFloor @floorid = '01', @buildingid = 'MOB', @majorlocid = 'LR1', "
                  "@description = 'Tower ground', @active = 'Y', @lastupdatedate = '" TOKEN "', "
                  "@lastupdateuser = 'jdoe', @oldbuildingid = 'TWR'",
                  "exec retBuilding @buildingid = 'MOB', @description = Null, @majorlocid = 'LR1', @active = Null"}},
        CallCase{"room_add_then_its_floor_and_building_by_its_codes",
                 [] {
                     // No cost center is set, so the add is followed by two reads, of the floor
                     // and of the building. The next case sets one and gets a third read, of the
                     // cost center. An area that was not set goes out as 0 and not as Null.
                     clsRoom r;
                     r.RoomID = QStringLiteral("R2");
                     r.FloorID = QStringLiteral("01");
                     r.BuildingID = QStringLiteral("MOB");
                     r.Description = QStringLiteral("O'Neil");
                     r.Add();
                 },
                 {"exec addRoom @roomid = 'R2', @floorid = '01', @buildingid = 'MOB', @majorlocid = 'LR1', "
                  "@description = 'O''Neil', @CostCenterID = Null, @sqft = 0, @active = Null, @RoomTypeID = Null, "
                  "@lastupdatedate = Null, @lastupdateuser = Null",
                  "exec retFloor @floorid = '01', @buildingid = 'MOB', @majorlocid = 'LR1', @active = Null",
                  "exec retBuilding @buildingid = 'MOB', @description = Null, @majorlocid = 'LR1', @active = Null"}},
        CallCase{"room_save_after_a_refused_add_sends_where_it_was",
                 [] {
                     clsRoom r;
                     r.RoomID = QStringLiteral("R1");
                     r.FloorID = QStringLiteral("01");
                     r.BuildingID = QStringLiteral("MOB");
                     r.CostCenterID = QStringLiteral("CC1");
                     r.RoomTypeID = QStringLiteral("500");
                     r.Sqft = 12.5;
                     // R1 is already on floor 01 of MOB in the fixture, so this add is refused.
                     // The held floor, building and cost center are read all the same.
                     r.Add();
                     // The refused add must not count as a stored position, so the update sends
                     // Null for both @oldfloorid and @oldbuildingid. Had the add set them, they
                     // would read '01' and 'MOB'.
                     r.Save();
                 },
                 {"exec addRoom @roomid = 'R1', @floorid = '01', @buildingid = 'MOB', @majorlocid = 'LR1', "
                  "@description = Null, @CostCenterID = 'CC1', @sqft = 12.5, @active = Null, @RoomTypeID = '500', "
                  "@lastupdatedate = Null, @lastupdateuser = Null",
                  "exec retFloor @floorid = '01', @buildingid = 'MOB', @majorlocid = 'LR1', @active = Null",
                  "exec retBuilding @buildingid = 'MOB', @description = Null, @majorlocid = 'LR1', @active = Null",
                  "exec retCostCenter @CostCenterid ='CC1', @description =Null, @majorlocid ='LR1', @active =Null",
                  "exec updRoom @roomid = 'R1', @floorid = '01', @buildingid = 'MOB', @majorlocid = 'LR1', "
                  "@description = Null, @CostCenterID = 'CC1', @sqft = 12.5, @active = Null, @RoomTypeID = '500', "
                  "@lastupdatedate = Null, @lastupdateuser = Null, @oldfloorid = Null, @oldbuildingid = Null",
                  "exec retFloor @floorid = '01', @buildingid = 'MOB', @majorlocid = 'LR1', @active = Null",
                  "exec retBuilding @buildingid = 'MOB', @description = Null, @majorlocid = 'LR1', @active = Null",
                  "exec retCostCenter @CostCenterid ='CC1', @description =Null, @majorlocid ='LR1', @active =Null"}},
        CallCase{"room_type_add_with_two_blanks",
                 [] {
                     // A new type has number 0 and sends it; the database gives the real one. The
                     // text has two blanks after the procedure's name, which the filter in
                     // loggedStatements accepts because it looks at the first one alone.
                     clsRoomType type;
                     type.Description = QStringLiteral("LR Lab");
                     type.Add();
                 },
                 {"exec addRoomType  @RoomTypeID= 0, @Description= 'LR Lab', @LastUpdateDate= Null, "
                  "@LastUpdateUser= Null"}},
        CallCase{"room_type_load_by_number_alone",
                 [] {
                     clsRoomType type;
                     type.RoomTypeID = 500;
                     // Filled in to show that the load leaves it out: the text says
                     // @description=null, in lower case and without blanks, although the field
                     // holds a value.
                     type.Description = QStringLiteral("not a criterion");
                     type.Load();
                 },
                 {"exec retRoomType @RoomTypeID = 500, @description=null"}},
        CallCase{"floor_delete_without_blanks",
                 [] {
                     clsFloors f;
                     f.FloorID = QStringLiteral("09");
                     // The code is set on the held building alone, and BuildingID stays empty. The
                     // text still has 'TWR', so a delete takes the held building's code, just as a
                     // save takes its target from there.
                     f.Building().BuildingID = QStringLiteral("TWR");
                     f.LastUpdateDate = QStringLiteral("t");
                     f.Delete();
                 },
                 {"exec delFloor @floorid ='09', @buildingid ='TWR', @majorlocid ='LR1', @lastupdatedate ='t'"}}),
    CaseName());

// ---------------------------------------------------------------------------
// The columns each load takes.

TEST_F(LocationRecords, EachLoadTakesItsColumns) {
    clsMajorLocation m;
    // Asked for in lower case and expected back as LR1: the load takes the code as stored, not as
    // typed. The same goes for e_ and mob below.
    m.MajorlocID = QStringLiteral("lr1");
    m.Load(false);
    EXPECT_TRUE(m.bIsLoaded);
    // Numbers and flags are turned into text so that one comparison shows all columns at once: -5
    // becomes "-5", true "1" and false "0".
    EXPECT_EQ(
        QStringList({m.MajorlocID, m.Description, m.Active, m.LastUpdateDate, m.LastUpdateUser,
                     QString::number(m.TimeZone), QString::number(m.ShareParts), QString::number(m.AllowPartOrders)}),
        QStringList({"LR1", "Lakeside", "Y", TOKEN, "jdoe", "-5", "1", "0"}));

    // "E_" matches "ER" as a pattern: only its own row is taken.
    clsMinorLocation n;
    n.minorlocid = QStringLiteral("e_");
    n.Load(false);
    EXPECT_TRUE(n.bIsLoaded);
    EXPECT_EQ(QStringList({n.minorlocid, n.Description, n.MajorlocID, n.Active, n.LastUpdateDate, n.LastUpdateUser,
                           QString::number(n.ShowOnQRT)}),
              QStringList({"E_", "Pattern area", "LR1", "Y", TOKEN, "jdoe", "0"}));

    clsBuilding b;
    b.BuildingID = QStringLiteral("mob");
    // Buildings and floors answer two questions. Load() tells whether the read ran, and Found()
    // whether it brought the row. Sites and minor locations above have bIsLoaded for this instead.
    EXPECT_TRUE(b.Load());
    EXPECT_TRUE(b.Found());
    EXPECT_EQ(QStringList({b.BuildingID, b.Description, b.MajorlocID, b.minorlocid, b.Active, b.LastUpdateDate,
                           b.LastUpdateUser}),
              QStringList({"MOB", "Offices", "LR1", "ER", "Y", TOKEN, "jdoe"}));

    // Floor 01 exists in TWR and in MOB, so the description "Office ground" proves that the
    // building code took part in the choice. The load also fills in the held building's code,
    // which a later save uses as its target.
    clsFloors f;
    f.FloorID = QStringLiteral("01");
    f.BuildingID = QStringLiteral("MOB");
    EXPECT_TRUE(f.Load());
    EXPECT_TRUE(f.Found());
    EXPECT_EQ(QStringList({f.FloorID, f.BuildingID, f.Building().BuildingID, f.MajorlocID, f.Description, f.Active,
                           f.LastUpdateDate, f.LastUpdateUser}),
              QStringList({"01", "MOB", "MOB", "LR1", "Office ground", "Y", TOKEN, "jdoe"}));
    // Nothing may have been shown to the user during the four loads. The recorded messages are
    // printed if this fails.
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

// ---------------------------------------------------------------------------
// Loaded and found.

struct FoundCase {
    std::string name;
    // Builds, loads and questions its record in one go, so that the record lives within the call
    // and runs after SetUp.
    std::function<std::pair<bool, bool>()> load; // loaded, found
    bool loaded;
    // For buildings and floors this is Found(). Sites and minor locations are not asked for
    // Found(), so their cases put a check of the loaded values in its place; read the lambda
    // before changing an expected value.
    bool found;
};
void PrintTo(const FoundCase& c, std::ostream* os) { *os << c.name; }

class LocationFound : public LocationRecords, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(LocationFound, TellTheRowAskedForFromNoneAndFromAPatternsRows) {
    const std::pair<bool, bool> got = GetParam().load();
    EXPECT_EQ(got.first, GetParam().loaded);
    EXPECT_EQ(got.second, GetParam().found);
}

// The expected pairs show how the records differ when no row matches. A site or minor location is
// then not loaded. A building or floor is loaded but not found, because its read ran without an
// error.
INSTANTIATE_TEST_SUITE_P(
    Codes, LocationFound,
    ::testing::Values(FoundCase{"site_not_there",
                                [] {
                                    clsMajorLocation m;
                                    m.MajorlocID = QStringLiteral("NOPE");
                                    m.Load(false);
                                    // nothing found leaves the flags False
                                    return std::pair{m.bIsLoaded, m.ShareParts || m.AllowPartOrders};
                                },
                                false, false},
                      FoundCase{"site_code_that_is_a_pattern_takes_its_own_row",
                                [] {
                                    clsMajorLocation m;
                                    // As a pattern, L_1 fits both LR1 and L_1. The description
                                    // decides which row was taken: "Pattern site" belongs to L_1,
                                    // "Lakeside" to LR1.
                                    m.MajorlocID = QStringLiteral("L_1");
                                    m.Load(false);
                                    return std::pair{m.bIsLoaded, m.Description == QLatin1String("Pattern site")};
                                },
                                true, true},
                      FoundCase{"minor_location_pattern_finds_no_other",
                                [] {
                                    clsMinorLocation n;
                                    // As a pattern, E% fits ER and E_, but neither has that very
                                    // code. The record must stay unloaded and its description
                                    // empty, rather than take the first row that fits.
                                    n.minorlocid = QStringLiteral("E%");
                                    n.Load(false);
                                    return std::pair{n.bIsLoaded, !n.Description.isEmpty()};
                                },
                                false, false},
                      FoundCase{"building_not_there_is_loaded_not_found",
                                [] {
                                    clsBuilding b;
                                    b.BuildingID = QStringLiteral("NOPE");
                                    // Kept apart from isLoaded() so that the first value is true
                                    // only if the read reported success and the record agrees.
                                    // Found() is then the one sign that no such building exists.
                                    const bool ran = b.Load();
                                    return std::pair{ran && b.isLoaded(), b.Found()};
                                },
                                true, false},
                      FoundCase{"floor_of_another_building_is_not_found",
                                [] {
                                    clsFloors f;
                                    f.FloorID = QStringLiteral("01");
                                    // T% fits TWR, which does have a floor 01, so a reader's row
                                    // comes close to what was asked. It is not found because the
                                    // building's code differs from the one set here.
                                    f.BuildingID = QStringLiteral("T%");
                                    const bool ran = f.Load();
                                    return std::pair{ran && f.isLoaded(), f.Found()};
                                },
                                true, false}),
    CaseName());

// Covers what a record keeps after each outcome of Delete. After a refusal, the token and the
// loaded state must survive so that the user can go on; after success, the record must stop
// sending calls for a row that is gone.
TEST_F(LocationRecords, ARefusedDeleteLeavesTheRecordLoadedAndAStoredOneDoesNot) {
    // The tower has a floor: its delete is refused, and the record can
    // still be changed.
    clsBuilding b;
    b.BuildingID = QStringLiteral("TWR");
    ASSERT_TRUE(b.Load());
    const QString token = b.LastUpdateDate;
    EXPECT_FALSE(b.Delete());
    // One refusal, one message: neither silence nor a second prompt.
    EXPECT_EQ(prompts().recorded().size(), 1) << test::ShownMessages();
    EXPECT_TRUE(b.isLoaded());
    EXPECT_EQ(b.LastUpdateDate, token);
    b.Description = QStringLiteral("Tower renamed");
    // Succeeds because the refused delete left the right token in the record. The new description
    // stays in the shared fixture, so other tests should not count on the tower being called
    // "Tower".
    EXPECT_TRUE(b.Save()) << test::ShownMessages();
    // Save brings the new token back into the record. Without that, a second save of the same
    // record would be refused as stale.
    EXPECT_NE(b.LastUpdateDate, token);
    EXPECT_EQ(b.LastUpdateUser, OdbcConnectionInfo.LoginName);

    // A building added and deleted is no longer loaded: nothing more is sent.
    clsBuilding added = newBuilding(QStringLiteral("NEWC"));
    ASSERT_TRUE(added.Add()) << test::ShownMessages();
    EXPECT_TRUE(added.Found());
    EXPECT_TRUE(added.Delete()) << test::ShownMessages();
    EXPECT_FALSE(added.isLoaded());
    // Two checks in one: Save returns false, and not one "exec" text is logged. The refusal thus
    // comes from the record itself and not from the database.
    EXPECT_TRUE(loggedStatements([&] { EXPECT_FALSE(added.Save()); }).isEmpty());
}

// ---------------------------------------------------------------------------
// Rooms and room types.

struct SqftCase {
    std::string name;
    double sqft;
    // The text expected for the area, as it is put unquoted into the @sqft argument of a call.
    QString text;
};
void PrintTo(const SqftCase& c, std::ostream* os) { *os << c.name; }

// Derived from gtest's own base and not from LocationRecords, because turning a number into text
// needs no database and no current site.
class SqftTexts : public ::testing::TestWithParam<SqftCase> {};

TEST_P(SqftTexts, ArePlainDecimalText) { EXPECT_EQ(SqftText(GetParam().sqft), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Areas, SqftTexts,
                         ::testing::Values(SqftCase{"zero", 0, "0"}, SqftCase{"negative_zero", -0.0, "0"},
                                           SqftCase{"whole", 150, "150"}, SqftCase{"half", 12.5, "12.5"},
                                           SqftCase{"negative", -3.25, "-3.25"}, SqftCase{"tenth", 0.1, "0.1"},
                                           SqftCase{"large", 1e20, "100000000000000000000"}),
                         CaseName());

TEST_F(LocationRecords, ARoomLoadsItsColumnsAndItsHeldRecordsFollowItsCodes) {
    clsRoom fresh;
    // The key joins room, floor and building with a bar between them, so a record with no codes
    // gives the two bars alone.
    EXPECT_EQ(fresh.Key(), QStringLiteral("||"));

    clsRoom r;
    r.RoomID = QStringLiteral("r1");
    r.FloorID = QStringLiteral("01");
    r.BuildingID = QStringLiteral("mob");
    ASSERT_TRUE(r.Load());
    EXPECT_TRUE(r.Found());
    EXPECT_EQ(QStringList({r.RoomID, r.FloorID, r.BuildingID, r.MajorlocID, r.Description, r.CostCenterID,
                           SqftText(r.Sqft), r.Active, r.LastUpdateDate, r.LastUpdateUser, r.RoomTypeID}),
              QStringList({"R1", "01", "MOB", "LR1", "Room one", "CC1", "12.5", "Y", TOKEN, "jdoe", "500"}));
    // Another floor's room of that code is not this one.
    clsRoom other;
    other.RoomID = QStringLiteral("R1");
    // As a pattern, 0% fits floor 01. The building differs as well, since the fixture's R1 is in
    // MOB. Load still returns true, because the read ran.
    other.FloorID = QStringLiteral("0%");
    other.BuildingID = QStringLiteral("TWR");
    ASSERT_TRUE(other.Load());
    EXPECT_FALSE(other.Found());

    // Added: its floor and building as stored, whatever the held records had.
    clsRoom added;
    added.RoomID = QStringLiteral("R4");
    added.FloorID = QStringLiteral("01");
    added.BuildingID = QStringLiteral("MOB");
    added.CostCenterID = QStringLiteral("CC1");
    // A wrong code planted in the held floor. Add must send the room's own FloorID and then read
    // the held records anew by the room's codes; had it used this value, the checks on the
    // descriptions below would fail.
    added.floor().FloorID = QStringLiteral("stale");
    ASSERT_TRUE(added.Add()) << test::ShownMessages();
    EXPECT_EQ(added.Key(), QStringLiteral("R4|01|MOB"));
    EXPECT_EQ(added.floor().Description, QStringLiteral("Office ground"));
    EXPECT_EQ(added.floor().Building().Description, QStringLiteral("Offices"));
    EXPECT_EQ(added.CostCenter().Description, QStringLiteral("Clinic"));
    // Moved to another floor: found where it was, stored where it goes.
    added.BuildingID = QStringLiteral("TWR");
    // Sends floor 01 of TWR as the target and MOB as the old building. It can succeed because TWR
    // has a floor 01 in the fixture.
    ASSERT_TRUE(added.Save()) << test::ShownMessages();
    EXPECT_EQ(added.Key(), QStringLiteral("R4|01|TWR"));
    // Asked of the table directly, so that the check does not rest on what the record says about
    // itself.
    EXPECT_EQ(db().query(QStringLiteral("SELECT buildingid FROM room WHERE roomid = 'R4'")),
              QStringList{QStringLiteral("TWR")});
    // An old token stands for a change made by someone else meanwhile. The delete is refused, and
    // the Load that follows brings the stored token back, after which the same delete goes
    // through. The load looks in TWR, where the save has put the room.
    added.LastUpdateDate = QStringLiteral("2001-01-01 00:00:00.000");
    EXPECT_FALSE(added.Delete());
    EXPECT_TRUE(added.isLoaded());
    ASSERT_TRUE(added.Load());
    EXPECT_TRUE(added.Delete()) << test::ShownMessages();
    EXPECT_FALSE(added.isLoaded());
}

TEST_F(LocationRecords, ARoomTypeTakesTheNumberTheDatabaseGives) {
    clsRoomType t;
    t.Description = QStringLiteral("LR Store");
    ASSERT_TRUE(t.Add()) << test::ShownMessages();
    // The record was sent with number 0, so a positive number here must have come back from the
    // database. The same answer brings the first token.
    EXPECT_GT(t.RoomTypeID, 0);
    EXPECT_FALSE(t.LastUpdateDate.isEmpty());
    clsRoomType again;
    // A second record, loaded by the number alone, proves that the number and token given to the
    // first are those really stored.
    again.RoomTypeID = t.RoomTypeID;
    ASSERT_TRUE(again.Load());
    EXPECT_TRUE(again.Found());
    EXPECT_EQ(again.Description, QStringLiteral("LR Store"));
    EXPECT_EQ(again.LastUpdateDate, t.LastUpdateDate);
    again.Description = QStringLiteral("LR Stores");
    ASSERT_TRUE(again.Save()) << test::ShownMessages();
    // No reload stands between the save and this delete, so it works only if the save put its new
    // token into the record.
    EXPECT_TRUE(again.Delete()) << test::ShownMessages();
    clsRoomType gone;
    gone.RoomTypeID = t.RoomTypeID;
    ASSERT_TRUE(gone.Load());
    EXPECT_FALSE(gone.Found());
    // In use: refused, still loaded.
    clsRoomType used;
    // The fixture's room R1 has this type, which is what holds it.
    used.RoomTypeID = 500;
    ASSERT_TRUE(used.Load());
    EXPECT_FALSE(used.Delete());
    EXPECT_TRUE(used.isLoaded());
}

// Follows one floor through add, move, refused move and delete, and checks after each step that
// BuildingID, the stored place, and Building(), the target, agree or differ as they should. Code
// 02 is used because neither building has it in the fixture.
TEST_F(LocationRecords, AFloorSavedIntoAnotherBuildingTakesThatBuildingsName) {
    clsFloors f;
    // A new floor starts with no building, so the code set below is the sole source of the one
    // that gets stored.
    ASSERT_TRUE(f.Building().BuildingID.isEmpty());
    f.FloorID = QStringLiteral("02");
    f.Building().BuildingID = QStringLiteral("TWR");
    f.Description = QStringLiteral("Tower second");
    ASSERT_TRUE(f.Add()) << test::ShownMessages();
    EXPECT_EQ(f.BuildingID, QStringLiteral("TWR"));
    // Checked for being filled and not for a certain text, since another test renames the tower.
    EXPECT_FALSE(f.Building().Description.isEmpty());
    f.Building().BuildingID = QStringLiteral("MOB");
    ASSERT_TRUE(f.Save()) << test::ShownMessages();
    EXPECT_EQ(f.BuildingID, QStringLiteral("MOB"));
    EXPECT_EQ(f.Building().Description, QStringLiteral("Offices"));
    EXPECT_EQ(db().query(QStringLiteral("SELECT buildingid FROM floor WHERE majorlocid = 'LR1' AND floorid = '02'")),
              QStringList{QStringLiteral("MOB")});
    // A save that is refused keeps the floor's building as it was.
    f.Building().BuildingID = QStringLiteral("NONE");
    EXPECT_FALSE(f.Save());
    EXPECT_EQ(f.BuildingID, QStringLiteral("MOB"));
    // The held building still names NONE after the refused save, and a delete sends the held code.
    // It has to be set back first, or the delete would look for the floor in a building that does
    // not exist. Deleting the floor also leaves the shared fixture without it.
    f.Building().BuildingID = f.BuildingID;
    EXPECT_TRUE(f.Delete()) << test::ShownMessages();
}

} // namespace
