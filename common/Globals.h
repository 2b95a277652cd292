#pragma once

#include <QString>

namespace tandrel {

// Program-wide values that the shared procedures of this library read or set.
// Start-up and logon fill them; see each program's own globals for the rest.

// The server and database that every ODBC connect goes to (read from the
// program INI file at start-up).
extern QString gServerName;
extern QString gDatabaseName;

// The current major location (chosen at logon) and the row limit of the lists
// (the setting System/MaxRowCount; 0 or less reads every row).
extern QString gMajorLocID;
extern QString gMajorLocName;
extern short gMaxRowCount;

// The logged-on user's own INI file (the program INI file until a logon
// succeeds) and folders, each ending in a separator.
extern QString gUserIni;
extern QString gUserDbFolder;
extern QString gReportsFolder;
extern QString gImagesFolder;
extern QString gFilesFolder;
extern QString gPalmFolder;

// Set while the program is being left (the exit confirmation sets it; the main
// window's close request clears it when the user declines).
extern bool gExiting;

// Terminal Server mode: the setting "Option"/"Terminal Server" is "1". The
// main window sets it when it loads; it stays set for the run.
extern bool gTerminalServer;

// Set while a window-list entry is being checked, so that the menu bar's click
// handler ignores the clicks that causes.
extern bool gWindowListUpdating;

} // namespace tandrel
