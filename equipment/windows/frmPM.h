#pragma once

#include "common/widgets/modForms.h"

#include <functional>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tandrel {

class clsWorkRequest;
class CodeCombo;
class DataGrid;

// "PM Schedule": the PMs that the site's PM schedule has due in a month and
// year, optionally of one work group, with their count and estimated hours;
// one PM work order generated for every listed PM without one, row by row
// and cancellable between rows; rows the user leaves out removed from the
// list first; the report of the PMs past due and the PM work order of a row
// previewed; and the schedule of the next 12 months recalculated.
//
// Each row is in one of two states, which colour it from the Equipment
// column on: listed without a work order (white, the rows a generation
// makes work orders for) or with one. A row takes its work order's number
// and state as soon as its work order is added, and the list is searched
// again whenever a generation ends, however it ends, so that no PM is ever
// offered twice. While a generation runs the commands that change the list
// are refused; closing the window asks it to stop, and the window closes
// once the row in progress is finished.
//
// The guarded commands check the permission of their own button
// ("frmPM.cmdGenerate"); the search that follows a generation or a sort
// checks "frmPM.cmdSearch", whichever control has the focus.
class frmPM : public ChildForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmPM");
    static inline const QString kCaption = QStringLiteral("PM Schedule");

    // The row states.
    static constexpr int kWithoutWorkOrder = 1;
    static constexpr int kWithWorkOrder = 2;

    frmPM();
    ~frmPM() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void Form_Activate() override;

    // ---- the commands, as their buttons run them ----
    void Search();        // under "frmPM.cmdSearch"
    void SortOrder();     // the sort chooser; searches again when asked
    void Generate();      // under "frmPM.cmdGenerate"
    void CancelPM();      // asks the running generation to stop
    void DeleteRows();    // removes the selected rows from the list
    void PrintPastDue();  // under "frmPM.cmdPrint"
    void View();          // under "frmPM.cmdView"
    void UpdatePastDue(); // under "frmPM.cmdUpdatePastDue"

    // The description of the work order made for a row.
    static QString WorkOrderDescription(const QString& equipmentId, const QString& equipmentDescription,
                                        const QString& instructionNo, const QString& dueDate, const QString& frequency,
                                        const QString& costCenterId, const QString& costCenterDescription);

    // Adds the work order made for a row; by default clsWorkRequest.Add,
    // system-generated, past the service-request settings, errors shown.
    std::function<bool(clsWorkRequest&)> addWorkOrder;
    // Shows a report in the report viewer (file, title, formula, whether
    // the viewer's permission is checked).
    std::function<void(const QString&, const QString&, const QString&, bool)> showReport;

    // ---- controls and state, for the tests ----
    DataGrid* vsfPMsDue() const { return vsfPMsDue_; }
    CodeCombo* cmbMonth() const { return cmbMonth_; }
    CodeCombo* cboYear() const { return cboYear_; }
    CodeCombo* cmbSelWorkGroup() const { return cmbSelWorkGroup_; }
    QCheckBox* chkShowAll() const { return chkShowAll_; }
    QLabel* lblPMCount() const { return lblPMCount_; }
    QLabel* lblEstTime() const { return lblEstTime_; }
    QPushButton* cmdSearch() const { return cmdSearch_; }
    QPushButton* cmdSortOrder() const { return cmdSortOrder_; }
    QPushButton* cmdDelete() const { return cmdDelete_; }
    QPushButton* cmdGenerate() const { return cmdGenerate_; }
    QPushButton* cmdPrint() const { return cmdPrint_; }
    QPushButton* cmdUpdatePastDue() const { return cmdUpdatePastDue_; }
    QPushButton* cmdView() const { return cmdView_; }
    QPushButton* cmdCancelPM() const { return cmdCancelPM_; }
    QPushButton* cboClearYear() const { return cboClearYear_; }
    QPushButton* cmdSelWorkGroupClear() const { return cmdSelWorkGroupClear_; }
    int pmCount() const { return pmCount_; }
    int rememberedRow() const { return rememberedRow_; }
    bool generating() const { return generating_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormatPMGrid();
    void FillMonthYearCombos();
    void MonthChosen();
    void UpdateGenerateButton();
    void LoadPMsDue();
    void SearchUnderItsPermission();
    void MarkRow();
    void ViewPMWorkOrder();
    void ShowPMWorkOrderReport(const QString& workReqNo);
    bool GenerateRow(int row);
    void SetGenerating(bool on);
    bool Allowed(const QPushButton* button) const;
    void ShowCount();

    DataGrid* vsfPMsDue_ = nullptr;
    CodeCombo* cmbMonth_ = nullptr;
    CodeCombo* cboYear_ = nullptr;
    CodeCombo* cmbSelWorkGroup_ = nullptr;
    QLabel* lblSelWorkGroup_ = nullptr;
    QCheckBox* chkShowAll_ = nullptr;
    QLabel* lblPMCount_ = nullptr;
    QLabel* lblEstTime_ = nullptr;
    QPushButton* cmdSearch_ = nullptr;
    QPushButton* cmdSortOrder_ = nullptr;
    QPushButton* cmdDelete_ = nullptr;
    QPushButton* cmdGenerate_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
    QPushButton* cmdUpdatePastDue_ = nullptr;
    QPushButton* cmdView_ = nullptr;
    QPushButton* cmdCancelPM_ = nullptr;
    QPushButton* cboClearYear_ = nullptr;
    QPushButton* cmdSelWorkGroupClear_ = nullptr;

    int pmCount_ = 0;
    int rememberedRow_ = -1;
    bool cancelRequested_ = false;
    bool closeRequested_ = false;
    bool generating_ = false;
};

} // namespace tandrel
