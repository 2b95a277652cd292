/*
 * Builds the tables that turn one generic filter dialog into the part order, ship and receive
 * filters, and runs that dialog. The row helpers supply the criteria that recur, so a change in
 * one of them reaches all three filters. Each Get function builds a fresh table and passes it to
 * run, which gives it to a dialog that lives for that one call.
 */
#include "modPartFilters.h"

namespace tandrel {

namespace {

using Edit = ListFilterEdit;

// The criteria the three filters share, in the order they are kept.
ListFilterRow PartNoRow() {
    // A text criterion needs one control and no lookup: its lookup type is 0 and its second
    // control name stays empty.
    return {QStringLiteral("chkPartNo"), QStringLiteral("Part No."), Edit::Text, QStringLiteral("PartNo"), 0,
            QStringLiteral("txtPartNo"), {}};
}
ListFilterRow DescriptionRow() {
    return {QStringLiteral("chkDescription"), QStringLiteral("Description"), Edit::Text,
            QStringLiteral("Description"),    0,
            QStringLiteral("txtDescription"), {}};
}
// The location criterion keeps the order filter's control names on every
// filter.
ListFilterRow LocationRow(const char* caption, const char* key, int lookupType) {
    // A code pair fills both control names, one for the code and one for the description. Caption
    // and key are decoded as Latin-1, so they should stay plain ASCII.
    return {QStringLiteral("chkOrderLocation"),   QLatin1String(caption), Edit::CodePair, QLatin1String(key),
            lookupType,                           QStringLiteral("cboOrderLocationID"),
            QStringLiteral("cboOrderLocationDesc")};
}

// The table comes by value so that it can be moved into the dialog; the dialog is gone on return,
// and only its answer leaves here.
bool run(ListFilterTable table, QWidget* parent) {
    frmListFilter dialog(std::move(table), parent);
    return dialog.GetFilter();
}

} // namespace

// Status is a lookup with a single control, while the location lookup needs two.
ListFilterTable PartOrderFilterTable() {
    return {QStringLiteral("frmPartOrderFilter"),
            QStringLiteral("Part Order Filter"),
            QStringLiteral("partorders"),
            {PartNoRow(),
             DescriptionRow(),
             {QStringLiteral("chkOrderDate"), QStringLiteral("Order Date"), Edit::Date, QStringLiteral("OrderDate"),
              0, QStringLiteral("txtOrderDate"), {}},
             {QStringLiteral("chkWorkReqNo"), QStringLiteral("Work Order #"), Edit::Text,
              QStringLiteral("WorkReqNo"), 0, QStringLiteral("txtWorkReqNo"), {}},
             LocationRow("Order Location", "OrderLocationID", 16),
             {QStringLiteral("chkStatus"), QStringLiteral("Status"), Edit::Lookup, QStringLiteral("StatusCode"), 18,
              QStringLiteral("cboStatus"), {}}},
            false};
}

// The location row has lookup type 17 here; the order and receive filters pass 16.
ListFilterTable PartShipFilterTable() {
    return {QStringLiteral("frmPartShipFilter"),
            QStringLiteral("Part Ship Filter"),
            QStringLiteral("partorders"),
            {PartNoRow(),
             DescriptionRow(),
             {QStringLiteral("chkShipDate"), QStringLiteral("Ship Date"), Edit::Date, QStringLiteral("ShipDate"), 0,
              QStringLiteral("txtShipDate"), {}},
             LocationRow("Receiving Location", "ReceivingLocationID", 17)},
            true};
}

// The date row reuses the control names chkOrderDate and txtOrderDate; only its caption and the
// key ReceiveDate tell it from the order filter's row.
ListFilterTable PartReceiveFilterTable() {
    return {QStringLiteral("frmPartReceiveFilter"),
            QStringLiteral("Part Receive Filter"),
            QStringLiteral("partorders"),
            {PartNoRow(),
             DescriptionRow(),
             {QStringLiteral("chkOrderDate"), QStringLiteral("Receive Date"), Edit::Date,
              QStringLiteral("ReceiveDate"), 0, QStringLiteral("txtOrderDate"), {}},
             LocationRow("Shipping Location", "ShippingLocationID", 16)},
            false};
}

bool GetPartOrderFilter(QWidget* parent) { return run(PartOrderFilterTable(), parent); }
bool GetPartShipFilter(QWidget* parent) { return run(PartShipFilterTable(), parent); }
bool GetPartReceiveFilter(QWidget* parent) { return run(PartReceiveFilterTable(), parent); }

} // namespace tandrel
