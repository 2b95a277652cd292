/*
 * Describes the cost centre filter as a table and runs the shared list filter dialog on it.
 * Table() ties each check box to a caption, a kind of editor and a setting key;
 * GetCostCenterFilter() builds the dialog from that table for one call and passes on its answer.
 */
#include "frmCostCenterFilter.h"

namespace tandrel {

namespace {

// The lookup type of the cost centre groups.
constexpr int kCostCenterGroups = 14;

} // namespace

ListFilterTable frmCostCenterFilter::Table() {
    using Edit = ListFilterEdit;
    // The keys Code, Description, CostCenterGroup and Active are also named in
    // CostCenterListValues() for the same section, so a key renamed here must be renamed there.
    return {QStringLiteral("frmCostCenterFilter"),
            kSection,
            QStringLiteral("costcenter"),
            {{QStringLiteral("chkCostCenter"),
              QStringLiteral("Cost Center"),
              Edit::Text,
              QStringLiteral("Code"),
              0,
              QStringLiteral("txtCostCenter"),
              {}},
             {QStringLiteral("chkDescription"),
              QStringLiteral("Description"),
              Edit::Text,
              QStringLiteral("Description"),
              0,
              QStringLiteral("txtDescription"),
              {}},
             {QStringLiteral("chkGroup"),
              QStringLiteral("Group"),
              Edit::Lookup,
              QStringLiteral("CostCenterGroup"),
              kCostCenterGroups,
              QStringLiteral("cboGroup"),
              {}},
             {QStringLiteral("chkActive"),
              QStringLiteral("Active"),
              Edit::Flag,
              QStringLiteral("Active"),
              0,
              {},
              {},
              QStringLiteral("Y")}},
            false};
}

bool frmCostCenterFilter::GetCostCenterFilter(QWidget* parent) {
    frmListFilter dialog(Table(), parent);
    return dialog.GetFilter();
}

} // namespace tandrel
