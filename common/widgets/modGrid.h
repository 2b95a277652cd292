#pragma once

#include <cstdint>
#include <QString>
#include <QVariant>

namespace tandrel {

class DataGrid;

// Procedures the windows share over their grids. Column widths are kept in
// the per-user INI file (gUserIni), in the section "<window>-<grid's object
// name>", under the keys "COL_0", "COL_1", ..., in twips.

// Highlights the current row across every column. A grid without data rows
// or columns is left as it is.
void SelectGridRow(DataGrid& grid);

// The first column whose header cell (row 0) equals the caption without
// regard to letter case; -1 when none does.
std::int16_t FindGridColumn(const DataGrid& grid, const QString& caption);

// The cell's index in TextArray: row times the column count plus column.
// The row may be a number or a text that reads as one; anything else throws
// "Type mismatch" (13), an index beyond 32 bits "Overflow" (6).
std::int32_t GridCellIndex(const DataGrid& grid, const QVariant& row, std::int16_t col);

// The cell's text, read through TextArray.
QString GetGridCellText(const DataGrid& grid, std::int16_t row, std::int16_t col);

// Applies the stored widths: a stored number becomes the column's width when
// it fits in 32 bits (a negative one restores the default width); other
// values leave the column alone. Reading writes missing keys back empty.
// True when at least one stored value was a number.
bool LoadGridColumnWidths(DataGrid& grid, const QString& windowName);

// Stores every column's width, hidden columns included.
void SaveGridColumnWidths(const DataGrid& grid, const QString& windowName);

} // namespace tandrel
