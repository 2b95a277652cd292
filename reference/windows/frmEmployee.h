#pragma once

#include "frmCodeList.h"

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tandrel {

class clsEmployee;
class NumberEdit;

// "Employees": the technicians of the current site, who are given work, book
// labour and use handhelds. Besides the record it renumbers an employee
// ("Change ID") and opens the site's time sheet (F7).
class frmEmployee : public frmCodeList {
    Q_OBJECT
public:
    explicit frmEmployee(QWidget* parent = nullptr);
    static inline const QString kFormName = QStringLiteral("frmEmployee");

    QTabWidget* detailTabs() const { return tabDetails_; }
    QLineEdit* lastNameField() const { return fldLastName_; }
    QLineEdit* firstNameField() const { return fldFirstName_; }
    QLineEdit* loginNameField() const { return fldLoginName_; }
    QLineEdit* passwordField() const { return fldPassword_; }
    QLineEdit* serialNumberField() const { return fldPalmPilotSN_; }
    CodeCombo* workGroupCombo() const { return cmbWorkgroup_; }
    CodeCombo* searchWorkGroup() const { return criterion(0); }
    NumberEdit* rateField() const { return fldRate_; }
    QCheckBox* defaultLocationBox() const { return chkDefaultLocation_; }
    QPlainTextEdit* syncLogBox() const { return txtSyncLog_; }
    QPushButton* changeIdButton() const { return cmdChangeEmployee_; }
    QPushButton* timeSheetButton() const { return cmdTimeSheet_; }

    void ChangeEmployeeID();
    void TimeSheet();

    // What Time Sheet opens; the site's weekly time sheet unless a test
    // puts another here.
    std::function<void()> showTimeSheet;

    void Form_Load() override;

protected:
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    QString BuildGridRow() const override;
    QString resultText() const override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;
    bool AddRecordObject() override;
    bool SaveRecordObject() override;
    void RecordStored() override;
    QList<ModeRule> ScreenModeRules() override;
    QList<ChangedRule> ScreenChangedRules() override;

private:
    clsEmployee* employee() const;
    bool rateValid();
    void changeEmployeeId();

    QTabWidget* tabDetails_ = nullptr;
    QLineEdit* fldLastName_ = nullptr;
    QLineEdit* fldFirstName_ = nullptr;
    QLineEdit* fldLoginName_ = nullptr;
    QLineEdit* fldPassword_ = nullptr;
    QLineEdit* fldPalmPilotSN_ = nullptr;
    CodeCombo* cmbWorkgroup_ = nullptr;
    NumberEdit* fldRate_ = nullptr;
    QCheckBox* chkDefaultLocation_ = nullptr;
    QPlainTextEdit* txtSyncLog_ = nullptr;
    QPushButton* cmdChangeEmployee_ = nullptr;
    QPushButton* cmdTimeSheet_ = nullptr;
    // A stored work group the combo cannot show (inactive, or beyond the row
    // limit): kept unless the user picks one.
    KeptCode workGroup_;
    bool searchGroupsFilled_ = false;
};

} // namespace tandrel
