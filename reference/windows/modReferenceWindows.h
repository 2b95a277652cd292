#pragma once

namespace tandrel {

// Registers the facility and reference windows with the child-window
// manager. The program calls it once, before start-up.
void RegisterReferenceWindows();

}  // namespace tandrel
