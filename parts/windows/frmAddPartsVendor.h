#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace tandrel {

class CodeCombo;

// "Add Vendor Part": links one of the active vendors to a part at the
// current major location.
class frmAddPartsVendor : public QDialog {
    Q_OBJECT
public:
    explicit frmAddPartsVendor(const QString& partNo, QWidget* parent = nullptr);

    // Shows the dialog modally for the part; true when it linked a vendor.
    static bool AddVendorPart(const QString& partNo, QWidget* parent = nullptr);

    // OK: nothing chosen keeps the dialog open with a message; a link the
    // database refuses keeps it open too.
    void cmdOK_Click();
    void cmdCancel_Click();
    // Whether this opening linked a vendor.
    bool added() const { return added_; }

    CodeCombo* cboVendor() const { return cboVendor_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void FillVendorCombo();

    QString partNo_;
    bool added_ = false;
    CodeCombo* cboVendor_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

} // namespace tandrel
