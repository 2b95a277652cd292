#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace tandrel {

class ChildForm;

// The main window: the frame of every child window, with the menu bar, the
// toolbar and the program's commands. It is made once, by the first logon,
// and lives until the program ends.
class frmMainMDI : public QMainWindow {
    Q_OBJECT
public:
    static frmMainMDI* instance();
    static bool exists();
    QMdiArea* mdiArea() const { return mdiArea_; }

    // The menu command with this tool id ("ID_Close") or command item name
    // ("mnuFileClose"); null when there is none.
    QAction* tool(const QString& idOrName) const;
    // Runs a menu command as a click on it would; false when it is hidden,
    // disabled or unknown.
    bool runTool(const QString& idOrName);
    // The toolbar button at a position (1 = the first); runs its command.
    void runToolbarButton(int position);
    QToolBar* toolbar() const { return tlbMain_; }
    QMenu* windowMenu() const { return mnuWindow_; }
    // The popup menu that the open work order list shows.
    QMenu* openWorkOrdersMenu() const { return mnuOpenWorkOrders_; }

    // Hides and shows the commands the options and the current location
    // switch off; run at every logon, change of location and change of the
    // options.
    void ApplyMenuOptions();
    // Enables each window command whose window the program knows.
    void updateCommandStates();
    // Rebuilds the Window menu from the open child windows.
    void rebuildWindowList();

    // The commands that end or restart the user's work.
    void LogOff();
    // Settings, "Set Default Location": the user marks a default location.
    void setDefaultLocation();
    void ChangeCurrentLocation();
    void Dockhand();

    // Set by the subsystems whose windows these commands reach.
    static std::function<bool(const QString& workOrder)> reopenWorkOrder;  // the work request's re-open
    static std::function<void(long eventId)> showSignature;                // the signature window
    static std::function<void()> closeSignature;
    static std::function<bool(const QUrl& page)> openUrl;                   // the desktop's browser
    // The navigator of the main window (shown, open, its width, closed).
    static std::function<void()> showNavigator;
    static std::function<bool()> navigatorOpen;
    static std::function<int()> navigatorWidth;
    static std::function<void()> closeNavigator;
    // Ends the program's event loop (set by the program; tests leave it unset).
    static std::function<void()> endProgram;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmMainMDI();
    void buildMenus();
    void buildToolbar();
    void load();
    QAction* addItem(QMenu* menu, const char* caption, const char* toolId, const char* name, const char* shortcut,
                     std::function<void()> command);
    QAction* addWindowItem(QMenu* menu, const char* caption, const char* toolId, const char* name,
                           const char* shortcut, const char* window, int hourglass);
    void openWindow(const QString& name, int hourglass);
    void setVisibleByOption(const char* name, bool hidden);
    void closeActiveChild();
    void copyRecord();
    void toggleSignature();
    void reOpenWorkOrder();
    void support();
    void setDefaultPrinter();
    void updateApplication();
    void afterLogonHook();
    bool closeAllChildren();
    ChildForm* activeChild() const;

    QMdiArea* mdiArea_;
    QToolBar* tlbMain_ = nullptr;
    QMenu* mnuWindow_ = nullptr;
    QMenu* mnuOpenWorkOrders_ = nullptr;
    QHash<QString, QAction*> tools_;          // by tool id and by item name
    QHash<QAction*, QString> windowCommands_;  // command -> the window it opens
    QHash<int, std::function<void()>> toolbarCommands_;
};

// The caption the log-off and change-location commands write.
QString LocationCaption();
extern short gOpenFormCount;

} // namespace tandrel
