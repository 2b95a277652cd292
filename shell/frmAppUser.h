#pragma once

#include "clsAppUser.h"

#include "common/widgets/modForms.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace tandrel {

class CodeCombo;
class DataGrid;

// "User": the application users with their names, password, group, flags and
// assigned major locations. No password is ever shown: a loaded user's
// password field holds kPasswordPlaceholder, and a new password is set with
// "..." and stored by Apply.
class frmAppUser : public ChildForm {
    Q_OBJECT
public:
    enum Mode : short { Shown = 0, Adding = 1, Transient = 2, NoneSelected = 3, Deleting = 4 };
    enum Field { FirstName = 0, LastName = 1, LoginName = 2, Password = 3 };
    // What the password field holds for a stored user: "keep the password".
    static const QString kPasswordPlaceholder;

    frmAppUser();

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Activate() override;

    // The commands behind the buttons, for the window and its tests; each
    // runs the permission check of its button where it has one.
    void New();
    void Apply();
    void Delete();
    void Cancel();
    void Refresh();
    void ChangePassword();
    void AddLocation();
    void RemoveLocation();
    // One tick of the state timer: puts the controls in line with the mode
    // and the dirty flag.
    void ApplyState();

    Mode mode() const { return mode_; }
    bool dirty() const { return dirty_; }
    bool hasRecord() const { return record_ != nullptr; }
    const clsAppUser* record() const { return record_.get(); }

    DataGrid* users() const { return vsfUsers_; }
    DataGrid* available() const { return lstAvailable_; }
    DataGrid* selected() const { return lstSelected_; }
    QLineEdit* field(Field f) const { return txtFields_[f]; }
    CodeCombo* groups() const { return cboAppGroup_; }
    QCheckBox* administrator() const { return chkAdministrator_; }
    QCheckBox* disabled() const { return chkDisabled_; }
    QTabWidget* tabs() const { return tabAppUser_; }
    QPushButton* button(const char* name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillUserGrid();
    void FillGroupCombo();
    void LoadSelectedRow(bool force);
    void ShowRecord();
    void ReadDetail();
    void ClearDetail();
    bool SaveChanges();
    bool AddRecord();
    bool UpdateRecord();
    bool DeleteRecord();
    void MarkDirty();
    void ApplyMode();
    void ApplyDirty();
    void LockRecordCommands();
    void MoveLocation(bool assign);
    void focusList();
    std::unique_ptr<clsAppUser> NewRecord() const;

    std::unique_ptr<clsAppUser> record_;
    Mode mode_ = NoneSelected;
    bool dirty_ = false;
    int appliedMode_ = -1;
    int appliedDirty_ = -1;
    int loadedRow_ = 0;
    bool settingRow_ = false;  // the screen moves the grid's row itself

    DataGrid* vsfUsers_;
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
    QPushButton* cmdDelete_;
    QPushButton* cmdApply_;
    QPushButton* cmdNew_;
    QPushButton* cmdCancel_;
    QTimer* Timer1_;
};

// Makes the window known to the menus and the navigator.
void RegisterUserWindow();

} // namespace tandrel
