#pragma once

#include "common/PromptService.h"

#include <QDialog>
#include <QString>

class QLabel;

namespace tandrel {

class CodeCombo;
class KeyedToolBar;
class KeyPreview;
class StateTimer;

// The small dialog that puts catalogue reports on a list, one choice at a
// time: a combo of the reports not yet on it, "new" (F2) to start a new
// choice and "save" (F3) to add the chosen report. The dialog stays open
// for further reports until the user closes it. A window of this kind gives
// the lookup of its choices and the step that adds one.
//
// Mode 1 while a report is being chosen, 3 once it has been added (the combo
// then stays disabled until "new"), 0 before the first "new". A choice not
// yet added is a change: "new" and closing the window ask before they drop
// it.
class ReportChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ~ReportChoiceDialog() override;

    // The command step of the toolbar's keys ("new", "save") and of F2 and
    // F3; other keys do nothing.
    void RunCommand(const QString& buttonKey);

    // Escape and the close box: asked about an unsaved choice first; any
    // answer but Yes keeps the dialog open.
    void reject() override;

    CodeCombo* cboReport() const { return cboReport_; }
    KeyedToolBar* tlbLinked() const { return tlbLinked_; }
    StateTimer* tmrLinked() const { return tmrLinked_; }
    int mode() const { return mode_; }
    bool changed() const { return changed_; }

    enum Mode { kModeNone = 0, kModeNew = 1, kModeSaved = 3 };

protected:
    ReportChoiceDialog(const QString& name, const QString& title, QWidget* parent);

    // The lookup that gives the choices ("id", "text shown") and its key.
    virtual QString choiceLookup() const = 0;
    virtual QString choiceKey() const = 0;
    // Adds the chosen report; false when it was refused (the refusal has
    // been shown). May throw.
    virtual bool AddChoice(int reportId) = 0;

    // The steps before the dialog is shown: the choices filled, a new choice
    // started, the timer running.
    void LoadChoices();
    // Shows the dialog modally and returns once the user has closed it.
    void RunModal();

private:
    void FillReports();
    void NewChoice();
    bool SaveChoice();
    void cboReport_Change();
    // Yes without asking when nothing changed; otherwise the user's answer.
    MsgResult ConfirmDiscardChanges();

    int mode_ = kModeNone;
    bool changed_ = false;
    bool loading_ = false;

    KeyedToolBar* tlbLinked_;
    QLabel* lblReport_;
    CodeCombo* cboReport_;
    StateTimer* tmrLinked_;
    KeyPreview* keyPreview_;
};

} // namespace tandrel
