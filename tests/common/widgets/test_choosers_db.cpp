// The column chooser and the sort-order chooser over the database's list
// column catalogue: what they read from and write to the per-user INI file,
// how the user moves, aligns, freezes and sorts fields, and that a cancelled
// chooser leaves the file as it was. Both dialogs are saved as screenshots.

#include "ModalScript.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/widgets/DataGrid.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/TextCollection.h"
#include "common/widgets/frmColumns.h"
#include "common/widgets/frmSort.h"
#include "common/widgets/modListLayout.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <string>
#include <type_traits>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;
using tandrel::test::WhenModalOpens;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// The number picks the screen for a chooser and the matching name below is the INI section it
// works on, so each pair has to be changed together.
constexpr int kReceiptScreen = 10;  // "Part Receive Screen", fields of vw_partreceive
constexpr int kWorkOrderScreen = 5; // "Open Work Orders Screen", fields of WorkRequest
const QString kReceipts = QStringLiteral("Part Receive Screen");
const QString kWorkOrders = QStringLiteral("Open Work Orders Screen");

// The folder lies under the directory the test process runs in. mkpath() also succeeds when the
// folder already exists, so repeated calls do no harm.
QString screenshotFolder() {
    const QString folder = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return folder;
}

// ---- input as the user gives it ----

void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // Qt expects the buttons still held after the event: a press reports its own button, a release
    // reports none. sendEvent() delivers at once, so a test can check the effect on its next line.
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), {});
    QApplication::sendEvent(target, &event);
}

// Only a direct child counts, so a table view nested deeper inside the grid is never taken for the
// grid's own.
QTableView* viewOf(DataGrid* grid) { return grid->findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly); }

// Grid rows count the header rows but model rows do not, so the fixed rows are subtracted: with
// one header row, grid row 3 is model row 2. The point is in viewport coordinates and must be sent
// to the viewport, not to the grid.
QPoint cellCenter(DataGrid* grid, int row, int col) {
    QTableView* view = viewOf(grid);
    return view->visualRect(view->model()->index(row - grid->fixedRows(), col)).center();
}

void clickCell(DataGrid* grid, int row, int col, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* viewport = viewOf(grid)->viewport();
    mouse(viewport, QEvent::MouseButtonPress, cellCenter(grid, row, col), button);
    // The centre is worked out again for the release, so it follows the cell if the press scrolled
    // the view.
    mouse(viewport, QEvent::MouseButtonRelease, cellCenter(grid, row, col), button);
}

// Qt reports a double click as press, release, double click, release, and this sends the same
// four. The double click may move the row to the other grid, so the last release can land on
// whatever row has taken its place.
void doubleClickCell(DataGrid* grid, int row, int col) {
    clickCell(grid, row, col);
    mouse(viewOf(grid)->viewport(), QEvent::MouseButtonDblClick, cellCenter(grid, row, col));
    mouse(viewOf(grid)->viewport(), QEvent::MouseButtonRelease, cellCenter(grid, row, col));
}

// ---- what the grids hold ----

// Each data row's visible cells and hidden name, "name/caption/...", with
// " *" after a row of the column chooser that is marked frozen.
QStringList rowsOf(DataGrid* grid, const frmColumns* columns = nullptr) {
    QStringList rows;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        QStringList cells;
        // Column 0 is included although the choosers hide it, since it holds the field's name; a
        // column chooser row reads "partno/Part No./Left".
        for (int c = 0; c < grid->cols(); ++c)
            cells << grid->textMatrix(r, c);
        // The plus binds tighter than the stream operator, so the mark joins the row's text and
        // does not become an entry of its own. Without a column chooser no row gets a mark.
        rows << cells.join(QLatin1Char('/')) + (columns && columns->IsFrozen(r) ? QStringLiteral(" *") : QString());
    }
    return rows;
}

// Column 0 holds the hidden field name, so this gives the order of the fields without regard to
// captions, alignment or ticks.
QStringList fieldsOf(DataGrid* grid) {
    QStringList fields;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r)
        fields << grid->textMatrix(r, 0);
    return fields;
}

std::string shown(const QStringList& rows) { return rows.join(QStringLiteral(" | ")).toStdString(); }

// The catalogue's fields of the part receipts list, in its order.
const QStringList kReceiptFields{"partreceiveid", "receivedate",        "majorlocid",           "lineno",
                                 "partshipid",    "shippinglocationid", "shippinglocationdesc", "partno",
                                 "description",   "receivedqty"};

// Opens a chooser on a screen, lets act work the open dialog, and returns
// what the call reported in ok. A dialog that act leaves open is cancelled.
template <class Chooser> bool choose(int screen, const std::function<void(Chooser&)>& act) {
    Chooser chooser;
    // Stays false if no dialog of the expected type opens. Without it a test whose checks never
    // ran would pass.
    bool reached = false;
    // The script has to be set up before the call further down that opens the dialog, because it
    // works the dialog while that call is still running. It captures local variables by reference,
    // which is sound as they outlive the call.
    WhenModalOpens([&](QWidget* modal) {
        auto* open = qobject_cast<Chooser*>(modal);
        // Null when some other modal window opens, such as a message box. That window is rejected
        // below and act is not run.
        if (open) {
            reached = true;
            act(*open);
        }
        // A failed ASSERT inside act returns only from act and can leave the dialog open.
        // Rejecting it here lets the chooser's call return, so the test does not hang. After a
        // click on OK the dialog is no longer visible and is left alone.
        if (modal->isVisible())
            qobject_cast<QDialog*>(modal)->reject();
    });
    // Starts as false, so a chooser that never sets it counts as cancelled.
    bool ok = false;
    // The branch is settled at compile time, so each chooser class needs only its own entry
    // method.
    if constexpr (std::is_same_v<Chooser, frmColumns>)
        chooser.GetColumns(screen, ok);
    else
        chooser.GetSortOrder(screen, ok);
    // An ASSERT would not compile here, as it returns without a value and this function returns
    // bool.
    EXPECT_TRUE(reached) << "the chooser never opened modally";
    return ok;
}

// A missing file gives a marker text and not an empty array, so a comparison can tell a file that
// is absent from one that is there but empty.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

class Choosers : public ::testing::Test {
protected:
    // Googletest runs this once for each suite built on the fixture, the parameterised ones
    // included, so the insert must put up with rows that are already there. It adds c1 to c12 with
    // the captions "Column 1" to "Column 12", numbered in seq.
    static void SetUpTestSuite() {
        // A list wider than any row limit the tests set.
        db().exec(
            QStringLiteral("INSERT INTO listcolumn (listname, columnname, caption, sqlexpr, seq)"
                           " SELECT 'ChooserWide', 'c' || g, 'Column ' || g, 'c' || g, g FROM generate_series(1, 12) g"
                           " ON CONFLICT DO NOTHING"));
    }

    // The globals set here outlive a single test, so each test starts by setting them all again.
    void SetUp() override {
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        // Well above the lists used here. One test lowers it to 3, and this line puts it back for
        // the next.
        gMaxRowCount = 100;
        // Only the path is set. The file does not exist until something is written, and the test
        // for unknown screens depends on that.
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        // Messages recorded by an earlier test would otherwise spoil the checks on how many were
        // shown.
        prompts().clear();
    }

    // WriteIni reports failure as 0. The ASSERT leaves only this helper, so the calling test is
    // marked as failed but goes on.
    static void store(const QString& section, const QString& key, const QString& value) {
        ASSERT_NE(WriteIni(section, key, value, gUserIni), 0);
    }
    // Reads through the same global path that the choosers write to. Qt treats null and empty
    // strings as equal, so comparing the result with QString() checks only that there is no text.
    static QString stored(const QString& section, const QString& key) { return ReadIni(section, key, gUserIni); }

    // Each test has a fixture object of its own and so a folder of its own, which is deleted with
    // it; no INI file carries over to another test.
    QTemporaryDir folder;
};

// ---------------------------------------------------------------------------
// The column chooser: the three values read, shown and written back.

struct ColumnsCase {
    std::string name;
    // Lets googletest print the case's name in its messages in place of the raw bytes of the
    // struct.
    friend void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }
    QString columns;      // stored Columns
    // A count of rows from the top. With three fields selected, 3 freezes all of them, but 4
    // freezes none and is not cut down to 3. Negative, empty and non-numeric text also freeze
    // none.
    QString frozen;       // stored Frozen Columns
    QStringList selected; // the Selected rows: name/caption/alignment, " *" when frozen
    QString columnsOut;   // Columns after OK without changes
    // Captions with the same marks as Columns, but separated by a bar without blanks, where
    // Columns uses a comma and a blank.
    QString namesOut;     // Column Names after OK
    QString frozenOut;    // Frozen Columns after OK
};

// Choosers already is a googletest fixture, so only the parameter interface is added; inheriting
// TestWithParam as well would bring in the Test base twice.
class ColumnsRoundTrip : public Choosers, public ::testing::WithParamInterface<ColumnsCase> {};

TEST_P(ColumnsRoundTrip, TheStoredLayoutIsShownAndOkWritesItsCleanForm) {
    const ColumnsCase& c = GetParam();
    store(kReceipts, kColumnsKey, c.columns);
    store(kReceipts, kFrozenColumnsKey, c.frozen);
    // A value that no case expects. It shows that OK rewrites the captions even when the column
    // list itself does not change, and that it empties them when nothing is selected.
    store(kReceipts, kColumnNamesKey, QStringLiteral("stale"));
    const bool ok = choose<frmColumns>(kReceiptScreen, [&](frmColumns& d) {
        EXPECT_EQ(rowsOf(d.flxTarget(), &d), c.selected) << shown(rowsOf(d.flxTarget(), &d));
        // Every catalogued field is on one side or the other, once.
        EXPECT_EQ(d.flxSource()->rows() - 1 + d.flxTarget()->rows() - 1, kReceiptFields.size());
        // OK has to be clicked inside the script, since choose() would otherwise cancel the dialog
        // as soon as the script returns.
        d.cmdOK()->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(stored(kReceipts, kColumnsKey), c.columnsOut);
    EXPECT_EQ(stored(kReceipts, kColumnNamesKey), c.namesOut);
    EXPECT_EQ(stored(kReceipts, kFrozenColumnsKey), c.frozenOut);
}

const QString kThree = QStringLiteral("<partno, ^description, >receivedqty");
const QString kThreeNames = QStringLiteral("<Part No.|^Description|>Received Qty.");
const QStringList kThreeRows{"partno/Part No./Left", "description/Description/Center",
                             "receivedqty/Received Qty./Right"};
// Marks the first count rows. The count must not exceed the three rows of kThreeRows, or the index
// runs past the end. The list is copied first, so the shared constant stays unmarked.
QStringList frozenRows(int count) {
    QStringList rows = kThreeRows;
    for (int i = 0; i < count; ++i)
        rows[i] += QStringLiteral(" *");
    return rows;
}

// The first character of each trimmed item is taken as its mark, whatever it is. "*partno"
// therefore gives partno, left aligned, while "partno" loses its p and leaves "artno", which the
// catalogue does not have, so the item is dropped. Names are matched without regard to case but
// keep their stored spelling, and the first of two equal names wins: after ">partno", the item
// "^PARTNO" is ignored.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ColumnsRoundTrip,
    ::testing::Values(
        ColumnsCase{"receipt_list_default",
                    "<partreceiveid, <receivedate, <partno, >receivedqty",
                    "0",
                    {"partreceiveid/Receive #/Left", "receivedate/Receive Date/Left", "partno/Part No./Left",
                     "receivedqty/Received Qty./Right"},
                    "<partreceiveid, <receivedate, <partno, >receivedqty",
                    "<Receive #|<Receive Date|<Part No.|>Received Qty.",
                    "0"},
        ColumnsCase{"name_keeps_its_stored_spelling",
                    "^PartNo, >ReceivedQty",
                    "",
                    {"PartNo/Part No./Center", "ReceivedQty/Received Qty./Right"},
                    "^PartNo, >ReceivedQty",
                    "^Part No.|>Received Qty.",
                    "0"},
        ColumnsCase{"item_without_mark_loses_its_first_letter",
                    "partno, <receivedate",
                    "0",
                    {"receivedate/Receive Date/Left"},
                    "<receivedate",
                    "<Receive Date",
                    "0"},
        ColumnsCase{
            "other_first_character_means_left", "*partno", "0", {"partno/Part No./Left"}, "<partno", "<Part No.", "0"},
        ColumnsCase{"unknown_and_repeated_fields_are_dropped",
                    "<nosuch, >partno, ^PARTNO, <description",
                    "0",
                    {"partno/Part No./Right", "description/Description/Left"},
                    ">partno, <description",
                    ">Part No.|<Description",
                    "0"},
        ColumnsCase{"blanks_and_empty_items_around_commas",
                    "  <partno ,, ^description  ",
                    "0",
                    {"partno/Part No./Left", "description/Description/Center"},
                    "<partno, ^description",
                    "<Part No.|^Description",
                    "0"},
        ColumnsCase{"two_of_three_frozen", kThree, "2", frozenRows(2), kThree, kThreeNames, "2"},
        ColumnsCase{"all_three_frozen", kThree, "3", frozenRows(3), kThree, kThreeNames, "3"},
        ColumnsCase{"more_frozen_than_selected_freezes_none", kThree, "4", frozenRows(0), kThree, kThreeNames, "0"},
        ColumnsCase{"zero_frozen", kThree, "0", frozenRows(0), kThree, kThreeNames, "0"},
        ColumnsCase{"negative_frozen", kThree, "-1", frozenRows(0), kThree, kThreeNames, "0"},
        ColumnsCase{"frozen_not_a_number", kThree, "two", frozenRows(0), kThree, kThreeNames, "0"},
        ColumnsCase{"nothing_stored", "", "", {}, "", "", "0"}),
    CaseName());

// Each item loses its first character and the separators stay, so "^status" becomes "status" in
// its old place.
TEST_F(Choosers, TheColumnValuesReachTheListGetterWithoutTheirMarks) {
    // What a list window does with the stored value before each search.
    EXPECT_EQ(ColumnListOf(QStringLiteral("<workreqno, ^status, >age")), QStringLiteral("workreqno, status, age"));
}

// ---------------------------------------------------------------------------
// The column chooser: moving, aligning and freezing fields.

TEST_F(Choosers, AddedFieldsAreLeftAlignedAndRemovedOnesGoToTheEndOfTheAvailableList) {
    // Two fields are stored with the first one frozen, which fills target rows 1 and 2 below the
    // header. An added field must therefore arrive in row 3.
    store(kReceipts, kColumnsKey, QStringLiteral("<partno, >receivedqty"));
    store(kReceipts, kFrozenColumnsKey, QStringLiteral("1"));
    const bool ok = choose<frmColumns>(kReceiptScreen, [](frmColumns& d) {
        DataGrid* source = d.flxSource();
        DataGrid* target = d.flxTarget();
        EXPECT_TRUE(source->colHidden(0));
        EXPECT_TRUE(target->colHidden(0));
        EXPECT_EQ(source->textMatrix(0, 1), QStringLiteral("Field"));
        EXPECT_EQ(target->textMatrix(0, 2), QStringLiteral("Alignment"));
        EXPECT_TRUE(target->cellFontBold(0, 1));

        // The first Available field, "partreceiveid", by double click.
        ASSERT_EQ(source->textMatrix(1, 0), QStringLiteral("partreceiveid"));
        doubleClickCell(source, 1, 1);
        EXPECT_EQ(target->textMatrix(3, 0), QStringLiteral("partreceiveid"));
        EXPECT_EQ(target->textMatrix(3, 2), QStringLiteral("Left"));
        EXPECT_EQ(target->row(), 3) << "the added field is the current one";
        // findRow gives -1 when the name is not found. The field was moved, not copied, so it is
        // no longer on offer.
        EXPECT_EQ(source->findRow(QStringLiteral("partreceiveid"), 1, 0), -1);

        // The frozen first field, by the button: it goes last, unmarked.
        target->select(1, 1);
        d.cmdRemove()->click();
        EXPECT_EQ(fieldsOf(source).last(), QStringLiteral("partno"));
        EXPECT_EQ(source->row(), source->rows() - 1);
        // The red of a frozen row does not travel with the field to the available list.
        EXPECT_EQ(source->cellBackColor(source->rows() - 1, 1), 0u);
        // The mark went away with partno and did not pass to receivedqty, which took over row 1.
        // That is why the frozen count written below is 0 and not 1.
        EXPECT_EQ(rowsOf(target, &d), (QStringList{"receivedqty/Received Qty./Right", "partreceiveid/Receive #/Left"}));

        // Nothing happens without a current field row.
        target->select(0, 1);
        d.cmdRemove()->click();
        EXPECT_EQ(target->rows(), 3);
        d.cmdOK()->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(stored(kReceipts, kColumnsKey), QStringLiteral(">receivedqty, <partreceiveid"));
    EXPECT_EQ(stored(kReceipts, kColumnNamesKey), QStringLiteral(">Received Qty.|<Receive #"));
    EXPECT_EQ(stored(kReceipts, kFrozenColumnsKey), QStringLiteral("0"));
}

// Follows five fields through a series of moves to show that the frozen mark belongs to the field
// and not to the row number, and what OK makes of marks that no longer stand together.
TEST_F(Choosers, UpAndDownMoveTheCurrentFieldWithItsMarkAndStopAtTheEnds) {
    store(kReceipts, kColumnsKey, QStringLiteral("<partreceiveid, <receivedate, <partno, <description, <lineno"));
    store(kReceipts, kFrozenColumnsKey, QStringLiteral("0"));
    const bool ok = choose<frmColumns>(kReceiptScreen, [](frmColumns& d) {
        DataGrid* target = d.flxTarget();
        // Freeze down to the second row, then take the first two places down.
        target->select(2, 1);
        // Marks every row from the first down to the current one, here rows 1 and 2.
        d.Freeze();
        EXPECT_EQ(d.IsFrozen(1) + d.IsFrozen(2) + d.IsFrozen(3), 2);
        target->select(1, 1);
        // With * for a mark, the top starts as partreceiveid*, receivedate*, partno. The first
        // click gives receivedate*, partreceiveid*, partno, and the second gives receivedate*,
        // partno, partreceiveid*, so an unmarked row now lies between two marked ones.
        d.cmdDown()->click();
        d.cmdDown()->click();
        EXPECT_EQ(target->row(), 3) << "the moved field stays current";
        EXPECT_EQ(fieldsOf(target), (QStringList{"receivedate", "partno", "partreceiveid", "description", "lineno"}));
        EXPECT_TRUE(d.IsFrozen(1));
        EXPECT_FALSE(d.IsFrozen(2));
        EXPECT_TRUE(d.IsFrozen(3));
        // Red sits in the lowest byte of these colour values, so 0x0000FF is red and not blue.
        EXPECT_EQ(target->cellBackColor(3, 1), 0x0000FFu) << "frozen rows are red";
        EXPECT_EQ(target->cellBackColor(2, 1), 0xFFFFFFu) << "the others white";

        target->select(1, 1);
        d.cmdUp()->click(); // the first row stays first
        // lineno is in the last row, so Down leaves it there. The Up that follows swaps it with
        // description and takes it to row 4, which also shows that the Down without effect kept it
        // current.
        target->select(5, 1);
        d.cmdDown()->click(); // the last stays last
        d.cmdUp()->click();
        EXPECT_EQ(fieldsOf(target), (QStringList{"receivedate", "partno", "partreceiveid", "lineno", "description"}));
        EXPECT_EQ(target->row(), 4);
        // Rows 1 and 3 are marked at this point and row 2 is not, so the count written stops at 1
        // and the mark on partreceiveid is not stored.
        d.cmdOK()->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(stored(kReceipts, kColumnsKey),
              QStringLiteral("<receivedate, <partno, <partreceiveid, <lineno, <description"));
    // Only the unbroken run of marks from the first row counts.
    EXPECT_EQ(stored(kReceipts, kFrozenColumnsKey), QStringLiteral("1"));
}

// Runs through freeze, refreeze, clear and freeze again on one open dialog, so each step starts
// from the marks the step before it left behind.
TEST_F(Choosers, TheRightButtonMenuFreezesDownToTheClickedRowAndClears) {
    store(kReceipts, kColumnsKey, QStringLiteral("<partreceiveid, <receivedate, <partno, <description, <lineno"));
    store(kReceipts, kFrozenColumnsKey, QStringLiteral("0"));
    const bool ok = choose<frmColumns>(kReceiptScreen, [](frmColumns& d) {
        DataGrid* target = d.flxTarget();
        // Not over the header.
        QWidget* header = viewOf(target)->horizontalHeader()->viewport();
        // The header is a widget with a viewport of its own, so the events go there. Sent to the
        // table's viewport, they would hit a data row.
        mouse(header, QEvent::MouseButtonPress, {10, header->height() / 2}, Qt::RightButton);
        mouse(header, QEvent::MouseButtonRelease, {10, header->height() / 2}, Qt::RightButton);
        EXPECT_FALSE(d.mnuColumns()->isVisible());

        // The click has to return while the menu is still showing, or the lines below could not
        // look at it. A menu opened with exec() would block here.
        clickCell(target, 3, 1, Qt::RightButton);
        ASSERT_TRUE(d.mnuColumns()->isVisible());
        EXPECT_TRUE(d.mnuFreeze()->isEnabled());
        EXPECT_FALSE(d.mnuClear()->isEnabled()) << "nothing to clear yet";
        d.mnuFreeze()->trigger();
        // Triggering an action from code does not close its menu, so it is hidden by hand before
        // the next right click.
        d.mnuColumns()->hide();
        // The sum runs to row 4 although row 3 was clicked, so a mark set one row too far would
        // give 4.
        EXPECT_EQ(d.IsFrozen(1) + d.IsFrozen(2) + d.IsFrozen(3) + d.IsFrozen(4), 3);

        clickCell(target, 1, 1, Qt::RightButton);
        ASSERT_TRUE(d.mnuColumns()->isVisible());
        EXPECT_TRUE(d.mnuClear()->isEnabled());
        d.mnuFreeze()->trigger(); // refreezes from scratch: only the first row
        d.mnuColumns()->hide();
        EXPECT_EQ(d.IsFrozen(1) + d.IsFrozen(2) + d.IsFrozen(3), 1);

        // The click is on row 2 while the only mark is on row 1. Clear therefore works on all
        // marks and not just on the clicked row.
        clickCell(target, 2, 1, Qt::RightButton);
        d.mnuClear()->trigger();
        d.mnuColumns()->hide();
        EXPECT_FALSE(d.IsFrozen(1));

        clickCell(target, 3, 1, Qt::RightButton);
        d.mnuFreeze()->trigger();
        d.mnuColumns()->hide();
        d.cmdOK()->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(stored(kReceipts, kFrozenColumnsKey), QStringLiteral("3"));
}

TEST_F(Choosers, OnlyTheAlignmentCanBeEditedAndItChoosesFromThreeWords) {
    store(kReceipts, kColumnsKey, QStringLiteral("<partno, <receivedqty"));
    const bool ok = choose<frmColumns>(kReceiptScreen, [](frmColumns& d) {
        DataGrid* target = d.flxTarget();
        EXPECT_FALSE(d.flxSource()->editable());
        target->select(2, 1);
        EXPECT_FALSE(target->editCell()) << "the caption is not edited";
        // Column 2 holds the alignment word, the only cell type of this grid that opens for
        // editing.
        target->select(2, 2);
        ASSERT_TRUE(target->editCell());
        // The combo box can be found only once editCell() has opened the editor, so the order of
        // these lines matters.
        auto* list = target->findChild<QComboBox*>();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->itemText(0), QStringLiteral("Left"));
        EXPECT_EQ(list->itemText(1), QStringLiteral("Center"));
        EXPECT_EQ(list->itemText(2), QStringLiteral("Right"));
        list->setCurrentIndex(2);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex(). The
        // test sends it itself so that the grid takes over the chosen word.
        emit list->activated(2);
        EXPECT_EQ(target->textMatrix(2, 2), QStringLiteral("Right"));
        // A word that a hand-edited cell might hold counts as left.
        target->setTextMatrix(1, 2, QStringLiteral("Middle"));
        d.cmdOK()->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(stored(kReceipts, kColumnsKey), QStringLiteral("<partno, >receivedqty"));
    EXPECT_EQ(stored(kReceipts, kColumnNamesKey), QStringLiteral("<Part No.|>Received Qty."));
}

// Removing the last field leaves only the header row. OK must then clear the old values in the
// file, so that the removed column and its frozen count of 1 do not come back the next time.
TEST_F(Choosers, OkWithNothingSelectedWritesEmptyValues) {
    store(kReceipts, kColumnsKey, QStringLiteral("<partno"));
    store(kReceipts, kFrozenColumnsKey, QStringLiteral("1"));
    const bool ok = choose<frmColumns>(kReceiptScreen, [](frmColumns& d) {
        d.flxTarget()->select(1, 1);
        d.cmdRemove()->click();
        EXPECT_EQ(d.flxTarget()->rows(), 1);
        d.cmdOK()->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(stored(kReceipts, kColumnsKey), QString());
    EXPECT_EQ(stored(kReceipts, kColumnNamesKey), QString());
    EXPECT_EQ(stored(kReceipts, kFrozenColumnsKey), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Fields beyond the row limit: the catalogue is a configuration list and is
// never cut.

TEST_F(Choosers, FieldsBeyondTheRowLimitAreOfferedAndStoredChoicesOfThemKept) {
    // SetUp has just set the limit to 100, so it has to be lowered here, before any list is read.
    gMaxRowCount = 3;
    clsTandrel facade;
    EXPECT_EQ(facade.getSortColumnList(QStringLiteral("ChooserWide"), true).Count(), 3) << "the capped reader";
    const TextCollection all = facade.getSortColumnListAll(QStringLiteral("ChooserWide"), true);
    ASSERT_EQ(all.Count(), 12);
    EXPECT_EQ(all.Item(1), QStringLiteral("c1\tColumn 1"));
    // Item counts from 1. That c12 comes last also shows that the list follows seq: sorted by
    // name, c10, c11 and c12 would stand right after c1.
    EXPECT_EQ(all.Item(12), QStringLiteral("c12\tColumn 12"));

    // receivedqty is the tenth field of the receipts list, lineno the fourth.
    store(kReceipts, kColumnsKey, QStringLiteral(">receivedqty, <lineno"));
    store(kReceipts, kFrozenColumnsKey, QStringLiteral("0"));
    store(kReceipts, kSortOrderKey, QStringLiteral("receivedqty DESC"));
    bool ok = choose<frmColumns>(kReceiptScreen, [](frmColumns& d) {
        EXPECT_EQ(fieldsOf(d.flxTarget()), (QStringList{"receivedqty", "lineno"}));
        EXPECT_EQ(d.flxSource()->rows() - 1, kReceiptFields.size() - 2);
        d.cmdOK()->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(stored(kReceipts, kColumnsKey), QStringLiteral(">receivedqty, <lineno"));

    ok = choose<frmSort>(kReceiptScreen, [](frmSort& d) {
        EXPECT_EQ(fieldsOf(d.flxTarget()), QStringList{"receivedqty"});
        // description is the ninth field of the catalogue. It is the last one on offer because the
        // tenth, receivedqty, is already selected.
        EXPECT_EQ(fieldsOf(d.flxSource()).last(), QStringLiteral("description"));
        d.cmdOK()->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(stored(kReceipts, kSortOrderKey), QStringLiteral("receivedqty DESC"));
    EXPECT_TRUE(prompts().recorded().isEmpty()) << "no message about the limit";
}

// ---------------------------------------------------------------------------
// The sort-order chooser.

struct SortCase {
    std::string name;
    friend void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }
    QString stored;       // Sort Order
    // Four cells to a row, the last two being ticks as 1 or 0, so "status/status/0/1" means
    // descending. A field read from the file shows its stored name where the caption would be; a
    // field added in the dialog shows its caption.
    QStringList selected; // name/Field/Asc/Desc
    // The direction is written in capitals, however it was stored.
    QString written;      // Sort Order after OK without changes
};

class SortRoundTrip : public Choosers, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortRoundTrip, TheStoredOrderIsShownAndOkWritesItsCleanForm) {
    const SortCase& c = GetParam();
    store(kWorkOrders, kSortOrderKey, c.stored);
    const bool ok = choose<frmSort>(kWorkOrderScreen, [&](frmSort& d) {
        // The sort chooser has no frozen rows, so rowsOf gets no second argument and adds no
        // marks.
        EXPECT_EQ(rowsOf(d.flxTarget()), c.selected) << shown(rowsOf(d.flxTarget()));
        d.cmdOK()->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(stored(kWorkOrders, kSortOrderKey), c.written);
}

// An item needs a name and a direction, so "workreqno" alone is dropped, while "age sideways" is
// kept with neither box ticked and is written as ASC, the outcome when Desc is not ticked. In
// "status DESC, STATUS ASC" the second item names the same field in other letters, so the first
// one wins.
INSTANTIATE_TEST_SUITE_P(
    Orders, SortRoundTrip,
    ::testing::Values(
        SortCase{"both_directions",
                 "workreqno ASC, status DESC",
                 {"workreqno/workreqno/1/0", "status/status/0/1"},
                 "workreqno ASC, status DESC"},
        SortCase{"lower_case_direction", "workreqno desc", {"workreqno/workreqno/0/1"}, "workreqno DESC"},
        SortCase{"name_keeps_its_stored_spelling", "WorkReqNo ASC", {"WorkReqNo/WorkReqNo/1/0"}, "WorkReqNo ASC"},
        SortCase{"unknown_direction_ticks_neither_and_writes_asc", "age sideways", {"age/age/0/0"}, "age ASC"},
        SortCase{"name_alone_is_dropped", "workreqno, status DESC", {"status/status/0/1"}, "status DESC"},
        SortCase{"unknown_and_repeated_fields_are_dropped",
                 "nosuch ASC, status DESC, STATUS ASC",
                 {"status/status/0/1"},
                 "status DESC"},
        SortCase{"blank_before_a_comma",
                 "age DESC , status ASC",
                 {"age/age/0/1", "status/status/1/0"},
                 "age DESC, status ASC"},
        SortCase{"nothing_stored", "", {}, ""}),
    CaseName());

TEST_F(Choosers, SortBoxesTickOneDirectionAtATimeAndNeitherMeansAscending) {
    store(kWorkOrders, kSortOrderKey, QStringLiteral("status DESC"));
    const bool ok = choose<frmSort>(kWorkOrderScreen, [](frmSort& d) {
        DataGrid* source = d.flxSource();
        DataGrid* target = d.flxTarget();
        EXPECT_EQ(target->textMatrix(0, frmSort::kAscCol), QStringLiteral("Asc"));
        EXPECT_EQ(target->colAlignment(frmSort::kDescCol), GridAlign::Center);
        EXPECT_EQ(target->colDataType(frmSort::kAscCol), GridDataType::Boolean);

        // An added field shows its caption, ascending.
        const int workreqno = source->findRow(QStringLiteral("workreqno"), 1, 0);
        // Row 0 is the header and -1 means not found, so only a result above 0 is a field that can
        // be selected.
        ASSERT_GT(workreqno, 0);
        source->select(workreqno, 1);
        d.cmdAdd()->click();
        EXPECT_EQ(rowsOf(target).last(), QStringLiteral("workreqno/Work Order No./1/0"));
        EXPECT_EQ(target->row(), 2);

        // The new row starts as 1/0. Clicking Desc makes it 0/1 and clicking Asc turns it back to
        // 1/0, each tick clearing the other. Clicking the ticked Asc box again only clears it and
        // leaves 0/0.
        clickCell(target, 2, frmSort::kDescCol);
        EXPECT_EQ(rowsOf(target).last(), QStringLiteral("workreqno/Work Order No./0/1"));
        clickCell(target, 2, frmSort::kAscCol);
        EXPECT_EQ(rowsOf(target).last(), QStringLiteral("workreqno/Work Order No./1/0"));
        clickCell(target, 2, frmSort::kAscCol);
        EXPECT_EQ(rowsOf(target).last(), QStringLiteral("workreqno/Work Order No./0/0"));
        target->select(2, frmSort::kCaptionCol);
        EXPECT_FALSE(target->editCell()) << "the field is not edited";

        // The select above made row 2 current, so Up puts workreqno above status. It still has
        // neither box ticked when OK is clicked, and is written as ASC.
        d.cmdUp()->click();
        EXPECT_EQ(fieldsOf(target), (QStringList{"workreqno", "status"}));
        d.cmdOK()->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(stored(kWorkOrders, kSortOrderKey), QStringLiteral("workreqno ASC, status DESC"));
}

// The stored "Age" is matched to the catalogue's age without regard to case, and the row keeps the
// stored spelling. Sent back to the available list, it shows "Age" as both name and caption, at
// the end of the list and not in its catalogue place.
TEST_F(Choosers, ARestoredSortFieldGoesBackUnderItsStoredName) {
    store(kWorkOrders, kSortOrderKey, QStringLiteral("Age DESC"));
    const bool ok = choose<frmSort>(kWorkOrderScreen, [](frmSort& d) {
        DataGrid* source = d.flxSource();
        doubleClickCell(d.flxTarget(), 1, 1);
        EXPECT_EQ(d.flxTarget()->rows(), 1);
        EXPECT_EQ(rowsOf(source).last(), QStringLiteral("Age/Age"));
        EXPECT_EQ(source->row(), source->rows() - 1);
        d.cmdOK()->click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(stored(kWorkOrders, kSortOrderKey), QString());
}

// ---------------------------------------------------------------------------
// Cancelling, unknown screens and database errors.

struct CancelCase {
    std::string name;
    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
    bool sortChooser;
    // Takes the base class of both dialogs, so one function can serve either of them.
    std::function<void(FieldChooser&)> close;
};

class Cancelled : public Choosers, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(Cancelled, AfterAnyChangesTheFileStaysAsItWas) {
    store(kReceipts, kColumnsKey, QStringLiteral("<partno, >receivedqty"));
    store(kReceipts, kColumnNamesKey, QStringLiteral("<Part No.|>Received Qty."));
    store(kReceipts, kFrozenColumnsKey, QStringLiteral("1"));
    store(kReceipts, kSortOrderKey, QStringLiteral("partno ASC"));
    // The whole file is compared and not single keys, so a value rewritten in another form or a
    // key added would also be noticed.
    const QByteArray before = fileBytes(gUserIni);
    // Uses only what both choosers share. For the columns, the added partreceiveid moves up
    // between partno and receivedqty, and then partno in row 1 is removed, leaving two fields. For
    // the sort order, partreceiveid moves above partno and is itself removed, leaving one.
    const auto change = [](FieldChooser& d) {
        d.flxSource()->select(1, 1);
        d.cmdAdd()->click();
        d.cmdUp()->click();
        d.flxTarget()->select(1, 1);
        d.cmdRemove()->click();
        if (auto* columns = qobject_cast<frmColumns*>(&d)) {
            // Row 2 exists only in the column chooser's list at this point, so selecting it has to
            // stay inside this branch.
            d.flxTarget()->select(2, 1);
            columns->Freeze();
        }
        // Makes sure that selected fields are still there, which OK would have written out.
        ASSERT_NE(rowsOf(d.flxTarget()).size(), 0);
    };
    bool ok = true;
    // The chooser type is a template argument and the flag is known only at run time, so both
    // calls have to be spelled out.
    if (GetParam().sortChooser)
        ok = choose<frmSort>(kReceiptScreen, [&](frmSort& d) {
            change(d);
            GetParam().close(d);
        });
    else
        ok = choose<frmColumns>(kReceiptScreen, [&](frmColumns& d) {
            change(d);
            GetParam().close(d);
        });
    EXPECT_FALSE(ok);
    EXPECT_EQ(fileBytes(gUserIni), before);
}

// The key goes to the dialog itself, where QDialog answers Escape with reject(). The key press
// alone is enough for that.
void escape(FieldChooser& d) {
    d.cmdCancel()->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, {});
    QApplication::sendEvent(&d, &down);
}

// close() on a visible QDialog ends in reject() too, so the close box must give the same result as
// the Cancel button.
INSTANTIATE_TEST_SUITE_P(
    Ways, Cancelled,
    ::testing::Values(CancelCase{"columns_cancel_button", false, [](FieldChooser& d) { d.cmdCancel()->click(); }},
                      CancelCase{"columns_close_box", false, [](FieldChooser& d) { d.close(); }},
                      CancelCase{"columns_escape", false, escape},
                      CancelCase{"sort_cancel_button", true, [](FieldChooser& d) { d.cmdCancel()->click(); }},
                      CancelCase{"sort_close_box", true, [](FieldChooser& d) { d.close(); }}),
    CaseName());

TEST_F(Choosers, AnUnknownScreenOffersNothingAndWritesNothing) {
    // Three numbers that no screen answers to: zero, one above the receipts screen's 10, and a
    // negative one.
    for (int screen : {0, 11, -1}) {
        const bool ok = choose<frmColumns>(screen, [](frmColumns& d) {
            // With no section name OK has nowhere to write, yet the call still reports that the
            // user accepted.
            EXPECT_TRUE(d.section().isEmpty());
            EXPECT_EQ(d.flxSource()->rows(), 1);
            EXPECT_EQ(d.flxTarget()->rows(), 1);
            d.cmdOK()->click();
        });
        EXPECT_TRUE(ok);
        EXPECT_TRUE(choose<frmSort>(screen, [](frmSort& d) { d.cmdOK()->click(); }));
    }
    // This test stores nothing itself, so a file found here could only have come from one of the
    // choosers.
    EXPECT_FALSE(QFileInfo::exists(gUserIni));
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

TEST_F(Choosers, ADatabaseErrorIsShownAndTheDialogOpensWithNothingToOffer) {
    // The change is made in the shared database and not in this test alone, so it has to be undone
    // below.
    db().exec(QStringLiteral("REVOKE EXECUTE ON FUNCTION retsortcolumnlist(text) FROM tandrel_user"));
    store(kReceipts, kColumnsKey, QStringLiteral("<partno"));
    store(kReceipts, kFrozenColumnsKey, QStringLiteral("0"));
    const bool ok = choose<frmColumns>(kReceiptScreen, [](frmColumns& d) {
        EXPECT_EQ(d.flxSource()->rows(), 1);
        EXPECT_EQ(d.flxTarget()->rows(), 1) << "a stored field that is not offered is dropped";
        d.cmdCancel()->click();
    });
    // The right is given back before the first ASSERT of this body, so a failed check cannot leave
    // later tests without it.
    db().exec(QStringLiteral("GRANT EXECUTE ON FUNCTION retsortcolumnlist(text) TO tandrel_user"));
    EXPECT_FALSE(ok);
    // An ASSERT, because the next line reads entry 0 and must not run on an empty list. The
    // wording of the message is left open; it only must not be empty.
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_FALSE(prompts().recorded().at(0).text.isEmpty());
    EXPECT_EQ(stored(kReceipts, kColumnsKey), QStringLiteral("<partno"));
}

// ---------------------------------------------------------------------------

TEST_F(Choosers, BothChoosersAreSavedAsScreenshots) {
    store(kWorkOrders, kColumnsKey, QStringLiteral("<workreqno, <status, >age, <description"));
    store(kWorkOrders, kFrozenColumnsKey, QStringLiteral("1"));
    store(kWorkOrders, kSortOrderKey, QStringLiteral("status ASC, age DESC"));
    const QString columnsShot = QDir(screenshotFolder()).filePath(QStringLiteral("frmColumns.png"));
    const QString sortShot = QDir(screenshotFolder()).filePath(QStringLiteral("frmSort.png"));
    // Pictures from an earlier run would satisfy the checks at the end even if nothing were saved
    // this time, so they are removed first.
    QFile::remove(columnsShot);
    QFile::remove(sortShot);
    choose<frmColumns>(kWorkOrderScreen, [&](frmColumns& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Columns"));
        EXPECT_EQ(d.objectName(), QStringLiteral("frmColumns"));
        // The picture has to be taken inside the script, while the dialog is open and filled, and
        // before Cancel closes it.
        EXPECT_TRUE(d.grab().save(columnsShot));
        d.cmdCancel()->click();
    });
    choose<frmSort>(kWorkOrderScreen, [&](frmSort& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Sort Order"));
        EXPECT_EQ(d.objectName(), QStringLiteral("frmSort"));
        EXPECT_TRUE(d.grab().save(sortShot));
        d.cmdCancel()->click();
    });
    EXPECT_TRUE(QFileInfo::exists(columnsShot));
    EXPECT_TRUE(QFileInfo::exists(sortShot));
}

} // namespace
