/*
 * Sets up a list screen for cost centres: its tabs, commands and keys, the pages of the Details
 * tab, and the reading, saving and deleting of a record. One cost centre at a time is held in
 * current_. ShowFields copies it to the controls; a save or an add reads the controls into a
 * separate object, which replaces current_ only on success. Text boxes and record fields are tied
 * together by the order of kTexts. Equipment is fetched when its tab is loaded, history by its own
 * command. PrepareScreen fills the code combos and sets the starting state of the grids and dates.
 */
#include "frmCostCenterList.h"

#include "frmCostCenterFilter.h"
#include "reference/clsCostCenter.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modPermission.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/CodePairs.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/modCombos.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modGridExport.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/TabStrip.h"
#include "equipment/windows/frmEquipmentList.h"
#include "reports/windows/LinkedReportsTab.h"
#include "workorders/windows/frmCostCenterHours.h"

#include <exception>
#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Indexes of the Details sub pages, in the order of the captions in detailTabCaptions. A page
// moved there must be moved here too.
constexpr int kGeneral = 0;
constexpr int kEquipment = 1;
constexpr int kHistory = 2;
constexpr int kFitTwips = 50;
constexpr int kGroupLookup = 14;
constexpr int kEmployeeLookup = 4;

// Both keys are listed in extraCommands and compared in RunScreenCommand; a new command of this
// screen needs an entry in each place.
const QString kHistoryCommand = QStringLiteral("refresh_costcenter_history");
const QString kHoursCommand = QStringLiteral("hours");
// Same text as the middle entry of mainTabCaptions, so that ClearFields puts back the caption
// which ShowCostCenterDetails replaced.
const QString kDetailsCaption = QStringLiteral("      Details      ");
// Column 0 is the key, hidden by resetGrid and read by OpenSelectedEquipment. Columns 1 to 4
// follow the columns selected in FillCostCenterEquipment: equipmentid, description, classcodeid,
// status.
const QString kEquipmentFormat = QStringLiteral("<Equipment|<Equipment|<Description|<Class Code|<Status");
const QString kHistoryFormat = QStringLiteral("<History ID|<Complete Date|<Equipment ID|<Work Req. No|<Solution");

// The detail texts by index: caption and the record field they show.
struct TextSpec {
    const char* caption;
    // A pointer to member, so that one loop can read or write a different field on whichever
    // record it is given.
    QString clsCostCenter::*field;
};
// The position in this table is also the index in txtFields_. The code must stay first:
// txtFields(0) is the key field and has mode rules of its own.
const TextSpec kTexts[] = {
    {"Code:", &clsCostCenter::CostCenterID},  {"Description:", &clsCostCenter::Description},
    {"Contact 1:", &clsCostCenter::contact1}, {"Email 1:", &clsCostCenter::email1},
    {"Contact 2:", &clsCostCenter::contact2}, {"Email 2:", &clsCostCenter::email2},
    {"Entity:", &clsCostCenter::Entity},
};

// Handles the events that are waiting, such as repaints, around slow work. User input is among
// them, so other handlers of the screen can run before this returns.
void letEventsRun() { QCoreApplication::processEvents(); }

void fit(DataGrid& grid, int extra) {
    // Without columns the last index would be -1, so an empty grid is left alone.
    if (grid.cols() > 0)
        grid.autoSize(0, grid.cols() - 1, extra);
}

// Leaves a grid with its heading row only. Row 0 is the heading from here on, which is why the
// data checks elsewhere start at row 1.
void resetGrid(DataGrid& grid, const QString& format, bool hideKey) {
    grid.setRows(1);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setFrozenCols(0);
    grid.setFormatString(format);
    if (hideKey)
        grid.setColHidden(0, true);
    // The heading is made bold before the columns are fitted, so that the fit comes after the last
    // change to its look.
    grid.setCellFontBold(0, 0, 0, grid.cols() - 1, true);
    fit(grid, kFitTwips);
}

// The unexpected error of a command, in the screen's error box.
void showError(const std::exception& e) {
    // what() gives plain bytes, which are read in the system's local encoding.
    MsgBox(QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
}

// The value of a combo of a stored code: the entry chosen, else the code the
// record holds when the list cannot show it (an inactive group, an employee
// beyond the list), so that a save does not clear it unasked.
QString keptValue(const CodeCombo& combo, const QString& stored) {
    // An entry chosen in the list wins over the stored code. The rest of the function deals with a
    // combo that has no entry chosen.
    if (combo.listIndex() >= 0)
        return combo.value();
    const QString code = stored.trimmed();
    if (code.isEmpty())
        return {};
    // The list does have the stored code, yet nothing is chosen, so the user emptied the combo and
    // the value becomes empty. With "12" stored and "12" in the list the result is empty; with
    // "99" stored and not in the list, "99" is kept. Case is ignored in the comparison.
    for (int i = 0; i < combo.listCount(); ++i)
        if (combo.part(i, combo.valueColumn()).compare(code, Qt::CaseInsensitive) == 0)
            return {};
    // Returned as stored, not trimmed, so that an untouched code goes back unchanged.
    return stored;
}

} // namespace

// ---- the screen values ----

ListScreenValues CostCenterListValues() {
    ListScreenValues v;
    v.formName = frmCostCenterList::kFormName;
    v.caption = QStringLiteral("Cost Centers");
    v.iconKey = QStringLiteral("costcenter");
    v.sizeSection = frmCostCenterList::kScreenKey;
    v.layoutKey = frmCostCenterList::kScreenKey;
    v.chooserScreen = 6;
    v.hiddenColumns = QStringLiteral("<CostCenterID");
    v.defaultColumns = QStringLiteral("<costcenterid, <description");
    v.defaultColumnNames = QStringLiteral("<costcenterid|<description");
    v.filterSection = frmCostCenterFilter::kSection;
    // The order matters: FetchListRows takes the criteria by position as code, description, group
    // and active.
    v.filterKeys = {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("CostCenterGroup"),
                    QStringLiteral("Active")};
    v.filterCaptions = {{QStringLiteral("Code"), QStringLiteral("Cost Center: ")},
                        {QStringLiteral("Description"), QStringLiteral("Description: ")},
                        {QStringLiteral("CostCenterGroup"), QStringLiteral("Group: ")},
                        {QStringLiteral("Active"), QStringLiteral("Active: ")}};
    v.reportScreenKey = frmCostCenterList::kScreenKey;
    v.mainTabCaptions = QStringLiteral("Cost Center List|      Details      |     Reports     ");
    v.detailTabCaptions = QStringLiteral("  General   |Equipment|   History   ");
    v.statusPanels = {QStringLiteral("filter"), QStringLiteral("status"), QStringLiteral("rows")};
    v.timerName = QStringLiteral("tmrWorkOrders");

    // A reference, so the keys are written into v itself. They must all be set before
    // StandardListButtons and StandardListKeys are called with c below.
    ListCommands& c = v.commands;
    c.newRecord = QStringLiteral("new_costcenter");
    c.edit = QStringLiteral("edit_costcenter");
    c.refresh = QStringLiteral("refresh_costcenter");
    c.remove = QStringLiteral("delete_costcenter");
    c.save = QStringLiteral("save_costcenter");
    c.applyFilter = QStringLiteral("apply_filter");
    c.refreshList = QStringLiteral("refresh_costcenter_list");
    c.sort = QStringLiteral("costcenter_sort");
    c.columns = QStringLiteral("costcenter_columns");
    c.moveNext = QStringLiteral("move_next");
    c.movePrevious = QStringLiteral("move_previous");
    c.cancel = QStringLiteral("cancel");
    c.newReport = QStringLiteral("new_report");
    c.deleteReport = QStringLiteral("delete_report");
    c.refreshReportList = QStringLiteral("refresh_report_list");
    c.previewReport = QStringLiteral("preview_report");
    c.excel = QStringLiteral("excel");

    v.buttons = StandardListButtons(c);
    // Place for the Hours button. It stays 0, the front of the list, if no Refresh button is found
    // on the Details toolbar.
    qsizetype at = 0;
    for (qsizetype i = 0; i < v.buttons.size(); ++i) {
        ListToolButton& b = v.buttons[i];
        // If Refresh is at index 7, Hours goes in at 8 and the buttons from there on move up by
        // one. The insert waits until the loop has ended, so the indexes do not shift during it.
        if (b.toolbar == kDetailsTab && b.key == QLatin1String("refresh"))
            at = i + 1;
        if (b.toolbar == kDetailsTab && b.key == QLatin1String("cancel"))
            b.toolTip = QStringLiteral("Cancel");
    }
    // Hours stands between Refresh and Previous on the Details toolbar.
    v.buttons.insert(at, {kDetailsTab, kHoursCommand, QStringLiteral("F8"), QStringLiteral("Hours"), kHoursCommand});
    v.keys = StandardListKeys(c);
    // F8 has a command only in the middle one of its three entries, the one for the Details tab;
    // the other two are empty.
    v.keys.append({Qt::Key_F8, {{}, {kHoursCommand, kDetailsTab, kHoursCommand}, {}}});

    v.detailsModeRows = StandardDetailsModeRows();
    // Cancel starts disabled for a record just shown and enabled for a new one, which can be
    // abandoned before anything is typed.
    v.detailsModeRows.append(
        {QStringLiteral("cancel"), {{kModeShown, kDisable}, {kModeNew, kEnable}, {kModeNone, kDisable}}});
    v.detailsChangedRows = StandardDetailsChangedRows();
    v.detailsChangedRows.append({QStringLiteral("cancel"), kEnable, kDisable, {}});

    // Commands beyond the standard set in c; RunScreenCommand carries them out.
    v.extraCommands = {kHistoryCommand, kHoursCommand};
    // The writes are the database's to refuse as well; the buttons' own
    // rights keep a user from trying.
    v.guardedCommands = {c.newRecord, c.save, c.remove, c.deleteReport};
    v.noSelectionMessage = QStringLiteral("Select a Cost Center to edit");
    v.noSelectionRefreshMessage = QStringLiteral("Select one Cost Center at a time.");
    v.noSelectionTabMessage = QStringLiteral("Select a Cost Center to edit.");
    return v;
}

// Works from the record alone, without another query, except for MAJORLOCID, which comes from the
// global site value because it is not read from the record.
QHash<QString, QString> CostCenterListCells(const clsCostCenter& r) {
    return {
        {QStringLiteral("ACTIVE"), r.Active},
        {QStringLiteral("CONTACT1"), r.contact1},
        {QStringLiteral("CONTACT2"), r.contact2},
        {QStringLiteral("COSTCENTERGROUPID"), r.CostCenterGroupID},
        {QStringLiteral("COSTCENTERID"), r.CostCenterID},
        {QStringLiteral("DESCRIPTION"), r.Description},
        {QStringLiteral("EMAIL1"), r.email1},
        {QStringLiteral("EMAIL2"), r.email2},
        {QStringLiteral("ENTITY"), r.Entity},
        {QStringLiteral("LASTUPDATEDATE"), r.LastUpdateDate},
        {QStringLiteral("LASTUPDATEUSER"), r.LastUpdateUser},
        {QStringLiteral("MAJORLOCID"), gMajorLocID},
    };
}

// ---- the window ----

frmCostCenterList::frmCostCenterList(QWidget* parent) : ListScreenFrame(CostCenterListValues(), parent) {
    // The pages belong to the frame, which is built first from CostCenterListValues(); this
    // constructor only fills them. The combos stay without lookup entries until PrepareScreen.
    buildGeneralPage(detailsSubPage(kGeneral));
    buildEquipmentPage(detailsSubPage(kEquipment));
    buildHistoryPage(detailsSubPage(kHistory));
    reports_ = new LinkedReportsTab(values().reportScreenKey, reportsPage(), toolbar(kReportsTab), this);
    // Commands raised inside the reports tab go through Action like those of the toolbars, instead
    // of being run by the tab directly.
    reports_->sendCommand = [this](const QString& key) { Action(key); };
    reports_->quietLinkLoad = true;
    // The three functions below are defaults that a caller may replace after construction. Their
    // callers test for an empty function first and then do nothing.
    showHours = [this] {
        frmCostCenterHours hours(this);
        hours.Display();
    };
    openEquipment = [](const QString& id) { OpenEquipmentInfo(id); };
    exportGrid = [](DataGrid& grid) { ExportGridToExcel(grid); };
}

// Defined here because the header only forward-declares clsCostCenter, and the unique_ptr needs
// the complete type to delete it.
frmCostCenterList::~frmCostCenterList() = default;

// Looks a combo up by its object name, case-sensitive. An unknown name gives a null pointer, so
// the names used here must match those given in buildGeneralPage.
CodeCombo* frmCostCenterList::combo(const char* name) const { return combos_.value(QLatin1String(name)); }

// Adds one grid row for each text, then the two code and name pairs, then the status. The counter
// line is shared by all three parts and always stands at the next free row.
void frmCostCenterList::buildGeneralPage(QWidget* page) {
    auto* grid = new QGridLayout;
    int line = 0;
    for (const TextSpec& t : kTexts) {
        auto* field = new FieldEdit(this);
        // The size is read before the field is appended, so the names run from txtFields_0 and
        // agree with the index in kTexts.
        field->setObjectName(QStringLiteral("txtFields_%1").arg(txtFields_.size()));
        connect(field, &FieldEdit::changed, this, [this] { MarkChanged(); });
        txtFields_.append(field);
        grid->addWidget(new QLabel(QLatin1String(t.caption), page), line, 0);
        // The code shares its row with the Change ID button, since an existing code is changed by
        // that button and not by typing.
        if (line == 0) {
            auto* row = new QHBoxLayout;
            row->addWidget(field, 1);
            cmdChangeCode_ = new QPushButton(QStringLiteral("Change ID"), page);
            cmdChangeCode_->setObjectName(QStringLiteral("cmdChangeCode"));
            connect(cmdChangeCode_, &QPushButton::clicked, this, &frmCostCenterList::cmdChangeCode_Click);
            row->addWidget(cmdChangeCode_);
            grid->addLayout(row, line, 1, 1, 2);
        } else {
            grid->addWidget(field, line, 1, 1, 2);
        }
        BringDetailsForwardOnFocus(field);
        ++line;
    }
    // Creates a combo and enters it in combos_ under its object name, which is how combo() finds
    // it later.
    auto list = [this, page](const char* name) {
        auto* c = new CodeCombo(page);
        c->setObjectName(QLatin1String(name));
        combos_.insert(c->objectName(), c);
        BringDetailsForwardOnFocus(c);
        return c;
    };
    // Must exist before the first call of pair, which hands its combos over. A change in either
    // combo of a pair is reported through this one callback.
    pairs_ = new CodePairs(this, [this] { MarkChanged(); });
    // Builds a row of label, editable code combo and description combo, and returns the label so
    // that the caller can keep it. PrepareScreen needs the group label to hide it.
    auto pair = [&](const char* label, const char* codeName, const char* descName) {
        CodeCombo* code = list(codeName);
        code->setEditable(true);
        CodeCombo* desc = list(descName);
        auto* caption = new QLabel(QLatin1String(label), page);
        grid->addWidget(caption, line, 0);
        grid->addWidget(code, line, 1);
        grid->addWidget(desc, line, 2);
        pairs_->addCombos(code, desc, true);
        ++line;
        return caption;
    };
    lblCostCenterGroup_ = pair("Group No:", "cboCostCenterGroupID", "cboCostCenterGroupDesc");
    lblCostCenterGroup_->setObjectName(QStringLiteral("lblCostCenterGroup"));
    pair("Assign To:", "cboAssignToID", "cboAssignToName");
    CodeCombo* active = list("cboActive");
    active->setColumnSeparator(QStringLiteral(";"));
    // Each entry is a caption and a code split by the semicolon. The value is column 1, so
    // "Active;Y" shows Active and stands for Y; column 1 itself has width 0.
    active->setValueColumn(1);
    active->setColumnWidths(QStringLiteral("40;0"));
    active->addItem(QStringLiteral("Active;Y"));
    active->addItem(QStringLiteral("Inactive;N"));
    active->setListIndex(-1);
    // Connected after the entries and the index are set, so that filling the list does not mark
    // the record as changed.
    connect(active, &CodeCombo::changed, this, [this] { MarkChanged(); });
    grid->addWidget(new QLabel(QStringLiteral("Status:"), page), line, 0);
    grid->addWidget(active, line, 1);
    grid->setColumnStretch(2, 1);
    // The empty row below the last one takes the spare height and keeps the fields together at the
    // top.
    grid->setRowStretch(line + 1, 1);
    // The grid has had no parent until now. Adding it to the page's layout also moves its widgets
    // to the page, including the text fields created with the window as parent.
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
}

void frmCostCenterList::buildEquipmentPage(QWidget* page) {
    flxEquipment_ = new DataGrid(page);
    flxEquipment_->setObjectName(QStringLiteral("flxEquipment"));
    connect(flxEquipment_, &DataGrid::dblClick, this, &frmCostCenterList::OpenSelectedEquipment);
    BringPageForwardOnFocus(flxEquipment_, kEquipment);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(flxEquipment_);
}

void frmCostCenterList::buildHistoryPage(QWidget* page) {
    txtStart_ = new DateEdit(DateEdit::Format::Year4, page);
    txtStart_->setObjectName(QStringLiteral("txtStart"));
    txtEndDate_ = new DateEdit(DateEdit::Format::Year4, page);
    txtEndDate_->setObjectName(QStringLiteral("txtEndDate"));
    cmdHistory_ = new QPushButton(QStringLiteral("Load"), page);
    cmdHistory_->setObjectName(QStringLiteral("cmdHistory"));
    cmdExcel_ = new QPushButton(QStringLiteral("Excel"), page);
    cmdExcel_->setObjectName(QStringLiteral("cmdExcel"));
    flxHistory_ = new DataGrid(page);
    flxHistory_->setObjectName(QStringLiteral("flxHistory"));
    // Load goes through Action and so reaches FillCostCenterHistory by way of RunScreenCommand,
    // which catches its exceptions. The Excel button is connected directly, and ExportHistory
    // catches its own.
    connect(cmdHistory_, &QPushButton::clicked, this, [this] { Action(kHistoryCommand); });
    connect(cmdExcel_, &QPushButton::clicked, this, &frmCostCenterList::ExportHistory);
    BringPageForwardOnFocus(flxHistory_, kHistory);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Date Range:"), page));
    row->addWidget(txtStart_);
    row->addWidget(txtEndDate_);
    row->addWidget(cmdHistory_);
    row->addWidget(cmdExcel_);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(flxHistory_, 1);
}

void frmCostCenterList::PrepareScreen() {
    // Only the setting "1" hides the group; without a facade it stays visible.
    const bool hideGroup =
        gFacade && gFacade->GetSetting(QStringLiteral("Option"), QStringLiteral("Hide Cost Center Group"),
                                       QStringLiteral("0")) == QLatin1String("1");
    // The group combos are filled even when they are about to be hidden, because showing and
    // reading a record still uses them.
    FillIdDescCombos(kGroupLookup, *combo("cboCostCenterGroupID"), *combo("cboCostCenterGroupDesc"));
    FillIdDescCombos(kEmployeeLookup, *combo("cboAssignToID"), *combo("cboAssignToName"));
    ResetEquipmentGrid();
    ResetHistoryGrid();
    reports_->SetupReportGrid();
    SetHistoryRange();
    if (hideGroup) {
        combo("cboCostCenterGroupID")->hide();
        combo("cboCostCenterGroupDesc")->hide();
        lblCostCenterGroup_->hide();
    }
}

// Sets the range to the whole current month. In February of a leap year the start is the 1st; one
// month on is 1 March, and one day back gives 29 February.
void frmCostCenterList::SetHistoryRange() {
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    txtStart_->setDate(first);
    txtEndDate_->setDate(first.addMonths(1).addDays(-1));
}

// ---- the list ----

TextCollection frmCostCenterList::FetchListRows(const ListQuery& query) {
    if (!gFacade)
        return {};
    const QStringList& k = query.criteria;
    // A criterion that is not there counts as empty, so a short list cannot be read past its end.
    auto at = [&k](int i) { return i < k.size() ? k.at(i) : QString(); };
    return gFacade->getCostCenterList2(at(0), at(1), at(2), at(3), true, query.sortOrder, query.select);
}

bool frmCostCenterList::RunFilterDialog() { return frmCostCenterFilter::GetCostCenterFilter(this); }

// Keys other than the two of this screen are ignored. Exceptions end here in a message box and do
// not travel on into the frame.
void frmCostCenterList::RunScreenCommand(const QString& commandKey) {
    try {
        if (commandKey == kHistoryCommand)
            FillCostCenterHistory();
        else if (commandKey == kHoursCommand && showHours)
            showHours();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmCostCenterList::RunReportCommand(const QString& commandKey) { reports_->RunCommand(commandKey); }

// ---- the record ----

bool frmCostCenterList::ReadRecord(const QString& key) {
    // The record held before is gone from here on, even when Load returns false.
    current_ = std::make_unique<clsCostCenter>();
    current_->CostCenterID = key;
    // A code the site does not have loads as well: it shows with every other
    // field empty, and cannot be saved without a token.
    return current_->Load(true);
}

// Reset leaves an empty record to work on, Drop leaves none. RecordKey gives an empty key in both
// cases.
void frmCostCenterList::ResetRecord() { current_ = std::make_unique<clsCostCenter>(); }
void frmCostCenterList::DropRecord() { current_.reset(); }

QString frmCostCenterList::RecordKey() const { return current_ ? current_->CostCenterID.trimmed() : QString(); }

void frmCostCenterList::ClearFields() {
    // The controls are set by code here and not by the user; the same scope stands around the
    // other places that do so.
    LoadingScope scope(*this);
    tabMain()->setCaption(kDetailsTab, kDetailsCaption);
    for (FieldEdit* f : std::as_const(txtFields_))
        f->clear();
    ResetEquipmentGrid();
    ResetHistoryGrid();
}

void frmCostCenterList::ShowFields() {
    if (current_)
        ShowCostCenterDetails(*current_);
}

void frmCostCenterList::ShowCostCenterDetails(const clsCostCenter& r) {
    LoadingScope scope(*this);
    letEventsRun();
    // The code is trimmed for the caption: "100  " gives "Details [100]".
    tabMain()->setCaption(kDetailsTab, QStringLiteral("Details [") + r.CostCenterID.trimmed() + QLatin1Char(']'));
    for (int i = 0; i < txtFields_.size(); ++i)
        txtFields_[i]->setText(r.*kTexts[i].field);
    // Sets the code combo only and lets the pair bring the description along, so the two cannot
    // show different entries.
    auto setPair = [this](const char* codeName, const char* descName, const QString& value) {
        CodeCombo* code = combo(codeName);
        code->setValue(value);
        pairs_->comboFollowed(code, combo(descName), true);
    };
    setPair("cboCostCenterGroupID", "cboCostCenterGroupDesc", r.CostCenterGroupID);
    setPair("cboAssignToID", "cboAssignToName", r.AssignTo);
    combo("cboActive")->setValue(r.Active);
}

// The record passed in must already hold its stored codes, because keptValue falls back on them.
// For an add it is a fresh record, for a save a copy of the one shown.
void frmCostCenterList::ReadCostCenterDetails(clsCostCenter& r) const {
    for (int i = 0; i < txtFields_.size(); ++i)
        r.*kTexts[i].field = txtFields_[i]->text();
    r.CostCenterGroupID = keptValue(*combo("cboCostCenterGroupID"), r.CostCenterGroupID);
    r.AssignTo = keptValue(*combo("cboAssignToID"), r.AssignTo);
    const CodeCombo* active = combo("cboActive");
    // No status chosen is stored as empty, not as inactive.
    r.Active = active->listIndex() >= 0 ? active->value() : QString();
}

QWidget* frmCostCenterList::FocusAfterLoad() const { return txtFields(0); }
QWidget* frmCostCenterList::KeyField() const { return txtFields(0); }

bool frmCostCenterList::SaveToDatabase() {
    if (!current_)
        return false;
    // Saved through a copy: a refused save leaves the record held as it was
    // read, so that a second try is refused again rather than written over
    // another user's change.
    clsCostCenter saved = *current_;
    ReadCostCenterDetails(saved);
    // On a refusal the typed values stay on the screen and current_ stays as read, so the user can
    // go on from there.
    if (!saved.Save(true))
        return false;
    *current_ = std::move(saved);
    letEventsRun();
    return true;
}

// Works on a new object, so a refused add leaves current_ as it was.
bool frmCostCenterList::AddToDatabase() {
    auto added = std::make_unique<clsCostCenter>();
    ReadCostCenterDetails(*added);
    if (!added->Add(true))
        return false;
    // Trimmed here because CostCenterListCells passes the code on as it stands, while RecordKey
    // trims for itself.
    added->CostCenterID = added->CostCenterID.trimmed();
    current_ = std::move(added);
    return true;
}

QHash<QString, QString> frmCostCenterList::RecordListCells() const {
    return current_ ? CostCenterListCells(*current_) : QHash<QString, QString>{};
}

bool frmCostCenterList::DeleteFromDatabase(const QString& key, bool loadFirst) {
    letEventsRun();
    // From the list the cost centre is read first, so that the delete
    // carries its current token; from the Details tab the one shown goes as
    // it was read.
    clsCostCenter target;
    if (loadFirst) {
        target.CostCenterID = key;
        if (!target.Load(true))
            return false;
    } else if (current_) {
        // A copy, so a delete that fails leaves the record shown untouched.
        target = *current_;
    } else {
        return false;
    }
    const bool deleted = target.Delete(true);
    // After a delete from the Details tab an empty record takes the place of the deleted one. A
    // delete from the list leaves current_ alone.
    if (deleted && !loadFirst)
        current_ = std::make_unique<clsCostCenter>();
    letEventsRun();
    return deleted;
}

// Goes back to the General page, so that the user is not left on the equipment or history of a
// cost centre that is gone.
void frmCostCenterList::AfterDeleted(bool deleted, int fromTab) {
    if (deleted && fromTab == kDetailsTab && tabDetails()->tab() != kGeneral)
        tabDetails()->setTab(kGeneral);
}

QList<ModeRule> frmCostCenterList::FieldModeRules() {
    // The texts are switched between read-only and editable with their first state kept; the
    // combos and the button are enabled or disabled as a whole.
    const ControlState readOnly{Tri::Keep, Tri::Off};
    const ControlState editable{Tri::Keep, Tri::On};
    QList<QPointer<QWidget>> texts;
    // Starts at 1 because the code has its own rule below: it can be typed only for a new record,
    // while the other texts can be edited for a shown one too.
    for (int i = 1; i < txtFields_.size(); ++i)
        texts << txtFields_[i];
    QList<QPointer<QWidget>> combos;
    for (const char* name :
         {"cboCostCenterGroupID", "cboCostCenterGroupDesc", "cboAssignToID", "cboAssignToName", "cboActive"})
        combos << combo(name);
    return {
        {{txtFields(0)}, {{kModeNone, readOnly}, {kModeShown, readOnly}, {kModeNew, editable}}},
        {texts, {{kModeNone, readOnly}, {kModeShown, editable}, {kModeNew, editable}}},
        {combos, {{kModeNone, kDisable}, {kModeShown, kEnable}, {kModeNew, kEnable}}},
        {{cmdChangeCode_}, {{kModeNone, kDisable}, {kModeShown, kEnable}, {kModeNew, kDisable}}},
    };
}

QList<ChangedRule> frmCostCenterList::FieldChangedRules() {
    // Both general states disable Change ID, and only the entry for kModeShown enables it. That is
    // the one mode in which cmdChangeCode_Click does anything.
    return {{{cmdChangeCode_}, kDisable, kDisable, {{kModeShown, kEnable}}}};
}

// ---- the change of code ----

void frmCostCenterList::cmdChangeCode_Click() {
    // Repeats the condition of the button rules, since this method is public and can be called
    // without the button.
    if (mode() != kModeShown || !current_)
        return;
    if (!CheckPermission(values().formName + QStringLiteral(".cmdChangeCode")))
        return;
    try {
        // Copied before the change, because current_ carries the new code afterwards and the list
        // row can only be found by the old one.
        const QString oldCode = current_->CostCenterID;
        const std::optional<QString> answer = PromptService::instance().input(
            QStringLiteral("Enter new Cost Center Code:"), QStringLiteral("Change Cost Center Code"), oldCode);
        const QString newCode = answer ? answer->trimmed() : QString();
        // A cancelled prompt, a blank answer and the same code all end here. With "100 " stored,
        // typing " 100" counts as no change.
        if (newCode.isEmpty() || newCode == oldCode.trimmed())
            return;
        // Set only after the prompt has closed, so the busy cursor covers just the database work.
        WaitCursor busy;
        if (!current_->ChangeCostCenterCode(newCode, true))
            return;
        {
            LoadingScope scope(*this);
            txtFields(0)->setText(current_->CostCenterID);
        }
        // The list row of the cost centre, wherever the selection stands.
        const int row = ListRowOf(oldCode.trimmed());
        // Row 0 is the heading, so a result below 1 means the cost centre is not in the list.
        // Changing "100" to "205" finds the row by "100" and writes "205" in column 0, its key
        // column.
        if (row >= 1)
            flxList()->setTextMatrix(row, 0, current_->CostCenterID);
        // The frame keeps a key of its own, which would otherwise still name the old code.
        setCurrentKey(current_->CostCenterID.trimmed());
    } catch (const std::exception& e) {
        showError(e);
    }
}

// ---- equipment and history ----

void frmCostCenterList::ResetEquipmentGrid() { resetGrid(*flxEquipment_, kEquipmentFormat, true); }
void frmCostCenterList::ResetHistoryGrid() { resetGrid(*flxHistory_, kHistoryFormat, false); }

void frmCostCenterList::LoadDetailsTab(int subTab) {
    // Only the equipment is loaded on opening its tab. The history waits for its command, as it
    // depends on the dates entered.
    if (subTab == kEquipment && current_)
        FillCostCenterEquipment(current_->CostCenterID);
}

void frmCostCenterList::FillCostCenterEquipment(const QString& code) {
    if (mode() != kModeShown)
        return;
    try {
        WaitCursor busy;
        letEventsRun();
        // Emptied before the query, so that rows of another cost centre do not remain if the query
        // throws.
        ResetEquipmentGrid();
        if (!gFacade)
            return;
        // The cost centre code is the only criterion given, as the fifth argument; the other
        // filters stay empty.
        const TextCollection rows = gFacade->getEquipmentList2(
            {}, {}, {}, {}, code, {}, {}, {}, {}, {}, {}, {}, true, QStringLiteral("equipmentid"),
            QStringLiteral("equipmentid, description, classcodeid, status"));
        flxEquipment_->addItems(rows);
        // More than one row means that there is data below the heading; the first item is then
        // selected.
        if (flxEquipment_->rows() > 1)
            flxEquipment_->select(1, 0);
        fit(*flxEquipment_, 0);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmCostCenterList::OpenSelectedEquipment() {
    const int row = flxEquipment_->row();
    // A double click on the heading, or with no valid row, opens nothing.
    if (row < 1 || row >= flxEquipment_->rows())
        return;
    const QString id = flxEquipment_->textMatrix(row, 0);
    // The user's equipment filter is rewritten only for a user who may open
    // the equipment screen.
    if (!IsFormLoaded(frmEquipmentList::kFormName) && !HasPermission(frmEquipmentList::kFormName))
        return;
    if (openEquipment)
        openEquipment(id);
}

// Has no catch of its own: a call through the command is covered by RunScreenCommand, a direct
// caller must expect exceptions.
void frmCostCenterList::FillCostCenterHistory() {
    if (mode() != kModeShown || !current_)
        return;
    // Emptied before the dates are checked, so a refused range leaves an empty grid and not the
    // rows of an earlier range.
    ResetHistoryGrid();
    WaitCursor busy;
    letEventsRun();
    // Part of a date typed would be read as no bound.
    if (!TypedDatesValid({txtStart_, txtEndDate_}))
        return;
    // An empty date is not valid and turns into an empty string, which leaves that side of the
    // range open.
    const QString start = txtStart_->date().toString(QStringLiteral("MM/dd/yyyy"));
    const QString end = txtEndDate_->date().toString(QStringLiteral("MM/dd/yyyy"));
    // Compared only when both dates are there. An end on the 9th with a start on the 10th is
    // refused; the same day for both is accepted.
    if (txtStart_->date().isValid() && txtEndDate_->date().isValid() && txtEndDate_->date() < txtStart_->date()) {
        MsgBox(QStringLiteral("The end date is before the start date."), MsgButtons::Ok, MsgIcon::Information,
               kProgramTitle);
        txtEndDate_->setFocus();
        return;
    }
    const TextCollection rows = current_->GetCostCenterHistory(start, end, true);
    flxHistory_->addItems(rows);
    // Without rows the widths set by ResetHistoryGrid are kept.
    if (rows.Count() > 0)
        fit(*flxHistory_, kFitTwips);
    letEventsRun();
}

void frmCostCenterList::ExportHistory() {
    try {
        if (exportGrid)
            exportGrid(*flxHistory_);
    } catch (const std::exception& e) {
        showError(e);
    }
}

// Passes on a function that creates the window, so nothing is built at registration. The name is
// the same one CostCenterListValues() gives as formName.
void RegisterCostCenterListWindow() {
    RegisterChildForm(frmCostCenterList::kFormName, [] { return new frmCostCenterList(); });
}

} // namespace tandrel
