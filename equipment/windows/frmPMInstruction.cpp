#include "frmPMInstruction.h"

#include "modPMWindows.h"
#include "modWordProc.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modColumnText.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/modGrid.h"
#include "common/widgets/modWindows.h"

#include <cmath>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tandrel {

namespace {

const QString kCaption = QStringLiteral("PM Instructions");

// The frequencies offered, with their days.
const struct {
    const char* name;
    short days;
} kFrequencies[] = {{"Daily", 1},      {"Weekly", 7},        {"Bi-Weekly", 14},    {"Monthly", 30}, {"Bi-Monthly", 60},
                    {"Quarterly", 90}, {"Tri-Monthly", 120}, {"Semi-Annual", 180}, {"Annual", 365}};

const QString kActive = QStringLiteral("Active");
const QString kInActive = QStringLiteral("InActive");

// The longest estimated time that can be stored, in minutes.
constexpr double kMostMinutes = 32767;

MaintenanceValues pmInstructionValues() {
    MaintenanceValues v;
    v.caption = kCaption;
    v.iconKey = QStringLiteral("pminstructions");
    v.gridFormat = QStringLiteral("<Inst. No.    |<Class Code   |^Freq. |^Time ");
    v.notFoundText = QStringLiteral("No data was found which matches the existing criteria.");
    v.searchCodeLabel = QStringLiteral("Instruction No.:");
    v.searchDescLabel = QStringLiteral("Class Code:");
    v.searchListName = QStringLiteral("cmbSelClassCode");
    // Instruction numbers hold blanks, dashes and either case ("INF-A").
    v.typingRules = false;
    v.standardFields = false;
    v.cancelNewKeepsTyping = true;
    return v;
}

// A label of the details, named as the design names it.
QLabel* detailLabel(QWidget* parent, const char* name, const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace

frmPMInstruction::frmPMInstruction() : MaintenanceFrame(QStringLiteral("frmPMInstruction"), pmInstructionValues()) {
    QWidget* area = detailArea();
    auto line = [area](const char* name) {
        auto* edit = new QLineEdit(area);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    auto list = [area](const char* name) {
        auto* combo = new CodeCombo(area);
        combo->setObjectName(QLatin1String(name));
        combo->setColumnSeparator(QString());
        return combo;
    };
    fldNumber_ = line("fldNumber");
    fldClassCode_ = line("fldClassCode");
    fldClassCode_->setMaximumWidth(110);
    cmbClassCodeDesc_ = list("cmbClassCodeDesc");
    cmbClassCodeDesc_->setColumnSeparator(QStringLiteral("\t"));
    cmbType_ = list("cmbType");
    cmbFrequency_ = list("cmbFrequency");
    fldEstHours_ = line("fldEstHours");
    fldEstMinutes_ = line("fldEstMinutes");
    for (QLineEdit* time : {fldEstHours_, fldEstMinutes_}) {
        time->setMaximumWidth(60);
        time->setAlignment(Qt::AlignRight);
    }
    cmbStatus_ = list("cmbStatus");
    rtbInstructions_ = new QPlainTextEdit(area);
    rtbInstructions_->setObjectName(QStringLiteral("rtbInstructions"));
    rtbInstructions_->setTabChangesFocus(true);

    auto* fields = new QGridLayout(area);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(detailLabel(area, "lblNumber", QStringLiteral("Instruction No.:"), fldNumber_), 0, 0);
    fields->addWidget(fldNumber_, 0, 1, 1, 2);
    fields->addWidget(detailLabel(area, "lblClassCode", QStringLiteral("Class Code:"), fldClassCode_), 1, 0);
    fields->addWidget(fldClassCode_, 1, 1);
    auto* description = new QHBoxLayout;
    description->addWidget(detailLabel(area, "lblDesc", QStringLiteral("Description:"), cmbClassCodeDesc_));
    description->addWidget(cmbClassCodeDesc_, 1);
    fields->addLayout(description, 1, 2);
    fields->addWidget(detailLabel(area, "lblType", QStringLiteral("Type:"), cmbType_), 2, 0);
    fields->addWidget(cmbType_, 2, 1, 1, 2);
    fields->addWidget(detailLabel(area, "lblFrequency", QStringLiteral("Frequency:"), cmbFrequency_), 3, 0);
    fields->addWidget(cmbFrequency_, 3, 1, 1, 2);
    fields->addWidget(detailLabel(area, "lblEstTime", QStringLiteral("Est. Time:"), fldEstHours_), 4, 0);
    auto* time = new QHBoxLayout;
    time->addWidget(detailLabel(area, "lblEstHours", QStringLiteral("Hrs:"), fldEstHours_));
    time->addWidget(fldEstHours_);
    time->addSpacing(12);
    time->addWidget(detailLabel(area, "lblEstMinutes", QStringLiteral("Min:"), fldEstMinutes_));
    time->addWidget(fldEstMinutes_);
    time->addStretch();
    fields->addLayout(time, 4, 1, 1, 2);
    fields->addWidget(detailLabel(area, "lblStatus", QStringLiteral("Active:"), cmbStatus_), 5, 0);
    fields->addWidget(cmbStatus_, 5, 1, 1, 2);
    fields->addWidget(rtbInstructions_, 6, 0, 1, 3);
    fields->setRowStretch(6, 1);
    fields->setColumnStretch(2, 1);

    for (QWidget* control : std::initializer_list<QWidget*>{fldClassCode_, cmbType_, cmbFrequency_, fldEstHours_,
                                                            fldEstMinutes_, rtbInstructions_})
        addDetailControl(control);

    // Every change of the details marks the instruction changed, except
    // the window's own writes; the status marks it even then.
    for (QLineEdit* edit : {fldNumber_, fldClassCode_, fldEstHours_, fldEstMinutes_})
        connect(edit, &QLineEdit::textChanged, this, &frmPMInstruction::MarkChanged);
    connect(rtbInstructions_, &QPlainTextEdit::textChanged, this, &frmPMInstruction::MarkChanged);
    for (CodeCombo* combo : {cmbType_, cmbFrequency_, cmbClassCodeDesc_})
        connect(combo, &CodeCombo::picked, this, &frmPMInstruction::MarkChanged);
    watchField(cmbStatus_);
    connect(fldClassCode_, &QLineEdit::textChanged, this, &frmPMInstruction::ClassCodeTyped);
    connect(cmbClassCodeDesc_, &CodeCombo::picked, this, &frmPMInstruction::ClassCodePicked);

    cmdChangeInstructionNo_ = addButton(QStringLiteral("cmdChangeInstructionNo"), QStringLiteral("Change ID"));
    cmdExpand_ = addButton(QStringLiteral("cmdExpand"), QStringLiteral("E&xpand"));
    cmdUpdateSched_ = addButton(QStringLiteral("cmdUpdateSched"), QStringLiteral("&Update Sched."));
    // The design's Equipment button is never shown; it has only its
    // permission check.
    cmdEquipment_ = addButton(QStringLiteral("cmdEquipment"), QStringLiteral("&Equipment"));
    cmdEquipment_->hide();
    cmdChangeInstructionNo_->setToolTip(QStringLiteral("Give the instruction a new number"));
    cmdExpand_->setToolTip(QStringLiteral("Edit the instructions in a large window"));
    cmdUpdateSched_->setToolTip(QStringLiteral("Re-calculate the PM schedule of the next 12 months"));
    connect(cmdChangeInstructionNo_, &QPushButton::clicked, this, &frmPMInstruction::ChangeInstructionNo);
    connect(cmdExpand_, &QPushButton::clicked, this, &frmPMInstruction::Expand);
    connect(cmdUpdateSched_, &QPushButton::clicked, this, &frmPMInstruction::UpdateSched);
    connect(cmdEquipment_, &QPushButton::clicked, this, &frmPMInstruction::Equipment);
    resize(900, 540);
}

frmPMInstruction::~frmPMInstruction() = default;

void frmPMInstruction::Form_Load() {
    WaitCursor busy;
    cmbStatus_->clear();
    cmbStatus_->addItem(kActive);
    cmbStatus_->addItem(kInActive);
    cmbFrequency_->clear();
    for (const auto& f : kFrequencies)
        cmbFrequency_->addItem(QLatin1String(f.name), f.days);
    cmbType_->clear();
    cmbType_->addItem(QStringLiteral("Regional"));
    classCodes_ = gFacade->getClassCodeList(QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("%"),
                                            QStringLiteral("Y"), false, true);
    extraClassCodeRow_ = -1;
    for (CodeCombo* combo : {cmbClassCodeDesc_, cmbSelClassCode()}) {
        combo->setColumnSeparator(QStringLiteral("\t"));
        FillCodeCombo(*combo, [this] { return classCodes_; });
    }
    MaintenanceFrame::Form_Load();
}

// ---- the record ----

void frmPMInstruction::NewRecordObject() {
    record_ = gFacade->getPMInstruction();
    record_->OnError = [](qint32& ErrorNumber, QString& ErrorMessage, bool&) {
        MsgBox(ErrorMessage, MsgButtons::Ok, MsgIcon::Information,
               QStringLiteral("Error Number:  ") + QString::number(ErrorNumber));
    };
}

void frmPMInstruction::ReleaseRecordObject() { record_.reset(); }

void frmPMInstruction::SetRecordKey(int row) { record_->InstructionNo = GetGridCellText(*grid(), row, 0); }

bool frmPMInstruction::LoadRecordObject() { return record_ && record_->Load(); }

bool frmPMInstruction::AddRecordObject() { return TimeCanBeStored() && record_->Add(true); }

bool frmPMInstruction::SaveRecordObject() { return record_ && TimeCanBeStored() && record_->Save(); }

bool frmPMInstruction::DeleteRecordObject() { return record_ && record_->Delete(true); }

QWidget* frmPMInstruction::NewRecordFocus() const { return fldNumber_; }

QString frmPMInstruction::recordCode() const { return record_ ? record_->InstructionNo : QString(); }

QString frmPMInstruction::BuildGridRow() const {
    if (!record_)
        return {};
    return record_->InstructionNo + QLatin1Char('\t') + record_->ClassCodeID + QLatin1Char('\t') +
           QString::number(record_->Frequency) + QLatin1Char('\t') + QString::number(record_->EstimatedTime);
}

// ---- the details ----

void frmPMInstruction::MarkChanged() {
    if (!filling_)
        SetFormDirty();
}

void frmPMInstruction::ClassCodeTyped() {
    stepping_ = true;
    cmbClassCodeDesc_->setListIndex(-1);
    if (!fldClassCode_->text().trimmed().isEmpty())
        SelectComboByCode(*cmbClassCodeDesc_, fldClassCode_->text().trimmed());
    stepping_ = false;
}

void frmPMInstruction::ClassCodePicked() {
    if (stepping_)
        return;
    stepping_ = true;
    fldClassCode_->setText(GetComboCode(*cmbClassCodeDesc_));
    stepping_ = false;
}

void frmPMInstruction::RemoveExtraClassCode() {
    if (extraClassCodeRow_ < 0)
        return;
    cmbClassCodeDesc_->removeItem(extraClassCodeRow_);
    extraClassCodeRow_ = -1;
}

void frmPMInstruction::ClearDetail() {
    filling_ = true;
    fldNumber_->clear();
    fldEstHours_->clear();
    fldEstMinutes_->clear();
    rtbInstructions_->clear();
    cmbClassCodeDesc_->setListIndex(-1);
    cmbFrequency_->setListIndex(-1);
    cmbType_->setListIndex(-1);
    fldClassCode_->clear();
    RemoveExtraClassCode();
    filling_ = false;
}

void frmPMInstruction::ShowRecord() {
    if (!record_)
        return;
    filling_ = true;
    fldNumber_->setText(record_->InstructionNo);
    fldEstHours_->setText(QString::number(record_->EstimatedTime / 60));
    fldEstMinutes_->setText(QString::number(record_->EstimatedTime % 60));
    rtbInstructions_->setPlainText(record_->Instructions);
    int frequency = -1;
    for (int i = 0; i < cmbFrequency_->listCount(); ++i)
        if (cmbFrequency_->itemData(i) == record_->Frequency)
            frequency = i;
    cmbFrequency_->setListIndex(frequency);
    int type = -1;
    for (int i = 0; i < cmbType_->listCount() && !record_->InstructionType.isEmpty(); ++i)
        if (cmbType_->list(i).left(1) == record_->InstructionType.left(1))
            type = i;
    cmbType_->setListIndex(type);
    RemoveExtraClassCode();
    const QString code = record_->ClassCodeID.trimmed();
    if (!code.isEmpty()) {
        // A class code the list does not offer stays the instruction's: an
        // entry of its own, so that a save keeps it.
        bool listed = false;
        for (const QString& entry : std::as_const(classCodes_))
            if (entry.section(QLatin1Char('\t'), 0, 0).trimmed().compare(code, Qt::CaseInsensitive) == 0)
                listed = true;
        if (!listed) {
            const QString description = record_->classcode && !record_->classcode->Description.isEmpty()
                                            ? record_->classcode->Description
                                            : code;
            cmbClassCodeDesc_->addItem(code + QLatin1Char('\t') + description);
            extraClassCodeRow_ = cmbClassCodeDesc_->newIndex();
        }
    }
    fldClassCode_->setText(record_->ClassCodeID);
    // The step did not run when the text stayed the same.
    ClassCodeTyped();
    const QString active = record_->Active.toUpper();
    if (active == QLatin1String("Y"))
        cmbStatus_->setListIndex(0);
    else if (active == QLatin1String("N"))
        cmbStatus_->setListIndex(1);
    filling_ = false;
    carriedFrequency_ = record_->Frequency;
    carriedActive_ = record_->Active;
    letEventsRun();
}

std::optional<short> frmPMInstruction::MinutesOf(const QString& hours, const QString& minutes) {
    const double total = std::nearbyint(LeadingNumber(hours) * 60.0 + LeadingNumber(minutes));
    if (!std::isfinite(total) || total < 0 || total > kMostMinutes)
        return std::nullopt;
    return short(total);
}

bool frmPMInstruction::TimeCanBeStored() {
    if (MinutesOf(fldEstHours_->text(), fldEstMinutes_->text()))
        return true;
    MsgBox(QStringLiteral("The estimated time must be from 0 to 32,767 minutes (546 hours and 7 minutes). "
                          "Please correct the hours or the minutes."),
           MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    return false;
}

void frmPMInstruction::ReadDetail() {
    if (!record_)
        return;
    record_->InstructionNo = fldNumber_->text();
    record_->ClassCodeID = GetComboCode(*cmbClassCodeDesc_);
    record_->InstructionType = cmbType_->listIndex() < 0 ? QString() : cmbType_->list(cmbType_->listIndex()).left(1);
    record_->Instructions = rtbInstructions_->toPlainText();
    record_->Frequency =
        cmbFrequency_->listIndex() < 0 ? carriedFrequency_ : short(cmbFrequency_->itemData(cmbFrequency_->listIndex()));
    // A time that cannot be stored is refused before anything is sent.
    record_->EstimatedTime = MinutesOf(fldEstHours_->text(), fldEstMinutes_->text()).value_or(0);
    const QString status = cmbStatus_->listIndex() < 0 ? QString() : cmbStatus_->list(cmbStatus_->listIndex());
    record_->Active = status == kActive     ? QStringLiteral("Y")
                      : status == kInActive ? QStringLiteral("N")
                                            : carriedActive_;
    carriedFrequency_ = record_->Frequency;
    carriedActive_ = record_->Active;
    letEventsRun();
}

// ---- the list ----

QString frmPMInstruction::SearchClassCode() const {
    CodeCombo* box = cmbSelClassCode();
    const QString typed = box->text().trimmed();
    if (typed.isEmpty())
        return {};
    if (box->listIndex() >= 0)
        return GetComboCode(*box);
    for (const QString& entry : std::as_const(classCodes_)) {
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        if (tab >= 0 && entry.mid(tab + 1).startsWith(typed, Qt::CaseInsensitive))
            return entry.left(tab).trimmed();
    }
    return {};
}

TextCollection frmPMInstruction::SearchList(const QString& number, const QString&, const QString& active) {
    return gFacade->getPMInstructionList(number, SearchClassCode(), active, true);
}

QList<ModeRule> frmPMInstruction::ScreenModeRules() {
    const ControlState editable{Tri::On, Tri::On};
    const ControlState locked{Tri::On, Tri::Off};
    return {
        {{fldNumber_}, {{Shown, locked}, {Adding, editable}, {NoneSelected, locked}}},
        {{cmbClassCodeDesc_, cmbStatus_}, {{Shown, kEnable}, {Adding, kEnable}, {NoneSelected, kDisable}}},
        {{cmdChangeInstructionNo_}, {{Shown, kEnable}, {NoneSelected, kDisable}}},
    };
}

// ---- the window's own commands ----

void frmPMInstruction::ChangeInstructionNo() {
    if (!record_ || mode() != Shown || !allowed(cmdChangeInstructionNo_))
        return;
    const QString old = record_->InstructionNo;
    const std::optional<QString> answer = PromptService::instance().input(QStringLiteral("Enter new Instruction No:"),
                                                                          QStringLiteral("Change Instruction No"), old);
    if (!answer || answer->trimmed().isEmpty() || *answer == old)
        return;
    WaitCursor busy;
    if (!record_->ChangeInstructionNo(*answer))
        return;
    filling_ = true;
    fldNumber_->setText(record_->InstructionNo);
    filling_ = false;
    // The row of the instruction shown, found by its old number: it may be
    // one added since the last search.
    DataGrid* list = grid();
    int row = shownRow();
    if (row < 1 || row >= list->rows() || GetGridCellText(*list, row, 0).compare(old, Qt::CaseInsensitive) != 0)
        row = list->findRow(old, 1, 0);
    TextCollection& rows = resultRows();
    if (rows.Contains(old))
        rows.Remove(old);
    if (!rows.Contains(record_->InstructionNo))
        rows.Add(BuildGridRow(), record_->InstructionNo);
    if (row >= 1)
        list->removeItem(row);
    list->addItem(BuildGridRow());
    setGridRow(list->rows() - 1);
    SelectGridRow(*list);
    LoadSelectedRow();
}

void frmPMInstruction::Expand() {
    const bool wasChanged = changed();
    bool edited = false;
    const QString text = EditLongText(rtbInstructions_->toPlainText(), kCaption, false, edited);
    if (text != rtbInstructions_->toPlainText())
        rtbInstructions_->setPlainText(text);
    if (!wasChanged && !edited)
        setChanged(false);
}

void frmPMInstruction::UpdateSched() {
    if (allowed(cmdUpdateSched_))
        RecalculatePMSchedule();
}

void frmPMInstruction::Equipment() { allowed(cmdEquipment_); }

} // namespace tandrel
