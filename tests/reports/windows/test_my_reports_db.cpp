// My Reports against the real database, offscreen: the user report record's
// call texts and what its writers refuse, that the writers act on the
// session's own user's list whatever id is sent, the window (the list, its
// buttons, F6 whatever the refresh button shows, a delete that leaves the
// other users' lists, the permission objects of the buttons, the size kept
// per user), the dialog that adds reports from the catalogue, and the
// preview of a listed report. One test saves screenshots.

#include "LoginSession.h"
#include "ModalScript.h"
#include "Prompts.h"
#include "ReportWindowsHost.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modForms.h"
#include "common/widgets/StateTimer.h"
#include "common/widgets/TabStrip.h"
#include "reports/clsCrystalReport.h"
#include "reports/clsUserReport.h"
#include "reports/modReports.h"
#include "reports/windows/frmAddUserReport.h"
#include "reports/windows/frmMyReports.h"
#include "reports/windows/frmReportView.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

// One database serves all the tests of the process, so rows outlive a test. That is why
// putCatalogue() empties and refills userreport instead of relying on a fresh start.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// The bytes and the size of this file go into catalogue row 43, so the preview test has a real
// report to open. The other three rows hold twelve filler bytes.
const QString kTemplate = QStringLiteral(TANDREL_SOURCE_DIR "/reports/templates/openworkrequests.rpt");
// Permission object names, the buttons' built as window, toolbar and button key. SetUp() joins
// them with "','" into one SQL array literal, so a name holding a quote would break that
// statement.
const QStringList kObjects{QStringLiteral("frmMyReports.tlbReports_new"),
                           QStringLiteral("frmMyReports.tlbReports_delete"),
                           QStringLiteral("frmMyReports.tlbReports_refresh"),
                           QStringLiteral("frmMyReports.tlbReports_preview"), QStringLiteral("frmReportView")};

// The hex form lets the bytes travel inside an SQL string, where decode(..., 'hex') turns them
// back. A file that can't be opened gives an empty string, so the insert itself would not report a
// missing template.
QString hexOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QString();
}

// The id of the test login's row is looked up by login name, as no test can assume its number.
// Expected texts are therefore built with this value, or with "me" in allEntries().
int ownId() {
    return db()
        .query(QStringLiteral("SELECT appuserid FROM appuser WHERE loginname = %1").arg(test::lit(db().login())))
        .value(0)
        .toInt();
}

// Another user of the program, whose list no test of this user may touch.
constexpr int kOtherUser = 900;

// Four reports, 43 with the real template of the open work orders list. The
// test program's user lists 41 and 42; the other user 42 and 43.
void putCatalogue() {
    // std::exchange returns the old value and sets the flag, so the first call runs the inserts
    // and later calls skip them. They have no ON CONFLICT clause, unlike the report insert below,
    // so they are not written to be repeated.
    static bool loaded = false;
    if (!std::exchange(loaded, true))
        db().exec(QStringLiteral(R"sql(
            INSERT INTO reportcategory (categoryid, description) VALUES (1, 'Lists');
            INSERT INTO appuser (appuserid, firstname, lastname, loginname, appgroupid, lastupdateuser)
            VALUES (900, 'Other', 'User', 'someone_else', 1, 'setup');
        )sql"));
    // Reports that exist already are kept, while the list entries are rebuilt for each test. Each
    // entry has its own second in lastupdatedate, so a token quoted in a test fits exactly one
    // entry: 10:00:01 is this user's report 42, 10:00:02 the other user's. Report 44 has no
    // description on purpose, since the dialog must then show the file name. The chained arg()
    // calls fill %1 with the hex, %2 with the size and both places of %3 with the own id.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO report (id, filename, categoryid, description, templateimage, editdate, size) VALUES
            (41, 'equipmentlist.rpt', 1, 'Equipment List', '\x0102030405060708090a0b0c', '2024-01-02 03:04:05', 12),
            (42, 'pmsdue.rpt', 1, 'Equipment PM''s Due', '\x0102030405060708090a0b0c', '2024-01-02 03:04:05', 12),
            (43, 'openworkrequests.rpt', 1, 'Open Work Orders', decode('%1', 'hex'), '2024-01-02 03:04:05', %2),
            (44, 'purchaseorder.rpt', 1, NULL, '\x0102030405060708090a0b0c', '2024-01-02 03:04:05', 12)
        ON CONFLICT DO NOTHING;
        DELETE FROM userreport;
        INSERT INTO userreport (appuserid, reportid, lastupdatedate, lastupdateuser) VALUES
            (%3, 41, '2024-05-07 10:00:00.500', 'admin'),
            (%3, 42, '2024-05-07 10:00:01.000', 'admin'),
            (900, 42, '2024-05-07 10:00:02.000', 'admin'),
            (900, 43, '2024-05-07 10:00:03.000', 'admin');
    )sql")
                  .arg(hexOf(kTemplate))
                  .arg(QFileInfo(kTemplate).size())
                  .arg(ownId()));
}

// Every entry, "user:report" in order, the test program's user as "me".
QString allEntries() {
    // False sorts before true, so "appuserid <> own id" puts this user's entries first whatever
    // the id's number is. After putCatalogue() the result is "me:41 me:42 900:42 900:43".
    // string_agg gives NULL over no rows, which coalesce turns into an empty text.
    return db()
        .query(QStringLiteral("SELECT coalesce(string_agg(CASE WHEN appuserid = %1 THEN 'me' ELSE appuserid::text END "
                              "|| ':' || reportid, ' ' ORDER BY appuserid <> %1, appuserid, reportid), '') "
                              "FROM userreport")
                   .arg(ownId()))
        .value(0);
}

// Guards the difference between a list entry and the report itself: taking a report off a list
// must leave the count at four.
int catalogueSize() { return db().query(QStringLiteral("SELECT count(*) FROM report")).value(0).toInt(); }

// Header rows are skipped, but hidden columns are read too, so the report id comes first although
// the window hides that column: "41|equipmentlist.rpt|Equipment List".
QStringList rowsOf(const DataGrid& grid) {
    QStringList rows;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c)
            cells << grid.textMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Every recorded box is included, not just questions, so an unexpected error box also changes the
// count a test compares.
QStringList asked() {
    QStringList boxes;
    for (const PromptRecord& r : prompts().recorded())
        boxes << r.title + QStringLiteral(": ") + r.text;
    return boxes;
}

// sendEvent() delivers at once and doesn't take ownership, so the events can live on the stack and
// the key's handler has returned before the next check. The release follows the press as it would
// from a real keyboard.
void press(QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// Relative to the directory the tests are started in. mkpath() also succeeds when the folder is
// already there, so repeated runs overwrite the same pictures.
QString screenshotFolder() {
    const QString folder = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return folder;
}

// Puts the program's globals in the state of a logged-in user for one test and takes the login out
// again afterwards. The derived fixtures build their windows on top of this.
class MyReports : public ::testing::Test {
protected:
    void SetUp() override {
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        // The settings file lies in this test's own temporary folder, so a kept window size or a
        // bypass setting can't reach the next test.
        gUserIni = folder.filePath(QStringLiteral("user.ini"));
        putCatalogue();
        // Uses the same id as the entries putCatalogue() has just written as this user's, so the
        // program and the database agree on whose list is "mine".
        OdbcConnectionInfo.AppUserID = ownId();
        OdbcConnectionInfo.AppGroupID = 1;
        db().exec(QStringLiteral("SELECT tr_register_permission_objects(ARRAY['%1'])")
                      .arg(kObjects.join(QStringLiteral("','"))));
        // Cleared last, so that a test which expects no message isn't upset by one left from an
        // earlier test or from the setup.
        prompts().clear();
    }
    void TearDown() override {
        gFacade.reset();
        OdbcConnectionInfo.AppUserID = 0;
        OdbcConnectionInfo.AppGroupID = 0;
    }

    // Removed with the fixture object, which is after TearDown(). The INI file is thus still there
    // while the windows are being destroyed.
    QTemporaryDir folder;
};

// ---- the record ----

TEST_F(MyReports, RecordSendsItsCallTextsAsSpelled) {
    const int me = ownId();
    clsUserReport added;
    added.ReportID = 44;
    added.AppUserID = me;
    // An ASSERT inside the lambda leaves the lambda alone, not the test. The comparisons that
    // follow still run after a failed Add() and then show what was sent.
    QStringList sent = test::LoggedTexts([&] { ASSERT_TRUE(added.Add()) << test::ShownMessages(); });
    // Date and user have not been set, so they go as a bare Null. Compare the delete further down,
    // which sends both as quoted values because Load() has filled them.
    EXPECT_EQ(sent,
              QStringList{QStringLiteral("exec addUserReport @reportid= 44, @appuserid= %1, @LastUpdateDate= Null, "
                                         "@LastUpdateUser= Null")
                              .arg(me)});
    // Add() has to bring the stored date back into the record, since a later delete needs it as
    // its token. Report 44 is on no other list, so the query finds one row without naming the
    // user.
    EXPECT_EQ(
        added.LastUpdateDate,
        db().query(QStringLiteral("SELECT tr_token(lastupdatedate) FROM userreport WHERE reportid = 44")).value(0));

    clsUserReport entry;
    // No user id is set on this record, yet the call carries the own id, and the fields afterwards
    // hold the own entry rather than the other user's entry of the same report.
    sent = test::LoggedTexts([&] { ASSERT_TRUE(entry.Load(42)); });
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec retUserReport @ReportID = 42, @appuserid = %1").arg(me)});
    EXPECT_EQ(QStringLiteral("%1|%2|%3|%4")
                  .arg(entry.ReportID)
                  .arg(entry.AppUserID)
                  .arg(entry.LastUpdateDate, entry.LastUpdateUser),
              QStringLiteral("42|%1|2024-05-07 10:00:01.000|admin").arg(me));

    // The token sent is the one just loaded. A record that was not loaded or added first would
    // have none, and the server refuses a delete without it (DeleteWithoutAToken below).
    sent = test::LoggedTexts([&] { ASSERT_TRUE(entry.Delete(true)) << test::ShownMessages(); });
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec delUserReport @reportid= 42, @appuserid= %1, @LastUpdateDate= "
                                               "'2024-05-07 10:00:01.000', @LastUpdateUser= 'admin'")
                                    .arg(me)});
    EXPECT_EQ(allEntries(), QStringLiteral("me:41 me:44 900:42 900:43")) << "the other user keeps report 42";
    EXPECT_EQ(catalogueSize(), 4);
}

// Whatever user id the program sends, the writers keep to the list of the
// session's own user: nobody adds to or empties another user's list.
TEST_F(MyReports, WritersActForTheSessionsOwnUserWhateverIdIsSent) {
    // Report 44 is on neither list, so the entry could go to either user. It must land on the
    // caller's list, and the record must change its id from 900 to the caller's.
    clsUserReport added;
    added.ReportID = 44;
    added.AppUserID = kOtherUser;
    ASSERT_TRUE(added.Add()) << test::ShownMessages();
    EXPECT_EQ(added.AppUserID, ownId()) << "the record holds the list it went to";
    EXPECT_EQ(allEntries(), QStringLiteral("me:41 me:42 me:44 900:42 900:43"));
    // The stamp is the login of the session, not a value the record sent: LastUpdateUser was left
    // unset here.
    EXPECT_EQ(db().query(QStringLiteral("SELECT lastupdateuser FROM userreport WHERE reportid = 44")).value(0),
              db().login());

    // The other user's entry of report 43, as another user's id would reach
    // it: the caller has no such entry, so nothing goes.
    clsUserReport theirs;
    // The token is the right one for the other user's entry, 10:00:03. The refusal therefore can't
    // come from an old date; it comes from the caller having no entry of report 43.
    theirs.ReportID = 43;
    theirs.AppUserID = kOtherUser;
    theirs.LastUpdateDate = QStringLiteral("2024-05-07 10:00:03.000");
    EXPECT_FALSE(theirs.Delete(true));
    // value(0) gives an empty text when no message was shown, so a missing message fails the check
    // instead of reading past the end of the list.
    EXPECT_TRUE(test::MessageTexts().value(0).contains(QLatin1String("not in your list"))) << test::ShownMessages();

    // Report 42, on both lists: only the caller's entry goes.
    clsUserReport shared;
    // The id names the other user but the token is that of the caller's own entry, 10:00:01 and
    // not 10:00:02. The delete can succeed only if the server goes by the session's user.
    shared.ReportID = 42;
    shared.AppUserID = kOtherUser;
    shared.LastUpdateDate = QStringLiteral("2024-05-07 10:00:01.000");
    EXPECT_TRUE(shared.Delete(true)) << test::ShownMessages();
    EXPECT_EQ(allEntries(), QStringLiteral("me:41 me:44 900:42 900:43"));
}

// A miss must not half fill the record: the id keeps its initial 0 and a field set beforehand
// stays. It is also silent, so a caller has to look at the returned false.
TEST_F(MyReports, LoadOfAReportNotOnTheListFindsNothingAndKeepsTheFields) {
    clsUserReport entry;
    entry.LastUpdateUser = QStringLiteral("as it was");
    EXPECT_FALSE(entry.Load(43)) << "on the other user's list only";
    EXPECT_EQ(entry.ReportID, 0);
    EXPECT_EQ(entry.LastUpdateUser, QStringLiteral("as it was"));
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

// ---- what the writers refuse ----

struct RefusalCase {
    std::string name;
    // Run as it stands on the server, without the record class, so the refusal tested is the
    // database's own and not a check in the program.
    const char* statement;
    const char* sqlstate;
    bool withoutUser = false; // run by a login that has no user row
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RefusalCase. Without it a failure would print the case as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public MyReports, public ::testing::WithParamInterface<RefusalCase> {};

// The entries are read before and after through the test's own connection, while the statement
// runs in a separate session under the case's login. Comparing the two texts catches a writer that
// raises the right error but still leaves a change behind.
TEST_P(Refusal, IsRefusedAndChangesNothing) {
    const RefusalCase& c = GetParam();
    const QString before = allEntries();
    QString login = db().login();
    QString password = db().loginPassword();
    // Cases without a user need a login of their own, as the usual test login has an appuser row.
    // The login is made before the session opens with it.
    if (c.withoutUser) {
        password = QStringLiteral("Pw-9d1c");
        login = db().createLogin(QStringLiteral("nouser"), password, false);
        ASSERT_FALSE(login.isEmpty());
    }
    test::LoginSession session(login, password);
    ASSERT_TRUE(session.connected()) << session.error().toStdString();
    const test::Result r = session.run(QLatin1String(c.statement));
    EXPECT_EQ(r.state, QLatin1String(c.sqlstate)) << r;
    EXPECT_EQ(allEntries(), before);
}

// TR001 stands for a missing or outdated token, TR002 for an entry already there, TR004 for
// something not found and TR005 for a login without a user. Each case is wrong in one respect
// where it can be: the old token says 09:00:00 for an entry stamped 10:00:00.500, while the
// refused delete of report 42 carries the correct token of user 900, so only the login can be the
// cause.
INSTANTIATE_TEST_SUITE_P(
    Writers, Refusal,
    ::testing::Values(RefusalCase{"AddOfAReportNotInTheCatalogue",
                                  "SELECT * FROM adduserreport(reportid => '99', appuserid => '1')", "TR004"},
                      RefusalCase{"AddWithoutAReport", "SELECT * FROM adduserreport()", "TR004"},
                      RefusalCase{"AddOfAReportOnTheList", "SELECT * FROM adduserreport(reportid => '41')", "TR002"},
                      RefusalCase{"DeleteOfAReportNotOnTheList",
                                  "CALL deluserreport(reportid => '43', appuserid => '900', "
                                  "lastupdatedate => '2024-05-07 10:00:03.000')",
                                  "TR004"},
                      RefusalCase{"DeleteWithAnOldToken",
                                  "CALL deluserreport(reportid => '41', lastupdatedate => '2024-05-07 09:00:00.000')",
                                  "TR001"},
                      RefusalCase{"DeleteWithoutAToken", "CALL deluserreport(reportid => '41')", "TR001"},
                      RefusalCase{"AddByALoginWithoutAUser",
                                  "SELECT * FROM adduserreport(reportid => '44', appuserid => '900')", "TR005", true},
                      RefusalCase{"DeleteByALoginWithoutAUser",
                                  "CALL deluserreport(reportid => '42', appuserid => '900', "
                                  "lastupdatedate => '2024-05-07 10:00:02.000')",
                                  "TR005", true}),
    CaseName());

// ---- the window ----

class Window : public MyReports {
protected:
    // The base part comes first because Form_Load() reads the list and needs the globals and rows
    // in place. The two hooks replace the modal dialog and the report view with a counter and a
    // list, so a key press returns at once and can be checked.
    void SetUp() override {
        MyReports::SetUp();
        window = std::make_unique<frmMyReports>();
        window->addReports = [this] { ++dialogs; };
        window->preview = [this](const QString& file) { previewed << file; };
        window->Form_Load();
        window->show();
    }
    // The window goes before the base part resets gFacade and the login, so it is not left
    // standing without them.
    void TearDown() override {
        window.reset();
        MyReports::TearDown();
    }
    DataGrid& grid() const { return *window->flxReports(); }
    bool enabled(const char* key) const { return window->tlbReports()->isButtonEnabled(QLatin1String(key)); }
    // One digit per button in the order new, delete, refresh, preview. "1010" means that New and
    // Refresh are enabled and the two that need a current row are not.
    QString buttons() const {
        QString states;
        for (const char* key : {"new", "delete", "refresh", "preview"})
            states += enabled(key) ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    }
    void key(int code) { press(window->flxReports(), code); }

    std::unique_ptr<frmMyReports> window;
    int dialogs = 0;
    QStringList previewed;
};

TEST_F(Window, ListsTheUsersOwnReportsWithoutMakingOneCurrent) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("My Reports List"));
    EXPECT_EQ(window->tabMain()->count(), 1);
    EXPECT_EQ(window->tabMain()->caption(0), QStringLiteral("My Reports"));
    // The order is by file name, not by id. Ids and names happen to sort alike here; the refresh
    // test below adds report 43, where they differ.
    EXPECT_EQ(rowsOf(grid()), (QStringList{QStringLiteral("41|equipmentlist.rpt|Equipment List"),
                                           QStringLiteral("42|pmsdue.rpt|Equipment PM's Due")}));
    EXPECT_EQ(QStringLiteral("%1|%2|%3").arg(grid().textMatrix(0, 0), grid().textMatrix(0, 1), grid().textMatrix(0, 2)),
              QStringLiteral("ReportID|Filename|Description"));
    EXPECT_TRUE(grid().colHidden(0));
    EXPECT_EQ(grid().colAlignment(1), DataGrid::Align::Left);
    EXPECT_TRUE(grid().cellFontBold(0, 1));
    const KeyedToolBar* bar = window->tlbReports();
    EXPECT_EQ(bar->keys(), (QStringList{QStringLiteral("new"), QStringLiteral("delete"), QStringLiteral("refresh"),
                                        QStringLiteral("preview")}));
    // Text and tooltip are joined per button, so "F2New" is the text "F2" followed by the tooltip
    // "New".
    QString captions;
    for (const QString& k : bar->keys())
        captions += bar->button(k)->text() + bar->button(k)->toolTip() + QLatin1Char(' ');
    EXPECT_EQ(captions, QStringLiteral("F2New F4Delete F6Refresh F7Preview "));
    EXPECT_LT(grid().row(), 1) << "no row made current";
    EXPECT_EQ(buttons(), QStringLiteral("1010"));
    // Moving the current row switches Delete and Preview at once, with no timer tick in between.
    // Row 0 is the header and counts as no report.
    grid().setRow(2);
    EXPECT_EQ(buttons(), QStringLiteral("1111"));
    grid().setRow(0);
    EXPECT_EQ(buttons(), QStringLiteral("1010"));
}

// F6 reads the list again without looking at its button; F4 and F7 do
// nothing while theirs are disabled.
TEST_F(Window, F6RefreshesWhateverItsButtonShows) {
    // Added behind the window's back, so the new row can appear only if F6 really reads the
    // database again.
    db().exec(QStringLiteral("INSERT INTO userreport (appuserid, reportid) VALUES (%1, 43)").arg(ownId()));
    window->tlbReports()->setButtonEnabled(QStringLiteral("refresh"), false);
    grid().setRow(0);
    const QStringList sent = test::LoggedTexts([&] {
        key(Qt::Key_F4);
        key(Qt::Key_F7);
    });
    // No call text at all: F4 stopped before even loading the entry, not just before deleting it.
    EXPECT_EQ(sent, QStringList());
    EXPECT_EQ(previewed, QStringList());
    key(Qt::Key_F6);
    // Four rows are the header and three reports. "openworkrequests.rpt" sorts before
    // "pmsdue.rpt", which moves from row 2 to row 3.
    EXPECT_EQ(grid().rows(), 4) << test::ShownMessages();
    EXPECT_EQ(grid().textMatrix(3, 1), QStringLiteral("pmsdue.rpt"));

    // F2 differs from F6 in that it does respect its button: disabled it opens nothing, enabled it
    // asks for one dialog.
    window->tlbReports()->setButtonEnabled(QStringLiteral("new"), false);
    key(Qt::Key_F2);
    EXPECT_EQ(dialogs, 0);
    window->tlbReports()->setButtonEnabled(QStringLiteral("new"), true);
    key(Qt::Key_F2);
    EXPECT_EQ(dialogs, 1);
}

struct DeleteCase {
    std::string name;
    // Written as text to the user's INI file: "1" skips the confirmation question, "0" asks it.
    const char* bypass;
    // Queued in order before F4 is pressed. An empty list leaves the question to its default
    // answer.
    std::vector<MsgResult> answers;
    int questions;
    const char* entries; // afterwards
    const char* listed;  // file names the window lists afterwards
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class WindowDelete : public Window, public ::testing::WithParamInterface<DeleteCase> {};

// Report 42 is on both users' lists: the delete takes only this user's entry,
// the catalogue and the other user's list keep it.
TEST_P(WindowDelete, TakesOnlyTheUsersOwnEntry) {
    const DeleteCase& c = GetParam();
    // WriteIni() reports success with a value other than 0. The window was loaded in SetUp()
    // already, so the case also requires the setting to be read when the delete runs, not once at
    // opening.
    ASSERT_NE(WriteIni(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"),
                       QLatin1String(c.bypass), gUserIni),
              0);
    grid().setRow(2);
    for (MsgResult a : c.answers)
        prompts().queueAnswer(a);
    key(Qt::Key_F4);
    // Counts every box shown, so an error message after the question would fail the case as well.
    EXPECT_EQ(asked().size(), c.questions) << test::ShownMessages();
    if (c.questions) {
        EXPECT_EQ(asked().value(0), QStringLiteral("Delete Record???: Do you wish to delete the current record?"));
    }
    EXPECT_EQ(allEntries(), QLatin1String(c.entries));
    QStringList files;
    // Field 1 between the bars is the file name; field 0 is the hidden id.
    for (const QString& row : rowsOf(grid()))
        files << row.section(QLatin1Char('|'), 1, 1);
    EXPECT_EQ(files.join(QLatin1Char(' ')), QLatin1String(c.listed));
    EXPECT_EQ(catalogueSize(), 4);
}

// A trace of YesDeletes: row 2 is report 42, one question is asked, "me:42" disappears while
// "900:42" stays, and the window has dropped the row without an F6. In the two cases that end in
// No both the table and the window are unchanged.
INSTANTIATE_TEST_SUITE_P(
    Answers, WindowDelete,
    ::testing::Values(
        DeleteCase{"YesDeletes", "0", {MsgResult::Yes}, 1, "me:41 900:42 900:43", "equipmentlist.rpt"},
        DeleteCase{"NoKeeps", "0", {MsgResult::No}, 1, "me:41 me:42 900:42 900:43", "equipmentlist.rpt pmsdue.rpt"},
        DeleteCase{"TheQuestionDefaultsToNo", "0", {}, 1, "me:41 me:42 900:42 900:43", "equipmentlist.rpt pmsdue.rpt"},
        DeleteCase{"BypassAsksNothing", "1", {}, 0, "me:41 900:42 900:43", "equipmentlist.rpt"}),
    CaseName());

// Another session took the entry off meanwhile: nothing else is deleted and
// no error is shown; the list stays as shown.
TEST_F(Window, AnEntryGoneBeforeItsDeleteDeletesNothing) {
    // The window still shows report 42 in row 2, since nothing has made it read the list again.
    db().exec(QStringLiteral("DELETE FROM userreport WHERE appuserid = %1 AND reportid = 42").arg(ownId()));
    grid().setRow(2);
    prompts().queueAnswer(MsgResult::Yes);
    const QStringList sent = test::LoggedTexts([&] { window->RunCommand(QStringLiteral("delete_my_report")); });
    // The entry is loaded again before it is deleted, and the failed load ends the command: no
    // delUserReport follows. The single message counted below is the question.
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec retUserReport @ReportID = 42, @appuserid = %1").arg(ownId())});
    EXPECT_EQ(allEntries(), QStringLiteral("me:41 900:42 900:43"));
    EXPECT_EQ(test::MessageTexts().size(), 1) << test::ShownMessages();
}

// Each command checks its own button's object, by key as by click.
TEST_F(Window, ACommandWhoseButtonIsNotAllowedDoesNothing) {
    // The permissions are taken away after the window has opened, so the check must happen when a
    // command runs. Hiding or disabling buttons at loading would not be enough.
    db().exec(
        QStringLiteral("DELETE FROM apppermission p USING appobject o WHERE o.appobjectid = p.appobjectid "
                       "AND o.objectname IN ('frmMyReports.tlbReports_delete', 'frmMyReports.tlbReports_preview')"));
    // A current row enables Delete and Preview, so what stops them here is the permission and not
    // a disabled button.
    grid().setRow(1);
    // With a Yes waiting, a delete that slipped past the permission check would go through and
    // show up in allEntries().
    prompts().queueAnswer(MsgResult::Yes);
    key(Qt::Key_F4);
    window->tlbReports()->button(QStringLiteral("preview"))->click();
    // One text for the key and one for the click. The delete question is absent, so the permission
    // is checked before the user is asked.
    EXPECT_EQ(test::MessageTexts(),
              (QStringList{QStringLiteral("The current user is not allowed access to this feature."),
                           QStringLiteral("The current user is not allowed access to this feature.")}));
    EXPECT_EQ(allEntries(), QStringLiteral("me:41 me:42 900:42 900:43"));
    EXPECT_EQ(previewed, QStringList());
    // The others still run.
    prompts().clear();
    key(Qt::Key_F6);
    key(Qt::Key_F2);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    // Commands have names of their own, unlike the button keys, and this mapping ties a command to
    // the object of its button.
    EXPECT_EQ(frmMyReports::PermissionObjectOf(QStringLiteral("refresh_my_reports_list")),
              QStringLiteral("frmMyReports.tlbReports_refresh"));
}

TEST_F(Window, PreviewTakesTheCurrentRowsFile) {
    // Row 2 is chosen rather than the first, so a preview that ignored the current row would give
    // the wrong file name.
    grid().setRow(2);
    key(Qt::Key_F7);
    EXPECT_EQ(previewed, QStringList{QStringLiteral("pmsdue.rpt")});
}

// The size goes to the user's INI file on closing and comes back at the next
// opening; without it the designed size stands.
TEST_F(Window, KeepsItsSizePerUser) {
    // A window that was constructed but not loaded still has the designed size, which saves
    // writing that size into the test.
    const QSize designed = frmMyReports().size();
    EXPECT_EQ(window->size(), designed) << "no size kept yet";
    window->resize(700, 420);
    window->Form_Unload();
    // The file holds fifteen units per pixel: 700 * 15 = 10500 and 420 * 15 = 6300. Reading
    // divides again, which is why the second window must come back at exactly 700 by 420.
    EXPECT_EQ(ReadIni(QStringLiteral("MyReports Screen"), QStringLiteral("Width"), gUserIni), QStringLiteral("10500"));
    EXPECT_EQ(ReadIni(QStringLiteral("MyReports Screen"), QStringLiteral("Height"), gUserIni), QStringLiteral("6300"));
    frmMyReports again;
    again.Form_Load();
    EXPECT_EQ(again.size(), QSize(700, 420));
}

// ---- the dialog ----

class AddDialog : public MyReports {
protected:
    void TearDown() override {
        // A test may fail before open() has made the dialog. The timer is stopped before the
        // dialog is destroyed, and the dialog goes before the globals it works with.
        if (dialog) {
            dialog->tmrLinked()->stop();
            dialog.reset();
        }
        MyReports::TearDown();
    }
    // The dialog brings its buttons and combo up to date from a timer. Ticking by hand makes that
    // happen now, so no test has to wait for the interval; after a change the tests tick again
    // before they check a state.
    void open() {
        dialog = std::make_unique<frmAddUserReport>();
        dialog->Load();
        dialog->show();
        dialog->tmrLinked()->tick();
    }
    // Entries hold the id and the shown text with a tab between them; the semicolon makes the
    // expected texts readable.
    QStringList offered() const {
        QStringList rows;
        for (int i = 0; i < dialog->cboReport()->listCount(); ++i)
            rows << dialog->cboReport()->list(i).replace(QLatin1Char('\t'), QLatin1Char(';'));
        return rows;
    }
    bool enabled(const char* key) const { return dialog->tlbLinked()->isButtonEnabled(QLatin1String(key)); }
    // Sent to the widget inside the combo that takes the keyboard, so the key travels to the
    // dialog's handling the way a user's key would.
    void key(int code) { press(dialog->cboReport()->focusTarget(), code); }

    std::unique_ptr<frmAddUserReport> dialog;
};

TEST_F(AddDialog, AddsFromTheCatalogueReportsNotYetOnTheList) {
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("User Report"));
    // Reports 41 and 42 are on the list already and are left out. Report 43 shows its description,
    // and 44, which has none, falls back to its file name.
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("43;Open Work Orders"), QStringLiteral("44;purchaseorder.rpt")}));
    EXPECT_FALSE(enabled("save"));
    EXPECT_EQ(test::LoggedTexts([&] { key(Qt::Key_F3); }), QStringList()) << "F3 with nothing chosen";

    dialog->cboReport()->setListIndex(0);
    // Choosing an entry doesn't enable Save by itself in this test's steps; the tick does, and F3
    // comes after it.
    dialog->tmrLinked()->tick();
    EXPECT_TRUE(enabled("save"));
    const QStringList sent = test::LoggedTexts([&] { key(Qt::Key_F3); });
    ASSERT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    // Just the first text is compared, so that further calls after the save, such as those
    // refilling the combo, don't matter here.
    EXPECT_EQ(sent.value(0), QStringLiteral("exec addUserReport @reportid= 43, @appuserid= %1, @LastUpdateDate= Null, "
                                            "@LastUpdateUser= Null")
                                 .arg(ownId()));
    ASSERT_NE(dialog->userReport(), nullptr);
    EXPECT_FALSE(dialog->userReport()->LastUpdateDate.isEmpty()) << "the date read back is kept";
    EXPECT_EQ(dialog->mode(), frmAddUserReport::kModeSaved);
    // The combo is filled anew after saving, so the report just added can't be chosen a second
    // time.
    EXPECT_EQ(offered(), QStringList{QStringLiteral("44;purchaseorder.rpt")});
    dialog->tmrLinked()->tick();
    EXPECT_FALSE(dialog->cboReport()->isEnabled()) << "until new";
    EXPECT_EQ(allEntries(), QStringLiteral("me:41 me:42 me:43 900:42 900:43"));

    key(Qt::Key_F2);
    dialog->tmrLinked()->tick();
    EXPECT_TRUE(dialog->cboReport()->isEnabled());
}

// The window's New through the modal dialog, as the user sees it: the list
// shows the added report once the dialog has closed.
TEST_F(Window, NewThroughTheModalDialogListsTheReportAdded) {
    // The window made by SetUp() has its addReports hook replaced by a counter. A new one keeps
    // its own behaviour and opens the real dialog.
    window = std::make_unique<frmMyReports>();
    window->Form_Load();
    window->show();
    bool seen = false;
    // Has to be set up before the command runs, because the modal dialog holds RunCommand() until
    // it closes. The steps of the user are therefore played from inside this callback, ending with
    // close().
    test::WhenModalOpens([&](QWidget* modal) {
        auto* dlg = qobject_cast<frmAddUserReport*>(modal);
        ASSERT_NE(dlg, nullptr);
        seen = true;
        dlg->cboReport()->setListIndex(1);
        // A disabled tool button ignores click(), so the tick that enables Save must come first.
        dlg->tmrLinked()->tick();
        dlg->tlbLinked()->button(QStringLiteral("save"))->click();
        dlg->close();
    });
    window->RunCommand(QStringLiteral("my_new_report"));
    // Without this flag a dialog that never opened would leave the checks in the callback unrun
    // and unnoticed.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    // Index 2 is the third report, after equipmentlist and pmsdue. The list leaves the missing
    // description empty, unlike the dialog, which shows the file name in its place.
    EXPECT_EQ(rowsOf(grid()).value(2), QStringLiteral("44|purchaseorder.rpt|"));
}

// ---- the preview ----

class Preview : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        ASSERT_TRUE(reports.isValid());
        // Reports show the rows of the site the program works at, one of
        // the user's.
        db().exec(QStringLiteral("INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', "
                                 "'Saint Brigid General Hospital') ON CONFLICT DO NOTHING"));
        db().loginWorksAt({QStringLiteral("MAIN")});
        // File names are appended directly to this folder, so it needs the closing slash.
        gReportsFolder = reports.path() + QLatin1Char('/');
        host.open(900, 700);
        // The fixture's window has read its list by now and doesn't show report 43. A test has to
        // refresh it or open another window.
        db().exec(QStringLiteral("INSERT INTO userreport (appuserid, reportid) VALUES (%1, 43)").arg(ownId()));
    }
    // The host and the report windows in it close while the program's globals are still set; the
    // base part clears them afterwards.
    void TearDown() override {
        host.close();
        Window::TearDown();
    }
    // Gives null when no preview is open, so tests check it before use.
    frmReportView* view() const {
        return qobject_cast<frmReportView*>(ChildFormInstance(QStringLiteral("frmReportView")));
    }

    QTemporaryDir reports;
    test::ReportWindowsHost host;
};

// Opened by its name as the main window opens it; the preview goes through
// the report layer into the preview window.
TEST_F(Preview, ShowsTheListedReportTitledWithItsFileName) {
    // The fixture's window records previews instead of showing them, so it is dropped and the
    // window opened by name is used with its own behaviour.
    window.reset();
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmMyReports"))) << test::ShownMessages();
    auto* mine = qobject_cast<frmMyReports*>(ChildFormInstance(QStringLiteral("frmMyReports")));
    ASSERT_NE(mine, nullptr);
    // The row is looked up by file name, so the test doesn't depend on where the list sorts the
    // report.
    const int row = mine->flxReports()->findRow(QStringLiteral("openworkrequests.rpt"), 1, 1);
    ASSERT_GE(row, 1);
    mine->flxReports()->setRow(row);
    press(mine->flxReports(), Qt::Key_F7);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    ASSERT_TRUE(view());
    ASSERT_TRUE(view()->shownReport());
    EXPECT_EQ(view()->shownReport()->ReportTitle(), QStringLiteral("openworkrequests.rpt"));
    // The folder was an empty temporary one, so the file's presence shows that the preview wrote
    // the report out there.
    EXPECT_TRUE(QFileInfo::exists(gReportsFolder + QStringLiteral("openworkrequests.rpt")));

    // Lets pending layout and paint events run, so the picture shows the finished window.
    QApplication::processEvents();
    EXPECT_TRUE(host.area.grab().save(QDir(screenshotFolder()).filePath(QStringLiteral("my-reports-preview.png"))));
}

// ---- screenshots ----

TEST_F(Window, Screenshots) {
    db().exec(QStringLiteral("INSERT INTO userreport (appuserid, reportid) VALUES (%1, 43)").arg(ownId()));
    // The row above was inserted after the window had loaded, so the list must be read again to
    // have three reports in the picture.
    window->RunCommand(QStringLiteral("refresh_my_reports_list"));
    grid().setRow(2);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QDir(screenshotFolder()).filePath(QStringLiteral("frmMyReports.png"))));

    frmAddUserReport dialog;
    dialog.Load();
    dialog.show();
    // Report 43 is on the list by now, so the one entry left to choose is report 44.
    dialog.cboReport()->setListIndex(0);
    dialog.tmrLinked()->tick();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QDir(screenshotFolder()).filePath(QStringLiteral("frmAddUserReport.png"))));
    // Stopped by hand, as this dialog is a local object and AddDialog's TearDown() doesn't look
    // after it.
    dialog.tmrLinked()->stop();
}

} // namespace
