#include "modReferenceWindows.h"

namespace tandrel {

void RegisterReferenceWindows() {
    // Each window of this library adds its registration here.
}

}  // namespace tandrel
