// Report categories against the real database, offscreen: the record's call
// texts and what the database refuses (a stale token, a category reports
// still use), the category dialog (search and its row limit, a new category
// at the top, a row click answered No, function keys on disabled buttons,
// each command's own permission, closing with changes), and the folder and
// report information dialogs. One test saves a screenshot of the dialog.

#include "LoginSession.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/StateTimer.h"
#include "reports/clsReportCategory.h"
#include "reports/windows/frmDirectory.h"
#include "reports/windows/frmReportCategory.h"
#include "reports/windows/frmReportInfo.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Reads the token straight from the table, in the text form of tr_token, so that a record's
// LastUpdateDate can be compared with what is stored.
QString token(int id) {
    return db()
        .query(QStringLiteral("SELECT tr_token(lastupdatedate) FROM reportcategory WHERE categoryid = %1").arg(id))
        .value(0);
}

// "id:description" of every category, by id.
QString categories() {
    // string_agg over no rows gives NULL, which coalesce turns into an empty text. The order by id
    // keeps comparisons stable: after SetUp the result is "1:Work Orders 2:Lists 3:Parts".
    return db()
        .query(
            QStringLiteral("SELECT coalesce(string_agg(categoryid || ':' || description, ' ' ORDER BY categoryid), '') "
                           "FROM reportcategory"))
        .value(0);
}

// Rows below the heading in the order the grid shows them, as "id|description", for example
// "2|Lists". The id comes from column 0, which the dialog hides. A grid with nothing but its
// heading gives an empty list.
QStringList rowsOf(const DataGrid& grid) {
    QStringList rows;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        rows << grid.textMatrix(r, 0) + QLatin1Char('|') + grid.textMatrix(r, 1);
    return rows;
}

// The boxes recorded since the last clear, as "title: text", questions included. The list grows
// over a test, so a test that asks twice sees both boxes unless it clears in between.
QStringList asked() {
    QStringList boxes;
    for (const PromptRecord& r : prompts().recorded())
        boxes << r.title + QStringLiteral(": ") + r.text;
    return boxes;
}

// sendEvent delivers at once, so the key's handlers have run when this returns, and the events may
// live on the stack. The target gets the key whether or not it has the focus.
void press(QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// What the user types into the description box.
void type(QLineEdit* box, const QString& text) {
    box->setFocus();
    // With everything selected, insert() replaces the old text; without this the new text would be
    // put into the old one.
    box->selectAll();
    box->insert(text);
}

// Gives a test the same starting point: three categories, one report that belongs to Parts, a new
// facade and an empty list of boxes. The parameterised suites derive from it, so their cases start
// from this state too.
class Categories : public ::testing::Test {
protected:
    // The permissions are the cross product of both groups and the dialog's objects. The buttons
    // are allowed, except cmdDelete for 'No category deletes'. The text box and the grid are
    // denied to both groups, which lets a test show that a command is checked by its button and
    // not by the focused control.
    static void SetUpTestSuite() {
        // GoogleTest runs this once for each suite, and Writes and SearchLimit inherit it. The
        // flag outlives the suites, so the groups are inserted once per process; the insert into
        // appgroup has no conflict clause to absorb a second run.
        static bool loaded = false;
        if (std::exchange(loaded, true))
            return;
        // One group that may use every command of the dialog, one that may
        // not delete.
        db().exec(QStringLiteral(R"sql(
            INSERT INTO appgroup (groupname) VALUES ('Category desk'), ('No category deletes');
            INSERT INTO appobject (objectname) VALUES ('frmReportCategory.cmdNew'), ('frmReportCategory.cmdApply'),
                ('frmReportCategory.cmdDelete'), ('frmReportCategory.txtDescription'), ('frmReportCategory.flxReports')
                ON CONFLICT DO NOTHING;
            INSERT INTO apppermission (appgroupid, appobjectid, allow)
                SELECT g.appgroupid, o.appobjectid,
                       o.objectname LIKE 'frmReportCategory.cmd%'
                       AND (g.groupname = 'Category desk' OR o.objectname <> 'frmReportCategory.cmdDelete')
                  FROM appgroup g, appobject o
                 WHERE g.groupname IN ('Category desk', 'No category deletes')
                   AND o.objectname LIKE 'frmReportCategory.%';
        )sql"));
    }
    // The database assigns the group numbers, so a test finds its group by name.
    static int group(const char* name) {
        return db()
            .query(QStringLiteral("SELECT appgroupid FROM appgroup WHERE groupname = %1")
                       .arg(test::lit(QLatin1String(name))))
            .value(0)
            .toInt();
    }

    // Reports are deleted before the categories they refer to. By id the categories are Work
    // Orders, Lists, Parts, but by description Lists, Parts, Work Orders, so a test can tell which
    // order a list follows. Parts is the one category in use.
    void SetUp() override {
        db().exec(QStringLiteral(R"sql(
            DELETE FROM report;
            DELETE FROM reportcategory;
            INSERT INTO reportcategory (categoryid, description, lastupdatedate, lastupdateuser) VALUES
                (1, 'Work Orders', '2024-05-07 10:00:00.500', 'admin'),
                (2, 'Lists',       '2024-05-07 10:00:01.000', 'admin'),
                (3, 'Parts',       '2024-05-07 10:00:02.000', 'admin');
            INSERT INTO report (filename, categoryid, description, templateimage, size)
                VALUES ('partslist.rpt', 3, 'Parts List', '\x0102030405060708090a0b0c', 12);
        )sql"));
        db().useForOdbc();
        // The default is the group that may use all of the buttons; a test about refusals switches
        // the group before it makes its dialog.
        OdbcConnectionInfo.AppGroupID = group("Category desk");
        gFacade = std::make_unique<clsTandrel>();
        gMaxRowCount = 100;
        // Settings go into the fixture's temporary folder, so a folder remembered by one test is
        // not found by the next.
        gUserIni = folder.filePath(QStringLiteral("user.ini"));
        prompts().clear();
    }
    // The row limit is a global that SearchLimit changes, so it is put back along with releasing
    // the facade.
    void TearDown() override {
        gFacade.reset();
        gMaxRowCount = 100;
    }

    // The dialog after a search, its timer applied.
    std::unique_ptr<frmReportCategory> searched() {
        auto dlg = std::make_unique<frmReportCategory>();
        dlg->show();
        dlg->activateWindow();
        dlg->cmdSearch_Click();
        // Runs the timer's step directly, so the buttons match the dialog's state without waiting
        // for an event loop. After this, row 1 is loaded; with the rows of SetUp that is Lists, id
        // 2.
        dlg->Timer1()->tick();
        return dlg;
    }

    // GoogleTest builds a new fixture object for each test, so the folder starts empty and is
    // removed with the object.
    QTemporaryDir folder;
};

// ---- the record ----

TEST_F(Categories, RecordSendsItsCallTextsAsSpelled) {
    clsReportCategory c;
    // The apostrophe shows the quoting: it must be doubled in the call text, or it would end the
    // literal early.
    c.Description = QStringLiteral("Safety's");
    // An ASSERT inside the lambda leaves the lambda and not the test, so the checks below still
    // run after a failed Add.
    QStringList sent = test::LoggedTexts([&] { ASSERT_TRUE(c.Add()) << test::ShownMessages(); });
    // A new record goes out with id 0 and with Null for the date and user not yet set; the
    // database supplies all three.
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec addReportCategory @CategoryID= 0, @Description= 'Safety''s', "
                                               "@LastUpdateDate= Null, @LastUpdateUser= Null")});
    // The lowest free number, not one the identity would collide with.
    EXPECT_EQ(c.CategoryID, 4);
    // Add brings the stored token and user back into the record along with the new id, so it can
    // be saved without loading it again.
    EXPECT_EQ(c.LastUpdateDate, token(4));
    EXPECT_EQ(c.LastUpdateUser, OdbcConnectionInfo.LoginName);

    // A second record, filled by Load alone, shows that the values were stored and not just kept
    // in the first one.
    clsReportCategory read;
    read.CategoryID = 4;
    sent = test::LoggedTexts([&] { ASSERT_TRUE(read.Load()); });
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec retReportCategory @CategoryID = 4")});
    EXPECT_EQ(read.Description, QStringLiteral("Safety's"));
    EXPECT_EQ(read.LastUpdateDate, c.LastUpdateDate);

    read.Description = QStringLiteral("Safety");
    // This name appears in the call text below, but the row must end up with the session's login.
    read.LastUpdateUser = QStringLiteral("someone else");
    sent = test::LoggedTexts([&] { ASSERT_TRUE(read.Save()) << test::ShownMessages(); });
    // The date sent is the token as it was read. The database compares it with the stored one to
    // notice a change made in between.
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec updReportCategory @CategoryID= 4, @Description= 'Safety', "
                                               "@LastUpdateDate= '%1', @LastUpdateUser= 'someone else'")
                                    .arg(c.LastUpdateDate)});
    // Save takes over the new token; with the old one, a second Save of the same record would be
    // refused as stale.
    EXPECT_EQ(read.LastUpdateDate, token(4));
    EXPECT_EQ(db().query(QStringLiteral("SELECT lastupdateuser FROM reportcategory WHERE categoryid = 4")).value(0),
              OdbcConnectionInfo.LoginName.toLower())
        << "the session's login, not the one sent";

    // Load returns true for an id without a row and leaves the fields as they were, so a caller
    // can't tell from the result that the category is missing.
    clsReportCategory missing;
    missing.CategoryID = 99;
    missing.Description = QStringLiteral("unchanged");
    EXPECT_TRUE(missing.Load()) << "no row is no failure";
    EXPECT_EQ(missing.Description, QStringLiteral("unchanged"));
}

// One Save or Delete of a loaded record. The message is looked at when done is false; a successful
// write must show no box.
struct WriteCase {
    std::string name;
    int id;
    // Moves the stored token on after the record has been read, as another user's save would.
    bool staleToken;
    bool save; // else delete
    QString description;
    bool done;
    QString message; // part of the refusal
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class Writes : public Categories, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(Writes, TakeTheTokenReadAndKeepUsedCategories) {
    const WriteCase& c = GetParam();
    clsReportCategory r;
    r.CategoryID = quint8(c.id);
    ASSERT_TRUE(r.Load());
    // Taken before the token is moved. That does no harm to the comparison, as the text holds ids
    // and descriptions but no dates.
    const QString before = categories();
    // Done directly in the table after Load, so the record keeps the old token: category 2 was
    // read with 10:00:01 while the table now holds 10:00:02.
    if (c.staleToken)
        db().exec(QStringLiteral("UPDATE reportcategory SET lastupdatedate = lastupdatedate + interval '1 second' "
                                 "WHERE categoryid = %1")
                      .arg(c.id));
    r.Description = c.description;
    // A refusal has two signs, the false result here and the message checked below; the table must
    // also be unchanged.
    EXPECT_EQ(c.save ? r.Save() : r.Delete(), c.done) << test::ShownMessages();
    if (c.done) {
        EXPECT_NE(categories(), before);
        EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    } else {
        EXPECT_EQ(categories(), before);
        // value(0) gives an empty text if there was no message, so a missing box fails the check
        // instead of reading past the list.
        EXPECT_TRUE(test::MessageTexts().value(0).contains(c.message)) << test::ShownMessages();
    }
}

// The cases differ in one thing at a time: category 2 is unused, category 3 has the report. Saving
// category 1 as "lists" is refused because of "Lists", so descriptions that differ just in case
// count as the same.
INSTANTIATE_TEST_SUITE_P(
    Category, Writes,
    ::testing::Values(
        WriteCase{"SaveAsRead", 2, false, true, QStringLiteral("Renamed"), true, {}},
        WriteCase{"SaveStale", 2, true, true, QStringLiteral("Renamed"), false,
                  QStringLiteral("changed by another user")},
        WriteCase{"DeleteUnused", 2, false, false, {}, true, {}},
        WriteCase{"DeleteStale", 2, true, false, {}, false, QStringLiteral("changed by another user")},
        WriteCase{"DeleteUsedByAReport",
                  3,
                  false,
                  false,
                  {},
                  false,
                  QStringLiteral(
                      "The report category \"Parts\" cannot be deleted: 1 report(s) of the catalogue belong to it.")},
        WriteCase{"SaveToTheNameOfAnother", 1, false, true, QStringLiteral("lists"), false,
                  QStringLiteral("already exists")}),
    [](const auto& p) { return p.param.name; });

// ---- the dialog ----

struct LimitCase {
    std::string name;
    // Becomes gMaxRowCount; zero and negative values switch the limit off.
    short limit;
    bool message;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class SearchLimit : public Categories, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SearchLimit, NamesTheLimitOnlyWhenReached) {
    const LimitCase& c = GetParam();
    // Must be set before searched(), which runs the search that uses it.
    gMaxRowCount = c.limit;
    auto dlg = searched();
    // The message comes when the row count reaches the limit, even if nothing was left out: three
    // categories with limit 3 bring it, with limit 4 they don't.
    EXPECT_EQ(asked().filter(QStringLiteral("Maximum record count")),
              c.message
                  ? QStringList{QStringLiteral("Tandrel: Maximum record count of %1 exceeded.  Please refine your "
                                               "search criteria to see additional records")
                                    .arg(c.limit)}
                  : QStringList{});
    // Row 1 loaded, as a click on it.
    ASSERT_FALSE(rowsOf(*dlg->flxReports()).isEmpty());
    EXPECT_EQ(dlg->mode(), frmReportCategory::kLoaded);
    // The search records the loaded row, to which a refused row click later returns.
    EXPECT_EQ(dlg->previousRow(), 1);
    EXPECT_EQ(dlg->txtDescription()->text(), dlg->flxReports()->textMatrix(1, 1));
}

INSTANTIATE_TEST_SUITE_P(Category, SearchLimit,
                         ::testing::Values(LimitCase{"NoLimit", 0, false}, LimitCase{"NegativeIsNoLimit", -1, false},
                                           LimitCase{"ExactlyTheLimit", 3, true}, LimitCase{"BelowTheLimit", 4, false}),
                         [](const auto& p) { return p.param.name; });

TEST_F(Categories, DialogListsAllCategoriesAfterASearchOnly) {
    // Neither shown nor ticked, so these are the states the constructor leaves behind.
    frmReportCategory dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Report Category"));
    // The one row is the heading; categories appear after a search.
    EXPECT_EQ(dlg.flxReports()->rows(), 1);
    EXPECT_TRUE(dlg.flxReports()->colHidden(0));
    EXPECT_EQ(dlg.flxReports()->textMatrix(0, 1), QStringLiteral("Description"));
    EXPECT_EQ(dlg.mode(), frmReportCategory::kNoneLoaded);
    EXPECT_TRUE(dlg.txtDescription()->isReadOnly());
    EXPECT_FALSE(dlg.cmdDelete()->isEnabled());
    EXPECT_FALSE(dlg.cmdApply()->isEnabled());
    EXPECT_TRUE(dlg.cmdNew()->isEnabled());
    dlg.cmdSearch_Click();
    // Sorted by description, which gives the ids 2, 3, 1. The rows are there as soon as the search
    // returns, without a tick.
    EXPECT_EQ(rowsOf(*dlg.flxReports()),
              (QStringList{QStringLiteral("2|Lists"), QStringLiteral("3|Parts"), QStringLiteral("1|Work Orders")}));
}

TEST_F(Categories, NewCategoryGoesToTheTopAndBecomesTheLoadedOne) {
    auto dlg = searched();
    // F5 stands for New here, F3 below for Apply; F2 is Delete in the tests further down.
    press(dlg->flxReports(), Qt::Key_F5);
    dlg->Timer1()->tick();
    EXPECT_EQ(dlg->mode(), frmReportCategory::kAdding);
    // The grid is off while a category is being added, so no other row can be loaded over the
    // unsaved text.
    EXPECT_FALSE(dlg->flxReports()->isEnabled());
    type(dlg->txtDescription(), QStringLiteral("Safety"));
    // The tick turns Apply on after the typing. It has to come before F3, because the key does
    // nothing while its button is disabled.
    dlg->Timer1()->tick();
    EXPECT_TRUE(dlg->cmdApply()->isEnabled());
    press(dlg->txtDescription(), Qt::Key_F3);
    dlg->Timer1()->tick();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(categories(), QStringLiteral("1:Work Orders 2:Lists 3:Parts 4:Safety"));
    // The new row is put first and not sorted in; by description Safety would stand between Parts
    // and Work Orders.
    EXPECT_EQ(rowsOf(*dlg->flxReports()).value(0), QStringLiteral("4|Safety"));
    // The list is kept in step with the grid. An entry is found by its position, counted from 1,
    // or by its id as text.
    EXPECT_EQ(dlg->categoryList().Item(1), QStringLiteral("4\tSafety"));
    EXPECT_EQ(dlg->categoryList().Item(QStringLiteral("4")), QStringLiteral("4\tSafety"));
    EXPECT_EQ(dlg->mode(), frmReportCategory::kLoaded);
    EXPECT_FALSE(dlg->changed());
    EXPECT_EQ(dlg->previousRow(), 1);
    EXPECT_EQ(dlg->flxReports()->row(), 1);
    ASSERT_NE(dlg->currentCategory(), nullptr);
    EXPECT_EQ(dlg->currentCategory()->CategoryID, 4);
    // The loaded one: a change is saved onto it.
    type(dlg->txtDescription(), QStringLiteral("Safety Rounds"));
    // If the dialog still took the record for a new one, this would add a fifth category instead
    // of renaming number 4.
    dlg->cmdApply_Click();
    EXPECT_EQ(categories(), QStringLiteral("1:Work Orders 2:Lists 3:Parts 4:Safety Rounds"));
}

TEST_F(Categories, NoOnARowClickKeepsTheLoadedRow) {
    auto dlg = searched();
    type(dlg->txtDescription(), QStringLiteral("Lists of things"));
    // Queued before the click, since the question is asked and answered inside flxReports_Click.
    prompts().queueAnswer(MsgResult::No);
    // A mouse click moves the grid's row before the handler runs. Setting it first does the same,
    // so the handler has to put it back from 3 to 1 on No.
    dlg->flxReports()->setRow(3);
    dlg->flxReports_Click();
    EXPECT_EQ(asked(), QStringList{QStringLiteral("Save Changes?: The current data has been modified.  Do you wish to "
                                                  "continue without saving your changes?")});
    EXPECT_EQ(dlg->flxReports()->row(), 1);
    EXPECT_EQ(dlg->txtDescription()->text(), QStringLiteral("Lists of things"));
    EXPECT_TRUE(dlg->changed());
    EXPECT_EQ(dlg->currentCategory()->CategoryID, 2);

    // Yes means going on without saving: the edit of Lists is dropped, row 3 is loaded and the
    // table stays as it was.
    prompts().queueAnswer(MsgResult::Yes);
    dlg->flxReports()->setRow(3);
    dlg->flxReports_Click();
    EXPECT_EQ(dlg->currentCategory()->CategoryID, 1);
    EXPECT_EQ(dlg->txtDescription()->text(), QStringLiteral("Work Orders"));
    EXPECT_FALSE(dlg->changed());
    EXPECT_EQ(categories(), QStringLiteral("1:Work Orders 2:Lists 3:Parts"));
}

TEST_F(Categories, FunctionKeysOfDisabledButtonsDoNothing) {
    // Nothing loaded: Delete and Apply are off.
    frmReportCategory dlg;
    dlg.show();
    dlg.Timer1()->tick();
    // A Delete that got through would ask its question, so an empty list of boxes shows that the
    // key was stopped.
    press(dlg.flxReports(), Qt::Key_F2);
    press(dlg.flxReports(), Qt::Key_F3);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(dlg.mode(), frmReportCategory::kNoneLoaded);

    // A new category being typed: Delete and New are off.
    auto loaded = searched();
    loaded->cmdNew_Click();
    type(loaded->txtDescription(), QStringLiteral("Draft"));
    loaded->Timer1()->tick();
    ASSERT_FALSE(loaded->cmdDelete()->isEnabled());
    press(loaded->txtDescription(), Qt::Key_F2);
    // A New that got through would start over and lose the typed "Draft", or ask about it; both
    // are checked below.
    press(loaded->txtDescription(), Qt::Key_F5);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(loaded->mode(), frmReportCategory::kAdding);
    EXPECT_EQ(loaded->txtDescription()->text(), QStringLiteral("Draft"));
    EXPECT_EQ(categories(), QStringLiteral("1:Work Orders 2:Lists 3:Parts"));
}

TEST_F(Categories, DeleteAsksThenSearchesAgain) {
    auto dlg = searched(); // row 1: Lists
    // One answer is queued for each press: the first F2 is answered No and deletes nothing, the
    // second is answered Yes.
    prompts().queueAnswer(MsgResult::No);
    press(dlg->txtDescription(), Qt::Key_F2);
    EXPECT_EQ(categories(), QStringLiteral("1:Work Orders 2:Lists 3:Parts"));
    prompts().queueAnswer(MsgResult::Yes);
    press(dlg->txtDescription(), Qt::Key_F2);
    dlg->Timer1()->tick();
    EXPECT_EQ(asked(), (QStringList{QStringLiteral("Delete Record???: Do you wish to delete the current record?"),
                                    QStringLiteral("Delete Record???: Do you wish to delete the current record?")}));
    EXPECT_EQ(categories(), QStringLiteral("1:Work Orders 3:Parts"));
    // The search that follows the delete loads row 1 again, which is now Parts, so the dialog
    // doesn't keep showing the deleted category.
    EXPECT_EQ(rowsOf(*dlg->flxReports()), (QStringList{QStringLiteral("3|Parts"), QStringLiteral("1|Work Orders")}));
    EXPECT_EQ(dlg->mode(), frmReportCategory::kLoaded);
    EXPECT_EQ(dlg->txtDescription()->text(), QStringLiteral("Parts"));
}

TEST_F(Categories, ACategoryInUseIsKeptAndTheDialogSaysWhy) {
    auto dlg = searched();
    dlg->flxReports()->setRow(2); // Parts, with a report
    dlg->flxReports_Click();
    prompts().queueAnswer(MsgResult::Yes);
    dlg->cmdDelete_Click();
    dlg->Timer1()->tick();
    EXPECT_EQ(categories(), QStringLiteral("1:Work Orders 2:Lists 3:Parts"));
    // Text 0 is the question whether to delete, so the refusal is the second one.
    EXPECT_TRUE(test::MessageTexts().value(1).contains(QLatin1String("cannot be deleted: 1 report(s)")))
        << test::ShownMessages();
    // The refused delete leaves the list whole and a category loaded.
    EXPECT_EQ(rowsOf(*dlg->flxReports()).size(), 3);
    EXPECT_EQ(dlg->mode(), frmReportCategory::kLoaded);
    EXPECT_TRUE(dlg->changed()) << "Apply stays offered";
    EXPECT_TRUE(dlg->cmdApply()->isEnabled());
}

// A category deleted by someone else since the search is no category to
// show: nothing is loaded, and Delete has nothing to act on.
TEST_F(Categories, ARowWhoseCategoryIsGoneLoadsNothing) {
    auto dlg = searched();
    // Deleted behind the dialog's back: the grid still lists Work Orders in row 3, and the click
    // finds no row in the database.
    db().exec(QStringLiteral("DELETE FROM reportcategory WHERE categoryid = 1"));
    dlg->flxReports()->setRow(3);
    dlg->flxReports_Click();
    dlg->Timer1()->tick();
    // Load reports success for a missing row, so the dialog has to notice in another way that
    // nothing was read.
    EXPECT_EQ(dlg->mode(), frmReportCategory::kNoneLoaded);
    EXPECT_EQ(dlg->currentCategory(), nullptr);
    EXPECT_TRUE(dlg->txtDescription()->text().isEmpty());
    EXPECT_FALSE(dlg->cmdDelete()->isEnabled());
    // Calling the handler directly goes round the disabled button. With no current category it
    // must return without asking.
    dlg->cmdDelete_Click();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(categories(), QStringLiteral("2:Lists 3:Parts"));
}

// Each command asks for its own button, whichever control has the focus.
TEST_F(Categories, EachCommandChecksItsOwnButton) {
    OdbcConnectionInfo.AppGroupID = group("No category deletes");
    auto dlg = searched();
    dlg->txtDescription()->setFocus();
    press(dlg->txtDescription(), Qt::Key_F2);
    // The refusal is the one box, so the permission is checked before the question whether to
    // delete.
    EXPECT_EQ(asked(),
              QStringList{QStringLiteral("Tandrel32: The current user is not allowed access to this feature.")});
    EXPECT_EQ(categories(), QStringLiteral("1:Work Orders 2:Lists 3:Parts"));
    // Drops the refusal, so the check after F3 sees just the boxes of Apply.
    prompts().clear();
    type(dlg->txtDescription(), QStringLiteral("Lists and more"));
    dlg->Timer1()->tick();
    // The focus is in the text box, which this group may not use, and Apply still works because
    // cmdApply is what gets checked.
    press(dlg->txtDescription(), Qt::Key_F3);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(categories(), QStringLiteral("1:Work Orders 2:Lists and more 3:Parts"));
}

TEST_F(Categories, ClosingWithChangesAnsweredNoKeepsTheDialog) {
    auto dlg = searched();
    type(dlg->txtDescription(), QStringLiteral("Lists edited"));
    // No refuses the close: the dialog stays visible with its edit and its loaded category.
    prompts().queueAnswer(MsgResult::No);
    dlg->close();
    EXPECT_EQ(asked(), QStringList{QStringLiteral("Confirm Cancel: The current data has been modified.  Do you wish to "
                                                  "discard your changes and exit?")});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->txtDescription()->text(), QStringLiteral("Lists edited"));
    ASSERT_NE(dlg->currentCategory(), nullptr);
    EXPECT_EQ(dlg->currentCategory()->CategoryID, 2);
    // Cancel puts the stored text back; a second Cancel closes.
    dlg->cmdCancel_Click();
    // With unsaved changes, Cancel goes back to the stored text and leaves the dialog open; once
    // nothing is changed, it closes.
    EXPECT_EQ(dlg->txtDescription()->text(), QStringLiteral("Lists"));
    EXPECT_FALSE(dlg->changed());
    dlg->cmdCancel_Click();
    EXPECT_FALSE(dlg->isVisible());
    // Still the one question from close(): neither Cancel asked anything.
    EXPECT_EQ(asked().size(), 1);
}

TEST_F(Categories, Screenshot) {
    auto dlg = searched();
    dlg->resize(460, 320);
    // Lets the resize and the pending layout take effect before the picture is taken.
    QApplication::processEvents();
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    // The folder is made under the current directory of the test run; mkpath also succeeds if it
    // is already there.
    QDir().mkpath(shots);
    EXPECT_TRUE(dlg->grab().save(shots + QStringLiteral("/report_category.png")));
}

// ---- the folder and information dialogs ----

TEST_F(Categories, FolderDialogRemembersWhatWasConfirmed) {
    const QString key = QStringLiteral("Save Location");
    {
        frmDirectory first;
        EXPECT_EQ(first.windowTitle(), QStringLiteral("Select Directory"));
        EXPECT_TRUE(first.txtDir()->text().isEmpty());
        EXPECT_FALSE(first.Proceed());
        // Blanks count as no folder: OK shows the message and Proceed stays false.
        first.txtDir()->setText(QStringLiteral("   "));
        first.cmdOK_Click();
        EXPECT_EQ(asked(), QStringList{QStringLiteral("Tandrel: Please select a Directory")});
        EXPECT_FALSE(first.Proceed());
        // Given a path, ChooseFolder puts it into the text box; OK then accepts it and writes it
        // to the user's settings.
        ASSERT_TRUE(first.ChooseFolder(folder.path()));
        EXPECT_EQ(first.txtDir()->text(), folder.path());
        first.cmdOK_Click();
        EXPECT_TRUE(first.Proceed());
        EXPECT_EQ(ReadIni(QStringLiteral("Reports"), key, gUserIni), folder.path());
    }
    {
        // A typed folder is taken as it stands, existing or not.
        frmDirectory typed;
        // A new dialog starts with the folder the previous one stored.
        EXPECT_EQ(typed.txtDir()->text(), folder.path());
        typed.txtDir()->setText(folder.filePath(QStringLiteral("not there")));
        typed.cmdOK_Click();
        EXPECT_TRUE(typed.Proceed());
        EXPECT_EQ(ReadIni(QStringLiteral("Reports"), key, gUserIni), folder.filePath(QStringLiteral("not there")));
    }
    {
        // A remembered folder that is gone opens quietly; Cancel changes nothing.
        prompts().clear();
        frmDirectory again;
        EXPECT_EQ(again.txtDir()->text(), folder.filePath(QStringLiteral("not there")));
        // The edit makes Cancel meaningful: the typed text must not reach the settings, which keep
        // the folder confirmed last.
        again.txtDir()->setText(QStringLiteral("/tmp"));
        again.cmdCancel_Click();
        EXPECT_FALSE(again.Proceed());
        EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
        EXPECT_EQ(ReadIni(QStringLiteral("Reports"), key, gUserIni), folder.filePath(QStringLiteral("not there")));
    }
}

TEST_F(Categories, InformationDialogShowsTheTextItIsGiven) {
    frmReportInfo info;
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Report Information"));
    // The text the dialog holds until its caller sets another.
    EXPECT_EQ(info.txtInfo()->toPlainText(), QStringLiteral("Text1"));
    EXPECT_EQ(info.cmdClose()->text(), QStringLiteral("&Close"));
    info.txtInfo()->setPlainText(QStringLiteral("Title: Parts\r\n\r\nData saved with report: False\r\n"));
    info.show();
    // click() goes through the button's signal, so this also tests that Close is connected.
    info.cmdClose()->click();
    EXPECT_FALSE(info.isVisible());
}

} // namespace
