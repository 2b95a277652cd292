#pragma once

// The install folder of the handheld package: the files that install the
// technicians' application on a handheld, and the version its program files
// carry.
//
// A program file (the .PRC files and the application's own database
// EQKM20100$TANDREL.PDB) is a small text file of ours: a line "[Program]",
// then lines "key=value", among them "Name=" with the file's name and
// "Version=" with the application's version, the desktop program's
// major.minor.revision (for example "Version=1.0.0"). The two table files
// (EQKM20100_TREVENT.PDB, EQKM20100_TRUPARTS.PDB) are empty table files,
// made from the templates.

#include <QString>
#include <QStringList>

namespace tandrel {

// The eleven files, relative to the install folder, in the order a HotSync
// queues them for installation.
QStringList HandheldInstallFiles();
// Those of them that are table files; the others are program files.
bool IsInstallTableFile(const QString& fileName);

// The version a program file carries: the value of its first line
// "Version=" (the key in any case, blanks around the value dropped); "" when
// the file cannot be read or has no such line.
QString ReadProgramFileVersion(const QString& path);

} // namespace tandrel
