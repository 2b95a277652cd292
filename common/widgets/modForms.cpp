/*
 * Loads child windows, puts them in the main window's MDI area and takes them down again. A
 * registry holds a maker and the one live instance for each name; showing a window runs its load
 * handler, wraps it in a frame and enters it in the list of loaded windows, and its close event
 * undoes this. The registry, that list and the main window's host record are shared by all
 * functions here. SetMdiHost and RegisterChildForm have to run first: an unregistered name yields
 * no window, and without an area the opening ends in an error message.
 */
#include "modForms.h"

#include "KeyPreview.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/clsLog.h"
#include "common/modGeneral.h"
#include "modWindows.h"
#include "common/modIni.h"
#include "common/modPermission.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <exception>

namespace tandrel {

bool gDefaultIconPending = false;

namespace {

MdiHost& host() {
    static MdiHost h;
    return h;
}

// The guarded pointer turns null when the window is deleted, which is how ChildFormInstance knows
// to make a new one.
struct Registered {
    std::function<ChildForm*()> make;
    QPointer<ChildForm> instance;
};

QHash<QString, Registered>& registry() {
    static QHash<QString, Registered> forms;
    return forms;
}

QList<QPointer<ChildForm>>& loaded() {
    static QList<QPointer<ChildForm>> windows;
    return windows;
}

void changed() {
    if (host().windowsChanged)
        host().windowsChanged();
}

} // namespace

ChildForm::ChildForm(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
}

void ChildForm::setFunctionKeys(QList<FunctionKey> keys) {
    if (!keyPreview_)
        keyPreview_ = new KeyPreview(this);
    QList<KeyPreview::Key> bound;
    for (FunctionKey& k : keys)
        bound.append({k.key, k.button, std::move(k.command), false});
    keyPreview_->setKeys(std::move(bound));
}

bool ChildForm::runFunctionKey(int key) { return keyPreview_ && keyPreview_->handleKey(key); }

void ChildForm::setOwnIcon(const QIcon& icon) {
    gDefaultIconPending = false;
    setWindowIcon(icon);
}

// Null until ShowChildForm has added the window to the area, since only then is its parent a
// subwindow.
QMdiSubWindow* ChildForm::frame() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

// Both unload handlers are skipped for a window that is not loaded. Clearing loaded_ after
// Form_Unload keeps a second close event from unloading twice, and tells CloseChildForm that the
// close went through.
void ChildForm::closeEvent(QCloseEvent* event) {
    if (loaded_ && !Form_QueryUnload()) {
        event->ignore();
        return;
    }
    if (loaded_) {
        Form_Unload();
        loaded_ = false;
    }
    loaded().removeAll(QPointer<ChildForm>(this));
    event->accept();
    QWidget::closeEvent(event);
    // The area would activate the next window in its own order; the user
    // goes back to where this window came from. After the area's own
    // activation, which comes once this window is gone.
    QPointer<QMdiArea> area = host().area;
    // Only the active window hands the focus back; closing one in the background leaves the user
    // where they are. The opener is copied because this object may be gone when the timer fires.
    if (area && opener_ && frame() && area->activeSubWindow() == frame()) {
        QPointer<QMdiSubWindow> opener = opener_;
        QTimer::singleShot(0, area, [area, opener] {
            if (!area || !opener || !opener->isVisible())
                return;
            area->setActiveSubWindow(opener);
            if (QWidget* inside = opener->widget())
                inside->setFocus();
        });
    }
    changed();
}

void SetMdiHost(MdiHost h) { host() = std::move(h); }
const MdiHost& CurrentMdiHost() { return host(); }

void RegisterChildForm(const QString& name, std::function<ChildForm*()> make) {
    registry()[name].make = std::move(make);
}

bool IsChildFormRegistered(const QString& name) { return registry().contains(name); }

ChildForm* ChildFormInstance(const QString& name) {
    auto found = registry().find(name);
    if (found == registry().end())
        return nullptr;
    if (!found->instance)
        found->instance = found->make();
    return found->instance;
}

// With a navigator of 200 and a client width of 1000, a window 900 wide does not fit beside it and
// goes to 100, overlapping the navigator; one 700 wide goes to 200. A window wider than the client
// area would get a negative position, so ShowChildForm bounds the frame's size before calling.
int ChildFormLeft(int navigatorWidth, int clientWidth, int windowWidth) {
    if (navigatorWidth <= 0)
        return 0;
    if (windowWidth + navigatorWidth > clientWidth)
        return clientWidth - windowWidth;
    return navigatorWidth;
}

void KeepInsideClientArea(QMdiSubWindow* frame) {
    if (!frame || !frame->mdiArea() || frame->isMaximized() || frame->isMinimized())
        return;
    const QSize client = frame->mdiArea()->viewport()->size();
    // Shrinking comes first because the limits below use the new size. In a client 800 wide, a
    // frame 300 wide at x 600 moves to 500.
    frame->resize(frame->size().boundedTo(client));
    const int x = std::clamp(frame->x(), 0, std::max(0, client.width() - frame->width()));
    const int y = std::clamp(frame->y(), 0, std::max(0, client.height() - frame->height()));
    frame->move(x, y);
}

bool OpenChildForm(ChildForm* window, const QString& name) {
    {
        WaitCursor busy;
        if (!HasPermission(name))
            return false;
    }
    return ShowChildForm(window);
}

bool ShowChildForm(ChildForm* window) {
    WaitCursor busy;
    QApplication::processEvents();
    if (!window)
        return false;
    const QString name = window->objectName();
    // Has to be set before Form_Load, where setOwnIcon may clear it; if it is still set
    // afterwards, the window gets the default icon.
    gDefaultIconPending = true;

    if (window->loaded_) {
        if (QMdiSubWindow* frame = window->frame()) {
            frame->show();
            frame->raise();
            if (host().area)
                host().area->setActiveSubWindow(frame);
        } else {
            window->show();
            window->raise();
        }
        QApplication::processEvents();
        return true;
    }

    // The load handler or the message box may let the window be deleted, so the error branch
    // reaches it only through this guard.
    QPointer<ChildForm> guard(window);
    try {
        window->setAutoFillBackground(true);
        window->setBackgroundRole(QPalette::Button);
        window->Form_Load();
        window->loaded_ = true;
        // A dialog ends here loaded but without a frame, outside the list of loaded windows, and
        // the caller gets false.
        if (!window->isMdiChild())
            return false;
        if (!host().area)
            throw std::runtime_error("The main window is not open.");
        const int navigator = host().navigatorWidth ? host().navigatorWidth() : 0;
        // A window that gave itself a size keeps it; the frame is drawn
        // around it.
        const bool sized = window->testAttribute(Qt::WA_Resized);
        // Size and resize flag are read before the window enters its frame, which may change both.
        const QSize designed = window->size().expandedTo(window->minimumSizeHint());
        // Taken before the new frame exists, so that it names the window the user came from.
        window->opener_ = host().area->activeSubWindow();
        QMdiSubWindow* frame = host().area->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->hide();
        frame->adjustSize();
        // The difference is the frame's border: if the frame is 316 by 238 around a window of 300
        // by 200, a designed 600 by 400 becomes 616 by 438.
        if (sized)
            frame->resize(designed + (frame->size() - window->size()));
        // Never larger than the main window's client area: a window cut off
        // at the right would hide its status bar and scroll bars.
        frame->resize(frame->size().boundedTo(host().area->viewport()->size()));
        frame->move(ChildFormLeft(navigator, host().area->viewport()->width(), frame->width()), 0);
        if (gDefaultIconPending)
            window->setWindowIcon(host().defaultIcon);
        frame->setWindowIcon(window->windowIcon());
        loaded().append(window);
        frame->show();
        host().area->setActiveSubWindow(frame);
    } catch (const std::exception& e) {
        // A window that failed to load is said so and unloaded, never left
        // half-loaded.
        const QString text = QStringLiteral("The window %1 could not be opened: %2").arg(name, QString::fromLocal8Bit(e.what()));
        WriteLog(text);
        MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
        if (guard) {
            // Cleared first, so that no close event on the way out runs the unload handlers of a
            // failed window. Deleting the frame takes the window inside with it.
            guard->loaded_ = false;
            loaded().removeAll(guard);
            if (QMdiSubWindow* frame = guard->frame())
                frame->deleteLater();
            else
                guard->deleteLater();
        }
        changed();
        return false;
    }
    QApplication::processEvents();
    changed();
    return true;
}

bool OpenChildForm(const QString& name) { return OpenChildForm(ChildFormInstance(name), name); }

QList<ChildForm*> LoadedChildForms() {
    QList<ChildForm*> windows;
    for (const QPointer<ChildForm>& w : loaded())
        if (w)
            windows.append(w);
    return windows;
}

bool CloseChildForm(ChildForm* window) {
    if (!window)
        return true;
    QPointer<ChildForm> guard(window);
    QWidget* target = window->frame() ? static_cast<QWidget*>(window->frame()) : window;
    target->close();
    QApplication::processEvents();
    // Deletion is deferred, so the window may still exist after closing; a cleared loaded_ then
    // counts as closed. If Form_QueryUnload refused, it is still set.
    return !guard || !guard->isLoaded();
}

bool GetUserIniFlag(const QString& section, const QString& key) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    const QString value = ReadIni(section, key, gUserIni);
    if (!number.match(value).hasMatch())
        return false;
    return value.trimmed().toDouble() != 0;
}

} // namespace tandrel
