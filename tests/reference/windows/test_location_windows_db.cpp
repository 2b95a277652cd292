// The location windows against a small site of their own, each through the
// maintenance frame and only for what it adds: the site's time zone and
// flags with the input they refuse, the minor location's flag, the
// building's minor location with its locked status and its load of a
// building that is gone, the floor's building with its code box, its
// building criterion, its move to another building and its column widths.
// Screenshots of the sites, the buildings and the floors with rows.

#include "LocationSession.h"
#include "Prompts.h"
#include "TestDatabase.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/NumberEdit.h"
#include "reference/clsFloors.h"
#include "reference/windows/frmBuilding.h"
#include "reference/windows/frmFloor.h"
#include "reference/windows/frmMajorLocation.h"
#include "reference/windows/frmMinorLoc.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// Drives the maintenance windows for sites, minor locations, buildings and floors against rows
// whose site codes match UW_, and compares what a window shows with what the database then holds.
// A test opens a window through the fixture, searches, edits and applies; the window's state timer
// is fired by hand, and the buttons are read only after such a tick. Where exact messages count
// within a longer test, the shared PromptService is cleared first. SetUp begins the session with
// the cleanup and fixture scripts and TearDown ends it, while the windows are deleted later, by
// the fixture's destructor.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }
QString one(const QString& sql) { return db().query(sql).value(0); }

// The old wing is the one inactive minor location and B3 lies in it, so B3 holds a value its list
// does not offer. Floor code 01 occurs in all three buildings and 02 only in B1, so a search for
// 02 finds one row and a search for 01 finds three.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description, timezone, shareparts) VALUES
    ('UW1', 'Upland West', -5, 1), ('UW2', 'Upland East', 0, 0);
INSERT INTO minorloc (majorlocid, minorlocid, description, active, showonqrt) VALUES
    ('UW1', 'ER', 'Emergency', 'Y', 1), ('UW1', 'ICU', 'Intensive care', 'Y', 0),
    ('UW1', 'OLD', 'Old wing', 'N', 0);
INSERT INTO building (majorlocid, buildingid, description, minorlocid) VALUES
    ('UW1', 'B1', 'Main block', 'ER'), ('UW1', 'B2', 'Clinic block', 'ICU'), ('UW1', 'B3', 'Old block', 'OLD');
INSERT INTO floor (majorlocid, buildingid, floorid, description) VALUES
    ('UW1', 'B1', '01', 'Main ground'), ('UW1', 'B1', '02', 'Main first'),
    ('UW1', 'B2', '01', 'Clinic ground'), ('UW1', 'B3', '01', 'Old ground');
)sql";

// In LIKE the underscore stands for exactly one character, so UW_ covers UW1, UW2 and a UW9, but
// not UW10. Floors go before buildings, buildings before minor locations and the site last, so
// that no row is removed while another still names it.
const char* const kCleanup = R"sql(
DELETE FROM floor WHERE majorlocid LIKE 'UW_';
DELETE FROM building WHERE majorlocid LIKE 'UW_';
DELETE FROM minorloc WHERE majorlocid LIKE 'UW_';
DELETE FROM appuserlocation WHERE majorlocid LIKE 'UW_';
DELETE FROM majorloc WHERE majorlocid LIKE 'UW_';
)sql";

class LocationWindows : public ::testing::Test {
protected:
    void SetUp() override { session_.begin(kCleanup, kFixture, QStringLiteral("UW1")); }
    void TearDown() override { session_.end(); }
    // The window joins the list before it loads, so the destructor finds it even if loading
    // throws. The tick after Form_Load brings the controls into their first state before the test
    // reads them.
    template <class W> W* open() {
        auto* w = new W();
        windows_.append(w);
        w->Form_Load();
        w->stateTimer()->tick();
        return w;
    }
    // Firing the timer by hand fixes the moment at which the buttons follow an edit, so no test
    // has to wait for it. Call it between an edit and a check of a button.
    static void tick(MaintenanceFrame* w) { w->stateTimer()->tick(); }
    // An empty code lists everything: all four floors in the floor window. After the search the
    // first row found is loaded, and the tests rely on that when they read the fields without
    // clicking a row.
    static void search(MaintenanceFrame* w, const QString& code = {}) {
        w->searchCode()->setText(code);
        w->Search();
        tick(w);
    }
    // Row 0 is the header, so cells start at row 1 and the index in the returned list is the grid
    // row minus one. A grid with nothing found gives an empty list.
    static QStringList column(const MaintenanceFrame* w, int col) {
        QStringList cells;
        for (int r = 1; r < w->grid()->rows(); ++r)
            cells << w->grid()->textMatrix(r, col);
        return cells;
    }
    static void shot(QWidget* w, const char* name) { test::LocationSession::shot(w, name, {720, 400}); }
    // Runs after TearDown. A guarded pointer reads null once its window has been destroyed, and
    // deleting null does nothing, so no window is deleted twice.
    ~LocationWindows() override {
        for (QPointer<MaintenanceFrame>& w : windows_)
            delete w.data();
    }

    test::LocationSession session_;
    // A list and not one pointer, because the column width test has two floor windows open at the
    // same time.
    QList<QPointer<MaintenanceFrame>> windows_;
};

// ---------------------------------------------------------------------------
// Sites.

TEST_F(LocationWindows, ASiteShowsAndStoresItsTimeZoneAndFlags) {
    auto* w = open<frmMajorLocation>();
    search(w, QStringLiteral("UW"));
    // UW is the start of both codes, so both sites are found; the fields below show the first of
    // them, UW1.
    EXPECT_EQ(column(w, 0), (QStringList{"UW1", "UW2"}));
    EXPECT_EQ(w->timeZone()->text(), QStringLiteral("-5"));
    EXPECT_TRUE(w->shareParts()->isChecked());
    EXPECT_FALSE(w->allowPartOrders()->isChecked());

    w->allowPartOrders()->click();
    w->timeZone()->setText(QStringLiteral("-7"));
    tick(w);
    EXPECT_TRUE(w->applyButton()->isEnabled());
    w->Apply();
    EXPECT_FALSE(w->changed()) << test::ShownMessages();
    // shareparts still reads 1 although only the zone and the other flag were edited, so Apply
    // leaves untouched values as they were. In SQL a single null would turn the whole joined text
    // into null, so the comparison also proves that all four columns are filled.
    EXPECT_EQ(one(QStringLiteral("SELECT timezone || '/' || shareparts || '/' || allowpartorders || '/' || "
                                 "lastupdateuser FROM majorloc WHERE majorlocid = 'UW1'")),
              QStringLiteral("-7/1/1/") + db().login().toLower());
}

// The time zone as a clerk types it: the whole field selected and typed
// over, a minus sign first; letters never reach the field.
TEST_F(LocationWindows, ATimeZoneTypedAtTheKeyboardIsStored) {
    auto* w = open<frmMajorLocation>();
    search(w, QStringLiteral("UW1"));
    w->timeZone()->setFocus();
    // Without the selection the keys would be inserted beside the stored -5 instead of replacing
    // it.
    w->timeZone()->selectAll();
    // Key events pass through the field's input check, which drops the x; setText would put the
    // same text in unchecked.
    QTest::keyClicks(w->timeZone(), QStringLiteral("-7x"));
    tick(w);
    EXPECT_EQ(w->timeZone()->text(), QStringLiteral("-7"));
    EXPECT_TRUE(w->applyButton()->isEnabled());
    w->Apply();
    EXPECT_FALSE(w->changed()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT timezone FROM majorloc WHERE majorlocid = 'UW1'")), QStringLiteral("-7"));
}

TEST_F(LocationWindows, ATimeZoneThatIsNoSixteenBitNumberIsRefusedAndKept) {
    // The session was begun for UW1, but this test changes UW2, so the login is given both sites.
    db().loginWorksAt({QStringLiteral("UW1"), QStringLiteral("UW2")});
    auto* w = open<frmMajorLocation>();
    search(w, QStringLiteral("UW2"));
    // The update date is read along with the zone, so that a write which leaves the zone alike can
    // be noticed too.
    const QString before = one(QStringLiteral("SELECT timezone || '/' || lastupdatedate FROM majorloc WHERE "
                                              "majorlocid = 'UW2'"));
    // 40000 lies above the upper bound, x is no number, and -32769 is one below the lower bound.
    // setText brings each of them as far as Apply, past the check that stops a typed letter.
    for (const QString& typed : {QStringLiteral("40000"), QStringLiteral("x"), QStringLiteral("-32769")}) {
        // Cleared in every round, so that the list compared below holds this round's message alone
        // and not the sum of the rounds.
        prompts().clear();
        w->timeZone()->setText(typed);
        w->Apply();
        EXPECT_EQ(test::MessageTexts(),
                  QStringList{QStringLiteral("The time zone is a whole number from -32768 to 32767.")});
        EXPECT_EQ(w->timeZone()->text(), typed);
        EXPECT_TRUE(w->changed());
        EXPECT_EQ(w->mode(), MaintenanceFrame::Shown);
    }
    EXPECT_EQ(one(QStringLiteral("SELECT timezone || '/' || lastupdatedate FROM majorloc WHERE majorlocid = 'UW2'")),
              before);
    // The bounds themselves are taken.
    prompts().clear();
    // 32767 is the largest signed sixteen-bit number. It is stored straight after three refusals
    // in the same window, so a refusal leaves the record usable.
    w->timeZone()->setText(QStringLiteral("32767"));
    w->Apply();
    EXPECT_FALSE(w->changed()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT timezone FROM majorloc WHERE majorlocid = 'UW2'")), QStringLiteral("32767"));
}

TEST_F(LocationWindows, ANewSiteFromAClerkIsRefusedByTheDatabaseAndStaysTyped) {
    auto* w = open<frmMajorLocation>();
    w->New();
    tick(w);
    w->codeField()->setText(QStringLiteral("UW9"));
    w->descField()->setText(QStringLiteral("Upland North"));
    w->timeZone()->setText(QStringLiteral("2"));
    tick(w);
    w->Apply();
    // The window stays in Adding with its change after the refused insert, so the clerk can
    // correct the entry or cancel it.
    EXPECT_EQ(w->mode(), MaintenanceFrame::Adding);
    EXPECT_TRUE(w->changed());
    // An assertion that ends the test, because at(0) below needs a first element.
    ASSERT_EQ(test::MessageTexts().size(), 1);
    EXPECT_TRUE(test::MessageTexts().at(0).startsWith(QStringLiteral("A new site is added by the security "
                                                                     "administrator.")))
        << test::ShownMessages();
    EXPECT_EQ(w->codeField()->text(), QStringLiteral("UW9"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM majorloc WHERE majorlocid = 'UW9'")), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Minor locations.

TEST_F(LocationWindows, AMinorLocationsFlagAloneIsAChangeAndBadCodesAreRefused) {
    auto* w = open<frmMinorLoc>();
    search(w, QStringLiteral("ICU"));
    EXPECT_FALSE(w->showOnQrt()->isChecked());
    // The flag is the only thing edited, so Apply can become enabled only if the check box counts
    // as a change by itself.
    w->showOnQrt()->click();
    tick(w);
    EXPECT_TRUE(w->applyButton()->isEnabled());
    w->Apply();
    EXPECT_FALSE(w->changed()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT showonqrt FROM minorloc WHERE majorlocid = 'UW1' AND minorlocid = 'ICU'")),
              QStringLiteral("1"));

    // A code holding a pattern character, and one that is taken: the
    // database says why, what was typed stays, nothing is stored.
    for (const auto& [code, says] : {std::pair{QStringLiteral("E%R"), QStringLiteral("may not hold")},
                                     std::pair{QStringLiteral("er"), QStringLiteral("exists already")}}) {
        prompts().clear();
        w->New();
        tick(w);
        // The percent sign is a wildcard of LIKE. The second code, er, differs from the stored ER
        // in case alone, so its refusal shows that codes are compared without regard to case.
        w->codeField()->setText(code);
        w->descField()->setText(QStringLiteral("Typed"));
        tick(w);
        w->Apply();
        ASSERT_EQ(test::MessageTexts().size(), 1) << code.toStdString();
        EXPECT_TRUE(test::MessageTexts().at(0).contains(says)) << test::ShownMessages();
        EXPECT_EQ(w->mode(), MaintenanceFrame::Adding);
        EXPECT_EQ(w->codeField()->text(), code);
        // Cancel gives up the typed minor location, so that the next round can start again with
        // New.
        w->Cancel();
        tick(w);
    }
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM minorloc WHERE majorlocid = 'UW1'")), QStringLiteral("3"));
}

// ---------------------------------------------------------------------------
// Buildings.

TEST_F(LocationWindows, ABuildingKeepsAMinorLocationTheListNoLongerOffers) {
    auto* w = open<frmBuilding>();
    // Only the active minor locations are offered.
    EXPECT_EQ(w->minorLocation()->listCount(), 2);
    // With no building loaded the minor location is disabled, while the status list is enabled but
    // locked. Loading B3 below enables the one and unlocks the other.
    EXPECT_FALSE(w->minorLocation()->isEnabled());
    EXPECT_TRUE(w->statusList()->isEnabled());
    EXPECT_TRUE(w->statusList()->locked());
    search(w, QStringLiteral("B3"));
    EXPECT_FALSE(w->statusList()->locked());
    EXPECT_TRUE(w->minorLocation()->isEnabled());
    // B3 names OLD, which is not among the two entries, so the box shows this text in place of a
    // description. Applying a new description must still write OLD back and not an empty minor
    // location.
    EXPECT_EQ(w->minorLocation()->text(), QStringLiteral("(no longer in the list)"));
    w->descField()->setText(QStringLiteral("Old block renamed"));
    tick(w);
    w->Apply();
    EXPECT_FALSE(w->changed()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT description || '/' || minorlocid FROM building WHERE majorlocid = 'UW1' AND "
                                 "buildingid = 'B3'")),
              QStringLiteral("Old block renamed/OLD"));

    // Another minor location chosen is stored.
    search(w, QStringLiteral("B2"));
    w->minorLocation()->openDropDown();
    w->minorLocation()->closeDropDown();
    // Entry 0 is ER, and B2 starts with ICU, so the stored value has to change. The index is set
    // from code, which is why SetFormDirty follows by hand.
    w->minorLocation()->setListIndex(0);
    w->SetFormDirty();
    w->Apply();
    EXPECT_EQ(one(QStringLiteral("SELECT minorlocid FROM building WHERE majorlocid = 'UW1' AND buildingid = 'B2'")),
              QStringLiteral("ER"));
}

TEST_F(LocationWindows, ABuildingGoneMeanwhileLoadsNothingAndLeavesNothingToApplyOrDelete) {
    // GONE gets no floors, so the DELETE further down is not held up by rows that belong to it.
    db().exec(QStringLiteral("INSERT INTO building (majorlocid, buildingid, description) VALUES ('UW1', 'GONE', 'x')"));
    auto* w = open<frmBuilding>();
    search(w);
    // The column list leaves out the header, hence the plus one. If GONE is missing, indexOf gives
    // -1 and the sum is 0, which the assertion below stops.
    const int gone = int(column(w, 0).indexOf(QStringLiteral("GONE"))) + 1;
    ASSERT_GT(gone, 0);
    // The row is deleted after the list was read, so the grid still offers GONE and the click asks
    // for a record that no longer exists.
    db().exec(QStringLiteral("DELETE FROM building WHERE majorlocid = 'UW1' AND buildingid = 'GONE'"));
    prompts().clear();
    w->grid()->setRow(gone);
    w->grid()->click();
    tick(w);
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Error detected.  No record loaded.")});
    EXPECT_FALSE(w->applyButton()->isEnabled());
    EXPECT_FALSE(w->deleteButton()->isEnabled());
    // Null, and not the building that was loaded before the click, so Apply and Delete have no
    // record to act on.
    EXPECT_EQ(w->record(), nullptr);
    // The list stays open: another building loads.
    w->grid()->setRow(1);
    w->grid()->click();
    tick(w);
    EXPECT_EQ(w->mode(), MaintenanceFrame::Shown);
    EXPECT_EQ(w->codeField()->text(), column(w, 0).at(0));
}

TEST_F(LocationWindows, ABuildingWithFloorsIsNotDeletedAndStaysShown) {
    auto* w = open<frmBuilding>();
    search(w, QStringLiteral("B1"));
    // Queued beforehand, because Delete asks its question and takes the answer while it runs.
    prompts().queueAnswer(MsgResult::Yes);
    w->Delete();
    tick(w);
    EXPECT_EQ(w->mode(), MaintenanceFrame::Shown);
    // The question can be among the messages as well, so the refusal is looked for in all of them
    // joined together.
    EXPECT_TRUE(test::MessageTexts().join(' ').contains(QStringLiteral("floors still belong to it")))
        << test::ShownMessages();
    EXPECT_EQ(w->codeField()->text(), QStringLiteral("B1"));
    // Still loaded: a change is applied.
    w->descField()->setText(QStringLiteral("Main block, renamed"));
    tick(w);
    w->Apply();
    EXPECT_FALSE(w->changed()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM building WHERE majorlocid = 'UW1' AND buildingid = 'B1'")),
              QStringLiteral("Main block, renamed"));
    search(w);
    shot(w, "location-building");
}

// ---------------------------------------------------------------------------
// Floors.

TEST_F(LocationWindows, AFloorsBuildingCriterionNarrowsTheListAndClearWidensIt) {
    auto* w = open<frmFloor>();
    CodeCombo* criterion = w->buildingCriterion();
    ASSERT_NE(criterion, nullptr);
    EXPECT_EQ(criterion->objectName(), QStringLiteral("cboSelBuildingID"));
    EXPECT_EQ(w->criterionClear(0)->objectName(), QStringLiteral("cmdSelBClear"));
    search(w);
    // Hidden column 3 holds the building's code, which tells apart the three floors with code 01;
    // column 2 shows the building's description.
    EXPECT_EQ(column(w, 3), (QStringList{"B1", "B1", "B2", "B3"}));
    EXPECT_TRUE(w->grid()->colHidden(3));
    EXPECT_EQ(column(w, 2).at(0), QStringLiteral("Main block"));

    criterion->openDropDown();
    criterion->closeDropDown();
    SelectBuildingComboByCode(*criterion, QStringLiteral("B2"));
    search(w);
    // B2 has one floor, so four rows shrink to one. The floors 01 of B1 and B3 have the same code
    // and are kept out by the building alone.
    EXPECT_EQ(column(w, 0), QStringList{QStringLiteral("01")});
    EXPECT_EQ(column(w, 3), QStringList{QStringLiteral("B2")});
    w->criterionClear(0)->click();
    search(w);
    EXPECT_EQ(column(w, 0).size(), 4);
}

TEST_F(LocationWindows, AFloorMovedToAnotherBuildingKeepsItsRowAndItsCodeBoxFollows) {
    auto* w = open<frmFloor>();
    search(w, QStringLiteral("02"));
    ASSERT_EQ(column(w, 3), QStringList{QStringLiteral("B1")});
    EXPECT_EQ(w->buildingCode()->text(), QStringLiteral("B1"));
    EXPECT_TRUE(w->buildingCode()->isReadOnly());
    EXPECT_FALSE(w->changed());

    // Opening the list refills it and changes nothing.
    w->building()->openDropDown();
    w->building()->closeDropDown();
    tick(w);
    EXPECT_FALSE(w->changed());
    SelectBuildingComboByCode(*w->building(), QStringLiteral("B2"));
    // The choice was set from code, so the edit is reported by hand. The code box reads B2
    // directly afterwards, without a tick.
    w->SetFormDirty();
    EXPECT_EQ(w->buildingCode()->text(), QStringLiteral("B2"));
    w->Apply();
    EXPECT_FALSE(w->changed()) << test::ShownMessages();
    // B1/02 has become B2/02 and there are still four rows, so the move changed the floor itself
    // and left no copy behind in B1.
    EXPECT_EQ(db().query(QStringLiteral("SELECT buildingid || '/' || floorid FROM floor WHERE majorlocid = 'UW1' "
                                        "ORDER BY 1")),
              (QStringList{"B1/01", "B2/01", "B2/02", "B3/01"}));
    // The row names the new building; loading it again finds the same floor.
    EXPECT_EQ(column(w, 3), QStringList{QStringLiteral("B2")});
    EXPECT_EQ(column(w, 2), QStringList{QStringLiteral("Clinic block")});
    search(w, QStringLiteral("02"));
    EXPECT_EQ(w->record()->BuildingID, QStringLiteral("B2"));
    EXPECT_EQ(w->descField()->text(), QStringLiteral("Main first"));

    // Moving it where a floor of its code is is refused; it stays as typed.
    prompts().clear();
    SelectBuildingComboByCode(*w->building(), QStringLiteral("B1"));
    search(w, QStringLiteral("01"));
    // In the order of the buildings, row 2 is Clinic ground in B2. Moving it to B1 would meet Main
    // ground, which has code 01 there already.
    w->grid()->setRow(2);
    w->grid()->click();
    tick(w);
    SelectBuildingComboByCode(*w->building(), QStringLiteral("B1"));
    w->SetFormDirty();
    w->Apply();
    EXPECT_TRUE(w->changed());
    EXPECT_TRUE(test::MessageTexts().join(' ').contains(QStringLiteral("has a floor 01"))) << test::ShownMessages();
    EXPECT_EQ(w->buildingCode()->text(), QStringLiteral("B1"));
    w->Cancel();
    EXPECT_FALSE(w->changed());
    // Index 1 of the column list is grid row 2, the row that was clicked, so Cancel brings back
    // the stored building B2.
    EXPECT_EQ(w->buildingCode()->text(), column(w, 3).at(1));
}

TEST_F(LocationWindows, FloorColumnWidthsAreWrittenAndReadBack) {
    auto* w = open<frmFloor>();
    search(w);
    w->grid()->setColWidth(1, 2500);
    // No mouse drags the column border here, so the notice that makes the window save its widths
    // is given by hand.
    w->grid()->afterUserResize(-1, 1);
    const QString section = QStringLiteral("frmFloor-vsfSearchList");
    EXPECT_EQ(ReadIni(section, QStringLiteral("COL_1"), gUserIni), QStringLiteral("2500"));
    // Column 3 is hidden and was not resized, yet its width is written too: one resize saves more
    // than the column it concerns.
    EXPECT_EQ(ReadIni(section, QStringLiteral("COL_3"), gUserIni), QString::number(w->grid()->colWidth(3)));
    auto* again = open<frmFloor>();
    search(again);
    // Nothing set this width on the second window's grid, so 2500 can only have come from the ini
    // file.
    EXPECT_EQ(again->grid()->colWidth(1), 2500);
    shot(again, "location-floor");
}

TEST_F(LocationWindows, Screenshots) {
    // Only the site window is pictured here; the building and floor windows are pictured at the
    // end of tests of their own.
    auto* w = open<frmMajorLocation>();
    search(w, QStringLiteral("UW"));
    shot(w, "location-major");
}

} // namespace
