/*
 * Builds the part order screen on ListScreenFrame: a list of orders, a Details tab for one order
 * with its lines, and a Reports tab. PartOrderListValues supplies the captions, commands and
 * toolbars, and the class overrides the frame's hooks for reading, showing, saving and deleting.
 * The order on screen lives in current_: ReadRecord fills it, DisplayPartOrder copies it into the
 * controls, and BuildOrderDetailsString copies the controls into a record before an add or a save.
 * Line edits stay in the grid until that save. Printing works from the rows selected in the list
 * or from the user's location.
 */
#include "frmPartOrderList.h"

#include "modPartFilters.h"
#include "modPartScreens.h"

#include "parts/clsPartOrder.h"
#include "parts/clsParts.h"
#include "parts/modDetailList.h"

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
#include "common/widgets/TabStrip.h"
#include "reports/modReports.h"
#include "reports/windows/frmReportView.h"
#include "reports/windows/LinkedReportsTab.h"
#include "reports/windows/modDefaultPrinter.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// One key serves as the size section, the layout key and the ini section from which FetchAddedRows
// reads the chosen columns, so changing it cuts users off from the settings they have stored.
const QString kScreenKey = QStringLiteral("Part Order Screen");
const QString kFilterSection = QStringLiteral("Part Order Filter");
const QString kReportKey = QStringLiteral("PART ORDERS");
// The captions stand in the order in which DisplayPartOrder pours the columns of OrderDetails into
// the grid, and the kLine constants index the same order. Moving a caption means moving all three
// together.
const QString kLinesFormat = QStringLiteral("<PartOrderID|<Part #|<Description|<Work Order #|>Order Qty.|"
                                            ">Total Shipped|>Back Ord Qty.|>Receive Qty.|^Last Recv. Date|<Status");
const QString kPurchaseOrderTitle = QStringLiteral("Purchase Order");
const QString kOpenOrdersTitle = QStringLiteral("Part Orders");
constexpr int kLinesRowHeightMin = 315;

// The line columns the user types in. What was shipped and back-ordered is
// the database's to say: the shipments keep it.
constexpr int kEditableLineCols[] = {kLinePartNo, kLineWorkReqNo, kLineOrderQty};

// The small drop-down button of a work order cell, up and pressed.
QPixmap DropButtonPicture(bool pressed) {
    QPixmap picture(13, 13);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // A 12 by 12 rectangle at 0,0 has its right and bottom edges at 11, so the bevel lines run
    // along 0 and 11 and the last pixel row and column of the 13 by 13 picture stay transparent.
    const QRect face(0, 0, 12, 12);
    painter.fillRect(face, QColor(0xE0, 0xE0, 0xE0));
    painter.setPen(pressed ? QColor(0x80, 0x80, 0x80) : Qt::white);
    painter.drawLine(face.topLeft(), face.topRight());
    painter.drawLine(face.topLeft(), face.bottomLeft());
    painter.setPen(pressed ? Qt::white : QColor(0x80, 0x80, 0x80));
    painter.drawLine(face.bottomLeft(), face.bottomRight());
    painter.drawLine(face.topRight(), face.bottomRight());
    // Pressed, the arrow moves one pixel right and down: its points (3,5), (9,5), (6,8) become
    // (4,6), (10,6), (7,9). Together with the swapped bevel colours this makes the button look
    // pushed in.
    const int shift = pressed ? 1 : 0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QPoint arrow[] = {{3 + shift, 5 + shift}, {9 + shift, 5 + shift}, {6 + shift, 8 + shift}};
    painter.drawPolygon(arrow, 3);
    return picture;
}

} // namespace

// ---- the screen values ----

ListScreenValues PartOrderListValues() {
    ListScreenValues v;
    v.formName = frmPartOrderList::kFormName;
    v.caption = QStringLiteral("Part Order List");
    v.iconKey = QStringLiteral("partorders");
    v.sizeSection = kScreenKey;
    v.layoutKey = kScreenKey;
    v.chooserScreen = 8;
    v.hiddenColumns = QStringLiteral("<PartOrderID");
    // This list and defaultColumnNames hold the same five columns in the same order, one separated
    // by commas and the other by bars. A column added to one belongs at the same place in the
    // other.
    v.defaultColumns =
        QStringLiteral("orderlocationdesc,orderdatestring, orderby, overallstatusdesc, orderfromlocdesc");
    v.defaultColumnNames =
        QStringLiteral("orderlocationdesc|orderdatestring|orderby|overallstatusdesc|orderfromlocdesc");
    v.filterSection = kFilterSection;
    // There are six keys here, and FetchListRows passes six criteria on by position. A new filter
    // therefore needs its key, its caption and its argument in that call.
    v.filterKeys = {QStringLiteral("PartNo"),    QStringLiteral("Description"),     QStringLiteral("OrderDate"),
                    QStringLiteral("WorkReqNo"), QStringLiteral("OrderLocationID"), QStringLiteral("StatusCode")};
    v.filterCaptions = {{QStringLiteral("PartNo"), QStringLiteral("Part No: ")},
                        {QStringLiteral("Description"), QStringLiteral("Description: ")},
                        {QStringLiteral("OrderDate"), QStringLiteral("Date: ")},
                        {QStringLiteral("WorkReqNo"), QStringLiteral("WO#: ")},
                        {QStringLiteral("OrderLocationID"), QStringLiteral("Order Loc: ")},
                        {QStringLiteral("StatusCode"), QStringLiteral("Status: ")}};
    v.reportScreenKey = kReportKey;
    v.mainTabCaptions = QStringLiteral("Part Orders|  Details  | Reports ");
    v.detailTabCaptions = QStringLiteral("Order");
    v.statusPanels = {QStringLiteral("filter"), QStringLiteral("owner"), QStringLiteral("status"),
                      QStringLiteral("rows")};
    v.timerName = QStringLiteral("tmrParts");

    // The reference points into v itself, and it has to be filled before StandardListButtons and
    // StandardListKeys read the command names from it further down.
    ListCommands& c = v.commands;
    c.newRecord = QStringLiteral("new_part_order");
    c.edit = QStringLiteral("edit_part_order");
    c.refresh = QStringLiteral("refresh_part_order");
    c.remove = QStringLiteral("delete_part_order");
    c.save = QStringLiteral("save_part");
    c.applyFilter = QStringLiteral("apply_filter");
    c.refreshList = QStringLiteral("refresh_part_order_list");
    c.sort = QStringLiteral("part_order_sort");
    c.columns = QStringLiteral("part_order_columns");
    c.moveNext = QStringLiteral("move_next");
    c.movePrevious = QStringLiteral("move_previous");
    c.cancel = QStringLiteral("cancel");
    c.newReport = QStringLiteral("new_report");
    c.deleteReport = QStringLiteral("delete_report");
    c.refreshReportList = QStringLiteral("refresh_report_list");
    c.previewReport = QStringLiteral("preview_report");
    c.excel = QStringLiteral("excel");

    v.buttons = StandardListButtons(c);
    // Print and Report stand between Refresh and Sort on the list toolbar.
    qsizetype at = 0;
    // The search relies on the standard buttons holding a refresh button on the list toolbar, as
    // both insertions count from it. With refresh at index 2, Print goes in at 3 and Report at 4,
    // and whatever stood at 3 moves to 5.
    while (at < v.buttons.size() &&
           !(v.buttons[at].toolbar == kListTab && v.buttons[at].key == QLatin1String("refresh")))
        ++at;
    v.buttons.insert(at + 1, {kListTab, QStringLiteral("print"), QStringLiteral("F8"), QStringLiteral("Print"),
                              QStringLiteral("print_po")});
    v.buttons.insert(at + 2, {kListTab, QStringLiteral("report"), QStringLiteral("F9"), QStringLiteral("Report"),
                              QStringLiteral("print_openorders")});
    for (ListToolButton& b : v.buttons)
        if (b.toolbar == kDetailsTab && b.key == QLatin1String("cancel"))
            b.toolTip = QStringLiteral("Cancel");
    v.keys = StandardListKeys(c);

    v.detailsModeRows = StandardDetailsModeRows();
    v.detailsChangedRows = StandardDetailsChangedRows();
    // Cancel is there exactly while something is to be lost.
    v.detailsChangedRows.append({QStringLiteral("cancel"), kEnable, kDisable, {}});

    // Several orders are printed at once; one order can fill several rows.
    v.multiSelect = true;
    v.skipRecordRows = true;
    v.appendAddedRows = true;
    // These are the two keys RunScreenCommand compares with. A key added here also needs a branch
    // there, or the command does nothing.
    v.extraCommands = {QStringLiteral("print_po"), QStringLiteral("print_openorders")};
    // The database refuses these too; the buttons ask first.
    v.guardedCommands = {c.remove, c.save, QStringLiteral("print_po")};
    SetNoSelectionMessages(v, QStringLiteral("Part Order"));
    return v;
}

// ---- the window ----

frmPartOrderList::frmPartOrderList(QWidget* parent) : ListScreenFrame(PartOrderListValues(), parent) {
    imgBtnUp_ = DropButtonPicture(false);
    imgBtnDn_ = DropButtonPicture(true);
    // Made before buildDetails runs, because that method registers the two location combos with
    // it.
    pairs_ = new CodePairs(this, [this] { MarkChanged(); });
    // The Details tab has one page: no strip of pages above it.
    if (auto* bar = tabDetails()->findChild<QTabBar*>())
        bar->hide();
    buildDetails(detailsSubPage(0));
    // The tab does not run its own commands directly: they go out through sendCommand to Action,
    // and RunReportCommand hands report commands back to this same object.
    reports_ = new LinkedReportsTab(kReportKey, reportsPage(), toolbar(kReportsTab), this);
    reports_->sendCommand = [this](const QString& key) { Action(key); };

    // Pickers, preview, printing and the printer choice are all reached through assignable
    // members. The two pickers may be left unset, which their callers treat as nothing chosen; the
    // three print functions are called without such a test and must be set.
    pickPartNo = [] { return frmGetPartNumber::instance().GetPartNo(); };
    pickWorkOrder = [] { return frmGetWorkOrder::instance().GetWorkOrder(); };
    previewReport = [](const QString& file, const QString& title, const QString& formula) {
        PreviewReportFile(file, title, formula);
    };
    printReport = [](const QString& file, const QString& title, const QString& formula) {
        // The report file is synchronised first, and a failure there returns false before
        // RunCrystalReport is reached. PrintPurchaseOrder goes on to its next order whatever comes
        // back.
        if (!SyncReportFile(file, gReportsFolder))
            return false;
        bool useCurrentPrinter = true;
        QString driver, device, port;
        return RunCrystalReport(file, title, formula, std::nullopt, useCurrentPrinter, driver, device, port);
    };
    setDefaultPrinter = [this] { return SetDefaultPrinter(this); };
}

frmPartOrderList::~frmPartOrderList() = default;

// The controls start with the window as parent and move to the page when their layout is attached
// to it. Each named control also goes into fields_ under its object name, so those names have to
// stay unique.
void frmPartOrderList::buildDetails(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    outer->addLayout(grid);

    auto label = [this](const char* caption) { return new QLabel(QLatin1String(caption), this); };
    // An entered field reports each text change through MarkChanged. The others are locked and get
    // no such connection, so filling the order number, orderer or status does not count as an
    // edit.
    auto text = [this](const char* name, bool entered) {
        auto* f = new FieldEdit(this);
        f->setObjectName(QLatin1String(name));
        fields_.insert(f->objectName(), f);
        if (entered)
            connect(f, &FieldEdit::textChanged, this, [this] { MarkChanged(); });
        else
            f->setLocked(true);
        return f;
    };
    // Dates are not connected to MarkChanged here, since the two differ: the order date is locked
    // after creation, while the estimated date gets its connection by hand.
    auto date = [this](const char* name) {
        auto* d = new DateEdit(DateEdit::Format::Year4, this);
        d->setObjectName(QLatin1String(name));
        fields_.insert(d->objectName(), d);
        return d;
    };
    // Combos are left unconnected as well. The location pair reports changes through pairs_, and
    // the shipping priority connects itself below.
    auto combo = [this](const char* name) {
        auto* c = new CodeCombo(this);
        c->setObjectName(QLatin1String(name));
        fields_.insert(c->objectName(), c);
        return c;
    };

    txtPartOrderID_ = text("txtPartOrderID", false);
    cboOrderLocationID_ = combo("cboOrderLocationID");
    cboOrderLocationID_->setEditable(true);
    cboOrderLocationDesc_ = combo("cboOrderLocationDesc");
    txtOrderDate_ = date("txtOrderDate");
    txtOrderDate_->setLocked(true);
    txtEstimatedDate_ = date("txtEstimatedDate");
    connect(txtEstimatedDate_, &DateEdit::changed, this, [this] { MarkChanged(); });
    txtOrderByID_ = text("txtOrderByID", false);
    txtOverallStatus_ = text("txtOverallStatus", false);
    txtPONumber_ = text("txtPONumber", true);
    cboShippingPriority_ = combo("cboShippingPriority");
    cboShippingPriority_->setColumnSeparator(QString());
    for (const char* item : {"Overnight", "2nd Day", "Ground"})
        cboShippingPriority_->addItem(QLatin1String(item));
    connect(cboShippingPriority_, &CodeCombo::changed, this, [this] { MarkChanged(); });
    txtComments_ = new QPlainTextEdit(this);
    txtComments_->setObjectName(QStringLiteral("txtComments"));
    txtComments_->setTabChangesFocus(true);
    txtComments_->setMaximumHeight(60);
    fields_.insert(txtComments_->objectName(), txtComments_);
    connect(txtComments_, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });

    grid->addWidget(label("Order No:"), 0, 0);
    grid->addWidget(txtPartOrderID_, 0, 1);
    grid->addWidget(label("Order Location:"), 1, 0);
    grid->addWidget(cboOrderLocationID_, 1, 1);
    grid->addWidget(cboOrderLocationDesc_, 1, 2);
    grid->addWidget(label("Order Date:"), 2, 0);
    grid->addWidget(txtOrderDate_, 2, 1);
    grid->addWidget(label("Estimated Date:"), 3, 0);
    grid->addWidget(txtEstimatedDate_, 3, 1);
    grid->addWidget(label("Order By:"), 0, 3);
    grid->addWidget(txtOrderByID_, 0, 4);
    grid->addWidget(label("Status:"), 1, 3);
    grid->addWidget(txtOverallStatus_, 1, 4);
    grid->addWidget(label("PO Number:"), 2, 3);
    grid->addWidget(txtPONumber_, 2, 4);
    grid->addWidget(label("Shipping Priority:"), 3, 3);
    grid->addWidget(cboShippingPriority_, 3, 4);
    grid->addWidget(label("Comments:"), 4, 0, Qt::AlignTop);
    grid->addWidget(txtComments_, 4, 1, 1, 4);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);

    flxOrderDetails_ = new DataGrid(this);
    flxOrderDetails_->setObjectName(QStringLiteral("flxOrderDetails"));
    fields_.insert(flxOrderDetails_->objectName(), flxOrderDetails_);
    cmdAddOrderDetail_ = new QPushButton(QStringLiteral("+"), this);
    cmdAddOrderDetail_->setObjectName(QStringLiteral("cmdAddOrderDetail"));
    cmdAddOrderDetail_->setToolTip(QStringLiteral("Add a line"));
    cmdDeleteOrderDetail_ = new QPushButton(QStringLiteral("-"), this);
    cmdDeleteOrderDetail_->setObjectName(QStringLiteral("cmdDeleteOrderDetail"));
    cmdDeleteOrderDetail_->setToolTip(QStringLiteral("Delete the selected line"));
    // Both buttons start disabled. FieldModeRules and UpdateLineButtons switch them on once an
    // order is shown or being entered.
    for (QPushButton* b : {cmdAddOrderDetail_, cmdDeleteOrderDetail_}) {
        b->setFixedWidth(28);
        b->setEnabled(false);
        fields_.insert(b->objectName(), b);
    }
    auto* lines = new QHBoxLayout;
    lines->addWidget(flxOrderDetails_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdAddOrderDetail_);
    buttons->addWidget(cmdDeleteOrderDetail_);
    buttons->addStretch(1);
    lines->addLayout(buttons);
    outer->addLayout(lines, 1);

    pairs_->addCombos(cboOrderLocationID_, cboOrderLocationDesc_, true);
    // When the description loses focus the ID is made to follow it, and a description that matches
    // no entry deselects the ID too. BuildOrderDetailsString reads only the ID, so without this an
    // earlier location could be saved beside a different description.
    connect(cboOrderLocationDesc_, &CodeCombo::focusLost, this, [this] {
        pairs_->comboFollowed(cboOrderLocationDesc_, cboOrderLocationID_);
        if (cboOrderLocationDesc_->listIndex() < 0)
            cboOrderLocationID_->setListIndex(-1);
    });
    // The other direction: an ID that matches no entry also clears the description, so the pair
    // does not show a location that will not be saved.
    connect(cboOrderLocationID_, &CodeCombo::focusLost, this, [this] {
        if (cboOrderLocationID_->listIndex() < 0)
            cboOrderLocationDesc_->setListIndex(-1);
    });

    connect(cmdAddOrderDetail_, &QPushButton::clicked, this,
            [this] { RunAsCommand([this] { cmdAddOrderDetail_Click(); }); });
    connect(cmdDeleteOrderDetail_, &QPushButton::clicked, this,
            [this] { RunAsCommand([this] { cmdDeleteOrderDetail_Click(); }); });
    connect(flxOrderDetails_, &DataGrid::rowColChange, this, [this] { UpdateLineButtons(); });
    // The slot answers through the cancel reference, so it must run inside the emit, which the
    // direct connection ensures. A column found in kEditableLineCols gives false and the edit
    // starts; the description column, for example, is not listed and gives true.
    connect(
        flxOrderDetails_, &DataGrid::beforeEdit, this,
        [](int, int col, bool& cancel) {
            cancel = std::find(std::begin(kEditableLineCols), std::end(kEditableLineCols), col) ==
                     std::end(kEditableLineCols);
        },
        Qt::DirectConnection);
    connect(flxOrderDetails_, &DataGrid::afterEdit, this, [this](int, int) { MarkChanged(); });
    // Direct for the same reason: linesMouseDown sets cancel, and the grid needs the answer before
    // it goes on with the press.
    connect(
        flxOrderDetails_, &DataGrid::mouseDown, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y, bool& cancel) {
            RunGuarded([&] { linesMouseDown(button, x, y, cancel); });
        },
        Qt::DirectConnection);
    KeepDetailsGridWidths(flxOrderDetails_);

    BringDetailsForwardOnFocus(txtPartOrderID_);
    BringDetailsForwardOnFocus(txtOverallStatus_);
    BringPageForwardOnFocus(flxOrderDetails_, 0);
}

void frmPartOrderList::PrepareScreen() {
    // Each step has its own IgnoringErrors, so a failure to fill the locations still leaves the
    // lines grid formatted and the reports loaded.
    IgnoringErrors([this] { FillIdDescCombos(16, *cboOrderLocationID_, *cboOrderLocationDesc_); });
    IgnoringErrors([this] { FormatOrderDetailsGrid(); });
    IgnoringErrors([this] {
        reports_->SetupReportGrid();
        reports_->LoadLinkedReports();
    });
}

// ---- the list ----

TextCollection frmPartOrderList::FetchListRows(const ListQuery& query) {
    if (!gFacade)
        return {};
    // QStringList::value returns an empty string past the end of the list, so a query with fewer
    // than six criteria still fills all six arguments. The closing 0 sits where FetchAddedRows
    // passes an order number.
    const QStringList f = query.criteria;
    return gFacade->getPartOrderList(f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5), true,
                                     query.sortOrder, query.select, 0);
}

TextCollection frmPartOrderList::FetchAddedRows(const QString& key) {
    if (!gFacade)
        return {};
    // Reads the user's current column choice, so that the rows fetched for one order have the
    // columns that choice asks for. The criteria stay empty and the order number alone narrows the
    // query.
    const QString select = ColumnListOf(ReadIni(kScreenKey, kColumnsKey, gUserIni));
    // The key has to be numeric: toInt turns any other text into 0, the value the full list
    // passes.
    return gFacade->getPartOrderList({}, {}, {}, {}, {}, {}, true, {}, select, key.toInt());
}

bool frmPartOrderList::RunFilterDialog() { return GetPartOrderFilter(this); }

void frmPartOrderList::RunScreenCommand(const QString& commandKey) {
    if (commandKey == QLatin1String("print_po"))
        PrintPurchaseOrder();
    else if (commandKey == QLatin1String("print_openorders"))
        PrintOpenPartOrders();
}

void frmPartOrderList::RunReportCommand(const QString& commandKey) { reports_->RunCommand(commandKey); }

// ---- printing ----

QStringList frmPartOrderList::SelectedOrders() const {
    // The result keeps the order of the selection. Rows belonging to orders 12, 12 and 15 give 12
    // and 15, and two rows of order 12 alone give one order, which PrintPurchaseOrder then
    // previews instead of printing.
    QStringList orders;
    if (!listHasRows())
        return orders;
    const DataGrid* g = flxList();
    for (int i = 0; i < g->selectedRows(); ++i) {
        const QString order = listKey(g->selectedRow(i));
        // An order of several lines fills several rows: it prints once.
        if (!order.isEmpty() && !orders.contains(order))
            orders << order;
    }
    return orders;
}

void frmPartOrderList::PrintPurchaseOrder() {
    QString file =
        gFacade ? gFacade->getReportName(kPurchaseOrderTitle, QStringLiteral("purchaseorder.rpt")) : QString();
    // The standard file name is used both when there is no facade and when the facade has no name
    // for this report.
    if (file.isEmpty())
        file = QStringLiteral("purchaseorder.rpt");
    const QStringList orders = SelectedOrders();
    if (orders.isEmpty()) {
        MsgBox(QStringLiteral("Please select one or more part orders to print"), MsgButtons::Ok, MsgIcon::Information,
               QStringLiteral("Print Work Orders"));
        return;
    }
    // The order number goes in without quotes because the formula compares a number: order 12
    // gives {partorder.partorderid} = 12.
    auto formula = [](const QString& order) { return QStringLiteral("{partorder.partorderid} = ") + order; };
    // A single order opens in the preview and no printer question is asked. Two or more go
    // straight to the printer, one report for each order.
    if (orders.size() == 1) {
        previewReport(file, kPurchaseOrderTitle, formula(orders.first()));
        return;
    }
    // No keeps the printer the user has; only Cancel prints nothing.
    const MsgResult answer =
        MsgBox(QStringLiteral("Do you want to change the default printer?"), MsgButtons::YesNoCancel, MsgIcon::Question,
               QStringLiteral("Change Default Printer"));
    if (answer == MsgResult::Cancel)
        return;
    // Answering Yes and then not completing the printer choice also ends here, before anything is
    // printed.
    if (answer == MsgResult::Yes && !setDefaultPrinter())
        return;
    WaitCursor busy;
    for (const QString& order : orders)
        printReport(file, kPurchaseOrderTitle, formula(order));
}

void frmPartOrderList::PrintOpenPartOrders() {
    QString file =
        gFacade ? gFacade->getReportName(kOpenOrdersTitle, QStringLiteral("open part orders.rpt")) : QString();
    if (file.isEmpty())
        file = QStringLiteral("open part orders.rpt");
    // The location is text, so it stands in single quotes, unlike the order number above. The rows
    // selected in the list play no part in this report.
    previewReport(file, kOpenOrdersTitle, QStringLiteral("{partorder.majorlocid}='") + gMajorLocID + QLatin1Char('\''));
}

// ---- the record ----

bool frmPartOrderList::ReadRecord(const QString& key) {
    // The new record replaces the old one before the read, so current_ changes even when the read
    // fails. There are three outcomes: a statement that failed returns false with missing_ false,
    // one that found nothing returns false with missing_ true, and a found order returns true.
    current_ = std::make_unique<clsPartOrder>();
    current_->PartOrderID = key.toInt();
    const bool ran = current_->Load(true);
    // The statement runs for an order another user deleted, and finds nothing.
    missing_ = ran && !current_->Found();
    return ran && current_->Found();
}

// ResetRecord leaves a blank record, while DropRecord leaves none. Methods that use current_
// therefore test the pointer first.
void frmPartOrderList::ResetRecord() { current_ = std::make_unique<clsPartOrder>(); }
void frmPartOrderList::DropRecord() { current_.reset(); }

QString frmPartOrderList::RecordKey() const {
    return current_ && current_->PartOrderID > 0 ? QString::number(current_->PartOrderID) : QString();
}

QWidget* frmPartOrderList::FocusAfterLoad() const { return txtPartOrderID_; }
// The order number box is locked, as the number comes from the database, so the estimated date is
// returned here instead.
QWidget* frmPartOrderList::KeyField() const { return txtEstimatedDate_; }

bool frmPartOrderList::AddToDatabase() {
    // The add works on a record of its own, and current_ takes it over only after success. A
    // refused add thus leaves current_ and the typed controls as they were.
    auto added = std::make_unique<clsPartOrder>();
    BuildOrderDetailsString(*added);
    const bool ok = added->Add(true);
    if (!ok && added->AddReplied()) {
        // Stored, but its number could not be read (the record said so): it
        // is not entered again; the list shows what the database holds.
        LetUnreadAddGo();
        return false;
    }
    if (!ok)
        return false;
    current_ = std::move(added);
    // The add gives the number and token back; the date, orderer and status
    // come with a read.
    current_->Load(true);
    // True even if the read just above failed: the order is already stored, and reporting failure
    // would invite entering it a second time.
    return true;
}

bool frmPartOrderList::RunSave() {
    // Part of a date typed would be sent as no date, wiping the stored one.
    if (!TypedDatesValid({txtEstimatedDate_}))
        return false;
    return SaveCountingUnreadAdd();
}

bool frmPartOrderList::SaveToDatabase() {
    if (!current_)
        return false;
    // The save fills the shown record itself, because that one carries the number and the token it
    // was read with. After a refused save current_ therefore holds the typed values, no longer the
    // ones read.
    BuildOrderDetailsString(*current_);
    return current_->Save(true);
}

bool frmPartOrderList::DeleteFromDatabase(const QString& key, bool loadFirst) {
    // Pending events run before current_ is looked at, since handling them could replace or drop
    // the record.
    QCoreApplication::processEvents();
    if (!loadFirst) {
        if (!current_)
            return false;
        // The order shown, with the token it was read with; a copy, so that a
        // refused delete leaves the shown one as it is. An order another
        // user deleted meanwhile is the database's to tell.
        clsPartOrder target;
        target.PartOrderID = current_->PartOrderID;
        target.LastUpdateDate = current_->LastUpdateDate;
        return target.Delete(true);
    }
    // The key may name an order other than the one shown, so it is read first to get its current
    // token. The shown record is not touched.
    clsPartOrder target;
    target.PartOrderID = key.toInt();
    if (!target.Load(true))
        return false;
    if (!target.Found()) {
        SayRecordMissing();
        return false;
    }
    return target.Delete(true);
}

QList<ModeRule> frmPartOrderList::FieldModeRules() {
    const ControlState locked{Tri::Keep, Tri::Off};
    const ControlState open{Tri::Keep, Tri::On};
    // The order location can be chosen only while a new order is entered; for a stored order both
    // combos are disabled. The estimated date and the add button are open in both of those modes.
    return {
        {{txtEstimatedDate_}, {{kModeNone, locked}, {kModeShown, open}, {kModeNew, open}}},
        {{cboOrderLocationID_, cboOrderLocationDesc_},
         {{kModeNone, kDisable}, {kModeShown, kDisable}, {kModeNew, kEnable}}},
        {{cmdAddOrderDetail_}, {{kModeNone, kDisable}, {kModeShown, kEnable}, {kModeNew, kEnable}}},
        // In the other modes the lines grid's current row decides.
        {{cmdDeleteOrderDetail_}, {{kModeNone, kDisable}}},
    };
}

QList<ChangedRule> frmPartOrderList::FieldChangedRules() { return {}; }

// ---- the Details tab ----

void frmPartOrderList::UpdateLineButtons() {
    // With no order shown, the disabled state set by FieldModeRules has to stand, even if the grid
    // reports a change of row.
    if (mode() == kModeNone)
        return;
    cmdAddOrderDetail_->setEnabled(true);
    // Row 0 is the heading, so one order line means rows() is 2 and the only row that can be
    // deleted is 1.
    cmdDeleteOrderDetail_->setEnabled(flxOrderDetails_->rows() >= 2 && flxOrderDetails_->row() >= 1);
}

void frmPartOrderList::FormatOrderDetailsGrid() {
    DataGrid& g = *flxOrderDetails_;
    // Cutting the grid to one row drops all the lines and keeps the heading, so this method has to
    // run before lines are added, as it does in DisplayPartOrder.
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setFormatString(kLinesFormat);
    g.setColHidden(kLineOrderId, true);
    g.setCellFontBold(0, 0, 0, g.cols() - 1, true);
    g.setRowHeightMin(kLinesRowHeightMin);
    g.setEditable(true);
    // The raised button belongs to the whole column. linesMouseDown lays the pressed picture over
    // a single cell and takes it off again.
    g.setColPicture(kLineWorkReqNo, imgBtnUp_);
    QString parts;
    // Every entry is followed by a bar, so parts A and B give "A|B|". The list is fetched again
    // each time an order is displayed; without a facade it stays empty.
    if (gFacade)
        for (const QString& entry : gFacade->getPartsList({}, {}, true, true))
            parts += entry + QLatin1Char('|');
    g.setColComboList(kLinePartNo, parts);
    g.autoSize(0, g.cols() - 1, kListFitTwips);
}

void frmPartOrderList::ClearPartOrder() {
    // Clearing the controls fires the same signals as typing, and those lead to MarkChanged, so
    // the scope has to be open before the first control is touched.
    LoadingScope scope(*this);
    QCoreApplication::processEvents();
    txtPartOrderID_->clear();
    txtOrderDate_->clear();
    txtEstimatedDate_->clear();
    txtOrderByID_->clear();
    txtOverallStatus_->clear();
    txtComments_->clear();
    txtPONumber_->clear();
    // This combo is editable and can hold typed text that matches no entry, so the text is cleared
    // as well as the selection.
    cboOrderLocationID_->setListIndex(-1);
    cboOrderLocationID_->setText(QString());
    cboShippingPriority_->setListIndex(-1);
    flxOrderDetails_->setRows(1);
    cmdDeleteOrderDetail_->setEnabled(false);
}

void frmPartOrderList::DisplayPartOrder() {
    if (!current_)
        return;
    LoadingScope scope(*this);
    QCoreApplication::processEvents();
    const clsPartOrder& r = *current_;
    // The text is copied first because remove works in place, and the record should keep the value
    // as read. A time ending in 00:00:00.000 is shown as 00:00:00.
    txtEstimatedDate_->setText(QString(r.EstimatedDate).remove(QStringLiteral(".000")));
    txtOrderByID_->setText(QLatin1Char('(') + r.MajorlocID + QStringLiteral(")  ") + r.OrderByName());
    txtOrderDate_->setText(r.OrderDate);
    cboShippingPriority_->setValue(r.ShipPriority);
    txtComments_->setPlainText(r.Comments);
    cboOrderLocationID_->setValue(r.OrderLocationID);
    // Setting a value from code does not move the focus, so the focusLost handlers do not run and
    // the description has to be matched to the ID here.
    pairs_->comboFollowed(cboOrderLocationID_, cboOrderLocationDesc_);
    txtOverallStatus_->setText(r.OverallStatusDesc());
    txtPartOrderID_->setText(QString::number(r.PartOrderID));
    txtPONumber_->setText(r.PONumber);
    FormatOrderDetailsGrid();
    // The details arrive by column and the grid takes rows, so they are turned round here. Columns
    // {7,7}, {A,B} and {x,y} become the rows 7 A x and 7 B y. The first column sets the row count,
    // and a shorter column yields empty cells.
    if (const auto lines = r.OrderDetails()) {
        const int count = lines->isEmpty() ? 0 : int(lines->first().size());
        for (int row = 0; row < count; ++row) {
            QStringList cells;
            for (const QStringList& column : *lines)
                cells << column.value(row);
            flxOrderDetails_->addItem(cells.join(QLatin1Char('\t')));
        }
        flxOrderDetails_->autoSize(0, flxOrderDetails_->cols() - 1, kListFitTwips);
    }
    // Comes after the autosize, which would otherwise overwrite the widths applied here.
    IgnoringErrors([this] { ApplyDetailsGridWidths(*flxOrderDetails_); });
    QCoreApplication::processEvents();
    UpdateLineButtons();
}

void frmPartOrderList::BuildOrderDetailsString(clsPartOrder& record) {
    // An estimated date without a full date, or a combo with no entry selected, is sent as empty
    // text. RunSave checks the date beforehand so that a half-typed one does not get this far.
    record.EstimatedDate = txtEstimatedDate_->hasDate() ? txtEstimatedDate_->text() : QString();
    record.OrderLocationID = cboOrderLocationID_->listIndex() >= 0 ? cboOrderLocationID_->value() : QString();
    record.ShipPriority = cboShippingPriority_->listIndex() >= 0 ? cboShippingPriority_->value() : QString();
    record.Comments = txtComments_->toPlainText();
    record.PONumber = txtPONumber_->text();
    DetailListText details(DetailLayout::Order);
    const DataGrid& g = *flxOrderDetails_;
    // Starts at 1 to pass over the heading. Each remaining line is written whole, so a deleted
    // line is simply absent from the text. The shipped and back-ordered quantities cannot be
    // edited in the grid and go back as they were shown.
    for (int row = 1; row < g.rows(); ++row)
        details.AddRecord({g.textMatrix(row, kLinePartNo), g.textMatrix(row, kLineWorkReqNo),
                           DetailQuantity(g.textMatrix(row, kLineOrderQty)),
                           DetailQuantity(g.textMatrix(row, kLineTotalShipped)),
                           DetailQuantity(g.textMatrix(row, kLineBackOrdered))});
    record.OrderDetailsString(details.Text());
}

void frmPartOrderList::cmdAddOrderDetail_Click() {
    try {
        const QString partNo = pickPartNo ? pickPartNo() : QString();
        if (partNo.isEmpty())
            return;
        clsParts part;
        part.PartNo = partNo;
        // The part is read before the grid is touched, so a number that cannot be loaded adds no
        // empty line.
        if (!part.Load(true, false))
            return;
        flxOrderDetails_->addItem(QString());
        // The new line is the last one: with only the heading present, rows() becomes 2 and the
        // line is row 1. Work order and quantity stay blank for the user to type.
        const int row = flxOrderDetails_->rows() - 1;
        flxOrderDetails_->setTextMatrix(row, kLinePartNo, partNo);
        flxOrderDetails_->setTextMatrix(row, kLineDescription, part.Description);
        MarkChanged();
        UpdateLineButtons();
    } catch (const std::exception&) {
    }
}

void frmPartOrderList::cmdDeleteOrderDetail_Click() {
    const int row = flxOrderDetails_->row();
    // Refuses the heading, the case of no current row, and a row index past the end of the grid.
    if (row < 1 || row >= flxOrderDetails_->rows())
        return;
    // Asked whatever the user's bypass setting: the line goes at the save.
    if (MsgBox(QStringLiteral("Are you sure you to mark the current record for deletion?"), MsgButtons::YesNo,
               MsgIcon::Question, kProgramTitle, MsgResult::No) != MsgResult::Yes)
        return;
    flxOrderDetails_->removeItem(row);
    MarkChanged();
    UpdateLineButtons();
}

void frmPartOrderList::linesMouseDown(Qt::MouseButton button, int x, int y, bool& cancel) {
    if (button != Qt::LeftButton)
        return;
    int row = -1;
    int col = -1;
    // A press outside the button picture, or in another column, returns with cancel untouched, so
    // the grid handles it as an ordinary click.
    if (!flxOrderDetails_->hitsCellPicture(x, y, imgBtnDn_.width(), &row, &col) || col != kLineWorkReqNo)
        return;
    // The press is the picture's: no edit starts.
    cancel = true;
    flxOrderDetails_->setCellPicture(row, col, imgBtnDn_);
    // Lets the grid paint the pressed button before the picker opens.
    QCoreApplication::processEvents();
    const QString workOrder = pickWorkOrder ? pickWorkOrder() : QString();
    if (!workOrder.isEmpty()) {
        flxOrderDetails_->setTextMatrix(row, col, workOrder);
        MarkChanged();
    }
    // An empty picture removes the cell's own, and the column's raised button shows again. This
    // also runs when nothing was picked, in which case the cell text is unchanged and the order is
    // not marked.
    flxOrderDetails_->setCellPicture(row, col, QPixmap());
}

// ---- registration ----

void RegisterPartOrderWindows() {
    // The factory makes a new window without a parent on each call, so this registration has to
    // run before the form can be opened by its name.
    RegisterChildForm(frmPartOrderList::kFormName, [] { return new frmPartOrderList(); });
}

} // namespace tandrel
