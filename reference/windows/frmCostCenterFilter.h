#pragma once

#include "common/widgets/frmListFilter.h"

class QWidget;

namespace tandrel {

// The filter of the cost centre list, kept per user in section "Cost Center
// Filter": the code and description as typed, a group, and "Active" "Y"
// (only active cost centres) or empty. Shown over the list screen; true
// when the user confirmed with OK.
struct frmCostCenterFilter {
    static inline const QString kSection = QStringLiteral("Cost Center Filter");
    static ListFilterTable Table();
    static bool GetCostCenterFilter(QWidget* parent);
};

} // namespace tandrel
