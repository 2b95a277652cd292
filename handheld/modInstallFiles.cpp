#include "modInstallFiles.h"

#include <QFile>

namespace tandrel {

QStringList HandheldInstallFiles() {
    return {QStringLiteral("EQKM20100$TANDREL.PDB"), QStringLiteral("EQKM20100#TANDREL.PRC"),
            QStringLiteral("EQKM20100_TREVENT.PDB"), QStringLiteral("EQKM20100_TRUPARTS.PDB"),
            QStringLiteral("Tandrel.PRC"),           QStringLiteral("SF52RDK.prc"),
            QStringLiteral("SFE_LSListBox.prc"),     QStringLiteral("SFE_PocketUtils.prc"),
            QStringLiteral("SFE_SFInkView.prc"),     QStringLiteral("SFE_SFRecordUtils.prc"),
            QStringLiteral("SFE_Symbol_Control.prc")};
}

InstallFileKind KindOfInstallFile(const QString& fileName) {
    const auto is = [&](const char* name) { return fileName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("EQKM20100_TREVENT.PDB") || is("EQKM20100_TRUPARTS.PDB"))
        return InstallFileKind::Table;
    if (is("EQKM20100$TANDREL.PDB") || is("EQKM20100#TANDREL.PRC") || is("Tandrel.PRC"))
        return InstallFileKind::Program;
    return InstallFileKind::Runtime;
}

QString ReadProgramFileVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A program file is a few lines; anything longer is no program file of ours.
    const QByteArray head = file.read(4096);
    for (const QByteArray& raw : head.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed().compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

} // namespace tandrel
