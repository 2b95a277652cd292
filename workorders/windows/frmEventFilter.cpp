#include "frmEventFilter.h"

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
#include "common/widgets/modWindows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

namespace tandrel {

namespace {

const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");
const QString kAllWorkgroups = QStringLiteral("%");
const QString kNotListed = QStringLiteral("(no longer in the list)");

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The employee combo's rows are "id;last name, first name". An id that the
// active list no longer holds still names the work the user filtered by: it
// stays chosen as a row of its own, so that OK writes it back instead of
// dropping it.
void chooseEmployee(CodeCombo& combo, const QString& id) {
    SelectEmployeeComboByCode(combo, id);
    if (combo.listIndex() >= 0)
        return;
    combo.addItem(id + combo.columnSeparator() + kNotListed);
    combo.setListIndex(combo.newIndex());
}

} // namespace

QString EventFilterSection(int kind) {
    switch (kind) {
    case kActivityListFilter:
        return QStringLiteral("Activity List Filter");
    case kCommitListFilter:
        return QStringLiteral("Commit List Filter");
    default:
        return {};
    }
}

EventListFilter ReadEventListFilter(int kind) {
    using F = frmEventFilter;
    EventListFilter filter;
    const QString section = EventFilterSection(kind);
    if (section.isEmpty())
        return filter;
    // Read in the list fill's order; an absent key is written back empty.
    const auto read = [&](const QString& key) { return ReadIni(section, key, gUserIni); };
    if (read(F::kUseFilter) != kOn)
        return filter;
    filter.employeeNo = read(F::kEmployeeNo);
    filter.completeDate = read(F::kCompleteDate);
    filter.workOrder = read(F::kWorkOrder);
    if (kind == kActivityListFilter)
        filter.allUsers = read(F::kAllUsers) == kOn;
    return filter;
}

QString EventFilterCaption(int kind) {
    const EventListFilter filter = ReadEventListFilter(kind);
    QString text;
    if (!filter.workOrder.isEmpty())
        text += QStringLiteral("WO: ") + filter.workOrder + QStringLiteral("; ");
    if (!filter.employeeNo.isEmpty())
        text += QStringLiteral("Emp: ") + filter.employeeNo + QStringLiteral("; ");
    if (!filter.completeDate.isEmpty())
        text += QStringLiteral("Date: ") + filter.completeDate + QStringLiteral("; ");
    if (filter.allUsers)
        text += QStringLiteral("All Users");
    if (text.isEmpty())
        return QStringLiteral("Filter: None");
    if (text.endsWith(QLatin1String("; ")))
        text.chop(2);
    return text;
}

frmEventFilter::frmEventFilter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEventFilter"));
    setWindowTitle(QStringLiteral("Event Filter"));
    setModal(true);

    frame2_ = new QGroupBox(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    optNoFilter_ = new QRadioButton(QStringLiteral("No Filter"), frame2_);
    optNoFilter_->setObjectName(QStringLiteral("optNoFilter"));
    optUse_ = new QRadioButton(QStringLiteral("Use Filter"), frame2_);
    optUse_->setObjectName(QStringLiteral("optUse"));
    auto* optionGroup = new QButtonGroup(this);
    optionGroup->addButton(optNoFilter_);
    optionGroup->addButton(optUse_);
    optNoFilter_->setChecked(true);
    auto* optionLayout = new QHBoxLayout(frame2_);
    optionLayout->addWidget(optNoFilter_);
    optionLayout->addWidget(optUse_);
    optionLayout->addStretch();

    frame1_ = new QGroupBox(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    chkEmployeeActivity_ = checkBox(frame1_, "chkEmployeeActivity", "Employee");
    cboEmployee_ = new CodeCombo(frame1_);
    cboEmployee_->setObjectName(QStringLiteral("cboEmployee"));
    cboEmployee_->setColumnWidths(QStringLiteral("10;50"));
    chkCompleteActivity_ = checkBox(frame1_, "chkCompleteActivity", "Comp. Date");
    txtComplete_ = new DatePicker(frame1_);
    txtComplete_->setObjectName(QStringLiteral("txtComplete"));
    // Room for the date beside the drop-down arrow.
    txtComplete_->setMinimumWidth(txtComplete_->sizeHint().width() + 12);
    chkWorkOrderActivity_ = checkBox(frame1_, "chkWorkOrderActivity", "Work Order");
    txtWorkOrder_ = new FieldEdit(frame1_);
    txtWorkOrder_->setObjectName(QStringLiteral("txtWorkOrder"));
    chkAllUsers_ = checkBox(frame1_, "chkAllUsers", "All Users");

    conditions_ = {
        {chkEmployeeActivity_, cboEmployee_},
        {chkCompleteActivity_, txtComplete_},
        {chkWorkOrderActivity_, txtWorkOrder_},
    };
    auto* conditionLayout = new QGridLayout(frame1_);
    int row = 0;
    for (const Condition& condition : std::as_const(conditions_)) {
        conditionLayout->addWidget(condition.box, row, 0);
        // The date takes its own width; the others the frame's.
        if (condition.field == txtComplete_)
            conditionLayout->addWidget(condition.field, row, 1, Qt::AlignLeft);
        else
            conditionLayout->addWidget(condition.field, row, 1);
        ++row;
    }
    conditionLayout->addWidget(chkAllUsers_, row, 0, 1, 2);
    conditionLayout->setColumnStretch(1, 1);
    frame1_->setMinimumWidth(380);

    QHBoxLayout* closing = AddDialogButtons(this, QStringLiteral("&OK"), cmdOK_, cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame2_);
    layout->addWidget(frame1_);
    layout->addLayout(closing);
    // Hiding "All Users" for the commit list shrinks the dialog with it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(optUse_, &QRadioButton::clicked, this, &frmEventFilter::optUse_Click);
    connect(optNoFilter_, &QRadioButton::clicked, this, &frmEventFilter::optNoFilter_Click);
    // Ticks set by code follow the same enabling rule as clicks; only a
    // click moves the focus.
    connect(optUse_, &QRadioButton::toggled, this, &frmEventFilter::ApplyEnabling);
    const std::pair<QCheckBox*, void (frmEventFilter::*)()> handlers[] = {
        {chkEmployeeActivity_, &frmEventFilter::chkEmployeeActivity_Click},
        {chkCompleteActivity_, &frmEventFilter::chkCompleteActivity_Click},
        {chkWorkOrderActivity_, &frmEventFilter::chkWorkOrderActivity_Click},
    };
    for (const auto& [box, handler] : handlers) {
        connect(box, &QCheckBox::toggled, this, &frmEventFilter::ApplyEnabling);
        connect(box, &QCheckBox::clicked, this, handler);
    }
    connect(cmdOK_, &QPushButton::clicked, this, &frmEventFilter::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmEventFilter::cmdCancel_Click);

    ApplyEnabling();
}

bool frmEventFilter::GetEventFilter(int kind) {
    result_ = false;
    section_ = EventFilterSection(kind);
    if (section_.isEmpty())
        return false;
    activityList_ = kind == kActivityListFilter;
    chkAllUsers_->setHidden(!activityList_);
    setWindowTitle(section_);
    Form_Load();
    FillFromSection();
    exec();
    return result_;
}

void frmEventFilter::Form_Load() { setWindowIcon(ImageList1().icon(QStringLiteral("processworkorderdata"))); }

void frmEventFilter::FillFromSection() {
    txtComplete_->setToday();

    FillEmployeeCombo(*cboEmployee_, kAllWorkgroups);
    // The closed box shows the employee's id before the name, as the list's
    // status bar names the employee by id.
    cboEmployee_->setColumnInText(0, true);

    // Read in the opening's order; an absent key is written back empty. The
    // commit list has no AllUsers: reading it would leave the key behind.
    const auto read = [this](const QString& key) { return ReadIni(section_, key, gUserIni); };
    const QString employeeNo = read(kEmployeeNo);
    const QString completeDate = read(kCompleteDate);
    const QString workOrder = read(kWorkOrder);
    const QString allUsers = activityList_ ? read(kAllUsers) : QString();
    const QString useFilter = read(kUseFilter);

    txtWorkOrder_->setText(workOrder);
    chkWorkOrderActivity_->setChecked(!workOrder.isEmpty());

    chkEmployeeActivity_->setChecked(!employeeNo.isEmpty());
    if (employeeNo.isEmpty())
        cboEmployee_->setListIndex(-1);
    else
        chooseEmployee(*cboEmployee_, employeeNo);

    const QDate completed = completeDate.isEmpty() ? QDate() : ParseGridDate(completeDate).date();
    if (completed.isValid())
        txtComplete_->setDate(completed);
    chkCompleteActivity_->setChecked(completed.isValid());

    chkAllUsers_->setChecked(allUsers == kOn);

    QRadioButton* chosen = useFilter == kOn ? optUse_ : optNoFilter_;
    chosen->setChecked(true);
    ApplyEnabling();
    chosen->setFocus();
}

void frmEventFilter::ApplyEnabling() {
    const bool on = optUse_->isChecked();
    for (const Condition& condition : std::as_const(conditions_)) {
        condition.box->setEnabled(on);
        condition.field->setEnabled(on && condition.box->isChecked());
    }
    chkAllUsers_->setEnabled(on);
}

void frmEventFilter::FocusField(const QCheckBox* box) {
    for (const Condition& condition : std::as_const(conditions_)) {
        if (condition.box == box && box->isChecked() && condition.field->isEnabled())
            condition.field->setFocus(Qt::MouseFocusReason);
    }
}

void frmEventFilter::optUse_Click() { ApplyEnabling(); }
void frmEventFilter::optNoFilter_Click() { ApplyEnabling(); }
void frmEventFilter::chkEmployeeActivity_Click() { FocusField(chkEmployeeActivity_); }
void frmEventFilter::chkCompleteActivity_Click() { FocusField(chkCompleteActivity_); }
void frmEventFilter::chkWorkOrderActivity_Click() { FocusField(chkWorkOrderActivity_); }

bool frmEventFilter::WriteSection() {
    const bool on = optUse_->isChecked();
    const auto condition = [on](const QCheckBox* box, const QString& value) {
        return on && box->isChecked() ? value : QString();
    };
    QList<std::pair<QString, QString>> keys{
        {kEmployeeNo, condition(chkEmployeeActivity_, GetEmployeeComboCode(*cboEmployee_))},
        {kCompleteDate, condition(chkCompleteActivity_, txtComplete_->date().toString(kDateFormat))},
        {kWorkOrder, condition(chkWorkOrderActivity_, txtWorkOrder_->text())},
    };
    if (activityList_)
        keys.append({kAllUsers, on && chkAllUsers_->isChecked() ? kOn : kOff});
    keys.append({kUseFilter, on ? kOn : kOff});
    return WriteFilterSection(section_, keys);
}

void frmEventFilter::cmdOK_Click() {
    // On a failed write the dialog stays open with the user's choice, to be
    // tried again or cancelled.
    if (!TypedDatesValid({txtComplete_}) || !WriteSection())
        return;
    result_ = true;
    done(QDialog::Accepted);
}

void frmEventFilter::cmdCancel_Click() { reject(); }

void frmEventFilter::reject() {
    result_ = false;
    QDialog::reject();
}

} // namespace tandrel
