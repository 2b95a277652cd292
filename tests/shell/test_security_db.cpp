// Users, their logins, their sites, security groups and permissions against
// the real database, each call made on a connection of the login it is made
// for: a security administrator (CREATEROLE, tandrel_security), a plain user
// of the program, and a login that is nobody's user. The server alone
// decides who may do what, so these tests never go through the program.

#include "LoginSession.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <string>
#include <utility>

using tandrel::test::CaseName;
using tandrel::test::TestDatabase;
using tandrel::test::lit;
using tandrel::test::Result;
using Session = tandrel::test::LoginSession;

namespace {

// Shared connection to the test database. The tests prepare rows through it and read the outcome
// through it, because the logins under test are refused direct access to the tables. The call
// being tested goes through admin(), clerk() or a Session of its own instead; running it here
// would test the rights of the wrong login.
TestDatabase& db() { return TestDatabase::instance(); }

// A SCRAM-SHA-256 verifier of the password, as the client makes it.
QString verifierOf(const Session& s, const QString& password) {
    // Naming the algorithm spares libpq a query for the server's password_encryption setting. The
    // user name only matters for MD5, so "x" will do. The UTF-8 copy of the password is a
    // temporary that lives until the end of this statement, long enough for the call.
    char* made = PQencryptPasswordConn(s.handle(), password.toUtf8().constData(), "x", "scram-sha-256");
    // libpq returns NULL when it can't make the verifier, and that becomes an empty text here. The
    // text is copied before the buffer is released, and the buffer has to go back through
    // PQfreemem because libpq allocated it.
    const QString text = QString::fromUtf8(made ? made : "");
    PQfreemem(made);
    return text;
}

// The program's own hash of a password needs only its form here.
const QString kHash = QStringLiteral("pbkdf2-sha256$210000$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNoaGFzaA==");
// These passwords are used twice: to create the login, and later to open a fresh connection that
// proves the login still has its password after a refused change.
const QString kAdminPassword = QStringLiteral("Adm1n-pw");
const QString kClerkPassword = QStringLiteral("Cl3rk-pw");
const QString kBystanderPassword = QStringLiteral("By-st4nder");

// The names are the role names as the server knows them. The two sessions stay empty until
// loadFixture() opens them, and then remain open for the whole run. The bystander gets no lasting
// session: the tests only check that it can still connect with its old password.
struct Logins {
    QString admin, clerk, bystander;
    std::unique_ptr<Session> asAdmin, asClerk;
};

// One set for the whole process, built at the first call, so that all the suites share the same
// logins and connections.
Logins& logins() {
    static Logins l;
    return l;
}

// Dereferences the session pointer, so loadFixture() must have run first. The suites here see to
// that in SetUpTestSuite. Parameter lists of the test suites must not call this, because they are
// built before the fixture exists.
const Session& admin() { return *logins().asAdmin; }
const Session& clerk() { return *logins().asClerk; }

// The first row of the answer as one text, with the columns joined by '|': four columns may give
// "t|f|t|f". The tests count on an empty string when no row is found, so looking up a deleted
// group compares equal to QString().
QString one(const QString& sql) { return db().query(sql).value(0); }

// The comparison is exact, and the logins are stored in lower case. Callers with a mixed-case user
// name must pass name.toLower(), or the answer is false even though the login is there.
bool loginExists(const QString& role) {
    return one(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = %1").arg(lit(role))) == QLatin1String("1");
}

// A login name of this program's own ("<database>_<name>").
QString ours(const QString& name) { return db().name() + QLatin1Char('_') + name; }

// The fixture: three sites and a closed one, the Technicians group (allowed
// the Reopen menu, denied the Permissions window, no answer for the rest), a
// group without users,
// a security administrator's login, a clerk (a Technician) and the clerk's
// colleague, each with sites, and a login that is nobody's user.
void loadFixture() {
    // Each suite calls this from its own SetUpTestSuite, but the logins and rows can be made only
    // once. The flag is set before the work starts, so a load that fails halfway isn't repeated on
    // top of the rows it left behind.
    static bool loaded = false;
    if (std::exchange(loaded, true))
        return;
    // The logins come before the rows because the clerk's appuser row needs the role name that
    // createLogin returns. Only the first login gets true as the last argument, which is what
    // makes it the security administrator.
    Logins& l = logins();
    l.admin = db().createLogin(QStringLiteral("admin"), kAdminPassword, true);
    l.clerk = db().createLogin(QStringLiteral("clerk"), kClerkPassword, false);
    l.bystander = db().createLogin(QStringLiteral("bystander"), kBystanderPassword, false);
    // %1 is the clerk's login and %2 the colleague's, for whom no login is created: that row later
    // shows that a user name is taken even without a role. "allow" is the result of a comparison,
    // so it is true for the Reopen menu and false for the Permissions window. MAIN is the default
    // site of both users. t_sqlstate raises TRZ99 after a statement that succeeds, so the inner
    // block is rolled back in that case too, and the handler then turns TRZ99 into 'none'.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO majorloc (majorlocid, description, active) VALUES
            ('MAIN', 'Main hospital', 'Y'), ('NORTH', 'North hospital', 'Y'), ('EAST', 'east clinic', 'Y'),
            ('OLD', 'Closed clinic', 'N');
        INSERT INTO appgroup (groupname, lastupdateuser) VALUES ('Technicians', 'setup'), ('Spare', 'setup');
        INSERT INTO apppermission (appgroupid, appobjectid, allow)
        SELECT g.appgroupid, o.appobjectid, o.objectname = 'frmMainMDI.mnuReopen'
          FROM appgroup g, appobject o
         WHERE g.groupname = 'Technicians' AND o.objectname IN ('frmMainMDI.mnuReopen', 'frmAppPermission');
        INSERT INTO appuser (firstname, lastname, loginname, appgroupid, lastupdateuser)
        SELECT f, n, l, g.appgroupid, 'setup'
          FROM (VALUES ('Carla', 'Clerk', %1), ('Colin', 'Colleague', %2)) AS v (f, n, l)
          JOIN appgroup g ON g.groupname = 'Technicians';
        INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation, lastupdatedate)
        SELECT u.appuserid, s.site, s.flag, '2025-01-02 03:04:05.678'
          FROM appuser u
          JOIN (VALUES ('MAIN', 1), ('NORTH', 0)) AS s (site, flag) ON true
         WHERE u.loginname IN (%1, %2);

        -- The SQLSTATE a statement fails with, or 'none'; its effects are
        -- undone either way.
        CREATE FUNCTION t_sqlstate(q text) RETURNS text LANGUAGE plpgsql AS $$
        DECLARE
            state text;
        BEGIN
            BEGIN
                EXECUTE q;
                RAISE SQLSTATE 'TRZ99';
            EXCEPTION WHEN OTHERS THEN
                state := CASE SQLSTATE WHEN 'TRZ99' THEN 'none' ELSE SQLSTATE END;
            END;
            RETURN state;
        END $$;
    )sql")
                  .arg(lit(l.clerk), lit(ours(QStringLiteral("colleague")))));
    l.asAdmin = std::make_unique<Session>(l.admin, kAdminPassword);
    l.asClerk = std::make_unique<Session>(l.clerk, kClerkPassword);
    // A fatal assertion only leaves this function. It is checked here so that a failed logon shows
    // the server's own message rather than a series of puzzling failures in the tests.
    ASSERT_TRUE(l.asAdmin->connected()) << l.asAdmin->error().toStdString();
    ASSERT_TRUE(l.asClerk->connected()) << l.asClerk->error().toStdString();
}

// Ids are kept as text because they are only pasted into further SQL. The login name must match
// the case stored in appuser, which can differ from the lower-case role name.
QString userId(const QString& login) {
    return one(QStringLiteral("SELECT appuserid FROM appuser WHERE loginname = %1").arg(lit(login)));
}
// Reads the token from the table at the moment of the call, so passing userToken(id) straight into
// a change always offers the current one. A test for stale tokens has to keep an earlier result
// instead.
QString userToken(const QString& id) {
    return one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM appuser WHERE appuserid = %1").arg(id));
}
QString groupId(const QString& name) {
    return one(QStringLiteral("SELECT appgroupid FROM appgroup WHERE groupname = %1").arg(lit(name)));
}

// The named parameters of a user call.
QString userArgs(const QString& id, const QString& login, const QString& password, const QString& hash,
                 const QString& group, int disabled, const QString& token) {
    // "password" carries the SCRAM verifier for the server login, "encryptedpassword" the
    // program's own hash. A null QString becomes SQL NULL, while an empty but non-null one would
    // be sent as ''. The group is pasted as it stands, so a caller can pass NULL or a number. The
    // first arg() fills %1 to %5 in one pass and the two chained calls fill %6 and %7. Both
    // 'someone' values are claims the server is expected to ignore: the tests look for the
    // connection's login in lastupdateuser.
    return QStringLiteral("appuserid => %1, firstname => 'Nina', lastname => 'Ngata', loginname => %2, "
                          "encryptedpassword => %3, password => %4, appgroupid => %5, administrator => 0, "
                          "disabled => %6, lastupdatedate => %7, lastupdateuser => 'someone', "
                          "callerloginname => 'someone'")
        .arg(id.isEmpty() ? QStringLiteral("NULL") : id, lit(login), hash.isNull() ? QStringLiteral("NULL") : lit(hash),
             password.isNull() ? QStringLiteral("NULL") : lit(password), group)
        .arg(disabled)
        .arg(token.isNull() ? QStringLiteral("NULL") : lit(token));
}

// Adds a user as the administrator; its id.
QString addUser(const QString& login, const QString& password, const QString& group = QStringLiteral("1")) {
    // The empty id and token become NULL, as a user that doesn't exist yet has neither. Group "1",
    // the default, is the Administrators group.
    const Result r = admin().run(QStringLiteral("SELECT * FROM addappuser(%1)")
                                     .arg(userArgs({}, login, verifierOf(admin(), password), kHash, group, 0, {})));
    // A fatal assertion can't be used in a function that returns a value, so a failure is only
    // recorded here and the id comes back empty. That is why callers go on to ASSERT that the id
    // isn't empty before they build SQL from it.
    EXPECT_EQ(r.state, QString()) << r;
    return r.rows.value(0).section(QLatin1Char('|'), 0, 0);
}

// Suite for the tests without parameters. They share one database and leave rows behind, so each
// test uses user and group names of its own and either restores fixture rows it changes or
// compares in a way that tolerates extra rows.
class Security : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadFixture(); }
};

// The same set-up for suites with parameters. Each case type makes a separate class with its own
// SetUpTestSuite, so loadFixture() is called several times and relies on its flag to do the work
// once.
template <class P> class SecurityCases : public ::testing::TestWithParam<P> {
protected:
    static void SetUpTestSuite() { loadFixture(); }
};

// ---- Rights: the logins reach the data through the routines alone ----

TEST_F(Security, PlainLoginsReachNeitherTablesNorHelpers) {
    // 42501 is PostgreSQL's insufficient_privilege. The server raises it before it touches a row,
    // so the UPDATE and DELETE without a WHERE leave the fixture as it is as long as the rights
    // hold. The tr_ helpers are called directly because the routines use them internally, and a
    // login able to call them would get round the checks in those routines.
    EXPECT_EQ(clerk().run(QStringLiteral("SELECT * FROM appuser")).state, QStringLiteral("42501"));
    EXPECT_EQ(clerk().run(QStringLiteral("UPDATE appuser SET administrator = 1")).state, QStringLiteral("42501"));
    EXPECT_EQ(clerk().run(QStringLiteral("SELECT tr_appuser_remove(1, NULL)")).state, QStringLiteral("42501"));
    EXPECT_EQ(clerk().run(QStringLiteral("SELECT tr_next_stamp(now()::timestamp(3))")).state, QStringLiteral("42501"));
    // Even the security administrator changes users through the routines only.
    EXPECT_EQ(admin().run(QStringLiteral("DELETE FROM appuser")).state, QStringLiteral("42501"));
}

TEST_F(Security, ListCursorsOpenedInsideTheRoutinesCanBeFetchedByAPlainLogin) {
    // ON CONFLICT DO NOTHING lets the test go on when this request is there already.
    db().exec(QStringLiteral("INSERT INTO workrequest (majorlocid, workreqno, status, description) "
                             "VALUES ('MAIN', '9001', 'O', 'Door sticks') ON CONFLICT DO NOTHING"));
    // "select" is a reserved word in SQL, so as a parameter name it has to stand in double quotes.
    // The test asks whether one row is among the results instead of comparing the whole list, so
    // other requests at the site don't disturb it.
    const Result rows =
        clerk().cursor(QStringLiteral("retworkrequestlist(majorlocid => 'MAIN', \"select\" => 'description')"));
    EXPECT_EQ(rows.state, QString()) << rows;
    // A row is one text: the keys and the chosen column, separated by TABs.
    EXPECT_TRUE(rows.rows.contains(QStringLiteral("9001\t9001\tO\t\t0\t\tDoor sticks"))) << rows;
}

// ---- Users and their logins ----

TEST_F(Security, AnAddedUserLogsOnWithItsPasswordAndNoPasswordIsReadBack) {
    // The name has a capital on purpose. The appuser row must keep "Nina" as typed while the
    // server login is made in lower case, so the test uses login for the row and login.toLower()
    // for the role.
    const QString login = ours(QStringLiteral("Nina"));
    const QString id = addUser(login, QStringLiteral("n1na-secret"));
    ASSERT_FALSE(id.isEmpty());

    // The login is the name in lower case, a member of tandrel_user, and no
    // more than that.
    EXPECT_EQ(one(QStringLiteral("SELECT rolcanlogin, rolcreaterole, pg_has_role(oid, 'tandrel_user', 'MEMBER'), "
                                 "pg_has_role(oid, 'tandrel_security', 'MEMBER') FROM pg_roles WHERE rolname = %1")
                      .arg(lit(login.toLower()))),
              QStringLiteral("t|f|t|f"));
    // Connecting with the plain password is the real proof that the verifier sent to addappuser
    // became the password of the login. A look at pg_roles couldn't show that.
    Session nina(login.toLower(), QStringLiteral("n1na-secret"));
    EXPECT_TRUE(nina.connected()) << nina.error().toStdString();
    // The row must hold the program's hash and not the verifier, and lastupdateuser must be the
    // administrator's login although the call claimed 'someone'.
    EXPECT_EQ(one(QStringLiteral(
                      "SELECT loginname, passwordhash, appgroupid, lastupdateuser FROM appuser WHERE appuserid = %1")
                      .arg(id)),
              login + QLatin1Char('|') + kHash + QStringLiteral("|1|") + logins().admin);

    // Both readers give the ten columns, the password one always empty, to
    // any login of the program.
    const QString expected = id + QStringLiteral("|Nina|Ngata|") + login + QStringLiteral("||1|0|0|") + userToken(id) +
                             QLatin1Char('|') + logins().admin;
    // The second reader gets the login name in upper case and must still find the user, so this
    // lookup ignores case. The empty field after the login in the expected row is the password
    // column, which stays empty although the table holds kHash.
    for (const QString& call : {QStringLiteral("retappuser(appuserid => %1)").arg(id),
                                QStringLiteral("retappuserbyloginname(loginname => %1)").arg(lit(login.toUpper()))}) {
        const Result r = clerk().run(QStringLiteral("SELECT * FROM ") + call);
        EXPECT_EQ(r.columns, 10) << call.toStdString();
        EXPECT_EQ(r.rows, QStringList{expected}) << call.toStdString();
    }
    // A NULL name and an id that doesn't exist both give an empty result, not an error.
    EXPECT_EQ(clerk().run(QStringLiteral("SELECT * FROM retappuserbyloginname(loginname => NULL)")).rows,
              QStringList());
    EXPECT_EQ(clerk().run(QStringLiteral("SELECT * FROM retappuser(appuserid => -5)")).rows, QStringList());
}

TEST_F(Security, ChangesOfAUserFollowToItsLogin) {
    // One user is taken through a chain of states, each step building on the one before: password
    // kept, password changed, disabled, then enabled and renamed. The steps can't be reordered
    // without changing what the later logons should find.
    const QString login = ours(QStringLiteral("omar"));
    const QString renamed = ours(QStringLiteral("Omar.Ortiz"));
    const QString id = addUser(login, QStringLiteral("first-pw"));
    ASSERT_FALSE(id.isEmpty());
    // The token is read afresh for each change, so none of these calls can fail for being stale.
    // An empty password sends NULL for both the verifier and the hash, which means "keep the old
    // one"; otherwise both are sent, so that login and row change together.
    auto change = [&](const QString& name, const QString& password, int disabled) {
        return admin().run(
            QStringLiteral("SELECT * FROM updappuser(%1)")
                .arg(userArgs(id, name, password.isEmpty() ? QString() : verifierOf(admin(), password),
                              password.isEmpty() ? QString() : kHash, QStringLiteral("1"), disabled, userToken(id))));
    };
    // A password is only checked when a connection is opened, so each question needs a new
    // Session. It is a temporary and is gone when the lambda returns.
    auto logsOn = [](const QString& role, const QString& password) { return Session(role, password).connected(); };

    // No new password: the login keeps its own; the token moves on.
    const QString before = userToken(id);
    const Result kept = change(login, {}, 0);
    ASSERT_EQ(kept.state, QString()) << kept;
    // The routine answers with the new token, which saves the caller from reading the row again
    // before its next change.
    EXPECT_EQ(kept.rows, QStringList{userToken(id)});
    EXPECT_NE(userToken(id), before);
    EXPECT_TRUE(logsOn(login, QStringLiteral("first-pw")));

    ASSERT_EQ(change(login, QStringLiteral("second-pw"), 0).state, QString());
    // Both passwords are tried. Checking only the new one wouldn't show that the old one had
    // stopped working.
    EXPECT_FALSE(logsOn(login, QStringLiteral("first-pw")));
    EXPECT_TRUE(logsOn(login, QStringLiteral("second-pw")));

    // A disabled user's login is refused by the server itself.
    ASSERT_EQ(change(login, {}, 1).state, QString());
    // The right password is given so that the refusal can only come from the disabled state. The
    // text is checked as well, because a wrong password would also leave the session unconnected.
    Session refused(login, QStringLiteral("second-pw"));
    EXPECT_FALSE(refused.connected());
    EXPECT_TRUE(refused.error().contains(QStringLiteral("not permitted to log in"))) << refused.error().toStdString();

    // Enabled and renamed: the same login under its new name, password and all.
    ASSERT_EQ(change(renamed, {}, 0).state, QString());
    // The old role name must be gone, or the rename would have left a second login behind. The
    // password survives because a SCRAM verifier isn't tied to the role name.
    EXPECT_FALSE(loginExists(login));
    EXPECT_TRUE(logsOn(renamed.toLower(), QStringLiteral("second-pw")));
    EXPECT_EQ(one(QStringLiteral("SELECT loginname FROM appuser WHERE appuserid = %1").arg(id)), renamed);

    // Renaming onto a login that exists already would take that login over.
    const Result takeover = change(logins().bystander, {}, 0);
    // After the refusal the user must still have its own login under the previous name, and the
    // bystander its own password. Either one failing would mean the rename had been carried out in
    // part.
    EXPECT_EQ(takeover.state, QStringLiteral("TR002")) << takeover;
    EXPECT_TRUE(loginExists(renamed.toLower()));
    EXPECT_TRUE(logsOn(logins().bystander, kBystanderPassword));
}

TEST_F(Security, ADeletedUserTakesItsLoginAndSitesAlong) {
    const QString login = ours(QStringLiteral("paul"));
    const QString id = addUser(login, QStringLiteral("paul-pw"));
    ASSERT_FALSE(id.isEmpty());
    // The user gets a site first, so that the count of zero after the deletion means the row was
    // removed and not that it never existed.
    ASSERT_EQ(admin()
                  .run(QStringLiteral(
                           "SELECT * FROM addapplocation(majorlocid => 'MAIN', appuserid => %1, defaultlocation => 1)")
                           .arg(id))
                  .state,
              QString());
    // The procedure is called with the full list of user parameters here and with only two of them
    // further down. Both forms must be accepted, so the other parameters need default values.
    const Result r = admin().run(
        QStringLiteral("CALL delappuser(%1)").arg(userArgs(id, login, {}, {}, QStringLiteral("1"), 0, userToken(id))));
    ASSERT_EQ(r.state, QString()) << r;
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM appuser WHERE appuserid = %1").arg(id)), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM appuserlocation WHERE appuserid = %1").arg(id)),
              QStringLiteral("0"));
    EXPECT_FALSE(loginExists(login));

    const Result again =
        admin().run(QStringLiteral("CALL delappuser(appuserid => %1, lastupdatedate => NULL)").arg(id));
    // The row is gone by now, and the answer is TR004 (not found) even though no token is given. A
    // missing user is therefore reported before a missing token.
    EXPECT_EQ(again.state, QStringLiteral("TR004")) << again;
}

TEST_F(Security, TheAdministratorsOwnLoginIsNeitherDeletedNorDisabled) {
    // The fixture gives the administrator a login but no appuser row. One is added directly so
    // that the routines have a user to find; without it they couldn't get as far as the rule about
    // one's own login.
    db().exec(QStringLiteral("INSERT INTO appuser (loginname, appgroupid) VALUES (%1, 1)").arg(lit(logins().admin)));
    const QString id = userId(logins().admin);
    // Both calls carry the current token, so TR002 here stands for the rule itself and can't be
    // mistaken for a stale read, which would give TR001.
    const Result disable =
        admin().run(QStringLiteral("SELECT * FROM updappuser(%1)")
                        .arg(userArgs(id, logins().admin, {}, {}, QStringLiteral("1"), 1, userToken(id))));
    EXPECT_EQ(disable.state, QStringLiteral("TR002")) << disable;
    const Result remove = admin().run(
        QStringLiteral("CALL delappuser(appuserid => %1, lastupdatedate => %2)").arg(id, lit(userToken(id))));
    EXPECT_EQ(remove.state, QStringLiteral("TR002")) << remove;
    EXPECT_TRUE(Session(logins().admin, kAdminPassword).connected());
    // Takes away the extra row, so that the other tests see the users of the fixture unchanged.
    // The login itself stays, since admin() goes on using it.
    db().exec(QStringLiteral("DELETE FROM appuser WHERE appuserid = %1").arg(id));
}

// ---- What addappuser refuses: nothing is stored and no login is made ----

struct RefusedUser {
    std::string name;
    QString login;    // "~" stands for this program's prefix
    QString password; // "{verifier}" stands for a good verifier
    // A null string is sent as SQL NULL.
    QString hash;
    // Pasted into the call as SQL text, so a case can say "NULL" as easily as a number.
    QString group;
};

// GoogleTest finds this overload through the type of the argument when it describes a case.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const RefusedUser& c, std::ostream* os) { *os << c.name; }

class RefusedUsers : public SecurityCases<RefusedUser> {};

TEST_P(RefusedUsers, LeaveNoRowAndNoLogin) {
    const RefusedUser& c = GetParam();
    // The parameter is const and replace() works in place, so a copy is changed. With a database
    // named "t1", "~_q1" becomes "t1_q1" and "-~" becomes "-t1".
    const QString login = QString(c.login).replace(QLatin1Char('~'), db().name());
    // A real verifier can only be made once a connection is open, and the cases are built before
    // that. They carry the marker, which is exchanged for a verifier here.
    const QString password =
        c.password == QLatin1String("{verifier}") ? verifierOf(admin(), QStringLiteral("pw")) : c.password;
    // Collects the role's name and its login flag in one text: empty when there is no such role,
    // the name followed by "true" when it can log in. Comparing it before and after catches a
    // login that was created as well as an existing role that was changed. lower() matches the
    // form in which logins are made.
    const QString roles =
        QStringLiteral("SELECT string_agg(rolname || rolcanlogin, ',') FROM pg_roles WHERE rolname = lower(%1)")
            .arg(lit(login));
    const QString rolesBefore = one(roles);
    const QString usersBefore = one(QStringLiteral("SELECT count(*) FROM appuser"));
    const Result r = admin().run(
        QStringLiteral("SELECT * FROM addappuser(%1)").arg(userArgs({}, login, password, c.hash, c.group, 0, {})));
    EXPECT_EQ(r.state, QStringLiteral("TR002")) << r;
    EXPECT_EQ(one(roles), rolesBefore);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM appuser")), usersBefore);
}

// Must stay the same text as the marker that LeaveNoRowAndNoLogin compares with; otherwise the
// marker itself would be sent as the password and the cases would be refused for the wrong reason.
const QString kGood = QStringLiteral("{verifier}");

// Apart from NoPassword, each case spoils one field and keeps the others good, so the refusal
// points to that field. The keys of the broken verifier are 8 characters long, where a 32-byte key
// takes 44 in base64. The long name passes PostgreSQL's limit of 63 bytes, beyond which the server
// would cut an identifier short. The names in capitals check that existing roles and users are
// recognised whatever the case.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedUsers,
    ::testing::Values(
        RefusedUser{"PlainPassword", QStringLiteral("~_q1"), QStringLiteral("quinn-secret"), kHash,
                    QStringLiteral("1")},
        RefusedUser{"VerifierWithABrokenKey", QStringLiteral("~_q2"),
                    QStringLiteral("SCRAM-SHA-256$4096:c2FsdA==$c3RvcmVk:c2VydmVy"), kHash, QStringLiteral("1")},
        RefusedUser{"PlainPasswordForTheHash", QStringLiteral("~_q3"), kGood, QStringLiteral("quinn-secret"),
                    QStringLiteral("1")},
        RefusedUser{"NoPassword", QStringLiteral("~_q4"), QString(), QString(), QStringLiteral("1")},
        RefusedUser{"NoGroup", QStringLiteral("~_q5"), kGood, kHash, QStringLiteral("NULL")},
        RefusedUser{"GroupZero", QStringLiteral("~_q6"), kGood, kHash, QStringLiteral("0")},
        RefusedUser{"GroupThatDoesNotExist", QStringLiteral("~_q7"), kGood, kHash, QStringLiteral("999")},
        RefusedUser{"NameWithAQuote", QStringLiteral("~_o'neil"), kGood, kHash, QStringLiteral("1")},
        RefusedUser{"NameWithASpace", QStringLiteral("~_two words"), kGood, kHash, QStringLiteral("1")},
        RefusedUser{"NameStartingWithADash", QStringLiteral("-~"), kGood, kHash, QStringLiteral("1")},
        RefusedUser{"NameOf64Characters", QStringLiteral("~_") + QString(64, QLatin1Char('x')), kGood, kHash,
                    QStringLiteral("1")},
        RefusedUser{"ServerRoleName", QStringLiteral("pg_monitor"), kGood, kHash, QStringLiteral("1")},
        RefusedUser{"OwnerRole", QStringLiteral("TANDREL_OWNER"), kGood, kHash, QStringLiteral("1")},
        RefusedUser{"ExistingLoginIsNotTakenOver", QStringLiteral("~_bystander"), kGood, kHash, QStringLiteral("1")},
        RefusedUser{"SuperuserIsNotTakenOver", QStringLiteral("postgres"), kGood, kHash, QStringLiteral("1")},
        // A user row whose login is gone still holds the name.
        RefusedUser{"NameOfAnotherUser", QStringLiteral("~_COLLEAGUE"), kGood, kHash, QStringLiteral("1")}),
    CaseName());

TEST_F(Security, AnExistingLoginKeepsItsPasswordWhenRefused) {
    // The verifier is a good one for a different password, so the name is the only reason to
    // refuse. Trying both passwords afterwards shows more than the role listing can, since
    // pg_roles doesn't reveal a changed password.
    const Result r =
        admin().run(QStringLiteral("SELECT * FROM addappuser(%1)")
                        .arg(userArgs({}, logins().bystander, verifierOf(admin(), QStringLiteral("taken-over")), kHash,
                                      QStringLiteral("1"), 0, {})));
    EXPECT_EQ(r.state, QStringLiteral("TR002"));
    EXPECT_TRUE(Session(logins().bystander, kBystanderPassword).connected());
    EXPECT_FALSE(Session(logins().bystander, QStringLiteral("taken-over")).connected());
}

// ---- Only the security administrators change users, sites and groups ----

struct RefusedCall {
    std::string name;
    // May hold {colleague}, {clerk} and {spare}, which are filled in when the test runs because
    // the ids and the token are only known then. In the probe only {colleague} is replaced.
    QString call;
    QString probe; // a count that the refused call must leave as it is
};

void PrintTo(const RefusedCall& c, std::ostream* os) { *os << c.name; }

class NotForPlainUsers : public SecurityCases<RefusedCall> {};

TEST_P(NotForPlainUsers, AreRefusedByTheServer) {
    const RefusedCall& c = GetParam();
    const QString colleague = userId(ours(QStringLiteral("colleague")));
    // Builds the arguments as text, such as "appgroupid => 3, lastupdatedate => '...'", where %L
    // adds the quotes. The group has no users and the token is current, so nothing but the
    // caller's rights stands in the way of its deletion.
    const QString spare = one(
        QStringLiteral("SELECT format('appgroupid => %s, lastupdatedate => %L', appgroupid, tr_token(lastupdatedate)) "
                       "FROM appgroup WHERE groupname = 'Spare'"));
    const QString call = QString(c.call)
                             .replace(QStringLiteral("{colleague}"), colleague)
                             .replace(QStringLiteral("{clerk}"), userId(logins().clerk))
                             .replace(QStringLiteral("{spare}"), spare);
    const QString probe = QString(c.probe).replace(QStringLiteral("{colleague}"), colleague);
    const QString before = one(probe);
    // The call runs as the clerk, but the probe before and after it runs on the database's own
    // connection, because the clerk can't read the tables.
    const Result r = clerk().run(call);
    // Several cases give no token for a row that exists. TR005 is still expected and not TR001, so
    // the routines must check the caller's rights before they compare tokens.
    EXPECT_EQ(r.state, QStringLiteral("TR005")) << r;
    EXPECT_EQ(r.message, QStringLiteral("The current user is not allowed access to this feature."));
    EXPECT_EQ(one(probe), before);
}

// The calls are meant to be acceptable apart from who makes them. In AddUser each key is 43
// letters and a "=", the 44 characters of a 32-byte key, so the verifier has the right form. EAST
// is a site neither user has. Group 1 is the Administrators group and group 2 is the Technicians,
// so the fixture must go on creating the Technicians first. Probes that join values instead of
// counting rows catch a change that leaves the number of rows alone.
INSTANTIATE_TEST_SUITE_P(
    Calls, NotForPlainUsers,
    ::testing::Values(
        RefusedCall{"AddUser",
                    QStringLiteral("SELECT * FROM addappuser(loginname => 'intruder', appgroupid => 1, "
                                   "password => 'SCRAM-SHA-256$4096:c2FsdA==$") +
                        QString(43, QLatin1Char('A')) + QStringLiteral("=:") + QString(43, QLatin1Char('A')) +
                        QStringLiteral("=', encryptedpassword => 'pbkdf2-sha256$1$c2FsdA==$aGFzaA==')"),
                    QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = 'intruder'")},
        RefusedCall{"MakeSelfAnAdministrator",
                    QStringLiteral("SELECT * FROM updappuser(appuserid => {clerk}, loginname => 'x', appgroupid => 1)"),
                    QStringLiteral("SELECT string_agg(appgroupid::text, ',') FROM appuser")},
        RefusedCall{"DeleteUser", QStringLiteral("CALL delappuser(appuserid => {colleague})"),
                    QStringLiteral("SELECT count(*) FROM appuser")},
        RefusedCall{"AddSite",
                    QStringLiteral("SELECT * FROM addapplocation(majorlocid => 'EAST', appuserid => {colleague})"),
                    QStringLiteral("SELECT count(*) FROM appuserlocation")},
        RefusedCall{"AddSiteToSelf",
                    QStringLiteral("SELECT * FROM addapplocation(majorlocid => 'EAST', appuserid => {clerk})"),
                    QStringLiteral("SELECT count(*) FROM appuserlocation")},
        RefusedCall{"DeleteSite",
                    QStringLiteral("CALL delapplocation(majorlocid => 'NORTH', appuserid => {colleague})"),
                    QStringLiteral("SELECT count(*) FROM appuserlocation")},
        RefusedCall{
            "MarkAColleaguesDefault",
            QStringLiteral(
                "SELECT * FROM updapplocation(majorlocid => 'NORTH', appuserid => {colleague}, defaultlocation => 1)"),
            QStringLiteral(
                "SELECT string_agg(majorlocid || defaultlocation, ',' ORDER BY majorlocid) FROM appuserlocation "
                "WHERE appuserid = {colleague}")},
        RefusedCall{"AddGroup",
                    QStringLiteral("SELECT * FROM addappgroup(groupname => 'Intruders', groupprofile => 1)"),
                    QStringLiteral("SELECT count(*) FROM appgroup")},
        RefusedCall{"DeleteGroup", QStringLiteral("CALL delappgroup({spare})"),
                    QStringLiteral("SELECT count(*) FROM appgroup")},
        // The clerk's group is denied the Permissions window.
        RefusedCall{"ChangeAPermission",
                    QStringLiteral("SELECT * FROM updapppermissionobject(appobjectid => (SELECT r_appobjectid FROM "
                                   "retapppermissionlist(2, 'Permissions window')), appgroupid => 2, allow => 1, "
                                   "objectupdatedate => (SELECT r_objectlastupdatedate FROM retapppermissionlist(2, "
                                   "'Permissions window')), "
                                   "permissionupdatedate => (SELECT r_permissionlastupdatedate FROM "
                                   "retapppermissionlist(2, 'Permissions window')))"),
                    QStringLiteral("SELECT string_agg(allow::text || lastupdatedate, ',' ORDER BY appobjectid) FROM "
                                   "apppermission WHERE appgroupid = 2")}),
    CaseName());

TEST_F(Security, APermissionChangeIsForWhoeverTheGroupAllowsTheWindow) {
    // The program's own login is in the Administrators group, which is
    // allowed the Permissions window; it administers no logins.
    Session program(db().login(), db().loginPassword());
    ASSERT_TRUE(program.connected()) << program.error().toStdString();
    // The object is found through its description, since its id isn't fixed. The size is checked
    // before row[1] is used: if nothing was found, split() would give a single empty element.
    const QStringList row =
        program
            .run(QStringLiteral(
                "SELECT r_appobjectid, r_objectlastupdatedate FROM retapppermissionlist(2, 'Users window: Delete')"))
            .rows.value(0)
            .split(QLatin1Char('|'));
    ASSERT_EQ(row.size(), 2);
    // The same text is run twice, first while the user is disabled and then after it is enabled
    // again. It can be reused because the refused attempt changes neither token. The permission
    // token is NULL since the Technicians have no answer for this object yet.
    const QString call =
        QStringLiteral("SELECT r_permissionlastupdatedate FROM updapppermissionobject(appobjectid => %1, appgroupid => 2, "
                       "userdescription => 'Users window: Delete', allow => 0, objectupdatedate => %2, "
                       "permissionupdatedate => NULL)")
            .arg(row[0], lit(row[1]));
    // A disabled user keeps no rights of its group.
    db().exec(QStringLiteral("UPDATE appuser SET disabled = 1 WHERE loginname = %1").arg(lit(db().login())));
    // This is an EXPECT and not an ASSERT, so the next statement enables the user again even when
    // the check fails. Other tests log on with the same account and would otherwise inherit the
    // disabled state.
    EXPECT_EQ(program.run(call).state, QStringLiteral("TR005"));
    db().exec(QStringLiteral("UPDATE appuser SET disabled = 0 WHERE loginname = %1").arg(lit(db().login())));
    const Result r = program.run(call);
    EXPECT_EQ(r.state, QString()) << r;
    // Rights to the Permissions window come from the group, but adding a group needs the server
    // role of a security administrator. The same login therefore succeeds above and is refused
    // here.
    EXPECT_EQ(program.run(QStringLiteral("SELECT * FROM addappgroup(groupname => 'Intruders')")).state,
              QStringLiteral("TR005"));
}

// ---- Sites of a user ----

// The change token of a user's site as a literal: the routines refuse a
// change of a site without the token read with it.
QString siteToken(const QString& user, const char* site) {
    // The result is already quoted, unlike that of userToken(), so it goes into a statement
    // without another lit().
    return lit(one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM appuserlocation WHERE appuserid = %1 AND "
                                  "majorlocid = '%2'")
                       .arg(user, QLatin1String(site))));
}

TEST_F(Security, AUserHasOneDefaultSiteAtATime) {
    const QString id = addUser(ours(QStringLiteral("rosa")), QStringLiteral("rosa-pw"));
    ASSERT_FALSE(id.isEmpty());
    // Shows the sites in order with their flags, so "MAIN0,NORTH1" means that NORTH is the
    // default. One comparison covers both the flags and the set of sites.
    const QString sites =
        QStringLiteral("SELECT string_agg(majorlocid || defaultlocation, ',' ORDER BY majorlocid) FROM appuserlocation "
                       "WHERE appuserid = %1")
            .arg(id);
    // Both sites are added as the default. The second call must take the mark away from the first,
    // which gives "MAIN0,NORTH1" below instead of two defaults.
    for (const char* site : {"MAIN", "NORTH"}) {
        const Result r = admin().run(
            QStringLiteral("SELECT * FROM addapplocation(majorlocid => '%1', appuserid => %2, defaultlocation => 1, "
                           "lastupdatedate => NULL, lastupdateuser => 'x', callerloginname => 'x', "
                           "settingownlocation => 0)")
                .arg(QLatin1String(site), id));
        ASSERT_EQ(r.state, QString()) << r;
        EXPECT_EQ(r.rows.size(), 1);
    }
    EXPECT_EQ(one(sites), QStringLiteral("MAIN0,NORTH1"));
    // The site is given in lower case and still has to be found. Its token is read just before the
    // call, after the changes made by the loop.
    ASSERT_EQ(admin()
                  .run(QStringLiteral(
                           "SELECT * FROM updapplocation(majorlocid => 'main', appuserid => %1, defaultlocation => 1, "
                           "lastupdatedate => %2)")
                           .arg(id, siteToken(id, "MAIN")))
                  .state,
              QString());
    EXPECT_EQ(one(sites), QStringLiteral("MAIN1,NORTH0"));
    ASSERT_EQ(admin()
                  .run(QStringLiteral(
                           "SELECT * FROM updapplocation(majorlocid => 'MAIN', appuserid => %1, defaultlocation => 0, "
                           "lastupdatedate => %2)")
                           .arg(id, siteToken(id, "MAIN")))
                  .state,
              QString());
    // No default at all is allowed: the rule is at most one per user, not exactly one.
    EXPECT_EQ(one(sites), QStringLiteral("MAIN0,NORTH0"));

    // The table holds the rule too.
    db().exec(
        QStringLiteral("UPDATE appuserlocation SET defaultlocation = 1 WHERE appuserid = %1 AND majorlocid = 'MAIN'")
            .arg(id));
    // MAIN was made the default just above, so setting the flag on every row of the user would
    // mark NORTH as well. 23505 is PostgreSQL's unique_violation. t_sqlstate undoes the update
    // either way, which leaves MAIN as the only default for the last check of this test.
    EXPECT_EQ(
        one(QStringLiteral("SELECT t_sqlstate('UPDATE appuserlocation SET defaultlocation = 1 WHERE appuserid = %1')")
                .arg(id)),
        QStringLiteral("23505"));

    // The three calls fail for different reasons: the user already has MAIN (TR002), NOWHERE is no
    // site at all (TR004), and EAST is a site but not one of this user's (TR004). The last one has
    // no token either, so the missing row is reported ahead of it.
    EXPECT_EQ(admin()
                  .run(QStringLiteral("SELECT * FROM addapplocation(majorlocid => 'MAIN', appuserid => %1)").arg(id))
                  .state,
              QStringLiteral("TR002"));
    EXPECT_EQ(admin()
                  .run(QStringLiteral("SELECT * FROM addapplocation(majorlocid => 'NOWHERE', appuserid => %1)").arg(id))
                  .state,
              QStringLiteral("TR004"));
    EXPECT_EQ(admin()
                  .run(QStringLiteral(
                           "SELECT * FROM updapplocation(majorlocid => 'EAST', appuserid => %1, defaultlocation => 1)")
                           .arg(id))
                  .state,
              QStringLiteral("TR004"));
    EXPECT_EQ(admin().run(QStringLiteral("CALL delapplocation(majorlocid => 'NORTH', appuserid => %1)").arg(id)).state,
              QStringLiteral("TR001"))
        << "a withdrawal without the token read with the site";
    ASSERT_EQ(admin()
                  .run(QStringLiteral("CALL delapplocation(majorlocid => 'NORTH', appuserid => %1, lastupdatedate => %2)")
                           .arg(id, siteToken(id, "NORTH")))
                  .state,
              QString());
    EXPECT_EQ(one(sites), QStringLiteral("MAIN1"));
}

TEST_F(Security, AUserMarksTheDefaultOfItsOwnSites) {
    const QString me = userId(logins().clerk);
    const QString sites =
        QStringLiteral("SELECT string_agg(majorlocid || defaultlocation, ',' ORDER BY majorlocid) FROM appuserlocation "
                       "WHERE appuserid = %1")
            .arg(me);
    // Kept in a variable on purpose: the test first uses this token and later offers it again,
    // when it must be refused.
    const QString token =
        one(QStringLiteral(
                "SELECT tr_token(lastupdatedate) FROM appuserlocation WHERE appuserid = %1 AND majorlocid = 'NORTH'")
                .arg(me));
    // The clerk isn't a security administrator, and the same routine refuses it for a colleague's
    // site. It is allowed here because the sites are its own. The later calls leave out
    // settingownlocation, and the last of them succeeds, so the right doesn't rest on that
    // parameter.
    const Result r = clerk().run(
        QStringLiteral("SELECT * FROM updapplocation(majorlocid => 'NORTH', appuserid => %1, defaultlocation => 1, "
                       "lastupdatedate => %2, settingownlocation => 1)")
            .arg(me, lit(token)));
    ASSERT_EQ(r.state, QString()) << r;
    EXPECT_EQ(one(sites), QStringLiteral("MAIN0,NORTH1"));
    // The change is recorded under the login of the connection.
    EXPECT_EQ(
        one(QStringLiteral("SELECT lastupdateuser FROM appuserlocation WHERE appuserid = %1 AND majorlocid = 'NORTH'")
                .arg(me)),
        logins().clerk);

    // The token it read is spent, and an unread one (NULL) is no token.
    EXPECT_EQ(clerk()
                  .run(QStringLiteral(
                           "SELECT * FROM updapplocation(majorlocid => 'NORTH', appuserid => %1, defaultlocation => 0, "
                           "lastupdatedate => %2)")
                           .arg(me, lit(token)))
                  .state,
              QStringLiteral("TR001"));
    EXPECT_EQ(clerk()
                  .run(QStringLiteral(
                           "SELECT * FROM updapplocation(majorlocid => 'MAIN', appuserid => %1, defaultlocation => 1)")
                           .arg(me))
                  .state,
              QStringLiteral("TR001"));
    // With a token just read the change goes through. It also makes MAIN the default again, as the
    // fixture had it, so the clerk's sites end up with the marks they started with.
    EXPECT_EQ(clerk()
                  .run(QStringLiteral(
                           "SELECT * FROM updapplocation(majorlocid => 'MAIN', appuserid => %1, defaultlocation => 1, "
                           "lastupdatedate => %2)")
                           .arg(me, siteToken(me, "MAIN")))
                  .state,
              QString());
    EXPECT_EQ(one(sites), QStringLiteral("MAIN1,NORTH0"));
}

// ---- Changes made since the read are refused ----

TEST_F(Security, StaleTokensAreRefused) {
    const QString id = addUser(ours(QStringLiteral("sam")), QStringLiteral("sam-pw"));
    ASSERT_FALSE(id.isEmpty());
    // Read once and kept. The first update succeeds and moves the token on, so the later calls
    // with the same value stand for a user whose window shows an old state.
    const QString read = userToken(id);
    // Takes the token from the caller instead of reading it, so a test can send an old one. A null
    // QString is sent as SQL NULL and must be refused as well: leaving out the token is no way
    // past the check.
    auto update = [&](const QString& token) {
        return admin().run(QStringLiteral("SELECT * FROM updappuser(%1)")
                               .arg(userArgs(id, ours(QStringLiteral("sam")), {}, {}, QStringLiteral("1"), 0, token)));
    };
    ASSERT_EQ(update(read).state, QString());
    EXPECT_EQ(update(read).state, QStringLiteral("TR001"));
    EXPECT_EQ(update(QString()).state, QStringLiteral("TR001"));
    EXPECT_EQ(
        admin().run(QStringLiteral("CALL delappuser(appuserid => %1, lastupdatedate => %2)").arg(id, lit(read))).state,
        QStringLiteral("TR001"));
    EXPECT_TRUE(loginExists(ours(QStringLiteral("sam"))));

    // The answer of addappgroup starts with the id and the token of the new group, which are cut
    // out of the joined row by their position.
    const Result group = admin().run(QStringLiteral("SELECT * FROM addappgroup(groupname => 'Stale group')"));
    ASSERT_EQ(group.state, QString()) << group;
    const QString gid = group.rows.value(0).section(QLatin1Char('|'), 0, 0);
    const QString gtoken = group.rows.value(0).section(QLatin1Char('|'), 1, 1);
    // Plays the part of someone else changing the group after it was read. Moving the stamp by one
    // second is enough to make gtoken differ from the stored one.
    db().exec(QStringLiteral(
                  "UPDATE appgroup SET lastupdatedate = lastupdatedate + interval '1 second' WHERE appgroupid = %1")
                  .arg(gid));
    EXPECT_EQ(admin()
                  .run(QStringLiteral("CALL delappgroup(appgroupid => %1, lastupdatedate => %2)").arg(gid, lit(gtoken)))
                  .state,
              QStringLiteral("TR001"));
    EXPECT_EQ(groupId(QStringLiteral("Stale group")), gid);

    // Adding a site gives back its token as the only column, so the whole row can be used as the
    // token. The update below spends it, and the removal that offers it a second time must fail.
    const Result site =
        admin().run(QStringLiteral("SELECT * FROM addapplocation(majorlocid => 'EAST', appuserid => %1)").arg(id));
    ASSERT_EQ(site.state, QString()) << site;
    ASSERT_EQ(admin()
                  .run(QStringLiteral(
                           "SELECT * FROM updapplocation(majorlocid => 'EAST', appuserid => %1, defaultlocation => 1, "
                           "lastupdatedate => %2)")
                           .arg(id, lit(site.rows.value(0))))
                  .state,
              QString());
    EXPECT_EQ(
        admin()
            .run(QStringLiteral("CALL delapplocation(majorlocid => 'EAST', appuserid => %1, lastupdatedate => %2)")
                     .arg(id, lit(site.rows.value(0))))
            .state,
        QStringLiteral("TR001"));
}

// ---- Security groups ----

TEST_F(Security, ANewGroupStartsWithACopyOfItsProfilesPermissions) {
    // A template whose %1 is filled for each group that is looked at. The result lists the answers
    // by object id, in the form "7:true,9:false", so two groups have the same permissions exactly
    // when the texts are equal.
    const QString permissions =
        QStringLiteral("SELECT string_agg(appobjectid || ':' || allow, ',' ORDER BY appobjectid) FROM apppermission "
                       "WHERE appgroupid = %1");
    const Result copy = admin().run(
        QStringLiteral("SELECT * FROM addappgroup(appgroupid => NULL, groupname => 'Night shift', groupprofile => %1, "
                       "lastupdatedate => NULL, lastupdateuser => 'x', callerloginname => 'x')")
            .arg(groupId(QStringLiteral("Technicians"))));
    ASSERT_EQ(copy.state, QString()) << copy;
    const QString id = copy.rows.value(0).section(QLatin1Char('|'), 0, 0);
    // Checked before the comparison, because two groups without any permissions would also compare
    // equal.
    EXPECT_FALSE(one(permissions.arg(id)).isEmpty());
    EXPECT_EQ(one(permissions.arg(id)), one(permissions.arg(groupId(QStringLiteral("Technicians")))));
    EXPECT_EQ(clerk().run(QStringLiteral("SELECT * FROM retappgroup(%1)").arg(id)).rows,
              QStringList{id + QStringLiteral("|Night shift|") + copy.rows.value(0).section(QLatin1Char('|'), 1, 1) +
                          QLatin1Char('|') + logins().admin});

    // A profile of -1 means no profile: the group is made and has no permission rows. string_agg
    // over no rows is NULL, which is read as an empty text.
    const Result empty =
        admin().run(QStringLiteral("SELECT * FROM addappgroup(groupname => 'Visitors', groupprofile => -1)"));
    ASSERT_EQ(empty.state, QString()) << empty;
    EXPECT_EQ(one(permissions.arg(empty.rows.value(0).section(QLatin1Char('|'), 0, 0))), QString());

    // This depends on 'Night shift' having been made above and shows that group names are unique
    // regardless of case. A name of blanks alone counts as no name and is refused with the same
    // code, while a profile that doesn't exist gives TR004.
    EXPECT_EQ(admin().run(QStringLiteral("SELECT * FROM addappgroup(groupname => 'night SHIFT')")).state,
              QStringLiteral("TR002"));
    EXPECT_EQ(admin().run(QStringLiteral("SELECT * FROM addappgroup(groupname => '  ')")).state,
              QStringLiteral("TR002"));
    EXPECT_EQ(
        admin().run(QStringLiteral("SELECT * FROM addappgroup(groupname => 'Copies', groupprofile => 999)")).state,
        QStringLiteral("TR004"));
}

TEST_F(Security, AGroupIsDeletedOnlyWhenNoUserIsLeftInIt) {
    // Group 1 is the profile so that the new group starts with permission rows. The count of zero
    // at the end then shows that deleting the group took them along.
    const Result made =
        admin().run(QStringLiteral("SELECT * FROM addappgroup(groupname => 'Contractors', groupprofile => 1)"));
    ASSERT_EQ(made.state, QString()) << made;
    const QString gid = made.rows.value(0).section(QLatin1Char('|'), 0, 0);
    const QString token = made.rows.value(0).section(QLatin1Char('|'), 1, 1);
    const QString uid = addUser(ours(QStringLiteral("tom")), QStringLiteral("tom-pw"), gid);
    ASSERT_FALSE(uid.isEmpty());

    // The token is the current one, so the refusal is about the remaining user. The message is
    // checked too, since TR002 is also the answer to other refusals.
    const Result refused =
        admin().run(QStringLiteral("CALL delappgroup(appgroupid => %1, lastupdatedate => %2)").arg(gid, lit(token)));
    EXPECT_EQ(refused.state, QStringLiteral("TR002")) << refused;
    EXPECT_TRUE(refused.message.contains(QStringLiteral("still has users"))) << refused;
    EXPECT_EQ(groupId(QStringLiteral("Contractors")), gid);

    ASSERT_EQ(
        admin()
            .run(QStringLiteral("CALL delappuser(appuserid => %1, lastupdatedate => %2)").arg(uid, lit(userToken(uid))))
            .state,
        QString());
    // Uses the token from the creation of the group once more. Adding and deleting a user in the
    // group must therefore leave the group's own token alone, and so must the refused deletion.
    ASSERT_EQ(admin()
                  .run(QStringLiteral("CALL delappgroup(appgroupid => %1, lastupdatedate => %2)").arg(gid, lit(token)))
                  .state,
              QString());
    EXPECT_EQ(groupId(QStringLiteral("Contractors")), QString());
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM apppermission WHERE appgroupid = %1").arg(gid)),
              QStringLiteral("0"));

    // Group 1 can't be deleted even with its current token, which rules out TR001 as the cause.
    const Result base = admin().run(
        QStringLiteral("CALL delappgroup(appgroupid => 1, lastupdatedate => %1)")
            .arg(lit(one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM appgroup WHERE appgroupid = 1")))));
    EXPECT_EQ(base.state, QStringLiteral("TR002")) << base;
}

// ---- Permissions ----

TEST_F(Security, ThePermissionListShowsEveryMatchingObjectWithTheGroupsAnswer) {
    const QString technicians = groupId(QStringLiteral("Technicians"));
    // The pattern is in capitals while the descriptions aren't, so the match has to ignore case.
    // Its percent signs pass through arg() untouched, because only a percent sign followed by a
    // number is a placeholder.
    const Result r = clerk().run(
        QStringLiteral("SELECT r_appobjectid, r_objectlastupdatedate IS NOT NULL, r_permissionlastupdatedate, "
                       "r_userdescription, r_allow FROM retapppermissionlist(appgroupid => %1, userdescription => "
                       "'%PERMISSIONS window%')")
            .arg(technicians));
    ASSERT_EQ(r.state, QString()) << r;
    // Collects the rows without their first column. The object ids depend on the database, whereas
    // the rest can be written down: "t", the permission token or nothing, the description, and the
    // answer.
    QStringList shown;
    for (const QString& row : r.rows)
        shown << row.section(QLatin1Char('|'), 1);
    const QString denied = one(
        QStringLiteral("SELECT tr_token(p.lastupdatedate) FROM apppermission p JOIN appobject o USING (appobjectid) "
                       "WHERE p.appgroupid = %1 AND o.objectname = 'frmAppPermission'")
            .arg(technicians));
    // By description; no answer shows as denied, without a token.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("t|") + denied + QStringLiteral("|Permissions window|0"),
                                  QStringLiteral("t||Permissions window: Apply|0"),
                                  QStringLiteral("t||Permissions window: choose a group|0"),
                                  QStringLiteral("t||Permissions window: permission list|0"),
                                  QStringLiteral("t||Permissions window: Search|0")}));

    const QString everything =
        QStringLiteral("SELECT count(*) FROM retapppermissionlist(appgroupid => 1, userdescription => %1)");
    const QString objects = one(QStringLiteral("SELECT count(*) FROM appobject"));
    // This session runs as a member of the Administrators group, whose permissions (group 1) are
    // listed below.
    Session program(db().login(), db().loginPassword());
    // A NULL description sets no filter, so the list must be as long as the table of objects.
    EXPECT_EQ(program.run(everything.arg(QStringLiteral("NULL"))).rows, QStringList{objects});
    // The underscore is a LIKE wildcard for one character and matches the space in "Users window:
    // Apply". The other descriptions don't fit the pattern, hence the single row.
    EXPECT_EQ(program.run(everything.arg(QStringLiteral("'users_window: apply'"))).rows,
              QStringList{QStringLiteral("1")});
    // The answers of all matching objects are joined into one text, so "11111" checks both that
    // there are five and that each is allowed.
    EXPECT_EQ(
        program
            .run(QStringLiteral("SELECT string_agg(r_allow::text, '') FROM retapppermissionlist(1, 'Users window%')"))
            .rows,
        QStringList{QString(5, QLatin1Char('1'))});  // the window and its Apply, Delete, New and Refresh
}

struct PermissionAsked {
    std::string name;
    QString object;
    // "1" for allowed, "0" for denied, and empty when the group has no answer, in which case the
    // routine returns no row.
    QString rows;    // what retapppermission answers for the Technicians
    // False also for names that were objects beforehand: it speaks of a registration made by the
    // question itself.
    bool registered; // the name is an object afterwards
};

void PrintTo(const PermissionAsked& c, std::ostream* os) { *os << c.name; }

class PermissionsAsked : public SecurityCases<PermissionAsked> {};

TEST_P(PermissionsAsked, AnswerAndMakeUnknownPlainNamesKnown) {
    const PermissionAsked& c = GetParam();
    // The question is asked by the clerk, a plain login, so registering an unknown name has to
    // work without any right to change the table directly.
    const Result r = clerk().run(QStringLiteral("SELECT * FROM retapppermission(appgroupid => %1, object => %2)")
                                     .arg(groupId(QStringLiteral("Technicians")), lit(c.object)));
    ASSERT_EQ(r.state, QString()) << r;
    EXPECT_EQ(r.rows.join(QLatin1Char(',')), c.rows);
    // An object registered by the question gets its own name as its description, and that is what
    // tells it apart. Objects that were there before have a different description and count as 0,
    // so the cases "Allowed" and "Denied" expect false.
    EXPECT_EQ(one(QStringLiteral(
                      "SELECT count(*) FROM appobject WHERE objectname = %1 AND userdescription = objectname::text")
                      .arg(lit(c.object))),
              QLatin1String(c.registered ? "1" : "0"));
}

// The names cover the form that is registered: a name, or two names joined by one dot, with
// letters, digits and underscores. Three parts, a leading digit or a quote are still answered
// without an error, but leave no object behind. The last name has 1 + 128 = 129 characters and
// isn't registered either.
INSTANTIATE_TEST_SUITE_P(
    Objects, PermissionsAsked,
    ::testing::Values(PermissionAsked{"Allowed", QStringLiteral("frmMainMDI.mnuReopen"), QStringLiteral("1"), false},
                      PermissionAsked{"Denied", QStringLiteral("frmAppPermission"), QStringLiteral("0"), false},
                      PermissionAsked{"NoAnswerOfTheGroup", QStringLiteral("frmAppUser"), QString(), false},
                      PermissionAsked{"NewWindow", QStringLiteral("frmWorkOrder"), QString(), true},
                      PermissionAsked{"NewCommand", QStringLiteral("frmWorkOrder.cmdClose_2"), QString(), true},
                      PermissionAsked{"ThreeParts", QStringLiteral("frmA.cmdB.cmdC"), QString(), false},
                      PermissionAsked{"NotAName", QStringLiteral("frm'; DROP TABLE appobject; --"), QString(), false},
                      PermissionAsked{"StartsWithADigit", QStringLiteral("1frm"), QString(), false},
                      PermissionAsked{"Of129Characters", QStringLiteral("f") + QString(128, QLatin1Char('x')),
                                      QString(), false}),
    CaseName());

TEST_F(Security, APermissionIsStoredOnceWithBothTokensChecked) {
    const QString technicians = groupId(QStringLiteral("Technicians"));
    const QString object =
        one(QStringLiteral("SELECT appobjectid FROM appobject WHERE objectname = 'frmQRTSetting.cmdOK'"));
    // This is the query and not its result. one(objectToken) reads the token as it is at that
    // moment, while object0 below keeps the value from the start.
    const QString objectToken =
        QStringLiteral("SELECT tr_token(lastupdatedate) FROM appobject WHERE appobjectid = %1").arg(object);
    // The answer and its token in one text, such as "true|" followed by the token, or empty when
    // the group has no row for the object.
    const QString stored = QStringLiteral("SELECT allow || '|' || tr_token(lastupdatedate) FROM apppermission WHERE "
                                          "appgroupid = %1 AND appobjectid = %2")
                               .arg(technicians, object);
    // Takes both tokens from the caller, so that each can be made stale on its own. A null
    // permission token is sent as NULL and means that no row was there when the list was read.
    auto store = [&](const QString& description, int allow, const QString& objToken, const QString& permToken) {
        return admin().run(
            QStringLiteral(
                "SELECT r_permissionlastupdatedate FROM updapppermissionobject(appobjectid => %1, appgroupid => %2, userdescription => %3, "
                "allow => %4, objectupdatedate => %5, permissionupdatedate => %6)")
                .arg(object, technicians, lit(description))
                .arg(allow)
                .arg(lit(objToken), permToken.isNull() ? QStringLiteral("NULL") : lit(permToken)));
    };
    const QString object0 = one(objectToken);

    // A row for the Technicians is made: it had none.
    const Result made = store(QStringLiteral("Service Request Settings window: OK"), 1, object0, {});
    ASSERT_EQ(made.state, QString()) << made;
    // The token that was returned must be the stored one, or the caller's next change would be
    // refused as stale.
    EXPECT_EQ(one(stored), QStringLiteral("true|") + made.rows.value(0));
    EXPECT_EQ(one(objectToken), object0); // the description did not change
    // The object token is still good, but the row exists now. NULL claims that there was none, so
    // it is out of date and the answer 0 isn't stored.
    EXPECT_EQ(store(QStringLiteral("Service Request Settings window: OK"), 0, object0, {}).state,
              QStringLiteral("TR001"));

    // The description and the answer change together, so both tokens move: object0 and the token
    // in made become stale, which the checks below make use of one at a time.
    const Result changed = store(QStringLiteral("Service requests: OK"), 0, object0, made.rows.value(0));
    ASSERT_EQ(changed.state, QString()) << changed;
    EXPECT_EQ(one(stored), QStringLiteral("false|") + changed.rows.value(0));
    EXPECT_NE(one(objectToken), object0);
    EXPECT_EQ(one(QStringLiteral("SELECT userdescription FROM appobject WHERE appobjectid = %1").arg(object)),
              QStringLiteral("Service requests: OK"));

    // Either token out of date refuses the change.
    EXPECT_EQ(store(QStringLiteral("Service requests: OK"), 1, object0, changed.rows.value(0)).state,
              QStringLiteral("TR001"));
    // The reverse of the check before it: the object token is current and only the permission
    // token is old.
    EXPECT_EQ(store(QStringLiteral("Service requests: OK"), 1, one(objectToken), made.rows.value(0)).state,
              QStringLiteral("TR001"));
    // A row that is gone since it was read is not made again.
    db().exec(QStringLiteral("DELETE FROM apppermission WHERE appgroupid = %1 AND appobjectid = %2")
                  .arg(technicians, object));
    // Here a token is given for a row that no longer exists. Unlike NULL, it says that the caller
    // saw a row, so the routine must refuse instead of inserting a new one.
    EXPECT_EQ(store(QStringLiteral("Service requests: OK"), 1, one(objectToken), changed.rows.value(0)).state,
              QStringLiteral("TR001"));
    EXPECT_EQ(one(stored), QString());
}

// ---- The security windows' lookups ----

struct Lookup {
    std::string name;
    QString type;
    // The number of columns the caller can count on for this type; the types differ in it.
    int columns;
};

void PrintTo(const Lookup& c, std::ostream* os) { *os << c.name; }

class Lookups : public SecurityCases<Lookup> {};

TEST_P(Lookups, HaveTheirColumns) {
    const Lookup& c = GetParam();
    // The types share one call, so the arguments are chosen to suit them all. The clerk's id is
    // the criterion because the clerk has sites of its own (MAIN, NORTH) and one left to choose
    // (EAST), so both site lists have a row to return.
    const Result r =
        clerk().cursor(QStringLiteral("retlookupinfo(lookuptype => %1, majorlocid => 'MAIN', criteria => %2, "
                                      "criteria2 => 'WORK_EVENT_FORM', criteria3 => NULL, limitrowcount => 1)")
                           .arg(lit(c.type), lit(userId(logins().clerk))));
    ASSERT_EQ(r.state, QString()) << r;
    EXPECT_EQ(r.columns, c.columns);
    EXPECT_FALSE(r.rows.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Types, Lookups,
                         ::testing::Values(Lookup{"Users", QStringLiteral("appuserlist"), 6},
                                           Lookup{"Groups", QStringLiteral("appgrouplist"), 2},
                                           Lookup{"SitesToChooseFrom", QStringLiteral("availablelocations"), 2},
                                           Lookup{"SitesOfTheUser", QStringLiteral("selectedlocations"), 4},
                                           Lookup{"OlderTypesKeepThreeColumns", QStringLiteral("MajorLocation"), 3}),
                         CaseName());

TEST_F(Security, TheSitesOfAUserAndThoseLeftToChoose) {
    const QString id = addUser(ours(QStringLiteral("uma")), QStringLiteral("uma-pw"));
    ASSERT_FALSE(id.isEmpty());
    // NORTH is added second and marked as the default, MAIN isn't. The list of chosen sites must
    // then start with NORTH, which neither the order of adding nor the alphabet would give.
    for (const char* site : {"MAIN", "NORTH"})
        ASSERT_EQ(
            admin()
                .run(QStringLiteral(
                         "SELECT * FROM addapplocation(majorlocid => '%1', appuserid => %2, defaultlocation => %3)")
                         .arg(QLatin1String(site), id)
                         .arg(site[0] == 'N' ? 1 : 0))
                .state,
            QString());
    // A limit of 0 must not cut the list: with no user given, three sites are expected. Those are
    // expected in the order EAST, MAIN, NORTH, which by description holds only if case is ignored,
    // since 'east clinic' starts with a small letter.
    auto lookup = [&](const char* type, const QString& criteria) {
        return clerk()
            .cursor(QStringLiteral("retlookupinfo(lookuptype => '%1', criteria => %2, limitrowcount => 0)")
                        .arg(QLatin1String(type), criteria))
            .rows;
    };
    // The closed site is no choice; the default comes first.
    EXPECT_EQ(lookup("availablelocations", lit(id)), QStringList{QStringLiteral("EAST|east clinic")});
    // Each site with its change token.
    EXPECT_EQ(lookup("selectedlocations", lit(id)),
              (QStringList{QStringLiteral("NORTH|North hospital|1|") + one(QStringLiteral(
                                  "SELECT tr_token(lastupdatedate) FROM appuserlocation WHERE appuserid = %1 AND majorlocid = 'NORTH'").arg(id)),
                           QStringLiteral("MAIN|Main hospital|0|") + one(QStringLiteral(
                                  "SELECT tr_token(lastupdatedate) FROM appuserlocation WHERE appuserid = %1 AND majorlocid = 'MAIN'").arg(id))}));
    // A new user has no sites yet.
    EXPECT_EQ(lookup("availablelocations", QStringLiteral("NULL")),
              (QStringList{QStringLiteral("EAST|east clinic"), QStringLiteral("MAIN|Main hospital"),
                           QStringLiteral("NORTH|North hospital")}));
    EXPECT_EQ(lookup("selectedlocations", QStringLiteral("NULL")), QStringList());

    // Other tests add users to the same table, so the list isn't compared as a whole. Two rows of
    // the fixture are built in full and then looked for.
    const QStringList users = lookup("appuserlist", QStringLiteral("NULL"));
    const QString technicians = groupId(QStringLiteral("Technicians"));
    const QString clerkRow = userId(logins().clerk) + QLatin1Char('|') + technicians + QStringLiteral("|Carla|Clerk|") +
                             logins().clerk + QStringLiteral("|Technicians");
    const QString colleagueRow = userId(ours(QStringLiteral("colleague"))) + QLatin1Char('|') + technicians +
                                 QStringLiteral("|Colin|Colleague|") + ours(QStringLiteral("colleague")) +
                                 QStringLiteral("|Technicians");
    // By last name: Clerk before Colleague.
    EXPECT_LT(users.indexOf(clerkRow), users.indexOf(colleagueRow));
    // indexOf() gives -1 for a row that isn't there, and -1 would satisfy the comparison above.
    // This check makes sure that the clerk's row was found.
    EXPECT_GE(users.indexOf(clerkRow), 0);
    // Only the first group is compared, because other tests may have added groups that follow it.
    EXPECT_EQ(lookup("appgrouplist", QStringLiteral("NULL")).mid(0, 1),
              QStringList{QStringLiteral("1|Administrators")});
}

} // namespace
