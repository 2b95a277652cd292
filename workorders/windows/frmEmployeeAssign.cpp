#include "frmEmployeeAssign.h"

#include "common/clsTandrel.h"
#include "common/PromptService.h"
#include "common/TextCollection.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/ImageLists.h"
#include "reference/clsEmployee.h"

#include <memory>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kGridFormat = QStringLiteral("<Employee No.   |<Last Name          |<First Name");

} // namespace

frmEmployeeAssign::frmEmployeeAssign(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEmployeeAssign"));
    setWindowTitle(kCaption);
    setModal(true);

    vsfEmployee_ = new DataGrid(this);
    vsfEmployee_->setObjectName(QStringLiteral("vsfEmployee"));
    vsfEmployee_->setSelectionMode(DataGrid::SelectionMode::ByRow);

    cmdOK_ = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdUnAssign_ = new QPushButton(QStringLiteral("&Un-Assign"), this);
    cmdUnAssign_->setObjectName(QStringLiteral("cmdUnAssign"));
    for (QPushButton* button : {cmdCancel_, cmdUnAssign_})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdUnAssign_);
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vsfEmployee_, 1);
    layout->addLayout(buttons);
    resize(460, 320);

    connect(cmdOK_, &QPushButton::clicked, this, &frmEmployeeAssign::cmdOK_Click);
    connect(vsfEmployee_, &DataGrid::dblClick, this, &frmEmployeeAssign::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmEmployeeAssign::cmdCancel_Click);
    connect(cmdUnAssign_, &QPushButton::clicked, this, &frmEmployeeAssign::cmdUnAssign_Click);

    Form_Load();
}

void frmEmployeeAssign::Form_Load() { setWindowIcon(ImageList1().icon(QStringLiteral("employee"))); }

void frmEmployeeAssign::Display(const QString& workGroupId) {
    employeeId_.clear();
    employeeName_.clear();
    workGroupId_ = workGroupId;
    FillEmployeeGrid(workGroupId);
    // The caption names the work group once, however often the dialog is shown.
    setWindowTitle(kCaption + QStringLiteral(" [") + workGroupId + QLatin1Char(']'));
    exec();
}

void frmEmployeeAssign::FillEmployeeGrid(const QString& workGroupId) {
    vsfEmployee_->setCols(0);
    vsfEmployee_->setRows(0);
    vsfEmployee_->setFixedRows(1);
    vsfEmployee_->setFixedCols(0);
    vsfEmployee_->setFormatString(kGridFormat);
    vsfEmployee_->setRows(1);
    const TextCollection employees =
        gFacade->getEmployeeList(QStringLiteral("%"), QStringLiteral("%"), workGroupId, QStringLiteral("Y"), true);
    vsfEmployee_->addItems(employees);
}

void frmEmployeeAssign::cmdOK_Click() {
    if (vsfEmployee_->selectedRows() == 0) {
        MsgBox(QStringLiteral("Select an Employee"), MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
        return;
    }
    const QString id = vsfEmployee_->textMatrix(vsfEmployee_->selectedRow(0), 0);
    const std::unique_ptr<clsEmployee> employee = gFacade->getEmployee();
    employee->EmployeeID = id;
    // The load's own errors have been shown.
    if (!employee->Load(true))
        return;
    // A load that ran without a row means the employee has left the site
    // since the list was read: there is nobody to assign, and the list says
    // who is there now.
    if (!employee->found()) {
        MsgBox(QStringLiteral("Employee %1 is no longer on file at this location.").arg(id), MsgButtons::Ok,
               MsgIcon::Information, kProgramFileTitle);
        FillEmployeeGrid(workGroupId_);
        return;
    }
    employeeId_ = id;
    employeeName_ = employee->LastName + QLatin1Char(' ') + employee->FirstName;
    done(QDialog::Accepted);
}

void frmEmployeeAssign::cmdCancel_Click() { reject(); }

void frmEmployeeAssign::reject() {
    employeeId_.clear();
    employeeName_.clear();
    QDialog::reject();
}

void frmEmployeeAssign::cmdUnAssign_Click() {
    const MsgResult answer =
        MsgBox(QStringLiteral("The work order specifed will be flagged as unassigned.  Do you wish to continue?"),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Un-Assign Work Order"), MsgResult::No);
    if (answer != MsgResult::Yes)
        return;
    employeeName_.clear();
    employeeId_ = kUnassign;
    done(QDialog::Accepted);
    QApplication::processEvents();
}

} // namespace tandrel
