#include "frmOpenWorkOrdersList.h"
#include "frmHistory.h"
#include "frmHistoryParts.h"
#include "frmProcessWorkOrderData.h"
#include "frmWorkOrderHistory.h"

#include "frmWorkOrderFilter.h"
#include "workorders/clsWorkRequest.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modForms.h"
#include "reports/windows/LinkedReportsTab.h"

#include <climits>
#include <exception>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kFormName = QStringLiteral("frmOpenWorkOrdersList");
const QString kScreenKey = QStringLiteral("Open Work Orders Screen");
const QString kFilterSection = frmWorkOrderFilter::kSection;
const QString kUseFilter = QStringLiteral("UseFilter");
const QString kOne = QStringLiteral("1");

// The list's key columns, after the numbering column 0.
constexpr int kColWorkReqNo = 1;
constexpr int kColStatus = 2;
constexpr int kColHidden = 4;
constexpr int kColAssignTo = 5;

// At most one count of the work orders in this many seconds.
constexpr int kCheckSeconds = 10;

void letEventsRun() { QCoreApplication::processEvents(); }

QString filterValue(const QString& key) { return ReadIni(kFilterSection, key, gUserIni); }

} // namespace

// ---- the row states ----

WorkOrderRowState WorkOrderStateOf(QStringView assignTo, QStringView status, QStringView hidden) {
    WorkOrderRowState state = assignTo.trimmed().isEmpty() ? kWoUnassigned : kWoAssigned;
    // Read in place: a fill asks this of every row.
    auto is = [status](QLatin1String letter) { return status.compare(letter, Qt::CaseInsensitive) == 0; };
    if (is(QLatin1String("R")))
        state = kWoReopened;
    else if (is(QLatin1String("D")))
        state = kWoDeleted;
    else if (is(QLatin1String("C")))
        state = kWoClosed;
    if (hidden.compare(kOne, Qt::CaseInsensitive) == 0)
        state = kWoHidden;
    return state;
}

QList<std::pair<int, OleColor>> WorkOrderStateColors() {
    return {{kWoAssigned, kSysWindow},
            {kWoUnassigned, RgbColor(0, 255, 255)},
            {kWoReopened, RgbColor(255, 255, 128)},
            {kWoDeleted, RgbColor(255, 0, 0)},
            {kWoClosed, RgbColor(192, 192, 192)},
            {kWoHidden, RgbColor(0, 255, 0)}};
}

QString WorkOrderStatusText(int state) {
    switch (state) {
    case kWoAssigned:
        return QStringLiteral("Assigned");
    case kWoUnassigned:
        return QStringLiteral("Un-Assigned");
    case kWoReopened:
        return QStringLiteral("Re-opened");
    case kWoDeleted:
        return QStringLiteral("Deleted");
    case kWoHidden:
        return QStringLiteral("Hidden");
    case kWoNoState:
        // A row added since the fill has not been given a state yet.
        return {};
    default:
        // Closed work orders included: the status panel has always said so.
        return QStringLiteral("Unknown");
    }
}

WorkOrderMenuItems WorkOrderMenuRules(const QList<int>& selectedStates) {
    WorkOrderMenuItems items;
    if (selectedStates.isEmpty())
        return items;
    items.assign = true;
    items.close = true;
    bool allDeleted = true;
    for (int state : selectedStates)
        allDeleted = allDeleted && state == kWoDeleted;
    items.reopen = allDeleted;
    if (selectedStates.size() == 1) {
        items.unhide = selectedStates.first() == kWoHidden;
        items.hide = !items.unhide;
    } else {
        items.hide = true;
        items.unhide = true;
    }
    return items;
}

// ---- the screen values ----

ListScreenValues OpenWorkOrderListValues() {
    ListScreenValues v;
    v.formName = kFormName;
    v.caption = QStringLiteral("Work Orders");
    v.iconKey = QStringLiteral("openworkorderlist");
    v.sizeSection = kScreenKey;
    v.layoutKey = kScreenKey;
    v.chooserScreen = 5;
    v.hiddenColumns = QStringLiteral("|<WorkReqNo|<Status|<WorkgroupID|<Hidden|<AssignTo");
    v.defaultColumns = QStringLiteral("<workreqno, <costcenterid, <equipmentid, <description, <requestorname, "
                                      "<workgroupid, <assignto, <reqphone, <age, <pmduedate, <status, <hidden, "
                                      "<pmpriority");
    v.defaultColumnNames = QString(v.defaultColumns).replace(QStringLiteral(", "), QStringLiteral("|"));
    v.filterSection = kFilterSection;
    v.filterKeys = {
        frmWorkOrderFilter::kWorkgroupID,  frmWorkOrderFilter::kAssignTo,          frmWorkOrderFilter::kWorkReqNo,
        frmWorkOrderFilter::kCostCenterID, frmWorkOrderFilter::kCostCenterName,    frmWorkOrderFilter::kEquipmentID,
        frmWorkOrderFilter::kRequestDate,  frmWorkOrderFilter::kCompleteDateStart, frmWorkOrderFilter::kCompleteDateEnd,
        frmWorkOrderFilter::kShowPMs,      frmWorkOrderFilter::kShowNonPMs,        frmWorkOrderFilter::kShowHidden,
        frmWorkOrderFilter::kShowDeleted,  frmWorkOrderFilter::kShowClosed};
    v.reportScreenKey = kScreenKey;
    v.mainTabCaptions = QStringLiteral("Open Work Orders|      Details      |     Reports     ");
    v.detailTabCaptions = QStringLiteral("     General      |     Additional Information      ");
    v.statusPanels = {QStringLiteral("filter"), QStringLiteral("status"), QStringLiteral("rows")};
    v.timerName = QStringLiteral("tmrWorkOrders");

    ListCommands& c = v.commands;
    c.newRecord = QStringLiteral("new_workorder");
    c.edit = QStringLiteral("edit_workorder");
    c.refresh = QStringLiteral("refresh_workorder");
    c.remove = QStringLiteral("delete_workorder");
    c.save = QStringLiteral("save_workorder");
    c.applyFilter = QStringLiteral("apply_filter");
    c.refreshList = QStringLiteral("refresh_openworkorders_list");
    c.sort = QStringLiteral("openworkorders_sort");
    c.columns = QStringLiteral("openworkorders_columns");
    c.moveNext = QStringLiteral("move_next");
    c.movePrevious = QStringLiteral("move_previous");
    c.cancel = QStringLiteral("cancel");
    c.newReport = QStringLiteral("new_report");
    c.deleteReport = QStringLiteral("delete_report");
    c.refreshReportList = QStringLiteral("refresh_report_list");
    c.previewReport = QStringLiteral("preview_report");
    c.excel = QStringLiteral("excel");

    auto button = [](ListTab tab, const char* key, const char* caption, const char* fkey, const char* command) {
        const QString tip = fkey[0] ? QStringLiteral("%1 (%2)").arg(QLatin1String(caption), QLatin1String(fkey))
                                    : QString::fromLatin1(caption);
        return ListToolButton{tab, QLatin1String(key), QLatin1String(caption), tip, QLatin1String(command)};
    };
    v.buttons = {
        button(kListTab, "new", "New", "F2", "new_workorder"),
        button(kListTab, "edit", "Edit", "F3", "edit_workorder"),
        button(kListTab, "delete", "Delete", "F4", "delete_workorder"),
        button(kListTab, "apply_filter", "Filter", "F5", "apply_filter"),
        button(kListTab, "refresh", "Refresh", "F6", "refresh_openworkorders_list"),
        button(kListTab, "find", "Find", "F7", "find_workorder"),
        button(kListTab, "printpreview", "Print Preview", "", "print_preview"),
        button(kListTab, "print", "Print", "F8", "print_workorders"),
        button(kListTab, "report", "Report", "F9", "open_workorders_report"),
        button(kListTab, "sort", "Sort", "F10", "openworkorders_sort"),
        button(kListTab, "columns", "Columns", "F11", "openworkorders_columns"),
        button(kListTab, "excel", "Excel", "", "excel"),
        button(kListTab, "resize", "Resize", "", "resize"),
        button(kDetailsTab, "new", "New", "F2", "new_workorder"),
        button(kDetailsTab, "save", "Save", "F3", "save_workorder"),
        button(kDetailsTab, "delete", "Delete", "F4", "delete_workorder"),
        button(kDetailsTab, "refresh", "Refresh", "F6", "refresh_workorder"),
        button(kDetailsTab, "printpreview", "Print Preview", "", "print_preview"),
        button(kDetailsTab, "print", "Print", "F8", "print_workorders"),
        button(kDetailsTab, "previous", "Previous Record", "F10", "move_previous"),
        button(kDetailsTab, "next", "Next Record", "F11", "move_next"),
        button(kDetailsTab, "cancel", "Cancel", "F12", "cancel"),
        button(kReportsTab, "new", "New", "F2", "new_report"),
        button(kReportsTab, "delete", "Delete", "F4", "delete_report"),
        button(kReportsTab, "refresh", "Refresh", "F6", "refresh_report_list"),
        button(kReportsTab, "preview", "Preview", "F7", "preview_report"),
    };

    // The frame's keys, and the list's own F7 (find), F8 (print, also from
    // the Details tab by the list's button) and F9 (report).
    v.keys = StandardListKeys(c);
    for (ListFunctionKey& k : v.keys)
        if (k.key == Qt::Key_F7)
            k.onTab[kListTab] = {QStringLiteral("find_workorder"), kListTab, QStringLiteral("find")};
    const ListKeyAction print{QStringLiteral("print_workorders"), kListTab, QStringLiteral("print")};
    v.keys.append({Qt::Key_F8, {print, print, {}}});
    v.keys.append(
        {Qt::Key_F9, {{QStringLiteral("open_workorders_report"), kListTab, QStringLiteral("report")}, {}, {}}});

    v.detailsModeRows = StandardDetailsModeRows();
    v.detailsModeRows.append(
        {QStringLiteral("cancel"), {{kModeShown, kDisable}, {kModeNew, kEnable}, {kModeNone, kDisable}}});
    v.detailsChangedRows = StandardDetailsChangedRows();
    v.detailsChangedRows.append({QStringLiteral("cancel"), kEnable, kDisable, {}});

    v.listSelectionButtons = {QStringLiteral("edit"), QStringLiteral("delete")};
    v.listAnySelectionButtons = {QStringLiteral("print")};
    v.extraCommands = {QStringLiteral("find_workorder"), QStringLiteral("print_preview"),
                       QStringLiteral("print_workorders"), QStringLiteral("open_workorders_report"),
                       QStringLiteral("resize")};
    v.noSelectionMessage = QStringLiteral("Select a Work Order to edit");
    v.noSelectionRefreshMessage = v.noSelectionMessage;
    v.noSelectionTabMessage = QStringLiteral("Select a Work Order to edit.");
    v.manySelectedMessage = QStringLiteral("Select one Work Order at a time.");
    v.deleteQuestion = QStringLiteral("Do you wish to delete the current work order?");
    v.deletedRowStays = true;
    v.tabSwitchRereads = true;
    v.rereadAfterSave = false;

    v.keyColumn = kColWorkReqNo;
    v.numberRows = true;
    v.headerSort = true;
    v.multiSelect = true;
    v.storeColumnWidths = true;
    v.rowStateColors = WorkOrderStateColors();
    v.rowStateFirstCol = 1;
    v.rowLimitNotice = true;
    v.fitRowHeights = true;
    return v;
}

// ---- the window ----

frmOpenWorkOrdersList::frmOpenWorkOrdersList(QWidget* parent)
    : ListScreenFrame(OpenWorkOrderListValues(), parent), now_([] { return QDateTime::currentDateTime(); }) {
    buildDetails();
    reports_ = new LinkedReportsTab(kScreenKey, reportsPage(), toolbar(kReportsTab), this);
    // A double click on a linked report previews it as the toolbar does.
    reports_->sendCommand = [this](const QString& key) { Action(key); };

    tmrCheck_ = new QTimer(this);
    tmrCheck_->setObjectName(QStringLiteral("tmrCheck"));
    tmrCheck_->setInterval(1000);
    connect(tmrCheck_, &QTimer::timeout, this, [this] { tmrCheck_Timer(); });
    tmrFlashCaption_ = new QTimer(this);
    tmrFlashCaption_->setObjectName(QStringLiteral("tmrFlashCaption"));
    tmrFlashCaption_->setInterval(500);
    connect(tmrFlashCaption_, &QTimer::timeout, this, [this] { tmrFlashCaption_Timer(); });
}

frmOpenWorkOrdersList::~frmOpenWorkOrdersList() = default;

void frmOpenWorkOrdersList::PrepareScreen() {
    // Each read stands alone: one that fails leaves its default.
    try {
        chkPrint_->setChecked(ReadIni(kScreenKey, QStringLiteral("PrintReport"), gUserIni) == kOne);
    } catch (const std::exception&) {
        chkPrint_->setChecked(false);
    }
    hiddenGroups_.clear();
    const std::pair<const char*, const char*> options[] = {{"Hide WorkClass Code", "WorkClass"},
                                                           {"Hide Utility Code", "Utility"},
                                                           {"Hide Priority Code", "Priority"},
                                                           {"Hide Work Group", "WorkGroup"}};
    for (const auto& [option, group] : options) {
        try {
            if (gFacade &&
                gFacade->GetSetting(QStringLiteral("Option"), QLatin1String(option), QStringLiteral("0")) == kOne)
                hiddenGroups_ << QLatin1String(group);
        } catch (const std::exception&) {
        }
    }
    completionShown_ = false;
    try {
        const QString code =
            gFacade ? gFacade->GetSetting(QStringLiteral("Option"), QStringLiteral("Completion Fields Location"), {})
                          .trimmed()
                    : QString();
        completionShown_ = !code.isEmpty() && code.compare(gMajorLocID, Qt::CaseInsensitive) == 0;
    } catch (const std::exception&) {
    }
    try {
        FillWorkOrderCombos();
    } catch (const std::exception&) {
    }
    ApplyHiddenFields();
    reports_->LoadLinkedReports();
}

void frmOpenWorkOrdersList::Form_Load() {
    ListScreenFrame::Form_Load();
    // The watch starts only once the list is filled.
    listRefreshed_ = true;
    lastCheck_ = QDateTime();
    tmrCheck_->start();
}

void frmOpenWorkOrdersList::Form_Unload() {
    tmrCheck_->stop();
    tmrFlashCaption_->stop();
    ListScreenFrame::Form_Unload();
    WriteIni(kScreenKey, QStringLiteral("PrintReport"), chkPrint_->isChecked() ? kOne : QStringLiteral("0"), gUserIni);
}

// ---- the list ----

QString frmOpenWorkOrdersList::FilterCaption() const {
    const bool use = filterValue(kUseFilter) == kOne;
    auto value = [use](const QString& key) { return use ? filterValue(key) : QString(); };
    QStringList parts;
    const std::pair<const char*, QString> valued[] = {
        {"Workgroup: ", frmWorkOrderFilter::kWorkgroupID}, {"Assign To: ", frmWorkOrderFilter::kAssignTo},
        {"Minor Loc: ", QStringLiteral("MinorlocID")},     {"Cost Center: ", frmWorkOrderFilter::kCostCenterID},
        {"Equipment: ", frmWorkOrderFilter::kEquipmentID}, {"Request Date: ", frmWorkOrderFilter::kRequestDate}};
    for (const auto& [label, key] : valued) {
        const QString text = value(key);
        if (!text.isEmpty())
            parts << QLatin1String(label) + text;
    }
    const std::pair<const char*, QString> flags[] = {{"PMs", frmWorkOrderFilter::kShowPMs},
                                                     {"Non-PMs", frmWorkOrderFilter::kShowNonPMs},
                                                     {"Deleted", frmWorkOrderFilter::kShowDeleted},
                                                     {"Hidden", frmWorkOrderFilter::kShowHidden},
                                                     {"Closed", frmWorkOrderFilter::kShowClosed}};
    for (const auto& [label, key] : flags)
        if (value(key) == kOne)
            parts << QLatin1String(label);
    if (parts.isEmpty())
        return QStringLiteral("Filter: None");
    return parts.join(QStringLiteral("; "));
}

TextCollection frmOpenWorkOrdersList::FetchListRows(const ListQuery& query) {
    if (!gFacade)
        return {};
    // The criteria in the order of the filter keys; all empty without the
    // filter.
    const QStringList& k = query.criteria;
    auto at = [&k](int i) { return i < k.size() ? k.at(i) : QString(); };
    auto flag = [&at](int i) { return at(i) == kOne; };
    const QString costCenter = at(4).isEmpty() ? at(3) : at(4);

    // One row beyond the limit tells a cut list from one that just fits.
    const short limit = gMaxRowCount;
    struct RestoreLimit {
        short value;
        ~RestoreLimit() { gMaxRowCount = value; }
    } restore{limit};
    if (limit > 0 && limit < SHRT_MAX)
        gMaxRowCount = short(limit + 1);
    TextCollection rows = gFacade->getWorkRequestList2(at(0), at(1), QString(), costCenter, at(5), at(6), flag(9),
                                                       flag(10), flag(12), flag(11), flag(13), query.sortOrder,
                                                       query.select, true, at(2), QString(), at(7), at(8));
    if (limit <= 0 || limit == SHRT_MAX) {
        rows.setReachedLimit(limit == SHRT_MAX && rows.reachedLimit());
        return rows;
    }
    if (rows.Count() <= limit) {
        rows.setReachedLimit(false);
        return rows;
    }
    TextCollection cut;
    cut.Reserve(limit);
    for (int i = 1; i <= limit; ++i)
        cut.Add(rows.Item(i));
    cut.setStatus(rows.status());
    cut.setReachedLimit(true);
    return cut;
}

int frmOpenWorkOrdersList::ListRowState(int row) const {
    const DataGridModel& m = flxList()->model();
    return WorkOrderStateOf(m.textView(row, kColAssignTo), m.textView(row, kColStatus), m.textView(row, kColHidden));
}

void frmOpenWorkOrdersList::ListSelectionChanged(bool hasSelection) {
    toolbar(kListTab)->setButtonEnabled(QStringLiteral("find"), listHasRows());
    sbList()->setPanelText(QStringLiteral("status"),
                           hasSelection ? WorkOrderStatusText(flxList()->rowState(listRow())) : QString());
}

QMenu* frmOpenWorkOrdersList::popupMenu() const {
    // The main window owns the menu; the list only knows it by name.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->objectName() == QLatin1String("mnuOpenWorkOrders"))
            return menu;
        if (auto* menu = w->findChild<QMenu*>(QStringLiteral("mnuOpenWorkOrders")))
            return menu;
    }
    return nullptr;
}

void frmOpenWorkOrdersList::ListContextMenu(const QPoint& globalPos) {
    DataGrid* grid = flxList();
    QList<int> states;
    for (int i = 0; i < grid->selectedRows(); ++i)
        states << grid->rowState(grid->selectedRow(i));
    if (states.isEmpty())
        return;
    QMenu* menu = popupMenu();
    if (!menu)
        return;
    const WorkOrderMenuItems items = WorkOrderMenuRules(states);
    // Closing starts the work activity, which the Work Activity screen
    // does: without that screen there is nothing to close into.
    const std::pair<const char*, bool> enabled[] = {{"mnuAssign", items.assign},
                                                    {"mnuClose", items.close && bool(closeInWorkActivity)},
                                                    {"mnuReopenWO", items.reopen},
                                                    {"mnuHide", items.hide},
                                                    {"mnuUnhide", items.unhide}};
    for (const auto& [name, on] : enabled)
        if (QAction* action = menu->findChild<QAction*>(QLatin1String(name)))
            action->setEnabled(on);
    menu->popup(globalPos);
}

bool frmOpenWorkOrdersList::RunFilterDialog() {
    frmWorkOrderFilter filter(this);
    return filter.GetWorkOrderFilter();
}

void frmOpenWorkOrdersList::RunScreenCommand(const QString& commandKey) {
    if (commandKey == QLatin1String("find_workorder")) {
        FindWorkOrder();
        return;
    }
    if (commandKey == QLatin1String("resize")) {
        ResizeListColumns();
        return;
    }
    if (commandKey == QLatin1String("print_workorders")) {
        PrintSelectedWorkOrders(false);
        return;
    }
    if (commandKey == QLatin1String("print_preview")) {
        if (!listHasRows() || flxList()->selectedRows() != 1) {
            MsgBox(QStringLiteral("A single work order must be selected for the print preview function."),
                   MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
            return;
        }
        PrintSelectedWorkOrders(true);
        return;
    }
    if (commandKey == QLatin1String("open_workorders_report"))
        ShowOpenWorkOrdersReport();
}

void frmOpenWorkOrdersList::RunReportCommand(const QString& commandKey) { reports_->RunCommand(commandKey); }

void frmOpenWorkOrdersList::InsertWorkOrderRow(const clsWorkRequest& r) { InsertListRow(WorkOrderListCells(r)); }

QHash<QString, QString> WorkOrderListCells(const clsWorkRequest& r) {
    auto number = [](int value) { return QString::number(value); };
    const QHash<QString, QString> cells{
        {QString(), QStringLiteral(" ")},
        {QStringLiteral("AGE"), r.Age.trimmed().isEmpty() ? QStringLiteral("0") : number(r.Age.toInt())},
        {QStringLiteral("ASSIGNTO"), r.AssignTo},
        {QStringLiteral("BUILDINGID"), r.BuildingID},
        {QStringLiteral("CAPITALPROJ"), number(r.CapitalProj)},
        {QStringLiteral("COSTCENTERID"), r.CostCenterID},
        {QStringLiteral("DEPARTMENTID"), r.DepartmentID},
        {QStringLiteral("DESCRIPTION"), r.Description},
        {QStringLiteral("EQUIPMENTID"), r.EquipmentID},
        {QStringLiteral("FLOORID"), r.FloorID},
        {QStringLiteral("HIDDEN"), number(r.Hidden)},
        {QStringLiteral("INSTRUCTIONNO"), r.InstructionNo},
        {QStringLiteral("LASTUPDATEDATE"), r.LastUpdateDate},
        {QStringLiteral("LASTUPDATEUSER"), r.LastUpdateUser},
        {QStringLiteral("LOCATION"), r.Location},
        {QStringLiteral("MAJORLOCID"), r.MajorlocID},
        {QStringLiteral("MINORLOCID"), r.minorlocid},
        {QStringLiteral("PM"), r.PM ? QStringLiteral("True") : QStringLiteral("False")},
        {QStringLiteral("PMDUEDATE"), r.PMDueDate},
        {QStringLiteral("PRINTED"), number(r.Printed)},
        {QStringLiteral("PRIORITY"), r.Priority},
        {QStringLiteral("REQDATETIME"), r.reqdatetime},
        {QStringLiteral("REQUESTORNAME"), r.requestorname},
        {QStringLiteral("REQPHONE"), r.RequestorPhone},
        {QStringLiteral("ROOMID"), r.RoomID},
        {QStringLiteral("STATUS"), r.Status},
        {QStringLiteral("SUBSYSTEMID"), r.SubSystemId},
        {QStringLiteral("SYSTEMID"), r.SystemId},
        {QStringLiteral("WORKGROUPID"), r.workgroupid},
        {QStringLiteral("WORKREQNO"), r.WorkReqNo},
        {QStringLiteral("WORKTYPE"), r.WorkType},
    };
    return cells;
}

// ---- the new-work-order watch ----

void frmOpenWorkOrdersList::tmrCheck_Timer() {
    // The count's message box lets this timer run under it: one check at a
    // time, or the boxes would stack.
    if (checking_ || countPaused_)
        return;
    if (lastCheck_.isValid() && now_() <= lastCheck_.addSecs(kCheckSeconds))
        return;
    checking_ = true;
    try {
        QString status = QStringLiteral("[O,R]");
        if (filterValue(kUseFilter) == kOne && filterValue(frmWorkOrderFilter::kShowDeleted) == kOne)
            status = QStringLiteral("[O,R,D]");
        bool risen = false;
        if (gFacade) {
            // A count that keeps failing is reported once, until one works.
            risen = gFacade->CheckForNewWorkOrders(status, !countFailureShown_);
            countFailureShown_ = !OdbcConnectionInfo.ErrorText.isEmpty();
            countPaused_ = countFailureShown_;
        }
        if (risen) {
            listRefreshed_ = false;
            tmrFlashCaption_->start();
        }
        // From when the check ended, however long its message stood.
        lastCheck_ = now_();
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
    }
    checking_ = false;
}

void frmOpenWorkOrdersList::tmrFlashCaption_Timer() {
    if (flashing_)
        return;
    flashing_ = true;
    setWindowTitle(windowTitle() == kOpenCaption ? kNoticeCaption : kOpenCaption);
    letEventsRun();
    if (listRefreshed_) {
        setWindowTitle(kOpenCaption);
        tmrFlashCaption_->stop();
        letEventsRun();
    }
    flashing_ = false;
}

bool frmOpenWorkOrdersList::ScreenBusy() const { return checking_ || flashing_; }

void frmOpenWorkOrdersList::FillStarting() {
    // A fill has begun: a flashing caption stops at its next tick, and a
    // watch that waited after a failed count checks again.
    listRefreshed_ = true;
    countPaused_ = false;
    countFailureShown_ = false;
}

void RegisterWorkOrderWindows() {
    RegisterChildForm(kFormName, [] { return new frmOpenWorkOrdersList(); });
    RegisterChildForm(frmProcessWorkOrderData::kFormName, [] { return new frmProcessWorkOrderData(); });
    RegisterHistoryWindows();
    RegisterWorkOrderHistoryWindow();
    frmHistory::showParts = [](qint32 workHistoryId, qint32 eventId) {
        frmHistoryParts parts;
        parts.Display(workHistoryId, eventId);
    };
    // Close hands each work order to the one Work Activity window, which
    // opens itself when needed and says what it cannot do.
    frmOpenWorkOrdersList::closeInWorkActivity = [](const QString& workReqNo) {
        if (auto* activity =
                qobject_cast<frmProcessWorkOrderData*>(ChildFormInstance(frmProcessWorkOrderData::kFormName)))
            activity->CloseWorkOrder(workReqNo, false);
    };
}

} // namespace tandrel
