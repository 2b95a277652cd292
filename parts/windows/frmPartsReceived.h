#pragma once

#include "common/TextCollection.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tandrel {

class clsParts;
class CodeCombo;
class DatePicker;
class NumberEdit;

// "Receive Parts": books one receipt from a vendor, or a stock adjustment,
// against the part shown on the parts screen. The database works out the
// stock and the average cost; the part is read again afterwards.
class frmPartsReceived : public QDialog {
    Q_OBJECT
public:
    explicit frmPartsReceived(QWidget* parent = nullptr);

    // The part the receipt is for: the caller's own record, read again
    // after a receipt is stored.
    void Part(clsParts* part);
    // Shows the dialog modally; true when a receipt was stored.
    bool ReceivePart();

    // Apply: the permission, the quantity and the cost checked, then the
    // receipt sent. Anything refused keeps the dialog open as it is.
    void cmdApply_Click();
    void cmdCancel_Click();
    bool received() const { return received_; }

    QLineEdit* fldPartNo() const { return fldPartNo_; }
    QLineEdit* fldDescription() const { return fldDescription_; }
    DatePicker* fldReceiveDate() const { return fldReceiveDate_; }
    CodeCombo* cmbVendors() const { return cmbVendors_; }
    QLineEdit* fldVendorNo() const { return fldVendorNo_; }
    QLineEdit* fldVendorPartNo() const { return fldVendorPartNo_; }
    QLineEdit* fldOrderNum() const { return fldOrderNum_; }
    QLineEdit* fldQtyReceived() const { return fldQtyReceived_; }
    NumberEdit* fldCost() const { return fldCost_; }
    QCheckBox* chkAdjustment() const { return chkAdjustment_; }
    QPushButton* cmdApply() const { return cmdApply_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void FillReceiveVendors();
    void VendorChosen();
    void VendorNoTyped();
    // The quantity and the cost as the receipt takes them; a message and
    // the focus on the field when one is not.
    bool FieldsCanBeSent(short& quantity, double& cost);

    clsParts* part_ = nullptr;
    bool received_ = false;
    bool syncing_ = false;
    TextCollection vendors_;
    QLineEdit* fldPartNo_;
    QLineEdit* fldDescription_;
    DatePicker* fldReceiveDate_;
    CodeCombo* cmbVendors_;
    QLineEdit* fldVendorNo_;
    QLineEdit* fldVendorPartNo_;
    QLineEdit* fldOrderNum_;
    QLineEdit* fldQtyReceived_;
    NumberEdit* fldCost_;
    QCheckBox* chkAdjustment_;
    QPushButton* cmdApply_;
    QPushButton* cmdCancel_;
};

} // namespace tandrel
