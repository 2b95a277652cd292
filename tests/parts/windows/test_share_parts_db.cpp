// The share window against the real database, offscreen: the user's other
// locations with their checks and the header that turns them around, the
// status texts, the copies to a new and an existing location as a table of
// fields, a location that refuses the part (one outside the user's
// locations) keeping the window open with the outcome of each, a source
// that cannot be found or read; and the window's screenshot.

#include "PartVendorsFixture.h"

#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "parts/windows/frmShareParts.h"
#include "shell/clsAppUser.h"

#include <QProgressBar>
#include <QTest>

using namespace tandrel;
using namespace tandrel::test;

namespace {

// The window reads the user's locations as the program gives them: through
// the user record.
class ShareParts : public PartVendors {
protected:
    void SetUp() override {
        PartVendors::SetUp();
        SetSelectedLocationsLoader([]() -> std::optional<QStringList> {
            clsAppUser user;
            user.AppUserID = OdbcConnectionInfo.AppUserID;
            if (!user.LoadSelectedLocations(true, false))
                return std::nullopt;
            return user.SelectedLocations;
        });
    }
    void TearDown() override {
        SetSelectedLocationsLoader({});
        PartVendors::TearDown();
    }
};

// ---------------------------------------------------------------------------
// Sharing.

QStringList rowsOf(const frmShareParts& w) {
    QStringList rows;
    for (int r = 1; r < w.flxList()->rows(); ++r)
        rows << QStringList{w.flxList()->cellChecked(r, 0) ? QStringLiteral("x") : QStringLiteral(" "),
                            w.flxList()->textMatrix(r, 1), w.flxList()->textMatrix(r, 2)}
                    .join(QLatin1Char('|'));
    return rows;
}

void check(frmShareParts& w, int row) {
    w.flxList()->setCellChecked(row, 0, !w.flxList()->cellChecked(row, 0));
    emit w.flxList()->afterEdit(row, 0);
}

TEST_F(ShareParts, TheShareWindowListsTheUsersOtherLocationsAndItsHeaderTurnsEveryCheckAround) {
    frmShareParts w;
    w.setPartNo(QStringLiteral("A-100"));
    w.FillShareGrid();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Share Parts"));
    EXPECT_EQ(w.flxList()->formatString(), QStringLiteral("^ |<Code|<Location Name"));
    EXPECT_EQ(rowsOf(w), QStringList({QStringLiteral(" |EAST|Eastgate Clinic"), QStringLiteral(" |NORTH|Northfield")}));
    EXPECT_FALSE(w.tlbDetails()->isButtonEnabled(QStringLiteral("save")));
    check(w, 2);
    EXPECT_TRUE(w.tlbDetails()->isButtonEnabled(QStringLiteral("save")));
    w.GridClicked(0, 0);
    EXPECT_EQ(rowsOf(w), QStringList({QStringLiteral("x|EAST|Eastgate Clinic"), QStringLiteral(" |NORTH|Northfield")}));
    w.GridClicked(0, 0);
    w.GridClicked(0, 0);
    w.GridClicked(1, 0);
    EXPECT_EQ(rowsOf(w), QStringList({QStringLiteral("x|EAST|Eastgate Clinic"), QStringLiteral(" |NORTH|Northfield")}))
        << "only the check column's header inverts";
    check(w, 1);
    EXPECT_FALSE(w.tlbDetails()->isButtonEnabled(QStringLiteral("save")));
    check(w, 1);
    w.ShareCommand(QStringLiteral("refresh"));
    EXPECT_EQ(rowsOf(w).join(QLatin1Char(',')).count(QLatin1Char('x')), 0);
    EXPECT_FALSE(w.tlbDetails()->isButtonEnabled(QStringLiteral("save")));

    // A user whose only location is the current one has nothing to check.
    db().loginWorksAt({QStringLiteral("MAIN")});
    w.FillShareGrid();
    EXPECT_TRUE(rowsOf(w).isEmpty());
    EXPECT_FALSE(w.ShareSelectedLocations());
}

// The fields of a copy, at a location that did not keep the part and at one
// that did, after one save to both.
TEST_F(ShareParts, ThePartIsAddedWhereItIsNotKeptAndWrittenOverWhereItIs) {
    frmShareParts w;
    w.setPartNo(QStringLiteral("A-100"));
    w.FillShareGrid();
    w.GridClicked(0, 0);
    shoot(w, "frmShareParts.png");
    ASSERT_TRUE(w.ShareSelectedLocations()) << test::ShownMessages();
    EXPECT_EQ(w.statusTexts(),
              QStringList({QStringLiteral("Saving record (1 of 2)"), QStringLiteral("Saving record (2 of 2)")}));
    EXPECT_EQ(w.pbShare()->value(), 0);
    EXPECT_EQ(w.sbList()->panelText(QStringLiteral("status")), QString());
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("Part A-100 was copied to every location checked.")))
        << test::ShownMessages();
    EXPECT_TRUE(messages().last().contains(QStringLiteral("EAST: updated\nNORTH: added")));

    const struct {
        const char* column;
        const char* added;   // at NORTH
        const char* updated; // at EAST
    } fields[] = {
        {"description", "Air filter 20x20", "Air filter 20x20"},
        {"altpartno1", "AF-20", "AF-20"},
        {"altpartno2", "X1", "X1"},
        {"manufacturerno", "17", "17"},
        {"keyword", "filter", "filter"},
        {"active", "Y", "Y"},
        {"cost", "3.2500", "3.2500"},
        {"avgcost", "2.5000", "2.5000"},
        {"reorderqty", "4", "4"},
        {"qtyonhand", "0", "7"},
        {"location1", "-", "E1"},
        {"location2", "-", "E2"},
        {"location3", "-", "E3"},
        {"workgroupid", "-", "ELEC"},
        {"vendorno", "-", "302"},
        {"disposable", "0", "0"},
    };
    for (const auto& f : fields) {
        for (const auto& [site, expected] : {std::pair{"NORTH", f.added}, std::pair{"EAST", f.updated}}) {
            EXPECT_EQ(one(QStringLiteral("SELECT coalesce(%1::text, '-') FROM parts WHERE majorlocid = '%2' AND "
                                         "partno = 'A-100'")
                              .arg(QLatin1String(f.column), QLatin1String(site))),
                      QLatin1String(expected))
                << f.column << " at " << site;
        }
    }
    EXPECT_EQ(stock(), QStringLiteral("10|2.5000")) << "the source stays as it is";
}

// A location outside the user's own is refused by the database, however it
// came into the list; the others are copied, and the window stays open with
// the outcome of each.
TEST_F(ShareParts, ALocationThatRefusesThePartKeepsTheWindowOpenWithTheOutcomeOfEach) {
    SetSelectedLocationsLoader([]() -> std::optional<QStringList> {
        return QStringList{QStringLiteral("MAIN\tSaint Brigid General\t1"), QStringLiteral("FAR\tFar Hills\t0"),
                           QStringLiteral("NORTH\tNorthfield\t0")};
    });
    frmShareParts w;
    w.setPartNo(QStringLiteral("A-100"));
    w.FillShareGrid();
    w.GridClicked(0, 0);
    EXPECT_FALSE(w.ShareSelectedLocations());
    ASSERT_EQ(w.outcomes().size(), 2);
    EXPECT_EQ(w.outcomes()[0].kind, frmShareParts::Outcome::Failed);
    EXPECT_EQ(w.outcomes()[1].kind, frmShareParts::Outcome::Added);
    EXPECT_TRUE(messages().filter(QStringLiteral("[ Error 50005 ]")).size() == 1) << test::ShownMessages();
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("Part A-100 was not copied to 1 of the 2 locations")))
        << test::ShownMessages();
    EXPECT_TRUE(messages().last().contains(QStringLiteral("FAR: not copied (")));
    EXPECT_TRUE(messages().last().contains(QStringLiteral("NORTH: added")));
    EXPECT_EQ(one("SELECT count(*) FROM parts WHERE majorlocid = 'FAR'"), QStringLiteral("0"));
    EXPECT_EQ(one("SELECT count(*) FROM parts WHERE majorlocid = 'NORTH'"), QStringLiteral("1"));
}

// The part is gone from the current location, or cannot be read: nothing is
// copied and the window stays open.
TEST_F(ShareParts, ASourceThatCannotBeFoundOrReadCopiesNothingAndKeepsTheWindowOpen) {
    frmShareParts w;
    w.setPartNo(QStringLiteral("NONE"));
    w.FillShareGrid();
    w.GridClicked(0, 0);
    EXPECT_FALSE(w.ShareSelectedLocations());
    EXPECT_TRUE(w.outcomes().isEmpty());
    db().exec(QStringLiteral("REVOKE EXECUTE ON FUNCTION retparts FROM tandrel_user"));
    w.setPartNo(QStringLiteral("A-100"));
    prompts().clear();
    EXPECT_FALSE(w.ShareSelectedLocations());
    db().exec(QStringLiteral("GRANT EXECUTE ON FUNCTION retparts TO tandrel_user"));
    EXPECT_FALSE(messages().isEmpty()) << "the failed read is shown";
    EXPECT_EQ(one("SELECT count(*) FROM parts WHERE partno = 'A-100'"), QStringLiteral("2"));
}

// F3 saves only while Save is offered; F6 refreshes, F12 closes unsaved.
TEST_F(ShareParts, TheFunctionKeysRunTheirCommands) {
    frmShareParts w;
    w.setPartNo(QStringLiteral("A-100"));
    w.FillShareGrid();
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(w.outcomes().isEmpty());
    EXPECT_EQ(w.result(), 0);
    w.GridClicked(0, 0);
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_FALSE(w.tlbDetails()->isButtonEnabled(QStringLiteral("save"))) << "the checks are gone";
    w.GridClicked(0, 0);
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(w.result(), int(QDialog::Rejected));
    EXPECT_EQ(one("SELECT count(*) FROM parts WHERE partno = 'A-100'"), QStringLiteral("2")) << "nothing saved";
}

} // namespace
