#pragma once

#include "common/PromptService.h"

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;

namespace tandrel {

class clsUserReport;
class CodeCombo;
class KeyedToolBar;
class KeyPreview;
class StateTimer;

// "User Report": the dialog through which My Reports puts catalogue reports
// on the logged-on user's list. The combo offers the reports not yet on the
// list; "new" (F2) starts a new choice, "save" (F3) adds the chosen report.
// The dialog stays open for further reports until the user closes it.
//
// Mode 1 while a report is being chosen, 3 once it has been added (the combo
// then stays disabled until "new"), 0 before the first "new". A choice not
// yet added is a change: "new" and closing the window ask before they drop
// it.
class frmAddUserReport : public QDialog {
    Q_OBJECT
public:
    explicit frmAddUserReport(QWidget* parent = nullptr);
    ~frmAddUserReport() override;

    // Opens the dialog modally and returns once the user has closed it.
    void Display();
    // Display's steps before the dialog is shown.
    void Load();

    // The command step of the toolbar's keys ("new", "save") and of F2 and
    // F3; other keys do nothing.
    void RunCommand(const QString& buttonKey);

    // Escape and the close box: asked about an unsaved choice first.
    void reject() override;

    CodeCombo* cboReport() const { return cboReport_; }
    KeyedToolBar* tlbLinked() const { return tlbLinked_; }
    StateTimer* tmrLinked() const { return tmrLinked_; }
    int mode() const { return mode_; }
    bool changed() const { return changed_; }
    // The entry added by the last save; null before the first.
    const clsUserReport* userReport() const { return entry_.get(); }

    enum Mode { kModeNone = 0, kModeNew = 1, kModeSaved = 3 };

private:
    void FillReports();
    void NewReport();
    bool SaveReport();
    void cboReport_Change();
    MsgResult ConfirmDiscardChanges();

    int mode_ = kModeNone;
    bool changed_ = false;
    bool loading_ = false;
    std::unique_ptr<clsUserReport> entry_;

    KeyedToolBar* tlbLinked_;
    QLabel* lblReport_;
    CodeCombo* cboReport_;
    StateTimer* tmrLinked_;
    KeyPreview* keyPreview_;
};

} // namespace tandrel
