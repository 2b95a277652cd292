// The writers of the code lists that belong to no site (cost centre groups,
// utility codes, work classes, departments, work groups), called by the
// program's login as the program calls them: the window's right, the
// token of every change and delete, duplicate and wildcard codes, entries
// still in use, and the login recorded whatever the caller sends.

#include "TestDatabase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include <ostream>
#include <string>
#include <tuple>

namespace {

using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

// Tests and fixtures all reach the database through this one instance, so rows and permissions
// that one test leaves behind are still there for the next until SetUp resets them.
TestDatabase& db() { return TestDatabase::instance(); }

// One code list as the parameter of the tests below. The placeholders in the statements stand
// without quotes because lit() supplies either a quoted text or the word NULL; quotes written
// around them here would break the SQL.
struct CodeListWriters {
    std::string name;
    const char* window;
    const char* table;
    const char* add;    // %1 the code
    const char* update; // %1 the code, %2 the token
    const char* remove; // %1 the code, %2 the token
    const char* holder; // a row that names the entry %1
    const char* held;   // what the refusal names
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CodeListWriters& c, std::ostream* os) { *os << c.name; }

// The tests share their expectations across all rows, so an add must store 'Theatres' and 'Y' and
// an update must store 'Changed' and 'N'. The table's code column must be its name followed by
// "id", because stored() builds it that way. Where an update accepts lastupdateuser, 'mallory' is
// sent to show that the value is ignored. A holder table that SetUp does not name is emptied only
// if a foreign key leads its CASCADE there.
const CodeListWriters kWriters[] = {
    {"costcentergroup", "frmCostCenterGroup", "costcentergroup",
     "SELECT * FROM addcostcentergroup(costcentergroupid => %1, description => 'Theatres', active => 'Y')",
     "SELECT * FROM updcostcentergroup(costcentergroup => %1, description => 'Changed', active => 'N', "
     "lastupdatedate => %2)",
     "CALL delcostcentergroup(costcentergroupid => %1, lastupdatedate => %2)",
     "INSERT INTO costcenter (majorlocid, costcenterid, costcentergroupid) VALUES ('MAIN', '4010', %1)",
     "1 cost center(s)"},
    {"utilitycode", "frmUtilCode", "utilitycode",
     "SELECT * FROM addutilitycode(utilitycodeid => %1, description => 'Theatres', active => 'Y')",
     "SELECT * FROM updutilitycode(utilitycodeid => %1, description => 'Changed', active => 'N', "
     "lastupdatedate => %2)",
     "CALL delutilitycode(utilitycodeid => %1, lastupdatedate => %2)",
     "INSERT INTO worktype (worktypeid, utilitycodeid) VALUES ('CM', %1)", "1 work type(s)"},
    {"workclass", "frmWorkClass", "workclass",
     "SELECT * FROM addworkclass(workclassid => %1, description => 'Theatres', active => 'Y')",
     "SELECT * FROM updworkclass(workclassid => %1, description => 'Changed', active => 'N', lastupdatedate => %2)",
     "CALL delworkclass(workclassid => %1, lastupdatedate => %2)",
     "INSERT INTO worktype (worktypeid, workclassid) VALUES ('CM', %1)", "1 work type(s)"},
    {"department", "frmDepartment", "department",
     "SELECT * FROM adddepartment(departmentid => %1, description => 'Theatres', active => 'Y', "
     "printername => '\\\\prnsrv\\theatre-1')",
     "SELECT * FROM upddepartment(departmentid => %1, description => 'Changed', active => 'N', printername => NULL, "
     "lastupdatedate => %2, lastupdateuser => 'mallory')",
     "CALL deldepartment(departmentid => %1, lastupdatedate => %2)",
     "INSERT INTO workgroup (workgroupid, departmentid) VALUES ('ELEC', %1)", "1 work group(s)"},
    {"workgroup", "frmWorkGroup", "workgroup",
     "SELECT * FROM addworkgroup(workgroupid => %1, description => 'Theatres', active => 'Y', departmentid => NULL)",
     "SELECT * FROM updworkgroup(workgroupid => %1, description => 'Changed', active => 'N', lastupdatedate => %2, "
     "departmentid => NULL)",
     "CALL delworkgroup(workgroupid => %1, lastupdatedate => %2)",
     "INSERT INTO employee (majorlocid, employeeid, workgroupid) VALUES ('MAIN', '1003', %1)", "1 employee(s)"},
    {"priority", "frmPriority", "priority",
     "SELECT * FROM addpriority(priorityid => %1, description => 'Theatres', active => 'Y', showonqrt => '1')",
     "SELECT * FROM updpriority(priorityid => %1, description => 'Changed', active => 'N', showonqrt => '0', "
     "lastupdatedate => %2)",
     "CALL delpriority(priorityid => %1, lastupdatedate => %2)",
     "INSERT INTO worktype (worktypeid, priorityid) VALUES ('CM', %1)", "1 work type(s)"},
    {"failurecode", "frmFailCode", "failurecode",
     "SELECT * FROM addfailurecode(failurecodeid => %1, description => 'Theatres', defaultworkdesc => E'Line 1\\nLine "
     "2', "
     "active => 'Y')",
     "SELECT * FROM updfailurecode(failurecodeid => %1, description => 'Changed', defaultworkdesc => NULL, "
     "active => 'N', lastupdatedate => %2, lastupdateuser => 'mallory')",
     "CALL delfailurecode(failurecodeid => %1, lastupdatedate => %2)",
     "INSERT INTO worktype (worktypeid, failurecodeid) VALUES ('CM', %1)", "1 work type(s)"},
    {"worktype", "frmWorkType", "worktype",
     "SELECT * FROM addworktype(worktypeid => %1, description => 'Theatres', workcode => 'KV', active => 'Y', "
     "worequired => 1, allowparts => 0, showsignature => 1, showonqrt => 0, defaultworktime => 45)",
     "SELECT * FROM updworktype(worktypeid => %1, description => 'Changed', workcode => NULL, active => 'N', "
     "lastupdatedate => %2, worequired => 0, allowparts => 1, showsignature => 0, showonqrt => 1, "
     "defaultworktime => 0)",
     "CALL delworktype(worktypeid => %1, lastupdatedate => %2)",
     "INSERT INTO workhistory (majorlocid, worktypeid) VALUES ('MAIN', %1)", "1 history record(s)"},
};

// A null QString becomes NULL while an empty one becomes '', and the tests use both as different
// inputs. Quotes inside the value are doubled, so O'Neil becomes 'O''Neil'. The parameter is taken
// by value because replace() changes it in place.
QString lit(QString value) {
    return value.isNull()
               ? QStringLiteral("NULL")
               : QLatin1Char('\'') + value.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Holds what the tests share without being parameterised itself, so plain TEST_F cases can use it
// directly and the parameterised fixtures can add their own parameter type through
// WithParamInterface.
class CodeListWritersBase : public ::testing::Test {
protected:
    // Runs once for each suite that derives from this fixture, which CREATE OR REPLACE allows.
    // SECURITY INVOKER matters: with the definer's rights the statement would run as the
    // function's owner and not as the login under test. The EXCEPTION block also undoes whatever
    // the failed statement had done, so a refusal comes back as plain text, such as "TR001: ...",
    // and the session stays usable.
    static void SetUpTestSuite() {
        // The SQLSTATE and message a statement fails with, or "ok"; run with
        // the caller's rights.
        db().exec(QStringLiteral(
            "CREATE OR REPLACE FUNCTION codelist_test_outcome(statement text) RETURNS text LANGUAGE plpgsql"
            " SECURITY INVOKER AS $$"
            " BEGIN EXECUTE statement; RETURN 'ok';"
            " EXCEPTION WHEN OTHERS THEN RETURN SQLSTATE || ': ' || SQLERRM; END $$;"
            "GRANT EXECUTE ON FUNCTION codelist_test_outcome(text) TO PUBLIC"));
    }

    // CASCADE also empties the tables whose foreign keys point at these lists, so holder rows of
    // an earlier test cannot block a delete. The final UPDATE gives group 1 back the rights that
    // the refusal tests take away; it changes existing permission rows only and adds none.
    void SetUp() override {
        db().exec(
            QStringLiteral("TRUNCATE costcentergroup, utilitycode, workclass, department, workgroup, worktype, "
                           "priority, failurecode CASCADE;"
                           "INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General')"
                           " ON CONFLICT DO NOTHING;"
                           "UPDATE apppermission SET allow = true WHERE appgroupid = 1"));
    }

    // The rows of a query run by the program's login.
    static QStringList asLogin(const QString& sql) {
        // Both statements travel in one string so that the query runs under the authorization just
        // set. SESSION AUTHORIZATION changes session_user as well as current_user, which SET ROLE
        // would not. A quoted identifier keeps its letter case, so the name is lower-cased here,
        // as PostgreSQL does with unquoted role names.
        return db().query(QStringLiteral("SET SESSION AUTHORIZATION \"%1\"; %2").arg(db().login().toLower(), sql));
    }
    // "ok", or the SQLSTATE and message the statement failed with, run by
    // the program's login.
    static QString outcome(const QString& statement) {
        // Dollar quoting lets the statement keep its own single quotes without doubling them; it
        // must not contain the tag $stmt$ itself. If no row came back, value(0) would give a null
        // string, which equals neither "ok" nor a refusal.
        return asLogin(QStringLiteral("SELECT codelist_test_outcome($stmt$%1$stmt$)").arg(statement)).value(0);
    }
};

// Each TEST_P of this fixture runs once for every row of kWriters, with the helpers below turning
// that row's templates into complete statements.
class CodeListWritersDb : public CodeListWritersBase, public ::testing::WithParamInterface<CodeListWriters> {
protected:
    const CodeListWriters& w() const { return GetParam(); }
    QString add(const QString& code) const { return QString::fromLatin1(w().add).arg(lit(code)); }
    // The two-argument form of arg() fills both placeholders in one pass. Chained calls would
    // search the inserted code again, so a code that contained %2 would be taken for the token's
    // place.
    QString update(const QString& code, const QString& token) const {
        return QString::fromLatin1(w().update).arg(lit(code), lit(token));
    }
    QString remove(const QString& code, const QString& token) const {
        return QString::fromLatin1(w().remove).arg(lit(code), lit(token));
    }

    // Gives the entry as one text, for example "Theatres|Y|<token>|t", where the last field says
    // whether the recorded writer is the program's login in lower case. tr_token puts the
    // timestamp in the form the writers return, so the two can be compared as text. The result is
    // a null string when no such entry exists.
    QString stored(const QString& code) const {
        return db()
            .query(QStringLiteral("SELECT description, active, tr_token(lastupdatedate), lastupdateuser = '%3' "
                                  "FROM %1 WHERE %1id = %2")
                       .arg(QString::fromLatin1(w().table), lit(code), db().login().toLower()))
            .value(0);
    }
};

TEST_P(CodeListWritersDb, AddChangeAndDeleteAnEntryWithItsToken) {
    // The add returns a single row with the token as its only column, so the whole row can be used
    // as the token and compared with the stored one.
    const QString token = asLogin(add(QStringLiteral("NEW1"))).value(0);
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(stored("NEW1"), QStringLiteral("Theatres|Y|%1|t").arg(token));

    // A missing or stale token is another user's change: refused, nothing
    // changed.
    for (const QString& badToken : {QString(), QStringLiteral("2001-01-01 00:00:00.000")}) {
        // The text after the check is evaluated only when the check fails, so the message printed
        // then comes from a second run of the same call.
        EXPECT_TRUE(outcome(update("NEW1", badToken)).startsWith("TR001: The record was changed by another user"))
            << outcome(update("NEW1", badToken)).toStdString();
        EXPECT_TRUE(outcome(remove("NEW1", badToken)).startsWith("TR001: ")) << badToken.toStdString();
    }
    // Four refused calls must have left the row and its token as they were; the next update
    // depends on that token still being the current one.
    EXPECT_EQ(stored("NEW1"), QStringLiteral("Theatres|Y|%1|t").arg(token));

    // The code is matched without regard to letter case; the login that
    // writes is recorded, whatever the caller sends as the last writer.
    const QString changed = asLogin(update("new1", token)).value(0);
    // A change has to issue a new token, otherwise a second user who still holds the old one could
    // overwrite it unnoticed.
    EXPECT_NE(changed, token);
    EXPECT_EQ(stored("NEW1"), QStringLiteral("Changed|N|%1|t").arg(changed));

    // The delete takes the token of the last change; the one from the add is stale by now.
    EXPECT_EQ(outcome(remove("NEW1", changed)), QStringLiteral("ok"));
    EXPECT_EQ(stored("NEW1"), QString());
    // The same token that was just accepted now gives TR004 and not TR001: an entry that is gone
    // is told apart from one that somebody else changed.
    EXPECT_TRUE(outcome(remove("NEW1", changed)).startsWith("TR004: "))
        << outcome(remove("NEW1", changed)).toStdString();
    EXPECT_TRUE(outcome(update("NEW1", changed)).startsWith("TR004: "));
}

TEST_P(CodeListWritersDb, RefusesACodeTakenBlankOrHoldingAWildcard) {
    ASSERT_EQ(outcome(add(QStringLiteral("NEW1"))), QStringLiteral("ok"));
    // The code is sent as new1 but the message names NEW1, so the duplicate is found regardless of
    // letter case and reported as it is stored.
    EXPECT_TRUE(outcome(add(QStringLiteral("new1"))).contains("NEW1 exists already"))
        << outcome(add("new1")).toStdString();
    // The first three codes each hold one wildcard character: %, _ or *. The last two are an empty
    // text and blanks, and the empty one reaches the database as '' because fromLatin1("") is
    // empty but not null.
    for (const char* code : {"A%", "A_B", "A*", "", "  "}) {
        const QString result = outcome(add(QString::fromLatin1(code)));
        EXPECT_TRUE(result.startsWith("TR002: ")) << code << ": " << result.toStdString();
    }
    // The null string goes through lit() as NULL, a different input from the '' tried in the loop.
    EXPECT_TRUE(outcome(add(QString())).startsWith("TR002: "));
    // The one row left is NEW1 from the start of the test, so none of the refused codes was
    // stored.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(w().table))),
              QStringList{"1"});
}

TEST_P(CodeListWritersDb, RefusesToDeleteAnEntryStillInUseNamingWhatHoldsIt) {
    const QString token = asLogin(add(QStringLiteral("HELD"))).value(0);
    // The holder is inserted directly and not through a writer, so this test depends on no other
    // list's functions or rights.
    db().exec(QString::fromLatin1(w().holder).arg(lit("HELD")));
    // The token is current and the code differs from the stored one only in letter case, so the
    // row that uses the entry is the sole reason left for a refusal.
    const QString result = outcome(remove("held", token));
    EXPECT_TRUE(result.startsWith("TR002: ")) << result.toStdString();
    // The full sentence is compared, including the count and kind of the holders, for example "it
    // is still used by 1 work type(s)."
    EXPECT_TRUE(result.contains(QStringLiteral("cannot be deleted: it is still used by %1.").arg(w().held)))
        << result.toStdString();
    EXPECT_EQ(stored("HELD").section('|', 0, 0), QStringLiteral("Theatres"));
}

TEST_P(CodeListWritersDb, RefusesACallerWhoMayNotUseTheWindow) {
    // The entry is added while the right is still granted, because the add itself would be refused
    // afterwards. It also provides a valid token, so the refusals below cannot be due to a stale
    // one.
    const QString token = asLogin(add(QStringLiteral("KEPT"))).value(0);
    // Withdraws the right to this list's window only. The change stays in the database after the
    // test, and the next SetUp reverses it.
    db().exec(QStringLiteral("UPDATE apppermission SET allow = false WHERE appgroupid = 1 AND appobjectid = "
                             "(SELECT appobjectid FROM appobject WHERE objectname = '%1')")
                  .arg(w().window));
    const QString refused = QStringLiteral("TR005: The current user is not allowed access to this feature.");
    EXPECT_EQ(outcome(add(QStringLiteral("NEW2"))), refused);
    EXPECT_EQ(outcome(update("KEPT", token)), refused);
    EXPECT_EQ(outcome(remove("KEPT", token)), refused);
    EXPECT_EQ(stored("KEPT"), QStringLiteral("Theatres|Y|%1|t").arg(token));
    EXPECT_EQ(stored("NEW2"), QString());
}

// A row added to kWriters is picked up here and goes through all the tests of this fixture without
// further code.
INSTANTIATE_TEST_SUITE_P(Lists, CodeListWritersDb, ::testing::ValuesIn(kWriters), CaseName());

// A work type's own columns: its work code, the four defaults, the flags and
// the work time; a default that does not exist, a flag that is no flag or a
// work time beyond 600 is refused and nothing is stored.
TEST_F(CodeListWritersBase, WorkTypesKeepTheirDefaultsFlagsAndWorkTime) {
    // SetUp has just emptied these four lists, so the entries that serve as defaults must be
    // created first. The codes are upper case on purpose, as the calls below send some of them in
    // lower case.
    db().exec(QStringLiteral("INSERT INTO priority (priorityid, description) VALUES ('P1', 'Urgent');"
                             "INSERT INTO utilitycode (utilitycodeid) VALUES ('HVAC');"
                             "INSERT INTO workclass (workclassid) VALUES ('REPAIR');"
                             "INSERT INTO failurecode (failurecodeid) VALUES ('FIX')"));
    // The placeholders take raw SQL, so the caller writes the quotes of a text argument itself.
    // This lets the same template carry codes and numbers, valid or not.
    const QString add = QStringLiteral(
        "SELECT * FROM addworktype(worktypeid => 'PM', description => 'Planned', workcode => 'KV', active => 'Y', "
        "priorityid => %1, utilitycodeid => 'hvac', workclassid => 'REPAIR', failurecodeid => 'FIX', "
        "worequired => 1, allowparts => 1, showsignature => 1, showonqrt => %2, defaultworktime => %3)");
    // There is no WHERE clause, so this shows every work type in the table, joined by slashes. An
    // empty text therefore means that nothing at all was stored, and a stray second row would show
    // up too.
    const auto stored = [] {
        return db()
            .query(QStringLiteral("SELECT workcode, priorityid, utilitycodeid, workclassid, failurecodeid, worequired, "
                                  "allowparts, showsignature, showonqrt, defaultworktime FROM worktype"))
            .join(QLatin1Char('/'));
    };
    // Each case spoils one argument and keeps the others valid, so the refusal can be traced to
    // that argument. 601 and -1 lie just outside the permitted work time on either side.
    for (const auto& [priority, qrt, minutes, refusal] :
         {std::tuple{"'P9'", "1", "45", "TR004: The default priority P9 does not exist."},
          std::tuple{"'P1'", "2", "45", "TR002: The Show On QRT flag of a work type is 1 or 0, not 2."},
          std::tuple{"'P1'", "1", "601", "TR002: The work time of a work type is 0 to 600, not 601."},
          std::tuple{"'P1'", "1", "-1", "TR002: The work time of a work type is 0 to 600, not -1."}}) {
        EXPECT_EQ(outcome(add.arg(priority, qrt, minutes)), QString::fromLatin1(refusal));
        EXPECT_EQ(stored(), QString());
    }
    // 600 is the upper limit and has to be accepted. The priority is sent as p1 and the utility
    // code as hvac, yet the row must hold P1 and HVAC.
    const QString token = asLogin(add.arg("'p1'", "1", "600")).value(0);
    ASSERT_FALSE(token.isEmpty());
    // Each default as its list stores the code.
    EXPECT_EQ(stored(), QStringLiteral("KV|P1|HVAC|REPAIR|FIX|1|1|1|1|600"));

    // Defaults sent empty are none; flags not sent are clear.
    const QString changed =
        asLogin(QStringLiteral("SELECT * FROM updworktype(worktypeid => 'pm', description => 'Planned', "
                               "workcode => '', active => 'Y', lastupdatedate => '%1', priorityid => NULL, "
                               "utilitycodeid => '', workclassid => NULL, failurecodeid => NULL, "
                               "defaultworktime => 30)")
                    .arg(token))
            .value(0);
    EXPECT_NE(changed, token);
    // The five leading fields, the work code and the four defaults, are empty. The four flags were
    // left out of the call and have gone from 1 to 0, and the work time is the 30 that was sent.
    EXPECT_EQ(stored(), QStringLiteral("|||||0|0|0|0|30"));
    // The token returned by the update must be the one now stored, or the caller's next change
    // would be refused as stale.
    EXPECT_EQ(db().query(QStringLiteral("SELECT tr_token(lastupdatedate) FROM worktype")), QStringList{changed});
}

// Renumbering an employee moves every row that names it, in one statement;
// an id in use, another site, an id that is none and a caller without the
// command's right are refused with nothing changed.
TEST_F(CodeListWritersBase, RenumberingAnEmployeeMovesEveryRowThatNamesIt) {
    // E1 exists at both MAIN and NORTH to show that renumbering stays within one site. The time
    // sheet names the employee as e1 in lower case, so that reference has to be found regardless
    // of case. The login is given MAIN as a location; NORTH is not, which the site refusal below
    // relies on.
    db().exec(
        QStringLiteral(
            "TRUNCATE employee CASCADE;"
            "INSERT INTO majorloc (majorlocid, description) VALUES ('NORTH', 'North') ON CONFLICT DO NOTHING;"
            "INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation)"
            " SELECT appuserid, 'MAIN', 1 FROM appuser WHERE loginname = '%1' ON CONFLICT DO NOTHING;"
            "INSERT INTO employee (majorlocid, employeeid, lastname) VALUES ('MAIN', 'E1', 'Oduya'),"
            " ('MAIN', 'E2', 'Brandt'), ('NORTH', 'E1', 'North');"
            "INSERT INTO workrequest (majorlocid, workreqno, assignto) VALUES ('MAIN', 'W1', 'E1');"
            "INSERT INTO event (majorlocid, eventid, workreqno, employeeid) VALUES ('MAIN', 1, 'W1', 'E1');"
            "INSERT INTO workhistory (majorlocid, employeeid) VALUES ('MAIN', 'E1');"
            "INSERT INTO timesheet (majorlocid, employeeid, workdate, hours) VALUES ('MAIN', 'e1', '2024-03-04', 8);"
            "INSERT INTO costcenter (majorlocid, costcenterid, assignto) VALUES ('MAIN', '4010', 'E1')")
            .arg(db().login()));
    // Collects the employees and every reference to them in one line, so a single comparison shows
    // whether anything moved. PostgreSQL rejects a scalar subquery that yields more than one row,
    // so the five referring tables must hold at most one row each.
    const auto where = [] {
        return db()
            .query(QStringLiteral(
                "SELECT (SELECT string_agg(majorlocid || ':' || employeeid, ',' ORDER BY majorlocid, employeeid)"
                " FROM employee), (SELECT assignto FROM workrequest), (SELECT employeeid FROM event),"
                " (SELECT employeeid FROM workhistory), (SELECT employeeid FROM timesheet),"
                " (SELECT assignto FROM costcenter)"))
            .value(0);
    };
    const QString before = QStringLiteral("MAIN:E1,MAIN:E2,NORTH:E1|E1|E1|E1|e1|E1");
    ASSERT_EQ(where(), before);
    const QString call = QStringLiteral(
        "SELECT * FROM sp_change_employeenumber(employeeid => %1, majorlocid => %2, newemployeeid => %3)");
    // Each case has one reason to be refused: an id taken in another letter case, a site the login
    // may not change, no site, an unknown employee, a blank id, a wildcard, and an id of eleven
    // characters. Some expected texts are only the start of the message, hence the prefix check.
    for (const auto& [old, site, wanted, refusal] :
         {std::tuple{"'e1'", "'MAIN'", "'e2'", "TR002: Employee e2 exists already at site MAIN."},
          std::tuple{"'E1'", "'NORTH'", "'N9'", "TR005: The current user may not make changes at site NORTH"},
          std::tuple{"'E1'", "NULL", "'N9'", "TR002: The change needs the site"},
          std::tuple{"'E9'", "'MAIN'", "'N9'", "TR004: Employee E9 does not exist at site MAIN."},
          std::tuple{"'E1'", "'MAIN'", "' '", "TR002: The new employee id"},
          std::tuple{"'E1'", "'MAIN'", "'E*'", "TR002: The new employee id"},
          std::tuple{"'E1'", "'MAIN'", "'12345678901'", "TR002: The new employee id"}}) {
        const QString result = outcome(call.arg(old, site, wanted));
        EXPECT_TRUE(result.startsWith(QString::fromLatin1(refusal))) << result.toStdString();
        EXPECT_EQ(where(), before);
    }

    // The old id is given in lower case and the new one with blanks around it. The employee must
    // still be found, and the id must be stored trimmed as E7.
    const QStringList moved = asLogin(call.arg("'e1'", "'MAIN'", "' E7 '"));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.value(0).section(QLatin1Char('|'), 0, 0), QStringLiteral("E7"));
    // MAIN's E1 has become E7 and sorts after E2, while NORTH's E1 is untouched. All five
    // references follow, including the time sheet that held e1.
    EXPECT_EQ(where(), QStringLiteral("MAIN:E2,MAIN:E7,NORTH:E1|E7|E7|E7|E7|E7"));
    // The call returned the new id and the token, separated by a bar. Its second field must match
    // the token stored with the renumbered employee, and the writer recorded there must be the
    // login.
    EXPECT_EQ(db().query(QStringLiteral("SELECT tr_token(lastupdatedate), lastupdateuser = '%1' FROM employee "
                                        "WHERE employeeid = 'E7'")
                             .arg(db().login().toLower())),
              QStringList{moved.value(0).section(QLatin1Char('|'), 1, 1) + QStringLiteral("|t")});

    // Without the window or without the command.
    for (const char* object : {"frmEmployee", "frmEmployee.cmdChangeEmployee"}) {
        // Sets the permission of every object of group 1 in one statement: false for the named
        // object, true for the others. The second pass thus restores the window while it withdraws
        // the command, so each right is tested alone.
        db().exec(QStringLiteral("UPDATE apppermission SET allow = (o.objectname <> '%1') FROM appobject o "
                                 "WHERE apppermission.appgroupid = 1 AND o.appobjectid = apppermission.appobjectid")
                      .arg(object));
        EXPECT_EQ(outcome(call.arg("'E7'", "'MAIN'", "'E8'")),
                  QStringLiteral("TR005: The current user is not allowed access to this feature."))
            << object;
        EXPECT_EQ(where(), QStringLiteral("MAIN:E2,MAIN:E7,NORTH:E1|E7|E7|E7|E7|E7"));
    }
}

// What the windows let users type is what the tables take: a longer code or
// text is refused with a message, not cut.
TEST_F(CodeListWritersBase, RefusesTextsLongerThanTheWindowsTake) {
    const auto result = [](const QString& call) { return outcome(call); };
    // Eleven letters, one more than the limit of ten.
    EXPECT_TRUE(result("SELECT * FROM addutilitycode(utilitycodeid => 'ABCDEFGHIJK')")
                    .startsWith("TR002: A utility code code has at most 10"))
        << result("SELECT * FROM addutilitycode(utilitycodeid => 'ABCDEFGHIJK')").toStdString();
    // 51 characters, one over the limit of 50; the printer name below is likewise one over its 80.
    EXPECT_TRUE(result(QStringLiteral("SELECT * FROM adddepartment(departmentid => 'D1', description => '%1')")
                           .arg(QString(51, QLatin1Char('x'))))
                    .startsWith("TR002: The description of a department has at most 50 characters"));
    EXPECT_TRUE(result(QStringLiteral("SELECT * FROM adddepartment(departmentid => 'D1', printername => '%1')")
                           .arg(QString(81, QLatin1Char('p'))))
                    .startsWith("TR002: The printer name of a department has at most 80 characters"));
    // Here the lengths are fine and the refusal comes from the department, which is not in its
    // list.
    EXPECT_TRUE(result("SELECT * FROM addworkgroup(workgroupid => 'W1', departmentid => 'NOPE')")
                    .startsWith("TR004: Department NOPE does not exist."));
    // The plus signs join texts and do not add numbers: three counts of 0 give "000", and a row
    // stored in any of the three tables would change its digit.
    EXPECT_EQ(db().query("SELECT count(*) FROM utilitycode").value(0) +
                  db().query("SELECT count(*) FROM department").value(0) +
                  db().query("SELECT count(*) FROM workgroup").value(0),
              QStringLiteral("000"));
}

} // namespace

// ---- the two-level lists: problem and solution categories and entries ----

namespace {

// The problem and solution lists have the same shape, so a case needs only the window's name for
// the permission and the word that goes into the names of functions, tables and columns.
struct TwoLevelWriters {
    std::string name;
    const char* window;
    const char* level; // "problem" or "solution"
};
void PrintTo(const TwoLevelWriters& c, std::ostream* os) { *os << c.name; }

class TwoLevelWritersDb : public CodeListWritersBase, public ::testing::WithParamInterface<TwoLevelWriters> {
protected:
    // The base SetUp must run as well, since it restores the permissions that the refusal test
    // withdraws. RESTART IDENTITY sets the id counters back, without which the first category
    // would not reliably get the id 1 that the test expects.
    void SetUp() override {
        CodeListWritersBase::SetUp();
        db().exec(
            QStringLiteral("TRUNCATE problemcategory, problem, solutioncategory, solution RESTART IDENTITY CASCADE"));
    }
    QString level() const { return QString::fromLatin1(GetParam().level); }
    // Puts the level's name in place of each LVL, so addLVLcategory becomes addproblemcategory or
    // addsolutioncategory. Numbered placeholders are left for the caller's arg(). The match is
    // case-sensitive, so other text in a template must not contain LVL in capitals.
    QString call(const char* format) const {
        return QString::fromLatin1(format).replace(QStringLiteral("LVL"), level());
    }
};

TEST_P(TwoLevelWritersDb, KeepCategoriesAndEntriesWithTheirTokens) {
    // The id is sent as 0 and the database assigns the real one. The row that comes back holds
    // that id and then the token, so it has to be split before either is used.
    const QStringList category =
        asLogin(call("SELECT * FROM addLVLcategory(LVLcategoryid => 0, description => 'Leaks', lastupdatedate => NULL, "
                     "lastupdateuser => 'mallory')"));
    ASSERT_EQ(category.size(), 1);
    const QString catId = category.value(0).section('|', 0, 0);
    const QString catToken = category.value(0).section('|', 1);
    EXPECT_EQ(catId, QStringLiteral("1"));
    const QStringList entry = asLogin(call("SELECT * FROM addLVL(LVLid => 0, LVLcategoryid => %1, description => "
                                           "'Dripping; tap', lastupdatedate => NULL, lastupdateuser => NULL)")
                                          .arg(catId));
    ASSERT_EQ(entry.size(), 1);
    const QString entryId = entry.value(0).section('|', 0, 0);
    QString entryToken = entry.value(0).section('|', 1);
    // The semicolon within the description must arrive as text and not end the statement, and the
    // writer recorded is the login although the call sent NULL.
    EXPECT_EQ(db().query(call("SELECT description, lastupdateuser = '%1' FROM LVL").arg(db().login().toLower())),
              QStringList{"Dripping; tap|t"});

    // A missing or stale token is refused; the right one changes the entry.
    const QString update = call("SELECT * FROM updLVL(LVLid => %1, LVLcategoryid => %2, description => 'Dripping', "
                                "lastupdatedate => %3, lastupdateuser => NULL)");
    EXPECT_TRUE(outcome(update.arg(entryId, catId, "NULL")).startsWith("TR001: "));
    EXPECT_TRUE(outcome(update.arg(entryId, catId, "'2001-01-01 00:00:00.000'")).startsWith("TR001: "));
    // An update returns the token alone, without the id that an add puts before it. The variable
    // is overwritten because the delete further down needs the newest token.
    entryToken = asLogin(update.arg(entryId, catId, "'" + entryToken + "'")).value(0);
    EXPECT_FALSE(entryToken.isEmpty());
    // The token is current here, so the unknown category 99 is the only reason for the refusal.
    EXPECT_TRUE(outcome(update.arg(entryId, "99", "'" + entryToken + "'")).startsWith("TR004: "))
        << "an entry's category must exist";

    // A category with entries is not deleted.
    const QString dropCategory =
        call("CALL delLVLcategory(LVLcategoryid => %1, description => NULL, lastupdatedate => %2, "
             "lastupdateuser => NULL)");
    // The category's token is still the one from its creation, so the entry in it is what blocks
    // the delete. The same token succeeds once the entry is gone, which shows that work on an
    // entry leaves the category's token alone.
    const QString held = outcome(dropCategory.arg(catId, "'" + catToken + "'"));
    EXPECT_TRUE(held.contains(call("cannot be deleted: it is still used by 1 LVL(s)."))) << held.toStdString();
    const QString dropEntry = call("CALL delLVL(LVLid => %1, LVLcategoryid => %2, description => NULL, "
                                   "lastupdatedate => %3, lastupdateuser => NULL)");
    EXPECT_TRUE(outcome(dropEntry.arg(entryId, catId, "NULL")).startsWith("TR001: "));
    // The entry has to go before its category; the reverse order was refused just above.
    EXPECT_EQ(outcome(dropEntry.arg(entryId, catId, "'" + entryToken + "'")), QStringLiteral("ok"));
    EXPECT_EQ(outcome(dropCategory.arg(catId, "'" + catToken + "'")), QStringLiteral("ok"));
    EXPECT_EQ(db().query(call("SELECT count(*) FROM LVLcategory")), QStringList{"0"});
    // A description of blanks is none.
    EXPECT_TRUE(
        outcome(call("SELECT * FROM addLVLcategory(LVLcategoryid => 0, description => NULL)")).startsWith("TR002: "));
}

TEST_P(TwoLevelWritersDb, RefuseACallerWhoMayNotUseTheWindow) {
    // The permission is looked up by the window's name, and one window covers both levels of its
    // list.
    db().exec(QStringLiteral("UPDATE apppermission SET allow = false WHERE appgroupid = 1 AND appobjectid = "
                             "(SELECT appobjectid FROM appobject WHERE objectname = '%1')")
                  .arg(GetParam().window));
    EXPECT_EQ(outcome(call("SELECT * FROM addLVLcategory(LVLcategoryid => 0, description => 'Leaks')")),
              QStringLiteral("TR005: The current user is not allowed access to this feature."));
    // The count confirms that the refused call stored no category.
    EXPECT_EQ(db().query(call("SELECT count(*) FROM LVLcategory")), QStringList{"0"});
}

// Runs both tests for each list; the third value of a case must match the names in the database
// exactly, as call() inserts it unchanged.
INSTANTIATE_TEST_SUITE_P(Lists, TwoLevelWritersDb,
                         ::testing::Values(TwoLevelWriters{"problems", "frmProblem", "problem"},
                                           TwoLevelWriters{"solutions", "frmSolution", "solution"}),
                         CaseName());

} // namespace
