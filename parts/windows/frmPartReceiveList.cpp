/*
 * Books received parts against packing slips and shows receipts already booked, on a list frame
 * that calls the overrides here for rows, records and saving. A new receipt starts with
 * ShowResults, which looks up slip lines by slip or part number and puts them unticked in the
 * slips grid. The user ticks lines and sets quantities there; AddToDatabase turns the ticked lines
 * into a new record, sends it and loads it again. DisplayPartReceive fills both grids from
 * current_, the record the methods share. The radio buttons decide which search box counts, so
 * code that fills a box must also check its button before ShowResults runs.
 */
#include "frmPartReceiveList.h"

#include "modPartFilters.h"
#include "modPartScreens.h"

#include "parts/clsPartReceive.h"
#include "parts/modDetailList.h"
#include "parts/modPartRecords.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/frmPickList.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modListLayout.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/TabStrip.h"
#include "reports/windows/LinkedReportsTab.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Serves as the list's layout key and as the ini section where FetchAddedRows finds the chosen
// columns. Both uses must stay the same, or an added row would not match the columns of the list.
const QString kScreenKey = QStringLiteral("Part Receive Screen");
const QString kReportKey = QStringLiteral("PARTRECEIVE");
// Eight columns, the first an untitled tick. ShowResults and DisplayPartReceive build their rows
// by position, so a column moved here must move in both, and in the column constants.
const QString kSlipsFormat = QStringLiteral(
    "^|>Packing Slip #|<Shipping Location|<Part Number|<Description|>Shipped Qty.|>Received Qty.|>Open Qty.");
const QString kOrdersFormat =
    QStringLiteral("<PO#|Part No.|<Description|>Order Qty.|>Total Recvd.|>This Recvd.|>Status");
// Must equal the number of headings in kOrdersFormat, since rowsOf cuts or pads each allocation
// row to this width.
const int kOrderCols = 7;

void say(const QString& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kProgramTitle); }

// The rows of a table read [column][row], each row's first `columns` cells.
QStringList rowsOf(const LinesTable& table, int columns) {
    QStringList rows;
    // The first column sets the row count. A shorter or absent column gives empty cells instead of
    // shifting the later ones to the left.
    const int count = table.isEmpty() ? 0 : int(table.first().size());
    for (int row = 0; row < count; ++row) {
        QStringList cells;
        for (int col = 0; col < columns; ++col)
            cells << (col < table.size() ? table.at(col).value(row) : QString());
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows;
}

} // namespace

// ---- the screen values ----

ListScreenValues PartReceiveListValues() {
    ListScreenValues v;
    v.formName = frmPartReceiveList::kFormName;
    v.caption = QStringLiteral("Received Parts List");
    v.iconKey = QStringLiteral("partorders");
    v.sizeSection = kScreenKey;
    v.layoutKey = kScreenKey;
    v.chooserScreen = 10;
    // The receipt number is among the default columns but is kept out of sight.
    v.hiddenColumns = QStringLiteral("<PartReceiveID");
    // The same four columns as in the names below, in the same order; only the separator differs,
    // commas here and bars there.
    v.defaultColumns = QStringLiteral("<partreceiveid, <receivedate, <partno, >receivedqty");
    v.defaultColumnNames = QStringLiteral("<partreceiveid|<receivedate|<partno|>receivedqty");
    v.filterSection = QStringLiteral("Part Receive Filter");
    // FetchListRows hands four criteria to the facade by position, so the order of part,
    // description, date and location matters.
    v.filterKeys = {QStringLiteral("PartNo"), QStringLiteral("Description"), QStringLiteral("ReceiveDate"),
                    QStringLiteral("ShippingLocationID")};
    v.filterCaptions = {{QStringLiteral("PartNo"), QStringLiteral("Part No: ")},
                        {QStringLiteral("Description"), QStringLiteral("Description: ")},
                        {QStringLiteral("ReceiveDate"), QStringLiteral("Date: ")},
                        {QStringLiteral("ShippingLocationID"), QStringLiteral("Shipping Loc: ")}};
    v.reportScreenKey = kReportKey;
    v.mainTabCaptions = QStringLiteral("Received Parts|  Details  | Reports ");
    v.detailTabCaptions = QStringLiteral("Packing Slip List|Allocated Part Orders");
    v.statusPanels = {QStringLiteral("filter"), QStringLiteral("owner"), QStringLiteral("status"),
                      QStringLiteral("rows")};
    v.timerName = QStringLiteral("tmrParts");

    ListCommands& c = v.commands;
    c.newRecord = QStringLiteral("new_part_receive");
    c.refresh = QStringLiteral("refresh_part_receive");
    c.save = QStringLiteral("save_part_receive");
    c.applyFilter = QStringLiteral("apply_filter");
    c.refreshList = QStringLiteral("refresh_part_receive_list");
    c.sort = QStringLiteral("part_receive_sort");
    c.columns = QStringLiteral("part_receive_columns");
    c.moveNext = QStringLiteral("move_next");
    c.movePrevious = QStringLiteral("move_previous");
    c.cancel = QStringLiteral("cancel");
    c.newReport = QStringLiteral("new_report");
    c.deleteReport = QStringLiteral("delete_report");
    c.refreshReportList = QStringLiteral("refresh_report_list");
    c.previewReport = QStringLiteral("preview_report");
    c.excel = QStringLiteral("excel");

    // No delete anywhere: a receipt stays as it was booked.
    SetAddOnlyScreenValues(v, QStringLiteral("Part Receive"));
    return v;
}

// ---- the window ----

frmPartReceiveList::frmPartReceiveList(QWidget* parent) : ListScreenFrame(PartReceiveListValues(), parent) {
    // The base constructor has already made the pages and toolbars that buildDetails and the
    // reports tab attach to.
    buildDetails();
    reports_ = new LinkedReportsTab(kReportKey, reportsPage(), toolbar(kReportsTab), this);
    reports_->sendCommand = [this](const QString& key) { Action(key); };
    // Default pick lists, held as replaceable functions. The click handlers also accept an unset
    // one and treat it as nothing picked.
    pickPartShip = [] { return frmGetPartShipDetail::instance().GetPartShipID(); };
    pickPartNo = [] { return frmGetPartNumber::instance().GetPartNo(); };
}

frmPartReceiveList::~frmPartReceiveList() = default;

void frmPartReceiveList::buildDetails() {
    auto label = [this](const char* caption) { return new QLabel(QLatin1String(caption), this); };
    // Files each control in fields_ under its object name, so a misspelt name here makes a lookup
    // by name miss it.
    auto named = [this](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        fields_.insert(w->objectName(), w);
    };
    auto button = [this, &named](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        named(b, name);
        return b;
    };

    auto* by = new QGroupBox(QStringLiteral("Receive By"), this);
    auto* grid = new QGridLayout(by);
    optPackingNo_ = new QRadioButton(QStringLiteral("Packing #"), this);
    named(optPackingNo_, "optPackingNo");
    optPackingNo_->setChecked(true);
    optPartNo_ = new QRadioButton(QStringLiteral("Part #"), this);
    named(optPartNo_, "optPartNo");
    txtPartShipID_ = new FieldEdit(this);
    named(txtPartShipID_, "txtPartShipID");
    cmdSrchPartShip_ = button("cmdSrchPartShip", "...");
    cmdSrchPartShip_->setFixedWidth(28);
    txtPartNo_ = new FieldEdit(this);
    named(txtPartNo_, "txtPartNo");
    cmdSrchPartNo_ = button("cmdSrchPartNo", "...");
    cmdSrchPartNo_->setFixedWidth(28);
    cmdShowParts_ = button("cmdShowParts", "Show Results");
    txtPartReceiveID_ = new FieldEdit(this);
    named(txtPartReceiveID_, "txtPartReceiveID");
    // The receipt number and date are locked for good and have no mode rule: they are filled from
    // a stored record, not typed.
    txtPartReceiveID_->setLocked(true);
    txtReceiveDate_ = new DateEdit(DateEdit::Format::Year4, this);
    named(txtReceiveDate_, "txtReceiveDate");
    txtReceiveDate_->setLocked(true);
    // Adding the widgets to this layout moves them into the group box. The two radio buttons
    // thereby share a parent, which is what makes Qt uncheck one when the other is checked.
    grid->addWidget(optPackingNo_, 0, 0);
    grid->addWidget(txtPartShipID_, 0, 1);
    grid->addWidget(cmdSrchPartShip_, 0, 2);
    grid->addWidget(label("Receipt #"), 0, 4);
    grid->addWidget(txtPartReceiveID_, 0, 5);
    grid->addWidget(optPartNo_, 1, 0);
    grid->addWidget(txtPartNo_, 1, 1);
    grid->addWidget(cmdSrchPartNo_, 1, 2);
    grid->addWidget(cmdShowParts_, 1, 3);
    grid->addWidget(label("Date:"), 1, 4);
    grid->addWidget(txtReceiveDate_, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    // Places the search box above the detail tabs when the page has a box layout; with another
    // kind of layout it is simply added.
    if (auto* box = qobject_cast<QBoxLayout*>(detailsPage()->layout()))
        box->insertWidget(box->indexOf(tabDetails()), by);
    else
        detailsPage()->layout()->addWidget(by);

    flxShipDetails_ = new DataGrid(this);
    named(flxShipDetails_, "flxShipDetails");
    auto* slips = new QVBoxLayout(detailsSubPage(kPackingSlips));
    slips->setContentsMargins(4, 4, 4, 4);
    slips->addWidget(flxShipDetails_);
    flxPartOrders_ = new DataGrid(this);
    named(flxPartOrders_, "flxPartOrders");
    auto* orders = new QVBoxLayout(detailsSubPage(kAllocations));
    orders->setContentsMargins(4, 4, 4, 4);
    orders->addWidget(flxPartOrders_);

    // Takes a member function so that every button runs its step inside RunAsCommand. The pointer
    // is captured by value because the connection outlives this lambda.
    auto asCommand = [this](QPushButton* b, void (frmPartReceiveList::*step)()) {
        connect(b, &QPushButton::clicked, this, [this, step] { RunAsCommand([this, step] { (this->*step)(); }); });
    };
    asCommand(cmdSrchPartShip_, &frmPartReceiveList::cmdSrchPartShip_Click);
    asCommand(cmdSrchPartNo_, &frmPartReceiveList::cmdSrchPartNo_Click);
    asCommand(cmdShowParts_, &frmPartReceiveList::ShowResults);
    // Typing a slip or a part chooses what the slips are found by.
    connect(txtPartShipID_, &QLineEdit::textEdited, this, [this] { optPackingNo_->setChecked(true); });
    // textEdited fires for typing but not for setText, so the search button handlers have to check
    // the matching radio button themselves.
    connect(txtPartNo_, &QLineEdit::textEdited, this, [this] { optPartNo_->setChecked(true); });
    // Enter looks the slips up only while a receipt is entered.
    for (FieldEdit* box : {txtPartShipID_, txtPartNo_})
        connect(box, &FieldEdit::returnPressed, this, [this] {
            if (mode() == kModeNew)
                RunAsCommand([this] { ShowResults(); });
        });
    // The slot answers through the cancel reference, so it must run before the signal returns; a
    // queued call would answer too late.
    connect(
        flxShipDetails_, &DataGrid::beforeEdit, this,
        [this](int row, int col, bool& cancel) { lineBeforeEdit(row, col, cancel); }, Qt::DirectConnection);
    connect(flxShipDetails_, &DataGrid::afterEdit, this, [this](int row, int col) {
        DataGrid& g = *flxShipDetails_;
        // Ticking a line offers its whole open quantity, and unticking empties it. With 7 open, a
        // tick shows 7, the user may change it to 5, an untick clears it and a new tick shows 7
        // again. A quantity already present is kept when the line is ticked.
        if (col == kReceiveTick) {
            if (!g.cellChecked(row, kReceiveTick))
                g.setTextMatrix(row, kReceiveQty, QString());
            else if (g.textMatrix(row, kReceiveQty).trimmed().isEmpty())
                g.setTextMatrix(row, kReceiveQty, g.textMatrix(row, kReceiveOpen));
        }
        MarkChanged();
    });
    KeepDetailsGridWidths(flxShipDetails_);
    KeepDetailsGridWidths(flxPartOrders_);
    BringDetailsForwardOnFocus(txtPartShipID_);
    BringPageForwardOnFocus(flxShipDetails_, kPackingSlips);
    BringPageForwardOnFocus(flxPartOrders_, kAllocations);
}

// Sets cancel to true to refuse the edit. Row 0 is the heading, and columns other than the tick
// and the received quantity are refused even in a new receipt.
void frmPartReceiveList::lineBeforeEdit(int row, int col, bool& cancel) {
    // Only a receipt being entered is ticked; a quantity only on a ticked line.
    cancel = mode() != kModeNew || row < 1 ||
             !(col == kReceiveTick || (col == kReceiveQty && flxShipDetails_->cellChecked(row, kReceiveTick)));
}

void frmPartReceiveList::PrepareScreen() {
    // The grids and the reports are guarded separately, so an error while formatting a grid does
    // not keep the reports from loading.
    IgnoringErrors([this] {
        FormatPackingSlipGrid();
        FormatPartOrderReceiveGrid();
    });
    IgnoringErrors([this] {
        reports_->SetupReportGrid();
        reports_->LoadLinkedReports();
    });
}

// ---- the list ----

TextCollection frmPartReceiveList::FetchListRows(const ListQuery& query) {
    if (!gFacade)
        return {};
    const QStringList f = query.criteria;
    // The final 0 stands where FetchAddedRows passes a receipt number; here the criteria do the
    // selecting.
    return gFacade->getPartReceiveList(f.value(0), f.value(1), f.value(2), f.value(3), true, query.sortOrder,
                                       query.select, 0);
}

TextCollection frmPartReceiveList::FetchAddedRows(const QString& key) {
    if (!gFacade)
        return {};
    // No query is passed in, so the columns come from the user's ini file. The criteria stay empty
    // and the receipt number alone picks the row; a key that is not a number would become 0, the
    // value the full list uses.
    const QString select = ColumnListOf(ReadIni(kScreenKey, kColumnsKey, gUserIni));
    return gFacade->getPartReceiveList({}, {}, {}, {}, true, {}, select, key.toInt());
}

bool frmPartReceiveList::RunFilterDialog() { return GetPartReceiveFilter(this); }

void frmPartReceiveList::RunReportCommand(const QString& commandKey) { reports_->RunCommand(commandKey); }

// ---- the record ----

bool frmPartReceiveList::ReadRecord(const QString& key) {
    current_ = std::make_unique<clsPartReceive>();
    current_->PartReceiveID = key.toInt();
    const bool ran = current_->Load(true, true);
    // Separates the two ways to return false: missing_ is true when the load ran but found no such
    // receipt, and false when the load itself failed.
    missing_ = ran && !current_->Found();
    return ran && current_->Found();
}

void frmPartReceiveList::ResetRecord() { current_ = std::make_unique<clsPartReceive>(); }
void frmPartReceiveList::DropRecord() { current_.reset(); }

QString frmPartReceiveList::RecordKey() const {
    // An empty key means there is no stored receipt: either no record is held or its number is not
    // yet above zero.
    return current_ && current_->PartReceiveID > 0 ? QString::number(current_->PartReceiveID) : QString();
}

QWidget* frmPartReceiveList::FocusAfterLoad() const { return txtPartShipID_; }
QWidget* frmPartReceiveList::KeyField() const { return txtPartShipID_; }

// A stored one is never changed; a new one is always sent.
bool frmPartReceiveList::RunSave() { return SaveAddOnly(); }

bool frmPartReceiveList::AddToDatabase() {
    // Built apart from current_, so a failed add leaves the held record as it was.
    auto added = std::make_unique<clsPartReceive>();
    BuildReceiveDetailsString(*added);
    const bool ok = added->Add(true);
    if (!ok && added->AddReplied()) {
        // Booked, but its number could not be read: a second save would
        // book it again, so the tab lets it go.
        LetUnreadAddGo();
        return false;
    }
    // Here no reply came from the add, so nothing is let go and the entry stays on the tab.
    if (!ok)
        return false;
    current_ = std::move(added);
    // Reads back the stored details and allocations for display. The result does not depend on
    // this load, because the receipt is already booked and reporting failure would invite a second
    // booking.
    current_->Load(true, true);
    return true;
}

QList<ModeRule> frmPartReceiveList::FieldModeRules() {
    const ControlState locked{Tri::Keep, Tri::Off};
    const ControlState open{Tri::Keep, Tri::On};
    const QMap<int, ControlState> onlyNew{{kModeNone, kDisable}, {kModeShown, kDisable}, {kModeNew, kEnable}};
    // The search boxes have their own states, which switch one setting and keep the other, while
    // the buttons are enabled or disabled outright.
    const QMap<int, ControlState> typedOnlyNew{{kModeNone, locked}, {kModeShown, locked}, {kModeNew, open}};
    // What a receipt is found by is chosen only while one is entered.
    return {
        {{optPackingNo_, optPartNo_, cmdSrchPartShip_, cmdSrchPartNo_, cmdShowParts_}, onlyNew},
        {{txtPartShipID_, txtPartNo_}, typedOnlyNew},
    };
}

// ---- the Details tab ----

void frmPartReceiveList::FormatPackingSlipGrid() {
    DataGrid& g = *flxShipDetails_;
    // Cutting the grid to its heading row drops all lines, so this method also serves to empty the
    // grid before a refill.
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    // Must come before the column settings below, which address columns the format lays out, and
    // before cols() is read for the bold heading.
    g.setFormatString(kSlipsFormat);
    g.setColDataType(kReceiveTick, GridDataType::Boolean);
    // Hidden but still needed: the edit handler copies the open quantity from this column when a
    // line is ticked.
    g.setColHidden(kReceiveOpen, true);
    g.setCellFontBold(0, 0, 0, g.cols() - 1, true);
    g.setEditable(true);
    IgnoringErrors([this] { ApplyDetailsGridWidths(*flxShipDetails_); });
}

void frmPartReceiveList::FormatPartOrderReceiveGrid() {
    DataGrid& g = *flxPartOrders_;
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setFormatString(kOrdersFormat);
    g.setCellFontBold(0, 0, 0, g.cols() - 1, true);
    IgnoringErrors([this] { ApplyDetailsGridWidths(*flxPartOrders_); });
}

void frmPartReceiveList::ClearPartReceive() {
    LoadingScope scope(*this);
    QCoreApplication::processEvents();
    txtPartShipID_->clear();
    txtPartNo_->clear();
    txtPartReceiveID_->clear();
    txtReceiveDate_->clear();
    // Formatting both grids again removes their lines, including any ticks.
    FormatPackingSlipGrid();
    FormatPartOrderReceiveGrid();
}

void frmPartReceiveList::DisplayPartReceive() {
    if (!current_)
        return;
    LoadingScope scope(*this);
    QCoreApplication::processEvents();
    const clsPartReceive& r = *current_;
    // A stored receipt is not tied to the search that produced it, so both search boxes are
    // emptied.
    txtPartShipID_->clear();
    txtPartNo_->clear();
    txtPartReceiveID_->setText(QString::number(r.PartReceiveID));
    txtReceiveDate_->setText(r.ReceiveDate);
    FormatPackingSlipGrid();
    if (const auto lines = r.ReceiveDetails()) {
        // Six cells follow the leading tick of 1, which fills the columns up to the received
        // quantity. The hidden open column stays empty, as a stored receipt cannot be ticked
        // again.
        const QStringList rows = rowsOf(*lines, 6);
        for (const QString& row : rows)
            flxShipDetails_->addItem(QStringLiteral("1\t") + row);
        if (!rows.isEmpty())
            flxShipDetails_->autoSize(0, flxShipDetails_->cols() - 1, kListFitTwips);
    }
    // Runs after autoSize so that the kept widths win over the fitted ones.
    IgnoringErrors([this] { ApplyDetailsGridWidths(*flxShipDetails_); });
    FormatPartOrderReceiveGrid();
    if (const auto allocations = r.PartOrderReceiveDetails()) {
        // Allocation rows have no tick column, so their cells go into the grid unchanged.
        const QStringList rows = rowsOf(*allocations, kOrderCols);
        for (const QString& row : rows)
            flxPartOrders_->addItem(row);
        if (!rows.isEmpty())
            flxPartOrders_->autoSize(0, flxPartOrders_->cols() - 1, kListFitTwips);
    }
    IgnoringErrors([this] { ApplyDetailsGridWidths(*flxPartOrders_); });
    QCoreApplication::processEvents();
}

void frmPartReceiveList::ShowResults() {
    ShowingErrors([this] {
        // The search handlers call this too, so the mode is tested here and not only where Enter
        // is handled. Outside a new receipt it would replace the lines of the stored one.
        if (mode() != kModeNew)
            return;
        TextCollection rows;
        if (optPackingNo_->isChecked()) {
            const QString slip = txtPartShipID_->text().trimmed();
            // Read as a number before anything is sent.
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
            // At most nine digits keeps toInt within range, as 999999999 fits an int. The pattern
            // refuses "12a" and "-5", while "000" passes it and is caught by the test for zero.
            // The grid keeps its earlier lines when the input is refused.
            if (!digits.match(slip).hasMatch() || slip.toInt() <= 0) {
                say(QStringLiteral("Enter a valid Packing Slip #"));
                return;
            }
            // Declared inside the branch so the wait cursor ends with the lookup, before the
            // message about an empty result can appear.
            WaitCursor busy;
            rows = gFacade ? gFacade->getPackingSlipList({}, slip.toInt()) : TextCollection();
        } else {
            const QString partNo = txtPartNo_->text().trimmed();
            if (partNo.isEmpty()) {
                say(QStringLiteral("Enter a valid Part #"));
                return;
            }
            WaitCursor busy;
            rows = gFacade ? gFacade->getPackingSlipList(partNo, 0) : TextCollection();
        }
        FormatPackingSlipGrid();
        for (const QString& row : rows) {
            const QStringList cells = row.split(QLatin1Char('\t'));
            // Starts each line unticked. A row of 812, EAST, P-10, Bracket, 10, 4 becomes 0, 812,
            // EAST, P-10, Bracket, 10, blank, 4; ticking it then copies the 4 into the blank.
            // Cells absent from the row come out empty.
            QStringList shown{QStringLiteral("0")};
            for (int col = 0; col < 5; ++col)
                shown << cells.value(col);
            // The sixth column: what the line still has unreceived.
            shown << QString() << cells.value(5);
            flxShipDetails_->addItem(shown.join(QLatin1Char('\t')));
        }
        // Tested after the grid was emptied, so a search without a result also removes the
        // previous lines. It also guards setRow below, which needs a first line under the heading.
        if (rows.Count() == 0) {
            say(QStringLiteral("No packing slips were found."));
            return;
        }
        flxShipDetails_->autoSize(0, flxShipDetails_->cols() - 1, kListFitTwips);
        IgnoringErrors([this] { ApplyDetailsGridWidths(*flxShipDetails_); });
        flxShipDetails_->setRow(1);
        tabDetails()->setTab(kPackingSlips);
    });
}

void frmPartReceiveList::BuildReceiveDetailsString(clsPartReceive& record) {
    DetailListText details(DetailLayout::Receipt);
    const DataGrid& g = *flxShipDetails_;
    for (int row = 1; row < g.rows(); ++row) {
        // Only ticked lines are sent; the others are search results the user did not receive.
        if (!g.cellChecked(row, kReceiveTick))
            continue;
        // The four values follow the order of the receipt layout: slip, shipping location, part
        // and quantity.
        details.AddRecord({g.textMatrix(row, kReceiveSlip), g.textMatrix(row, kReceiveShipper),
                           g.textMatrix(row, kReceivePartNo), DetailQuantity(g.textMatrix(row, kReceiveQty))});
    }
    record.ReceiveDetailsString(details.Text());
}

void frmPartReceiveList::cmdSrchPartShip_Click() {
    ShowingErrors([this] {
        const int slip = pickPartShip ? pickPartShip() : 0;
        // Zero or less means nothing was picked, and the present search and lines are left alone.
        if (slip <= 0)
            return;
        // Must precede ShowResults, which reads the radio button to decide which box to use.
        optPackingNo_->setChecked(true);
        txtPartShipID_->setText(QString::number(slip));
        ShowResults();
    });
}

void frmPartReceiveList::cmdSrchPartNo_Click() {
    ShowingErrors([this] {
        const QString partNo = pickPartNo ? pickPartNo() : QString();
        if (partNo.isEmpty())
            return;
        // Without this the search would still go by packing slip if that button was checked.
        optPartNo_->setChecked(true);
        txtPartNo_->setText(partNo);
        ShowResults();
    });
}

// ---- registration ----

void RegisterPartReceiveWindows() {
    // Only a way to create the window is registered; no window is made until that function is
    // called.
    RegisterChildForm(frmPartReceiveList::kFormName, [] { return new frmPartReceiveList(); });
}

} // namespace tandrel
