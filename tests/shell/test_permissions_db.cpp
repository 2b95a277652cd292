// The permissions window against the real database: listing a group's
// permissions, a tick stored at once, a description stored by Apply, the
// pending row that holds the window, refusals and stale rows.

#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/clsTandrel.h"
#include "common/modOdbc.h"
#include "shell/frmAppPermission.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// Replays grid edits on the permissions window and compares what the window shows with what direct
// SQL finds in the database. The fixture inserts one group and three objects a single time, while
// the connection, facade and window are set up again before each test, so stored changes carry
// over from one test to the next. Rows are found by their description, which is why a test that
// stores a new description puts the seeded one back. An edit runs from beforeEdit, which may
// refuse it, through the changed cell to afterEdit, where the window either stores it or keeps the
// row pending until Apply or Cancel.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Looks the id up by name because the insert does not choose it. The group must exist already,
// since first() needs a row.
int clerks() { return db().query(QStringLiteral("SELECT appgroupid FROM appgroup WHERE groupname = 'Clerks'")).first().toInt(); }

// Gives tick and description in one text, such as "true/Beta test view". The inner SELECT yields
// NULL when the group has no permission row for the object, and coalesce turns that into "none",
// so a missing row can be told from a stored false.
QString stored(const char* object) {
    return db().query(QStringLiteral("SELECT coalesce((SELECT p.allow::text FROM apppermission p JOIN appobject o USING "
                                     "(appobjectid) WHERE o.objectname = '%1' AND p.appgroupid = %2), 'none') || '/' || "
                                     "(SELECT userdescription FROM appobject WHERE objectname = '%1')")
                          .arg(QLatin1String(object))
                          .arg(clerks()))
        .first();
}

class Permissions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool loaded = false;
        // exchange returns the old value: false on the first call, true on later ones. The rows
        // are therefore inserted once, even if the suite is set up again in the same process.
        if (std::exchange(loaded, true))
            return;
        // Just frmX1 gets a permission row; the other two start without one. The doubled quote
        // stores O'Brien, a description that would break a statement put together without
        // escaping.
        db().exec(QStringLiteral(R"sql(
            INSERT INTO appgroup (groupname) VALUES ('Clerks');
            INSERT INTO appobject (objectname, userdescription) VALUES
                ('frmX1', 'Alpha test view'), ('frmX2', 'Beta test view'), ('frmX3', 'O''Brien test view');
            INSERT INTO apppermission (appgroupid, appobjectid, allow)
                SELECT g.appgroupid, o.appobjectid, true FROM appgroup g, appobject o
                 WHERE g.groupname = 'Clerks' AND o.objectname = 'frmX1';
        )sql"));
    }
    void SetUp() override {
        db().useForOdbc();
        // One of the tests switches to the Clerks' id, and the value is global, so it is set back
        // here to the group whose changes are accepted.
        OdbcConnectionInfo.AppGroupID = 1;
        gFacade = std::make_unique<clsTandrel>();
        prompts().clear();
        window = std::make_unique<frmAppPermission>();
        window->Form_Load();
        // The Clerks' objects of this test.
        for (int i = 0; i < window->groups()->listCount(); ++i)
            if (window->groups()->list(i) == QLatin1String("Clerks"))
                window->groups()->setListIndex(i);
        // The leading % stands for any text in front, so the three seeded descriptions match by
        // their common ending.
        window->objectText()->setText(QStringLiteral("%test view"));
        window->Search("cboSelAppGroup");
    }

    // Looks in column 3, the description, from row 1 on to pass over the header. Once a
    // description has been edited its old text no longer finds the row, so tests that edit one
    // keep the row number.
    int rowOf(const char* description) const {
        return window->grid()->findRow(QLatin1String(description), 1, 3, false, true);
    }
    // Does what a click on the Allow box in column 4 would do. The window's handler sets cancel
    // through the reference during the emit; a refused tick changes nothing and is not reported,
    // so the test has to check the outcome itself.
    void tick(int row, bool on) {
        bool cancel = false;
        emit window->grid()->beforeEdit(row, 4, cancel);
        if (cancel)
            return;
        window->grid()->setCellChecked(row, 4, on);
        emit window->grid()->afterEdit(row, 4);
    }
    // The same sequence for the description in column 3, but a refusal is returned so that a test
    // can expect it.
    bool describe(int row, const QString& text) {
        bool cancel = false;
        emit window->grid()->beforeEdit(row, 3, cancel);
        if (cancel)
            return false;
        window->grid()->setTextMatrix(row, 3, text);
        emit window->grid()->afterEdit(row, 3);
        return true;
    }

    std::unique_ptr<frmAppPermission> window;
};

TEST_F(Permissions, ListsTheGroupsObjectsWithTheirTicksAndFiltersByDescription) {
    // The header and the three seeded objects.
    EXPECT_EQ(window->grid()->rows(), 4);
    EXPECT_TRUE(window->grid()->cellChecked(rowOf("Alpha test view"), 4));
    EXPECT_FALSE(window->grid()->cellChecked(rowOf("Beta test view"), 4));
    // Without a leading % the criterion has to match the beginning of the description. Its quote
    // also has to reach the database intact.
    window->objectText()->setText(QStringLiteral("O'Br"));
    window->Search();
    ASSERT_EQ(window->grid()->rows(), 2);
    EXPECT_EQ(window->grid()->textMatrix(1, 3), QStringLiteral("O'Brien test view"));
    // The Allow criterion lists only what the group may use.
    window->objectText()->setText(QStringLiteral("%test view"));
    window->allowOnly()->setChecked(true);
    window->Search();
    // The header and Alpha, the one object whose stored permission is true; a missing row and a
    // stored false are both left out.
    ASSERT_EQ(window->grid()->rows(), 2);
    EXPECT_EQ(window->grid()->textMatrix(1, 3), QStringLiteral("Alpha test view"));
}

TEST_F(Permissions, ATickIsStoredAtOnceAndLeavesNothingPending) {
    tick(rowOf("Beta test view"), true);
    EXPECT_EQ(stored("frmX2"), QStringLiteral("true/Beta test view"));
    // No row is pending when pendingRow() is -1.
    EXPECT_EQ(window->pendingRow(), -1);
    EXPECT_FALSE(window->applyButton()->isEnabled());
    EXPECT_TRUE(window->objectText()->isEnabled());
    tick(rowOf("Beta test view"), false);  // the row's new token was kept
    EXPECT_EQ(stored("frmX2"), QStringLiteral("false/Beta test view"));
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

TEST_F(Permissions, ADescriptionWaitsForApplyAndHoldsTheWindowMeanwhile) {
    // The number is kept because the description used to find the row is about to change.
    const int row = rowOf("O'Brien test view");
    ASSERT_TRUE(describe(row, QStringLiteral("O'Brien screen")));
    EXPECT_EQ(window->pendingRow(), row);
    EXPECT_TRUE(window->applyButton()->isEnabled());
    EXPECT_FALSE(window->groups()->isEnabled());
    tick(row, true);  // the pending row's own tick waits for Apply too
    // Still "none" and the old text: neither the description nor the tick has reached the
    // database.
    EXPECT_EQ(stored("frmX3"), QStringLiteral("none/O'Brien test view"));
    EXPECT_FALSE(describe(rowOf("Alpha test view"), QStringLiteral("other")));  // another row is refused
    // Moving the selection is undone as well: the grid goes back to the pending row.
    window->grid()->setRow(rowOf("Alpha test view"));
    EXPECT_EQ(window->grid()->row(), row);

    // Cancel takes back both parts of the pending row, the text and the tick.
    window->Cancel();
    EXPECT_EQ(window->grid()->textMatrix(row, 3), QStringLiteral("O'Brien test view"));
    EXPECT_FALSE(window->grid()->cellChecked(row, 4));
    EXPECT_EQ(window->pendingRow(), -1);

    ASSERT_TRUE(describe(row, QStringLiteral("O'Brien screen")));
    window->Apply();
    // Apply stores the row as a whole: the unticked box becomes a permission row with false where
    // there was none before.
    EXPECT_EQ(stored("frmX3"), QStringLiteral("false/O'Brien screen"));
    // A second change of the same description goes through as well.
    ASSERT_TRUE(describe(row, QStringLiteral("O'Brien test view")));
    window->Apply();
    EXPECT_EQ(stored("frmX3"), QStringLiteral("false/O'Brien test view"));
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

TEST_F(Permissions, ARefusedOrStaleStoreKeepsTheRowPending) {
    OdbcConnectionInfo.AppGroupID = clerks();  // the Clerks may not store permissions
    const int row = rowOf("Beta test view");
    // beforeEdit lets this tick through; the refusal comes when afterEdit tries to store it. The
    // tick then stays on screen as a pending change until Cancel clears it.
    tick(row, true);
    EXPECT_EQ(window->pendingRow(), row);
    EXPECT_TRUE(window->applyButton()->isEnabled());
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("The current user is not allowed access to this feature."));
    window->Cancel();
    EXPECT_FALSE(window->grid()->cellChecked(row, 4));

    OdbcConnectionInfo.AppGroupID = 1;
    prompts().clear();
    const int alpha = rowOf("Alpha test view");
    // Moves the stored date on by a second, as a save by another user would, so the token the
    // window read with its list no longer matches the row.
    db().exec(QStringLiteral("UPDATE apppermission SET lastupdatedate = lastupdatedate + interval '1 second' "
                             "WHERE appgroupid = %1").arg(clerks()));
    tick(alpha, false);
    EXPECT_EQ(window->pendingRow(), alpha);
    ASSERT_EQ(prompts().recorded().size(), 1);
    // The stored permission is still true although the box on screen is now unticked.
    EXPECT_EQ(stored("frmX1"), QStringLiteral("true/Alpha test view"));

    // Closing with the row pending asks first; No keeps the window.
    prompts().queueAnswer(MsgResult::No);
    EXPECT_FALSE(window->Form_QueryUnload());
    EXPECT_EQ(prompts().recorded().last().title, QStringLiteral("Confirm Cancel"));
    EXPECT_EQ(window->pendingRow(), alpha);
    window->resize(640, 480);
    window->grab().save(QDir(QDir::current().filePath(QStringLiteral("screenshots"))).filePath(QStringLiteral("frmAppPermission.png")));
}

} // namespace
