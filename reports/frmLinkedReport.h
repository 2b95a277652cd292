#pragma once

#include "common/PromptService.h"

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;

namespace tandrel {

class clsLinkedReport;
class CodeCombo;
class KeyedToolBar;
class KeyPreview;
class StateTimer;

// "Linked Report": the dialog through which a screen's Reports tab links
// catalogue reports to the screen's key. The combo offers the reports not yet
// linked to the key; "new" (F2) starts a new choice, "save" (F3) links the
// chosen report. The dialog stays open for further links until the user
// closes it; the screen refreshes its list afterwards in any case:
//
//     frmLinkedReport dlg(this);
//     dlg.Display(QStringLiteral("Open Work Orders Screen"));
//     LoadLinkedReports();
//
// Mode 1 while a report is being chosen, 3 once it has been linked (the combo
// then stays disabled until "new"), 0 before the first "new". A choice not
// yet linked is a change: "new" and closing the window ask before they drop
// it.
class frmLinkedReport : public QDialog {
    Q_OBJECT
public:
    explicit frmLinkedReport(QWidget* parent = nullptr);
    ~frmLinkedReport() override;

    // Opens the dialog modally for the screen key and returns once the user
    // has closed it.
    void Display(const QString& sFormName);
    // Display's steps before the dialog is shown: the choices of the key
    // filled, a new choice started, the timer running.
    void Load(const QString& sFormName);

    // The command step of the toolbar's keys ("new", "save") and of F2 and
    // F3; other keys do nothing.
    void RunCommand(const QString& buttonKey);

    // Escape and the close box: asked about an unsaved choice first; any
    // answer but Yes keeps the dialog open.
    void reject() override;

    CodeCombo* cboReport() const { return cboReport_; }
    KeyedToolBar* tlbLinked() const { return tlbLinked_; }
    StateTimer* tmrLinked() const { return tmrLinked_; }
    const QString& screenKey() const { return screenKey_; }
    int mode() const { return mode_; }
    bool changed() const { return changed_; }
    // The link stored by the last save; null before the first.
    const clsLinkedReport* linkedReport() const { return link_.get(); }

    enum Mode { kModeNone = 0, kModeNew = 1, kModeSaved = 3 };

private:
    void FillReports();
    void NewLink();
    bool SaveLink();
    void cboReport_Change();
    // Yes without asking when nothing changed; otherwise the user's answer.
    MsgResult ConfirmDiscardChanges();

    QString screenKey_;
    int mode_ = kModeNone;
    bool changed_ = false;
    bool loading_ = false;
    std::unique_ptr<clsLinkedReport> link_;

    KeyedToolBar* tlbLinked_;
    QLabel* lblReport_;
    CodeCombo* cboReport_;
    StateTimer* tmrLinked_;
    KeyPreview* keyPreview_;
};

} // namespace tandrel
