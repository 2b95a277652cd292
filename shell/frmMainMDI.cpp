/*
 * Builds the program's main window, with its menus, toolbar and area for child windows, and
 * carries out the commands behind them. Menu commands are registered under both a tool id and an
 * item name. The actions that depend on a child window are also tied to that window's name, so one
 * routine can disable those whose window is not registered. The navigator, the signature,
 * reopening a work order and ending the program are reached through static hooks, which are tested
 * before use because they may be empty. Logging off and changing location first close the other
 * windows and go on only when the main window alone is left.
 */
#include "frmMainMDI.h"

#include "common/widgets/ImageLists.h"
#include "frmLogon.h"
#include "frmNavigator.h"
#include "frmSetLoc.h"
#include "frmSplash.h"
#include "modTANDREL.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/clsLog.h"
#include "common/clsTandrel.h"
#include "common/widgets/modForms.h"
#include "common/modGeneral.h"
#include "common/widgets/modWindows.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/modPermission.h"
#include "reference/clsMajorLocation.h"
#include "reports/windows/modDefaultPrinter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>

namespace tandrel {

// Counts the loaded windows including the main one, so 1 means that nothing else is open. It is a
// snapshot, recounted around some window openings and during a log off, and is not kept current in
// between.
short gOpenFormCount = 0;

// Takes the work order as the user typed it and returns true when it was reopened. While this is
// empty, the menu command stays disabled.
std::function<bool(const QString&)> frmMainMDI::reopenWorkOrder;
// Takes the event id that the history window reports through its CurrentEventID method.
std::function<void(long)> frmMainMDI::showSignature;
std::function<void()> frmMainMDI::closeSignature;
namespace {

// Opens a web page in the desktop's browser; false when there is none.
// xdg-open hands the address on whether or not a browser takes it, so the
// desktop is asked first whether it has a program for such addresses.
bool openInBrowser(const QUrl& page) {
    // The tests run from cheap to costly: a BROWSER variable with any content is enough, then a
    // few common program names are looked up on the path, and a process is started only when both
    // give nothing.
    bool found = !qEnvironmentVariableIsEmpty("BROWSER");
    for (const char* program : {"x-www-browser", "www-browser", "firefox", "firefox-esr", "chromium", "google-chrome"})
        found = found || !QStandardPaths::findExecutable(QLatin1String(program)).isEmpty();
    if (!found) {
        QProcess query;
        query.start(QStringLiteral("xdg-mime"),
                    {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + page.scheme()});
        // For an https page the query asks for x-scheme-handler/https. An exit status of 0 is not
        // enough, because an empty answer means that no program is set for the scheme. If the
        // query cannot start or takes longer than three seconds, it also counts as no browser.
        found = query.waitForFinished(3000) && query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
    }
    // The page is handed over only when a browser was found, since a true result from openUrl
    // alone does not prove that a page opened.
    return found && QDesktopServices::openUrl(page);
}

} // namespace

// Starts out as the real browser call but can be replaced, so support() can run without opening a
// page.
std::function<bool(const QUrl&)> frmMainMDI::openUrl = openInBrowser;
std::function<void()> frmMainMDI::showNavigator;
std::function<bool()> frmMainMDI::navigatorOpen;
// While this is empty, the navigator's width counts as 0.
std::function<int()> frmMainMDI::navigatorWidth;
std::function<void()> frmMainMDI::closeNavigator;
// While this is empty, the commands that end the program still disconnect the database where they
// do so, but nothing further happens.
std::function<void()> frmMainMDI::endProgram;

namespace {

// The QPointer turns null by itself when the window is destroyed. exists() then reports false, and
// the next instance() builds a new window instead of returning a dangling pointer.
QPointer<frmMainMDI>& theWindow() {
    static QPointer<frmMainMDI> window;
    return window;
}

// Chooses how openWindow shows that it is busy: no cursor change, a wait cursor on the main window
// with a recount of the open windows, or a wait cursor over the whole application.
enum Hourglass { Plain = 0, MainWindow = 1, Application = 2 };

// The windows loaded besides the main window: the child windows and any
// top-level window on screen (a dialog, the signature window).
short loadedWindowCount(const QWidget* main) {
    // Starts at 1 for the main window, which the loop skips. With one visible dialog and two child
    // windows the result is 1 + 1 + 2 = 4. The splash window, tooltips and popups are left out,
    // because they would otherwise make a log off or a change of location look blocked.
    short count = 1;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && !qobject_cast<frmSplash*>(w) && w->windowType() != Qt::ToolTip &&
            w->windowType() != Qt::Popup)
            ++count;
    return short(count + LoadedChildForms().size());
}

// The vendor box: the maker's name and one button.
void showVendorBox(QWidget* parent) {
    QDialog box(parent);
    box.setObjectName(QStringLiteral("frmOrvane"));
    box.setWindowTitle(QStringLiteral("About the maker"));
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(QStringLiteral("Tandrel is made and supported by Orvane Systems."), &box));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
}

} // namespace

QString LocationCaption() { return MainCaption(false); }

namespace {
void endTheProgram() {
    if (frmMainMDI::endProgram)
        frmMainMDI::endProgram();
}
} // namespace

// The order matters: menus and toolbar must exist before load(), which looks up their actions to
// enable, disable and hide them. The navigator hooks are also in place before load() runs.
frmMainMDI::frmMainMDI() {
    setObjectName(QStringLiteral("frmMainMDI"));
    setWindowTitle(kProductName);
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdiArea_);
    resize(1024, 720);
    buildMenus();
    buildToolbar();
    // The navigator is docked beside the client area, which it narrows: a new
    // window at the client area's left edge already stands right of it.
    showNavigator = ShowNavigator;
    navigatorOpen = IsNavigatorOpen;
    closeNavigator = CloseNavigator;
    // The width is read through a lambda at each call, so a navigatorWidth hook that is set later
    // still takes effect. The last callback lets the host have the Window menu rebuilt.
    SetMdiHost({mdiArea_, DefaultChildIcon(), [] { return navigatorWidth ? navigatorWidth() : 0; },
                [this] { rebuildWindowList(); }});
    // The frame is null when no child window is active any more. Form_Activate is then skipped,
    // but the list is still rebuilt so that no entry keeps a stale mark.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* frame) {
        if (auto* form = frame ? qobject_cast<ChildForm*>(frame->widget()) : nullptr)
            form->Form_Activate();
        rebuildWindowList();
    });
    SetToolbarImageSource([](const QString& key) { return imgMain().icon(key); });
    load();
}

// Creates the window on the first call and returns the same one afterwards. Use exists() to ask
// whether there is a window without creating it.
frmMainMDI* frmMainMDI::instance() {
    if (!theWindow())
        theWindow() = new frmMainMDI();
    return theWindow();
}

bool frmMainMDI::exists() { return !theWindow().isNull(); }

// Creates a command and registers the same action under two keys, so "ID_Close" and "mnuFileClose"
// both find it. A key used a second time would replace the earlier action in the lookup, so ids
// and names must stay unique among the commands.
QAction* frmMainMDI::addItem(QMenu* menu, const char* caption, const char* toolId, const char* name,
                             const char* shortcut, std::function<void()> command) {
    auto* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QLatin1String(name));
    action->setProperty("toolId", QLatin1String(toolId));
    action->setProperty("category", QStringLiteral("ToolBar"));
    // An empty string means that the command has no shortcut.
    if (shortcut && *shortcut)
        action->setShortcut(QKeySequence(QLatin1String(shortcut)));
    connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
        // A command that does not trap its own errors is reported, and the
        // program goes on.
        try {
            // Exceptions are stopped here because they must not travel through Qt's event loop.
            // TandrelError comes first so that its own description is shown and not the general
            // what() text.
            command();
        } catch (const TandrelError& e) {
            MsgBox(e.description(), MsgButtons::Ok, MsgIcon::Information, kProductName);
        } catch (const std::exception& e) {
            MsgBox(QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::Information, kProductName);
        }
    });
    tools_.insert(QLatin1String(toolId), action);
    tools_.insert(QLatin1String(name), action);
    return action;
}

// Adds a command that opens a child window. The entry in windowCommands_ is what lets
// updateCommandStates disable it while no window of that name is registered, so a new window
// command should go through here or be entered there by hand.
QAction* frmMainMDI::addWindowItem(QMenu* menu, const char* caption, const char* toolId, const char* name,
                                   const char* shortcut, const char* window, int hourglass) {
    const QString target = QLatin1String(window);
    QAction* action = addItem(menu, caption, toolId, name, shortcut, [this, target, hourglass] { openWindow(target, hourglass); });
    windowCommands_.insert(action, target);
    return action;
}

void frmMainMDI::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("tblMainMenu"));
    // A menu of the bar, or a submenu of another menu: reached by its tool id
    // and its item name like the commands.
    auto menuIn = [&](auto* parent, const char* title, const char* name, const char* toolId) {
        QMenu* menu = parent->addMenu(QString::fromUtf8(title));
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        menu->menuAction()->setProperty("toolId", QLatin1String(toolId));
        menu->menuAction()->setProperty("category", QStringLiteral("Menus"));
        // The action that stands for the menu is registered, not the menu itself, because hiding a
        // whole submenu, as is done for the risk rating, works through that action.
        tools_.insert(QLatin1String(toolId), menu->menuAction());
        tools_.insert(QLatin1String(name), menu->menuAction());
        return menu;
    };
    // Command states are refreshed whenever a menu of the bar opens, so a window registered after
    // start-up becomes available without a restart. Submenus need no connection of their own,
    // since their parent menu opens first and the refresh covers every command.
    auto topMenu = [&](const char* title, const char* name, const char* toolId) {
        QMenu* menu = menuIn(bar, title, name, toolId);
        connect(menu, &QMenu::aboutToShow, this, &frmMainMDI::updateCommandStates);
        return menu;
    };
    auto subMenu = [&](QMenu* parent, const char* title, const char* name, const char* toolId) {
        return menuIn(parent, title, name, toolId);
    };

    QMenu* file = topMenu("&File", "mnuFile", "mnuFile");
    addItem(file, "&Update Application", "ID_UpdateApplication", "mnuFileUpdateApp", "", [this] { updateApplication(); });
    file->addSeparator();
    addItem(file, "&Close", "ID_Close", "mnuFileClose", "Ctrl+C", [this] { closeActiveChild(); });
    file->addSeparator();
    addItem(file, "Navigator", "ID_Navigator", "mnuFileNavigator", "Ctrl+F9", [] {
        if (showNavigator)
            showNavigator();
    });
    file->addSeparator();
    addItem(file, "Set Default Printer", "ID_SetDefaultPrinter", "mnuSetDefaultPrinter", "", [this] { setDefaultPrinter(); });
    file->addSeparator();
    QAction* sync = addItem(file, "Palm Pilot &Sync", "ID_Dockhand", "mnuFilePalmPilot", "", [this] { Dockhand(); });
    // This command runs Dockhand and not openWindow, so it was not added as a window item. It is
    // tied to its window by hand to get the same enabling and disabling.
    windowCommands_.insert(sync, QStringLiteral("frmSatelliteForms2"));
    file->addSeparator();
    addItem(file, "Change Current Location", "ID_ChangeCurrentLocation", "mnuChangeCurrentLocation", "",
            [this] { ChangeCurrentLocation(); });
    addItem(file, "Log Off", "ID_Logoff", "mnuLogOff", "Ctrl+L", [this] { LogOff(); });
    file->addSeparator();
    // Going through close() sends a close event, so leaving by the menu asks the same questions as
    // closing the window's frame.
    addItem(file, "E&xit", "ID_Exit", "mnuFileExit", "Ctrl+F4", [this] { close(); });
    connect(file, &QMenu::aboutToShow, this, [this] {
        tool(QStringLiteral("mnuFileClose"))->setEnabled(!LoadedChildForms().isEmpty());
    });

    QMenu* edit = topMenu("&Edit", "mnuEdit", "mnuEdit");
    addItem(edit, "&Copy Record", "ID_CopyRecord", "mnuEditCopyRecord", "Ctrl+Ins", [this] { copyRecord(); });
    edit->addSeparator();
    QAction* signature = addItem(edit, "Show Signature", "ID_ShowSignature", "mnuSignature", "", [this] { toggleSignature(); });
    // A checkable action changes its mark before its command runs, so toggleSignature sees the new
    // state: checked means show, unchecked means close.
    signature->setCheckable(true);
    // Both commands depend on which child window is active, so their state is worked out each time
    // the menu opens. With no active child the name is empty, nothing matches and both are
    // disabled.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        const ChildForm* child = activeChild();
        const QString name = child ? child->objectName() : QString();
        auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
        tool(QStringLiteral("mnuEditCopyRecord"))->setEnabled(is("frmProcessWorkOrderData") || is("frmEquipmentList"));
        tool(QStringLiteral("mnuSignature"))->setEnabled(is("frmHistory"));
    });

    QMenu* tandrel = topMenu("&Tandrel", "mnuTandrel", "mnuTandrel");
    addWindowItem(tandrel, "&Equipment Information", "ID_EquipmentInformation", "mnuTREquip", "Ctrl+E", "frmEquipmentList", Plain);
    tandrel->addSeparator();
    // No child window stands behind this command. Its state follows the reopenWorkOrder hook in
    // updateCommandStates.
    QAction* reopen = addItem(tandrel, "Re-open Work Order", "ID_Re-openworkorder", "mnuReopen", "", [this] { reOpenWorkOrder(); });
    reopen->setProperty("needsReopen", true);
    addWindowItem(tandrel, "Open &Work Order List", "ID_OpenWorkOrderList", "mnuRptWr", "", "frmOpenWorkOrdersList", MainWindow);
    addWindowItem(tandrel, "&Work Activity", "ID_ProcessWorkOrderData", "mnuProcessEvent", "Ctrl+P", "frmProcessWorkOrderData", MainWindow);
    addWindowItem(tandrel, "Completed Work Order &List", "ID_CompletedWorkOrderList", "mnuReportWOSummary", "", "frmWorkOrderHistory", Plain);
    addWindowItem(tandrel, "Tandrel &History", "ID_TandrelHistory", "mnuTRHistory", "Ctrl+H", "frmHistory", MainWindow);
    tandrel->addSeparator();
    addWindowItem(tandrel, "PM &Schedules", "ID_PMSchedule", "mnuPMSchedules", "", "frmPM", MainWindow);

    QMenu* parts = topMenu("&Parts", "mnuParts", "mnuParts");
    addWindowItem(parts, "Parts &Inventory", "ID_PartsInventory", "mnuPartsInventory", "", "frmPartList", Plain);
    addWindowItem(parts, "Part &Orders", "ID_PartOrders", "mnuPartsOrders", "", "frmPartOrderList", Plain);
    addWindowItem(parts, "Parts &Shipped", "ID_PartsShipped", "mnuPartsShipped", "", "frmPartShipList", Plain);
    addWindowItem(parts, "&Receive Parts", "ID_ReceiveParts", "mnuPartsReceive", "", "frmPartReceiveList", Plain);

    QMenu* ref = topMenu("Re&ference", "mnuRef", "mnuReference");
    QMenu* facility = subMenu(ref, "&Facility Information", "mnuFacilityInfo", "mnuFacilityInformation");
    addWindowItem(facility, "Ma&jor Location", "ID_MajorLocation", "mnuMajorLoc", "", "frmMajorLocation", Plain);
    addWindowItem(facility, "Mi&nor Location", "ID_MinorLocation", "mnuRefMinorLoc", "", "frmMinorLoc", Plain);
    addWindowItem(facility, "&Building", "ID_Building", "mnuBuilding", "", "frmBuilding", Plain);
    addWindowItem(facility, "&Floor", "ID_Floor", "mnuFloor", "", "frmFloor", Plain);
    addWindowItem(facility, "&Room", "ID_Room", "mnuRoom", "", "frmRoom", Plain);
    QMenu* risk = subMenu(ref, "&Risk Rating", "mnuRiskRating", "mnuRiskRating");
    addWindowItem(risk, "Risk &Class", "ID_RiskClass", "mnuRefAsheClass", "", "frmAsheClass", Plain);
    addWindowItem(risk, "Risk &Group", "ID_RiskGroup", "mnuRefAsheGroup", "", "frmAsheGroup", Plain);
    addWindowItem(ref, "&Action Code", "ID_ActionCode", "mnuRefFailCode", "", "frmFailCode", Plain);
    addWindowItem(ref, "C&lass Code", "ID_ClassCode", "mnuRefClasscode", "", "frmClassCodeList", MainWindow);
    addWindowItem(ref, "&Cost Center", "ID_CostCenter", "mnuRefCostCntr", "", "frmCostCenterList", Plain);
    addWindowItem(ref, "C&ost Center Group", "ID_CostCenterGroup", "mnuRefCostCntrGrp", "", "frmCostCenterGroup", Plain);
    addWindowItem(ref, "&Department", "ID_Department", "mnuDepartment", "", "frmDepartment", Plain);
    addWindowItem(ref, "&Employee", "ID_Employee", "mnuRefEmpl", "", "frmEmployee", Plain);
    addWindowItem(ref, "Manu&facturers", "ID_Manufacturers", "mnuRefManuf", "", "frmManufacturer", Plain);
    addWindowItem(ref, "PM &Instructions", "ID_PMInstructions", "mnuRefPMInst", "", "frmPMInstruction", Plain);
    addWindowItem(ref, "Pr&iority", "ID_Priority", "mnuRefPrior", "", "frmPriority", Plain);
    addWindowItem(ref, "&Problems", "ID_Problem", "mnuProblem", "", "frmProblem", Plain);
    addWindowItem(ref, "&Solutions", "ID_Solutions", "mnuSolution", "", "frmSolution", Plain);
    addWindowItem(ref, "&Utility Code", "ID_UtilityCode", "mnuRefUtil", "", "frmUtilCode", Plain);
    addWindowItem(ref, "&Work Class", "ID_WorkClass", "mnuRefWorkClass", "", "frmWorkClass", Plain);
    addWindowItem(ref, "&Vendors", "ID_Vendors", "mnuRefVendors", "", "frmVendors", Plain);
    addWindowItem(ref, "Work &Group", "ID_WorkGroup", "mnuRefWrkGroup", "", "frmWorkGroup", Plain);
    addWindowItem(ref, "Work &Type", "ID_WorkType", "mnuRefWorkType", "", "frmWorkType", Plain);

    QMenu* reports = topMenu("&Reports", "mnuReports", "mnuReports");
    addWindowItem(reports, "&Custom", "ID_Custom", "mnuReportCustom", "", "frmReport", Plain);
    addWindowItem(reports, "My Reports", "ID_MyReports", "mnuMyReports", "", "frmMyReports", Plain);

    QMenu* settings = topMenu("&Settings", "mnuOptions", "mnuSettings");
    addWindowItem(settings, "QRT Settings", "ID_QRTSettings", "mnuQRTSetting", "", "frmQRTSetting", Plain);
    addWindowItem(settings, "Program Settings", "ID_ProgramSettings", "mnuProgramSettings", "", "frmProgramSettings", Plain);
    addWindowItem(settings, "User Settings", "ID_UserSettings", "mnuUserSettings", "", "frmUserSetting", Plain);
    addWindowItem(settings, "Web QRT", "ID_WebQRT", "mnuWebQRT", "", "frmQRTWeb", Plain);
    settings->addSeparator();
    // The File menu's printer command, the same tool in a second place.
    settings->addAction(tool(QStringLiteral("ID_SetDefaultPrinter")));
    addItem(settings, "Set Default &Location", "ID_SetDefaultLocation", "mnuOptionLoc", "", [this] { setDefaultLocation(); });

    QMenu* security = topMenu("&Security", "mnuSecurity", "mnuSecurity");
    addWindowItem(security, "&Users", "ID_Users", "mnuUserS", "", "frmAppUser", Application);
    addWindowItem(security, "&Groups", "ID_Groups", "mnuGroups", "", "frmAppGroup", Application);
    addWindowItem(security, "Permissions", "ID_Permissions", "mnuPermission", "", "frmAppPermission", Application);

    // Left empty here; rebuildWindowList fills it whenever the child windows change.
    mnuWindow_ = topMenu("&Window", "mnuWindow", "mnuWindow");

    QMenu* help = topMenu("&Help", "mnuHelp", "mnuHelp");
    addItem(help, "Support", "ID_Support", "mnuSupport", "", [this] { support(); });
    help->addSeparator();
    addItem(help, "&About", "ID_About", "mnuHlpAbout", "", [] { frmSplash::showSplash(); });
    addItem(help, "Orvane Systems", "ID_Orvane", "mnuHlpOrvane", "", [this] { showVendorBox(this); });

    // The open work order list's context menu: each item hands its command
    // to that list while it is loaded.
    mnuOpenWorkOrders_ = new QMenu(this);
    mnuOpenWorkOrders_->setObjectName(QStringLiteral("mnuOpenWorkOrders"));
    const std::pair<const char*, const char*> popup[] = {{"&Assign", "AssignWorkOrders"},
                                                        {"&Close", "CloseWorkOrder"},
                                                        {"&Reopen", "ReOpenWorkOrder"},
                                                        {"&Hide", "HideWorkOrders"},
                                                        {"&Un-hide", "UnHideWorkOrders"}};
    // Runs parallel to the table above: index 2 joins the caption "&Reopen", the name
    // "mnuReopenWO" and the method ReOpenWorkOrder. An entry added to one list must be added to
    // the other at the same place, and the loop's limit of 5 raised.
    const char* popupNames[] = {"mnuAssign", "mnuClose", "mnuReopenWO", "mnuHide", "mnuUnhide"};
    for (int i = 0; i < 5; ++i) {
        QAction* item = mnuOpenWorkOrders_->addAction(QLatin1String(popup[i].first));
        item->setObjectName(QLatin1String(popupNames[i]));
        const QByteArray operation = popup[i].second;
        connect(item, &QAction::triggered, this, [operation] {
            for (ChildForm* form : LoadedChildForms())
                if (form->objectName().compare(QLatin1String("frmOpenWorkOrdersList"), Qt::CaseInsensitive) == 0) {
                    // The method is found by its name at run time, so the list window must offer
                    // it to Qt's meta-object system under exactly this name. Renaming it there
                    // would not cause a compile error here.
                    QMetaObject::invokeMethod(form, operation.constData());
                    return;
                }
        });
    }
}

void frmMainMDI::buildToolbar() {
    tlbMain_ = addToolBar(QStringLiteral("Main"));
    tlbMain_->setObjectName(QStringLiteral("tlbMain"));
    tlbMain_->setIconSize(QSize(32, 32));
    struct Button {
        int position;
        const char* key;
        const char* tip;
        const char* window;  // nullptr: handheld sync
    };
    // Only positions with a command are listed; the loop below turns the gaps into separators.
    // Position 1 becomes a separator, 2 the PDA sync, 3 a separator again, and 27 a disabled
    // button.
    const Button buttons[] = {{2, "pdasync", "PDA Sync", nullptr},
                              {4, "openworkorders", "Work Orders", "frmOpenWorkOrdersList"},
                              {5, "processworkorders", "Work Activity", "frmProcessWorkOrderData"},
                              {6, "completedworkorders", "Completed Work Orders", "frmWorkOrderHistory"},
                              {8, "equipmentinformation", "Equipment Information", "frmEquipmentList"},
                              {9, "classcode", "Class Code", "frmClassCodeList"},
                              {10, "pminstructions", "PM Instructions", "frmPMInstruction"},
                              {11, "pmschedules", "PM Schedules", "frmPM"},
                              {12, "manufacturer", "Manufacturer", "frmManufacturer"},
                              {14, "partsinventory", "Parts Inventory", "frmPartList"},
                              {15, "partorders", "Part Orders", "frmPartOrderList"},
                              {16, "vendor", "Vendors", "frmVendors"},
                              {17, "costcenter", "Cost Center", "frmCostCenterList"},
                              {19, "employees", "Employees", "frmEmployee"},
                              {21, "myreports", "My Reports", "frmMyReports"},
                              {23, "users", "Users", "frmAppUser"},
                              {24, "groups", "Groups", "frmAppGroup"},
                              {25, "permissions", "Permissions", "frmAppPermission"}};
    for (int position = 1; position <= 27; ++position) {
        const Button* button = nullptr;
        for (const Button& b : buttons)
            if (b.position == position)
                button = &b;
        QAction* action = nullptr;
        if (button) {
            action = tlbMain_->addAction(ImageList32().icon(QLatin1String(button->key)), QLatin1String(button->tip));
            action->setObjectName(QLatin1String(button->key));
            action->setToolTip(QLatin1String(button->tip));
            if (button->window) {
                const QString window = QLatin1String(button->window);
                // Toolbar actions share the enabling rule of the menu commands through this map.
                // They are not entered in tools_, so tool() and runTool() do not find them.
                windowCommands_.insert(action, window);
                toolbarCommands_.insert(position, [window] { OpenChildForm(window); });
            } else {
                windowCommands_.insert(action, QStringLiteral("frmSatelliteForms2"));
                // Uses the same path as the menu command, so the terminal server rule in Dockhand
                // holds for both.
                toolbarCommands_.insert(position, [this] { Dockhand(); });
            }
            connect(action, &QAction::triggered, this, [this, position] { runToolbarButton(position); });
        } else if (position == 27) {
            action = tlbMain_->addAction(QString());  // the last button has no command
            action->setEnabled(false);
        } else {
            action = tlbMain_->addSeparator();
        }
        // Separators get their position too, so every item of the bar can be identified by its
        // number.
        action->setProperty("position", position);
    }
}

// Runs once at the end of construction. Only a setting of exactly "1" turns terminal server mode
// on, which blocks the handheld sync and runs the log-on hook; without a facade the setting cannot
// be read and the mode stays as it was.
void frmMainMDI::load() {
    ApplyMenuOptions();
    if (gFacade && gFacade->GetSetting(QStringLiteral("Option"), QStringLiteral("Terminal Server"), QStringLiteral("0")) ==
                       QLatin1String("1")) {
        gTerminalServer = true;
        afterLogonHook();
    }
}

void frmMainMDI::afterLogonHook() {
    // The program folder's log-on hook, run once per run with a time limit;
    // its outcome is logged.
    const QString hook = ProgramFile(QStringLiteral("afterlogon.bat"));
    // The hook is optional: when the file is absent nothing runs and nothing is logged.
    if (!QFileInfo::exists(hook))
        return;
    QProcess process;
    process.setWorkingDirectory(ProgramFolder());
    // The shell is given the script as an argument of its own, so the file needs no execute
    // permission and a path with spaces stays in one piece.
    process.start(QStringLiteral("/bin/sh"), {hook});
    // Both waits block the calling thread, up to 10 seconds for the start and 120 for the run, so
    // window construction does not go on until the script has ended or been given up. A failed
    // start takes the same branch as a timeout.
    const bool finished = process.waitForStarted(10000) && process.waitForFinished(120000);
    if (!finished)
        process.kill();
    WriteLog(QStringLiteral("afterlogon.bat %1").arg(finished ? QStringLiteral("ended with exit status %1").arg(process.exitCode())
                                                              : QStringLiteral("did not finish within two minutes")));
}

// Returns null for an unknown key, so callers that are not sure of a name must test the result.
QAction* frmMainMDI::tool(const QString& idOrName) const { return tools_.value(idOrName); }

// Runs a menu command by id or name under the same limits as a user's click. States are refreshed
// first because otherwise they date from the last time a menu opened. True means that the command
// was triggered, not that it succeeded.
bool frmMainMDI::runTool(const QString& idOrName) {
    updateCommandStates();
    QAction* action = tool(idOrName);
    if (!action || !action->isVisible() || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

// A position without a command, such as a separator or the last button, is ignored.
void frmMainMDI::runToolbarButton(int position) {
    const auto command = toolbarCommands_.constFind(position);
    if (command != toolbarCommands_.constEnd())
        (*command)();
}

// Sets only the enabled state. Visibility belongs to the options in ApplyMenuOptions, and runTool
// requires both.
void frmMainMDI::updateCommandStates() {
    for (auto it = windowCommands_.constBegin(); it != windowCommands_.constEnd(); ++it)
        it.key()->setEnabled(IsChildFormRegistered(it.value()));
    if (QAction* reopen = tool(QStringLiteral("mnuReopen")))
        reopen->setEnabled(bool(reopenWorkOrder));
}

// Note the sense of the flag: true hides the command. A name that is not registered is passed over
// silently.
void frmMainMDI::setVisibleByOption(const char* name, bool hidden) {
    if (QAction* action = tool(QLatin1String(name)))
        action->setVisible(!hidden);
}

// Brings the menus in line with the settings and the current location, so it is called again after
// a new logon and after a change of location. The enabled states need no facade and are set first;
// everything after them does.
void frmMainMDI::ApplyMenuOptions() {
    updateCommandStates();
    if (!gFacade)
        return;
    LoadGlobalOptions();
    // A missing setting reads as "0", so a command stays visible unless its hide option is exactly
    // "1".
    auto option = [](const char* name) {
        return gFacade->GetSetting(QStringLiteral("Option"), QLatin1String(name), QStringLiteral("0")) == QLatin1String("1");
    };
    const bool hideWorkClass = option("Hide WorkClass Code");
    const bool hideUtility = option("Hide Utility Code");
    const bool hidePriority = option("Hide Priority Code");
    const bool hideWorkGroup = option("Hide Work Group");
    const bool hideCostCenterGroup = option("Hide Cost Center Group");
    const bool hideActionCode = option("Hide Action Code");
    // This works the other way round from the hide options: buildings, floors and rooms appear
    // only when the value is "1", and any other value hides all three. The risk rating menu below
    // follows the same rule.
    const bool noBuildings = gBuildingDisplay != QLatin1String("1");
    setVisibleByOption("mnuBuilding", noBuildings);
    setVisibleByOption("mnuFloor", noBuildings);
    setVisibleByOption("mnuRoom", noBuildings);
    setVisibleByOption("mnuRiskRating", gRiskRating != QLatin1String("1"));
    setVisibleByOption("mnuRefUtil", hideUtility);
    setVisibleByOption("mnuRefWorkClass", hideWorkClass);
    setVisibleByOption("mnuRefPrior", hidePriority);
    setVisibleByOption("mnuRefWrkGroup", hideWorkGroup);
    setVisibleByOption("mnuRefCostCntrGrp", hideCostCenterGroup);
    setVisibleByOption("mnuRefFailCode", hideActionCode);
    // Starts as false so that an unknown location or a failed load hides the command. Only a
    // location that was loaded and allows part orders shows it; an error is reported and the
    // remaining menus keep what was set above.
    bool partOrders = false;
    try {
        clsMajorLocation site;
        site.MajorlocID = gMajorLocID;
        site.Load(false);
        partOrders = site.bIsLoaded && site.AllowPartOrders;
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::Information, kProductName);
    }
    setVisibleByOption("mnuPartsShipped", !partOrders);
}

// Returns null when no window is active, and also when the active frame holds something other than
// a ChildForm.
ChildForm* frmMainMDI::activeChild() const {
    QMdiSubWindow* frame = mdiArea_->activeSubWindow();
    return frame ? qobject_cast<ChildForm*>(frame->widget()) : nullptr;
}

void frmMainMDI::rebuildWindowList() {
    // Built afresh from the open windows: one entry per window, marked when
    // its window is the active one.
    mnuWindow_->clear();
    QList<ChildForm*> windows;
    for (ChildForm* window : LoadedChildForms())
        if (window->inWindowList)
            windows << window;
    const ChildForm* active = activeChild();
    // While this is true, the entries ignore being triggered, so a rebuild cannot switch windows
    // by itself.
    gWindowListUpdating = true;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        ChildForm* window = windows.at(i);
        // With six or more windows the first entry is set apart: for six the menu shows one entry,
        // a separator and then five more. With five or fewer there is no separator.
        if (i == 1 && windows.size() >= 6)
            mnuWindow_->addSeparator();
        QAction* entry = mnuWindow_->addAction(imgMain().icon(QStringLiteral("windowlist")), window->windowTitle());
        entry->setProperty("category", QStringLiteral("WindowList"));
        entry->setCheckable(true);
        entry->setChecked(window == active);
        // An entry can outlive its window until the next rebuild. The guarded pointer turns null
        // when the window is destroyed, and the handler then does nothing.
        QPointer<ChildForm> target(window);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (gWindowListUpdating || !target)
                return;
            if (QMdiSubWindow* frame = target->frame())
                mdiArea_->setActiveSubWindow(frame);
            target->setFocus();
        });
    }
    // The navigator is a dock and not a child window, so it is missing from the list above and
    // gets an entry of its own at the end.
    if (navigatorOpen && navigatorOpen()) {
        QAction* entry = mnuWindow_->addAction(imgMain().icon(QStringLiteral("windowlist")), QStringLiteral("Navigator"));
        entry->setProperty("category", QStringLiteral("WindowList"));
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [] {
            if (!gWindowListUpdating && NavigatorDockWidget())
                NavigatorDockWidget()->setFocus();
        });
    }
    gWindowListUpdating = false;
}

void frmMainMDI::closeActiveChild() {
    if (ChildForm* child = activeChild(); child && !LoadedChildForms().isEmpty())
        CloseChildForm(child);
}

void frmMainMDI::openWindow(const QString& name, int hourglass) {
    if (hourglass == MainWindow) {
        setCursor(Qt::WaitCursor);
        // Lets the wait cursor appear before the opening keeps the event loop busy.
        QApplication::processEvents();
        gOpenFormCount = loadedWindowCount(this);
        OpenChildForm(name);
        // Pending events are handled before the recount, so a window that is still being shown or
        // closed is counted in its final state.
        QApplication::processEvents();
        gOpenFormCount = loadedWindowCount(this);
        unsetCursor();
    } else if (hourglass == Application) {
        // Override cursors are kept on a stack, so each one set must be matched by exactly one
        // restore.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        OpenChildForm(name);
        QApplication::restoreOverrideCursor();
    } else {
        OpenChildForm(name);
    }
}

void frmMainMDI::updateApplication() {
    // A true result means that the program has to end for the update, so the database connections
    // are dropped first. On false the user simply works on.
    if (CheckForUpdate(true)) {
        OdbcDisconnectAll();
        endTheProgram();
    }
}

void frmMainMDI::Dockhand() {
    // On a terminal server the command does nothing and shows no message.
    if (gTerminalServer)
        return;
    OpenChildForm(QStringLiteral("frmSatelliteForms2"));
}

void frmMainMDI::copyRecord() {
    ChildForm* child = activeChild();
    if (!child)
        return;
    if (child->objectName().compare(QLatin1String("frmProcessWorkOrderData"), Qt::CaseInsensitive) == 0)
        QMetaObject::invokeMethod(child, "CopyEvent");
    // The active window is read again because CopyEvent may have activated or closed a window, and
    // the earlier pointer can no longer be relied on.
    child = activeChild();
    if (child && child->objectName().compare(QLatin1String("frmEquipmentList"), Qt::CaseInsensitive) == 0)
        QMetaObject::invokeMethod(child, "CopyEquipment");
}

void frmMainMDI::toggleSignature() {
    QAction* mark = tool(QStringLiteral("mnuSignature"));
    try {
        if (mark->isChecked()) {
            ChildForm* child = activeChild();
            if (child && child->tag == QLatin1String("frmHistory") && showSignature) {
                long eventId = 0;
                // The method is looked up by name and its return type must be long. When the call
                // fails, no signature is shown, so the initial 0 is never used as an id.
                if (QMetaObject::invokeMethod(child, "CurrentEventID", Q_RETURN_ARG(long, eventId)))
                    showSignature(eventId);
            }
        } else if (closeSignature) {
            closeSignature();
        }
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::None, kProductName);
    }
}

void frmMainMDI::reOpenWorkOrder() {
    // The permission is tested before the prompt, so a user without it sees no dialog at all.
    if (!HasPermission(QStringLiteral("frmMainMDI.mnuReopen")))
        return;
    const std::optional<QString> answer =
        PromptService::instance().input(QStringLiteral("Work Order:"), QStringLiteral("Re-Open Work Order"));
    // A cancelled prompt gives no value, and an answer of blanks counts as none. Trimming serves
    // only this test; the hook receives the text as typed.
    if (!answer || answer->trimmed().isEmpty() || !reopenWorkOrder)
        return;
    setCursor(Qt::WaitCursor);
    // Only success is announced here; a false result brings no message from this method.
    if (reopenWorkOrder(*answer))
        MsgBox(*answer + QStringLiteral(" has been successfully re-opened"), MsgButtons::Ok, MsgIcon::None,
               QStringLiteral("Re-Open Work Order"));
    unsetCursor();
}

void frmMainMDI::support() {
    const QString page = gFacade->GetSetting(QStringLiteral("TR"), QStringLiteral("Support"),
                                             QStringLiteral("https://support.orvane.example/tandrel"));
    // Only a web address is opened, and only with the desktop's browser.
    const QUrl url(page.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty()) {
        MsgBox(QStringLiteral("The support page \"%1\" is not a web address.").arg(page), MsgButtons::Ok,
               MsgIcon::Information, kProductName);
        return;
    }
    // When no browser starts, the address is shown so that the user can open it in another way.
    if (!openUrl || !openUrl(url))
        MsgBox(QStringLiteral("No web browser could be started for the support page. Its address is:\n\n%1")
                   .arg(url.toString()),
               MsgButtons::Ok, MsgIcon::Information, kProductName);
}

void frmMainMDI::setDefaultPrinter() { SetDefaultPrinter(this); }

// Returns true only when every child window closed. After a refusal the windows not yet reached
// are not asked, while those already closed stay closed.
bool frmMainMDI::closeAllChildren() {
    // Each window is asked once; one that stays open ends the round.
    for (ChildForm* window : LoadedChildForms())
        if (!CloseChildForm(window))
            return false;
    return true;
}

// Ends the program in steps that can be refused until the last moment. The database is
// disconnected only after the user has confirmed and all children have closed, so a refusal leaves
// a working program with its connection.
void frmMainMDI::closeEvent(QCloseEvent* event) {
    if (!ConfirmExit()) {
        // The exit was called off, so the flag must not go on telling the rest of the program that
        // it is ending.
        gExiting = false;
        event->ignore();
        return;
    }
    if (!closeAllChildren()) {
        event->ignore();
        return;
    }
    OdbcDisconnectAll();
    event->accept();
    endTheProgram();
}

void frmMainMDI::LogOff() {
    if (MsgBox(QStringLiteral("Are you sure you want to log off?"), MsgButtons::YesNo, MsgIcon::None, kProductName) !=
        MsgResult::Yes)
        return;
    // The result is not used, because the count below decides: it also notices dialogs and other
    // top-level windows.
    closeAllChildren();
    if (navigatorOpen && navigatorOpen() && closeNavigator)
        closeNavigator();
    QApplication::processEvents();
    gOpenFormCount = loadedWindowCount(this);
    // The main window counts as 1, so 2 or more means that something stayed open. The log off then
    // stops before anything is disconnected and the same user stays logged on.
    if (gOpenFormCount >= 2 || (navigatorOpen && navigatorOpen()))
        return;
    OdbcDisconnectAll();
    // The old object is destroyed before the new one is made; a plain assignment would construct
    // the new one while the old one still existed. Between the two lines gFacade is null.
    gFacade.reset();
    gStartingUp = true;
    gFacade = std::make_unique<clsTandrel>();
    ReadProgramIni();
    frmLogon logon(this);
    // The previous user's connection is already gone, so giving up the logon cannot return to the
    // old session and the program ends.
    if (!logon.run()) {
        gStartingUp = false;
        OdbcDisconnectAll();
        endTheProgram();
        return;
    }
    try {
        ApplyMenuOptions();  // the global options, and the menus for the new user's location
        // The menus have been refreshed by now, but no start-up window is open yet, so an update
        // can end the program without closing anything first.
        if (CheckForUpdate(false)) {
            endTheProgram();
            return;
        }
        setWindowTitle(LocationCaption());
        OpenStartupWindows(this);
    } catch (...) {
        // From here on a failing step is skipped.
    }
    QApplication::processEvents();
    gOpenFormCount = loadedWindowCount(this);
    gStartingUp = false;
    frmSplash::StartUpEnded();
}

void frmMainMDI::setDefaultLocation() {
    // The user's own locations, to mark one as the default that the logon
    // takes; the current location does not change.
    frmSetLoc choice(this);
    // Uses the id of the user who is logged on, so a logon must have taken place.
    choice.DisplayDefaultChoice(OdbcConnectionInfo.AppUserID);
}

void frmMainMDI::ChangeCurrentLocation() {
    if (MsgBox(QStringLiteral("Are you sure you want to change your current location?"), MsgButtons::YesNo,
               MsgIcon::Question, kProductName, MsgResult::No) != MsgResult::Yes)
        return;
    // Every other window is asked once; the navigator asks its own question.
    for (ChildForm* window : LoadedChildForms())
        CloseChildForm(window);
    if (navigatorOpen && navigatorOpen() && closeNavigator)
        closeNavigator();
    bool selected = false;
    // A location is offered only when nothing else is open: no child window, no navigator and no
    // other top-level window, which is the count of 1. A window left open would still show data of
    // the old location.
    if (LoadedChildForms().isEmpty() && !(navigatorOpen && navigatorOpen()) && loadedWindowCount(this) == 1) {
        frmSetLoc choice(this);
        choice.Display(OdbcConnectionInfo.AppUserID);
        // The answer is read after Display has returned; if the choice was never offered, selected
        // keeps its false.
        selected = choice.Proceed();
    }
    if (selected) {
        // The user and the connection stay the same, so unlike a log off there is no new facade.
        // Menus, caption and start-up windows are renewed because they depend on the location.
        ApplyCodeMenuOptions();
        ApplyMenuOptions();
        setWindowTitle(LocationCaption());
        OpenStartupWindows(this);
        return;
    }
    // Without a new location the navigator that was closed above is opened again, provided the
    // user may see it. The child windows that were closed are not reopened.
    if (!(navigatorOpen && navigatorOpen()) && HasPermission(QStringLiteral("frmNavigator")) && showNavigator)
        showNavigator();
}

} // namespace tandrel
