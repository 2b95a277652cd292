/*
 * Keeps a code field and a combo, or two combos, on the same code. Signals of either side lead to
 * codeChanged, comboChanged or comboFollowed, which compare the two codes, set syncing_, mark the
 * record changed and write the other side. The write raises the other side's signal while syncing_
 * is still set, so the echo returns at once. add and addCombos make the connections; the steps can
 * also be called directly.
 */
#include "CodePairs.h"

#include "CodeCombo.h"

#include <exception>
#include <QCoreApplication>
#include <QLineEdit>

namespace tandrel {

namespace {

// Runs one statement of a step; an error ends the statement, not the step.
template <class F> void tryStep(F&& statement) {
    try {
        statement();
    } catch (const std::exception&) {
    }
}

} // namespace

CodePairs::CodePairs(QObject* parent, std::function<void()> markChanged)
    : QObject(parent), markChanged_(std::move(markChanged)) {}

void CodePairs::markChanged() {
    if (markChanged_)
        markChanged_();
}

void CodePairs::codeChanged(QLineEdit* code, CodeCombo* combo) {
    if (syncing_ || !code || !combo)
        return;
    // Equal codes end the step before markChanged(), so a notification that alters nothing leaves
    // the record unmarked.
    if (code->text() == combo->value())
        return;
    syncing_ = true;
    tryStep([&] { markChanged(); });
    // Through no choice first, so that a code that no row has leaves none.
    tryStep([&] { combo->setListIndex(-1); });
    tryStep([&] { combo->setValue(QString()); });
    tryStep([&] { combo->setValue(code->text()); });
    syncing_ = false;
}

void CodePairs::comboChanged(QLineEdit* code, CodeCombo* combo) {
    if (syncing_ || !code || !combo)
        return;
    if (code->text() == combo->value())
        return;
    syncing_ = true;
    tryStep([&] { markChanged(); });
    // With upperCase set, the field's own handler still turns this text to upper case, since it
    // does that before it reaches the syncing_ test.
    tryStep([&] { code->setText(combo->listIndex() < 0 ? QString() : combo->value()); });
    if (const auto then = afterComboStep_.value(combo))
        tryStep(then);
    syncing_ = false;
}

void CodePairs::comboFollowed(CodeCombo* from, CodeCombo* to, bool typedCodeSelects) {
    if (syncing_ || !from || !to)
        return;
    // A typed code counts as the code combo's until a row is chosen for it.
    auto codeOf = [](const CodeCombo* combo, bool typed) {
        if (combo->listIndex() >= 0)
            return combo->value();
        return typed && combo->editable() ? combo->text() : QString();
    };
    // Typed text counts for the source alone. With "12" typed in from and no row chosen in to,
    // "12" is compared with the empty text and the step runs.
    if (codeOf(from, typedCodeSelects) == codeOf(to, false))
        return;
    syncing_ = true;
    tryStep([&] { markChanged(); });
    // Runs before the target is set, so that from has its row and the value read below is the
    // code. A typed code without a row leaves listIndex() at -1, and the target then loses its row
    // too.
    if (typedCodeSelects && from->editable() && from->listIndex() < 0 && !from->text().isEmpty()) {
        tryStep([&] {
            from->setValue(from->text());
            from->setCaretToEnd();
        });
    }
    tryStep([&] {
        const QString chosen = from->listIndex() < 0 ? QString() : from->value();
        if (chosen.isEmpty())
            to->setListIndex(-1);
        else
            to->setValue(chosen);
    });
    syncing_ = false;
}

void CodePairs::addCombos(CodeCombo* codeCombo, CodeCombo* descCombo, bool typedCodeSelects) {
    // The handlers hold guarded pointers: once a combo is destroyed they pass null, and
    // comboFollowed returns.
    QPointer<CodeCombo> code(codeCombo);
    QPointer<CodeCombo> desc(descCombo);
    connect(codeCombo, &CodeCombo::changed, this,
            [this, code, desc, typedCodeSelects] { comboFollowed(code, desc, typedCodeSelects); });
    connect(descCombo, &CodeCombo::changed, this, [this, code, desc] { comboFollowed(desc, code); });
}

void CodePairs::add(QLineEdit* code, CodeCombo* combo, Options options) {
    QPointer<QLineEdit> codeField(code);
    QPointer<CodeCombo> comboField(combo);
    connect(code, &QLineEdit::textChanged, this, [this, codeField, comboField, options](const QString& text) {
        if (!codeField)
            return;
        if (options.upperCase && text != text.toUpper()) {
            // The new text raises this handler again, which runs the step.
            const int caret = codeField->cursorPosition();
            codeField->setText(text.toUpper());
            codeField->setCursorPosition(caret);
            return;
        }
        codeChanged(codeField, comboField);
    });
    if (options.afterComboStep)
        afterComboStep_.insert(combo, options.afterComboStep);
    if (!options.pickOnly)
        connect(combo, &CodeCombo::changed, this,
                [this, codeField, comboField] { comboChanged(codeField, comboField); });
    connect(combo, &CodeCombo::picked, this, [this, codeField, comboField, options](int) {
        // pickOnly has no handler on changed(), so the pick must run the step even when afterPick
        // is LetEventsRun.
        if (options.afterPick == AfterPick::Resync || options.pickOnly)
            comboChanged(codeField, comboField);
        else
            QCoreApplication::processEvents();
    });
    if (options.upperCase)
        connect(code, &QLineEdit::editingFinished, this, [codeField] {
            if (codeField && codeField->text() != codeField->text().toUpper())
                codeField->setText(codeField->text().toUpper());
        });
    // Connected after the upper-case handler. Qt calls slots in the order of connection, so the
    // code compared here is already in upper case.
    if (options.resyncOnFocusLoss) {
        connect(code, &QLineEdit::editingFinished, this,
                [this, codeField, comboField] { codeChanged(codeField, comboField); });
        connect(combo, &CodeCombo::focusLost, this,
                [this, codeField, comboField] { comboChanged(codeField, comboField); });
    }
}

} // namespace tandrel
