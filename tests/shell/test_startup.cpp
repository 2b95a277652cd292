// Start-up pieces that need no database: the caption, the error box, the row
// limit, one program per desktop, the database and folder a login gets, and
// the connection settings dialog.

#include "TestSupport.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/modPermission.h"
#include "shell/frmDatabaseConnection.h"
#include "shell/frmLogon.h"
#include "shell/frmSplash.h"
#include "shell/modTANDREL.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace tandrel;

namespace {

// Exercises start-up helpers through process-wide globals, temporary folders and a recorded
// message box instead of real user input. PromptService is one shared instance: it keeps what was
// shown and gives out queued answers, so the error box test clears it before counting and the
// question test clears what it leaves behind. The ini tests point the program or machine folder at
// a temporary directory and put it back afterwards. The splash tests switch gStartingUp on and
// off, because that flag decides whether losing the activation or a click elsewhere closes the
// window.
PromptService& prompts() { return PromptService::instance(); }

TEST(Caption, IsBuiltFromItsPiecesAndNamesTheTestDatabaseForTest) {
    gVersion = QStringLiteral("3.6.9");
    gMajorLocID = QStringLiteral("MAIN");
    gMajorLocName = QStringLiteral("Main Campus");
    OdbcConnectionInfo.LoginName = QStringLiteral("JSMITH");
    // The gaps of 10, 20, 3, 12, 3 and 10 blanks are part of the expected text, so a change to one
    // gap fails the comparison.
    const QString expected = QStringLiteral("Tandrel") + QString(10, ' ') + QStringLiteral("v3.6.9") + QString(20, ' ') +
                             QStringLiteral("Location Code:") + QString(3, ' ') + QStringLiteral("MAIN") +
                             QString(12, ' ') + QStringLiteral("User:") + QString(3, ' ') + QStringLiteral("JSMITH") +
                             QString(10, ' ') + QStringLiteral("Main Campus");
    EXPECT_EQ(MainCaption(true), expected);
    // "Test Database" takes the place of the location name only when the login is TEST and the
    // argument is true; with false the same login still ends in "Main Campus".
    OdbcConnectionInfo.LoginName = QStringLiteral("TEST");
    EXPECT_TRUE(MainCaption(true).endsWith(QStringLiteral("TEST") + QString(10, ' ') + QStringLiteral("Test Database")));
    EXPECT_TRUE(MainCaption(false).endsWith(QStringLiteral("Main Campus")));
}

TEST(ErrorBox, ShowsTheNumberWithABlankOrItsSign) {
    prompts().clear();
    ShowErrorBox(91, QStringLiteral("Object variable not set"));
    ShowErrorBox(-2147221504, QStringLiteral("Automation error"));
    const auto& shown = prompts().recorded();
    ASSERT_EQ(shown.size(), 2);
    // A positive number keeps a blank where the minus would stand: 91 gives " 91:", while
    // -2147221504 starts with its sign.
    EXPECT_EQ(shown.at(0).text, QStringLiteral(" 91:  Object variable not set"));
    EXPECT_EQ(shown.at(0).title, QStringLiteral("ERROR IN APPLICATION"));
    EXPECT_EQ(shown.at(0).icon, MsgIcon::Critical);
    EXPECT_EQ(shown.at(1).text, QStringLiteral("-2147221504:  Automation error"));
}

TEST(RowLimit, FallsBackTo100ForAnythingThatIsNoSixteenBitNumber) {
    // Zero and negative limits pass through as they are; 100 replaces only text that is no number
    // or does not fit a short, such as 40000 (above 32767) and -32769 (below -32768). Halves go to
    // the even neighbour, so 12.5 gives 12 and 13.5 gives 14.
    const std::pair<const char*, short> cases[] = {{"250", 250}, {" 40 ", 40}, {"0", 0},      {"-5", -5},
                                                   {"abc", 100}, {"", 100},    {"40000", 100}, {"12.5", 12},
                                                   {"13.5", 14}, {"32767", 32767}, {"-32769", 100}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(RowLimitFromText(QLatin1String(text)), expected) << text;
}

TEST(ScrambleKey, IsTheSettingWhenItIsAnEightBitKeyElseTheDefault) {
    EXPECT_EQ(ScrambleKeyFromText(QStringLiteral(" 90 ")), 90);
    // Zero would fit in eight bits but is refused like 256 and -1.
    for (const char* text : {"", "0", "256", "-1", "abc"})
        EXPECT_EQ(ScrambleKeyFromText(QLatin1String(text)), kDefaultScrambleKey) << text;
}

TEST(SingleInstance, TheSecondProgramOnTheSameDesktopIsRefused) {
    SingleInstance first;
    ASSERT_TRUE(first.isFirst()) << SingleInstance::lockPath().toStdString();
    {
        // A second object in the same process plays the second program. Its scope ends before the
        // last check, because destroying a refused instance must not release the claim the first
        // one holds.
        SingleInstance second;
        EXPECT_FALSE(second.isFirst());
    }
    EXPECT_TRUE(first.isFirst());
}

TEST(SingleInstance, OrvaneIniIsRewrittenByEveryStart) {
    QTemporaryDir machine;
    SetMachineFolder(machine.path());
    RecordProgramVersion();
    // The second call finds the file already there, as a later start does, and must still leave
    // the right version in it.
    RecordProgramVersion();
    const QString orvane = MachineFile(QStringLiteral("Orvane.ini"));
    EXPECT_EQ(ReadIni(QStringLiteral("Version"), QStringLiteral("Tandrel32"), orvane), ProgramVersion());
    EXPECT_FALSE(ReadIni(QStringLiteral("Path"), QStringLiteral("Tandrel32"), orvane).endsWith(QLatin1Char('/')));
    // The temporary directory is deleted when the test returns, so the override must not outlive
    // it.
    SetMachineFolder({});
}

// Gives each test an empty program folder and reads the ini from it before the body runs. A test
// that writes settings and then relies on the globals has to call ReadProgramIni again.
class ProgramIni : public ::testing::Test {
protected:
    QTemporaryDir folder;
    void SetUp() override {
        SetProgramFolder(folder.path());
        ReadProgramIni();
    }
    void TearDown() override { SetProgramFolder({}); }
};

TEST_F(ProgramIni, AMissingSettingsSectionGivesTheDefaultsAndEmptyKeys) {
    EXPECT_EQ(gDatabaseName, QStringLiteral("Tandrel"));
    EXPECT_TRUE(gServerName.isEmpty());
    EXPECT_EQ(gDataSourceName, QStringLiteral("Tandrel"));
    // The raw text is searched because the keys themselves must have been written to the file,
    // even where their value is empty.
    QFile ini(gProgramIni);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Database=")));
    EXPECT_TRUE(text.contains(QStringLiteral("Server=")));
}

TEST_F(ProgramIni, EveryAttemptWorksOutItsDatabaseAfresh) {
    // ReadProgramIni is not called again after this write, so DatabaseFor itself has to pick up
    // the new value.
    WriteIni(QStringLiteral("Settings"), QStringLiteral("Database"), QStringLiteral("Hospital"), gProgramIni);
    EXPECT_EQ(frmLogon::DatabaseFor(QStringLiteral("SA")), QStringLiteral("postgres"));
    EXPECT_EQ(frmLogon::DatabaseFor(QStringLiteral("TEST")), QStringLiteral("Tandrel_Test"));
    // After "test" or "sa", the next user is back in the configured database.
    EXPECT_EQ(frmLogon::DatabaseFor(QStringLiteral("JSMITH")), QStringLiteral("Hospital"));
    // An emptied setting must lead to the default "Tandrel" and not to "Hospital" from the attempt
    // before.
    WriteIni(QStringLiteral("Settings"), QStringLiteral("Database"), QString(), gProgramIni);
    EXPECT_EQ(frmLogon::DatabaseFor(QStringLiteral("JSMITH")), QStringLiteral("Tandrel"));
}

TEST(UserFolder, OnlyAPlainLoginBecomesAFolderName) {
    EXPECT_EQ(frmLogon::UserFolderName(QStringLiteral(" JSMITH ")), QStringLiteral("JSMITH"));
    // ".hidden" holds no slash, yet it gets the "login-" prefix too, so a name starting with a dot
    // is replaced as well as one that would leave the folder.
    for (const char* unsafe : {"..", "../../etc", "A/B", ".hidden"}) {
        const QString name = frmLogon::UserFolderName(QLatin1String(unsafe));
        EXPECT_TRUE(IsPlainFileName(name)) << unsafe;
        EXPECT_FALSE(name.contains(QLatin1Char('/'))) << unsafe;
        EXPECT_TRUE(name.startsWith(QStringLiteral("login-"))) << unsafe;
    }
}

TEST_F(ProgramIni, TheConnectionDialogWritesTheServerAndUnlocksTheDatabaseOnlyForTheAdministrator) {
    WriteIni(QStringLiteral("Settings"), QStringLiteral("Database"), QStringLiteral("Hospital"), gProgramIni);
    WriteIni(QStringLiteral("Settings"), QStringLiteral("AdministratorLogin"), QStringLiteral("TrAdmin"), gProgramIni);
    // Brings the administrator login just written into effect before the first dialog is built.
    ReadProgramIni();
    {
        frmDatabaseConnection clerk(QStringLiteral("jsmith"));
        EXPECT_FALSE(clerk.databaseEditable());
        // A host name is stored in upper case, and Save updates both the ini and gServerName, so
        // no new read is needed.
        clerk.server()->setText(QStringLiteral("dbhost.example"));
        clerk.Save();
        EXPECT_EQ(ReadIni(QStringLiteral("Settings"), QStringLiteral("Server"), gProgramIni), QStringLiteral("DBHOST.EXAMPLE"));
        EXPECT_EQ(ReadIni(QStringLiteral("Settings"), QStringLiteral("Database"), gProgramIni), QStringLiteral("Hospital"));
        EXPECT_EQ(gServerName, QStringLiteral("DBHOST.EXAMPLE"));
    }
    {
        // The login matches "TrAdmin" without regard to case.
        frmDatabaseConnection admin(QStringLiteral("tradmin"));
        EXPECT_TRUE(admin.databaseEditable());
        admin.database()->setText(QString());
        admin.server()->setText(QStringLiteral("/run/postgresql"));
        admin.Save();
        EXPECT_EQ(gDatabaseName, QStringLiteral("Tandrel"));
        EXPECT_EQ(gServerName, QStringLiteral("/run/postgresql"));  // a socket folder keeps its case
    }
    WriteIni(QStringLiteral("Settings"), QStringLiteral("AdministratorLogin"), QString(), gProgramIni);
    // As plain text an empty login equals an empty AdministratorLogin; that match must not unlock
    // the database field.
    frmDatabaseConnection nobody{QString()};
    EXPECT_FALSE(nobody.databaseEditable());
}

TEST(StartupWindow, TheDepotOpensThePartOrderListAndOnlyWithItsExactCode) {
    EXPECT_EQ(StartupWindowName(QStringLiteral("KVPARTS")), QStringLiteral("frmPartOrderList"));
    EXPECT_EQ(StartupWindowName(QStringLiteral("kvparts")), QStringLiteral("frmOpenWorkOrdersList"));
    EXPECT_EQ(StartupWindowName(QStringLiteral("MAIN")), QStringLiteral("frmOpenWorkOrdersList"));
}

TEST(Splash, StandsBackWhileAQuestionIsAsked) {
    // Start-up asks whether to upgrade while the splash is up: the question
    // must not lie under it.
    gStartingUp = true;
    QPointer<frmSplash> splash = frmSplash::showSplash();
    ASSERT_TRUE(splash);
    // An empty optional means the observer was never told of a question, so the comparisons below
    // fail in that case instead of passing on a default false.
    std::optional<bool> shownDuringQuestion;
    std::optional<bool> inFrontDuringQuestion;
    auto stop = PromptService::instance().observe([&](bool prompting) {
        if (prompting) {
            shownDuringQuestion = splash->isVisible();
            inFrontDuringQuestion = splash->keepsInFront();
        }
    });
    PromptService::instance().queueAnswer(MsgResult::No);
    MsgBox(QStringLiteral("Upgrade now?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Upgrade software?"));
    // The observer holds references to this test's locals, so it is removed before they go out of
    // scope.
    stop();
    EXPECT_EQ(shownDuringQuestion, std::optional<bool>(false));
    EXPECT_EQ(inFrontDuringQuestion, std::optional<bool>(false));
    EXPECT_TRUE(splash->isVisible()) << "back once the question is answered";
    EXPECT_TRUE(splash->keepsInFront());
    gStartingUp = false;
    splash->close();
    // processEvents does not carry out deferred deletes when no event loop runs, so they are sent
    // by hand before the next test asks for a splash.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PromptService::instance().clear();
}

// It never takes the activation itself, so start-up's end closes it while
// the main window has the activation, and after start-up (the About box) a
// click anywhere else in the program closes it.
TEST(Splash, ClosesOnceStartUpEndsAndAtTheNextClickElsewhere) {
    QWidget main;
    main.resize(400, 300);
    main.show();
    QApplication::setActiveWindow(&main);
    gStartingUp = true;
    QPointer<frmSplash> splash = frmSplash::showSplash();
    // The main window has the activation, as the window manager gives it.
    QApplication::setActiveWindow(&main);
    QTest::mouseClick(&main, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(splash && splash->isVisible()) << "start-up keeps it";
    gStartingUp = false;
    // The flag is cleared before this call, and the splash must then close although it has no
    // activation to lose.
    frmSplash::StartUpEnded();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!splash || !splash->isVisible());

    // With gStartingUp off, the same window now behaves as the About box.
    QPointer<frmSplash> about = frmSplash::showSplash();
    QApplication::processEvents();
    ASSERT_TRUE(about && about->isVisible());
    QTest::mouseClick(&main, Qt::LeftButton);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!about || !about->isVisible());
}

TEST(Splash, ShowsTheVersionAndOutlivesADeactivationOnlyDuringStartUp) {
    gStartingUp = true;
    QPointer<frmSplash> splash = frmSplash::showSplash();
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->statusText(), QStringLiteral("VERSION  ") + ProgramVersion());
    EXPECT_EQ(frmSplash::showSplash(), splash.data());  // shown again: only brought forward
    // Another window takes the activation.
    auto activateOther = [] {
        auto* other = new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->show();
        QApplication::setActiveWindow(other);
        QApplication::processEvents();
        return other;
    };
    // The splash needs the activation first; otherwise the other window would have nothing to take
    // from it. The same steps run again below with the flag off.
    QApplication::setActiveWindow(splash);
    QWidget* first = activateOther();
    EXPECT_TRUE(splash && splash->isVisible());
    gStartingUp = false;
    QApplication::setActiveWindow(splash);
    QApplication::processEvents();
    QWidget* second = activateOther();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!splash || !splash->isVisible());
    // WA_DeleteOnClose makes closing free these windows, so neither pointer may be used
    // afterwards.
    first->close();
    second->close();
}

} // namespace
