// The print server's lookup in the database's settings table, connected
// with the server, database, login and password of its own settings file.

#include "TestDatabase.h"
#include "TestSupport.h"
#include "common/TandrelError.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "printserver/clsSetting.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

using namespace tandrel;
using tandrel::spool::clsSetting;
using tandrel::test::TestDatabase;

namespace {

// Looks settings up in a live database table through clsSetting, which connects with the values of
// its own settings file. The rows are inserted once; before each test the test database's values
// go into a settings file in a temporary folder, and getSetting works from what that file holds. A
// lookup also changes the process-wide gOdbcSettings, so the ODBC settings are put back after each
// test.
class SettingLookup : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool made = false;
        // exchange gives the old value: false the first time, true when gtest repeats the suite in
        // one process, where a second insert would double the rows.
        if (std::exchange(made, true))
            return;
        TestDatabase::instance().exec(QStringLiteral(R"sql(
            INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES
                ('Print Server', 'Banner Page', 'Yes'),
                ('Print Server', 'O''Brien''s Tray', 'Tray 2'),
                ('Print Server', 'No Value', NULL);
        )sql"));
    }

    void SetUp() override {
        // The machine folder comes first, since setPassword protects the text with the key kept
        // there.
        SetMachineFolder(machine_.path());
        const TestDatabase& t = TestDatabase::instance();
        settings_.setServer(t.host());
        settings_.setDatabase(t.name());
        settings_.setUserName(t.login());
        settings_.setPassword(t.loginPassword());
        WriteIni(QStringLiteral("Settings"), QStringLiteral("Port"), t.port(), settings_.filePath());
    }
    void TearDown() override {
        SetMachineFolder({});
        TestDatabase::instance().useForOdbc();
    }

    QTemporaryDir program_;
    QTemporaryDir machine_;
    // Built from the path of program_, so it must stay declared below it: members are made in
    // order of declaration.
    clsSetting settings_{program_.path()};
};

// The fallback counts only where no row is found: a row holding NULL gives an empty text although
// x is offered, and a fallback of blanks gives an empty text too.
TEST_F(SettingLookup, GivesTheRowsValueTheDefaultOrNothing) {
    const struct {
        const char* what;
        QString type;
        QString desc;
        QString fallback;
        QString expected;
    } cases[] = {
        {"a row", QStringLiteral("Print Server"), QStringLiteral("Banner Page"), {}, QStringLiteral("Yes")},
        {"letter case and blanks do not count", QStringLiteral(" print server "), QStringLiteral("BANNER PAGE "),
         QStringLiteral("No"), QStringLiteral("Yes")},
        {"apostrophes", QStringLiteral("Print Server"), QStringLiteral("O'Brien's Tray"), {}, QStringLiteral("Tray 2")},
        {"a row without a value", QStringLiteral("Print Server"), QStringLiteral("No Value"), QStringLiteral("x"), {}},
        {"no row, a default", QStringLiteral("Print Server"), QStringLiteral("Missing"), QStringLiteral("Fallback"),
         QStringLiteral("Fallback")},
        {"no row, no default", QStringLiteral("Print Server"), QStringLiteral("Missing"), {}, {}},
        {"no row, a blank default", QStringLiteral("Print Server"), QStringLiteral("Missing"), QStringLiteral("   "), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings_.getSetting(c.type, c.desc, c.fallback), c.expected) << c.what;
}

TEST_F(SettingLookup, ConnectsWithTheFilesValues) {
    // The password of the file, not one the process had before.
    settings_.setPassword(QStringLiteral("not the password"));
    try {
        settings_.getSetting(QStringLiteral("Print Server"), QStringLiteral("Banner Page"));
        FAIL() << "connected with the wrong password";
    } catch (const TandrelError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("clsDatabase.Connect"));
        // The text comes from the database server, which must therefore ask this login for a
        // password; otherwise the lookup would succeed and run into FAIL.
        EXPECT_TRUE(e.description().contains(QStringLiteral("password authentication failed"))) << e.description().toStdString();
    }

    // The port of the file.
    settings_.setPassword(TestDatabase::instance().loginPassword());
    // Spoils the port held by the process: the lookup can only succeed if it first puts the file's
    // port in its place.
    gOdbcSettings.port = QStringLiteral("1");
    EXPECT_EQ(settings_.getSetting(QStringLiteral("Print Server"), QStringLiteral("Banner Page")), QStringLiteral("Yes"));
    EXPECT_EQ(gOdbcSettings.port, TestDatabase::instance().port());
}

} // namespace
