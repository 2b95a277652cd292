// The part order screen offscreen on the real database: the list with its
// call and its rows, the tab rules, next and previous over orders of several
// rows, an order shown with its lines and their pictures, a new order saved
// and appended, changes and deletes with and without history, the bad input
// the database refuses, and the purchase orders previewed or printed.

#include "PartWindowsFixture.h"
#include "PrivateCups.h"
#include "StoredTemplates.h"

#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/modForms.h"
#include "common/widgets/StateTimer.h"
#include "common/widgets/TabStrip.h"
#include "parts/clsPartOrder.h"
#include "parts/windows/frmPartOrderList.h"
#include "parts/windows/modPartsWindows.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace tandrel::test::partwindows {
namespace {

// Orders 2001, 2002 and 2003 belong to SOUTH with three, one and two lines; 2009 belongs to
// KVPARTS and must stay out of SOUTH's list. 2002 is the order with history: 5 ordered, 2 shipped,
// 3 back-ordered. The tests count on these figures, such as six list rows when the list goes by
// lines (3 + 1 + 2), so a line added here shifts row numbers in several of them. The TRUNCATE
// comes first because the script runs again before each test.
const char* const kOrders = R"sql(
TRUNCATE partorder, partship, partreceive CASCADE;
INSERT INTO partorder (partorderid, majorlocid, orderlocationid, orderdate, estimateddate, orderbylogin,
                       overallstatus, ponumber, shippriority, comments, lastupdateuser) VALUES
    (2001, 'SOUTH', 'KVPARTS', '2026-11-02 09:14:00', '2026-11-05', 'jmurphy', 'OP', 'PO-1', 'Ground',
     'Three lines', 'jmurphy'),
    (2002, 'SOUTH', 'DEPOT2', '2026-11-03 10:00:00', NULL, 'jmurphy', 'BO', NULL, 'Overnight', NULL, 'jmurphy'),
    (2003, 'SOUTH', 'KVPARTS', '2026-11-04 11:00:00', NULL, 'jmurphy', 'OP', NULL, NULL, NULL, 'jmurphy'),
    (2009, 'KVPARTS', 'DEPOT2', '2026-11-04 11:00:00', NULL, 'kv', 'OP', NULL, NULL, NULL, 'kv');
INSERT INTO partorderdetail (partorderid, lineno, majorlocid, partno, workreqno, orderqty, totshipqty,
                             backorderqty, status, lastupdateuser) VALUES
    (2001, 1, 'SOUTH', 'P-1', 'W-7', 4, 0, 0, 'OP', 'jmurphy'),
    (2001, 2, 'SOUTH', 'P-2', NULL, 2, 0, 0, 'OP', 'jmurphy'),
    (2001, 3, 'SOUTH', 'P-3', NULL, 1, 0, 0, 'OP', 'jmurphy'),
    (2002, 1, 'SOUTH', 'P-1', NULL, 5, 2, 3, 'BO', 'jmurphy'),
    (2003, 1, 'SOUTH', 'P-2', NULL, 6, 0, 0, 'OP', 'jmurphy'),
    (2003, 2, 'SOUTH', 'P-3', NULL, 7, 0, 0, 'OP', 'jmurphy'),
    (2009, 1, 'KVPARTS', 'P-1', NULL, 1, 0, 0, 'OP', 'kv');
)sql";

// The ini section that byLines() writes the column choice to.
const QString kScreen = QStringLiteral("Part Order Screen");

// The last argument "-" sends the text to standard output, where it is read back, and -layout
// keeps the columns of the page. The wait ends after 30 seconds; if the tool does not start, the
// result is an empty string and a search for expected text in it fails.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One print server for the whole program, its queue the user's default.
test::PrivateCups& cups() {
    // Built on the first call and kept until the program ends, so later callers share the server
    // and the jobs already in it.
    static test::PrivateCups server;
    // The setup runs once, in this order: the server must be up before the queue is added, and the
    // queue must exist before lpadmin can make it the default. The first failure skips the rest.
    static const bool added =
        server.error().isEmpty() && server.addQueue(QStringLiteral("StoresLaser")).isEmpty() &&
        QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("StoresLaser")}) == 0;
    // Checked on each call, not just the first, so that each test using a broken server reports
    // it.
    EXPECT_TRUE(added) << server.error().toStdString();
    return server;
}

// One call of the preview or print hook, kept as its three arguments. The defaulted comparison
// lets a test compare whole lists of calls, order included.
struct Shown {
    QString file, title, formula;
    bool operator==(const Shown&) const = default;
};
// Lets a failed comparison print the calls as readable text instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << s.file.toStdString() << " | " << s.title.toStdString() << " | " << s.formula.toStdString();
}

// Drives the real screen against the test database, with the parts that would stop for a person
// (pick lists, previews, printer dialog) replaced by hooks that answer from the members below or
// record into them. The hooks hold a pointer to the fixture, so a screen must not outlive its
// test; the tests keep it in a local for that reason.
class PartOrderListDb : public PartWindowsDb {
protected:
    static void SetUpTestSuite() {
        PartWindowsDb::SetUpTestSuite();
        static bool stored = false;
        // The exchange returns the old value, so the templates are stored on the first setup and
        // skipped if the suite is set up again in the same process.
        if (!std::exchange(stored, true))
            test::StoreReportTemplates({QStringLiteral("purchaseorder.rpt"), QStringLiteral("open part orders.rpt")});
    }
    void SetUp() override {
        PartWindowsDb::SetUp();
        // Loaded afresh for each test, because tests save, change and delete these orders.
        db().exec(QString::fromUtf8(kOrders));
        // A global, so it is set again for each test before a screen is opened.
        gReportsFolder = folder.filePath(QStringLiteral("Reports"));
        QDir().mkpath(gReportsFolder);
    }

    // The order matters: the hooks are in place before Form_Load, so nothing during loading can
    // reach a real dialog. The state timer is then stopped and ticked by hand, so that the
    // screen's state changes at known points in a test and not whenever the event loop runs.
    // Messages from loading are dropped last, which lets a test compare the whole message list
    // with what its own steps caused.
    std::unique_ptr<frmPartOrderList> open() {
        auto s = std::make_unique<frmPartOrderList>();
        s->resize(1000, 620);
        s->show();
        s->pickPartNo = [this] { return nextPart; };
        s->pickWorkOrder = [this] { return nextWorkOrder; };
        s->previewReport = [this](const QString& f, const QString& t, const QString& x) {
            previewed.append({f, t, x});
        };
        s->printReport = [this](const QString& f, const QString& t, const QString& x) {
            printed.append({f, t, x});
            // True reports the print as done, so a run over several orders goes on to the next
            // one.
            return true;
        };
        s->setDefaultPrinter = [this] {
            ++printerDialogs;
            return printerChosen;
        };
        s->Form_Load();
        s->stateTimer()->stop();
        s->stateTimer()->tick();
        prompts().clear();
        return s;
    }
    // The orders one row per line: the part and quantity columns chosen.
    static void byLines() {
        // The tests call this before open(). Column 0 stays the order number, so the chosen
        // columns are 1 to 3: location, part, quantity. The names below must match these in number
        // and order. With line columns chosen, order 2001 takes three rows, 2002 one and 2003 two.
        ini(kScreen, QStringLiteral("Columns"), QStringLiteral("<orderlocationdesc, <partno, >orderqty"));
        ini(kScreen, QStringLiteral("Column Names"), QStringLiteral("<Order Location|<Part|>Qty"));
    }
    static QStringList keys(const frmPartOrderList& s) {
        QStringList k;
        // Row 0 is the heading. An order that fills several rows is listed once for each, which is
        // how the tests see whether the list goes by orders or by lines.
        for (int r = 1; r < s.flxList()->rows(); ++r)
            k << s.flxList()->textMatrix(r, 0);
        return k;
    }
    // Goes back to the list first, since the details tab loads the order of the list's current
    // row. An ASSERT in a helper leaves only the helper, so after a failure here the calling test
    // still runs on.
    static void showOrder(frmPartOrderList& s, const char* order) {
        s.tabMain()->setTab(kListTab);
        s.flxList()->setRow(s.flxList()->findRow(QLatin1String(order), 1, 0));
        ASSERT_TRUE(s.tabMain()->setTab(kDetailsTab)) << test::ShownMessages();
        s.stateTimer()->tick();
        ASSERT_EQ(s.currentKey(), QLatin1String(order));
    }
    // Reads the grid as shown, not the database. Each line becomes its cells from column 1 to the
    // status joined by bars, empty cells included: the first line of 2001 gives "P-1|Pump
    // seal|W-7|4|0|0|0||Open".
    static QStringList lines(const frmPartOrderList& s) {
        QStringList texts;
        const DataGrid* g = s.flxOrderDetails();
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= kLineStatus; ++c)
                cells << g->textMatrix(r, c);
            texts << cells.join(QLatin1Char('|'));
        }
        return texts;
    }
    // Reads what the database holds, whatever the screen shows. The coalesce is needed because
    // concat_ws leaves nulls out, and a line without a work order would then have one field fewer.
    // Order 2001 starts as "P-1,W-7,4;P-2,-,2;P-3,-,1".
    static QString storedLines(int order) {
        return db()
            .query(QStringLiteral("SELECT concat_ws(',', partno, coalesce(workreqno, '-'), orderqty) FROM "
                                  "partorderdetail WHERE partorderid = %1 ORDER BY partno, lineno")
                       .arg(order))
            .join(QLatin1Char(';'));
    }
    static QString orderCount() { return one(QStringLiteral("SELECT count(*) FROM partorder")); }
    // Makes the first row given the current one, then marks each of them as selected. The list
    // must not be empty, since its first element is read unconditionally.
    static void select(frmPartOrderList& s, std::initializer_list<int> rows) {
        DataGrid* g = s.flxList();
        g->setRow(*rows.begin());
        for (int r : rows)
            g->setIsSelected(r, true);
    }
    // A press at a point of the lines grid, in its own pixels.
    static void pressLines(frmPartOrderList& s, int row, int col, int fromRightEdge) {
        DataGrid* g = s.flxOrderDetails();
        auto* view = g->findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly);
        // The table's model does not count the heading, so grid row 2 is model row 1; the columns
        // are the same in both. The rectangle is in viewport coordinates, which is why the events
        // go to the viewport and not to the grid.
        const QRect cell = view->visualRect(view->model()->index(row - 1, col));
        const QPoint at(cell.right() - fromRightEdge, cell.center().y());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
                          Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &press);
        // The release names the left button as the one that changed but none as still held, as Qt
        // reports a real click.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
                            Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(view->viewport(), &release);
    }

    // The pick hooks read these two when they are called, not when the screen opens, so a test may
    // change them between clicks. Empty is what the hook returns until a test sets one.
    QString nextPart;
    QString nextWorkOrder;
    QList<Shown> previewed;
    QList<Shown> printed;
    int printerDialogs = 0;
    // What the printer dialog hook returns: false stands for a user who closes the dialog without
    // choosing.
    bool printerChosen = true;
};

TEST_F(PartOrderListDb, IsRegisteredAndListsTheSitesOrdersWithTheDefaultColumns) {
    RegisterPartsWindows();
    EXPECT_TRUE(IsChildFormRegistered(QStringLiteral("frmPartOrderList")));
    std::unique_ptr<frmPartOrderList> s;
    // Collects what is sent while the screen opens and keeps the list call alone. Exactly one is
    // expected, so a screen that loaded its list twice on opening would fail here.
    const QStringList sent = test::LoggedTexts([&] { s = open(); }).filter(QStringLiteral("retPartOrderList"));
    ASSERT_EQ(sent.size(), 1);
    // Only the start of the call is compared; arguments after the column list are left open.
    EXPECT_TRUE(sent.first().startsWith(
        QStringLiteral("exec retPartOrderList @majorlocid ='SOUTH', @OrderDate =Null, @OrderLocationID =Null, "
                       "@StatusCode =Null, @partorderid =NULL, @sortorder=Null, "
                       "@select='orderlocationdesc,orderdatestring, orderby, overallstatusdesc, orderfromlocdesc'")))
        << sent.first().toStdString();
    EXPECT_EQ(keys(*s), (QStringList{"2001", "2002", "2003"})) << "KVPARTS' own order is not SOUTH's";
    EXPECT_EQ(s->flxList()->textMatrix(1, 1), QStringLiteral("Parts Depot"));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("3 records"));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("Filter: None"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Part Order List"));
    EXPECT_TRUE(s->flxList()->grab().save(shotPath("partorders_list.png")));

    // A filter by part narrows the list now, and the panel names it.
    ini(QStringLiteral("Part Order Filter"), QStringLiteral("UseFilter"), QStringLiteral("1"));
    ini(QStringLiteral("Part Order Filter"), QStringLiteral("PartNo"), QStringLiteral("P-3"));
    ini(QStringLiteral("Part Order Filter"), QStringLiteral("OrderLocationID"), QStringLiteral("KVPARTS"));
    s->Action(QStringLiteral("refresh_part_order_list"));
    // The filter was written after the screen opened, so the refresh has to read it anew. P-3 is
    // on a line of 2001 and of 2003, both ordered from KVPARTS; 2002 has only P-1 and goes to
    // DEPOT2.
    EXPECT_EQ(keys(*s), (QStringList{"2001", "2003"}));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("Part No: P-3; Order Loc: KVPARTS"));
}

TEST_F(PartOrderListDb, TheTabRulesRefuseWhatWouldLoseOrSkipSomething) {
    auto s = open();
    // Row 0 is the heading, so no order is chosen. The tab and the edit action each refuse with
    // their own text, which differs in the full stop.
    s->flxList()->setRow(0);
    EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab));
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Select a Part Order to edit.")});
    prompts().clear();
    s->Action(QStringLiteral("edit_part_order"));
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Select a Part Order to edit")});

    prompts().clear();
    s->Action(QStringLiteral("new_part_order"));
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    EXPECT_EQ(s->mode(), kModeNew);
    EXPECT_FALSE(s->tabMain()->setTab(kListTab));
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Please save or discard changes before continuing.")});
    s->Action(QStringLiteral("cancel"));
    EXPECT_EQ(s->tabMain()->tab(), kListTab);

    // Unsaved edits of a stored order are asked about before a list refresh.
    showOrder(*s, "2001");
    static_cast<FieldEdit*>(s->control("txtPONumber"))->setText(QStringLiteral("PO-CHANGED"));
    ASSERT_TRUE(s->changed());
    prompts().clear();
    // Meant for the question the refresh asks. The refused change of tab before it only shows a
    // message and has no answer to choose, so two messages are expected, in that order.
    prompts().queueAnswer(MsgResult::No);
    s->tabMain()->setTab(kReportsTab);
    s->Action(QStringLiteral("refresh_part_order_list"));
    EXPECT_EQ(test::MessageTexts(),
              (QStringList{QStringLiteral("Please save or discard changes before continuing."),
                           QStringLiteral("The current data has been modified.  Do you wish to continue without "
                                          "saving your changes?")}));
    EXPECT_EQ(s->currentKey(), QStringLiteral("2001")) << "No keeps the order on view";
}

TEST_F(PartOrderListDb, NextAndPreviousStepOverTheRowsOfAnOrder) {
    byLines();
    auto s = open();
    // Rows 1 to 3 are 2001, row 4 is 2002, rows 5 and 6 are 2003. Next skips the remaining rows of
    // the order on view and lands on the first row of the following one, so 2003 is reached at row
    // 5.
    ASSERT_EQ(keys(*s), (QStringList{"2001", "2001", "2001", "2002", "2003", "2003"}));
    showOrder(*s, "2001");
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("2002"));
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("2003"));
    EXPECT_EQ(s->flxList()->row(), 5);
    prompts().clear();
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("You are currently at the last record.")})
        << "row 5 is not the last row, but the rest is its own order";
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("2002"));
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("2001"));
    // Going back enters an order from below: from row 4 the nearest row of 2001 is its last, row
    // 3.
    EXPECT_EQ(s->flxList()->row(), 3);
    EXPECT_EQ(lines(*s).size(), 3);
}

TEST_F(PartOrderListDb, AnOrderShowsItsLinesWithTheirPicturesAndOnlyTheOrderedCellsAreTyped) {
    auto s = open();
    showOrder(*s, "2001");
    EXPECT_EQ(static_cast<FieldEdit*>(s->control("txtOrderByID"))->text(), QStringLiteral("(SOUTH)  jmurphy"));
    EXPECT_EQ(static_cast<FieldEdit*>(s->control("txtOverallStatus"))->text(), QStringLiteral("Open"));
    EXPECT_EQ(static_cast<DateEdit*>(s->control("txtEstimatedDate"))->text(), QStringLiteral("11/05/2026"));
    EXPECT_EQ(static_cast<CodeCombo*>(s->control("cboOrderLocationDesc"))->value(), QStringLiteral("KVPARTS"));
    EXPECT_FALSE(s->control("cboOrderLocationID")->isEnabled()) << "a stored order keeps its supplier";
    EXPECT_EQ(lines(*s), (QStringList{"P-1|Pump seal|W-7|4|0|0|0||Open", "P-2|Gasket||2|0|0|0||Open",
                                      "P-3|Filter||1|0|0|0||Open"}));
    DataGrid* g = s->flxOrderDetails();
    for (int r = 1; r <= 3; ++r)
        EXPECT_FALSE(g->cellPicture(r, kLineWorkReqNo).isNull()) << r;
    EXPECT_TRUE(g->cellPicture(1, kLinePartNo).isNull());
    EXPECT_TRUE(g->colComboList(kLinePartNo).startsWith(QStringLiteral("P-1\tPump seal|")));
    EXPECT_TRUE(s->grab().save(shotPath("partorders_three_lines.png")));

    // What was shipped and back-ordered is never typed.
    for (int col : {kLineDescription, kLineTotalShipped, kLineBackOrdered, kLineReceiveQty, kLineStatus}) {
        g->select(2, col);
        EXPECT_FALSE(g->editCell()) << col;
    }
    g->select(2, kLineOrderQty);
    EXPECT_TRUE(g->editCell());
    g->finishEditing(true);
    // Opening a cell for typing and closing it with the same value must not count as a change;
    // otherwise the user would be asked to save nothing.
    EXPECT_FALSE(s->changed());

    // A press on the work order picture opens the pick list, elsewhere not.
    nextWorkOrder = QStringLiteral("W-9");
    // The same cell is pressed twice, 40 pixels from its right edge and then 3. Only the second
    // falls on the picture, so only it may take W-9 from the hook.
    pressLines(*s, 2, kLineWorkReqNo, 40);
    EXPECT_EQ(g->textMatrix(2, kLineWorkReqNo), QString()) << "left of the picture";
    pressLines(*s, 2, kLineWorkReqNo, 3);
    EXPECT_EQ(g->textMatrix(2, kLineWorkReqNo), QStringLiteral("W-9"));
    EXPECT_TRUE(s->changed());
    EXPECT_FALSE(g->isEditing()) << "the press goes no further";
    s->stateTimer()->tick();
    s->Action(QStringLiteral("save_part"));
    EXPECT_EQ(storedLines(2001), QStringLiteral("P-1,W-7,4;P-2,W-9,2;P-3,-,1")) << test::ShownMessages();
    EXPECT_FALSE(s->changed());
}

TEST_F(PartOrderListDb, ANewOrderIsSavedReadBackAndAppendedLast) {
    byLines();
    auto s = open();
    // Includes the heading: six line rows give 7, which is therefore also the index of the first
    // row appended later.
    const int rowsBefore = s->flxList()->rows();
    s->Action(QStringLiteral("new_part_order"));
    s->stateTimer()->tick();
    EXPECT_TRUE(s->control("cboOrderLocationDesc")->isEnabled());
    static_cast<CodeCombo*>(s->control("cboOrderLocationDesc"))->setValue(QStringLiteral("KVPARTS"));
    // The supplier has two boxes, one by description and one by code; setting one must set the
    // other.
    EXPECT_EQ(static_cast<CodeCombo*>(s->control("cboOrderLocationID"))->value(), QStringLiteral("KVPARTS"));
    static_cast<DateEdit*>(s->control("txtEstimatedDate"))->setText(QStringLiteral("12/24/2026"));
    // The hook hands out nextPart at each click, so the two clicks add P-2 in row 1 and P-3 in row
    // 2.
    for (const char* part : {"P-2", "P-3"}) {
        nextPart = QLatin1String(part);
        static_cast<QPushButton*>(s->control("cmdAddOrderDetail"))->click();
    }
    DataGrid* g = s->flxOrderDetails();
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(g->textMatrix(2, kLineDescription), QStringLiteral("Filter"));
    g->setTextMatrix(1, kLineOrderQty, QStringLiteral("3"));
    g->setTextMatrix(2, kLineOrderQty, QStringLiteral("8"));
    // The discard question comes before another new order.
    prompts().queueAnswer(MsgResult::No);
    s->Action(QStringLiteral("new_part_order"));
    // Exactly one message, the question itself: answering No stops the new order before anything
    // is cleared.
    EXPECT_EQ(test::MessageTexts().size(), 1);
    EXPECT_EQ(g->rows(), 3) << "No keeps what was typed";
    prompts().clear();

    s->Action(QStringLiteral("save_part"));
    ASSERT_EQ(s->mode(), kModeShown) << test::ShownMessages();
    // The order gets its number when it is saved, so it can be read only after the mode has
    // changed.
    const int id = s->currentPartOrder()->PartOrderID;
    EXPECT_EQ(storedLines(id), QStringLiteral("P-2,-,3;P-3,-,8"));
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws(',', majorlocid, orderlocationid, estimateddate, lastupdateuser) "
                                 "FROM partorder WHERE partorderid = %1")
                      .arg(id)),
              QStringLiteral("SOUTH,KVPARTS,2026-12-24,") + db().login().toLower());
    EXPECT_EQ(static_cast<FieldEdit*>(s->control("txtOverallStatus"))->text(), QStringLiteral("Open"))
        << "read back from the database";
    // The order has two lines and the list goes by lines, so it adds rows 7 and 8. The current row
    // ends on the last of them, row 8.
    EXPECT_EQ(s->flxList()->rows(), rowsBefore + 2);
    EXPECT_EQ(s->flxList()->textMatrix(rowsBefore, 0), QString::number(id));
    EXPECT_EQ(s->flxList()->textMatrix(rowsBefore + 1, 2), QStringLiteral("P-3"));
    EXPECT_EQ(s->flxList()->row(), rowsBefore + 1);
    // Six is the number of rows from the opening load; the two appended rows are not expected in
    // the panel.
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("6 records"));

    // Previous from the new order's rows reaches the order before them.
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("2003"));
}

// The Estimated Date as a clerk types it: over the stored date, selected
// with Ctrl+A after a click; or into the blank date of a new order after a
// click anywhere in it. Part of a date is refused with the stored one kept.
TEST_F(PartOrderListDb, AnEstimatedDateTypedKeyByKeyIsStoredAsTyped) {
    // The date is compared as the database's own text, with "-" for null, so that a missing date
    // shows up in a failure instead of as an empty string.
    const auto estimated = [](int id) {
        return one(
            QStringLiteral("SELECT coalesce(estimateddate::text, '-') FROM partorder WHERE partorderid = %1").arg(id));
    };
    // The first two cases give the same kind of date with and without typed slashes. The third
    // stops after month and day, which leaves "12/24/" in the box and must be refused with the
    // stored 2026-11-05 untouched.
    const struct {
        const char* keys;
        const char* stored;
        bool refused;
    } overStored[] = {
        {"12242026", "2026-12-24", false}, {"01/02/2027", "2027-01-02", false}, {"1224", "2026-11-05", true}};
    for (const auto& c : overStored) {
        // Put back before each case, because the case before may have stored its own date in the
        // same order.
        db().exec(QStringLiteral("UPDATE partorder SET estimateddate = '2026-11-05' WHERE partorderid = 2001"));
        auto s = open();
        s->activateWindow();
        // Keyboard focus needs an active window, and the refused case checks which widget has it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
        showOrder(*s, "2001");
        QLineEdit* date = static_cast<DateEdit*>(s->control("txtEstimatedDate"))->editor();
        QTest::mouseClick(date, Qt::LeftButton);
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(date, QLatin1String(c.keys));
        s->stateTimer()->tick();
        prompts().clear();
        s->Action(QStringLiteral("save_part"));
        EXPECT_EQ(estimated(2001), QLatin1String(c.stored)) << c.keys << test::ShownMessages();
        // A save that went through leaves nothing unsaved, and a refused one must keep the edit,
        // so the two flags agree in each case.
        EXPECT_EQ(s->changed(), c.refused) << c.keys;
        if (c.refused) {
            EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("12/24/ is not a valid date.")});
            EXPECT_EQ(QApplication::focusWidget(), date);
        } else {
            EXPECT_TRUE(test::MessageTexts().isEmpty()) << c.keys << test::ShownMessages();
        }
    }

    auto s = open();
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    s->Action(QStringLiteral("new_part_order"));
    s->stateTimer()->tick();
    // The supplier, part and quantity make the order complete, so that the save depends on the
    // date alone.
    static_cast<CodeCombo*>(s->control("cboOrderLocationDesc"))->setValue(QStringLiteral("KVPARTS"));
    nextPart = QStringLiteral("P-2");
    static_cast<QPushButton*>(s->control("cmdAddOrderDetail"))->click();
    s->flxOrderDetails()->setTextMatrix(1, kLineOrderQty, QStringLiteral("3"));
    QLineEdit* date = static_cast<DateEdit*>(s->control("txtEstimatedDate"))->editor();
    // Clicks 4 pixels from the right edge, beyond where typing should begin. The digits must still
    // fill the date from its start.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 4, date->height() / 2));
    QTest::keyClicks(date, QStringLiteral("12242026"));
    s->stateTimer()->tick();
    s->Action(QStringLiteral("save_part"));
    ASSERT_EQ(s->mode(), kModeShown) << test::ShownMessages();
    EXPECT_EQ(estimated(s->currentPartOrder()->PartOrderID), QStringLiteral("2026-12-24"));
}

TEST_F(PartOrderListDb, BadInputGetsTheDatabasesMessageKeepsTheTabAndStoresNothing) {
    struct Case {
        const char* name;
        const char* part;
        const char* qty;
    };
    // Each case has one thing wrong: the second and third use a known part, the first a whole
    // quantity.
    const Case cases[] = {
        {"an unknown part", "NOPE-1", "2"}, {"a quantity of 0", "P-1", "0"}, {"a fractional quantity", "P-1", "2.5"}};
    for (const Case& c : cases) {
        auto s = open();
        const QString before = orderCount();
        s->Action(QStringLiteral("new_part_order"));
        static_cast<CodeCombo*>(s->control("cboOrderLocationDesc"))->setValue(QStringLiteral("KVPARTS"));
        nextPart = QLatin1String(c.part);
        static_cast<QPushButton*>(s->control("cmdAddOrderDetail"))->click();
        DataGrid* g = s->flxOrderDetails();
        // The unknown part gets its row in the grid like any other; the refusal comes only on
        // saving.
        ASSERT_EQ(g->rows(), 2) << c.name;
        g->setTextMatrix(1, kLineOrderQty, QLatin1String(c.qty));
        prompts().clear();
        s->Action(QStringLiteral("save_part"));
        EXPECT_FALSE(test::MessageTexts().isEmpty()) << c.name;
        // The count covers the order's header too: a refused line must not leave an order without
        // lines behind.
        EXPECT_EQ(orderCount(), before) << c.name;
        EXPECT_EQ(s->mode(), kModeNew) << c.name;
        EXPECT_TRUE(s->changed()) << c.name;
        EXPECT_EQ(g->textMatrix(1, kLinePartNo), QLatin1String(c.part)) << c.name;
        EXPECT_EQ(g->textMatrix(1, kLineOrderQty), QLatin1String(c.qty)) << c.name;
    }

    // A line with shipments deleted from a stored order.
    auto s = open();
    showOrder(*s, "2002");
    DataGrid* g = s->flxOrderDetails();
    g->setRow(1);
    s->stateTimer()->tick();
    prompts().queueAnswer(MsgResult::Yes);
    static_cast<QPushButton*>(s->control("cmdDeleteOrderDetail"))->click();
    // Only the heading is left. The line is gone from the screen, but not yet from the database.
    EXPECT_EQ(g->rows(), 1);
    prompts().clear();
    s->Action(QStringLiteral("save_part"));
    EXPECT_FALSE(test::MessageTexts().isEmpty());
    // Order 2002 has 2 of its 5 shipped, so the database refuses to drop the line. It is still
    // stored, while the screen keeps the deletion as an unsaved change.
    EXPECT_EQ(storedLines(2002), QStringLiteral("P-1,-,5"));
    EXPECT_TRUE(s->changed());
}

TEST_F(PartOrderListDb, DeletingRefusesAnOrderWithShipmentsAndRemovesOneWithout) {
    auto s = open();
    s->flxList()->setRow(s->flxList()->findRow(QStringLiteral("2002"), 1, 0));
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("delete_part_order"));
    // The question and then the refusal. The row must also stay in the list, which the next check
    // covers.
    EXPECT_EQ(test::MessageTexts().size(), 2) << test::ShownMessages();
    EXPECT_EQ(keys(*s), (QStringList{"2001", "2002", "2003"}));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partorder WHERE partorderid = 2002")), QStringLiteral("1"));

    showOrder(*s, "2003");
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("delete_part_order"));
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Do you wish to delete the current record?")});
    EXPECT_EQ(keys(*s), (QStringList{"2001", "2002"}));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partorder WHERE partorderid = 2003")), QStringLiteral("0"));
    // After the delete no order is on view, so the screen must not go on holding the one that is
    // gone.
    EXPECT_EQ(s->mode(), kModeNone);
}

// The order shown was deleted by another user meanwhile: the database says
// so, rather than the delete doing nothing.
TEST_F(PartOrderListDb, DeletingAnOrderAnotherUserDeletedSaysSo) {
    auto s = open();
    showOrder(*s, "2003");
    // Goes past the screen, which still shows 2003 and knows nothing of the delete.
    db().exec(QStringLiteral("DELETE FROM partorder WHERE partorderid = 2003"));
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("delete_part_order"));
    const QStringList shown = test::MessageTexts();
    // An ASSERT, because the next step reads the second message: the first is the question, the
    // second the database's answer.
    ASSERT_EQ(shown.size(), 2) << test::ShownMessages();
    EXPECT_TRUE(shown.at(1).contains(QStringLiteral("Part order 2003 does not exist (any more).")))
        << test::ShownMessages();
}

TEST_F(PartOrderListDb, OnePurchaseOrderIsPreviewedAndSeveralArePrintedOnceEach) {
    byLines();
    auto s = open();
    prompts().clear();
    s->flxList()->setRow(0);
    s->Action(QStringLiteral("print_po"));
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Please select one or more part orders to print")});

    // The three rows of one order are one order.
    select(*s, {1, 2, 3});
    s->Action(QStringLiteral("print_po"));
    // One order is previewed, and the empty print list below shows that it did not go to the
    // printer as well.
    EXPECT_EQ(previewed, (QList<Shown>{{"purchaseorder.rpt", "Purchase Order", "{partorder.partorderid} = 2001"}}));
    EXPECT_TRUE(printed.isEmpty());

    // The answer to the printer question, the outcome of the dialog, how often the dialog should
    // open and whether anything prints. No prints without a dialog, Yes prints only if a printer
    // was chosen, and Cancel prints nothing.
    struct Case {
        MsgResult answer;
        bool printerChosen;
        int dialogs;
        bool prints;
    };
    const Case cases[] = {
        {MsgResult::No, true, 0, true},
        {MsgResult::Yes, true, 1, true},
        {MsgResult::Yes, false, 1, false},
        {MsgResult::Cancel, true, 0, false},
    };
    for (const Case& c : cases) {
        // The records build up over the whole test, so each case starts them from nothing.
        printed.clear();
        printerDialogs = 0;
        printerChosen = c.printerChosen;
        prompts().clear();
        prompts().queueAnswer(c.answer);
        // Rows 1 and 2 belong to 2001, rows 5 and 6 to 2003: four rows, but two orders and so two
        // prints, in list order.
        select(*s, {1, 2, 5, 6});
        s->Action(QStringLiteral("print_po"));
        EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Do you want to change the default printer?")});
        EXPECT_EQ(printerDialogs, c.dialogs);
        const QList<Shown> expected{{"purchaseorder.rpt", "Purchase Order", "{partorder.partorderid} = 2001"},
                                    {"purchaseorder.rpt", "Purchase Order", "{partorder.partorderid} = 2003"}};
        EXPECT_EQ(printed, c.prints ? expected : QList<Shown>{}) << int(c.answer);
    }

    previewed.clear();
    s->Action(QStringLiteral("print_openorders"));
    EXPECT_EQ(previewed, (QList<Shown>{{"open part orders.rpt", "Part Orders", "{partorder.majorlocid}='SOUTH'"}}));
}

TEST_F(PartOrderListDb, TwoOrdersPrintToTheDefaultPrinterOneJobEach) {
    test::PrivateCups& server = cups();
    // The server is shared by the whole program, so jobs may be there already. Counting them first
    // lets the test look only at those that follow.
    const int before = int(server.jobs(0, 0).size());
    byLines();
    auto s = open();
    // A second screen, never shown, that supplies the print function open() replaced on the first.
    // It stays in scope while that function is used.
    frmPartOrderList real;
    s->printReport = real.printReport;
    prompts().queueAnswer(MsgResult::No);
    // Three rows of 2001 and one of 2003, so a print for each row would give four jobs instead of
    // two.
    select(*s, {1, 2, 3, 5});
    s->Action(QStringLiteral("print_po"));
    const QStringList jobs = server.jobs(before + 2).mid(before);
    ASSERT_EQ(jobs.size(), 2) << test::ShownMessages();
    const QString first = pdfText(jobs.at(0));
    const QString second = pdfText(jobs.at(1));
    EXPECT_TRUE(first.contains(QStringLiteral("2001")) && first.contains(QStringLiteral("Pump seal")))
        << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("2003")));
    EXPECT_TRUE(second.contains(QStringLiteral("2003"))) << second.toStdString();
    // The jobs are fetched again after both were read, so that a further one arriving in the
    // meantime would be counted.
    EXPECT_EQ(server.jobs(before + 2, 500).size() - before, 2) << "each order once";
}

} // namespace
} // namespace tandrel::test::partwindows
