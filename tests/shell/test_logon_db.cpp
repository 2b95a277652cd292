// The logon dialog, the location choice, the script runner and the update
// check against the real database, with scripted prompts; the logon window
// and the main window after a logon are saved as screenshots.

#include "TestDatabase.h"
#include "ModalScript.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/PasswordHash.h"
#include "common/PromptService.h"
#include "common/widgets/VirtualList.h"
#include "common/clsTandrel.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "shell/frmLogon.h"
#include "shell/frmMainMDI.h"
#include "shell/frmSetLoc.h"
#include "shell/modTANDREL.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>
#include <gtest/gtest.h>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// The tests share this one database object, so rows, flags and roles that one test changes are
// still there for the next; a test that alters shared rows has to put them back.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Created at the first call and kept until the process ends, when QTemporaryDir deletes it. The
// ini file, the scripts and the users' folders are written below it, so it has to outlive each
// test.
QTemporaryDir& programFolder() {
    static QTemporaryDir folder;
    return folder;
}

// The images go below the working directory and not into the temporary program folder, so they are
// still there after the run. mkpath also succeeds when the folder exists already.
QString screenshotFolder() {
    const QString folder = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return folder;
}

using tandrel::test::WhenModalOpens;

// Holds the names that createLogin returned, which the tests use instead of the short names passed
// to it. The fields are empty until the suite set-up has run.
struct Logins {
    QString clerk, ghost, offrow, nologin, nolocs, mismatch, nodefault;
};
Logins& logins() {
    static Logins l;
    return l;
}

// The text in extra is spliced in as the end of the VALUES list, so it has to start with a comma:
// ", 1" adds the column disabled with the value 1, and "" leaves both lists at five entries. An
// empty hash becomes an unquoted NULL. Nothing is escaped here, so the arguments may not contain a
// single quote.
void addUserRow(const QString& login, const char* extra = "", const QString& hash = {}) {
    db().exec(QStringLiteral("INSERT INTO appuser (firstname, lastname, loginname, appgroupid, passwordhash%2) "
                             "VALUES ('Test', 'User', '%1', 1, %3%4)")
                  .arg(login, QLatin1String(*extra ? ", disabled" : ""),
                       hash.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + hash + QLatin1Char('\''),
                       QLatin1String(extra)));
}

// The user's number is looked up by the login name within the INSERT itself. Without a matching
// appuser row the SELECT is empty and nothing is inserted, with no error, so addUserRow has to
// come first.
void assign(const QString& login, const char* site, int defaultFlag) {
    db().exec(QStringLiteral("INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation) "
                             "SELECT appuserid, '%2', %3 FROM appuser WHERE loginname = '%1'")
                  .arg(login, QLatin1String(site))
                  .arg(defaultFlag));
}

class Logon : public ::testing::Test {
protected:
    // Run once, for whichever of the suites comes first.
    static void SetUpTestSuite() {
        static bool loaded = false;
        // exchange hands back the old flag while setting it: the first caller gets false and goes
        // on, later ones get true and leave. The derived suites share this function and its
        // static; without the guard the second suite would insert the locations and logins again.
        if (std::exchange(loaded, true))
            return;
        db().exec(QStringLiteral("INSERT INTO majorloc (majorlocid, description) VALUES "
                                 "('MAIN', 'Main hospital'), ('NORTH', 'North hospital')"));
        Logins& l = logins();
        l.clerk = db().createLogin(QStringLiteral("clerk"), QStringLiteral("Clerk-pw1"), false);
        // This login gets no appuser row below: the server knows it, the application does not.
        l.ghost = db().createLogin(QStringLiteral("ghost"), QStringLiteral("Ghost-pw1"), false);
        l.offrow = db().createLogin(QStringLiteral("offrow"), QStringLiteral("Off-pw1"), false);
        l.nologin = db().createLogin(QStringLiteral("nologin"), QStringLiteral("No-pw1"), false);
        l.nolocs = db().createLogin(QStringLiteral("nolocs"), QStringLiteral("Nolocs-pw1"), false);
        l.mismatch = db().createLogin(QStringLiteral("mismatch"), QStringLiteral("Real-pw1"), false);
        l.nodefault = db().createLogin(QStringLiteral("nodefault"), QStringLiteral("Nodef-pw1"), false);
        // The hash is made from the password in capitals, while the server login keeps
        // "Clerk-pw1". A logon that types "Clerk-pw1" has to match both, so the application's
        // comparison cannot depend on the case, whereas the server's does.
        addUserRow(l.clerk, "", AppPasswordHash(QStringLiteral("CLERK-PW1")));
        assign(l.clerk, "MAIN", 0);
        // The default is deliberately not the first location assigned, so a logon that merely took
        // the first row would end up in MAIN and be noticed.
        assign(l.clerk, "NORTH", 1);
        addUserRow(l.offrow, ", 1");
        assign(l.offrow, "MAIN", 1);
        addUserRow(l.nologin);
        assign(l.nologin, "MAIN", 1);
        // The password stays correct and the appuser row stays enabled; only the server turns this
        // login away. That keeps the case apart from offrow, where only the application's row says
        // no.
        db().exec(QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(l.nologin));
        // A row without any assign call, so that the logon gets past the user checks and fails at
        // the choice of location.
        addUserRow(l.nolocs);
        // The server accepts "Real-pw1", but the stored hash belongs to another password, so the
        // refusal can only come from the application's own comparison.
        addUserRow(l.mismatch, "", AppPasswordHash(QStringLiteral("Stale-pw")));
        assign(l.mismatch, "MAIN", 1);
        addUserRow(l.nodefault);
        // Two locations and no default among them: asking for the default cannot settle the
        // choice, and the location dialog has to open.
        assign(l.nodefault, "MAIN", 0);
        assign(l.nodefault, "NORTH", 0);

        // Set before the ini path is built, so that the settings land in the temporary folder and
        // not beside a real installation.
        SetProgramFolder(programFolder().path());
        const QString ini = ProgramFile(QStringLiteral("Tandrel32.ini"));
        WriteIni(QStringLiteral("Settings"), QStringLiteral("Server"), db().host(), ini);
        WriteIni(QStringLiteral("Settings"), QStringLiteral("Port"), db().port(), ini);
        WriteIni(QStringLiteral("Settings"), QStringLiteral("Database"), db().name(), ini);
        WriteIni(QStringLiteral("Settings"), QStringLiteral("AdministratorLogin"), QStringLiteral("TrAdmin"), ini);
        gFacade = std::make_unique<clsTandrel>();
    }

    void SetUp() override {
        // Tests write to the program ini (a logon stores LastLogin, the update check stores a
        // digest), so it is read afresh for each test. Clearing the prompts lets a test count its
        // boxes from zero, and clearing the location shows whether this test's logon set it.
        ReadProgramIni();
        prompts().clear();
        gMajorLocID.clear();
        gMajorLocName.clear();
    }

    // One logon attempt as the dialog's button makes it.
    static bool attempt(frmLogon& dialog, const QString& login, const QString& password, bool useDefault) {
        dialog.login()->setText(login);
        dialog.password()->setText(password);
        // Set explicitly in both directions, so the outcome does not depend on the state in which
        // the dialog opened.
        dialog.useDefaultLocation()->setChecked(useDefault);
        // This call returns only when the whole attempt is over, including a location dialog
        // opened on the way. A test that expects that dialog must register its WhenModalOpens step
        // beforehand.
        dialog.Logon();
        return dialog.loggedOn();
    }

    // The texts come in the order in which they were shown. A file dialog counts as well: in the
    // script runner its record is the second of three.
    static QStringList shownTexts() {
        QStringList texts;
        for (const PromptRecord& p : prompts().recorded())
            texts << p.text;
        return texts;
    }
};

struct RefusalCase {
    std::string name;
    // A pointer to the field and not the name itself, because the case values are built before the
    // suite set-up creates the logins. The test reads the name through it when it runs.
    QString Logins::*login;
    const char* password;
    bool useDefault;
    const char* message;
};

// A refusal of the database server at the connect: its box, in the user's
// words (the server's reason goes to the SQL log).
const char* const kWrongPassword = "The login name or the password is not correct. Please type them again.";

// Logon already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LogonRefused : public Logon, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LogonRefused, ShowsItsMessageAndKeepsTheDialogOpen) {
    frmLogon dialog;
    const QString login = logins().*GetParam().login;
    EXPECT_FALSE(attempt(dialog, login, QLatin1String(GetParam().password), GetParam().useDefault));
    const auto& shown = prompts().recorded();
    // Has to stop the test on a mismatch, since at(0) below needs an entry. The texts joined with
    // a bar show what appeared instead.
    ASSERT_EQ(shown.size(), 1) << shownTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown.at(0).text, QLatin1String(GetParam().message));
    // The server's refusals are the database's boxes; the rest the program's.
    const bool byServer = GetParam().login == &Logins::nologin || GetParam().message == kWrongPassword;
    // byServer compares kWrongPassword as a pointer, not by its text. A new case for a wrong
    // password must therefore name the constant; the same words typed as a literal need not
    // compare equal, and the test would then expect the other title.
    EXPECT_EQ(shown.at(0).title, byServer ? QStringLiteral("Database Message") : QStringLiteral("Tandrel32"));
    EXPECT_EQ(shown.at(0).icon, MsgIcon::Information);
    EXPECT_EQ(dialog.login()->text(), login);  // the fields keep their text
    // Holds for the late refusals too: with a disabled row or a stale hash the server has already
    // accepted the password, and the connection must be gone again afterwards.
    EXPECT_EQ(OdbcConnectionInfo.ConnectionHandle, nullptr);
}

// Each row fails at one point only. "CLERK-PW1" would satisfy the stored hash, so its refusal
// shows that the server is asked with the password exactly as typed. nolocs gets its message
// because the default is requested; with the box unchecked the same user is led to the location
// dialog, which a test of its own covers.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogonRefused,
    ::testing::Values(
        RefusalCase{"wrong_password", &Logins::clerk, "Clerk-pw2", true, kWrongPassword},
        RefusalCase{"password_in_other_case_is_the_servers_to_refuse", &Logins::clerk, "CLERK-PW1", true,
                    kWrongPassword},
        RefusalCase{"unknown_user", &Logins::ghost, "Ghost-pw1", true,
                    "Login does not exist in Tandrel. Please see your system administrator."},
        RefusalCase{"disabled_row", &Logins::offrow, "Off-pw1", true,
                    "Login is disabled. Please see your system administrator."},
        RefusalCase{"disabled_login", &Logins::nologin, "No-pw1", true,
                    "This login may not log on. Please see your system administrator."},
        RefusalCase{"stale_application_password", &Logins::mismatch, "Real-pw1", true,
                    "Application password does not match SQL server password."},
        RefusalCase{"no_locations_with_default", &Logins::nolocs, "Nolocs-pw1", true,
                    "There are no locations assigned to this user. Please see your system administrator."}),
    tandrel::test::CaseName());

TEST_F(Logon, AnEmptyLoginAsksForOneAndDoesNothingElse) {
    frmLogon dialog;
    EXPECT_FALSE(attempt(dialog, QString(), QStringLiteral("x"), false));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("Please select a username first."));
    // This box differs from the refusals above in its title, "Tandrel" and not "Tandrel32", and it
    // has no icon.
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Tandrel"));
    EXPECT_EQ(prompts().recorded().at(0).icon, MsgIcon::None);
}

TEST_F(Logon, TheDefaultLocationIsTakenWithoutAskingAndTheUserGetsPrivateFolders) {
    {
        frmLogon dialog;
        dialog.show();
        // Typed in small letters on purpose: the name kept in the connection data, the ini file
        // and the folder name is expected in capitals all the same.
        dialog.login()->setText(logins().clerk.toLower());
        dialog.grab().save(QDir(screenshotFolder()).filePath(QStringLiteral("frmLogon.png")));
        ASSERT_TRUE(attempt(dialog, logins().clerk.toLower(), QStringLiteral("Clerk-pw1"), true))
            << shownTexts().join(QLatin1Char('|')).toStdString();
    }
    // No box may have appeared, and no step for a modal window was registered either, so the
    // location came from the default flag alone.
    EXPECT_TRUE(prompts().recorded().isEmpty());
    EXPECT_EQ(gMajorLocID, QStringLiteral("NORTH"));
    EXPECT_EQ(gMajorLocName, QStringLiteral("North hospital"));
    EXPECT_EQ(OdbcConnectionInfo.LoginName, logins().clerk.toUpper());
    EXPECT_GT(OdbcConnectionInfo.AppUserID, 0);
    EXPECT_EQ(OdbcConnectionInfo.AppGroupID, 1);

    const QString ini = ProgramFile(QStringLiteral("Tandrel32.ini"));
    EXPECT_EQ(ReadIni(QStringLiteral("Settings"), QStringLiteral("LastLogin"), ini), logins().clerk.toUpper());
    EXPECT_EQ(ReadIni(QStringLiteral("Settings"), QStringLiteral("UseDefaultLocation"), ini), QStringLiteral("1"));
    // The private folder is named after the login in capitals, below the program folder; the
    // user's ini file and the five folders checked next all lie under it.
    const QString base = QDir(ProgramFolder()).filePath(QStringLiteral("Users/") + logins().clerk.toUpper());
    EXPECT_EQ(gUserIni, base + QStringLiteral("/Tandrel32.ini"));
    for (const QString& folder : {gUserDbFolder, gReportsFolder, gImagesFolder, gFilesFolder, gPalmFolder}) {
        EXPECT_TRUE(folder.startsWith(base)) << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        // The mask keeps just the read bits of group and others, and both must be off: mode 0700
        // passes, 0750 fails.
        EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    }

    // The main window after the logon, as start-up captions it.
    gVersion = ProgramVersion();
    frmMainMDI* main = frmMainMDI::instance();
    // The caption is built from the version, the user and the location, so it can only be made
    // once the logon has filled them in.
    main->setWindowTitle(MainCaption(true));
    main->show();
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("North hospital")));
    EXPECT_TRUE(main->windowTitle().contains(QStringLiteral("User:   ") + logins().clerk.toUpper()));
    main->grab().save(QDir(screenshotFolder()).filePath(QStringLiteral("frmMainMDI.png")));
    EXPECT_TRUE(QFileInfo::exists(QDir(screenshotFolder()).filePath(QStringLiteral("frmMainMDI.png"))));
}

TEST_F(Logon, WithoutADefaultTheLocationDialogChoosesAndCanMarkTheDefault) {
    frmLogon dialog;
    // Registered before the attempt, because Logon() does not return while the location dialog is
    // open; this step has to close it from within.
    WhenModalOpens([](QWidget* modal) {
        auto* choice = qobject_cast<frmSetLoc*>(modal);
        // A failing ASSERT leaves only the lambda, not the test around it, but it does prevent the
        // calls through a null pointer below.
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->list()->itemCount(), 2);
        choice->list()->setSelectedIndex(1);
        // Marking the default comes before Select, which ends the dialog with the row chosen at
        // index 1, NORTH.
        choice->SetAsDefault();
        choice->Select();
    });
    ASSERT_TRUE(attempt(dialog, logins().nodefault, QStringLiteral("Nodef-pw1"), true));
    EXPECT_EQ(gMajorLocID, QStringLiteral("NORTH"));
    // Comparing with a list of exactly one entry also proves that MAIN was not marked as well.
    EXPECT_EQ(db().query(QStringLiteral("SELECT l.majorlocid FROM appuserlocation l JOIN appuser u USING (appuserid) "
                                        "WHERE u.loginname = '%1' AND l.defaultlocation = 1")
                             .arg(logins().nodefault)),
              QStringList{QStringLiteral("NORTH")});
    // Puts both flags back to 0, so that the login again has no default if this test is repeated
    // or another one uses it.
    db().exec(QStringLiteral("UPDATE appuserlocation SET defaultlocation = 0 WHERE appuserid = "
                             "(SELECT appuserid FROM appuser WHERE loginname = '%1')")
                  .arg(logins().nodefault));
}

TEST_F(Logon, WithNoLocationsOnlyCancelLeadsOnAndTheLogonFailsSilently) {
    frmLogon dialog;
    WhenModalOpens([](QWidget* modal) {
        auto* choice = qobject_cast<frmSetLoc*>(modal);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->list()->itemCount(), 0);
        // With nothing to select this only brings up the message and leaves the dialog open, which
        // is why Cancel has to follow; otherwise the attempt would never return.
        choice->Select();
        choice->Cancel();
    });
    EXPECT_FALSE(attempt(dialog, logins().nolocs, QStringLiteral("Nolocs-pw1"), false));
    // Exactly one text: after the cancel the logon adds no refusal of its own.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Select a location to proceed.")});
    EXPECT_TRUE(gMajorLocID.isEmpty());
}

TEST_F(Logon, ExitAsksAndGivesUpOnlyOnYes) {
    frmLogon dialog;
    dialog.show();
    // One answer is queued for each Exit call: No must leave the window visible, and the Yes
    // queued next must close it.
    prompts().queueAnswer(MsgResult::No);
    dialog.Exit();
    EXPECT_TRUE(dialog.isVisible());
    prompts().queueAnswer(MsgResult::Yes);
    dialog.Exit();
    EXPECT_FALSE(dialog.loggedOn());
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(prompts().recorded().size(), 2);
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("Do you wish to exit this program?"));
}

// ---- The script runner of the administrator login "sa" ----

struct ScriptCase {
    std::string name;
    const char* script;  // nullptr: the file dialog is cancelled
    const char* report;  // how the last message begins
};

class ScriptRunner : public Logon, public ::testing::WithParamInterface<ScriptCase> {
protected:
    // Hides the function of the same name in Logon, and googletest calls only this one, so the
    // shared set-up has to be called by hand.
    static void SetUpTestSuite() {
        Logon::SetUpTestSuite();
        // CREATE ROLE has no IF NOT EXISTS, hence the DO block; the ALTER then sets the password
        // whether the role is new or left from an earlier run. The doubled quote is SQL escaping:
        // the password is Sa'pw:1, whose quote and colon show that special characters reach the
        // server intact.
        db().exec(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'sa') THEN "
                                 "CREATE ROLE sa LOGIN; END IF; END $$; ALTER ROLE sa LOGIN PASSWORD 'Sa''pw:1'"),
                  QStringLiteral("postgres"));
    }
    static void TearDownTestSuite() {
        OdbcDisconnectAll();
        // A role belongs to the whole server and not to one database, so it would outlast the test
        // database if it were not dropped here.
        db().exec(QStringLiteral("DROP ROLE IF EXISTS sa"), QStringLiteral("postgres"));
    }
};

TEST_P(ScriptRunner, ReportsWhatReallyHappenedAndEndsTheProgram) {
    QString file;
    if (GetParam().script) {
        file = programFolder().filePath(QString::fromStdString(GetParam().name) + QStringLiteral(".sql"));
        // Lives only inside this block: its destructor flushes and closes the file before the
        // runner reads it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(GetParam().script);
    }
    // An empty optional plays the cancelled file dialog, a path plays the chosen file.
    prompts().queueInput(GetParam().script ? std::optional<QString>(file) : std::nullopt);
    frmLogon dialog;
    EXPECT_FALSE(attempt(dialog, QStringLiteral("sa"), QStringLiteral("Sa'pw:1"), false));
    // loggedOn() is false here just as after a refusal; endProgram() is what tells the two apart.
    EXPECT_TRUE(dialog.endProgram());
    const QStringList texts = shownTexts();
    ASSERT_EQ(texts.size(), 3) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts.at(0),
              QStringLiteral("You have logged in as the system administrator.  You can only run SQL scripts from this login.'"));
    EXPECT_EQ(prompts().recorded().at(1).kind, PromptRecord::Kind::OpenFile);
    EXPECT_EQ(prompts().recorded().at(1).title, QStringLiteral("Select SQL Script"));
    // Only the start and the end are compared, so text in between, such as details of an error,
    // may vary.
    EXPECT_TRUE(texts.at(2).startsWith(QLatin1String(GetParam().report))) << texts.at(2).toStdString();
    EXPECT_TRUE(texts.at(2).endsWith(QStringLiteral("Please log in using 'tradmin' for the full functionality of Tandrel")));
    // This login works in the server's postgres database and not in the test database.
    EXPECT_EQ(gDatabaseName, QStringLiteral("postgres"));
}

// For "ran" the expected start runs on into "Please log in", so nothing may stand between the two
// sentences. The failing script names an existing table, which leaves the column as the only cause
// of the error.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptRunner,
                         ::testing::Values(ScriptCase{"cancelled", nullptr, "No script was run."},
                                           ScriptCase{"ran", "SELECT 1;\n", "The script has finished.  Please log in"},
                                           ScriptCase{"failed", "SELECT no_such_column FROM pg_class;\n",
                                                      "The script stopped with an error (exit status 3)"}),
                         tandrel::test::CaseName());

// ---- The update check ----

struct UpdateCase {
    std::string name;
    const char* version;  // nullptr: the running version
    const char* action;
    bool force;
    bool answerYes;
    bool rightDigest;
    QStringList expected;  // the texts shown, in order
    bool ends;
};

const QString kQuestion = QStringLiteral(
    "The system has determined that your software needs to be upgraded to a newer version.  "
    "Please select yes to upgrade now, or no to continue without an upgrade.");
const QString kRestart = QStringLiteral("When the upgrade completes, restart the application");

class UpdateCheck : public Logon, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateCheck, FollowsTheDecisionTable) {
    const UpdateCase& c = GetParam();
    // No logon precedes CheckForUpdate here, so the test itself has to direct the ODBC side to the
    // test database.
    db().useForOdbc();
    gVersion = ProgramVersion();
    const QString update = programFolder().filePath(QStringLiteral("setup.txt"));
    {
        // The inner block closes the file, so that its content is complete on disk before the
        // digest is taken below.
        QFile out(update);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("installer\n");
    }
    const QString stub = programFolder().filePath(QStringLiteral("stub"));
    {
        // A small script that prints the same desktop entry whatever it is asked. It has to be
        // closed before it is used, because Linux refuses to execute a file that is still open for
        // writing.
        QFile out(stub);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("#!/bin/sh\necho editor.desktop\n");
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qputenv("TANDREL_MIME_QUERY", stub.toLocal8Bit());
    // /bin/true does nothing and reports success, so an accepted upgrade counts as opened without
    // any program starting.
    qputenv("TANDREL_OPENER", "/bin/true");
    // Can match no file, since a SHA-256 digest in hex has 64 digits. It also replaces the correct
    // digest a previous case may have left.
    WriteIni(QStringLiteral("Settings"), QStringLiteral("UpdateDigest"), QStringLiteral("00"), gProgramIni);
    if (c.rightDigest) {
        QFile in(update);
        in.open(QIODevice::ReadOnly);
        WriteIni(QStringLiteral("Settings"), QStringLiteral("UpdateDigest"),
                 QString::fromLatin1(QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256).toHex()),
                 gProgramIni);
    }
    // Deleting first leaves exactly one row per setting, whatever an earlier case stored. The
    // version is chosen by testing the pointer: nullptr stores the running version, while "" is
    // stored as an empty version.
    db().exec(QStringLiteral("DELETE FROM setting WHERE settingtype = 'TR' AND settingdesc IN "
                             "('Version', 'TRUpdateFile', 'TRUpdateAction');"
                             "INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                             "('TR', 'Version', '%1'), ('TR', 'TRUpdateFile', '%2'), ('TR', 'TRUpdateAction', '%3')")
                  .arg(c.version ? QString::fromLatin1(c.version) : gVersion, update, QLatin1String(c.action)));
    // A forced check goes ahead without the question, so it gets no answer queued.
    if (!c.force)
        prompts().queueAnswer(c.answerYes ? MsgResult::Yes : MsgResult::No);
    EXPECT_EQ(CheckForUpdate(c.force), c.ends);
    QStringList texts = shownTexts();
    // The verification message continues after its first line, and only that line is compared. The
    // size check keeps the cut away from the question when it is the only text shown.
    if (!c.rightDigest && texts.size() >= 2)
        texts[texts.size() - 1] = texts.last().section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(texts, c.expected);
    qunsetenv("TANDREL_MIME_QUERY");
    qunsetenv("TANDREL_OPENER");
}

TEST_F(Logon, TheSetUpStoresTheBuiltVersionSoThatNoUpgradeIsOffered) {
    db().useForOdbc();
    gVersion = ProgramVersion();
    // Brings about the state of a database that was never given a version; the first check must
    // then ask, and the No lets the program go on.
    db().exec(QStringLiteral("DELETE FROM setting WHERE settingtype = 'TR' AND settingdesc IN ('Version', 'TRUpdateAction')"));
    prompts().queueAnswer(MsgResult::No);
    EXPECT_FALSE(CheckForUpdate(false));
    EXPECT_EQ(shownTexts(), QStringList{kQuestion}) << "a database without the row asks at every logon";

    QProcess setUp;
    // Error output is merged in, so that readAll() in the messages below also shows why the script
    // failed.
    setUp.setProcessChannelMode(QProcess::MergedChannels);
    setUp.start(QStringLiteral(TANDREL_SOURCE_DIR "/db/set-version.sh"), {db().name(), ProgramVersion()});
    // Also false when the script could not be started at all. The limit is 60 seconds.
    ASSERT_TRUE(setUp.waitForFinished(60000));
    ASSERT_EQ(setUp.exitCode(), 0) << setUp.readAll().toStdString();
    // Run twice, it keeps one row.
    setUp.start(QStringLiteral(TANDREL_SOURCE_DIR "/db/set-version.sh"), {db().name(), ProgramVersion()});
    ASSERT_TRUE(setUp.waitForFinished(60000));
    ASSERT_EQ(setUp.exitCode(), 0) << setUp.readAll().toStdString();

    // Without this the question from the first check would still be on record and the check for no
    // texts would fail.
    prompts().clear();
    EXPECT_FALSE(CheckForUpdate(false));
    EXPECT_TRUE(shownTexts().isEmpty());
    // The list must hold a single entry, so this checks the stored value and, after two runs, that
    // there is no second row.
    EXPECT_EQ(db().query(QStringLiteral("SELECT settingvalue FROM setting WHERE settingtype = 'TR' AND settingdesc = 'Version'")),
              QStringList{ProgramVersion()});
}

// Just the first line of the message; the test cuts the shown text down to it before comparing.
const QString kNotVerified = QStringLiteral("The update file did not pass verification, so it was not opened.");

// Versions are compared only if the action allows an offer: "9.9.9" with action 1 or 2 asks, with
// 0 or 3 it stays silent. Force overrides both, so even the same version with action 0 goes
// straight to the restart message. The program ends only after the file was opened: in the last
// row the user says yes, the digest "00" does not match, and the program carries on.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateCheck,
    ::testing::Values(UpdateCase{"same_version", nullptr, "1", false, true, true, {}, false},
                      UpdateCase{"newer_declined", "9.9.9", "1", false, false, true, {kQuestion}, false},
                      UpdateCase{"newer_accepted", "9.9.9", "2", false, true, true, {kQuestion, kRestart}, true},
                      UpdateCase{"empty_version_offered", "", "1", false, false, true, {kQuestion}, false},
                      UpdateCase{"action_0_never_offers", "9.9.9", "0", false, true, true, {}, false},
                      UpdateCase{"action_3_is_0", "9.9.9", "3", false, true, true, {}, false},
                      UpdateCase{"forced_same_version_action_0", nullptr, "0", true, true, true, {kRestart}, true},
                      UpdateCase{"unverified_file_is_not_opened", "9.9.9", "1", false, true, false,
                                 {kQuestion, kNotVerified}, false}),
    tandrel::test::CaseName());

} // namespace
