#pragma once

// The parts screen's way into the vendors, receipts and sharing of a part:
// one call per command, each modal, each saying whether the screen has
// something to show again.

#include <QString>

namespace tandrel {

class clsParts;

// The Vendors sub-tab's Add button: the vendor dialog for the part. True
// when a vendor was linked; the screen then reloads its vendors grid.
bool AddVendorToPart(const QString& partNo);

// The Delete vendor button, after the screen's own question: the link of
// the vendor to the part at the current location, read and removed with
// its token. True when it was removed; the screen then reloads its vendors
// grid.
bool DeletePartVendor(const QString& vendorNo, const QString& partNo);

// "Receive Parts" on the part shown (saved and unchanged): the receipt
// dialog. True when a receipt was stored; the part record has then been
// read again with the stock and average cost the database made, and the
// screen shows it.
bool ReceiveParts(clsParts& part);

// After the user agreed to share a part just added or saved: the share
// window for it. Nothing to show again here.
void SharePart(const QString& partNo);

} // namespace tandrel
