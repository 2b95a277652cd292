#include "frmWorkOrderFilter.h"

#include "common/Globals.h"
#include "common/modFormat.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/modCombos.h"
#include "common/widgets/modWindows.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

namespace tandrel {

namespace {

constexpr int kEmployeeLookup = 4;
constexpr int kCostCenterLookup = 2;

const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

FieldEdit* textBox(QWidget* parent, const char* name) {
    auto* edit = new FieldEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

CodeCombo* codeCombo(QWidget* parent, const char* name) {
    auto* combo = new CodeCombo(parent);
    combo->setObjectName(QLatin1String(name));
    return combo;
}

DatePicker* datePicker(QWidget* parent, const char* name) {
    auto* picker = new DatePicker(parent);
    picker->setObjectName(QLatin1String(name));
    return picker;
}

QDate storedDate(const QString& stored) { return ParseGridDate(stored).date(); }

} // namespace

WorkOrderFilterCriteria ReadWorkOrderFilter(const QString& iniPath) {
    using F = frmWorkOrderFilter;
    const auto read = [&](const QString& key) { return ReadIni(F::kSection, key, iniPath); };
    WorkOrderFilterCriteria criteria;
    criteria.useFilter = read(F::kUseFilter) == kOn;
    if (!criteria.useFilter)
        return criteria;
    const auto flag = [&](const QString& key) { return read(key) == kOn ? 1 : 0; };
    criteria.workgroupId = read(F::kWorkgroupID);
    criteria.assignTo = read(F::kAssignTo);
    criteria.workReqNo = read(F::kWorkReqNo);
    criteria.costCenterId = read(F::kCostCenterID);
    const QString costCenterName = read(F::kCostCenterName);
    if (!costCenterName.isEmpty())
        criteria.costCenterId = costCenterName;
    criteria.equipmentId = read(F::kEquipmentID);
    criteria.requestDate = read(F::kRequestDate);
    criteria.completeDateStart = read(F::kCompleteDateStart);
    criteria.completeDateEnd = read(F::kCompleteDateEnd);
    criteria.showPMs = flag(F::kShowPMs);
    criteria.showNonPMs = flag(F::kShowNonPMs);
    criteria.showDeleted = flag(F::kShowDeleted);
    criteria.showHidden = flag(F::kShowHidden);
    criteria.showClosed = flag(F::kShowClosed);
    return criteria;
}

WorkOrderFilterCriteria ReadWorkOrderFilter() { return ReadWorkOrderFilter(gUserIni); }

QStringList frmWorkOrderFilter::WrittenKeys() {
    return {kWorkgroupID, kAssignTo,    kWorkReqNo,         kCostCenterID,    kCostCenterName,
            kEquipmentID, kRequestDate, kShowPMs,           kShowNonPMs,      kShowHidden,
            kShowDeleted, kShowClosed,  kCompleteDateStart, kCompleteDateEnd, kUseFilter};
}

frmWorkOrderFilter::frmWorkOrderFilter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWorkOrderFilter"));
    setWindowTitle(QStringLiteral("Work Order Filter"));
    setModal(true);

    QGroupBox* options = AddFilterOptions(this, optUse_, optNoFilter_);

    auto* criteriaFrame = new QGroupBox(QStringLiteral("Criteria"), this);
    chkWorkOrderNo_ = checkBox(criteriaFrame, "chkWorkOrderNo", "Work Order #");
    txtWorkOrderNo_ = textBox(criteriaFrame, "txtWorkOrderNo");
    chkWorkgroup_ = checkBox(criteriaFrame, "chkWorkgroup", "Workgroup");
    cboWorkgroup_ = codeCombo(criteriaFrame, "cboWorkgroup");
    chkAssignTo_ = checkBox(criteriaFrame, "chkAssignTo", "Assign To");
    cboAssignTo_ = codeCombo(criteriaFrame, "cboAssignTo");
    chkCostCenter_ = checkBox(criteriaFrame, "chkCostCenter", "Cost Center");
    txtCostCenterID_ = textBox(criteriaFrame, "txtCostCenterID");
    chkCostCenterName_ = checkBox(criteriaFrame, "chkCostCenterName", "Cost Center Name");
    cboCostCenterName_ = codeCombo(criteriaFrame, "cboCostCenterName");
    chkEquipmentID_ = checkBox(criteriaFrame, "chkEquipmentID", "Equipment ID");
    txtEquipmentID_ = textBox(criteriaFrame, "txtEquipmentID");
    chkRequestDate_ = checkBox(criteriaFrame, "chkRequestDate", "Request Date");
    txtRequestDate_ = datePicker(criteriaFrame, "txtRequestDate");
    chkCompleteDate_ = checkBox(criteriaFrame, "chkCompleteDate", "Complete Dates");
    txtCompleteDateStart_ = datePicker(criteriaFrame, "txtCompleteDateStart");
    lblTo_ = new QLabel(QStringLiteral("To"), criteriaFrame);
    lblTo_->setObjectName(QStringLiteral("lblTo"));
    txtCompleteDateEnd_ = datePicker(criteriaFrame, "txtCompleteDateEnd");

    criteria_ = {
        {chkWorkOrderNo_, {txtWorkOrderNo_}},
        {chkWorkgroup_, {cboWorkgroup_}},
        {chkAssignTo_, {cboAssignTo_}},
        {chkCostCenter_, {txtCostCenterID_}},
        {chkCostCenterName_, {cboCostCenterName_}},
        {chkEquipmentID_, {txtEquipmentID_}},
        {chkRequestDate_, {txtRequestDate_}},
        {chkCompleteDate_, {txtCompleteDateStart_, txtCompleteDateEnd_}},
    };

    auto* criteriaLayout = new QGridLayout(criteriaFrame);
    int row = 0;
    for (const Criterion& criterion : std::as_const(criteria_)) {
        criteriaLayout->addWidget(criterion.box, row, 0);
        if (criterion.box == chkCompleteDate_) {
            criteriaLayout->addWidget(txtCompleteDateStart_, row, 1);
            criteriaLayout->addWidget(lblTo_, row, 2, Qt::AlignCenter);
            criteriaLayout->addWidget(txtCompleteDateEnd_, row, 3);
        } else if (qobject_cast<DatePicker*>(criterion.fields.front())) {
            criteriaLayout->addWidget(criterion.fields.front(), row, 1);
        } else {
            criteriaLayout->addWidget(criterion.fields.front(), row, 1, 1, 3);
        }
        ++row;
    }
    criteriaLayout->setColumnStretch(1, 1);
    criteriaLayout->setColumnStretch(3, 1);

    auto* showFrame = new QGroupBox(QStringLiteral("Include"), this);
    chkPM_ = checkBox(showFrame, "chkPM", "Show PM's");
    chkCM_ = checkBox(showFrame, "chkCM", "Show Non-PM's");
    chkHidden_ = checkBox(showFrame, "chkHidden", "Show Hidden");
    chkDeleted_ = checkBox(showFrame, "chkDeleted", "Show Deleted");
    chkClosed_ = checkBox(showFrame, "chkClosed", "Show Closed");
    showBoxes_ = {chkPM_, chkCM_, chkHidden_, chkDeleted_, chkClosed_};
    auto* showLayout = new QGridLayout(showFrame);
    for (int i = 0; i < showBoxes_.size(); ++i)
        showLayout->addWidget(showBoxes_.at(i), i % 3, i / 3);

    QHBoxLayout* closing = AddDialogButtons(this, QStringLiteral("&OK"), cmdOK_, cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addWidget(criteriaFrame);
    layout->addWidget(showFrame);
    layout->addLayout(closing);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    criteriaFrame->setMinimumWidth(440);

    connect(optUse_, &QRadioButton::clicked, this, &frmWorkOrderFilter::optUse_Click);
    connect(optNoFilter_, &QRadioButton::clicked, this, &frmWorkOrderFilter::optNoFilter_Click);
    // Ticks set by code follow the same enabling rule as clicks; only a
    // click moves the focus.
    connect(optUse_, &QRadioButton::toggled, this, &frmWorkOrderFilter::ApplyEnabling);
    const std::pair<QCheckBox*, void (frmWorkOrderFilter::*)()> handlers[] = {
        {chkWorkgroup_, &frmWorkOrderFilter::chkWorkgroup_Click},
        {chkAssignTo_, &frmWorkOrderFilter::chkAssignTo_Click},
        {chkWorkOrderNo_, &frmWorkOrderFilter::chkWorkOrderNo_Click},
        {chkCostCenter_, &frmWorkOrderFilter::chkCostCenter_Click},
        {chkCostCenterName_, &frmWorkOrderFilter::chkCostCenterName_Click},
        {chkEquipmentID_, &frmWorkOrderFilter::chkEquipmentID_Click},
        {chkRequestDate_, &frmWorkOrderFilter::chkRequestDate_Click},
        {chkCompleteDate_, &frmWorkOrderFilter::chkCompleteDate_Click},
    };
    for (const auto& [box, handler] : handlers) {
        connect(box, &QCheckBox::toggled, this, &frmWorkOrderFilter::ApplyEnabling);
        connect(box, &QCheckBox::clicked, this, handler);
    }
    connect(cmdOK_, &QPushButton::clicked, this, &frmWorkOrderFilter::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmWorkOrderFilter::cmdCancel_Click);

    ApplyEnabling();
}

bool frmWorkOrderFilter::GetWorkOrderFilter() {
    Form_Load();
    FillFromSection();
    exec();
    return result_;
}

void frmWorkOrderFilter::Form_Load() { setWindowIcon(ImageList1().icon(QStringLiteral("openworkorderlist"))); }

void frmWorkOrderFilter::FillFromSection() {
    txtRequestDate_->setToday();

    FillLookupCombo(kEmployeeLookup, *cboAssignTo_);
    FillLookupCombo(kCostCenterLookup, *cboCostCenterName_);
    FillWorkgroupCombo(*cboWorkgroup_);
    // The closed box shows the work group's code before its description.
    cboWorkgroup_->setColumnInText(0, true);

    // Read in the section's order; an absent key is written back empty.
    const auto read = [](const QString& key) { return ReadIni(kSection, key, gUserIni); };
    const QString workgroup = read(kWorkgroupID);
    const QString assignTo = read(kAssignTo);
    const QString workReqNo = read(kWorkReqNo);
    const QString costCenterId = read(kCostCenterID);
    const QString costCenterName = read(kCostCenterName);
    const QString equipmentId = read(kEquipmentID);
    const QString requestDate = read(kRequestDate);
    const QString showPMs = read(kShowPMs);
    const QString showNonPMs = read(kShowNonPMs);
    const QString showHidden = read(kShowHidden);
    const QString showDeleted = read(kShowDeleted);
    const QString showClosed = read(kShowClosed);
    const QString completeStart = read(kCompleteDateStart);
    const QString completeEnd = read(kCompleteDateEnd);
    const QString useFilter = read(kUseFilter);

    chkWorkgroup_->setChecked(!workgroup.isEmpty());
    if (workgroup.isEmpty())
        cboWorkgroup_->setListIndex(-1);
    else
        ChooseCodeKeepingUnlisted(*cboWorkgroup_, workgroup);

    chkAssignTo_->setChecked(!assignTo.isEmpty());
    if (assignTo.isEmpty())
        cboAssignTo_->setListIndex(-1);
    else
        ChooseValueKeepingUnlisted(*cboAssignTo_, assignTo);

    // The cost centre name is restored like the other criteria: leaving it
    // unticked would make the next OK drop it without a word.
    chkCostCenterName_->setChecked(!costCenterName.isEmpty());
    if (costCenterName.isEmpty())
        cboCostCenterName_->setListIndex(-1);
    else
        ChooseValueKeepingUnlisted(*cboCostCenterName_, costCenterName);

    const std::pair<QCheckBox*, std::pair<FieldEdit*, QString>> texts[] = {
        {chkWorkOrderNo_, {txtWorkOrderNo_, workReqNo}},
        {chkCostCenter_, {txtCostCenterID_, costCenterId}},
        {chkEquipmentID_, {txtEquipmentID_, equipmentId}},
    };
    for (const auto& [box, field] : texts) {
        field.first->setText(field.second);
        box->setChecked(!field.second.isEmpty());
    }

    const QDate requested = requestDate.isEmpty() ? QDate() : storedDate(requestDate);
    if (requested.isValid())
        txtRequestDate_->setDate(requested);
    chkRequestDate_->setChecked(requested.isValid());

    // The two completion dates are written together and restored together:
    // a range with one end missing is no range.
    const QDate start = storedDate(completeStart);
    const QDate end = storedDate(completeEnd);
    const bool range = start.isValid() && end.isValid();
    if (range) {
        txtCompleteDateStart_->setDate(start);
        txtCompleteDateEnd_->setDate(end);
    } else {
        txtCompleteDateStart_->setToday();
        txtCompleteDateEnd_->setToday();
    }
    chkCompleteDate_->setChecked(range);

    chkPM_->setChecked(showPMs == kOn);
    chkCM_->setChecked(showNonPMs == kOn);
    chkHidden_->setChecked(showHidden == kOn);
    chkDeleted_->setChecked(showDeleted == kOn);
    chkClosed_->setChecked(showClosed == kOn);

    QRadioButton* chosen = useFilter == kOn ? optUse_ : optNoFilter_;
    chosen->setChecked(true);
    ApplyEnabling();
    chosen->setFocus();
}

void frmWorkOrderFilter::ApplyEnabling() {
    const bool on = optUse_->isChecked();
    for (const Criterion& criterion : std::as_const(criteria_)) {
        criterion.box->setEnabled(on);
        for (QWidget* field : criterion.fields)
            field->setEnabled(on && criterion.box->isChecked());
    }
    lblTo_->setEnabled(on && chkCompleteDate_->isChecked());
    for (QCheckBox* box : std::as_const(showBoxes_))
        box->setEnabled(on);
}

const frmWorkOrderFilter::Criterion& frmWorkOrderFilter::CriterionOf(const QCheckBox* box) const {
    for (const Criterion& criterion : criteria_)
        if (criterion.box == box)
            return criterion;
    return criteria_.front();
}

void frmWorkOrderFilter::FocusFirstField(const Criterion& criterion) {
    QWidget* field = criterion.fields.front();
    if (criterion.box->isChecked() && field->isEnabled())
        field->setFocus(Qt::MouseFocusReason);
}

void frmWorkOrderFilter::optUse_Click() { ApplyEnabling(); }
void frmWorkOrderFilter::optNoFilter_Click() { ApplyEnabling(); }
void frmWorkOrderFilter::chkWorkgroup_Click() { FocusFirstField(CriterionOf(chkWorkgroup_)); }
void frmWorkOrderFilter::chkAssignTo_Click() { FocusFirstField(CriterionOf(chkAssignTo_)); }
void frmWorkOrderFilter::chkWorkOrderNo_Click() { FocusFirstField(CriterionOf(chkWorkOrderNo_)); }
void frmWorkOrderFilter::chkCostCenter_Click() { FocusFirstField(CriterionOf(chkCostCenter_)); }
void frmWorkOrderFilter::chkCostCenterName_Click() { FocusFirstField(CriterionOf(chkCostCenterName_)); }
void frmWorkOrderFilter::chkEquipmentID_Click() { FocusFirstField(CriterionOf(chkEquipmentID_)); }
void frmWorkOrderFilter::chkRequestDate_Click() { FocusFirstField(CriterionOf(chkRequestDate_)); }
void frmWorkOrderFilter::chkCompleteDate_Click() { FocusFirstField(CriterionOf(chkCompleteDate_)); }

bool frmWorkOrderFilter::WriteSection() {
    const bool on = optUse_->isChecked();
    const auto criterion = [on](const QCheckBox* box, const QString& value) {
        return on && box->isChecked() ? value : QString();
    };
    const auto flag = [on](const QCheckBox* box) { return on && box->isChecked() ? kOn : kOff; };
    const auto date = [](const DatePicker* picker) { return picker->date().toString(kDateFormat); };
    const bool range = on && chkCompleteDate_->isChecked();

    const QStringList values{
        criterion(chkWorkgroup_, GetComboCode(*cboWorkgroup_)),
        criterion(chkAssignTo_, cboAssignTo_->value()),
        criterion(chkWorkOrderNo_, txtWorkOrderNo_->text()),
        criterion(chkCostCenter_, txtCostCenterID_->text()),
        criterion(chkCostCenterName_, cboCostCenterName_->value()),
        criterion(chkEquipmentID_, txtEquipmentID_->text()),
        criterion(chkRequestDate_, date(txtRequestDate_)),
        flag(chkPM_),
        flag(chkCM_),
        flag(chkHidden_),
        flag(chkDeleted_),
        flag(chkClosed_),
        range ? date(txtCompleteDateStart_) : QString(),
        range ? date(txtCompleteDateEnd_) : QString(),
        on ? kOn : kOff,
    };
    const QStringList keys = WrittenKeys();
    QList<std::pair<QString, QString>> written;
    for (int i = 0; i < keys.size(); ++i)
        written.append({keys.at(i), values.at(i)});
    return WriteFilterSection(kSection, written);
}

void frmWorkOrderFilter::cmdOK_Click() {
    // On a failed write the dialog stays open with the user's choice, to be
    // tried again or cancelled.
    if (!TypedDatesValid({txtRequestDate_, txtCompleteDateStart_, txtCompleteDateEnd_}) || !WriteSection())
        return;
    result_ = true;
    done(QDialog::Accepted);
}

void frmWorkOrderFilter::cmdCancel_Click() { reject(); }

void frmWorkOrderFilter::reject() {
    result_ = false;
    QDialog::reject();
}

} // namespace tandrel
