// The vendor dialog of a part against the real database, offscreen: the
// active vendors offered by name, a vendor linked, one linked already, none
// chosen; a link removed as the parts screen removes it, and again.

#include "PartVendorsFixture.h"

#include "parts/windows/frmAddPartsVendor.h"
#include "parts/windows/modPartVendors.h"

using namespace tandrel;
using namespace tandrel::test;

namespace {

// ---------------------------------------------------------------------------
// Vendor links.

TEST_F(PartVendors, TheVendorDialogLinksAnActiveVendorRefusesOneLinkedAlreadyAndAsksForAChoice) {
    frmAddPartsVendor dialog(QStringLiteral("A-100"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Vendor Part"));
    EXPECT_TRUE(dialog.cmdOK()->isDefault());
    QStringList offered;
    for (int i = 0; i < dialog.cboVendor()->listCount(); ++i)
        offered << dialog.cboVendor()->list(i);
    EXPECT_EQ(offered, QStringList({QStringLiteral("Belt Barn\t302"), QStringLiteral("Belt Barn\t1302"),
                                    QStringLiteral("Filter Depot\t301")}))
        << "active vendors only, by name";

    // Nothing chosen: asked for, nothing sent.
    EXPECT_TRUE(sentExec([&] { dialog.cmdOK_Click(); }).isEmpty());
    EXPECT_EQ(messages().value(0), QStringLiteral("Select a vendor from the list"));
    EXPECT_FALSE(dialog.added());

    dialog.cboVendor()->setListIndex(0);
    dialog.cmdOK_Click();
    EXPECT_TRUE(dialog.added());
    EXPECT_EQ(links(), QStringLiteral("302"));

    // The same vendor again: the database says so and the dialog stays.
    prompts().clear();
    frmAddPartsVendor again(QStringLiteral("A-100"));
    again.cboVendor()->setListIndex(0);
    again.cmdOK_Click();
    EXPECT_FALSE(again.added());
    EXPECT_TRUE(messages().value(0).contains(QStringLiteral("Vendor 302 is linked to part A-100 already")))
        << test::ShownMessages();
    EXPECT_EQ(again.result(), 0) << "still open";
    again.cmdCancel_Click();
    EXPECT_FALSE(again.added());
    EXPECT_EQ(links(), QStringLiteral("302"));

    // Removed as the screen's Delete vendor button removes it; then gone.
    EXPECT_TRUE(DeletePartVendor(QStringLiteral("302"), QStringLiteral("A-100")));
    EXPECT_EQ(links(), QString());
    prompts().clear();
    EXPECT_FALSE(DeletePartVendor(QStringLiteral("302"), QStringLiteral("A-100")));
    EXPECT_TRUE(messages().value(0).endsWith(QStringLiteral("[ Error 50004 ]"))) << test::ShownMessages();
}

} // namespace
