// The users window against the real database: the controls of each mode,
// adding, changing and deleting users with their logins, passwords that are
// set but never shown, locations assigned at once, a user without a group,
// a failed load and the question when another user is chosen mid-change.

#include "ModalScript.h"
#include "TestDatabase.h"
#include "GridTexts.h"
#include "TestSupport.h"

#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/clsTandrel.h"
#include "common/modOdbc.h"
#include "common/modPrivileged.h"
#include "shell/clsAppUser.h"
#include "shell/frmAppUser.h"
#include "shell/frmChangePassword.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;
using tandrel::test::WhenModalOpens;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Holds an apostrophe, so the password has to be quoted properly wherever it goes into SQL or a
// connection string.
const QString kAdminPassword = QStringLiteral("Adm1n'pw");

// Logins are cluster-wide: each carries this program's database name.
QString login(const char* name) { return (db().name() + QLatin1Char('_') + QLatin1String(name)).toLower(); }

// Proves that the database login itself works, which the appuser row cannot show. Expecting false
// for an old password relies on the server asking these roles for one.
bool canConnect(const QString& role, const QString& password) {
    // libpq reads values in single quotes and takes a backslash before an apostrophe inside them,
    // so Ann'pw-1 is passed as 'Ann\'pw-1'.
    const QByteArray conninfo = QStringLiteral("host='%1' port='%2' dbname='%3' user='%4' password='%5' connect_timeout=10")
                                    .arg(db().host(), db().port(), db().name(), role,
                                         QString(password).replace(QLatin1Char('\''), QLatin1String("\\'")))
                                    .toUtf8();
    // Waits until the connection is made or has failed. A failed attempt still returns an object
    // that must be released, so PQfinish runs in both cases, after the status was read.
    PGconn* conn = PQconnectdb(conninfo.constData());
    const bool ok = PQstatus(conn) == CONNECTION_OK;
    PQfinish(conn);
    return ok;
}

// The group has to exist, because first() must not be called on an empty list.
int groupId(const char* name) {
    return db().query(QStringLiteral("SELECT appgroupid FROM appgroup WHERE groupname = '%1'").arg(QLatin1String(name)))
        .first()
        .toInt();
}

// name|group of a stored user, or "none".
QString storedUser(const QString& loginName) {
    // The inner join drops a user whose group is not found, so "none" means that no user with a
    // valid group has this login.
    const QStringList rows = db().query(QStringLiteral("SELECT u.firstname || ' ' || u.lastname || '|' || g.groupname FROM "
                                                       "appuser u JOIN appgroup g USING (appgroupid) WHERE u.loginname = '%1'")
                                            .arg(loginName));
    return rows.isEmpty() ? QStringLiteral("none") : rows.first();
}

// Fixture that gives each test a new window over shared tables. Users and logins added by a test
// may still be there in the next, so each test uses login names of its own.
class UserScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool loaded = false;
        // GoogleTest runs this again when the suite is repeated in one process. The flag keeps the
        // rows and the login from being created a second time.
        if (std::exchange(loaded, true))
            return;
        // Two locations let the tests move one while the other stays behind. Clerks is the group
        // that addUser gives by default.
        db().exec(QStringLiteral(R"sql(
            INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Main hospital'), ('NORTH', 'North hospital');
            INSERT INTO appgroup (groupname) VALUES ('Clerks');
        )sql"));
        // The shipped objects have no Refresh of this window yet: granted here
        // as an administrator would in the permissions window.
        db().exec(QStringLiteral("SELECT tr_register_permission_objects(ARRAY['frmAppUser.cmdRefresh'], "
                                 "ARRAY['Users window: Refresh'])"));
        db().createLogin(QStringLiteral("tradmin"), kAdminPassword, true);
    }

    void SetUp() override {
        // The globals are put back for each test, since some tests clear the administrator's
        // password. This has to come before open(), which loads the window with them.
        db().useForOdbc();
        OdbcConnectionInfo.AppGroupID = 1;
        gMajorLocID = QStringLiteral("MAIN");
        SetSecurityAdmin(login("tradmin"));
        gSecurityAdminPassword = kAdminPassword;
        gFacade = std::make_unique<clsTandrel>();
        // Cleared before the window opens, so a message raised while loading stays recorded and
        // fails the tests that expect none.
        prompts().clear();
        open();
    }

    void open() {
        window = std::make_unique<frmAppUser>();
        window->Form_Load();
        window->Tick();
    }

    // A user stored through the record, as another administrator would.
    static int addUser(const char* name, const QString& password, const char* group = "Clerks") {
        // Stores the user past the open window, so a caller has to call Refresh before the login
        // can be found in the list.
        clsAppUser user;
        user.FirstName = QStringLiteral("Nora");
        user.LastName = QLatin1String(name);
        user.LoginName = login(name);
        user.Password = password;
        user.AppGroupID = groupId(group);
        // A failing Add is reported but does not end the helper, which still returns the record's
        // id.
        EXPECT_NO_THROW(user.Add());
        return user.AppUserID;
    }

    // The search starts below the heading row and looks in column 4, which holds the login. A
    // login that is not listed gives -1.
    int rowOf(const QString& loginName) const { return window->grid()->findRow(loginName, 1, 4); }
    // Makes the user's row current, as a click does, and lets the timer tick.
    void choose(const QString& loginName) {
        const int row = rowOf(loginName);
        ASSERT_GT(row, 0) << loginName.toStdString() << " " << dump().toStdString();
        // Changing the row makes the window load that user, or ask first when there are unsaved
        // changes. An answer therefore has to be queued before choose is called.
        window->grid()->setRow(row);
        window->Tick();
    }
    void pickGroup(const char* name) {
        CodeCombo* groups = window->groups();
        for (int i = 0; i < groups->listCount(); ++i)
            if (groups->list(i) == QLatin1String(name)) {
                // picked is emitted by hand after the index is set, so that the window reacts as
                // it does to a user's own pick. A name that is not in the list changes nothing.
                groups->setListIndex(i);
                emit groups->picked(i);
            }
    }
    bool enabled(const char* button) const { return window->button(button)->isEnabled(); }
    bool locationsTab() const { return window->tabs()->isTabEnabled(2); }
    void key(int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        // The window must still exist after the key, because it is ticked without a check; unlike
        // a QPointer, the unique_ptr would not notice its destruction.
        QApplication::sendEvent(window.get(), &press);
        window->Tick();
    }
    // The two location grids have no heading row, so the search starts at row 0 and 0 is a valid
    // result. -1 means the code is not listed.
    int rowIn(DataGrid* grid, const char* code) const { return grid->findRow(QLatin1String(code), 0, 0); }

    // The listed logins and the prompts so far, for failure messages.
    QString dump() const {
        QString t;
        for (int r = 0; r < window->grid()->rows(); ++r) t += window->grid()->textMatrix(r, 4) + QLatin1Char(',');
        for (const auto& p : prompts().recorded()) t += QLatin1String(" [") + p.text + QLatin1Char(']');
        return t;
    }
    std::unique_ptr<frmAppUser> window;
};

// ---- Modes ----

struct StateRow {
    const char* name;
    frmAppUser::Mode mode;
    // Expected states, filled by position in the table below. Two swapped values would still
    // compile, so a new flag has to go to the same place here and in each row.
    bool names, loginAndPassword, security, change, isNew, del, refresh, grid, locations;
};

TEST_F(UserScreen, EachModeSetsItsControlsAndTheFunctionKeysFollowTheButtons) {
    // The rows form one walk and their order matters: the loaded window is checked first, F5 leads
    // from there to Adding, and F4 cancels that entry into NoneSelected.
    const StateRow table[] = {
        {"shown", frmAppUser::Shown, true, false, true, true, true, true, true, true, true},
        {"adding", frmAppUser::Adding, true, true, true, false, false, false, false, false, false},
        {"none selected", frmAppUser::NoneSelected, false, false, false, false, true, false, true, true, false},
    };
    for (const StateRow& row : table) {
        SCOPED_TRACE(row.name);
        if (row.mode == frmAppUser::Adding)
            key(Qt::Key_F5);
        else if (row.mode == frmAppUser::NoneSelected)
            key(Qt::Key_F4);  // Cancel while adding
        ASSERT_EQ(window->mode(), row.mode);
        EXPECT_EQ(!window->field(frmAppUser::FirstName)->isReadOnly(), row.names);
        EXPECT_EQ(!window->field(frmAppUser::LastName)->isReadOnly(), row.names);
        EXPECT_EQ(!window->field(frmAppUser::LoginName)->isReadOnly(), row.loginAndPassword);
        EXPECT_EQ(!window->field(frmAppUser::Password)->isReadOnly(), row.loginAndPassword);
        EXPECT_EQ(window->groups()->isEnabled(), row.security);
        EXPECT_EQ(window->administrator()->isEnabled(), row.security);
        EXPECT_EQ(window->disabled()->isEnabled(), row.security);
        EXPECT_EQ(enabled("cmdChangePassword"), row.change);
        EXPECT_EQ(enabled("cmdNew"), row.isNew);
        EXPECT_EQ(enabled("cmdDelete"), row.del);
        EXPECT_EQ(enabled("cmdRefresh"), row.refresh);
        // Not a column of the table, because nothing is typed on the way and Apply stays disabled
        // in all three modes.
        EXPECT_FALSE(enabled("cmdApply"));
        EXPECT_EQ(window->grid()->isEnabled(), row.grid);
        EXPECT_EQ(locationsTab(), row.locations);
    }
    // F3 with Apply disabled and F2 with Delete disabled do nothing.
    key(Qt::Key_F3);
    key(Qt::Key_F2);
    EXPECT_EQ(window->mode(), frmAppUser::NoneSelected);
    EXPECT_TRUE(prompts().recorded().isEmpty());
    // The user shown before the addition loads again when chosen.
    choose(db().login());
    EXPECT_EQ(window->mode(), frmAppUser::Shown);
    // Compared in lower case, so that a difference in case alone does not count.
    EXPECT_EQ(window->field(frmAppUser::LoginName)->text().toLower(), db().login().toLower());
}

TEST_F(UserScreen, TheListShowsEveryTextWholeWhenTheWindowOpens) {
    addUser("long_login_for_the_list", QStringLiteral("Long-1"));
    db().exec(QStringLiteral("UPDATE appgroup SET groupname = 'Clerks of the night shift and weekends' "
                             "WHERE groupname = 'Clerks'"));
    db().exec(QStringLiteral("UPDATE appuser SET appgroupid = (SELECT appgroupid FROM appgroup WHERE groupname LIKE "
                             "'Clerks%') WHERE loginname = '%1'").arg(login("long_login_for_the_list")));
    // The fixture's window was filled before the long texts existed. A second one is opened
    // because the test is about the widths right after loading.
    auto fresh = std::make_unique<frmAppUser>();
    fresh->Form_Load();
    EXPECT_EQ(tandrel::test::CutTexts(*fresh->grid()), QStringList());
    // The later tests look Clerks up by its exact name. The expectation above does not end the
    // test when it fails, so the name is put back either way.
    db().exec(QStringLiteral("UPDATE appgroup SET groupname = 'Clerks' WHERE groupname LIKE 'Clerks%'"));
}

TEST_F(UserScreen, AStoredUsersPasswordIsNeverInTheWindow) {
    addUser("hidden", QStringLiteral("Secret-1"));
    window->Refresh();
    choose(login("hidden"));
    // The field shows a fixed placeholder, which the echo mode masks as well, and the placeholder
    // must not count as a change.
    EXPECT_EQ(window->field(frmAppUser::Password)->text(), frmAppUser::kPasswordPlaceholder);
    EXPECT_EQ(window->field(frmAppUser::Password)->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(window->changed());
    // Apply with nothing changed stores nothing and keeps the mode.
    const QStringList before = db().query(QStringLiteral("SELECT lastupdatedate FROM appuser WHERE loginname = '%1'").arg(login("hidden")));
    // The row's lastupdatedate, read before and after, tells whether Apply wrote anything.
    window->Apply();
    EXPECT_EQ(db().query(QStringLiteral("SELECT lastupdatedate FROM appuser WHERE loginname = '%1'").arg(login("hidden"))), before);
    EXPECT_EQ(window->mode(), frmAppUser::Shown);
}

// ---- Adding, changing, deleting ----

TEST_F(UserScreen, ANewUserIsStoredWithItsGroupAndLogin) {
    // Starts on the last tab, so that the return to the first one can be seen as the work of New.
    window->tabs()->setCurrentIndex(2);
    window->New();
    // The names come first, ready to type before the timer catches up.
    EXPECT_EQ(window->tabs()->currentIndex(), 0);
    EXPECT_FALSE(window->field(frmAppUser::FirstName)->isReadOnly());
    EXPECT_FALSE(window->field(frmAppUser::LoginName)->isReadOnly());
    window->Tick();
    // Row 0 is the heading, so no user is current while a new one is typed.
    EXPECT_EQ(window->grid()->row(), 0);
    window->field(frmAppUser::FirstName)->setText(QStringLiteral("Ann"));
    window->field(frmAppUser::LastName)->setText(QStringLiteral("O'Hara"));
    window->field(frmAppUser::LoginName)->setText(login("ann"));
    window->field(frmAppUser::Password)->setText(QStringLiteral("Ann'pw-1"));
    // The group is chosen through the signal, like a user's pick; without a group Apply would
    // refuse the entry.
    pickGroup("Clerks");
    window->Tick();
    ASSERT_TRUE(enabled("cmdApply"));
    EXPECT_FALSE(enabled("cmdNew"));

    // Apply gets the focus before F3, so that the check below can see it pass to the list.
    window->button("cmdApply")->setFocus();
    key(Qt::Key_F3);
    EXPECT_TRUE(prompts().recorded().isEmpty());
    // The list, disabled while the user was typed, takes the focus from the
    // button at once: the next key is not for the user now shown.
    QWidget* focus = window->focusWidget();
    EXPECT_TRUE(focus == window->grid() || window->grid()->isAncestorOf(focus))
        << (focus ? focus->objectName().toStdString() : std::string("no focus"));
    EXPECT_EQ(storedUser(login("ann")), QStringLiteral("Ann O'Hara|Clerks"));
    // The row and the login are checked apart, since a stored row alone would not let the user in.
    // The apostrophe has to survive the creation of the login.
    EXPECT_TRUE(canConnect(login("ann"), QStringLiteral("Ann'pw-1")));
    EXPECT_EQ(window->mode(), frmAppUser::Shown);
    EXPECT_FALSE(window->changed());
    EXPECT_GT(rowOf(login("ann")), 0);
    EXPECT_TRUE(enabled("cmdNew"));
    EXPECT_FALSE(enabled("cmdApply"));
}

TEST_F(UserScreen, AChangeKeepsThePasswordUnlessANewOneWasSet) {
    addUser("changed", QStringLiteral("Keep-1"));
    window->Refresh();
    choose(login("changed"));
    window->field(frmAppUser::LastName)->setText(QStringLiteral("Byrne"));
    window->Tick();
    EXPECT_TRUE(window->changed());
    // Delete is off while a change is pending; the change has to be applied or cancelled first.
    EXPECT_FALSE(enabled("cmdDelete"));
    window->Apply();
    EXPECT_EQ(storedUser(login("changed")), QStringLiteral("Nora Byrne|Clerks"));
    // The password field held the placeholder during Apply. The old password still works, so the
    // placeholder was not stored in its place.
    EXPECT_TRUE(canConnect(login("changed"), QStringLiteral("Keep-1")));

    // "..." sets a new password without knowing the old one.
    QString oldShown;
    // Starts as true, and the text above as empty, so that both checks fail if the dialog never
    // opens.
    bool oldEditable = true;
    // ChangePassword does not return until its modal dialog is closed. What fills in and closes
    // the dialog has to be registered before the call.
    WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmChangePassword*>(modal);
        ASSERT_NE(dialog, nullptr);
        oldShown = dialog->field(0)->text();
        // Field 0 is the old password, 1 the new one and 2 its confirmation. The old one is
        // locked, since the administrator need not know it.
        oldEditable = dialog->field(0)->isEnabled();
        dialog->field(1)->setText(QStringLiteral("New'pw-2"));
        dialog->field(2)->setText(QStringLiteral("New'pw-2"));
        dialog->okButton()->click();
    });
    window->ChangePassword();
    EXPECT_EQ(oldShown, frmAppUser::kPasswordPlaceholder);
    EXPECT_FALSE(oldEditable);
    // The dialog just hands the new password to the window. It counts as a change like any other
    // and reaches the login with the Apply below.
    EXPECT_TRUE(window->changed());
    EXPECT_TRUE(window->field(frmAppUser::Password)->isReadOnly());
    window->Apply();
    EXPECT_TRUE(canConnect(login("changed"), QStringLiteral("New'pw-2")));
    // The new password must replace the old one, so the old one is tried as well.
    EXPECT_FALSE(canConnect(login("changed"), QStringLiteral("Keep-1")));
    EXPECT_EQ(window->field(frmAppUser::Password)->text(), frmAppUser::kPasswordPlaceholder);
    EXPECT_TRUE(prompts().recorded().isEmpty());

    // Cancel of an unsaved change shows the stored user again.
    window->field(frmAppUser::FirstName)->setText(QStringLiteral("Other"));
    window->Cancel();
    EXPECT_EQ(window->field(frmAppUser::FirstName)->text(), QStringLiteral("Nora"));
    EXPECT_FALSE(window->changed());
}

TEST_F(UserScreen, TheDialogAcceptsOnlyTwoEqualNewPasswords) {
    frmChangePassword dialog;
    dialog.show();
    EXPECT_FALSE(dialog.Proceed());
    dialog.field(1)->setText(QStringLiteral("abc"));
    // Differs from the new password in case alone, so the comparison has to be exact.
    dialog.field(2)->setText(QStringLiteral("ABC"));
    dialog.OK();
    EXPECT_FALSE(dialog.Proceed());
    // A wrong confirmation leaves the dialog open, so the fields can be corrected and OK tried
    // again.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("The confirmation password is not correct."));
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Tandrel32"));
    dialog.field(2)->setText(QStringLiteral("abc"));
    dialog.OK();
    EXPECT_TRUE(dialog.Proceed());
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    dialog.Cancel();
    // Proceed was true after the accepted pair. Cancel has to take that back, or a caller would go
    // on with a password the user gave up.
    EXPECT_FALSE(dialog.Proceed());
}

TEST_F(UserScreen, DeletingAsksEveryTimeAndTakesTheLoginAlong) {
    addUser("leaving", QStringLiteral("Leave-1"));
    window->Refresh();
    choose(login("leaving"));
    // The first pass answers No and must leave mode and row untouched; the second deletes the same
    // user. Both answers are queued before the command, which asks while it runs.
    prompts().queueAnswer(MsgResult::No);
    key(Qt::Key_F2);
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Delete Record???"));
    EXPECT_EQ(window->mode(), frmAppUser::Shown);
    EXPECT_NE(storedUser(login("leaving")), QStringLiteral("none"));

    prompts().queueAnswer(MsgResult::Yes);
    window->button("cmdDelete")->setFocus();
    window->Delete();
    // The list now shows another user: the focus leaves the Delete button,
    // so that the next key does not offer to delete that one too.
    QWidget* focus = window->focusWidget();
    EXPECT_TRUE(focus == window->grid() || window->grid()->isAncestorOf(focus))
        << (focus ? focus->objectName().toStdString() : std::string("no focus"));
    EXPECT_EQ(storedUser(login("leaving")), QStringLiteral("none"));
    // The login has to go with the row, or the deleted user could still connect to the database.
    EXPECT_FALSE(canConnect(login("leaving"), QStringLiteral("Leave-1")));
    EXPECT_EQ(rowOf(login("leaving")), -1);
    window->Tick();
    EXPECT_EQ(window->mode(), frmAppUser::Shown);  // the first remaining user
    // Row 1 is the first user below the heading, where the list goes once the deleted row is gone.
    EXPECT_EQ(window->grid()->row(), 1);
    EXPECT_TRUE(enabled("cmdDelete"));
}

TEST_F(UserScreen, AFailedStoreIsShownAndKeepsTheTypedDetails) {
    // With the kept password gone it is asked for, and the queued input supplies a wrong one, so
    // nothing can be stored.
    gSecurityAdminPassword.clear();
    prompts().queueInput(QStringLiteral("wrong"));
    window->New();
    window->field(frmAppUser::FirstName)->setText(QStringLiteral("Rob"));
    window->field(frmAppUser::LoginName)->setText(login("refused"));
    window->field(frmAppUser::Password)->setText(QStringLiteral("Rob-1"));
    window->Apply();
    EXPECT_EQ(storedUser(login("refused")), QStringLiteral("none"));
    // The window stays in Adding with the typed texts, so the user can try again without entering
    // them anew.
    EXPECT_EQ(window->mode(), frmAppUser::Adding);
    EXPECT_TRUE(window->changed());
    EXPECT_EQ(window->field(frmAppUser::FirstName)->text(), QStringLiteral("Rob"));
    ASSERT_FALSE(prompts().recorded().isEmpty());
    // Looks at the last prompt because the request for the password may be recorded before the
    // message.
    EXPECT_EQ(prompts().recorded().last().title, QStringLiteral("Tandrel32"));
}

// ---- A group is required ----

TEST_F(UserScreen, AUserWithoutAGroupIsRefused) {
    // A user of a group the window has not listed yet shows no group.
    const int id = addUser("ungrouped", QStringLiteral("Ung-1"));
    db().exec(QStringLiteral("INSERT INTO appgroup (groupname) VALUES ('Night shift');"
                             "UPDATE appuser SET appgroupid = (SELECT appgroupid FROM appgroup WHERE groupname = 'Night shift') "
                             "WHERE appuserid = %1").arg(id));
    // Reads the users again but leaves the group list as it was. The new group is therefore
    // missing from it, which the check for -1 below depends on.
    window->Refresh();
    struct Case { const char* name; bool adding; } cases[] = {{"changing", false}, {"adding", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly one prompt is expected for each case, so the first refusal must not count in the
        // second. It also means that New may not ask about the change the first case left open.
        prompts().clear();
        if (c.adding) {
            window->New();
            window->field(frmAppUser::LoginName)->setText(login("nogroup"));
            window->field(frmAppUser::Password)->setText(QStringLiteral("Nog-1"));
            // Cleared outright, so the case does not depend on which group New leaves chosen.
            window->groups()->setListIndex(-1);
        } else {
            choose(login("ungrouped"));
            ASSERT_EQ(window->groups()->listIndex(), -1);
        }
        window->field(frmAppUser::FirstName)->setText(QStringLiteral("Changed"));
        window->Apply();
        ASSERT_EQ(prompts().recorded().size(), 1);
        EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Tandrel32"));
        EXPECT_TRUE(prompts().recorded().at(0).text.contains(QStringLiteral("group")));
        EXPECT_TRUE(window->changed());
        EXPECT_EQ(window->mode(), c.adding ? frmAppUser::Adding : frmAppUser::Shown);
    }
    // The refused change must leave first name and group as stored, and the refused addition must
    // leave no row.
    EXPECT_EQ(storedUser(login("ungrouped")), QStringLiteral("Nora ungrouped|Night shift"));
    EXPECT_EQ(storedUser(login("nogroup")), QStringLiteral("none"));
}

// ---- Locations ----

TEST_F(UserScreen, LocationsMoveAtOnceAndStayWhenTheStoreFails) {
    const int id = addUser("located", QStringLiteral("Loc-1"));
    window->Refresh();
    choose(login("located"));
    DataGrid* available = window->available();
    DataGrid* selected = window->selected();
    ASSERT_GE(rowIn(available, "MAIN"), 0);
    EXPECT_EQ(selected->rows(), 0);

    window->AddLocation();  // no current row: nothing
    EXPECT_EQ(selected->rows(), 0);

    // Adding works on the current row of the available list, so the row is set before the click.
    available->setRow(rowIn(available, "MAIN"));
    window->button("cmdAddLocation")->click();
    ASSERT_EQ(selected->rows(), 1);
    EXPECT_EQ(selected->textMatrix(0, 0), QStringLiteral("MAIN"));
    EXPECT_EQ(selected->textMatrix(0, 1), QStringLiteral("Main hospital"));
    EXPECT_EQ(rowIn(available, "MAIN"), -1);
    // A location is stored the moment it moves and is no part of what Apply saves, so the window
    // does not count as changed.
    EXPECT_FALSE(window->changed());
    // string_agg promises no order without ORDER BY, so the result is compared just at points
    // where a single location is assigned.
    const QString where = QStringLiteral("SELECT string_agg(majorlocid::text, ',') FROM appuserlocation WHERE appuserid = %1").arg(id);
    EXPECT_EQ(db().query(where).first(), QStringLiteral("MAIN"));

    available->setRow(rowIn(available, "NORTH"));
    // A double-click on the available list does the same as the Add button.
    emit available->dblClick();
    EXPECT_EQ(selected->rows(), 2);
    selected->setRow(rowIn(selected, "MAIN"));
    window->RemoveLocation();
    EXPECT_EQ(db().query(where).first(), QStringLiteral("NORTH"));
    EXPECT_GE(rowIn(available, "MAIN"), 0);
    EXPECT_TRUE(prompts().recorded().isEmpty());

    // Without the administrator's password nothing moves.
    gSecurityAdminPassword.clear();
    prompts().queueInput(QStringLiteral("wrong"));
    const int availableRows = available->rows();
    selected->setRow(rowIn(selected, "NORTH"));
    window->RemoveLocation();
    // The grids may change only after the database did. NORTH stays selected, and the other list
    // keeps its number of rows.
    EXPECT_EQ(selected->rows(), 1);
    EXPECT_EQ(available->rows(), availableRows);
    EXPECT_EQ(db().query(where).first(), QStringLiteral("NORTH"));
    ASSERT_FALSE(prompts().recorded().isEmpty());
    EXPECT_EQ(prompts().recorded().last().title, QStringLiteral("Tandrel32"));

    window->tabs()->setCurrentIndex(2);
    window->resize(620, 520);
    QDir().mkpath(QStringLiteral("screenshots"));
    window->grab().save(QDir(QDir::current().filePath(QStringLiteral("screenshots"))).filePath(QStringLiteral("frmAppUser.png")));
}

TEST_F(UserScreen, AWithdrawalOfAnAssignmentChangedMeanwhileIsRefused) {
    const int id = addUser("twice", QStringLiteral("Twice-1"));
    window->Refresh();
    choose(login("twice"));
    DataGrid* available = window->available();
    DataGrid* selected = window->selected();
    available->setRow(rowIn(available, "MAIN"));
    // The window now holds the assignment with the lastupdatedate of this moment, which the update
    // below makes out of date.
    window->AddLocation();
    ASSERT_EQ(selected->rows(), 1);
    // Another window marks the assignment meanwhile.
    db().exec(QStringLiteral("UPDATE appuserlocation SET lastupdatedate = lastupdatedate + interval '1 second', "
                             "defaultlocation = 1 WHERE appuserid = %1").arg(id));
    // Emptied so that the refusal is the one prompt counted below.
    prompts().clear();
    selected->setRow(0);
    window->RemoveLocation();
    EXPECT_EQ(selected->rows(), 1);
    // The assignment must survive in the table too, not just in the grid.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM appuserlocation WHERE appuserid = %1").arg(id)).value(0),
              QStringLiteral("1"));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("The record was changed by another user since it was read."));

    // Shown again, the user's row carries the new token and goes.
    choose(login("twice"));
    // Refresh goes back to the first user, so the choice after it loads this one anew, together
    // with the changed date of the assignment.
    window->Refresh();
    choose(login("twice"));
    selected->setRow(0);
    window->RemoveLocation();
    EXPECT_EQ(selected->rows(), 0);
}

// ---- A failed load, another user mid-change ----

TEST_F(UserScreen, AfterAFailedLoadOnlyChoosingListingAndAddingStayUsable) {
    addUser("unreadable", QStringLiteral("Unr-1"));
    window->Refresh();
    // The user must not be the current one already, since the test needs the choice to cause a
    // load.
    ASSERT_NE(rowOf(login("unreadable")), window->grid()->row());
    {
        // The user's row cannot be read while its routine is withheld.
        struct Withheld {
            Withheld() { db().exec(QStringLiteral("ALTER FUNCTION retappuser(integer) RENAME TO retappuser_withheld")); }
            // Restoring the routine in the destructor covers any way out of the block. The refresh
            // at the end of this test and the later tests need it.
            ~Withheld() { db().exec(QStringLiteral("ALTER FUNCTION retappuser_withheld(integer) RENAME TO retappuser")); }
        } withheld;
        // Edits given up for that user are gone with it.
        window->field(frmAppUser::FirstName)->setText(QStringLiteral("Given up"));
        window->Tick();
        // Answers the question about the edited name. Yes gives the edit up and lets the load go
        // ahead, which then fails.
        prompts().queueAnswer(MsgResult::Yes);
        choose(login("unreadable"));
    }
    EXPECT_FALSE(window->hasRecord());
    // The question comes first and the database error last; messages in between are allowed, hence
    // the lower bound.
    ASSERT_GE(prompts().recorded().size(), 2);
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Save Changes?"));
    EXPECT_EQ(prompts().recorded().last().title, QStringLiteral("Database Message"));
    EXPECT_FALSE(window->changed());
    window->Tick();
    for (const char* name : {"cmdDelete", "cmdApply", "cmdChangePassword", "cmdAddLocation", "cmdRemoveLocation"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_FALSE(window->groups()->isEnabled());
    EXPECT_FALSE(locationsTab());
    EXPECT_TRUE(window->field(frmAppUser::FirstName)->isReadOnly());
    // Refresh and New need no loaded record, so they remain as the ways out of this state.
    EXPECT_TRUE(enabled("cmdRefresh"));
    EXPECT_TRUE(enabled("cmdNew"));

    prompts().clear();
    window->Delete();  // nothing to delete: no question
    window->AddLocation();
    EXPECT_TRUE(window->Form_QueryUnload());  // nor anything to discard
    EXPECT_TRUE(prompts().recorded().isEmpty());

    window->Refresh();  // lists and loads the first user again
    window->Tick();
    EXPECT_TRUE(window->hasRecord());
    EXPECT_EQ(window->mode(), frmAppUser::Shown);
    EXPECT_TRUE(enabled("cmdDelete"));
    EXPECT_TRUE(locationsTab());
}

TEST_F(UserScreen, ChoosingAnotherUserMidChangeAsksFirst) {
    addUser("first", QStringLiteral("Fir-1"));
    addUser("second", QStringLiteral("Sec-1"));
    window->Refresh();
    choose(login("first"));
    window->field(frmAppUser::FirstName)->setText(QStringLiteral("Edited"));
    // No means stay: the row has already moved to the second user when the question is asked, so
    // the window has to move it back.
    prompts().queueAnswer(MsgResult::No);
    choose(login("second"));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Save Changes?"));
    EXPECT_EQ(window->grid()->row(), rowOf(login("first")));
    EXPECT_EQ(window->field(frmAppUser::FirstName)->text(), QStringLiteral("Edited"));
    EXPECT_TRUE(window->changed());

    // Yes leaves the first user and drops the edit despite the title of the question; the stored
    // name is still Nora afterwards.
    prompts().queueAnswer(MsgResult::Yes);
    choose(login("second"));
    EXPECT_EQ(window->field(frmAppUser::LoginName)->text(), login("second"));
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(storedUser(login("first")), QStringLiteral("Nora first|Clerks"));

    // A sort keeps the row number but loads the user now under it.
    window->grid()->setRow(1);
    // Row 1 has just been loaded, so its login normally equals the one shown and the sort runs
    // descending. In a list that was ascending, that puts another user on top.
    const QString top = window->grid()->textMatrix(1, 4);
    window->grid()->sort(4, top == window->field(frmAppUser::LoginName)->text() ? DataGrid::SortOrder::Descending
                                                                                 : DataGrid::SortOrder::Ascending);
    ASSERT_EQ(window->grid()->row(), 1);
    // Compares the field with whatever login is now in row 1, so the check does not depend on
    // which users earlier tests left behind.
    EXPECT_EQ(window->field(frmAppUser::LoginName)->text(), window->grid()->textMatrix(1, 4));

    // Closing while changed asks too; No keeps the window.
    window->field(frmAppUser::FirstName)->setText(QStringLiteral("Again"));
    prompts().queueAnswer(MsgResult::No);
    EXPECT_FALSE(window->Form_QueryUnload());
    EXPECT_EQ(prompts().recorded().last().title, QStringLiteral("Confirm Cancel"));
}

} // namespace
