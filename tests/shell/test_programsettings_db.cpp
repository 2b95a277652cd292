// The program settings window against the real database: searching, the
// value that alone can change, delete, cancel, the options read again after
// a change, the script runner kept to the administrator login, and the
// server's refusal of a setting written by someone the window is not for.

#include "TestDatabase.h"
#include "GridTexts.h"
#include "TestSupport.h"

#include "common/widgets/DataGrid.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/clsTandrel.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "shell/clsProgramSetting.h"
#include "shell/frmProgramSettings.h"
#include "shell/modTANDREL.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// Runs the settings window's commands by method call, key press and grid movement, then compares
// the controls and recorded prompts with the setting table read by direct SQL. The table is
// emptied and filled with the same five rows before each test, and the connection, facade, row
// limit and window are set up again with it. Buttons and fields follow the window's state when
// Tick() runs, so tests call it before they check what is enabled. Answers to prompts are queued
// before the command that asks. A helper object swaps a database function for one that refuses to
// load a single setting, for as long as the object lives.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

QString value(const char* type, const char* name) {
    const QStringList rows = db().query(QStringLiteral("SELECT settingvalue FROM setting WHERE settingtype = '%1' AND settingdesc = '%2'")
                                            .arg(QLatin1String(type), QLatin1String(name)));
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.first();
}

class ProgramSettings : public ::testing::Test {
protected:
    // Made on first use and shared by the whole suite, so an ini entry written by one test is
    // still there for the next unless it is cleared.
    static QTemporaryDir& folder() {
        static QTemporaryDir f;
        return f;
    }
    void SetUp() override {
        db().exec(QStringLiteral(
            "DELETE FROM setting;"
            "INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES ('Option', 'BuildingDisplay', '1'),"
            " ('Option', 'RiskRating', '0'), ('System', 'MaxRowCount', '100'), ('ZTest', 'Alpha', 'a'),"
            " ('ZTest', 'Beta', 'b')"));
        db().useForOdbc();
        OdbcConnectionInfo.AppGroupID = 1;
        SetProgramFolder(folder().path());
        ReadProgramIni();
        // Repeated after ReadProgramIni so that the test connection holds from here on, whatever
        // reading the ini file has set.
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        // The limit is a global that tests lower, to 2 or to 5, so it has to be set back before
        // the next search.
        gMaxRowCount = 100;
        prompts().clear();
        window = std::make_unique<frmProgramSettings>();
        window->Form_Load();
        window->Tick();
    }
    // The program folder is global too; clearing it keeps later suites from working in this one's
    // temporary folder.
    void TearDown() override { SetProgramFolder({}); }

    // The edit as typed; the controls catch up as the state timer ticks.
    void editValue(const QString& text) {
        QLineEdit* field = window->field("fldValue");
        field->setText(text);
        // Qt emits textEdited for typing but not for setText, so the signal is sent by hand to
        // make the change count as the user's.
        emit field->textEdited(text);
        window->Tick();
    }
    std::unique_ptr<frmProgramSettings> window;
};

TEST_F(ProgramSettings, SearchListsWhatBeginsWithTheCriteriaAndSaysWhenTheLimitCutsIt) {
    // The blanks around the criterion are dropped and the rest is taken as a beginning: " ZT "
    // finds ZTest Alpha and ZTest Beta, three grid rows with the header.
    window->field("fldSelCode")->setText(QStringLiteral(" ZT "));
    window->Search();
    window->Tick();
    ASSERT_EQ(window->grid()->rows(), 3);
    EXPECT_EQ(window->mode(), frmProgramSettings::Shown);
    // The search loads the first row found without a click: "a" is Alpha's value.
    EXPECT_EQ(window->field("fldValue")->text(), QStringLiteral("a"));
    EXPECT_TRUE(window->field("fldType")->isReadOnly());
    EXPECT_FALSE(window->field("fldValue")->isReadOnly());
    EXPECT_TRUE(prompts().recorded().isEmpty());

    // The empty criterion below matches all five settings. With a limit of 2 the grid keeps the
    // header and two rows, and the message names the limit.
    gMaxRowCount = 2;
    window->field("fldSelCode")->clear();
    window->Search();
    EXPECT_EQ(window->grid()->rows(), 3);
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("Maximum record count of 2 exceeded.  Please refine your "
                                                              "search criteria to see additional records"));
    prompts().clear();
    window->field("fldSelCode")->setText(QStringLiteral("Nothing"));
    window->Search();
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("No Setting was found which matches the existing criteria."));

    // Types and names are typed as they are stored: blanks and either case.
    window->Tick();
    for (const char* name : {"fldSelCode", "fldSelDesc"}) {
        ASSERT_TRUE(window->field(name)->isEnabled()) << name;
        window->field(name)->clear();
        // keyClicks sends the text key by key through the field's own key handling, which setText
        // would pass by. A field that dropped blanks or changed the case would show here.
        QTest::keyClicks(window->field(name), QStringLiteral("Equipment Screen"));
        EXPECT_EQ(window->field(name)->text(), QStringLiteral("Equipment Screen")) << name;
    }
}

TEST_F(ProgramSettings, TheListShowsEveryTextWhole) {
    // The seeded names are short; this long type in capitals and its long name give the columns
    // something that could be cut off.
    db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                             "('PROCESS WORK ORDER FORM', 'Use Default TimeOnSite', '1')"));
    window->Search();
    ASSERT_GT(window->grid()->rows(), 1);
    EXPECT_EQ(tandrel::test::CutTexts(*window->grid()), QStringList());

    window->Tick();
    window->resize(560, 520);
    // save() does not create folders. mkpath also succeeds when the folder is already there.
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    EXPECT_TRUE(window->grab().save(QDir::current().filePath(QStringLiteral("screenshots/frmProgramSettings.png"))));
}

TEST_F(ProgramSettings, TheFunctionKeysRunTheirCommandsAsTheButtonsDo) {
    window->field("fldSelCode")->setText(QStringLiteral("ZTest"));
    QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    // sendEvent returns after the window has handled the key, so the event can live on the stack
    // and the result can be checked straight away.
    QApplication::sendEvent(window.get(), &f6);
    window->Tick();
    ASSERT_EQ(window->grid()->rows(), 3);
    EXPECT_EQ(window->mode(), frmProgramSettings::Shown);
    EXPECT_EQ(window->field("fldDesc")->text(), QStringLiteral("Alpha"));
    // The delete question comes up while F2 is being handled, so its answer must be waiting by
    // then.
    prompts().queueAnswer(MsgResult::Yes);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &f2);
    EXPECT_EQ(value("ZTest", "Alpha"), QStringLiteral("<none>"));
    EXPECT_EQ(window->field("fldDesc")->text(), QStringLiteral("Beta"));  // the next row is loaded
}

TEST_F(ProgramSettings, AChangedValueIsAppliedAndTheOptionsAreReadAgain) {
    window->field("fldSelCode")->setText(QStringLiteral("System"));
    window->Search();
    window->Tick();
    EXPECT_FALSE(window->button("cmdApply")->isEnabled());
    editValue(QStringLiteral("5"));
    EXPECT_TRUE(window->button("cmdApply")->isEnabled());
    // Searching is held back while a change is unsaved, since a new search would replace the
    // setting being edited.
    EXPECT_FALSE(window->button("cmdSearch")->isEnabled());
    window->Apply();
    EXPECT_EQ(value("System", "MaxRowCount"), QStringLiteral("5"));
    // SetUp put 100 into the global; it becomes 5 because Apply reads the options again after
    // storing the value.
    EXPECT_EQ(gMaxRowCount, 5);
    EXPECT_FALSE(window->changed());
}

TEST_F(ProgramSettings, AChangeSomeoneElseMadeMeanwhileIsNotOverwritten) {
    window->field("fldSelCode")->setText(QStringLiteral("ZTest"));
    window->Search();
    // Two changes in a row from this window: each sends the token the last
    // one gave back.
    for (const QString& text : {QStringLiteral("first"), QStringLiteral("second")}) {
        editValue(text);
        window->Apply();
        EXPECT_FALSE(window->changed()) << qPrintable(text);
        EXPECT_EQ(value("ZTest", "Alpha"), text);
    }
    EXPECT_TRUE(prompts().recorded().isEmpty());

    // Another user changes the setting meanwhile.
    clsProgramSetting theirs;
    // Type and name pick the row for Load. Saving through this second object gives the row a new
    // token, which the window does not know.
    theirs.SettingType = QStringLiteral("ZTest");
    theirs.SettingDesc = QStringLiteral("Alpha");
    ASSERT_TRUE(theirs.Load());
    theirs.SettingValue = QStringLiteral("theirs");
    ASSERT_TRUE(theirs.Save());

    editValue(QStringLiteral("mine"));
    window->Apply();
    EXPECT_TRUE(window->changed()) << "the refused change stays on screen";
    // The window sent its old token, so the other user's value stands.
    EXPECT_EQ(value("ZTest", "Alpha"), QStringLiteral("theirs"));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Database Message"));

    // Cancel reads the stored row again, with its token: the next change goes.
    window->Cancel();
    EXPECT_EQ(window->field("fldValue")->text(), QStringLiteral("theirs"));
    EXPECT_FALSE(window->changed());
    editValue(QStringLiteral("mine after all"));
    window->Apply();
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(value("ZTest", "Alpha"), QStringLiteral("mine after all"));

    // Nor is a deletion of a row changed meanwhile.
    ASSERT_TRUE(theirs.Load());
    // The object was loaded again just above because the window's last Apply changed the token;
    // with the old one this save would be refused itself.
    theirs.SettingValue = QStringLiteral("theirs again");
    ASSERT_TRUE(theirs.Save());
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    // Yes is answered, yet the row stays: Delete sends the window's token as well, and that is out
    // of date by now.
    window->Delete();
    EXPECT_EQ(value("ZTest", "Alpha"), QStringLiteral("theirs again"));
    // The setting stays shown with Apply offered, as after a refused change.
    EXPECT_EQ(window->mode(), frmProgramSettings::Shown);
    // No text was typed since the last Apply; the refused deletion alone makes the window count as
    // changed.
    EXPECT_TRUE(window->changed());
    EXPECT_EQ(window->field("fldDesc")->text(), QStringLiteral("Alpha"));
    window->Tick();
    EXPECT_TRUE(window->button("cmdApply")->isEnabled());
    EXPECT_FALSE(window->button("cmdSearch")->isEnabled());
}

TEST_F(ProgramSettings, MovingAwayFromAChangeAsksAndCancelRestoresTheStoredValue) {
    window->field("fldSelCode")->setText(QStringLiteral("ZTest"));
    window->Search();
    editValue(QStringLiteral("changed"));
    // The question is whether to go on without saving. No puts the selection back on row 1 and
    // keeps the typed text; Yes would load row 2 and give the edit up.
    prompts().queueAnswer(MsgResult::No);
    window->grid()->setRow(2);
    EXPECT_EQ(window->grid()->row(), 1);
    EXPECT_EQ(window->field("fldValue")->text(), QStringLiteral("changed"));
    EXPECT_EQ(prompts().recorded().last().title, QStringLiteral("Save Changes?"));
    window->Cancel();
    EXPECT_EQ(window->field("fldValue")->text(), QStringLiteral("a"));
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(value("ZTest", "Alpha"), QStringLiteral("a"));
}

TEST_F(ProgramSettings, DeleteAsksAndTakesTheRowOut) {
    window->field("fldSelCode")->setText(QStringLiteral("ZTest"));
    window->Search();
    prompts().queueAnswer(MsgResult::Yes);
    // The button takes the focus first, so that the check below shows Delete moving it to the
    // list.
    window->button("cmdDelete")->setFocus();
    window->Delete();
    // The next setting is shown: the next key goes to the list.
    QWidget* focus = window->focusWidget();
    // The focus may be on the grid itself or on a widget inside it; both send keys to the list.
    EXPECT_TRUE(focus == window->grid() || window->grid()->isAncestorOf(focus))
        << (focus ? focus->objectName().toStdString() : std::string("no focus"));
    EXPECT_EQ(value("ZTest", "Alpha"), QStringLiteral("<none>"));
    EXPECT_EQ(window->grid()->rows(), 2);
    EXPECT_EQ(window->field("fldDesc")->text(), QStringLiteral("Beta"));
    prompts().queueAnswer(MsgResult::Yes);
    window->Delete();
    // Just the header is left. With no following row to load, the window goes to NoneSelected and
    // empties its fields.
    EXPECT_EQ(window->grid()->rows(), 1);
    EXPECT_EQ(window->mode(), frmProgramSettings::NoneSelected);
    EXPECT_TRUE(window->field("fldValue")->text().isEmpty());
}

// While it lives, loading one setting fails with a database error; searching
// for settings by a pattern still works.
class RefusedLoad {
public:
    // The real function is renamed, not dropped, so that it can come back unchanged; the
    // replacement keeps its argument types and result columns for the callers. What tells the two
    // uses apart is the % in the type: for 'ZTest' position() gives 0 and the error is raised, for
    // 'ZTest%' it gives 6 and the rows are returned. Two of these objects must not live at once,
    // because the second rename would find its name taken.
    RefusedLoad() {
        db().exec(QStringLiteral(R"sql(
            ALTER FUNCTION retsettinglist(text, text, text) RENAME TO retsettinglist_kept;
            CREATE FUNCTION retsettinglist(settingtype text DEFAULT NULL, settingdesc text DEFAULT NULL,
                                           settingvalue text DEFAULT NULL)
            RETURNS TABLE (r_settingtype text, r_settingdesc text, r_settingvalue text, r_lastupdatedate text)
            LANGUAGE plpgsql SECURITY DEFINER AS $$
            BEGIN
                IF position('%' IN settingtype) = 0 THEN
                    RAISE EXCEPTION 'Loading refused.';
                END IF;
                RETURN QUERY SELECT s.settingtype::text, s.settingdesc::text, s.settingvalue, s.lastupdatedate::text
                               FROM setting s
                              WHERE s.settingtype LIKE retsettinglist.settingtype::citext
                                AND s.settingdesc LIKE retsettinglist.settingdesc::citext
                              ORDER BY 1, 2;
            END $$;
            GRANT EXECUTE ON FUNCTION retsettinglist(text, text, text) TO PUBLIC;
        )sql"));
    }
    ~RefusedLoad() {
        // The replacement has to go first: two functions with the same name and argument types
        // cannot stand side by side.
        db().exec(QStringLiteral("DROP FUNCTION retsettinglist(text, text, text);"
                                 "ALTER FUNCTION retsettinglist_kept(text, text, text) RENAME TO retsettinglist"));
    }
};

TEST_F(ProgramSettings, AFailedLoadSaysSoOnce) {
    auto texts = [] {
        QStringList shown;
        for (const PromptRecord& p : prompts().recorded())
            shown << p.text;
        return shown;
    };
    // One failed load gives exactly these two prompts in this order: the server's error, then the
    // window's own message. A third entry would mean that the failure was reported twice.
    const QStringList once{QStringLiteral("Loading refused.  [ Error 50000 ]"),
                           QStringLiteral("Error detected.  No record loaded.")};
    {
        // The object needs a name: a temporary would be destroyed, and the real function restored,
        // before the search runs.
        RefusedLoad refused;
        window->field("fldSelCode")->setText(QStringLiteral("ZTest"));
        window->Search();
        EXPECT_EQ(texts(), once) << "the search";
        // The list itself was read by pattern and is complete, the header and two settings; just
        // loading the first of them failed.
        EXPECT_EQ(window->grid()->rows(), 3);
    }
    // A delete loads the row that follows: with the load refused, it too
    // says so once.
    window->Search();
    ASSERT_EQ(window->mode(), frmProgramSettings::Shown);
    prompts().clear();
    // Created after the search, so that Alpha is loaded normally and the first load to fail is the
    // one for Beta after the deletion.
    RefusedLoad refused;
    prompts().queueAnswer(MsgResult::Yes);
    window->Delete();
    QStringList afterDelete = texts();
    // Checked first because removeFirst() needs an entry to remove.
    ASSERT_FALSE(afterDelete.isEmpty());
    afterDelete.removeFirst();  // the delete question
    EXPECT_EQ(afterDelete, once) << "the step to the next row";
}

TEST_F(ProgramSettings, AfterAFailedLoadOnlyTheSearchAndTheListAct) {
    window->field("fldSelCode")->setText(QStringLiteral("ZTest"));
    window->Search();
    // An unsaved edit makes the move to row 2 ask its question, which gives the window a change to
    // drop.
    editValue(QStringLiteral("given up"));
    ASSERT_FALSE(window->button("cmdSearch")->isEnabled());
    {
        RefusedLoad refused;
        prompts().queueAnswer(MsgResult::Yes);  // continue without saving
        // The edit is given up first, then loading Beta fails, so the window is left with neither
        // the old setting nor the new one.
        window->grid()->setRow(2);
    }
    EXPECT_EQ(window->mode(), frmProgramSettings::Transient);
    EXPECT_FALSE(window->hasRecord());
    EXPECT_FALSE(window->changed()) << "the edits were given up";
    EXPECT_TRUE(window->field("fldValue")->text().isEmpty());
    window->Tick();
    EXPECT_FALSE(window->button("cmdApply")->isEnabled());
    EXPECT_FALSE(window->button("cmdDelete")->isEnabled());
    EXPECT_TRUE(window->button("cmdSearch")->isEnabled());
    EXPECT_TRUE(window->field("fldSelCode")->isEnabled());

    prompts().clear();
    // Without a record both commands return without storing, deleting or asking, and the window
    // closes without a question. No answers are queued because no prompt should come up.
    window->Apply();
    window->Delete();
    EXPECT_TRUE(window->Form_QueryUnload());
    EXPECT_TRUE(prompts().recorded().isEmpty());
    EXPECT_EQ(value("ZTest", "Alpha"), QStringLiteral("a"));
    EXPECT_EQ(value("ZTest", "Beta"), QStringLiteral("b"));

    // A new search with the real function back leads out of the Transient state.
    window->Search();
    EXPECT_EQ(window->mode(), frmProgramSettings::Shown);
    EXPECT_EQ(window->field("fldValue")->text(), QStringLiteral("a"));
}

TEST_F(ProgramSettings, OnlyTheAdministratorLoginRunsScripts) {
    window->RunSqlScript();
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("Only the Tandrel administrator login has access to this feature."));

    // The login is written in capitals to show that it is compared without regard to case.
    WriteIni(QStringLiteral("Settings"), QStringLiteral("AdministratorLogin"), db().login().toUpper(), gProgramIni);
    const QString script = folder().filePath(QStringLiteral("set.sql"));
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("SELECT r_settingvalue FROM retsettinglist('System', 'MaxRowCount');\n");
    // Closing writes the buffered text to disk before the window opens the script.
    out.close();
    prompts().clear();
    prompts().queueInput(script);
    window->RunSqlScript();
    ASSERT_EQ(prompts().recorded().size(), 2);
    EXPECT_TRUE(prompts().recorded().at(1).text.startsWith(QStringLiteral("The script has finished.")))
        << prompts().recorded().at(1).text.toStdString();
    // The ini file lies in the shared folder, so the entry is emptied again; otherwise the login
    // would count as administrator in the next test.
    WriteIni(QStringLiteral("Settings"), QStringLiteral("AdministratorLogin"), QString(), gProgramIni);
}

TEST_F(ProgramSettings, TheServerKeepsTheSettingsToThoseWhoMayUseTheWindow) {
    db().exec(QStringLiteral("INSERT INTO appgroup (groupname) VALUES ('Readers') ON CONFLICT DO NOTHING"));
    const QString reader = db().createLogin(QStringLiteral("reader%1").arg(::testing::UnitTest::GetInstance()->random_seed()),
                                            QStringLiteral("Reader-pw1"), false);
    db().exec(QStringLiteral("INSERT INTO appuser (loginname, appgroupid) SELECT '%1', appgroupid FROM appgroup "
                             "WHERE groupname = 'Readers'").arg(reader));
    // AppGroupID stays 1, the group that is let through elsewhere, so the refusal below rests on
    // the login and not on the number the program holds.
    OdbcConnectionInfo.LoginName = reader;
    OdbcConnectionInfo.Password = QStringLiteral("Reader-pw1");
    EXPECT_FALSE(gFacade->updSetting(QStringLiteral("TR"), QStringLiteral("SecurityAdmin"), QStringLiteral("me"), true));
    EXPECT_EQ(value("TR", "SecurityAdmin"), QStringLiteral("<none>"));
    EXPECT_TRUE(prompts().recorded().last().text.contains(QStringLiteral("not allowed")));
    // The refusal goes by the setting, not just by the login: the same reader may store this label
    // of the equipment screen.
    EXPECT_TRUE(gFacade->updSetting(QStringLiteral("Equipment Screen"), QStringLiteral("User Defined (2) Label"),
                                    QStringLiteral("Room"), true));
    EXPECT_EQ(value("Equipment Screen", "User Defined (2) Label"), QStringLiteral("Room"));
}

} // namespace
