/*
 * Carries out the parts screen's vendor, receipt and share commands: three hand over to a dialog,
 * while deleting a vendor works on the link record directly.
 */
#include "modPartVendors.h"

#include "frmAddPartsVendor.h"
#include "frmPartsReceived.h"
#include "frmShareParts.h"

#include "parts/clsPartsVendor.h"

#include "common/widgets/modWindows.h"

#include <QApplication>

namespace tandrel {

bool AddVendorToPart(const QString& partNo) { return frmAddPartsVendor::AddVendorPart(partNo); }

bool DeletePartVendor(const QString& vendorNo, const QString& partNo) {
    WaitCursor busy;
    // Lets pending repaints run before the database calls block the event loop.
    QApplication::processEvents();
    clsPartsVendor link;
    // Both keys must be set before Load; Delete runs only after Load succeeded.
    link.PartNo = partNo;
    link.VendorNo = vendorNo;
    // A link another user removed meanwhile has nothing to delete; its
    // delete says so.
    const bool deleted = link.Load(true) && link.Delete(true);
    QApplication::processEvents();
    return deleted;
}

bool ReceiveParts(clsParts& part) {
    frmPartsReceived dialog;
    dialog.Part(&part);
    return dialog.ReceivePart();
}

void SharePart(const QString& partNo) { frmShareParts::Display(partNo); }

} // namespace tandrel
