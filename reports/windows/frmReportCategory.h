#pragma once

#include "common/PromptService.h"
#include "common/TextCollection.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tandrel {

class clsReportCategory;
class DataGrid;
class KeyPreview;
class StateTimer;

// "Report Category": the modal dialog in which the catalogue's users keep
// the report categories. The list stays empty until the search button fills
// it; a click on a row loads that category. New (F5), Apply (F3), Delete
// (F2) and Cancel (F4); a function key acts only while its button is
// enabled, and New, Apply and Delete each check their own button's
// permission ("frmReportCategory.cmdNew", ".cmdApply", ".cmdDelete")
// however they were started:
//
//     frmReportCategory dlg(this);
//     dlg.exec();
//
// Modes: 1 a category is loaded, 2 a new one is being typed, 3 loading
// (text changes are no edits), 4 nothing loaded, 5 deleting.
class frmReportCategory : public QDialog {
    Q_OBJECT
public:
    enum Mode { kLoaded = 1, kAdding = 2, kLoading = 3, kNoneLoaded = 4, kDeleting = 5 };

    explicit frmReportCategory(QWidget* parent = nullptr);
    ~frmReportCategory() override;

    // The commands, as their buttons run them.
    void cmdSearch_Click();
    void cmdNew_Click();
    void cmdApply_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    // A click on a row of the list (the search runs it for row 1).
    void flxReports_Click();

    // The close box and Escape: asked about unsaved changes first; No keeps
    // the dialog open as it was.
    void reject() override;

    DataGrid* flxReports() const { return flxReports_; }
    QLineEdit* txtDescription() const { return txtDescription_; }
    QPushButton* cmdSearch() const { return cmdSearch_; }
    QPushButton* cmdNew() const { return cmdNew_; }
    QPushButton* cmdApply() const { return cmdApply_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QPushButton* cmdDelete() const { return cmdDelete_; }
    StateTimer* Timer1() const { return Timer1_; }
    KeyPreview* keyPreview() const { return keys_; }

    int mode() const { return mode_; }
    bool changed() const { return changed_; }
    int previousRow() const { return previousRow_; }
    // The category shown; null when none is.
    const clsReportCategory* currentCategory() const { return current_.get(); }
    const TextCollection& categoryList() const { return list_; }

private:
    void SetupGrid();
    // The apply step of Apply and Delete; true when it succeeded.
    bool ApplyStep();
    // Yes without asking when nothing changed; otherwise the user's answer.
    MsgResult ConfirmDiscardChanges();
    void txtDescription_Change();

    int mode_ = kNoneLoaded;
    bool changed_ = false;
    int currentRow_ = 0;
    int previousRow_ = -2;
    std::unique_ptr<clsReportCategory> current_;
    TextCollection list_;

    DataGrid* flxReports_;
    QLineEdit* txtDescription_;
    QPushButton* cmdSearch_;
    QPushButton* cmdNew_;
    QPushButton* cmdApply_;
    QPushButton* cmdCancel_;
    QPushButton* cmdDelete_;
    StateTimer* Timer1_;
    KeyPreview* keys_;
};

} // namespace tandrel
