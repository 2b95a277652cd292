#include "modPartsWindows.h"

#include "frmPartOrderList.h"

namespace tandrel {

void RegisterPartsWindows() {
    // Each window of this library adds its registration here.
    RegisterPartOrderWindows();
}

}  // namespace tandrel
