#include "UDisksFormatter.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariantMap>

namespace tandrel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kNotMounted = QStringLiteral("org.freedesktop.UDisks2.Error.NotMounted");
constexpr int kShortCallMs = 60 * 1000;

DiskFormatter::Result refused(const QString& text) { return {false, {}, text}; }

QDBusMessage callService(const QDBusConnection& bus, const QString& object, const QString& interface,
                         const QString& method, const QVariantList& arguments, int timeoutMs) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, object, interface, method);
    message.setArguments(arguments);
    // The service may then ask the user to authorise the change.
    message.setInteractiveAuthorizationAllowed(true);
    return bus.call(message, QDBus::BlockWithGui, timeoutMs);
}

// The service's object of a block device.
QString objectOf(const QDBusConnection& bus, const QString& device) {
    const QDBusMessage reply = callService(
        bus, QStringLiteral("/org/freedesktop/UDisks2/Manager"), QStringLiteral("org.freedesktop.UDisks2.Manager"),
        QStringLiteral("ResolveDevice"), {QVariantMap{{QStringLiteral("path"), device}}, QVariantMap()}, kShortCallMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const auto objects = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().constFirst());
        if (!objects.isEmpty())
            return objects.constFirst().path();
    }
    // Services older than ResolveDevice name the object after the device.
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch() ? QStringLiteral("/org/freedesktop/UDisks2/block_devices/") + name : QString();
}

} // namespace

DiskFormatter::Result UDisksFormatter::format(const DriveInfo& drive, int timeoutMs) {
    if (!IsRemovableDevice(drive.device))
        return refused(
            QStringLiteral("%1 is not a removable drive.").arg(drive.device.isEmpty() ? drive.root : drive.device));
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return refused(
            QStringLiteral("The system's disk service cannot be reached: %1").arg(bus.lastError().message()));
    const QString object = objectOf(bus, drive.device);
    if (object.isEmpty())
        return refused(QStringLiteral("The system's disk service does not know the device %1.").arg(drive.device));

    QDBusMessage reply =
        callService(bus, object, kFilesystem, QStringLiteral("Unmount"), {QVariantMap()}, kShortCallMs);
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() != kNotMounted)
        return refused(QStringLiteral("The drive %1 could not be unmounted: %2").arg(drive.root, reply.errorMessage()));

    static const QStringList kept = {QStringLiteral("vfat"), QStringLiteral("exfat"), QStringLiteral("ntfs"),
                                     QStringLiteral("ext2"), QStringLiteral("ext3"),  QStringLiteral("ext4")};
    const QString type = kept.contains(drive.fileSystem) ? drive.fileSystem : QStringLiteral("vfat");
    QVariantMap options;
    if (!drive.label.isEmpty())
        options.insert(QStringLiteral("label"), drive.label);
    reply = callService(bus, object, kBlock, QStringLiteral("Format"), {type, options}, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return refused(QStringLiteral("The drive %1 was not formatted: %2").arg(drive.device, reply.errorMessage()));

    reply = callService(bus, object, kFilesystem, QStringLiteral("Mount"), {QVariantMap()}, kShortCallMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return refused(QStringLiteral("The drive %1 was formatted but could not be mounted again: %2")
                           .arg(drive.device, reply.errorMessage()));
    return {true, reply.arguments().constFirst().toString(), {}};
}

} // namespace tandrel
