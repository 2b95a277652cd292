/*
 * Selects rows, finds columns, works out flat cell indexes and keeps column widths in the user's
 * INI file for the grids of the windows. Saving and loading widths build the section and key names
 * with the same helpers, so what one writes the other finds. Loading and the index calculation
 * share one rounding and range check.
 */
#include "modGrid.h"

#include "DataGrid.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/TandrelError.h"

#include <cmath>
#include <limits>
#include <optional>

namespace tandrel {

namespace {

constexpr long kErrOverflow = 6;
constexpr long kErrTypeMismatch = 13;

// A conversion to a 32-bit whole number, halves rounded to even; nothing
// when the number does not fit.
std::optional<std::int32_t> wholeNumber(double value) {
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The range is checked after
    // rounding, because 2147483647.5 rounds up out of range and casting it would be undefined.
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<std::int32_t>::min()) ||
        rounded > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return std::int32_t(rounded);
}

QString sectionOf(const DataGrid& grid, const QString& windowName) {
    return windowName + QLatin1Char('-') + grid.objectName();
}

// Widths are stored by position, not caption: if columns change places, a stored width goes to
// whichever column now has that number.
QString keyOf(int col) { return QStringLiteral("COL_") + QString::number(col); }

} // namespace

void SelectGridRow(DataGrid& grid) {
    if (grid.cols() == 0 || grid.rows() <= grid.fixedRows())
        return;
    grid.setCol(0);
    grid.setRowSel(grid.row());
    grid.setColSel(grid.cols() - 1);
}

std::int16_t FindGridColumn(const DataGrid& grid, const QString& caption) {
    const QString wanted = caption.toUpper();
    for (int c = 0; c < grid.cols(); ++c)
        if (grid.textMatrix(0, c).toUpper() == wanted)
            return std::int16_t(c);
    return -1;
}

std::int32_t GridCellIndex(const DataGrid& grid, const QVariant& row, std::int16_t col) {
    double number = 0;
    bool ok = true;
    switch (row.typeId()) {
    case QMetaType::UnknownType:
        number = 0;
        break; // an empty value counts as 0
    case QMetaType::QString:
        ok = ParseGridNumber(row.toString(), &number);
        break;
    default:
        number = row.toDouble(&ok);
        break;
    }
    if (!ok)
        throw TandrelError(kErrTypeMismatch, QStringLiteral("GridCellIndex"), QStringLiteral("Type mismatch"));
    // Row 3, column 2 in a grid of 5 columns gives 17. The sum is done in floating point, so a
    // huge row reaches the range check instead of wrapping, and a fractional row is rounded only
    // after multiplying.
    const std::optional<std::int32_t> index = wholeNumber(number * grid.cols() + col);
    if (!index)
        throw TandrelError(kErrOverflow, QStringLiteral("GridCellIndex"), QStringLiteral("Overflow"));
    return *index;
}

QString GetGridCellText(const DataGrid& grid, std::int16_t row, std::int16_t col) {
    return grid.textArray(int(row) * grid.cols() + col);
}

bool LoadGridColumnWidths(DataGrid& grid, const QString& windowName) {
    const QString section = sectionOf(grid, windowName);
    int numeric = 0;
    for (int c = 0; c < grid.cols(); ++c) {
        double number = 0;
        if (!ParseGridNumber(ReadIni(section, keyOf(c), gUserIni), &number))
            continue;
        // Counted before the range check, so a number too large for a width still makes the result
        // true though its column stays as it was.
        ++numeric;
        if (const std::optional<std::int32_t> width = wholeNumber(number))
            grid.setColWidth(c, *width);
    }
    return numeric > 0;
}

void SaveGridColumnWidths(const DataGrid& grid, const QString& windowName) {
    const QString section = sectionOf(grid, windowName);
    for (int c = 0; c < grid.cols(); ++c)
        WriteIni(section, keyOf(c), QString::number(grid.colWidth(c)), gUserIni);
}

} // namespace tandrel
