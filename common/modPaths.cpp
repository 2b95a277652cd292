#include "modPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace tandrel {

namespace {

QString& programOverride() {
    static QString folder;
    return folder;
}

QString& machineOverride() {
    static QString folder;
    return folder;
}

QString ensured(const QString& folder) {
    QDir().mkpath(folder);
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

QString ProgramFolder() {
    if (!programOverride().isEmpty())
        return ensured(programOverride());
    const QString env = qEnvironmentVariable("TANDREL_PROGRAM_FOLDER");
    if (!env.isEmpty())
        return ensured(env);
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return ensured(data + QStringLiteral("/tandrel"));
}

QString MachineFolder() {
    if (!machineOverride().isEmpty())
        return ensured(machineOverride());
    const QString env = qEnvironmentVariable("TANDREL_MACHINE_FOLDER");
    if (!env.isEmpty())
        return ensured(env);
    return ensured(ProgramFolder() + QStringLiteral("/machine"));
}

void SetProgramFolder(const QString& folder) { programOverride() = folder; }
void SetMachineFolder(const QString& folder) { machineOverride() = folder; }

QString ProgramFile(const QString& name) { return ProgramFolder() + QLatin1Char('/') + name; }
QString MachineFile(const QString& name) { return MachineFolder() + QLatin1Char('/') + name; }

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.size() > 255)
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

} // namespace tandrel
