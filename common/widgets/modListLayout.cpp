#include "modListLayout.h"

#include "DataGrid.h"

#include "common/clsTandrel.h"

#include <algorithm>
#include <iterator>

namespace tandrel {

namespace {

constexpr ListScreen kScreens[] = {
    {1, "Event Screen", "Event", "frmProcessWorkOrderData", "event_columns", "event_sort"},
    {2, "Commit Screen", "Event", "frmProcessWorkOrderData", "commit_columns", "commit_sort"},
    {3, "Part Screen", "Parts", "frmPartList", "part_columns", "part_sort"},
    {4, "Equipment Screen", "Equipment", "frmEquipmentList", "equipment_columns", "equipment_sort"},
    {5, "Open Work Orders Screen", "WorkRequest", "frmOpenWorkOrdersList", "openworkorders_columns",
     "openworkorders_sort"},
    {6, "Cost Centers Screen", "CostCenter", "frmCostCenterList", "costcenter_columns", "costcenter_sort"},
    {7, "Class Code Screen", "ClassCode", "frmClassCodeList", "classcode_columns", "classcode_sort"},
    {8, "Part Order Screen", "vw_partorder", "frmPartOrderList", "part_order_columns", "part_order_sort"},
    {9, "Part Ship Screen", "vw_partship", "frmPartShipList", "part_ship_columns", "part_ship_sort"},
    {10, "Part Receive Screen", "vw_partreceive", "frmPartReceiveList", "part_receive_columns", "part_receive_sort"},
};

} // namespace

const ListScreen* FindListScreen(int screen) {
    if (screen < 1 || screen > int(std::size(kScreens)))
        return nullptr;
    return &kScreens[screen - 1];
}

QString ListScreenSection(int screen) {
    const ListScreen* s = FindListScreen(screen);
    return s ? QString::fromLatin1(s->section) : QString();
}

QString ListScreenTable(int screen) {
    const ListScreen* s = FindListScreen(screen);
    return s ? QString::fromLatin1(s->table) : QString();
}

namespace {

FieldType fieldTypeOf(const QString& name) {
    if (name.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0)
        return FieldType::Date;
    if (name.compare(QLatin1String("datetime"), Qt::CaseInsensitive) == 0)
        return FieldType::DateTime;
    return FieldType::Text;
}

} // namespace

TextCollection ReadListColumnTypes(const QString& table) {
    // A list whose catalogue cannot be read still shows its rows, as text.
    if (!gFacade || table.isEmpty())
        return {};
    return gFacade->getListColumnTypes(table, false);
}

QList<FieldType> ChosenColumnTypes(const TextCollection& catalogue, const QString& select) {
    QList<FieldType> types;
    if (select.trimmed().isEmpty()) {
        for (const QString& type : catalogue)
            types << fieldTypeOf(type);
        return types;
    }
    for (const QString& name : select.split(QLatin1Char(','))) {
        const QString key = name.trimmed();
        types << (catalogue.Contains(key) ? fieldTypeOf(catalogue.Item(key)) : FieldType::Text);
    }
    return types;
}

QString ColumnListOf(const QString& columns) {
    QString list = columns;
    list.remove(QLatin1Char('<')).remove(QLatin1Char('^')).remove(QLatin1Char('>'));
    return list;
}

void FormatListGrid(DataGrid& grid, const QString& leadingHeader, int shownLeading, bool fixedLeading,
                    const QString& columnNames, const QString& frozenColumns) {
    const QString names = columnNames.trimmed();
    // The rows go first: taking the columns away from thousands of rows
    // would rewrite every one of them.
    grid.setRows(0);
    grid.setCols(0);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setFormatString(leadingHeader);
    const int leading = grid.cols();
    const int shown = std::clamp(shownLeading, 0, leading);
    for (int c = shown; c < leading; ++c)
        grid.setColHidden(c, true);
    if (!names.isEmpty())
        grid.setFormatString(leadingHeader + QLatin1Char('|') + names);
    grid.setRows(1);
    const int fixed = fixedLeading ? shown : 0;
    grid.setFixedCols(fixed);
    grid.setFrozenCols(0);
    bool isNumber = false;
    const int count = frozenColumns.trimmed().toInt(&isNumber);
    // The frozen columns count after the fixed ones, which never scroll.
    if (isNumber && count >= 0 && count <= grid.cols())
        grid.setFrozenCols(count + leading - fixed);
    if (grid.cols() > 0) {
        grid.setCellFontBold(0, 0, 0, grid.cols() - 1, true);
        grid.autoSize(0, grid.cols() - 1, kListFitTwips);
    }
}

} // namespace tandrel
