#pragma once

#include <functional>
#include <QString>

namespace tandrel {

// ---- File and process procedures ----

// The full path of a new, empty temporary file whose name begins with "Tow".
QString MakeTempFileName();

// The temporary folder, with its trailing separator.
QString GetTempFolder();

// The folder part and the file-name part of a path; an empty text on error.
QString GetParentFolderName(const QString& path);
QString GetFileName(const QString& path);

// The short form of a path; there is none on this system, so the path itself.
QString GetShortPath(const QString& path);

// Starts a program and waits until it has ended. The result is the program's
// exit code, or -1 when it could not be started or did not end normally.
int ShellAndWait(const QString& commandLine);

// Opens a document with its associated program under the busy pointer;
// false when it could not be opened.
bool OpenDocument(const QString& filePath, bool showErrors = true);

// Opens a document with its associated program; false after an error box
// (without one when showErrors is false, for a caller that offers another
// way).
bool ShellExecuteOpen(const QString& filePath, bool showErrors = true);

// The busy pointer of a program with windows: called with true before a
// step that keeps the user waiting and with false after it. The window layer
// installs it; a program without windows shows nothing.
void SetBusyPointer(std::function<void(bool busy)> pointer);

} // namespace tandrel
