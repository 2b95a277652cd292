#include "modGeneral.h"

#include "PromptService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

#include <cstdlib>
#include <unistd.h>

namespace tandrel {

namespace {

std::function<void(bool)>& busyPointer() {
    static std::function<void(bool)> pointer;
    return pointer;
}

// A command taken from the environment may carry its own arguments
// ("sh /path/stub"), so it is split the same way as a command line.
QStringList commandFromEnvironment(const char* variable, const QString& fallback) {
    const QString configured = qEnvironmentVariable(variable);
    QStringList command = QProcess::splitCommand(configured.isEmpty() ? fallback : configured);
    if (command.isEmpty())
        command = QStringList{fallback};
    return command;
}

// The desktop keeps one default application per MIME type; a type without one
// falls back to the defaults of the types it derives from (a C source file
// opens with the plain-text editor), as the desktop's own opener does.
bool hasDefaultApplication(const QString& filePath) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath);
    if (!type.isValid())
        return false;
    QStringList candidates{type.name()};
    candidates += type.allAncestors();
    const QStringList query = commandFromEnvironment("TANDREL_MIME_QUERY", QStringLiteral("xdg-mime"));
    for (const QString& name : std::as_const(candidates)) {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(query.front(),
                      query.mid(1) + QStringList{QStringLiteral("query"), QStringLiteral("default"), name});
        // The query only reads a few small files; a hanging one must not
        // freeze the program, and counts as no answer.
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
            !QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed().isEmpty())
            return true;
    }
    return false;
}

// The restored pointer must not depend on how the opening ended.
class BusyPointer {
public:
    BusyPointer() {
        if (const auto& pointer = busyPointer())
            pointer(true);
    }
    ~BusyPointer() {
        if (const auto& pointer = busyPointer())
            pointer(false);
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Trailing separators name the same folder ("/a/b/" is the folder b), so
// they are dropped before the path is taken apart; the root stays "/".
QString withoutTrailingSeparators(const QString& path) {
    QString result = path;
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

} // namespace

void SetBusyPointer(std::function<void(bool busy)> pointer) { busyPointer() = std::move(pointer); }

// ---- File and process procedures ----

QString MakeTempFileName() {
    QByteArray pattern = QFile::encodeName(GetTempFolder() + QStringLiteral("TowXXXXXX.tmp"));
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(pattern);
}

QString GetTempFolder() {
    QString folder = QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString GetParentFolderName(const QString& path) {
    const QString trimmed = withoutTrailingSeparators(path);
    // A bare name has no folder part; QFileInfo would answer "." for it.
    if (trimmed.isEmpty() || trimmed == QLatin1String("/") || !trimmed.contains(QLatin1Char('/')))
        return {};
    return QFileInfo(trimmed).path();
}

QString GetFileName(const QString& path) {
    const QString trimmed = withoutTrailingSeparators(path);
    if (trimmed.isEmpty() || trimmed == QLatin1String("/"))
        return {};
    return QFileInfo(trimmed).fileName();
}

QString GetShortPath(const QString& path) { return path; }

int ShellAndWait(const QString& commandLine) {
    const QStringList command = QProcess::splitCommand(commandLine);
    if (command.isEmpty())
        return -1;
    QProcess process;
    // The started program shares this one's console, as an inherited-handle
    // child does; it must not wait for input from us.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(command.front(), command.mid(1));
    if (!process.waitForStarted(-1))
        return -1;
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

bool OpenDocument(const QString& filePath, bool showErrors) {
    BusyPointer busy;
    return ShellExecuteOpen(filePath, showErrors);
}

bool ShellExecuteOpen(const QString& filePath, bool showErrors) {
    const QFileInfo file(filePath);
    QString error;
    if (!file.exists())
        error = QFileInfo(file.absolutePath()).isDir() ? QStringLiteral("File not found")
                                                       : QStringLiteral("Path not found");
    else if (!file.isReadable())
        error = QStringLiteral("Access denied");
    else if (!hasDefaultApplication(file.absoluteFilePath()))
        error = QStringLiteral("No association for file extension");
    else {
        const QStringList opener = commandFromEnvironment("TANDREL_OPENER", QStringLiteral("xdg-open"));
        // The opener runs from the root folder so that it holds no folder of
        // ours open; the document is therefore named by its absolute path.
        if (QProcess::startDetached(opener.front(), opener.mid(1) + QStringList{file.absoluteFilePath()},
                                    QDir::rootPath()))
            return true;
        error = QStringLiteral("Unknown error");
    }
    if (showErrors)
        MsgBox(error, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Error Opening File"));
    return false;
}

} // namespace tandrel
