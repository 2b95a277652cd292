#pragma once

// The install folder of the handheld package: the files that install the
// technicians' application on a handheld, and the version its program files
// carry.
//
// The application's program files (EQKM20100$TANDREL.PDB,
// EQKM20100#TANDREL.PRC, Tandrel.PRC) are small text files of ours, one
// "Key=Value" a line under a line "[Program]": "Name=" the file's name,
// "Creator=" the application's creator (QKM2) and "Version=" its version, the
// desktop program's major.minor.revision ("Version=1.0.0"); the handheld then
// reports that version. The runtime libraries (SF52RDK.prc and the SFE_
// extensions) are the same kind of file under "[Runtime]" with a Name alone:
// they belong to no application and carry no version of it. The two table
// files (EQKM20100_TREVENT.PDB, EQKM20100_TRUPARTS.PDB) are empty table
// files, made from the templates. Update_Handheld.bat in the package folder
// writes them all.

#include <QString>
#include <QStringList>

namespace tandrel {

enum class InstallFileKind { Program, Table, Runtime };

// The eleven files, relative to the install folder, in the order a HotSync
// queues them for installation.
QStringList HandheldInstallFiles();
InstallFileKind KindOfInstallFile(const QString& fileName);

// The version a program file carries: the value of its first line
// "Version=" (the key in any case, blanks around key and value dropped); ""
// when the file cannot be read or has no such line.
QString ReadProgramFileVersion(const QString& path);

} // namespace tandrel
