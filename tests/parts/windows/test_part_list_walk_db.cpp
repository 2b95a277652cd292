// The Part List as a clerk walks it with the keyboard, against the test
// database: Tab goes through the General fields in the order they stand, and
// a vendor button that is switched off while it has the focus leaves the
// focus on the screen, so that the function keys still reach it.

#include "PartListFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace tandrel;
using namespace tandrel::test::parts;

namespace {

// The name of the screen's control that a focused widget belongs to (a
// combo's inner box counts as the combo).
QString controlOf(const QWidget* focused, const QStringList& names) {
    for (const QWidget* w = focused; w; w = w->parentWidget())
        if (names.contains(w->objectName()))
            return w->objectName();
    return focused ? QStringLiteral("other: ") + QLatin1String(focused->metaObject()->className()) + QLatin1Char(' ') +
                         focused->objectName()
                   : QStringLiteral("none");
}

TEST_F(PartListDb, TabWalksTheGeneralFieldsTopToBottom) {
    auto s = open();
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    show(*s, QStringLiteral("A-100"));
    s->stateTimer()->tick();
    // The part number takes no input on a stored part; the walk starts below it.
    const QStringList expected{
        QStringLiteral("txtFields_1"),    QStringLiteral("txtFields_2"),      QStringLiteral("txtFields_3"),
        QStringLiteral("txtWorkGroupID"), QStringLiteral("cboWorkGroupDesc"), QStringLiteral("lblQuantity"),
        QStringLiteral("fldReorderQty"),  QStringLiteral("txtFields_6"),      QStringLiteral("txtFields_7"),
        QStringLiteral("txtFields_8"),    QStringLiteral("fldAvgCost"),       QStringLiteral("fldCost"),
        QStringLiteral("txtFields_5"),    QStringLiteral("cboManufacturer"),  QStringLiteral("txtVendorNo"),
        QStringLiteral("cboVendorDesc"),  QStringLiteral("chkActive"),        QStringLiteral("chkDisposable")};
    ASSERT_EQ(controlOf(QApplication::focusWidget(), expected), expected.first());
    QStringList walked{expected.first()};
    while (walked.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << controlOf(QApplication::focusWidget(), expected);
    }
    EXPECT_EQ(walked, expected);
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
