/*
 * Adds the work type's own fields to the code list window: work code, four flags, four default
 * codes and a work time. ShowRecord() copies the record into the fields, ReadDetail() copies them
 * back and ClearDetail() empties them, each after the base class has done its part. The four
 * defaults share one mechanism, a combo plus a "kept" object that takes part in deciding which
 * code is stored. Adding and saving pass through a check of the work time first.
 */
#include "frmWorkType.h"

#include "reference/clsWorkType.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/NumberEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace tandrel {

namespace {

// The field's range, its tool tip and the refusal message all take the limit from here, so they
// cannot drift apart.
constexpr int kMaxWorkTime = 600;
const QChar kTab = QLatin1Char('\t');

} // namespace

frmWorkType::frmWorkType(QWidget* parent) : frmCodeList(kFormName, parent) {
    // Room for the defaults' descriptions and the list's three columns.
    resize(900, 480);
    auto* layout = new QGridLayout(detailArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setColumnStretch(1, 1);

    auto* workCode = new FieldEdit(detailArea());
    workCode->setObjectName(QStringLiteral("fldWrkCode"));
    workCode->setTypingRule(FieldEdit::TypingRule::Code);
    fldWrkCode_ = workCode;
    auto* workCodeLabel = new QLabel(QStringLiteral("Work Code:"), detailArea());
    workCodeLabel->setBuddy(fldWrkCode_);
    layout->addWidget(workCodeLabel, 0, 0);
    layout->addWidget(fldWrkCode_, 0, 1);

    auto checkBox = [this](const char* name, const char* caption) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), detailArea());
        box->setObjectName(QString::fromLatin1(name));
        box->setLayoutDirection(Qt::RightToLeft); // the caption before the box, as a label
        watchField(box);
        return box;
    };
    chkWORequired_ = checkBox("chkWORequired", "WO Required:");
    chkAllowParts_ = checkBox("chkAllowParts", "Allow Parts:");
    chkShowSig_ = checkBox("chkShowSig", "Show Signature");
    chkQRT_ = checkBox("chkQRT", "Show On QRT");
    auto* flags = new QGridLayout;
    flags->addWidget(chkWORequired_, 0, 0, Qt::AlignLeft);
    flags->addWidget(chkAllowParts_, 0, 1, Qt::AlignLeft);
    flags->addWidget(chkShowSig_, 1, 0, Qt::AlignLeft);
    flags->addWidget(chkQRT_, 1, 1, Qt::AlignLeft);
    layout->addLayout(flags, 1, 0, 1, 2);

    auto* frame = new QGroupBox(QStringLiteral("Defaults"), detailArea());
    frame->setObjectName(QStringLiteral("fraDefaults"));
    auto* rows = new QGridLayout(frame);
    rows->setColumnStretch(1, 1);
    // Row i describes defaults_[i] and kind i + 1, from Priority in row 0 to the action code in
    // row 3. ShowRecord(), ReadDetail() and FillWorkTypeCombo() rely on the same order, so a row
    // moved here has to be moved there too.
    const struct {
        const char* combo;
        const char* clear;
        const char* label;
    } names[] = {{"cboPriority", "cmdClearDefaultPriority", "Priority:"},
                 {"cboUtilityCode", "cmdClearDefaultUtilityCode", "Utility Code:"},
                 {"cboWorkClass", "cmdClearDefaultWorkClass", "Work Class:"},
                 {"cboFailureCode", "cmdClearDefaultActionCode", "Action Code:"}};
    for (int i = 0; i < 4; ++i) {
        Default& d = defaults_[std::size_t(i)];
        d.combo = new CodeCombo(frame);
        d.combo->setObjectName(QString::fromLatin1(names[i].combo));
        d.combo->setColumnSeparator(QString(kTab));
        // The user sees and picks descriptions; the code is what is stored.
        d.combo->setColumnWidths(QStringLiteral("0;50"));
        d.combo->setValueColumn(0);
        d.clear = new QPushButton(QStringLiteral("Clear"), frame);
        d.clear->setObjectName(QString::fromLatin1(names[i].clear));
        d.clear->setAutoDefault(false);
        auto* label = new QLabel(QString::fromLatin1(names[i].label), frame);
        label->setBuddy(d.combo);
        rows->addWidget(label, i, 0);
        rows->addWidget(d.combo, i, 1);
        rows->addWidget(d.clear, i, 2);
        // The lambdas run long after the loop and take the kind by value. For i = 2 the kind is 3,
        // and kind - 1 leads back to defaults_[2].
        const int kind = i + 1;
        // The choices are fetched again each time the list opens, besides the first filling in
        // Form_Load().
        connect(d.combo, &CodeCombo::dropDownOpening, this,
                [this, kind] { FillWorkTypeCombo(kind, *defaults_[std::size_t(kind - 1)].combo); });
        connect(d.combo, &CodeCombo::picked, this, [this, kind] {
            defaults_[std::size_t(kind - 1)].kept.picked();
            SetFormDirty();
        });
        // Taking a default away is a change of the entry like a choice.
        connect(d.clear, &QPushButton::clicked, this, [this, kind] {
            Default& cleared = defaults_[std::size_t(kind - 1)];
            cleared.combo->setListIndex(-1);
            cleared.kept.picked();
            SetFormDirty();
        });
    }
    txtDefaultWorkTime_ = new NumberEdit(NumberEdit::Kind::Whole16, frame);
    txtDefaultWorkTime_->setObjectName(QStringLiteral("txtDefaultWorkTime"));
    txtDefaultWorkTime_->setRange(0, kMaxWorkTime);
    txtDefaultWorkTime_->setToolTip(QStringLiteral("0 to %1").arg(kMaxWorkTime));
    auto* timeLabel = new QLabel(QStringLiteral("Work Time:"), frame);
    timeLabel->setBuddy(txtDefaultWorkTime_);
    rows->addWidget(timeLabel, 4, 0);
    rows->addWidget(txtDefaultWorkTime_, 4, 1, Qt::AlignLeft);
    connect(txtDefaultWorkTime_, &NumberEdit::changed, this, &frmWorkType::SetFormDirty);
    layout->addWidget(frame, 2, 0, 1, 2);
    layout->setRowStretch(3, 1);

    // The work code and the check boxes go through watchField(), whereas the combos, the Clear
    // buttons and the work time are connected to SetFormDirty() directly. A new field needs one of
    // the two.
    watchField(fldWrkCode_);

    // Each call links just two widgets, so the chain runs from front to back and every call starts
    // where the one before ended. The loop carries on with "previous": each combo is followed by
    // its own Clear button, and the work time comes last.
    setTabOrder(codeField(), descField());
    setTabOrder(descField(), statusList());
    setTabOrder(statusList(), fldWrkCode_);
    setTabOrder(fldWrkCode_, chkWORequired_);
    setTabOrder(chkWORequired_, chkAllowParts_);
    setTabOrder(chkAllowParts_, chkShowSig_);
    setTabOrder(chkShowSig_, chkQRT_);
    QWidget* previous = chkQRT_;
    for (const Default& d : defaults_) {
        setTabOrder(previous, d.combo);
        setTabOrder(d.combo, d.clear);
        previous = d.clear;
    }
    setTabOrder(previous, txtDefaultWorkTime_);
}

// The further details follow the description: usable while an entry is
// shown or added, disabled while none is.
QList<ModeRule> frmWorkType::ScreenModeRules() {
    QList<QPointer<QWidget>> controls{fldWrkCode_, chkWORequired_, chkAllowParts_,
                                      chkShowSig_, chkQRT_,        txtDefaultWorkTime_};
    // The Clear buttons go along with their combos, so a default cannot be taken away while no
    // entry is shown.
    for (const Default& d : defaults_)
        controls << d.combo << d.clear;
    return {{controls, {{Shown, kEnable}, {Adding, kEnable}, {NoneSelected, kDisable}}}};
}

QLineEdit* frmWorkType::searchWorkCode() const { return criterionText(0); }

// Null when there is no record of this type; the methods that use it test for that before touching
// a field.
clsWorkType* frmWorkType::workType() const { return recordAs<clsWorkType>(); }

// Fills the combo with the choices of one kind and sets up its columns, so it does not depend on
// the constructor having done so. A kind outside the four leaves the combo empty.
void frmWorkType::FillWorkTypeCombo(int kind, CodeCombo& combo) {
    combo.setColumnSeparator(QString(kTab));
    combo.setColumnWidths(QStringLiteral("0;50"));
    combo.setValueColumn(0);
    if (kind < Priority || kind > ActionCode) {
        combo.clear();
        return;
    }
    // "%" stands for any code and any description, so the lists are narrowed by the "Y" argument
    // alone.
    const QString any = QStringLiteral("%");
    const QString active = QStringLiteral("Y");
    FillCodeCombo(combo, [kind, any, active]() -> TextCollection {
        if (!gFacade)
            return {};
        switch (kind) {
        case Priority:
            return gFacade->getPriorityList(any, any, active, false, false);
        case UtilityCode:
            return gFacade->getUtilityCodeList(any, any, active, false, false);
        case WorkClass:
            return gFacade->getWorkClassList(any, any, active, false, false);
        // Only ActionCode arrives here, as the range check above has turned other values away.
        // Action codes come from the failure code list and are stored in FailureCodeID.
        default:
            return gFacade->getFailureCodeList(any, any, active, false, false);
        }
    });
}

// Chooses the first row whose code column equals the code exactly. With rows A, B and C, "B" gives
// index 1, while "X" leaves index -1, because the old choice is dropped before the search.
void frmWorkType::SelectDefaultComboByCode(CodeCombo& combo, const QString& code) {
    combo.setListIndex(-1);
    for (int i = 0; i < combo.listCount(); ++i)
        if (combo.part(i, 0) == code) {
            combo.setListIndex(i);
            return;
        }
}

void frmWorkType::Form_Load() {
    frmCodeList::Form_Load();
    // SelectDefaultComboByCode() can only find a code in a filled list, so the combos cannot wait
    // for their first opening.
    for (int kind = Priority; kind <= ActionCode; ++kind)
        FillWorkTypeCombo(kind, *defaults_[std::size_t(kind - 1)].combo);
}

TextCollection frmWorkType::SearchList(const QString& code, const QString& description, const QString& active) {
    QLineEdit* third = searchWorkCode();
    // The trimmed text is put back into the field, so the user sees what is searched for. " EL "
    // becomes "EL" and is passed on as "EL%", matching codes that begin with it; an empty field
    // passes "%".
    third->setText(third->text().trimmed());
    if (!gFacade)
        return {};
    return gFacade->getWorkTypeList(code, description, third->text() + QLatin1Char('%'), active, true);
}

// A stored code may be absent from the combo's list, and the combo then shows no choice. "kept" is
// told both the code and whether it was found, so the order matters: select first, then read
// listIndex().
void frmWorkType::showDefault(Default& d, const QString& code) {
    SelectDefaultComboByCode(*d.combo, code);
    d.kept.shown(d.combo->listIndex() >= 0, code);
}

// Passes the code of the chosen row, or an empty text without one, to kept.stored() and returns
// its answer. Reading the combo directly would bypass what showDefault() noted.
QString frmWorkType::defaultCode(const Default& d) const {
    const QString shown = d.combo->listIndex() < 0 ? QString() : d.combo->part(d.combo->listIndex(), 0);
    return d.kept.stored(shown);
}

void frmWorkType::ShowRecord() {
    frmCodeList::ShowRecord();
    clsWorkType* record = workType();
    if (!record)
        return;
    fldWrkCode_->setText(record->WorkCode);
    showDefault(defaults_[0], record->PriorityID);
    showDefault(defaults_[1], record->UtilityCodeID);
    showDefault(defaults_[2], record->WorkClassID);
    showDefault(defaults_[3], record->FailureCodeID);
    chkWORequired_->setChecked(record->WORequired);
    chkAllowParts_->setChecked(record->AllowParts);
    chkShowSig_->setChecked(record->ShowSignature);
    chkQRT_->setChecked(record->ShowOnQRT);
    txtDefaultWorkTime_->setValue(record->DefaultWorkTime);
}

void frmWorkType::ReadDetail() {
    frmCodeList::ReadDetail();
    clsWorkType* record = workType();
    if (!record)
        return;
    record->WorkCode = fldWrkCode_->text();
    record->PriorityID = defaultCode(defaults_[0]);
    record->UtilityCodeID = defaultCode(defaults_[1]);
    record->WorkClassID = defaultCode(defaults_[2]);
    record->FailureCodeID = defaultCode(defaults_[3]);
    record->WORequired = chkWORequired_->isChecked();
    record->AllowParts = chkAllowParts_->isChecked();
    record->ShowSignature = chkShowSig_->isChecked();
    record->ShowOnQRT = chkQRT_->isChecked();
    // Clamped before the conversion, so 40000 becomes 32767 instead of wrapping round to a
    // negative short. This guards the type only; the limit of 600 is the business of
    // workTimeValid().
    record->DefaultWorkTime = short(std::lround(std::clamp(txtDefaultWorkTime_->value(), -32768.0, 32767.0)));
}

void frmWorkType::ClearDetail() {
    frmCodeList::ClearDetail();
    fldWrkCode_->clear();
    // No choice by the user is involved here, so "kept" is cleared rather than told of a pick as
    // the Clear button does. Otherwise what was noted for the last record would remain.
    for (Default& d : defaults_) {
        d.combo->setListIndex(-1);
        d.kept.clear();
    }
    for (QCheckBox* box : {chkWORequired_, chkAllowParts_, chkShowSig_, chkQRT_})
        box->setChecked(false);
    txtDefaultWorkTime_->setValue(0);
}

// One tab more than resultText(), which makes the row a lone tab when there is no record.
QString frmWorkType::BuildGridRow() const { return resultText() + kTab; }

QString frmWorkType::resultText() const {
    clsWorkType* record = workType();
    // Code, description and work code in the list's column order, for example "EL", "Electrical"
    // and "W1" with a tab between each.
    return record ? record->Code + kTab + record->desc + kTab + record->WorkCode : QString();
}

// A work time beyond what the field takes is refused before anything is
// sent, with what was typed left to correct.
bool frmWorkType::workTimeValid() {
    // A blank field passes too; only a filled one outside 0 to 600 is refused.
    if (txtDefaultWorkTime_->isEmpty() || txtDefaultWorkTime_->inRange())
        return true;
    MsgBox(QStringLiteral("The work time must be a whole number from 0 to %1.").arg(kMaxWorkTime), MsgButtons::Ok,
           MsgIcon::Exclamation, kProgramTitle);
    txtDefaultWorkTime_->setFocus();
    return false;
}

// If the check fails, && keeps the base class from running at all and the caller gets false.
// SaveRecordObject() works the same way, so neither path can write a work time that was refused.
bool frmWorkType::AddRecordObject() { return workTimeValid() && frmCodeList::AddRecordObject(); }

bool frmWorkType::SaveRecordObject() { return workTimeValid() && frmCodeList::SaveRecordObject(); }

} // namespace tandrel
