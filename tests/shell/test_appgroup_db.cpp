// The security groups window against the real database: the controls of
// each mode, adding a group with and without copied permissions, deleting
// (asked every time, refused while users remain or after another user's
// change), cancelling, the discard question, and a group that fails to load.

#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/clsTandrel.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPrivileged.h"
#include "shell/frmAppGroup.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// The apostrophe is deliberate: a step that pasted this password unquoted into SQL or a connection
// string would fail.
const QString kAdminPassword = QStringLiteral("Gr0up'admin");

// SetUp hands this name to SetSecurityAdmin, so it has to match the login that SetUpTestSuite
// creates from the short name gradmin.
QString adminLogin() { return db().name() + QStringLiteral("_gradmin"); }

// Doubles apostrophes for the SQL literal, so Night O'Shift is looked up as 'Night O''Shift'.
// Returns 0 when no row matches, which the delete tests read as "gone".
int groupId(const QString& name) {
    const QStringList rows =
        db().query(QStringLiteral("SELECT appgroupid FROM appgroup WHERE groupname = '%1'").arg(QString(name).replace(QLatin1Char('\''), QLatin1String("''"))));
    return rows.isEmpty() ? 0 : rows.first().toInt();
}

// The group's permissions as "object=allow", by object name; "missing" when
// there is no such group.
QStringList permissionsOf(const QString& name) {
    const int id = groupId(name);
    // A word of its own keeps a missing group apart from a stored group without permissions, which
    // gives an empty list.
    if (id == 0)
        return {QStringLiteral("missing")};
    // Joining the boolean to text spells it out, so Clerks gives frmG1=true and frmG2=false. ORDER
    // BY sorts on that joined text, which lets the tests compare whole lists.
    return db().query(QStringLiteral("SELECT o.objectname || '=' || p.allow FROM apppermission p JOIN appobject o "
                                     "USING (appobjectid) WHERE p.appgroupid = %1 ORDER BY 1")
                          .arg(id));
}

// Fixture with a new window for each test over database rows that all tests share. The rows
// outlast a test, so a test that changes the groups must leave Administrators, Clerks and Porters
// as the others expect them.
class Groups : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool loaded = false;
        // GoogleTest calls this once for each suite, and the parameterised fixtures below inherit
        // it. std::exchange returns the old value: the first call sees false and loads the rows,
        // later calls see true and leave before inserting them twice.
        if (std::exchange(loaded, true))
            return;
        // Clerks get one allowed and one denied object, so a copy has to carry both values over.
        // Porters get a user, which is what makes the deletion of that group refusable.
        db().exec(QStringLiteral(R"sql(
            INSERT INTO appgroup (groupname) VALUES ('Clerks'), ('Porters');
            INSERT INTO appobject (objectname, userdescription) VALUES ('frmG1', 'First view'), ('frmG2', 'Second view');
            INSERT INTO apppermission (appgroupid, appobjectid, allow)
                SELECT g.appgroupid, o.appobjectid, o.objectname = 'frmG1' FROM appgroup g, appobject o
                 WHERE g.groupname = 'Clerks' AND o.objectname IN ('frmG1', 'frmG2');
            INSERT INTO appuser (firstname, lastname, loginname, appgroupid, lastupdateuser)
                SELECT 'Pat', 'O''Rourke', 'porter_one', appgroupid, 'setup' FROM appgroup WHERE groupname = 'Porters';
            -- The template does not register the Refresh command; the
            -- Administrators get it as they get the window's other commands.
            SELECT tr_register_permission_objects(ARRAY['frmAppGroup.cmdRefresh'],
                                                  ARRAY['Security Groups window: Refresh']);
        )sql"));
        db().createLogin(QStringLiteral("gradmin"), kAdminPassword, true);
    }

    void SetUp() override {
        // The settings from here to the cleared prompts are process-wide and may hold what an
        // earlier test left, so they are set again before the window is built.
        db().useForOdbc();
        OdbcConnectionInfo.AppGroupID = 1;
        SetSecurityAdmin(adminLogin());
        gSecurityAdminPassword = kAdminPassword;
        gFacade = std::make_unique<clsTandrel>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise use
        // a window that was never created.
        ASSERT_TRUE(iniFolder.isValid());
        // The settings file lives in this test's own temporary folder, so a setting written by one
        // test does not reach the next.
        gUserIni = iniFolder.filePath(QStringLiteral("user.ini"));
        prompts().clear();
        window = new frmAppGroup();
        window->Form_Load();
        // Tick does by hand what the window's timer does, so the controls are up to date at a
        // known moment without an event loop.
        window->Tick();
    }
    void TearDown() override {
        // Carries out a deleteLater that is still waiting. If the window went that way the
        // QPointer is null and the delete below does nothing; otherwise the delete frees it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete window.data();
    }

    // The search starts in row 1, below the heading, and looks in column 1, the group name. A name
    // that is not listed gives -1.
    int rowOf(const QString& name) const { return window->grid()->findRow(name, 1, 1, false, true); }
    void select(const QString& name) {
        const int row = rowOf(name);
        // Refuses both -1, not found, and 0, the heading. A fatal assertion leaves just this
        // helper, so the calling test goes on with the row unchanged.
        ASSERT_GT(row, 0) << name.toStdString();
        window->grid()->setRow(row);
        window->Tick();
    }
    void chooseCopyFrom(const QString& name) {
        // The entries have to be in the list before it can be searched. If none matches, the index
        // stays as it was and the check of the text below fails.
        window->FillGroupCombo();
        for (int i = 0; i < window->copyFrom()->listCount(); ++i)
            if (window->copyFrom()->list(i) == name)
                window->copyFrom()->setListIndex(i);
        ASSERT_EQ(window->copyFrom()->text(), name);
    }
    void press(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
        // sendEvent returns after the key was handled, and the handling may have destroyed the
        // window. The QPointer is then null and there is nothing to tick.
        if (window)
            window->Tick();
    }
    // What the user can do: the name field read-only or editable, then each
    // control on or off.
    QString controls() const {
        // The states go into one string so that a failed comparison shows the whole set of
        // controls at once, for example "name:rw copy+ new- apply- delete- grid- refresh-" right
        // after New.
        auto on = [](const QWidget* w) { return w->isEnabled() ? QStringLiteral("+") : QStringLiteral("-"); };
        return QStringLiteral("name:%1 copy%2 new%3 apply%4 delete%5 grid%6 refresh%7")
            .arg(window->nameField()->isReadOnly() ? QStringLiteral("ro") : QStringLiteral("rw"), on(window->copyFrom()),
                 on(window->newButton()), on(window->applyButton()), on(window->deleteButton()), on(window->grid()),
                 on(window->refreshButton()));
    }

    QTemporaryDir iniFolder;
    // Does not own the window. It turns null when the window is destroyed, which TearDown relies
    // on and which shows the refused deletion test that Cancel closed it.
    QPointer<frmAppGroup> window;
};

TEST_F(Groups, TheWindowSeesItsFunctionKeysBeforeTheControlWithTheFocus) {
    // Each key goes to the control that has the focus, as a user's key does;
    // a combo box drops its list on F4 and a grid moves on its own keys.
    auto pressIn = [&](QWidget* control, int key) {
        // A compound control passes its focus to an inner widget. The key is sent there, because
        // that is where Qt delivers a real key first.
        QWidget* target = control->focusProxy() ? control->focusProxy() : control;
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        if (window)
            window->Tick();
    };
    pressIn(window->grid(), Qt::Key_F5);
    EXPECT_EQ(window->mode(), frmAppGroup::Adding) << "F5 in the grid is New";
    pressIn(window->copyFrom(), Qt::Key_F4);
    EXPECT_EQ(window->mode(), frmAppGroup::NoneSelected) << "F4 in the copy-from combo is Cancel";
    // Had the combo box handled F4 as well, its list would now be open.
    EXPECT_FALSE(window->copyFrom()->isDroppedDown());
    // The last F4 ended the entry, so a new one is started to give the next F4 something to
    // cancel.
    pressIn(window->nameField(), Qt::Key_F5);
    pressIn(window->nameField(), Qt::Key_F4);
    EXPECT_EQ(window->mode(), frmAppGroup::NoneSelected) << "F4 in the name field is Cancel";
}

TEST_F(Groups, EachModeSetsTheControlsAndKeysFollowTheButtons) {
    struct Step {
        const char* what;
        std::function<void()> act;
        frmAppGroup::Mode mode;
        const char* name;
        const char* controls;
    };
    // The steps run on one window and each starts from the mode the step before left, so they
    // cannot be reordered or run alone. F4, for instance, reaches NoneSelected because the entry
    // from F5 is still open.
    const QList<Step> steps = {
        {"loaded: the first group", [] {}, frmAppGroup::Shown, "Administrators",
         "name:ro copy- new+ apply- delete+ grid+ refresh+"},
        {"F5 starts a new group", [&] { press(Qt::Key_F5); }, frmAppGroup::Adding, "",
         "name:rw copy+ new- apply- delete- grid- refresh-"},
        {"typing a name", [&] { window->nameField()->setText(QStringLiteral("Cooks")); window->Tick(); },
         frmAppGroup::Adding, "Cooks", "name:rw copy+ new- apply+ delete- grid- refresh-"},
        {"F4 drops the entry", [&] { press(Qt::Key_F4); }, frmAppGroup::NoneSelected, "",
         "name:ro copy+ new+ apply- delete- grid+ refresh+"},
        {"F2 with Delete disabled does nothing", [&] { press(Qt::Key_F2); }, frmAppGroup::NoneSelected, "",
         "name:ro copy+ new+ apply- delete- grid+ refresh+"},
        {"picking the group shown before New shows it again", [&] { select(QStringLiteral("Administrators")); },
         frmAppGroup::Shown, "Administrators", "name:ro copy- new+ apply- delete+ grid+ refresh+"},
        {"picking another group shows it", [&] { select(QStringLiteral("Clerks")); }, frmAppGroup::Shown, "Clerks",
         "name:ro copy- new+ apply- delete+ grid+ refresh+"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Stops here if a step destroyed the window, before the checks below use the null pointer.
        ASSERT_TRUE(window);
        EXPECT_EQ(window->mode(), step.mode);
        EXPECT_EQ(window->nameField()->text(), QLatin1String(step.name));
        EXPECT_EQ(controls(), QLatin1String(step.controls));
    }
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(window->copyFrom()->listIndex(), -1);  // the cancelled choice went with the entry
    EXPECT_TRUE(prompts().recorded().isEmpty());
    EXPECT_EQ(window->grid()->textMatrix(0, 1), QStringLiteral("Group name"));
    EXPECT_TRUE(window->grid()->colHidden(0));

    window->resize(480, 420);
    // mkpath also succeeds when the folder is already there, so repeated runs pass. grab() draws
    // the widget without its being on the screen.
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    EXPECT_TRUE(window->grab().save(QDir::current().filePath(QStringLiteral("screenshots/frmAppGroup.png"))));
}

// The test body does not read name; it labels the case, and GoogleTest accepts just letters,
// digits and underscores in such a label.
struct AddCase {
    std::string name;
    const char* group;
    const char* copyFrom;  // nullptr: no choice
    QStringList permissions;
};

class AddingGroups : public Groups, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddingGroups, StoresTheGroupAndShowsTheFirstOfTheNewList) {
    const AddCase& c = GetParam();
    window->New();
    window->nameField()->setText(QLatin1String(c.group));
    if (c.copyFrom)
        chooseCopyFrom(QLatin1String(c.copyFrom));
    // Brings the controls in line with the typed name before Apply, as the timer would between
    // typing and clicking.
    window->Tick();
    window->Apply();
    window->Tick();
    EXPECT_TRUE(prompts().recorded().isEmpty());
    // With Clerks chosen the list is frmG1=true, frmG2=false. With no choice it is empty, which
    // also proves that the group was stored, since an absent one would give "missing".
    EXPECT_EQ(permissionsOf(QLatin1String(c.group)), c.permissions);
    EXPECT_GT(rowOf(QLatin1String(c.group)), 0);
    // The refreshed list shows its first group, not the added one.
    EXPECT_EQ(window->mode(), frmAppGroup::Shown);
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(window->nameField()->text(), QStringLiteral("Administrators"));
    EXPECT_EQ(controls(), QStringLiteral("name:ro copy- new+ apply- delete+ grid+ refresh+"));
}

INSTANTIATE_TEST_SUITE_P(
    CopyFrom, AddingGroups,
    ::testing::Values(AddCase{"copying_the_clerks", "Night O'Shift", "Clerks",
                              {QStringLiteral("frmG1=true"), QStringLiteral("frmG2=false")}},
                      AddCase{"with_nothing_chosen", "Day shift", nullptr, {}}),
    tandrel::test::CaseName());

// reason is a fragment that the message must contain, not its whole text.
struct RefusedAdd {
    std::string name;
    const char* typed;
    const char* reason;
};

class RefusedAdds : public Groups, public ::testing::WithParamInterface<RefusedAdd> {};

TEST_P(RefusedAdds, KeepTheEntryAndSayWhy) {
    const RefusedAdd& c = GetParam();
    // The rows are counted instead of looked up by name, because a refused entry may differ from a
    // stored one just in case, or be blank.
    const QStringList before = db().query(QStringLiteral("SELECT count(*) FROM appgroup"));
    press(Qt::Key_F5);
    window->nameField()->setText(QLatin1String(c.typed));
    // The tick enables Apply so that F3 has an effect. Two blanks count as typed text here, so the
    // blank name is refused with a message and not by a disabled button.
    window->Tick();
    press(Qt::Key_F3);
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Tandrel32"));
    EXPECT_EQ(prompts().recorded().at(0).icon, MsgIcon::Information);
    EXPECT_TRUE(prompts().recorded().at(0).text.contains(QLatin1String(c.reason))) << prompts().recorded().at(0).text.toStdString();
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM appgroup")), before);
    EXPECT_EQ(window->mode(), frmAppGroup::Adding);
    EXPECT_TRUE(window->changed());
    EXPECT_EQ(window->nameField()->text(), QLatin1String(c.typed));
    EXPECT_EQ(controls(), QStringLiteral("name:rw copy+ new- apply+ delete- grid- refresh-"));
}

// "clerks" differs from the stored Clerks in case alone, so a name counts as taken whatever its
// case.
INSTANTIATE_TEST_SUITE_P(Database, RefusedAdds,
                         ::testing::Values(RefusedAdd{"name_taken", "clerks", "already"},
                                           RefusedAdd{"blank_name", "  ", "needs a name"}),
                         tandrel::test::CaseName());

TEST_F(Groups, DeleteIsAlwaysAskedAndNoLeavesEverything) {
    // The setting that skips confirmations is written first. The question recorded below then
    // shows that deleting a group pays no attention to it.
    WriteIni(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("-1"), gUserIni);
    select(QStringLiteral("Clerks"));
    // The question comes up while the key is being handled, so its answer has to be queued
    // beforehand.
    prompts().queueAnswer(MsgResult::No);
    press(Qt::Key_F2);
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Delete Record???"));
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("Do you wish to delete the current record?"));
    EXPECT_EQ(prompts().recorded().at(0).buttons, MsgButtons::YesNo);
    EXPECT_EQ(window->mode(), frmAppGroup::Shown);
    EXPECT_EQ(window->nameField()->text(), QStringLiteral("Clerks"));
    EXPECT_NE(groupId(QStringLiteral("Clerks")), 0);
}

TEST_F(Groups, DeletingAFreeGroupRemovesItAndShowsTheFirstGroup) {
    // Inserted behind the window's back, so the group is not in the list until Refresh reads it
    // again.
    db().exec(QStringLiteral("INSERT INTO appgroup (groupname) VALUES ('Leavers')"));
    window->Refresh();
    select(QStringLiteral("Leavers"));
    prompts().queueAnswer(MsgResult::Yes);
    // Puts the focus on Delete, so that the check below can tell whether deleting moved it away.
    window->deleteButton()->setFocus();
    window->Delete();
    window->Tick();
    // Another group is shown now: the next key goes to the list, not to
    // Delete.
    QWidget* focus = window->focusWidget();
    // The grid may hold the focus itself or through an inner widget, and either will do. With no
    // focus at all both tests are false and the message says so.
    EXPECT_TRUE(focus == window->grid() || window->grid()->isAncestorOf(focus))
        << (focus ? focus->objectName().toStdString() : std::string("no focus"));
    EXPECT_EQ(prompts().recorded().size(), 1);  // only the question
    EXPECT_EQ(groupId(QStringLiteral("Leavers")), 0);
    EXPECT_EQ(rowOf(QStringLiteral("Leavers")), -1);
    EXPECT_EQ(window->mode(), frmAppGroup::Shown);
    EXPECT_EQ(window->nameField()->text(), QStringLiteral("Administrators"));
}

struct RefusedDelete {
    std::string name;
    const char* group;
    const char* meanwhile;  // SQL run after the group was shown
    const char* reason;
};

class RefusedDeletes : public Groups, public ::testing::WithParamInterface<RefusedDelete> {};

TEST_P(RefusedDeletes, KeepTheGroupInDeleteModeUntilCancelCloses) {
    const RefusedDelete& c = GetParam();
    select(QLatin1String(c.group));
    // The statement runs after the group was read, so the window still holds the earlier
    // lastupdatedate when it tries to delete.
    if (c.meanwhile)
        db().exec(QLatin1String(c.meanwhile));
    prompts().queueAnswer(MsgResult::Yes);
    window->Delete();
    window->Tick();
    // The first prompt is the question and the second the refusal. The size is asserted because
    // index 1 is read next.
    ASSERT_EQ(prompts().recorded().size(), 2);
    const PromptRecord& refusal = prompts().recorded().at(1);
    EXPECT_EQ(refusal.title, QStringLiteral("Tandrel32"));
    EXPECT_TRUE(refusal.text.contains(QLatin1String(c.reason))) << refusal.text.toStdString();
    EXPECT_NE(groupId(QLatin1String(c.group)), 0);
    EXPECT_EQ(window->mode(), frmAppGroup::Deleting);
    EXPECT_EQ(window->nameField()->text(), QLatin1String(c.group));

    window->Cancel();
    // No event loop runs here, so a pending deferred deletion is carried out by hand before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// Porters is refused because of the user stored in SetUpTestSuite. For Clerks the date moves by
// one second, enough to differ from the one the window read.
INSTANTIATE_TEST_SUITE_P(
    Database, RefusedDeletes,
    ::testing::Values(RefusedDelete{"group_still_has_users", "Porters", nullptr, "still has users"},
                      RefusedDelete{"changed_by_another_user", "Clerks",
                                    "UPDATE appgroup SET lastupdatedate = lastupdatedate + interval '1 second' "
                                    "WHERE groupname = 'Clerks'",
                                    "changed by another user"}),
    tandrel::test::CaseName());

TEST_F(Groups, ClosingWithAnUnsavedEntryAsksFirst) {
    window->New();
    window->nameField()->setText(QStringLiteral("Drivers"));
    prompts().queueAnswer(MsgResult::No);
    // The return value says whether the window may close. It is false after No, with the entry
    // kept, and true after Yes, which drops the entry without storing it.
    EXPECT_FALSE(window->Form_QueryUnload());
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Confirm Cancel"));
    EXPECT_EQ(prompts().recorded().at(0).text,
              QStringLiteral("The current data has been modified.  Do you wish to discard your changes and exit?"));
    EXPECT_EQ(window->mode(), frmAppGroup::Adding);
    EXPECT_EQ(window->nameField()->text(), QStringLiteral("Drivers"));
    prompts().queueAnswer(MsgResult::Yes);
    EXPECT_TRUE(window->Form_QueryUnload());
    EXPECT_EQ(groupId(QStringLiteral("Drivers")), 0);

    // A stored group shown, nothing changed: no question.
    prompts().clear();
    // Form_QueryUnload gives an answer but closes nothing, so the same window can load again for
    // the second half.
    window->Form_Load();
    EXPECT_TRUE(window->Form_QueryUnload());
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

TEST_F(Groups, AfterAFailedLoadTheRecordCommandsWaitForARecord) {
    // Renaming the routine makes the next load of a group fail with a database error, while the
    // list itself stays filled.
    db().exec(QStringLiteral("ALTER FUNCTION retappgroup(integer) RENAME TO retappgroup_away"));
    select(QStringLiteral("Clerks"));
    // Named back at once, because the refresh below and the later tests need it. A failed
    // assertion inside select would not skip this statement, since it leaves just that helper.
    db().exec(QStringLiteral("ALTER FUNCTION retappgroup_away(integer) RENAME TO retappgroup"));
    EXPECT_FALSE(prompts().recorded().isEmpty());  // the database error was shown
    EXPECT_EQ(window->mode(), frmAppGroup::Transient);
    EXPECT_FALSE(window->hasRecord());
    EXPECT_FALSE(window->deleteButton()->isEnabled());
    EXPECT_EQ(window->nameField()->text(), QString());

    prompts().clear();
    press(Qt::Key_F2);
    // F2 follows the state of the button; the direct call shows that the command also checks for a
    // record itself.
    window->Delete();
    EXPECT_TRUE(prompts().recorded().isEmpty());  // not even the question
    EXPECT_EQ(window->mode(), frmAppGroup::Transient);
    // The lists still fill.
    window->FillGroupCombo();
    // Administrators, Clerks and Porters make at least three entries.
    EXPECT_GT(window->copyFrom()->listCount(), 2);

    // F6 refreshes the list, and that loads the first group and ends the Transient mode.
    press(Qt::Key_F6);
    EXPECT_EQ(window->mode(), frmAppGroup::Shown);
    EXPECT_TRUE(window->hasRecord());
    EXPECT_EQ(window->nameField()->text(), QStringLiteral("Administrators"));
    EXPECT_TRUE(window->deleteButton()->isEnabled());
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

} // namespace
