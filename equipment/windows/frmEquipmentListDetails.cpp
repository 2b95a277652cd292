// The Details tab of the Equipment List: the item's fields on the General,
// Schedule and Custom pages, the code pairs with the building, floor and
// room chain, showing, reading back and clearing them, the checks of the
// typed numbers, and the renaming of the user field labels.

#include "frmEquipmentList.h"

#include "equipment/clsEquipment.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/CodePairs.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/modCombos.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/TabStrip.h"
#include "reports/windows/LinkedReportsTab.h"

#include <cmath>
#include <exception>
#include <optional>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kScreenKey = QStringLiteral("Equipment Screen");
const QString kDetailsCaption = QStringLiteral("      Details      ");
const QString kSeparator = QStringLiteral(";");
const QString kNotListed = QStringLiteral("(not in the list)");
// The item number of a row that holds a stored code its list lacks.
constexpr int kStoredCodeRow = -1;
constexpr int kFitTwips = 50;
// What LifeExpectancy holds.
constexpr int kLifeLimit = 32767;
constexpr int kCodeWidth = 96;
constexpr int kShortWidth = 120;

// The pairs whose code is typed first, with their lookup lists.
struct PairSpec {
    const char* code;
    const char* combo;
    int lookupType;
};
const PairSpec kCodePairs[] = {
    {"txtClassCodeID", "cboClassCodeDesc", 9},    {"txtCostCenterID", "cboCostCenterDesc", 2},
    {"txtDepartmentID", "cboDepartmentDesc", 12}, {"txtManufacturerID", "cboManufacturerName", 10},
    {"txtVendorID", "cboVendorName", 11},         {"txtMinorLocID", "cboMinorLocDesc", 1},
};

// The description lists: each row the description, the separator and the
// code; the code is the value and stays out of sight.
void describeRows(CodeCombo& combo) {
    combo.setColumnSeparator(kSeparator);
    combo.setValueColumn(1);
    combo.setColumnWidths(QStringLiteral("40;0"));
}

template <class F> void ignoringErrors(F&& statement) {
    try {
        statement();
    } catch (const std::exception&) {
    }
}

void letEventsRun() { QCoreApplication::processEvents(); }

// A page's fields in a grid at its top. The later pages' grids go below on a
// page that holds one; on the others the fields keep to the top.
QGridLayout* fieldGrid(QWidget* page, bool fieldsOnly) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    outer->addLayout(grid);
    if (fieldsOnly)
        outer->addStretch(1);
    return grid;
}

} // namespace

// ---- building the pages ----

FieldEdit* frmEquipmentList::addText(const QString& name) {
    auto* field = new FieldEdit(this);
    field->setObjectName(name);
    fields_.insert(name, field);
    connect(field, &FieldEdit::changed, this, [this] { MarkFieldChanged(); });
    return field;
}

CodeCombo* frmEquipmentList::addCombo(const QString& name) {
    auto* box = new CodeCombo(this);
    box->setObjectName(name);
    fields_.insert(name, box);
    return box;
}

QLabel* frmEquipmentList::addLabel(const QString& name, const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    fields_.insert(name, label);
    return label;
}

CodeCombo* frmEquipmentList::combo(const char* name) const {
    return static_cast<CodeCombo*>(fields_.value(QLatin1String(name)));
}

QLineEdit* frmEquipmentList::codeBox(const char* name) const {
    return static_cast<QLineEdit*>(fields_.value(QLatin1String(name)));
}

void frmEquipmentList::buildDetails() {
    pairs_ = new CodePairs(this, [this] { MarkFieldChanged(); });
    txtFields_.fill(nullptr, 20);
    for (int i : {0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        txtFields_[i] = addText(QStringLiteral("txtFields_%1").arg(i));
    for (int n = 1; n <= 8; ++n) {
        QLabel* label = addLabel(QStringLiteral("lblUser%1").arg(n), QStringLiteral("User Defined %1").arg(n));
        label->installEventFilter(this);
        label->setToolTip(QStringLiteral("Administrators rename the field with a right click"));
        lblUser_ << label;
    }
    buildGeneralPage(detailsSubPage(0));
    buildSchedulePage(detailsSubPage(1));
    buildLaterPages();
    buildCustomPage(detailsSubPage(5));
}

void frmEquipmentList::buildGeneralPage(QWidget* page) {
    QGridLayout* grid = fieldGrid(page, true);

    auto label = [this](const char* name, const char* caption) {
        return addLabel(QLatin1String(name), QLatin1String(caption));
    };
    // A code box beside its description list.
    auto pair = [&](int row, int col, const char* labelName, const char* caption, const char* code, const char* list) {
        FieldEdit* box = addText(QLatin1String(code));
        box->setFixedWidth(kCodeWidth);
        CodeCombo* c = addCombo(QLatin1String(list));
        describeRows(*c);
        grid->addWidget(label(labelName, caption), row, col);
        grid->addWidget(box, row, col + 1);
        grid->addWidget(c, row, col + 2);
    };
    auto wide = [&](int row, int col, const char* labelName, const char* caption, QWidget* w) {
        grid->addWidget(label(labelName, caption), row, col);
        grid->addWidget(w, row, col + 1, 1, 2);
    };

    // Left: what the item is; right: where it stands and what it is worth.
    cmdChangeEquipmentID_ = new QPushButton(QStringLiteral("Change ID"), this);
    cmdChangeEquipmentID_->setObjectName(QStringLiteral("cmdChangeEquipmentID"));
    cmdChangeEquipmentID_->setEnabled(false);
    cmdChangeEquipmentID_->setAutoDefault(false);
    grid->addWidget(label("lblEquipmentID", "Equipment ID:"), 0, 0);
    grid->addWidget(txtFields(0), 0, 1);
    grid->addWidget(cmdChangeEquipmentID_, 0, 2, Qt::AlignLeft);
    wide(1, 0, "lblDescription", "Description:", txtFields(1));
    pair(2, 0, "lblClassCode", "Class Code:", "txtClassCodeID", "cboClassCodeDesc");
    pair(3, 0, "lblManufacturer", "Manufacturer:", "txtManufacturerID", "cboManufacturerName");
    wide(4, 0, "lblModel", "Model:", txtFields(2));
    wide(5, 0, "lblSerialNo", "Serial No:", txtFields(3));
    pair(6, 0, "lblVendor", "Vendor:", "txtVendorID", "cboVendorName");
    wide(7, 0, "lblPONumber", "PO Number:", txtFields(9));
    grid->addWidget(label("lblReferenceNo", "Reference No:"), 8, 0);
    grid->addWidget(txtFields(4), 8, 1);
    grid->addWidget(txtFields(19), 8, 2);
    grid->addWidget(userLabel(1), 9, 0);
    grid->addWidget(txtFields(10), 9, 1, 1, 2);
    grid->addWidget(userLabel(2), 10, 0);
    grid->addWidget(txtFields(11), 10, 1, 1, 2);

    auto* status = addCombo(QStringLiteral("cmbStatus"));
    auto* category = addCombo(QStringLiteral("cmbCategory"));
    for (CodeCombo* c : {status, category}) {
        describeRows(*c);
        connect(c, &CodeCombo::changed, this, [this] { MarkFieldChanged(); });
    }
    status->addItem(QStringLiteral("Active;A"));
    status->addItem(QStringLiteral("Deleted;D"));
    for (const char* row : {"Fire Systems;FS", "Infection Control;IC", "Life Support;LS", "Other;OTH"})
        category->addItem(QLatin1String(row));
    wide(0, 3, "lblStatus", "Status:", status);
    wide(1, 3, "lblCategory", "Category:", category);
    pair(2, 3, "lblCostCenter", "Cost Center:", "txtCostCenterID", "cboCostCenterDesc");
    pair(3, 3, "lblDepartment", "Department:", "txtDepartmentID", "cboDepartmentDesc");
    pair(4, 3, "lblMinorLoc", "Minor Location:", "txtMinorLocID", "cboMinorLocDesc");
    pair(5, 3, "lblBuilding", "Building:", "txtBuildingID", "cboBuildingID");
    pair(6, 3, "lblFloor", "Floor:", "txtFloorID", "cboFloor");
    pair(7, 3, "lblRoom", "Room:", "txtRoomId", "cboRoom");
    wide(8, 3, "lblPhysLocation", "Phys. Location:", txtFields(8));

    txtWarrExpDate_ = new DateEdit(DateEdit::Format::Year4, this);
    txtWarrExpDate_->setObjectName(QStringLiteral("txtWarrExpDate"));
    txtDateInService_ = new DateEdit(DateEdit::Format::Year4, this);
    txtDateInService_->setObjectName(QStringLiteral("txtDateInService"));
    for (DateEdit* d : {txtWarrExpDate_, txtDateInService_}) {
        fields_.insert(d->objectName(), d);
        d->setFixedWidth(kShortWidth);
        connect(d, &DateEdit::changed, this, [this] { MarkFieldChanged(); });
    }
    grid->addWidget(label("lblWarrExpDate", "Warr. Exp. Date:"), 9, 3);
    grid->addWidget(txtWarrExpDate_, 9, 4, 1, 2, Qt::AlignLeft);
    grid->addWidget(label("lblDateInService", "Date In Service:"), 10, 3);
    grid->addWidget(txtDateInService_, 10, 4, 1, 2, Qt::AlignLeft);

    // Money with the four decimals the database keeps, so that a cost is
    // written back as it was read; only what it holds beyond cents shows.
    txtCost_ = new NumberEdit(NumberEdit::Kind::Currency, this);
    txtCost_->setObjectName(QStringLiteral("txtCost"));
    txtCost_->setDecimals(4);
    txtCost_->setDisplayFormat(QStringLiteral("$#,##0.00##;($#,##0.00##)"));
    txtCost_->setMinimum(0);
    // Typed beyond what the record holds, the number stays for the message
    // instead of losing its last digit.
    txtLifeExpectancy_ = new NumberEdit(NumberEdit::Kind::Whole32, this);
    txtLifeExpectancy_->setObjectName(QStringLiteral("txtLifeExpectancy"));
    txtLifeExpectancy_->setRange(0, kLifeLimit);
    for (NumberEdit* n : {txtCost_, txtLifeExpectancy_}) {
        fields_.insert(n->objectName(), n);
        n->setFixedWidth(kShortWidth);
        n->setAlignment(Qt::AlignRight);
        connect(n, &NumberEdit::changed, this, [this] { MarkFieldChanged(); });
        connect(n, &NumberEdit::outOfRange, this, [this] { NumbersValid(); });
    }
    grid->addWidget(label("lblCost", "Cost:"), 11, 0);
    grid->addWidget(txtCost_, 11, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(label("lblLifeExpectancy", "Life Expectancy:"), 11, 3);
    grid->addWidget(txtLifeExpectancy_, 11, 4, 1, 2, Qt::AlignLeft);

    grid->addWidget(label("lblComments", "Comments:"), 12, 0);
    grid->addWidget(txtFields(12), 12, 1, 1, 5);

    chkUTL_ = new QCheckBox(QStringLiteral("Unable to locate Equipment"), this);
    chkUTL_->setObjectName(QStringLiteral("chkUTL"));
    chkSurveyable_ = new QCheckBox(QStringLiteral("Surveyable"), this);
    chkSurveyable_->setObjectName(QStringLiteral("chkSurveyable"));
    chkEmergencyPwr_ = new QCheckBox(QStringLiteral("Emergency Power"), this);
    chkEmergencyPwr_->setObjectName(QStringLiteral("chkEmergencyPwr"));
    auto* checks = new QHBoxLayout;
    checks->setSpacing(18);
    for (QCheckBox* box : {chkUTL_, chkSurveyable_, chkEmergencyPwr_}) {
        fields_.insert(box->objectName(), box);
        connect(box, &QCheckBox::clicked, this, [this] { MarkFieldChanged(); });
        checks->addWidget(box);
    }
    checks->addStretch(1);
    grid->addLayout(checks, 13, 1, 1, 5);

    // The description lists take what room is left.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);
    grid->setColumnMinimumWidth(2, 180);
    grid->setColumnMinimumWidth(5, 180);

    for (const PairSpec& p : kCodePairs)
        pairs_->add(codeBox(p.code), combo(p.combo));
    // Building, floor and room: a choice in the list writes the code and
    // refills the list below it; a typed code only chooses its row.
    CodePairs::Options building;
    building.pickOnly = true;
    building.afterComboStep = [this] { BuildingChosen(); };
    pairs_->add(codeBox("txtBuildingID"), combo("cboBuildingID"), building);
    CodePairs::Options floor;
    floor.pickOnly = true;
    floor.afterComboStep = [this] { FloorChosen(); };
    pairs_->add(codeBox("txtFloorID"), combo("cboFloor"), floor);
    CodePairs::Options room;
    room.pickOnly = true;
    pairs_->add(codeBox("txtRoomId"), combo("cboRoom"), room);

    // The order a clerk fills the page in: down the left, then down the
    // right, then the numbers, the comments and the boxes.
    QList<QWidget*> order{txtFields(0),
                          txtFields(1),
                          field(QStringLiteral("txtClassCodeID")),
                          combo("cboClassCodeDesc")->focusTarget(),
                          field(QStringLiteral("txtManufacturerID")),
                          combo("cboManufacturerName")->focusTarget(),
                          txtFields(2),
                          txtFields(3),
                          field(QStringLiteral("txtVendorID")),
                          combo("cboVendorName")->focusTarget(),
                          txtFields(9),
                          txtFields(4),
                          txtFields(19),
                          txtFields(10),
                          txtFields(11),
                          status->focusTarget(),
                          category->focusTarget()};
    for (const char* p : {"CostCenter", "Department", "MinorLoc", "Building", "Floor", "Room"}) {
        const QString name = QLatin1String(p);
        const QString code = name == QLatin1String("Room") ? QStringLiteral("txtRoomId")
                                                           : QStringLiteral("txt") + name + QStringLiteral("ID");
        const QString list = name == QLatin1String("Building") ? QStringLiteral("cboBuildingID")
                             : name == QLatin1String("Floor")  ? QStringLiteral("cboFloor")
                             : name == QLatin1String("Room")   ? QStringLiteral("cboRoom")
                                                               : QStringLiteral("cbo") + name + QStringLiteral("Desc");
        order << field(code) << static_cast<CodeCombo*>(field(list))->focusTarget();
    }
    order << txtFields(8) << txtWarrExpDate_->editor() << txtDateInService_->editor() << txtCost_ << txtLifeExpectancy_
          << txtFields(12) << chkUTL_ << chkSurveyable_ << chkEmergencyPwr_;
    for (qsizetype i = 1; i < order.size(); ++i)
        if (order[i - 1] && order[i])
            setTabOrder(order[i - 1], order[i]);
}

void frmEquipmentList::buildSchedulePage(QWidget* page) {
    QGridLayout* grid = fieldGrid(page, false);

    CodeCombo* day = addCombo(QStringLiteral("cboScheduleDay"));
    describeRows(*day);
    CodeCombo* month = addCombo(QStringLiteral("cmbScheduleMo"));
    CodeCombo* assign = addCombo(QStringLiteral("cboAssignTo"));
    describeRows(*assign);
    for (CodeCombo* c : {day, month, assign})
        connect(c, &CodeCombo::changed, this, [this] { MarkFieldChanged(); });
    cmdClearAssignTo_ = new QPushButton(QStringLiteral("Clear"), this);
    cmdClearAssignTo_->setObjectName(QStringLiteral("cmdClearAssignTo"));
    cmdClearAssignTo_->setAutoDefault(false);
    fields_.insert(cmdClearAssignTo_->objectName(), cmdClearAssignTo_);
    connect(cmdClearAssignTo_, &QPushButton::clicked, this, [this] {
        CodeCombo* employee = combo("cboAssignTo");
        if (employee->listIndex() < 0)
            return;
        employee->setListIndex(-1);
        MarkFieldChanged();
    });
    grid->addWidget(addLabel(QStringLiteral("lblScheduleDay"), QStringLiteral("Day of Month:")), 0, 0);
    grid->addWidget(day, 0, 1);
    grid->addWidget(addLabel(QStringLiteral("lblScheduleMo"), QStringLiteral("Month of Year:")), 1, 0);
    grid->addWidget(month, 1, 1);
    grid->addWidget(addLabel(QStringLiteral("lblAssignTo"), QStringLiteral("Assign To:")), 2, 0);
    grid->addWidget(assign, 2, 1);
    grid->addWidget(cmdClearAssignTo_, 2, 2);
    grid->setColumnMinimumWidth(1, 260);
    grid->setColumnStretch(3, 1);
}

void frmEquipmentList::buildCustomPage(QWidget* page) {
    QGridLayout* grid = fieldGrid(page, true);
    for (int n = 3; n <= 8; ++n) {
        grid->addWidget(userLabel(n), n - 3, 0);
        grid->addWidget(txtFields(n + 10), n - 3, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 320);
}

// ---- what opening sets up ----

void frmEquipmentList::PrepareScreen() {
    // Each step stands alone: one that fails leaves its defaults.
    ignoringErrors([this] {
        // The user's own choice, kept when the screen closed; the site's
        // setting until there is one.
        QString shown = ReadIni(kScreenKey, QStringLiteral("Show PM History"), gUserIni).trimmed();
        if (shown.isEmpty() && gFacade)
            shown = gFacade->GetSetting(kScreenKey, QStringLiteral("Show PM History"), QStringLiteral("1"));
        chkShowPMs_->setChecked(shown == QLatin1String("1"));
    });
    for (int n = 1; n <= 8; ++n)
        ignoringErrors([this, n] {
            if (gFacade)
                userLabel(n)->setText(gFacade->GetSetting(kScreenKey, QStringLiteral("User Defined (%1) Label").arg(n),
                                                          QStringLiteral("User Defined %1").arg(n)));
        });
    ignoringErrors([this] {
        for (const char* name : {"cboFloor", "cboRoom"})
            describeRows(*combo(name));
    });
    ignoringErrors([this] { FillEquipmentLookupCombos(); });
    ignoringErrors([this] { reports_->LoadLinkedReports(); });
    ignoringErrors([this] { FillLookupCombo(4, *combo("cboAssignTo")); });
    ignoringErrors([this] { FillScheduleMonthCombo(); });
    ignoringErrors([this] { FillScheduleDayCombo(); });
}

void frmEquipmentList::FillEquipmentLookupCombos() {
    const std::pair<const char*, int> lists[] = {
        {"cboClassCodeDesc", 9}, {"cboCostCenterDesc", 2}, {"cboDepartmentDesc", 12}, {"cboManufacturerName", 10},
        {"cboVendorName", 11},   {"cboMinorLocDesc", 1},   {"cboBuildingID", 19}};
    for (const auto& [name, type] : lists)
        FillLookupCombo(type, *combo(name));
}

// ---- the enabling rows of the fields ----

QList<ModeRule> frmEquipmentList::FieldModeRules() {
    QList<QPointer<QWidget>> fields;
    for (int i : {1, 2, 3, 4, 19, 8, 9, 12, 10, 11})
        fields << txtFields(i);
    for (const PairSpec& p : kCodePairs)
        fields << field(QLatin1String(p.code)) << field(QLatin1String(p.combo));
    for (const char* name : {"txtBuildingID", "txtFloorID", "txtRoomId", "cmbStatus", "cmbCategory", "cboAssignTo",
                             "cmdClearAssignTo", "cmbScheduleMo", "cboScheduleDay"})
        fields << field(QLatin1String(name));
    fields << txtCost_ << txtLifeExpectancy_ << txtWarrExpDate_ << txtDateInService_ << chkUTL_ << chkSurveyable_
           << chkEmergencyPwr_;
    const ControlState locked{Tri::Keep, Tri::Off};
    const ControlState open{Tri::Keep, Tri::On};
    return {
        {{txtFields(0)}, {{kModeNone, locked}, {kModeNew, open}, {kModeShown, locked}}},
        {fields, {{kModeNone, kDisable}, {kModeNew, kEnable}, {kModeShown, kEnable}}},
        // Only a stored item can be renamed.
        {{cmdChangeEquipmentID_}, {{kModeNone, kDisable}, {kModeNew, kDisable}, {kModeShown, kEnable}}},
    };
}

QWidget* frmEquipmentList::FocusAfterLoad() const { return txtFields(1); }
QWidget* frmEquipmentList::KeyField() const { return txtFields(0); }

// ---- clearing, showing, reading back ----

void frmEquipmentList::RemoveStoredCodeRows() {
    for (QWidget* w : std::as_const(fields_))
        if (auto* c = qobject_cast<CodeCombo*>(w))
            for (int i = c->listCount() - 1; i >= 0; --i)
                if (c->itemData(i) == kStoredCodeRow)
                    c->removeItem(i);
}

void frmEquipmentList::KeepStoredCode(CodeCombo& c, const QString& code, const QString& description) {
    if (code.trimmed().isEmpty() || c.listIndex() >= 0)
        return;
    const QString shown = description.trimmed().isEmpty() ? code + QLatin1Char(' ') + kNotListed : description;
    c.addItem(shown + c.columnSeparator() + code, kStoredCodeRow);
    c.setListIndex(c.newIndex());
}

void frmEquipmentList::ClearEquipmentDetails() {
    LoadingScope scope(*this);
    letEventsRun();
    ignoringErrors([this] { tabMain()->setCaption(kDetailsTab, kDetailsCaption); });
    for (FieldEdit* f : std::as_const(txtFields_))
        if (f)
            ignoringErrors([f] { f->clear(); });
    ignoringErrors([this] { chkUTL_->setChecked(false); });
    ignoringErrors([this] { txtWarrExpDate_->clear(); });
    ignoringErrors([this] { txtCost_->clear(); });
    for (const char* name : {"cboAssignTo", "cmbScheduleMo", "cboScheduleDay"})
        ignoringErrors([this, name] { combo(name)->setListIndex(-1); });
    for (const PairSpec& p : kCodePairs)
        ignoringErrors([this, &p] {
            combo(p.combo)->setListIndex(-1);
            codeBox(p.code)->clear();
        });
    for (const auto& [code, list] : {std::pair{"txtBuildingID", "cboBuildingID"}, std::pair{"txtFloorID", "cboFloor"},
                                     std::pair{"txtRoomId", "cboRoom"}})
        ignoringErrors([this, code, list] {
            combo(list)->setListIndex(-1);
            codeBox(code)->clear();
        });
    ignoringErrors([this] { RemoveStoredCodeRows(); });
    ignoringErrors([this] { combo("cmbStatus")->setValue(QStringLiteral("A")); });
    ignoringErrors([this] { combo("cmbCategory")->setValue(QStringLiteral("OTH")); });
    ignoringErrors([this] { chkSurveyable_->setChecked(false); });
    ignoringErrors([this] { chkEmergencyPwr_->setChecked(false); });
    ignoringErrors([this] { txtDateInService_->clear(); });
    ignoringErrors([this] { txtLifeExpectancy_->setValue(0); });
    ignoringErrors([this] { ClearPages(); });
}

void frmEquipmentList::ShowEquipmentDetails(clsEquipment& r) {
    LoadingScope scope(*this);
    letEventsRun();
    tabMain()->setCaption(kDetailsTab, QStringLiteral("Details [") + r.EquipmentID.trimmed() + QLatin1Char(']'));

    // A list first: its value, then its step as if the row were chosen (the
    // building's refills the floors before the floor is set).
    auto listFirst = [this](const char* code, const char* list, const QString& value) {
        CodeCombo* c = combo(list);
        c->setValue(value);
        KeepStoredCode(*c, value, {});
        pairs_->comboChanged(codeBox(code), c);
    };
    // A code first: the box, then its step; a code the list lacks shows the
    // description the record read.
    auto codeFirst = [this](const char* code, const char* list, const QString& value, const QString& description) {
        codeBox(code)->setText(value);
        pairs_->codeChanged(codeBox(code), combo(list));
        KeepStoredCode(*combo(list), value, description);
    };
    listFirst("txtBuildingID", "cboBuildingID", r.BuildingID);
    codeFirst("txtClassCodeID", "cboClassCodeDesc", r.ClassCodeID, r.ClassCodeDescription());
    txtFields(12)->setText(r.Comments);
    codeFirst("txtCostCenterID", "cboCostCenterDesc", r.CostCenter ? r.CostCenter->CostCenterID : QString(),
              r.CostCenter ? r.CostCenter->Description : QString());
    codeFirst("txtDepartmentID", "cboDepartmentDesc", r.DepartmentID, r.DepartmentDescription());
    txtFields(1)->setText(r.Description);
    txtFields(0)->setText(r.EquipmentID);
    listFirst("txtFloorID", "cboFloor", r.FloorID);
    codeFirst("txtManufacturerID", "cboManufacturerName", r.ManufacturerNo, r.ManufacturerName);
    codeFirst("txtMinorLocID", "cboMinorLocDesc", r.minorlocid, r.MinorLocDescription());
    txtFields(2)->setText(r.Model);
    txtFields(8)->setText(r.PhysLocation);
    txtFields(9)->setText(r.PONumber);
    txtFields(4)->setText(r.ReferenceNo);
    txtFields(19)->setText(r.ReferenceNo2);
    listFirst("txtRoomId", "cboRoom", r.RoomID);
    txtFields(3)->setText(r.SerialNo);
    chkUTL_->setChecked(r.UTL);
    // "P" is an older word for deleted.
    const QString status = r.Status.trimmed().toUpper();
    combo("cmbStatus")->setValue(status == QLatin1String("P") ? QStringLiteral("D") : status);
    combo("cmbCategory")->setValue(r.Category);
    const QString* user[] = {&r.User1, &r.User2, &r.User3, &r.User4, &r.User5, &r.User6, &r.User7, &r.User8};
    for (int n = 1; n <= 8; ++n)
        txtFields(n <= 2 ? n + 9 : n + 10)->setText(*user[n - 1]);
    codeFirst("txtVendorID", "cboVendorName", r.VendorNo, r.VendorName());
    txtWarrExpDate_->setText(r.WarrExpDate);
    txtDateInService_->setText(r.DateInService);
    chkSurveyable_->setChecked(r.Surveyable);
    chkEmergencyPwr_->setChecked(r.EmergencyPwr);
    txtLifeExpectancy_->setValue(r.LifeExpectancy);
    ShowScheduleDay(r);
    CodeCombo* employee = combo("cboAssignTo");
    employee->setValue(r.AssignTo);
    KeepStoredCode(*employee, r.AssignTo, r.AssignToName);
    // From the cost on, a value the field cannot take leaves it empty.
    ignoringErrors([this, &r] { txtCost_->setValue(r.Cost); });
    letEventsRun();
}

void frmEquipmentList::ReadEquipmentDetails(clsEquipment& r) {
    auto code = [this](const char* name) { return codeBox(name)->text(); };
    r.ClassCodeID = code("txtClassCodeID");
    r.Comments = txtFields(12)->text();
    r.Cost = txtCost_->value();
    r.CostCenter->CostCenterID = code("txtCostCenterID");
    r.DepartmentID = code("txtDepartmentID");
    r.Description = txtFields(1)->text();
    r.EquipmentID = txtFields(0)->text();
    r.ManufacturerNo = code("txtManufacturerID");
    r.minorlocid = code("txtMinorLocID");
    r.Model = txtFields(2)->text();
    r.PhysLocation = txtFields(8)->text();
    r.PONumber = txtFields(9)->text();
    r.ReferenceNo = txtFields(4)->text();
    r.ReferenceNo2 = txtFields(19)->text();
    r.RoomID = code("txtRoomId");
    r.SerialNo = txtFields(3)->text();
    // A status or category that no row stands for stays as it was.
    if (combo("cmbStatus")->listIndex() >= 0)
        r.Status = combo("cmbStatus")->value();
    if (combo("cmbCategory")->listIndex() >= 0)
        r.Category = combo("cmbCategory")->value();
    QString* user[] = {&r.User1, &r.User2, &r.User3, &r.User4, &r.User5, &r.User6, &r.User7, &r.User8};
    for (int n = 1; n <= 8; ++n)
        *user[n - 1] = txtFields(n <= 2 ? n + 9 : n + 10)->text();
    r.BuildingID = code("txtBuildingID");
    r.FloorID = code("txtFloorID");
    r.VendorNo = code("txtVendorID");
    r.WarrExpDate = txtWarrExpDate_->text();
    r.UTL = chkUTL_->isChecked();
    r.Surveyable = chkSurveyable_->isChecked();
    r.EmergencyPwr = chkEmergencyPwr_->isChecked();
    r.DateInService = txtDateInService_->text();
    r.LifeExpectancy = short(txtLifeExpectancy_->value());
    r.AssignTo = combo("cboAssignTo")->value();
    ReadScheduleDay(r);
    // What the fields held has been read: typing now is not part of the
    // write.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- the PM schedule day and month ----

namespace {

const QString kWeekPrefix[] = {QStringLiteral("1st. "), QStringLiteral("2nd. "), QStringLiteral("3rd. "),
                               QStringLiteral("4th. ")};
const QString kDayName[] = {QStringLiteral(" monday"), QStringLiteral(" tuesday"), QStringLiteral(" wednesday"),
                            QStringLiteral(" thursday"), QStringLiteral(" friday")};
const ScheduleDayChoice kMonthDays[] = {
    {QStringLiteral("first day of the month (Even Week)"), QStringLiteral("2-100")},
    {QStringLiteral("first day of the month (Odd Week)"), QStringLiteral("1-100")},
    {QStringLiteral("last day of the month (Even Week)"), QStringLiteral("2-200")},
    {QStringLiteral("last day of the month (Odd Week)"), QStringLiteral("1-200")},
};
constexpr int kMonday = 2;
constexpr int kFriday = 6;

// What an older record holds in its day field alone: period and day.
std::optional<std::pair<QString, QString>> olderCode(const QString& code) {
    if (code == QLatin1String("101"))
        return std::pair{QStringLiteral("1"), QStringLiteral("100")};
    if (code == QLatin1String("102"))
        return std::pair{QStringLiteral("2"), QStringLiteral("100")};
    if (code == QLatin1String("201"))
        return std::pair{QStringLiteral("1"), QStringLiteral("200")};
    if (code == QLatin1String("202"))
        return std::pair{QStringLiteral("2"), QStringLiteral("200")};
    return std::nullopt;
}

// The code of a list row: what follows its first separator.
QString rowCode(const CodeCombo& list, int index) {
    const QString row = list.list(index);
    const qsizetype at = row.indexOf(list.columnSeparator());
    return at < 0 ? row : row.mid(at + list.columnSeparator().size());
}

} // namespace

QList<ScheduleDayChoice> ScheduleDayChoices(const QString& lockDay) {
    int first = kMonday;
    int last = kFriday;
    bool locked = false;
    bool numeric = false;
    const double v = lockDay.trimmed().toDouble(&numeric);
    if (numeric && v >= kMonday && v <= kFriday) {
        locked = true;
        // Halves go to the even neighbour, as the setting was always read.
        first = last = int(std::nearbyint(v));
    }
    QList<ScheduleDayChoice> choices;
    if (!locked)
        for (const ScheduleDayChoice& c : kMonthDays)
            choices << c;
    for (int week = 1; week <= 4; ++week)
        for (int day = first; day <= last; ++day)
            choices << ScheduleDayChoice{kWeekPrefix[week - 1] + kDayName[day - kMonday],
                                         QStringLiteral("%1-%2").arg(week).arg(day)};
    return choices;
}

QString ScheduleDayCaption(const QString& code) {
    for (const ScheduleDayChoice& c : ScheduleDayChoices(QString()))
        if (c.code == code)
            return c.caption;
    return {};
}

void ConvertOlderScheduleDay(QString& period, QString& day) {
    QString code = period.isEmpty() ? day : period + QLatin1Char('-') + day;
    if (code == QLatin1String("100"))
        code = QStringLiteral("102");
    else if (code == QLatin1String("200"))
        code = QStringLiteral("202");
    if (const auto older = olderCode(code)) {
        period = older->first;
        day = older->second;
    }
}

bool ReadScheduleDayCode(const QString& code, QString& period, QString& day) {
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        period = code.left(dash);
        day = code.mid(dash + 1);
        return true;
    }
    if (const auto older = olderCode(code)) {
        period = older->first;
        day = older->second;
        return true;
    }
    return false;
}

void frmEquipmentList::FillScheduleDayCombo() {
    const QString lockDay =
        gFacade ? gFacade->GetSetting(QStringLiteral("System"), QStringLiteral("PM Lock Day"), QStringLiteral("0"))
                : QString();
    CodeCombo* day = combo("cboScheduleDay");
    day->clear();
    for (const ScheduleDayChoice& c : ScheduleDayChoices(lockDay))
        day->addItem(c.caption + kSeparator + c.code);
}

void frmEquipmentList::FillScheduleMonthCombo() {
    // The names do not follow the desktop's language: a fixed English list.
    CodeCombo* month = combo("cmbScheduleMo");
    month->clear();
    const QLocale english(QLocale::English);
    for (int m = 1; m <= 12; ++m)
        month->addItem(english.monthName(m, QLocale::ShortFormat));
}

void frmEquipmentList::ShowScheduleDay(clsEquipment& r) {
    // Older records are read in their new form, which a save writes back.
    ConvertOlderScheduleDay(r.SchedulePeriod, r.ScheduleDay);
    CodeCombo* day = combo("cboScheduleDay");
    day->setListIndex(-1);
    const QString code = r.SchedulePeriod + QLatin1Char('-') + r.ScheduleDay;
    for (int i = 0; i < day->listCount(); ++i)
        if (rowCode(*day, i) == code) {
            day->setListIndex(i);
            break;
        }
    // A day the list does not offer (the site locked PMs to one weekday
    // since) stays as stored, so that saving another field keeps it.
    if (day->listIndex() < 0 && !(r.SchedulePeriod.isEmpty() && r.ScheduleDay.isEmpty())) {
        const QString caption = ScheduleDayCaption(code);
        day->addItem((caption.isEmpty() ? code : caption) + QLatin1Char(' ') + kNotListed + kSeparator + code,
                     kStoredCodeRow);
        day->setListIndex(day->newIndex());
    }

    CodeCombo* month = combo("cmbScheduleMo");
    bool numeric = false;
    const int m = r.ScheduleMonth.trimmed().toInt(&numeric);
    month->setListIndex(numeric && m >= 1 && m <= 12 ? m - 1 : -1);
    // A month outside the twelve is kept as stored, as such a day is.
    if (numeric && (m > 12 || m < 0)) {
        month->addItem(r.ScheduleMonth.trimmed() + QLatin1Char(' ') + kNotListed, kStoredCodeRow);
        month->setListIndex(month->newIndex());
    }
}

void frmEquipmentList::ReadScheduleDay(clsEquipment& r) {
    CodeCombo* day = combo("cboScheduleDay");
    // No row, or a row without a code, is no day; a code that is none of
    // the known forms leaves the fields as they were.
    if (day->listIndex() < 0 || !day->list(day->listIndex()).contains(day->columnSeparator())) {
        r.SchedulePeriod.clear();
        r.ScheduleDay.clear();
    } else {
        ReadScheduleDayCode(rowCode(*day, day->listIndex()), r.SchedulePeriod, r.ScheduleDay);
    }
    CodeCombo* month = combo("cmbScheduleMo");
    if (month->listIndex() >= 0 && month->itemData(month->listIndex()) == kStoredCodeRow)
        // The stored number, which the row's text begins with.
        r.ScheduleMonth = month->list(month->listIndex()).section(QLatin1Char(' '), 0, 0);
    else
        r.ScheduleMonth = QString::number(month->listIndex() + 1);
}

// ---- the building, floor and room chain ----

void frmEquipmentList::BuildingChosen() {
    clsTandrel::TextArray rows;
    if (!gFacade || !gFacade->getLookupInfo(rows, QStringLiteral("Floor"), gMajorLocID, combo("cboBuildingID")->value(),
                                            QString(), true, true))
        return;
    if (rows.size() < 2 || rows.at(0).isEmpty())
        return;
    CodeCombo* floor = combo("cboFloor");
    floor->clear();
    codeBox("txtFloorID")->clear();
    combo("cboRoom")->clear();
    codeBox("txtRoomId")->clear();
    for (qsizetype i = 0; i < rows.at(0).size() && i < rows.at(1).size(); ++i)
        floor->addItem(rows.at(1).at(i) + kSeparator + rows.at(0).at(i));
}

void frmEquipmentList::FloorChosen() {
    clsTandrel::TextArray rows;
    if (!gFacade || !gFacade->getLookupInfo(rows, QStringLiteral("Room"), gMajorLocID, combo("cboBuildingID")->value(),
                                            combo("cboFloor")->value(), true, true))
        return;
    if (rows.size() < 2 || rows.at(0).isEmpty())
        return;
    CodeCombo* room = combo("cboRoom");
    room->clear();
    codeBox("txtRoomId")->clear();
    for (qsizetype i = 0; i < rows.at(0).size() && i < rows.at(1).size(); ++i)
        room->addItem(rows.at(1).at(i) + kSeparator + rows.at(0).at(i));
}

// ---- the checks of typed numbers ----

bool frmEquipmentList::NumbersValid() {
    auto refuse = [](NumberEdit* field, const QString& text) {
        MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        field->setFocus();
        field->selectAll();
        return false;
    };
    if (!txtCost_->text().trimmed().isEmpty() && txtCost_->isEmpty())
        return refuse(txtCost_, QStringLiteral("Cost: %1 is not an amount.").arg(txtCost_->text().trimmed()));
    if (!txtCost_->inRange())
        return refuse(txtCost_, QStringLiteral("Cost cannot be negative: %1 is not taken.").arg(txtCost_->text()));
    if (!txtLifeExpectancy_->inRange())
        return refuse(txtLifeExpectancy_, QStringLiteral("Life Expectancy cannot be more than 32,767: %1 is not taken.")
                                              .arg(txtLifeExpectancy_->text()));
    return true;
}

// ---- the user field labels ----

void frmEquipmentList::EditUserLabelCaption(QLabel* label) {
    const int n = label->objectName().right(1).toInt();
    if (n < 1 || n > 8 || !OdbcConnectionInfo.Administrator)
        return;
    try {
        const std::optional<QString> answer =
            PromptService::instance().input(QStringLiteral("Please enter a caption for this label"),
                                            QStringLiteral("Update Label Caption"), label->text());
        const QString caption = answer ? answer->trimmed() : QString();
        if (caption.isEmpty())
            return;
        if (gFacade && gFacade->updSetting(kScreenKey, QStringLiteral("User Defined (%1) Label").arg(n), caption, true))
            label->setText(caption);
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Error updating the label captions for the User Defined Fields"), MsgButtons::Ok,
               MsgIcon::None, kProgramTitle);
    }
}

bool frmEquipmentList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        if (auto* label = qobject_cast<QLabel*>(watched); label && lblUser_.contains(label)) {
            EditUserLabelCaption(label);
            return true;
        }
    return ListScreenFrame::eventFilter(watched, event);
}

} // namespace tandrel
