#pragma once

#include <QString>
#include <functional>

class QIcon;
class QToolBar;
class QWidget;

namespace tandrel {

// ---- Window procedures ----

// Marks the window-list entry of the child window with this caption as
// checked. The main window installs the function that does it; until then, and
// for a caption without an entry, nothing changes.
void ActivateWindowTab(const QString& caption);
void SetWindowListChecker(std::function<void(const QString& caption)> checker);

// Places a window in the middle of the screen.
void CenterForm(QWidget* window);

// Asks whether to leave the program; sets gExiting first.
bool ConfirmExit();

// Selects the whole text of a text box; other controls are left alone.
void SelectAllText(QWidget* control);

// True when a loaded window has this name, compared without regard to case.
bool IsFormLoaded(const QString& windowName);

// Gives every button of a toolbar the main window's image whose key equals the
// button's key (the action's "key" property). The main window installs the
// image source.
void AttachToolbarImages(QToolBar* toolbar);
void SetToolbarImageSource(std::function<QIcon(const QString& key)> source);

// ---- File and process procedures ----

// The full path of a new, empty temporary file whose name begins with "Tow".
QString MakeTempFileName();

// The temporary folder, with its trailing separator.
QString GetTempFolder();

// The folder part and the file-name part of a path; an empty text on error.
QString GetParentFolderName(const QString& path);
QString GetFileName(const QString& path);

// The short form of a path; there is none on this system, so the path itself.
QString GetShortPath(const QString& path);

// Starts a program and waits until it has ended. The result is the program's
// exit code, or -1 when it could not be started or did not end normally.
int ShellAndWait(const QString& commandLine);

// Opens a document with its associated program under the busy pointer.
void OpenDocument(const QString& filePath);

// Opens a document with its associated program; false after an error box.
bool ShellExecuteOpen(const QString& filePath);

// The hourglass pointer for the length of a step; release() ends it early.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor() { release(); }
    void release();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool on_ = true;
};

} // namespace tandrel
