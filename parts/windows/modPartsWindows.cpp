#include "modPartsWindows.h"

namespace tandrel {

void RegisterPartsWindows() {
    // Each window of this library adds its registration here.
}

}  // namespace tandrel
