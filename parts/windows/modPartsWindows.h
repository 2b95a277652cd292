#pragma once

namespace tandrel {

// Registers the parts windows with the child-window manager. The program
// calls it once, before start-up.
void RegisterPartsWindows();

}  // namespace tandrel
