#pragma once

// The handheld application's program files, as the install set carries them:
// a small text file of ours, UTF-8, one "Key=Value" a line, for example
//
//   Creator=QKM2
//   Version=1.0.0
//
// Keys are read in any case (under any "[Section]" line, or none; the first
// line of a key counts) and blanks around keys and values are dropped; other
// lines are passed over. A file is a program of an application when it names
// that application's creator and a version (digits and points, at most 20
// characters, the size of the version field of the handheld's configuration
// table). Installed on a device it replaces the application there, and the
// device then reports that version. Any other installed file that is no table
// file (a runtime library, say) is kept on the device as it is and changes no
// version.

#include <optional>
#include <QString>

namespace tandrel::session {

struct ProgramFile {
    QString creator;
    QString version;
};

// The creator and version a file carries; none when it is not a program file
// of ours (a missing file, another kind of file, a version of another shape).
std::optional<ProgramFile> ReadProgramFile(const QString& path);

// Writes a program file, replacing one of that path. Errors are TandrelErrors
// naming the file.
void WriteProgramFile(const QString& path, const QString& creator, const QString& version);

// A version as a program file and the configuration table carry it.
bool IsVersionText(const QString& version);

} // namespace tandrel::session
