#pragma once

#include "common/clsAppPermission.h"
#include "common/widgets/modForms.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tandrel {

class CodeCombo;
class DataGrid;

// "Permissions": the permissions of one security group, with each object's
// Allow tick (stored at once) and its description (stored by Apply).
class frmAppPermission : public ChildForm {
    Q_OBJECT
public:
    frmAppPermission();

    void Form_Load() override;
    bool Form_QueryUnload() override;

    // The steps behind the controls, for the window and its tests.
    void Search(const char* control = "cmdSearch");
    void Apply();
    void Cancel();

    DataGrid* grid() const { return vsfAppPermissions_; }
    CodeCombo* groups() const { return cboSelAppGroup_; }
    QLineEdit* objectText() const { return txtSelObject_; }
    QCheckBox* allowOnly() const { return chkSelAllow_; }
    QPushButton* applyButton() const { return cmdApply_; }
    int pendingRow() const { return pending_; }

protected:

private:
    void FillGroupCombo();
    void FillPermissionGrid(int groupId, const QString& pattern, bool allowedOnly);
    void LockSearchCriteria(bool lock);
    bool SavePermissionRow(const char* control);
    bool ConfirmDiscard();
    void setUpGrid();
    int selectedGroup() const;

    std::unique_ptr<clsAppPermission> record_;
    int pending_ = -1;  // the row whose change is not stored yet
    QString rememberedDescription_;
    bool rememberedAllow_ = false;
    bool restoring_ = false;

    QGroupBox* pnlSelCri2_;
    CodeCombo* cboSelAppGroup_;
    QLineEdit* txtSelObject_;
    QCheckBox* chkSelAllow_;
    QPushButton* cmdSearch_;
    DataGrid* vsfAppPermissions_;
    QPushButton* cmdApply_;
    QPushButton* cmdCancel_;
};

// Makes the window known to the menus and the navigator.
void RegisterPermissionWindow();

} // namespace tandrel
