#pragma once

#include <QString>
#include <QStringList>

namespace tandrel {

// The error of an install list that cannot be read: the application errors'
// base (0x80040000) + 1000, 0x800403E8.
constexpr long kErrInstallList = -2147221504 + 1000;

// The handheld package of the technicians' application: the package folder
// beside the program folder (the table templates, the install folder with its
// two lists and files, the rebuild script) and the creator string that names
// the application and its desktop table files. The sync programs make one
// when their window loads and read its fields from then on.
class clsPalmSetting {
public:
    // The package folder, ending in a separator.
    QString Directory;
    // Four characters in use (QKM2); empty when the database has no setting.
    QString CreatorString;
    // The full paths of the entries of install.ini and patch.ini, in their
    // order; empty until read.
    QStringList InstallFiles;
    QStringList PatchFiles;

    // Directory: the program folder and "/../palmpilot/", whether that folder
    // exists or not; CreatorString: the setting "HotSync"/"CreatorString"
    // (no default) through the facade.
    void ReadHotSyncSettings();
    // Fill InstallFiles from install.ini (PatchFiles from patch.ini) in the
    // install folder; true, or a TandrelError kErrInstallList that says what
    // is missing, with the entries read before the failure kept.
    bool GetInstallFiles();
    bool GetPatchFiles();

    static QString Database() { return QStringLiteral("TRSync.mdb"); }
    static QString LogFile() { return QStringLiteral("TRSync.log"); }

    // The install folder of the package: Directory and "install/".
    QString InstallFolder() const { return Directory + QStringLiteral("install/"); }
};

} // namespace tandrel
