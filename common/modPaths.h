#pragma once

#include <QString>

namespace tandrel {

// The program folder holds what the programs keep beside themselves: the
// program INI file, TR.log, TRDB.log and the per-user folders under Users.
// TANDREL_PROGRAM_FOLDER names it; by default it is "tandrel" under the user's
// XDG data folder. It is created on first use.
QString ProgramFolder();

// The machine-wide folder holds Orvane.ini and RemoteSetup.Ini.
// TANDREL_MACHINE_FOLDER names it; by default it is "machine" in the program
// folder.
QString MachineFolder();

// Tests and the programs' start-up may point the folders elsewhere; an empty
// text goes back to the environment and the defaults.
void SetProgramFolder(const QString& folder);
void SetMachineFolder(const QString& folder);

// The full path of a file in the program folder or the machine-wide folder.
QString ProgramFile(const QString& name);
QString MachineFile(const QString& name);
// The same path as ProgramFile's, without making the folder: for a file
// written very often (the SQL log), which makes the folder only when it
// cannot be opened.
QString ProgramFilePath(const QString& name);

// True when a name read from outside (a login, a name from the database) may
// become one component of a path: not empty, not "." or "..", no separator,
// no control character, no leading dot.
bool IsPlainFileName(const QString& name);

} // namespace tandrel
