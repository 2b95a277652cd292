// The permission check, the user and user-location records and the
// privileged connection against the real database: what the user is told,
// when the administrator's password is asked for, and how the database
// logins follow the user rows.

#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/modOdbc.h"
#include "common/modPermission.h"
#include "common/modPrivileged.h"
#include "shell/clsAppGroup.h"
#include "shell/clsAppLocation.h"
#include "shell/clsAppUser.h"
#include "shell/clsTROwner.h"

#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <utility>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// Drives the user, location and group records against a live PostgreSQL server and checks the
// outcome in the record, in the tables and roles, and in the recorded prompts. The Security
// fixture loads shared rows once and resets the connection settings, the administrator login and
// the prompts before each test. A test then supplies the administrator's password through the
// global or as a queued answer, and uses logOnAs to change whose login the ordinary statements run
// under. Rows and logins stay after a test, so new tests need login names of their own. The
// call-text tests use no fixture and compare the generated parameters.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// The apostrophe makes a missing escape show up wherever this password is put into quoted text.
const QString kAdminPassword = QStringLiteral("Adm1n'pw");

// Logins are cluster-wide: each carries this program's database name.
QString login(const char* name) { return db().name() + QLatin1Char('_') + QLatin1String(name); }

// Opens a real connection, so the result depends on the password as well as on the role's right to
// log in. The role is lowered because the server holds these names in lower case, as roleState
// also assumes.
bool canConnect(const QString& role, const QString& password) {
    // Inside a quoted conninfo value an apostrophe is written with a backslash: Nurse'pw1 is sent
    // as Nurse\'pw1. The arg call with several values fills all places in one pass, so a "%1"
    // inside a password would not be replaced.
    const QByteArray conninfo = QStringLiteral("host='%1' port='%2' dbname='%3' user='%4' password='%5' connect_timeout=10")
                                    .arg(db().host(), db().port(), db().name(), role.toLower(),
                                         QString(password).replace(QLatin1Char('\''), QLatin1String("\\'")))
                                    .toUtf8();
    PGconn* conn = PQconnectdb(conninfo.constData());
    const bool ok = PQstatus(conn) == CONNECTION_OK;
    // libpq hands back a connection object even when the attempt failed, and that has to be
    // released too.
    PQfinish(conn);
    return ok;
}

// Gives two flags in one text: whether the role may log in, and whether it belongs to
// tandrel_user. "true,true" is a working login, "false,true" a disabled one that kept its
// membership, and "none" means there is no such role.
QString roleState(const QString& role) {
    const QStringList rows = db().query(
        QStringLiteral("SELECT rolcanlogin::text || ',' || pg_has_role(oid, 'tandrel_user', 'MEMBER')::text FROM pg_roles "
                       "WHERE rolname = '%1'")
            .arg(role.toLower()));
    return rows.isEmpty() ? QStringLiteral("none") : rows.first();
}

class Security : public ::testing::Test {
protected:
    // Run once, for whichever of the suites comes first.
    static void SetUpTestSuite() {
        // PermissionCheck inherits this function, so googletest calls it once more for that suite,
        // and the plain inserts would then add the rows twice. The flag is set before the inserts
        // run, so a load that fails is not tried again.
        static bool loaded = false;
        if (std::exchange(loaded, true))
            return;
        // The permission rows take the result of the comparison as their allow value: true for
        // frmTestAllowed, false for frmTestRefused. frmTestMissing is left out on purpose by the
        // WHERE clause, which gives the check its third state, an object known to the program but
        // without a row for the group.
        db().exec(QStringLiteral(R"sql(
            INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Main hospital'), ('NORTH', 'North hospital'),
                                                             ('0100', 'Clinic 0100');
            INSERT INTO appgroup (groupname) VALUES ('Clerks');
            INSERT INTO appobject (objectname, userdescription) VALUES
                ('frmTestAllowed', 'Allowed window'), ('frmTestRefused', 'Refused window'),
                ('frmTestMissing', 'Window without a row');
            INSERT INTO apppermission (appgroupid, appobjectid, allow)
                SELECT g.appgroupid, o.appobjectid, o.objectname = 'frmTestAllowed'
                  FROM appgroup g, appobject o
                 WHERE g.groupname = 'Clerks' AND o.objectname IN ('frmTestAllowed', 'frmTestRefused');
        )sql"));
        db().createLogin(QStringLiteral("tradmin"), kAdminPassword, true);
    }

    void SetUp() override {
        // Tests overwrite OdbcConnectionInfo, one of them even its ServerName, so the settings are
        // restored before each test and not after it.
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        SetSecurityAdmin(login("tradmin"));
        prompts().clear();
    }

    // The number is given out by the database, so it is looked up by name. The row from
    // SetUpTestSuite must exist, since first() may not be called on an empty list.
    static int clerksGroup() { return db().query(QStringLiteral("SELECT appgroupid FROM appgroup WHERE groupname = 'Clerks'")).first().toInt(); }

    // A user added through the record, the administrator's password already
    // given.
    static clsAppUser addUser(const char* name, const QString& password, int group = 1) {
        // With the password already in the global, Add asks nothing, and tests that count prompts
        // afterwards start from a clean list.
        gSecurityAdminPassword = kAdminPassword;
        clsAppUser user;
        user.FirstName = QStringLiteral("Nora");
        // The apostrophe takes the literal quoting through a real round trip; the life-cycle test
        // reads the name back.
        user.LastName = QStringLiteral("O'Neill");
        user.LoginName = login(name);
        user.Password = password;
        user.AppGroupID = group;
        // A failed Add marks the test as failed but does not stop it; the caller then gets the
        // record in whatever state Add left it.
        EXPECT_NO_THROW(user.Add());
        return user;
    }

    // Returns 0 when nothing was thrown. The source and description are written only when a
    // TandrelError arrives, so after a success they still hold their earlier text. Other exception
    // types pass through and fail the test.
    static long errorNumber(const std::function<void()>& operation, QString* source = nullptr,
                            QString* description = nullptr) {
        try {
            operation();
        } catch (const TandrelError& e) {
            if (source)
                *source = e.source();
            if (description)
                *description = e.description();
            return e.number();
        }
        return 0;
    }

    // Changes only the stored logon and opens nothing, so a wrong password shows up at the next
    // statement and not here.
    static void logOnAs(const QString& name, const QString& password, int group) {
        OdbcConnectionInfo.LoginName = name;
        OdbcConnectionInfo.Password = password;
        OdbcConnectionInfo.AppGroupID = group;
    }
};

// ---- The permission check ----

struct PermissionCase {
    // Keep to letters, digits and underscores: googletest accepts nothing else in the name of a
    // parameterized case.
    std::string name;
    const char* object;
    bool allowed;
};

// Security already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PermissionCheck : public Security, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(PermissionCheck, AnswersAndTellsTheUserOnlyWhenRefused) {
    OdbcConnectionInfo.AppGroupID = clerksGroup();
    EXPECT_EQ(HasPermission(QLatin1String(GetParam().object)), GetParam().allowed);
    const auto& shown = prompts().recorded();
    if (GetParam().allowed) {
        EXPECT_TRUE(shown.isEmpty());
        return;
    }
    // A denying row, a missing row and an unknown object must all look the same to the user: one
    // box with the same text.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).text, QStringLiteral("The current user is not allowed access to this feature."));
    EXPECT_EQ(shown.at(0).title, QStringLiteral("Tandrel32"));
    EXPECT_EQ(shown.at(0).icon, MsgIcon::Information);
    EXPECT_EQ(shown.at(0).buttons, MsgButtons::Ok);
}

INSTANTIATE_TEST_SUITE_P(Objects, PermissionCheck,
                         ::testing::Values(PermissionCase{"allowed", "frmTestAllowed", true},
                                           PermissionCase{"refused", "frmTestRefused", false},
                                           PermissionCase{"no_row_for_the_group", "frmTestMissing", false},
                                           PermissionCase{"unknown_object", "frmNeverSeen.cmdApply", false}),
                         tandrel::test::CaseName());

TEST_F(Security, AnUnknownObjectIsRegisteredForTheAdministratorsToGrant) {
    OdbcConnectionInfo.AppGroupID = clerksGroup();
    // The answer is ignored here, because the point is the side effect: asking about an unknown
    // name adds it to appobject, where it can later be granted.
    HasPermission(QStringLiteral("frmBrandNew.cmdApply"));
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM appobject WHERE objectname = 'frmBrandNew.cmdApply'")),
              QStringList{QStringLiteral("1")});
}

TEST_F(Security, AnUnreachableDatabaseIsShownInTheSameBox) {
    OdbcConnectionInfo.AppGroupID = clerksGroup();
    // A leading slash means a local socket folder, so the open fails at once without a name lookup
    // or a network wait.
    OdbcConnectionInfo.ServerName = QStringLiteral("/nonexistent/socket/folder");
    EXPECT_FALSE(HasPermission(QStringLiteral("frmTestAllowed")));
    const auto& shown = prompts().recorded();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).title, QStringLiteral("Tandrel32"));
    EXPECT_EQ(shown.at(0).icon, MsgIcon::Information);
    EXPECT_FALSE(shown.at(0).text.isEmpty());
    // The box has the same title and icon as a refusal, so only the text can tell the user that
    // the check itself failed. The answer is still false: when the database cannot be asked,
    // nothing is allowed.
    EXPECT_NE(shown.at(0).text, QStringLiteral("The current user is not allowed access to this feature."));
}

// ---- The privileged connection's password ----

TEST_F(Security, TheAdministratorPasswordIsAskedOnceAndForgottenAfterAFailedOpen) {
    prompts().queueInput(QStringLiteral("wrong"));
    clsAppUser first;
    first.LoginName = login("prompted");
    first.Password = QStringLiteral("Pw-1");
    first.AppGroupID = 1;
    QString source;
    // Only "not zero" is required, because the number belongs to the failed open and not to a rule
    // of the class.
    EXPECT_NE(errorNumber([&] { first.Add(); }, &source), 0);
    EXPECT_EQ(source, QStringLiteral("clsAppUser.Add"));
    // If the wrong password stayed in the global, the next attempt would use it again without
    // asking, and the user could never correct it.
    EXPECT_TRUE(gSecurityAdminPassword.isEmpty());
    EXPECT_EQ(roleState(first.LoginName), QStringLiteral("none"));

    prompts().queueInput(kAdminPassword);
    // The same record is used again, so a failed Add must leave it fit for another try.
    EXPECT_TRUE(first.Add());
    clsAppUser third;
    third.LoginName = login("prompted2");
    third.Password = QStringLiteral("Pw-2");
    third.AppGroupID = 1;
    EXPECT_TRUE(third.Add());  // a new record: its own connection, no new question
    // One question for the wrong password and one for the right one; the third Add finds the
    // password still in the global.
    EXPECT_EQ(prompts().recorded().size(), 2);
    for (const PromptRecord& p : prompts().recorded())
        EXPECT_TRUE(p.password);
}

TEST_F(Security, WithoutAnAdministratorLoginNothingIsAttempted) {
    SetSecurityAdmin({});
    // The record has no password and no group either, so this also shows that the missing
    // administrator login is reported before anything else about the record.
    clsAppUser user;
    user.LoginName = login("nobody");
    QString description;
    EXPECT_EQ(errorNumber([&] { user.Add(); }, nullptr, &description), kErrSecurityAdmin);
    EXPECT_EQ(description, QStringLiteral("Security Admin Login not found."));
    clsAppLocation location;
    location.MajorlocID = QStringLiteral("MAIN");
    EXPECT_EQ(errorNumber([&] { location.Add(); }, nullptr, &description), kErrSecurityAdmin);
    // The check has to come before the password question; otherwise the user would type a password
    // that cannot be used.
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

// ---- Users and their logins ----

TEST_F(Security, AUserAddedChangedDisabledAndDeletedTakesItsLoginAlong) {
    clsAppUser user = addUser("nurse", QStringLiteral("Nurse'pw1"));
    EXPECT_GT(user.AppUserID, 1);
    // This is the change token that later saves and deletes send back, so Add must fill it in
    // without a separate Load.
    EXPECT_FALSE(user.LastUpdateDate.isEmpty());
    EXPECT_EQ(roleState(user.LoginName), QStringLiteral("true,true"));
    EXPECT_TRUE(canConnect(user.LoginName, QStringLiteral("Nurse'pw1")));
    // Logins are compared in lower case, but passwords keep their case, so the upper-case spelling
    // must fail.
    EXPECT_FALSE(canConnect(user.LoginName, QStringLiteral("NURSE'PW1")));
    // No password is stored in a form that gives it back.
    EXPECT_TRUE(db().query(QStringLiteral("SELECT count(*) FROM appuser WHERE passwordhash LIKE '%Nurse%'")).first() ==
                QStringLiteral("0"));

    clsAppUser loaded;
    loaded.AppUserID = user.AppUserID;
    ASSERT_TRUE(loaded.Load(true));
    EXPECT_EQ(loaded.LoginName, user.LoginName);
    EXPECT_EQ(loaded.LastName, QStringLiteral("O'Neill"));
    // Load cannot give a password back, and an empty one means "leave it as it is" at the next
    // Save.
    EXPECT_TRUE(loaded.Password.isEmpty());
    EXPECT_FALSE(loaded.Disabled);

    loaded.Disabled = true;
    EXPECT_TRUE(loaded.Save());
    // Disabling takes away the right to log in but keeps the role and its membership, so enabling
    // it below needs no new role.
    EXPECT_EQ(roleState(user.LoginName), QStringLiteral("false,true"));
    EXPECT_FALSE(canConnect(user.LoginName, QStringLiteral("Nurse'pw1")));

    loaded.Disabled = false;
    // Enabling and a new password go through one Save, and both must reach the role.
    loaded.Password = QStringLiteral("Second#2");
    EXPECT_TRUE(loaded.Save());
    EXPECT_TRUE(canConnect(user.LoginName, QStringLiteral("Second#2")));

    loaded.LoginName = login("nurse_renamed");
    loaded.Password.clear();  // unchanged
    EXPECT_TRUE(loaded.Save());
    // user is a separate object and still holds the old name, which is why it can be used to see
    // that the renamed role left nothing behind under it.
    EXPECT_EQ(roleState(user.LoginName), QStringLiteral("none"));
    EXPECT_TRUE(canConnect(loaded.LoginName, QStringLiteral("Second#2")));

    EXPECT_TRUE(loaded.Delete());
    EXPECT_EQ(roleState(loaded.LoginName), QStringLiteral("none"));
    clsTROwner owner;
    owner.LoginName = loaded.LoginName;
    // Looks up the row itself, since roleState proves only that the role is gone.
    EXPECT_FALSE(owner.LoadByLoginname(true));
}

TEST_F(Security, NeitherTheCallersLoginNorTheAdministratorsIsDeletedAndEachIsNamedRight) {
    clsAppUser caller = addUser("caller", QStringLiteral("Pw-caller"));
    // The fixture creates the administrator as a database login only, so a user row is put in
    // directly; without it LoadByLoginname would find nothing to delete.
    db().exec(QStringLiteral("INSERT INTO appuser (firstname, lastname, loginname, appgroupid) "
                             "VALUES ('Sec', 'Admin', '%1', 1)").arg(login("tradmin")));
    logOnAs(caller.LoginName, QStringLiteral("Pw-caller"), 1);
    struct Case {
        const char* what;
        QString login;
        QString refusal;
    };
    const Case cases[] = {
        {"the caller's own user", caller.LoginName, QStringLiteral("The login you are using cannot be deleted.")},
        {"the security administrator's user", login("tradmin"),
         QStringLiteral("The login %1 makes this change as the security administrator and cannot be deleted.")
             .arg(login("tradmin"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsAppUser user;
        user.LoginName = c.login;
        // Delete works on a loaded record, so the refusal comes from the rule being tested and not
        // from a missing number or change token.
        ASSERT_TRUE(user.LoadByLoginname(true));
        QString description;
        EXPECT_EQ(errorNumber([&] { user.Delete(); }, nullptr, &description), 50002);
        EXPECT_EQ(description, c.refusal);
        // The refusal must leave the database role in place, not only report an error.
        EXPECT_NE(roleState(c.login), QStringLiteral("none"));
    }
    // Any other login goes.
    clsAppUser other = addUser("deletable", QStringLiteral("Pw-del"));
    EXPECT_TRUE(other.Delete());
    EXPECT_EQ(roleState(other.LoginName), QStringLiteral("none"));
}

TEST_F(Security, AChangeOfARowSomeoneElseChangedIsRefused) {
    clsAppUser user = addUser("stale", QStringLiteral("Pw-stale"));
    clsAppUser mine, theirs;
    // Both copies read the same change token. The save of theirs moves the row on to a new one, so
    // mine sends an outdated token and gets 50001.
    mine.AppUserID = theirs.AppUserID = user.AppUserID;
    ASSERT_TRUE(mine.Load(true));
    ASSERT_TRUE(theirs.Load(true));
    theirs.FirstName = QStringLiteral("Changed");
    EXPECT_TRUE(theirs.Save());
    mine.FirstName = QStringLiteral("Mine");
    QString source;
    EXPECT_EQ(errorNumber([&] { mine.Save(); }, &source), 50001);
    EXPECT_EQ(source, QStringLiteral("clsAppUser.Save"));
    // A fresh read shows that the refused save wrote nothing over "Changed".
    clsAppUser reread;
    reread.AppUserID = user.AppUserID;
    reread.Load(true);
    EXPECT_EQ(reread.FirstName, QStringLiteral("Changed"));
}

TEST_F(Security, ChangingOnesOwnPasswordIsUsedByTheFollowingStatements) {
    clsAppUser user = addUser("self", QStringLiteral("Before-1"));
    logOnAs(user.LoginName, QStringLiteral("Before-1"), 1);
    clsAppUser own;
    own.LoginName = user.LoginName;
    ASSERT_TRUE(own.LoadByLoginname(true));
    own.Password = QStringLiteral("After-2");
    EXPECT_TRUE(own.Save());
    // Later statements connect with this stored password, so leaving "Before-1" in it would lock
    // users out of their own session right after the change.
    EXPECT_EQ(OdbcConnectionInfo.Password, QStringLiteral("After-2"));
    clsTROwner check;
    check.LoginName = user.LoginName;
    // Runs a real statement under the new password, which comparing the stored text alone would
    // not prove.
    EXPECT_TRUE(check.LoadByLoginname(true));
    EXPECT_TRUE(prompts().recorded().isEmpty());

    // Another user's record leaves the logon alone.
    clsAppUser other = addUser("other", QStringLiteral("Other-1"));
    // The record is saved straight after Add without a Load, which works only because Add filled
    // in its number and change token.
    other.Password = QStringLiteral("Other-2");
    EXPECT_TRUE(other.Save());
    EXPECT_EQ(OdbcConnectionInfo.Password, QStringLiteral("After-2"));
}

TEST_F(Security, TheUserListsComeBackAsColumnsAndRows) {
    addUser("listed", QStringLiteral("Pw-listed"), clerksGroup());
    clsAppUser record;
    // The outer index is the column and the inner one the row: users.at(4).at(row) is a login, and
    // the same row in columns 1 and 5 gives the group's number and name.
    const UserTextArray users = record.GetUserList(true, false);
    ASSERT_EQ(users.size(), 6);
    // The list also holds users left by other tests, so the row is found by login and not by
    // position.
    const qsizetype row = users.at(4).indexOf(login("listed"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(users.at(1).at(row), QString::number(clerksGroup()));
    EXPECT_EQ(users.at(5).at(row), QStringLiteral("Clerks"));
    const UserTextArray groups = record.GetGroupList(true, false);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_TRUE(groups.at(1).contains(QStringLiteral("Administrators")));
}

// ---- User locations ----

TEST_F(Security, OneDefaultLocationPerUserMarkedUnderTheUsersOwnLogin) {
    clsAppUser user = addUser("located", QStringLiteral("Pw-loc"));
    for (const char* site : {"MAIN", "NORTH", "0100"}) {
        clsAppLocation location;
        location.MajorlocID = QLatin1String(site);
        location.AppUserID = user.AppUserID;
        ASSERT_TRUE(location.Add()) << site;
        EXPECT_FALSE(location.LastUpdateDate.isEmpty());
    }
    user.Load(true);
    EXPECT_EQ(user.SelectedLocations.size(), 3);
    // Each row: code, name, default flag and the assignment's change token.
    auto rowOf = [&user](const char* site) {
        // Reads user.SelectedLocations as it is at the moment of the call, so the list has to be
        // reloaded before a fresh token is taken from it.
        for (const QString& row : user.SelectedLocations)
            if (row.section(QLatin1Char('\t'), 0, 0) == QLatin1String(site))
                return row.split(QLatin1Char('\t'));
        // For a site that is not in the list, value() on this empty result gives an empty text, so
        // the expectation fails instead of reading out of range.
        return QStringList();
    };
    EXPECT_EQ(rowOf("0100").mid(0, 3), (QStringList{QStringLiteral("0100"), QStringLiteral("Clinic 0100"), QStringLiteral("0")}));
    EXPECT_FALSE(rowOf("0100").value(3).isEmpty());

    logOnAs(user.LoginName, QStringLiteral("Pw-loc"), 1);
    auto markDefault = [&](const char* site, const QString& token) {
        clsAppLocation mark;
        mark.MajorlocID = QLatin1String(site);
        mark.AppUserID = user.AppUserID;
        mark.DefaultLocation = 1;
        mark.SettingOwnLocation = true;
        mark.LastUpdateDate = token;
        // Save takes this flag by reference. It goes in as false and comes back true, both when
        // the marking succeeds and when it is refused, so a variable has to be passed.
        bool showErrors = false;
        const bool saved = mark.Save(showErrors);
        EXPECT_TRUE(showErrors);
        return saved;
    };
    // Kept from before the first marking. That marking changes the row, so the same text serves
    // further down as the outdated token of a second window.
    const QString mainToken = rowOf("MAIN").value(3);
    EXPECT_TRUE(markDefault("MAIN", mainToken));
    user.LoadSelectedLocations(true, false);
    EXPECT_TRUE(markDefault("NORTH", rowOf("NORTH").value(3)));
    // The tokens and flags in the list are from before the marking, so it is read again before the
    // result is checked.
    user.LoadSelectedLocations(true, false);
    EXPECT_EQ(rowOf("NORTH").value(2), QStringLiteral("1"));
    // The default location is listed first, ahead of the order of codes: NORTH comes before 0100
    // and MAIN.
    EXPECT_EQ(user.SelectedLocations.first().section(QLatin1Char('\t'), 0, 0), QStringLiteral("NORTH"));
    // The pattern skips two tab-separated fields and wants "1" in the third. Exactly one match
    // means that marking NORTH also took the flag from MAIN.
    EXPECT_EQ(user.SelectedLocations.filter(QRegularExpression(QStringLiteral("^[^\t]*\t[^\t]*\t1\t"))).size(), 1);

    // A second window that read the rows before: its marking is refused,
    // and so is one that sends no token at all.
    prompts().clear();
    EXPECT_FALSE(markDefault("MAIN", mainToken));
    // An empty token must count as a mismatch and not as a wish to skip the check.
    EXPECT_FALSE(markDefault("MAIN", QString()));
    ASSERT_EQ(prompts().recorded().size(), 2);
    EXPECT_EQ(prompts().recorded().first().text,
              QStringLiteral("The record was changed by another user since it was read.  [ Error 50001 ]"));
    user.LoadSelectedLocations(true, false);
    EXPECT_EQ(rowOf("NORTH").value(2), QStringLiteral("1"));
    prompts().clear();

    // Someone else's default is not the user's to mark; the database says
    // so in the database message box even when the caller asked for silence.
    clsAppUser other = addUser("otherloc", QStringLiteral("Pw-other"));
    clsAppLocation assign;
    assign.MajorlocID = QStringLiteral("MAIN");
    assign.AppUserID = other.AppUserID;
    // The other user really has this location, so the refusal below is about whose row it is and
    // not about a missing one.
    ASSERT_TRUE(assign.Add());
    logOnAs(user.LoginName, QStringLiteral("Pw-loc"), 1);
    clsAppLocation intrude;
    intrude.MajorlocID = QStringLiteral("MAIN");
    intrude.AppUserID = other.AppUserID;
    intrude.DefaultLocation = 1;
    intrude.SettingOwnLocation = true;
    bool silent = false;
    EXPECT_FALSE(intrude.Save(silent));
    ASSERT_FALSE(prompts().recorded().isEmpty());
    // No token was sent either, yet the message is about permission, so ownership is what the user
    // hears of.
    EXPECT_TRUE(prompts().recorded().last().text.contains(QStringLiteral("not allowed")));

    clsAppLocation withdraw;
    withdraw.MajorlocID = QStringLiteral("0100");
    withdraw.AppUserID = user.AppUserID;
    EXPECT_NE(errorNumber([&] { withdraw.Delete(); }), 0) << "a withdrawal without the row's token is refused";
    user.LoadSelectedLocations(true, false);
    // The refused withdrawal left the row in place, so its current token can be read and sent with
    // the same record.
    withdraw.LastUpdateDate = rowOf("0100").value(3);
    EXPECT_TRUE(withdraw.Delete());
    user.LoadAvailableLocations(true, false);
    // A withdrawn location returns to the available ones, whose rows carry only code and name,
    // without flag and token.
    EXPECT_TRUE(user.AvailableLocations.contains(QStringLiteral("0100\tClinic 0100")));
}

TEST_F(Security, APlainUserCallingASecurityRoutineDirectlyIsRefusedByTheServer) {
    clsAppUser user = addUser("plain", QStringLiteral("Pw-plain"), clerksGroup());
    logOnAs(user.LoginName, QStringLiteral("Pw-plain"), clerksGroup());
    prompts().clear();
    // Goes round the record classes and calls the routine under the user's own login, asking for
    // an administrator. The rule therefore has to hold in the database, whatever the program's
    // windows allow.
    EXPECT_FALSE(OdbcExecute(OdbcConnectionInfo,
                             QStringLiteral("exec addappuser @appuserid= 0, @firstname='X', @lastname='Y', "
                                            "@loginname='%1', @appgroupid=1, @administrator=1, @disabled=0")
                                 .arg(login("sneaky")),
                             true));
    OdbcFreeStatement(OdbcConnectionInfo);
    // The refusal must come before or undo the creation of the role, so no login may remain.
    EXPECT_EQ(roleState(login("sneaky")), QStringLiteral("none"));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_TRUE(prompts().recorded().first().text.contains(QStringLiteral("not allowed")));
}

// ---- Security groups ----

TEST_F(Security, AGroupStartsWithTheCopiedPermissionsAndGoesOnlyWithoutUsers) {
    gSecurityAdminPassword = kAdminPassword;
    clsAppGroup group;
    group.GroupName = QStringLiteral("Night shift");
    // Names the group whose permissions the new one starts with.
    group.GroupProfile = clerksGroup();
    ASSERT_TRUE(group.Add());
    EXPECT_GT(group.AppGroupID, clerksGroup());
    EXPECT_FALSE(group.LastUpdateDate.isEmpty());
    // Joining the boolean to text gives "true" or "false", and ORDER BY 1 fixes the order for the
    // comparison. Only the two rows Clerks has are copied; frmTestMissing has none there and gets
    // none here.
    EXPECT_EQ(db().query(QStringLiteral("SELECT o.objectname || '=' || p.allow FROM apppermission p JOIN appobject o "
                                        "USING (appobjectid) WHERE p.appgroupid = %1 ORDER BY 1")
                             .arg(group.AppGroupID)),
              (QStringList{QStringLiteral("frmTestAllowed=true"), QStringLiteral("frmTestRefused=false")}));

    clsAppGroup loaded;
    loaded.AppGroupID = group.AppGroupID;
    ASSERT_TRUE(loaded.Load(true));
    EXPECT_EQ(loaded.GroupName, QStringLiteral("Night shift"));
    EXPECT_TRUE(loaded.GetGroupList(true, false).value(1).contains(QStringLiteral("Night shift")));

    // A member keeps the group; without members it goes.
    addUser("nightnurse", QStringLiteral("Pw-night"), group.AppGroupID);
    QString source;
    EXPECT_NE(errorNumber([&] { loaded.Delete(); }, &source), 0);
    EXPECT_EQ(source, QStringLiteral("clsAppGroup.Delete"));
    // Moves the member away without touching the appgroup row, so the token in loaded is still
    // current and the same record can be deleted next.
    db().exec(QStringLiteral("UPDATE appuser SET appgroupid = 1 WHERE appgroupid = %1").arg(group.AppGroupID));
    EXPECT_TRUE(loaded.Delete());
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM appgroup WHERE appgroupid = %1").arg(group.AppGroupID)),
              QStringList{QStringLiteral("0")});
}

TEST(GroupParams, SendNullForNoProfileAndTheLoadedZeroAsItIs) {
    OdbcConnectionInfo.LoginName = QStringLiteral("clerk");
    clsAppGroup group;
    group.GroupName = QStringLiteral("O'Hara's team");
    // -1 stands for "no profile" and is sent as NULL, whereas 0 is a value of its own and is sent
    // as 0. The name shows the quoting: O'Hara's team becomes 'O''Hara''s team'.
    group.GroupProfile = -1;
    EXPECT_EQ(group.AppGroupParams(),
              QStringLiteral("@appgroupid= 0, @groupname='O''Hara''s team', @groupprofile=NULL, @lastupdatedate=Null, "
                             "@lastupdateuser=Null, @callerloginname='clerk'"));
    group.GroupProfile = 0;
    EXPECT_TRUE(group.AppGroupParams().contains(QStringLiteral("@groupprofile=0,")));
}

// ---- Call texts ----

struct LocationTextCase {
    std::string name;
    const char* site;
    unsigned char defaultFlag;
    bool own;
    const char* expected;
};

// Uses plain TestWithParam and not Security, since building the text needs only the record and the
// global login.
class LocationParams : public ::testing::TestWithParam<LocationTextCase> {};

TEST_P(LocationParams, AreWrittenByTheLiteralRule) {
    // The caller's name in the text comes from this global and not from the record.
    OdbcConnectionInfo.LoginName = QStringLiteral("clerk");
    clsAppLocation location;
    location.MajorlocID = QLatin1String(GetParam().site);
    location.AppUserID = 7;
    location.DefaultLocation = GetParam().defaultFlag;
    location.SettingOwnLocation = GetParam().own;
    EXPECT_EQ(location.AppLocationParams(), QLatin1String(GetParam().expected));
}

// The texts are compared character by character, including the uneven blanks around the equals
// signs. "0100" must stay quoted, because as a number it would lose its leading zero and name
// another site; O'B becomes 'O''B'.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocationParams,
    ::testing::Values(
        LocationTextCase{"digits_stay_text", "0100", 0, false,
                         "@majorlocid= '0100', @appuserid=7, @defaultlocation =0, @lastupdatedate=Null, "
                         "@lastupdateuser=Null, @callerloginname='clerk', @settingownlocation=0"},
        LocationTextCase{"apostrophe_doubled", "O'B", 0, false,
                         "@majorlocid= 'O''B', @appuserid=7, @defaultlocation =0, @lastupdatedate=Null, "
                         "@lastupdateuser=Null, @callerloginname='clerk', @settingownlocation=0"},
        LocationTextCase{"own_default", "MAIN", 1, true,
                         "@majorlocid= 'MAIN', @appuserid=7, @defaultlocation =1, @lastupdatedate=Null, "
                         "@lastupdateuser=Null, @callerloginname='clerk', @settingownlocation=1"}),
    tandrel::test::CaseName());

TEST(UserParams, CarryNoPasswordOnlyItsOneWayForms) {
    OdbcConnectionInfo.LoginName = QStringLiteral("clerk");
    // Set to a recognizable value so that the check below can tell whether the caller's own
    // password slips into the text.
    OdbcConnectionInfo.Password = QStringLiteral("Clerk-own-pw");
    clsAppUser user;
    user.FirstName = QStringLiteral("Ann");
    user.LoginName = QStringLiteral("ann");
    user.AppGroupID = 3;
    user.Administrator = true;
    // Without a password both password parameters are Null, and an empty LastName is sent as Null
    // too, not as an empty text.
    EXPECT_EQ(user.AppUserParams(),
              QStringLiteral("@appuserid= 0, @firstname='Ann', @lastname=Null, @loginname='ann', "
                             "@encryptedpassword=Null, @password=Null, @appgroupid=3, @administrator=1, @disabled=0, "
                             "@lastupdatedate=Null, @lastupdateuser=Null, @callerloginname='clerk'"));
    user.Password = QStringLiteral("Ann's-pw");
    const QString text = user.AppUserParams();
    EXPECT_FALSE(text.contains(QStringLiteral("Ann's-pw")));
    // A password passed on as a literal would have its apostrophe doubled, so searching for the
    // raw spelling alone would miss it.
    EXPECT_FALSE(text.contains(QStringLiteral("Ann''s-pw")));
    EXPECT_FALSE(text.contains(QStringLiteral("Clerk-own-pw")));
    // Only the start of each value is compared, because both forms contain a salt and the rest
    // depends on it. 4096 is the iteration count in the SCRAM form.
    EXPECT_TRUE(text.contains(QStringLiteral("@encryptedpassword='pbkdf2-sha256$")));
    EXPECT_TRUE(text.contains(QStringLiteral("@password='SCRAM-SHA-256$4096:")));
}

} // namespace
