#include "modReferenceWindows.h"

#include "frmCostCenterList.h"

namespace tandrel {

void RegisterReferenceWindows() {
    // Each window of this library adds its registration here.
    RegisterCostCenterListWindow();
}

}  // namespace tandrel
