// The employee record's load, and its renumbering, against a small fixture
// of two sites. The load: the call text as the SQL log receives it, every
// column into its field, an id the site does not have, the Default Location
// column in each form it may take, and the failures (a database error shown
// although the caller asked for silence, a column that cannot be read). The
// writes: their call texts, the password kept only as its hash, the values
// the reply gives back and the loaded flag.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PasswordHash.h"
#include "common/PromptService.h"
#include "reference/clsEmployee.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <QRegularExpression>
#include <QStringList>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// At MAIN a full employee row, one with the least the table allows and one
// whose name carries an apostrophe; at NORTH an employee whose id MAIN does
// not have.
const char* const kFixture = R"sql(
TRUNCATE employee, workgroup RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description, active) VALUES ('MAINT', 'Maintenance', 'Y'), ('HVAC', 'Heating', 'Y');
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, loginname, passwordhash, workgroupid, rate,
                      palmpilotsn, active, defaultlocation, synclog, lastupdatedate, lastupdateuser) VALUES
    ('MAIN', '1042', 'Smith', 'Ann', 'asmith', 'not-a-real-hash', 'HVAC', 18.5, 'PP-0042', 'N', 1,
     'synced 03/05/2024', '2024-03-05 14:07:09.120', 'jdoe'),
    ('MAIN', '1043', NULL, NULL, NULL, NULL, NULL, 0, NULL, 'Y', 0, NULL, '2024-03-05 14:07:09.120', NULL),
    ('MAIN', 'OB''1', 'O''Brien', 'Dan', NULL, NULL, 'MAINT', 0, NULL, 'Y', 0, NULL, '2024-03-05 14:07:09.120', NULL),
    ('NORTH', '2001', 'North', 'Nora', NULL, NULL, 'MAINT', 0, NULL, 'Y', 1, NULL, '2024-03-05 14:07:09.120', NULL);
)sql";

// The fields of a record, "name=value" in the order of the class.
QStringList fields(const clsEmployee& e) {
    return {QStringLiteral("EmployeeID=") + e.EmployeeID,
            QStringLiteral("LastName=") + e.LastName,
            QStringLiteral("FirstName=") + e.FirstName,
            QStringLiteral("LoginName=") + e.LoginName,
            QStringLiteral("Password=") + e.Password,
            QStringLiteral("WorkGroup=") + e.WorkGroup,
            QStringLiteral("rate=") + e.rate,
            QStringLiteral("PalmPilotSN=") + e.PalmPilotSN,
            QStringLiteral("Active=") + e.Active,
            QStringLiteral("LastUpdateDate=") + e.LastUpdateDate,
            QStringLiteral("LastUpdateUser=") + e.LastUpdateUser,
            QStringLiteral("SyncLog=") + e.SyncLog,
            QStringLiteral("DefaultLocation=") +
                (e.DefaultLocation ? QStringLiteral("true") : QStringLiteral("false"))};
}

std::string joined(const QStringList& list) { return list.join(QStringLiteral(" | ")).toStdString(); }

// A record whose every field holds something, so that a field a load writes
// (or empties) shows.
clsEmployee filledRecord(const QString& id) {
    clsEmployee e;
    e.EmployeeID = id;
    e.LastName = QStringLiteral("before-last");
    e.FirstName = QStringLiteral("before-first");
    e.LoginName = QStringLiteral("before-login");
    e.Password = QStringLiteral("before-pw");
    e.WorkGroup = QStringLiteral("before-wg");
    e.rate = QStringLiteral("99");
    e.PalmPilotSN = QStringLiteral("before-sn");
    e.Active = QStringLiteral("before-active");
    e.LastUpdateDate = QStringLiteral("before-token");
    e.LastUpdateUser = QStringLiteral("before-user");
    e.SyncLog = QStringLiteral("before-log");
    e.DefaultLocation = true;
    return e;
}

class EmployeeLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db().exec(QString::fromUtf8(kFixture)); }

    void SetUp() override {
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        prompts().clear();
    }

    // The change token of a row as the routine hands it out (ids compare
    // without regard to letter case).
    static QString token(const QString& site, const QString& id) {
        return db()
            .query(QStringLiteral(
                       "SELECT tr_token(lastupdatedate) FROM employee WHERE majorlocid = '%1' AND employeeid = '%2'")
                       .arg(site, QString(id).replace(QLatin1Char('\''), QStringLiteral("''"))))
            .value(0);
    }
};

// ---------------------------------------------------------------------------
// The call text, as the SQL log receives it.

struct CallCase {
    std::string name;
    QString id;
    QString site;
    QString logged;
};
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class LoadCall : public EmployeeLoad, public ::testing::WithParamInterface<CallCase> {};

TEST_P(LoadCall, IsLoggedAsWritten) {
    const CallCase& c = GetParam();
    gMajorLocID = c.site;
    clsEmployee e;
    e.EmployeeID = c.id;
    const QStringList logged =
        test::LoggedTexts([&] { EXPECT_TRUE(e.Load(false)); }).filter(QRegularExpression(QStringLiteral("^exec ")));
    EXPECT_EQ(logged, QStringList{c.logged});
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(Texts, LoadCall,
                         ::testing::Values(CallCase{"plain_id", "1042", "MAIN",
                                                    "exec retEmployee  @Employeeid ='1042', @majorlocid = 'MAIN'"},
                                           CallCase{"apostrophe_doubled_and_blanks_trimmed", " OB'1 ", "NORTH",
                                                    "exec retEmployee  @Employeeid ='OB''1', @majorlocid = 'NORTH'"}),
                         CaseName());

// ---------------------------------------------------------------------------
// What a load leaves in the fields.

struct FieldsCase {
    std::string name;
    QString id;
    bool found;
    // The fields after the load, from a record filled with "before" values
    // (see filledRecord); "<token>" stands for the row's change token.
    QStringList after;
};
void PrintTo(const FieldsCase& c, std::ostream* os) { *os << c.name; }

class LoadFields : public EmployeeLoad, public ::testing::WithParamInterface<FieldsCase> {};

TEST_P(LoadFields, EachColumnGoesIntoItsField) {
    const FieldsCase& c = GetParam();
    clsEmployee e = filledRecord(c.id);
    ASSERT_FALSE(e.isLoaded());
    EXPECT_TRUE(e.Load(true));
    EXPECT_TRUE(e.isLoaded()) << "the statement ran";
    EXPECT_EQ(e.found(), c.found);
    QStringList expected = c.after;
    expected.replaceInStrings(QStringLiteral("<token>"), token(QStringLiteral("MAIN"), c.id));
    EXPECT_EQ(fields(e), expected) << joined(fields(e));
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

const QStringList kUnchanged{"EmployeeID=",
                             "LastName=before-last",
                             "FirstName=before-first",
                             "LoginName=before-login",
                             "Password=before-pw",
                             "WorkGroup=before-wg",
                             "rate=99",
                             "PalmPilotSN=before-sn",
                             "Active=before-active",
                             "LastUpdateDate=before-token",
                             "LastUpdateUser=before-user",
                             "SyncLog=before-log",
                             "DefaultLocation=true"};

QStringList unchanged(const QString& id) {
    QStringList list = kUnchanged;
    list[0] += id;
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LoadFields,
    ::testing::Values(
        // The handheld password never leaves the database: its column is empty.
        FieldsCase{"full_row",
                   "1042",
                   true,
                   {"EmployeeID=1042", "LastName=Smith", "FirstName=Ann", "LoginName=asmith", "Password=",
                    "WorkGroup=HVAC", "rate=18.5000", "PalmPilotSN=PP-0042", "Active=N", "LastUpdateDate=<token>",
                    "LastUpdateUser=jdoe", "SyncLog=synced 03/05/2024", "DefaultLocation=true"}},
        // Null columns empty the fields they go into.
        FieldsCase{"bare_row",
                   "1043",
                   true,
                   {"EmployeeID=1043", "LastName=", "FirstName=", "LoginName=", "Password=", "WorkGroup=",
                    "rate=0.0000", "PalmPilotSN=", "Active=Y", "LastUpdateDate=<token>",
                    "LastUpdateUser=", "SyncLog=", "DefaultLocation=false"}},
        FieldsCase{"id_in_other_letter_case",
                   "ob'1",
                   true,
                   {"EmployeeID=OB'1", "LastName=O'Brien", "FirstName=Dan",
                    "LoginName=", "Password=", "WorkGroup=MAINT", "rate=0.0000", "PalmPilotSN=", "Active=Y",
                    "LastUpdateDate=<token>", "LastUpdateUser=", "SyncLog=", "DefaultLocation=false"}},
        FieldsCase{"unknown_id", "9999", false, unchanged("9999")},
        FieldsCase{"employee_of_another_site", "2001", false, unchanged("2001")},
        // An id is no pattern: a wildcard character reads no other employee.
        FieldsCase{"wildcard_is_no_pattern", "104%", false, unchanged("104%")},
        FieldsCase{"underscore_is_no_pattern", "104_", false, unchanged("104_")}),
    CaseName());

// ---------------------------------------------------------------------------
// Rows of a chosen shape: a stand-in for the routine, which reads its rows
// from a table of the test's own, shows how the class reads them.

class StandIn : public EmployeeLoad {
protected:
    void SetUp() override {
        EmployeeLoad::SetUp();
        db().exec(QStringLiteral(R"sql(
            ALTER FUNCTION retemployee(citext, citext) RENAME TO retemployee_kept;
            CREATE TABLE employee_rows (n integer, c1 text, c2 text, c13 text);
            CREATE FUNCTION retemployee(employeeid citext DEFAULT NULL, majorlocid citext DEFAULT NULL)
            RETURNS TABLE (c1 text, c2 text, c3 text, c4 text, c5 text, c6 text, c7 text, c8 text, c9 text,
                           c10 text, c11 text, c12 text, c13 text)
            LANGUAGE plpgsql SECURITY DEFINER AS $$
            BEGIN
                IF retemployee.employeeid = 'FAIL' THEN
                    RAISE EXCEPTION 'The employee cannot be read.';
                END IF;
                RETURN QUERY SELECT r.c1, r.c2, 'first', 'login', 'wg', 'Y', 'token', 'user', '1.5', '', 'sn', 'log', r.c13
                               FROM employee_rows r ORDER BY r.n;
            END $$;
            GRANT EXECUTE ON FUNCTION retemployee(citext, citext) TO PUBLIC;
        )sql"));
    }
    void TearDown() override {
        db().exec(QStringLiteral("DROP FUNCTION retemployee(citext, citext); DROP TABLE employee_rows;"
                                 "ALTER FUNCTION retemployee_kept(citext, citext) RENAME TO retemployee"));
    }

    static void rows(const QString& values) {
        db().exec(QStringLiteral("INSERT INTO employee_rows (n, c1, c2, c13) VALUES ") + values);
    }
};

struct FlagCase {
    std::string name;
    const char* column; // SQL for column 13
    bool value;
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class DefaultLocationColumn : public StandIn, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(DefaultLocationColumn, IsReadAsAFlag) {
    const FlagCase& c = GetParam();
    rows(QStringLiteral("(1, 'E1', 'Smith', %1)").arg(QString::fromUtf8(c.column)));
    for (const bool before : {false, true}) {
        clsEmployee e;
        e.EmployeeID = QStringLiteral("E1");
        e.DefaultLocation = before;
        ASSERT_TRUE(e.Load(true));
        EXPECT_EQ(e.DefaultLocation, c.value) << "from " << before;
    }
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(Forms, DefaultLocationColumn,
                         ::testing::Values(FlagCase{"empty", "''", false}, FlagCase{"null", "NULL", false},
                                           FlagCase{"zero", "'0'", false}, FlagCase{"one", "'1'", true},
                                           FlagCase{"minus_one", "'-1'", true}, FlagCase{"fraction", "'0.5'", true},
                                           FlagCase{"word_true", "'True'", true},
                                           FlagCase{"word_false", "'FALSE'", false}),
                         CaseName());

TEST_F(StandIn, TheLastOfSeveralRowsWins) {
    rows(QStringLiteral("(1, 'E1', 'First row', '1'), (2, 'E2', 'Second row', '0')"));
    clsEmployee e;
    e.EmployeeID = QStringLiteral("E%");
    ASSERT_TRUE(e.Load(true));
    EXPECT_EQ(e.EmployeeID, QStringLiteral("E2"));
    EXPECT_EQ(e.LastName, QStringLiteral("Second row"));
    EXPECT_FALSE(e.DefaultLocation);
}

TEST_F(StandIn, AnUnreadableDefaultLocationFailsTheLoadAndFreesTheStatement) {
    rows(QStringLiteral("(1, 'E1', 'Smith', 'yes')"));
    clsEmployee e = filledRecord(QStringLiteral("E1"));
    EXPECT_FALSE(e.Load(true));
    EXPECT_FALSE(e.isLoaded());
    // What came before the column has been taken over; the flag has not.
    EXPECT_EQ(e.LastName, QStringLiteral("Smith"));
    EXPECT_EQ(e.SyncLog, QStringLiteral("log"));
    EXPECT_TRUE(e.DefaultLocation);
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    // The connection is free for the next statement.
    db().exec(QStringLiteral("UPDATE employee_rows SET c13 = '1'"));
    EXPECT_TRUE(e.Load(true));
    EXPECT_TRUE(e.isLoaded());
    EXPECT_TRUE(e.found());
}

TEST_F(StandIn, ADatabaseErrorIsShownEvenWhenTheCallerAsksForSilence) {
    clsEmployee loaded;
    loaded.EmployeeID = QStringLiteral("1042");
    rows(QStringLiteral("(1, '1042', 'Smith', '0')"));
    ASSERT_TRUE(loaded.Load(true));
    // A record never loaded and one loaded before.
    for (clsEmployee e : {filledRecord(QStringLiteral("FAIL")), loaded}) {
        const bool wasLoaded = e.isLoaded();
        e.EmployeeID = QStringLiteral("FAIL");
        const QStringList before = fields(e);
        prompts().clear();
        EXPECT_FALSE(e.Load(false));
        EXPECT_EQ(e.isLoaded(), wasLoaded) << "a failed load leaves the loaded flag alone";
        EXPECT_EQ(fields(e), before);
        ASSERT_EQ(prompts().recorded().size(), 1);
        EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Database Message"));
        EXPECT_TRUE(prompts().recorded().at(0).text.contains(QStringLiteral("The employee cannot be read.")))
            << test::ShownMessages();
    }
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
}

} // namespace

namespace {

// ---------------------------------------------------------------------------
// Renumbering: the call text with its own lead-ins, the id and token taken
// from the reply, nothing sent for a record never loaded, and a refusal that
// leaves the record as it was.

TEST_F(EmployeeLoad, RenumberingTakesTheIdAndTokenTheDatabaseGives) {
    db().exec(QStringLiteral("INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation)"
                             " SELECT appuserid, 'MAIN', 1 FROM appuser WHERE loginname = '%1' ON CONFLICT DO NOTHING;"
                             "UPDATE apppermission SET allow = true WHERE appgroupid = 1")
                  .arg(db().login()));
    clsEmployee e;
    e.EmployeeID = QStringLiteral("1043");
    EXPECT_TRUE(test::LoggedTexts([&] { EXPECT_FALSE(e.ChangeEmployeeNumber(QStringLiteral("1050"))); })
                    .filter(QRegularExpression(QStringLiteral("^exec ")))
                    .isEmpty());
    ASSERT_TRUE(e.Load(true));
    EXPECT_EQ(test::LoggedTexts([&] {
                  EXPECT_TRUE(e.ChangeEmployeeNumber(QStringLiteral(" 1050 "), true));
              }).filter(QRegularExpression(QStringLiteral("^exec "))),
              QStringList{"exec sp_Change_EmployeeNumber  @employeeid='1043', @majorlocid='MAIN', "
                          "@newemployeeid='1050'"});
    EXPECT_EQ(e.EmployeeID, QStringLiteral("1050"));
    EXPECT_EQ(e.LastUpdateDate, token("MAIN", "1050"));
    EXPECT_TRUE(e.isLoaded());

    // An id in use: the database's message shown, the record unchanged.
    const QString kept = e.LastUpdateDate;
    EXPECT_FALSE(e.ChangeEmployeeNumber(QStringLiteral("1042"), true));
    EXPECT_EQ(e.EmployeeID, QStringLiteral("1050"));
    EXPECT_EQ(e.LastUpdateDate, kept);
    EXPECT_TRUE(test::MessageTexts().join(QLatin1Char('\n')).contains(QStringLiteral("exists already")))
        << test::ShownMessages();
    EXPECT_FALSE(token("MAIN", "1042").isEmpty());
}

} // namespace

namespace {

// ---------------------------------------------------------------------------
// The writes: the call texts as the SQL log receives them (the password
// masked there, and sent only as its salted hash), the values the reply
// gives back, and the loaded flag.

class EmployeeWrites : public EmployeeLoad {
protected:
    void SetUp() override {
        EmployeeLoad::SetUp();
        db().exec(QStringLiteral("INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation)"
                                 " SELECT appuserid, 'MAIN', 1 FROM appuser WHERE loginname = '%1'"
                                 " ON CONFLICT DO NOTHING;"
                                 "UPDATE apppermission SET allow = true WHERE appgroupid = 1;"
                                 "DELETE FROM employee WHERE employeeid IN ('2050', 'O''HARA')")
                      .arg(db().login()));
    }

    static QStringList statements(const std::function<void()>& step) {
        return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
    }
    static QString stored(const QString& id, const QString& columns) {
        return db()
            .query(QStringLiteral("SELECT %2 FROM employee WHERE majorlocid = 'MAIN' AND employeeid = '%1'")
                       .arg(QString(id).replace(QLatin1Char('\''), QStringLiteral("''")), columns))
            .value(0);
    }
};

struct WriteCase {
    std::string name;
    std::function<void(clsEmployee&)> fill;
    QString logged;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class AddCall : public EmployeeWrites, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(AddCall, IsLoggedAsWrittenWithThePasswordMasked) {
    clsEmployee e;
    GetParam().fill(e);
    EXPECT_EQ(statements([&] { EXPECT_TRUE(e.Add()) << test::ShownMessages(); }), QStringList{GetParam().logged});
    EXPECT_TRUE(e.isLoaded());
}

const QString kAddLeadIn = QStringLiteral("exec addEmployee @employeeid ='2050', ");

INSTANTIATE_TEST_SUITE_P(
    Texts, AddCall,
    ::testing::Values(
        WriteCase{"every_field",
                  [](clsEmployee& e) {
                      e.EmployeeID = QStringLiteral("2050");
                      e.LastName = QStringLiteral("O'Hara");
                      e.FirstName = QStringLiteral("Siobhan");
                      e.LoginName = QStringLiteral("sohara");
                      e.Password = QStringLiteral("Tr0ub'4dor");
                      e.PalmPilotSN = QStringLiteral("PP-2050");
                      e.WorkGroup = QStringLiteral("HVAC");
                      e.rate = QStringLiteral("12.5");
                      e.Active = QStringLiteral("Y");
                      e.DefaultLocation = true;
                  },
                  kAddLeadIn + "@lastname ='O''Hara', @firstname ='Siobhan', @loginname ='sohara', "
                               "@password ='********', @palmpilotsn ='PP-2050', @workgroupid ='HVAC', "
                               "@majorlocid = 'MAIN', @rate = 12.5, @active ='Y', @defaultlocation=1"},
        // Blanks are the bare word Null. The log masks the password's place
        // whatever it holds, so that it does not tell whether one was set.
        WriteCase{"blanks_are_null",
                  [](clsEmployee& e) {
                      e.EmployeeID = QStringLiteral(" 2050 ");
                      e.LastName = QStringLiteral("  ");
                      e.Active = QStringLiteral("N");
                  },
                  kAddLeadIn + "@lastname =Null, @firstname =Null, @loginname =Null, @password ='********', "
                               "@palmpilotsn =Null, @workgroupid =Null, @majorlocid = 'MAIN', @rate = 0, "
                               "@active ='N', @defaultlocation=0"},
        // The rate is written as a plain number with digits on both sides
        // of its point.
        WriteCase{"rate_without_a_leading_digit",
                  [](clsEmployee& e) {
                      e.EmployeeID = QStringLiteral("2050");
                      e.rate = QStringLiteral(" .75 ");
                      e.Active = QStringLiteral("Y");
                  },
                  kAddLeadIn + "@lastname =Null, @firstname =Null, @loginname =Null, @password ='********', "
                               "@palmpilotsn =Null, @workgroupid =Null, @majorlocid = 'MAIN', @rate = 0.75, "
                               "@active ='Y', @defaultlocation=0"}),
    CaseName());

// The password reaches the table only as a hash of what was typed, exactly
// as typed; the field is emptied, the login name is the one stored and the
// last writer the session's login.
TEST_F(EmployeeWrites, AnAddStoresThePasswordOnlyAsItsHashAndTakesBackTheStoredLoginName) {
    clsEmployee e;
    e.EmployeeID = QStringLiteral("2050");
    e.LastName = QStringLiteral("O'Hara");
    e.LoginName = QStringLiteral("  sohara ");
    e.Password = QStringLiteral("Tr0ub'4dor");
    e.Active = QStringLiteral("Y");
    ASSERT_TRUE(e.Add()) << test::ShownMessages();
    const QString hash = stored(QStringLiteral("2050"), QStringLiteral("passwordhash"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("pbkdf2-sha256$10000$"))) << hash.toStdString();
    EXPECT_TRUE(HandheldPasswordMatches(QStringLiteral("Tr0ub'4dor"), hash));
    EXPECT_FALSE(HandheldPasswordMatches(QStringLiteral("TR0UB'4DOR"), hash)) << "the handheld tells cases apart";
    EXPECT_TRUE(e.Password.isEmpty());
    EXPECT_EQ(e.LoginName, QStringLiteral("sohara"));
    EXPECT_EQ(e.LastUpdateUser, OdbcConnectionInfo.LoginName);
    EXPECT_EQ(e.LastUpdateDate, token(QStringLiteral("MAIN"), QStringLiteral("2050")));

    // A change without a password keeps the hash; one with a new password
    // replaces it.
    e.FirstName = QStringLiteral("Siobhan");
    const QString readWith = e.LastUpdateDate;
    EXPECT_EQ(statements([&] { EXPECT_TRUE(e.Save()) << test::ShownMessages(); }),
              QStringList{"exec updEmployee @employeeid ='2050', @lastname ='O''Hara', @firstname ='Siobhan', "
                          "@loginname ='sohara', @password ='********', @palmpilotsn =Null, @workgroupid =Null, "
                          "@majorlocid = 'MAIN', @rate = 0, @lastupdatedate ='" +
                          readWith + "', @active ='Y', @defaultlocation=0"});
    EXPECT_NE(e.LastUpdateDate, readWith);
    EXPECT_EQ(stored(QStringLiteral("2050"), QStringLiteral("passwordhash")), hash);
    e.Password = QStringLiteral("n3w-one");
    ASSERT_TRUE(e.Save()) << test::ShownMessages();
    const QString replaced = stored(QStringLiteral("2050"), QStringLiteral("passwordhash"));
    EXPECT_NE(replaced, hash);
    EXPECT_TRUE(HandheldPasswordMatches(QStringLiteral("n3w-one"), replaced));
    // Nothing the readers give back holds it.
    clsEmployee read;
    read.EmployeeID = QStringLiteral("2050");
    ASSERT_TRUE(read.Load(true));
    EXPECT_TRUE(read.Password.isEmpty());
}

// A rate that is no number would break the statement: nothing is sent.
TEST_F(EmployeeWrites, ARateThatIsNoNumberSendsNothing) {
    for (const char* rate : {"twelve", "12,5", "1.2.3", "-", "."}) {
        clsEmployee e;
        e.EmployeeID = QStringLiteral("2050");
        e.Active = QStringLiteral("Y");
        e.rate = QString::fromLatin1(rate);
        EXPECT_TRUE(statements([&] { EXPECT_FALSE(e.Add()); }).isEmpty()) << rate;
        EXPECT_FALSE(e.isLoaded()) << rate;
    }
    EXPECT_EQ(stored(QStringLiteral("2050"), QStringLiteral("count(*)")), QStringLiteral("0"));
}

// Save and the renumbering act only on a loaded record; Delete sends its
// statement in any case, and the loaded flag follows what happened.
TEST_F(EmployeeWrites, TheLoadedFlagFollowsWhatEachWriteAchieved) {
    clsEmployee never;
    never.EmployeeID = QStringLiteral("1043");
    EXPECT_TRUE(statements([&] { EXPECT_FALSE(never.Save()); }).isEmpty());
    EXPECT_EQ(statements([&] { EXPECT_FALSE(never.Delete()); }),
              QStringList{"exec delEmployee @Employeeid ='1043', @majorlocid = 'MAIN', @lastupdatedate =Null"});
    EXPECT_TRUE(test::MessageTexts().join(QLatin1Char('\n')).contains(QStringLiteral("changed by another user")))
        << test::ShownMessages();

    // An add refused by the database leaves the record not loaded.
    clsEmployee taken;
    taken.EmployeeID = QStringLiteral("1042");
    taken.Active = QStringLiteral("Y");
    ASSERT_TRUE(taken.Load(true));
    ASSERT_TRUE(taken.isLoaded());
    prompts().clear();
    EXPECT_FALSE(taken.Add(false));
    EXPECT_FALSE(taken.isLoaded());
    EXPECT_TRUE(test::MessageTexts().join(QLatin1Char('\n')).contains(QStringLiteral("exists already")))
        << test::ShownMessages();

    // A delete refused (its token stale) keeps the record loaded, so that the
    // user can reload or save it; one that went through does not.
    clsEmployee e;
    e.EmployeeID = QStringLiteral("2050");
    e.Active = QStringLiteral("Y");
    ASSERT_TRUE(e.Add()) << test::ShownMessages();
    const QString token = e.LastUpdateDate;
    e.LastUpdateDate = QStringLiteral("2001-01-01 00:00:00.000");
    prompts().clear();
    EXPECT_FALSE(e.Delete());
    EXPECT_TRUE(e.isLoaded());
    EXPECT_EQ(stored(QStringLiteral("2050"), QStringLiteral("count(*)")), QStringLiteral("1"));
    e.LastUpdateDate = token;
    EXPECT_EQ(
        statements([&] { EXPECT_TRUE(e.Delete()) << test::ShownMessages(); }),
        QStringList{"exec delEmployee @Employeeid ='2050', @majorlocid = 'MAIN', @lastupdatedate ='" + token + "'"});
    EXPECT_FALSE(e.isLoaded());
    EXPECT_EQ(stored(QStringLiteral("2050"), QStringLiteral("count(*)")), QStringLiteral("0"));
    EXPECT_FALSE(e.ChangeEmployeeNumber(QStringLiteral("2051")));
}

} // namespace
