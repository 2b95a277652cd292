#pragma once

#include "common/modFormat.h"
#include <algorithm>
#include <cstdint>
#include <memory>

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QPalette;

namespace tandrel {

class TextCollection;

// ---- Small shared types of the grid ----

// A colour as the screens keep it: 0x00BBGGRR, or 0x800000nn for system
// colour nn. 0 is the grid's default colour: an unset cell reads 0 and
// writing 0 restores the default.
using OleColor = std::uint32_t;
inline constexpr OleColor kDefaultColor = 0;
inline constexpr OleColor kSysInactiveCaption = 0x80000003;
inline constexpr OleColor kSysWindow = 0x80000005;
inline constexpr OleColor kSysWindowText = 0x80000008;
inline constexpr OleColor kSysButtonFace = 0x8000000F;

constexpr OleColor RgbColor(int red, int green, int blue) {
    return OleColor(red & 0xFF) | (OleColor(green & 0xFF) << 8) | (OleColor(blue & 0xFF) << 16);
}
// The colour to paint; invalid for kDefaultColor (the caller's own default).
QColor OleColorToQColor(OleColor color, const QPalette& palette);

// A check-box cell is ticked when its text is a number other than 0 or
// "True" in any letter case.
bool GridCellTicked(QStringView text);

enum class GridAlign { General, Left, Center, Right };
enum class GridDataType { Text, Boolean, Date };

// One column of a format string: "<Caption   " is a left-aligned column
// captioned "Caption" whose blanks widen it.
struct FormatColumn {
    GridAlign align = GridAlign::General;
    QString caption;   // without the mark and the blanks around it
    QString widthText; // without the mark, blanks kept: measured for the initial width
    bool operator==(const FormatColumn&) const = default;
};
QList<FormatColumn> ParseFormatString(const QString& text);

// Where a cell's text stands: general alignment puts numbers right and
// other texts left.
Qt::Alignment GridCellAlignment(GridAlign align, QStringView text);

// The properties of one column.
struct GridColumn {
    GridAlign align = GridAlign::General;
    GridDataType type = GridDataType::Text;
    int widthTwips = -1; // -1: the default width
    bool hidden = false;
    QString comboList;        // "a|b|c" as set
    QStringList comboEntries; // its entries, a trailing "|" adding none
    QVariant data;
    QString format; // FormatValue pattern for the data cells; empty: shown as written
};

// ---- The row store ----

// Rows are kept as one packed text each (every cell a length and its
// characters), so 50,000 rows of 12 cells cost one allocation per row.
// Formatting is allocated only for rows that have any, and travels with its
// row through inserts, removals, moves and sorts.
//
// Members take grid coordinates (row 0 is the header row when there is one,
// column 0 the fixed column when there is one); the Qt model interface shows
// the rows after the fixed one.
class DataGridModel : public QAbstractTableModel {
public:
    explicit DataGridModel(QObject* parent = nullptr);
    ~DataGridModel() override;

    // ---- shape ----
    int rows() const { return int(rows_.size()); }
    int cols() const { return int(columns_.size()); }
    int fixedRows() const { return fixedRows_; }
    // The fixed column exists only while the grid has columns.
    int fixedCols() const { return std::min(fixedCols_, cols()); }
    void setRows(int count);
    void setCols(int count);
    void setFixedRows(int count);
    void setFixedCols(int count);

    GridColumn& column(int col) { return columns_[size_t(col)]; }
    const GridColumn& column(int col) const { return columns_[size_t(col)]; }
    // Redraws a column's cells and header after a change of its properties.
    void columnChanged(int col);

    // ---- cells ----
    QString text(int row, int col) const;
    QStringView textView(int row, int col) const;
    void setText(int row, int col, const QString& text);
    int textLength(int row, int col) const { return int(textView(row, col).size()); }
    // The text as drawn: the column's format applied to data cells outside
    // the fixed column, otherwise the text itself.
    QString displayText(int row, int col) const;
    bool formatsCell(int row, int col) const {
        return row >= fixedRows_ && col >= fixedCols() && col < cols() && !columns_[size_t(col)].format.isEmpty();
    }

    // ---- rows ----
    // Splits at TAB: fields beyond the columns are dropped, missing ones
    // left empty. index -1 appends; otherwise the row goes before that row.
    void addRow(QStringView tabText, int index = -1);
    void addRows(const TextCollection& rows);
    void removeRow(int row);
    void moveRow(int from, int to);
    // Replaces the data rows by a [column][row] table: as many rows as the
    // longest column, cells beyond a shorter column's end empty, columns
    // beyond cols() dropped. The header row stays.
    void replaceDataRows(const QList<QStringList>& columns);

    // ---- row data ----
    // A value kept with its row through moves and sorts; invalid when unset.
    QVariant rowData(int row) const;
    void setRowData(int row, const QVariant& value);

    // ---- row states ----
    // A whole number of the screen's own for each row (0: none), kept with
    // its row through inserts, removals, moves and sorts. A state that the
    // state table gives a colour paints the row's cells from its first
    // column on, below any back colour a cell was given itself; so the row's
    // state is kept once and its colour read from one table.
    int rowState(int row) const { return row >= 0 && row < rows() ? rows_[size_t(row)].state : 0; }
    void setRowState(int row, int state);
    // States for the rows from firstRow on, with one redraw.
    void setRowStates(int firstRow, const std::vector<int>& states);
    void setStateColors(QList<std::pair<int, OleColor>> colors, int firstCol);
    // The colour of a state in the table; kDefaultColor for none.
    OleColor stateColor(int state) const;
    // Writes 1, 2, 3 ... into the column of the data rows, with one redraw.
    void numberRows(int col);
    // Every cell of a row in one pass (empty beyond the stored ones); the
    // views last until the row changes.
    void rowCells(int row, std::vector<QStringView>& cells) const;
    // False when no cell of the row holds a line break; true when one may
    // (a cell's length can read as one too).
    bool rowMayBreakLines(int row) const;

    // ---- formatting ----
    // A cell's own back colour, else its row state's colour.
    OleColor backColor(int row, int col) const;
    OleColor foreColor(int row, int col) const;
    bool bold(int row, int col) const;
    void setBackColor(int row1, int col1, int row2, int col2, OleColor color);
    void setForeColor(int row1, int col1, int row2, int col2, OleColor color);
    void setBold(int row1, int col1, int row2, int col2, bool bold);
    bool hasStyle(int row) const { return rows_[size_t(row)].styles != nullptr; }

    // ---- row flags and heights ----
    bool selected(int row) const { return rows_[size_t(row)].flags & kSelected; }
    void setSelected(int row, bool on);
    void clearSelected();
    bool subtotal(int row) const { return rows_[size_t(row)].flags & kSubtotal; }
    void setSubtotal(int row, bool on);
    int rowHeightTwips(int row) const { return rows_[size_t(row)].heightTwips; }
    void setRowHeightTwips(int row, int twips);
    bool anyRowHeight() const { return customHeights_ > 0; }

    // ---- sorting ----
    // Stable; data rows only, total rows stay last. Empty cells first, then
    // numbers (dates in date columns) by value, then texts without regard
    // to letter case.
    void sortRows(int col, bool descending);

    // ---- Qt model interface ----
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int gridRow(int viewRow) const { return viewRow + fixedRows_; }
    int viewRow(int gridRow) const { return gridRow - fixedRows_; }
    void setEditable(bool on) { editable_ = on; }
    void setPalette(const QPalette* palette) { palette_ = palette; }
    // Tells the views that cells of these grid rows changed.
    void rowsChanged(int row1, int row2, int col1 = 0, int col2 = -1);

private:
    // kMayBreak: a cell was written with a line break (it may be gone).
    enum : std::uint16_t { kSelected = 1, kSubtotal = 2, kMayBreak = 4 };
    struct CellStyle {
        std::int32_t col;
        OleColor back = 0;
        OleColor fore = 0;
        bool bold = false;
    };
    struct GridRow {
        QString cells;
        std::unique_ptr<std::vector<CellStyle>> styles;
        std::unique_ptr<QVariant> data; // only for rows that were given some
        std::int32_t heightTwips = -1;
        std::uint16_t flags = 0;
        std::int16_t state = 0;
    };

    GridRow makeRow(QStringView tabText) const;
    const CellStyle* style(int row, int col) const;
    CellStyle& styleFor(GridRow& row, int col);
    void pruneStyles(GridRow& row);
    template <class F> void editStyles(int row1, int col1, int row2, int col2, F edit);
    void truncateCells(int count);
    void insertBlankRows(int at, int count);

    std::vector<GridRow> rows_;
    std::vector<GridColumn> columns_;
    int fixedRows_ = 1;
    int fixedCols_ = 0;
    int customHeights_ = 0;
    QList<std::pair<int, OleColor>> stateColors_;
    int stateFirstCol_ = 0;
    bool editable_ = false;
    const QPalette* palette_ = nullptr;
};

} // namespace tandrel
