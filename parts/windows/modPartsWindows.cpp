#include "modPartsWindows.h"

#include "frmPartOrderList.h"
#include "frmPartShipList.h"

namespace tandrel {

void RegisterPartsWindows() {
    // Each window of this library adds its registration here.
    RegisterPartOrderWindows();
    RegisterPartShipWindows();
}

}  // namespace tandrel
