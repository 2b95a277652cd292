#include "SpoolMessageList.h"

#include "printserver/clsSetting.h"
#include "printserver/modSpoolData.h"

#include "common/widgets/DataGrid.h"

#include <QPointer>

namespace tandrel::spool {

namespace {

QPointer<DataGrid> gMessages;

void show(const QString& stamped) {
    DataGrid* list = gMessages.data();
    if (!list)
        return;
    // Emptied once it holds AutoClear rows: also when AutoClear was lowered
    // below the count meanwhile, so the list never grows without end.
    const int limit = gSpoolSettings ? gSpoolSettings->AutoClear() : 0;
    if (limit > 0 && list->rows() >= limit)
        list->setRows(0);
    list->addItem(stamped, 0);
    list->autoSize(0, list->cols() - 1);
}

} // namespace

void SetMessageList(DataGrid* list) {
    gMessages = list;
    if (!list) {
        SetMessageDisplay(nullptr);
        return;
    }
    list->setFixedRows(0);
    list->setFixedCols(0);
    list->setCols(3);
    list->setRows(0);
    list->setGridLines(false);
    SetMessageDisplay(show);
}

DataGrid* MessageList() { return gMessages.data(); }

} // namespace tandrel::spool
