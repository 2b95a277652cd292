#include "modDrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace tandrel {

namespace {

std::function<QList<DriveInfo>()>& lister() {
    static std::function<QList<DriveInfo>()> function;
    return function;
}

QList<DriveInfo> machineDrives() {
    QList<DriveInfo> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        DriveInfo drive;
        drive.root = volume.rootPath();
        const QString device = QString::fromLocal8Bit(volume.device());
        drive.device = device.startsWith(QLatin1String("/dev/")) ? device : QString();
        drive.label = volume.name();
        drive.fileSystem = QString::fromLatin1(volume.fileSystemType());
        drive.type = DriveTypeOf(drive.fileSystem, drive.device, IsRemovableDevice(drive.device));
        drives << drive;
    }
    return drives;
}

bool lies(const QString& path, const QString& root) {
    if (root == QLatin1String("/"))
        return path.startsWith(root);
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

bool ListRemovableDrives(QList<DriveInfo>& drives) {
    drives = lister() ? lister()() : machineDrives();
    return true;
}

void SetDriveLister(std::function<QList<DriveInfo>()> function) { lister() = std::move(function); }

QString GetDriveName(const QString& path, const QList<DriveInfo>& drives) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString found;
    for (const DriveInfo& drive : drives) {
        const QString root = QDir::cleanPath(drive.root);
        if (lies(absolute, root) && root.size() > QDir::cleanPath(found).size())
            found = drive.root;
    }
    return found;
}

int DriveTypeOf(const QString& fileSystem, const QString& device, bool removable) {
    static const QStringList remote = {
        QStringLiteral("nfs"),        QStringLiteral("nfs4"),  QStringLiteral("cifs"),       QStringLiteral("smb3"),
        QStringLiteral("smbfs"),      QStringLiteral("sshfs"), QStringLiteral("fuse.sshfs"), QStringLiteral("9p"),
        QStringLiteral("afs"),        QStringLiteral("ceph"),  QStringLiteral("glusterfs"),  QStringLiteral("davfs"),
        QStringLiteral("fuse.davfs2")};
    static const QStringList optical = {QStringLiteral("iso9660"), QStringLiteral("udf")};
    static const QStringList memory = {QStringLiteral("tmpfs"), QStringLiteral("ramfs")};
    const QString name = QFileInfo(device).fileName();
    if (remote.contains(fileSystem))
        return DriveType::Remote;
    if (optical.contains(fileSystem) || name.startsWith(QLatin1String("sr")))
        return DriveType::CdRom;
    if (memory.contains(fileSystem) || name.startsWith(QLatin1String("zram")) || name.startsWith(QLatin1String("ram")))
        return DriveType::RamDisk;
    return removable ? DriveType::Removable : DriveType::Fixed;
}

bool IsRemovableDevice(const QString& device) {
    if (device.isEmpty())
        return false;
    // /dev/disk/by-label/... and the like name the device through a link.
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (name.isEmpty())
        return false;
    QString node = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (node.isEmpty())
        return false;
    // A partition's flag is its disk's.
    if (QFileInfo::exists(node + QStringLiteral("/partition")))
        node = QFileInfo(node).path();
    QFile flag(node + QStringLiteral("/removable"));
    return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

DiskFormatter::Result FormatDisk(const DriveInfo& drive, DiskFormatter& formatter) {
    if (drive.type != DriveType::Removable)
        return {false, {}, QStringLiteral("%1 is not a removable drive.").arg(drive.root)};
    return formatter.format(drive, kFormatTimeoutMs);
}

} // namespace tandrel
