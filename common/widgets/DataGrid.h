#pragma once

#include "common/TextCollection.h"
#include "DataGridModel.h"

#include <functional>
#include <QFrame>
#include <QHash>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <vector>

class QHeaderView;
class QMouseEvent;
class QKeyEvent;

namespace tandrel {

namespace gridinternal {
class GridView;
class GridDelegate;
} // namespace gridinternal

// The grid of the list and maintenance windows.
//
// Coordinates are the grid's own: rows and columns count from 0 over the
// whole grid, the header row (row 0, when fixedRows() is 1) and the fixed
// column (column 0, when fixedCols() is 1) included. Widths and heights are
// twips (15 to a pixel at 96 dpi), colours 0x00BBGGRR (see OleColor).
// Cell texts are kept exactly as written or typed.
//
// Every change of the current cell, by the user or by code, raises
// beforeRowColChange (which may refuse it), then rowColChange, then
// selChange when the selection changed too; handlers may move the cursor
// again from inside them. Inserting rows never moves the cursor's index;
// removing rows clamps it, raising rowColChange when the row changed.
// Cancellable signals carry a bool& and must be connected directly.
//
// The grid does not use F2 to F12, Ctrl+C or Escape: they reach the window.
// Enter does nothing in the grid when no cell is being edited.
class DataGrid : public QFrame {
    Q_OBJECT
public:
    using Align = GridAlign;
    using DataType = GridDataType;
    // Free: a range of cells from the cursor to (rowSel, colSel). ByRow: the
    // rows from the cursor's to rowSel, whole. ListBox: any rows, each on or
    // off (click, Ctrl+click toggles, Shift+click extends).
    enum class SelectionMode { Free, ByRow, ListBox };
    enum class AutoSizeMode { ColWidth, RowHeight };
    enum class SortOrder { Ascending, Descending };
    Q_ENUM(SortOrder)

    // The width of a column that nobody has sized.
    static constexpr int kDefaultColWidth = 960;

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // ---- shape ----
    int rows() const;
    // Fewer rows drop the last ones with their formatting; the header row
    // and the columns stay. Below fixedRows() the header row goes too.
    void setRows(int count);
    int cols() const;
    // 0 drops every column with its properties; more adds default columns.
    void setCols(int count);
    int fixedRows() const;
    void setFixedRows(int count); // 0 or 1; rows are added when there are none
    int fixedCols() const;
    void setFixedCols(int count); // 0 or 1: column 0 drawn like the header, never scrolled or edited
    int frozenCols() const;
    // Columns after the fixed one that stay in place when the grid scrolls
    // sideways; more than there are freezes them all.
    void setFrozenCols(int count);
    QString formatString() const;
    // "|" separates columns; a leading "<", "^" or ">" aligns a column left,
    // centred or right; the caption without its blanks goes into row 0, and
    // the caption with its blanks sets the initial width. Columns that
    // remain keep their other properties (hidden, type, combo list, data).
    void setFormatString(const QString& text);

    // ---- columns ----
    bool colHidden(int col) const;
    void setColHidden(int col, bool hidden);
    Align colAlignment(int col) const;
    void setColAlignment(int col, Align align);
    DataType colDataType(int col) const;
    // Boolean columns show check boxes; Date columns sort as dates.
    void setColDataType(int col, DataType type);
    QString colComboList(int col) const;
    // "Left|Center|Right": editing the column chooses from these entries;
    // an entry with TABs shows its parts and puts the first into the cell.
    void setColComboList(int col, const QString& list);
    QVariant colData(int col) const;
    void setColData(int col, const QVariant& value);
    QString colFormat(int col) const;
    // A FormatValue pattern ("Currency", "($###,###,###.00)", "mm/dd/yyyy")
    // for drawing the column's data cells, total rows included; texts that
    // are no number (no date for a date pattern) are drawn as written.
    // textMatrix() still gives the text as written. Empty: no format.
    void setColFormat(int col, const QString& format);
    int colWidth(int col) const;          // twips, hidden columns included
    void setColWidth(int col, int twips); // negative: the default width
    int leftCol() const;                  // first scrollable column in view
    void setLeftCol(int col);
    bool colIsVisible(int col) const;

    // ---- cells ----
    // Reads out of range give an empty text; writes out of range do nothing.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    QString textArray(int index) const; // index = row * cols() + col
    void setTextArray(int index, const QString& text);
    // The text as drawn: with the column's format for data cells.
    QString textDisplay(int row, int col) const;
    OleColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row1, int col1, int row2, int col2, OleColor color);
    OleColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row1, int col1, int row2, int col2, OleColor color);
    bool cellFontBold(int row, int col) const;
    void setCellFontBold(int row1, int col1, int row2, int col2, bool bold);
    bool cellChecked(int row, int col) const;            // GridCellTicked of the text
    void setCellChecked(int row, int col, bool checked); // writes "1" or "0"
    // The first data row from startRow on whose cell equals (or, without
    // fullMatch, begins with) the text; -1 when none.
    int findRow(const QString& text, int startRow, int col, bool caseSensitive = false, bool fullMatch = true) const;

    // ---- rows ----
    // TAB-separated cells; index -1 appends, otherwise the row goes before
    // row index. Fields beyond cols() are dropped.
    void addItem(const QString& tabText, int index = -1);
    // Also gives the columns of the collection's date and date-time fields
    // their type (setColumnTypes).
    void addItems(const TextCollection& rows);
    // Makes the columns from firstCol on whose field is a date or a
    // date-time Date columns drawn in the system's form of it
    // (kSystemDateFormat, kSystemDateTimeFormat): sorted as dates, exported
    // as dates. Text fields leave their columns as they are.
    void setColumnTypes(const QList<FieldType>& types, int firstCol = 0);
    // Fills the data rows from a [column][row] table, as the facade's array
    // getters give it: the grid takes the table's column count (surviving
    // columns keep their captions and properties) and one data row per
    // table row; cells missing from a short column are empty. An empty
    // table leaves the columns and only the header row.
    void bindArray(const QList<QStringList>& columns);
    void removeItem(int row);
    // Moves a data row with its formatting; the cursor keeps its index.
    void moveRow(int from, int to);
    // Appends a total row (replacing an earlier one): the sum of the
    // numbers in totalCol over the data rows, the caption in the first
    // visible column other than totalCol, and the colours and bold over the
    // row. Sorting keeps total rows last.
    void subtotal(int totalCol, OleColor backColor, OleColor foreColor, bool bold,
                  const QString& caption = QStringLiteral("Grand Total"));
    bool isSubtotal(int row) const;
    // A value of the screen's own kept with its row through inserts,
    // removals, moves and sorts; invalid when none was set or out of range.
    QVariant rowData(int row) const;
    void setRowData(int row, const QVariant& value);
    // A state of the screen's own for each data row (0: none), kept with its
    // row like rowData, and the one table that colours the states: a row in
    // a state of the table reads and draws that back colour from firstCol
    // on, wherever a cell has no colour of its own. The row's state is then
    // the one record of it; its colour follows.
    int rowState(int row) const;
    void setRowState(int row, int state);
    void setRowStates(int firstRow, const std::vector<int>& states); // one redraw
    void setRowStateColors(QList<std::pair<int, OleColor>> colors, int firstCol);
    OleColor rowStateColor(int state) const;
    // Writes the numbers 1, 2, 3 ... of the data rows as they now stand into
    // a column (the fixed numbering column of a list).
    void numberRows(int col);
    int rowHeight(int row) const;          // twips
    void setRowHeight(int row, int twips); // negative: the default height
    int rowHeightMin() const;
    void setRowHeightMin(int twips);
    int topRow() const;
    void setTopRow(int row);
    bool rowIsVisible(int row) const;

    // ---- cursor and selection ----
    // The current cell. Row 0 with a header row (-1 without one) means no
    // data row is current; setting it clears the selection. Setting row or
    // col collapses the selection to the cursor.
    int row() const;
    void setRow(int row);
    int col() const;
    void setCol(int col);
    int rowSel() const;
    void setRowSel(int row);
    int colSel() const;
    void setColSel(int col);
    void select(int row, int col, int rowSel = -1, int colSel = -1);
    SelectionMode selectionMode() const;
    void setSelectionMode(SelectionMode mode);
    // The selected data rows, in grid order.
    int selectedRows() const;
    int selectedRow(int index) const;
    bool isSelected(int row) const;
    void setIsSelected(int row, bool selected); // list-box mode
    // The cell under the mouse during mouse signals (row 0: the header).
    int mouseRow() const;
    int mouseCol() const;

    // ---- editing ----
    // Edits start by typing on the current cell, by a click or Space on a
    // check box, or by a click on the current cell of a combo-list column,
    // and only after beforeEdit; Enter, Tab or leaving the cell commits
    // after validateEdit, Escape discards. F2 and double clicks never edit.
    bool editable() const;
    void setEditable(bool on);
    bool editCell(); // edits the current cell (through beforeEdit)
    bool isEditing() const;
    QString editText() const; // the text being committed, in validateEdit
    // Commits (through validateEdit) or discards the edit in progress; false
    // when the commit was refused and the edit goes on.
    bool finishEditing(bool discard = false);

    // ---- sizing ----
    AutoSizeMode autoSizeMode() const;
    void setAutoSizeMode(AutoSizeMode mode);
    // Fits the widths of columns col1 to col2 (hidden ones too) to their
    // header and cells, or in row-height mode every row's height to its cells
    // in those columns, plus extraTwips.
    void autoSize(int col1, int col2, int extraTwips = 0);
    // Widens each column whose texts (header included) do not fit, and
    // leaves wider columns as they are: a list's designed widths, grown
    // where its contents need it.
    void widenToFit(int col1, int col2, int extraTwips = 0);
    bool allowUserResizing() const;
    void setAllowUserResizing(bool on);
    bool wordWrap() const;
    void setWordWrap(bool on);

    // ---- sorting ----
    // With header sort on, a click on a column header sorts by it, a second
    // click reverses; numbers sort as numbers, Date columns as dates, texts
    // without regard to letter case. Whole rows move; the cursor keeps its
    // index; only afterSort is raised.
    bool headerSort() const;
    void setHeaderSort(bool on);
    void sort(int col, SortOrder order);

    // ---- look and the rest ----
    bool gridLines() const;
    void setGridLines(bool on);
    QString tag() const;
    void setTag(const QString& tag);
    // Off: nothing is painted until it is on again.
    void setRedraw(bool on);
    int twipsToPixels(int twips) const;
    int pixelsToTwips(int pixels) const;

    const DataGridModel& model() const { return *model_; }

    // ---- cell pictures ----
    // A small picture (a drop-down button) drawn at the right edge of every
    // data cell of a column that holds a row, centred vertically; an empty
    // pixmap removes it. A cell can show another picture of its own for a
    // while (the button pressed), until an empty pixmap clears it, a row is
    // removed or the rows are set anew.
    QPixmap colPicture(int col) const;
    void setColPicture(int col, const QPixmap& picture);
    QPixmap cellPicture(int row, int col) const;
    void setCellPicture(int row, int col, const QPixmap& picture);
    // Whether a point in the grid's own pixels (as mouseDown gives it) lies
    // on a data cell's picture: over the cell, no further from its right
    // edge than the width given (the picture's own when 0). The cell hit is
    // written to row and col.
    bool hitsCellPicture(int x, int y, int width = 0, int* row = nullptr, int* col = nullptr) const;

signals:
    void click();
    void dblClick();
    // x and y in the grid's own pixels; cancel stops the press (no cursor
    // move, no edit). Only the left button moves the cursor.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y, bool& cancel);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void keyUp(int key, Qt::KeyboardModifiers modifiers); // after the grid has moved the cursor
    void gotFocus();
    void beforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool& cancel);
    void rowColChange();
    void selChange();
    void beforeEdit(int row, int col, bool& cancel);
    void validateEdit(int row, int col, bool& cancel);
    void afterEdit(int row, int col);
    void afterUserResize(int row, int col); // row -1: column col was resized
    void afterSort(int col, tandrel::DataGrid::SortOrder order);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class gridinternal::GridView;
    friend class gridinternal::GridDelegate;
    enum class Pick { Collapse, Extend, Toggle };

    // input from the views
    void viewMousePress(gridinternal::GridView* view, QMouseEvent* event);
    void viewMouseMove(gridinternal::GridView* view, QMouseEvent* event);
    void viewMouseRelease(gridinternal::GridView* view, QMouseEvent* event);
    void viewDoubleClick(gridinternal::GridView* view, QMouseEvent* event);
    bool viewKeyPress(QKeyEvent* event);
    void viewKeyRelease(QKeyEvent* event);
    bool headerEvent(QHeaderView* header, QEvent* event);
    void editorFocusLost();
    QString editorText() const;
    void onSectionResized(gridinternal::GridView* source, int col, int size);
    int visibleColumn(int from, int step) const;

    // cursor and selection
    bool moveCursor(int newRow, int newCol, Pick pick, bool byUser);
    void extendSelection(int toRow, int toCol);
    std::vector<int> selectionSignature() const;
    void repaintCells();
    bool cellHighlighted(int row, int col) const;
    int firstDataRow() const { return fixedRows(); }
    int noRow() const { return fixedRows() > 0 ? 0 : -1; }
    void clampCursor();
    void ensureVisible(int row, int col);
    const std::vector<int>& selectedList() const;

    // editing
    bool startEdit(int row, int col, const QString* typed);
    bool toggleCheck(int row, int col);
    void closeEditorWidget();
    gridinternal::GridView* viewForColumn(int col) const;

    // layout of the views
    void applyColumns();
    void applyColumn(int col);
    void applyRowHeights();
    void updateFrozen();
    int frozenWidthPixels() const;
    int lastFrozenCol() const; // one past
    int defaultRowHeightPixels() const;
    int cellPadding() const;
    int headerPadding() const;
    int measureCaption(const QString& text) const;
    void onModelReset();
    void onLayoutChanged();
    void finishForStructure();

    DataGridModel* model_ = nullptr;
    gridinternal::GridView* view_ = nullptr;
    gridinternal::GridView* frozen_ = nullptr;
    gridinternal::GridDelegate* delegate_ = nullptr;
    gridinternal::GridDelegate* frozenDelegate_ = nullptr;

    int row_ = 0;
    int col_ = -1;
    int rowSel_ = 0;
    int colSel_ = -1;
    int anchorRow_ = -1;
    SelectionMode mode_ = SelectionMode::Free;
    int frozenCols_ = 0;
    int moveDepth_ = 0;
    quint64 cursorMoves_ = 0;
    mutable std::vector<int> selectedCache_;
    mutable bool selectedDirty_ = true;

    bool editable_ = false;
    QPointer<QWidget> editor_;
    gridinternal::GridDelegate* editorDelegate_ = nullptr;
    int editRow_ = -1;
    int editCol_ = -1;
    QString editText_;
    bool committing_ = false;

    AutoSizeMode autoSizeMode_ = AutoSizeMode::ColWidth;
    bool allowUserResizing_ = true;
    bool wordWrap_ = false;
    bool headerSort_ = false;
    int sortCol_ = -1;
    SortOrder sortOrder_ = SortOrder::Ascending;
    int rowHeightMin_ = 0;
    int uniformRowHeight_ = -1; // twips; -1: from the font

    bool applyingLayout_ = false;
    int resizedCol_ = -1;
    QHeaderView* pressedHeader_ = nullptr;
    int pressedSection_ = -1;
    bool pressedInCells_ = false;
    bool clickPending_ = false;
    int mouseRow_ = -1;
    int mouseCol_ = -1;

    QString formatString_;
    QString tag_;
    QHash<int, QPixmap> colPictures_;
    QHash<QPair<int, int>, QPixmap> cellPictures_;
    QMetaObject::Connection focusWatch_;
};

} // namespace tandrel
