#pragma once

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

} // namespace tandrel
