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

// The folder's clean absolute path. The last absolute setting's path is kept:
// every logged statement asks for it.
QString resolved(const QString& folder) {
    static QString setting;
    static QString path;
    if (folder == setting && !path.isEmpty())
        return path;
    QString result = QDir::cleanPath(QDir(folder).absolutePath());
    if (QDir::isAbsolutePath(folder)) {
        setting = folder;
        path = result;
    }
    return result;
}

QString ensured(const QString& folder) {
    QDir().mkpath(folder);
    return resolved(folder);
}

// What names the program folder: the override, the environment or the
// default under the user's data folder.
QString programSetting() {
    if (!programOverride().isEmpty())
        return programOverride();
    const QString env = qEnvironmentVariable("TANDREL_PROGRAM_FOLDER");
    if (!env.isEmpty())
        return env;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/tandrel");
}

} // namespace

QString ProgramFolder() { return ensured(programSetting()); }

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
QString ProgramFilePath(const QString& name) { return resolved(programSetting()) + QLatin1Char('/') + name; }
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
