#include "modPartsWindows.h"

#include "frmManufacturer.h"
#include "frmVendors.h"

#include "common/widgets/modForms.h"

namespace tandrel {

void RegisterPartsWindows() {
    // Each window of this library adds its registration here.
    RegisterChildForm(frmManufacturer::kFormName, [] { return new frmManufacturer(); });
    RegisterChildForm(frmVendors::kFormName, [] { return new frmVendors(); });
}

}  // namespace tandrel
