// The shipped parts screen offscreen on the real database, at the depot
// KVPARTS that ships to SOUTH: the list and its call, a stored slip shown
// with its method and tracking locked, a slip typed and one taken from an
// order saved, booked and appended, the bad input the screen or the
// database refuses, and the preview of the shipped parts report.

#include "PartWindowsFixture.h"

#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modForms.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/StateTimer.h"
#include "common/widgets/TabStrip.h"
#include "parts/clsPartShip.h"
#include "parts/modPartRecords.h"
#include "parts/windows/frmPartShipList.h"
#include "parts/windows/modPartsWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tandrel::test::partwindows {
namespace {

// These rows fix the numbers the tests expect. The depot holds 100 of P-1, 50 of P-2 and 10 of the
// rest, so a booked quantity can be read off as a difference. Slip 3001 has one line received in
// full and one not received, which gives both line states. Slip 3009 was sent by DEPOT2 and must
// stay out of the depot's list. Order 2001 has two open lines, four P-1 and two P-2.
const char* const kSlips = R"sql(
TRUNCATE partorder, partship, partreceive CASCADE;
INSERT INTO shipmethod (shipmethod, description) VALUES ('Van', 'Depot van'), ('UPS', 'UPS ground')
    ON CONFLICT DO NOTHING;
UPDATE parts SET qtyonhand = CASE partno WHEN 'P-1' THEN 100 WHEN 'P-2' THEN 50 ELSE 10 END
 WHERE majorlocid = 'KVPARTS';
INSERT INTO partorder (partorderid, majorlocid, orderlocationid, orderdate, orderbylogin, overallstatus,
                       lastupdateuser) VALUES
    (2001, 'SOUTH', 'KVPARTS', '2026-11-02 09:14:00', 'jmurphy', 'OP', 'jmurphy');
INSERT INTO partorderdetail (partorderid, lineno, majorlocid, partno, orderqty, status, lastupdateuser) VALUES
    (2001, 1, 'SOUTH', 'P-1', 4, 'OP', 'jmurphy'), (2001, 2, 'SOUTH', 'P-2', 2, 'OP', 'jmurphy');
INSERT INTO partship (partshipid, majorlocid, orderlocationid, shippeddate, shipmethod, trackingno,
                      lastupdateuser) VALUES
    (3001, 'KVPARTS', 'SOUTH', '2026-11-10 08:00:00', 'Van', 'TRK-1', 'kv'),
    (3002, 'KVPARTS', 'DEPOT2', '2026-11-11 08:00:00', 'UPS', NULL, 'kv'),
    (3009, 'DEPOT2', 'SOUTH', '2026-11-11 08:00:00', NULL, NULL, 'd2');
INSERT INTO partshipdetail (partshipid, lineno, majorlocid, partno, shippedqty, receivedqty) VALUES
    (3001, 1, 'KVPARTS', 'P-1', 2, 2), (3001, 2, 'KVPARTS', 'P-3', 1, 0), (3002, 1, 'KVPARTS', 'P-2', 5, 0);
)sql";

// Reads the stock of the shipping site, as text, so a test sees what a slip took away from the
// depot.
QString stock(const char* part) {
    return one(QStringLiteral("SELECT qtyonhand FROM parts WHERE majorlocid = 'KVPARTS' AND partno = '%1'")
                   .arg(QLatin1String(part)));
}
// Counts slips of every site, the seeded ones included, so tests compare it before and after a
// save and not with a fixed number.
QString slipCount() { return one(QStringLiteral("SELECT count(*) FROM partship")); }

class PartShipListDb : public PartWindowsDb {
protected:
    // The site is set after the base has set up, so the depot is the value in force when a test
    // opens the screen.
    void SetUp() override {
        PartWindowsDb::SetUp();
        db().exec(QString::fromUtf8(kSlips));
        gMajorLocID = QStringLiteral("KVPARTS");
    }
    // Opens the screen with its part pick list and report preview replaced, so neither brings up a
    // window. Both lambdas hold the fixture's pointer and read or write its fields when called, so
    // nextPart may be set after open() has returned.
    std::unique_ptr<frmPartShipList> open() {
        auto s = std::make_unique<frmPartShipList>();
        s->resize(1000, 680);
        s->show();
        s->pickPartNo = [this] { return nextPart; };
        // Keeps what the preview was asked for as one text, its three arguments joined by bars,
        // instead of showing a report.
        s->previewReport = [this](const QString& f, const QString& t, const QString& x) {
            previewed << (f + QLatin1Char('|') + t + QLatin1Char('|') + x);
        };
        s->Form_Load();
        // With the timer stopped, work left to it runs just when a test calls tick(). The first
        // such call is made here to finish the loading.
        s->stateTimer()->stop();
        s->stateTimer()->tick();
        prompts().clear();
        return s;
    }
    // Gives one entry for each list row, not for each slip, so a slip with two lines appears
    // twice.
    static QStringList keys(const frmPartShipList& s) {
        QStringList k;
        for (int r = 1; r < s.flxList()->rows(); ++r)
            k << s.flxList()->textMatrix(r, 0);
        return k;
    }
    // Gives each line as one text, from the part number up to the status, as in "P-1|Pump
    // seal|100|2|Received": stock on hand, then quantity shipped. A line not yet stored can end in
    // an empty status.
    static QStringList lines(const frmPartShipList& s) {
        QStringList texts;
        const DataGrid* g = s.flxShipDetails();
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c <= kShipStatus; ++c)
                cells << g->textMatrix(r, c);
            texts << cells.join(QLatin1Char('|'));
        }
        return texts;
    }
    // The Details tab shows the slip of the list's current row, so the row is chosen on the List
    // tab first. findRow stops at the slip's first row. The tab change is asserted, because the
    // screen can refuse it.
    static void showSlip(frmPartShipList& s, const char* slip) {
        s.tabMain()->setTab(kListTab);
        s.flxList()->setRow(s.flxList()->findRow(QLatin1String(slip), 1, 0));
        ASSERT_TRUE(s.tabMain()->setTab(kDetailsTab)) << test::ShownMessages();
        s.stateTimer()->tick();
        // A failed ASSERT ends just this helper and not the test that called it.
        ASSERT_EQ(s.currentKey(), QLatin1String(slip));
    }
    // The cast is not checked at run time, so T must be the class the named control really has.
    template <class T> static T* field(frmPartShipList& s, const char* name) {
        return static_cast<T*>(s.control(name));
    }
    // Sets the texts without key presses, so a test can offer values whatever the fields do with
    // single keys. The typing itself has its own test below.
    static void addLine(frmPartShipList& s, const char* part, const char* qty) {
        field<FieldEdit>(s, "txtPartNo")->setText(QLatin1String(part));
        field<NumberEdit>(s, "txtShippedQty")->setText(QLatin1String(qty));
        field<QPushButton>(s, "cmdAddToList")->click();
    }
    // The tick finishes what the action left to the timer before the combos are filled. The ship
    // method is the same for all slips started here; the receiving site is the caller's.
    static void startSlip(frmPartShipList& s, const char* to) {
        s.Action(QStringLiteral("new_part_ship"));
        s.stateTimer()->tick();
        field<CodeCombo>(s, "cboOrderLocationDesc")->setValue(QLatin1String(to));
        field<CodeCombo>(s, "cboShipMethod")->setValue(QStringLiteral("Van"));
    }
    // Hands the key press straight to the widget, so the form can be tested without having the
    // focus.
    static void press(QWidget* w, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
    }

    QString nextPart;
    QStringList previewed;
};

// Checks the statement sent as well as the rows shown, since the rows alone would not reveal a
// changed parameter.
TEST_F(PartShipListDb, ListsTheSlipsTheSiteSentOneRowALineWithTheDefaultColumns) {
    RegisterPartsWindows();
    EXPECT_TRUE(IsChildFormRegistered(QStringLiteral("frmPartShipList")));
    std::unique_ptr<frmPartShipList> s;
    // The screen is opened inside the logged block, because loading it is what reads the list.
    // Exactly one call is expected.
    const QStringList sent = test::LoggedTexts([&] { s = open(); }).filter(QStringLiteral("retPartShipList"));
    ASSERT_EQ(sent.size(), 1);
    // Criteria nobody has set go as Null, and the site is the one that limits the list. The
    // columns asked for are the five of the default layout, in the same order.
    EXPECT_EQ(sent.first(), QStringLiteral("exec retPartShipList @majorlocid ='KVPARTS', @orderlocationid =Null, "
                                           "@partno =Null, @Description =Null, @shippeddate =Null, @PartShipID =NULL, "
                                           "@ShowNotReceivedOnly =0, @sortorder=Null, "
                                           "@select='partshipid, orderlocationid, shippeddate, partno, shippedqty'"));
    // Slip 3001 has two lines and so two rows; 3002 has one.
    EXPECT_EQ(keys(*s), (QStringList{"3001", "3001", "3002"})) << "DEPOT2's slip is not the depot's";
    EXPECT_EQ(stored(QStringLiteral("Part Ship Screen"), QStringLiteral("Column Names")),
              QStringLiteral("<partshipid|<orderlocationid|<shippeddate|<partno|>shippedqty"));
    // A null button means the toolbar has none, not one that is greyed out.
    EXPECT_EQ(s->button(kListTab, QStringLiteral("edit")), nullptr);
    EXPECT_EQ(s->button(kListTab, QStringLiteral("delete")), nullptr);
    EXPECT_EQ(s->button(kDetailsTab, QStringLiteral("delete")), nullptr);
    EXPECT_TRUE(s->grab().save(shotPath("partship_list.png")));

    // With rows but none current the Details tab says why not.
    s->Action(QStringLiteral("cancel"));
    EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab));
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Select a Part Ship to edit.")});
    // Cleared so the next check sees just the message of the print action.
    prompts().clear();
    s->Action(QStringLiteral("print_ShippingPartList"));
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Please select one shipped parts to print")});
}

// Opens a slip with one received and one unreceived line, then leaves it by key for the next.
TEST_F(PartShipListDb, AStoredSlipShowsItsLinesWithMethodAndTrackingLocked) {
    auto s = open();
    showSlip(*s, "3001");
    EXPECT_EQ(field<CodeCombo>(*s, "cboOrderLocationDesc")->value(), QStringLiteral("SOUTH"));
    EXPECT_EQ(field<FieldEdit>(*s, "txtPartShipID")->text(), QStringLiteral("3001"));
    // The stored value has a time of 08:00; the field shows the date alone.
    EXPECT_EQ(field<DateEdit>(*s, "txtShippedDate")->text(), QStringLiteral("11/10/2026"));
    EXPECT_EQ(field<CodeCombo>(*s, "cboShipMethod")->value(), QStringLiteral("Van"));
    // The third value is the stock of today, 100 and 10, not a figure kept with the slip. P-1 was
    // received 2 of 2 and reads Received; P-3 has 0 of 1 and still reads Shipped.
    EXPECT_EQ(lines(*s), (QStringList{"P-1|Pump seal|100|2|Received", "P-3|Filter|10|1|Shipped"}));
    EXPECT_FALSE(s->control("cboShipMethod")->isEnabled());
    EXPECT_TRUE(field<FieldEdit>(*s, "txtTrackingNo")->isReadOnly());
    EXPECT_FALSE(s->control("cboOrderLocationID")->isEnabled());
    EXPECT_FALSE(s->control("cmdDeletePartNo")->isEnabled());
    EXPECT_FALSE(s->control("cmdAddToListFromOrder")->isEnabled());
    // Filling the fields from the database must not count as a change, or leaving the slip would
    // ask whether to keep it.
    EXPECT_FALSE(s->changed());
    EXPECT_TRUE(s->grab().save(shotPath("partship_stored.png")));

    // F8 on the Details tab previews the slip of the list's current row.
    press(s.get(), Qt::Key_F8);
    EXPECT_EQ(previewed, QStringList{QStringLiteral("Shipped Part List.rpt|Shipped Parts List|"
                                                    "{vw_PartShip.PartShipID} = 3001")});
    // F4 does nothing here; F11 moves to the next slip, over 3001's rows.
    press(s.get(), Qt::Key_F4);
    // The list stands on the first of 3001's two rows, so moving by one row would stay on the same
    // slip. The key must go on to 3002.
    press(s.get(), Qt::Key_F11);
    EXPECT_EQ(s->currentKey(), QStringLiteral("3002"));
    EXPECT_TRUE(test::MessageTexts().isEmpty());
}

// Follows one typed slip through entry, a refused refresh, the save and the moves in the list. The
// later figures depend on the three lines added at the start.
TEST_F(PartShipListDb, ATypedSlipIsBookedOnceAndAppendedLast) {
    auto s = open();
    startSlip(*s, "SOUTH");
    field<FieldEdit>(*s, "txtTrackingNo")->setText(QStringLiteral("TRK-9"));
    addLine(*s, "P-1", "5");
    addLine(*s, "P-2", "3");
    nextPart = QStringLiteral("P-3");
    // The pick fills the description and stock from the part chosen, so just the quantity is left
    // to type.
    field<QPushButton>(*s, "cmdSrchPartNo")->click();
    EXPECT_EQ(field<FieldEdit>(*s, "txtDescription")->text(), QStringLiteral("Filter"));
    EXPECT_EQ(field<NumberEdit>(*s, "txtQtyOnHand")->value(), 10);
    field<NumberEdit>(*s, "txtShippedQty")->setText(QStringLiteral("1"));
    field<QPushButton>(*s, "cmdAddToList")->click();
    // The lines keep the order in which they were added. Stock on hand is not lowered before the
    // save, and the status is still empty.
    EXPECT_EQ(lines(*s), (QStringList{"P-1|Pump seal|100|5|", "P-2|Gasket|50|3|", "P-3|Filter|10|1|"}));
    EXPECT_TRUE(s->grab().save(shotPath("partship_new_three_lines.png")));

    // Typed lines are asked about before the list is read again.
    prompts().queueAnswer(MsgResult::No);
    s->tabMain()->setTab(kReportsTab);
    s->Action(QStringLiteral("refresh_part_ship_list"));
    // The count covers both steps, the change to the Reports tab and the refresh. The slip stays
    // in entry, so its lines can still be saved.
    EXPECT_EQ(test::MessageTexts().size(), 2) << test::ShownMessages();
    EXPECT_EQ(s->mode(), kModeNew);
    prompts().clear();

    // Three rows and the heading, so 4 at this point.
    const int rowsBefore = s->flxList()->rows();
    s->Action(QStringLiteral("save_part"));
    ASSERT_EQ(s->mode(), kModeShown) << test::ShownMessages();
    const int id = s->currentPartShip()->PartShipID;
    // The stock falls by what was shipped: 100 - 5, 50 - 3 and 10 - 1.
    EXPECT_EQ(stock("P-1"), QStringLiteral("95"));
    EXPECT_EQ(stock("P-2"), QStringLiteral("47"));
    EXPECT_EQ(stock("P-3"), QStringLiteral("9"));
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws(',', orderlocationid, shipmethod, trackingno) FROM partship "
                                 "WHERE partshipid = %1")
                      .arg(id)),
              QStringLiteral("SOUTH,Van,TRK-9"));
    // The order's open lines show it shipped.
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(totshipqty::text, ',' ORDER BY lineno) FROM partorderdetail "
                                 "WHERE partorderid = 2001")),
              QStringLiteral("4,2"));
    // The grid is filled again from the stored slip, so the stock shown is already the lowered
    // one, 95.
    EXPECT_EQ(lines(*s).value(0), QStringLiteral("P-1|Pump seal|95|5|Shipped")) << "the stored lines, with status";
    // One row is added for each of the three lines, and the last becomes current: 4 rows become 7,
    // with row 6 the current one.
    EXPECT_EQ(s->flxList()->rows(), rowsBefore + 3);
    EXPECT_EQ(s->flxList()->row(), rowsBefore + 2);
    // The panel counts slips and not rows: the list now has six data rows, but they belong to
    // three slips.
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("3 records"));

    // A second save books nothing again.
    s->Action(QStringLiteral("save_part"));
    // A second booking would bring the stock down to 90.
    EXPECT_EQ(stock("P-1"), QStringLiteral("95"));
    // The move goes by slip: from the last of the new slip's three rows it lands on 3002, and the
    // next move comes back to the new slip.
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("3002"));
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(s->currentKey(), QString::number(id));
}

// The quantity as a clerk types it, after a click into the field, then a
// click on Add: the line and the booked stock take what was typed.
TEST_F(PartShipListDb, AShippedQuantityTypedKeyByKeyIsBookedAsTyped) {
    // Each case holds the keys pressed, the quantity the line must show and the stock left out of
    // 100. "012" must be read as 12, with the leading zero dropped, which leaves 88.
    const struct {
        const char* keys;
        const char* line;
        const char* stock;
    } cases[] = {{"5", "5", "95"}, {"012", "12", "88"}, {"30", "30", "70"}};
    for (const auto& c : cases) {
        // Each pass books a slip, so the stock goes back to 100 first. Without this the second
        // case would start from 95 and end at 83.
        db().exec(QStringLiteral("UPDATE parts SET qtyonhand = 100 WHERE majorlocid = 'KVPARTS' AND partno = 'P-1'"));
        auto s = open();
        s->activateWindow();
        // Real key and mouse events depend on the focus, which a window that is not active does
        // not give.
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
        startSlip(*s, "SOUTH");
        field<FieldEdit>(*s, "txtPartNo")->setText(QStringLiteral("P-1"));
        auto* qty = field<NumberEdit>(*s, "txtShippedQty");
        QTest::mouseClick(qty, Qt::LeftButton);
        // Checked before typing, so a click that failed to reach the field is reported here and
        // not as a wrong quantity later.
        ASSERT_EQ(QApplication::focusWidget(), qty);
        QTest::keyClicks(qty, QLatin1String(c.keys));
        // A real click also takes the clerk's path out of the field, so the quantity must be
        // complete by the time the button acts.
        QTest::mouseClick(field<QPushButton>(*s, "cmdAddToList"), Qt::LeftButton);
        EXPECT_EQ(s->flxShipDetails()->textMatrix(1, kShipQty), QLatin1String(c.line)) << c.keys;
        s->Action(QStringLiteral("save_part"));
        ASSERT_EQ(s->mode(), kModeShown) << c.keys << test::ShownMessages();
        EXPECT_EQ(stock("P-1"), QLatin1String(c.stock)) << c.keys;
        // Compares the stored line too, so the grid, the slip and the stock must agree on one
        // number.
        EXPECT_EQ(one(QStringLiteral("SELECT shippedqty FROM partshipdetail WHERE partshipid = %1")
                          .arg(s->currentPartShip()->PartShipID)),
                  QLatin1String(c.line))
            << c.keys;
    }
}

// Takes the lines from order 2001 instead of typing them, then checks that saving closes that
// order's lines.
TEST_F(PartShipListDb, ASlipTakesTheOpenLinesOfAnOrderPlacedOnTheSite) {
    auto s = open();
    // Outside mode new the button does nothing.
    field<QPushButton>(*s, "cmdAddToListFromOrder")->click();
    // No question was put at all, so the click stopped before asking for an order number.
    EXPECT_TRUE(prompts().recorded().isEmpty());

    startSlip(*s, "SOUTH");
    // The queued number answers the question the click puts, and the log shows the call that
    // follows from it.
    const QStringList asked = test::LoggedTexts([&] {
        prompts().queueInput(QStringLiteral("2001"));
        field<QPushButton>(*s, "cmdAddToListFromOrder")->click();
    });
    // The number goes into the call unquoted, and the site is the one the order was placed on, not
    // the one that placed it.
    EXPECT_TRUE(
        asked.contains(QStringLiteral("exec retPartShipListFromOrder @majorlocid ='KVPARTS', @partorderid =2001")))
        << asked.join(QLatin1Char('\n')).toStdString();
    // The quantities proposed are the four and two ordered, with nothing shipped yet. The status
    // is that of the order's line, since the slip itself is not stored.
    EXPECT_EQ(lines(*s), (QStringList{"P-1|Pump seal|100|4|Open", "P-2|Gasket|50|2|Open"}));
    // Lines taken from an order count as typed ones, so the screen must treat them as something to
    // save.
    EXPECT_TRUE(s->changed());
    s->Action(QStringLiteral("save_part"));
    ASSERT_EQ(s->mode(), kModeShown) << test::ShownMessages();
    // Both lines are shipped in full, so both leave the open state.
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(status, ',' ORDER BY lineno) FROM partorderdetail "
                                 "WHERE partorderid = 2001")),
              QStringLiteral("SH,SH"));
}

// Covers two places of refusal: the order number, checked before anything is sent, and the lines,
// refused at the save.
TEST_F(PartShipListDb, BadInputIsRefusedKeepsWhatWasTypedAndBooksNothing) {
    auto s = open();
    startSlip(*s, "SOUTH");
    // One good line is in the grid beforehand, so the test can see that the refused numbers leave
    // it alone.
    addLine(*s, "P-1", "2");
    prompts().clear();
    const QStringList sent = test::LoggedTexts([&] {
        // The replies are an exponent, a trailing letter, a sign and a number too long for 32
        // bits. A lenient conversion could turn some of them into a number.
        for (const char* reply : {"1e3", "12a", "-5", "99999999999"}) {
            prompts().queueInput(QLatin1String(reply));
            field<QPushButton>(*s, "cmdAddToListFromOrder")->click();
        }
    });
    // One message for each of the four replies, all with the same text.
    EXPECT_EQ(test::MessageTexts(), QStringList(4, kInvalidPartOrderNumber));
    EXPECT_TRUE(sent.filter(QStringLiteral("retPartShipListFromOrder")).isEmpty());
    EXPECT_EQ(lines(*s).size(), 1);

    struct Case {
        const char* name;
        const char* part;
        const char* qty;
    };
    // P-2 has 50 on hand, so 40000 is far more than the depot can ship. The other cases are a part
    // with no row and quantities that are not a whole number above 0.
    const Case cases[] = {{"an unknown part", "NOPE", "1"},
                          {"a quantity of 0", "P-2", "0"},
                          {"a fractional quantity", "P-2", "2.5"},
                          {"too many", "P-2", "40000"}};
    for (const Case& c : cases) {
        auto t = open();
        startSlip(*t, "SOUTH");
        addLine(*t, c.part, c.qty);
        // Puts the quantity into the cell directly, so the save meets it exactly as written here,
        // whatever the entry field or the Add button made of it.
        t->flxShipDetails()->setTextMatrix(1, kShipQty, QLatin1String(c.qty));
        const QString before = slipCount();
        // Adding the line may already have raised a message; clearing it makes the next check
        // depend on the save alone.
        prompts().clear();
        t->Action(QStringLiteral("save_part"));
        EXPECT_FALSE(test::MessageTexts().isEmpty()) << c.name;
        EXPECT_EQ(slipCount(), before) << c.name;
        EXPECT_EQ(stock("P-2"), QStringLiteral("50")) << c.name;
        // The slip stays in entry with its part and its unsaved state, so the clerk can correct it
        // without typing it again.
        EXPECT_EQ(t->mode(), kModeNew) << c.name;
        EXPECT_EQ(t->flxShipDetails()->textMatrix(1, kShipPartNo), QLatin1String(c.part)) << c.name;
        EXPECT_TRUE(t->changed()) << c.name;
    }
}

// A slip the database booked but whose number could not be read: the tab lets
// it go, so a second save cannot book it again, and the list is read again.
TEST_F(PartShipListDb, ASlipBookedWithAnUnreadableNumberIsLetGoAndNotBookedTwice) {
    // The real function is set aside under another name, and one with the same parameters takes
    // its place. It does add a slip, but returns 'x' where the number belongs, so the screen
    // learns of a success it cannot identify. The new function needs its own grant, as the rename
    // took the old one's rights along.
    db().exec(QStringLiteral(
        "ALTER FUNCTION sp_addpartship(text, text, text, text, text) RENAME TO t_kept;"
        " CREATE FUNCTION sp_addpartship(orderlocationid text DEFAULT NULL, majorlocid text DEFAULT NULL,"
        " shipdetails text DEFAULT NULL, shipmethod text DEFAULT NULL, trackingno text DEFAULT NULL)"
        " RETURNS TABLE (r_id text, r_lastupdatedate text) LANGUAGE plpgsql SECURITY DEFINER AS $$"
        " DECLARE got record; BEGIN"
        " INSERT INTO partship AS s (majorlocid, orderlocationid, lastupdateuser)"
        " VALUES (sp_addpartship.majorlocid, sp_addpartship.orderlocationid, session_user)"
        " RETURNING s.partshipid AS id, tr_token(s.lastupdatedate) AS token INTO got;"
        " RETURN QUERY SELECT 'x'::text, got.token; END $$;"
        " GRANT EXECUTE ON FUNCTION sp_addpartship(text, text, text, text, text) TO tandrel_user"));
    // Puts the real function back when the test ends, also when an ASSERT leaves it early, so
    // later tests do not meet the replacement. The drop comes first, because the name must be free
    // before the rename.
    struct Restore {
        ~Restore() {
            db().exec(QStringLiteral("DROP FUNCTION sp_addpartship(text, text, text, text, text);"
                                     " ALTER FUNCTION t_kept(text, text, text, text, text) RENAME TO sp_addpartship"));
        }
    } restore;

    auto s = open();
    startSlip(*s, "SOUTH");
    addLine(*s, "P-1", "5");
    const QString before = slipCount();
    s->Action(QStringLiteral("save_part"));
    // The slip is in the database although the screen could not read its number.
    EXPECT_EQ(slipCount().toInt(), before.toInt() + 1);
    ASSERT_EQ(test::MessageTexts().size(), 1) << test::ShownMessages();
    // A refused save stays in kModeNew; this one must not, since the slip exists and saving the
    // same lines again would book a second one. The lines are cleared and the List tab comes
    // forward.
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_FALSE(s->changed());
    EXPECT_EQ(s->tabMain()->tab(), kListTab);
    EXPECT_TRUE(lines(*s).isEmpty());

    // With nothing left in entry the second save does nothing: no further slip and no further
    // message.
    s->Action(QStringLiteral("save_part"));
    EXPECT_EQ(slipCount().toInt(), before.toInt() + 1) << "booked once";
    EXPECT_EQ(test::MessageTexts().size(), 1) << test::ShownMessages();
}

} // namespace
} // namespace tandrel::test::partwindows
