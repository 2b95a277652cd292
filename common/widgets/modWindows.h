#pragma once

#include <functional>
#include <QList>
#include <QString>
#include <utility>

class QGroupBox;
class QHBoxLayout;
class QIcon;
class QPushButton;
class QRadioButton;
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

// A window's size kept per user: "Height" and "Width" of a section of the
// per-user INI file, in twips as the file has always held them. Restoring
// leaves each side that is empty or no size as it is.
void RestoreWindowSize(QWidget* window, const QString& section);
void StoreWindowSize(const QWidget* window, const QString& section);

// Runs a handler of a control's signal: an error must not leave through the
// control, so it ends the handler with its text in an information box, as a
// command's error would.
void RunGuarded(const std::function<void()>& handler);

// Writes a filter dialog's keys into its per-user section, in the order
// given. On the first key that cannot be written the user is told and the
// result is false: the list would otherwise go on with the old filter while
// the user believes the new one applies.
bool WriteFilterSection(const QString& section, const QList<std::pair<QString, QString>>& keys);

// What a filter dialog opens with: a frame of the two options "Use Filter"
// (optUse) and "No Filter" (optNoFilter), the latter chosen until the stored
// filter says otherwise.
QGroupBox* AddFilterOptions(QWidget* dialog, QRadioButton*& use, QRadioButton*& noFilter);
// What a dialog closes with: OK (cmdOK, the default button) and "&Cancel"
// (cmdCancel) at the right of a row.
QHBoxLayout* AddDialogButtons(QWidget* dialog, const QString& okCaption, QPushButton*& ok, QPushButton*& cancel);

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
