#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tandrel {

class CodeCombo;
class DatePicker;
class FieldEdit;

// The criteria of the section as the list applies them. Without "UseFilter"
// = "1" every criterion is empty and every flag 0; a cost centre name, when
// stored, replaces the typed cost centre. Empty texts are no criterion (Null
// to the list query); the flags are 1 exactly for a stored "1".
struct WorkOrderFilterCriteria {
    bool useFilter = false;
    QString workgroupId;
    QString assignTo;
    QString workReqNo;
    QString costCenterId;
    QString equipmentId;
    QString requestDate;
    QString completeDateStart;
    QString completeDateEnd;
    int showPMs = 0;
    int showNonPMs = 0;
    int showDeleted = 0;
    int showHidden = 0;
    int showClosed = 0;
};

// Reads the section of an INI file; an absent key is written back empty, as
// every reading does. Without a path, the user's own file (gUserIni).
WorkOrderFilterCriteria ReadWorkOrderFilter(const QString& iniPath);
WorkOrderFilterCriteria ReadWorkOrderFilter();

// "Work Order Filter": the criteria by which the Open Work Orders list picks
// its rows, kept in the per-user INI file under section kSection, which this
// dialog alone writes. The list reads the section at every fill; the
// new-work-order watch reads UseFilter and ShowDeleted.
//
// The list's filter command:
//     frmWorkOrderFilter filter(this);
//     if (filter.GetWorkOrderFilter())
//         ... describe the filter and refill the list
//
// Every criterion the section holds is shown again when the dialog opens,
// the cost centre name and the completion dates included, so that OK never
// drops a criterion the user did not touch. A stored code that the lists no
// longer offer (a retired work group, a departed employee) stays chosen as a
// row of its own rather than being lost. Under "No Filter" every criterion
// and Show box is disabled, its tick kept for the next "Use Filter".
//
// OK writes all fifteen keys, in the order of the key constants below;
// Cancel, Escape and the close box write nothing.
class frmWorkOrderFilter : public QDialog {
    Q_OBJECT
public:
    explicit frmWorkOrderFilter(QWidget* parent = nullptr);

    // Fills the dialog from the section, shows it modally and returns once
    // it has closed: true after OK (the section has been written), false
    // when the user cancelled or closed it otherwise (nothing written).
    bool GetWorkOrderFilter();

    // The section and its keys, as the list and the watch read them.
    static inline const QString kSection = QStringLiteral("Open Work Orders Filter");
    static inline const QString kWorkgroupID = QStringLiteral("WorkgroupID");
    static inline const QString kAssignTo = QStringLiteral("AssignTo");
    static inline const QString kWorkReqNo = QStringLiteral("WorkReqNo");
    static inline const QString kCostCenterID = QStringLiteral("CostCenterID");
    // When not empty, it replaces CostCenterID as the list's criterion.
    static inline const QString kCostCenterName = QStringLiteral("CostCenterName");
    static inline const QString kEquipmentID = QStringLiteral("EquipmentID");
    static inline const QString kRequestDate = QStringLiteral("RequestDate");
    static inline const QString kShowPMs = QStringLiteral("ShowPMs");
    static inline const QString kShowNonPMs = QStringLiteral("ShowNonPMs");
    static inline const QString kShowHidden = QStringLiteral("ShowHidden");
    static inline const QString kShowDeleted = QStringLiteral("ShowDeleted");
    static inline const QString kShowClosed = QStringLiteral("ShowClosed");
    static inline const QString kCompleteDateStart = QStringLiteral("CompleteDateStart");
    static inline const QString kCompleteDateEnd = QStringLiteral("CompleteDateEnd");
    // "1" makes the list read the other keys; anything else means no filter.
    static inline const QString kUseFilter = QStringLiteral("UseFilter");
    // Read by the list's filter description; nothing writes it.
    static inline const QString kMinorlocID = QStringLiteral("MinorlocID");
    // The fifteen keys OK writes, in the order it writes them.
    static QStringList WrittenKeys();
    // Dates are stored "mm/dd/yyyy".
    static inline const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

    QRadioButton* optUse() const { return optUse_; }
    QRadioButton* optNoFilter() const { return optNoFilter_; }
    QCheckBox* chkWorkOrderNo() const { return chkWorkOrderNo_; }
    FieldEdit* txtWorkOrderNo() const { return txtWorkOrderNo_; }
    QCheckBox* chkWorkgroup() const { return chkWorkgroup_; }
    CodeCombo* cboWorkgroup() const { return cboWorkgroup_; }
    QCheckBox* chkAssignTo() const { return chkAssignTo_; }
    CodeCombo* cboAssignTo() const { return cboAssignTo_; }
    QCheckBox* chkCostCenter() const { return chkCostCenter_; }
    FieldEdit* txtCostCenterID() const { return txtCostCenterID_; }
    QCheckBox* chkCostCenterName() const { return chkCostCenterName_; }
    CodeCombo* cboCostCenterName() const { return cboCostCenterName_; }
    QCheckBox* chkEquipmentID() const { return chkEquipmentID_; }
    FieldEdit* txtEquipmentID() const { return txtEquipmentID_; }
    QCheckBox* chkRequestDate() const { return chkRequestDate_; }
    DatePicker* txtRequestDate() const { return txtRequestDate_; }
    QCheckBox* chkCompleteDate() const { return chkCompleteDate_; }
    DatePicker* txtCompleteDateStart() const { return txtCompleteDateStart_; }
    DatePicker* txtCompleteDateEnd() const { return txtCompleteDateEnd_; }
    QCheckBox* chkPM() const { return chkPM_; }
    QCheckBox* chkCM() const { return chkCM_; }
    QCheckBox* chkHidden() const { return chkHidden_; }
    QCheckBox* chkDeleted() const { return chkDeleted_; }
    QCheckBox* chkClosed() const { return chkClosed_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // Escape and the close box count as Cancel.
    void reject() override;

private:
    // A criterion's box and the fields it governs.
    struct Criterion {
        QCheckBox* box;
        QList<QWidget*> fields;
    };

    void Form_Load();
    void FillFromSection();
    void optUse_Click();
    void optNoFilter_Click();
    void chkWorkgroup_Click();
    void chkAssignTo_Click();
    void chkWorkOrderNo_Click();
    void chkCostCenter_Click();
    void chkCostCenterName_Click();
    void chkEquipmentID_Click();
    void chkRequestDate_Click();
    void chkCompleteDate_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Enables the boxes and fields from the chosen option and the ticks.
    void ApplyEnabling();
    // A click that ticked a box takes the user to its first field.
    void FocusFirstField(const Criterion& criterion);
    const Criterion& CriterionOf(const QCheckBox* box) const;
    // Writes the section; false (and the user told) when the file refused a key.
    bool WriteSection();

    QRadioButton* optUse_;
    QRadioButton* optNoFilter_;
    QCheckBox* chkWorkOrderNo_;
    FieldEdit* txtWorkOrderNo_;
    QCheckBox* chkWorkgroup_;
    CodeCombo* cboWorkgroup_;
    QCheckBox* chkAssignTo_;
    CodeCombo* cboAssignTo_;
    QCheckBox* chkCostCenter_;
    FieldEdit* txtCostCenterID_;
    QCheckBox* chkCostCenterName_;
    CodeCombo* cboCostCenterName_;
    QCheckBox* chkEquipmentID_;
    FieldEdit* txtEquipmentID_;
    QCheckBox* chkRequestDate_;
    DatePicker* txtRequestDate_;
    QCheckBox* chkCompleteDate_;
    DatePicker* txtCompleteDateStart_;
    QLabel* lblTo_;
    DatePicker* txtCompleteDateEnd_;
    QCheckBox* chkPM_;
    QCheckBox* chkCM_;
    QCheckBox* chkHidden_;
    QCheckBox* chkDeleted_;
    QCheckBox* chkClosed_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;

    QList<Criterion> criteria_;
    QList<QCheckBox*> showBoxes_;
    // Set by OK and Cancel; it outlives the dialog's closing.
    bool result_ = false;
};

} // namespace tandrel
