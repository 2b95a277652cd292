// The receipt dialog against the real database, offscreen: a receipt and an
// adjustment with the stock and average cost the database made, the part
// read again; quantities and amounts refused before anything is sent, a
// receipt the database refuses losing nothing typed; the vendor name and
// number kept in step; and the dialog's screenshot.

#include "PartVendorsFixture.h"

#include "common/widgets/DatePicker.h"
#include "common/widgets/NumberEdit.h"
#include "parts/windows/frmPartsReceived.h"

#include <QCheckBox>
#include <QDate>
#include <QTest>

using namespace tandrel;
using namespace tandrel::test;

namespace {

// ---------------------------------------------------------------------------
// Receipts.

TEST_F(PartVendors, AReceiptAndAnAdjustmentAreBookedAndThePartIsReadAgainAsTheDatabaseHoldsIt) {
    clsParts shown = part();
    frmPartsReceived dialog;
    // The dialog gets the address of the caller's part and writes the new stock into it after a
    // receipt, so shown has to outlive the dialog.
    dialog.Part(&shown);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Receive Parts"));
    EXPECT_EQ(dialog.fldPartNo()->text(), QStringLiteral("A-100"));
    EXPECT_EQ(dialog.fldDescription()->text(), QStringLiteral("Air filter 20x20"));
    // With no vendor chosen, the vendor part number starts as our own part number, and unless it
    // is changed it goes out as @vendorpartno.
    EXPECT_EQ(dialog.fldVendorPartNo()->text(), QStringLiteral("A-100"));
    EXPECT_EQ(dialog.fldQtyReceived()->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.fldCost()->text(), QStringLiteral(" $0.00"));
    EXPECT_EQ(dialog.fldReceiveDate()->date(), QDate::currentDate());
    EXPECT_TRUE(dialog.fldPartNo()->isReadOnly());
    EXPECT_FALSE(dialog.cmdApply()->isDefault());

    // Name and number in step: a typed number finds the first vendor whose
    // number holds it; a chosen name the first vendor of that name.
    dialog.fldVendorNo()->setText(QStringLiteral("01"));
    EXPECT_EQ(dialog.cmbVendors()->text(), QStringLiteral("Filter Depot"));
    // Both 301 and 302 contain "30", and the match is Belt Barn, number 302: first means first in
    // the order of the vendor list, not the lowest number.
    dialog.fldVendorNo()->setText(QStringLiteral("30"));
    EXPECT_EQ(dialog.cmbVendors()->text(), QStringLiteral("Belt Barn"));
    dialog.cmbVendors()->setListIndex(entry(dialog.cmbVendors(), QStringLiteral("Belt Barn")));
    // The signal is emitted by hand to stand in for a user's choice. The name already reads Belt
    // Barn from the typed 30, so what the pick has to change is the number, from the fragment to
    // the full 302 sent below as @vendorid.
    emit dialog.cmbVendors()->picked(dialog.cmbVendors()->listIndex());
    EXPECT_EQ(dialog.fldVendorNo()->text(), QStringLiteral("302"));

    dialog.fldOrderNum()->setText(QStringLiteral("PO-77"));
    dialog.fldQtyReceived()->setText(QStringLiteral("30"));
    dialog.fldCost()->setValue(3);
    dialog.fldReceiveDate()->setDate(QDate(2026, 3, 5));
    const QStringList sent = sentExec([&] { dialog.cmdApply_Click(); });
    EXPECT_TRUE(dialog.received()) << test::ShownMessages();
    // value(0) gives an empty string when no statement matched, so a missing call fails the
    // comparison instead of indexing past the end of the list.
    EXPECT_EQ(sent.filter(QStringLiteral("addpartsord")).value(0),
              QStringLiteral("exec addpartsord @partsordid = 0, @partno = 'A-100', @majorlocid = 'MAIN', "
                             "@vendorpartno = 'A-100', @vendorid = '302', @receivedate = '03/05/2026', "
                             "@qtyreceived = 30, @qtycost = 3, @adjustment = 0, @cancelled = 0, "
                             "@ordernum = 'PO-77', @lastupdatedate = Null, @lastupdateuser = Null"));
    // 10 at 2.50 and 30 at 3.00 each: 40 at 2.875, in the database and in the
    // part the caller shows.
    EXPECT_EQ(stock(), QStringLiteral("40|2.8750"));
    EXPECT_EQ(shown.qtyonhand, 40);
    // The cost typed is per unit, not for the whole receipt: (10 x 2.50 + 30 x 3.00) / 40 = 115 /
    // 40 = 2.875.
    EXPECT_DOUBLE_EQ(shown.avgcost, 2.875);

    // A second dialog starts with received() false again, while shown already carries the 40 left
    // by the first.
    frmPartsReceived adjustment;
    adjustment.Part(&shown);
    adjustment.fldQtyReceived()->setText(QStringLiteral("-6"));
    adjustment.chkAdjustment()->setChecked(true);
    adjustment.cmdApply_Click();
    EXPECT_TRUE(adjustment.received()) << test::ShownMessages();
    // No vendor was chosen, so vendorid is stored as NULL. Without coalesce the whole
    // concatenation would be NULL and the adjustment flag would be lost with it.
    EXPECT_EQ(one("SELECT adjustment || '|' || coalesce(vendorid, '-') FROM partsord WHERE qtyreceived = -6"),
              QStringLiteral("1|-"));
    // An adjustment moves the quantity, 40 - 6 = 34, but leaves the average alone. Its cost field
    // still holds $0.00; blending that in as a price would have changed 2.875.
    EXPECT_EQ(stock(), QStringLiteral("34|2.8750"));
    EXPECT_EQ(shown.qtyonhand, 34);
    shoot(adjustment, "frmPartsReceived.png");
}

TEST_F(PartVendors, BadQuantitiesAndAmountsAreRefusedBeforeAnythingIsSentAndARefusedReceiptKeepsTheTyping) {
    clsParts shown = part();
    // Each row breaks one field and keeps the other valid, so the expected message shows which
    // check fired. 40000 is a whole number but lies above the upper limit of 32767.
    const struct {
        const char* quantity;
        const char* cost; // typed into the currency field
        const char* message;
    } cases[] = {
        {"2.5", "1", "Qty Rec'd must be a whole number from -32768 to 32767."},
        {"ten", "1", "Qty Rec'd must be a whole number from -32768 to 32767."},
        {"40000", "1", "Qty Rec'd must be a whole number from -32768 to 32767."},
        {"", "1", "Qty Rec'd must be a whole number from -32768 to 32767."},
        {"3", "", "Qty Cost must be an amount of money from $0.00 to $99,999,999,999.99."},
        {"3", "-4", "Qty Cost must be an amount of money from $0.00 to $99,999,999,999.99."},
    };
    for (const auto& c : cases) {
        // Messages left by the previous case would otherwise be found at value(0) and checked
        // against this one.
        prompts().clear();
        frmPartsReceived dialog;
        dialog.Part(&shown);
        dialog.fldQtyReceived()->setText(QLatin1String(c.quantity));
        dialog.fldCost()->setValueText(QLatin1String(c.cost));
        // The negative amount is also set as a number, so this case does not depend on what the
        // field makes of a typed minus sign.
        if (QLatin1String(c.cost) == QLatin1String("-4"))
            dialog.fldCost()->setValue(-4);
        EXPECT_TRUE(sentExec([&] { dialog.cmdApply_Click(); }).filter(QStringLiteral("addpartsord")).isEmpty())
            << c.quantity << " " << c.cost;
        EXPECT_EQ(messages().value(0), QLatin1String(c.message)) << c.quantity << " " << c.cost;
        EXPECT_FALSE(dialog.received());
        EXPECT_EQ(dialog.fldQtyReceived()->text(), QLatin1String(c.quantity));
    }

    // The database refuses a receipt of nothing; everything typed stays.
    prompts().clear();
    frmPartsReceived refused;
    refused.Part(&shown);
    refused.fldOrderNum()->setText(QStringLiteral("PO-1"));
    refused.fldVendorNo()->setText(QStringLiteral("301"));
    // The quantity is still the initial 0, which lies within the dialog's own range. The receipt
    // therefore passes the checks above and is refused by the database, with error 50002.
    refused.cmdApply_Click();
    EXPECT_FALSE(refused.received());
    EXPECT_TRUE(messages().value(0).endsWith(QStringLiteral("[ Error 50002 ]"))) << test::ShownMessages();
    EXPECT_EQ(refused.fldOrderNum()->text(), QStringLiteral("PO-1"));
    EXPECT_EQ(refused.fldVendorNo()->text(), QStringLiteral("301"));
    EXPECT_EQ(refused.cmbVendors()->text(), QStringLiteral("Filter Depot"));
    // Neither half of the booking may remain after the refusal: the stock is unchanged and, below,
    // partsord has no row.
    EXPECT_EQ(stock(), QStringLiteral("10|2.5000"));
    EXPECT_EQ(one("SELECT count(*) FROM partsord"), QStringLiteral("0"));
}

// What a clerk types key by key: the quantity over the "0" it starts with
// and the cost over " $0.00", each selected with Ctrl+A after a click; the
// date part by part after a click on its month; then a click on Apply.
TEST_F(PartVendors, AReceiptTypedKeyByKeyIsSentAsTyped) {
    // The dates cover digits without separators and parts without a leading zero. For the cost,
    // "$1,234.5" loses its sign and comma on the way to the database as 1234.5, and is shown again
    // as " $1234.50". The sent text relies on these three parameters standing next to each other
    // in this order.
    const struct {
        const char* quantity;
        const char* cost;
        const char* date;
        const char* sent; // what addpartsord is given of them
        const char* shownCost;
    } cases[] = {
        {"30", "3.25", "03052026", "@receivedate = '03/05/2026', @qtyreceived = 30, @qtycost = 3.25", " $3.25"},
        {"7", "$1,234.5", "3/5/2026", "@receivedate = '03/05/2026', @qtyreceived = 7, @qtycost = 1234.5", " $1234.50"},
        {"12", "0.4", "12/31/2025", "@receivedate = '12/31/2025', @qtyreceived = 12, @qtycost = 0.4", " $0.40"},
    };
    clsParts shown = part();
    // The selection makes the typed keys replace the starting text; without it, 30 would be joined
    // to the "0" already there.
    auto selectAndType = [](QWidget* field, const char* keys) {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QLatin1String(keys));
    };
    for (const auto& c : cases) {
        prompts().clear();
        frmPartsReceived dialog;
        dialog.Part(&shown);
        dialog.show();
        dialog.activateWindow();
        // Keyboard focus exists only in an active window, so the focus check below would fail if
        // the test went on too early.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* dateText = dialog.fldReceiveDate()->findChild<QLineEdit*>();
        ASSERT_NE(dateText, nullptr);
        // Four pixels from the left edge the click lands in the month, the first part of the date,
        // so typing starts there.
        QTest::mouseClick(dateText, Qt::LeftButton, {}, QPoint(4, dateText->height() / 2));
        // The click goes to the inner line edit, but focus passes to the date field around it,
        // which is why the keys are sent to that field.
        ASSERT_EQ(QApplication::focusWidget(), dialog.fldReceiveDate());
        QTest::keyClicks(dialog.fldReceiveDate(), QLatin1String(c.date));
        selectAndType(dialog.fldQtyReceived(), c.quantity);
        selectAndType(dialog.fldCost(), c.cost);
        // Clicking the button itself also tests that it is connected to the handler, which the
        // other tests call directly.
        const QStringList sent = sentExec([&] { QTest::mouseClick(dialog.cmdApply(), Qt::LeftButton); });
        EXPECT_TRUE(dialog.received()) << c.sent << test::ShownMessages();
        EXPECT_TRUE(sent.filter(QStringLiteral("addpartsord")).value(0).contains(QLatin1String(c.sent)))
            << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(dialog.fldCost()->text(), QLatin1String(c.shownCost));
    }
    // Reading the rows back in partsordid order gives them in the order of the cases, with the
    // costs at four decimals.
    EXPECT_EQ(one("SELECT string_agg(receivedate::date || '/' || qtyreceived || '/' || qtycost, ', ' ORDER BY "
                  "partsordid) FROM partsord"),
              QStringLiteral("2026-03-05/30/3.2500, 2026-03-05/7/1234.5000, 2025-12-31/12/0.4000"));
}

// Apply checks the button's own right: a group without it stores nothing.
TEST_F(PartVendors, ApplyWithoutTheRightStoresNothing) {
    clsParts shown = part();
    frmPartsReceived dialog;
    dialog.Part(&shown);
    dialog.fldQtyReceived()->setText(QStringLiteral("5"));
    // The group changes after the dialog is filled, so the refusal shows that the right is looked
    // up when Apply runs.
    OdbcConnectionInfo.AppGroupID = 999;
    const QStringList sent = sentExec([&] { dialog.cmdApply_Click(); });
    EXPECT_TRUE(sent.filter(QStringLiteral("addpartsord")).isEmpty());
    EXPECT_EQ(messages().value(0), QStringLiteral("The current user is not allowed access to this feature."));
    EXPECT_FALSE(dialog.received());
    EXPECT_EQ(stock(), QStringLiteral("10|2.5000"));
}

// A long description and a long vendor name show whole, the description
// from its start.
TEST_F(PartVendors, TheDescriptionAndTheVendorShowWhole) {
    const QString longText = QStringLiteral("Defibrillator battery pack, lithium");
    // Both updates have to come before part() and the dialog, which read the description and the
    // vendor names.
    db().exec(QStringLiteral("UPDATE parts SET description = '%1' WHERE partno = 'A-100';"
                             "UPDATE vendor SET name = 'Great Lakes Industrial Supply' WHERE vendorno = '301'")
                  .arg(longText));
    clsParts shown = part();
    frmPartsReceived dialog;
    dialog.Part(&shown);
    dialog.fldVendorNo()->setText(QStringLiteral("301"));
    dialog.show();
    // The layout gives the fields their final widths once the dialog is shown and its events are
    // processed; measuring earlier would prove nothing.
    QApplication::processEvents();
    QLineEdit* description = dialog.fldDescription();
    EXPECT_EQ(description->text(), longText);
    // A line edit scrolls to keep its cursor in view, and setting text leaves the cursor at the
    // end, which would hide the start of a text too long for the field.
    EXPECT_EQ(description->cursorPosition(), 0);
    const QMargins margins = description->textMargins() + description->contentsMargins();
    // The margins are taken off because text cannot use them; what remains must hold the full
    // description.
    EXPECT_GE(description->width() - margins.left() - margins.right(),
              description->fontMetrics().horizontalAdvance(longText))
        << description->width();
    CodeCombo* vendors = dialog.cmbVendors();
    EXPECT_EQ(vendors->text(), QStringLiteral("Great Lakes Industrial Supply"));
    EXPECT_GE(vendors->width(), vendors->fontMetrics().horizontalAdvance(vendors->text()) + 30) << vendors->width();
}

} // namespace
