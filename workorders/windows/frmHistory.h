#pragma once

#include "workorders/clsWorkHistory.h"

#include "common/PromptService.h"
#include "common/widgets/modForms.h"

#include <functional>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tandrel {

class DateEdit;
class DatePicker;
class FieldEdit;
class TimePicker;

// "Tandrel History": the committed work of the current site, found by date
// range, employee, work order, equipment and cost centre, shown one record at
// a time, corrected and saved; the parts used on the shown record are opened
// from here, and the Signature window, while it is open, follows the shown
// record.
//
// What the user edits is sent back; a field left alone goes back as it was
// stored, even where the form cannot show the stored value (a PM schedule
// date kept as 1/1/1990 shows empty, a time on site with seconds shows
// without them). The site, the department and the PM instruction are shown
// only: the update does not store them, and the site of committed work
// never changes.
//
// Search and Save are guarded by the permission objects of their own buttons
// ("frmHistory.cmdSearch", "frmHistory.cmdSave"), whether the button is
// clicked, its function key is pressed or Enter starts the search: the field
// that has the focus never changes what is checked.
class frmHistory : public ChildForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmHistory");
    static inline const QString kCaption = QStringLiteral("Tandrel History");

    // The number of single-line record fields (the txtHistory array).
    static constexpr int kHistoryFields = 24;

    frmHistory();
    ~frmHistory() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    void Form_Activate() override;

    // The work activity record behind the shown history record, 0 while none
    // is shown; the main window's "Show Signature" shows its signature.
    Q_INVOKABLE long CurrentEventID() const;

    // Opens the parts used on a history record (its id and the id of the
    // work activity record behind it) and returns when that window has
    // closed. Empty: the Parts command does nothing.
    static inline std::function<void(qint32 workHistoryId, qint32 eventId)> showParts;
    // Today, as the opening dates take it.
    static inline std::function<QDate()> today = [] { return QDate::currentDate(); };

    // The From date the window opens with: two calendar months back, the
    // target month's last day when it has no such day.
    static QDate DefaultFromDate(const QDate& today);
    // "3 of 25"; "0 of 0" when nothing is shown.
    static QString CountText(int position, int count);

    // ---- the commands, as their buttons run them ----
    void Search();
    void Previous();
    void Next();
    void Save();
    void Parts();

    // ---- controls and state, for the tests ----
    DatePicker* txtFromDate() const { return txtFromDate_; }
    DatePicker* txtToDate() const { return txtToDate_; }
    FieldEdit* txtEmployeeNo() const { return txtEmployeeNo_; }
    FieldEdit* txtWorkReqNo() const { return txtWorkReqNo_; }
    FieldEdit* txtEIN() const { return txtEIN_; }
    FieldEdit* txtCostCenter() const { return txtCostCenter_; }
    // The single-line record field of an index of the txtHistory array;
    // null for an index the form does not use.
    FieldEdit* txtHistory(int index) const;
    DateEdit* txtReqDate() const { return txtReqDate_; }
    DateEdit* txtSchedDate() const { return txtSchedDate_; }
    DateEdit* txtCompleteDate() const { return txtCompleteDate_; }
    TimePicker* txtTimeOnSite() const { return txtTimeOnSite_; }
    QPlainTextEdit* txtProblem() const { return txtProblem_; }
    QPlainTextEdit* txtSolution() const { return txtSolution_; }
    QPlainTextEdit* txtLocation() const { return txtLocation_; }
    QCheckBox* chkComplete() const { return chkComplete_; }
    QCheckBox* chkChargeable() const { return chkChargeable_; }
    QPushButton* cmdSearch() const { return cmdSearch_; }
    QPushButton* cmdParts() const { return cmdParts_; }
    QPushButton* cmdPrev() const { return cmdPrev_; }
    QPushButton* cmdNext() const { return cmdNext_; }
    QPushButton* cmdSave() const { return cmdSave_; }
    QPushButton* cmdClose() const { return cmdClose_; }
    QLabel* lblCount() const { return lblCount_; }

    int count() const { return count_; }
    int position() const { return position_; }
    bool changed() const { return changed_; }
    const QList<WorkHistoryRecord>& records() const { return records_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClearHistoryDisplay();
    void ShowHistoryRecord(int position);
    // The shown record with the user's edits, or nothing (the user told why)
    // when an edit cannot be stored.
    bool ReadHistoryRecord(WorkHistoryRecord& record);
    void UnlockHistoryFields();
    void LockHistoryFields();
    // Yes without asking while nothing is edited.
    MsgResult ConfirmDiscardChanges();
    void FieldEdited(QWidget* field);
    bool edited(const QWidget* field) const { return editedFields_.contains(field); }
    void SyncSignatureWindow();
    bool Allowed(const QPushButton* button) const;

    QList<WorkHistoryRecord> records_;
    int count_ = 0;
    int position_ = 0;
    bool changed_ = false;
    bool loading_ = false;
    QSet<const QWidget*> editedFields_;

    DatePicker* txtFromDate_;
    DatePicker* txtToDate_;
    FieldEdit* txtEmployeeNo_;
    FieldEdit* txtWorkReqNo_;
    FieldEdit* txtEIN_;
    FieldEdit* txtCostCenter_;
    QList<FieldEdit*> txtHistory_;
    DateEdit* txtReqDate_;
    DateEdit* txtSchedDate_;
    DateEdit* txtCompleteDate_;
    TimePicker* txtTimeOnSite_;
    QPlainTextEdit* txtProblem_;
    QPlainTextEdit* txtSolution_;
    QPlainTextEdit* txtLocation_;
    QCheckBox* chkComplete_;
    QCheckBox* chkChargeable_;
    QPushButton* cmdSearch_;
    QPushButton* cmdParts_;
    QPushButton* cmdPrev_;
    QPushButton* cmdNext_;
    QPushButton* cmdSave_;
    QPushButton* cmdClose_;
    QLabel* lblCount_;
};

// Makes the history browser known to the main window's child-window
// registry under its name.
void RegisterHistoryWindows();

} // namespace tandrel
