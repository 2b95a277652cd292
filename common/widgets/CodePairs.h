#pragma once

#include <functional>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QLineEdit;

namespace tandrel {

class CodeCombo;

// The code fields of a record screen, each beside a combo of descriptions
// whose value is the code: typing a code chooses its description, choosing a
// description writes its code, and each side's change marks the record
// changed once. One syncing flag serves every pair of the screen, so that
// the change that one side's write raises on the other side does nothing.
//
// Every step keeps going past an error (a value the control refuses): the
// field keeps what the user typed.
class CodePairs : public QObject {
    Q_OBJECT
public:
    // What the combo's further notification (a choice made in its list)
    // does: run the combo's step again, or only let pending events run.
    enum class AfterPick { Resync, LetEventsRun };

    struct Options {
        AfterPick afterPick = AfterPick::Resync;
        // The code is held in upper case: each change and leaving the field
        // make it so.
        bool upperCase = false;
        // Both sides run their step again when they lose the focus.
        bool resyncOnFocusLoss = false;
        // The combo's step answers only a row the user chose in its list
        // (and the screen's own call), not every change of its row or text:
        // a list that code refills (a building's floors) writes no code.
        bool pickOnly = false;
        // Runs at the end of the combo's step, with the syncing flag still
        // set, once the code is written: the refill of a list that depends
        // on this one (the floors of the building chosen).
        std::function<void()> afterComboStep;
    };

    // markChanged: the screen's step that marks the record changed (it
    // decides whether the record is being shown or nothing is shown).
    explicit CodePairs(QObject* parent, std::function<void()> markChanged);

    void add(QLineEdit* code, CodeCombo* combo, Options options);
    void add(QLineEdit* code, CodeCombo* combo) { add(code, combo, Options{}); }

    // Two combos over the same lookup rows, one of codes and one of
    // descriptions, both valued by the code: a change of either makes the
    // other choose the same code, or no row when the first has none. With
    // typedCodeSelects, a code typed into the (editable) code combo chooses
    // its row, the caret staying after the text.
    void addCombos(CodeCombo* codeCombo, CodeCombo* descCombo, bool typedCodeSelects = false);
    // The follow-up of one side, public for the screens' own events.
    void comboFollowed(CodeCombo* from, CodeCombo* to, bool typedCodeSelects = false);

    bool syncing() const { return syncing_; }

    // The two steps, public for the screens that run them from their own
    // events.
    void codeChanged(QLineEdit* code, CodeCombo* combo);
    void comboChanged(QLineEdit* code, CodeCombo* combo);

private:
    void markChanged();

    std::function<void()> markChanged_;
    QHash<CodeCombo*, std::function<void()>> afterComboStep_;
    bool syncing_ = false;
};

} // namespace tandrel
