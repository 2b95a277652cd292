#include "modGeneral.h"

#include "Globals.h"
#include "PromptService.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTextEdit>
#include <QToolBar>
#include <QWidget>

#include <cstdlib>
#include <unistd.h>

namespace tandrel {

namespace {

std::function<void(const QString&)>& windowListChecker() {
    static std::function<void(const QString&)> checker;
    return checker;
}

std::function<QIcon(const QString&)>& toolbarImageSource() {
    static std::function<QIcon(const QString&)> source;
    return source;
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
        process.start(query.front(), query.mid(1) + QStringList{QStringLiteral("query"), QStringLiteral("default"), name});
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
class BusyCursor {
public:
    BusyCursor() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
    }
    ~BusyCursor() {
        QApplication::restoreOverrideCursor();
        QCoreApplication::processEvents();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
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

// ---- Window procedures ----

void SetWindowListChecker(std::function<void(const QString& caption)> checker) {
    windowListChecker() = std::move(checker);
}

void ActivateWindowTab(const QString& caption) {
    gWindowListUpdating = true;
    try {
        if (const auto& checker = windowListChecker())
            checker(caption);
    } catch (...) {
        // A window without an entry, or a menu bar already gone while the
        // program closes, must not stop the window from activating.
    }
    gWindowListUpdating = false;
}

void CenterForm(QWidget* window) {
    if (!window)
        return;
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

bool ConfirmExit() {
    // Set before asking: the close request that follows a Yes must already
    // see that the program is being left; a No is undone by the caller.
    gExiting = true;
    return MsgBox(QStringLiteral("Do you wish to exit this program?"), MsgButtons::YesNo, MsgIcon::None,
                  QStringLiteral("Exit program?"), MsgResult::No) == MsgResult::Yes;
}

void SelectAllText(QWidget* control) {
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->selectAll();
    else if (auto* text = qobject_cast<QTextEdit*>(control))
        text->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
}

bool IsFormLoaded(const QString& windowName) {
    // Unnamed widgets abound in Qt; no window is ever looked up without a name.
    if (windowName.isEmpty())
        return false;
    const QList<QWidget*> widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        const auto* frame = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
        const bool isLoadedWindow = widget->isWindow() || (frame && frame->widget() == widget);
        if (isLoadedWindow && widget->objectName().compare(windowName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void SetToolbarImageSource(std::function<QIcon(const QString& key)> source) {
    toolbarImageSource() = std::move(source);
}

void AttachToolbarImages(QToolBar* toolbar) {
    const auto& source = toolbarImageSource();
    if (!toolbar || !source)
        return;
    const QList<QAction*> actions = toolbar->actions();
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        try {
            action->setIcon(source(action->property("key").toString()));
        } catch (...) {
            // A failing image source must not leave the rest of the toolbar bare.
        }
    }
}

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

void OpenDocument(const QString& filePath) {
    BusyCursor busy;
    ShellExecuteOpen(filePath);
}

bool ShellExecuteOpen(const QString& filePath) {
    const QFileInfo file(filePath);
    QString error;
    if (!file.exists())
        error = QFileInfo(file.absolutePath()).isDir() ? QStringLiteral("File not found") : QStringLiteral("Path not found");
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
    MsgBox(error, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Error Opening File"));
    return false;
}

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void WaitCursor::release() {
    if (on_)
        QApplication::restoreOverrideCursor();
    on_ = false;
}

} // namespace tandrel
