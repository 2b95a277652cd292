#pragma once

#include "workorders/clsPartsUsed.h"

#include "common/PromptService.h"

#include <memory>
#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tandrel {

class CodeCombo;
class DataGrid;
class DatePicker;
class FieldEdit;
class KeyPreview;
class NumberEdit;
class StateTimer;

// "History Parts": the modal window in which the parts used on one work
// history record are listed with their total, added, corrected and deleted,
// one part at a time in the details below the list.
//
// The mode says what the details hold: 0 a stored part being edited, 1 a new
// part being entered, 2 nothing of the user's (the window is filling them, or
// the header or total row is current), 3 no part chosen, 4 a delete under
// way. Edits of the details mark the window changed, except in mode 2; the
// control-state timer enables the controls from the mode and the changed
// flag.
class frmHistoryParts : public QDialog {
    Q_OBJECT
public:
    explicit frmHistoryParts(QWidget* parent = nullptr);
    ~frmHistoryParts() override;

    // Opens the window on the parts of the work history record
    // workHistoryId, which came from the work activity record eventId.
    // Returns when the window has closed.
    void Display(int workHistoryId, int eventId);

    // Escape, the close box and Cancel in its closing cases: an unsaved edit
    // is asked about first; any answer but Yes keeps the window open.
    void reject() override;

    enum Mode : short { kModeEdit = 0, kModeNew = 1, kModeBusy = 2, kModeNone = 3, kModeDelete = 4 };

    static inline const QString kCaption = QStringLiteral("History Parts");

    DataGrid* flxParts() const { return flxParts_; }
    CodeCombo* cboPartNo() const { return cboPartNo_; }
    NumberEdit* txtQty() const { return txtQty_; }
    NumberEdit* txtCost() const { return txtCost_; }
    DatePicker* txtDate() const { return txtDate_; }
    QCheckBox* chkSameWorkOrd() const { return chkSameWorkOrd_; }
    FieldEdit* txtWorkOrderNo() const { return txtWorkOrderNo_; }
    QCheckBox* chkUseEmp() const { return chkUseEmp_; }
    CodeCombo* cboEmployee() const { return cboEmployee_; }
    QPushButton* cmdDelete() const { return cmdDelete_; }
    QPushButton* cmdApply() const { return cmdApply_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QPushButton* cmdNew() const { return cmdNew_; }
    StateTimer* Timer1() const { return Timer1_; }

    short mode() const { return mode_; }
    bool changed() const { return changed_; }
    int workHistoryId() const { return workHistoryId_; }
    int eventId() const { return eventId_; }
    // The part shown in the details; null when none is.
    const clsPartsUsed* currentRecord() const { return current_.get(); }

private:
    void FillHistoryPartCombo();
    void FillHistoryEmployeeCombo();
    void SetupHistoryPartsGrid();
    void FillHistoryPartsGrid();
    void ClearHistoryPartDetails();
    void ShowHistoryPart();
    bool CopyHistoryPartDetails(clsPartsUsed& record);
    bool AddHistoryPart();
    bool SaveHistoryPart();
    bool DeleteHistoryPart();
    bool ApplyHistoryPartChanges();
    bool CanCloseHistoryParts();

    void cmdNew_Click();
    void cmdApply_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void flxParts_BeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool& cancel);
    void chkSameWorkOrd_Toggled(bool ticked);
    void chkUseEmp_Toggled(bool ticked);
    void MarkChanged();
    // Yes when nothing is changed; otherwise the user's answer.
    MsgResult ConfirmDiscardChanges();
    void CloseWindow();

    int workHistoryId_ = 0;
    int eventId_ = 0;
    short mode_ = kModeNone;
    bool changed_ = false;
    std::unique_ptr<clsPartsUsed> current_;

    DataGrid* flxParts_;
    QGroupBox* fraDetails_;
    QLabel* lblPartNo_;
    CodeCombo* cboPartNo_;
    QLabel* lblQty_;
    NumberEdit* txtQty_;
    QLabel* lblCost_;
    NumberEdit* txtCost_;
    QLabel* lblDate_;
    DatePicker* txtDate_;
    QCheckBox* chkSameWorkOrd_;
    FieldEdit* txtWorkOrderNo_;
    QCheckBox* chkUseEmp_;
    CodeCombo* cboEmployee_;
    QPushButton* cmdDelete_;
    QPushButton* cmdApply_;
    QPushButton* cmdCancel_;
    QPushButton* cmdNew_;
    StateTimer* Timer1_;
    KeyPreview* keyPreview_;
};

} // namespace tandrel
