#pragma once

#include "common/TextCollection.h"

#include <QList>
#include <QString>

namespace tandrel {

// The ten list windows whose columns and sort order each user chooses. Each
// keeps its layout in its own section of the per-user INI file (gUserIni)
// under the keys below; the choosers offer the fields that the database's
// list column catalogue holds for the screen's table or view.
//
//   Columns         "<partno, ^description, >qtyonhand": an alignment mark
//                   ("<" left, "^" centre, ">" right) and a field name per
//                   column, joined by ", ".
//   Column Names    "<Part No.|^Description|>Qty. On Hand": the same columns
//                   as grid header text (mark and caption, joined by "|").
//   Frozen Columns  how many leading chosen columns stay put when the list
//                   scrolls sideways, "0" for none.
//   Sort Order      "partno ASC, qtyonhand DESC": the getter's sort order.
struct ListScreen {
    int screen;             // 1 to 10
    const char* section;    // "Part Screen"
    const char* table;      // the catalogue's list name: "Parts"
    const char* window;     // "frmPartList"
    const char* columnsKey; // the window's command that opens the column chooser
    const char* sortKey;    // ... and the sort-order chooser
};

inline const QString kColumnsKey = QStringLiteral("Columns");
inline const QString kColumnNamesKey = QStringLiteral("Column Names");
inline const QString kFrozenColumnsKey = QStringLiteral("Frozen Columns");
inline const QString kSortOrderKey = QStringLiteral("Sort Order");

// The screen with this number, or null outside 1 to 10.
const ListScreen* FindListScreen(int screen);
// The screen's INI section, or an empty text for an unknown screen.
QString ListScreenSection(int screen);
// The screen's table or view, or an empty text for an unknown screen.
QString ListScreenTable(int screen);

// The column list that a list window hands to its getter: the Columns value
// without its alignment marks.
QString ColumnListOf(const QString& columns);

// The fields of a list's catalogue with what each holds, read once by a
// list's window (clsTandrel::getListColumnTypes); an empty catalogue when it
// cannot be read, and every field is then text.
TextCollection ReadListColumnTypes(const QString& table);
// What each column of a select list ("reqdatetime, description") holds, in
// its order; an empty select list stands for every field of the catalogue,
// as the list routines read it.
QList<FieldType> ChosenColumnTypes(const TextCollection& catalogue, const QString& select);

class DataGrid;

// Lays a list grid out afresh, without data rows: the leading columns of
// leadingHeader ("<EventID|<Status") of which all but the first shownLeading
// are hidden, then one column per heading of columnNames. The shown leading
// columns are the grid's fixed column when fixedLeading is set (a row
// numbering), else ordinary ones (a tick). frozenColumns, when it is a whole
// number no greater than the column count, freezes that many chosen columns
// beside the leading ones; any other text freezes none. The header row is
// bold and every column fits its heading plus the list's margin.
void FormatListGrid(DataGrid& grid, const QString& leadingHeader, int shownLeading, bool fixedLeading,
                    const QString& columnNames, const QString& frozenColumns);

// The extra width every list column gets beyond its contents, in twips.
inline constexpr int kListFitTwips = 50;

} // namespace tandrel
