#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;

namespace tandrel {
class KeyPreview;
}

namespace tandrel {

// A screen of the program: a window shown inside the main window. Each
// screen class has one program-wide instance, made on first use and gone
// when the window closes. The window's object name is its name ("frmBuilding"),
// which is also the permission object of the whole window.
class ChildForm : public QWidget {
    Q_OBJECT
public:
    explicit ChildForm(const QString& name, QWidget* parent = nullptr);

    // The load handler: builds and fills the window. An exception ends the
    // opening (the window is reported and unloaded).
    virtual void Form_Load() {}
    // Asked before the window closes: false keeps it open.
    virtual bool Form_QueryUnload() { return true; }
    virtual void Form_Unload() {}
    virtual void Form_Activate() {}
    // Dialogs made on the same frame are not child windows: they load but
    // are not shown by OpenChildForm.
    virtual bool isMdiChild() const { return true; }

    // A text of the window's own that the window list also matches.
    QString tag;
    // Whether the main window's window list has an entry for the window.
    bool inWindowList = true;
    // Set by the load handler when it gives the window its own icon.
    void setOwnIcon(const QIcon& icon);

    QMdiSubWindow* frame() const;
    bool isLoaded() const { return loaded_; }

    // The window sees its function keys before the control that has the
    // focus (F4 in a combo box is the window's Cancel, not the combo's
    // list). Each key presses its button only while the button is enabled;
    // a key that comes while an earlier one is still being handled is
    // dropped, and after each command the pending events run.
    struct FunctionKey {
        int key;
        QAbstractButton* button;
        std::function<void()> command;
    };
    void setFunctionKeys(QList<FunctionKey> keys);
    // True when the key is one of the window's (run or dropped).
    bool runFunctionKey(int key);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend bool ShowChildForm(ChildForm*);
    bool loaded_ = false;
    KeyPreview* keyPreview_ = nullptr;
    // The window that was active when this one opened: it gets the focus
    // back when this one closes (a preview, a dialog-like screen).
    QPointer<QMdiSubWindow> opener_;
};

// What the main window lends the child windows.
struct MdiHost {
    QMdiArea* area = nullptr;
    QIcon defaultIcon;
    // The width of the navigator when it is open, else 0.
    std::function<int()> navigatorWidth;
    // Called whenever a child window is added, closed, activated or renamed.
    std::function<void()> windowsChanged;
};
void SetMdiHost(MdiHost host);
const MdiHost& CurrentMdiHost();

// The screens the program knows. A command whose window is not registered
// stays disabled.
void RegisterChildForm(const QString& name, std::function<ChildForm*()> make);
bool IsChildFormRegistered(const QString& name);
// The window's program-wide instance, made when it has none; null when the
// name is not registered.
ChildForm* ChildFormInstance(const QString& name);

// Opens a child window under the permission check, or brings the open one to
// the front without moving it; a new window is placed beside the navigator.
// True when the window is on screen afterwards.
bool OpenChildForm(ChildForm* window, const QString& name);
bool OpenChildForm(const QString& name);
// Opens the window, or brings it to the front, as OpenChildForm does but
// without the permission check: for a window that a screen opens as part of
// its own command (the report viewer showing a work order's print preview).
bool ShowChildForm(ChildForm* window);

// Where a new window of a width goes: right of the navigator, or at the
// right edge of the client area when it would not fit there.
int ChildFormLeft(int navigatorWidth, int clientWidth, int windowWidth);
// Moves (and if need be shrinks) a child window so that it lies inside the
// main window's client area, as after the navigator narrowed it.
void KeepInsideClientArea(QMdiSubWindow* frame);

// The loaded child windows, in the order they were opened.
QList<ChildForm*> LoadedChildForms();
// Asks the window to close; true when it closed.
bool CloseChildForm(ChildForm* window);

// Set while OpenChildForm loads a window; a window that sets its own icon
// clears it.
extern bool gDefaultIconPending;

// "User Settings"/"Bypass Confirmation Messages" and the other yes/no keys
// of the per-user INI file: a number other than 0 is yes, anything else no.
bool GetUserIniFlag(const QString& section, const QString& key);

} // namespace tandrel
