#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace tandrel {

class DataGrid;

// "Assign Employee": the employee to whom the Open Work Orders list assigns
// the selected work orders, picked from the active employees of one work
// group at the current site, or the choice to take the assignment away.
//
//     frmEmployeeAssign assign(this);
//     assign.Display(workGroupId);      // returns once the dialog has closed
//     if (!assign.EmployeeID().isEmpty())
//         ... assign to assign.EmployeeID(), show assign.EmployeeName()
//
// EmployeeID() is the chosen employee's id, kUnassign after Un-Assign, and
// empty after Cancel, Escape or the close box. An employee who can no longer
// be read at the site is not chosen: the dialog stays open, after a load
// error or, when the employee has gone since the list was filled, a notice
// and a list read afresh.
class frmEmployeeAssign : public QDialog {
    Q_OBJECT
public:
    explicit frmEmployeeAssign(QWidget* parent = nullptr);

    // Fills the list with the work group's active employees, names the work
    // group in the caption and shows the dialog modally. Both texts start
    // empty. A list that cannot be read throws, for the caller's trap.
    void Display(const QString& workGroupId);

    const QString& EmployeeID() const { return employeeId_; }
    const QString& EmployeeName() const { return employeeName_; }

    static inline const QString kUnassign = QStringLiteral("UNASSIGN");
    static inline const QString kCaption = QStringLiteral("Assign Employee");

    DataGrid* vsfEmployee() const { return vsfEmployee_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QPushButton* cmdUnAssign() const { return cmdUnAssign_; }

    // Escape and the close box count as Cancel.
    void reject() override;

private:
    void Form_Load();
    void FillEmployeeGrid(const QString& workGroupId);
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdUnAssign_Click();

    DataGrid* vsfEmployee_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QPushButton* cmdUnAssign_;

    QString employeeId_;
    QString employeeName_;
    QString workGroupId_;
};

} // namespace tandrel
