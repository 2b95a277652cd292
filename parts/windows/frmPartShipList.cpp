/*
 * Lists the parts this site has shipped, shows one packing slip with its lines, and enters new
 * slips. The list-screen base drives the window: it calls the overrides here to fetch rows, read
 * or add a record, and set field states by mode. A stored slip travels from the database into
 * current_ and from there into the fields and the line grid. A new one goes the other way: lines
 * gather in the grid, by part number or from a part order, and are read out of it into a fresh
 * record at save. Only after a successful add does that record become current_. The grid's column
 * order is shared by the code that fills it and the code that reads it back.
 */
#include "frmPartShipList.h"

#include "modPartFilters.h"
#include "modPartScreens.h"

#include "parts/clsParts.h"
#include "parts/clsPartShip.h"
#include "parts/modDetailList.h"
#include "parts/modPartRecords.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/CodePairs.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/frmPickList.h"
#include "common/widgets/modCombos.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modListLayout.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/TabStrip.h"
#include "common/widgets/UpDown.h"
#include "reports/windows/frmReportView.h"
#include "reports/windows/LinkedReportsTab.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Names the size section and the layout section alike, and FetchAddedRows reads the column choice
// from the user's ini file under it, so these uses have to stay on one key.
const QString kScreenKey = QStringLiteral("Part Ship Screen");
const QString kReportKey = QStringLiteral("PARTSHIP");
// Lines are added as tab-joined cells in this column order, and BuildShipDetailsString picks cells
// out by column constant. Moving a column here means changing those places too.
const QString kLinesFormat = QStringLiteral("<Part #|<Description|>Qty. On Hand|>Qty. to Ship|>Status");
const QString kPrintCommand = QStringLiteral("print_ShippingPartList");

} // namespace

// ---- the screen values ----

ListScreenValues PartShipListValues() {
    ListScreenValues v;
    v.formName = frmPartShipList::kFormName;
    v.caption = QStringLiteral("Shipped Parts List");
    v.iconKey = QStringLiteral("partorders");
    v.sizeSection = kScreenKey;
    v.layoutKey = kScreenKey;
    v.chooserScreen = 9;
    v.hiddenColumns = QStringLiteral("<PartShipID");
    // The two strings run in parallel: the same five columns in the same order, separated by
    // commas here and by bars in the names below.
    v.defaultColumns = QStringLiteral("<partshipid, <orderlocationid, <shippeddate, <partno, >shippedqty");
    v.defaultColumnNames = QStringLiteral("<partshipid|<orderlocationid|<shippeddate|<partno|>shippedqty");
    v.filterSection = QStringLiteral("Part Ship Filter");
    // FetchListRows hands the criteria on by position, 0 to 3, with the location last as it is
    // here. A key that is added or moved needs the same change there.
    v.filterKeys = {QStringLiteral("PartNo"), QStringLiteral("Description"), QStringLiteral("ShipDate"),
                    QStringLiteral("ReceivingLocationID")};
    v.filterCaptions = {{QStringLiteral("PartNo"), QStringLiteral("Part No: ")},
                        {QStringLiteral("Description"), QStringLiteral("Description: ")},
                        {QStringLiteral("ShipDate"), QStringLiteral("Date: ")},
                        {QStringLiteral("ReceivingLocationID"), QStringLiteral("Recv. Loc: ")}};
    v.reportScreenKey = kReportKey;
    v.mainTabCaptions = QStringLiteral("Shipped Parts|  Details  | Reports ");
    // One caption means one sub-page, which is why the constructor hides the tab bar of the
    // Details tab.
    v.detailTabCaptions = QStringLiteral("Ship");
    v.statusPanels = {QStringLiteral("filter"), QStringLiteral("owner"), QStringLiteral("status"),
                      QStringLiteral("rows")};
    v.timerName = QStringLiteral("tmrParts");

    // A reference, so the assignments below land in v.commands; a plain copy would be lost when
    // the function returns.
    ListCommands& c = v.commands;
    c.newRecord = QStringLiteral("new_part_ship");
    c.edit = QStringLiteral("edit_part_ship");
    c.refresh = QStringLiteral("refresh_part_ship");
    c.save = QStringLiteral("save_part");
    c.applyFilter = QStringLiteral("apply_filter");
    c.refreshList = QStringLiteral("refresh_part_ship_list");
    c.sort = QStringLiteral("part_ship_sort");
    c.columns = QStringLiteral("part_ship_columns");
    c.moveNext = QStringLiteral("move_next");
    c.movePrevious = QStringLiteral("move_previous");
    c.cancel = QStringLiteral("cancel");
    c.newReport = QStringLiteral("new_report");
    c.deleteReport = QStringLiteral("delete_report");
    c.refreshReportList = QStringLiteral("refresh_report_list");
    c.previewReport = QStringLiteral("preview_report");
    c.excel = QStringLiteral("excel");

    // No delete anywhere: a slip stays as it was sent.
    SetAddOnlyScreenValues(v, QStringLiteral("Part Ship"), kPrintCommand);
    // F8 prints the slip of the list's current row, also from the Details tab.
    v.keys.append(
        {Qt::Key_F8,
         {{kPrintCommand, kListTab, QStringLiteral("print")}, {kPrintCommand, kListTab, QStringLiteral("print")}, {}}});
    // RunScreenCommand answers this key; the other commands of this screen have no branch there.
    v.extraCommands = {kPrintCommand};
    return v;
}

// ---- the window ----

frmPartShipList::frmPartShipList(QWidget* parent) : ListScreenFrame(PartShipListValues(), parent) {
    // Has to exist before buildDetails runs, since that registers the two location combos with it.
    pairs_ = new CodePairs(this, [this] { MarkChanged(); });
    if (auto* bar = tabDetails()->findChild<QTabBar*>())
        bar->hide();
    buildDetails(detailsSubPage(0));
    reports_ = new LinkedReportsTab(kReportKey, reportsPage(), toolbar(kReportsTab), this);
    // The reports tab sends its commands back through Action, so they take the same route as the
    // window's own commands.
    reports_->sendCommand = [this](const QString& key) { Action(key); };
    // Kept in a replaceable function, so another picker can be put in its place.
    // cmdSrchPartNo_Click treats an unset one like a pick that returned nothing.
    pickPartNo = [] { return frmGetPartNumber::instance().GetPartNo(); };
    previewReport = [](const QString& file, const QString& title, const QString& formula) {
        PreviewReportFile(file, title, formula);
    };
}

// Defined here, where clsPartShip is a complete type, because deleting the record held by current_
// needs its full definition.
frmPartShipList::~frmPartShipList() = default;

// Builds the page in three bands (shipment, part entry, lines) and connects the signals last, when
// each widget they refer to exists.
void frmPartShipList::buildDetails(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(8, 8, 8, 8);
    auto label = [this](const char* caption) { return new QLabel(QLatin1String(caption), this); };
    // Gives a widget its object name and files it in fields_ under that same name, so the two
    // cannot drift apart.
    auto named = [this](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        fields_.insert(w->objectName(), w);
    };
    auto button = [this, &named](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        named(b, name);
        return b;
    };

    auto* ship = new QGroupBox(QStringLiteral("Ship"), this);
    auto* shipGrid = new QGridLayout(ship);
    cboOrderLocationID_ = new CodeCombo(this);
    named(cboOrderLocationID_, "cboOrderLocationID");
    // Being editable, this combo can hold typed text that matches no entry. The code below
    // therefore tests listIndex, and ClearPartShip empties the text as well as the index.
    cboOrderLocationID_->setEditable(true);
    cboOrderLocationDesc_ = new CodeCombo(this);
    named(cboOrderLocationDesc_, "cboOrderLocationDesc");
    txtPartShipID_ = new FieldEdit(this);
    named(txtPartShipID_, "txtPartShipID");
    // The number and the date are filled from a stored record in DisplayPartShip and are not read
    // back when a new slip is built.
    txtPartShipID_->setLocked(true);
    txtShippedDate_ = new DateEdit(DateEdit::Format::Year4, this);
    named(txtShippedDate_, "txtShippedDate");
    txtShippedDate_->setLocked(true);
    cboShipMethod_ = new CodeCombo(this);
    named(cboShipMethod_, "cboShipMethod");
    cboShipMethod_->setColumnSeparator(QString());
    txtTrackingNo_ = new FieldEdit(this);
    named(txtTrackingNo_, "txtTrackingNo");
    cmdAddToListFromOrder_ = button("cmdAddToListFromOrder", "Add From Parts Order");
    shipGrid->addWidget(label("Ship To:"), 0, 0);
    shipGrid->addWidget(cboOrderLocationID_, 0, 1);
    shipGrid->addWidget(cboOrderLocationDesc_, 0, 2, 1, 2);
    shipGrid->addWidget(label("Packing #"), 1, 0);
    shipGrid->addWidget(txtPartShipID_, 1, 1);
    shipGrid->addWidget(label("Date:"), 1, 2);
    shipGrid->addWidget(txtShippedDate_, 1, 3);
    shipGrid->addWidget(label("Ship Method:"), 2, 0);
    shipGrid->addWidget(cboShipMethod_, 2, 1);
    shipGrid->addWidget(label("Tracking No.:"), 2, 2);
    shipGrid->addWidget(txtTrackingNo_, 2, 3);
    shipGrid->addWidget(cmdAddToListFromOrder_, 3, 3, Qt::AlignRight);
    shipGrid->setColumnStretch(2, 1);
    shipGrid->setColumnStretch(3, 1);

    auto* add = new QGroupBox(QStringLiteral("Add Part Number"), this);
    auto* addGrid = new QGridLayout(add);
    txtPartNo_ = new FieldEdit(this);
    named(txtPartNo_, "txtPartNo");
    cmdSrchPartNo_ = button("cmdSrchPartNo", "...");
    cmdSrchPartNo_->setFixedWidth(28);
    txtDescription_ = new FieldEdit(this);
    named(txtDescription_, "txtDescription");
    txtDescription_->setLocked(true);
    txtQtyOnHand_ = new NumberEdit(NumberEdit::Kind::Whole16, this);
    named(txtQtyOnHand_, "txtQtyOnHand");
    txtQtyOnHand_->setReadOnly(true);
    txtShippedQty_ = new NumberEdit(NumberEdit::Kind::Double, this);
    named(txtShippedQty_, "txtShippedQty");
    updnQty_ = new UpDown(this);
    named(updnQty_, "updnQty");
    updnQty_->setBuddy(txtShippedQty_);
    cmdAddToList_ = button("cmdAddToList", "&Add");
    auto* partRow = new QHBoxLayout;
    partRow->addWidget(txtPartNo_, 1);
    partRow->addWidget(cmdSrchPartNo_);
    auto* qtyRow = new QHBoxLayout;
    qtyRow->addWidget(txtShippedQty_, 1);
    qtyRow->addWidget(updnQty_);
    addGrid->addWidget(label("Part #:"), 0, 0);
    addGrid->addLayout(partRow, 0, 1);
    addGrid->addWidget(label("Description:"), 0, 2);
    addGrid->addWidget(txtDescription_, 0, 3);
    addGrid->addWidget(label("On Hand:"), 1, 0);
    addGrid->addWidget(txtQtyOnHand_, 1, 1);
    addGrid->addWidget(label("Quantity:"), 1, 2);
    addGrid->addLayout(qtyRow, 1, 3);
    addGrid->addWidget(cmdAddToList_, 1, 4);
    addGrid->setColumnStretch(3, 1);

    flxShipDetails_ = new DataGrid(this);
    named(flxShipDetails_, "flxShipDetails");
    cmdDeletePartNo_ = button("cmdDeletePartNo", "-");
    cmdDeletePartNo_->setFixedWidth(28);
    // Starts disabled because there is no line to remove yet; UpdateLineButtons decides from then
    // on.
    cmdDeletePartNo_->setEnabled(false);
    auto* lines = new QHBoxLayout;
    lines->addWidget(flxShipDetails_, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(cmdDeletePartNo_);
    side->addStretch(1);
    lines->addLayout(side);

    outer->addWidget(ship);
    outer->addWidget(add);
    outer->addLayout(lines, 1);

    pairs_->addCombos(cboOrderLocationID_, cboOrderLocationDesc_, true);
    // On leaving the description, the code combo is made to follow it. With no description chosen
    // the code is deselected too, so the pair cannot name two different locations.
    connect(cboOrderLocationDesc_, &CodeCombo::focusLost, this, [this] {
        pairs_->comboFollowed(cboOrderLocationDesc_, cboOrderLocationID_);
        if (cboOrderLocationDesc_->listIndex() < 0)
            cboOrderLocationID_->setListIndex(-1);
    });
    // The reverse case: a typed code that is not in the list has index -1, so the description of
    // an earlier choice must not stay beside it.
    connect(cboOrderLocationID_, &CodeCombo::focusLost, this, [this] {
        if (cboOrderLocationID_->listIndex() < 0)
            cboOrderLocationDesc_->setListIndex(-1);
    });
    connect(cboShipMethod_, &CodeCombo::changed, this, [this] { MarkChanged(); });
    connect(txtTrackingNo_, &FieldEdit::textChanged, this, [this] { MarkChanged(); });
    // Ties a button to a method run through RunAsCommand. The inner lambda copies the method
    // pointer because the click comes long after this function has returned and its locals are
    // gone.
    auto asCommand = [this](QPushButton* b, void (frmPartShipList::*step)()) {
        connect(b, &QPushButton::clicked, this, [this, step] { RunAsCommand([this, step] { (this->*step)(); }); });
    };
    asCommand(cmdSrchPartNo_, &frmPartShipList::cmdSrchPartNo_Click);
    asCommand(cmdAddToList_, &frmPartShipList::cmdAddToList_Click);
    asCommand(cmdAddToListFromOrder_, &frmPartShipList::AddPartOrderToShipment);
    asCommand(cmdDeletePartNo_, &frmPartShipList::cmdDeletePartNo_Click);
    // A typed part is looked up on Enter, not on leaving the box; cmdAddToList_Click makes up for
    // a lookup that was not done.
    connect(txtPartNo_, &FieldEdit::returnPressed, this, [this] { RunAsCommand([this] { LookUpPart(); }); });
    connect(flxShipDetails_, &DataGrid::rowColChange, this, [this] { UpdateLineButtons(); });
    // Only the quantity column may be edited. The handler answers through the cancel reference, so
    // it must run directly inside the signal; a queued call would come after the grid had already
    // read the answer.
    connect(
        flxShipDetails_, &DataGrid::beforeEdit, this, [](int, int col, bool& cancel) { cancel = col != kShipQty; },
        Qt::DirectConnection);
    connect(flxShipDetails_, &DataGrid::afterEdit, this, [this](int, int) { MarkChanged(); });
    KeepDetailsGridWidths(flxShipDetails_);
    BringDetailsForwardOnFocus(txtPartShipID_);
    BringPageForwardOnFocus(flxShipDetails_, 0);
}

// Each step has a guard of its own, so that an error in one, such as the location list, does not
// keep the later ones from running. Only the ship methods use the guard that shows its error.
void frmPartShipList::PrepareScreen() {
    IgnoringErrors([this] { FormatShipDetailsGrid(); });
    IgnoringErrors([this] { FillIdDescCombos(17, *cboOrderLocationID_, *cboOrderLocationDesc_); });
    IgnoringErrors([this] {
        reports_->SetupReportGrid();
        reports_->LoadLinkedReports();
    });
    ShowingErrors([this] { FillShipMethods(); });
}

// ---- the list ----

TextCollection frmPartShipList::FetchListRows(const ListQuery& query) {
    if (!gFacade)
        return {};
    // value() yields an empty string for a position past the end, so a shorter criteria list means
    // unset filters and not an out-of-range access.
    const QStringList f = query.criteria;
    // This site ships: the filter's location is the ship-to.
    return gFacade->getPartShipList(f.value(0), f.value(1), f.value(2), f.value(3), gMajorLocID, true, query.sortOrder,
                                    query.select, false, 0);
}

// Fetches the list rows of one slip. Filter, site and sort order stay empty and the slip number
// goes last, where FetchListRows passes 0. The columns come from the saved layout, so that the new
// rows line up with those already listed.
TextCollection frmPartShipList::FetchAddedRows(const QString& key) {
    if (!gFacade)
        return {};
    const QString select = ColumnListOf(ReadIni(kScreenKey, kColumnsKey, gUserIni));
    return gFacade->getPartShipList({}, {}, {}, {}, {}, true, {}, select, false, key.toInt());
}

bool frmPartShipList::RunFilterDialog() { return GetPartShipFilter(this); }

void frmPartShipList::RunScreenCommand(const QString& commandKey) {
    if (commandKey == kPrintCommand)
        PrintSelectedPartShip();
}

void frmPartShipList::RunReportCommand(const QString& commandKey) { reports_->RunCommand(commandKey); }

// Prints the slip of the list's current row, not the one held in current_. Row 0 is the heading,
// so anything below 1 counts as no selection.
void frmPartShipList::PrintSelectedPartShip() {
    ShowingErrors([this] {
        if (flxList()->row() < 1 || !listHasRows()) {
            MsgBox(QStringLiteral("Please select one shipped parts to print"), MsgButtons::Ok, MsgIcon::Information,
                   QStringLiteral("Print Shipped Parts"));
            return;
        }
        const QString number = listKey(flxList()->row());
        // The facade can supply another report file for this purpose; without a facade, or with an
        // empty reply, the standard name below is used.
        QString file =
            gFacade ? gFacade->getReportName(QStringLiteral("Shipped Parts"), QStringLiteral("Shipped Part List.rpt"))
                    : QString();
        if (file.isEmpty())
            file = QStringLiteral("Shipped Part List.rpt");
        // The slip number is appended unquoted as a numeric condition: slip 1234 gives
        // "{vw_PartShip.PartShipID} = 1234", which limits the report to that slip.
        previewReport(file, QStringLiteral("Shipped Parts List"),
                      QStringLiteral("{vw_PartShip.PartShipID} = ") + number);
    });
}

// ---- the record ----

bool frmPartShipList::ReadRecord(const QString& key) {
    // Replaces the held record before reading, so after a failed read current_ is the new,
    // unfilled record and not the slip shown before.
    current_ = std::make_unique<clsPartShip>();
    current_->PartShipID = key.toInt();
    const bool ran = current_->Load(true);
    // Keeps two failures apart: a read that ran and found nothing sets missing_, while a read that
    // did not run leaves it false. Both return false.
    missing_ = ran && !current_->Found();
    return ran && current_->Found();
}

// Reset leaves an empty record in place, whereas DropRecord leaves none; RecordKey and
// DisplayPartShip check for the null pointer that follows from the latter.
void frmPartShipList::ResetRecord() { current_ = std::make_unique<clsPartShip>(); }
void frmPartShipList::DropRecord() { current_.reset(); }

QString frmPartShipList::RecordKey() const {
    // An empty key stands for "no stored slip": either no record is held or its number is not
    // above 0.
    return current_ && current_->PartShipID > 0 ? QString::number(current_->PartShipID) : QString();
}

QWidget* frmPartShipList::FocusAfterLoad() const { return txtPartShipID_; }
QWidget* frmPartShipList::KeyField() const { return cboOrderLocationID_; }

// A stored one is never changed; a new one is always sent.
bool frmPartShipList::RunSave() { return SaveAddOnly(); }

bool frmPartShipList::AddToDatabase() {
    // Filled and sent as a separate object, so a failed add leaves current_ as it was.
    auto added = std::make_unique<clsPartShip>();
    BuildShipDetailsString(*added);
    const bool ok = added->Add(true);
    if (!ok && added->AddReplied()) {
        // Booked, but its number could not be read: a second save would
        // book it again, so the tab lets it go.
        LetUnreadAddGo();
        return false;
    }
    // Here the add failed without a reply, so the entry stays on the tab and can be saved again.
    if (!ok)
        return false;
    current_ = std::move(added);
    // The date and the stored lines with their status come with a read.
    current_->Load(true);
    // The result of the read just above is not tested: the slip is already stored, and reporting
    // failure would invite a second save of the same lines.
    return true;
}

// Entry is open only in the new mode. The rule for cmdDeletePartNo_ leaves that mode out on
// purpose, since there the button depends on the selected line and UpdateLineButtons sets it.
QList<ModeRule> frmPartShipList::FieldModeRules() {
    // Keep leaves the first state untouched and only the second is switched, so the typed fields
    // are locked rather than disabled.
    const ControlState locked{Tri::Keep, Tri::Off};
    const ControlState open{Tri::Keep, Tri::On};
    const QMap<int, ControlState> onlyNew{{kModeNone, kDisable}, {kModeShown, kDisable}, {kModeNew, kEnable}};
    const QMap<int, ControlState> typedOnlyNew{{kModeNone, locked}, {kModeShown, locked}, {kModeNew, open}};
    return {
        {{cboOrderLocationID_, cboOrderLocationDesc_}, onlyNew},
        {{txtPartNo_, txtShippedQty_}, typedOnlyNew},
        {{cmdSrchPartNo_, updnQty_, cmdAddToList_, cmdAddToListFromOrder_}, onlyNew},
        // What a stored slip went by stays as it was sent.
        {{cboShipMethod_}, onlyNew},
        {{txtTrackingNo_}, typedOnlyNew},
        {{cmdDeletePartNo_}, {{kModeNone, kDisable}, {kModeShown, kDisable}}},
    };
}

// ---- the Details tab ----

void frmPartShipList::UpdateLineButtons() {
    // Needs a new slip, at least one line below the heading, and the current row on a line. With
    // the heading alone rows() is 1 and the button stays off. Code that adds or removes lines has
    // to call this afterwards.
    cmdDeletePartNo_->setEnabled(mode() == kModeNew && flxShipDetails_->rows() >= 2 && flxShipDetails_->row() >= 1);
}

// Cuts the grid back to its heading, dropping the lines in it. Both clearing and displaying a slip
// start from here, so lines of the previous slip never mix with new ones.
void frmPartShipList::FormatShipDetailsGrid() {
    DataGrid& g = *flxShipDetails_;
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setFormatString(kLinesFormat);
    // Comes after the format string because that sets up the columns counted by cols().
    g.setCellFontBold(0, 0, 0, g.cols() - 1, true);
    g.setEditable(true);
    IgnoringErrors([this] { ApplyDetailsGridWidths(*flxShipDetails_); });
    UpdateLineButtons();
}

void frmPartShipList::FillShipMethods() {
    // Clearing the combo loses the selection, so the chosen method is noted first and put back
    // after the refill.
    const QString remembered = cboShipMethod_->listIndex() >= 0 ? cboShipMethod_->value() : QString();
    cboShipMethod_->clear();
    QList<QStringList> rows;
    // The emptiness test must come before first(), which may not be called on an empty list. If
    // any of the three conditions fails, the combo is left without entries.
    if (gFacade && gFacade->getShipMethods(rows) && !rows.isEmpty())
        for (const QString& method : rows.first())
            cboShipMethod_->addItem(method);
    IgnoringErrors([&] {
        if (remembered.isEmpty())
            cboShipMethod_->setListIndex(-1);
        else
            cboShipMethod_->setValue(remembered);
    });
}

void frmPartShipList::ClearPartShip() {
    // Open for the whole method, so that emptying the fields is treated as loading and not as the
    // user's edits.
    LoadingScope scope(*this);
    QCoreApplication::processEvents();
    txtPartShipID_->clear();
    txtPartNo_->clear();
    txtDescription_->clear();
    txtShippedDate_->clear();
    txtShippedQty_->clear();
    txtTrackingNo_->clear();
    txtQtyOnHand_->setValue(0);
    cboShipMethod_->setListIndex(-1);
    cboOrderLocationID_->setListIndex(-1);
    // Deselecting alone could leave typed text behind in this editable combo.
    cboOrderLocationID_->setText(QString());
    cboOrderLocationDesc_->setListIndex(-1);
    FormatShipDetailsGrid();
}

void frmPartShipList::DisplayPartShip() {
    if (!current_)
        return;
    LoadingScope scope(*this);
    QCoreApplication::processEvents();
    const clsPartShip& r = *current_;
    cboOrderLocationID_->setValue(r.OrderLocationID);
    // Setting the code from the program does not go through the focus handlers, so the description
    // is brought along here.
    pairs_->comboFollowed(cboOrderLocationID_, cboOrderLocationDesc_);
    txtPartShipID_->setText(QString::number(r.PartShipID));
    txtShippedDate_->setText(r.ShippedDate);
    cboShipMethod_->setValue(r.ShipMethod);
    txtTrackingNo_->setText(r.TrackingNo);
    FormatShipDetailsGrid();
    if (const auto lines = r.ShipDetails()) {
        // The details come as one list per column, not per line, so the length of the first column
        // is the number of lines.
        const int count = lines->isEmpty() ? 0 : int(lines->first().size());
        for (int row = 0; row < count; ++row) {
            // Turns columns into a row: from {A1, B2} and {Bolt, Nut}, row 0 becomes "A1", tab,
            // "Bolt". A column that is too short contributes an empty cell, which keeps the later
            // cells in their places.
            QStringList cells;
            for (const QStringList& column : *lines)
                cells << column.value(row);
            flxShipDetails_->addItem(cells.join(QLatin1Char('\t')));
        }
        if (count > 0)
            flxShipDetails_->autoSize(0, flxShipDetails_->cols() - 1, kListFitTwips);
    }
    // Applied again because autoSize has just overwritten the widths set by FormatShipDetailsGrid;
    // in this order the kept widths win.
    IgnoringErrors([this] { ApplyDetailsGridWidths(*flxShipDetails_); });
    QCoreApplication::processEvents();
}

// Collects the new slip from the screen. Lines come from the grid alone, so a part still in the
// entry boxes and not yet added is not sent.
void frmPartShipList::BuildShipDetailsString(clsPartShip& record) {
    // Typed text that matches no entry has index -1 and goes out as an empty location instead of
    // an unknown code.
    record.OrderLocationID = cboOrderLocationID_->listIndex() >= 0 ? cboOrderLocationID_->value() : QString();
    record.ShipMethod = cboShipMethod_->listIndex() >= 0 ? cboShipMethod_->value() : QString();
    record.TrackingNo = txtTrackingNo_->text();
    DetailListText details(DetailLayout::Shipment);
    const DataGrid& g = *flxShipDetails_;
    // Starts at 1 to skip the heading: with two lines rows() is 3 and rows 1 and 2 are read. Only
    // part number and quantity are sent; the other cells are for display.
    for (int row = 1; row < g.rows(); ++row)
        details.AddRecord({g.textMatrix(row, kShipPartNo), DetailQuantity(g.textMatrix(row, kShipQty))});
    record.ShipDetailsString(details.Text());
}

void frmPartShipList::cmdSrchPartNo_Click() {
    ShowingErrors([this] {
        const QString partNo = pickPartNo ? pickPartNo() : QString();
        // Nothing picked leaves the boxes as they were.
        if (partNo.isEmpty())
            return;
        txtPartNo_->setText(partNo);
        // Called explicitly because setting the text does not raise returnPressed.
        LookUpPart();
    });
}

void frmPartShipList::LookUpPart() {
    ShowingErrors([this] {
        clsParts part;
        part.PartNo = txtPartNo_->text();
        if (part.Load(true, false)) {
            txtDescription_->setText(part.Description);
            txtQtyOnHand_->setValue(part.qtyonhand);
        } else {
            // For a part that is not found, the details of the previous one are removed while the
            // typed number stays. The empty description also makes cmdAddToList_Click try the
            // lookup once more.
            txtDescription_->clear();
            txtQtyOnHand_->setValue(0);
        }
    });
}

void frmPartShipList::cmdAddToList_Click() {
    ShowingErrors([this] {
        if (txtPartNo_->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Please enter a part number"), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
            return;
        }
        QString description = txtDescription_->text();
        int onHand = txtQtyOnHand_->isEmpty() ? 0 : int(txtQtyOnHand_->value());
        // An empty description means that no lookup has succeeded for the entry. If this one fails
        // as well, the line is still added, with a blank description.
        if (description.isEmpty()) {
            clsParts part;
            part.PartNo = txtPartNo_->text();
            if (part.Load(true, false)) {
                description = part.Description;
                onHand = part.qtyonhand;
            }
        }
        // Four cells for five columns: part "A100", "Bolt", 5 on hand and quantity 2 leave the
        // status blank, as it comes only with a stored slip. The quantity stays as text until
        // BuildShipDetailsString converts it.
        flxShipDetails_->addItem(
            QStringList{txtPartNo_->text(), description, QString::number(onHand), txtShippedQty_->text()}.join(
                QLatin1Char('\t')));
        {
            // The inner braces close the loading scope before MarkChanged runs, so emptying the
            // boxes is not taken for an edit but the added line is.
            LoadingScope scope(*this);
            txtPartNo_->clear();
            txtDescription_->clear();
            txtQtyOnHand_->clear();
            txtShippedQty_->clear();
        }
        MarkChanged();
        UpdateLineButtons();
    });
}

void frmPartShipList::AddPartOrderToShipment() {
    ShowingErrors([this] {
        // Checked here as well as in the mode rules, so that lines can never be added to a stored
        // slip through this method.
        if (mode() != kModeNew)
            return;
        const std::optional<QString> reply = PromptService::instance().input(
            QStringLiteral("Please enter the part order number"), QStringLiteral("Part Order Number"));
        // A cancelled prompt and an empty answer both end quietly, without the message for an
        // invalid number.
        if (!reply || reply->isEmpty())
            return;
        // Read as a number before anything is sent.
        const std::optional<int> order = PartOrderNumber(*reply);
        if (!order) {
            MsgBox(kInvalidPartOrderNumber, MsgButtons::Ok, MsgIcon::None, kProgramTitle);
            return;
        }
        WaitCursor busy;
        const TextCollection rows = gFacade ? gFacade->getPartShipListFromOrder(*order, true) : TextCollection();
        // The rows arrive as ready-made text and go in unchanged, so they must follow the column
        // order of kLinesFormat. They are appended to the lines already entered.
        for (const QString& row : rows)
            flxShipDetails_->addItem(row);
        if (rows.Count() > 0) {
            flxShipDetails_->autoSize(0, flxShipDetails_->cols() - 1, kListFitTwips);
            MarkChanged();
        }
        // Puts the current row on a line and off the heading, which UpdateLineButtons requires
        // before it enables removal.
        if (flxShipDetails_->rows() >= 2)
            flxShipDetails_->setRow(1);
        UpdateLineButtons();
        // Released before the pending events are handled, so these already run with the normal
        // cursor.
        busy.release();
        QCoreApplication::processEvents();
    });
}

void frmPartShipList::cmdDeletePartNo_Click() {
    // Read once before the question is asked, so the row removed is the one that was selected at
    // the click. The heading and an out-of-range row are refused.
    const int row = flxShipDetails_->row();
    if (row < 1 || row >= flxShipDetails_->rows())
        return;
    if (!GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages")) &&
        MsgBox(QStringLiteral("Do you wish to delete the selected entry?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Delete Entry???"), MsgResult::No) != MsgResult::Yes)
        return;
    // Takes the line out of the grid only; the database learns of the lines when the slip is
    // saved.
    flxShipDetails_->removeItem(row);
    MarkChanged();
    UpdateLineButtons();
}

// ---- registration ----

void RegisterPartShipWindows() {
    // Hands over a factory and not a window: one is created only when the function is called.
    RegisterChildForm(frmPartShipList::kFormName, [] { return new frmPartShipList(); });
}

} // namespace tandrel
