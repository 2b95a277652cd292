#include "modPartsWindows.h"

#include "frmManufacturer.h"
#include "frmPartList.h"
#include "frmPartOrderList.h"
#include "frmPartReceiveList.h"
#include "frmPartShipList.h"
#include "frmVendors.h"
#include "modPartVendors.h"

#include "common/widgets/modForms.h"

namespace tandrel {

void RegisterPartsWindows() {
    RegisterPartListWindow();
    RegisterChildForm(frmManufacturer::kFormName, [] { return new frmManufacturer(); });
    RegisterChildForm(frmVendors::kFormName, [] { return new frmVendors(); });
    RegisterPartOrderWindows();
    RegisterPartShipWindows();
    RegisterPartReceiveWindows();

    // The parts screen's vendor, receipt and share commands open the
    // dialogs of this library; each dialog is modal on its own.
    PartListWindows& hooks = PartListHooks();
    hooks.receivePart = [](clsParts& part, QWidget*) { return ReceiveParts(part); };
    hooks.addVendor = [](const QString& partNo, QWidget*) { return AddVendorToPart(partNo); };
    hooks.deleteVendor = [](const QString& vendorNo, const QString& partNo) {
        return DeletePartVendor(vendorNo, partNo);
    };
    hooks.sharePart = [](const QString& partNo, QWidget*) { SharePart(partNo); };
}

}  // namespace tandrel
