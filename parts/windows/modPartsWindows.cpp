#include "modPartsWindows.h"

#include "frmPartOrderList.h"
#include "frmPartReceiveList.h"
#include "frmPartShipList.h"

namespace tandrel {

void RegisterPartsWindows() {
    // Each window of this library adds its registration here.
    RegisterPartOrderWindows();
    RegisterPartShipWindows();
    RegisterPartReceiveWindows();
}

}  // namespace tandrel
