#pragma once

#include "ImageView.h"
#include "reports/clsImage.h"

#include <QDate>
#include <QDialog>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QPagedPaintDevice;
class QPrinter;
class QPushButton;
class QScrollBar;
class QTabWidget;

namespace tandrel {

// The values of one equipment item that its details page prints. This layer
// knows no equipment record: the equipment layer registers a loader that
// fills these from its record and its cost centre (SetEquipmentPrintLoader).
struct EquipmentPrintValues {
    QString EquipmentID;
    QString Status; // the status code: A, D, P or another
    QString Description;
    QString Model;
    QString SerialNumber;
    QString MajorLocID;
    QString CostCenterID;
    QString CostCenterDescription;
    QString ClassCodeID;
    QString PhysicalLocation;
    QString PONumber;
    QDate WarrantyExpires;
    double Cost = 0;
    QString VendorNo;
    QString Manufacturer;
};
// Gives the equipment item of an id, or nothing when it does not load.
using EquipmentPrintLoader = std::function<std::optional<EquipmentPrintValues>(const QString& equipmentId)>;
void SetEquipmentPrintLoader(EquipmentPrintLoader loader);

// The printed field lines of an item, label and value, in their order.
QList<std::pair<QString, QString>> EquipmentPrintFields(const EquipmentPrintValues& item);

// The modal window in which a user adds an image to a record (or opens a
// stored one): pages, zoom, page deletion, name, type and description, save,
// and for equipment the printed details page.
class frmImage : public QDialog {
    Q_OBJECT
public:
    enum Mode { AddImage = 1, OpenImage = 2 };
    enum RecordState : qint16 { Existing = 0, New = 1, None = 3 };

    explicit frmImage(QWidget* parent = nullptr);
    ~frmImage() override;

    // Shows the window modally; returns when it has closed.
    static void Display(int sMode, int sReferenceType, const QString& sReferenceID, qint32& sID,
                        QWidget* parent = nullptr);
    // Prepares the window as Display does, without showing it; gives the
    // description of a failure (empty when none), which Display shows once
    // the window has closed.
    QString Prepare(int sMode, int sReferenceType, const QString& sReferenceID, qint32 sID);

    // Imports the file as the import button does after its dialog.
    void ImportFile(const QString& path);
    // Prints the details page onto a device (the default printer for Print).
    bool PrintDetails(QPrinter& printer);

    // The commands, as their buttons run them.
    void cmdFile_Click();
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdDeletePage_Click();
    void cmdNextPage_Click();
    void cmdPreviousPage_Click();
    void cmdZoomIn_Click();
    void cmdFitToPage_Click();
    void RubberBandFinished(const QRectF& band);
    // Checks the zoom box as leaving it does.
    void txtZoom_Validate();

    ImageView* imgEdit() const { return imgEdit_; }
    QPushButton* button(const QString& name) const;
    QLineEdit* txtPage() const { return txtPage_; }
    QLineEdit* txtZoom() const { return txtZoom_; }
    QScrollBar* vscZoom() const { return vscZoom_; }
    QLineEdit* txtName() const { return txtName_; }
    QLineEdit* txtDescription() const { return txtDescription_; }
    QComboBox* cboFields() const { return cboFields_; }
    const clsImage& record() const { return *image_; }
    RecordState recordState() const { return state_; }
    bool changed() const { return changed_; }

private:
    void SetUpViewer();
    void FillImageTypes();
    void ShowRecord();
    void ClearRecord();
    void UpdateCommandButtons();
    void UpdatePageButtons();
    void MarkChanged();
    bool SaveChanges();
    void CopyFieldsToRecord();
    bool permitted(const QPushButton* button) const;
    void guarded(const std::function<void()>& command);
    bool deletable() const;

    std::unique_ptr<clsImage> image_;
    int mode_ = 0;
    QString referenceId_;
    int referenceType_ = 0;
    bool changed_ = false;
    bool loading_ = false;
    RecordState state_ = None;
    QByteArray format_;
    // The copy of an imported file that page deletion works on; the user's
    // own file is only read.
    std::unique_ptr<QTemporaryDir> work_;

    ImageView* imgEdit_ = nullptr;
    QPushButton *cmdPrint_, *cmdDeletePage_, *cmdAddPage_, *cmdNextPage_, *cmdPreviousPage_, *cmdZoomIn_,
        *cmdFitToPage_, *cmdFile_, *cmdSave_, *cmdClose_;
    QLineEdit *txtPage_, *txtZoom_, *txtName_, *txtDescription_;
    QScrollBar* vscZoom_ = nullptr;
    QComboBox* cboFields_ = nullptr;
    QTabWidget* SSTab1_ = nullptr;
};

} // namespace tandrel
