// The report catalogue window against the real database, offscreen: the
// search (its first call text, the row limit's message, nothing found), a
// row that is gone before it is chosen, adding one file and every file of a
// folder (an unreadable one among them), a file chosen for a row replacing
// its stored template, delete (its links and list entries go with it, and
// the key's permission is the Delete button's), Save to Dir into a folder
// that holds a different file of that name, and Info after the stored
// template changed. One test saves a screenshot of the catalogue.

#include "LoginSession.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/StateTimer.h"
#include "reports/clsCrystalReport.h"
#include "reports/clsReport.h"
#include "reports/modReports.h"
#include "reports/windows/frmReport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// One database serves all tests of this file, so rows outlast the test that wrote them unless
// SetUp removes them.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Ends in a slash, so a file name can be appended directly.
const QString kTemplates = QStringLiteral(TANDREL_SOURCE_DIR "/reports/templates/");

// A file that cannot be opened gives a marker text instead of empty bytes, so a missing file and
// an empty one look different in a comparison.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

// The assertion needs a void function and leaves only this one: a caller such as fileWith goes on,
// though the test is already marked as failed.
void putFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A catalogue row with these bytes, as the superuser; its id.
int putRow(const QString& file, int category, const QByteArray& bytes,
           const QString& editdate = QStringLiteral("2004-03-15 14:05:09")) {
    // The bytes travel as hex text and are decoded by the server, so zero bytes and quotes in them
    // need no escaping. The size column is taken from the same bytes, and RETURNING gives the new
    // id without a second query.
    return db()
        .query(QStringLiteral("INSERT INTO report (filename, categoryid, description, editdate, size, templateimage, "
                              "lastupdateuser) VALUES (%1, %2, %3, %4, %5, decode('%6', 'hex'), 'dbo') RETURNING id")
                   .arg(test::lit(file))
                   .arg(category)
                   .arg(test::lit(QStringLiteral("About ") + file), test::lit(editdate))
                   .arg(bytes.size())
                   .arg(QString::fromLatin1(bytes.toHex())))
        .value(0)
        .toInt();
}

// The second argument goes into the SELECT as it stands, so it may be an expression. Only the
// first value comes back, which is why tests join two columns with '|' or ask for count(*), which
// is "0" when no row has that name.
QString rowOf(const QString& file, const QString& columns) {
    return db()
        .query(QStringLiteral("SELECT %1 FROM report WHERE filename = %2").arg(columns, test::lit(file)))
        .value(0);
}

// The reverse of putRow: the server encodes to hex and the text is turned back into bytes here, so
// a template can be compared byte for byte.
QByteArray storedBytes(const QString& file) {
    return QByteArray::fromHex(rowOf(file, QStringLiteral("encode(templateimage, 'hex')")).toLatin1());
}

// Starts at 1 because row 0 of the grid is its heading. For the same reason rows() is one more
// than the number of reports: three reports make 4 rows.
QStringList rowsOf(const DataGrid& grid) {
    QStringList rows;
    for (int r = 1; r < grid.rows(); ++r)
        rows << grid.textMatrix(r, 0) + QLatin1Char('|') + grid.textMatrix(r, 1) + QLatin1Char('|') +
                    grid.textMatrix(r, 2);
    return rows;
}

// sendEvent delivers at once and does not take ownership, so the events can live on the stack and
// the handlers have run when this returns. The key goes to the given widget directly, whatever has
// the focus.
void press(QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// Categories, groups and permissions are written once and shared, while each test starts with an
// empty report table, an allowed group and a new window. Tests call the window's handlers directly
// and then look at the window, the recorded prompts and the database rows.
class Catalogue : public ::testing::Test {
protected:
    // The permissions of the two groups are crossed on purpose: 'Report desk' may use everything
    // but the criteria box, 'No deletes' everything but Delete. A check that asked about the wrong
    // control would give the opposite answer for both.
    static void SetUpTestSuite() {
        // The suite's set-up runs again when the tests are repeated in one process. The flag keeps
        // the inserts to one time, since most of them have no ON CONFLICT and would add their rows
        // twice.
        static bool loaded = false;
        if (std::exchange(loaded, true))
            return;
        // One group that may use every command, one that may not delete.
        db().exec(QStringLiteral(R"sql(
            INSERT INTO reportcategory (categoryid, description) VALUES (1, 'Work Orders'), (2, 'Lists');
            INSERT INTO appgroup (groupname) VALUES ('Report desk'), ('No deletes');
            INSERT INTO appobject (objectname) VALUES ('frmReport.cmdSearch'), ('frmReport.cmdNew'),
                ('frmReport.cmdApply'), ('frmReport.cmdDelete'), ('frmReport.cmdRun'), ('frmReport.cmdInfo'),
                ('frmReport.txtCriteria')
                ON CONFLICT DO NOTHING;
            INSERT INTO apppermission (appgroupid, appobjectid, allow)
                SELECT g.appgroupid, o.appobjectid, o.objectname <> 'frmReport.txtCriteria'
                  FROM appgroup g, appobject o
                 WHERE g.groupname = 'Report desk' AND o.objectname LIKE 'frmReport.%';
            INSERT INTO apppermission (appgroupid, appobjectid, allow)
                SELECT g.appgroupid, o.appobjectid, o.objectname NOT IN ('frmReport.cmdDelete')
                  FROM appgroup g, appobject o
                 WHERE g.groupname = 'No deletes' AND o.objectname LIKE 'frmReport.%';
        )sql"));
    }
    // The ids are given by the database, so the group is looked up by name.
    static int group(const char* name) {
        return db()
            .query(QStringLiteral("SELECT appgroupid FROM appgroup WHERE groupname = %1")
                       .arg(test::lit(QLatin1String(name))))
            .value(0)
            .toInt();
    }

    void SetUp() override {
        db().exec(QStringLiteral("DELETE FROM report"));
        db().useForOdbc();
        // Set for each test, because the test of the delete key switches to the other group and
        // the setting is global.
        OdbcConnectionInfo.AppGroupID = group("Report desk");
        gFacade = std::make_unique<clsTandrel>();
        // With 0, tests expect all their rows and no message about a limit; the row limit test
        // sets its own values.
        gMaxRowCount = 0;
        ASSERT_TRUE(reports.isValid());
        // The slash is added here because the tests append file names to this global directly.
        gReportsFolder = reports.path() + QLatin1Char('/');
        prompts().clear();
        // Made only after the connection, the facade, the limit and the folder are in place, since
        // Form_Load follows at once and works with that state.
        window = std::make_unique<frmReport>();
        window->Form_Load();
    }
    // Undone in the reverse order of SetUp, so the window is gone before the facade. The limit is
    // put back for whatever runs next.
    void TearDown() override {
        window.reset();
        gFacade.reset();
        gMaxRowCount = 0;
    }

    // Calls the handler itself instead of clicking, so the search runs whether or not its button
    // is enabled at that moment.
    void searchFor(const QString& criteria) {
        window->txtCriteria()->setText(criteria);
        window->cmdSearch_Click();
    }
    // Selects by the text shown, so tests need not know list positions. If no entry matches, the
    // choice stays as it was.
    void pickCategory(const QString& description) {
        CodeCombo* combo = window->cboCategoryId();
        for (int i = 0; i < combo->listCount(); ++i)
            if (combo->list(i) == description)
                combo->setListIndex(i);
    }
    // A template file of the test's own, with its bytes.
    QString fileWith(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        putFile(path, bytes);
        return path;
    }

    // Two folders, so that a file the user picks is never the local copy the window keeps: reports
    // is the global reports folder, files holds the picked ones.
    QTemporaryDir reports;
    QTemporaryDir files;
    std::unique_ptr<frmReport> window;
};

// ---- search ----

TEST_F(Catalogue, FirstSearchIsByCategoryWithPercentAndLoadsTheFirstRow) {
    EXPECT_EQ(window->cboSearchBy()->text(), QStringLiteral("Category"));
    EXPECT_EQ(window->cboSortBy()->text(), QStringLiteral("FileName"));
    // Stored before a.rpt, so the grid order a, b can only come from sorting by file name and not
    // from the order of insertion.
    const int first = putRow(QStringLiteral("b.rpt"), 1, "bbbbbbbbbbbbbbbb");
    putRow(QStringLiteral("a.rpt"), 1, "aaaaaaaaaaaaaaaa");
    putRow(QStringLiteral("c.rpt"), 2, "cccccccccccccccc");
    Q_UNUSED(first);

    // The blanks around Work test the trimming: '  Work ' must be sent as 'Work%'. Only the first
    // logged statement is compared, because the search goes on to load the first row found.
    const QStringList sent = test::LoggedTexts([&] { searchFor(QStringLiteral("  Work ")); });
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), QStringLiteral("exec retReportList @Category = 'Work%', @orderby = 'FileName'"));
    EXPECT_EQ(window->txtCriteria()->text(), QStringLiteral("Work")) << "the criteria are trimmed in their box";
    EXPECT_EQ(rowsOf(*window->flxReports()), (QStringList{QStringLiteral("a.rpt|Work Orders|About a.rpt"),
                                                          QStringLiteral("b.rpt|Work Orders|About b.rpt")}));
    // Asserted because the next line dereferences the record.
    ASSERT_NE(window->currentRecord(), nullptr);
    EXPECT_EQ(window->currentRecord()->Filename, QStringLiteral("a.rpt"));
    EXPECT_EQ(window->txtDescription()->text(), QStringLiteral("About a.rpt"));
    EXPECT_EQ(window->cboCategoryId()->text(), QStringLiteral("Work Orders"));
    EXPECT_EQ(window->mode(), frmReport::kModeEditing);
    // Loading a record fills the same controls the user edits, and that must not count as a
    // change.
    EXPECT_FALSE(window->changed());
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();

    // An empty box sends the wildcard alone.
    const QStringList all = test::LoggedTexts([&] { searchFor(QString()); });
    EXPECT_EQ(all.first(), QStringLiteral("exec retReportList @Category = '%', @orderby = 'FileName'"));
    EXPECT_EQ(window->flxReports()->rows(), 4);
}

// Exactly as many rows as the limit: the grid shows them and the message
// follows; one row fewer says nothing; none found says so.
TEST_F(Catalogue, RowLimitAndNothingFound) {
    for (const char* name : {"a.rpt", "b.rpt", "c.rpt"})
        putRow(QLatin1String(name), 2, "0123456789abcdef");
    struct Case {
        short limit;
        QString criteria;
        int gridRows;
        QStringList messages;
    };
    // The table has three reports. A limit of 3 is reached exactly, so the message comes although
    // the grid holds all three (4 rows with the heading); a limit of 4 is not reached. The last
    // case matches nothing and leaves the heading alone.
    const QList<Case> cases{
        {3,
         QString(),
         4,
         {QStringLiteral("Maximum record count of 3 exceeded.  Please refine your search criteria to see additional "
                         "records")}},
        {4, QString(), 4, {}},
        {0, QStringLiteral("Nothing"), 1, {QStringLiteral("No report was found which matches the existing criteria.")}},
    };
    for (const Case& c : cases) {
        prompts().clear();
        gMaxRowCount = c.limit;
        searchFor(c.criteria);
        EXPECT_EQ(window->flxReports()->rows(), c.gridRows) << c.limit;
        // The whole list is compared, so an extra message fails as much as a missing one.
        EXPECT_EQ(test::MessageTexts(), c.messages) << c.limit;
    }
}

// A row deleted by someone else before it is chosen: nothing shown, no
// record to act on, and the commands do nothing to the other rows.
TEST_F(Catalogue, AChosenRowThatIsGoneLeavesNoRecord) {
    putRow(QStringLiteral("a.rpt"), 1, "aaaaaaaaaaaaaaaa");
    putRow(QStringLiteral("b.rpt"), 1, "bbbbbbbbbbbbbbbb");
    searchFor(QString());
    // Deleted behind the window's back: the grid still lists b.rpt in row 2, while a.rpt, loaded
    // by the search, is the record that could wrongly stay current.
    db().exec(QStringLiteral("DELETE FROM report WHERE filename = 'b.rpt'"));
    window->flxReports()->setRow(2);
    window->flxReports_RowChosen(2);
    EXPECT_EQ(window->mode(), frmReport::kModeNoRecord);
    EXPECT_EQ(window->txtFilename()->text(), QString());
    // The buttons' states are read after a tick of the window's timer.
    window->timer()->tick();
    EXPECT_FALSE(window->button(QStringLiteral("cmdDelete"))->isEnabled());
    EXPECT_FALSE(window->button(QStringLiteral("cmdRun"))->isEnabled());

    // A waiting Yes makes the test strict: if the delete went as far as asking, it would be
    // confirmed and a.rpt could disappear.
    prompts().queueAnswer(MsgResult::Yes);
    window->cmdDelete_Click();
    window->cmdRun_Click();
    window->cmdApply_Click();
    EXPECT_EQ(rowOf(QStringLiteral("a.rpt"), QStringLiteral("count(*)")), QStringLiteral("1"));
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

// ---- adding ----

TEST_F(Catalogue, NewAddsTheChosenFileDescribedByItsName) {
    const QByteArray bytes = contents(kTemplates + QStringLiteral("example.rpt"));
    const QString path = fileWith(QStringLiteral("example.rpt"), bytes);
    // Queued first, because the New handler opens the file dialog while it runs and takes this
    // path as the user's choice.
    prompts().queueInput(path);
    window->cmdNew_Click();
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().kind, PromptRecord::Kind::OpenFile);
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Select Report"));
    EXPECT_EQ(window->mode(), frmReport::kModeNew);
    EXPECT_EQ(window->txtFilename()->text(), QStringLiteral("example.rpt"));
    EXPECT_EQ(window->txtDescription()->text(), QStringLiteral("example.rpt"));

    // This text is typed only to show that it is not used: the row stored below is described as
    // example.rpt.
    window->txtDescription()->setText(QStringLiteral("Typed by the user"));
    // No category is chosen yet, so this apply must stop with the message and leave the change
    // pending. The second apply, with a category, completes the same entry.
    window->cmdApply_Click();
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Category not selected.")});
    EXPECT_TRUE(window->changed());

    prompts().clear();
    pickCategory(QStringLiteral("Lists"));
    window->cmdApply_Click();
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(window->mode(), frmReport::kModeEditing);
    EXPECT_EQ(rowOf(QStringLiteral("example.rpt"), QStringLiteral("description || '|' || categoryid")),
              QStringLiteral("example.rpt|2"));
    EXPECT_EQ(storedBytes(QStringLiteral("example.rpt")), bytes);
    // The test never searched, so the row in the grid shows that a successful apply refills it.
    EXPECT_EQ(rowsOf(*window->flxReports()), QStringList{QStringLiteral("example.rpt|Lists|example.rpt")})
        << "searched again";
}

// Every normal file of the folder is tried; the one that cannot be read is
// named, the others are added, and the apply does not count as done.
TEST_F(Catalogue, AllFilesTriesEveryFileAndNamesTheOnesNotAdded) {
    const QString folder = files.path() + QLatin1Char('/');
    fileWith(QStringLiteral("one.rpt"), "first template bytes");
    fileWith(QStringLiteral("notes.txt"), "any extension is taken");
    fileWith(QStringLiteral(".hidden.rpt"), "hidden files are not");
    // A directory with a report's name, to show that the name alone does not make it a file to
    // add.
    QDir(folder).mkdir(QStringLiteral("sub.rpt"));
    const QString unreadable = folder + QStringLiteral("broken.rpt");
    // Permission bits do not stop root from reading, so for root the file is a link to a process
    // memory file, where a read from the start fails. Other users get an ordinary file with all
    // permissions removed, after it has been written.
    if (::geteuid() == 0) {
        // Whoever may read every file still cannot read this one.
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), unreadable));
    } else {
        fileWith(QStringLiteral("broken.rpt"), "locked");
        QFile::setPermissions(unreadable, QFileDevice::Permissions());
    }
    // Sorts after broken.rpt, so finding it stored shows that the failure did not end the run.
    fileWith(QStringLiteral("zlast.rpt"), "last template bytes");

    // Picking one.rpt also settles the folder: with the box for all files checked, its neighbours
    // are tried too.
    prompts().queueInput(folder + QStringLiteral("one.rpt"));
    window->cmdNew_Click();
    window->chkAllFiles()->setChecked(true);
    pickCategory(QStringLiteral("Work Orders"));
    window->cmdApply_Click();

    EXPECT_EQ(db().query(QStringLiteral("SELECT string_agg(filename || ':' || description, ' ' ORDER BY filename) "
                                        "FROM report"))
                  .value(0),
              QStringLiteral("notes.txt:notes.txt one.rpt:one.rpt zlast.rpt:zlast.rpt"));
    EXPECT_EQ(storedBytes(QStringLiteral("zlast.rpt")), QByteArray("last template bytes"));
    const QStringList shown = test::MessageTexts();
    ASSERT_FALSE(shown.isEmpty());
    // Only the last message is examined, since others may come before the summary.
    EXPECT_TRUE(shown.last().startsWith(QStringLiteral("The following files could not be added:")))
        << shown.last().toStdString();
    EXPECT_TRUE(shown.last().contains(QStringLiteral("broken.rpt")));
    EXPECT_FALSE(shown.last().contains(QStringLiteral("one.rpt")));
    EXPECT_TRUE(window->changed()) << "not all were added: Apply stays open";
    // Three files were added, and the heading makes four rows.
    EXPECT_EQ(window->flxReports()->rows(), 4) << "searched again";
}

// ---- editing ----

// A file chosen for a loaded row: its name and its bytes become the row's,
// and every local copy made afterwards is the new file, byte for byte.
TEST_F(Catalogue, AFileChosenInEditingModeReplacesTheStoredTemplate) {
    putRow(QStringLiteral("old.rpt"), 1, "the old template's bytes");
    QByteArray fresh = contents(kTemplates + QStringLiteral("workrequest.rpt"));
    // A zero byte, 0xff and 0x01 are put at the end, so a path that treats the template as text or
    // stops at the zero would lose or alter them. The explicit length 2 appends exactly those two
    // bytes.
    fresh.append('\0').append("\xff\x01", 2);
    const QString path = fileWith(QStringLiteral("new.rpt"), fresh);
    searchFor(QString());
    ASSERT_EQ(window->mode(), frmReport::kModeEditing);

    prompts().queueInput(path);
    window->cmdFilename_Click();
    EXPECT_TRUE(window->changed());
    // Unlike a new entry, an edited row keeps the typed description, as the query below expects.
    window->txtDescription()->setText(QStringLiteral("The new one"));
    window->cmdApply_Click();
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(rowOf(QStringLiteral("new.rpt"), QStringLiteral("description || '|' || size")),
              QStringLiteral("The new one|%1").arg(fresh.size()));
    // The row itself was renamed; had a second one been added, old.rpt would still be counted.
    EXPECT_EQ(rowOf(QStringLiteral("old.rpt"), QStringLiteral("count(*)")), QStringLiteral("0"));

    // Writes the stored template to the reports folder, so the comparison covers the way from
    // picked file to database to local copy.
    ASSERT_TRUE(SyncReportFile(QStringLiteral("new.rpt"), gReportsFolder)) << test::ShownMessages();
    EXPECT_EQ(contents(gReportsFolder + QStringLiteral("new.rpt")), fresh);

    // The row's token was read back: the next change is not refused.
    window->timer()->tick();
    // click() behaves as the user's click and does nothing on a disabled control, unlike setting
    // the state directly.
    window->chkSystem()->click();
    window->cmdApply_Click();
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(rowOf(QStringLiteral("new.rpt"), QStringLiteral("system")), QStringLiteral("1"));
    EXPECT_EQ(storedBytes(QStringLiteral("new.rpt")), fresh) << "a plain change keeps the template";
}

// ---- delete ----

TEST_F(Catalogue, DeleteTakesTheLinksAndListEntriesWithIt) {
    const int gone = putRow(QStringLiteral("a.rpt"), 1, "aaaaaaaaaaaaaaaa");
    const int kept = putRow(QStringLiteral("b.rpt"), 1, "bbbbbbbbbbbbbbbb");
    // User 7 has both reports in the list and user 8 only the first. After the delete just 7 with
    // the kept report may remain, which shows that entries go by report and not by user.
    db().exec(
        QStringLiteral("INSERT INTO linkedreport (reportid, formname) VALUES (%1, 'EQUIPMENT'), (%2, 'EQUIPMENT');"
                       "INSERT INTO userreport (appuserid, reportid) VALUES (7, %1), (8, %1), (7, %2);")
            .arg(gone)
            .arg(kept));
    searchFor(QString());

    // No first: nothing goes.
    prompts().queueAnswer(MsgResult::No);
    press(window->txtCriteria(), Qt::Key_F2);
    EXPECT_EQ(rowOf(QStringLiteral("a.rpt"), QStringLiteral("count(*)")), QStringLiteral("1"));

    // Without this, first() below would return the question that was answered No.
    prompts().clear();
    window->txtCriteria()->setFocus();
    prompts().queueAnswer(MsgResult::Yes);
    window->timer()->tick();
    ASSERT_TRUE(window->button(QStringLiteral("cmdDelete"))->isEnabled());
    // The delete is started from the criteria box, which this group may not use, so it also shows
    // that the box's permission is not the one asked.
    press(window->txtCriteria(), Qt::Key_F2);
    ASSERT_FALSE(prompts().recorded().isEmpty());
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Delete Record???"));
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("Do you wish to delete the selected report?"));
    EXPECT_EQ(db().query(QStringLiteral("SELECT string_agg(filename, ' ') FROM report")).value(0),
              QStringLiteral("b.rpt"));
    EXPECT_EQ(db().query(QStringLiteral("SELECT string_agg(reportid::text, ' ') FROM linkedreport")).value(0),
              QString::number(kept));
    EXPECT_EQ(
        db().query(QStringLiteral("SELECT string_agg(appuserid || ':' || reportid, ' ') FROM userreport")).value(0),
        QStringLiteral("7:%1").arg(kept));
    EXPECT_EQ(rowsOf(*window->flxReports()), QStringList{QStringLiteral("b.rpt|Work Orders|About b.rpt")});
}

// The key asks the Delete button's permission, not that of the control that
// has the focus.
TEST_F(Catalogue, DeleteKeyAsksTheDeleteButtonsPermission) {
    putRow(QStringLiteral("a.rpt"), 1, "aaaaaaaaaaaaaaaa");
    searchFor(QString());
    window->timer()->tick();
    // Switched only after the search and the tick, so a record is loaded and the window was
    // prepared under the allowed group. The refusal must come from the group in force when the key
    // is pressed.
    OdbcConnectionInfo.AppGroupID = group("No deletes");
    // This group may use the criteria box but not Delete; the group of the
    // other tests the other way round, and there the key deletes.
    press(window->txtCriteria(), Qt::Key_F2);
    EXPECT_EQ(test::MessageTexts(),
              QStringList{QStringLiteral("The current user is not allowed access to this feature.")});
    EXPECT_EQ(rowOf(QStringLiteral("a.rpt"), QStringLiteral("count(*)")), QStringLiteral("1"));
}

// ---- save to a folder, info ----

TEST_F(Catalogue, SaveToDirAsksBeforeReplacingADifferentFile) {
    const QByteArray stored("the stored template, byte for byte");
    putRow(QStringLiteral("a.rpt"), 1, stored);
    searchFor(QString());
    QTemporaryDir target;
    // Replaces the folder dialog and checks the file name it is offered. The expectation is
    // allowed here because, unlike an assertion, it does not need a void function.
    window->chooseFolder = [&](const QString& name) -> std::optional<QString> {
        EXPECT_EQ(name, QStringLiteral("a.rpt"));
        return target.path();
    };
    const QString path = target.filePath(QStringLiteral("a.rpt"));

    struct Case {
        QByteArray existing; // empty: none
        // Without a value, no question may be asked; otherwise exactly one is expected and gets
        // this answer.
        std::optional<MsgResult> answer;
        QByteArray after;
    };
    // A different file is kept on No and overwritten on Yes. An identical file, or none at all,
    // needs no question and ends up as the stored bytes.
    const QList<Case> cases{
        {"the user's own file", MsgResult::No, "the user's own file"},
        {"the user's own file", MsgResult::Yes, stored},
        {stored, std::nullopt, stored},
        {{}, std::nullopt, stored},
    };
    for (const Case& c : cases) {
        prompts().clear();
        // Removed first, so the file saved by the case before cannot pass for the user's own file
        // in this one.
        QFile::remove(path);
        if (!c.existing.isEmpty())
            putFile(path, c.existing);
        if (c.answer)
            prompts().queueAnswer(*c.answer);
        window->cmdSaveToDir_Click();
        EXPECT_EQ(contents(path), c.after) << c.existing.toStdString();
        EXPECT_EQ(prompts().recorded().size(), c.answer ? 1 : 0) << test::ShownMessages();
        if (c.answer) {
            EXPECT_TRUE(prompts().recorded().first().text.startsWith(QStringLiteral("A different file named a.rpt")));
        }
    }
}

// The information describes the template as stored now, not the local copy
// made before it was replaced.
TEST_F(Catalogue, InfoBringsTheLocalCopyUpToDateFirst) {
    putRow(QStringLiteral("info.rpt"), 1, contents(kTemplates + QStringLiteral("openworkrequests.rpt")));
    // Makes the local copy that the update below turns out of date; without it there would be no
    // old file to be misled by.
    ASSERT_TRUE(SyncReportFile(QStringLiteral("info.rpt"), gReportsFolder));
    const QByteArray replaced = contents(kTemplates + QStringLiteral("workrequest.rpt"));
    // Changes the row directly: new bytes with their size, and a date moved from putRow's 2004 to
    // 2020. The copy in the reports folder still holds the old template.
    db().exec(QStringLiteral("UPDATE report SET templateimage = decode('%1', 'hex'), size = %2, "
                             "editdate = '2020-06-01 10:00:00' WHERE filename = 'info.rpt'")
                  .arg(QString::fromLatin1(replaced.toHex()))
                  .arg(replaced.size()));
    // The expected text is read straight from the template in the source tree, so it does not
    // depend on the catalogue or its local copy.
    clsCrystalReport expected;
    expected.Filename = kTemplates + QStringLiteral("workrequest.rpt");
    const QString expectedText = expected.GetReportInfo();
    clsCrystalReport before;
    before.Filename = kTemplates + QStringLiteral("openworkrequests.rpt");
    // Guards the test itself: with equal texts, information from the old copy would pass
    // unnoticed.
    ASSERT_NE(before.GetReportInfo(), expectedText) << "the two templates must tell apart";

    QString shown;
    window->showInfo = [&](const QString& text) { shown = text; };
    searchFor(QString());
    window->cmdInfo_Click();
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(shown, expectedText);
    EXPECT_EQ(contents(gReportsFolder + QStringLiteral("info.rpt")), replaced);
}

// Run makes the local copy current, then previews it; a double click runs too.
TEST_F(Catalogue, RunPreviewsTheCurrentLocalCopy) {
    putRow(QStringLiteral("a.rpt"), 1, "the stored template, byte for byte");
    putFile(gReportsFolder + QStringLiteral("a.rpt"), "an older local copy");
    QStringList previewed;
    // The hook reads the local file at the moment the preview is called, not afterwards, so the
    // recorded bytes prove that the copy was renewed before the preview and not after it.
    window->preview = [&](const QString& file) {
        previewed << file + QLatin1Char('|') + QString::fromLatin1(contents(gReportsFolder + file));
    };
    searchFor(QString());
    window->cmdRun_Click();
    EXPECT_EQ(previewed, QStringList{QStringLiteral("a.rpt|the stored template, byte for byte")});
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

// The registered window comes with its dialogs wired in.
TEST(CatalogueWindow, RegisteredWindowHasItsDialogHooks) {
    RegisterReportCatalogueWindow();
    ASSERT_TRUE(IsChildFormRegistered(QStringLiteral("frmReport")));
    // The caller owns the form it gets, so the smart pointer deletes it when the test ends.
    std::unique_ptr<ChildForm> made(ChildFormInstance(QStringLiteral("frmReport")));
    // Gives null if the registered name produced some other kind of form, which the assertion then
    // reports.
    auto* window = qobject_cast<frmReport*>(made.get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->chooseFolder && window->showInfo && window->openCategories);
    EXPECT_FALSE(window->preview) << "the preview window is the default";
}

TEST_F(Catalogue, Screenshot) {
    putRow(QStringLiteral("openworkrequests.rpt"), 1, contents(kTemplates + QStringLiteral("openworkrequests.rpt")));
    putRow(QStringLiteral("workrequest.rpt"), 1, contents(kTemplates + QStringLiteral("workrequest.rpt")));
    // These bytes are no template, which does not matter here: the report is listed and loaded as
    // a record, but never run.
    putRow(QStringLiteral("equipmentlist.rpt"), 2, "0123456789abcdef");
    window->show();
    searchFor(QString());
    window->timer()->tick();
    // Lets pending layout and paint events finish, so the picture shows the window as filled by
    // the search and the tick.
    QApplication::processEvents();
    const QString folder = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("frmReport.png"))));
}

} // namespace
