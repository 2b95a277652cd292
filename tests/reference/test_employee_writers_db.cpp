// The employee writers called by the program's login as the program calls
// them: the window's right and the site guard, the token of every change
// and delete, the checks of what an employee row may hold (the id, the
// work group, the rate, the handheld serial number, the password only as a
// hash), the hash kept when no password comes, and a delete refused while
// other rows still name the employee.

#include "LoginSession.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/PasswordHash.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include <ostream>
#include <string>
#include <tuple>

namespace {

using tandrel::HandheldPasswordHash;
using tandrel::HandheldPasswordMatches;
using tandrel::test::CaseName;
using tandrel::test::lit;
using tandrel::test::TestDatabase;

// Calls the employee routines of a live test database and compares both their answers and the rows
// left in the table. Each test starts from the same three employees; the writers then run under
// the program's login, through asLogin() where the returned row matters and through outcome()
// where the error or success text does. rows(), token() and hashOf() read the table back without
// switching the login. All tests share the one database reached here, so what a test changes in
// rows or permissions has to be put back by the next SetUp().
TestDatabase& db() { return TestDatabase::instance(); }

// MAIN has E1 (with a handheld) and E2; NORTH has its own E1, whose
// handheld has its default location there. The caller works at MAIN only.
const char* const kFixture = R"sql(
TRUNCATE employee, workgroup CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
DELETE FROM appuserlocation WHERE appuserid = (SELECT appuserid FROM appuser WHERE loginname = '%1');
INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation)
    SELECT appuserid, 'MAIN', 1 FROM appuser WHERE loginname = '%1';
UPDATE apppermission SET allow = true WHERE appgroupid = 1;
INSERT INTO workgroup (workgroupid, description, active) VALUES ('HVAC', 'Heating', 'Y');
INSERT INTO employee (majorlocid, employeeid, lastname, palmpilotsn, defaultlocation, passwordhash) VALUES
    ('MAIN', 'E1', 'Oduya', 'SN-1', 0, %2), ('MAIN', 'E2', 'Brandt', NULL, 0, NULL),
    ('NORTH', 'E1', 'North', 'SN-9', 1, NULL);
)sql";

// Fixture of both the single tests and the table of refused adds. Its helpers are static because
// they hold no state of their own; only the hash in kept differs from one test to the next.
class EmployeeWritersDb : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, so the function has to be replaceable.
    // SECURITY INVOKER matters: with the definer's rights the writers would be tried under the
    // wrong privileges. The exception block also undoes whatever a failing statement had done,
    // while a statement that succeeds keeps its effect.
    static void SetUpTestSuite() {
        // The SQLSTATE and message a statement fails with, or "ok"; run with
        // the caller's rights.
        db().exec(QStringLiteral(
            "CREATE OR REPLACE FUNCTION employee_test_outcome(statement text) RETURNS text LANGUAGE plpgsql"
            " SECURITY INVOKER AS $$"
            " BEGIN EXECUTE statement; RETURN 'ok';"
            " EXCEPTION WHEN OTHERS THEN RETURN SQLSTATE || ': ' || SQLERRM; END $$;"
            "GRANT EXECUTE ON FUNCTION employee_test_outcome(text) TO PUBLIC"));
    }

    // The hash has to exist before the fixture text is filled in, since E1 is inserted with it.
    // TRUNCATE with CASCADE also empties the tables that refer to employees or work groups, and
    // the fixture sets the permissions of group 1 to true again, so a test that withdrew one
    // doesn't affect the next.
    void SetUp() override {
        kept = HandheldPasswordHash(QStringLiteral("Kept-1"));
        db().exec(QString::fromUtf8(kFixture).arg(db().login(), lit(kept)));
    }

    // The rows of a query run by the program's login.
    static QStringList asLogin(const QString& sql) {
        // The role name stands in double quotes, which keep its letter case, so it is lowered
        // first to match the role. Both places are filled by one arg() call, so a percent sign and
        // digit inside the query text would not be taken for a place marker.
        return db().query(QStringLiteral("SET SESSION AUTHORIZATION \"%1\"; %2").arg(db().login().toLower(), sql));
    }
    // Dollar quoting lets the statement carry its own single quotes, as in 'E1', without doubling
    // them. The rows a statement returns are dropped, so a test that needs the reply calls
    // asLogin() instead. A statement that answers "ok" has really changed the table.
    static QString outcome(const QString& statement) {
        return asLogin(QStringLiteral("SELECT employee_test_outcome($stmt$%1$stmt$)").arg(statement)).value(0);
    }
    // Every employee row, site:id:lastname:serial:rate, in order.
    static QString rows() {
        // concat_ws skips nulls, so E2, who has no serial number, reads MAIN:E2:Brandt:0.00 with
        // no empty place. Work group, default location, hash and change time are not in this text;
        // a test that cares about those has to read them separately.
        return db()
            .query(QStringLiteral("SELECT string_agg(concat_ws(':', majorlocid, employeeid, lastname, palmpilotsn,"
                                  " rate::numeric(8,2)), ',' ORDER BY majorlocid, employeeid) FROM employee"))
            .value(0);
    }
    // Gives the change token in the text form the writers take back, without quotes, so callers
    // wrap it in lit(). Site and id are compared exactly here, and a row that isn't found gives an
    // empty string.
    static QString token(const QString& site, const QString& id) {
        return db()
            .query(QStringLiteral("SELECT tr_token(lastupdatedate) FROM employee WHERE majorlocid = '%1' AND "
                                  "employeeid = '%2'")
                       .arg(site, id))
            .value(0);
    }
    // Looks at MAIN only, because E1 exists at NORTH too and the id alone would not pick one row.
    static QString hashOf(const QString& id) {
        return db()
            .query(QStringLiteral("SELECT passwordhash FROM employee WHERE majorlocid = 'MAIN' AND employeeid = '%1'")
                       .arg(id))
            .value(0);
    }

    // The stored hash of E1's password "Kept-1", made anew for each test and compared later as
    // text to show that a change left it alone.
    QString kept;
};

// What rows() gives straight after SetUp(). The fixture sets no rate, so each employee shows 0.00.
// A refused call has to leave exactly this text.
const QString kBefore = QStringLiteral("MAIN:E1:Oduya:SN-1:0.00,MAIN:E2:Brandt:0.00,NORTH:E1:North:SN-9:0.00");

// An add: %1 site, %2 id, %3 work group, %4 rate, %5 serial, %6 password,
// %7 default location.
const char* const kAdd = "SELECT * FROM addemployee(employeeid => %2, lastname => 'Adeyemi', firstname => 'Tunde', "
                         "loginname => ' tadeyemi ', password => %6, palmpilotsn => %5, workgroupid => %3, "
                         "majorlocid => %1, rate => %4, active => 'Y', defaultlocation => %7)";

// One add that must fail. The argument fields hold SQL text, not plain values: a string brings its
// own single quotes, and a bare NULL passes a null.
struct AddRefusal {
    // Names the case in the test list and in failure output.
    std::string name;
    const char* site;
    const char* id;
    const char* workGroup;
    const char* rate;
    const char* serial;
    // A quoted string here goes to the writer as it stands, which is how the unhashed passwords
    // are tried.
    const char* password; // "<hash>" for a proper hash
    const char* defaultLocation;
    const char* refusal; // the start of the outcome
};
// Found by the test library through the type's namespace, so a failure shows the case name instead
// of the bytes of the struct.
void PrintTo(const AddRefusal& c, std::ostream* os) { *os << c.name; }

// Adds the case parameter to the fixture, so each case gets its own SetUp() and starts from the
// untouched rows.
class AddRefused : public EmployeeWritersDb, public ::testing::WithParamInterface<AddRefusal> {};

TEST_P(AddRefused, StoresNothing) {
    const AddRefusal& c = GetParam();
    QString password = QString::fromLatin1(c.password);
    // The marker is swapped for a real hash while the test runs, because a hash is computed and
    // can't stand in the table as a constant.
    if (password == QLatin1String("<hash>"))
        password = lit(HandheldPasswordHash(QStringLiteral("s3cret")));
    // The arguments follow the place numbers, not their order in the SQL text: the site is %1
    // although the id, %2, comes first in the statement.
    const QString result = outcome(QString::fromLatin1(kAdd).arg(
        QString::fromLatin1(c.site), QString::fromLatin1(c.id), QString::fromLatin1(c.workGroup),
        QString::fromLatin1(c.rate), QString::fromLatin1(c.serial), password, QString::fromLatin1(c.defaultLocation)));
    // Only the start is compared, since a message may go on after it; the SQLSTATE in front is
    // part of what has to match.
    EXPECT_TRUE(result.startsWith(QString::fromUtf8(c.refusal))) << result.toStdString();
    // A password as typed is never repeated in a message.
    EXPECT_FALSE(result.contains(QStringLiteral("s3cret"))) << result.toStdString();
    EXPECT_EQ(rows(), kBefore);
}

// The cases start from an add at MAIN of E3 in HVAC at rate 10 with no serial number, and all but
// one change a single argument, so the refusal can be put down to it. The exception gives SN-9
// together with default location 1: NORTH's E1 holds that serial number with its default location
// there. 'e1' and 'sn-1' show that letter case doesn't make an id or serial number new, ' ' counts
// as no id, and -0.01 lies just below the lowest rate allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddRefused,
    ::testing::Values(
        AddRefusal{"id_in_use_in_other_letter_case", "'MAIN'", "'e1'", "'HVAC'", "10", "NULL", "<hash>", "0",
                   "TR002: Employee E1 exists already at site MAIN"},
        AddRefusal{"no_id", "'MAIN'", "' '", "'HVAC'", "10", "NULL", "<hash>", "0",
                   "TR002: A new employee needs an id."},
        AddRefusal{"wildcard_in_the_id", "'MAIN'", "'E*'", "'HVAC'", "10", "NULL", "<hash>", "0",
                   "TR002: The employee id \"E*\" is not an id"},
        AddRefusal{"work_group_that_does_not_exist", "'MAIN'", "'E3'", "'ELEC'", "10", "NULL", "<hash>", "0",
                   "TR004: Work group ELEC does not exist."},
        AddRefusal{"negative_rate", "'MAIN'", "'E3'", "'HVAC'", "-0.01", "NULL", "<hash>", "0",
                   "TR002: The rate of an employee cannot be negative"},
        AddRefusal{"password_as_typed", "'MAIN'", "'E3'", "'HVAC'", "10", "NULL", "'s3cret'", "0",
                   "TR002: The handheld password did not arrive as a salted PBKDF2-SHA-256 hash"},
        AddRefusal{"password_hash_of_another_form", "'MAIN'", "'E3'", "'HVAC'", "10", "NULL", "'md5$s3cret'", "0",
                   "TR002: The handheld password did not arrive as a salted"},
        AddRefusal{"serial_given_at_the_site", "'MAIN'", "'E3'", "'HVAC'", "10", "'sn-1'", "<hash>", "0",
                   "TR002: The handheld serial number sn-1 is already given to employee E1 at site MAIN."},
        AddRefusal{"serial_with_its_default_location_elsewhere", "'MAIN'", "'E3'", "'HVAC'", "10", "'SN-9'", "<hash>",
                   "1", "TR002: The handheld serial number SN-9 already has its default location at site NORTH"},
        AddRefusal{"site_outside_the_callers", "'NORTH'", "'E3'", "'HVAC'", "10", "NULL", "<hash>", "0",
                   "TR005: The current user may not make changes at site NORTH"},
        AddRefusal{"no_site", "NULL", "'E3'", "'HVAC'", "10", "NULL", "<hash>", "0",
                   "TR002: The change needs the site"}),
    CaseName());

// The arguments are deliberately untidy: ' E3 ' must be stored as E3, 'hvac' as HVAC and '
// tadeyemi ' without its blanks. SN-9 is accepted here with default location 0, where the same
// number with 1 is refused.
TEST_F(EmployeeWritersDb, AnAddGivesItsTokenAndTheStoredLoginName) {
    const QString hash = HandheldPasswordHash(QStringLiteral("s3cret"));
    const QStringList reply =
        asLogin(QString::fromLatin1(kAdd).arg("'MAIN'", "' E3 '", "'hvac'", "12.5", "'SN-9'", lit(hash), "0"));
    ASSERT_EQ(reply.size(), 1);
    // The reply joins token and login name with a bar. Its token has to equal the one now in the
    // row, so that a caller can change the new employee without reading it again.
    EXPECT_EQ(reply.value(0), token(QStringLiteral("MAIN"), QStringLiteral("E3")) + QStringLiteral("|tadeyemi"));
    // The work group as its list keeps the code; the serial number of
    // another site's handheld may be given here while it is not this
    // employee's default location.
    EXPECT_EQ(db().query(QStringLiteral("SELECT concat_ws(':', workgroupid, rate::numeric(8,2), palmpilotsn, "
                                        "lastupdateuser = '%1') FROM employee WHERE majorlocid = 'MAIN' AND "
                                        "employeeid = 'E3'")
                             .arg(db().login().toLower())),
              QStringList{"HVAC:12.50:SN-9:t"});
    // The hash must be stored character for character; one altered or hashed again would no longer
    // match the password.
    EXPECT_EQ(hashOf(QStringLiteral("E3")), hash);
}

// A change: the token read with, the hash kept when no password comes and
// replaced when one does, refusals leaving the row as it was.
TEST_F(EmployeeWritersDb, AChangeCarriesItsTokenAndKeepsTheHashWithoutAPassword) {
    // %1 is the id, %2 the token and %3 the password; the rest is fixed, so the calls below differ
    // only in these three.
    const QString update = QStringLiteral(
        "SELECT * FROM updemployee(employeeid => %1, lastname => 'Oduya-Bell', loginname => 'ooduya', "
        "password => %3, palmpilotsn => 'SN-1', workgroupid => 'HVAC', majorlocid => 'MAIN', rate => 20, "
        "lastupdatedate => %2, active => 'Y', defaultlocation => 1)");
    const QString readWith = token(QStringLiteral("MAIN"), QStringLiteral("E1"));
    // A token of another time and a missing token give the same TR001, while an unknown id gives
    // TR004 even with a token that is valid for E1.
    for (const auto& [id, tokenText, refusal] :
         {std::tuple{QStringLiteral("'E1'"), QStringLiteral("'2001-01-01 00:00:00.000'"), "TR001: "},
          std::tuple{QStringLiteral("'E1'"), QStringLiteral("NULL"), "TR001: "},
          std::tuple{QStringLiteral("'E7'"), lit(readWith), "TR004: Employee E7 does not exist (any more)"}}) {
        const QString result = outcome(update.arg(id, tokenText, QStringLiteral("NULL")));
        EXPECT_TRUE(result.startsWith(QString::fromLatin1(refusal))) << result.toStdString();
        EXPECT_EQ(rows(), kBefore);
        // rows() doesn't show the change time, so the token is compared as well: a refused call
        // that only touched the time would otherwise pass unnoticed.
        EXPECT_EQ(token(QStringLiteral("MAIN"), QStringLiteral("E1")), readWith);
    }

    // The lower case 'e1' has to find the row stored as E1, and the rows compared below show that
    // the stored id keeps its own spelling.
    const QStringList changed = asLogin(update.arg("'e1'", lit(readWith), "NULL"));
    ASSERT_EQ(changed.size(), 1);
    const QString next = token(QStringLiteral("MAIN"), QStringLiteral("E1"));
    // The token has to move with each change; if it stayed the same, a second caller holding the
    // old one could overwrite this change unnoticed.
    EXPECT_NE(next, readWith);
    EXPECT_EQ(changed.value(0), next + QStringLiteral("|ooduya"));
    // Only MAIN's E1 may differ: NORTH has an employee with the same id, which a change that left
    // out the site would alter too.
    EXPECT_EQ(rows(), QStringLiteral("MAIN:E1:Oduya-Bell:SN-1:20.00,MAIN:E2:Brandt:0.00,NORTH:E1:North:SN-9:0.00"));
    EXPECT_EQ(hashOf(QStringLiteral("E1")), kept);
    EXPECT_TRUE(HandheldPasswordMatches(QStringLiteral("Kept-1"), hashOf(QStringLiteral("E1"))));

    // The token read before is spent.
    EXPECT_TRUE(outcome(update.arg("'E1'", lit(readWith), "NULL")).startsWith(QStringLiteral("TR001: ")));
    // The refused call in between left the token as it was, so the one from the first change still
    // works.
    ASSERT_EQ(asLogin(update.arg("'E1'", lit(next), lit(HandheldPasswordHash(QStringLiteral("n3w"))))).size(), 1);
    EXPECT_TRUE(HandheldPasswordMatches(QStringLiteral("n3w"), hashOf(QStringLiteral("E1"))));
    // No reader hands the hash back.
    EXPECT_EQ(asLogin(QStringLiteral("SELECT count(*) FROM retemployee(employeeid => 'E1', majorlocid => 'MAIN') r "
                                     "WHERE r::text LIKE '%pbkdf2%'")),
              QStringList{"0"});
}

// A delete: its token, and a refusal that names what still holds the
// employee.
TEST_F(EmployeeWritersDb, ADeleteCarriesItsTokenAndIsRefusedWhileTheEmployeeIsNamed) {
    const QString remove = QStringLiteral("CALL delemployee(employeeid => %1, majorlocid => %2, lastupdatedate => %3)");
    const QString readWith = token(QStringLiteral("MAIN"), QStringLiteral("E1"));
    // Rows of two different tables name E1, so the last refusal below has something to report. E2
    // is named by none of them and can be deleted later.
    db().exec(QStringLiteral("INSERT INTO timesheet (majorlocid, employeeid, workdate, hours) "
                             "VALUES ('MAIN', 'E1', '2024-03-04', 8), ('MAIN', 'E1', '2024-03-05', 7.5);"
                             "INSERT INTO workrequest (majorlocid, workreqno, assignto) VALUES ('MAIN', 'W1', 'E1')"));
    // The first two cases answer TR001 although E1 is in use, so the token is judged before the
    // use. NORTH does have an E1, so its refusal is about the caller's site and not about a
    // missing row.
    for (const auto& [id, site, tokenText, refusal] :
         {std::tuple{"'E1'", "'MAIN'", QStringLiteral("'2001-01-01 00:00:00.000'"), "TR001: "},
          std::tuple{"'E1'", "'MAIN'", QStringLiteral("NULL"), "TR001: "},
          std::tuple{"'E1'", "'NORTH'", lit(readWith), "TR005: The current user may not make changes at site NORTH"},
          std::tuple{"'E1'", "'MAIN'", lit(readWith),
                     "TR002: Employee E1 cannot be deleted at site MAIN: it is still used by "}}) {
        const QString result = outcome(remove.arg(QString::fromLatin1(id), QString::fromLatin1(site), tokenText));
        EXPECT_TRUE(result.startsWith(QString::fromLatin1(refusal))) << result.toStdString();
        EXPECT_EQ(rows(), kBefore);
    }
    // The message counts rows, not hours: the two days of 8 and 7.5 hours make 2 entries.
    EXPECT_TRUE(
        outcome(remove.arg("'E1'", "'MAIN'", lit(readWith))).contains(QStringLiteral("2 time sheet entry(ies)")));

    // With its current token and nothing naming it, E2 goes, again found by a lower case id. The
    // delete stays in force after outcome() returns.
    EXPECT_EQ(outcome(remove.arg("'e2'", "'MAIN'", lit(token(QStringLiteral("MAIN"), QStringLiteral("E2"))))),
              QStringLiteral("ok"));
    // Both employees called E1 are still there, so the delete took one row at one site.
    EXPECT_EQ(rows(), QStringLiteral("MAIN:E1:Oduya:SN-1:0.00,NORTH:E1:North:SN-9:0.00"));
}

TEST_F(EmployeeWritersDb, EachWriterRefusesACallerWhoMayNotUseTheWindow) {
    // Withdraws the right to this one window from group 1 and leaves the group's other rights
    // alone.
    db().exec(QStringLiteral("UPDATE apppermission SET allow = false FROM appobject o WHERE apppermission.appgroupid = "
                             "1 AND o.appobjectid = apppermission.appobjectid AND o.objectname = 'frmEmployee'"));
    // A current token, so that the change and the delete below can't be refused for a stale one.
    const QString readWith = lit(token(QStringLiteral("MAIN"), QStringLiteral("E2")));
    for (const QString& call :
         {QString::fromLatin1(kAdd).arg("'MAIN'", "'E3'", "'HVAC'", "1", "NULL", "NULL", "0"),
          QStringLiteral("SELECT * FROM updemployee(employeeid => 'E2', majorlocid => 'MAIN', lastupdatedate => %1, "
                         "active => 'Y')")
              .arg(readWith),
          QStringLiteral("CALL delemployee(employeeid => 'E2', majorlocid => 'MAIN', lastupdatedate => %1)")
              .arg(readWith)}) {
        // The whole text is compared, because TR005 is also the code for a site the caller may not
        // change; only the message tells the two apart.
        EXPECT_EQ(outcome(call), QStringLiteral("TR005: The current user is not allowed access to this feature."))
            << call.toStdString();
        EXPECT_EQ(rows(), kBefore);
    }
}

} // namespace
