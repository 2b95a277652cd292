#include "frmEquipmentList.h"

#include "equipment/clsEquipment.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modForms.h"
#include "reports/windows/frmImage.h"
#include "reports/windows/frmReportView.h"
#include "reports/windows/LinkedReportsTab.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>

namespace tandrel {

namespace {

const QString kScreenKey = QStringLiteral("Equipment Screen");
const QString kFilterSection = QStringLiteral("Equipment List Filter");
const QString kReportKey = QStringLiteral("EQUIPMENT");
const QString kOne = QStringLiteral("1");

QString filterValue(const QString& key) { return ReadIni(kFilterSection, key, gUserIni); }

} // namespace

// ---- the screen values ----

ListScreenValues EquipmentListValues() {
    ListScreenValues v;
    v.formName = frmEquipmentList::kFormName;
    v.caption = QStringLiteral("Equipment List");
    v.iconKey = QStringLiteral("equipmentinformation");
    v.sizeSection = kScreenKey;
    v.layoutKey = kScreenKey;
    v.chooserScreen = 4;
    v.hiddenColumns = QStringLiteral("<EquipmentID");
    v.defaultColumns =
        QStringLiteral("<EquipmentID, <description, <classcodeid, <costcenterid, <model, <serialno, <mfgname");
    v.defaultColumnNames = QString(v.defaultColumns).replace(QStringLiteral(", "), QStringLiteral("|"));
    v.filterSection = kFilterSection;
    // The summary's parts, in its order; FilterCriteria reads the getter's.
    const std::pair<const char*, const char*> captions[] = {
        {"EquipmentID", "ID: "},           {"Description", "Description: "},
        {"ClassCodeID", "Class Code: "},   {"MfgName", "Mfg: "},
        {"CostCenterID", "Cost Center: "}, {"CostCenterName", "Cost Center Name: "},
        {"WorkgroupID", "Workgroup: "},    {"Model", "Model: "},
        {"SerialNo", "Serial: "},          {"Status", "Active: "},
        {"Category", "Category: "},        {"UtilityCodeID", "UtilityCode: "},
        {"WorkClassID", "WorkClass: "}};
    for (const auto& [key, label] : captions) {
        v.filterKeys << QLatin1String(key);
        v.filterCaptions.append({QLatin1String(key), QLatin1String(label)});
    }
    v.reportScreenKey = kReportKey;
    v.mainTabCaptions = QStringLiteral("Equipment List|      Details      |     Reports     ");
    v.detailTabCaptions = QStringLiteral("     General      |    Schedule    |      History       |Images / Docs|"
                                         "       Notes       |    Custom     ");
    v.statusPanels = {QStringLiteral("filter"), QStringLiteral("status"), QStringLiteral("rows")};
    v.timerName = QStringLiteral("tmrParts");

    ListCommands& c = v.commands;
    c.newRecord = QStringLiteral("new_equipment");
    c.edit = QStringLiteral("edit_equipment");
    c.refresh = QStringLiteral("refresh_equipment");
    c.remove = QStringLiteral("delete_equipment");
    c.save = QStringLiteral("save_equipment");
    c.applyFilter = QStringLiteral("apply_filter");
    c.refreshList = QStringLiteral("refresh_equipment_list");
    c.sort = QStringLiteral("equipment_sort");
    c.columns = QStringLiteral("equipment_columns");
    c.moveNext = QStringLiteral("move_next");
    c.movePrevious = QStringLiteral("move_previous");
    c.cancel = QStringLiteral("cancel");
    c.newReport = QStringLiteral("new_report");
    c.deleteReport = QStringLiteral("delete_report");
    c.refreshReportList = QStringLiteral("refresh_report_list");
    c.previewReport = QStringLiteral("preview_report");
    c.excel = QStringLiteral("excel");

    auto b = [](ListTab tab, const char* key, const char* caption, const char* tip, const char* command) {
        return ListToolButton{tab, QLatin1String(key), QLatin1String(caption), QLatin1String(tip),
                              QLatin1String(command)};
    };
    ListToolButton image = b(kDetailsTab, "image", "F8", "Show Thumbnail", "show_thumbnail");
    image.twoState = true;
    v.buttons = {
        b(kListTab, "new", "F2", "New", "new_equipment"),
        b(kListTab, "edit", "F3", "Edit", "edit_equipment"),
        b(kListTab, "delete", "F4", "Delete", "delete_equipment"),
        b(kListTab, "apply_filter", "F5", "Filter", "apply_filter"),
        b(kListTab, "refresh", "F6", "Refresh", "refresh_equipment_list"),
        b(kListTab, "sort", "F10", "Sort", "equipment_sort"),
        b(kListTab, "columns", "F11", "Columns", "equipment_columns"),
        // Named by its caption, as the one list button without a function key.
        b(kListTab, "excel", "Excel", "Excel", "excel"),
        b(kListTab, "resize", "Resize", "Resize", "resize"),
        b(kDetailsTab, "new", "F2", "New", "new_equipment"),
        b(kDetailsTab, "save", "F3", "Save", "save_equipment"),
        b(kDetailsTab, "delete", "F4", "Delete", "delete_equipment"),
        b(kDetailsTab, "refresh", "F6", "Refresh", "refresh_equipment"),
        image,
        b(kDetailsTab, "copy", "F9", "Copy Equipment Record", "copy"),
        b(kDetailsTab, "previous", "F10", "Previous Record", "move_previous"),
        b(kDetailsTab, "next", "F11", "Next Record", "move_next"),
        b(kDetailsTab, "cancel", "F12", "Cancel", "cancel"),
        b(kReportsTab, "new", "F2", "New", "new_report"),
        b(kReportsTab, "delete", "F4", "Delete", "delete_report"),
        b(kReportsTab, "refresh", "F6", "Refresh", "refresh_report_list"),
        b(kReportsTab, "preview", "F7", "Preview", "preview_report"),
    };

    // The frame's keys; F8 on the Details tab turns the image button over,
    // and F9 there copies the item.
    v.keys = StandardListKeys(c);
    v.keys.append(
        {Qt::Key_F8, {{}, {QStringLiteral("show_thumbnail"), kDetailsTab, QStringLiteral("image"), true}, {}}});
    v.keys.append({Qt::Key_F9, {{}, {QStringLiteral("copy"), kDetailsTab, QStringLiteral("copy")}, {}}});

    v.detailsModeRows = StandardDetailsModeRows();
    v.detailsModeRows.append(
        {QStringLiteral("cancel"), {{kModeShown, kDisable}, {kModeNew, kEnable}, {kModeNone, kDisable}}});
    v.detailsChangedRows = StandardDetailsChangedRows();
    v.detailsChangedRows.append({QStringLiteral("cancel"), kEnable, kDisable, {}});

    v.extraCommands = {QStringLiteral("resize"), QStringLiteral("show_thumbnail"), QStringLiteral("copy")};
    v.noSelectionMessage = QStringLiteral("Select an Equipment to edit");
    v.noSelectionRefreshMessage = v.noSelectionMessage;
    v.noSelectionTabMessage = QStringLiteral("Select an Equipment to edit.");
    // The record a save wrote is read back by the save itself.
    v.rereadAfterSave = false;
    v.storeColumnWidths = true;
    v.fitRowHeights = true;
    return v;
}

QHash<QString, QString> EquipmentListCells(const clsEquipment& r) {
    return {
        {QStringLiteral("ASSIGNTO"), r.AssignTo},
        {QStringLiteral("BUILDINGID"), r.BuildingID},
        {QStringLiteral("CLASSCODEID"), r.ClassCodeID},
        {QStringLiteral("COMMENTS"), r.Comments},
        {QStringLiteral("COST"), QString::number(r.Cost, 'f', QLocale::FloatingPointShortest)},
        {QStringLiteral("COSTCENTERID"), r.CostCenter ? r.CostCenter->CostCenterID : QString()},
        {QStringLiteral("DEPARTMENTID"), r.DepartmentID},
        {QStringLiteral("DESCRIPTION"), r.Description},
        {QStringLiteral("EQUIPMENTID"), r.EquipmentID},
        {QStringLiteral("FLOORID"), r.FloorID},
        {QStringLiteral("LASTPMBY"), r.LastPMBy},
        {QStringLiteral("LASTPMDATE"), r.LastPMDate},
        {QStringLiteral("LASTPMINST"), r.LastPMInst},
        {QStringLiteral("LASTUPDATEDATE"), r.LastUpdateDate},
        {QStringLiteral("LASTUPDATEUSER"), r.LastUpdateUser},
        {QStringLiteral("MAJORLOCID"), r.MajorlocID},
        {QStringLiteral("MFGNAME"), r.ManufacturerNo},
        {QStringLiteral("MINORLOCID"), r.minorlocid},
        {QStringLiteral("MODEL"), r.Model},
        {QStringLiteral("NEXTPMDATE"), r.NextPMDate},
        {QStringLiteral("NEXTPMINST"), r.NextPMInst},
        {QStringLiteral("PHYSLOCATION"), r.PhysLocation},
        {QStringLiteral("PONUMBER"), r.PONumber},
        {QStringLiteral("REFERENCENO"), r.ReferenceNo},
        {QStringLiteral("REFERENCENO2"), r.ReferenceNo2},
        {QStringLiteral("ROOMID"), r.RoomID},
        {QStringLiteral("SCHEDULEDAY"), r.ScheduleDay},
        {QStringLiteral("SCHEDULEMONTH"), r.ScheduleMonth},
        {QStringLiteral("SCHEDULEPERIOD"), r.SchedulePeriod},
        {QStringLiteral("SERIALNO"), r.SerialNo},
        {QStringLiteral("STATUS"), r.Status},
        {QStringLiteral("USER1"), r.User1},
        {QStringLiteral("USER2"), r.User2},
        {QStringLiteral("VENDORNO"), r.VendorNo},
        {QStringLiteral("WARREXPDATE"), r.WarrExpDate},
    };
}

// ---- the window ----

frmEquipmentList::frmEquipmentList(QWidget* parent) : ListScreenFrame(EquipmentListValues(), parent) {
    buildDetails();
    reports_ = new LinkedReportsTab(kReportKey, reportsPage(), toolbar(kReportsTab), this);
    reports_->sendCommand = [this](const QString& key) { Action(key); };
    showReport = [](const QString& file, const QString& title, const QString& formula) {
        PreviewReportFile(file, title, formula);
    };
    addImage = [this](const QString& equipmentId) {
        qint32 added = 0;
        frmImage::Display(frmImage::AddImage, 1, equipmentId, added, this);
    };
    connectPages();
}

frmEquipmentList::~frmEquipmentList() = default;

void frmEquipmentList::Form_Unload() {
    ListScreenFrame::Form_Unload();
    for (const char* name : {"cboAssignTo", "cmbScheduleMo", "cboScheduleDay", "cboClassCodeDesc", "cboCostCenterDesc",
                             "cboDepartmentDesc", "cboManufacturerName", "cboMinorLocDesc", "cboVendorName"})
        combo(name)->clear();
    for (const char* name :
         {"txtClassCodeID", "txtCostCenterID", "txtDepartmentID", "txtManufacturerID", "txtMinorLocID", "txtVendorID"})
        codeBox(name)->clear();
    WriteIni(kScreenKey, QStringLiteral("Show PM History"), chkShowPMs_->isChecked() ? kOne : QStringLiteral("0"),
             gUserIni);
}

// ---- the list ----

QStringList frmEquipmentList::FilterCriteria() const {
    const bool use = filterValue(QStringLiteral("UseFilter")) == kOne;
    auto value = [use](const char* key) { return use ? filterValue(QLatin1String(key)) : QString(); };
    // The cost centre chosen by name holds its code, and wins over a typed
    // one; the status applies with the filter off too.
    const QString byName = value("CostCenterName");
    return {value("EquipmentID"),
            value("Description"),
            value("ClassCodeID"),
            value("MfgName"),
            byName.isEmpty() ? value("CostCenterID") : byName,
            value("WorkgroupID"),
            value("Model"),
            value("SerialNo"),
            filterValue(QStringLiteral("Status")),
            value("Category"),
            value("WorkClassID"),
            value("UtilityCodeID")};
}

TextCollection frmEquipmentList::FetchListRows(const ListQuery& query) {
    if (!gFacade)
        return {};
    const QStringList& k = query.criteria;
    auto at = [&k](int i) { return i < k.size() ? k.at(i) : QString(); };
    return gFacade->getEquipmentList2(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9), at(10),
                                      at(11), true, query.sortOrder, query.select);
}

void frmEquipmentList::ApplyEquipmentColumns(const clsEquipment& record) { InsertListRow(EquipmentListCells(record)); }

QHash<QString, QString> frmEquipmentList::RecordListCells() const {
    return current_ ? EquipmentListCells(*current_) : QHash<QString, QString>{};
}

void frmEquipmentList::RunScreenCommand(const QString& commandKey) {
    if (commandKey == QLatin1String("resize")) {
        ResizeListColumns();
        return;
    }
    if (commandKey == QLatin1String("show_thumbnail"))
        RunThumbnailCommand();
    else if (commandKey == QLatin1String("copy"))
        CopyEquipmentRecord();
}

void frmEquipmentList::RunReportCommand(const QString& commandKey) { reports_->RunCommand(commandKey); }

// ---- the record ----

bool frmEquipmentList::ReadRecord(const QString& key) {
    current_ = std::make_unique<clsEquipment>();
    current_->EquipmentID = key;
    const bool ran = current_->Load(true);
    // The statement runs for an id the site no longer has, and finds nothing.
    missing_ = ran && !current_->Found();
    return ran && current_->Found();
}

void frmEquipmentList::ResetRecord() { current_ = std::make_unique<clsEquipment>(); }
void frmEquipmentList::DropRecord() { current_.reset(); }

QString frmEquipmentList::RecordKey() const { return current_ ? current_->EquipmentID.trimmed() : QString(); }

void frmEquipmentList::ShowFields() {
    if (current_)
        ShowEquipmentDetails(*current_);
}

bool frmEquipmentList::SaveToDatabase() {
    if (!current_)
        return false;
    // The record reads itself back after every save, refused or not: saved
    // through a copy, the record held keeps the token it was read with, so
    // that a second try after another user's change is refused again.
    clsEquipment saved = *current_;
    ReadEquipmentDetails(saved);
    if (!saved.Save(true))
        return false;
    *current_ = std::move(saved);
    QCoreApplication::processEvents();
    return true;
}

bool frmEquipmentList::AddToDatabase() {
    auto added = std::make_unique<clsEquipment>();
    ReadEquipmentDetails(*added);
    if (!added->Add(true))
        return false;
    current_ = std::move(added);
    // Every column as the database holds it (names, PM dates, the token).
    current_->Load(true);
    return true;
}

bool frmEquipmentList::RunSave() {
    if (!TypedDatesValid({txtWarrExpDate_, txtDateInService_}))
        return false;
    if (!NumbersValid())
        return false;
    return SaveCurrentRecord();
}

bool frmEquipmentList::DeleteFromDatabase(const QString& key, bool loadFirst) {
    QCoreApplication::processEvents();
    clsEquipment target;
    if (loadFirst) {
        target.EquipmentID = key;
        if (!target.Load(true))
            return false;
        if (!target.Found()) {
            SayRecordMissing();
            return false;
        }
    } else {
        if (!current_)
            return false;
        // A delete unloads its record even when refused: the one shown stays
        // loaded, for the save that may follow.
        target = *current_;
    }
    const bool deleted = target.Delete(true);
    QCoreApplication::processEvents();
    return deleted;
}

void RegisterEquipmentWindows() {
    RegisterChildForm(frmEquipmentList::kFormName, [] { return new frmEquipmentList(); });
}

} // namespace tandrel
