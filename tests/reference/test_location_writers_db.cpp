// The writers of sites, minor locations, buildings and floors, called as the
// logins would call them: per table an add, a duplicate, a change and a
// delete with a stale, a missing and the right token, and a row that others
// still hang on; a floor moved beside another floor of the same code; a
// site added by a clerk and by the security administrator; callers without
// the window or of another site. Every refusal leaves the tables as they
// were. The sites here (LW1, LW2) are gone again after each test.

#include "LoginSession.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <QStringList>
#include <string>
#include <utility>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::lit;
using tandrel::test::LoginSession;
using tandrel::test::Result;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
// First row of the answer, or an empty string if there is none, so a missing row shows up as a
// failed comparison and not as a crash. Where a query has several columns, a row's values are
// joined with a bar.
QString one(const QString& sql) { return db().query(sql).value(0); }

// The codes overlap on purpose. Floor 03 is in both buildings of LW1 while 01 and 02 are in one
// each, so a move can collide or succeed. Room 101 is on two floors for the same reason. LW2
// repeats the codes AREA, B1 and 01, so a writer that ignored the site would hit a real row.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description) VALUES ('LW1', 'Lakeside West'), ('LW2', 'Lakeside East');
INSERT INTO minorloc (majorlocid, minorlocid, description) VALUES
    ('LW1', 'AREA', 'Main area'), ('LW2', 'AREA', 'East area');
INSERT INTO building (majorlocid, buildingid, description, minorlocid) VALUES
    ('LW1', 'B1', 'First building', 'AREA'), ('LW1', 'B2', 'Second building', 'AREA'),
    ('LW2', 'B1', 'East building', 'AREA');
INSERT INTO floor (majorlocid, buildingid, floorid, description) VALUES
    ('LW1', 'B1', '01', 'B1 ground'), ('LW1', 'B1', '03', 'B1 third'),
    ('LW1', 'B2', '02', 'B2 second'), ('LW1', 'B2', '03', 'B2 third'),
    ('LW2', 'B1', '01', 'East ground');
INSERT INTO room (majorlocid, buildingid, floorid, roomid, description) VALUES
    ('LW1', 'B1', '01', '101', 'Ground room'), ('LW1', 'B2', '02', '101', 'Second room');
INSERT INTO costcenter (majorlocid, costcenterid, description) VALUES ('LW1', 'CC1', 'West'), ('LW2', 'CC2', 'East');
)sql";

// Rows go before the rows they hang on: equipment before rooms, rooms before floors, and so on
// down to the sites at the end. LW3 and LWN are sites the tests add themselves. Room types belong
// to no site and are found by their description, so a test's room type must be named "LW " and
// something.
const char* const kCleanup = R"sql(
DELETE FROM equipment WHERE majorlocid IN ('LW1', 'LW2', 'LW3', 'LWN');
DELETE FROM room WHERE majorlocid IN ('LW1', 'LW2', 'LW3', 'LWN');
DELETE FROM floor WHERE majorlocid IN ('LW1', 'LW2', 'LW3', 'LWN');
DELETE FROM building WHERE majorlocid IN ('LW1', 'LW2', 'LW3', 'LWN');
DELETE FROM minorloc WHERE majorlocid IN ('LW1', 'LW2', 'LW3', 'LWN');
DELETE FROM costcenter WHERE majorlocid IN ('LW1', 'LW2', 'LW3', 'LWN');
DELETE FROM roomtype WHERE description LIKE 'LW %';
DELETE FROM appuserlocation WHERE majorlocid IN ('LW1', 'LW2', 'LW3', 'LWN');
DELETE FROM majorloc WHERE majorlocid IN ('LW1', 'LW2', 'LW3', 'LWN');
)sql";

// Everything the writers may touch, as one text to compare before and after.
QString tables() {
    // One line per row, led by a letter for its table. The zeros fill up the tables with fewer
    // columns, since the parts of a UNION need the same number of them. The ORDER BY makes two
    // readings comparable, and with lastupdatedate in the text even a write that stores the same
    // values shows up. Room types, cost centers and lastupdateuser are not covered; tests that
    // care check them separately.
    return db()
        .query(QStringLiteral(
            "SELECT 'S', majorlocid, description, active, timezone, shareparts, allowpartorders, lastupdatedate "
            "FROM majorloc WHERE majorlocid LIKE 'LW%' UNION ALL "
            "SELECT 'M', majorlocid || '/' || minorlocid, description, active, showonqrt, 0, 0, lastupdatedate "
            "FROM minorloc WHERE majorlocid LIKE 'LW%' UNION ALL "
            "SELECT 'B', majorlocid || '/' || buildingid, description, active, 0, 0, 0, lastupdatedate "
            "FROM building WHERE majorlocid LIKE 'LW%' UNION ALL "
            "SELECT 'F', majorlocid || '/' || buildingid || '/' || floorid, description, active, 0, 0, 0, "
            "lastupdatedate FROM floor WHERE majorlocid LIKE 'LW%' UNION ALL "
            "SELECT 'R', majorlocid || '/' || buildingid || '/' || floorid || '/' || roomid, description, active, 0, "
            "0, 0, lastupdatedate FROM room WHERE majorlocid LIKE 'LW%' ORDER BY 1, 2"))
        .join(QLatin1Char('\n'));
}

// A login with a user row in a group that may open no window, at LW1.
std::unique_ptr<LoginSession> clerk() {
    // The login, its group and its user row are made once and kept for the whole run, because the
    // cleanup does not remove them. The login's name is static for the same reason: later calls
    // need it again.
    static bool made = false;
    const QString password = QStringLiteral("Lw-clerk-pw1");
    static QString login;
    if (!std::exchange(made, true)) {
        login = db().createLogin(QStringLiteral("lwclerk"), password, false);
        // The user is enabled and has a group, but nothing here gives that group a window. A
        // refusal of this login is therefore about the missing window and not about an unknown or
        // disabled user.
        db().exec(QStringLiteral("INSERT INTO appgroup (groupname, lastupdateuser) VALUES ('Location clerks', 'setup');"
                                 "INSERT INTO appuser (firstname, lastname, loginname, appgroupid, disabled, "
                                 "lastupdateuser) SELECT 'A', 'Clerk', %1, g.appgroupid, 0, 'setup' FROM appgroup g "
                                 "WHERE g.groupname = 'Location clerks'")
                      .arg(lit(login)));
    }
    // Outside the block above because the cleanup deletes the appuserlocation rows of these sites
    // between tests. Each call inserts one, so call this after the site LW1 exists and once per
    // test, as the tests here do.
    db().exec(QStringLiteral("INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation) "
                             "SELECT u.appuserid, 'LW1', 1 FROM appuser u WHERE u.loginname = %1")
                  .arg(lit(login)));
    return std::make_unique<LoginSession>(login, password);
}

// A security administrator's login.
std::unique_ptr<LoginSession> securityAdmin() {
    // Stays empty until the first call, which makes the login; later calls open another session
    // for it. The last argument of createLogin, true here and false for the clerk, sets the two
    // logins apart. No user row and no site are added for it.
    static QString login;
    const QString password = QStringLiteral("Lw-admin-pw1");
    if (login.isEmpty())
        login = db().createLogin(QStringLiteral("lwadmin"), password, true);
    return std::make_unique<LoginSession>(login, password);
}

// Every test starts from freshly inserted rows, unlike the records' tests, and may change them
// freely. Set-up and checks go through db(), while the writers are called through a LoginSession,
// because their answer depends on who is logged in.
class LocationWriters : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        // The program's own login, connected after its rows and its site have been set up.
        program = std::make_unique<LoginSession>(db().login(), db().loginPassword());
        // A fatal failure in SetUp makes gtest skip the test's body, so the tests can use the
        // session without checking it again.
        ASSERT_TRUE(program->connected()) << program->error().toStdString();
    }
    void TearDown() override {
        // The session is closed before the rows are deleted. Sessions that a test opened for
        // itself are gone by then, as they end with the test's body.
        program.reset();
        db().exec(QString::fromLatin1(kCleanup));
    }
    // The fixture as it was at the start.
    static void reset() {
        // The cleanup runs first as well as last, so rows left by a run that broke off do not
        // collide with the fixture's keys. It also makes this usable in the middle of a test, as
        // the table test does to get rid of a dependent row.
        db().exec(QString::fromLatin1(kCleanup));
        db().exec(QString::fromLatin1(kFixture));
        // Comes last, since the cleanup has just cleared the user rows of these sites. LW1 is the
        // one site given, which is what makes calls at LW2 a refusal.
        db().loginWorksAt({QStringLiteral("LW1")});
    }
    // The token a row has now.
    static QString token(const QString& table, const QString& where) {
        // Reads the token in the text form in which the writers return it, so the two can be
        // compared directly. The condition goes into the SQL as it stands and should name one row;
        // if no row matches, the result is empty.
        return one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM %1 WHERE %2").arg(table, where));
    }
    // The session most tests call the writers through. It is made anew for each test.
    std::unique_ptr<LoginSession> program;
};

// ---------------------------------------------------------------------------
// Add, change and delete of each table. Each call is a template: %1 the code,
// %2 the token (an SQL literal).

struct TableCase {
    std::string name;
    bool bySecurityAdmin; // sites are added by the security administrator
    // The placeholders stand without quotes, because the value put in is already an SQL literal:
    // the code LWN arrives as 'LWN' with its quotes, and a missing token as the bare word NULL.
    QString add;
    // Takes both placeholders, filled in one arg() call. The change must leave the code alone,
    // because the row is looked up by the same condition afterwards.
    QString change;
    QString remove;
    // Put together with the condition below to read the row's token, changer and description
    // directly.
    QString table;
    QString where;     // the row the calls name, %1 the code
    QString dependent; // a row that hangs on it, %1 the code
    // Looked for within the refusal's message, so it need not be the whole sentence. It names the
    // kind of row that the dependent statement inserts.
    QString heldBy;    // the words of the refusal
    QString changedTo; // the changed row's description
};
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// One body for five tables, so each of them is held to the same rules on codes, tokens and
// dependents. A new table needs a TableCase and no new test.
class TableWrites : public LocationWriters, public ::testing::WithParamInterface<TableCase> {};

// The steps build on each other: add, refused duplicates, refused and accepted change, refused
// delete with a dependent row, a fresh start, refused and accepted delete. An empty state means
// success. TR001 answers a wrong token, TR002 a code or a row in the way, and TR004 a row that is
// not there.
TEST_P(TableWrites, AddChangeAndDeleteKeepTheirTokens) {
    const TableCase& c = GetParam();
    // Stays null for the tables the program's login may write. The reference below points into
    // this session or into the fixture's, and both outlive it.
    std::unique_ptr<LoginSession> admin = c.bySecurityAdmin ? securityAdmin() : nullptr;
    const LoginSession& who = admin ? *admin : *program;
    // Serves as the new code in all five tables. As a site it is one of those the cleanup names,
    // and it begins with LW, so tables() sees it too.
    const QString code = QStringLiteral("LWN");
    const QString where = c.where.arg(lit(code));

    // Added: its token comes back, the session's login is the changer.
    Result r = who.run(c.add.arg(lit(code)));
    ASSERT_EQ(r.state, QString()) << r;
    ASSERT_EQ(r.rows.size(), 1) << r;
    // The add answers with one row holding the token, and it must be the token a reader gets now.
    // A client can then change the row without loading it first.
    EXPECT_EQ(r.rows.at(0), token(c.table, where));
    // The login is asked of the same session that made the call, so the check holds for the
    // administrator and for the program's login alike.
    EXPECT_EQ(one(QStringLiteral("SELECT lastupdateuser FROM %1 WHERE %2").arg(c.table, where)),
              who.run(QStringLiteral("SELECT session_user::text")).rows.value(0));
    const QString added = token(c.table, where);

    // The same code again, in another letter case, or holding a pattern.
    QString before = tables();
    // The first four would each find LWN if the writer compared them loosely: by ignoring case, or
    // with %, _ or * as a wildcard. The last is a blank code. All five must end in the same state,
    // and none may leave a row.
    for (const QString& again : {QStringLiteral("lwn"), QStringLiteral("L%N"), QStringLiteral("L_N"),
                                 QStringLiteral("L*N"), QStringLiteral(" ")}) {
        r = who.run(c.add.arg(lit(again)));
        EXPECT_EQ(r.state, QStringLiteral("TR002")) << again.toStdString() << ": " << r;
    }
    EXPECT_EQ(tables(), before);

    // A change with a stale or no token is refused; with its token it is made.
    for (const QString& stale : {lit(QStringLiteral("2001-01-01 00:00:00.000")), QStringLiteral("NULL")}) {
        // The NULL turn matters as much as the old date: a caller that sends no token must not get
        // past the check because a comparison with NULL is neither true nor false.
        r = who.run(c.change.arg(lit(code), stale));
        EXPECT_EQ(r.state, QStringLiteral("TR001")) << stale.toStdString() << ": " << r;
    }
    EXPECT_EQ(tables(), before);
    // The token from the add still fits, which also shows that the refused attempts above did not
    // touch it.
    r = who.run(c.change.arg(lit(code), lit(added)));
    ASSERT_EQ(r.state, QString()) << r;
    // The answer is the new token, the same as now stored, and the next line makes sure it is not
    // the old one. A writer that kept the old token would let two users overwrite each other.
    EXPECT_EQ(r.rows, QStringList{token(c.table, where)});
    EXPECT_NE(r.rows.value(0), added);
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM %1 WHERE %2").arg(c.table, where)), c.changedTo);
    const QString changed = token(c.table, where);

    // A row that hangs on it holds it; the refusal says what.
    db().exec(c.dependent.arg(lit(code)));
    // Taken after the dependent row went in, as tables() would otherwise differ for that reason.
    // For a room the dependent is equipment, which tables() does not list.
    before = tables();
    // Sent with the right token, so the dependent row is the sole ground for the refusal.
    r = who.run(c.remove.arg(lit(code), lit(changed)));
    EXPECT_EQ(r.state, QStringLiteral("TR002")) << r;
    EXPECT_TRUE(r.message.contains(c.heldBy)) << r;
    EXPECT_EQ(tables(), before);
    // The quickest way to get rid of the dependent row, whatever its table. It takes the added row
    // along, which is why the row is added again and its new token read.
    reset();
    ASSERT_EQ(who.run(c.add.arg(lit(code))).state, QString());
    const QString fresh = token(c.table, where);

    // Deleted only with its token.
    before = tables();
    for (const QString& stale : {lit(QStringLiteral("2001-01-01 00:00:00.000")), QStringLiteral("NULL")}) {
        r = who.run(c.remove.arg(lit(code), stale));
        EXPECT_EQ(r.state, QStringLiteral("TR001")) << stale.toStdString() << ": " << r;
    }
    EXPECT_EQ(tables(), before);
    r = who.run(c.remove.arg(lit(code), lit(fresh)));
    EXPECT_EQ(r.state, QString()) << r;
    // Counted in the table itself, since an empty state alone would not prove that the row has
    // gone.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(c.table, where)), QStringLiteral("0"));
    // Gone: a change or a delete of it says so.
    EXPECT_EQ(who.run(c.remove.arg(lit(code), lit(fresh))).state, QStringLiteral("TR004"));
}

// Each condition names the full key, so a row of the same code in another building or site is not
// taken for the added one. The calls name their parameters and leave some out, among them the
// changer. The room's change sends its present floor and building as the old ones, since it stays
// where it is. The refusal's words are plural nouns from the message, such as "floors" for a
// building.
INSTANTIATE_TEST_SUITE_P(
    Tables, TableWrites,
    ::testing::Values(
        TableCase{"site", true,
                  "SELECT * FROM addmajorloc(majorlocid => %1, description => 'New site', active => 'Y', "
                  "timezone => -5, shareparts => 1, allowpartorders => 0)",
                  "SELECT * FROM updmajorloc(majorlocid => %1, description => 'Renamed', active => 'Y', "
                  "lastupdatedate => %2, timezone => 2, shareparts => 0, allowpartorders => 1)",
                  "CALL delmajorloc(majorlocid => %1, lastupdatedate => %2)", "majorloc", "majorlocid = %1",
                  "INSERT INTO minorloc (majorlocid, minorlocid) VALUES (%1, 'HOLD')", "minor locations", "Renamed"},
        TableCase{"minor_location", false,
                  "SELECT * FROM addminorloc(minorlocid => %1, majorlocid => 'LW1', description => 'New area', "
                  "active => 'Y', showonqrt => '1')",
                  "SELECT * FROM updminorloc(minorlocid => %1, majorlocid => 'LW1', description => 'Renamed', "
                  "active => 'N', lastupdatedate => %2, showonqrt => '0')",
                  "CALL delminorloc(minorlocid => %1, majorlocid => 'LW1', lastupdatedate => %2)", "minorloc",
                  "majorlocid = 'LW1' AND minorlocid = %1",
                  "INSERT INTO building (majorlocid, buildingid, minorlocid) VALUES ('LW1', 'HOLD', %1)", "buildings",
                  "Renamed"},
        TableCase{"building", false,
                  "SELECT * FROM addbuilding(buildingid => %1, majorlocid => 'LW1', minorlocid => 'AREA', "
                  "description => 'New building', active => 'Y')",
                  "SELECT * FROM updbuilding(buildingid => %1, majorlocid => 'LW1', minorlocid => NULL, "
                  "description => 'Renamed', active => 'Y', lastupdatedate => %2)",
                  "CALL delbuilding(buildingid => %1, majorlocid => 'LW1', lastupdatedate => %2)", "building",
                  "majorlocid = 'LW1' AND buildingid = %1",
                  "INSERT INTO floor (majorlocid, buildingid, floorid) VALUES ('LW1', %1, 'HOLD')", "floors",
                  "Renamed"},
        TableCase{"floor", false,
                  "SELECT * FROM addfloor(floorid => %1, buildingid => 'B1', majorlocid => 'LW1', "
                  "description => 'New floor', active => 'Y')",
                  "SELECT * FROM updfloor(floorid => %1, buildingid => 'B1', majorlocid => 'LW1', "
                  "description => 'Renamed', active => 'Y', lastupdatedate => %2)",
                  "CALL delfloor(floorid => %1, buildingid => 'B1', majorlocid => 'LW1', lastupdatedate => %2)",
                  "floor", "majorlocid = 'LW1' AND buildingid = 'B1' AND floorid = %1",
                  "INSERT INTO room (majorlocid, buildingid, floorid, roomid) VALUES ('LW1', 'B1', %1, 'HOLD')",
                  "rooms", "Renamed"},
        TableCase{"room", false,
                  "SELECT * FROM addroom(roomid => %1, floorid => '01', buildingid => 'B1', majorlocid => 'LW1', "
                  "description => 'New room', costcenterid => 'CC1', sqft => 12.5, active => 'Y')",
                  "SELECT * FROM updroom(roomid => %1, floorid => '01', buildingid => 'B1', majorlocid => 'LW1', "
                  "description => 'Renamed', sqft => 0, active => 'Y', lastupdatedate => %2, oldfloorid => '01', "
                  "oldbuildingid => 'B1')",
                  "CALL delroom(roomid => %1, floorid => '01', buildingid => 'B1', majorlocid => 'LW1', "
                  "lastupdatedate => %2)",
                  "room", "majorlocid = 'LW1' AND buildingid = 'B1' AND floorid = '01' AND roomid = %1",
                  "INSERT INTO equipment (majorlocid, equipmentid, buildingid, floorid, roomid) VALUES "
                  "('LW1', 'EQ-HOLD', 'B1', '01', %1)",
                  "rows of equipment", "Renamed"}),
    CaseName());

TEST_F(LocationWriters, TheChangerIsTheSessionsLoginWhateverIsSent) {
    // The current token, so that the change is accepted and the stored changer can be looked at.
    const QString stale = token(QStringLiteral("building"), QStringLiteral("majorlocid = 'LW1' AND buildingid = 'B1'"));
    const Result r = program->run(QStringLiteral("SELECT * FROM updbuilding(buildingid => 'B1', majorlocid => 'LW1', "
                                                 "minorlocid => 'AREA', description => 'x', active => 'Y', "
                                                 "lastupdatedate => %1, lastupdateuser => 'someoneelse')")
                                      .arg(lit(stale)));
    ASSERT_EQ(r.state, QString()) << r;
    // The name sent in the call is ignored. The login is stored in lower case, hence the toLower()
    // on the expected side.
    EXPECT_EQ(one(QStringLiteral("SELECT lastupdateuser FROM building WHERE majorlocid = 'LW1' AND buildingid = 'B1'")),
              db().login().toLower());
}

// Each call has one thing wrong with it, and the message must name it so that the user knows which
// field to correct. The site calls go through the administrator, because any other login here
// would be refused as TR005 and the value would not show in the answer.
TEST_F(LocationWriters, ValuesTheTablesCannotTakeAreRefusedSayingWhich) {
    std::unique_ptr<LoginSession> admin = securityAdmin();
    const QString before = tables();
    const struct {
        // Borrowed pointers: the sessions belong to the local unique_ptr and to the fixture, and
        // both last until the loop is done.
        const LoginSession* who;
        QString call;
        // A part of the message, such as the field's name, or the missing code together with its
        // kind.
        QString says;
    } cases[] = {
        {admin.get(), "SELECT * FROM addmajorloc(majorlocid => 'LW3', description => 'x', timezone => 40000)",
         "time zone"},
        {admin.get(), "SELECT * FROM addmajorloc(majorlocid => 'LW3', description => ' ')", "description"},
        {admin.get(), "SELECT * FROM addmajorloc(majorlocid => 'LW3', description => 'x', shareparts => 2)",
         "share parts"},
        {program.get(), "SELECT * FROM addminorloc(minorlocid => 'X', majorlocid => 'LW1', showonqrt => 'Y')",
         "show on QRT"},
        {program.get(), "SELECT * FROM addbuilding(buildingid => 'X', majorlocid => 'LW1', minorlocid => 'NONE')",
         "Minor location NONE"},
        {program.get(), "SELECT * FROM addfloor(floorid => 'X', buildingid => 'NONE', majorlocid => 'LW1')",
         "Building NONE"},
        {program.get(), "SELECT * FROM addfloor(floorid => 'X', majorlocid => 'LW1')", "needs its building"},
        {program.get(), "SELECT * FROM addbuilding(buildingid => 'X', majorlocid => 'LW1', active => 'maybe')",
         "active flag"},
    };
    for (const auto& c : cases) {
        const Result r = c.who->run(c.call);
        // Either state will do. The list mixes values that do not fit with codes that do not
        // exist, so the case is told by its message and not by its state.
        EXPECT_TRUE(r.state == QStringLiteral("TR002") || r.state == QStringLiteral("TR004"))
            << c.call.toStdString() << ": " << r;
        EXPECT_TRUE(r.message.contains(c.says)) << r;
    }
    // One comparison after all the calls is enough: a row stored by any of them would carry the
    // code LW3 or X at a site beginning with LW, and so appear in the text.
    EXPECT_EQ(tables(), before);
}

// ---------------------------------------------------------------------------
// Floors that move.

TEST_F(LocationWriters, AMovedFloorIsFoundByItsOldBuildingAndTakesItsRooms) {
    // Read at the old place, B1, since that is the row the update has to find. The code 01 is free
    // in B2.
    const QString b1 = token(QStringLiteral("floor"), QStringLiteral("buildingid = 'B1' AND floorid = '01' AND "
                                                                     "majorlocid = 'LW1'"));
    const Result r = program->run(QStringLiteral("SELECT * FROM updfloor(floorid => '01', buildingid => 'B2', "
                                                 "majorlocid => 'LW1', description => 'Moved', active => 'Y', "
                                                 "lastupdatedate => %1, oldbuildingid => 'B1')")
                                      .arg(lit(b1)));
    ASSERT_EQ(r.state, QString()) << r;
    // The whole list is compared and not just the moved row. B1 loses 01, B2 gains it, and the
    // three other floors keep their places and descriptions; a copy left behind in B1 would show.
    EXPECT_EQ(db().query(QStringLiteral("SELECT buildingid, floorid, description FROM floor WHERE majorlocid = 'LW1' "
                                        "ORDER BY 1, 2")),
              (QStringList{"B1|03|B1 third", "B2|01|Moved", "B2|02|B2 second", "B2|03|B2 third"}));
    // Found by its description, because its building is what should have changed. It began on
    // B1/01, and its floor is now B2/01.
    EXPECT_EQ(one(QStringLiteral("SELECT buildingid || '/' || floorid FROM room WHERE description = 'Ground room' AND "
                                 "majorlocid = 'LW1'")),
              QStringLiteral("B2/01"));
}

// The counterpart of the move above, with the one code that both buildings have.
TEST_F(LocationWriters, AFloorNeverMovesOntoAnotherFloorOfItsCode) {
    // The token is right, so the refusal can come from nothing but the floor already standing at
    // the target.
    const QString b1 = token(QStringLiteral("floor"), QStringLiteral("buildingid = 'B1' AND floorid = '03' AND "
                                                                     "majorlocid = 'LW1'"));
    const QString before = tables();
    // B1's floor 03 moved to B2, which has a floor 03 of its own.
    const Result r = program->run(QStringLiteral("SELECT * FROM updfloor(floorid => '03', buildingid => 'B2', "
                                                 "majorlocid => 'LW1', description => 'Moved', active => 'Y', "
                                                 "lastupdatedate => %1, oldbuildingid => 'B1')")
                                      .arg(lit(b1)));
    EXPECT_EQ(r.state, QStringLiteral("TR002")) << r;
    EXPECT_TRUE(r.message.contains(QStringLiteral("has a floor 03"))) << r;
    // Shows that neither floor 03 was overwritten or merged, and that the rooms stayed where they
    // were.
    EXPECT_EQ(tables(), before);
}

// ---------------------------------------------------------------------------
// Rooms that move, and what a room names.

TEST_F(LocationWriters, AMovedRoomIsFoundByItsOldFloorAndNeverMovesOntoAnother) {
    // The floor is not named in the condition, but B1 has one room 101 in the fixture, so the
    // answer is a single row.
    const QString ground =
        token(QStringLiteral("room"), QStringLiteral("majorlocid = 'LW1' AND buildingid = 'B1' AND roomid = '101'"));
    // The old position is fixed at floor 01 of B1, and the target varies. The first two
    // placeholders stand inside quotes and take bare codes; the third takes a finished literal.
    const QString move = QStringLiteral("SELECT * FROM updroom(roomid => '101', floorid => '%1', buildingid => '%2', "
                                        "majorlocid => 'LW1', description => 'Moved', sqft => 3, active => 'Y', "
                                        "lastupdatedate => %3, oldfloorid => '01', oldbuildingid => 'B1')");
    // Beside the other room 101: refused, nothing changed.
    const QString before = tables();
    // Floor 02 of B2 has a room 101 of its own.
    Result r = program->run(move.arg("02", "B2", lit(ground)));
    EXPECT_EQ(r.state, QStringLiteral("TR002")) << r;
    EXPECT_TRUE(r.message.contains(QStringLiteral("has a room 101"))) << r;
    // Onto a floor deleted meanwhile (or never there).
    r = program->run(move.arg("09", "B1", lit(ground)));
    // A different state from the collision above: here the target floor is missing, and the
    // message names it with its building.
    EXPECT_EQ(r.state, QStringLiteral("TR004")) << r;
    EXPECT_TRUE(r.message.contains(QStringLiteral("Floor 09 of building B1"))) << r;
    EXPECT_EQ(tables(), before);
    // Onto a free floor: the room itself moves, the other stays.
    r = program->run(move.arg("03", "B1", lit(ground)));
    // The same token as in both refused moves, which it has outlived unchanged.
    ASSERT_EQ(r.state, QString()) << r;
    // The moved room has the new description and the area 3 that was sent, the other one its old
    // description and an area of 0. Two rows mean that the move made no copy.
    EXPECT_EQ(db().query(QStringLiteral("SELECT buildingid || '/' || floorid || '/' || roomid || '/' || description || "
                                        "'/' || sqft FROM room WHERE majorlocid = 'LW1' ORDER BY 1")),
              (QStringList{"B1/03/101/Moved/3", "B2/02/101/Second room/0"}));
}

// A room can refer to a cost center and a room type. The cost center must belong to the room's
// site, so CC2, which the fixture has at LW2, counts as missing at LW1.
TEST_F(LocationWriters, ARoomNamesOnlyCodesOfItsOwnSite) {
    // The placeholders have no quotes, so that NULL can be put in as well. The values in the list
    // below bring their own, as in "'CC2'".
    const QString add = QStringLiteral("SELECT * FROM addroom(roomid => 'R9', floorid => '01', buildingid => 'B1', "
                                       "majorlocid => 'LW1', costcenterid => %1, roomtypeid => %2)");
    const QString before = tables();
    const struct {
        QString costCentre, roomType, says;
    } refused[] = {
        {"'CC2'", "NULL", "Cost center CC2 does not exist at LW1"},
        {"NULL", "'32000'", "Room type 32000 does not exist"},
        {"NULL", "'x'", "The room type is a number"},
    };
    for (const auto& c : refused) {
        const Result r = program->run(add.arg(c.costCentre, c.roomType));
        // The message tells the three cases apart: a cost center of the other site, a number
        // without a room type, and text that is not a number. The state is merely required to be a
        // refusal.
        EXPECT_TRUE(r.message.contains(c.says)) << r;
        EXPECT_FALSE(r.state.isEmpty()) << r;
    }
    EXPECT_EQ(tables(), before);
    // A floor of another site, though LW2 has one of that code.
    const Result r = program->run(QStringLiteral("SELECT * FROM addroom(roomid => 'R9', floorid => '03', "
                                                 "buildingid => 'B2', majorlocid => 'LW2')"));
    // The login works at LW1 alone, so the answer is about the site and says nothing of the floor.
    EXPECT_EQ(r.state, QStringLiteral("TR005")) << r;
    // Sent in lower case and stored as CC1, as the next check shows: the room takes the spelling
    // of the cost center's own row.
    ASSERT_EQ(program->run(add.arg("'cc1'", "NULL")).state, QString());
    // The coalesce is needed because joining a NULL with || makes the whole text NULL. The result
    // "CC1/0/-" says that an area left out becomes 0 and a room type left out stays empty.
    EXPECT_EQ(one(QStringLiteral("SELECT costcenterid || '/' || sqft || '/' || coalesce(roomtypeid::text, '-') FROM "
                                 "room WHERE roomid = 'R9'")),
              QStringLiteral("CC1/0/-"));
}

// Room types stand outside the table test because their code is not chosen by the caller. The
// number sent is 0, and the answer brings the real one.
TEST_F(LocationWriters, RoomTypesAreNumberedHereAndOneInUseStays) {
    Result r = program->run(QStringLiteral("SELECT * FROM addroomtype(roomtypeid => 0, description => 'LW Ward')"));
    ASSERT_EQ(r.state, QString()) << r;
    ASSERT_EQ(r.rows.size(), 1) << r;
    // The row has two fields, the number and the token, joined by a bar. This takes the first, and
    // the next line everything after it.
    const QString id = r.rows.at(0).section(QLatin1Char('|'), 0, 0);
    const QString added = r.rows.at(0).section(QLatin1Char('|'), 1);
    EXPECT_GT(id.toInt(), 0);
    EXPECT_EQ(added, token(QStringLiteral("roomtype"), QStringLiteral("roomtypeid = ") + id));
    const QString change = QStringLiteral("SELECT * FROM updroomtype(roomtypeid => %1, description => 'LW Ward 2', "
                                          "lastupdatedate => %2)");
    // The same two wrong tokens as in the table test, since a room type follows the same rule.
    for (const QString& stale : {lit(QStringLiteral("2001-01-01 00:00:00.000")), QStringLiteral("NULL")})
        EXPECT_EQ(program->run(change.arg(id, stale)).state, QStringLiteral("TR001"));
    r = program->run(change.arg(id, lit(added)));
    ASSERT_EQ(r.state, QString()) << r;
    // Unlike the add, the change answers with the token alone, so the row needs no splitting.
    const QString changed = r.rows.value(0);

    // Written directly through db(), because the test needs a room with this type and not the
    // room's writer. B1 with a room 101 exists at LW1 alone in the fixture.
    db().exec(QStringLiteral("UPDATE room SET roomtypeid = %1 WHERE roomid = '101' AND buildingid = 'B1'").arg(id));
    const QString remove = QStringLiteral("CALL delroomtype(roomtypeid => %1, lastupdatedate => %2)");
    r = program->run(remove.arg(id, lit(changed)));
    EXPECT_EQ(r.state, QStringLiteral("TR002")) << r;
    // The message names the type by its number and its current description, the changed one.
    EXPECT_TRUE(r.message.contains(QStringLiteral("Room type %1 (LW Ward 2) cannot be deleted").arg(id))) << r;
    // Frees the type again. From here on the token is right and nothing holds the row, so the
    // login is all that can decide.
    db().exec(QStringLiteral("UPDATE room SET roomtypeid = NULL WHERE roomtypeid = %1").arg(id));
    std::unique_ptr<LoginSession> noWindows = clerk();
    // Refused for want of a window. The program's login then succeeds with the very same token,
    // which shows that the clerk's attempt left the row alone.
    EXPECT_EQ(noWindows->run(remove.arg(id, lit(changed))).state, QStringLiteral("TR005"));
    EXPECT_EQ(program->run(remove.arg(id, lit(changed))).state, QString());
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM roomtype WHERE roomtypeid = ") + id), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Who may write.

TEST_F(LocationWriters, ASiteIsAddedByTheSecurityAdministratorAlone) {
    // Gives the code and the description alone, so that the last check can see what the writer
    // puts in for the rest.
    const QString add = QStringLiteral("SELECT * FROM addmajorloc(majorlocid => 'LW3', description => 'Third')");
    const QString before = tables();
    std::unique_ptr<LoginSession> noWindows = clerk();
    // Two logins that fail for different reasons elsewhere, one with its windows and one without,
    // and both get the same state here.
    for (const LoginSession* who : {program.get(), noWindows.get()}) {
        const Result r = who->run(add);
        EXPECT_EQ(r.state, QStringLiteral("TR005")) << r;
    }
    // Called once more through the program's login to check the full wording, which the loop
    // leaves open because it looks at the state alone.
    const Result clerkRefused = program->run(add);
    EXPECT_EQ(clerkRefused.message, QStringLiteral("A new site is added by the security administrator."))
        << clerkRefused;
    EXPECT_EQ(tables(), before);
    std::unique_ptr<LoginSession> admin = securityAdmin();
    const Result r = admin->run(add);
    // The same text as refused above, so the login makes the difference and not the values.
    ASSERT_EQ(r.state, QString()) << r;
    // The columns that were left out: the site is active and its time zone is 0.
    EXPECT_EQ(one(QStringLiteral("SELECT description || '/' || active || '/' || timezone FROM majorloc WHERE "
                                 "majorlocid = 'LW3'")),
              QStringLiteral("Third/Y/0"));
}

// Two grounds for refusal with the same state, TR005, told apart by the message: the program's
// login may open the windows but does not work at LW2, and the clerk works at LW1 but may open no
// window.
TEST_F(LocationWriters, ACallerWithoutTheWindowOrOfAnotherSiteChangesNothing) {
    // Returns the current token as an SQL literal, ready to be joined into a call. The tokens are
    // right for LW2, so a stale one cannot be what stops the program's login there.
    auto t = [](const char* table, const char* where) {
        return lit(token(QLatin1String(table), QLatin1String(where)));
    };
    const QString site2 = t("majorloc", "majorlocid = 'LW2'");
    const QString area2 = t("minorloc", "majorlocid = 'LW2' AND minorlocid = 'AREA'");
    const QString building2 = t("building", "majorlocid = 'LW2' AND buildingid = 'B1'");
    const QString floor2 = t("floor", "majorlocid = 'LW2' AND buildingid = 'B1' AND floorid = '01'");
    // Every writer at LW2, where neither login works; the clerk works at LW1
    // but may open no window, so its calls at LW1 are refused too.
    const QStringList atLw2 = {
        "SELECT * FROM updmajorloc(majorlocid => 'LW2', description => 'x', lastupdatedate => " + site2 + ")",
        "CALL delmajorloc(majorlocid => 'LW2', lastupdatedate => " + site2 + ")",
        "SELECT * FROM addminorloc(minorlocid => 'X', majorlocid => 'LW2')",
        "SELECT * FROM updminorloc(minorlocid => 'AREA', majorlocid => 'LW2', lastupdatedate => " + area2 + ")",
        "CALL delminorloc(minorlocid => 'AREA', majorlocid => 'LW2', lastupdatedate => " + area2 + ")",
        "SELECT * FROM addbuilding(buildingid => 'X', majorlocid => 'LW2')",
        "SELECT * FROM updbuilding(buildingid => 'B1', majorlocid => 'LW2', lastupdatedate => " + building2 + ")",
        "CALL delbuilding(buildingid => 'B1', majorlocid => 'LW2', lastupdatedate => " + building2 + ")",
        "SELECT * FROM addfloor(floorid => 'X', buildingid => 'B1', majorlocid => 'LW2')",
        "SELECT * FROM updfloor(floorid => '01', buildingid => 'B1', majorlocid => 'LW2', lastupdatedate => " + floor2 +
            ")",
        "CALL delfloor(floorid => '01', buildingid => 'B1', majorlocid => 'LW2', lastupdatedate => " + floor2 + ")",
        "SELECT * FROM addroom(roomid => 'X', floorid => '01', buildingid => 'B1', majorlocid => 'LW2')",
    };
    const QString before = tables();
    std::unique_ptr<LoginSession> noWindows = clerk();
    // A copy and not a reference, because the text is rewritten below for the clerk.
    for (QString call : atLw2) {
        Result r = program->run(call);
        EXPECT_EQ(r.state, QStringLiteral("TR005")) << call.toStdString() << ": " << r;
        // The message must name the site, so that the user can see which one is meant.
        EXPECT_TRUE(r.message.contains(QStringLiteral("site LW2"))) << r;
        // Turns the call into one for LW1, the clerk's own site, so that the site can no longer be
        // the ground. The quotes in the search text limit it to the site argument. The tokens stay
        // those of LW2; the answer is still TR005 and not TR001, so the window is what the caller
        // hears about first.
        call.replace(QStringLiteral("'LW2'"), QStringLiteral("'LW1'"));
        r = noWindows->run(call);
        EXPECT_EQ(r.state, QStringLiteral("TR005")) << call.toStdString() << ": " << r;
        EXPECT_EQ(r.message, QStringLiteral("The current user is not allowed access to this feature.")) << r;
    }
    // Taken once, after the calls of both logins, and it covers both sites. The row that clerk()
    // adds for its login does not disturb it, because tables() leaves out appuserlocation.
    EXPECT_EQ(tables(), before);
}

} // namespace
