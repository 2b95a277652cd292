#pragma once

namespace tandrel {

// Makes the PM instruction and PMs-due windows known to the menus, the
// toolbar and the navigator.
void RegisterPMWindows();

} // namespace tandrel
