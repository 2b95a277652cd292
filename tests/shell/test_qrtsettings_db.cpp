// The service-request settings windows against the real database: the
// editing rules, OK saving only what changed and refusing what someone else
// changed meanwhile, and the web reports stored at once.

#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/widgets/DataGrid.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/clsTandrel.h"
#include "common/modOdbc.h"
#include "shell/frmQRTSetting.h"

#include <QCheckBox>
#include <gtest/gtest.h>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// Checks two settings windows for service requests, one with a grid of fields per site and one
// with check boxes for web reports, against rows read back by direct SQL. The fixture fills three
// fields that differ in what may be changed, then loads the grid window for the site held in a
// global. Grid edits stay on screen until OK, which saves the changed rows one by one and refuses
// a row whose token is out of date. The check boxes store their value as soon as they are
// switched, and their test does its own setup because it does not use the fixture.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Gives one field as "visible|required|label", such as "1|0|Room". A NULL label reads as empty;
// without coalesce it would make the whole text NULL. The row must exist, since first() needs one.
QString row(const char* field) {
    return db().query(QStringLiteral("SELECT visible || '|' || required || '|' || coalesce(userlabel, '') FROM qrtsetting "
                                     "WHERE majorlocid = 'MAIN' AND fieldname = '%1'").arg(QLatin1String(field))).first();
}

class QrtSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // The site is kept between tests, hence ON CONFLICT, while the fields are written anew.
        // Phone is customizable, shown and required; Room is shown but not customizable; Notes is
        // customizable but hidden and has no label.
        db().exec(QStringLiteral(
            "INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Main hospital') ON CONFLICT DO NOTHING;"
            "DELETE FROM qrtsetting;"
            "INSERT INTO qrtsetting (majorlocid, fieldname, visible, required, userlabel, editable, generallabel) VALUES"
            " ('MAIN', 'Phone', 1, 1, 'Phone', 1, 'Phone number'), ('MAIN', 'Room', 1, 0, 'Room', 0, 'Room'),"
            " ('MAIN', 'Notes', 0, 0, NULL, 1, 'Notes')"));
        // The settings are written at a site of the program's own user only.
        db().exec(QStringLiteral("INSERT INTO appuserlocation (appuserid, majorlocid) SELECT appuserid, 'MAIN' "
                                 "FROM appuser WHERE loginname = '%1' ON CONFLICT DO NOTHING")
                      .arg(db().login()));
        db().useForOdbc();
        OdbcConnectionInfo.AppGroupID = 1;
        // Form_Load takes no argument, so the site is put in the global before the window is
        // built.
        gMajorLocID = QStringLiteral("MAIN");
        gFacade = std::make_unique<clsTandrel>();
        prompts().clear();
        window = std::make_unique<frmQRTSetting>();
        window->Form_Load();
    }
    int rowOf(const char* field) const { return window->grid()->findRow(QLatin1String(field), 1, 0, false, true); }
    // Just asks whether the cell may be edited: cancel is set by the window's handler during the
    // emit, and the cell is left as it is.
    bool edit(int r, int c) {
        bool cancel = false;
        emit window->grid()->beforeEdit(r, c, cancel);
        return !cancel;
    }
    void tick(int r, int c, bool on) {
        // In a helper a failed ASSERT ends the helper, not the test, which goes on with the cell
        // unchanged.
        ASSERT_TRUE(edit(r, c));
        window->grid()->setCellChecked(r, c, on);
        emit window->grid()->afterEdit(r, c);
    }
    std::unique_ptr<frmQRTSetting> window;
};

TEST_F(QrtSettings, OnlyACustomizableFieldCanBeHiddenOrRequiredAndHidingDropsRequired) {
    ASSERT_EQ(window->grid()->rows(), 4);
    // In the grid, column 2 is shown, column 3 required and column 4 the label.
    const int room = rowOf("Room"), phone = rowOf("Phone"), notes = rowOf("Notes");
    EXPECT_EQ(window->grid()->cellBackColor(phone, 1), 0x00C0FFFFu);
    // Room is not customizable, so both boxes are refused and just its label can be changed.
    EXPECT_FALSE(edit(room, 2));
    EXPECT_FALSE(edit(room, 3));
    EXPECT_TRUE(edit(room, 4));
    EXPECT_FALSE(edit(notes, 3));  // not shown: cannot be required
    EXPECT_TRUE(edit(notes, 2));
    tick(phone, 2, false);
    // Hiding the field clears its required tick in the same step, and the box then stays closed as
    // it does for Notes.
    EXPECT_FALSE(window->grid()->cellChecked(phone, 3));
    EXPECT_FALSE(edit(phone, 3));
}

TEST_F(QrtSettings, OkSavesOnlyTheChangedRowsAndRefusesOnesChangedMeanwhile) {
    window->OK();  // nothing changed: nothing saved, nothing asked
    EXPECT_TRUE(window->savedStatus().isEmpty());

    tick(rowOf("Phone"), 2, false);
    // The labels are set without beforeEdit and afterEdit. OK saves them all the same, so finding
    // the changed rows does not depend on those signals.
    window->grid()->setTextMatrix(rowOf("Room"), 4, QStringLiteral("Room number"));
    window->grid()->setTextMatrix(rowOf("Notes"), 4, QStringLiteral("Remarks"));
    // Changes the label and moves the date on by a second, as another user's save would, so the
    // token the window holds for Notes is out of date.
    db().exec(QStringLiteral("UPDATE qrtsetting SET userlabel = 'Theirs', lastupdatedate = lastupdatedate + interval '1 second' "
                             "WHERE fieldname = 'Notes'"));
    window->OK();
    // The count covers the rows that changed, here all three, and includes the one that is then
    // refused.
    EXPECT_EQ(window->savedStatus(), (QStringList{QStringLiteral("Saving setting (1 of 3)"), QStringLiteral("Saving setting (2 of 3)"),
                                                  QStringLiteral("Saving setting (3 of 3)")}));
    // Required was stored as 0 along with visible, although just the visible box was unticked.
    EXPECT_EQ(row("Phone"), QStringLiteral("0|0|Phone"));
    EXPECT_EQ(row("Room"), QStringLiteral("1|0|Room number"));
    EXPECT_EQ(row("Notes"), QStringLiteral("0|0|Theirs"));  // not overwritten
    ASSERT_FALSE(prompts().recorded().isEmpty());
    EXPECT_TRUE(prompts().recorded().last().text.contains(QStringLiteral("Notes")));
    EXPECT_EQ(window->grid()->textMatrix(rowOf("Notes"), 4), QStringLiteral("Theirs"));  // read again
    EXPECT_TRUE(window->statusText().isEmpty());
}

TEST_F(QrtSettings, TheServerKeepsANonCustomizableFieldShown) {
    OdbcConnectionInfo.LoginName = db().login();
    // Calls the procedure directly, past the grid that would refuse this edit. The token is read
    // from the row just now, so it is current and the refusal cannot come from a stale row.
    EXPECT_FALSE(OdbcExecute(OdbcConnectionInfo,
                             QStringLiteral("exec updQRTSetting @majorlocid = 'MAIN', @FieldName ='Room', @Visible =0, "
                                            "@Required =0, @UserLabel ='Room', @lastupdatedate =") +
                                 QLatin1Char('\'') +
                                 db().query(QStringLiteral("SELECT tr_token(lastupdatedate) FROM qrtsetting WHERE fieldname = 'Room'")).first() +
                                 QStringLiteral("', @lastupdateuser ='x'"),
                             true));
    OdbcFreeStatement(OdbcConnectionInfo);
    EXPECT_EQ(row("Room"), QStringLiteral("1|0|Room"));
}

TEST(QrtWeb, ReportsAreReadAsNumbersAndStoredAtOnce) {
    db().useForOdbc();
    OdbcConnectionInfo.AppGroupID = 1;
    gFacade = std::make_unique<clsTandrel>();
    // Three cases for the boxes: a stored "0", a text that is not a number, and a report without a
    // row.
    db().exec(QStringLiteral("DELETE FROM setting WHERE settingtype = 'QRTWeb';"
                             "INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                             "('QRTWeb', 'Work Order Summary', '0'), ('QRTWeb', 'PM Schedule By Cost Center', 'yes')"));
    frmQRTWeb window;
    window.Form_Load();
    EXPECT_FALSE(window.box("chkWOSummary")->isChecked());
    EXPECT_FALSE(window.box("chkPMbyCostCenter")->isChecked());  // not a number: as designed
    EXPECT_TRUE(window.box("chkEquipInv")->isChecked());        // no row: the default "1"
    // Switching the box is enough to store the value; there is no OK step.
    window.box("chkWOSummary")->setChecked(true);
    window.box("chkEquipInv")->setChecked(false);
    // The untouched report keeps its "yes", although its box shows unticked, and the report that
    // had no row now has one with 0. Sorting by the text gives the rows a fixed order to compare.
    EXPECT_EQ(db().query(QStringLiteral("SELECT settingdesc || '=' || settingvalue FROM setting WHERE settingtype = 'QRTWeb' "
                                        "ORDER BY 1")),
              (QStringList{QStringLiteral("Equipment Inventory By Cost Center=0"), QStringLiteral("PM Schedule By Cost Center=yes"),
                           QStringLiteral("Work Order Summary=1")}));
}

} // namespace
