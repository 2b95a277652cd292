// The bulk actions of the Open Work Orders screen, which the main window's
// popup menu starts on the rows selected in the list: close (the work
// activity of each), hide, un-hide, re-open (one row) and assign. Each
// rewrites and recolours the rows it changed in place; the list shows the
// whole truth again at its next fill.

#include "frmOpenWorkOrdersList.h"

#include "frmEmployeeAssign.h"
#include "workorders/clsWorkRequest.h"

#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modWindows.h"

#include <exception>
#include <optional>
#include <QCoreApplication>

namespace tandrel {

namespace {

// The list's key columns, after the numbering column 0.
constexpr int kColWorkReqNo = 1;
constexpr int kColStatus = 2;
constexpr int kColWorkgroup = 3;
constexpr int kColHidden = 4;
constexpr int kColAssignTo = 5;

const QString& kUnassign = frmEmployeeAssign::kUnassign;

void letEventsRun() { QCoreApplication::processEvents(); }

void inform(const QString& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kProgramTitle); }

void showError(const std::exception& e) { inform(ErrorText(e)); }

bool bypassQuestions() {
    return GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"));
}

// The texts of the close, hide and un-hide questions.
struct BulkTexts {
    const char* noneSelected;
    const char* title;
    const char* askMany;
    const char* refusedMany;
    const char* verb;    // in "Do you wish to <verb> work order n?"
    const char* refused; // in "Work Order n was NOT <refused>."
};

const BulkTexts kCloseTexts{"Please select a work order to close.",
                            "Close WorkOrder?",
                            "Do you wish to CLOSE the selected work orders?",
                            "The selected Work Orders were NOT closed.",
                            "CLOSE",
                            "closed"};
const BulkTexts kHideTexts{"Please select a work order to hide.",
                           "Hide Work Order?",
                           "Do you wish to HIDE the selected work orders?",
                           "The selected Work Orders were NOT hidden.",
                           "HIDE",
                           "hidden"};
const BulkTexts kUnHideTexts{"Please select a work order to un-hide.",
                             "Hide Work Order?",
                             "Do you wish to UN-HIDE the selected work orders?",
                             "The selected Work Orders were NOT un-hidden.",
                             "UN-HIDE",
                             "un-hidden"};

// The work order numbers of the rows selected, in the order the grid gives
// them; none when the list has no data row. The actions hold numbers, not
// row positions: a heading sort while a question or a write lets events run
// moves the rows, and each row is found again by its number.
QStringList selectedNumbersOf(DataGrid* grid, bool hasRows) {
    QStringList numbers;
    if (!hasRows)
        return numbers;
    for (int i = 0; i < grid->selectedRows(); ++i)
        numbers << grid->textMatrix(grid->selectedRow(i), kColWorkReqNo);
    return numbers;
}

// The row of a work order number now; none (below 1) when it has gone.
int rowOfNumber(DataGrid* grid, const QString& number) {
    return grid->findRow(number, grid->fixedRows(), kColWorkReqNo, false, true);
}

// Asks the action's question for the selection (unless the user bypasses
// it); on No tells what was not done. True to go on.
bool confirmBulk(const BulkTexts& t, const QStringList& numbers) {
    if (numbers.isEmpty()) {
        inform(QLatin1String(t.noneSelected));
        return false;
    }
    QString question = QLatin1String(t.askMany);
    QString refusal = QLatin1String(t.refusedMany);
    if (numbers.size() == 1) {
        const QString& number = numbers.first();
        question = QStringLiteral("Do you wish to %1 work order %2?").arg(QLatin1String(t.verb), number);
        refusal = QStringLiteral("Work Order %1 was NOT %2.").arg(number, QLatin1String(t.refused));
    }
    if (bypassQuestions())
        return true;
    if (MsgBox(question, MsgButtons::YesNo, MsgIcon::Question, QLatin1String(t.title), MsgResult::No) == MsgResult::Yes)
        return true;
    MsgBox(refusal);
    return false;
}

// The column whose heading is the text, without regard to case; the right-
// most when several are; none when no column is.
std::optional<int> headingColumn(DataGrid* grid, const QString& heading) {
    std::optional<int> found;
    for (int c = 0; c < grid->cols(); ++c)
        if (grid->textMatrix(0, c).compare(heading, Qt::CaseInsensitive) == 0)
            found = c;
    return found;
}

WorkOrderRowState assignmentState(const clsWorkRequest& record) {
    return record.AssignTo.isEmpty() ? kWoUnassigned : kWoAssigned;
}

} // namespace

void frmOpenWorkOrdersList::WriteListCells(const QString& number, const QList<std::pair<int, QString>>& cells,
                                           int state) {
    DataGrid* grid = flxList();
    const int row = rowOfNumber(grid, number);
    if (row < grid->fixedRows())
        return;
    for (const auto& [col, text] : cells)
        grid->setTextMatrix(row, col, text);
    grid->setRowState(row, state);
}

void frmOpenWorkOrdersList::CloseWorkOrder() {
    RunAsCommand([this] { CloseSelected(); });
}

void frmOpenWorkOrdersList::CloseSelected() {
    try {
        const QStringList numbers = selectedNumbersOf(flxList(), listHasRows());
        if (!confirmBulk(kCloseTexts, numbers))
            return;
        WaitCursor busy;
        letEventsRun();
        // The Work Activity screen reports what it cannot do; the list is not
        // told and keeps its rows.
        for (const QString& number : std::as_const(numbers))
            if (closeInWorkActivity)
                closeInWorkActivity(number);
        busy.release();
        letEventsRun();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmOpenWorkOrdersList::HideWorkOrders() {
    RunAsCommand([this] { SetHidden(true); });
}

void frmOpenWorkOrdersList::UnHideWorkOrders() {
    RunAsCommand([this] { SetHidden(false); });
}

void frmOpenWorkOrdersList::SetHidden(bool hide) {
    try {
        DataGrid* grid = flxList();
        const QStringList numbers = selectedNumbersOf(grid, listHasRows());
        if (!confirmBulk(hide ? kHideTexts : kUnHideTexts, numbers))
            return;
        WaitCursor working;
        letEventsRun();
        for (const QString& number : numbers) {
            const int row = rowOfNumber(grid, number);
            if (row < grid->fixedRows())
                continue;
            const bool hidden = grid->textMatrix(row, kColHidden) == QLatin1String("1");
            if (hidden == hide)
                continue;
            clsWorkRequest record;
            record.WorkReqNo = number;
            record.Hidden = 1;
            if (!record.Load(true))
                continue;
            record.Hidden = hide ? 1 : 0;
            // A refused save (another user's change, a lost connection) has
            // been shown by the record; its row stays as it was.
            if (!record.Save(true, true))
                continue;
            WriteListCells(
                number, {{kColHidden, hide ? QStringLiteral("1") : QStringLiteral("0")}, {kColStatus, record.Status}},
                hide ? kWoHidden : assignmentState(record));
        }
        working.release();
        letEventsRun();
        ListSelectionChanged(listHasSelection());
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmOpenWorkOrdersList::ReOpenWorkOrder() {
    RunAsCommand([this] { ReOpenSelected(); });
}

void frmOpenWorkOrdersList::ReOpenSelected() {
    try {
        const QStringList numbers = selectedNumbersOf(flxList(), listHasRows());
        if (numbers.isEmpty()) {
            inform(QStringLiteral("Please select a work order to reopen."));
            return;
        }
        if (numbers.size() > 1) {
            inform(QStringLiteral("Please select one work order at a time."));
            return;
        }
        const QString& number = numbers.first();
        WaitCursor busy;
        letEventsRun();
        clsWorkRequest record;
        if (record.ReOpenWorkOrder(number, true)) {
            WriteListCells(number, {{kColStatus, QStringLiteral("R")}}, kWoReopened);
            busy.release();
            inform(QStringLiteral("Work Order %1 has been successfully reopened.").arg(number));
        }
        busy.release();
        letEventsRun();
        ListSelectionChanged(listHasSelection());
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmOpenWorkOrdersList::AssignWorkOrders() {
    RunAsCommand([this] { AssignSelected(); });
}

void frmOpenWorkOrdersList::AssignSelected() {
    try {
        DataGrid* grid = flxList();
        const QStringList numbers = selectedNumbersOf(grid, listHasRows());
        if (numbers.isEmpty()) {
            inform(QStringLiteral("Please select a work order to assign."));
            return;
        }
        // The first selected row's work group, before any event can move it.
        const QString workGroup = grid->textMatrix(grid->selectedRow(0), kColWorkgroup);
        bool showErrors = true;
        if (numbers.size() > 1) {
            if (MsgBox(QStringLiteral("Employee list will be filtered by the workgroup of first work order selected."),
                       MsgButtons::OkCancel, MsgIcon::Information, kProgramFileTitle) == MsgResult::Cancel)
                return;
            showErrors = false;
        }
        EmployeeChoice choice;
        if (chooseEmployee) {
            choice = chooseEmployee(workGroup);
        } else {
            // The dialog lives until the choice is read.
            frmEmployeeAssign assign(this);
            assign.Display(workGroup);
            choice = {assign.EmployeeID(), assign.EmployeeName()};
        }
        WaitCursor busy;
        letEventsRun();
        if (choice.id.isEmpty())
            return;
        const std::optional<int> assignCol = headingColumn(grid, QStringLiteral("Assign To"));
        const std::optional<int> groupCol = headingColumn(grid, QStringLiteral("Work Group ID"));
        QStringList failed;
        for (const QString& number : numbers) {
            clsWorkRequest record;
            record.WorkReqNo = number;
            record.Hidden = 1;
            if (!record.Load(true))
                continue;
            if (record.AssignTo != choice.id) {
                if (choice.id == kUnassign) {
                    record.AssignTo.clear();
                    // A PM work order belongs to its work group whoever does it.
                    if (!record.PM)
                        record.workgroupid.clear();
                } else {
                    record.AssignTo = choice.id;
                }
                if (!record.Assign(showErrors)) {
                    if (!showErrors)
                        failed << record.WorkReqNo;
                    continue;
                }
            }
            QList<std::pair<int, QString>> cells{{kColAssignTo, choice.name}, {kColWorkgroup, record.workgroupid}};
            if (assignCol)
                cells.append({*assignCol, choice.name});
            if (groupCol)
                cells.append({*groupCol, record.workgroupid});
            WriteListCells(number, cells, assignmentState(record));
        }
        busy.release();
        letEventsRun();
        ListSelectionChanged(listHasSelection());
        // The errors of an assignment of several rows are not shown one by
        // one; the clerk learns which work orders kept their assignment.
        if (!failed.isEmpty())
            inform(
                QStringLiteral("These work orders could not be assigned: %1.").arg(failed.join(QStringLiteral(", "))));
    } catch (const std::exception& e) {
        showError(e);
    }
}

} // namespace tandrel
