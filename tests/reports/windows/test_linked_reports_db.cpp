// Reports linked to screens against the real database, offscreen: the link
// record's call texts and what its writers refuse, a screen's Reports tab
// (the list, the two delete questions and their answers, a link that is gone
// before its delete, an empty list, double click and preview), the dialog
// that adds links, and the preview of a linked report in the preview window.
// One test saves screenshots of the tab and of the dialog.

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
#include "reports/clsCrystalReport.h"
#include "reports/clsLinkedReport.h"
#include "reports/modReports.h"
#include "reports/windows/frmLinkedReport.h"
#include "reports/windows/frmReportView.h"
#include "reports/windows/LinkedReportsTab.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

// One instance serves the whole test program, so rows written by one test are still there for the
// next. What must be fresh per test is renewed in putCatalogue.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// The screen key as it is stored in linkedreport.formname, which is why tests compare against it
// and send it unchanged.
const QString kScreen = QStringLiteral("Open Work Orders Screen");
const QString kTemplate = QStringLiteral(TANDREL_SOURCE_DIR "/reports/templates/openworkrequests.rpt");

// A file that cannot be opened gives an empty string. putCatalogue would then store an empty image
// with size 0 for report 43 rather than stop, so a wrong template path shows up later, in the
// preview tests.
QString hexOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QString();
}

// Four reports: 43 with the real template of the open work orders list, the
// others with a few bytes. The links of every test: report 42 on three
// screens, 41 on two.
void putCatalogue() {
    // std::exchange hands back the old value and sets the flag in one step, so the category goes
    // in on the first call only. Its insert has no ON CONFLICT, and a second run would try to add
    // the same category again.
    static bool loaded = false;
    if (!std::exchange(loaded, true))
        db().exec(QStringLiteral("INSERT INTO reportcategory (categoryid, description) VALUES (1, 'Lists')"));
    // Reports that are still there are left alone, while one that a test deleted, such as 44,
    // comes back with the next SetUp. The links are wiped and written anew, so ids 501 to 505 can
    // be relied on. Report 44 has no description on purpose: lists and choices have to cope with
    // NULL. The hex text put in for %1 holds no percent sign, so the second arg finds its own
    // marker.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO report (id, filename, categoryid, description, templateimage, editdate, size) VALUES
            (41, 'equipmentlist.rpt', 1, 'Equipment List', '\x0102030405060708090a0b0c', '2024-01-02 03:04:05', 12),
            (42, 'pmsdue.rpt', 1, 'Equipment PM''s Due', '\x0102030405060708090a0b0c', '2024-01-02 03:04:05', 12),
            (43, 'openworkrequests.rpt', 1, 'Open Work Orders', decode('%1', 'hex'), '2024-01-02 03:04:05', %2),
            (44, 'purchaseorder.rpt', 1, NULL, '\x0102030405060708090a0b0c', '2024-01-02 03:04:05', 12)
        ON CONFLICT DO NOTHING;
        DELETE FROM linkedreport;
        INSERT INTO linkedreport (linkedreportid, reportid, formname, lastupdatedate, lastupdateuser) VALUES
            (501, 41, 'Open Work Orders Screen', '2024-05-07 10:00:00.500', 'admin'),
            (502, 42, 'Open Work Orders Screen', '2024-05-07 10:00:01.000', 'admin'),
            (503, 42, 'EQUIPMENT',               '2024-05-07 10:00:02.000', 'admin'),
            (504, 42, 'PARTS',                   '2024-05-07 10:00:03.000', 'admin'),
            (505, 41, 'PARTS',                   '2024-05-07 10:00:04.000', 'admin');
    )sql")
                  .arg(hexOf(kTemplate))
                  .arg(QFileInfo(kTemplate).size()));
}

// Every link, "screen:report" in id order.
QString allLinks() {
    // string_agg over no rows is NULL, which coalesce turns into an empty string. Straight after
    // SetUp the result is "Open Work Orders Screen:41 Open Work Orders Screen:42 EQUIPMENT:42
    // PARTS:42 PARTS:41".
    return db()
        .query(
            QStringLiteral("SELECT coalesce(string_agg(formname || ':' || reportid, ' ' ORDER BY linkedreportid), '') "
                           "FROM linkedreport"))
        .value(0);
}

// The reports linked to one screen, in report number order and not in link order: PARTS holds 42
// as link 504 and 41 as link 505, and still reads "41 42". A screen without links gives an empty
// string.
QString linksOf(const QString& screen) {
    return db()
        .query(
            QStringLiteral("SELECT coalesce(string_agg(reportid::text, ' ' ORDER BY reportid), '') FROM linkedreport "
                           "WHERE formname = %1")
                .arg(test::lit(screen)))
        .value(0);
}

// The data rows of a grid, each row's cells joined by '|'.
QStringList rowsOf(const DataGrid& grid) {
    // Starting at fixedRows leaves the heading out. Hidden columns are included, so each text
    // begins with the link's id, as in "501|equipmentlist.rpt|Equipment List".
    QStringList rows;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c)
            cells << grid.textMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// "title: text" of every message box shown so far.
QStringList asked() {
    QStringList boxes;
    for (const PromptRecord& r : prompts().recorded())
        boxes << r.title + QStringLiteral(": ") + r.text;
    return boxes;
}

// Answers are used up in the order they are queued, one for each question. A question that finds
// none takes its default button, which some tests rely on to stand for Enter.
void queue(const std::vector<MsgResult>& answers) {
    for (MsgResult a : answers)
        prompts().queueAnswer(a);
}

// A function key as the user presses it, on the control that has the focus.
void press(QWidget* target, int key) {
    // sendEvent delivers at once and returns after the handlers have run, so the events can live
    // on the stack and the caller can check the result on its next line. The focus is not looked
    // up here: the caller passes the widget that should get the key.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// The last but one argument is the set of buttons still held after the event. That is none for a
// release and the left one for a press or a double click.
void mouse(QWidget* target, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton), {});
    QApplication::sendEvent(target, &event);
}

void doubleClickCell(DataGrid* grid, int row, int col) {
    // The grid shows its rows in a table view that is its direct child, and the mouse events have
    // to go to that view's viewport. A failed ASSERT leaves this helper only, not the test that
    // called it.
    auto* view = grid->findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(view, nullptr);
    // The view's model does not count the heading: with one fixed row, grid row 2 is model row 1.
    // Grid row 0 becomes -1, an invalid index with an empty rectangle, so the events land at the
    // viewport's origin, where an empty list has no row.
    const QPoint at = view->visualRect(view->model()->index(row - grid->fixedRows(), col)).center();
    // Qt reports a double click as press, release, double click, release. Sending the same four
    // keeps the view's own press handling, such as the change of the current cell, in play.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
        mouse(view->viewport(), type, at);
}

// The folder is made below the directory the tests are started in. mkpath also succeeds when the
// folder already exists, so repeated calls are fine.
QString screenshotFolder() {
    const QString folder = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return folder;
}

// The base of the fixtures here. It points the program's globals at the test database and renews
// the rows before each test. GoogleTest builds a new fixture object per test, so the temporary
// folder, and with it the user's ini file, is new each time too.
class Linked : public ::testing::Test {
protected:
    void SetUp() override {
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        // The ini file lives in this test's own folder, so a setting written by bypass cannot
        // reach another test.
        gUserIni = folder.filePath(QStringLiteral("user.ini"));
        putCatalogue();
        // Boxes recorded by an earlier test would otherwise appear in asked() and in the checks
        // that nothing was shown.
        prompts().clear();
    }
    void TearDown() override { gFacade.reset(); }

    // Needs gUserIni, so it must be called after SetUp. WriteIni returns 0 when it could not
    // write, and that ends this helper with a failure recorded.
    static void bypass(const char* value) {
        ASSERT_NE(WriteIni(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"),
                           QLatin1String(value), gUserIni),
                  0);
    }

    QTemporaryDir folder;
};

// ---- the link record ----

// The texts as the program writes them; the wrapper turns them into named
// arguments. A new link goes with id 0 and Null for the date and the user.
TEST_F(Linked, RecordSendsItsCallTextsAsSpelled) {
    // An ASSERT inside the lambda leaves the lambda only, so the comparison of the texts still
    // runs after a failed Add and shows what was sent.
    clsLinkedReport added;
    added.ReportID = 44;
    added.FormName = kScreen;
    QStringList sent = test::LoggedTexts([&] { ASSERT_TRUE(added.Add()) << test::ShownMessages(); });
    EXPECT_EQ(sent,
              QStringList{QStringLiteral("exec addlinkedReport @LinkedReportID= 0, @reportid= 44, @formname= "
                                         "'Open Work Orders Screen', @LastUpdateDate= Null, @LastUpdateUser= Null")});
    // Add sends id 0 and afterwards holds the id and the date that the database gave the new row.
    // The date is compared as the text tr_token makes of the stored value, so a difference in
    // milliseconds would be noticed.
    EXPECT_GT(added.LinkedReportID, 0);
    EXPECT_EQ(added.LastUpdateDate,
              db().query(QStringLiteral("SELECT tr_token(lastupdatedate) FROM linkedreport WHERE linkedreportid = %1")
                             .arg(added.LinkedReportID))
                  .value(0));

    // Only the id is set before Load, and the other four fields come from the row. They matter for
    // the next step, because Delete sends them back as they were read, date and user included.
    clsLinkedReport link;
    link.LinkedReportID = 503;
    sent = test::LoggedTexts([&] { ASSERT_TRUE(link.Load()); });
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec retlinkedreport @linkedreportid = 503")});
    EXPECT_EQ(QStringLiteral("%1|%2|%3|%4|%5")
                  .arg(link.LinkedReportID)
                  .arg(link.ReportID)
                  .arg(link.FormName, link.LastUpdateDate, link.LastUpdateUser),
              QStringLiteral("503|42|EQUIPMENT|2024-05-07 10:00:02.000|admin"));

    // The second argument becomes @deleteall: false sends 0 and removes link 503 alone. Report 42
    // stays on PARTS through link 504.
    sent = test::LoggedTexts([&] { ASSERT_TRUE(link.Delete(true, false)); });
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec delLinkedReport @LinkedReportID= 503, @reportid= 42, @formname= "
                                               "'EQUIPMENT', @LastUpdateDate= '2024-05-07 10:00:02.000', "
                                               "@LastUpdateUser= 'admin', @deleteall = 0")});
    EXPECT_EQ(linksOf(QStringLiteral("EQUIPMENT")), QString());
    EXPECT_EQ(linksOf(QStringLiteral("PARTS")), QStringLiteral("41 42")) << "only the one link went";
}

TEST_F(Linked, AddedLinkIsListedForItsScreenAndReadBack) {
    clsLinkedReport added;
    added.ReportID = 44;
    added.FormName = QStringLiteral("PARTSHIP");
    ASSERT_TRUE(added.Add()) << test::ShownMessages();
    // PARTSHIP has no links in the catalogue, so the list holds just the new one. An item is the
    // id, the file name and the description, separated by tabs; report 44 has no description, so
    // its text ends with the second tab.
    const TextCollection list = gFacade->getLinkedReportList(QStringLiteral("PARTSHIP"), true);
    EXPECT_EQ(list.items(), QStringList{QStringLiteral("%1\tpurchaseorder.rpt\t").arg(added.LinkedReportID)});

    // A second object is loaded so that the values compared come from the database and not from
    // what Add left in the first.
    clsLinkedReport read;
    read.LinkedReportID = added.LinkedReportID;
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(read.ReportID, 44);
    EXPECT_EQ(read.FormName, QStringLiteral("PARTSHIP"));
    EXPECT_EQ(read.LastUpdateDate, added.LastUpdateDate);
    EXPECT_EQ(read.LastUpdateUser, db().login()) << "the session's login, not a value sent";
}

// A link that is not (any more) there is not found: the delete that would
// follow must not run on empty fields, above all not "every link of report 0".
TEST_F(Linked, LoadOfAMissingLinkFindsNothingAndKeepsTheFields) {
    // The catalogue's links are 501 to 505, so 999 does not exist. FormName is filled beforehand
    // to show that a failed Load leaves the fields as they were, and ReportID keeps its starting
    // value 0. No message is shown; telling the user is left to the caller.
    clsLinkedReport link;
    link.LinkedReportID = 999;
    link.FormName = QStringLiteral("as it was");
    EXPECT_FALSE(link.Load());
    EXPECT_EQ(link.ReportID, 0);
    EXPECT_EQ(link.FormName, QStringLiteral("as it was"));
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

TEST_F(Linked, DeleteAllRemovesTheLinksReportFromEveryScreen) {
    // Link 504 is report 42 on PARTS. Changing the field to 41 before the delete shows which of
    // the two the database follows: links 502, 503 and 504 go, all of report 42, while 501 and
    // 505, both of report 41, stay.
    clsLinkedReport link;
    link.LinkedReportID = 504;
    ASSERT_TRUE(link.Load());
    link.ReportID = 41; // whatever is sent, the stored link's report counts
    ASSERT_TRUE(link.Delete(true, true)) << test::ShownMessages();
    EXPECT_EQ(allLinks(), QStringLiteral("Open Work Orders Screen:41 PARTS:41"));
}

// ---- what the writers refuse ----

struct RefusalCase {
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters and
    // digits.
    std::string name;
    const char* statement;
    const char* sqlstate;
};

// Without this GoogleTest would print a failing parameter as raw bytes. It is found by argument
// lookup, so it has to stay in the namespace of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class LinkRefusal : public Linked, public ::testing::WithParamInterface<RefusalCase> {};

// The statement goes through a database session of its own under the program's login, past
// clsLinkedReport. The refusal therefore has to come from the database routine and not from a
// check in the program.
TEST_P(LinkRefusal, IsRefusedAndChangesNothing) {
    const RefusalCase& c = GetParam();
    const QString before = allLinks();
    test::LoginSession session(db().login(), db().loginPassword());
    ASSERT_TRUE(session.connected()) << session.error().toStdString();
    const test::Result r = session.run(QLatin1String(c.statement));
    EXPECT_EQ(r.state, QLatin1String(c.sqlstate)) << r;
    EXPECT_EQ(allLinks(), before);
}

// In these cases TR004 means that the report or the link named is not there, and TR002 that a
// value is not acceptable: a blank or missing screen key, a link the screen already has, a flag
// other than 0 or 1. The key 'equipment' clashes with the stored 'EQUIPMENT', so the comparison
// ignores case. DeleteWithoutALink names report 0 with deleteall set, which must not be taken as a
// wish to delete that report's links.
INSTANTIATE_TEST_SUITE_P(
    Writers, LinkRefusal,
    ::testing::Values(
        RefusalCase{"AddOfAReportNotInTheCatalogue",
                    "SELECT * FROM addlinkedreport(linkedreportid => '0', reportid => '99', formname => 'PARTS')",
                    "TR004"},
        RefusalCase{"AddWithoutAReport", "SELECT * FROM addlinkedreport(formname => 'PARTS')", "TR004"},
        RefusalCase{"AddWithABlankScreenKey", "SELECT * FROM addlinkedreport(reportid => '44', formname => '  ')",
                    "TR002"},
        RefusalCase{"AddWithoutAScreenKey", "SELECT * FROM addlinkedreport(reportid => '44', formname => NULL)",
                    "TR002"},
        RefusalCase{"AddOfALinkTheScreenHas",
                    "SELECT * FROM addlinkedreport(reportid => '42', formname => 'equipment')", "TR002"},
        RefusalCase{"DeleteOfALinkThatIsGone",
                    "CALL dellinkedreport(linkedreportid => '999', reportid => '42', "
                    "deleteall => '1')",
                    "TR004"},
        RefusalCase{"DeleteWithoutALink", "CALL dellinkedreport(reportid => '0', deleteall => '1')", "TR004"},
        RefusalCase{"DeleteAllFlagOtherThanZeroOrOne",
                    "CALL dellinkedreport(linkedreportid => '503', deleteall => '2')", "TR002"}),
    CaseName());

// ---- a screen's Reports tab ----

class ReportsTab : public Linked {
protected:
    void SetUp() override {
        Linked::SetUp();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        toolbar = new KeyedToolBar(window.get());
        toolbar->setObjectName(QStringLiteral("tlbReports"));
        page = new QWidget(window.get());
        layout->addWidget(toolbar);
        layout->addWidget(page, 1);
        window->resize(640, 300);
        // The tab puts its buttons on the toolbar, as the screens have them
        // before they are shown.
        open(kScreen);
        window->show();
    }
    // The tab works on the page and the toolbar, which belong to the window, so it goes first. The
    // base comes last because it drops gFacade.
    void TearDown() override {
        tab.reset();
        window.reset();
        Linked::TearDown();
    }

    // Also used within a test to change to another screen key. The new tab is built before the
    // assignment destroys the old one, so both briefly share the page and the toolbar. The hooks
    // belong to the tab and are set again each time; a test that wants its own must set them after
    // this call.
    void open(const QString& key) {
        tab = std::make_unique<LinkedReportsTab>(key, page, toolbar);
        tab->addLink = [this](const QString& screen) { added << screen; };
        tab->preview = [this](const QString& file) { previewed << file; };
        tab->LoadLinkedReports();
    }
    // Ask for the grid anew after open, because the tab behind it has been replaced.
    DataGrid& grid() const { return *tab->flxReports(); }
    bool enabled(const char* key) const { return toolbar->isButtonEnabled(QLatin1String(key)); }
    // The buttons "new", "delete", "refresh", "preview" as on or off.
    QString buttons() const {
        QString states;
        for (const char* key : {"new", "delete", "refresh", "preview"})
            states += enabled(key) ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    }

    std::unique_ptr<QWidget> window;
    KeyedToolBar* toolbar = nullptr;
    QWidget* page = nullptr;
    std::unique_ptr<LinkedReportsTab> tab;
    // The screen keys handed to addLink, in call order.
    QStringList added;
    // The file names handed to preview, in call order.
    QStringList previewed;
};

// Rows follow the file name, and row 0 is the heading, so the first link is row 1. The id sits in
// hidden column 0, where the delete can find it without the user seeing it.
TEST_F(ReportsTab, ListsTheScreensLinksWithTheFirstCurrent) {
    EXPECT_EQ(rowsOf(grid()), (QStringList{QStringLiteral("501|equipmentlist.rpt|Equipment List"),
                                           QStringLiteral("502|pmsdue.rpt|Equipment PM's Due")}));
    EXPECT_EQ(QStringLiteral("%1|%2|%3").arg(grid().textMatrix(0, 0), grid().textMatrix(0, 1), grid().textMatrix(0, 2)),
              QStringLiteral("LinkedReportID|Filename|Description"));
    EXPECT_TRUE(grid().colHidden(0));
    EXPECT_FALSE(grid().colHidden(1));
    EXPECT_EQ(grid().colAlignment(1), DataGrid::Align::Left);
    EXPECT_TRUE(grid().cellFontBold(0, 1));
    EXPECT_FALSE(grid().editable());
    EXPECT_EQ(grid().row(), 1);
    EXPECT_EQ(buttons(), QStringLiteral("1111"));
    // Every text fits its column, with room to spare.
    for (int c = 1; c < grid().cols(); ++c) {
        // The heading is drawn bold, so it is measured in bold. Column widths are in twips and
        // text widths in pixels, hence the conversion. Column 0 is left out because it is hidden.
        QFont bold = grid().font();
        bold.setBold(true);
        EXPECT_GE(grid().twipsToPixels(grid().colWidth(c)),
                  QFontMetrics(bold).horizontalAdvance(grid().textMatrix(0, c)))
            << "column " << c;
        for (int r = 1; r < grid().rows(); ++r)
            EXPECT_GT(grid().twipsToPixels(grid().colWidth(c)),
                      QFontMetrics(grid().font()).horizontalAdvance(grid().textMatrix(r, c)))
                << "row " << r << ", column " << c;
    }
    EXPECT_EQ(QStringList(toolbar->keys()), (QStringList{QStringLiteral("new"), QStringLiteral("delete"),
                                                         QStringLiteral("refresh"), QStringLiteral("preview")}));
    EXPECT_EQ(toolbar->button(QStringLiteral("preview"))->text(), QStringLiteral("F7"));
}

TEST_F(ReportsTab, RowChangeSetsDeleteAndPreview) {
    // Row 0 is the heading and stands for no link, so nothing can be deleted or previewed. New and
    // refresh do not depend on a row and stay on.
    grid().setRow(0);
    EXPECT_EQ(buttons(), QStringLiteral("1010"));
    grid().setRow(2);
    EXPECT_EQ(buttons(), QStringLiteral("1111"));
}

// One run through the delete questions: the setting and the answers going in, then the questions,
// the statement and the links expected afterwards.
struct DeleteCase {
    std::string name;
    // The value written to the user's ini file for the setting that skips the first question.
    const char* bypass;
    // May hold fewer answers than there are questions; the rest take their default.
    std::vector<MsgResult> answers;
    QStringList questions;       // "title: text" as asked
    const char* deleteCall;      // the end of the delete statement sent, or nullptr for none
    const char* workOrderScreen; // its links' reports afterwards
    // Joined with " / ": "42 / 41 42" is the untouched state, and " / 41" means that EQUIPMENT has
    // no link left and PARTS has only report 41.
    const char* otherScreens;    // EQUIPMENT, then PARTS
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

const QString kFirst = QStringLiteral("Delete Record???: Do you wish to delete the current record?");
const QString kSecond = QStringLiteral("Delete??: Do you want to delete all the links to this report?");

class TabDelete : public ReportsTab, public ::testing::WithParamInterface<DeleteCase> {};

// The second row's report (42) is linked to the Open Work Orders, EQUIPMENT
// and PARTS screens.
TEST_P(TabDelete, AsksAndDeletesAsAnswered) {
    const DeleteCase& c = GetParam();
    // The tab has been open since SetUp, so a value written now can only take effect if the
    // setting is read when the delete runs.
    bypass(c.bypass);
    // Row 2 is link 502, the one for report 42.
    grid().setRow(2);
    queue(c.answers);
    const QStringList sent = test::LoggedTexts([&] { EXPECT_TRUE(tab->RunCommand(QStringLiteral("delete_report"))); });
    EXPECT_EQ(asked(), c.questions);
    // The log also holds the load before the delete and the reading of the list after it, so the
    // delete is picked out by its beginning. It stays empty if none was sent.
    QString deleteSent;
    for (const QString& text : sent)
        if (text.startsWith(QLatin1String("exec delLinkedReport ")))
            deleteSent = text;
    if (c.deleteCall)
        EXPECT_TRUE(deleteSent.startsWith(QLatin1String("exec delLinkedReport @LinkedReportID= 502, @reportid= 42")) &&
                    deleteSent.endsWith(QLatin1String(c.deleteCall)))
            << deleteSent.toStdString();
    else
        EXPECT_EQ(deleteSent, QString());
    EXPECT_EQ(linksOf(kScreen), QLatin1String(c.workOrderScreen));
    EXPECT_EQ(linksOf(QStringLiteral("EQUIPMENT")) + QStringLiteral(" / ") + linksOf(QStringLiteral("PARTS")),
              QLatin1String(c.otherScreens));
    // The list shows what the database holds.
    QStringList listed;
    // Section 1 of a row is the file name; section 0 is the hidden id.
    for (const QString& row : rowsOf(grid()))
        listed << row.section(QLatin1Char('|'), 1, 1);
    EXPECT_EQ(listed.join(QLatin1Char(' ')), QLatin1String(c.workOrderScreen) == QLatin1String("41")
                                                 ? QStringLiteral("equipmentlist.rpt")
                                                 : QStringLiteral("equipmentlist.rpt pmsdue.rpt"));
    // The two questions differ in form as well as in text: the first offers Yes and No with a
    // question icon, the second adds Cancel and has no icon.
    for (const PromptRecord& r : prompts().recorded()) {
        const bool first = r.title == QLatin1String("Delete Record???");
        EXPECT_EQ(r.buttons, first ? MsgButtons::YesNo : MsgButtons::YesNoCancel) << r.title.toStdString();
        EXPECT_EQ(r.icon, first ? MsgIcon::Question : MsgIcon::None) << r.title.toStdString();
    }
}

// With Yes to both questions links 502, 503 and 504 go, which leaves 501 on the work orders screen
// and 505 on PARTS. No to the second question removes 502 alone, and Cancel removes nothing. The
// settings 1 and -1 both count as on, and both leave the second question in place, since its
// answer decides how much is deleted.
INSTANTIATE_TEST_SUITE_P(
    Answers, TabDelete,
    ::testing::Values(
        DeleteCase{"NoDeletesOnlyThisLink",
                   "0",
                   {MsgResult::Yes, MsgResult::No},
                   {kFirst, kSecond},
                   "@deleteall = 0",
                   "41",
                   "42 / 41 42"},
        DeleteCase{"YesDeletesTheReportOnEveryScreen",
                   "0",
                   {MsgResult::Yes, MsgResult::Yes},
                   {kFirst, kSecond},
                   "@deleteall = 1",
                   "41",
                   " / 41"},
        DeleteCase{"CancelDeletesNothing",
                   "0",
                   {MsgResult::Yes, MsgResult::Cancel},
                   {kFirst, kSecond},
                   nullptr,
                   "41 42",
                   "42 / 41 42"},
        DeleteCase{"NoToTheFirstQuestionAsksNoMore", "0", {MsgResult::No}, {kFirst}, nullptr, "41 42", "42 / 41 42"},
        // Enter takes No, the first question's default.
        DeleteCase{"TheFirstQuestionDefaultsToNo", "0", {}, {kFirst}, nullptr, "41 42", "42 / 41 42"},
        DeleteCase{
            "BypassSkipsOnlyTheFirstQuestion", "1", {MsgResult::No}, {kSecond}, "@deleteall = 0", "41", "42 / 41 42"},
        DeleteCase{
            "BypassStillAsksAboutAllLinks", "-1", {MsgResult::Cancel}, {kSecond}, nullptr, "41 42", "42 / 41 42"}),
    CaseName());

// Another user deleted the link meanwhile: the tab still shows it, the load
// finds nothing and nothing is deleted, neither the link's report on other
// screens nor the links of a report 0. The user is told, and the list shows
// what is left.
TEST_F(ReportsTab, ALinkGoneBeforeItsDeleteIsSaidAndTheListReadAgain) {
    // Done behind the tab's back after it has read its list, so row 2 still shows link 502.
    db().exec(QStringLiteral("DELETE FROM linkedreport WHERE linkedreportid = 502"));
    // A bait for a delete with unfilled fields. With Yes to both questions such a call would ask
    // for the links of report 0, and link 510 would vanish from the check of the links below.
    db().exec(QStringLiteral(
        "INSERT INTO report (id, filename, categoryid) VALUES (0, 'zero.rpt', 1) ON CONFLICT DO NOTHING; "
        "INSERT INTO linkedreport (linkedreportid, reportid, formname) VALUES (510, 0, 'PARTS')"));
    grid().setRow(2);
    queue({MsgResult::Yes, MsgResult::Yes});
    const QStringList sent = test::LoggedTexts([&] { tab->RunCommand(QStringLiteral("delete_report")); });
    // The load must be the first statement after the answers, and since it finds nothing no delete
    // may follow it.
    EXPECT_EQ(sent.mid(0, 1), QStringList{QStringLiteral("exec retlinkedreport @linkedreportid = 502")});
    EXPECT_FALSE(sent.join(QLatin1Char('\n')).contains(QLatin1String("delLinkedReport")));
    EXPECT_EQ(allLinks(), QStringLiteral("Open Work Orders Screen:41 EQUIPMENT:42 PARTS:42 PARTS:41 PARTS:0"));
    EXPECT_EQ(asked(), (QStringList{kFirst, kSecond,
                                    QStringLiteral("Tandrel: This report link no longer exists: another user has "
                                                   "deleted it.")}));
    EXPECT_EQ(prompts().recorded().last().icon, MsgIcon::Information);
    EXPECT_EQ(rowsOf(grid()), QStringList{QStringLiteral("501|equipmentlist.rpt|Equipment List")});
    // putCatalogue clears links but not extra reports, so report 0 has to be removed here. Its
    // link goes first because it refers to the report.
    db().exec(QStringLiteral("DELETE FROM linkedreport WHERE reportid = 0; DELETE FROM report WHERE id = 0"));
}

// Deleted by another user between the read and the delete: the database's
// refusal says so, and the list is read again. The reader is made to delete
// the link it hands out, as the other user would just after it.
TEST_F(ReportsTab, ALinkGoneBetweenItsReadAndItsDeleteIsReadAgain) {
    // pg_get_functiondef returns a complete CREATE OR REPLACE statement, so running this text
    // later puts the original reader back. The ASSERT after it makes sure there is something to
    // put back before the function is replaced.
    const QString reader = db().query(QStringLiteral("SELECT pg_get_functiondef('retlinkedreport'::regproc)")).value(0);
    ASSERT_FALSE(reader.isEmpty());
    // RETURN QUERY has gathered its rows before the DELETE runs, so the caller still receives the
    // link that is removed right after. When the list is read the id is NULL, the comparison is
    // never true and nothing is deleted. The names and types of the arguments and columns must
    // match the original, because CREATE OR REPLACE cannot change the row type returned.
    db().exec(QStringLiteral(R"sql(
        CREATE OR REPLACE FUNCTION retlinkedreport(linkedreportid integer DEFAULT NULL, formname citext DEFAULT NULL)
        RETURNS TABLE (r_linkedreportid integer, r_reportid integer, r_formname citext, r_lastupdatedate text,
                       r_lastupdateuser citext, r_filename citext, r_description text)
        LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
        BEGIN
            RETURN QUERY SELECT l.linkedreportid, l.reportid, l.formname, ''::text, l.lastupdateuser,
                                r.filename, r.description
                           FROM linkedreport l JOIN report r ON r.id = l.reportid
                          WHERE (retlinkedreport.linkedreportid IS NULL
                                 OR l.linkedreportid = retlinkedreport.linkedreportid)
                            AND (retlinkedreport.formname IS NULL OR l.formname = retlinkedreport.formname)
                          ORDER BY r.filename;
            DELETE FROM linkedreport l WHERE l.linkedreportid = retlinkedreport.linkedreportid;
        END $$)sql"));
    grid().setRow(2);
    queue({MsgResult::Yes, MsgResult::No});
    tab->RunCommand(QStringLiteral("delete_report"));
    // Restored before the first check, so that a failed ASSERT cannot leave the deleting reader in
    // the database for other tests.
    db().exec(reader);
    const QStringList boxes = asked();
    // Two questions and then the database's refusal. The size is asserted because at(2) must not
    // be called on a shorter list.
    ASSERT_EQ(boxes.size(), 3) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(boxes.at(2),
              QStringLiteral("Database Message: Linked report 502 does not exist (any more).  [ Error 50004 ]"));
    EXPECT_EQ(rowsOf(grid()), QStringList{QStringLiteral("501|equipmentlist.rpt|Equipment List")});
    // Link 502 was removed by the altered reader and not by the tab's delete, which was refused.
    EXPECT_EQ(allLinks(), QStringLiteral("Open Work Orders Screen:41 EQUIPMENT:42 PARTS:42 PARTS:41"));
}

TEST_F(ReportsTab, AnEmptyListHasNothingToDeleteOrPreview) {
    // The catalogue links nothing to this key, so the grid has its heading row and no more.
    open(QStringLiteral("PARTSHIP"));
    EXPECT_EQ(grid().rows(), 1);
    EXPECT_EQ(buttons(), QStringLiteral("1010"));
    // The commands still count as the tab's own and return true, but without a current link they
    // send nothing, ask nothing and preview nothing. The double click on row 0 covers the way in
    // by mouse.
    const QStringList sent = test::LoggedTexts([&] {
        EXPECT_TRUE(tab->RunCommand(QStringLiteral("delete_report")));
        EXPECT_TRUE(tab->RunCommand(QStringLiteral("preview_report")));
        doubleClickCell(&grid(), 0, 1);
    });
    EXPECT_EQ(sent, QStringList());
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(previewed, QStringList());
    EXPECT_EQ(allLinks().count(QLatin1Char(':')), 5);
}

TEST_F(ReportsTab, DoubleClickPreviewsTheRowsFile) {
    // Row 2 is link 502, and the hook receives its file name, not its id. Which column is clicked
    // makes no difference; here it is the description.
    doubleClickCell(&grid(), 2, 2);
    EXPECT_EQ(previewed, QStringList{QStringLiteral("pmsdue.rpt")});

    // A screen with a dispatcher gets the command instead.
    QStringList dispatched;
    // With sendCommand set, the double click passes on the command's key and leaves the rest to
    // the screen. The preview hook is not called, so the count stays at 1.
    tab->sendCommand = [&](const QString& key) { dispatched << key; };
    doubleClickCell(&grid(), 1, 1);
    EXPECT_EQ(dispatched, QStringList{QStringLiteral("preview_report")});
    EXPECT_EQ(previewed.size(), 1);
}

TEST_F(ReportsTab, NewOpensTheDialogForTheKeyThenListsAgain) {
    // Stands in for a user who adds report 44 in the dialog. The tab has to read its list again
    // after the hook returns: three links and the heading make 4 rows, and purchaseorder.rpt comes
    // last by file name.
    tab->addLink = [this](const QString& key) {
        added << key;
        db().exec(QStringLiteral("INSERT INTO linkedreport (reportid, formname) VALUES (44, %1)").arg(test::lit(key)));
    };
    EXPECT_TRUE(tab->RunCommand(QStringLiteral("new_report")));
    EXPECT_EQ(added, QStringList{kScreen});
    EXPECT_EQ(grid().rows(), 4);
    EXPECT_EQ(grid().textMatrix(3, 1), QStringLiteral("purchaseorder.rpt"));

    // False tells the screen that the command is not the tab's, so the screen can handle it
    // itself. In the same way a button the tab does not know gives an empty command.
    EXPECT_FALSE(tab->RunCommand(QStringLiteral("new_workorder")));
    EXPECT_EQ(LinkedReportsTab::CommandOfButton(QStringLiteral("refresh")), QStringLiteral("refresh_report_list"));
    EXPECT_EQ(LinkedReportsTab::CommandOfButton(QStringLiteral("save")), QString());
}

// ---- the dialog ----

class LinkDialog : public Linked {
protected:
    void TearDown() override {
        if (dialog) {
            // The timer is stopped before the dialog goes, so that it cannot fire into a dialog
            // being destroyed. A test that never opened one skips this.
            dialog->tmrLinked()->stop();
            dialog.reset();
        }
        Linked::TearDown();
    }
    void open(const QString& key) {
        dialog = std::make_unique<frmLinkedReport>();
        dialog->Load(key);
        dialog->show();
        // Brings the buttons into their starting state; without it they would be unset until the
        // timer first fires.
        tick();
    }
    void tick() { dialog->tmrLinked()->tick(); }
    QStringList offered() const {
        QStringList rows;
        for (int i = 0; i < dialog->cboReport()->listCount(); ++i)
            rows << dialog->cboReport()->list(i).replace(QLatin1Char('\t'), QLatin1Char(';'));
        return rows;
    }
    bool enabled(const char* key) const { return dialog->tlbLinked()->isButtonEnabled(QLatin1String(key)); }
    // The combo is made of several widgets, so the key goes to the one that takes the focus, as it
    // would from the keyboard.
    void key(int code) { press(dialog->cboReport()->focusTarget(), code); }

    std::unique_ptr<frmLinkedReport> dialog;
};

TEST_F(LinkDialog, OffersTheReportsNotYetLinkedWithTheIdHidden) {
    open(kScreen);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Linked Report"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("lblReport"))->text(), QStringLiteral("Report:"));
    // Reports 41 and 42 are linked to this screen already and are not offered. Report 44 has no
    // description, so its file name stands in.
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("43;Open Work Orders"), QStringLiteral("44;purchaseorder.rpt")}));
    EXPECT_EQ(dialog->cboReport()->listIndex(), -1);
    EXPECT_EQ(dialog->mode(), frmLinkedReport::kModeNew);
    // The combo's value is the hidden id that gets saved, while its text is what the user sees.
    dialog->cboReport()->setListIndex(1);
    EXPECT_EQ(dialog->cboReport()->value(), QStringLiteral("44"));
    EXPECT_EQ(dialog->cboReport()->text(), QStringLiteral("purchaseorder.rpt"));
    const KeyedToolBar* bar = dialog->tlbLinked();
    EXPECT_EQ(bar->keys(), (QStringList{QStringLiteral("new"), QStringLiteral("save")}));
    EXPECT_EQ(bar->button(QStringLiteral("new"))->text() + bar->button(QStringLiteral("new"))->toolTip() +
                  bar->button(QStringLiteral("save"))->text() + bar->button(QStringLiteral("save"))->toolTip(),
              QStringLiteral("F2NewF3Save"));
}

TEST_F(LinkDialog, SaveWaitsForAChoiceThenLinksItAndOffersTheRest) {
    open(kScreen);
    EXPECT_FALSE(enabled("save"));
    EXPECT_TRUE(enabled("new"));
    // The keys follow the state of the buttons: F3 must not save while its button is off, since
    // there is no report chosen.
    EXPECT_EQ(test::LoggedTexts([&] { key(Qt::Key_F3); }), QStringList()) << "F3 while save is disabled";

    dialog->cboReport()->setListIndex(0);
    EXPECT_TRUE(dialog->changed());
    // The choice marks the dialog as changed at once, but the buttons follow only with the next
    // tick.
    tick();
    EXPECT_TRUE(enabled("save"));
    EXPECT_FALSE(enabled("new"));
    // There is an unsaved choice, so a New that got through would have asked about it. No question
    // means that the key was ignored.
    key(Qt::Key_F2);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << "F2 while new is disabled";

    key(Qt::Key_F3);
    ASSERT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(linksOf(kScreen), QStringLiteral("41 42 43"));
    EXPECT_EQ(dialog->mode(), frmLinkedReport::kModeSaved);
    EXPECT_FALSE(dialog->changed());
    ASSERT_NE(dialog->linkedReport(), nullptr);
    EXPECT_EQ(dialog->linkedReport()->ReportID, 43);
    EXPECT_GT(dialog->linkedReport()->LinkedReportID, 0);
    EXPECT_EQ(offered(), QStringList{QStringLiteral("44;purchaseorder.rpt")})
        << "filled again without the saved report";
    // After the save the combo is locked until New is pressed, so the saved link cannot be changed
    // by choosing another report.
    tick();
    EXPECT_FALSE(dialog->cboReport()->isEnabled());
    EXPECT_FALSE(enabled("save"));
    EXPECT_TRUE(enabled("new"));

    // New without changes asks nothing, and the next report can be linked.
    key(Qt::Key_F2);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(dialog->mode(), frmLinkedReport::kModeNew);
    tick();
    EXPECT_TRUE(dialog->cboReport()->isEnabled());
    // Report 43 has left the choices, so index 0 is now report 44. Saving it uses up the
    // catalogue, and no choices remain.
    dialog->cboReport()->setListIndex(0);
    tick();
    key(Qt::Key_F3);
    EXPECT_EQ(linksOf(kScreen), QStringLiteral("41 42 43 44"));
    EXPECT_EQ(offered(), QStringList());
}

TEST_F(LinkDialog, NewAndCloseAskBeforeDroppingAChoice) {
    const QString question =
        QStringLiteral("Save Changes?: The current data has been modified.  Do you wish to continue "
                       "without saving your changes?");
    open(kScreen);
    dialog->cboReport()->setListIndex(1);
    tick();
    queue({MsgResult::No});
    // Called directly because the tick has switched the New button off for the unsaved choice, and
    // F2 would do nothing. The command itself must still ask.
    dialog->RunCommand(QStringLiteral("new"));
    EXPECT_EQ(asked(), QStringList{question});
    EXPECT_EQ(prompts().recorded().value(0).icon, MsgIcon::Question);
    EXPECT_EQ(dialog->cboReport()->value(), QStringLiteral("44")) << "No keeps the choice";
    EXPECT_TRUE(dialog->changed());

    prompts().clear();
    queue({MsgResult::No});
    // A refused close leaves the dialog visible, which is how the answer No is seen here.
    dialog->close();
    EXPECT_EQ(asked(), QStringList{question});
    EXPECT_TRUE(dialog->isVisible()) << "No keeps the dialog open";

    prompts().clear();
    dialog->close(); // Enter: No, the default
    EXPECT_TRUE(dialog->isVisible());

    prompts().clear();
    // The question asks whether to go on without saving, so Yes drops the choice and nothing is
    // written. The close after it has nothing left to ask about.
    queue({MsgResult::Yes});
    dialog->RunCommand(QStringLiteral("new"));
    EXPECT_EQ(dialog->cboReport()->listIndex(), -1);
    EXPECT_FALSE(dialog->changed());
    prompts().clear();
    dialog->close();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << "nothing unsaved: closed without asking";
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(linksOf(kScreen), QStringLiteral("41 42"));
}

// The report left the catalogue after the choices were read: the database
// says so, and the choice stays for another try or another report.
TEST_F(LinkDialog, AFailedSaveKeepsTheChoice) {
    open(kScreen);
    dialog->cboReport()->setListIndex(1);
    tick();
    // The dialog still offers report 44 from its earlier read, so the save goes out and is
    // refused. The next SetUp puts the report back.
    db().exec(QStringLiteral("DELETE FROM report WHERE id = 44"));
    key(Qt::Key_F3);
    EXPECT_EQ(test::MessageTexts().size(), 1);
    EXPECT_TRUE(test::MessageTexts().value(0).contains(QLatin1String("Report 44 does not exist")))
        << test::ShownMessages();
    EXPECT_EQ(dialog->mode(), frmLinkedReport::kModeNew);
    EXPECT_TRUE(dialog->changed());
    // The choices are read again only after a successful save. Both earlier entries are therefore
    // still there, including the report that is gone.
    EXPECT_EQ(offered().size(), 2) << "not filled again";
    EXPECT_EQ(linksOf(kScreen), QStringLiteral("41 42"));
}

// The tab's own New, through the modal dialog as the user sees it.
TEST_F(ReportsTab, NewThroughTheModalDialogListsTheLinkAdded) {
    // A new tab without the recorders of open, so that New runs its built-in way through the modal
    // dialog.
    tab = std::make_unique<LinkedReportsTab>(kScreen, page, toolbar);
    tab->LoadLinkedReports();
    bool seen = false;
    // Has to be set up before the command, which does not return until the dialog is closed. The
    // flag seen also catches the case that no dialog opened at all and the script never ran.
    test::WhenModalOpens([&](QWidget* modal) {
        auto* dlg = qobject_cast<frmLinkedReport*>(modal);
        ASSERT_NE(dlg, nullptr);
        seen = dlg->screenKey() == kScreen;
        dlg->cboReport()->setListIndex(0);
        // Save is still off at this point, and clicking a disabled button does nothing. The tick
        // switches it on.
        dlg->tmrLinked()->tick();
        dlg->tlbLinked()->button(QStringLiteral("save"))->click();
        // Ends the modal loop, after which the tab reads its list again. The link is saved by
        // then, so the close asks nothing.
        dlg->close();
    });
    tab->RunCommand(QStringLiteral("new_report"));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    // The first choice was report 43. Its file name sorts between equipmentlist.rpt and
    // pmsdue.rpt, which makes it the second data row. The id is cut off because the database
    // assigns it.
    EXPECT_EQ(rowsOf(grid()).value(1).section(QLatin1Char('|'), 1),
              QStringLiteral("openworkrequests.rpt|Open Work Orders"))
        << "in file name order";
}

// ---- the preview ----

// The preview window shows the linked report as a whole: a formula that the
// screen gave an earlier preview does not stay, and the title is the file's
// name.
class LinkedPreview : public ReportsTab {
protected:
    void SetUp() override {
        ReportsTab::SetUp();
        ASSERT_TRUE(reports.isValid());
        // Reports show the rows of the site the program works at, one of
        // the user's.
        db().exec(QStringLiteral("INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', "
                                 "'Saint Brigid General Hospital') ON CONFLICT DO NOTHING"));
        db().loginWorksAt({QStringLiteral("MAIN")});
        // The folder is put directly in front of the file name, so it has to end with a slash.
        gReportsFolder = reports.path() + QLatin1Char('/');
        // Set for these tests and put back to 0 in TearDown, since it is global and other tests
        // run without it.
        OdbcConnectionInfo.AppGroupID = 1;
        db().exec(QStringLiteral("SELECT tr_register_permission_objects(ARRAY['frmReportView'], ARRAY['Preview'])"));
        host.open(900, 700);
        db().exec(QStringLiteral("INSERT INTO linkedreport (linkedreportid, reportid, formname) VALUES (506, 43, %1)")
                      .arg(test::lit(kScreen)));
        // Reads the list again so that link 506 is in it. The call also sets the recording hook,
        // so the real preview has to be assigned after it.
        open(kScreen);
        tab->preview = [](const QString& file) { PreviewReportFile(file); };
    }
    void TearDown() override {
        // The preview windows go before the tab, the window and gFacade, which are taken down in
        // the base fixture.
        host.close();
        OdbcConnectionInfo.AppGroupID = 0;
        ReportsTab::TearDown();
    }
    // Null when no preview window is open. The tests ask again after each step instead of keeping
    // the pointer, because a preview may open or replace the window.
    frmReportView* view() const {
        return qobject_cast<frmReportView*>(ChildFormInstance(QStringLiteral("frmReportView")));
    }

    QTemporaryDir reports;
    test::ReportWindowsHost host;
};

TEST_F(LinkedPreview, ShowsTheWholeReportTitledWithItsFileName) {
    const QString file = QStringLiteral("openworkrequests.rpt");
    // An earlier preview of one work order.
    ASSERT_TRUE(SyncReportFile(file, gReportsFolder)) << test::ShownMessages();
    ASSERT_TRUE(OpenChildForm(QStringLiteral("frmReportView"))) << test::ShownMessages();
    view()->Display(file, QStringLiteral("Work order 5101"), QStringLiteral("{vWorkRequest.workreqno} = '5101'"));
    ASSERT_TRUE(view()->shownReport());
    // Asserted because the test proves nothing unless the narrow selection really was in place
    // before the second preview.
    ASSERT_EQ(view()->shownReport()->RecordSelectionFormula(), QStringLiteral("{vWorkRequest.workreqno} = '5101'"));

    // The row is looked up by file name, since its place depends on the sort order. Row 0 is the
    // heading, so a hit is 1 or more.
    const int row = grid().findRow(file, 1, 1);
    ASSERT_GE(row, 1);
    grid().setRow(row);
    EXPECT_TRUE(tab->RunCommand(QStringLiteral("preview_report")));
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    ASSERT_TRUE(view());
    const OpenedReport* shown = view()->shownReport();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->ReportTitle(), file);
    // The template's own formula is the measure. The one for work order 5101 must be gone, and the
    // report's built-in selection must not be lost with it.
    EXPECT_EQ(shown->RecordSelectionFormula(), shown->Template().recordSelectionFormula)
        << "the report's own selection, nothing of the screen's";
    EXPECT_TRUE(QFileInfo::exists(gReportsFolder + file));
}

TEST_F(LinkedPreview, AFileTheCatalogueDoesNotHoldOpensNoWindow) {
    // The failure has to come before a window is opened: one message, the result false, and no
    // child form left behind.
    EXPECT_FALSE(PreviewReportFile(QStringLiteral("notinthecatalogue.rpt")));
    EXPECT_EQ(test::MessageTexts().size(), 1) << test::ShownMessages();
    EXPECT_TRUE(LoadedChildForms().isEmpty());
}

// ---- screenshots ----

TEST_F(ReportsTab, Screenshots) {
    db().exec(QStringLiteral("INSERT INTO linkedreport (reportid, formname) VALUES (43, %1)").arg(test::lit(kScreen)));
    tab->LoadLinkedReports();
    grid().setRow(2);
    // Lets pending layout and paint events run, so that the picture shows the finished state.
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QDir(screenshotFolder()).filePath(QStringLiteral("linked-reports-tab.png"))));

    frmLinkedReport dialog;
    // EQUIPMENT has only report 42, so three reports are offered and index 1 is a valid choice.
    dialog.Load(QStringLiteral("EQUIPMENT"));
    dialog.show();
    dialog.cboReport()->setListIndex(1);
    dialog.tmrLinked()->tick();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QDir(screenshotFolder()).filePath(QStringLiteral("frmLinkedReport.png"))));
    // The dialog is a local here, without the LinkDialog fixture to stop its timer before it is
    // destroyed.
    dialog.tmrLinked()->stop();
}

} // namespace
