#include "modPartsWindows.h"

#include "frmPartList.h"

namespace tandrel {

void RegisterPartsWindows() {
    // Each window of this library adds its registration here.
    RegisterPartListWindow();
}

}  // namespace tandrel
