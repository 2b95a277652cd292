#pragma once

namespace tandrel {

// Makes the PM instruction and PMs-due windows known to the menus, the
// toolbar and the navigator.
void RegisterPMWindows();

// "Update Sched." of both windows: asks first, then has the database
// recalculate the site's PM schedule of the next 12 months, its errors
// shown; nothing is sent when the user cancels.
void RecalculatePMSchedule();

} // namespace tandrel
