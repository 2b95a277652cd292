#include "frmListFilter.h"

#include "CodeCombo.h"
#include "CodePairs.h"
#include "DateEdit.h"
#include "FieldEdit.h"
#include "ImageLists.h"
#include "modCombos.h"
#include "modWindows.h"

#include "common/Globals.h"
#include "common/modIni.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kUseFilterKey = QStringLiteral("UseFilter");
const QString kOn = QStringLiteral("1");

} // namespace

frmListFilter::frmListFilter(ListFilterTable table, QWidget* parent) : QDialog(parent), table_(std::move(table)) {
    setObjectName(table_.formName);
    setModal(true);
    pairs_ = new CodePairs(this, {});

    QGroupBox* options = AddFilterOptions(this, optUse_, optNoFilter_);
    auto* frame = new QGroupBox(QStringLiteral("Criteria"), this);
    auto* grid = new QGridLayout(frame);
    int line = 0;
    for (const ListFilterRow& row : std::as_const(table_.rows)) {
        Criterion c;
        c.row = row;
        c.box = new QCheckBox(row.caption, frame);
        c.box->setObjectName(row.box);
        controls_.insert(row.box, c.box);
        grid->addWidget(c.box, line, 0);
        switch (row.edit) {
        case ListFilterEdit::Text: {
            auto* edit = new FieldEdit(frame);
            c.field = edit;
            grid->addWidget(edit, line, 1, 1, 2);
            break;
        }
        case ListFilterEdit::Date: {
            auto* edit = new DateEdit(DateEdit::Format::Year4, frame);
            c.field = edit;
            grid->addWidget(edit, line, 1);
            break;
        }
        case ListFilterEdit::CodePair: {
            auto* code = new CodeCombo(frame);
            code->setEditable(table_.typedCodeSelects);
            c.field = code;
            c.descCombo = new CodeCombo(frame);
            c.descCombo->setObjectName(row.descField);
            controls_.insert(row.descField, c.descCombo);
            grid->addWidget(code, line, 1);
            grid->addWidget(c.descCombo, line, 2);
            pairs_->addCombos(code, c.descCombo, table_.typedCodeSelects);
            break;
        }
        case ListFilterEdit::Lookup: {
            auto* combo = new CodeCombo(frame);
            c.field = combo;
            grid->addWidget(combo, line, 1, 1, 2);
            break;
        }
        case ListFilterEdit::Flag:
            break;
        }
        if (c.field) {
            c.field->setObjectName(row.field);
            controls_.insert(row.field, c.field);
        }
        criteria_.append(c);
        ++line;
    }
    grid->setColumnStretch(2, 1);
    frame->setMinimumWidth(420);

    QHBoxLayout* closing = AddDialogButtons(this, QStringLiteral("&OK"), cmdOK_, cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(options);
    layout->addLayout(closing);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (const Criterion& c : std::as_const(criteria_))
        connect(c.box, &QCheckBox::toggled, this, [this, c](bool ticked) { BoxToggled(c, ticked); });
    connect(optUse_, &QRadioButton::toggled, this, &frmListFilter::ApplyOption);
    connect(cmdOK_, &QPushButton::clicked, this, &frmListFilter::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmListFilter::cmdCancel_Click);
}

frmListFilter::~frmListFilter() = default;

QCheckBox* frmListFilter::box(const QString& name) const { return qobject_cast<QCheckBox*>(controls_.value(name)); }
QWidget* frmListFilter::field(const QString& name) const { return controls_.value(name); }
CodeCombo* frmListFilter::combo(const QString& name) const { return qobject_cast<CodeCombo*>(controls_.value(name)); }
DateEdit* frmListFilter::dateField(const QString& name) const { return qobject_cast<DateEdit*>(controls_.value(name)); }

void frmListFilter::FillCombos() {
    WaitCursor busy;
    for (const Criterion& c : std::as_const(criteria_)) {
        if (c.row.edit == ListFilterEdit::CodePair) {
            auto* code = static_cast<CodeCombo*>(c.field);
            // Refilled at every opening: no choice of the last one stands.
            code->clear();
            c.descCombo->clear();
            FillIdDescCombos(c.row.lookupType, *code, *c.descCombo);
        } else if (c.row.edit == ListFilterEdit::Lookup) {
            auto* combo = static_cast<CodeCombo*>(c.field);
            combo->clear();
            FillLookupCombo(c.row.lookupType, *combo);
        } else if (c.row.edit == ListFilterEdit::Date) {
            static_cast<DateEdit*>(c.field)->setToday();
        }
    }
}

void frmListFilter::ReadSection() {
    for (const Criterion& c : std::as_const(criteria_)) {
        const QString value = ReadIni(table_.section, c.row.key, gUserIni);
        bool use = !value.isEmpty();
        switch (c.row.edit) {
        case ListFilterEdit::Text:
            if (use)
                static_cast<FieldEdit*>(c.field)->setText(value);
            break;
        case ListFilterEdit::Date: {
            // A stored text that is no date is no criterion; the field
            // keeps today's date.
            DateEdit probe(DateEdit::Format::Year4);
            probe.setText(value);
            use = use && probe.hasDate();
            if (use)
                static_cast<DateEdit*>(c.field)->setDate(probe.date());
            break;
        }
        case ListFilterEdit::CodePair:
        case ListFilterEdit::Lookup:
            // A code that matches no entry ticks the box with no entry chosen.
            if (use)
                static_cast<CodeCombo*>(c.field)->setValue(value);
            break;
        case ListFilterEdit::Flag:
            use = value == c.row.flagValue;
            break;
        }
        c.box->setChecked(use);
    }
}

bool frmListFilter::GetFilter() {
    FillCombos();
    setWindowTitle(table_.section);
    if (!table_.iconKey.isEmpty())
        setWindowIcon(ImageList1().icon(table_.iconKey));
    for (const Criterion& c : std::as_const(criteria_))
        SetEnabled(c, false);
    ReadSection();
    QRadioButton* chosen = ReadIni(table_.section, kUseFilterKey, gUserIni) == kOn ? optUse_ : optNoFilter_;
    chosen->setChecked(true);
    ApplyOption();

    // Every opening is a new answer: a close by the frame is a Cancel.
    result_ = false;
    exec();
    return result_;
}

void frmListFilter::SetEnabled(const Criterion& c, bool on) {
    if (!c.field)
        return;
    c.field->setEnabled(on);
    if (c.descCombo)
        c.descCombo->setEnabled(on);
}

void frmListFilter::BoxToggled(const Criterion& c, bool ticked) {
    SetEnabled(c, ticked && c.box->isEnabled());
    // Before the window shows, the focus cannot move: nothing is lost.
    if (c.field && c.field->isEnabled())
        c.field->setFocus();
}

void frmListFilter::ApplyOption() {
    const bool on = optUse_->isChecked();
    for (const Criterion& c : std::as_const(criteria_)) {
        c.box->setEnabled(on);
        SetEnabled(c, on && c.box->isChecked());
    }
}

QString frmListFilter::ValueOf(const Criterion& c) const {
    switch (c.row.edit) {
    case ListFilterEdit::Text:
        return static_cast<FieldEdit*>(c.field)->text();
    case ListFilterEdit::Date:
        return static_cast<DateEdit*>(c.field)->text();
    case ListFilterEdit::CodePair:
    case ListFilterEdit::Lookup: {
        const auto* combo = static_cast<CodeCombo*>(c.field);
        return combo->listIndex() >= 0 ? combo->value() : QString();
    }
    case ListFilterEdit::Flag:
        return c.row.flagValue;
    }
    return {};
}

void frmListFilter::cmdOK_Click() {
    const bool use = optUse_->isChecked();
    QList<std::pair<QString, QString>> keys;
    for (const Criterion& c : std::as_const(criteria_))
        keys.append({c.row.key, use && c.box->isChecked() ? ValueOf(c) : QString()});
    keys.append({kUseFilterKey, use ? kOn : QStringLiteral("0")});
    if (!WriteFilterSection(table_.section, keys))
        return;
    result_ = true;
    accept();
}

void frmListFilter::cmdCancel_Click() { reject(); }

void frmListFilter::reject() {
    result_ = false;
    QDialog::reject();
}

} // namespace tandrel
