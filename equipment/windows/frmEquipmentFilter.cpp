#include "frmEquipmentFilter.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/modCombos.h"
#include "common/widgets/modWindows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

constexpr int kCostCenterLookup = 2;
constexpr int kManufacturerLookup = 10;

const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

// The category list's entries and their stored codes, in the list's order.
const std::pair<const char*, const char*> kCategories[] = {
    {"Fire Systems", "FS"}, {"Infection Control", "IC"}, {"Life Support", "LS"}, {"Other", "OTH"}};

// The criteria in the dialog's order: key, box name and caption, field name.
struct CriterionSpec {
    const char* key;
    const char* box;
    const char* caption;
    const char* field;
};
const CriterionSpec kCriteria[] = {
    {"EquipmentID", "chkEquipmentID", "Equipment ID", "txtEquipmentID"},
    {"Description", "chkDescription", "Description", "txtDescription"},
    {"ClassCodeID", "chkClassCode", "Class Code", "txtClassCode"},
    {"MfgName", "chkManufacturer", "Manufacturer", "cboManufacturer"},
    {"CostCenterID", "chkCostCenter", "Cost Center", "txtCostCenter"},
    {"CostCenterName", "chkCostCenterName", "Cost Center Name", "cboCostCenterName"},
    {"WorkgroupID", "chkWorkgroup", "Workgroup", "cboWorkgroup"},
    {"Model", "chkModel", "Model", "txtModel"},
    {"SerialNo", "chkSerialNo", "Serial No.", "txtSerialNo"},
    {"Status", "chkActive", "Active", "cboActive"},
    {"Category", "chkCategory", "Category", "cboCategory"},
    {"WorkClassID", "chkWorkClass", "Work Class", "cboWorkClass"},
    {"UtilityCodeID", "chkUtilityCode", "Utility Code", "cboUtilityCode"},
};

} // namespace

QStringList frmEquipmentFilter::CriterionKeys() {
    QStringList keys;
    for (const CriterionSpec& c : kCriteria)
        keys << QLatin1String(c.key);
    return keys;
}

frmEquipmentFilter::frmEquipmentFilter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEquipmentFilter"));
    setWindowTitle(QStringLiteral("Equipment List Filter"));
    setModal(true);

    QGroupBox* options = AddFilterOptions(this, optUse_, optNoFilter_);

    auto* frame = new QGroupBox(QStringLiteral("Criteria"), this);
    auto* grid = new QGridLayout(frame);
    const QStringList optionKeys{
        QStringLiteral("EquipmentID"), QStringLiteral("Description"), QStringLiteral("ClassCodeID"),
        QStringLiteral("MfgName"),     QStringLiteral("WorkgroupID"), QStringLiteral("CostCenterID"),
        QStringLiteral("Model"),       QStringLiteral("SerialNo"),    QStringLiteral("Status")};
    int row = 0;
    for (const CriterionSpec& spec : kCriteria) {
        const QString key = QLatin1String(spec.key);
        auto* box = new QCheckBox(QLatin1String(spec.caption), frame);
        box->setObjectName(QLatin1String(spec.box));
        const QString fieldName = QLatin1String(spec.field);
        Kind kind = Kind::Text;
        QWidget* field = nullptr;
        if (fieldName.startsWith(QLatin1String("txt"))) {
            field = new FieldEdit(frame);
        } else {
            auto* list = new CodeCombo(frame);
            field = list;
            if (key == QLatin1String("Status")) {
                kind = Kind::Active;
                list->setColumnSeparator(QString());
                list->addItem(QStringLiteral("Active"));
                list->addItem(QStringLiteral("Deleted"));
            } else if (key == QLatin1String("Category")) {
                kind = Kind::Category;
                list->setColumnSeparator(QString());
                for (const auto& [caption, code] : kCategories)
                    list->addItem(QLatin1String(caption));
            } else if (key == QLatin1String("MfgName") || key == QLatin1String("CostCenterName")) {
                kind = Kind::Lookup;
            } else {
                kind = Kind::Code;
            }
        }
        field->setObjectName(fieldName);
        grid->addWidget(box, row, 0);
        grid->addWidget(field, row, 1);
        criteria_.append({key, kind, box, field, optionKeys.contains(key)});
        ++row;
    }
    grid->setColumnStretch(1, 1);
    frame->setMinimumWidth(420);

    QHBoxLayout* closing = AddDialogButtons(this, QStringLiteral("OK"), cmdOK_, cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addWidget(frame);
    layout->addLayout(closing);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (const Criterion& c : std::as_const(criteria_))
        connect(c.box, &QCheckBox::toggled, this, [this, key = c.key](bool ticked) {
            if (const Criterion* criterion = find(key))
                BoxToggled(*criterion, ticked);
        });
    connect(optUse_, &QRadioButton::toggled, this, &frmEquipmentFilter::ApplyOption);
    connect(cmdOK_, &QPushButton::clicked, this, &frmEquipmentFilter::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmEquipmentFilter::cmdCancel_Click);

    Form_Load();
}

const frmEquipmentFilter::Criterion* frmEquipmentFilter::find(const QString& key) const {
    for (const Criterion& c : criteria_)
        if (c.key == key)
            return &c;
    return nullptr;
}

QCheckBox* frmEquipmentFilter::criterionBox(const QString& key) const {
    const Criterion* c = find(key);
    return c ? c->box : nullptr;
}

QWidget* frmEquipmentFilter::criterionField(const QString& key) const {
    const Criterion* c = find(key);
    return c ? c->field : nullptr;
}

FieldEdit* frmEquipmentFilter::criterionText(const QString& key) const {
    return qobject_cast<FieldEdit*>(criterionField(key));
}

CodeCombo* frmEquipmentFilter::criterionList(const QString& key) const {
    return qobject_cast<CodeCombo*>(criterionField(key));
}

void frmEquipmentFilter::Form_Load() {
    WaitCursor busy;
    FillWorkgroupCombo(*criterionList(QStringLiteral("WorkgroupID")));
    FillWorkClassCombo(*criterionList(QStringLiteral("WorkClassID")));
    FillUtilityCodeCombo(*criterionList(QStringLiteral("UtilityCodeID")));
    FillLookupCombo(kCostCenterLookup, *criterionList(QStringLiteral("CostCenterName")));
    FillLookupCombo(kManufacturerLookup, *criterionList(QStringLiteral("MfgName")));
    // The closed boxes show the work group's, work class's and utility
    // code's code before its description.
    for (const char* key : {"WorkgroupID", "WorkClassID", "UtilityCodeID"})
        criterionList(QLatin1String(key))->setColumnInText(0, true);
    const std::pair<const char*, const char*> hidden[] = {{"Hide WorkClass Code", "WorkClassID"},
                                                          {"Hide Utility Code", "UtilityCodeID"}};
    for (const auto& [setting, key] : hidden)
        if (gFacade && gFacade->GetSetting(QStringLiteral("Option"), QLatin1String(setting), kOff) == kOn) {
            criterionBox(QLatin1String(key))->hide();
            criterionField(QLatin1String(key))->hide();
        }
}

bool frmEquipmentFilter::GetEquipmentFilter() {
    setWindowTitle(QStringLiteral("Equipment List Filter"));
    setWindowIcon(ImageList1().icon(QStringLiteral("equipmentinformation")));
    FillFromSection();
    exec();
    return result_;
}

void frmEquipmentFilter::FillFromSection() {
    // The value fields start disabled, the Active list keeps its state; a
    // ticked box enables its own.
    for (const Criterion& c : std::as_const(criteria_))
        if (c.kind != Kind::Active)
            c.field->setEnabled(false);
    // Read in the section's order; an absent key is written back empty.
    QStringList stored;
    for (const Criterion& c : std::as_const(criteria_))
        stored << ReadIni(kSection, c.key, gUserIni);
    const QString useFilter = ReadIni(kSection, kUseFilter, gUserIni);

    for (int i = 0; i < criteria_.size(); ++i) {
        const Criterion& c = criteria_.at(i);
        const QString& value = stored.at(i);
        if (value.isEmpty()) {
            c.box->setChecked(false);
            continue;
        }
        c.box->setChecked(true);
        auto* list = qobject_cast<CodeCombo*>(c.field);
        switch (c.kind) {
        case Kind::Text:
            static_cast<FieldEdit*>(c.field)->setText(value);
            break;
        case Kind::Code:
            ChooseCodeKeepingUnlisted(*list, value);
            break;
        case Kind::Lookup:
            ChooseValueKeepingUnlisted(*list, value);
            break;
        case Kind::Active:
            list->setListIndex(value == QLatin1String("A") ? 0 : 1);
            break;
        case Kind::Category:
            for (int n = 0; n < int(std::size(kCategories)); ++n)
                if (value == QLatin1String(kCategories[n].second))
                    list->setListIndex(n);
            break;
        }
    }
    QRadioButton* chosen = useFilter == kOn ? optUse_ : optNoFilter_;
    chosen->setChecked(true);
    ApplyOption();
}

void frmEquipmentFilter::BoxToggled(const Criterion& c, bool ticked) {
    c.field->setEnabled(ticked);
    if (!ticked)
        return;
    if (c.kind == Kind::Active || c.kind == Kind::Category)
        static_cast<CodeCombo*>(c.field)->setListIndex(0);
    c.field->setFocus();
}

void frmEquipmentFilter::ApplyOption() {
    const bool on = optUse_->isChecked();
    for (const Criterion& c : std::as_const(criteria_)) {
        if (!c.followsOption)
            continue;
        c.box->setEnabled(on);
        // The Active list keeps its state.
        if (c.kind != Kind::Active)
            c.field->setEnabled(on && c.box->isChecked());
    }
}

std::optional<QString> frmEquipmentFilter::StoredValue(const Criterion& c) const {
    if (!optUse_->isChecked() || !c.box->isChecked())
        return QString();
    auto* list = qobject_cast<CodeCombo*>(c.field);
    switch (c.kind) {
    case Kind::Text:
        return static_cast<FieldEdit*>(c.field)->text();
    case Kind::Code:
        return GetComboCode(*list);
    case Kind::Lookup:
        return list->value();
    case Kind::Active:
        return list->text().compare(QLatin1String("active"), Qt::CaseInsensitive) == 0 ? QStringLiteral("A")
                                                                                       : QStringLiteral("D");
    case Kind::Category:
        for (const auto& [caption, code] : kCategories)
            if (list->text().compare(QLatin1String(caption), Qt::CaseInsensitive) == 0)
                return QLatin1String(code);
        return std::nullopt;
    }
    return QString();
}

void frmEquipmentFilter::cmdOK_Click() {
    QList<std::pair<QString, QString>> written;
    for (const Criterion& c : std::as_const(criteria_))
        if (const std::optional<QString> value = StoredValue(c))
            written.append({c.key, *value});
    written.append({kUseFilter, optUse_->isChecked() ? kOn : kOff});
    // On a failed write the dialog stays open with the user's choice.
    if (!WriteFilterSection(kSection, written))
        return;
    result_ = true;
    done(QDialog::Accepted);
}

void frmEquipmentFilter::cmdCancel_Click() { reject(); }

void frmEquipmentFilter::reject() {
    result_ = false;
    QDialog::reject();
}

} // namespace tandrel
