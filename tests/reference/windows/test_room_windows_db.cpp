// The room window and the room type dialog against a small site of their
// own. The room window through the maintenance frame and only for what it
// adds: its building and floor criteria, its building that refills its
// floor, an added room's row, its refusals with what was typed kept, its
// column widths and its "..." that opens the room types. The room type
// dialog's modes and control tables as a table of cases, its list read
// again after a delete and a type in use that stays. The location picker's
// lists, its cascade, Select and Cancel. Screenshots "Room", "Room Type"
// and "Location" with floors listed.

#include "LocationSession.h"
#include "ModalScript.h"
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
#include "reference/windows/frmLocation.h"
#include "reference/windows/frmRoom.h"
#include "reference/windows/frmRoomType.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// Drives the room window, the room type dialog and the location picker against one small site,
// UR1, and compares controls, messages and stored rows step by step. RoomWindows begins and ends
// the session and keeps a single room window; the room type and picker fixtures inherit that
// session and create their dialogs on the stack. The state timer is fired by hand so that modes
// and buttons are current when read. Answers to questions are queued in PromptService before the
// call that asks. A room is identified by building, floor and room code together, since its code
// may occur on several floors.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }
QString one(const QString& sql) { return db().query(sql).value(0); }

// Compared with the whole list of messages after a delete that succeeds, so such a delete has to
// ask exactly this and say nothing more.
const QString kDeleteQuestion = QStringLiteral("Do you wish to delete the current record?");

// Rooms go first, because they name a floor, a cost centre and a room type; the site goes last.
// Room types carry no site and are found by their description, so a type made in a test must begin
// with UR and a blank or it would be left behind.
const char* const kCleanup = R"sql(
DELETE FROM room WHERE majorlocid LIKE 'UR_';
DELETE FROM roomtype WHERE description LIKE 'UR %';
DELETE FROM costcenter WHERE majorlocid LIKE 'UR_';
DELETE FROM floor WHERE majorlocid LIKE 'UR_';
DELETE FROM building WHERE majorlocid LIKE 'UR_';
DELETE FROM appuserlocation WHERE majorlocid LIKE 'UR_';
DELETE FROM majorloc WHERE majorlocid LIKE 'UR_';
)sql";

// Floor 02 of B2 has no room, which leaves it free for the moves, the added room and the picker's
// empty list. R2 has neither cost centre nor room type and shows whether lists keep a room with
// nulls. The 120.5 of R1 tells the stored number from the shown one, 120.50.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description, timezone) VALUES ('UR1', 'Upland Rooms', 0);
INSERT INTO building (majorlocid, buildingid, description) VALUES
    ('UR1', 'B1', 'Main block'), ('UR1', 'B2', 'Clinic block');
INSERT INTO floor (majorlocid, buildingid, floorid, description) VALUES
    ('UR1', 'B1', '01', 'Main ground'), ('UR1', 'B1', '02', 'Main first'),
    ('UR1', 'B2', '01', 'Clinic ground'), ('UR1', 'B2', '02', 'Clinic first');
INSERT INTO costcenter (majorlocid, costcenterid, description) VALUES
    ('UR1', 'CC1', 'Nursing'), ('UR1', 'CC2', 'Radiology');
INSERT INTO roomtype (roomtypeid, description) VALUES (701, 'UR Ward'), (702, 'UR Office');
INSERT INTO room (majorlocid, buildingid, floorid, roomid, description, costcenterid, sqft, roomtypeid) VALUES
    ('UR1', 'B1', '01', 'R1', 'Ward one', 'CC1', 120.5, 701),
    ('UR1', 'B1', '02', 'R2', 'Store', NULL, 0, NULL),
    ('UR1', 'B2', '01', 'R3', 'Office', 'CC2', 40, 702);
)sql";

class RoomWindows : public ::testing::Test {
protected:
    void SetUp() override { session_.begin(kCleanup, kFixture, QStringLiteral("UR1")); }
    void TearDown() override { session_.end(); }
    // The dialog tests open no room window; the pointer is then null, and deleting null does
    // nothing.
    ~RoomWindows() override { delete window_.data(); }

    // Only one room window exists at a time: a further call destroys the earlier one, so a pointer
    // from the earlier call must not be used again. window_ is set before the tick, which works on
    // it.
    frmRoom* open() {
        delete window_.data();
        window_ = new frmRoom();
        window_->Form_Load();
        tick();
        return window_;
    }
    // Needs open() first, as do search, column and clickRow, which all work on the window it made.
    void tick() { window_->stateTimer()->tick(); }
    // After the tick the first room found is loaded, so a test that searches for R1 can read its
    // fields at once.
    void search(const QString& code = {}) {
        window_->searchCode()->setText(code);
        window_->Search();
        tick();
    }
    // Starts below the header, so the first element belongs to grid row 1.
    QStringList column(int col) const {
        QStringList cells;
        for (int r = 1; r < window_->grid()->rows(); ++r)
            cells << window_->grid()->textMatrix(r, col);
        return cells;
    }
    int rowOf(const QString& code) const { return int(column(0).indexOf(code)) + 1; }
    // click takes no row and works on the current one, so the row has to be set first.
    void clickRow(int row) {
        window_->grid()->setRow(row);
        window_->grid()->click();
        tick();
    }
    // The user opens the list and chooses the row of the code.
    static void choose(CodeCombo* combo, const std::function<void(CodeCombo&, const QString&)>& select,
                       const QString& code) {
        combo->openDropDown();
        combo->closeDropDown();
        select(*combo, code);
        // The choice was made from code, so the signal of a user's pick is sent by hand. The index
        // is read after select has run and therefore names the row just chosen, not the one
        // before.
        emit combo->picked(combo->listIndex());
    }
    // R1 of the fixture gives B1/01/CC1/120.5/701/Ward one. coalesce puts a dash for a missing
    // cost centre or type, because one null would turn the whole text into null. Only the first
    // row is returned, so with two rooms of one code the lower building wins.
    static QString roomRow(const QString& room) {
        return one(QStringLiteral("SELECT buildingid || '/' || floorid || '/' || coalesce(costcenterid, '-') || '/' || "
                                  "sqft || '/' || coalesce(roomtypeid::text, '-') || '/' || description FROM room "
                                  "WHERE majorlocid = 'UR1' AND roomid = '%1' ORDER BY 1")
                       .arg(room));
    }
    static void shot(QWidget* w, const char* name, QSize size = {900, 440}) {
        test::LocationSession::shot(w, name, size);
    }

    test::LocationSession session_;
    QPointer<frmRoom> window_;
};

// ---------------------------------------------------------------------------
// Rooms.

TEST_F(RoomWindows, RoomsAreListedWithTheirFloorAndBuildingAndNarrowedByTheCriteria) {
    frmRoom* w = open();
    EXPECT_EQ(w->buildingCriterion()->objectName(), QStringLiteral("cboSelBuilding"));
    EXPECT_EQ(w->floorCriterion()->objectName(), QStringLiteral("cboSelFloor"));
    // Index 0 clears the building and index 1 the floor, as the steps further down show; the
    // object names are no guide to that.
    EXPECT_EQ(w->criterionClear(0)->objectName(), QStringLiteral("cmdSelWorkGroupClear"));
    EXPECT_EQ(w->criterionClear(1)->objectName(), QStringLiteral("cmdSelFloorClear"));

    // No criterion (sent as Null) and the cost centre's "%": every room,
    // the one without a cost centre too.
    search();
    EXPECT_EQ(column(0), (QStringList{"R1", "R2", "R3"}));
    EXPECT_EQ(column(2), (QStringList{"Main ground", "Main first", "Clinic ground"}));
    EXPECT_EQ(column(3), (QStringList{"Main block", "Main block", "Clinic block"}));
    // Columns 4 and 5 hold the codes behind the names in columns 2 and 3. Both are needed to tell
    // rooms apart, since floor 01 exists in B1 and in B2.
    EXPECT_EQ(column(4), (QStringList{"01", "02", "01"}));
    EXPECT_EQ(column(5), (QStringList{"B1", "B1", "B2"}));
    EXPECT_TRUE(w->grid()->colHidden(4));
    EXPECT_TRUE(w->grid()->colHidden(5));

    // A building: its floors are offered, its rooms listed.
    EXPECT_EQ(w->floorCriterion()->listCount(), 0);
    w->buildingCriterion()->openDropDown();
    w->buildingCriterion()->closeDropDown();
    SelectBuildingComboByCode(*w->buildingCriterion(), QStringLiteral("B1"));
    // Two and not four: the floors of B2 are left out, and before a building was chosen there were
    // none at all.
    EXPECT_EQ(w->floorCriterion()->listCount(), 2);
    search();
    EXPECT_EQ(column(0), (QStringList{"R1", "R2"}));
    SelectFloorComboByCode(*w->floorCriterion(), QStringLiteral("02"));
    search();
    EXPECT_EQ(column(0), QStringList{QStringLiteral("R2")});

    // The floor's Clear widens to the building, the building's to the site
    // and leaves no floor to choose.
    w->criterionClear(1)->click();
    search();
    EXPECT_EQ(column(0), (QStringList{"R1", "R2"}));
    // A floor is chosen again so that clearing the building has one to take away. Were floor 01
    // still in force, the last search would find R1 and R3 only, not all three rooms.
    SelectFloorComboByCode(*w->floorCriterion(), QStringLiteral("01"));
    w->criterionClear(0)->click();
    EXPECT_EQ(w->floorCriterion()->listCount(), 0);
    search();
    EXPECT_EQ(column(0).size(), 3);
}

TEST_F(RoomWindows, ARoomShowsItsCodesAndAnotherBuildingEmptiesAndRefillsTheFloor) {
    frmRoom* w = open();
    search(QStringLiteral("R1"));
    EXPECT_EQ(GetBuildingComboCode(*w->building()), QStringLiteral("B1"));
    EXPECT_EQ(GetFloorComboCode(*w->floor()), QStringLiteral("01"));
    // The list holds both floors of B1 and not just the room's own, so another floor can be chosen
    // without touching the building.
    EXPECT_EQ(w->floor()->listCount(), 2);
    EXPECT_EQ(GetCostCenterComboCode(*w->costCenter()), QStringLiteral("CC1"));
    EXPECT_EQ(w->roomType()->value(), QStringLiteral("701"));
    EXPECT_EQ(w->sqft()->text(), QStringLiteral("120.50"));
    // Loading fills the boxes from code, and that must not count as an edit.
    EXPECT_FALSE(w->changed());

    choose(w->building(), SelectBuildingComboByCode, QStringLiteral("B2"));
    EXPECT_TRUE(w->changed());
    // B2 has a floor 01 too, but it is another floor than the room's, so the box does not carry
    // the code over: -1 means that no entry is chosen.
    EXPECT_EQ(w->floor()->listIndex(), -1);
    ASSERT_EQ(w->floor()->listCount(), 2);
    SelectFloorComboByCode(*w->floor(), QStringLiteral("02"));
    EXPECT_EQ(GetFloorComboCode(*w->floor()), QStringLiteral("02"));
    w->Apply();
    EXPECT_FALSE(w->changed()) << test::ShownMessages();
    // Only building and floor differ from the row before. The square feet, shown as 120.50, are
    // stored as 120.5 again.
    EXPECT_EQ(roomRow(QStringLiteral("R1")), QStringLiteral("B2/02/CC1/120.5/701/Ward one"));
    // The row names the new floor and building, with their names.
    EXPECT_EQ(column(2), QStringList{QStringLiteral("Clinic first")});
    EXPECT_EQ(column(3), QStringList{QStringLiteral("Clinic block")});
    EXPECT_EQ(column(4), QStringList{QStringLiteral("02")});
    EXPECT_EQ(column(5), QStringList{QStringLiteral("B2")});
    // The key joins room, floor and building in that order and follows the move, so the record now
    // stands for the room in its new place.
    EXPECT_EQ(w->record()->Key(), QStringLiteral("R1|02|B2"));
}

TEST_F(RoomWindows, AnAddedRoomsRowLoadsTheSameRoomAgain) {
    frmRoom* w = open();
    search();
    w->New();
    tick();
    EXPECT_EQ(w->mode(), MaintenanceFrame::Adding);
    // R1 is taken on floor 01 of B1 only. On floor 02 of B2 the same code makes a different room,
    // so the database has to accept it.
    w->codeField()->setText(QStringLiteral("R1"));
    w->descField()->setText(QStringLiteral("Second ward one"));
    choose(w->building(), SelectBuildingComboByCode, QStringLiteral("B2"));
    SelectFloorComboByCode(*w->floor(), QStringLiteral("02"));
    choose(w->costCenter(), SelectCostCenterComboByCode, QStringLiteral("CC2"));
    w->roomType()->setValue(QStringLiteral("702"));
    w->sqft()->setText(QStringLiteral("12.5"));
    tick();
    w->Apply();
    EXPECT_EQ(w->mode(), MaintenanceFrame::Shown) << test::ShownMessages();
    EXPECT_FALSE(w->changed());
    // Both rooms of code R1 in one text, in building order: the old one is unchanged and the new
    // one stands beside it.
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(buildingid || '/' || floorid || '/' || description, ', ' ORDER BY "
                                 "buildingid) FROM room WHERE majorlocid = 'UR1' AND roomid = 'R1'")),
              QStringLiteral("B1/01/Ward one, B2/02/Second ward one"));

    // Two rows of code R1: the new one names its own floor and building.
    QList<int> rows;
    for (int r = 1; r < w->grid()->rows(); ++r)
        if (w->grid()->textMatrix(r, 0) == QLatin1String("R1"))
            rows << r;
    // Ends the test unless there are exactly two rows, because rows[0] and rows[1] are read next.
    ASSERT_EQ(rows.size(), 2);
    // The place of the new row is not assumed; the building code in column 5 tells which of the
    // two it is.
    const int added = w->grid()->textMatrix(rows[0], 5) == QLatin1String("B2") ? rows[0] : rows[1];
    const int other = added == rows[0] ? rows[1] : rows[0];
    EXPECT_EQ(w->grid()->textMatrix(added, 2), QStringLiteral("Clinic first"));
    EXPECT_EQ(w->grid()->textMatrix(added, 4), QStringLiteral("02"));

    // The older R1 is loaded first, so the click on the added row has to load that room anew and
    // cannot pass on values left in the fields from adding it.
    clickRow(other);
    EXPECT_EQ(w->descField()->text(), QStringLiteral("Ward one"));
    clickRow(added);
    EXPECT_EQ(w->mode(), MaintenanceFrame::Shown);
    EXPECT_EQ(w->descField()->text(), QStringLiteral("Second ward one"));
    EXPECT_EQ(GetBuildingComboCode(*w->building()), QStringLiteral("B2"));
    EXPECT_EQ(GetFloorComboCode(*w->floor()), QStringLiteral("02"));
    EXPECT_EQ(GetCostCenterComboCode(*w->costCenter()), QStringLiteral("CC2"));
    EXPECT_EQ(w->roomType()->value(), QStringLiteral("702"));
    EXPECT_EQ(w->sqft()->text(), QStringLiteral("12.50"));
}

// The square feet as a clerk types them over the stored ones: a click, Ctrl+A,
// the keys, Tab; Apply stores what was typed.
TEST_F(RoomWindows, SquareFeetTypedKeyByKeyAreStoredAsTyped) {
    // The keys, the text after leaving the field, and the number in the table. 1,250.75 loses its
    // comma, .5 gains a leading zero, and 300 gets two decimals on the screen but none in the
    // table.
    const struct {
        const char* keys;
        const char* shown;
        const char* stored;
    } cases[] = {
        {"12.5", "12.50", "12.5"}, {"1,250.75", "1250.75", "1250.75"}, {".5", "0.50", "0.5"}, {"300", "300.00", "300"}};
    for (const auto& c : cases) {
        // The window is new in every round but the stored number is that of the round before:
        // 120.5, then 12.5, 1250.75 and 0.5. Each typed value differs from it, which the check for
        // a change needs.
        frmRoom* w = open();
        w->show();
        w->activateWindow();
        // The field can take the keyboard focus only in an active window, so the test ends here if
        // the window does not become active in time.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        search(QStringLiteral("R1"));
        NumberEdit* sqft = w->sqft();
        QTest::mouseClick(sqft, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), sqft);
        QTest::keyClick(sqft, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(sqft, QLatin1String(c.keys));
        // Tab takes the focus away, and the text is compared only after that, when 12.5 reads
        // 12.50.
        QTest::keyClick(sqft, Qt::Key_Tab);
        EXPECT_EQ(sqft->text(), QLatin1String(c.shown));
        tick();
        EXPECT_TRUE(w->changed()) << c.keys;
        w->Apply();
        EXPECT_FALSE(w->changed()) << c.keys << test::ShownMessages();
        EXPECT_EQ(roomRow(QStringLiteral("R1")),
                  QStringLiteral("B1/01/CC1/%1/701/Ward one").arg(QLatin1String(c.stored)));
    }
}

TEST_F(RoomWindows, ADuplicateRoomIsRefusedByTheDatabaseAndStaysTyped) {
    frmRoom* w = open();
    search();
    // The codes before the attempt, R1 to R3. The same query at the end must give the same text,
    // so a room stored as r2 would show as a fourth code.
    const QString before = db().query(QStringLiteral("SELECT roomid FROM room WHERE majorlocid = 'UR1' ORDER BY 1"))
                               .join(QLatin1Char(','));
    w->New();
    tick();
    // Lower case on purpose: R2 stands on this very floor, so the refusal shows that room codes
    // are compared without regard to case.
    w->codeField()->setText(QStringLiteral("r2"));
    w->descField()->setText(QStringLiteral("Typed store"));
    choose(w->building(), SelectBuildingComboByCode, QStringLiteral("B1"));
    SelectFloorComboByCode(*w->floor(), QStringLiteral("02"));
    tick();
    w->Apply();
    ASSERT_EQ(test::MessageTexts().size(), 1) << test::ShownMessages();
    EXPECT_TRUE(test::MessageTexts().at(0).contains(QStringLiteral("exists already on floor 02 of building B1")))
        << test::ShownMessages();
    EXPECT_EQ(w->mode(), MaintenanceFrame::Adding);
    EXPECT_TRUE(w->changed());
    // Still in lower case, so the refused code is left exactly as it was typed.
    EXPECT_EQ(w->codeField()->text(), QStringLiteral("r2"));
    EXPECT_EQ(w->descField()->text(), QStringLiteral("Typed store"));
    EXPECT_EQ(GetFloorComboCode(*w->floor()), QStringLiteral("02"));
    EXPECT_EQ(db().query(QStringLiteral("SELECT roomid FROM room WHERE majorlocid = 'UR1' ORDER BY 1"))
                  .join(QLatin1Char(',')),
              before);
}

TEST_F(RoomWindows, AMoveOntoAFloorDeletedMeanwhileIsRefusedAndStaysTyped) {
    frmRoom* w = open();
    search(QStringLiteral("R1"));
    const QString before = roomRow(QStringLiteral("R1"));
    choose(w->building(), SelectBuildingComboByCode, QStringLiteral("B2"));
    SelectFloorComboByCode(*w->floor(), QStringLiteral("02"));
    w->descField()->setText(QStringLiteral("Ward one moved"));
    // Deleted after it was chosen, so the box still holds the floor and the refusal has to come at
    // Apply. No room of the fixture is on it, so none stands in the way of this DELETE.
    db().exec(QStringLiteral("DELETE FROM floor WHERE majorlocid = 'UR1' AND buildingid = 'B2' AND floorid = '02'"));
    w->Apply();
    ASSERT_EQ(test::MessageTexts().size(), 1) << test::ShownMessages();
    EXPECT_TRUE(test::MessageTexts().at(0).contains(QStringLiteral("Floor 02 of building B2 does not exist")))
        << test::ShownMessages();
    EXPECT_TRUE(w->changed());
    EXPECT_EQ(w->mode(), MaintenanceFrame::Shown);
    EXPECT_EQ(w->descField()->text(), QStringLiteral("Ward one moved"));
    // The boxes keep the refused B2 and 02 although that floor is gone; only Cancel goes back to
    // the stored B1.
    EXPECT_EQ(GetBuildingComboCode(*w->building()), QStringLiteral("B2"));
    EXPECT_EQ(GetFloorComboCode(*w->floor()), QStringLiteral("02"));
    EXPECT_EQ(roomRow(QStringLiteral("R1")), before);
    // Cancel shows the room as stored.
    w->Cancel();
    tick();
    EXPECT_FALSE(w->changed());
    EXPECT_EQ(w->descField()->text(), QStringLiteral("Ward one"));
    EXPECT_EQ(GetBuildingComboCode(*w->building()), QStringLiteral("B1"));
}

TEST_F(RoomWindows, RoomColumnWidthsAreWrittenAndReadBack) {
    frmRoom* w = open();
    search();
    w->grid()->setColWidth(1, 2600);
    w->grid()->afterUserResize(-1, 1);
    const QString section = QStringLiteral("frmRoom-vsfSearchList");
    EXPECT_EQ(ReadIni(section, QStringLiteral("COL_1"), gUserIni), QStringLiteral("2600"));
    // The hidden column 4 was not resized, but its width is written along with that of column 1.
    EXPECT_EQ(ReadIni(section, QStringLiteral("COL_4"), gUserIni), QString::number(w->grid()->colWidth(4)));
    // The first window is destroyed here, so the 2600 read below can only come from the ini file.
    w = open();
    search();
    EXPECT_EQ(w->grid()->colWidth(1), 2600);
    clickRow(1);
    shot(w, "Room");
}

TEST_F(RoomWindows, TheRoomTypeButtonOpensTheRoomTypesModally) {
    frmRoom* w = open();
    search(QStringLiteral("R1"));
    QString opened;
    bool modal = false;
    // Set up before the click, because the click does not return while the modal dialog is open.
    // The callback runs inside it and has to close the dialog, or the test would hang.
    test::WhenModalOpens([&](QWidget* dialog) {
        // Copied while the dialog is open, since it may no longer exist once the click has
        // returned.
        opened = dialog->objectName();
        modal = dialog->isModal();
        // No list is read as it opens.
        if (auto* types = qobject_cast<frmRoomType*>(dialog)) {
            // One row is the header alone.
            EXPECT_EQ(types->grid()->rows(), 1);
        }
        dialog->close();
    });
    w->roomTypeButton()->click();
    EXPECT_EQ(opened, QStringLiteral("frmRoomType"));
    EXPECT_TRUE(modal);
    // The room is untouched.
    EXPECT_FALSE(w->changed());
    EXPECT_EQ(w->roomType()->value(), QStringLiteral("701"));
}

// ---------------------------------------------------------------------------
// Room types.

class RoomTypes : public RoomWindows {
protected:
    // The table of cases and state() both fill this by position, so a field moved here changes the
    // meaning of every expected row. The five booleans after changed are what the user can do at
    // that step.
    struct State {
        frmRoomType::Mode mode;
        bool changed;
        bool descriptionEditable, gridEnabled, newEnabled, applyEnabled, deleteEnabled;
    };
    // Ticks before reading, so the values belong to the step just made and not to the one before.
    // The description counts as editable only when it is enabled and not read-only.
    static State state(frmRoomType& d) {
        d.stateTimer()->tick();
        return {d.mode(),
                d.changed(),
                d.description()->isEnabled() && !d.description()->isReadOnly(),
                d.grid()->isEnabled(),
                d.newButton()->isEnabled(),
                d.applyButton()->isEnabled(),
                d.deleteButton()->isEnabled()};
    }
    // Room types belong to no site, so the table may hold others than those of the test. Only
    // descriptions beginning with UR and a blank are kept, in the order of the grid.
    static QStringList descriptions(const frmRoomType& d) {
        QStringList cells;
        for (int r = 1; r < d.grid()->rows(); ++r)
            if (d.grid()->textMatrix(r, 1).startsWith(QLatin1String("UR ")))
                cells << d.grid()->textMatrix(r, 1);
        return cells;
    }
    // Gives the grid row with the header counted, ready for setRow, or -1 when no row has exactly
    // this description.
    static int rowOf(const frmRoomType& d, const QString& description) {
        for (int r = 1; r < d.grid()->rows(); ++r)
            if (d.grid()->textMatrix(r, 1) == description)
                return r;
        return -1;
    }
    // Does not tick, unlike the room window's helper, so a test that reads buttons after it has to
    // tick or call state().
    static void clickRow(frmRoomType& d, int row) {
        d.grid()->setRow(row);
        d.grid()->click();
    }
};

TEST_F(RoomTypes, ModesAndControlsStepByStep) {
    frmRoomType d;
    using M = frmRoomType;
    // The steps share one dialog by reference, and each goes on from where the one before left it,
    // so their order is part of the test. With a type shown and nothing typed, New and Delete are
    // enabled; typing swaps both for Apply. Cancelling an edit returns to the type shown, while
    // cancelling a new one leaves none selected.
    struct Case {
        const char* step;
        std::function<void()> act;
        State expected;
    };
    // mode, changed, description editable, grid, New, Apply, Delete
    const Case cases[] = {
        {"opened", [] {}, {M::NoneSelected, false, false, true, true, false, false}},
        {"refreshed", [&] { d.RefreshRoomTypeList(); }, {M::Shown, false, true, true, true, false, true}},
        {"a row clicked",
         [&] { clickRow(d, rowOf(d, QStringLiteral("UR Ward"))); },
         {M::Shown, false, true, true, true, false, true}},
        {"typed",
         [&] { d.description()->setText(QStringLiteral("UR Ward, typed")); },
         {M::Shown, true, true, true, false, true, false}},
        {"cancelled", [&] { d.Cancel(); }, {M::Shown, false, true, true, true, false, true}},
        {"new", [&] { d.New(); }, {M::Adding, false, true, false, false, false, false}},
        {"new typed",
         [&] { d.description()->setText(QStringLiteral("UR Lab")); },
         {M::Adding, true, true, false, false, true, false}},
        {"new cancelled", [&] { d.Cancel(); }, {M::NoneSelected, false, false, true, true, false, false}},
        {"new again",
         [&] {
             // New and the typing form one step here, and the state is read once after both; it
             // has to equal that of the separate steps above.
             d.New();
             d.description()->setText(QStringLiteral("UR Lab"));
         },
         {M::Adding, true, true, false, false, true, false}},
        {"added", [&] { d.Apply(); }, {M::Shown, false, true, true, true, false, true}},
        {"renamed",
         [&] {
             // Leads to the same state as adding did, so the rename itself is proved only after
             // the loop, by the text in the row and in the table.
             d.description()->setText(QStringLiteral("UR Laboratory"));
             d.Apply();
         },
         {M::Shown, false, true, true, true, false, true}},
    };
    for (const Case& c : cases) {
        c.act();
        const State s = state(d);
        const State& e = c.expected;
        EXPECT_EQ(s.mode, e.mode) << c.step << " " << test::ShownMessages();
        EXPECT_EQ(s.changed, e.changed) << c.step;
        EXPECT_EQ(s.descriptionEditable, e.descriptionEditable) << c.step;
        EXPECT_EQ(s.gridEnabled, e.gridEnabled) << c.step;
        EXPECT_EQ(s.newEnabled, e.newEnabled) << c.step;
        EXPECT_EQ(s.applyEnabled, e.applyEnabled) << c.step;
        EXPECT_EQ(s.deleteEnabled, e.deleteEnabled) << c.step;
    }
    // None of the steps may raise a message, not even cancelling typed text.
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    // The added type went first and its row says what was stored.
    EXPECT_EQ(d.grid()->row(), 1);
    EXPECT_EQ(d.grid()->textMatrix(1, 1), QStringLiteral("UR Laboratory"));
    // The number in column 0 is that of the loaded record, so the row refers to the type that was
    // stored.
    EXPECT_EQ(d.grid()->textMatrix(1, 0), QString::number(d.record()->RoomTypeID));
    EXPECT_EQ(one(QStringLiteral("SELECT description || '/' || lastupdateuser FROM roomtype WHERE roomtypeid = %1")
                      .arg(d.record()->RoomTypeID)),
              QStringLiteral("UR Laboratory/") + db().login().toLower());
    // The first row clicked again shows it, the ward is unchanged.
    clickRow(d, rowOf(d, QStringLiteral("UR Ward")));
    EXPECT_EQ(d.description()->text(), QStringLiteral("UR Ward"));
    clickRow(d, 1);
    EXPECT_EQ(d.description()->text(), QStringLiteral("UR Laboratory"));
}

TEST_F(RoomTypes, ADeletedTypeLeavesTheListReadAgainAndATypeInUseStays) {
    db().exec(QStringLiteral("INSERT INTO roomtype (roomtypeid, description) VALUES (703, 'UR Spare')"));
    frmRoomType d;
    d.RefreshRoomTypeList();
    // In order of description and not of number: 702, 703, 701.
    EXPECT_EQ(descriptions(d), (QStringList{"UR Office", "UR Spare", "UR Ward"}));
    // Another user's type appears only with the refresh after a delete.
    db().exec(QStringLiteral("INSERT INTO roomtype (roomtypeid, description) VALUES (704, 'UR Meanwhile')"));

    clickRow(d, rowOf(d, QStringLiteral("UR Spare")));
    prompts().queueAnswer(MsgResult::Yes);
    d.Delete();
    // One message, the question: a delete that succeeds reports nothing.
    EXPECT_EQ(test::MessageTexts(), QStringList{kDeleteQuestion}) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM roomtype WHERE roomtypeid = 703")), QStringLiteral("0"));
    EXPECT_EQ(descriptions(d), (QStringList{"UR Meanwhile", "UR Office", "UR Ward"}));
    // The first row is selected and loaded after the list was read again. Which type it is depends
    // on what else the table holds, so the description is compared with the row's own text.
    EXPECT_EQ(d.grid()->row(), 1);
    EXPECT_EQ(d.mode(), frmRoomType::Shown);
    EXPECT_EQ(d.description()->text(), d.grid()->textMatrix(1, 1));

    // A type rooms are of: the database says why, it stays listed and shown.
    prompts().clear();
    // Looked up again, because the list was read anew and the row may have moved.
    const int ward = rowOf(d, QStringLiteral("UR Ward"));
    clickRow(d, ward);
    prompts().queueAnswer(MsgResult::Yes);
    d.Delete();
    d.stateTimer()->tick();
    // Room R1 is of type 701, which is why the database keeps it.
    EXPECT_TRUE(test::MessageTexts().join(' ').contains(QStringLiteral("Room type 701 (UR Ward) cannot be deleted")))
        << test::ShownMessages();
    EXPECT_EQ(d.mode(), frmRoomType::Shown);
    EXPECT_EQ(d.description()->text(), QStringLiteral("UR Ward"));
    EXPECT_EQ(d.grid()->textMatrix(ward, 1), QStringLiteral("UR Ward"));
    EXPECT_FALSE(d.changed());
    EXPECT_TRUE(d.deleteButton()->isEnabled());
    EXPECT_FALSE(d.applyButton()->isEnabled());
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM roomtype WHERE roomtypeid = 701")), QStringLiteral("1"));

    // A No to the question deletes nothing.
    prompts().clear();
    prompts().queueAnswer(MsgResult::No);
    d.Delete();
    EXPECT_EQ(d.mode(), frmRoomType::Shown);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM roomtype WHERE roomtypeid = 701")), QStringLiteral("1"));
    shot(&d, "Room Type", {420, 360});
}

TEST_F(RoomTypes, ATypeGoneMeanwhileLoadsNothingAndLeavesNothingToDelete) {
    db().exec(QStringLiteral("INSERT INTO roomtype (roomtypeid, description) VALUES (703, 'UR Spare')"));
    frmRoomType d;
    d.RefreshRoomTypeList();
    const int spare = rowOf(d, QStringLiteral("UR Spare"));
    // Row 1 is the one loaded by the refresh, so the spare type has to lie further down for the
    // click to switch to another. A missing row, -1, stops here as well.
    ASSERT_GT(spare, 1);
    db().exec(QStringLiteral("DELETE FROM roomtype WHERE roomtypeid = 703"));
    clickRow(d, spare);
    d.stateTimer()->tick();
    EXPECT_EQ(d.record(), nullptr);
    // Empty, so nothing remains of the type that was loaded before the click.
    EXPECT_EQ(d.description()->text(), QString());
    EXPECT_FALSE(d.deleteButton()->isEnabled());
    EXPECT_FALSE(d.applyButton()->isEnabled());
    // Delete does nothing without a record; another row loads.
    d.Delete();
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    clickRow(d, rowOf(d, QStringLiteral("UR Ward")));
    EXPECT_EQ(d.mode(), frmRoomType::Shown);
    EXPECT_EQ(d.description()->text(), QStringLiteral("UR Ward"));
}

TEST_F(RoomTypes, ClosingWithAChangeAsksAndNoKeepsTheDialogOpen) {
    frmRoomType d;
    // Shown for real, so that isVisible tells whether close was let through.
    d.show();
    d.RefreshRoomTypeList();
    clickRow(d, rowOf(d, QStringLiteral("UR Ward")));
    d.description()->setText(QStringLiteral("UR Ward typed"));
    prompts().queueAnswer(MsgResult::No);
    d.close();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.description()->text(), QStringLiteral("UR Ward typed"));
    EXPECT_TRUE(d.changed());
    // Yes closes the dialog and gives up the change: the table still says UR Ward, without the
    // typed addition.
    prompts().queueAnswer(MsgResult::Yes);
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM roomtype WHERE roomtypeid = 701")),
              QStringLiteral("UR Ward"));
}

// ---------------------------------------------------------------------------
// The location picker.

class LocationPicker : public RoomWindows {
protected:
    // One text for each row below the header. Buildings have no third value, so their text ends in
    // a bar, as in B1|Main block|.
    static QStringList rows(const frmLocation& d) {
        QStringList out;
        for (int r = 1; r < d.grid()->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < d.grid()->cols(); ++c)
                cells << d.grid()->textMatrix(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Clicks the first row with this code. The click can fill the grid anew for the next box, so
    // the loop returns at once and does not go on reading.
    static void pick(frmLocation& d, const QString& code) {
        for (int r = 1; r < d.grid()->rows(); ++r)
            if (d.grid()->textMatrix(r, 0) == code) {
                d.grid()->setRow(r);
                d.grid()->click();
                return;
            }
        // Marks the test as failed but does not end it.
        ADD_FAILURE() << "no row " << code.toStdString();
    }
};

TEST_F(LocationPicker, EachBoxListsItsChoicesAndAPickMovesOnToTheNext) {
    frmLocation d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Location"));
    // Called directly, because the dialog is not shown and its boxes get no focus. The call
    // decides which box the grid serves.
    d.BoxFocused(d.buildingBox());
    // The codes come in descending order, B2 before B1, and the floors below do the same.
    EXPECT_EQ(rows(d), (QStringList{"B2|Clinic block|", "B1|Main block|"}));

    pick(d, QStringLiteral("B1"));
    EXPECT_EQ(d.buildingBox()->text(), QStringLiteral("B1"));
    EXPECT_EQ(d.targetBox(), d.floorBox());
    // The third cell names the level above: the building for a floor, and the floor for a room.
    EXPECT_EQ(rows(d), (QStringList{"02|Main first|B1", "01|Main ground|B1"}));
    EXPECT_EQ(d.grid()->textMatrix(0, 2), QStringLiteral("Building"));

    pick(d, QStringLiteral("01"));
    EXPECT_EQ(d.floorBox()->text(), QStringLiteral("01"));
    EXPECT_EQ(d.targetBox(), d.roomBox());
    EXPECT_EQ(rows(d), QStringList{QStringLiteral("R1|Ward one|01")});
    pick(d, QStringLiteral("R1"));
    EXPECT_EQ(d.roomBox()->text(), QStringLiteral("R1"));
    // The room is the last level, so the target stays where it is.
    EXPECT_EQ(d.targetBox(), d.roomBox());

    // Another building empties the floor and the room and lists its floors.
    d.BoxFocused(d.buildingBox());
    pick(d, QStringLiteral("B2"));
    EXPECT_EQ(d.floorBox()->text(), QString());
    EXPECT_EQ(d.roomBox()->text(), QString());
    EXPECT_EQ(rows(d), (QStringList{"02|Clinic first|B2", "01|Clinic ground|B2"}));

    // A floor without rooms: one empty fixed row, and a click on it writes
    // nothing.
    pick(d, QStringLiteral("02"));
    // With no rooms to list, the row that is otherwise the header is the only one left, and its
    // first cell is empty.
    EXPECT_EQ(d.grid()->rows(), 1);
    EXPECT_EQ(d.grid()->textMatrix(0, 0), QString());
    d.grid()->setRow(0);
    d.grid()->click();
    EXPECT_EQ(d.roomBox()->text(), QString());

    d.selectButton()->click();
    // The room starts with a text of its own, so the empty result below shows that GetLocation
    // writes an empty room too and does not pass over it.
    QString building, floor, room = QStringLiteral("kept");
    EXPECT_TRUE(d.GetLocation(building, floor, room));
    EXPECT_EQ(QStringList({building, floor, room}), (QStringList{"B2", "02", ""}));
}

TEST_F(LocationPicker, SelectGivesWhatWasSetAndCancelGivesNothing) {
    frmLocation d;
    d.SetLocation(QStringLiteral("B1"), QStringLiteral("02"), QStringLiteral("R2"));
    QString building = QStringLiteral("b"), floor = QStringLiteral("f"), room = QStringLiteral("r");
    // Never shown: nothing chosen.
    EXPECT_FALSE(d.GetLocation(building, floor, room));
    // Select without a pick gives back the three codes that SetLocation put in; setting them was
    // not yet a choice.
    d.selectButton()->click();
    EXPECT_TRUE(d.GetLocation(building, floor, room));
    EXPECT_EQ(QStringList({building, floor, room}), (QStringList{"B1", "02", "R2"}));

    // Set back to marks of their own, so that any write would show. Cancel withdraws the Select
    // made before it: GetLocation then returns false and leaves all three as they are.
    building = QStringLiteral("b"), floor = QStringLiteral("f"), room = QStringLiteral("r");
    d.cancelButton()->click();
    EXPECT_FALSE(d.GetLocation(building, floor, room));
    EXPECT_EQ(QStringList({building, floor, room}), (QStringList{"b", "f", "r"}));

    // The room box without a building: the rooms of that floor code in
    // every building.
    d.SetLocation(QString(), QStringLiteral("01"), QString());
    d.BoxFocused(d.roomBox());
    // Floor 01 exists in both buildings, so R3 of B2 and R1 of B1 both appear, again with the
    // higher code first.
    EXPECT_EQ(rows(d), (QStringList{"R3|Office|01", "R1|Ward one|01"}));
}

TEST_F(LocationPicker, ShownModallySelectHidesItAndTheCallerReadsTheCodes) {
    frmLocation d;
    d.SetLocation(QStringLiteral("B1"), QString(), QString());
    bool wasModal = false;
    // Set up before exec, which does not return until the dialog is hidden; the callback does the
    // user's part in the meantime.
    test::WhenModalOpens([&](QWidget* dialog) {
        wasModal = dialog == &d;
        d.floorBox()->setFocus();
        d.BoxFocused(d.floorBox());
        shot(&d, "Location", {560, 300});
        pick(d, QStringLiteral("02"));
        // This is what lets exec return. Without it the test would wait for good.
        d.selectButton()->click();
    });
    d.exec();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(d.isVisible());
    QString building, floor, room;
    // The dialog is hidden but still exists on the stack, so its codes can be read. B1 comes from
    // SetLocation and 02 from the pick, and the room was never chosen.
    EXPECT_TRUE(d.GetLocation(building, floor, room));
    EXPECT_EQ(QStringList({building, floor, room}), (QStringList{"B1", "02", ""}));
}

} // namespace
