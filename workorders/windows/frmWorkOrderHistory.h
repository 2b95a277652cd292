#pragma once

#include "common/widgets/modForms.h"

#include <functional>
#include <QDate>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tandrel {

class DataGrid;
class DateEdit;

// The Work Order Summary of one completed work order: by its number in the
// current site, or, for work recorded without a number, by its history id.
struct WorkOrderSummaryReport {
    QString reportKey;   // the settings row of type "Reports" that may name another file
    QString defaultFile; // the template without such a row
    QString formula;     // the record selection, each value one literal
    QString title;       // the preview's title
};
WorkOrderSummaryReport WorkOrderSummaryOf(const QString& workReqNo, const QString& workHistoryId, const QString& site);

// The start date the criteria open with: the same day two calendar months
// back, or the last day of that month when it is shorter.
QDate CompletedListStartDate(const QDate& today);

// "Completed Work Orders": the work history of the current site searched by
// date range, employee, cost centre, equipment and work order number; the
// summary of the selected row previewed or printed; the full history of the
// same search exported as a spreadsheet.
//
// Search, View and Print are guarded by the permission object of their own
// button ("frmWorkOrderHistory.cmdSearch"), whether the button is clicked,
// its function key is pressed, Enter is pressed in a criteria box or a row
// is double-clicked: moving the focus never changes what is checked.
class frmWorkOrderHistory : public ChildForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmWorkOrderHistory");
    static inline const QString kCaption = QStringLiteral("Completed Work Orders");

    frmWorkOrderHistory();
    ~frmWorkOrderHistory() override;

    void Form_Load() override;
    void Form_Activate() override;

    // ---- the commands, as their buttons run them ----
    void Search();
    void View();
    void Print();
    void Export();

    // ---- controls, for the window and its tests ----
    DateEdit* txtStartDate() const { return txtStartDate_; }
    DateEdit* txtEndDate() const { return txtEndDate_; }
    QLineEdit* txtEmployeeNo() const { return txtEmployeeNo_; }
    QLineEdit* txtWorkReqNo() const { return txtWorkReqNo_; }
    QLineEdit* txtEquipmentID() const { return txtEquipmentID_; }
    QLineEdit* txtCostCenter() const { return txtCostCenter_; }
    QPushButton* cmdSearch() const { return cmdSearch_; }
    QPushButton* cmdView() const { return cmdView_; }
    QPushButton* cmdPrint() const { return cmdPrint_; }
    QPushButton* cmdClose() const { return cmdClose_; }
    QPushButton* SSCommand1() const { return SSCommand1_; }
    DataGrid* flxHistory() const { return flxHistory_; }
    // The export's grid: never shown.
    DataGrid* flxHistory2() const { return flxHistory2_; }

    // Replaceable for tests: how a summary is shown (the report viewer by
    // default, opened under its own permission) and printed (the report
    // runner on the current printer by default; true when the job was handed
    // to the print system).
    std::function<void(const QString& file, const QString& title, const QString& formula)> showReport;
    std::function<bool(const QString& file, const QString& title, const QString& formula)> printReport;

    // The columns of the list.
    static constexpr int kColWorkReqNo = 0;
    static constexpr int kColHistoryId = 5;
    static constexpr int kColEventId = 6;

private:
    // The permission of the command's own button.
    bool Allowed(const QPushButton* button) const;
    // The date range refused when it runs backwards; the user is told.
    bool DatesInOrder();
    struct Criteria {
        QString startDate, endDate, employeeId, costCenterId, equipmentId, workReqNo;
    };
    Criteria ReadCriteria() const;
    void SetUpListGrid();
    void ClearExportGrid(const QString& format);
    void LoadFullHistory(const Criteria& criteria);
    void ShowWorkOrderSummary(bool print);

    QLabel* lblStartDate_;
    DateEdit* txtStartDate_;
    QLabel* lblEndDate_;
    DateEdit* txtEndDate_;
    QLabel* lblEmployeeNo_;
    QLineEdit* txtEmployeeNo_;
    QLabel* lblWorkReqNo_;
    QLineEdit* txtWorkReqNo_;
    QLabel* lblEquipmentID_;
    QLineEdit* txtEquipmentID_;
    QLabel* lblCostCenter_;
    QLineEdit* txtCostCenter_;
    QPushButton* cmdSearch_;
    QPushButton* cmdView_;
    QPushButton* cmdPrint_;
    QPushButton* cmdClose_;
    QPushButton* SSCommand1_;
    DataGrid* flxHistory_;
    DataGrid* flxHistory2_;
};

// Registers the completed work order list with the child-window manager.
void RegisterWorkOrderHistoryWindow();

} // namespace tandrel
