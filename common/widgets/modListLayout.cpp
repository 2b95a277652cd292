#include "modListLayout.h"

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

QString ColumnListOf(const QString& columns) {
    QString list = columns;
    list.remove(QLatin1Char('<')).remove(QLatin1Char('^')).remove(QLatin1Char('>'));
    return list;
}

} // namespace tandrel
