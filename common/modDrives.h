#pragma once

#include <functional>
#include <QList>
#include <QString>

namespace tandrel {

// The drive procedures of the general module. A drive here is a mounted
// volume: its root folder is what a drive letter was, and its type is
// numbered as the drive types always were.
namespace DriveType {
constexpr int Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6;
}

struct DriveInfo {
    QString root;       // the folder it is mounted at: the drive's text
    QString device;     // its block device ("/dev/sdb1"); empty for none
    QString label;      // the volume's name; empty for none
    QString fileSystem; // "vfat", "ext4", ...
    int type = DriveType::Fixed;
};

// Every mounted volume, removable or not, in the order the system mounted
// them. Always true.
bool ListRemovableDrives(QList<DriveInfo>& drives);
// Tests list drives of their own; an empty function gives the machine's back.
void SetDriveLister(std::function<QList<DriveInfo>()> lister);

// The drive a path lies on, among these: the root of the deepest listed
// volume that holds it; empty when none does.
QString GetDriveName(const QString& path, const QList<DriveInfo>& drives);

// The type of a volume: a network file system is remote, a CD or DVD file
// system (or an optical device) a CD-ROM, a file system in memory a RAM
// disk, one on a device the kernel marks removable removable, any other
// fixed.
int DriveTypeOf(const QString& fileSystem, const QString& device, bool removable);
// Whether the kernel marks the block device, or the disk of a partition,
// removable (its "removable" flag in /sys/class/block).
bool IsRemovableDevice(const QString& device);

// What formats a drive. The program's own asks the system's disk service;
// tests give one of their own.
class DiskFormatter {
public:
    virtual ~DiskFormatter() = default;
    struct Result {
        bool formatted = false;
        QString root;  // where the formatted volume is mounted now
        QString error; // why it was not formatted
    };
    // Formats the drive's volume anew and mounts it again, within the time
    // (milliseconds); the result says whether it was done.
    virtual Result format(const DriveInfo& drive, int timeoutMs) = 0;
};

// The longest a format may take, the user's authorisation included.
constexpr int kFormatTimeoutMs = 10 * 60 * 1000;

// Formats a drive through the formatter; a drive that is not removable is
// refused without asking it.
DiskFormatter::Result FormatDisk(const DriveInfo& drive, DiskFormatter& formatter);

} // namespace tandrel
