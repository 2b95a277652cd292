#pragma once

#include "clsAppUser.h"

#include "common/widgets/MaintenanceFrame.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tandrel {

class CodeCombo;
class DataGrid;

// "User": the application users with their names, password, group, flags and
// assigned major locations. No password is ever shown: a loaded user's
// password field holds kPasswordPlaceholder, and a new password is set with
// "..." and stored by Apply. A window of the maintenance frame without a
// search: Refresh (F6) reads the list again.
class frmAppUser : public MaintenanceFrame {
    Q_OBJECT
public:
    enum Field { FirstName = 0, LastName = 1, LoginName = 2, Password = 3 };
    // What the password field holds for a stored user: "keep the password".
    static const QString kPasswordPlaceholder;

    frmAppUser();
    ~frmAppUser() override;

    void Form_Load() override;

    // The commands of the window's own buttons; Refresh runs the permission
    // check of its button.
    void Refresh();
    void ChangePassword();
    void AddLocation();
    void RemoveLocation();
    // One step of the control-state timer.
    void Tick();

    bool hasRecord() const { return record_ != nullptr; }
    const clsAppUser* record() const { return record_.get(); }

    DataGrid* available() const { return lstAvailable_; }
    DataGrid* selected() const { return lstSelected_; }
    QLineEdit* field(Field f) const { return txtFields_[f]; }
    CodeCombo* groups() const { return cboAppGroup_; }
    QCheckBox* administrator() const { return chkAdministrator_; }
    QCheckBox* disabled() const { return chkDisabled_; }
    QTabWidget* tabs() const { return tabAppUser_; }
    QPushButton* button(const char* name) const;

protected:
    void NewRecordObject() override;
    bool HasRecordObject() const override { return record_ != nullptr; }
    void ReleaseRecordObject() override;
    void SetRecordKey(int row) override;
    bool LoadRecordObject() override;
    bool AddRecordObject() override;
    bool SaveRecordObject() override;
    bool DeleteRecordObject() override;
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    QString BuildGridRow() const override;
    void RecordAdded() override {}
    void RecordStored() override;
    void RecordNotLoaded() override;
    void PrepareNewRecord() override;
    Mode ModeAfterFailedDelete() const override { return Deleting; }
    QWidget* NewRecordFocus() const override;
    QList<ModeRule> ScreenModeRules() override;
    QList<ChangedRule> ScreenChangedRules() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillUserGrid();
    void FillGroupCombo();
    void MoveLocation(bool assign);
    bool groupChosen() const;

    std::unique_ptr<clsAppUser> record_;
    // Set by a stored addition or deletion: the list is read again after it.
    bool refillAfterStore_ = false;

    QTabWidget* tabAppUser_;
    QWidget* locationsTab_;
    QLineEdit* txtFields_[4];
    QPushButton* cmdChangePassword_;
    QCheckBox* chkAdministrator_;
    QCheckBox* chkDisabled_;
    CodeCombo* cboAppGroup_;
    DataGrid* lstAvailable_;
    DataGrid* lstSelected_;
    QPushButton* cmdAddLocation_;
    QPushButton* cmdRemoveLocation_;
    QPushButton* cmdRefresh_;
};

// Makes the window known to the menus and the navigator.
void RegisterUserWindow();

} // namespace tandrel
