/*
 * Exercises a grid widget and its helper procedures from the outside: each test builds a grid,
 * drives it through its methods or through mouse and key events sent by the application, and
 * compares texts, colours, signals, selection or painted pixels. Tests that need focus, geometry
 * or painting run on fixtures derived from ShownGrid, which put the grid in an active window; the
 * others use a bare grid. Grid row numbers count the header rows while the table views' rows do
 * not, and the cell helpers bridge the two. Sets of similar inputs are tables of named cases
 * feeding one parameterised test. Most rules checked here concern what stays with a row or column
 * when rows are inserted, removed, moved, sorted or bound.
 */
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/TextCollection.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modGrid.h"
#include "TestSupport.h"

#include "UserInput.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

using namespace tandrel;
using tandrel::test::CaseName;

namespace {

// ---- input as the user gives it ----
// Sent through the application, so focus, shortcuts and propagation to the
// window behave as they do for real input.

void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {}, Qt::MouseButtons held = {}) {
    // Qt reports the buttons held after the event. A press or double click therefore counts its
    // own button as held, while a release does not. A move changes nothing, so its caller passes
    // what is down.
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        held |= button;
    // A move has no button that caused it, so NoButton goes with it even when one is held. The
    // global position is derived from the target, so local and screen positions agree.
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    // sendEvent delivers at once and returns when the handlers are done, so a test can check the
    // result on the next line, and the event can live on the stack.
    QApplication::sendEvent(target, &event);
}

// Press and release fall on the same point with the same modifiers, and no move comes between
// them, so nothing here can be taken for a drag.
void click(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
    mouse(target, QEvent::MouseButtonPress, at, button, modifiers);
    mouse(target, QEvent::MouseButtonRelease, at, button, modifiers);
}

using test::key;
using test::type;

// The search stops at direct children because the overlay for frozen columns is a table view too,
// nested inside this one. Both lookups would be ambiguous if they searched the whole tree.
QTableView* mainView(DataGrid& grid) { return grid.findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly); }
QTableView* frozenView(DataGrid& grid) {
    return mainView(grid)->findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly);
}

// Where a cell is drawn: the overlay for frozen columns while it shows.
QTableView* viewOf(DataGrid& grid, int col) {
    // A grid that was never shown has no visible overlay, so its cells are then looked up in the
    // main view even when columns are frozen.
    QTableView* frozen = frozenView(grid);
    return frozen->isVisible() && !frozen->isColumnHidden(col) ? frozen : mainView(grid);
}

// The result is in the coordinates of the viewport of the view that viewOf picks. The views number
// only the data rows: with one header row, grid row 4 is model row 3. A header row gives no valid
// index and so an empty rectangle.
QRect cellRect(DataGrid& grid, int row, int col) {
    QTableView* view = viewOf(grid, col);
    return view->visualRect(view->model()->index(row - grid.fixedRows(), col));
}

void clickCell(DataGrid& grid, int row, int col, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}) {
    // The event goes to the viewport, not to the view, because visualRect measures in viewport
    // coordinates and item views take their mouse input there. The cell must be scrolled into view
    // for the point to hit it.
    click(viewOf(grid, col)->viewport(), cellRect(grid, row, col).center(), button, modifiers);
}

// Cells are joined with the tab that addItem splits at, so an expected row can be written like an
// added one. Empty cells keep their tabs: one value in three columns reads as "x\t\t".
QString rowText(const DataGrid& grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid.cols(); ++c)
        cells << grid.textMatrix(row, c);
    return cells.join(u'\t');
}

// Starts at row 0, so the header row is part of the result, unlike in columnTexts.
QStringList allRows(const DataGrid& grid) {
    QStringList rows;
    for (int r = 0; r < grid.rows(); ++r)
        rows << rowText(grid, r);
    return rows;
}

// Rows are appended one by one under the header row that the format text sets up. With an empty
// list only the columns and their captions are made.
void fill(DataGrid& grid, const QString& format, const QStringList& rows) {
    grid.setFormatString(format);
    for (const QString& row : rows)
        grid.addItem(row);
}

// Starts below the header rows, so entry 0 is the first data row. A total row is a row like the
// others here and shows up as the last entry.
QStringList columnTexts(const DataGrid& grid, int col) {
    QStringList texts;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        texts << grid.textMatrix(r, col);
    return texts;
}

// A grid in a shown, active window.
class ShownGrid : public ::testing::Test {
protected:
    // Owns the grid as its child, so no test deletes the grid. gtest builds a new fixture for each
    // test, which gives each one a fresh window and grid.
    QWidget window;
    DataGrid* grid = nullptr;

    void SetUp() override {
        // The prompt service is one instance for the whole process. Clearing it keeps messages
        // recorded by an earlier test out of checks that expect none.
        PromptService::instance().clear();
        window.resize(640, 360);
        grid = new DataGrid(&window);
        grid->setObjectName(QStringLiteral("flxList"));
        grid->setGeometry(0, 0, 640, 360);
        window.show();
        // Widgets get the keyboard focus only in the active window, so this must come after show
        // and before setFocus. The events processed afterwards settle focus and layout before a
        // test asks where a cell lies.
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        QApplication::processEvents();
    }

    // Row i of the grid holds number i, because the header takes row 0: after fillRows(3), row 3
    // reads "3\tC3\tName 3\t0". Tests rely on this when they name rows by their index.
    void fillRows(int count) {
        fill(*grid, QStringLiteral("|<Code|<Name|^Active"), {});
        for (int i = 1; i <= count; ++i)
            grid->addItem(QStringLiteral("%1\tC%1\tName %1\t0").arg(i));
        // Lets the views lay out the new rows, so cell rectangles read next are up to date.
        QApplication::processEvents();
    }
};

// ---- format strings ----

struct FormatCase {
    // Becomes the last part of the test's name through the name generator given to the
    // instantiation. gtest accepts only letters, digits and underscores there, and each name must
    // be unique within its table. The other case structs follow the same rule.
    std::string name;
    QString text;
    QList<FormatColumn> columns;
};

// The caption and the text that decides the width are separate because blanks around a caption
// count for the width but are not shown.
FormatColumn fc(GridAlign align, const char* caption, const char* widthText) {
    return {align, QString::fromUtf8(caption), QString::fromUtf8(widthText)};
}

class GridFormatParse : public ::testing::TestWithParam<FormatCase> {};

TEST_P(GridFormatParse, GivesColumnsCaptionsAlignmentsAndWidthTexts) {
    EXPECT_EQ(ParseFormatString(GetParam().text), GetParam().columns);
}

using A = GridAlign;
// A leading <, > or ^ sets left, right or centre, and without one the column is General. Four
// separators give five columns, as in "||<Part No.| |^", where the lone blank is an empty caption
// with a width text of one blank. Empty text gives no columns at all, not one unnamed column.
INSTANTIATE_TEST_SUITE_P(
    Texts, GridFormatParse,
    ::testing::Values(
        FormatCase{"marks_and_an_unmarked_column",
                   "<UserID|GroupID|>Qty|^Allow",
                   {fc(A::Left, "UserID", "UserID"), fc(A::General, "GroupID", "GroupID"), fc(A::Right, "Qty", "Qty"),
                    fc(A::Center, "Allow", "Allow")}},
        FormatCase{"blanks_widen_but_leave_the_caption",
                   "<First name      |^X ",
                   {fc(A::Left, "First name", "First name      "), fc(A::Center, "X", "X ")}},
        FormatCase{"unnamed_columns",
                   "||<Part No.| |^",
                   {fc(A::General, "", ""), fc(A::General, "", ""), fc(A::Left, "Part No.", "Part No."),
                    fc(A::General, "", " "), fc(A::Center, "", "")}},
        FormatCase{"only_the_first_mark_counts", "<<a|><b", {fc(A::Left, "<a", "<a"), fc(A::Right, "<b", "<b")}},
        FormatCase{"semicolons_are_text", "<Cost;Center", {fc(A::Left, "Cost;Center", "Cost;Center")}},
        FormatCase{"trailing_separator_adds_a_column", "<Code|", {fc(A::Left, "Code", "Code"), fc(A::General, "", "")}},
        FormatCase{"empty_text_no_columns", "", {}}),
    CaseName());

TEST(GridFormat, SetsCaptionsAlignmentsAndInitialWidths) {
    DataGrid grid;
    grid.setFormatString(QStringLiteral("<Name|>Qty|^Allow|<Name                    |"));
    // Asserted rather than expected, since the lines below read columns up to 4 and mean nothing
    // if there are fewer.
    ASSERT_EQ(grid.cols(), 5);
    // The format text alone produces the header row, so a grid without data has one row, not zero.
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(rowText(grid, 0), QStringLiteral("Name\tQty\tAllow\tName\t"));
    EXPECT_EQ(grid.colAlignment(1), GridAlign::Right);
    EXPECT_EQ(grid.colAlignment(2), GridAlign::Center);
    EXPECT_EQ(grid.colAlignment(4), GridAlign::General);
    // Widths are in twips, 1440 to the inch, so 600 is 40 pixels on a 96 dpi screen. Columns 0 and
    // 3 have the same caption, which leaves the trailing blanks as the one cause of the
    // difference.
    EXPECT_GT(grid.colWidth(3), grid.colWidth(0) + 600) << "the blanks widen the column";
    EXPECT_GT(grid.colWidth(4), 0);
    // The text comes back as it was given, marks and blanks included, and is not rebuilt from the
    // columns.
    EXPECT_EQ(grid.formatString(), QStringLiteral("<Name|>Qty|^Allow|<Name                    |"));
}

// The list windows hide their key columns and then append the user's columns.
TEST(GridFormat, ALongerTextKeepsThePropertiesOfTheColumnsThatRemain) {
    DataGrid grid;
    const QString keys = QStringLiteral("|<WorkReqNo|<Status|<WorkgroupID|<Hidden|<AssignTo");
    grid.setFormatString(keys);
    // The text names six columns, 0 to 5. Each property set below lies on a column that is still
    // there after the longer text, which adds columns 6 and 7.
    for (int c = 1; c <= 5; ++c)
        grid.setColHidden(c, true);
    grid.setColDataType(2, GridDataType::Date);
    grid.setColComboList(3, QStringLiteral("A|B"));
    grid.setColData(4, 7);

    grid.setFormatString(keys + QStringLiteral("|<Problem|<Cost Center"));
    ASSERT_EQ(grid.cols(), 8);
    for (int c = 1; c <= 5; ++c)
        EXPECT_TRUE(grid.colHidden(c)) << c;
    EXPECT_FALSE(grid.colHidden(6));
    EXPECT_FALSE(grid.colHidden(7));
    EXPECT_EQ(grid.colDataType(2), GridDataType::Date);
    EXPECT_EQ(grid.colComboList(3), QStringLiteral("A|B"));
    EXPECT_EQ(grid.colData(4), QVariant(7));
    EXPECT_EQ(grid.textMatrix(0, 7), QStringLiteral("Cost Center"));

    // Only dropping the columns resets them. Without this call the same text would find columns 1
    // to 5 still there and leave them hidden, as the first half of the test shows.
    grid.setCols(0);
    grid.setFormatString(keys);
    EXPECT_FALSE(grid.colHidden(1)) << "no columns drops their properties";
    EXPECT_EQ(grid.colDataType(2), GridDataType::Text);
}

// ---- rows ----

struct AddCase {
    std::string name;
    int fixedRows;
    // Carried out in order, so a later index refers to the grid as the earlier adds left it. An
    // index of -1 appends.
    QList<QPair<QString, int>> adds; // text, index
    QStringList rows;                // the whole grid afterwards
};

class GridAddItem : public ::testing::TestWithParam<AddCase> {};

TEST_P(GridAddItem, SplitsAtTabsAndInsertsWhereAsked) {
    const AddCase& c = GetParam();
    DataGrid grid;
    grid.setFormatString(QStringLiteral("<A|<B|<C"));
    grid.setFixedRows(c.fixedRows);
    // The format text leaves a row of captions, which turns into an ordinary row once there are no
    // fixed rows. It is removed so that the expected list holds nothing but the added rows.
    if (c.fixedRows == 0)
        grid.setRows(0);
    for (const auto& [text, index] : c.adds)
        grid.addItem(text, index);
    EXPECT_EQ(allRows(grid), c.rows);
}

// Fields are taken as they are, blanks and line breaks included. Missing fields become empty cells
// and fields past the last column are dropped, so the empty fourth field after a final tab leaves
// no trace. Adding 1, 2 and then "new" at index 1 gives new, 1, 2 under the header.
INSTANTIATE_TEST_SUITE_P(
    Rows, GridAddItem,
    ::testing::Values(AddCase{"fewer_fields_leave_cells_empty", 1, {{"x", -1}}, {"A\tB\tC", "x\t\t"}},
                      AddCase{"fields_beyond_the_columns_dropped", 1, {{"a\tb\tc\td", -1}}, {"A\tB\tC", "a\tb\tc"}},
                      AddCase{"final_tab_adds_nothing", 1, {{"a\tb\tc\t", -1}}, {"A\tB\tC", "a\tb\tc"}},
                      AddCase{"texts_kept_as_they_are", 1, {{" a \t\tb ", -1}}, {"A\tB\tC", " a \t\tb "}},
                      AddCase{"line_breaks_kept", 1, {{"a\nb\t\n\tc\n", -1}}, {"A\tB\tC", "a\nb\t\n\tc\n"}},
                      AddCase{"empty_text_one_empty_row", 1, {{"", -1}}, {"A\tB\tC", "\t\t"}},
                      AddCase{"index_1_goes_under_the_header",
                              1,
                              {{"1", -1}, {"2", -1}, {"new", 1}},
                              {"A\tB\tC", "new\t\t", "1\t\t", "2\t\t"}},
                      AddCase{"index_0_without_a_header", 0, {{"1", -1}, {"0", 0}}, {"0\t\t", "1\t\t"}}),
    CaseName());

TEST(GridRows, CuttingBackToTheHeaderKeepsColumnsAndDropsRowFormatting) {
    DataGrid grid;
    fill(grid, QStringLiteral("|<Code|<Name"), {"1\tA\tAlpha", "2\tB\tBeta"});
    grid.setColHidden(0, true);
    grid.setCellBackColor(2, 1, 2, 2, 0xFF);
    grid.setRows(1);
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(rowText(grid, 0), QStringLiteral("\tCode\tName"));
    EXPECT_TRUE(grid.colHidden(0));
    // Two rows are added so that row 2, the one that was coloured, exists again. Formatting
    // remembered by index instead of being dropped with its row would show up on it.
    grid.addItem(QStringLiteral("3\tC\tGamma"));
    grid.addItem(QStringLiteral("4\tD\tDelta"));
    EXPECT_EQ(grid.cellBackColor(2, 1), kDefaultColor);
}

TEST(GridRows, AMovedRowTakesItsFormattingAlong) {
    DataGrid grid;
    fill(grid, QStringLiteral("<Field|<Alignment"), {"a\tLeft", "b\tLeft", "c\tLeft"});
    grid.setCellBackColor(1, 0, 1, 1, 0xFF);
    // The target is the index the row has afterwards: a, b, c with row 1 moved to 3 becomes b, c,
    // a. The rows in between close up, so b now sits in row 1 and must not inherit the colour left
    // there by a.
    grid.moveRow(1, 3);
    EXPECT_EQ(columnTexts(grid, 0), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(grid.cellBackColor(3, 0), 0xFFu);
    EXPECT_EQ(grid.cellBackColor(1, 0), kDefaultColor);
}

// ---- cell rules ----

struct TickCase {
    std::string name;
    QString text;
    bool ticked;
};

class GridTicks : public ::testing::TestWithParam<TickCase> {};

// The free function and the grid's own check are asked about the same text, so the two cannot
// drift apart. A Boolean column still stores plain text, and the tick is a reading of it.
TEST_P(GridTicks, TextReadsAsATick) {
    EXPECT_EQ(GridCellTicked(GetParam().text), GetParam().ticked);
    DataGrid grid;
    fill(grid, QStringLiteral("^On"), {GetParam().text});
    grid.setColDataType(0, GridDataType::Boolean);
    EXPECT_EQ(grid.cellChecked(1, 0), GetParam().ticked);
}

// 1, -1 and "true" in any case count as ticked, also with blanks around them. Other words do not,
// so "yes" is not a tick.
INSTANTIATE_TEST_SUITE_P(Texts, GridTicks,
                         ::testing::Values(TickCase{"one", "1", true}, TickCase{"minus_one", "-1", true},
                                           TickCase{"true_any_case", "tRUE", true}, TickCase{"zero", "0", false},
                                           TickCase{"false", "False", false}, TickCase{"empty", "", false},
                                           TickCase{"other_text", "yes", false},
                                           TickCase{"blanks_around", " 1 ", true}),
                         CaseName());

struct NumberCase {
    std::string name;
    QString text;
    bool numeric;
    // Meaningful only where numeric is true; the test does not look at the value after a refused
    // text.
    double value;
};

class GridNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(GridNumbers, ReadAsTheStoredWidthsAndCellsNeed) {
    double value = 0;
    EXPECT_EQ(ParseGridNumber(GetParam().text, &value), GetParam().numeric);
    if (GetParam().numeric) {
        EXPECT_DOUBLE_EQ(value, GetParam().value);
    }
}

// A sign may stand on either side, and parentheses mean negative, so "5-" and "(5)" both read as
// -5. Dollar signs and commas are skipped, and D works like E: "1.5D2" is 150. An exponent without
// digits or a sign alone is no number.
INSTANTIATE_TEST_SUITE_P(
    Texts, GridNumbers,
    ::testing::Values(NumberCase{"whole", "1440", true, 1440}, NumberCase{"blanks_around", " 12 ", true, 12},
                      NumberCase{"sign_before", "-5", true, -5}, NumberCase{"sign_after", "5-", true, -5},
                      NumberCase{"parentheses", "(5)", true, -5},
                      NumberCase{"dollars_and_commas", "$1,234.50", true, 1234.5},
                      NumberCase{"exponent", "1e3", true, 1000}, NumberCase{"d_exponent", "1.5D2", true, 150},
                      NumberCase{"fraction_only", ".5", true, 0.5}, NumberCase{"text", "abc", false, 0},
                      NumberCase{"empty", "", false, 0}, NumberCase{"two_points", "1.2.3", false, 0},
                      NumberCase{"bare_exponent", "1e", false, 0}, NumberCase{"sign_alone", "-", false, 0}),
    CaseName());

// ---- frozen and hidden columns ----

class GridFrozen : public ShownGrid {
protected:
    // The base set-up must run first because it creates the grid. It makes eight columns, 0 to 7,
    // and 30 rows, enough for tests to scroll and to click well inside the data.
    void SetUp() override {
        ShownGrid::SetUp();
        fill(*grid,
             QStringLiteral(
                 "<Key|<Code  |<Name            |<Description                    |<Cost      |<Place          "
                 "|<More                    |<Last        "),
             {});
        for (int i = 1; i <= 30; ++i)
            grid->addItem(QStringLiteral("%1\tC%1\tName %1\tDescription %1\t%1.00\tPlace\tMore\tLast").arg(i));
        grid->setColHidden(0, true);
        grid->setColWidth(7, 10000); // room to scroll
        grid->setFrozenCols(3);      // the hidden key and two of the user's columns
        QApplication::processEvents();
    }
    // Grid widths are kept in twips while the views measure in pixels, so expected view widths go
    // through the grid's own conversion.
    int px(int col) { return grid->twipsToPixels(grid->colWidth(col)); }
};

TEST_F(GridFrozen, TheOverlayShowsExactlyTheFrozenColumns) {
    QTableView* frozen = frozenView(*grid);
    ASSERT_TRUE(frozen->isVisible());
    // Three columns are frozen, but the hidden key takes no space, so only columns 1 and 2 add to
    // the overlay's width.
    EXPECT_EQ(frozen->width(), px(1) + px(2));
    // The overlay must hide both the key and the unfrozen columns. If column 3 showed there as
    // well, it would be drawn twice, once in each view.
    for (int c = 0; c < grid->cols(); ++c)
        EXPECT_EQ(frozen->isColumnHidden(c), c == 0 || c >= 3) << c;
    EXPECT_TRUE(mainView(*grid)->isColumnHidden(0));
}

TEST_F(GridFrozen, FrozenColumnsStayWhenTheGridScrollsSideways) {
    QTableView* frozen = frozenView(*grid);
    const QRect before = frozen->geometry();
    const int codeX = frozen->columnViewportPosition(1);
    grid->setLeftCol(6);
    QApplication::processEvents();
    // Proves that the main view really moved. Without this the unchanged overlay below would prove
    // nothing.
    EXPECT_GT(mainView(*grid)->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozen->geometry(), before);
    EXPECT_EQ(frozen->columnViewportPosition(1), codeX);
    EXPECT_TRUE(grid->colIsVisible(1));
    EXPECT_FALSE(grid->colIsVisible(3)) << "scrolled under the frozen block";
    EXPECT_EQ(grid->leftCol(), 6);
}

TEST_F(GridFrozen, TheOverlayPaintsAndTakesInputLikeTheRest) {
    // The text is emptied so that the pixel at the cell's centre is plain background and not part
    // of a letter.
    grid->setTextMatrix(2, 1, QString());
    grid->setCellBackColor(2, 1, 2, 1, RgbColor(255, 0, 0));
    QApplication::processEvents();
    QTableView* frozen = frozenView(*grid);
    const QRect cell = cellRect(*grid, 2, 1);
    const QImage image = frozen->viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(cell.center()), QColor(255, 0, 0));

    // Column 2 is frozen, so viewOf sends this click to the overlay. The cursor must move just as
    // it does for a click on the main view.
    clickCell(*grid, 4, 2);
    EXPECT_EQ(grid->row(), 4);
    EXPECT_EQ(grid->col(), 2);
}

TEST_F(GridFrozen, ACountBeyondTheColumnsFreezesThemAll) {
    grid->setFrozenCols(50);
    // Asking for 50 is cut to the eight columns there are. The sum below starts at column 1
    // because column 0 is hidden and adds no width.
    EXPECT_EQ(grid->frozenCols(), grid->cols());
    int visible = 0;
    for (int c = 1; c < grid->cols(); ++c)
        visible += px(c);
    EXPECT_EQ(frozenView(*grid)->width(), visible);
}

// A width given to a hidden column is stored but neither shows the column nor gets lost: 1440
// twips set while hidden become one inch in the view once the column is unhidden.
TEST_F(GridFrozen, HiddenColumnsKeepTheirWidths) {
    grid->setColWidth(0, 1440);
    EXPECT_EQ(grid->colWidth(0), 1440);
    EXPECT_TRUE(mainView(*grid)->isColumnHidden(0));
    grid->setColHidden(0, false);
    EXPECT_EQ(mainView(*grid)->columnWidth(0), grid->twipsToPixels(1440));
}

TEST_F(GridFrozen, AFixedColumnIsDrawnLikeTheHeaderAndNeverScrolls) {
    grid->setColHidden(0, false);
    grid->setFixedCols(1);
    grid->setTextMatrix(5, 0, QStringLiteral("5"));
    QApplication::processEvents();
    QHeaderView* numbers = mainView(*grid)->verticalHeader();
    EXPECT_TRUE(numbers->isVisible());
    EXPECT_EQ(numbers->width(), px(0));
    // Section 4 of the vertical header is grid row 5, since the header counts data rows from 0 and
    // the grid counts its caption row first.
    EXPECT_EQ(numbers->model()->headerData(4, Qt::Vertical).toString(), QStringLiteral("5"));
    EXPECT_TRUE(mainView(*grid)->isColumnHidden(0)) << "shown by the header, not as a cell";

    grid->select(2, 1);
    QList<QPair<int, int>> pressed;
    int clicks = 0;
    // mouseRow and mouseCol are read inside the handler, where they describe the event being
    // reported.
    QObject::connect(grid, &DataGrid::mouseDown, grid, [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int, bool&) {
        pressed.append({grid->mouseRow(), grid->mouseCol()});
    });
    QObject::connect(grid, &DataGrid::click, grid, [&] { ++clicks; });
    // The point is half way across the header and two pixels into section 4, which is grid row 5.
    // The main view's own viewport does not cover this area, so the click has to go to the
    // header's.
    click(numbers->viewport(), {numbers->width() / 2, numbers->sectionViewportPosition(4) + 2});
    EXPECT_EQ(pressed, (QList<QPair<int, int>>{{5, 0}}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(grid->row(), 2) << "a click on a fixed cell does not move the cursor";
    EXPECT_EQ(grid->col(), 1);
}

// ---- selection ----

TEST_F(ShownGrid, ListBoxSelectionReadsBackInGridOrder) {
    fillRows(10);
    grid->setSelectionMode(DataGrid::SelectionMode::ListBox);
    // The rows are picked in the order 5, 2, 9 and read back as 2, 5, 9: selectedRow counts
    // through the grid from the top and not through the clicks.
    clickCell(*grid, 5, 1);
    clickCell(*grid, 2, 1, Qt::LeftButton, Qt::ControlModifier);
    clickCell(*grid, 9, 1, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(grid->selectedRows(), 3);
    EXPECT_EQ(grid->selectedRow(0), 2);
    EXPECT_EQ(grid->selectedRow(1), 5);
    EXPECT_EQ(grid->selectedRow(2), 9);

    // A second Ctrl click takes the mark away but still moves the cursor, so the current row and
    // the selected rows can differ in this mode.
    clickCell(*grid, 5, 1, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(grid->row(), 5) << "the row stays current";
    EXPECT_FALSE(grid->isSelected(5));
    EXPECT_EQ(grid->selectedRows(), 2);

    // The span runs from row 5, the last one clicked, to 7 and replaces the marks on 2 and 9,
    // which leaves rows 5, 6 and 7.
    clickCell(*grid, 7, 1, Qt::LeftButton, Qt::ShiftModifier); // from the last clicked row
    EXPECT_EQ(grid->selectedRows(), 3);
    EXPECT_EQ(grid->selectedRow(0), 5);
    EXPECT_EQ(grid->selectedRow(2), 7);

    grid->setRow(0);
    EXPECT_EQ(grid->selectedRows(), 0) << "the header row is no selection";
}

// A handler that opens a menu can learn the row under the mouse from mouseRow while the rows
// marked before stay marked. Here the cursor stays on 4 and the selection on 2 and 4 although row
// 7 is pressed.
TEST_F(ShownGrid, ARightPressLeavesCursorAndSelectionAlone) {
    fillRows(10);
    grid->setSelectionMode(DataGrid::SelectionMode::ListBox);
    clickCell(*grid, 2, 1);
    clickCell(*grid, 4, 1, Qt::LeftButton, Qt::ControlModifier);
    int pressedRow = -1;
    Qt::MouseButton pressedButton = Qt::NoButton;
    QObject::connect(grid, &DataGrid::mouseDown, grid,
                     [&](Qt::MouseButton button, Qt::KeyboardModifiers, int, int, bool&) {
                         pressedButton = button;
                         pressedRow = grid->mouseRow();
                     });
    clickCell(*grid, 7, 1, Qt::RightButton);
    EXPECT_EQ(pressedButton, Qt::RightButton);
    EXPECT_EQ(pressedRow, 7);
    EXPECT_EQ(grid->row(), 4);
    EXPECT_EQ(grid->selectedRows(), 2);
    EXPECT_TRUE(grid->isSelected(2));
    EXPECT_TRUE(grid->isSelected(4));
}

TEST(GridSelection, WholeRowsReadBackInGridOrderWhicheverWayTheyWereSpanned) {
    DataGrid grid;
    fill(grid, QStringLiteral("<A|<B"), {"1", "2", "3", "4", "5", "6", "7"});
    grid.setSelectionMode(DataGrid::SelectionMode::ByRow);
    grid.setRow(6);
    // The span is built upwards, from 6 to 3, and both ends count, so four rows are selected.
    // selectedRow(0) is still the topmost one, row 3.
    grid.setRowSel(3);
    ASSERT_EQ(grid.selectedRows(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grid.selectedRow(i), 3 + i);
    EXPECT_TRUE(grid.isSelected(5));
    EXPECT_FALSE(grid.isSelected(2));
    grid.setRow(2);
    EXPECT_EQ(grid.selectedRows(), 1) << "setting the row collapses the selection";
}

TEST(GridSelection, ListBoxMarksMoveWithTheirRowsWhenSorted) {
    DataGrid grid;
    fill(grid, QStringLiteral("<Code|<Group"), {"d\tb", "a\tx", "c\tb", "b\tx"});
    grid.setSelectionMode(DataGrid::SelectionMode::ListBox);
    // The marks lie on "d" in row 1 and "c" in row 3. Sorted, the codes run a, b, c, d, so the
    // marks must be found on rows 3 and 4, with c read back first.
    grid.setIsSelected(1, true);
    grid.setIsSelected(3, true);
    grid.sort(0, DataGrid::SortOrder::Ascending);
    ASSERT_EQ(grid.selectedRows(), 2);
    EXPECT_EQ(grid.textMatrix(grid.selectedRow(0), 0), QStringLiteral("c"));
    EXPECT_EQ(grid.textMatrix(grid.selectedRow(1), 0), QStringLiteral("d"));
}

// ---- colours ----

TEST(GridColours, ReadBackExactlyAsWrittenCellByCell) {
    DataGrid grid;
    fill(grid, QStringLiteral("<A|<B|<C|<D"), {"1", "2", "3", "4"});
    // The arguments are two opposite corners, row before column, both included: this colours the
    // four cells in rows 2 and 3, columns 1 and 2.
    grid.setCellBackColor(2, 1, 3, 2, 0xFF);
    grid.setCellForeColor(3, 2, 2, 1, kSysWindow); // corners in any order
    grid.setCellFontBold(1, 0, 1, 3, true);
    struct Expect {
        int row, col;
        OleColor back, fore;
        bool bold;
    };
    // The list covers cells inside the block, cells just left and right of it and one below it, so
    // a block that spreads a cell too far fails. A cell never coloured reads as 0.
    const Expect expected[] = {
        {2, 1, 0xFF, kSysWindow, false},
        {3, 2, 0xFF, kSysWindow, false},
        {2, 0, 0, 0, false},
        {2, 3, 0, 0, false},
        {4, 1, 0, 0, false},
        {1, 3, 0, 0, true},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(QStringLiteral("cell %1,%2").arg(e.row).arg(e.col).toStdString());
        EXPECT_EQ(grid.cellBackColor(e.row, e.col), e.back);
        EXPECT_EQ(grid.cellForeColor(e.row, e.col), e.fore);
        EXPECT_EQ(grid.cellFontBold(e.row, e.col), e.bold);
    }
    // Clearing one cell of a coloured block must leave the rest of the block alone, which the
    // check on row 3 confirms.
    grid.setCellBackColor(2, 1, 2, 1, kDefaultColor);
    EXPECT_EQ(grid.cellBackColor(2, 1), kDefaultColor) << "0 restores the default";
    EXPECT_EQ(grid.cellBackColor(3, 1), 0xFFu);
}

// The open work order list keeps each row's state in its colour and reads it
// back after inserts, removals and sorts.
TEST(GridColours, TravelWithTheirRows) {
    DataGrid grid;
    fill(grid, QStringLiteral("|<WorkReqNo|<Status"), {"\t300\tO", "\t100\tD", "\t200\tR"});
    const QMap<QString, OleColor> byStatus = {{"O", 0xFFFF00}, {"D", 0xFF}, {"R", 0x80FFFF}};
    // Colours are derived from the status texts, so any later check can work out the expected
    // colour from the row itself wherever the row has gone.
    for (int r = 1; r < grid.rows(); ++r)
        grid.setCellBackColor(r, 1, r, 2, byStatus.value(grid.textMatrix(r, 2)));
    auto coloursFollow = [&] {
        for (int r = 1; r < grid.rows(); ++r) {
            // The inserted row has no status and therefore no entry in the map. Its colour is
            // checked separately as the default.
            if (grid.textMatrix(r, 2).isEmpty())
                continue;
            EXPECT_EQ(grid.cellBackColor(r, 1), byStatus.value(grid.textMatrix(r, 2))) << "row " << r;
        }
    };
    grid.addItem(QStringLiteral("\t400\t"), 1);
    coloursFollow();
    EXPECT_EQ(grid.cellBackColor(1, 1), kDefaultColor);
    // After the insert at 1, the row of order 300 has moved to 2 and is the one removed. Orders
    // 400, 100 and 200 remain, which explains the order expected after the sort.
    grid.removeItem(2);
    coloursFollow();
    grid.sort(1, DataGrid::SortOrder::Descending);
    EXPECT_EQ(columnTexts(grid, 1), (QStringList{"400", "200", "100"}));
    coloursFollow();
}

// The low byte of a stored colour is red and the high byte is blue, the reverse of how Qt writes
// RGB. A value passed on unconverted would swap the two, so the sample has different red and blue
// parts.
TEST_F(ShownGrid, ColoursArePaintedInTheirOwnByteOrder) {
    fillRows(3);
    grid->setTextMatrix(2, 1, QString());
    grid->setCellBackColor(2, 1, 2, 1, 0xFF8000); // blue 255, green 128, red 0
    grid->setTextMatrix(3, 1, QString());
    grid->setCellBackColor(3, 1, 3, 1, kSysWindow);
    // Puts the cursor on a row that is not sampled, so the highlight of the current row does not
    // lie over the colours being read.
    grid->setRow(1);
    QApplication::processEvents();
    const QImage image = mainView(*grid)->viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(cellRect(*grid, 2, 1).center()), QColor(0, 128, 255));
    EXPECT_EQ(image.pixelColor(cellRect(*grid, 3, 1).center()), grid->palette().color(QPalette::Base));
}

// ---- editing ----

class GridEditing : public ShownGrid {
protected:
    // These lists record the edit events as they arrive: the cells asked about, the cells
    // committed and the editor text at each validation. Tests compare them whole, so an extra or
    // missing event fails too.
    QList<QPair<int, int>> before;
    QList<QPair<int, int>> after;
    QStringList validated;
    // The handlers connected in SetUp call these two each time, so a test changes the answer by
    // assigning a new function, without touching the connections. By default nothing is refused.
    std::function<bool(int, int)> refuseEdit = [](int, int) { return false; };
    std::function<bool(const QString&)> refuseCommit = [](const QString&) { return false; };

    void SetUp() override {
        ShownGrid::SetUp();
        fill(*grid, QStringLiteral("|<Hours|^Done|<Align"), {"1\t8\t0\tLeft", "2\t7.5\t1\tRight"});
        grid->setColHidden(0, true);
        grid->setColDataType(2, GridDataType::Boolean);
        grid->setColComboList(3, QStringLiteral("Left|Center|Right"));
        grid->setEditable(true);
        // The last argument is a reference that the grid reads after the signal returns. This
        // works because the connection is direct: the handler has finished before the grid goes
        // on.
        QObject::connect(grid, &DataGrid::beforeEdit, grid, [this](int r, int c, bool& cancel) {
            before.append({r, c});
            cancel = refuseEdit(r, c);
        });
        QObject::connect(grid, &DataGrid::validateEdit, grid, [this](int, int, bool& cancel) {
            // The text is read while the editor is still open. At this point the cell holds the
            // old value, so a check of the new one must use editText and not the cell.
            validated << grid->editText();
            cancel = refuseCommit(grid->editText());
        });
        QObject::connect(grid, &DataGrid::afterEdit, grid, [this](int r, int c) { after.append({r, c}); });
        // Typing starts an edit in the current cell, so the tests begin on the Hours cell of row
        // 1, which holds 8.
        grid->select(1, 1);
        QApplication::processEvents();
    }

    // Gives null while no line editor exists, so tests assert the pointer before they use it.
    QLineEdit* lineEditor() { return grid->findChild<QLineEdit*>(); }
};

TEST_F(GridEditing, TypingEditsTheCurrentCellAndEnterCommits) {
    // The first character opens the editor and replaces the old 8, so the text is "9" and not
    // "89". Further characters are added to it, and the committed value is "9.5".
    type(QStringLiteral("9"));
    ASSERT_TRUE(grid->isEditing());
    ASSERT_NE(lineEditor(), nullptr);
    EXPECT_EQ(lineEditor()->text(), QStringLiteral("9"));
    type(QStringLiteral(".5"));
    key(Qt::Key_Return);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(1, 1), QStringLiteral("9.5"));
    EXPECT_EQ(validated, QStringList{"9.5"});
    EXPECT_EQ(after, (QList<QPair<int, int>>{{1, 1}}));
    // The focus has to come back to the main view after a commit, or the next key would not reach
    // the grid.
    EXPECT_EQ(QApplication::focusWidget(), mainView(*grid));
}

// The permission check names the control that has the focus: while a cell
// is edited that must still be the grid.
TEST_F(GridEditing, TheEditorIsPartOfTheGridForFocusAndNames) {
    // A second widget able to take the focus is needed for the last part of the test. It shows
    // that gotFocus does fire on a real return, so the zero counted during the edit has meaning.
    auto* other = new QLineEdit(&window);
    other->move(0, 370);
    other->show();
    int focused = 0;
    QObject::connect(grid, &DataGrid::gotFocus, grid, [&] { ++focused; });
    type(QStringLiteral("5"));
    ASSERT_TRUE(grid->isEditing());
    // Qt's own widgets carry names beginning with "qt_".
    QWidget* named = QApplication::focusWidget();
    // Climbs from the focused editor to the first widget that carries a name of its own. An editor
    // with an object name would stop the climb too early and be reported instead of the grid.
    while (named && (named->objectName().isEmpty() || named->objectName().startsWith(QStringLiteral("qt_"))))
        named = named->parentWidget();
    EXPECT_EQ(named, grid);
    key(Qt::Key_Return);
    EXPECT_EQ(focused, 0) << "the focus never left the grid";
    other->setFocus();
    grid->setFocus();
    EXPECT_EQ(focused, 1);
}

TEST_F(GridEditing, ARefusedEditNeverStartsWhateverStartsIt) {
    // The test tries three ways in: a key, a click on a tick and a click on a list cell. Each must
    // ask first, so the log holds one entry per attempt, and a refusal must leave both rows as
    // they were.
    refuseEdit = [](int, int) { return true; };
    type(QStringLiteral("x"));
    EXPECT_FALSE(grid->isEditing());
    clickCell(*grid, 2, 2); // a tick
    // A click opens the list only on the cell that is already current. The cursor is therefore put
    // there first; otherwise the click would just move it and no edit would be asked for.
    grid->select(1, 3);
    clickCell(*grid, 1, 3); // the current cell of a list column
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->findChild<QComboBox*>(), nullptr);
    EXPECT_EQ(before, (QList<QPair<int, int>>{{1, 1}, {2, 2}, {1, 3}}));
    EXPECT_TRUE(after.isEmpty());
    EXPECT_EQ(rowText(*grid, 1), QStringLiteral("1\t8\t0\tLeft"));
    EXPECT_EQ(rowText(*grid, 2), QStringLiteral("2\t7.5\t1\tRight"));
}

TEST_F(GridEditing, NeitherF2NorADoubleClickStartsAnEdit) {
    key(Qt::Key_F2);
    mouse(mainView(*grid)->viewport(), QEvent::MouseButtonDblClick, cellRect(*grid, 1, 1).center());
    EXPECT_FALSE(grid->isEditing());
    // An empty log means that no edit was even asked for, which is stricter than finding no open
    // editor.
    EXPECT_TRUE(before.isEmpty());
}

struct CommitCase {
    std::string name;
    QString typed;
    bool accepted;
};

// The parameter comes in through WithParamInterface because GridEditing already derives from the
// gtest base class. TestWithParam would bring in that base a second time.
class GridCommit : public GridEditing, public ::testing::WithParamInterface<CommitCase> {};

// The time sheet accepts hours from 0 to 24 and keeps a refused cell in
// editing, with no message.
TEST_P(GridCommit, ValidationDecidesAndARefusalKeepsTheEditorOpen) {
    refuseCommit = [](const QString& text) {
        bool ok = false;
        const double hours = text.toDouble(&ok);
        return !ok || hours < 0 || hours > 24;
    };
    type(GetParam().typed);
    key(Qt::Key_Return);
    if (GetParam().accepted) {
        EXPECT_FALSE(grid->isEditing());
        EXPECT_EQ(grid->textMatrix(1, 1), GetParam().typed);
        EXPECT_EQ(after.size(), 1);
        return;
    }
    // A refusal leaves the typed text in the editor and the old 8 in the cell, with no afterEdit.
    // Escape then gives up the edit, and the cell must still read 8.
    EXPECT_TRUE(grid->isEditing());
    ASSERT_NE(lineEditor(), nullptr);
    EXPECT_EQ(lineEditor()->text(), GetParam().typed);
    EXPECT_EQ(grid->textMatrix(1, 1), QStringLiteral("8"));
    EXPECT_TRUE(after.isEmpty());
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty());
    key(Qt::Key_Escape);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(1, 1), QStringLiteral("8"));
}

INSTANTIATE_TEST_SUITE_P(Hours, GridCommit,
                         ::testing::Values(CommitCase{"in_range", "24", true}, CommitCase{"fraction", "7.5", true},
                                           CommitCase{"too_many", "24.5", false}, CommitCase{"negative", "-1", false},
                                           CommitCase{"no_number", "abc", false}),
                         CaseName());

TEST_F(GridEditing, ATickClickGoesThroughTheEditEvents) {
    // A tick has no editor to open, yet the click runs through the same events: validation sees
    // the new text "1" in editText before it is stored. Space toggles the current cell back the
    // same way, which makes the second commit.
    clickCell(*grid, 1, 2);
    EXPECT_EQ(grid->textMatrix(1, 2), QStringLiteral("1"));
    EXPECT_EQ(validated, QStringList{"1"});
    EXPECT_EQ(after, (QList<QPair<int, int>>{{1, 2}}));
    key(Qt::Key_Space);
    EXPECT_FALSE(grid->cellChecked(1, 2));
    EXPECT_EQ(after.size(), 2);
}

TEST_F(GridEditing, AListCellChoosesFromItsEntries) {
    grid->select(2, 3);
    clickCell(*grid, 2, 3);
    auto* list = grid->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentIndex(), 2) << "opens on the cell's entry";
    list->setCurrentIndex(1);
    // Changing the index by code does not make a combo box emit activated, which Qt keeps for
    // choices by the user. The signal is sent by hand to stand for that choice.
    emit list->activated(1);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(2, 3), QStringLiteral("Center"));
    EXPECT_EQ(after, (QList<QPair<int, int>>{{2, 3}}));
}

TEST(GridComboList, AFinalSeparatorAddsNoEntry) {
    DataGrid grid;
    grid.setFormatString(QStringLiteral("<Part"));
    grid.setColComboList(0, QStringLiteral("P1\tFilter|P2\tBelt|"));
    EXPECT_EQ(grid.colComboList(0), QStringLiteral("P1\tFilter|P2\tBelt|"));
    // The text splits at the bar into two entries, with the tab kept inside each. The empty piece
    // after the last bar is no entry, though colComboList still returns the text unchanged.
    EXPECT_EQ(grid.model().column(0).comboEntries, (QStringList{"P1\tFilter", "P2\tBelt"}));
}

// ---- the current row ----

class GridRowChange : public ShownGrid {
protected:
    // Counts only what a test itself causes, because the connection is made after the cursor has
    // been placed on cell 1,1.
    int changes = 0;
    void SetUp() override {
        ShownGrid::SetUp();
        fillRows(8);
        grid->setColHidden(0, true);
        grid->select(1, 1);
        QObject::connect(grid, &DataGrid::rowColChange, grid, [this] { ++changes; });
    }
};

TEST_F(GridRowChange, ARefusedChangeLeavesTheCursorWhereverItWasAsked) {
    QList<QList<int>> asked;
    QObject::connect(grid, &DataGrid::beforeRowColChange, grid,
                     [&](int oldRow, int oldCol, int newRow, int newCol, bool& cancel) {
                         asked.append({oldRow, oldCol, newRow, newCol});
                         cancel = true;
                     });
    // A click, a key and a call from code each ask with old and new cell. Since every move is
    // refused, the old cell stays 1,1 in all three, and the arrow key asks for row 2 and not for a
    // row below 3.
    clickCell(*grid, 3, 2);
    key(Qt::Key_Down);
    grid->setRow(5);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(asked, (QList<QList<int>>{{1, 1, 3, 2}, {1, 1, 2, 1}, {1, 1, 5, 1}}));
}

// The user window sets the row back from inside the row change when the
// user keeps unsaved changes.
TEST_F(GridRowChange, AHandlerCanPutTheRowBackFromInsideTheChange) {
    const int pending = 2;
    grid->setRow(pending);
    changes = 0;
    QObject::connect(grid, &DataGrid::rowColChange, grid, [&] {
        // Stops the recursion. The click moves to 6, the handler sets the row to 2, and the signal
        // for that move finds the row already right. Both moves are counted, and the outer move
        // must not overwrite the inner one when it resumes.
        if (grid->row() != pending)
            grid->setRow(pending);
    });
    clickCell(*grid, 6, 1);
    EXPECT_EQ(grid->row(), pending);
    EXPECT_EQ(changes, 2) << "the move and the move back";
}

TEST_F(GridRowChange, HandlersThatKeepMovingEachOtherEnd) {
    // Each change asks for the other row from inside the signal, so without a limit in the grid
    // this would recurse until the stack runs out. The test accepts either row at the end and
    // checks only that the number of changes is bounded.
    QObject::connect(grid, &DataGrid::rowColChange, grid, [&] { grid->setRow(grid->row() == 3 ? 4 : 3); });
    grid->setRow(3);
    EXPECT_TRUE(grid->row() == 3 || grid->row() == 4);
    EXPECT_LT(changes, 20);
}

TEST_F(GridRowChange, InsertsKeepTheIndexAndRemovalsClampIt) {
    grid->setRow(3);
    changes = 0;
    // The cursor is an index and not tied to a row's content: an insert above it leaves it at 3,
    // and so does the removal. Neither counts as a change. Only when row 8, the last one, is
    // removed must the cursor fall back to 7, which counts once.
    grid->addItem(QStringLiteral("0\tNEW\tNew\t0"), 1);
    grid->removeItem(2);
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(changes, 0);
    grid->setRow(8);
    changes = 0;
    grid->removeItem(8);
    EXPECT_EQ(grid->row(), 7);
    EXPECT_EQ(changes, 1);
}

TEST_F(GridRowChange, KeysMoveThroughDataRowsAndReportTheMoveOnRelease) {
    int rowWhenReleased = -1;
    // The row is read when the key comes up, by which time the move made on the press is complete.
    // Code reacting to keyUp can rely on the new row.
    QObject::connect(grid, &DataGrid::keyUp, grid, [&](int code, Qt::KeyboardModifiers) {
        if (code == Qt::Key_Down)
            rowWhenReleased = grid->row();
    });
    key(Qt::Key_Down);
    EXPECT_EQ(rowWhenReleased, 2);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->row(), 8);
    // The cursor goes to the first data row first, so that Up has nowhere to go but the header.
    // Left is tested from column 1, with hidden column 0 beside it.
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Up);
    EXPECT_EQ(grid->row(), 1) << "never into the header row";
    key(Qt::Key_Left);
    EXPECT_EQ(grid->col(), 1) << "never into the hidden first column";
}

TEST_F(ShownGrid, TheTopRowIsSetAndUserMovesKeepTheCursorInView) {
    fillRows(200);
    grid->setTopRow(120);
    EXPECT_EQ(grid->topRow(), 120);
    EXPECT_TRUE(grid->rowIsVisible(121));
    EXPECT_FALSE(grid->rowIsVisible(20));
    EXPECT_TRUE(grid->rowIsVisible(0)) << "the header row always shows";

    // The cursor goes far out of view, and the view must not follow a call from code. Keys pressed
    // by the user must bring it back into view, even over almost the whole length of the list.
    grid->setRow(5);
    EXPECT_EQ(grid->topRow(), 120) << "code moves the cursor without scrolling";
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->row(), 200);
    EXPECT_TRUE(grid->rowIsVisible(200));
    key(Qt::Key_PageUp);
    EXPECT_LT(grid->row(), 200);
    EXPECT_TRUE(grid->rowIsVisible(grid->row()));
}

// ---- keys that belong to the window ----

class KeyWindow : public QDialog {
public:
    // Holds the key presses that reached the window, which means the grid and its views passed
    // them on unhandled.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys << event->key();
        QDialog::keyPressEvent(event);
    }
};

// F2 must arrive at the window, Ctrl+C must trigger the window's shortcut instead of being taken
// by the grid, and Return must stop at the grid. Passed on, Return would press the dialog's
// default button.
TEST(GridKeys, FunctionKeysCopyAndEnterAreNotTheGrids) {
    KeyWindow window;
    auto* grid = new DataGrid(&window);
    grid->setGeometry(0, 0, 300, 200);
    fill(*grid, QStringLiteral("<Code|<Name"), {"A\tAlpha", "B\tBeta"});
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->move(0, 210);
    ok->setDefault(true);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, &window, [&] { ++pressed; });
    int closed = 0;
    auto* close = new QAction(&window);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    window.addAction(close);
    QObject::connect(close, &QAction::triggered, &window, [&] { ++closed; });
    window.show();
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    grid->setRow(1);
    QApplication::processEvents();

    key(Qt::Key_F2);
    // The text is the control character that a real Ctrl+C key press carries, so the event
    // resembles real input.
    key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    key(Qt::Key_Return);
    EXPECT_TRUE(window.keys.contains(Qt::Key_F2));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(pressed, 0) << "Enter in the list presses nothing";
    EXPECT_EQ(grid->row(), 1);
}

// ---- widths in the per-user INI file ----

class GridWidths : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString savedIni;
    DataGrid grid;
    // The form name, a hyphen and the grid's object name make up the section. The tests write and
    // read this section directly to check the code that builds it from its parts.
    const QString section = QStringLiteral("frmFloor-vsfSearchList");

    void SetUp() override {
        // The path of the user file is a global. It is pointed into a temporary folder that goes
        // away with the fixture and must be put back in TearDown, or later tests would use a path
        // that no longer exists.
        savedIni = gUserIni;
        gUserIni = dir.filePath(QStringLiteral("Tandrel32.ini"));
        grid.setObjectName(QStringLiteral("vsfSearchList"));
        grid.setFormatString(QStringLiteral("<Floor    |<Desc     |<Building   |<BuildingID"));
        grid.setColHidden(3, true);
    }
    void TearDown() override { gUserIni = savedIni; }

    // Includes hidden columns, because their widths are loaded and saved as well.
    QList<int> widths() const {
        QList<int> result;
        for (int c = 0; c < grid.cols(); ++c)
            result << grid.colWidth(c);
        return result;
    }
    void store(int col, const QString& value) { WriteIni(section, QStringLiteral("COL_%1").arg(col), value, gUserIni); }
    QString stored(int col) const { return ReadIni(section, QStringLiteral("COL_%1").arg(col), gUserIni); }
    // Gives the raw bytes so that tests can see the keys, their empty values and the line ends
    // themselves. A file that cannot be opened gives an empty array.
    QByteArray fileText() const {
        QFile file(gUserIni);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(GridWidths, ANewUsersFileGetsEmptyKeysAndChangesNothing) {
    const QList<int> before = widths();
    // The result is false because no stored width was found. Loading nevertheless writes an empty
    // COL key for each column, the hidden one included, so a first load creates the file.
    EXPECT_FALSE(LoadGridColumnWidths(grid, QStringLiteral("frmFloor")));
    EXPECT_EQ(widths(), before);
    const QByteArray text = fileText();
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(text.contains(QStringLiteral("COL_%1=").arg(c).toUtf8())) << text.constData();
}

struct StoredCase {
    std::string name;
    QString value;
    // The expected result of the load. It is separate from the width because a number too large to
    // use still counts as found while the column stays as it was.
    bool counted;
    int width; // -1: unchanged
};

class GridStoredWidth : public GridWidths, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(GridStoredWidth, AppliesNumbersThatFit) {
    const StoredCase& c = GetParam();
    const int before = grid.colWidth(1);
    // Only column 1 gets a value, so the result of the load depends on this text alone.
    store(1, c.value);
    EXPECT_EQ(LoadGridColumnWidths(grid, QStringLiteral("frmFloor")), c.counted);
    EXPECT_EQ(grid.colWidth(1), c.width < 0 ? before : c.width);
}

// A comma is accepted in a number, and a half goes to the even neighbour, so 1440.5 becomes 1440.
// A negative number gives the default width, unlike text or an empty value, which leave the width
// alone.
INSTANTIATE_TEST_SUITE_P(
    Values, GridStoredWidth,
    ::testing::Values(StoredCase{"whole_number", "1440", true, 1440}, StoredCase{"with_a_comma", "1,440", true, 1440},
                      StoredCase{"half_rounds_to_even", "1440.5", true, 1440}, StoredCase{"text", "wide", false, -1},
                      StoredCase{"empty", "", false, -1}, StoredCase{"too_large_counts", "99999999999", true, -1},
                      StoredCase{"negative_restores_the_default", "-1", true, DataGrid::kDefaultColWidth}),
    CaseName());

TEST_F(GridWidths, ThreeSavedAndFiveShown) {
    DataGrid narrow;
    // The two grids share the object name, and with it the section, so what this one saves is what
    // the other one loads.
    narrow.setObjectName(QStringLiteral("vsfSearchList"));
    narrow.setFormatString(QStringLiteral("<A|<B|<C"));
    narrow.setColWidth(0, 1000);
    narrow.setColWidth(1, 2000);
    narrow.setColWidth(2, 3000);
    SaveGridColumnWidths(narrow, QStringLiteral("frmFloor"));

    grid.setFormatString(QStringLiteral("<Floor|<Desc|<Building|<BuildingID|<Extra"));
    // Read after the new format text and before the load, so they are the widths that the two
    // columns without stored values must keep.
    const int fourth = grid.colWidth(3);
    const int fifth = grid.colWidth(4);
    EXPECT_TRUE(LoadGridColumnWidths(grid, QStringLiteral("frmFloor")));
    EXPECT_EQ(widths(), (QList<int>{1000, 2000, 3000, fourth, fifth}));
    EXPECT_TRUE(fileText().contains("COL_3=\r\n"));
    EXPECT_TRUE(fileText().contains("COL_4=\r\n"));
}

// A width must be kept in twips as loaded. If it passed through pixels, 16 twips would come back
// as 15 on a 96 dpi screen, and each load and save could change the file a little.
TEST_F(GridWidths, SavingWhatWasLoadedWritesTheSameNumbers) {
    const QStringList values = {"1440", "975", "16", "2100"}; // 16 twips is no whole pixel
    for (int c = 0; c < 4; ++c)
        store(c, values[c]);
    ASSERT_TRUE(LoadGridColumnWidths(grid, QStringLiteral("frmFloor")));
    grid.autoSize(0, 3); // fitting takes new widths; loading again restores them
    ASSERT_TRUE(LoadGridColumnWidths(grid, QStringLiteral("frmFloor")));
    // The file is deleted so that the numbers checked below can only come from the save and not
    // from the values stored at the start.
    QFile::remove(gUserIni);
    SaveGridColumnWidths(grid, QStringLiteral("frmFloor"));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(stored(c), values[c]) << "COL_" << c;
}

TEST_F(ShownGrid, AUserDragIsReportedOnceAndStoredInTwips) {
    fillRows(3);
    int reports = 0;
    int reportedRow = 0;
    int reportedCol = -1;
    QObject::connect(grid, &DataGrid::afterUserResize, grid, [&](int r, int c) {
        ++reports;
        reportedRow = r;
        reportedCol = c;
    });
    // Widths set by code and fitted widths change the same header sections as a drag does, so this
    // shows that the grid tells the two apart.
    grid->setColWidth(1, 2000);
    grid->autoSize(0, 3, 50);
    EXPECT_EQ(reports, 0) << "code changes are no user resize";

    QHeaderView* header = mainView(*grid)->horizontalHeader();
    // The last pixel inside column 2, close enough to its right edge for the header to take the
    // press as the start of a resize.
    const int edge = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
    const int y = header->height() / 2;
    const int before = header->sectionSize(2);
    mouse(header->viewport(), QEvent::MouseButtonPress, {edge, y});
    // The drag goes in four steps of five pixels with the button held. Each step resizes the
    // section, but the report must come once for the whole drag, with -1 as the row because a
    // column was resized.
    for (int dx = 5; dx <= 20; dx += 5)
        mouse(header->viewport(), QEvent::MouseMove, {edge + dx, y}, Qt::NoButton, {}, Qt::LeftButton);
    mouse(header->viewport(), QEvent::MouseButtonRelease, {edge + 20, y});
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reportedRow, -1);
    EXPECT_EQ(reportedCol, 2);
    EXPECT_EQ(header->sectionSize(2), before + 20);
    EXPECT_EQ(grid->colWidth(2), grid->pixelsToTwips(before + 20));
}

// ---- the other grid procedures ----

TEST(GridProcedures, FindGridColumnComparesHeadersInCapitals) {
    DataGrid grid;
    // Blanks around a caption do not take part in the comparison, so "< Cost Center " is found as
    // "Cost Center". Case does not count either, and -1 means that no caption matches.
    grid.setFormatString(QStringLiteral("^X |<Equipment    |<Equipment|< Cost Center "));
    EXPECT_EQ(FindGridColumn(grid, QStringLiteral("equipMENT")), 1) << "the leftmost of two";
    EXPECT_EQ(FindGridColumn(grid, QStringLiteral("Cost Center")), 3);
    EXPECT_EQ(FindGridColumn(grid, QStringLiteral("x")), 0);
    EXPECT_EQ(FindGridColumn(grid, QStringLiteral("Description")), -1);
}

TEST(GridProcedures, CellIndexAndCellTextGoThroughTextArray) {
    DataGrid grid;
    fill(grid, QStringLiteral("<A|<B|<C|<D"), {"a1\tb1\tc1\td1", "a2\tb2\tc2\td2"});
    // The index runs through the grid row by row, header included: row 2 of a grid with four
    // columns and column 1 give 2 * 4 + 1 = 9. A row given as text is converted, and an empty
    // QVariant counts as row 0, so column 3 gives 3.
    EXPECT_EQ(GridCellIndex(grid, 2, 1), 9);
    EXPECT_EQ(GridCellIndex(grid, QStringLiteral("2"), 1), 9);
    EXPECT_EQ(GridCellIndex(grid, QVariant(), 3), 3);
    EXPECT_EQ(grid.textArray(9), QStringLiteral("b2"));
    EXPECT_EQ(GetGridCellText(grid, 2, 1), QStringLiteral("b2"));
    EXPECT_EQ(GetGridCellText(grid, 0, 3), QStringLiteral("D"));
    try {
        // Text that is no number must raise an error instead of passing for row 0. ADD_FAILURE is
        // reached only if nothing was thrown.
        GridCellIndex(grid, QStringLiteral("second"), 1);
        ADD_FAILURE() << "no error";
    } catch (const TandrelError& error) {
        EXPECT_EQ(error.number(), 13);
    }
}

TEST(GridProcedures, SelectGridRowHighlightsTheCurrentRowAndLeavesAnEmptyGridAlone) {
    DataGrid grid;
    grid.setFormatString(QStringLiteral("|<Code|<Name"));
    grid.setCol(2);
    int events = 0;
    QObject::connect(&grid, &DataGrid::rowColChange, &grid, [&] { ++events; });
    QObject::connect(&grid, &DataGrid::selChange, &grid, [&] { ++events; });
    // With only the header row there is nothing to select, so the call must raise no event and
    // leave the column at 2.
    SelectGridRow(grid);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(grid.col(), 2);

    grid.addItem(QStringLiteral("1\tA\tAlpha"));
    grid.addItem(QStringLiteral("2\tB\tBeta"));
    grid.setRow(2);
    SelectGridRow(grid);
    // The selection starts at column 0 and reaches to the last column, so the cursor's column
    // changes from 2 to 0 while its row stays.
    EXPECT_EQ(grid.col(), 0);
    EXPECT_EQ(grid.rowSel(), 2);
    EXPECT_EQ(grid.colSel(), 2);
    EXPECT_EQ(grid.selectedRows(), 1);
    EXPECT_EQ(grid.selectedRow(0), 2);
}

// ---- sorting ----

struct SortCase {
    std::string name;
    GridDataType type;
    QStringList cells;
    QStringList ascending;
    QStringList descending;
};

class GridSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(GridSort, OrdersEmptyNumbersAndTextsStably) {
    const SortCase& c = GetParam();
    DataGrid grid;
    grid.setFormatString(QStringLiteral("<Value|<Seq"));
    for (int i = 0; i < c.cells.size(); ++i)
        grid.addItem(c.cells[i] + u'\t' + QString::number(i));
    grid.setColDataType(0, c.type);
    // The second sort starts from the result of the first and not from the added order. Equal
    // cells keep their order each time, so "Banana" stays ahead of "banana" in both directions.
    grid.sort(0, DataGrid::SortOrder::Ascending);
    EXPECT_EQ(columnTexts(grid, 0), c.ascending);
    grid.sort(0, DataGrid::SortOrder::Descending);
    EXPECT_EQ(columnTexts(grid, 0), c.descending);
}

// Ascending order puts empty cells first, then numbers by value, then texts without regard to
// case, so 9 comes before 10. In a Date column 2/1/2025 comes before 12/1/2025. In a Text column
// the characters decide, and "1/15" precedes "12/1" because the slash sorts before the digit 2.
INSTANTIATE_TEST_SUITE_P(Columns, GridSort,
                         ::testing::Values(SortCase{"numbers_texts_and_empty",
                                                    GridDataType::Text,
                                                    {"10", "9", "", "apple", "Banana", "2.5", "banana"},
                                                    {"", "2.5", "9", "10", "apple", "Banana", "banana"},
                                                    {"Banana", "banana", "apple", "10", "9", "2.5", ""}},
                                           SortCase{"dates_as_dates",
                                                    GridDataType::Date,
                                                    {"12/1/2025", "1/15/2026", "2/1/2025", "03/02/2025"},
                                                    {"2/1/2025", "03/02/2025", "12/1/2025", "1/15/2026"},
                                                    {"1/15/2026", "12/1/2025", "03/02/2025", "2/1/2025"}},
                                           SortCase{"dates_as_text_elsewhere",
                                                    GridDataType::Text,
                                                    {"12/1/2025", "1/15/2026", "2/1/2025"},
                                                    {"1/15/2026", "12/1/2025", "2/1/2025"},
                                                    {"2/1/2025", "12/1/2025", "1/15/2026"}}),
                         CaseName());

TEST_F(ShownGrid, AHeaderClickSortsKeepsTheCursorIndexAndRaisesOnlyAfterSort) {
    fill(*grid, QStringLiteral("<Code|<Name"), {"b\tBeta", "c\tGamma", "a\tAlpha"});
    // Column 0 takes the sum, so the label "Grand Total" lands in column 1, the one compared
    // below.
    grid->subtotal(0, 0xFFFFFF, 0xFF, true); // a total row, to stay last
    grid->setHeaderSort(true);
    grid->setRow(2);
    QApplication::processEvents();
    int changes = 0;
    int clicks = 0;
    QList<QPair<int, DataGrid::SortOrder>> sorts;
    QObject::connect(grid, &DataGrid::rowColChange, grid, [&] { ++changes; });
    QObject::connect(grid, &DataGrid::click, grid, [&] {
        ++clicks;
        EXPECT_EQ(grid->mouseRow(), 0);
        EXPECT_EQ(grid->mouseCol(), 1);
    });
    QObject::connect(grid, &DataGrid::afterSort, grid, [&](int col, DataGrid::SortOrder order) {
        sorts.append({col, order});
    });
    QHeaderView* header = mainView(*grid)->horizontalHeader();
    // The middle of the section, well away from both edges, where a press would start a resize
    // instead of a click.
    const QPoint name(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);

    // The first click on a column sorts ascending and the second descending. The total row stays
    // at the bottom both times, although "Grand Total" would otherwise sort in the middle of the
    // names.
    click(header->viewport(), name);
    EXPECT_EQ(columnTexts(*grid, 1), (QStringList{"Alpha", "Beta", "Gamma", "Grand Total"}));
    click(header->viewport(), name);
    EXPECT_EQ(columnTexts(*grid, 1), (QStringList{"Gamma", "Beta", "Alpha", "Grand Total"}));
    EXPECT_TRUE(grid->isSubtotal(4));
    EXPECT_EQ(grid->row(), 2);
    // The cursor stays at index 2 while another row moves under it. No change is reported, so a
    // handler that depends on the row's content has to listen to afterSort.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(sorts, (QList<QPair<int, DataGrid::SortOrder>>{{1, DataGrid::SortOrder::Ascending},
                                                             {1, DataGrid::SortOrder::Descending}}));

    grid->setHeaderSort(false);
    click(header->viewport(), name);
    EXPECT_EQ(columnTexts(*grid, 1), (QStringList{"Gamma", "Beta", "Alpha", "Grand Total"})) << "off: only the click";
    EXPECT_EQ(clicks, 3);
}

// ---- totals ----

struct TotalCase {
    std::string name;
    QStringList values;
    QString total;
};

class GridTotal : public ::testing::TestWithParam<TotalCase> {};

TEST_P(GridTotal, SumsTheNumbersOfTheColumn) {
    DataGrid grid;
    grid.setFormatString(QStringLiteral("|<Part No.|<Description|>Quantity|>Ext. Price"));
    grid.setColHidden(0, true);
    for (const QString& value : GetParam().values)
        grid.addItem(QStringLiteral("1\tP\tPart\t1\t") + value);
    // With column 0 hidden, the label goes into column 1, the first that shows. Cells in columns
    // without a total stay empty.
    grid.subtotal(4, 0xFF, 0xFFFFFF, true);
    const int last = grid.rows() - 1;
    EXPECT_TRUE(grid.isSubtotal(last));
    EXPECT_EQ(rowText(grid, last), QStringLiteral("\tGrand Total\t\t\t") + GetParam().total);
}

// The sum is written without needless decimals: 1,234.50 and 0.5 give "1235", and 0.1 and 0.2 give
// "0.3" despite binary fractions. Cells that are no number count as nothing, and a grid without
// data still gets a total row, with "0".
INSTANTIATE_TEST_SUITE_P(
    Values, GridTotal,
    ::testing::Values(TotalCase{"whole", {"3", "4"}, "7"}, TotalCase{"text_counts_nothing", {"3", "n/a", ""}, "3"},
                      TotalCase{"money", {"1,234.50", "0.5"}, "1235"}, TotalCase{"fractions", {"0.1", "0.2"}, "0.3"},
                      TotalCase{"negative", {"-2.25", "1"}, "-1.25"}, TotalCase{"no_rows", {}, "0"}),
    CaseName());

TEST(GridTotals, TheTotalRowIsMarkedColouredAndReplacedByTheNext) {
    DataGrid grid;
    fill(grid, QStringLiteral("<Major Location|^Qty|>Cost"), {"MAIN\t3\t10", "EAST\t4\t20"});
    grid.subtotal(1, 0xFF0000, 0xFFFFFF, true);
    // The second call replaces the first total row, so there are four rows and not five. The old
    // total is not added in either: 3 and 4 give 7, where counting it would give 14.
    grid.subtotal(1, 0xFF0000, 0xFFFFFF, true);
    ASSERT_EQ(grid.rows(), 4);
    EXPECT_FALSE(grid.isSubtotal(2));
    EXPECT_TRUE(grid.isSubtotal(3));
    EXPECT_EQ(rowText(grid, 3), QStringLiteral("Grand Total\t7\t"));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(grid.cellBackColor(3, c), 0xFF0000u);
        EXPECT_EQ(grid.cellForeColor(3, c), 0xFFFFFFu);
        EXPECT_TRUE(grid.cellFontBold(3, c));
    }
}

// ---- column formats ----

QStringList shownTexts(const DataGrid& grid, int col) {
    QStringList texts;
    for (int r = 0; r < grid.rows(); ++r)
        texts << grid.textDisplay(r, col);
    return texts;
}

// The parts grid: money in two formatted columns, a total row under them.
TEST(GridColumnFormats, DrawDataAndTotalCellsFormattedAndKeepTheTextsAsWritten) {
    DataGrid grid;
    fill(grid, QStringLiteral("|<Part No.|>Cost|>Ext. Price|<Date"),
         {"7	P-1	1234.5	-2	2026-03-04", "8	P-2	n/a	0	soon",
          "9	P-3		10.25	3/4/2026"});
    grid.setFixedCols(1);
    grid.setColFormat(0, QStringLiteral("Currency"));
    grid.setColFormat(2, QStringLiteral("Currency"));
    grid.setColFormat(3, QStringLiteral("($###,###,###.00)"));
    grid.setColFormat(4, QStringLiteral("mm/dd/yyyy"));
    grid.setColFormat(9, QStringLiteral("Currency")); // out of range: nothing
    EXPECT_EQ(grid.colFormat(3), QStringLiteral("($###,###,###.00)"));
    EXPECT_EQ(grid.colFormat(1), QString());
    EXPECT_EQ(grid.colFormat(9), QString());

    grid.subtotal(3, 0xFF, 0xFFFFFF, true);
    // A cell that is no number keeps its text in a money column, and an empty one stays empty. The
    // total row has nothing here because only column 3 was totalled.
    EXPECT_EQ(shownTexts(grid, 2), (QStringList{"Cost", "$1,234.50", "n/a", "", ""}));
    // The parentheses are literal characters of this format, so they appear around positive
    // amounts too, and the minus sign goes in front of the whole. A # gives no digit for a leading
    // zero, so 0 becomes "($.00)". The total is -2 + 0 + 10.25 = 8.25.
    EXPECT_EQ(shownTexts(grid, 3), (QStringList{"Ext. Price", "-($2.00)", "($.00)", "($10.25)", "($8.25)"}))
        << "the total row too";
    EXPECT_EQ(shownTexts(grid, 4), (QStringList{"Date", "03/04/2026", "soon", "03/04/2026", ""}));
    EXPECT_EQ(shownTexts(grid, 0), (QStringList{"", "7", "8", "9", ""})) << "never the fixed column";
    // Formatting touches only what is drawn. Code that reads cells, sums them or stores them must
    // keep getting the text as it was written.
    EXPECT_EQ(rowText(grid, 1), QStringLiteral("7\tP-1\t1234.5\t-2\t2026-03-04"));
    EXPECT_EQ(grid.textMatrix(4, 3), QStringLiteral("8.25"));
    const DataGridModel& model = grid.model();
    // Model row 0 is grid row 1. Views draw from DisplayRole, which is formatted, while EditRole
    // gives the stored text.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole), QVariant(QStringLiteral("$1,234.50")));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole), QVariant(QStringLiteral("1234.5")));

    grid.sort(2, DataGrid::SortOrder::Descending);
    EXPECT_EQ(columnTexts(grid, 1), (QStringList{"P-2", "P-1", "P-3", "Grand Total"}))
        << "sorted by the texts as written";

    grid.setFormatString(QStringLiteral("|<Part No.|>Cost|>Ext. Price|<Date|<Note"));
    EXPECT_EQ(grid.colFormat(3), QStringLiteral("($###,###,###.00)")) << "kept like the other properties";
    grid.setColFormat(3, QString());
    EXPECT_EQ(grid.textDisplay(1, 3), grid.textMatrix(1, 3));
}

TEST(GridColumnFormats, AutoSizeMeasuresTheTextsAsDrawn) {
    DataGrid grid;
    fill(grid, QStringLiteral(">A|>B"), {"1234567.5\t1234567.5"});
    grid.setColFormat(1, QStringLiteral("($###,###,###.00)"));
    grid.autoSize(0, 1);
    // Both columns hold the same text, so the extra width can come only from the dollar sign,
    // commas, parentheses and added digit of the format.
    EXPECT_GT(grid.colWidth(1), grid.colWidth(0) + 150);
}

TEST_F(ShownGrid, AFormattedCellIsPaintedAsItsFormattedText) {
    fill(*grid, QStringLiteral(">Raw         |>Formatted   |>Written     "), {});
    grid->addItem(QStringLiteral("x\t1234.5\t$1,234.50"));
    grid->addItem(QStringLiteral("x\tx\tx"));
    // The widths are made equal because both columns are aligned right. With cells of the same
    // size the texts fall on the same pixels, and the two images can be compared directly.
    grid->setColWidth(2, grid->colWidth(1));
    grid->setColFormat(1, QStringLiteral("Currency"));
    // Row 2 exists to take the cursor, so that its highlight does not fall on the two cells being
    // compared.
    grid->setRow(2);
    QApplication::processEvents();
    const QImage image = mainView(*grid)->viewport()->grab().toImage();
    const QImage formatted = image.copy(cellRect(*grid, 1, 1));
    const QImage written = image.copy(cellRect(*grid, 1, 2));
    ASSERT_FALSE(formatted.isNull());
    EXPECT_EQ(formatted, written);
    // The check is turned round: without the format the images must differ, which shows that the
    // comparison would have noticed a cell drawn unformatted.
    grid->setColFormat(1, QString());
    QApplication::processEvents();
    EXPECT_NE(mainView(*grid)->viewport()->grab().toImage().copy(cellRect(*grid, 1, 1)), written);
}

// ---- binding to a table ----

TEST(GridBindArray, FillsOneRowPerTableRowUnderTheHeader) {
    DataGrid grid;
    fill(grid, QStringLiteral("<Work Order No.|<Complete Date|<History ID"), {"old\t1/1/2026\t1", "older\t\t2"});
    grid.setColHidden(2, true);
    // Column properties, such as this format and the hidden flag, must survive the binding. The
    // colour, row data and total mark set below belong to the old rows and must go with them.
    grid.setColFormat(1, QStringLiteral("mm/dd/yyyy"));
    grid.setCellBackColor(1, 0, 2, 2, 0xFF);
    grid.setRowData(1, 5);
    grid.subtotal(2, 0xFF, 0xFFFFFF, true);
    grid.setRow(3);

    // [column][row]; the last column is shorter than the others.
    grid.bindArray({{"W1", "W2", "W3"}, {"2026-03-04", "", "3/5/2026"}, {"11", "12"}});
    EXPECT_EQ(allRows(grid), (QStringList{"Work Order No.\tComplete Date\tHistory ID", "W1\t2026-03-04\t11", "W2\t\t12",
                                          "W3\t3/5/2026\t"}));
    EXPECT_TRUE(grid.colHidden(2));
    EXPECT_EQ(grid.textDisplay(3, 1), QStringLiteral("03/05/2026"));
    EXPECT_FALSE(grid.isSubtotal(3));
    EXPECT_EQ(grid.cellBackColor(1, 0), kDefaultColor) << "the old rows go with their formatting";
    EXPECT_FALSE(grid.rowData(1).isValid());

    // A wider table adds columns, a narrower one drops them; captions stay.
    grid.bindArray({{"a"}, {"b"}, {"c"}, {"d"}});
    EXPECT_EQ(allRows(grid), (QStringList{"Work Order No.\tComplete Date\tHistory ID\t", "a\tb\tc\td"}));
    EXPECT_EQ(grid.row(), 1) << "the cursor is clamped to the last row";
    // Binding replaces rows, and the columns follow the width of the table: a single column
    // remains here, with its caption, and the others are dropped.
    grid.bindArray({{"a", "b"}});
    EXPECT_EQ(allRows(grid), (QStringList{"Work Order No.", "a", "b"}));
}

TEST(GridBindArray, AnEmptyTableLeavesTheColumnsAndTheHeaderRowOnly) {
    DataGrid grid;
    fill(grid, QStringLiteral("<Code|<Description"), {"1\tOne", "2\tTwo"});
    grid.bindArray({});
    EXPECT_EQ(allRows(grid), (QStringList{"Code\tDescription"}));
    // Two columns without rows leave the same picture as no columns at all: the captions stay, and
    // the cursor falls back to row 0, the only row left.
    grid.bindArray({{}, {}});
    EXPECT_EQ(allRows(grid), (QStringList{"Code\tDescription"}));
    EXPECT_EQ(grid.row(), 0);

    // Without a header row every table row is a data row.
    DataGrid bare;
    bare.setFixedRows(0);
    bare.bindArray({{"x", "y"}});
    EXPECT_EQ(allRows(bare), (QStringList{"x", "y"}));
    bare.bindArray({});
    // There is no header row to keep here, so binding nothing leaves no rows at all.
    EXPECT_EQ(bare.rows(), 0);
}

// ---- row data ----

TEST(GridRowData, TravelsWithItsRowThroughInsertsRemovalsMovesAndSorts) {
    DataGrid grid;
    fill(grid, QStringLiteral("<Id|<Name"), {"30\tC", "10\tA", "20\tB"});
    // Each row stores its own id as a number, so a check can tell from the row's text which data
    // belongs to it.
    for (int r = 1; r < grid.rows(); ++r)
        grid.setRowData(r, grid.textMatrix(r, 0).toInt());
    auto dataFollows = [&](const char* step) {
        for (int r = 1; r < grid.rows(); ++r) {
            const QString id = grid.textMatrix(r, 0);
            // The inserted row has no id and was given no data. It must read as invalid and not
            // take over the data of the row it pushed down.
            if (id.isEmpty())
                EXPECT_FALSE(grid.rowData(r).isValid()) << step << " row " << r;
            else
                EXPECT_EQ(grid.rowData(r), QVariant(id.toInt())) << step << " row " << r;
        }
    };
    grid.addItem(QStringLiteral("\tnew"), 1);
    dataFollows("insert");
    // After the insert the ids run empty, 30, 10, 20, so this removes 10. The move then puts the
    // empty row last, and the data of 30 and 20 must follow them up.
    grid.removeItem(3);
    dataFollows("remove");
    grid.moveRow(1, 3);
    dataFollows("move");
    grid.sort(0, DataGrid::SortOrder::Descending);
    EXPECT_EQ(columnTexts(grid, 0), (QStringList{"30", "20", ""}));
    dataFollows("sort");

    grid.setRowData(1, QVariant());
    EXPECT_FALSE(grid.rowData(1).isValid()) << "an invalid value clears it";
    grid.setRowData(0, QStringLiteral("header"));
    EXPECT_EQ(grid.rowData(0), QVariant(QStringLiteral("header")));
    // Writing to a row that does not exist is ignored, and reading one gives an invalid value, so
    // callers need no range check of their own.
    grid.setRowData(99, 1);
    EXPECT_FALSE(grid.rowData(99).isValid());
    EXPECT_FALSE(grid.rowData(-1).isValid());
    grid.setRows(1);
    grid.addItem(QStringLiteral("40\tD"));
    EXPECT_FALSE(grid.rowData(1).isValid()) << "a new row starts without data";
}

// ---- sizing ----

TEST(GridSizing, AutoSizeFitsNeverShownGridsHiddenColumnsIncluded) {
    DataGrid grid;
    fill(grid, QStringLiteral("|<Code|<Description"), {"1\tA\tShort", "2\tB\tA much longer description than that"});
    grid.setColHidden(0, true);
    grid.setColWidth(0, 5000);
    grid.autoSize(0, 2, 50);
    // The text in the hidden column is a single digit, so a column that was really fitted ends far
    // below the 5000 set before.
    EXPECT_LT(grid.colWidth(0), 5000) << "hidden columns are fitted too";
    EXPECT_GT(grid.colWidth(2), grid.colWidth(1) + 1000);
    const int fitted = grid.colWidth(2);
    grid.autoSize(2, 2);
    // The last argument is extra room in twips added to the fitted width. Without it the column
    // must come out exactly 50 narrower, which also shows that the fit does not depend on the
    // current width.
    EXPECT_EQ(grid.colWidth(2), fitted - 50);
}

TEST(GridSizing, RowHeightsFitTheirCellsAndRespectTheMinimum) {
    DataGrid grid;
    fill(grid, QStringLiteral("<Note|<Description"),
         {"1\tShort", "2\tA long note that has to wrap over several lines in a narrow column", "3\tTwo\nlines"});
    // In this mode the same autoSize call sets row heights and not column widths.
    grid.setAutoSizeMode(DataGrid::AutoSizeMode::RowHeight);
    grid.autoSize(0, 1, 50);
    EXPECT_GT(grid.rowHeight(3), grid.rowHeight(1)) << "a line break makes a row taller";
    EXPECT_EQ(grid.rowHeight(2), grid.rowHeight(1)) << "no wrapping without word wrap";
    grid.setWordWrap(true);
    // Once wrapping is on, the column's width decides how many lines the note needs, so the column
    // is narrowed before the rows are fitted again.
    grid.setColWidth(1, 1500);
    grid.autoSize(0, 1, 50);
    EXPECT_GT(grid.rowHeight(2), grid.rowHeight(1));
    grid.setRowHeightMin(5000);
    // The minimum applies to rows that were already fitted, without another autoSize.
    EXPECT_EQ(grid.rowHeight(1), 5000);
}

TEST(GridLookup, FindRowLooksAtDataRowsOnly) {
    DataGrid grid;
    fill(grid, QStringLiteral("<Code|<Name"), {"MAINT\tMaintenance", "maint\tLower", "ELEC\tElectric"});
    // Case is ignored unless the fourth argument asks for it, so the first call stops at "MAINT"
    // in row 1 and the second goes on to "maint" in row 2.
    EXPECT_EQ(grid.findRow(QStringLiteral("maint"), 0, 0), 1);
    EXPECT_EQ(grid.findRow(QStringLiteral("maint"), 0, 0, true), 2);
    EXPECT_EQ(grid.findRow(QStringLiteral("Code"), 0, 0), -1) << "not the header";
    EXPECT_EQ(grid.findRow(QStringLiteral("Elec"), 0, 1, false, false), 3);
}

// ---- row states ----

TEST(GridRowStates, TheColourFollowsTheStateThroughSortsInsertsAndRemovals) {
    DataGrid grid;
    grid.setFixedCols(1);
    fill(grid, "|<Code|<Name", {"\tB\tbeta", "\tA\talpha", "\tC\tgamma"});
    // The colours are given per state, with the first column they apply to. Rows then carry only a
    // state, and their background is looked up from it.
    grid.setRowStateColors({{1, 0xFF}, {2, 0xFF00}}, 1);
    // The states are assigned to consecutive rows from row 1 on: B gets 1, A gets 2 and C gets 7.
    // No colour was given for 7, so C keeps the default.
    grid.setRowStates(1, {1, 2, 7});
    EXPECT_EQ(grid.cellBackColor(1, 1), 0xFFu);
    EXPECT_EQ(grid.cellBackColor(1, 2), 0xFFu);
    EXPECT_EQ(grid.cellBackColor(1, 0), 0u) << "before the first coloured column";
    EXPECT_EQ(grid.cellBackColor(3, 1), 0u) << "a state without a colour";
    EXPECT_EQ(grid.cellBackColor(0, 1), 0u) << "the heading has no state";

    // A cell's own colour wins; taking it away shows the state's again.
    grid.setCellBackColor(2, 2, 2, 2, 0xC0C0C0);
    EXPECT_EQ(grid.cellBackColor(2, 2), 0xC0C0C0u);
    grid.setCellBackColor(2, 2, 2, 2, 0);
    EXPECT_EQ(grid.cellBackColor(2, 2), 0xFF00u);

    grid.sort(1, DataGrid::SortOrder::Ascending);
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("A"));
    // The states move with their rows: sorted by code, A comes first and brings its state 2 along.
    EXPECT_EQ(grid.rowState(1), 2);
    EXPECT_EQ(grid.cellBackColor(2, 1), 0xFFu) << "B kept its state";
    grid.addItem("\tN\tnew", 1);
    EXPECT_EQ(grid.rowState(1), 0) << "a new row has no state";
    EXPECT_EQ(grid.rowState(2), 2);
    grid.removeItem(1);
    // Once the new row is gone, C is in row 3 again. Giving it state 1 must colour it at once,
    // without setting the colours anew.
    grid.setRowState(3, 1);
    EXPECT_EQ(grid.cellBackColor(3, 1), 0xFFu);

    grid.numberRows(0);
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(grid.textMatrix(3, 0), QStringLiteral("3"));
    EXPECT_EQ(grid.textMatrix(3, 1), QStringLiteral("C")) << "the other cells stay";
}

} // namespace

namespace tandrel {
namespace {

TEST(GridNumbering, RenumberingChangesOnlyItsColumnWhateverTheNumbersLength) {
    // 120 rows: numbers of one, two and three digits, written over an empty
    // cell, over a longer number and over a shorter one; a short row gets
    // its missing cells.
    DataGrid grid;
    QStringList rows;
    // The number is padded to three digits, as in W007, so sorting the codes as text gives the
    // same order as sorting by number.
    for (int i = 1; i <= 120; ++i)
        rows << QStringLiteral("\tW%1\tpump %1").arg(i, 3, 10, QLatin1Char('0'));
    // List entry 5 is grid row 6. It has no fields at all, so numbering it must first make room
    // for the cells it lacks.
    rows[5] = QStringLiteral("");
    fill(grid, QStringLiteral("<#|<Code|<Name"), rows);
    for (int pass = 0; pass < 2; ++pass) {
        grid.numberRows(0);
        // These rows lie where the number of digits changes, and at both ends of the grid.
        for (int r : {1, 9, 10, 99, 100, 120})
            EXPECT_EQ(grid.textMatrix(r, 0), QString::number(r)) << "row " << r << ", pass " << pass;
        if (pass == 0) {
            EXPECT_EQ(grid.textMatrix(6, 0), QStringLiteral("6")) << "the short row";
            EXPECT_EQ(grid.textMatrix(6, 1), QString());
            EXPECT_EQ(grid.textMatrix(7, 2), QStringLiteral("pump 007"));
        }
        // The first pass leaves the rows in descending order, so the second pass writes each
        // number over a different one, such as 1 over 120 in the top row. The last sort restores
        // the ascending order with those numbers still attached.
        grid.sort(1, pass == 0 ? DataGrid::SortOrder::Descending : DataGrid::SortOrder::Ascending);
    }
    // The second pass numbered the descending order (the short row, with no
    // code, last); sorted ascending again, each number travels with its row.
    EXPECT_EQ(grid.textMatrix(1, 1), QString());
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("120")) << "numbers travel with their rows until renumbered";
    EXPECT_EQ(grid.textMatrix(120, 1), QStringLiteral("W120"));
    EXPECT_EQ(grid.textMatrix(120, 2), QStringLiteral("pump 120"));
    EXPECT_EQ(grid.textMatrix(120, 0), QStringLiteral("1"));
    // Column 2 holds the pump texts, which are overwritten, while the code and the earlier number
    // in the same row must come through unchanged.
    grid.numberRows(2);
    EXPECT_EQ(grid.textMatrix(120, 2), QStringLiteral("120")) << "a middle column";
    EXPECT_EQ(grid.textMatrix(120, 1), QStringLiteral("W120"));
    EXPECT_EQ(grid.textMatrix(120, 0), QStringLiteral("1"));
}

// ---- cell pictures ----

TEST(GridCellPictures, ShowOnTheDataCellsOfTheirColumnAndAreHitAtTheRightEdge) {
    DataGrid grid;
    grid.resize(500, 200);
    fill(grid, QStringLiteral("<Part|<Work Order|>Qty"), {QStringLiteral("P-1\tW-7\t4"), QStringLiteral("P-2\t\t2")});
    // The grid must be shown because the hit test further down needs real cell positions.
    grid.show();
    QPixmap up(13, 13);
    up.fill(Qt::black);
    QPixmap down(13, 13);
    down.fill(Qt::red);
    grid.setColPicture(1, up);
    EXPECT_TRUE(grid.cellPicture(0, 1).isNull()) << "not the header";
    // Copies of a pixmap share one cache key, so equal keys prove that it is the same picture
    // without comparing pixels.
    EXPECT_EQ(grid.cellPicture(2, 1).cacheKey(), up.cacheKey()) << "an empty cell of a row has one too";
    EXPECT_TRUE(grid.cellPicture(1, 0).isNull());
    EXPECT_TRUE(grid.cellPicture(3, 1).isNull()) << "beyond the rows";

    // A picture given to a single cell takes precedence over the column's, and the other cells of
    // the column keep theirs.
    grid.setCellPicture(1, 1, down);
    EXPECT_EQ(grid.cellPicture(1, 1).cacheKey(), down.cacheKey());
    EXPECT_EQ(grid.cellPicture(2, 1).cacheKey(), up.cacheKey());

    auto* view = grid.findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly);
    const QRect cell = view->visualRect(view->model()->index(1, 1));
    // Gives a point the stated number of pixels inside the cell's right edge, on its middle line.
    // It is mapped to the grid because hitsCellPicture takes grid coordinates, while visualRect
    // measures within the viewport.
    auto at = [&](int fromRight) {
        return view->viewport()->mapTo(&grid, QPoint(cell.right() - fromRight, cell.center().y()));
    };
    int row = -1;
    int col = -1;
    // Model row 1 is reported as grid row 2. Two pixels from the edge lie on the 13 pixel wide
    // picture, while 30 pixels lie left of it and count only with a reach of 40.
    EXPECT_TRUE(grid.hitsCellPicture(at(2).x(), at(2).y(), 0, &row, &col));
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 1);
    EXPECT_FALSE(grid.hitsCellPicture(at(30).x(), at(30).y()));
    EXPECT_TRUE(grid.hitsCellPicture(at(30).x(), at(30).y(), 40)) << "a wider reach given";
    const QRect part = view->visualRect(view->model()->index(1, 0));
    const QPoint inPart = view->viewport()->mapTo(&grid, QPoint(part.right() - 2, part.center().y()));
    EXPECT_FALSE(grid.hitsCellPicture(inPart.x(), inPart.y())) << "a column without one";

    // The rows changing takes the cells' own pictures away.
    grid.removeItem(2);
    // Row 1 itself was not removed, yet its own picture is gone and the column's shows again. Code
    // that marks single cells has to set their pictures anew after the rows change.
    EXPECT_EQ(grid.cellPicture(1, 1).cacheKey(), up.cacheKey());
    // An empty pixmap takes the column's picture away, after which its cells have none.
    grid.setColPicture(1, QPixmap());
    EXPECT_TRUE(grid.cellPicture(1, 1).isNull());
}

} // namespace
} // namespace tandrel
