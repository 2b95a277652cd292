#include "frmClassCodeFilter.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/modWindows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kOn = QStringLiteral("1");

} // namespace

frmClassCodeFilter::frmClassCodeFilter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmClassCodeFilter"));
    setModal(true);

    QGroupBox* options = AddFilterOptions(this, optUse_, optNoFilter_);

    auto* frame = new QGroupBox(QStringLiteral("Criteria"), this);
    auto* grid = new QGridLayout(frame);
    auto box = [frame](const char* name, const char* caption) {
        auto* b = new QCheckBox(QLatin1String(caption), frame);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    chkClassCode_ = box("chkClassCode", "Class Code");
    chkDescription_ = box("chkDescription", "Description");
    chkGroup_ = box("chkGroup", "Workgroup");
    chkActive_ = box("chkActive", "Active");
    txtClassCode_ = new FieldEdit(frame);
    txtClassCode_->setObjectName(QStringLiteral("txtClassCode"));
    txtDescription_ = new FieldEdit(frame);
    txtDescription_->setObjectName(QStringLiteral("txtDescription"));
    cboGroup_ = new CodeCombo(frame);
    cboGroup_->setObjectName(QStringLiteral("cboGroup"));
    grid->addWidget(chkClassCode_, 0, 0);
    grid->addWidget(txtClassCode_, 0, 1);
    grid->addWidget(chkDescription_, 1, 0);
    grid->addWidget(txtDescription_, 1, 1);
    grid->addWidget(chkGroup_, 2, 0);
    grid->addWidget(cboGroup_, 2, 1);
    grid->addWidget(chkActive_, 3, 0);
    grid->setColumnStretch(1, 1);
    frame->setMinimumWidth(360);

    QHBoxLayout* closing = AddDialogButtons(this, QStringLiteral("&OK"), cmdOK_, cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addWidget(frame);
    layout->addLayout(closing);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const std::pair<QCheckBox*, QWidget*> pairs[] = {
        {chkClassCode_, txtClassCode_}, {chkDescription_, txtDescription_}, {chkGroup_, cboGroup_}};
    for (const auto& [b, field] : pairs)
        connect(b, &QCheckBox::toggled, this, [this, b, field](bool ticked) { BoxToggled(b, field, ticked); });
    connect(optUse_, &QRadioButton::toggled, this, &frmClassCodeFilter::ApplyOption);
    connect(cmdOK_, &QPushButton::clicked, this, &frmClassCodeFilter::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmClassCodeFilter::cmdCancel_Click);
}

bool frmClassCodeFilter::GetClassCodeFilter() {
    {
        WaitCursor busy;
        cboGroup_->clear();
        FillWorkgroupCombo(*cboGroup_);
    }
    setWindowTitle(kSection);
    setWindowIcon(ImageList1().icon(QStringLiteral("classcode")));
    for (QWidget* field : {static_cast<QWidget*>(txtClassCode_), static_cast<QWidget*>(txtDescription_),
                           static_cast<QWidget*>(cboGroup_)})
        field->setEnabled(false);

    const QString code = ReadIni(kSection, QStringLiteral("Code"), gUserIni);
    const QString description = ReadIni(kSection, QStringLiteral("Description"), gUserIni);
    const QString group = ReadIni(kSection, QStringLiteral("Workgroup"), gUserIni);
    const QString active = ReadIni(kSection, QStringLiteral("Active"), gUserIni);
    chkClassCode_->setChecked(!code.isEmpty());
    if (!code.isEmpty())
        txtClassCode_->setText(code);
    chkDescription_->setChecked(!description.isEmpty());
    if (!description.isEmpty())
        txtDescription_->setText(description);
    chkGroup_->setChecked(!group.isEmpty());
    if (!group.isEmpty())
        ChooseCodeKeepingUnlisted(*cboGroup_, group);
    chkActive_->setChecked(active == QLatin1String("Y"));
    QRadioButton* chosen = ReadIni(kSection, QStringLiteral("UseFilter"), gUserIni) == kOn ? optUse_ : optNoFilter_;
    chosen->setChecked(true);
    ApplyOption();

    // Every opening is a new answer: a close by the frame is a Cancel.
    result_ = false;
    exec();
    cboGroup_->clear();
    return result_;
}

void frmClassCodeFilter::BoxToggled(QCheckBox* box, QWidget* field, bool ticked) {
    field->setEnabled(ticked && box->isEnabled());
    if (field->isEnabled())
        field->setFocus();
}

void frmClassCodeFilter::ApplyOption() {
    const bool on = optUse_->isChecked();
    for (QCheckBox* b : {chkClassCode_, chkDescription_, chkGroup_, chkActive_})
        b->setEnabled(on);
    txtClassCode_->setEnabled(on && chkClassCode_->isChecked());
    txtDescription_->setEnabled(on && chkDescription_->isChecked());
    cboGroup_->setEnabled(on && chkGroup_->isChecked());
}

void frmClassCodeFilter::cmdOK_Click() {
    const bool use = optUse_->isChecked();
    auto when = [use](QCheckBox* box, const QString& value) { return use && box->isChecked() ? value : QString(); };
    const QString group = cboGroup_->listIndex() >= 0 ? cboGroup_->value() : QString();
    const QString active = !use || chkActive_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    if (!WriteFilterSection(kSection, {{QStringLiteral("Code"), when(chkClassCode_, txtClassCode_->text())},
                                       {QStringLiteral("Description"), when(chkDescription_, txtDescription_->text())},
                                       {QStringLiteral("Workgroup"), when(chkGroup_, group)},
                                       {QStringLiteral("Active"), active},
                                       {QStringLiteral("UseFilter"), use ? kOn : QStringLiteral("0")}}))
        return;
    result_ = true;
    accept();
}

void frmClassCodeFilter::cmdCancel_Click() { reject(); }

void frmClassCodeFilter::reject() {
    result_ = false;
    QDialog::reject();
}

} // namespace tandrel
