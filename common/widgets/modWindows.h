#pragma once

#include <functional>
#include <QString>

class QIcon;
class QToolBar;
class QWidget;

namespace tandrel {

// The window procedures of the general module.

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
