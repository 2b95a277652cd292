#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tandrel::spool {

class clsSetting;

// "Set Location": the database server, the major location and the work
// group this print server serves, and the alternate printer that every
// report then goes to. It reads the settings when it opens and writes them
// back on OK; Cancel or the close box writes nothing.
class frmSetLocation : public QDialog {
    Q_OBJECT
public:
    explicit frmSetLocation(clsSetting& settings, QWidget* parent = nullptr);

    // The OK step: an empty location keeps the dialog open with the focus
    // there; otherwise the seven settings are written and the dialog closes.
    void cmdOK_Click();
    // The visibility rule of the printer fields.
    void chkUseSecondaryPrinter_Click();
    // Copies the chosen installed printer into the three printer boxes.
    void cboPrinters_Click(int index);

    QLineEdit* txtServer() const { return txtServer_; }
    QLineEdit* txtLocation() const { return txtLocation_; }
    QLineEdit* txtWorkgroup() const { return txtWorkgroup_; }
    QCheckBox* chkUseSecondaryPrinter() const { return chkUseSecondaryPrinter_; }
    QLineEdit* txtPrinterName() const { return txtPrinterName_; }
    QLineEdit* txtPrinterDriver() const { return txtPrinterDriver_; }
    QLineEdit* txtPrinterPort() const { return txtPrinterPort_; }
    QComboBox* cboPrinters() const { return cboPrinters_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();

    clsSetting& settings_;
    QLineEdit* txtServer_;
    QLineEdit* txtLocation_;
    QLineEdit* txtWorkgroup_;
    QCheckBox* chkUseSecondaryPrinter_;
    QWidget* fmePrinterInfo_;
    QLabel* lblPrinterName_;
    QLabel* lblPrinterDriver_;
    QLabel* lblPrinterPort_;
    QLineEdit* txtPrinterName_;
    QLineEdit* txtPrinterDriver_;
    QLineEdit* txtPrinterPort_;
    QComboBox* cboPrinters_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

} // namespace tandrel::spool
