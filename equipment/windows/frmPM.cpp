#include "frmPM.h"

#include "modPMWindows.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modFormat.h"
#include "common/modIni.h"
#include "common/modPermission.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/modGrid.h"
#include "common/widgets/modWindows.h"
#include "equipment/clsClassCode.h"
#include "equipment/clsEquipment.h"
#include "reports/modReports.h"
#include "workorders/clsWorkRequest.h"
#include "workorders/windows/frmOpenWorkOrdersList.h"
#include "workorders/windows/frmSortOrder.h"

#include <exception>
#include <memory>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kGridFormat =
    QStringLiteral("^X |<Equipment    |<Description                                                       |^Freq.  "
                   "|<Due Date         |<Inst. No.|< Cost Center |<Est. Time |User Defined (1)         |User "
                   "Defined (2)|>PM Priority|<WorkOrder");
constexpr int kDueDateCol = 4;
constexpr int kWorkOrderCol = 11;

constexpr OleColor kNoWorkOrderColor = RgbColor(255, 255, 255);
constexpr OleColor kWorkOrderColor = kSysInactiveCaption;

const QString kMonths[] = {QStringLiteral("<All Months>"), QStringLiteral("January"), QStringLiteral("February"),
                           QStringLiteral("March"),        QStringLiteral("April"),   QStringLiteral("May"),
                           QStringLiteral("June"),         QStringLiteral("July"),    QStringLiteral("August"),
                           QStringLiteral("September"),    QStringLiteral("October"), QStringLiteral("November"),
                           QStringLiteral("December")};

void letEventsRun() { QCoreApplication::processEvents(); }

// The grid during a generation: the events run between the steps of every
// row, but the grid is drawn again only a few times a second, showing the
// row reached and the work orders made so far; drawing it at every step
// would cost more than the work order itself.
class RowProgress {
public:
    explicit RowProgress(DataGrid& grid) : grid_(grid) {
        grid_.setRedraw(false);
        shown_.start();
    }
    ~RowProgress() { grid_.setRedraw(true); }
    void show() {
        if (shown_.elapsed() < kEveryMs)
            return;
        grid_.setRedraw(true);
        letEventsRun();
        grid_.setRedraw(false);
        shown_.restart();
    }
    RowProgress(const RowProgress&) = delete;
    RowProgress& operator=(const RowProgress&) = delete;

private:
    static constexpr qint64 kEveryMs = 100;
    DataGrid& grid_;
    QElapsedTimer shown_;
};

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

CodeCombo* list(QWidget* parent, const char* name) {
    auto* combo = new CodeCombo(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setColumnSeparator(QString());
    return combo;
}

// A small box of a colour for the legend.
QLabel* swatch(QWidget* parent, const char* name, OleColor color) {
    auto* box = new QLabel(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSize(16, 16);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, OleColorToQColor(color, palette));
    box->setPalette(palette);
    box->setFrameShape(QFrame::Box);
    return box;
}

} // namespace

frmPM::frmPM() : ChildForm(kFormName) {
    setWindowTitle(kCaption);
    addWorkOrder = [](clsWorkRequest& record) { return record.Add(true, true, true); };
    showReport = ShowReportInViewer;

    cmbMonth_ = list(this, "cmbMonth");
    cboYear_ = list(this, "cboYear");
    cboClearYear_ = button(this, "cboClearYear", QStringLiteral("Clear"));
    cmbSelWorkGroup_ = new CodeCombo(this);
    cmbSelWorkGroup_->setObjectName(QStringLiteral("cmbSelWorkGroup"));
    cmdSelWorkGroupClear_ = button(this, "cmdSelWorkGroupClear", QStringLiteral("Clear"));
    chkShowAll_ = new QCheckBox(QStringLiteral("Show All"), this);
    chkShowAll_->setObjectName(QStringLiteral("chkShowAll"));
    for (CodeCombo* combo : {cmbMonth_, cboYear_})
        combo->setMinimumWidth(140);
    cmbSelWorkGroup_->setMinimumWidth(240);

    auto* choices = new QGridLayout;
    auto label = [this](const char* name, const QString& caption, QWidget* buddy) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        return l;
    };
    choices->addWidget(label("lblMonth", QStringLiteral("Month:"), cmbMonth_), 0, 0);
    choices->addWidget(cmbMonth_, 0, 1);
    choices->addWidget(label("lblYear", QStringLiteral("Year:"), cboYear_), 1, 0);
    choices->addWidget(cboYear_, 1, 1);
    choices->addWidget(cboClearYear_, 1, 2);
    lblSelWorkGroup_ = label("lblSelWorkGroup", QStringLiteral("Work Group:"), cmbSelWorkGroup_);
    choices->addWidget(lblSelWorkGroup_, 2, 0);
    choices->addWidget(cmbSelWorkGroup_, 2, 1);
    choices->addWidget(cmdSelWorkGroupClear_, 2, 2);
    choices->addWidget(chkShowAll_, 3, 1);

    lblPMCount_ = new QLabel(this);
    lblPMCount_->setObjectName(QStringLiteral("lblPMCount"));
    lblEstTime_ = new QLabel(this);
    lblEstTime_->setObjectName(QStringLiteral("lblEstTime"));
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSize(font().pointSize() + 1);
    for (QLabel* l : {lblPMCount_, lblEstTime_}) {
        l->setFont(courier);
        l->setMinimumWidth(QFontMetrics(courier).horizontalAdvance(QStringLiteral("Est. Time: 99,999.99 Hrs.")));
    }
    auto* legend = new QGridLayout;
    legend->addWidget(swatch(this, "shpWorkOrder", kWorkOrderColor), 0, 0);
    legend->addWidget(label("lblWorkOrder", QStringLiteral("Work Order"), nullptr), 0, 1);
    legend->addWidget(swatch(this, "shpNoWorkOrder", kNoWorkOrderColor), 1, 0);
    legend->addWidget(label("lblNoWorkOrder", QStringLiteral("No Work Order"), nullptr), 1, 1);
    legend->setColumnStretch(1, 1);
    auto* counts = new QVBoxLayout;
    counts->addWidget(lblPMCount_);
    counts->addWidget(lblEstTime_);
    counts->addSpacing(8);
    counts->addLayout(legend);
    counts->addStretch();

    cmdSearch_ = button(this, "cmdSearch", QStringLiteral("Search"));
    cmdSortOrder_ = button(this, "cmdSortOrder", QStringLiteral("Sort"));
    auto* searchButtons = new QVBoxLayout;
    searchButtons->addWidget(cmdSearch_);
    searchButtons->addWidget(cmdSortOrder_);
    searchButtons->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(choices);
    top->addSpacing(24);
    top->addLayout(counts);
    top->addStretch();
    top->addLayout(searchButtons);

    vsfPMsDue_ = new DataGrid(this);
    vsfPMsDue_->setObjectName(QStringLiteral("vsfPMsDue"));
    vsfPMsDue_->setRowStateColors({{kWithoutWorkOrder, kNoWorkOrderColor}, {kWithWorkOrder, kWorkOrderColor}}, 1);

    cmdDelete_ = button(this, "cmdDelete", QStringLiteral("&Delete"));
    cmdGenerate_ = button(this, "cmdGenerate", QStringLiteral("&Generate"));
    cmdPrint_ = button(this, "cmdPrint", QStringLiteral("Past Due &Report"));
    cmdUpdatePastDue_ = button(this, "cmdUpdatePastDue", QStringLiteral("&Update Sched."));
    cmdView_ = button(this, "cmdView", QStringLiteral("&View"));
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {cmdDelete_, cmdGenerate_, cmdPrint_, cmdUpdatePastDue_, cmdView_})
        commands->addWidget(b);
    commands->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(vsfPMsDue_, 1);
    layout->addLayout(commands);

    // Over the middle of the grid, outside the layout.
    cmdCancelPM_ = button(this, "cmdCancelPM",
                          QStringLiteral("PM's are being generated.  Please click here to cancel the generation of "
                                         "additional PM's."));
    cmdCancelPM_->hide();

    cmdSearch_->setToolTip(QStringLiteral("List the PMs due in the chosen month and year"));
    cmdSortOrder_->setToolTip(QStringLiteral("Choose the order of the list"));
    cmdGenerate_->setToolTip(QStringLiteral("Make a work order for every listed PM that has none"));
    cmdDelete_->setToolTip(QStringLiteral("Leave the selected PMs out of the list"));

    connect(cmdSearch_, &QPushButton::clicked, this, &frmPM::Search);
    connect(cmdSortOrder_, &QPushButton::clicked, this, &frmPM::SortOrder);
    connect(cmdGenerate_, &QPushButton::clicked, this, &frmPM::Generate);
    connect(cmdCancelPM_, &QPushButton::clicked, this, &frmPM::CancelPM);
    connect(cmdDelete_, &QPushButton::clicked, this, &frmPM::DeleteRows);
    connect(cmdPrint_, &QPushButton::clicked, this, &frmPM::PrintPastDue);
    connect(cmdView_, &QPushButton::clicked, this, &frmPM::View);
    connect(cmdUpdatePastDue_, &QPushButton::clicked, this, &frmPM::UpdatePastDue);
    connect(cboClearYear_, &QPushButton::clicked, this, [this] { cboYear_->setListIndex(-1); });
    connect(cmdSelWorkGroupClear_, &QPushButton::clicked, this, [this] { cmbSelWorkGroup_->setListIndex(-1); });
    connect(cmbMonth_, &CodeCombo::picked, this, &frmPM::MonthChosen);
    connect(cmbMonth_, &CodeCombo::changed, this, &frmPM::UpdateGenerateButton);
    connect(cmbSelWorkGroup_, &CodeCombo::dropDownOpening, this, [this] { FillWorkgroupCombo(*cmbSelWorkGroup_); });
    // A choice by the keys alone, without opening the list, finds it filled
    // too.
    cmbSelWorkGroup_->installEventFilter(this);
    connect(vsfPMsDue_, &DataGrid::click, this, &frmPM::MarkRow);
    connect(vsfPMsDue_, &DataGrid::dblClick, this, [this] {
        MarkRow();
        letEventsRun();
        ViewPMWorkOrder();
    });
    resize(1000, 600);
}

frmPM::~frmPM() = default;

void frmPM::Form_Load() {
    FormatPMGrid();
    FillMonthYearCombos();
    if (gFacade && gFacade->GetSetting(QStringLiteral("Option"), QStringLiteral("Hide Work Group"),
                                       QStringLiteral("0")) == QLatin1String("1")) {
        for (QWidget* w : std::initializer_list<QWidget*>{cmbSelWorkGroup_, cmdSelWorkGroupClear_, lblSelWorkGroup_})
            w->hide();
    }
    setOwnIcon(ImageList1().icon(QStringLiteral("pmschedule")));
}

bool frmPM::Form_QueryUnload() {
    if (!generating_)
        return true;
    // The row in progress is finished; the window closes afterwards.
    closeRequested_ = true;
    CancelPM();
    return false;
}

void frmPM::Form_Activate() { ActivateWindowTab(kCaption); }

bool frmPM::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmbSelWorkGroup_ && event->type() == QEvent::FocusIn)
        FillWorkgroupCombo(*cmbSelWorkGroup_);
    return ChildForm::eventFilter(watched, event);
}

bool frmPM::Allowed(const QPushButton* b) const {
    return HasPermission(objectName() + QLatin1Char('.') + b->objectName());
}

void frmPM::FormatPMGrid() {
    DataGrid& grid = *vsfPMsDue_;
    grid.setRows(1);
    grid.setFormatString(kGridFormat);
    grid.setColDataType(kDueDateCol, GridDataType::Date);
    grid.setColFormat(kDueDateCol, kSystemDateFormat);
    grid.setColHidden(kWorkOrderCol, true);
    grid.setSelectionMode(DataGrid::SelectionMode::ListBox);
}

void frmPM::FillMonthYearCombos() {
    cmbMonth_->clear();
    for (const QString& month : kMonths)
        cmbMonth_->addItem(month);
    cmbMonth_->setListIndex(0);
    MonthChosen();
    cboYear_->clear();
    const int year = QDate::currentDate().year();
    for (int y : {year - 1, year, year + 1})
        cboYear_->addItem(QString::number(y));
    cboYear_->setListIndex(-1);
}

void frmPM::UpdateGenerateButton() {
    const int month = cmbMonth_->listIndex();
    cmdGenerate_->setEnabled(month >= 1 && month <= 12 && !generating_);
}

void frmPM::MonthChosen() {
    if (generating_)
        return;
    UpdateGenerateButton();
    FormatPMGrid();
    rememberedRow_ = -1;
    lblPMCount_->setText(QStringLiteral("PM Count:  0"));
    lblEstTime_->setText(QStringLiteral("Est. Time: 0 Hrs."));
}

void frmPM::ShowCount() { lblPMCount_->setText(QStringLiteral("PM Count:  ") + QString::number(pmCount_)); }

void frmPM::Search() {
    if (generating_ || !Allowed(cmdSearch_))
        return;
    LoadPMsDue();
}

void frmPM::SearchUnderItsPermission() {
    if (Allowed(cmdSearch_))
        LoadPMsDue();
}

void frmPM::LoadPMsDue() {
    WaitCursor busy;
    const int month = cmbMonth_->listIndex();
    const QString monthIndex = month >= 1 && month <= 12 ? QString::number(month) : QString();
    const QString workGroup = GetComboCode(*cmbSelWorkGroup_);
    FormatPMGrid();
    rememberedRow_ = -1;
    QString sortOrder = ReadIni(QStringLiteral("Sort Order"), QStringLiteral("PM"), gUserIni);
    if (sortOrder.isEmpty())
        sortOrder = QStringLiteral("Equipment,ascending");
    const QString year = cboYear_->listIndex() < 0 ? QString() : cboYear_->list(cboYear_->listIndex());
    double minutes = 0;
    pmCount_ = 0;
    const TextCollection rows = gFacade ? gFacade->getPMsDue(monthIndex, workGroup, chkShowAll_->isChecked(), sortOrder,
                                                             year, true, &pmCount_, &minutes)
                                        : TextCollection();
    ShowCount();
    lblEstTime_->setText(QStringLiteral("Est. Time: ") +
                         FormatValue(QString::number(minutes / 60.0, 'f', 6), QStringLiteral("Standard")) +
                         QStringLiteral(" Hrs."));
    DataGrid& grid = *vsfPMsDue_;
    grid.setRedraw(false);
    std::vector<int> states;
    for (int i = 1; i <= rows.Count(); ++i) {
        grid.addItem(QStringLiteral(" \t") + rows.Item(i));
        const QString workOrder = grid.textMatrix(grid.rows() - 1, kWorkOrderCol).trimmed();
        states.push_back(workOrder == QLatin1String("0") ? kWithoutWorkOrder : kWithWorkOrder);
    }
    grid.setRowStates(1, states);
    grid.setRedraw(true);
}

void frmPM::MarkRow() {
    DataGrid& grid = *vsfPMsDue_;
    grid.setCol(0);
    if (rememberedRow_ >= grid.fixedRows() && rememberedRow_ < grid.rows())
        grid.setTextMatrix(rememberedRow_, 0, QStringLiteral(" "));
    const int row = grid.row();
    if (row < grid.fixedRows() || row >= grid.rows())
        return;
    grid.setTextMatrix(row, 0,
                       grid.textMatrix(row, 0) == QLatin1String("X") ? QStringLiteral(" ") : QStringLiteral("X"));
    rememberedRow_ = row;
}

// ---- generation ----

QString frmPM::WorkOrderDescription(const QString& equipmentId, const QString& equipmentDescription,
                                    const QString& instructionNo, const QString& dueDate, const QString& frequency,
                                    const QString& costCenterId, const QString& costCenterDescription) {
    return QStringLiteral("PM Work Order:  EIN = ") + equipmentId + QStringLiteral(": ") + QStringLiteral("Desc = ") +
           equipmentDescription + QStringLiteral(": ") + QStringLiteral("Inst No. = ") + instructionNo +
           QStringLiteral(": ") + QStringLiteral("Due Date = ") + dueDate + QStringLiteral(": Freq = ") + frequency +
           QStringLiteral(": ") + QStringLiteral("Cost Center = ") + costCenterId + QStringLiteral(" - ") +
           costCenterDescription;
}

void frmPM::SetGenerating(bool on) {
    generating_ = on;
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdSearch_, cmdSortOrder_, cmdDelete_, cmdUpdatePastDue_, cmbMonth_, cboYear_,
                                         cboClearYear_, cmbSelWorkGroup_, cmdSelWorkGroupClear_, chkShowAll_})
        w->setEnabled(!on);
    UpdateGenerateButton();
    if (on) {
        const QRect area = vsfPMsDue_->geometry();
        const QSize size = cmdCancelPM_->sizeHint().expandedTo(QSize(0, 48));
        cmdCancelPM_->setGeometry(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                                  size.width(), size.height());
        cmdCancelPM_->show();
        cmdCancelPM_->raise();
    } else {
        cmdCancelPM_->hide();
    }
}

void frmPM::Generate() {
    if (generating_ || !Allowed(cmdGenerate_))
        return;
    DataGrid& grid = *vsfPMsDue_;
    if (grid.rows() <= grid.fixedRows())
        return;
    cancelRequested_ = false;
    closeRequested_ = false;
    SetGenerating(true);
    {
        WaitCursor busy;
        try {
            RowProgress progress(grid);
            for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
                progress.show();
                letEventsRun();
                if (cancelRequested_)
                    break;
                if (grid.rowState(row) != kWithoutWorkOrder)
                    continue;
                GenerateRow(row);
            }
        } catch (const std::exception& e) {
            busy.release();
            MsgBox(QString::fromUtf8(e.what()));
        }
    }
    SetGenerating(false);
    if (closeRequested_) {
        // Closed while the run went on: it closes now that the run is over.
        QTimer::singleShot(0, this, [this] { CloseChildForm(this); });
        return;
    }
    // However the run ended, the list shows again what the database has,
    // so that no PM is offered again for a work order it already has.
    SearchUnderItsPermission();
}

bool frmPM::GenerateRow(int row) {
    DataGrid& grid = *vsfPMsDue_;
    grid.setRow(row);
    letEventsRun();
    auto equipment = std::make_unique<clsEquipment>();
    auto classCode = std::make_unique<clsClassCode>();
    auto workOrder = std::make_unique<clsWorkRequest>();
    letEventsRun();

    equipment->EquipmentID = grid.textMatrix(row, FindGridColumn(grid, QStringLiteral("Equipment")));
    equipment->Load(true);
    letEventsRun();

    const QString dueDate = grid.textMatrix(row, FindGridColumn(grid, QStringLiteral("Due Date")));
    const QString instructionNo = grid.textMatrix(row, FindGridColumn(grid, QStringLiteral("Inst. No.")));
    const QString frequency = grid.textMatrix(row, FindGridColumn(grid, QStringLiteral("Freq.")));
    letEventsRun();

    const clsCostCenter& costCenter = *equipment->CostCenter;
    const QString description =
        WorkOrderDescription(equipment->EquipmentID, equipment->Description, instructionNo, dueDate, frequency,
                             costCenter.CostCenterID, costCenter.Description);

    // A class code is read by its own code only: an item without one would
    // otherwise read every class code and take the last one's work group.
    QString workGroup;
    if (!equipment->ClassCodeID.trimmed().isEmpty()) {
        classCode->ClassCodeID = equipment->ClassCodeID;
        if (classCode->Load(false) && classCode->Found() &&
            classCode->ClassCodeID.compare(equipment->ClassCodeID, Qt::CaseInsensitive) == 0)
            workGroup = classCode->workgroupid;
    }

    workOrder->MajorlocID = gMajorLocID;
    workOrder->workgroupid = workGroup;
    workOrder->Status = QStringLiteral("O");
    workOrder->minorlocid = equipment->minorlocid;
    workOrder->EquipmentID = equipment->EquipmentID;
    workOrder->CostCenterID = costCenter.CostCenterID;
    workOrder->Location = equipment->PhysLocation;
    workOrder->requestorname = QStringLiteral("System");
    workOrder->AssignTo = equipment->AssignTo;
    workOrder->InstructionNo = instructionNo;
    workOrder->PMDueDate = dueDate;
    workOrder->Description = description;
    workOrder->PM = true;
    workOrder->WorkType = QStringLiteral("PM");
    workOrder->Printed = 0;
    const bool added = addWorkOrder && addWorkOrder(*workOrder);
    if (added) {
        // The row shows its work order at once: a run that stops after this
        // row never offers the PM again.
        grid.setTextMatrix(row, kWorkOrderCol, workOrder->WorkReqNo);
        grid.setRowState(row, kWithWorkOrder);
    }
    letEventsRun();
    return added;
}

void frmPM::CancelPM() {
    cancelRequested_ = true;
    cmdCancelPM_->hide();
}

// ---- the list ----

void frmPM::DeleteRows() {
    if (generating_)
        return;
    DataGrid& grid = *vsfPMsDue_;
    QList<int> selected;
    for (int i = 0; i < grid.selectedRows(); ++i) {
        const int row = grid.selectedRow(i);
        if (row >= grid.fixedRows() && row < grid.rows())
            selected.append(row);
    }
    if (selected.isEmpty()) {
        MsgBox(QStringLiteral("Select at least one row to delete."), MsgButtons::Ok, MsgIcon::Information,
               kProgramFileTitle);
        return;
    }
    if (MsgBox(QStringLiteral("Delete selected PM's from the list?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Confirm Delete")) != MsgResult::Yes)
        return;
    std::sort(selected.begin(), selected.end());
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        grid.removeItem(*it);
        --pmCount_;
    }
    ShowCount();
    rememberedRow_ = grid.row();
}

void frmPM::SortOrder() {
    if (generating_)
        return;
    frmSortOrder chooser(this);
    chooser.Display(1);
    if (chooser.RefreshList())
        SearchUnderItsPermission();
}

// ---- reports and the schedule ----

void frmPM::PrintPastDue() {
    if (!Allowed(cmdPrint_))
        return;
    const QString file =
        gFacade ? gFacade->getReportName(QStringLiteral("Equipment PM's Due"), QStringLiteral("pmsdue.rpt"))
                : QStringLiteral("pmsdue.rpt");
    if (!SyncReportFile(file, gReportsFolder))
        return;
    showReport(file, QStringLiteral("Equipment PM's Due"), QString(), true);
}

void frmPM::View() {
    if (!Allowed(cmdView_))
        return;
    ViewPMWorkOrder();
}

void frmPM::ViewPMWorkOrder() {
    const DataGrid& grid = *vsfPMsDue_;
    if (grid.rows() <= grid.fixedRows())
        return;
    try {
        WaitCursor busy;
        const int row = grid.row();
        if (row >= grid.fixedRows() && row < grid.rows())
            ShowPMWorkOrderReport(grid.textMatrix(row, FindGridColumn(grid, QStringLiteral("WorkOrder"))));
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    }
}

void frmPM::ShowPMWorkOrderReport(const QString& workReqNo) {
    const WorkOrderReport& report = WorkOrderReportOf(WorkOrderReportKind::PmForm);
    const QString file = gFacade ? gFacade->getReportName(report.name, QStringLiteral("PMWorkOrder2.rpt"))
                                 : QStringLiteral("PMWorkOrder2.rpt");
    if (!SyncReportFile(file, gReportsFolder))
        return;
    showReport(file, QStringLiteral("PM Work Order Report"),
               WorkOrderReportFormula(WorkOrderReportKind::PmForm, workReqNo.trimmed(), gMajorLocID), true);
}

void frmPM::UpdatePastDue() {
    if (!generating_ && Allowed(cmdUpdatePastDue_))
        RecalculatePMSchedule();
}

} // namespace tandrel
