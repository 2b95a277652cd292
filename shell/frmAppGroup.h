#pragma once

#include "common/widgets/MaintenanceFrame.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tandrel {

class clsAppGroup;
class CodeCombo;

// "Group": the security groups. An administrator lists the groups, adds one
// (optionally starting with the permissions of another) and deletes one; a
// stored group is shown read-only and never changed. A window of the
// maintenance frame without a search: Refresh (F6) reads the list again.
class frmAppGroup : public MaintenanceFrame {
    Q_OBJECT
public:
    frmAppGroup();
    ~frmAppGroup() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;

    void Refresh();
    // One step of the control-state timer.
    void Tick();
    // Refills the copy-from list, as its dropping down does.
    void FillGroupCombo();

    bool hasRecord() const { return record_ != nullptr; }
    QLineEdit* nameField() const { return txtName_; }
    CodeCombo* copyFrom() const { return cboGroup_; }
    QPushButton* refreshButton() const { return cmdRefresh_; }

protected:
    void NewRecordObject() override;
    bool HasRecordObject() const override { return record_ != nullptr; }
    void ReleaseRecordObject() override;
    void SetRecordKey(int row) override;
    bool LoadRecordObject() override;
    bool AddRecordObject() override;
    bool SaveRecordObject() override { return true; }  // a stored group is never changed
    bool DeleteRecordObject() override;
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    void RecordAdded() override {}
    void RecordStored() override;
    Mode ModeAfterFailedDelete() const override { return Deleting; }
    QWidget* NewRecordFocus() const override;
    QList<ModeRule> ScreenModeRules() override;
    QList<ChangedRule> ScreenChangedRules() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGroupGrid();

    std::unique_ptr<clsAppGroup> record_;
    QTabWidget* tabAppUser_;
    QLineEdit* txtName_;
    CodeCombo* cboGroup_;
    QPushButton* cmdRefresh_;
};

// Makes the window known to the menus and the navigator.
void RegisterGroupWindow();

} // namespace tandrel
