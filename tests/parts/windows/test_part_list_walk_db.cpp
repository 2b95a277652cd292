// The Part List as a clerk walks it with the keyboard, against the test
// database: Tab goes through the General fields in the order they stand, and
// a vendor button that is switched off while it has the focus leaves the
// focus on the screen, so that the function keys still reach it.

#include "PartListFixture.h"
#include "TabWalk.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace tandrel;
using namespace tandrel::test::parts;

namespace {

TEST_F(PartListDb, TabWalksTheGeneralFieldsTopToBottom) {
    auto s = open();
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    show(*s, QStringLiteral("A-100"));
    s->stateTimer()->tick();
    // The part number takes no input on a stored part; the walk starts below it.
    const QStringList expected = QStringLiteral("txtFields_1 txtFields_2 txtFields_3 txtWorkGroupID cboWorkGroupDesc "
                                                "lblQuantity fldReorderQty txtFields_6 txtFields_7 "
                                                "txtFields_8 fldAvgCost fldCost txtFields_5 cboManufacturer "
                                                "txtVendorNo cboVendorDesc chkActive chkDisposable")
                                     .split(QLatin1Char(' '));
    EXPECT_EQ(TabWalk(expected), expected);
}

// Moving from a part with vendors to one without switches the Delete vendor
// button off under the focus.
TEST_F(PartListDb, AVendorButtonSwitchedOffUnderTheFocusLeavesTheFunctionKeysWorking) {
    PartListHooks().addVendor = [](const QString&, QWidget*) { return false; };
    PartListHooks().deleteVendor = [](const QString&, const QString&) { return false; };
    auto s = open();
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    show(*s, QStringLiteral("A-100"));
    s->tabDetails()->setTab(2);
    auto* remove = child<QPushButton>(*s, "cmdDeleteVendor");
    ASSERT_TRUE(remove->isEnabled());
    remove->setFocus();
    ASSERT_TRUE(remove->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    ASSERT_EQ(s->currentKey(), QStringLiteral("B-200"));
    EXPECT_FALSE(remove->isEnabled());
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused &&
                (focused == s->detailGrid("flxVendors") || s->detailGrid("flxVendors")->isAncestorOf(focused)))
        << (focused ? focused->metaObject()->className() : "no focus");

    s->stateTimer()->tick();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    EXPECT_EQ(s->currentKey(), QStringLiteral("C-300")) << "F11 reaches the screen again";
}

} // namespace
