/*
 * Lets the user choose the criteria of the Part List and keeps them in the per-user INI file. An
 * opening fills the workgroup list, loads the stored keys into the controls and runs modally; OK
 * writes the keys back, while every other way out goes through reject and writes nothing. A
 * field's enabling depends on both its box and the Use Filter option, so ApplyOption works it out
 * for all four pairs and BoxToggled for the one just clicked.
 */
#include "frmPartFilter.h"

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

// FillFromSection reads by these keys and cmdOK_Click writes by them. PartListValues spells the
// keys out again for the list, so a renamed key has to be changed there too.
const QString kPartNo = QStringLiteral("PartNo");
const QString kDescription = QStringLiteral("Description");
const QString kWorkgroupID = QStringLiteral("WorkgroupID");
const QString kActive = QStringLiteral("Active");
const QString kUseFilter = QStringLiteral("UseFilter");
// The item text is also what cmdOK_Click compares with to tell Y from N, so display and test share
// one constant.
const QString kActiveItem = QStringLiteral("Active");
const QString kInactiveItem = QStringLiteral("InActive");

QString stored(const QString& key) { return ReadIni(frmPartFilter::kSection, key, gUserIni); }
void store(const QString& key, const QString& value) { WriteIni(frmPartFilter::kSection, key, value, gUserIni); }

} // namespace

frmPartFilter::frmPartFilter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPartFilter"));
    setWindowTitle(kSection);
    setModal(true);

    QGroupBox* options = AddFilterOptions(this, optUse_, optNoFilter_);

    auto* frame = new QGroupBox(QStringLiteral("Criteria"), this);
    auto* grid = new QGridLayout(frame);
    auto box = [frame](const char* name, const char* caption) {
        auto* b = new QCheckBox(QLatin1String(caption), frame);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    chkPartNo_ = box("chkPartNo", "Part No.");
    chkDescription_ = box("chkDescription", "Description");
    chkWorkgroup_ = box("chkWorkgroup", "Workgroup");
    chkActive_ = box("chkActive", "Active");
    txtPartNo_ = new FieldEdit(frame);
    txtPartNo_->setObjectName(QStringLiteral("txtPartNo"));
    txtDescription_ = new FieldEdit(frame);
    txtDescription_->setObjectName(QStringLiteral("txtDescription"));
    cboWorkgroup_ = new CodeCombo(frame);
    cboWorkgroup_->setObjectName(QStringLiteral("cboWorkgroup"));
    cboActive_ = new CodeCombo(frame);
    cboActive_->setObjectName(QStringLiteral("cboActive"));
    cboActive_->setColumnSeparator(QString());
    cboActive_->addItem(kActiveItem);
    cboActive_->addItem(kInactiveItem);
    int row = 0;
    // The order here gives the grid rows 0 to 3. The handler keeps its own copy of the box
    // pointer, which tells BoxToggled which pair was clicked.
    for (auto [b, field] : {std::pair<QCheckBox*, QWidget*>{chkPartNo_, txtPartNo_},
                            {chkDescription_, txtDescription_},
                            {chkWorkgroup_, cboWorkgroup_},
                            {chkActive_, cboActive_}}) {
        grid->addWidget(b, row, 0);
        grid->addWidget(field, row++, 1);
        connect(b, &QCheckBox::toggled, this, [this, b](bool ticked) { BoxToggled(b, ticked); });
    }
    grid->setColumnStretch(1, 1);
    frame->setMinimumWidth(380);

    QHBoxLayout* closing = AddDialogButtons(this, QStringLiteral("&OK"), cmdOK_, cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addWidget(frame);
    layout->addLayout(closing);
    // The dialog takes the size its layout asks for and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Choosing one option unticks the other, so ApplyOption runs twice per switch; it only derives
    // states from the controls, so the second run changes nothing.
    connect(optUse_, &QRadioButton::toggled, this, [this] { ApplyOption(); });
    connect(optNoFilter_, &QRadioButton::toggled, this, [this] { ApplyOption(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

bool frmPartFilter::GetPartFilter(QWidget* parent) {
    frmPartFilter dialog(parent);
    return dialog.GetPartFilter();
}

bool frmPartFilter::GetPartFilter() {
    {
        // The inner block ends the busy cursor before exec waits for the user.
        WaitCursor busy;
        FillWorkgroupCombo(*cboWorkgroup_);
    }
    setWindowTitle(kSection);
    setWindowIcon(ImageList1().icon(QStringLiteral("partsinventory")));
    // Nothing counts as confirmed until OK is pressed in this opening.
    result_ = false;
    FillFromSection();
    exec();
    return result_;
}

void frmPartFilter::FillFromSection() {
    // All fields start disabled; the handlers and the closing ApplyOption enable those whose box
    // is ticked.
    for (QWidget* field : std::initializer_list<QWidget*>{txtPartNo_, txtDescription_, cboWorkgroup_, cboActive_})
        field->setEnabled(false);
    const QString partNo = stored(kPartNo);
    const QString description = stored(kDescription);
    const QString workgroup = stored(kWorkgroupID);
    const QString active = stored(kActive);
    // A criterion counts as set when its stored text is not empty, so a box that was ticked over
    // an empty field opens unticked next time.
    chkPartNo_->setChecked(!partNo.isEmpty());
    txtPartNo_->setText(partNo);
    chkDescription_->setChecked(!description.isEmpty());
    txtDescription_->setText(description);
    chkWorkgroup_->setChecked(!workgroup.isEmpty());
    if (!workgroup.isEmpty())
        ChooseCodeKeepingUnlisted(*cboWorkgroup_, workgroup);
    chkActive_->setChecked(!active.isEmpty());
    // This must follow the ticking of the box, because BoxToggled then selects item 0. A stored N
    // thus goes to 0 first and ends at 1; any text other than Y also gives 1.
    if (!active.isEmpty())
        cboActive_->setListIndex(active == QLatin1String("Y") ? 0 : 1);
    if (stored(kUseFilter) == QLatin1String("1"))
        optUse_->setChecked(true);
    else
        optNoFilter_->setChecked(true);
    // Called directly because setChecked sends no signal when the option already stood that way,
    // and the enabling would then be left from before.
    ApplyOption();
}

void frmPartFilter::ApplyOption() {
    const bool use = optUse_->isChecked();
    const std::pair<QCheckBox*, QWidget*> pairs[] = {{chkPartNo_, txtPartNo_},
                                                     {chkDescription_, txtDescription_},
                                                     {chkWorkgroup_, cboWorkgroup_},
                                                     {chkActive_, cboActive_}};
    for (const auto& [b, field] : pairs) {
        b->setEnabled(use);
        // The ticks themselves are kept while the option is off, so choosing Use Filter again
        // brings the same fields back.
        field->setEnabled(use && b->isChecked());
    }
}

void frmPartFilter::BoxToggled(QCheckBox* box, bool ticked) {
    QWidget* field = box == chkPartNo_        ? static_cast<QWidget*>(txtPartNo_)
                     : box == chkDescription_ ? static_cast<QWidget*>(txtDescription_)
                     : box == chkWorkgroup_   ? static_cast<QWidget*>(cboWorkgroup_)
                                              : static_cast<QWidget*>(cboActive_);
    field->setEnabled(ticked && optUse_->isChecked());
    // A freshly ticked Active box starts at the active item, so the combo has a choice for OK to
    // store.
    if (box == chkActive_ && ticked)
        cboActive_->setListIndex(0);
    // The visibility test keeps the focus still while FillFromSection ticks boxes before the
    // dialog is shown.
    if (field->isEnabled() && isVisible())
        field->setFocus();
}

void frmPartFilter::cmdOK_Click() {
    const bool use = optUse_->isChecked();
    // Without Use Filter, or with its box unticked, a criterion is written as empty text, which
    // wipes the value stored before. Pressing OK with No Filter therefore clears all four
    // criteria.
    store(kPartNo, use && chkPartNo_->isChecked() ? txtPartNo_->text() : QString());
    store(kDescription, use && chkDescription_->isChecked() ? txtDescription_->text() : QString());
    store(kWorkgroupID, use && chkWorkgroup_->isChecked() ? GetComboCode(*cboWorkgroup_) : QString());
    QString active;
    // Ticked with "Active" chosen stores Y, ticked with anything else stores N, and an unticked
    // box leaves the text empty, meaning no restriction was chosen.
    if (use && chkActive_->isChecked())
        active = cboActive_->text().compare(kActiveItem, Qt::CaseInsensitive) == 0 ? QStringLiteral("Y")
                                                                                   : QStringLiteral("N");
    store(kActive, active);
    store(kUseFilter, use ? QStringLiteral("1") : QStringLiteral("0"));
    result_ = true;
    done(QDialog::Accepted);
}

void frmPartFilter::reject() {
    // Cancel and Escape come through here, so a result from an earlier opening can't survive.
    result_ = false;
    QDialog::reject();
}

} // namespace tandrel
