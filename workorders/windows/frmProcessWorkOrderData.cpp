#include "frmProcessWorkOrderData.h"

#include "frmEventFilter.h"
#include "frmProcessWorkOrderDataParts.h"
#include "workorders/clsEvent.h"

#include "common/clsLog.h"
#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modFormat.h"
#include "common/modIni.h"
#include "common/TandrelError.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/frmColumns.h"
#include "common/widgets/frmPickList.h"
#include "common/widgets/frmSort.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modCombos.h"
#include "common/widgets/modGridExport.h"
#include "common/widgets/modListLayout.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/StateTimer.h"
#include "common/widgets/TabStrip.h"
#include "common/widgets/TimePicker.h"
#include "reports/windows/LinkedReportsTab.h"

#include <exception>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kActivityHeader = QStringLiteral("<EventID|<Status|<LastUpdateUser|<WorkReqNo");
const QString kCommitHeader = QStringLiteral("^|<EventID|<Status|<LastUpdateUser|<WorkReqNo");
const QString kPartsHeader = QStringLiteral("<PartUsedID|<Part No.|<Description|>Quantity|>Price|>Ext. Price");
const QString kDefaultColumns = QStringLiteral("<workreqno, <equipmentid, <completedate, <employeeid, <action");
const QString kDefaultColumnNames = QStringLiteral("<workreqno|<equipmentid|<completedate|<employeeid|<action");
const QString kCancelText =
    QStringLiteral("Work Order information is being validated. Please click here to cancel the current operation.");

constexpr OleColor kTotalBack = 0x0000FF; // red
constexpr OleColor kTotalFore = 0xFFFFFF; // white

void showError(const std::exception& e) { MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle); }

} // namespace

// ---- the tables ----

const QList<WorkActivityCodePair>& WorkActivityCodePairs() {
    static const QList<WorkActivityCodePair> pairs{
        {"txtMinorLocID", "cboMinorLocDesc", "lblMinorLoc", "Minor Location:", 1, nullptr},
        {"txtCostCenterID", "cboCostCenterDesc", "lblCostCenter", "Cost Center:", 2, nullptr},
        {"txtWorkGroupID", "cboWorkGroupDesc", "lblWorkgroup", "Work Group:", 3, "Hide Work Group"},
        {"txtAssignToID", "cboAssignToName", "lblEmployee", "Employee No:", 4, nullptr},
        {"txtUtilityCodeID", "cboUtilityCodeDesc", "lblUtilityCode", "Utility Code:", 5, "Hide Utility Code"},
        {"txtWorkClassID", "cboWorkClassDesc", "lblWorkClass", "Work Class:", 6, "Hide WorkClass Code"},
        {"txtWorkTypeID", "cboWorkTypeDesc", "lblWorkType", "Work Type:", 8, nullptr},
        {"txtPriorityID", "cboPriorityDesc", "lblPriority", "Priority:", 7, "Hide Priority Code"},
        {"txtFailureID", "cboFailureDesc", "lblActionCode", "Action Code:", 15, "Hide Action Code"},
        {"txtVendorNo", "cboVendorName", "lblVendor", "Vendor:", 11, nullptr},
    };
    return pairs;
}

const QList<WorkActivityButton>& WorkActivityButtons() {
    static const QList<WorkActivityButton> buttons{
        {kActivityTab, "new", "F2", "New", "new_event"},
        {kActivityTab, "edit", "F3", "Edit", "edit_event"},
        {kActivityTab, "delete", "F4", "Delete", "delete_event"},
        {kActivityTab, "apply_filter", "F5", "Filter", "apply_event_filter"},
        {kActivityTab, "refresh", "F6", "Refresh", "refresh_event_list"},
        {kActivityTab, "validate_all", "F7", "Validate All", "validate_all"},
        {kActivityTab, "recall", "F8", "Recall", "recall"},
        {kActivityTab, "take_ownership", "F9", "Take Ownership", "take_ownership"},
        {kActivityTab, "sort", "F10", "Sort", "event_sort"},
        {kActivityTab, "columns", "F11", "Columns", "event_columns"},
        {kActivityTab, "excel", "Excel", "Excel", "excel"},
        {kActivityTab, "resize", "Resize", "", "resize"},
        {kEventDetailsTab, "new", "F2", "New", "new_event"},
        {kEventDetailsTab, "save", "F3", "Save", "save_event"},
        {kEventDetailsTab, "delete", "F4", "Delete", "delete_event"},
        {kEventDetailsTab, "refresh", "F6", "Refresh", "refresh_event"},
        {kEventDetailsTab, "validate", "F7", "Validate", "validate"},
        {kEventDetailsTab, "signature", "F8", "Show Signature", "signature", true},
        {kEventDetailsTab, "take_ownership", "F9", "Take Ownership", "take_ownership"},
        {kEventDetailsTab, "previous", "F10", "Previous Record", "move_previous"},
        {kEventDetailsTab, "next", "F11", "Next Record", "move_next"},
        {kCommitTab, "commit", "F2", "Commit", "commit"},
        {kCommitTab, "apply_filter", "F5", "Filter", "apply_commit_filter"},
        {kCommitTab, "refresh", "F6", "Refresh", "refresh_commit_list"},
        {kCommitTab, "sort", "F10", "Sort", "commit_sort"},
        {kCommitTab, "columns", "F11", "Columns", "commit_columns"},
        {kEventReportsTab, "new", "F2", "New", "new_report"},
        {kEventReportsTab, "delete", "F4", "Delete", "delete_report"},
        {kEventReportsTab, "refresh", "F6", "Refresh", "refresh_report_list"},
        {kEventReportsTab, "preview", "F7", "Preview", "preview_report"},
    };
    return buttons;
}

const QList<WorkActivityKey>& WorkActivityKeys() {
    using A = WorkActivityKeyAction;
    const A none;
    static const QList<WorkActivityKey> keys{
        {Qt::Key_F2, {A{"new_event", "new"}, A{"new_event", "new"}, A{"commit", "commit"}, A{"new_report", "new"}}},
        {Qt::Key_F3, {A{"edit_event", "edit"}, A{"save_event", "save"}, none, none}},
        {Qt::Key_F4, {A{"delete_event", "delete"}, A{"delete_event", "delete"}, none, A{"delete_report", "delete"}}},
        {Qt::Key_F5, {A{"apply_event_filter", nullptr, true}, none, A{"apply_commit_filter", nullptr, true}, none}},
        {Qt::Key_F6,
         {A{"refresh_event_list", "refresh"}, A{"refresh_event", "refresh"}, A{"refresh_commit_list", "refresh"},
          A{"refresh_report_list", "refresh"}}},
        {Qt::Key_F7,
         {A{"validate_all", "validate_all"}, A{"validate", "validate"}, none, A{"preview_report", "preview"}}},
        {Qt::Key_F8, {A{"recall", "recall"}, A{"signature", "signature"}, none, none}},
        {Qt::Key_F9, {A{"take_ownership", "take_ownership"}, A{"take_ownership", "take_ownership"}, none, none}},
        {Qt::Key_F10,
         {A{"event_sort", nullptr, true}, A{"move_previous", nullptr, true}, A{"commit_sort", nullptr, true}, none}},
        {Qt::Key_F11,
         {A{"event_columns", nullptr, true}, A{"move_next", nullptr, true}, A{"commit_columns", nullptr, true}, none}},
    };
    return keys;
}

bool EventOwnerMayEdit(const QString& owner, const QString& login, const QString& administratorLogin) {
    const QString who = owner.toUpper();
    const QString user = login.toUpper();
    return who == user || (who == QLatin1String("DBO") && user == administratorLogin.toUpper());
}

QString EventAdministratorLogin() {
    return gFacade->GetSetting(QStringLiteral("TR"), QStringLiteral("Administrator Login"), QStringLiteral("WARDLUX"));
}

QString EventStatusText(const QString& status) {
    if (status == QLatin1String("V"))
        return QStringLiteral("Status: Valid");
    if (status == QLatin1String("I"))
        return QStringLiteral("Status: Invalid");
    return QStringLiteral("Status: ") + status;
}

ActivitySelection ActivitySelectionOf(int selectedRows, const QString& owner, const QString& status,
                                      const QString& login, const QString& administratorLogin) {
    ActivitySelection s;
    if (selectedRows != 1)
        return s;
    s.edit = true;
    s.remove = EventOwnerMayEdit(owner, login, administratorLogin);
    s.takeOwnership = !s.remove;
    s.owner = owner;
    s.status = EventStatusText(status);
    return s;
}

QHash<QString, QString> ActivityListCells(const clsEvent& r) {
    return {
        {QStringLiteral("ACTION"), r.Action},
        {QStringLiteral("BUILDINGID"), r.BuildingID},
        {QStringLiteral("CASIOSTRING"), r.CasioString},
        {QStringLiteral("CASIOSTRINGSHORT"), r.CasioStringShort},
        {QStringLiteral("CHARGEABLE"), r.Chargeable ? QStringLiteral("True") : QStringLiteral("False")},
        {QStringLiteral("COMMENTS"), r.Comments},
        {QStringLiteral("COMPLETE"), QString::number(r.Complete)},
        {QStringLiteral("COMPLETEDATE"), r.CompleteDate},
        {QStringLiteral("COMPLETETIME"), r.CompleteTime},
        {QStringLiteral("COSTCENTERID"), r.CostCenterID},
        {QStringLiteral("DESCRIPTION"), r.Description},
        {QStringLiteral("EMPLOYEEID"), r.EmployeeID},
        {QStringLiteral("EQUIPMENTID"), r.EquipmentID},
        {QStringLiteral("EVENTID"), QString::number(r.EventID)},
        {QStringLiteral("FAILURECODEID"), r.FailureCodeID},
        {QStringLiteral("FLOORID"), r.FloorID},
        {QStringLiteral("LASTUPDATEDATE"), r.LastUpdateDate},
        {QStringLiteral("LASTUPDATEUSER"), r.LastUpdateUser},
        {QStringLiteral("MAJORLOCID"), r.MajorlocID},
        {QStringLiteral("MINORLOCID"), r.minorlocid},
        {QStringLiteral("PARTSCOST"), QString::number(r.PartsCost)},
        {QStringLiteral("PHYSLOCATION"), r.PhysLocation},
        {QStringLiteral("PRIORITYID"), r.PriorityID},
        {QStringLiteral("REQUESTDATE"), r.RequestDate},
        {QStringLiteral("ROOMID"), r.RoomID},
        {QStringLiteral("SCHEDULEDATE"), r.ScheduleDate},
        {QStringLiteral("STATUS"), r.Status},
        {QStringLiteral("TIMEONSITE"), r.TimeOnSite},
        {QStringLiteral("UTILITYCODEID"), r.UtilityCodeID},
        {QStringLiteral("WORKCLASSID"), r.WorkClassID},
        {QStringLiteral("WORKGROUPID"), r.workgroupid},
        {QStringLiteral("WORKREQNO"), r.WorkReqNo},
        {QStringLiteral("WORKTYPEID"), r.WorkTypeID},
    };
}

// ---- the window ----

frmProcessWorkOrderData::frmProcessWorkOrderData(QWidget* parent)
    : ChildForm(kFormName, parent), currentEvent_(std::make_unique<clsEvent>()) {
    setWindowTitle(kCaption);
    buildControls();
    keyPreview_ = new KeyPreview(this);
    keyPreview_->setPassOn(true);
    keyPreview_->setResolver([this](int key) { return resolveKey(key); });
    editFilter = [this](int list) { return frmEventFilter(this).GetEventFilter(list); };
    chooseSortOrder = [this](int screen) {
        frmSort chooser(this);
        bool ok = false;
        chooser.GetSortOrder(screen, ok);
        return ok;
    };
    chooseColumns = [this](int screen) {
        frmColumns chooser(this);
        bool ok = false;
        chooser.GetColumns(screen, ok);
        return ok;
    };
    exportGrid = [](DataGrid& grid) { ExportGridToExcel(grid); };
    pickWorkOrder = [] { return frmGetWorkOrder::instance().GetWorkOrder(); };
    pickEquipment = [] { return frmGetEquipment::instance().GetEquipment(); };
    editParts = [this](int eventId, int partsUsedId) {
        frmProcessWorkOrderDataParts(this).Display(eventId, partsUsedId);
    };
    connectDetailFields();
    buildStateTimer();
    tmrEvent_->start();
    resize(820, 580);
}

frmProcessWorkOrderData::~frmProcessWorkOrderData() = default;

void frmProcessWorkOrderData::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(2);

    tabEvents_ = new TabStrip(this);
    tabEvents_->setObjectName(QStringLiteral("tabEvents"));
    tabEvents_->setCaptions(QStringLiteral("Activity List|    Details    |Commit Work|    Reports    "));
    layout->addWidget(tabEvents_, 1);
    static const char* const kToolbarNames[] = {"tlbListGeneral", "tlbDetails", "tlbCommit", "tlbReports"};
    for (int tab = kActivityTab; tab <= kEventReportsTab; ++tab) {
        QWidget* page = tabEvents_->page(tab);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(2, 2, 2, 2);
        pageLayout->setSpacing(2);
        auto* bar = new KeyedToolBar(page);
        bar->setObjectName(QLatin1String(kToolbarNames[tab]));
        toolbars_[tab] = bar;
        pageLayout->addWidget(bar);
        connect(bar, &KeyedToolBar::buttonClick, this,
                [this, tab](const QString& key) { RunGuarded([&] { RunButton(WorkActivityTab(tab), key); }); });
    }
    for (const WorkActivityButton& b : WorkActivityButtons())
        toolbars_[b.tab]->addButton(
            {QLatin1String(b.key), QLatin1String(b.caption), QLatin1String(b.toolTip), b.twoState});

    // The activity list and its status bar.
    QWidget* listPage = tabEvents_->page(kActivityTab);
    flxList_ = new DataGrid(listPage);
    flxList_->setObjectName(QStringLiteral("flxList"));
    flxList_->setSelectionMode(DataGrid::SelectionMode::ListBox);
    flxList_->setRows(1);
    flxList_->setFixedRows(1);
    flxList_->setFixedCols(0);
    listPage->layout()->addWidget(flxList_);
    static_cast<QVBoxLayout*>(listPage->layout())->setStretchFactor(flxList_, 1);
    connect(flxList_, &DataGrid::selChange, this, [this] { RunGuarded([this] { ActivityListSelection(); }); });
    connect(flxList_, &DataGrid::dblClick, this, [this] { Action(QStringLiteral("edit_event")); });
    sbList_ = new KeyedStatusBar(listPage);
    sbList_->setObjectName(QStringLiteral("sbList"));
    for (const char* panel : {"filter", "owner", "status", "rows"})
        sbList_->addPanel(QLatin1String(panel), QLatin1String(panel) == QLatin1String("filter") ? 1 : 0);
    listPage->layout()->addWidget(sbList_);

    buildDetails(tabEvents_->page(kEventDetailsTab));
    buildCommitGrid();
    buildCancelPanel();

    // The Reports tab: the links of the screen's key, filled only on demand.
    auto* reportsPage = new QWidget(tabEvents_->page(kEventReportsTab));
    reportsPage->setObjectName(QStringLiteral("reportsPage"));
    tabEvents_->page(kEventReportsTab)->layout()->addWidget(reportsPage);
    static_cast<QVBoxLayout*>(tabEvents_->page(kEventReportsTab)->layout())->setStretchFactor(reportsPage, 1);
    reports_ = new LinkedReportsTab(kReportScreenKey, reportsPage, toolbars_[kEventReportsTab], this);
    reports_->sendCommand = [this](const QString& key) { Action(key); };

    connect(
        tabEvents_, &TabStrip::beforeClick, this,
        [this](int oldTab, int newTab, bool& cancel) { RunGuarded([&] { tabBeforeClick(oldTab, newTab, cancel); }); },
        Qt::DirectConnection);
}

void frmProcessWorkOrderData::buildCommitGrid() {
    QWidget* page = tabEvents_->page(kCommitTab);
    flxCommit_ = new DataGrid(page);
    flxCommit_->setObjectName(QStringLiteral("flxCommit"));
    flxCommit_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    flxCommit_->setRows(1);
    flxCommit_->setFixedRows(1);
    page->layout()->addWidget(flxCommit_);
    static_cast<QVBoxLayout*>(page->layout())->setStretchFactor(flxCommit_, 1);
    // Only the tick can be changed; connected directly so that the refusal
    // is read back.
    connect(
        flxCommit_, &DataGrid::beforeEdit, this, [](int, int col, bool& cancel) { cancel = col != kCommitTickCol; },
        Qt::DirectConnection);
    connect(flxCommit_, &DataGrid::afterEdit, this, [this](int row, int col) {
        if (col == kCommitTickCol && !settingTick_)
            RunGuarded([&] { CommitTickChanged(row); });
    });
    sbCommit_ = new KeyedStatusBar(page);
    sbCommit_->setObjectName(QStringLiteral("sbCommit"));
    for (const char* panel : {"filter", "owner", "rows"})
        sbCommit_->addPanel(QLatin1String(panel), QLatin1String(panel) == QLatin1String("filter") ? 1 : 0);
    page->layout()->addWidget(sbCommit_);
}

void frmProcessWorkOrderData::buildDetails(QWidget* page) {
    tabDetails_ = new TabStrip(page);
    tabDetails_->setObjectName(QStringLiteral("tabDetails"));
    tabDetails_->setCaptions(QStringLiteral("     General     |Parts / Location"));
    page->layout()->addWidget(tabDetails_);
    static_cast<QVBoxLayout*>(page->layout())->setStretchFactor(tabDetails_, 1);
    buildGeneralTab(tabDetails_->page(0));
    buildPartsTab(tabDetails_->page(1));
}

void frmProcessWorkOrderData::buildGeneralTab(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    auto add = [this](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        fields_.insert(QLatin1String(name), w);
        return w;
    };
    auto label = [&](const char* name, const char* caption) {
        return add(new QLabel(QLatin1String(caption), page), name);
    };
    auto search = [&](const char* name, const char* tip) {
        auto* b = static_cast<QPushButton*>(add(new QPushButton(QStringLiteral("..."), page), name));
        b->setFixedWidth(28);
        b->setToolTip(QLatin1String(tip));
        return b;
    };
    auto withButton = [](QWidget* field, QWidget* button) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(field, 1);
        row->addWidget(button);
        return row;
    };

    // Left: the work order, the equipment and the work done; right: the
    // code pairs.
    int r = 0;
    grid->addWidget(label("lblWorkOrderNo", "Work Order No:"), r, 0);
    grid->addLayout(withButton(txtWorkOrderNo_ = static_cast<FieldEdit*>(add(new FieldEdit(page), "txtWorkOrderNo")),
                               search("cmdSrchWorkOrder", "Find a work order")),
                    r++, 1);
    grid->addWidget(label("lblEquipmentID", "Equipment ID:"), r, 0);
    grid->addLayout(withButton(txtEquipmentID_ = static_cast<FieldEdit*>(add(new FieldEdit(page), "txtEquipmentID")),
                               search("icmdSrchEquipment", "Find equipment")),
                    r++, 1);
    lblEquipmentInformation_ =
        static_cast<QLabel*>(label("lblEquipmentInformation", "Unknown or Unspecified Equipment"));
    grid->addWidget(lblEquipmentInformation_, r++, 0, 1, 2);
    grid->addWidget(label("lblWorkDate", "Work Date:"), r, 0);
    txtWorkDate_ = static_cast<DateEdit*>(add(new DateEdit(DateEdit::Format::Year2, page), "txtWorkDate"));
    grid->addWidget(txtWorkDate_, r++, 1);
    grid->addWidget(label("lblTimeOnSite", "Time On Site:"), r, 0);
    txtTimeOnSite_ = static_cast<TimePicker*>(add(new TimePicker(page), "txtTimeOnSite"));
    grid->addWidget(txtTimeOnSite_, r++, 1);
    grid->addWidget(label("lblWorkTime", "Work Time:"), r, 0);
    auto* time = new QHBoxLayout;
    time->setSpacing(4);
    txtWorktime_ = static_cast<NumberEdit*>(add(new NumberEdit(NumberEdit::Kind::Whole32, page), "txtWorktime"));
    time->addWidget(txtWorktime_);
    time->addWidget(label("lblHours", "hrs."));
    txtWorkTimeMin_ = static_cast<NumberEdit*>(add(new NumberEdit(NumberEdit::Kind::Whole32, page), "txtWorkTimeMin"));
    time->addWidget(txtWorkTimeMin_);
    time->addWidget(label("lblMinutes", "min."));
    time->addStretch(1);
    grid->addLayout(time, r++, 1);
    lblWorkOrderDateTime_ = static_cast<QLabel*>(label("lblWorkOrderDateTime", "Date Created:  "));
    grid->addWidget(lblWorkOrderDateTime_, r++, 0, 1, 2);
    lblWorkOrderRequestor_ = static_cast<QLabel*>(label("lblWorkOrderRequestor", "Requested By:  "));
    grid->addWidget(lblWorkOrderRequestor_, r++, 0, 1, 2);
    auto* checks = new QHBoxLayout;
    for (auto [name, caption] : {std::pair{"chkComplete", "Complete"},
                                 std::pair{"chkChargeable", "Charge To CostCenter"}, std::pair{"chkValid", "Valid"}})
        checks->addWidget(add(new QCheckBox(QLatin1String(caption), page), name));
    checks->addStretch(1);
    grid->addLayout(checks, r++, 0, 1, 2);
    chkComplete_ = static_cast<QCheckBox*>(fields_.value(QStringLiteral("chkComplete")));
    chkChargeable_ = static_cast<QCheckBox*>(fields_.value(QStringLiteral("chkChargeable")));
    chkValid_ = static_cast<QCheckBox*>(fields_.value(QStringLiteral("chkValid")));
    const int leftEnd = r;

    r = 0;
    for (const WorkActivityCodePair& p : WorkActivityCodePairs()) {
        grid->addWidget(label(p.label, p.caption), r, 2);
        auto* code = static_cast<QLineEdit*>(add(new FieldEdit(page), p.code));
        code->setMaximumWidth(90);
        grid->addWidget(code, r, 3);
        auto* combo = static_cast<CodeCombo*>(add(new CodeCombo(page), p.combo));
        grid->addWidget(combo, r++, 4);
    }
    r = std::max(r, leftEnd);

    // The problem text, with the cancel panel of the validation over it.
    grid->addWidget(label("lblProblem", "Problem:"), r++, 0, 1, 5);
    txtProblem_ = static_cast<QPlainTextEdit*>(add(new QPlainTextEdit(page), "txtProblem"));
    txtProblem_->setReadOnly(true);
    grid->addWidget(txtProblem_, r++, 0, 1, 5);
    grid->addWidget(label("lblAction", "Action Taken:"), r++, 0, 1, 5);
    txtAction_ = static_cast<QPlainTextEdit*>(add(new QPlainTextEdit(page), "txtAction"));
    grid->addWidget(txtAction_, r++, 0, 1, 5);
    grid->addWidget(label("lblComments", "Comments:"), r++, 0, 1, 5);
    txtComments_ = static_cast<QPlainTextEdit*>(add(new QPlainTextEdit(page), "txtComments"));
    grid->addWidget(txtComments_, r++, 0, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
}

void frmProcessWorkOrderData::buildCancelPanel() {
    // Validate All runs with the tab strip disabled and whichever tab in
    // front: the panel belongs to the window and lies over the strip.
    pnlValidateAll_ = new QLabel(kCancelText, this);
    pnlValidateAll_->setObjectName(QStringLiteral("pnlValidateAll"));
    pnlValidateAll_->setWordWrap(true);
    pnlValidateAll_->setAlignment(Qt::AlignCenter);
    pnlValidateAll_->setFrameShape(QFrame::Panel);
    pnlValidateAll_->setFrameShadow(QFrame::Raised);
    pnlValidateAll_->setLineWidth(2);
    pnlValidateAll_->setAutoFillBackground(true);
    pnlValidateAll_->setCursor(Qt::PointingHandCursor);
    QFont font = pnlValidateAll_->font();
    font.setBold(true);
    pnlValidateAll_->setFont(font);
    pnlValidateAll_->hide();
    pnlValidateAll_->installEventFilter(this);
}

void frmProcessWorkOrderData::placeCancelPanel() {
    const QRect area = tabEvents_->geometry();
    const int width = std::min(area.width() - 40, 460);
    const int height = 90;
    pnlValidateAll_->setGeometry(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2,
                                 std::max(width, 120), height);
    pnlValidateAll_->raise();
}

void frmProcessWorkOrderData::buildPartsTab(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    auto add = [this](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        fields_.insert(QLatin1String(name), w);
        return w;
    };
    int r = 0;
    grid->addWidget(add(new QLabel(QStringLiteral("Other Location Information:"), page), "lblPhyslocation"), r, 0);
    txtPhyslocation_ = static_cast<FieldEdit*>(add(new FieldEdit(page), "txtPhyslocation"));
    grid->addWidget(txtPhyslocation_, r++, 1, 1, 3);
    const char* const places[][2] = {{"txtBuildingID", "Building:"}, {"txtFloorID", "Floor:"}, {"txtRoomID", "Room:"}};
    for (const auto& [name, caption] : places) {
        grid->addWidget(new QLabel(QLatin1String(caption), page), r, 0);
        grid->addWidget(add(new FieldEdit(page), name), r++, 1);
    }
    txtBuildingID_ = static_cast<FieldEdit*>(fields_.value(QStringLiteral("txtBuildingID")));
    txtFloorID_ = static_cast<FieldEdit*>(fields_.value(QStringLiteral("txtFloorID")));
    txtRoomID_ = static_cast<FieldEdit*>(fields_.value(QStringLiteral("txtRoomID")));
    grid->addWidget(add(new QLabel(QStringLiteral("Handheld Input:"), page), "lblInputString"), r, 0);
    txtInputString_ = static_cast<FieldEdit*>(add(new FieldEdit(page), "txtInputString"));
    txtInputString_->setReadOnly(true);
    grid->addWidget(txtInputString_, r++, 1, 1, 3);

    flxParts_ = new DataGrid(page);
    flxParts_->setObjectName(QStringLiteral("flxParts"));
    flxParts_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    grid->addWidget(flxParts_, r, 0, 1, 3);
    auto* buttons = new QVBoxLayout;
    for (auto [name, caption] : {std::pair{"cmdAddPart", "Add Part"}, std::pair{"cmdEditPart", "Edit Part"},
                                 std::pair{"cmdDeletePart", "Delete Part"}}) {
        QWidget* b = add(new QPushButton(QLatin1String(caption), page), name);
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, r++, 3);
    grid->setRowStretch(r - 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Signature:"), page), r, 0);
    imgSig_ = new QLabel(page);
    imgSig_->setObjectName(QStringLiteral("imgSig"));
    imgSig_->setMinimumSize(240, 80);
    imgSig_->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(imgSig_, r++, 1, 1, 3);
    grid->setColumnStretch(2, 1);
}

// ---- lifecycle ----

void frmProcessWorkOrderData::Form_Load() {
    // A step that fails is logged and the next one runs.
    auto step = [this](const char* what, const std::function<void()>& run) {
        try {
            run();
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("%1 %2: %3").arg(objectName(), QLatin1String(what), ErrorText(e)));
        }
    };
    step("state", [this] {
        recordChanged_ = false;
        mode_ = kEventNone;
    });
    step("size", [this] { RestoreWindowSize(this, kSizeSection); });
    step("toolbar images", [this] {
        for (KeyedToolBar* bar : toolbars_)
            bar->attachImages(imgMain());
    });
    step("combos", [this] { FillLookupCombos(); });
    step("hidden codes", [this] { ApplyHiddenCodes(); });
    step("activity filter", [this] { ShowActivityFilterCaption(); });
    step("activity list", [this] { FillActivityList(); });
    step("commit grid", [this] { SetupCommitGrid(); });
    step("commit filter", [this] { ShowCommitFilterCaption(); });
    step("parts grid", [this] { SetupPartsGrid(); });
    step("reports grid", [this] { reports_->SetupReportGrid(); });
    step("time on site", [this] { ReadTimeOnSiteSettings(); });
    step("caption", [this] { setWindowTitle(kCaption); });
    step("icon", [this] { setOwnIcon(ImageList1().icon(QStringLiteral("processworkorderdata"))); });
    // The controls start as the no-record mode has them, not at the
    // timer's first tick.
    step("controls", [this] { tmrEvent_->applyNow(); });
}

bool frmProcessWorkOrderData::Form_QueryUnload() {
    if (busy_ || commandRunning_)
        return false;
    return ConfirmDiscardChanges() == MsgResult::Yes;
}

void frmProcessWorkOrderData::Form_Unload() {
    tmrEvent_->stop();
    StoreWindowSize(this, kSizeSection);
}

void frmProcessWorkOrderData::Form_Activate() { ActivateWindowTab(kCaption); }

void frmProcessWorkOrderData::FillLookupCombos() {
    for (const WorkActivityCodePair& p : WorkActivityCodePairs())
        FillLookupCombo(p.lookupType, *static_cast<CodeCombo*>(fields_.value(QLatin1String(p.combo))));
}

void frmProcessWorkOrderData::ApplyHiddenCodes() {
    for (const WorkActivityCodePair& p : WorkActivityCodePairs()) {
        if (!p.hideOption)
            continue;
        if (gFacade->GetSetting(QStringLiteral("Option"), QLatin1String(p.hideOption), QStringLiteral("0")) !=
            QLatin1String("1"))
            continue;
        for (const char* name : {p.code, p.combo, p.label})
            fields_.value(QLatin1String(name))->hide();
    }
}

void frmProcessWorkOrderData::ReadTimeOnSiteSettings() {
    const QString type = QStringLiteral("PROCESS WORK ORDER FORM");
    useDefaultTimeOnSite_ = gFacade->GetSetting(type, QStringLiteral("Use Default TimeOnSite"), QStringLiteral("1"));
    defaultTimeOnSite_ = gFacade->GetSetting(type, QStringLiteral("Default TimeOnSite"), QStringLiteral("11:59:00 PM"));
}

void frmProcessWorkOrderData::resizeEvent(QResizeEvent* event) {
    ChildForm::resizeEvent(event);
    if (pnlValidateAll_->isVisible())
        placeCancelPanel();
    ClearComboSelections();
}

bool frmProcessWorkOrderData::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlValidateAll_ && event->type() == QEvent::MouseButtonPress)
        cancelValidateAll_ = true;
    if (watched == pnlValidateAll_ && event->type() == QEvent::Show)
        placeCancelPanel();
    // Only the database's check sets Valid: the user's clicks and keys go
    // nowhere.
    if (watched == chkValid_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            break;
        }
    }
    if (watched != pnlValidateAll_)
        detailFieldEvent(watched, event);
    return ChildForm::eventFilter(watched, event);
}

// ---- state ----

MsgResult frmProcessWorkOrderData::ConfirmDiscardChanges() {
    if (!recordChanged_)
        return MsgResult::Yes;
    return MsgBox(QStringLiteral("The current data has been modified.  ") +
                      QStringLiteral("Do you wish to continue without ") + QStringLiteral("saving your changes?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No);
}

void frmProcessWorkOrderData::resetDetail() {
    ClearEventDetails();
    shownEventId_ = -1;
    currentEvent_ = std::make_unique<clsEvent>();
    mode_ = kEventNone;
    recordChanged_ = false;
    letEventsRun();
}

// ---- the dispatcher ----

std::optional<KeyPreview::Key> frmProcessWorkOrderData::resolveKey(int key) {
    const int tab = tabEvents_->tab();
    if (tab < kActivityTab || tab > kEventReportsTab)
        return std::nullopt;
    for (const WorkActivityKey& k : WorkActivityKeys()) {
        if (k.key != key)
            continue;
        const WorkActivityKeyAction& a = k.onTab[tab];
        if (!a.command)
            return std::nullopt;
        QToolButton* button = a.button ? toolbars_[tab]->button(QLatin1String(a.button)) : nullptr;
        const QString command = QLatin1String(a.command);
        const bool flips = command == QLatin1String("signature");
        return KeyPreview::Key{key, button,
                               [this, command, flips, tab] {
                                   // The key turns the two-state button over
                                   // as a click would.
                                   if (flips) {
                                       KeyedToolBar* bar = toolbars_[tab];
                                       bar->setValue(command, bar->value(command) ? 0 : 1);
                                   }
                                   Action(command);
                               },
                               a.always || !button};
    }
    return std::nullopt;
}

void frmProcessWorkOrderData::RunButton(WorkActivityTab tab, const QString& buttonKey) {
    QToolButton* b = toolbars_[tab]->button(buttonKey);
    if (!b || !b->isEnabled())
        return;
    for (const WorkActivityButton& entry : WorkActivityButtons())
        if (entry.tab == tab && buttonKey == QLatin1String(entry.key)) {
            Action(QLatin1String(entry.command));
            return;
        }
}

void frmProcessWorkOrderData::Action(const QString& commandKey) { dispatch(commandKey); }

void frmProcessWorkOrderData::dispatch(const QString& commandKey) {
    if (commandKey.isEmpty() || commandRunning_)
        return;
    QPointer<frmProcessWorkOrderData> alive(this);
    commandRunning_ = true;
    try {
        runCommand(commandKey);
    } catch (const std::exception& e) {
        if (alive) {
            // Nothing of a validation stays half-shown.
            tabEvents_->setEnabled(true);
            pnlValidateAll_->hide();
            busy_ = false;
        }
        showError(e);
    }
    if (alive)
        commandRunning_ = false;
}

void frmProcessWorkOrderData::runCommand(const QString& key) {
    auto is = [&key](const char* command) { return key == QLatin1String(command); };
    if (is("apply_event_filter")) {
        if (runFilter(kActivityListFilter)) {
            ShowActivityFilterCaption();
            FillActivityList();
        }
    } else if (is("refresh_event_list")) {
        FillActivityList();
    } else if (is("event_sort")) {
        if (runSort(1))
            FillActivityList();
    } else if (is("event_columns")) {
        if (runColumns(1))
            FillActivityList();
    } else if (is("excel")) {
        exportGrid(*flxList_);
    } else if (is("resize")) {
        resizeCommand();
    } else if (is("apply_commit_filter")) {
        if (runFilter(kCommitListFilter)) {
            ShowCommitFilterCaption();
            FillCommitList();
        }
    } else if (is("refresh_commit_list")) {
        FillCommitList();
    } else if (is("commit_sort")) {
        if (runSort(2))
            FillCommitList();
    } else if (is("commit_columns")) {
        if (runColumns(2))
            FillCommitList();
    } else if (is("signature")) {
        signatureCommand();
    } else if (is("new_event") || is("edit_event") || is("refresh_event") || is("delete_event") || is("save_event") ||
               is("validate") || is("validate_all") || is("recall") || is("take_ownership") || is("move_next") ||
               is("move_previous") || is("commit")) {
        runRecordCommand(key);
    } else {
        reports_->RunCommand(key);
    }
}

int frmProcessWorkOrderData::selectedActivityRow() const {
    if (flxList_->rows() < 2 || flxList_->selectedRows() != 1)
        return -1;
    const int row = flxList_->selectedRow(0);
    return row >= 1 ? row : -1;
}

QString frmProcessWorkOrderData::selectedEventId() const {
    const int row = selectedActivityRow();
    return row < 0 ? QString() : flxList_->textMatrix(row, kActivityIdCol);
}

void frmProcessWorkOrderData::runRecordCommand(const QString& key) {
    auto is = [&key](const char* command) { return key == QLatin1String(command); };
    const int tab = tabEvents_->tab();
    // The rule of edit and refresh: one selected row of a list with rows.
    auto oneSelected = [this]() -> bool {
        if (flxList_->rows() < 2)
            return false;
        const int selected = flxList_->selectedRows();
        if (selected == 1)
            return true;
        MsgBox(selected == 0 ? QStringLiteral("Select an Event to edit") : QStringLiteral("Select one Event at a time"),
               MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        return false;
    };
    if (is("new_event")) {
        StartNewEvent();
    } else if (is("edit_event") || is("refresh_event")) {
        if (oneSelected())
            OpenEvent(selectedEventId().toInt(), is("refresh_event"));
    } else if (is("delete_event")) {
        bool deleted = false;
        if (tab == kActivityTab) {
            if (selectedActivityRow() < 0)
                return;
            deleted = DeleteEvent(selectedEventId().toInt(), true);
        } else if (tab == kEventDetailsTab) {
            deleted = DeleteEvent(currentEvent_->EventID, false);
        } else {
            return;
        }
        if (deleted) {
            const int row = selectedActivityRow();
            if (row > 0)
                flxList_->removeItem(row);
            ActivityListSelection();
            resetDetail();
        }
    } else if (is("save_event")) {
        recordChanged_ = !SaveEvent();
    } else if (is("validate")) {
        if (mode_ != kEventEdit)
            return;
        recordChanged_ = true;
        if (SaveEvent())
            ValidateEvent(currentEvent_->EventID, false, true);
    } else if (is("validate_all")) {
        // It asks about unsaved changes itself.
        ValidateAllEvents();
    } else if (is("recall")) {
        RecallEvents();
    } else if (is("take_ownership")) {
        if (tab == kActivityTab) {
            const int row = selectedActivityRow();
            if (row < 0 || !TakeEventOwnership(flxList_->textMatrix(row, kActivityIdCol).toInt()))
                return;
            resetDetail();
            const QString login = gFacade->getUserName();
            flxList_->setTextMatrix(row, kActivityOwnerCol, login);
            sbList_->setPanelText(QStringLiteral("owner"), login);
        } else if (tab == kEventDetailsTab && mode_ == kEventReadOnly) {
            if (TakeEventOwnership(currentEvent_->EventID)) {
                mode_ = kEventEdit;
                letEventsRun();
                UpdatePartButtons();
            } else {
                MsgBox(QStringLiteral("Unable to take ownership of record."), MsgButtons::Ok, MsgIcon::None,
                       kProgramTitle);
            }
        }
    } else if (is("move_next")) {
        MoveToNextEvent();
    } else if (is("move_previous")) {
        MoveToPreviousEvent();
    } else if (is("commit")) {
        if (CommitTickedEvents()) {
            FillCommitList();
            runCommand(QStringLiteral("refresh_event_list"));
        }
    }
}

bool frmProcessWorkOrderData::runFilter(int list) { return editFilter && editFilter(list); }
bool frmProcessWorkOrderData::runSort(int screen) { return chooseSortOrder && chooseSortOrder(screen); }
bool frmProcessWorkOrderData::runColumns(int screen) { return chooseColumns && chooseColumns(screen); }

void frmProcessWorkOrderData::resizeCommand() {
    if (MsgBox(QStringLiteral("Do you want to resize the columns to a default size?"), MsgButtons::YesNo,
               MsgIcon::Question, QStringLiteral("Resize Columns?"), MsgResult::No) != MsgResult::Yes)
        return;
    for (int c = 0; c < flxList_->cols(); ++c)
        flxList_->setColWidth(c, 1000);
}

void frmProcessWorkOrderData::signatureCommand() {
    KeyedToolBar* bar = toolbars_[kEventDetailsTab];
    const QString key = QStringLiteral("signature");
    if (bar->value(key)) {
        bar->setButtonImage(key, imgMain().icon(QStringLiteral("hide_signature")));
        bar->setButtonToolTip(key, QStringLiteral("Hide Signature"));
        if (mode_ == kEventEdit || mode_ == kEventReadOnly)
            ShowEventSignature(currentEvent_->EventID);
    } else {
        bar->setButtonImage(key, imgMain().icon(QStringLiteral("signature")));
        bar->setButtonToolTip(key, QStringLiteral("Show Signature"));
        imgSig_->clear();
    }
}

// ---- tabs ----

void frmProcessWorkOrderData::tabBeforeClick(int oldTab, int newTab, bool& cancel) {
    QScopedValueRollback switching(switchingTab_, true);
    if (oldTab == kEventDetailsTab && newTab != kEventDetailsTab && recordChanged_ && !loadingRecord_) {
        MsgBox(QStringLiteral("Please save or discard changes before continuing."), MsgButtons::Ok,
               MsgIcon::Information, QStringLiteral("Save Changes"));
        cancel = true;
        return;
    }
    if (newTab == kEventDetailsTab && oldTab == kActivityTab) {
        if (flxList_->rows() < 2) {
            cancel = true;
            return;
        }
        const int selected = flxList_->selectedRows();
        if (selected == 0) {
            MsgBox(QStringLiteral("Select an Event to edit"), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
            cancel = true;
        } else if (selected > 1) {
            MsgBox(QStringLiteral("Select one Event at a time"), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
            cancel = true;
        } else {
            OpenEvent(selectedEventId().toInt(), false);
        }
        return;
    }
    if (newTab == kCommitTab) {
        if (ConfirmDiscardChanges() != MsgResult::Yes) {
            cancel = true;
            return;
        }
        resetDetail();
        FillCommitList();
        letEventsRun();
    }
}

// ---- the lists ----

void frmProcessWorkOrderData::ShowActivityFilterCaption() {
    sbList_->setPanelText(QStringLiteral("filter"), EventFilterCaption(kActivityListFilter));
}

void frmProcessWorkOrderData::ShowCommitFilterCaption() {
    sbCommit_->setPanelText(QStringLiteral("filter"), EventFilterCaption(kCommitListFilter));
}

QString frmProcessWorkOrderData::listColumns(const QString& section) const {
    QString columns = ReadIni(section, kColumnsKey, gUserIni);
    if (columns.isEmpty()) {
        WriteIni(section, kColumnsKey, kDefaultColumns, gUserIni);
        WriteIni(section, kColumnNamesKey, kDefaultColumnNames, gUserIni);
        columns = kDefaultColumns;
    }
    return ColumnListOf(columns);
}

void frmProcessWorkOrderData::SetupActivityGrid() {
    FormatListGrid(*flxList_, kActivityHeader, 0, false, ReadIni(kActivityLayout, kColumnNamesKey, gUserIni),
                   ReadIni(kActivityLayout, kFrozenColumnsKey, gUserIni));
}

void frmProcessWorkOrderData::SetupCommitGrid() {
    FormatListGrid(*flxCommit_, kCommitHeader, 1, false, ReadIni(kCommitLayout, kColumnNamesKey, gUserIni),
                   ReadIni(kCommitLayout, kFrozenColumnsKey, gUserIni));
    flxCommit_->setColDataType(kCommitTickCol, DataGrid::DataType::Boolean);
    flxCommit_->setColAlignment(kCommitTickCol, DataGrid::Align::Center);
    flxCommit_->setEditable(true);
}

void frmProcessWorkOrderData::FillActivityList() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    // The user let the changes go: the tab may be left now.
    recordChanged_ = false;
    try {
        shownEventId_ = -1;
        const EventListFilter filter = ReadEventListFilter(kActivityListFilter);
        const QString sortOrder = ReadIni(kActivityLayout, kSortOrderKey, gUserIni);
        const QString select = listColumns(kActivityLayout);
        if (tabEvents_->tab() != kActivityTab)
            tabEvents_->setTab(kActivityTab);
        SetupActivityGrid();
        resetDetail();
        WaitCursor busy;
        letEventsRun();
        const QString owner = filter.allUsers ? QString() : gFacade->getUserName();
        const TextCollection rows = gFacade->getEventList2(filter.workOrder, filter.employeeNo, filter.completeDate,
                                                           QStringLiteral("I"), owner, true, sortOrder, select);
        applyColumnTypes(*flxList_, select, int(kActivityHeader.count(QLatin1Char('|'))) + 1);
        if (rows.Count() > 0) {
            flxList_->addItems(rows);
            flxList_->autoSize(0, flxList_->cols() - 1, kListFitTwips);
        }
        sbList_->setPanelText(QStringLiteral("rows"),
                              QString::number(flxList_->rows() - 1) + QStringLiteral(" records"));
        if (flxList_->rows() >= 2)
            flxList_->setRow(1);
        ActivityListSelection();
        busy.release();
        letEventsRun();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmProcessWorkOrderData::applyColumnTypes(DataGrid& grid, const QString& select, int firstCol) {
    // Both lists read the same catalogue (screens 1 and 2).
    if (!columnTypes_)
        columnTypes_ = ReadListColumnTypes(ListScreenTable(1));
    grid.setColumnTypes(ChosenColumnTypes(*columnTypes_, select), firstCol);
}

void frmProcessWorkOrderData::FillCommitList() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    recordChanged_ = false;
    try {
        shownEventId_ = -1;
        const EventListFilter filter = ReadEventListFilter(kCommitListFilter);
        const QString sortOrder = ReadIni(kCommitLayout, kSortOrderKey, gUserIni);
        const QString select = listColumns(kCommitLayout);
        // While the user is choosing the tab, the strip brings it forward.
        if (!switchingTab_ && tabEvents_->tab() != kCommitTab)
            tabEvents_->setTab(kCommitTab);
        SetupCommitGrid();
        resetDetail();
        WaitCursor busy;
        letEventsRun();
        const TextCollection rows =
            gFacade->getEventList2(filter.workOrder, filter.employeeNo, filter.completeDate, QStringLiteral("V"),
                                   gFacade->getUserName(), true, sortOrder, select);
        applyColumnTypes(*flxCommit_, select, int(kCommitHeader.count(QLatin1Char('|'))) + 1);
        if (rows.Count() > 0) {
            QScopedValueRollback quiet(settingTick_, true);
            for (const QString& row : rows)
                flxCommit_->addItem(QStringLiteral("1\t") + row);
            flxCommit_->autoSize(0, flxCommit_->cols() - 1, kListFitTwips);
        }
        sbCommit_->setPanelText(QStringLiteral("rows"),
                                QString::number(flxCommit_->rows() - 1) + QStringLiteral(" records"));
        busy.release();
        letEventsRun();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmProcessWorkOrderData::AddActivityListRow(const clsEvent& record) {
    const QHash<QString, QString> cells = ActivityListCells(record);
    QStringList row{QString::number(record.EventID), record.Status, record.LastUpdateUser, record.WorkReqNo};
    const QString names = ColumnListOf(ReadIni(kActivityLayout, kColumnsKey, gUserIni));
    if (!names.trimmed().isEmpty())
        for (const QString& name : names.split(QLatin1Char(',')))
            row << cells.value(name.trimmed().toUpper());
    flxList_->addItem(row.join(QLatin1Char('\t')), 1);
    flxList_->select(1, 0);
    if (!flxList_->rowIsVisible(1))
        flxList_->setTopRow(1);
    if (flxList_->cols() > 0)
        flxList_->autoSize(0, flxList_->cols() - 1, kListFitTwips);
}

void frmProcessWorkOrderData::SetupPartsGrid() {
    flxParts_->setCols(0);
    flxParts_->setRows(0);
    flxParts_->setFixedRows(1);
    flxParts_->setFixedCols(0);
    flxParts_->setFormatString(kPartsHeader);
    flxParts_->setRows(1);
    flxParts_->setColHidden(0, true);
    // The system's currency form: the pattern "($###,###,###.00)" would
    // show 0.40 as "($.40)", a positive amount in a negative's dress.
    flxParts_->setColFormat(4, kCurrencyFormat);
    flxParts_->setColFormat(5, kCurrencyFormat);
    flxParts_->setCellFontBold(0, 0, 0, flxParts_->cols() - 1, true);
    flxParts_->autoSize(0, flxParts_->cols() - 1, kListFitTwips);
}

void frmProcessWorkOrderData::FillPartsGrid(const clsEvent& record) {
    try {
        WaitCursor busy;
        letEventsRun();
        SetupPartsGrid();
        double total = 0;
        const TextCollection rows = gFacade->getPartsUsedListE(record.EventID, &total);
        flxParts_->addItems(rows);
        if (rows.Count() > 0)
            flxParts_->subtotal(5, kTotalBack, kTotalFore, true);
        flxParts_->autoSize(0, flxParts_->cols() - 1);
        UpdatePartButtons();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmProcessWorkOrderData::ActivityListSelection() {
    // An empty list (its last row deleted, or a fill without rows) offers
    // nothing and names no owner.
    const int selected = flxList_->rows() < 2 ? 0 : flxList_->selectedRows();
    const int row = selected == 1 ? flxList_->selectedRow(0) : -1;
    const ActivitySelection s = row < 1 ? ActivitySelectionOf(0, {}, {}, {}, {})
                                        : ActivitySelectionOf(1, flxList_->textMatrix(row, kActivityOwnerCol),
                                                              flxList_->textMatrix(row, kActivityStatusCol),
                                                              gFacade->getUserName(), EventAdministratorLogin());
    KeyedToolBar* bar = toolbars_[kActivityTab];
    const std::pair<const char*, bool> states[] = {
        {"edit", s.edit}, {"delete", s.remove}, {"take_ownership", s.takeOwnership}};
    for (const auto& [button, on] : states)
        bar->setButtonEnabled(QLatin1String(button), on);
    sbList_->setPanelText(QStringLiteral("owner"), s.owner);
    sbList_->setPanelText(QStringLiteral("status"), s.status);
}

void frmProcessWorkOrderData::CommitTickChanged(int row) {
    if (row < 1 || row >= flxCommit_->rows())
        return;
    WaitCursor busy;
    const QString id = flxCommit_->textMatrix(row, kCommitIdCol);
    const bool ticked = flxCommit_->cellChecked(row, kCommitTickCol);
    bool keep = false;
    if (!ticked) {
        keep = gFacade->RecallEventData(id);
    } else {
        clsEvent record;
        record.EventID = id.toInt();
        if (record.Load(true)) {
            record.Status = QStringLiteral("V");
            // A check the database refused leaves the record as it was:
            // only a check that ran and found it valid keeps the tick.
            keep = record.Check(true) && record.Status == QLatin1String("V");
        }
    }
    if (!keep) {
        QScopedValueRollback quiet(settingTick_, true);
        flxCommit_->setCellChecked(row, kCommitTickCol, !ticked);
    }
}

DataGrid* frmProcessWorkOrderData::flxReports() const { return reports_->flxReports(); }

} // namespace tandrel
