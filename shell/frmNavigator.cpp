/*
 * A docked tree on the main window's left edge lists the program's windows, and a double click on
 * a row opens the window named in a static table. ShowNavigator creates the dock, puts the tree
 * widget in it, adds it to the main window and only then loads the tree, since sizing needs the
 * dock in place. A mouse press stores the clicked item, which the double click that follows acts
 * on. Closing the dock may ask whether to show it again and keeps the answer in the user's INI
 * file, which ShowNavigatorIfKept reads. One guarded pointer to the dock is shared by the free
 * functions at the end.
 */
#include "frmNavigator.h"

#include "frmMainMDI.h"
#include "common/widgets/ImageLists.h"
#include "modTANDREL.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/widgets/modForms.h"
#include "common/modGeneral.h"
#include "common/widgets/modWindows.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"

#include <exception>
#include <QCloseEvent>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <QDockWidget>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Serves as the dock title, the widget title and the name passed to ActivateWindowTab, so these
// stay in step.
const QString kCaption = QStringLiteral("Navigator");
const QString kIniSection = QStringLiteral("Navigator");
// Holds "1" to show the navigator at the next start; ShowNavigatorIfKept treats any other text as
// no.
const QString kIniKey = QStringLiteral("Show");
const QString kFolderTag = QStringLiteral("Folder");
const QString kFormTag = QStringLiteral("Form");
// Must equal the key of the sync row in NavigatorNodes, because dblClick compares against it to
// choose a different command.
const QString kHandheldSyncKey = QStringLiteral("PalmPilot");

// Each tree item carries its table key and its tag under these two roles, so code that has only an
// item can find its table row again.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;

// The margin around the tree: 100 twips at the screen's resolution.
int treeMargin(const QWidget* widget) { return qRound(100.0 * widget->logicalDpiX() / 1440.0); }

// A linear search by exact key. The result points into the static table, so it stays valid until
// the program ends; an unknown or empty key gives null.
const NavigatorNode* tableNode(const QString& key) {
    for (const NavigatorNode& node : NavigatorNodes())
        if (key == QLatin1String(node.key))
            return &node;
    return nullptr;
}

} // namespace

// The navigator's frame in the main window. Closing it, by its close button
// or by the program, unloads the navigator.
class NavigatorDock : public QDockWidget {
public:
    // Closing destroys the dock, but Qt defers the deletion, so the object outlives closeEvent for
    // a moment. With only the closable feature set, the user can neither float nor move it.
    explicit NavigatorDock(QWidget* parent) : QDockWidget(kCaption, parent) {
        setObjectName(QStringLiteral("dockNavigator"));
        setAttribute(Qt::WA_DeleteOnClose);
        setFeatures(QDockWidget::DockWidgetClosable);
        setAllowedAreas(Qt::LeftDockWidgetArea);
    }
    // Lives inside the dock as its content widget and is destroyed with it; null until
    // ShowNavigator sets it.
    frmNavigator* navigator = nullptr;
    // True once the close has been handled. It covers the time until the deferred deletion, when
    // the dock still exists but must no longer count as open, and it keeps a second close from
    // asking again.
    bool unloaded = false;
    // The window that was active when the navigator opened: it has the
    // focus again once the navigator closes.
    QPointer<QMdiSubWindow> opener;

protected:
    // Asks and records the answer first, then tells the window host, then lets Qt close the dock,
    // and last gives the focus back to a child window.
    void closeEvent(QCloseEvent* event) override {
        // Whatever the answer, the navigator closes.
        if (!unloaded && navigator) {
            navigator->queryUnload();
            unloaded = true;
            // The flag is set before this call, so a listener that asks IsNavigatorOpen is already
            // told false.
            if (const auto& changed = CurrentMdiHost().windowsChanged)
                changed();
        }
        QDockWidget::closeEvent(event);
        // Accepting after the base handler makes sure the close goes through; an ignored event
        // would leave the dock open though it is marked unloaded.
        event->accept();
        if (QMdiArea* area = CurrentMdiHost().area) {
            // The currently active child window takes precedence. The opener is used only when
            // none is active, and only if it still exists and is visible.
            QMdiSubWindow* back = area->activeSubWindow();
            if (!back && opener && opener->isVisible())
                back = opener;
            if (back) {
                area->setActiveSubWindow(back);
                // Activating the subwindow and focusing its content are separate steps; this one
                // sends the keyboard to the form inside the frame.
                if (QWidget* inside = back->widget())
                    inside->setFocus();
            }
        }
    }
};

namespace {

// The guarded pointer turns null by itself when Qt deletes the dock, so nobody has to reset it.
QPointer<NavigatorDock>& theDock() {
    static QPointer<NavigatorDock> dock;
    return dock;
}

// Gives null both when there is no dock and when one is closed but not yet deleted. The other
// functions go through this test rather than reading theDock directly.
NavigatorDock* openDock() {
    NavigatorDock* dock = theDock();
    return dock && !dock->unloaded ? dock : nullptr;
}

} // namespace

// Row order matters: LoadTV adds rows from top to bottom and looks up each parent among those
// already added, so a parent must stand above its children. A child must also not be shown when
// its parent is hidden. RiskClass, for example, carries the same RiskRating condition as
// RiskFolder; with Always it would stop the load with error 35601 whenever the folder is left out.
const QList<NavigatorNode>& NavigatorNodes() {
    using N = NavigatorNode;
    // clang-format off
    static const QList<NavigatorNode> nodes = {
        {"Tandrel", "Tandrel", "tandrel", nullptr, true, true, nullptr, N::Always},
        {"PalmPilot", "Palm Pilot Sync", "palmsync", "Tandrel", false, false, "frmSatelliteForms2", N::Always},
        {"EquipmentInformation", "Equipment Information", "equipmentinformation", "Tandrel", false, false, "frmEquipmentList", N::Always},
        {"OpenWorkOrders", "Open Work Orders", "openworkorderlist", "Tandrel", false, false, "frmOpenWorkOrdersList", N::Always},
        {"ProcessWorkActivity", "Process Work Orders", "processworkorderdata", "Tandrel", false, false, "frmProcessWorkOrderData", N::Always},
        {"CompletedWorkOrders", "Completed Work Orders", "completedworkorderlist", "Tandrel", false, false, "frmWorkOrderHistory", N::Always},
        {"History", "History", "tandrelhistory", "Tandrel", false, false, "frmHistory", N::Always},
        {"PMSchedule", "PM Schedules", "pmschedule", "Tandrel", false, false, "frmPM", N::Always},
        {"PartsFolder", "Parts", "partsinventory", "Tandrel", true, true, nullptr, N::Always},
        {"Parts", "Parts Inventory", "partsinventory", "PartsFolder", false, false, "frmPartList", N::Always},
        {"Part Order", "Part Orders", "edit", "PartsFolder", false, false, "frmPartOrderList", N::Always},
        {"ReferencesFolder", "Reference Tables", "referencetables", "Tandrel", true, true, nullptr, N::Always},
        {"FacilityFolder", "Facility Information", "facilityinformation", "ReferencesFolder", true, false, nullptr, N::Always},
        {"MajorLoc", "Major Location", "edit", "FacilityFolder", false, false, "frmMajorLocation", N::Always},
        {"MinorLoc", "Minor Location", "edit", "FacilityFolder", false, false, "frmMinorLoc", N::Always},
        {"Building", "Building", "edit", "FacilityFolder", false, false, "frmBuilding", N::BuildingDisplay},
        {"Floor", "Floor", "edit", "FacilityFolder", false, false, "frmFloor", N::BuildingDisplay},
        {"Room", "Room", "edit", "FacilityFolder", false, false, "frmRoom", N::BuildingDisplay},
        {"RiskFolder", "Risk Rating", "openfolder", "ReferencesFolder", true, false, nullptr, N::RiskRating},
        {"RiskClass", "Risk Class", "edit", "RiskFolder", false, false, "frmAsheClass", N::RiskRating},
        {"RiskGroup", "Risk Group", "edit", "RiskFolder", false, false, "frmAsheGroup", N::RiskRating},
        {"ActionCode", "Action Code", "actioncode", "ReferencesFolder", false, false, "frmFailCode", N::NoHideActionCode},
        {"ClassCode", "Class Code", "classcode", "ReferencesFolder", false, false, "frmClassCodeList", N::Always},
        {"CostCenter", "Cost Center", "costcentergroup", "ReferencesFolder", false, false, "frmCostCenterList", N::Always},
        {"CostCenterGroup", "Cost Center Group", "department", "ReferencesFolder", false, false, "frmCostCenterGroup", N::NoHideCostCenterGroup},
        {"Department", "Department", "costcenter", "ReferencesFolder", false, false, "frmDepartment", N::Always},
        {"Employee", "Employee", "employee", "ReferencesFolder", false, false, "frmEmployee", N::Always},
        {"Manufacturers", "Manufacturers", "manufacturers", "ReferencesFolder", false, false, "frmManufacturer", N::Always},
        {"PMInstructions", "PM Instructions", "pminstructions", "ReferencesFolder", false, false, "frmPMInstruction", N::Always},
        {"Priority", "Priority Code", "prioritycode", "ReferencesFolder", false, false, "frmPriority", N::NoHidePriority},
        {"ProblemCategory", "Problems", "problems", "ReferencesFolder", false, false, "frmProblem", N::Always},
        {"SolutionCategory", "Solutions", "solutions", "ReferencesFolder", false, false, "frmSolution", N::Always},
        {"UtilCode", "Utility Code", "utilitycode", "ReferencesFolder", false, false, "frmUtilCode", N::NoHideUtility},
        {"WorkClass", "Work Class", "workclass", "ReferencesFolder", false, false, "frmWorkClass", N::NoHideWorkClass},
        {"Vendors", "Vendors", "vendors", "ReferencesFolder", false, false, "frmVendors", N::Always},
        {"WorkGroup", "Work Group", "workgroup", "ReferencesFolder", false, false, "frmWorkGroup", N::NoHideWorkGroup},
        {"WorkType", "Work Type", "worktype", "ReferencesFolder", false, false, "frmWorkType", N::Always},
        {"ReportsFolder", "Reports", "report", "Tandrel", true, true, nullptr, N::Always},
        {"Report", "Custom Reports", "customreports", "ReportsFolder", false, false, "frmReport", N::Always},
        {"MyReports", "My Reports", "reports", "ReportsFolder", false, false, "frmMyReports", N::Always},
    };
    // clang-format on
    return nodes;
}

// Creates an empty tree only. The layout and the rows come from load, which needs the widget to be
// inside its dock already.
frmNavigator::frmNavigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmNavigator"));
    setWindowTitle(kCaption);
    tv_ = new QTreeWidget(this);
    tv_->setObjectName(QStringLiteral("tv"));
    tv_->setHeaderHidden(true);
    tv_->setColumnCount(1);
    tv_->setRootIsDecorated(true);
    tv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv_->setExpandsOnDoubleClick(true);
    tv_->setIconSize(QSize(16, 16));
    // Two filters are needed because focus events reach the tree itself while mouse events reach
    // its viewport.
    tv_->installEventFilter(this);
    tv_->viewport()->installEventFilter(this);
}

// Before load has set a width, the ordinary hint applies; afterwards only the width is replaced.
QSize frmNavigator::sizeHint() const {
    const QSize hint = QWidget::sizeHint();
    return preferredWidth_ > 0 ? QSize(preferredWidth_, hint.height()) : hint;
}

void frmNavigator::load(int width) {
    // A quarter of the main window's width; the dock gives it the full
    // height of the left edge.
    preferredWidth_ = width;
    // Resizing works only if the dock already belongs to a main window. Without that parent chain
    // the step is skipped and just the size hint carries the width.
    if (auto* dock = qobject_cast<QDockWidget*>(parentWidget()))
        if (auto* main = qobject_cast<QMainWindow*>(dock->parentWidget()))
            main->resizeDocks({dock}, {width}, Qt::Horizontal);
    // The tree keeps a margin of 100 twips on every side; when the window is
    // too small for it the layout lets the tree keep its minimum size.
    auto* layout = new QVBoxLayout(this);
    // At 96 dots per inch this is 100 * 96 / 1440 = 6.67, rounded to 7 pixels.
    const int margin = treeMargin(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(tv_);
    if (const auto& changed = CurrentMdiHost().windowsChanged)
        changed();
    // LoadTV reports its own errors in a message box instead of passing them on, so the INI entry
    // below is written even when the tree could not be filled.
    LoadTV();
    // Loading the navigator, by any means, marks it to be shown at the next start.
    WriteIni(kIniSection, kIniKey, QStringLiteral("1"), gUserIni);
}

// Reads the options, then makes one pass over the table, skipping rows whose condition fails and
// hanging the others under their parents. After an error the rows added so far remain.
void frmNavigator::LoadTV() {
    tv_->clear();
    // Clearing the tree deletes its items, so the remembered one would be a dangling pointer.
    clicked_ = nullptr;
    setCursor(Qt::WaitCursor);
    try {
        // Thrown inside the try block, so a missing logon ends in the same message box as other
        // errors and leaves the tree empty.
        if (!gFacade)
            throw TandrelError(91, QStringLiteral("frmNavigator.LoadTV"),
                               QStringLiteral("The program is not logged on."));
        // Each Hide option is read anew every time the tree is built, in this order.
        auto hidden = [](const char* name) {
            // An option that was never stored defaults to "0", so its row is shown; only the exact
            // text "1" hides it.
            return gFacade->GetSetting(QStringLiteral("Option"), QLatin1String(name), QStringLiteral("0")) ==
                   QLatin1String("1");
        };
        const bool hideWorkClass = hidden("Hide WorkClass Code");
        const bool hideUtility = hidden("Hide Utility Code");
        const bool hidePriority = hidden("Hide Priority Code");
        const bool hideWorkGroup = hidden("Hide Work Group");
        const bool hideCostCenterGroup = hidden("Hide Cost Center Group");
        const bool hideActionCode = hidden("Hide Action Code");
        // Decides whether a row appears at all. The two display switches must be "1" to show their
        // rows, while the Hide options work the other way round.
        auto included = [&](NavigatorNode::Condition condition) {
            switch (condition) {
            case NavigatorNode::Always:
                return true;
            case NavigatorNode::BuildingDisplay:
                return gBuildingDisplay == QLatin1String("1");
            case NavigatorNode::RiskRating:
                return gRiskRating == QLatin1String("1");
            case NavigatorNode::NoHideWorkClass:
                return !hideWorkClass;
            case NavigatorNode::NoHideUtility:
                return !hideUtility;
            case NavigatorNode::NoHidePriority:
                return !hidePriority;
            case NavigatorNode::NoHideWorkGroup:
                return !hideWorkGroup;
            case NavigatorNode::NoHideCostCenterGroup:
                return !hideCostCenterGroup;
            case NavigatorNode::NoHideActionCode:
                return !hideActionCode;
            }
            // Reached only by a value outside the listed conditions, whose row is then left out.
            return false;
        };

        // Holds only the rows added in this pass, so a parent skipped by its condition is not
        // found here.
        QHash<QString, QTreeWidgetItem*> byKey;
        for (const NavigatorNode& row : NavigatorNodes()) {
            if (!included(row.condition))
                continue;
            QTreeWidgetItem* item = nullptr;
            if (!row.parent) {
                item = new QTreeWidgetItem(tv_);
            } else {
                QTreeWidgetItem* parent = byKey.value(QLatin1String(row.parent));
                if (!parent)
                    throw TandrelError(35601, QStringLiteral("frmNavigator.LoadTV"),
                                       QStringLiteral("Element not found"));
                // Constructing an item with a parent appends it, so siblings appear in table
                // order.
                item = new QTreeWidgetItem(parent);
            }
            const QString key = QLatin1String(row.key);
            item->setText(0, QString::fromUtf8(row.text));
            item->setIcon(0, ImageList1().icon(QLatin1String(row.imageKey)));
            item->setData(0, kKeyRole, key);
            byKey.insert(key, item);
            item->setData(0, kTagRole, row.folder ? kFolderTag : kFormTag);
            if (row.folder)
                item->setExpanded(row.expanded);
        }
    } catch (const TandrelError& e) {
        // The wait cursor is removed before the modal message, which would otherwise be shown over
        // a window that still looks busy.
        unsetCursor();
        MsgBox(QStringLiteral("error ") + QString::number(e.number()) + e.description(), MsgButtons::Ok, MsgIcon::None,
               kProgramTitle);
    } catch (const std::exception& e) {
        unsetCursor();
        MsgBox(QStringLiteral("error 0") + QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::None,
               kProgramTitle);
    }
    unsetCursor();
    // Also runs after a failed load, so the rows that did get in are enabled or disabled
    // correctly.
    refreshAvailability();
}

// Walks the tree rather than the table, so a key whose row is hidden by an option gives null even
// though the table knows it.
QTreeWidgetItem* frmNavigator::node(const QString& key) const {
    for (QTreeWidgetItemIterator it(tv_); *it; ++it)
        if (nodeKey(*it) == key)
            return *it;
    return nullptr;
}

QString frmNavigator::nodeKey(const QTreeWidgetItem* item) {
    return item ? item->data(0, kKeyRole).toString() : QString();
}

// Gives the folder or form tag, and an empty string for a null item, so callers can compare
// without a null check.
QString frmNavigator::nodeTag(const QTreeWidgetItem* item) {
    return item ? item->data(0, kTagRole).toString() : QString();
}

void frmNavigator::refreshAvailability() {
    // Most windows register themselves after the tree is built, so this runs
    // again whenever the navigator is shown or clicked.
    for (QTreeWidgetItemIterator it(tv_); *it; ++it) {
        QTreeWidgetItem* item = *it;
        // Folders open no window and are never disabled here.
        if (nodeTag(item) != kFormTag)
            continue;
        const NavigatorNode* row = tableNode(nodeKey(item));
        const bool known = row && row->window && IsChildFormRegistered(QLatin1String(row->window));
        // Acts only when the state is wrong: a known window with a disabled item compares true
        // with true and gets enabled, while a known one that is already enabled is left alone.
        // This avoids needless item changes on each click.
        if (item->isDisabled() == known)
            item->setDisabled(!known);
    }
}

// Keeps a plain pointer into the tree, valid until the next LoadTV. A press on empty space does
// not come here, so the earlier item stays remembered.
void frmNavigator::nodeClick(QTreeWidgetItem* item) { clicked_ = item; }

// Returns whether the navigator still exists, not whether a window opened. The caller must not
// touch the object after false.
bool frmNavigator::dblClick() {
    // Opening a window runs foreign code that may close and delete the navigator; this guard
    // notices that without touching the members.
    QPointer<frmNavigator> self(this);
    try {
        // A double click acts on the node clicked last; a folder is left to
        // the tree, which expands or collapses it.
        if (!clicked_ || nodeTag(clicked_) != kFormTag)
            return true;
        const QString key = nodeKey(clicked_);
        const NavigatorNode* row = tableNode(key);
        if (!row || !row->window)
            return true;
        const QString window = QLatin1String(row->window);
        // A window the program does not know (yet) opens nothing.
        if (!IsChildFormRegistered(window))
            return true;
        // The sync row goes through the main window's command instead of opening its window
        // directly, yet the registration test above applies to it too.
        if (key == kHandheldSyncKey)
            frmMainMDI::instance()->Dockhand();
        else
            OpenChildForm(window);
    } catch (...) {
        // Whatever goes wrong here, the navigator simply goes on.
    }
    return !self.isNull();
}

bool frmNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tv_ && event->type() == QEvent::FocusIn) {
        // Focus in the tree makes the navigator the selected entry among the window tabs, as for a
        // child window.
        ActivateWindowTab(kCaption);
    } else if (watched == tv_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Done before the tree handles the press, so a window registered since the last
            // refresh already responds to this click.
            refreshAvailability();
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The event position is in viewport coordinates, which is what itemAt expects.
            if (QTreeWidgetItem* item = tv_->itemAt(mouse->position().toPoint()))
                nodeClick(item);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // The tree then does its own part of the double click (a folder
            // expands or collapses), unless the navigator went away meanwhile.
            if (!dblClick())
                return true;
        }
    }
    // The base filter returns false, so the tree still gets its own events. It is not reached when
    // dblClick reports the navigator gone, because this call would then use a deleted object.
    return QWidget::eventFilter(watched, event);
}

// Has no way to stop the close; the answer only affects the INI entry.
void frmNavigator::queryUnload() {
    // While the whole program closes nothing is asked and the INI file is
    // left as it is; otherwise the answer decides the next start.
    if (gExiting)
        return;
    const MsgResult answer =
        MsgBox(QStringLiteral("Do you want the navigator to be visible the next time you start Tandrel?"),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Hide Navigator?"));
    // load has already stored "1", so in effect only No changes the entry.
    WriteIni(kIniSection, kIniKey, answer == MsgResult::Yes ? QStringLiteral("1") : QStringLiteral("0"), gUserIni);
}

// Creates the navigator when needed, otherwise brings the open one forward; both paths end with
// the focus in the tree.
void ShowNavigator() {
    NavigatorDock* dock = openDock();
    // A dock that is closed but awaiting deletion counts as absent, so a new one is made beside it
    // and takes over the shared pointer.
    if (!dock) {
        frmMainMDI* main = frmMainMDI::instance();
        dock = new NavigatorDock(main);
        // Stored before load runs, because load calls the windowsChanged listener, which may ask
        // whether the navigator is open.
        theDock() = dock;
        dock->navigator = new frmNavigator(dock);
        dock->setWidget(dock->navigator);
        main->addDockWidget(Qt::LeftDockWidgetArea, dock);
        dock->navigator->load(main->width() / 4);
    }
    // The opener is noted before the tree takes the focus, and again on each later call. With no
    // active child window the earlier opener is kept.
    QMdiArea* area = CurrentMdiHost().area;
    if (area && area->activeSubWindow())
        dock->opener = area->activeSubWindow();
    dock->show();
    dock->raise();
    dock->navigator->refreshAvailability();
    dock->navigator->tree()->setFocus();
    // The dock narrows the client area: the windows in it stay inside it,
    // the active one first of all.
    if (area) {
        // Delivers the pending layout requests now, so the client area has its narrower size
        // before the windows are fitted into it.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QMdiSubWindow* window : area->subWindowList())
            KeepInsideClientArea(window);
    }
}

bool IsNavigatorOpen() { return openDock() != nullptr; }

// Zero means that no room is taken, either because the navigator is closed or because its dock is
// hidden.
int NavigatorWidth() {
    NavigatorDock* dock = openDock();
    return dock && !dock->isHidden() ? dock->width() : 0;
}

// Goes through the dock's closeEvent, so the question may appear here too, as with the close
// button. Does nothing when no navigator is open.
void CloseNavigator() {
    if (NavigatorDock* dock = openDock())
        dock->close();
}

// Returns whether the navigator was shown. Blanks around the stored value are ignored, so " 1 "
// counts as yes.
bool ShowNavigatorIfKept() {
    if (ReadIni(kIniSection, kIniKey, gUserIni).trimmed() != QLatin1String("1"))
        return false;
    ShowNavigator();
    return true;
}

// Null when closed. Callers should ask again rather than keep the pointer, since the widget dies
// with its dock.
frmNavigator* Navigator() {
    NavigatorDock* dock = openDock();
    return dock ? dock->navigator : nullptr;
}

QDockWidget* NavigatorDockWidget() { return openDock(); }

} // namespace tandrel
