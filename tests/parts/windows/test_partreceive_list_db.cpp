// The received parts screen offscreen on the real database, at the site SOUTH
// that KVPARTS ships to: the slip lines found by slip or by part, the ticks
// and quantities only a receipt being entered takes, a receipt booked once,
// read back with its allocations and appended to the list, the bad input the
// screen refuses before anything is sent, and the packing-slip pick list.

#include "ModalScript.h"
#include "PartWindowsFixture.h"
#include "SqlLog.h"
#include "UserInput.h"

#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/frmPickList.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modListLayout.h"
#include "common/widgets/StateTimer.h"
#include "common/widgets/TabStrip.h"
#include "parts/clsPartOrder.h"
#include "parts/clsPartReceive.h"
#include "parts/clsPartShip.h"
#include "parts/windows/frmPartOrderList.h"
#include "parts/windows/frmPartReceiveList.h"
#include "parts/windows/frmPartShipList.h"
#include "parts/windows/modPartsWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tandrel::test::partwindows {
namespace {

// These rows fix the numbers the tests expect. SOUTH starts with 5 of P-1 and 0 of P-2 and P-3.
// Slip 3001 has P-1 fully received (2 of 2) and one P-3 open, 3002 goes to DEPOT2, 3003 has three
// P-2 open and three of four P-3 open, and 3004 carries the part SOUTH does not keep. Order 2001
// waits for the three P-2. Changing a quantity here changes the expected grid lines, stock and
// allocations below.
const char* const kSlips = R"sql(
TRUNCATE partorder, partship, partreceive CASCADE;
-- A part the depot ships that SOUTH does not keep.
INSERT INTO parts (majorlocid, partno, description, qtyonhand) VALUES ('KVPARTS', 'P-4', 'Hose', 5)
    ON CONFLICT DO NOTHING;
UPDATE parts SET qtyonhand = CASE partno WHEN 'P-1' THEN 5 ELSE 0 END WHERE majorlocid = 'SOUTH';
INSERT INTO partorder (partorderid, majorlocid, orderlocationid, orderdate, orderbylogin, overallstatus,
                       lastupdateuser) VALUES
    (2001, 'SOUTH', 'KVPARTS', '2026-11-02 09:14:00', 'jmurphy', 'SH', 'jmurphy');
INSERT INTO partorderdetail (partorderid, lineno, majorlocid, partno, orderqty, totshipqty, status,
                             lastupdateuser) VALUES
    (2001, 1, 'SOUTH', 'P-2', 3, 3, 'SH', 'jmurphy');
INSERT INTO partship (partshipid, majorlocid, orderlocationid, shippeddate, shipmethod, trackingno,
                      lastupdateuser) VALUES
    (3001, 'KVPARTS', 'SOUTH', '2026-11-10 08:00:00', NULL, 'TRK-1', 'kv'),
    (3002, 'KVPARTS', 'DEPOT2', '2026-11-11 08:00:00', NULL, NULL, 'kv'),
    (3003, 'KVPARTS', 'SOUTH', '2026-11-12 08:00:00', NULL, NULL, 'kv'),
    (3004, 'KVPARTS', 'SOUTH', '2026-11-13 08:00:00', NULL, NULL, 'kv');
INSERT INTO partshipdetail (partshipid, lineno, majorlocid, partno, shippedqty, receivedqty) VALUES
    (3001, 1, 'KVPARTS', 'P-1', 2, 2), (3001, 2, 'KVPARTS', 'P-3', 1, 0), (3002, 1, 'KVPARTS', 'P-2', 5, 0),
    (3003, 1, 'KVPARTS', 'P-2', 3, 0), (3003, 2, 'KVPARTS', 'P-3', 4, 1), (3004, 1, 'KVPARTS', 'P-4', 2, 0);
)sql";

// Reads the stock of the receiving site, as text, so a test sees what a booking added at SOUTH and
// not what the depot holds.
QString stock(const char* part) {
    return one(QStringLiteral("SELECT qtyonhand FROM parts WHERE majorlocid = 'SOUTH' AND partno = '%1'")
                   .arg(QLatin1String(part)));
}
// Counts receipts of every site. The seed empties partreceive, so a test can compare with a plain
// 0 or 1.
QString receiptCount() { return one(QStringLiteral("SELECT count(*) FROM partreceive")); }

class PartReceiveListDb : public PartWindowsDb {
protected:
    // The seed runs before each test, after the base has set up, so receipts booked by one test do
    // not reach the next.
    void SetUp() override {
        PartWindowsDb::SetUp();
        db().exec(QString::fromUtf8(kSlips));
    }
    // Builds the screen as the program would, but with the two pick lists replaced, so the search
    // buttons answer at once and open no dialog. The lambdas read nextPart and nextSlip when a
    // button is clicked, so a test may set them after open() has returned. They hold the fixture's
    // pointer, so the screen must not outlive the test.
    std::unique_ptr<frmPartReceiveList> open() {
        auto s = std::make_unique<frmPartReceiveList>();
        s->resize(1000, 680);
        s->show();
        s->pickPartNo = [this] { return nextPart; };
        s->pickPartShip = [this] { return nextSlip; };
        s->Form_Load();
        // The timer is stopped and then ticked by hand, so work the screen leaves to it happens at
        // a known point. From here on a test that needs such work done must call tick() itself.
        s->stateTimer()->stop();
        s->stateTimer()->tick();
        // Messages raised while loading are dropped, so a test counts just those its own steps
        // cause.
        prompts().clear();
        return s;
    }
    // Gives each line as one text, from the tick up to the received quantity. Row 0 holds the
    // headings and is skipped, so entry 0 here is grid row 1. An unticked line reads
    // "0|3001|KVPARTS|P-3|Filter|1|", its last cell empty.
    static QStringList lines(const frmPartReceiveList& s) {
        QStringList texts;
        const DataGrid* g = s.flxShipDetails();
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c <= kReceiveQty; ++c)
                cells << g->textMatrix(r, c);
            texts << cells.join(QLatin1Char('|'));
        }
        return texts;
    }
    // The cast is not checked at run time, so T must be the class the named control really has.
    template <class T> static T* field(frmPartReceiveList& s, const char* name) {
        return static_cast<T*>(s.control(name));
    }
    // The tick comes before the mode is checked, because the stopped timer does not run by itself.
    // A failed ASSERT leaves just this helper; the calling test goes on.
    static void start(frmPartReceiveList& s) {
        s.Action(QStringLiteral("new_part_receive"));
        s.stateTimer()->tick();
        ASSERT_EQ(s.mode(), kModeNew);
    }
    // Hands the key press straight to the widget, whether or not it has the focus, and returns
    // once it has been handled. No release follows.
    static void press(QWidget* w, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
    }
    // Space as the user gives it, on the grid's current cell.
    static void space(frmPartReceiveList& s) {
        // The key is sent without naming a widget, so the window must be active and the grid
        // focused first. Processing the events lets the focus change take effect before Space
        // arrives.
        s.activateWindow();
        s.flxShipDetails()->setFocus();
        QApplication::processEvents();
        test::key(Qt::Key_Space, {}, QStringLiteral(" "));
    }
    // Toggles the line: the first call on a row ticks it, a second one unticks it.
    static void tick(frmPartReceiveList& s, int row) {
        DataGrid* g = s.flxShipDetails();
        g->select(row, kReceiveTick);
        space(s);
    }
    // Types a quantity into the line's cell; false when the cell refuses.
    static bool typeQty(frmPartReceiveList& s, int row, const char* qty) {
        // editCell() works on the current cell, so the quantity cell is selected first.
        DataGrid* g = s.flxShipDetails();
        g->select(row, kReceiveQty);
        if (!g->editCell())
            return false;
        // The cell's editor is looked up as the visible line edit inside the grid. setText
        // replaces its whole content, so a quantity the tick proposed is overwritten and not added
        // to.
        for (QLineEdit* box : g->findChildren<QLineEdit*>())
            if (box->isVisible())
                box->setText(QLatin1String(qty));
        // The text reaches the grid when editing ends; the result tells whether the cell accepted
        // it.
        return g->finishEditing();
    }

    // The answers of the two replaced pick lists. Left alone they are an empty part and slip 0.
    QString nextPart;
    int nextSlip = 0;
};

// Opens the screen with no receipt stored and none being entered, the state in which it offers the
// least.
TEST_F(PartReceiveListDb, IsRegisteredAndListsWithTheDefaultColumns) {
    RegisterPartsWindows();
    auto s = open();
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Received Parts List"));
    EXPECT_EQ(stored(QStringLiteral("Part Receive Screen"), kColumnsKey),
              QStringLiteral("<partreceiveid, <receivedate, <partno, >receivedqty"));
    // Row 0 is the heading row, so a count of 1 means an empty list.
    EXPECT_EQ(s->flxList()->rows(), 1) << "no receipt yet";
    // A null button means the toolbar has none at all, not one that is greyed out. A booked
    // receipt is neither edited nor deleted here.
    EXPECT_EQ(s->button(kListTab, QStringLiteral("edit")), nullptr);
    EXPECT_EQ(s->button(kListTab, QStringLiteral("delete")), nullptr);
    EXPECT_EQ(s->button(kDetailsTab, QStringLiteral("delete")), nullptr);
    EXPECT_FALSE(s->control("cmdShowParts")->isEnabled()) << "nothing is entered";
}

// One receipt stays open through all the steps, and each search replaces the lines of the one
// before. The steps build on each other, so moving one changes what the next finds.
TEST_F(PartReceiveListDb, SlipLinesAreFoundBySlipOrByPartAndBadInputIsRefusedFirst) {
    auto s = open();
    start(*s);
    // Enter finds the slip's lines not yet received in full.
    field<FieldEdit>(*s, "txtPartShipID")->setText(QStringLiteral("3001"));
    press(s->control("txtPartShipID"), Qt::Key_Return);
    // P-1 on this slip is received 2 of 2 and drops out; P-3 has 0 of 1 and stays. The quantity
    // cell is empty until the line is ticked.
    EXPECT_EQ(lines(*s), QStringList{"0|3001|KVPARTS|P-3|Filter|1|"}) << test::ShownMessages();
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();

    // A slip that is no number is refused before anything is sent.
    field<FieldEdit>(*s, "txtPartShipID")->setText(QStringLiteral("12a"));
    // The log of statements sent during the click shows that the refusal comes from the screen.
    // The message alone would not tell it from a refusal by the database.
    const QStringList sent = LoggedTexts([&] { field<QPushButton>(*s, "cmdShowParts")->click(); });
    EXPECT_TRUE(sent.filter(QStringLiteral("sp_getPackingSlipList")).isEmpty()) << sent.join('\n').toStdString();
    EXPECT_EQ(test::MessageTexts(), QStringList{"Enter a valid Packing Slip #"});
    prompts().clear();

    // A slip sent elsewhere finds nothing.
    field<FieldEdit>(*s, "txtPartShipID")->setText(QStringLiteral("3002"));
    // 3002 has five P-2 open, but it goes to DEPOT2 and the screen works for SOUTH.
    field<QPushButton>(*s, "cmdShowParts")->click();
    EXPECT_EQ(test::MessageTexts(), QStringList{"No packing slips were found."});
    prompts().clear();

    // By part, from the pick list.
    field<QRadioButton>(*s, "optPartNo")->setChecked(true);
    // Choosing the part option leaves the part number empty, and an empty one is refused like a
    // wrong slip number.
    field<QPushButton>(*s, "cmdShowParts")->click();
    EXPECT_EQ(test::MessageTexts(), QStringList{"Enter a valid Part #"});
    prompts().clear();
    nextPart = QStringLiteral("P-3");
    // Picking a part also runs the search, with no click on cmdShowParts. P-3 is open on two slips
    // sent here, so one line of each appears.
    field<QPushButton>(*s, "cmdSrchPartNo")->click();
    EXPECT_EQ(lines(*s), (QStringList{"0|3001|KVPARTS|P-3|Filter|1|", "0|3003|KVPARTS|P-3|Filter|4|"}));
    nextSlip = 3003;
    // Picking a slip switches the option back from part to packing number and replaces the lines
    // found by part.
    field<QPushButton>(*s, "cmdSrchPartShip")->click();
    EXPECT_TRUE(field<QRadioButton>(*s, "optPackingNo")->isChecked());
    EXPECT_EQ(lines(*s), (QStringList{"0|3003|KVPARTS|P-2|Gasket|3|", "0|3003|KVPARTS|P-3|Filter|4|"}));
    // Finding lines is not yet a change to save; the first tick makes it one.
    EXPECT_FALSE(s->changed()) << "nothing ticked yet";

    // A quantity only on a ticked line; the tick fills it, untick clears it.
    EXPECT_FALSE(typeQty(*s, 1, "2"));
    tick(*s, 1);
    EXPECT_EQ(lines(*s).value(0), QStringLiteral("1|3003|KVPARTS|P-2|Gasket|3|3"));
    EXPECT_TRUE(s->changed());
    tick(*s, 1);
    EXPECT_EQ(lines(*s).value(0), QStringLiteral("0|3003|KVPARTS|P-2|Gasket|3|"));
    // The tick proposes what the line still has unreceived.
    tick(*s, 2);
    // Four were shipped and one was received earlier, so the tick proposes 4 - 1 = 3. The shipped
    // column goes on showing 4.
    EXPECT_EQ(lines(*s).value(1), QStringLiteral("1|3003|KVPARTS|P-3|Filter|4|3"));
    // Nothing but the tick and the quantity is typed.
    for (int col : {kReceiveSlip, kReceiveShipper, kReceivePartNo, kReceiveDescription, kReceiveShipped}) {
        s->flxShipDetails()->select(1, col);
        EXPECT_FALSE(s->flxShipDetails()->editCell()) << col;
    }
}

// Follows one receipt from the ticks to the stored state, then tries the ways in which it could be
// changed or booked again.
TEST_F(PartReceiveListDb, AReceiptIsBookedOnceReadBackWithItsAllocationsAndAppended) {
    auto s = open();
    start(*s);
    field<FieldEdit>(*s, "txtPartShipID")->setText(QStringLiteral("3003"));
    field<QPushButton>(*s, "cmdShowParts")->click();
    tick(*s, 1);
    tick(*s, 2);
    // Takes one P-3 instead of the proposed three, so the receipt holds a full line and a partial
    // one.
    ASSERT_TRUE(typeQty(*s, 2, "1"));
    EXPECT_EQ(lines(*s), (QStringList{"1|3003|KVPARTS|P-2|Gasket|3|3", "1|3003|KVPARTS|P-3|Filter|4|1"}));
    EXPECT_TRUE(s->grab().save(shotPath("partreceive_ticked.png")));

    // The count includes the heading row, so it is also the index the first appended row will get.
    const int rowsBefore = s->flxList()->rows();
    s->Action(QStringLiteral("save_part_receive"));
    ASSERT_EQ(s->mode(), kModeShown) << test::ShownMessages();
    const int id = s->currentPartReceive()->PartReceiveID;
    EXPECT_GT(id, 0);
    // Both parts started at 0 at SOUTH, so the stock equals what was received: three P-2 and one
    // P-3.
    EXPECT_EQ(stock("P-2"), QStringLiteral("3"));
    EXPECT_EQ(stock("P-3"), QStringLiteral("1"));
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(receivedqty::text, ',' ORDER BY lineno) FROM partshipdetail "
                                 "WHERE partshipid = 3003")),
              QStringLiteral("3,2"));
    EXPECT_EQ(field<FieldEdit>(*s, "txtPartReceiveID")->text(), QString::number(id));
    EXPECT_FALSE(field<DateEdit>(*s, "txtReceiveDate")->text().isEmpty());
    EXPECT_EQ(lines(*s).size(), 2);
    EXPECT_TRUE(lines(*s).value(0).startsWith(QStringLiteral("1|3003|KVPARTS|P-2|Gasket|3|3")))
        << lines(*s).join(' ').toStdString();
    // The order's line took what arrived.
    const DataGrid* orders = s->flxPartOrders();
    // A heading and one allocation. Order 2001 asks for P-2 alone, so the P-3 received has no
    // order line to go to and gives no row.
    ASSERT_EQ(orders->rows(), 2);
    EXPECT_EQ(orders->textMatrix(1, 0), QStringLiteral("2001"));
    EXPECT_EQ(orders->textMatrix(1, 1), QStringLiteral("P-2"));
    EXPECT_EQ(orders->textMatrix(1, 5), QStringLiteral("3"));
    // The list gains one row for each received line, and the last of them becomes current. With an
    // empty list before, rowsBefore is 1, the rows become 3 and the current row is 2.
    EXPECT_EQ(s->flxList()->rows(), rowsBefore + 2);
    EXPECT_EQ(s->flxList()->row(), rowsBefore + 1);
    EXPECT_EQ(s->flxList()->textMatrix(rowsBefore, 0), QString::number(id));
    // The locks are checked after a tick, as the stopped timer would not bring the controls up to
    // date by itself.
    s->stateTimer()->tick();

    // A stored receipt takes no ticks and is not booked again.
    EXPECT_FALSE(s->control("cmdShowParts")->isEnabled());
    EXPECT_TRUE(field<FieldEdit>(*s, "txtPartShipID")->isReadOnly());
    EXPECT_FALSE(typeQty(*s, 1, "1"));
    s->flxShipDetails()->select(1, kReceiveTick);
    space(*s);
    // Space would untick the line during entry; on a stored receipt the tick must stay.
    EXPECT_TRUE(s->flxShipDetails()->cellChecked(1, kReceiveTick));
    EXPECT_FALSE(s->changed());
    s->Action(QStringLiteral("save_part_receive"));
    // The second save in the shown state must add no receipt, since booking again would raise the
    // stock twice.
    EXPECT_EQ(receiptCount(), QStringLiteral("1"));
    // Enter finds no slips outside a receipt being entered.
    const QStringList sent = LoggedTexts([&] { press(s->control("txtPartShipID"), Qt::Key_Return); });
    EXPECT_TRUE(sent.filter(QStringLiteral("sp_getPackingSlipList")).isEmpty());
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(lines(*s).size(), 2);
    s->tabDetails()->setTab(frmPartReceiveList::kAllocations);
    EXPECT_TRUE(s->grab().save(shotPath("partreceive_stored.png")));
    s->tabMain()->setTab(kListTab);
    EXPECT_TRUE(s->grab().save(shotPath("partreceive_list.png")));
}

// Both refusals arise at the save, after the line was ticked without complaint. The rows are not
// seeded again between the cases, so the second relies on the first having booked nothing.
TEST_F(PartReceiveListDb, ARefusedReceiptKeepsTheTicksAndQuantitiesAndBooksNothing) {
    struct Case {
        const char* name;
        const char* slip;
        const char* qty; // typed on the first line, after its tick
        const char* line;
    };
    const Case cases[] = {
        {"more than the slip still holds", "3003", "9", "1|3003|KVPARTS|P-2|Gasket|3|9"},
        {"a part the site does not keep", "3004", "", "1|3004|KVPARTS|P-4|Hose|2|2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts().clear();
        auto s = open();
        start(*s);
        field<FieldEdit>(*s, "txtPartShipID")->setText(QLatin1String(c.slip));
        field<QPushButton>(*s, "cmdShowParts")->click();
        tick(*s, 1);
        // An empty quantity keeps the one the tick proposed, so the P-4 case sends 2.
        if (*c.qty) {
            ASSERT_TRUE(typeQty(*s, 1, c.qty));
        }
        s->Action(QStringLiteral("save_part_receive"));
        // The screen stays in entry, so the clerk can correct the line and save again.
        EXPECT_EQ(s->mode(), kModeNew);
        EXPECT_EQ(test::MessageTexts().size(), 1) << test::ShownMessages();
        // The one message must name the slip, so the clerk can tell which line was refused.
        EXPECT_TRUE(test::MessageTexts().value(0).contains(QLatin1String(c.slip))) << test::ShownMessages();
        EXPECT_EQ(receiptCount(), QStringLiteral("0"));
        EXPECT_EQ(stock("P-2"), QStringLiteral("0"));
        // The refusal must not leave a new P-4 row behind at SOUTH.
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM parts WHERE majorlocid = 'SOUTH' AND partno = 'P-4'")),
                  QStringLiteral("0"));
        EXPECT_EQ(lines(*s).value(0), QLatin1String(c.line)) << "kept as typed";
    }
}

// The packing-slip pick list: the slips sent here not yet received, by the
// criteria it remembers, the chosen slip's number back.
TEST_F(PartReceiveListDb, ThePackingSlipPickListFindsTheSlipsSentHere) {
    QStringList found;
    QString title;
    bool dated = false;
    // GetPartShipID below does not return until the dialog closes, so the steps to take inside it
    // are set up beforehand. They write to the locals above by reference.
    WhenModalOpens([&](QWidget* modal) {
        auto* pick = qobject_cast<PickListDialog*>(modal);
        // A different dialog is closed at once, so the waiting call returns and the test fails
        // instead of hanging.
        if (!pick) {
            modal->close();
            return;
        }
        title = pick->windowTitle();
        dated = pick->dateField("txtShipDate") != nullptr;
        // P-3 is on slips 3001 and 3003 and still open on both, which leaves out 3004 with its
        // P-4.
        pick->textBox("txtPartNo")->setText(QStringLiteral("P-3"));
        pick->Search();
        pick->grab().save(shotPath("partreceive_picklist.png"));
        DataGrid* g = pick->list();
        for (int r = 1; r < g->rows(); ++r)
            found << g->textMatrix(r, 0);
        // A slip number may stand on more than one row, and just the set of slips matters here.
        found.removeDuplicates();
        g->setRow(g->findRow(QStringLiteral("3003"), 1, 0));
        pick->Select();
    });
    EXPECT_EQ(frmGetPartShipDetail::instance().GetPartShipID(), 3003) << test::ShownMessages();
    EXPECT_EQ(title, QStringLiteral("Search Packing Slip"));
    EXPECT_TRUE(dated);
    EXPECT_EQ(found, (QStringList{"3001", "3003"})) << "sent here, not received in full";
    // The part typed in the dialog is kept under the dialog's own name for the next search.
    EXPECT_EQ(stored(QStringLiteral("frmGetPartShipDetail"), QStringLiteral("txtPartNo")), QStringLiteral("P-3"));

    // Cancel gives nothing.
    WhenModalOpens([](QWidget* modal) {
        if (auto* pick = qobject_cast<PickListDialog*>(modal))
            pick->Cancel();
        else
            modal->close();
    });
    // The same dialog object gave 3003 a moment ago; after Cancel it must give 0 and not the
    // earlier choice.
    EXPECT_EQ(frmGetPartShipDetail::instance().GetPartShipID(), 0);
}

// End to end on the three screens: SOUTH orders from KVPARTS, KVPARTS ships
// the order, SOUTH receives the slip and sees it allocated to the order.
TEST_F(PartReceiveListDb, AnOrderPlacedShippedAndReceivedOnTheThreeScreensShowsItsAllocation) {
    // Kept outside the block, because the order screen is destroyed at its end while the number is
    // needed by the next two screens.
    int order = 0;
    {
        auto o = std::make_unique<frmPartOrderList>();
        o->resize(1000, 620);
        o->show();
        o->pickPartNo = [] { return QStringLiteral("P-1"); };
        o->Form_Load();
        o->stateTimer()->stop();
        o->Action(QStringLiteral("new_part_order"));
        o->stateTimer()->tick();
        static_cast<CodeCombo*>(o->findChild<QWidget*>(QStringLiteral("cboOrderLocationDesc")))
            ->setValue(QStringLiteral("KVPARTS"));
        o->findChild<QPushButton*>(QStringLiteral("cmdAddOrderDetail"))->click();
        // Writes the quantity straight into the cell of the line just added, without opening its
        // editor.
        o->flxOrderDetails()->setTextMatrix(1, kLineOrderQty, QStringLiteral("2"));
        o->Action(QStringLiteral("save_part"));
        ASSERT_EQ(o->mode(), kModeShown) << test::ShownMessages();
        order = o->currentPartOrder()->PartOrderID;
    }
    int slip = 0;
    // The shipping screen works for the site held in this global, so it changes to the depot once
    // the order screen is gone and back to SOUTH before the receipt.
    gMajorLocID = QStringLiteral("KVPARTS");
    {
        auto p = std::make_unique<frmPartShipList>();
        p->resize(1000, 680);
        p->show();
        p->Form_Load();
        p->stateTimer()->stop();
        p->Action(QStringLiteral("new_part_ship"));
        p->stateTimer()->tick();
        static_cast<CodeCombo*>(p->control("cboOrderLocationDesc"))->setValue(QStringLiteral("SOUTH"));
        // The button asks for the order number while the click is being handled, so the answer is
        // queued first.
        prompts().queueInput(QString::number(order));
        static_cast<QPushButton*>(p->control("cmdAddToListFromOrder"))->click();
        p->Action(QStringLiteral("save_part"));
        ASSERT_EQ(p->mode(), kModeShown) << test::ShownMessages();
        slip = p->currentPartShip()->PartShipID;
    }
    gMajorLocID = QStringLiteral("SOUTH");
    prompts().clear();
    auto s = open();
    start(*s);
    field<FieldEdit>(*s, "txtPartShipID")->setText(QString::number(slip));
    field<QPushButton>(*s, "cmdShowParts")->click();
    // The slip got its line from the order, so the two ordered P-1 arrive here as two shipped.
    ASSERT_EQ(lines(*s), QStringList{QStringLiteral("0|%1|KVPARTS|P-1|Pump seal|2|").arg(slip)})
        << test::ShownMessages();
    tick(*s, 1);
    s->Action(QStringLiteral("save_part_receive"));
    ASSERT_EQ(s->mode(), kModeShown) << test::ShownMessages();
    // SOUTH started with 5 of P-1 and receives 2.
    EXPECT_EQ(stock("P-1"), QStringLiteral("7"));
    const DataGrid* orders = s->flxPartOrders();
    ASSERT_EQ(orders->rows(), 2);
    QStringList cells;
    for (int c = 0; c < orders->cols(); ++c)
        cells << orders->textMatrix(1, c);
    // The first six columns end in three quantities, each 2, as the order was shipped and received
    // in full. The seeded order 2001 asks for P-2 and so does not appear.
    EXPECT_EQ(cells.mid(0, 6).join(QLatin1Char('|')), QStringLiteral("%1|P-1|Pump seal|2|2|2").arg(order));
    s->stateTimer()->tick();
    s->tabDetails()->setTab(frmPartReceiveList::kAllocations);
    EXPECT_TRUE(s->grab().save(shotPath("partreceive_flow_allocations.png")));
}

} // namespace
} // namespace tandrel::test::partwindows
