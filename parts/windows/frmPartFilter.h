#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace tandrel {

class CodeCombo;
class FieldEdit;

// "Part List Filter": the criteria by which the Part List picks its rows,
// kept in the per-user INI file under section kSection. The list reads the
// section at every fill; the dialog reads it when it opens and writes all
// five keys on OK. Each criterion is a box and a field, the field enabled
// exactly while its box is ticked and "Use Filter" is chosen.
class frmPartFilter : public QDialog {
    Q_OBJECT
public:
    explicit frmPartFilter(QWidget* parent = nullptr);

    static inline const QString kSection = QStringLiteral("Part List Filter");

    // Fills the dialog from the section, shows it modally and returns once
    // it has closed: true after OK (the section has been written), false
    // after Cancel, Escape or the close box (nothing written).
    bool GetPartFilter();
    // The list's filter command: a dialog of its own over the screen.
    static bool GetPartFilter(QWidget* parent);

    QRadioButton* optUse() const { return optUse_; }
    QRadioButton* optNoFilter() const { return optNoFilter_; }
    QCheckBox* chkPartNo() const { return chkPartNo_; }
    QCheckBox* chkDescription() const { return chkDescription_; }
    QCheckBox* chkWorkgroup() const { return chkWorkgroup_; }
    QCheckBox* chkActive() const { return chkActive_; }
    FieldEdit* txtPartNo() const { return txtPartNo_; }
    FieldEdit* txtDescription() const { return txtDescription_; }
    CodeCombo* cboWorkgroup() const { return cboWorkgroup_; }
    CodeCombo* cboActive() const { return cboActive_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    void cmdOK_Click();
    void cmdCancel_Click() { reject(); }
    // Escape and the close box count as Cancel.
    void reject() override;

private:
    void FillFromSection();
    void ApplyOption();
    void BoxToggled(QCheckBox* box, bool ticked);

    QRadioButton* optUse_;
    QRadioButton* optNoFilter_;
    QCheckBox* chkPartNo_;
    QCheckBox* chkDescription_;
    QCheckBox* chkWorkgroup_;
    QCheckBox* chkActive_;
    FieldEdit* txtPartNo_;
    FieldEdit* txtDescription_;
    CodeCombo* cboWorkgroup_;
    CodeCombo* cboActive_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    bool result_ = false;
};

} // namespace tandrel
