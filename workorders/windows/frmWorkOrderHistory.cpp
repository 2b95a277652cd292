/*
 * Searches the work history by typed criteria, lists the hits and turns the selected one into a
 * summary report. Search checks permission and dates, reads the boxes once into a Criteria, fills
 * the visible grid and, when there are hits, loads the full history for the same Criteria into a
 * second, hidden grid. View and Print share one path that reads the selected row, asks
 * WorkOrderSummaryOf for a record selection and hands it to a replaceable report function. Export
 * runs no query: it writes what the hidden grid holds, so a search has to come first.
 */
#include "frmWorkOrderHistory.h"

#include "frmOpenWorkOrdersList.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modPermission.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modGridExport.h"
#include "common/widgets/modWindows.h"
#include "reports/engine/SelectionFormula.h"
#include "reports/modReports.h"

#include <exception>
#include <optional>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// The order of the headings fixes the column numbers used elsewhere: "Work Order No." is 0,
// "History ID" 5 and "EventID" 6, as in kColWorkReqNo, kColHistoryId and kColEventId. Moving a
// heading means changing those constants too.
const QString kListFormat =
    QStringLiteral("<Work Order No.  |<Complete Date     |<Cost Center       |<Equipment ID      |<Solution          "
                   "                                                 |History ID|<EventID");
// The column the export hides: the id of the work activity record.
constexpr int kExportHiddenCol = 6;

// Dates go to the database in one fixed form, whatever the desktop's locale:
// a day-first short date would otherwise be read month-first.
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

void showError(const std::exception& e) { MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle); }

} // namespace

// The trimmed number decides the case, so a number of blanks counts as none, and the site is used
// only when there is a number. With an empty number and the id " 57 " the formula is
// "{vWorkHistory.workhistoryid} = 57"; with the id "57a" it is empty, which the caller must take
// as nothing to show.
WorkOrderSummaryReport WorkOrderSummaryOf(const QString& workReqNo, const QString& workHistoryId, const QString& site) {
    const QString number = workReqNo.trimmed();
    if (number.isEmpty()) {
        // Work recorded without a work order is found by its history id
        // alone; the id is the database's whole number and is written as
        // one, so that no other text reaches the formula.
        bool ok = false;
        // Conversion fails, leaving ok false, for empty text, for stray characters and for a value
        // beyond 64 bits.
        const qint64 id = workHistoryId.trimmed().toLongLong(&ok);
        return {QStringLiteral("Work Order Summary Id"), QStringLiteral("Work Order Summary By Id.rpt"),
                ok ? QStringLiteral("{vWorkHistory.workhistoryid} = %1").arg(id) : QString(),
                QStringLiteral("Work Order Summary  {N/A} Report")};
    }
    // Both values go in through one arg call: a "%2" inside the work order number then stays as it
    // is, whereas two chained calls would put the site in its place.
    return {QStringLiteral("Work Order Summary"), QStringLiteral("Work Order Summary.rpt"),
            QStringLiteral("{vWorkHistory.workreqno} = %1 and {vWorkHistory.majorlocid} = %2")
                .arg(report::FormulaLiteral(number), report::FormulaLiteral(site)),
            QStringLiteral("Work Order Summary  {%1} Report").arg(number)};
}

// QDate shortens the day where the month needs it: 30 April 2023 gives 28 February 2023, while 15
// March gives 15 January.
QDate CompletedListStartDate(const QDate& today) { return today.addMonths(-2); }

frmWorkOrderHistory::frmWorkOrderHistory() : ChildForm(kFormName) {
    setWindowTitle(kCaption);

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto dateBox = [this](const char* name) {
        auto* d = new DateEdit(DateEdit::Format::Year4, this);
        d->setObjectName(QLatin1String(name));
        return d;
    };
    // The object name is more than a label: Allowed builds the permission key from it, so renaming
    // a button changes which permission is checked.
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };

    lblStartDate_ = label("lblStartDate", QStringLiteral("Start Date:"));
    txtStartDate_ = dateBox("txtStartDate");
    lblEndDate_ = label("lblEndDate", QStringLiteral("End Date:"));
    txtEndDate_ = dateBox("txtEndDate");
    lblEmployeeNo_ = label("lblEmployeeNo", QStringLiteral("Employee No:"));
    txtEmployeeNo_ = box("txtEmployeeNo");
    lblWorkReqNo_ = label("lblWorkReqNo", QStringLiteral("WorkOrder #:"));
    txtWorkReqNo_ = box("txtWorkReqNo");
    lblEquipmentID_ = label("lblEquipmentID", QStringLiteral("Equipment ID:"));
    txtEquipmentID_ = box("txtEquipmentID");
    lblCostCenter_ = label("lblCostCenter", QStringLiteral("Cost Center:"));
    txtCostCenter_ = box("txtCostCenter");

    cmdSearch_ = button("cmdSearch", QStringLiteral("&Search"));
    cmdView_ = button("cmdView", QStringLiteral("&View"));
    cmdPrint_ = button("cmdPrint", QStringLiteral("&Print"));
    cmdClose_ = button("cmdClose", QStringLiteral("&Close"));
    SSCommand1_ = button("SSCommand1", QStringLiteral("E&xport"));
    SSCommand1_->setIcon(imgMain().icon(QStringLiteral("excel")));
    SSCommand1_->setToolTip(QStringLiteral("Export the full history of the search to a spreadsheet"));

    flxHistory_ = new DataGrid(this);
    flxHistory_->setObjectName(QStringLiteral("flxHistory"));
    flxHistory_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    // Kept out of the layout and hidden; it only holds the rows for Export. As a child of the
    // window it is deleted with it.
    flxHistory2_ = new DataGrid(this);
    flxHistory2_->setObjectName(QStringLiteral("flxHistory2"));
    flxHistory2_->hide();

    // Each caption sits in the given column and its control one to the right, so the columns 0, 2
    // and 4 fill 0 to 5. Column 6 stays empty to take the spare width, and column 7 holds the
    // search buttons across both rows.
    const struct {
        QLabel* caption;
        QWidget* control;
        int row;
        int col;
    } criteria[] = {
        {lblStartDate_, txtStartDate_, 0, 0},     {lblEndDate_, txtEndDate_, 1, 0},
        {lblEmployeeNo_, txtEmployeeNo_, 0, 2},   {lblWorkReqNo_, txtWorkReqNo_, 1, 2},
        {lblEquipmentID_, txtEquipmentID_, 0, 4}, {lblCostCenter_, txtCostCenter_, 1, 4},
    };
    auto* grid = new QGridLayout;
    for (const auto& c : criteria) {
        c.caption->setBuddy(c.control);
        grid->addWidget(c.caption, c.row, c.col);
        c.control->setMinimumWidth(120);
        grid->addWidget(c.control, c.row, c.col + 1);
    }
    grid->setColumnStretch(6, 1);
    auto* searchButtons = new QVBoxLayout;
    searchButtons->addWidget(cmdSearch_);
    searchButtons->addWidget(SSCommand1_);
    grid->addLayout(searchButtons, 0, 7, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdView_);
    buttons->addWidget(cmdPrint_);
    buttons->addWidget(cmdClose_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(flxHistory_, 1);
    layout->addLayout(buttons);
    resize(860, 520);

    setTabOrder(txtStartDate_->editor(), txtEndDate_->editor());
    setTabOrder(txtEndDate_->editor(), txtEmployeeNo_);
    setTabOrder(txtEmployeeNo_, txtWorkReqNo_);
    setTabOrder(txtWorkReqNo_, txtEquipmentID_);
    setTabOrder(txtEquipmentID_, txtCostCenter_);
    setTabOrder(txtCostCenter_, cmdSearch_);

    // Permissions are checked inside Search, View and Print, not in these connections, so that a
    // double click meets the same check as the button.
    connect(cmdSearch_, &QPushButton::clicked, this, [this] { RunGuarded([this] { Search(); }); });
    connect(cmdView_, &QPushButton::clicked, this, [this] { RunGuarded([this] { View(); }); });
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { RunGuarded([this] { Print(); }); });
    connect(SSCommand1_, &QPushButton::clicked, this, [this] { RunGuarded([this] { Export(); }); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { CloseChildForm(this); });
    // A double click on the headings is no choice of a row.
    connect(flxHistory_, &DataGrid::dblClick, this, [this] {
        if (flxHistory_->mouseRow() != 0)
            RunGuarded([this] { View(); });
    });
    // Enter in a criteria box is the Search button.
    for (QLineEdit* edit : {txtStartDate_->editor(), txtEndDate_->editor(), txtEmployeeNo_, txtWorkReqNo_,
                            txtEquipmentID_, txtCostCenter_})
        connect(edit, &QLineEdit::returnPressed, cmdSearch_, &QPushButton::click);

    // F6 and F7 press their buttons; Print has no key.
    setFunctionKeys({{Qt::Key_F6, cmdSearch_, {}}, {Qt::Key_F7, cmdView_, {}}});

    // Both report functions are set here and can be replaced once the window is built;
    // ShowWorkOrderSummary calls whatever they hold at that moment.
    showReport = [](const QString& file, const QString& title, const QString& formula) {
        ShowReportInViewer(file, title, formula, true);
    };
    printReport = [](const QString& file, const QString& title, const QString& formula) {
        bool useCurrentPrinter = true;
        QString driver, device, port;
        return RunCrystalReport(file, title, formula, std::nullopt, useCurrentPrinter, driver, device, port);
    };
}

frmWorkOrderHistory::~frmWorkOrderHistory() = default;

// No search runs on opening: the list shows its headings only and the export grid has no columns
// yet. The dates are a starting proposal the user may change or clear.
void frmWorkOrderHistory::Form_Load() {
    WaitCursor busy;
    SetUpListGrid();
    ClearExportGrid({});
    const QDate today = QDate::currentDate();
    txtStartDate_->setDate(CompletedListStartDate(today));
    txtEndDate_->setDate(today);
    setOwnIcon(ImageList1().icon(QStringLiteral("completedworkorderlist")));
}

void frmWorkOrderHistory::Form_Activate() { ActivateWindowTab(kCaption); }

// Rows and columns go to zero before the format is applied, so the grid is built afresh. The
// column can be hidden only after the format has created it, and the single row left at the end is
// the heading.
void frmWorkOrderHistory::SetUpListGrid() {
    flxHistory_->setRows(0);
    flxHistory_->setCols(0);
    flxHistory_->setFixedRows(1);
    flxHistory_->setFixedCols(0);
    flxHistory_->setFormatString(kListFormat);
    flxHistory_->setColHidden(kColEventId, true);
    flxHistory_->setRows(1);
}

// The full history brings its own headings with each search, so the columns are rebuilt and not
// just the rows. An empty format leaves no columns, hence hiding one is done only when there is a
// format.
void frmWorkOrderHistory::ClearExportGrid(const QString& format) {
    flxHistory2_->setRows(0);
    flxHistory2_->setCols(0);
    flxHistory2_->setFixedRows(1);
    flxHistory2_->setFixedCols(0);
    if (!format.isEmpty()) {
        flxHistory2_->setFormatString(format);
        flxHistory2_->setColHidden(kExportHiddenCol, true);
    }
    flxHistory2_->setRows(1);
}

bool frmWorkOrderHistory::Allowed(const QPushButton* button) const {
    return HasPermission(objectName() + QLatin1Char('.') + button->objectName());
}

bool frmWorkOrderHistory::DatesInOrder() {
    // A mistyped date would search as no date at all.
    if (!TypedDatesValid({txtStartDate_, txtEndDate_}))
        return false;
    // Compared only when both dates are present, so a range open at either end passes, as does a
    // single day with equal dates.
    if (txtStartDate_->hasDate() && txtEndDate_->hasDate() && txtEndDate_->date() < txtStartDate_->date()) {
        MsgBox(QStringLiteral("To date can not be less than From date"), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        txtEndDate_->editor()->setFocus();
        return false;
    }
    return true;
}

// The values must follow the field order of Criteria, which is not the order on screen. All six
// are QStrings, so the compiler would not notice a swap. 7 March 2024 becomes "03/07/2024", and an
// empty date box gives an empty text.
frmWorkOrderHistory::Criteria frmWorkOrderHistory::ReadCriteria() const {
    auto dateText = [](const DateEdit* box) { return box->hasDate() ? box->date().toString(kDateFormat) : QString(); };
    return {dateText(txtStartDate_), dateText(txtEndDate_),   txtEmployeeNo_->text(),
            txtCostCenter_->text(),  txtEquipmentID_->text(), txtWorkReqNo_->text()};
}

// Both checks come before the grids are touched, so a refused search leaves the earlier list and
// its export rows together as they were.
void frmWorkOrderHistory::Search() {
    if (!Allowed(cmdSearch_))
        return;
    if (!DatesInOrder())
        return;
    WaitCursor busy;
    // Old rows go first, and repaint draws the emptied list at once; a queued update would wait
    // until the query below had returned.
    flxHistory_->setRows(1);
    flxHistory_->repaint();
    const Criteria c = ReadCriteria();
    const clsTandrel::TextArray rows =
        gFacade->GetHistoryList(c.startDate, c.endDate, c.employeeId, c.costCenterId, c.equipmentId, c.workReqNo, true);
    if (rows.isEmpty() || rows.first().isEmpty()) {
        // An earlier search's rows must not reach a later export.
        flxHistory2_->setRows(1);
        // The message box holds the function here until it is answered, so the wait cursor is
        // given up beforehand and not left to the destructor.
        busy.release();
        MsgBox(QStringLiteral("No work order history found."), MsgButtons::Ok, MsgIcon::Information,
               QStringLiteral("No data found."));
        return;
    }
    flxHistory_->bindArray(rows);
    // Row 0 is the heading. Choosing the first hit lets View and Print work without a click in the
    // list.
    flxHistory_->setRow(1);
    // Passes the Criteria already read instead of reading the boxes again, so the export matches
    // the list.
    LoadFullHistory(c);
}

void frmWorkOrderHistory::LoadFullHistory(const Criteria& c) {
    // Search has checked the permission and the dates of these criteria.
    WaitCursor busy;
    // Passed in empty and read after the call as the headings that belong to the returned rows.
    // Without headings or rows nothing is bound, and the former search's rows are gone either way.
    QString format;
    const clsTandrel::TextArray rows = gFacade->GetFullHistory(c.startDate, c.endDate, c.employeeId, c.costCenterId,
                                                               c.equipmentId, c.workReqNo, format, true);
    ClearExportGrid(format);
    if (!format.isEmpty() && !rows.isEmpty() && !rows.first().isEmpty())
        flxHistory2_->bindArray(rows);
}

void frmWorkOrderHistory::View() {
    if (!Allowed(cmdView_))
        return;
    ShowWorkOrderSummary(false);
}

void frmWorkOrderHistory::Print() {
    if (!Allowed(cmdPrint_))
        return;
    ShowWorkOrderSummary(true);
}

// Writes the result of the last search, not the criteria now in the boxes: changing a box without
// searching again does not change the spreadsheet.
void frmWorkOrderHistory::Export() {
    try {
        ExportGridToExcel(*flxHistory2_);
    } catch (const std::exception& e) {
        showError(e);
    }
}

// Takes the row from the visible list and refuses the heading and a row past the end. After a
// search without hits rows() is 1, so even row 1 is turned away.
void frmWorkOrderHistory::ShowWorkOrderSummary(bool print) {
    const int row = flxHistory_->row();
    if (row < 1 || row >= flxHistory_->rows())
        return;
    try {
        const WorkOrderSummaryReport summary = WorkOrderSummaryOf(
            flxHistory_->textMatrix(row, kColWorkReqNo), flxHistory_->textMatrix(row, kColHistoryId), gMajorLocID);
        // A row with neither a number nor an id has no summary: without a
        // selection the report would show the whole history.
        if (summary.formula.isEmpty())
            return;
        const QString file = gFacade->getReportName(summary.reportKey, summary.defaultFile);
        // The report file has to be in place before it is opened; when this returns false, neither
        // preview nor print is started.
        if (!SyncReportFile(file, gReportsFolder))
            return;
        if (print)
            printReport(file, QStringLiteral("Work Order Summary Report"), summary.formula);
        else
            showReport(file, summary.title, summary.formula);
    } catch (const std::exception& e) {
        showError(e);
    }
}

// Hands over a factory, so no window is built until the factory is called, and each call makes a
// new one.
void RegisterWorkOrderHistoryWindow() {
    RegisterChildForm(frmWorkOrderHistory::kFormName, [] { return new frmWorkOrderHistory(); });
}

} // namespace tandrel
