#pragma once

#include "common/widgets/modForms.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace tandrel {

class clsAppGroup;
class CodeCombo;
class DataGrid;

// "Group": the security groups. An administrator lists the groups, adds one
// (optionally starting with the permissions of another) and deletes one; a
// stored group is shown read-only and never changed.
class frmAppGroup : public ChildForm {
    Q_OBJECT
public:
    // What the window is doing.
    enum Mode { Shown = 0, Adding = 1, Loading = 2, NothingSelected = 3, Deleting = 4 };

    frmAppGroup();
    ~frmAppGroup() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Activate() override;

    // The commands behind the buttons and their keys.
    void New();
    void Apply();
    void Delete();
    void Cancel();
    void Refresh();
    // One step of the timer that sets the controls for the mode and the
    // changed flag.
    void Tick();
    // Refills the copy-from list, as its dropping down does.
    void FillGroupCombo();

    Mode mode() const { return mode_; }
    bool changed() const { return changed_; }
    bool hasRecord() const { return record_ != nullptr; }
    DataGrid* grid() const { return vsfGroups_; }
    QLineEdit* nameField() const { return txtName_; }
    CodeCombo* copyFrom() const { return cboGroup_; }
    QPushButton* newButton() const { return cmdNew_; }
    QPushButton* applyButton() const { return cmdApply_; }
    QPushButton* deleteButton() const { return cmdDelete_; }
    QPushButton* cancelButton() const { return cmdCancel_; }
    QPushButton* refreshButton() const { return cmdRefresh_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGroupGrid();
    void LoadSelectedRow(bool forced);
    void ShowRecord();
    void ReadDetail();
    void ClearDetail();
    bool SaveChanges();
    void focusList();
    bool AddRecord();
    bool DeleteRecord();
    bool ConfirmDiscard();
    void setUpGrid();
    std::unique_ptr<clsAppGroup> newRecord() const;
    bool allowed(const char* command) const;

    std::unique_ptr<clsAppGroup> record_;
    int currentRow_ = 0;
    int previousRow_ = 0;
    bool changed_ = false;
    Mode mode_ = NothingSelected;
    int shownMode_ = -1;   // -1: nothing shown yet
    int shownChanged_ = -1;
    bool ticking_ = false;

    DataGrid* vsfGroups_;
    QTabWidget* tabAppUser_;
    QLineEdit* txtName_;
    CodeCombo* cboGroup_;
    QWidget* pnlControls_;
    QPushButton* cmdNew_;
    QPushButton* cmdApply_;
    QPushButton* cmdDelete_;
    QPushButton* cmdCancel_;
    QPushButton* cmdRefresh_;
    QTimer* Timer1_;
};

// Makes the window known to the menus and the navigator.
void RegisterGroupWindow();

} // namespace tandrel
