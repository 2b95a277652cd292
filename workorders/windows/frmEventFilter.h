#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace tandrel {

class CodeCombo;
class DatePicker;
class FieldEdit;

// The two lists of the Work Activity screen whose filter a user keeps: the
// activity list (records of status "I") and the commit list (status "V").
enum EventFilterKind : int { kActivityListFilter = 1, kCommitListFilter = 2 };

// The per-user INI section of a list's filter: "Activity List Filter" or
// "Commit List Filter"; empty for any other kind.
QString EventFilterSection(int kind);

// The criteria of a list as its fill applies them: every one empty (and
// allUsers off) unless the section's "UseFilter" is "1". allUsers is read for
// the activity list only.
struct EventListFilter {
    QString workOrder;
    QString employeeNo;
    QString completeDate;
    bool allUsers = false;
};
EventListFilter ReadEventListFilter(int kind);

// The filter as the list's status bar shows it: "WO: 1234; Emp: 1042; Date:
// 05/03/2024; All Users" with the parts that are set, or "Filter: None".
QString EventFilterCaption(int kind);

// "Event Filter": the dialog in which the user sets one list's filter. It
// reads and writes only that list's section of the per-user INI file; the
// screen reads the same keys when it fills the list.
//
// The screen's filter command:
//     frmEventFilter filter(this);
//     if (filter.GetEventFilter(kActivityListFilter))
//         ... show EventFilterCaption(kActivityListFilter) and reload the list
//
// A stored employee that the combo no longer offers (an inactive one) stays
// chosen as a row of its own rather than being dropped at the next OK. The
// commit list has no AllUsers: its dialog neither reads nor writes the key.
// Under "No Filter" every condition is disabled, its tick kept for the next
// "Use Filter"; OK then writes every condition empty.
class frmEventFilter : public QDialog {
    Q_OBJECT
public:
    explicit frmEventFilter(QWidget* parent = nullptr);

    // Fills the dialog from the kind's section, shows it modally and returns
    // once it has closed: true after OK (the section has been written),
    // false otherwise (nothing written). A kind other than the two opens
    // nothing and gives false.
    bool GetEventFilter(int kind);

    static inline const QString kUseFilter = QStringLiteral("UseFilter");
    static inline const QString kEmployeeNo = QStringLiteral("EmployeeNo");
    static inline const QString kCompleteDate = QStringLiteral("CompleteDate");
    static inline const QString kWorkOrder = QStringLiteral("WorkOrder");
    static inline const QString kAllUsers = QStringLiteral("AllUsers");
    // Dates are stored "mm/dd/yyyy".
    static inline const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

    QGroupBox* Frame2() const { return frame2_; }
    QGroupBox* Frame1() const { return frame1_; }
    QRadioButton* optNoFilter() const { return optNoFilter_; }
    QRadioButton* optUse() const { return optUse_; }
    QCheckBox* chkEmployeeActivity() const { return chkEmployeeActivity_; }
    CodeCombo* cboEmployee() const { return cboEmployee_; }
    QCheckBox* chkCompleteActivity() const { return chkCompleteActivity_; }
    DatePicker* txtComplete() const { return txtComplete_; }
    QCheckBox* chkWorkOrderActivity() const { return chkWorkOrderActivity_; }
    FieldEdit* txtWorkOrder() const { return txtWorkOrder_; }
    QCheckBox* chkAllUsers() const { return chkAllUsers_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // Escape and the close box count as Cancel.
    void reject() override;

private:
    // A condition's box and the field it governs.
    struct Condition {
        QCheckBox* box;
        QWidget* field;
    };

    void Form_Load();
    void FillFromSection();
    void optUse_Click();
    void optNoFilter_Click();
    void chkEmployeeActivity_Click();
    void chkCompleteActivity_Click();
    void chkWorkOrderActivity_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Enables the boxes and fields from the chosen option and the ticks.
    void ApplyEnabling();
    // A click that ticked a box takes the user to its field.
    void FocusField(const QCheckBox* box);
    // Writes the section; false (and the user told) when the file refused a key.
    bool WriteSection();

    QGroupBox* frame2_;
    QRadioButton* optNoFilter_;
    QRadioButton* optUse_;
    QGroupBox* frame1_;
    QCheckBox* chkEmployeeActivity_;
    CodeCombo* cboEmployee_;
    QCheckBox* chkCompleteActivity_;
    DatePicker* txtComplete_;
    QCheckBox* chkWorkOrderActivity_;
    FieldEdit* txtWorkOrder_;
    QCheckBox* chkAllUsers_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;

    QList<Condition> conditions_;
    // The section this call edits; the activity list's alone has AllUsers.
    QString section_;
    bool activityList_ = false;
    // Set by OK and Cancel; it outlives the dialog's closing.
    bool result_ = false;
};

} // namespace tandrel
