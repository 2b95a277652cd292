#pragma once

#include "common/widgets/frmListFilter.h"

class QWidget;

namespace tandrel {

// The filters of the part order, shipment and receipt lists: one dialog
// (frmListFilter) over three tables. Each operation shows its dialog over
// the list screen and is true when the user confirmed with OK.
ListFilterTable PartOrderFilterTable();
ListFilterTable PartShipFilterTable();
ListFilterTable PartReceiveFilterTable();

bool GetPartOrderFilter(QWidget* parent);
bool GetPartShipFilter(QWidget* parent);
bool GetPartReceiveFilter(QWidget* parent);

} // namespace tandrel
