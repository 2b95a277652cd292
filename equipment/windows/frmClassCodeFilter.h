#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace tandrel {

class CodeCombo;
class FieldEdit;

// "Class Code Filter": the criteria by which the class code list picks its
// rows, kept in the per-user INI file under section kSection, which the
// list reads at every fill. The dialog reads the section when it opens and
// writes all five keys on OK:
//
//     frmClassCodeFilter filter(this);
//     if (filter.GetClassCodeFilter())
//         ... describe the filter and refill the list
//
// "No Filter" disables every criterion; "Use Filter" enables the boxes, and
// each field while its box is ticked. The active criterion applies with the
// filter off too, as "Y".
class frmClassCodeFilter : public QDialog {
    Q_OBJECT
public:
    explicit frmClassCodeFilter(QWidget* parent = nullptr);

    static inline const QString kSection = QStringLiteral("Class Code Filter");

    // Fills the dialog from the section, shows it modally and returns once
    // it has closed: true after OK (the section has been written), false
    // after Cancel or any other close (nothing written).
    bool GetClassCodeFilter();

    QRadioButton* optUse() const { return optUse_; }
    QRadioButton* optNoFilter() const { return optNoFilter_; }
    QCheckBox* chkClassCode() const { return chkClassCode_; }
    QCheckBox* chkDescription() const { return chkDescription_; }
    QCheckBox* chkGroup() const { return chkGroup_; }
    QCheckBox* chkActive() const { return chkActive_; }
    FieldEdit* txtClassCode() const { return txtClassCode_; }
    FieldEdit* txtDescription() const { return txtDescription_; }
    CodeCombo* cboGroup() const { return cboGroup_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    void cmdOK_Click();
    void cmdCancel_Click();
    // Escape and the close box count as Cancel.
    void reject() override;

private:
    void ApplyOption();
    void BoxToggled(QCheckBox* box, QWidget* field, bool ticked);

    QRadioButton* optUse_;
    QRadioButton* optNoFilter_;
    QCheckBox* chkClassCode_;
    QCheckBox* chkDescription_;
    QCheckBox* chkGroup_;
    QCheckBox* chkActive_;
    FieldEdit* txtClassCode_;
    FieldEdit* txtDescription_;
    CodeCombo* cboGroup_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    bool result_ = false;
};

} // namespace tandrel
