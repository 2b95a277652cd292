// Printing from the Open Work Orders screen: the form of each selected work
// order (the summary once it is closed, the PM form, the warranty form or
// the work order form), the list report of the work orders the list shows,
// a completed work order's summary and the reports linked to the screen.
// Each report's template is brought up to date from the catalogue first.

#include "frmOpenWorkOrdersList.h"

#include "workorders/clsWorkRequest.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modWindows.h"
#include "reports/clsCrystalReport.h"
#include "reports/engine/SelectionFormula.h"
#include "reports/modReports.h"
#include "reports/windows/frmReportView.h"

#include <exception>

namespace tandrel {

namespace {

const QString kViewerName = QStringLiteral("frmReportView");

// The key column of the list: the work order number.
constexpr int kColWorkReqNo = 1;

void showInformation(const std::exception& e) {
    MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
}

} // namespace

const WorkOrderReport& WorkOrderReportOf(WorkOrderReportKind kind) {
    // Report name (the settings row of type "Reports" that may name another
    // file), the file used when there is no such row, and the title.
    static const WorkOrderReport kReports[] = {
        {QStringLiteral("Work Order Summary"), QStringLiteral("Work Order Summary.rpt"),
         QStringLiteral("Work Order Summary")},
        {QStringLiteral("Work Order PM"), QStringLiteral("pmworkorder2.rpt"), QStringLiteral("PM Work Order Report")},
        {QStringLiteral("Work Order Warranty"), QStringLiteral("warrantywo.rpt"), QStringLiteral("Work Order")},
        {QStringLiteral("Work Order"), QStringLiteral("workrequest.rpt"), QStringLiteral("Work Order")},
        {QStringLiteral("Work Order List"), QStringLiteral("openworkrequests.rpt"),
         QStringLiteral("Open Work Orders Report")},
        {QStringLiteral("Work Order Summary"), QStringLiteral("Work Order Summary.rpt"),
         QStringLiteral("Work Order Summary  {%1} Report")},
    };
    return kReports[int(kind)];
}

QString WorkOrderReportFormula(WorkOrderReportKind kind, const QString& workReqNo, const QString& site) {
    const QString n = report::FormulaLiteral(workReqNo);
    const QString loc = report::FormulaLiteral(site);
    // Work order numbers are counted per location: every form names the
    // location too, or a user of several locations would print another
    // location's work order of the same number with this one.
    switch (kind) {
    case WorkOrderReportKind::Summary:
    case WorkOrderReportKind::HistorySummary:
        return QStringLiteral("{vWorkHistory.workreqno} = %1 and {vWorkHistory.majorlocid} = %2").arg(n, loc);
    case WorkOrderReportKind::PmForm:
        return QStringLiteral("{workrequest.workreqno} = %1 and {workrequest.majorlocid} = %2").arg(n, loc);
    case WorkOrderReportKind::WarrantyForm:
    case WorkOrderReportKind::WorkOrderForm:
        return QStringLiteral("{vWorkRequest.workreqno} = %1 and {vWorkRequest.majorlocid} = %2").arg(n, loc);
    case WorkOrderReportKind::OpenList:
        return QStringLiteral("{vWorkRequest.majorlocid}=%1").arg(loc);
    }
    return {};
}

QString OpenListReportFormula(const QString& site, const QStringList& workReqNos) {
    const QString onSite = WorkOrderReportFormula(WorkOrderReportKind::OpenList, {}, site);
    QStringList numbers;
    for (const QString& number : workReqNos)
        numbers << QStringLiteral("{vWorkRequest.workreqno} = %1").arg(report::FormulaLiteral(number));
    // An empty list prints an empty report: no work order is at the site
    // and elsewhere at once.
    if (numbers.isEmpty())
        return QStringLiteral("%1 and {vWorkRequest.majorlocid} <> %2").arg(onSite, report::FormulaLiteral(site));
    return QStringLiteral("%1 and (%2)").arg(onSite, numbers.join(QStringLiteral(" or ")));
}

WorkOrderReportKind WorkOrderFormOf(const clsWorkRequest& record) {
    if (record.Status == QLatin1String("C"))
        return WorkOrderReportKind::Summary;
    if (record.PM)
        return WorkOrderReportKind::PmForm;
    if (record.WorkType.toUpper() == QLatin1String("WARR"))
        return WorkOrderReportKind::WarrantyForm;
    return WorkOrderReportKind::WorkOrderForm;
}

void ShowReportInViewer(const QString& file, const QString& title, const QString& formula, bool checkPermission) {
    ChildForm* window = ChildFormInstance(kViewerName);
    const bool open = checkPermission ? OpenChildForm(window, kViewerName) : ShowChildForm(window);
    if (!open)
        return;
    if (auto* viewer = qobject_cast<frmReportView*>(window))
        viewer->Display(file, title, formula);
}

QString frmOpenWorkOrdersList::ReportFile(WorkOrderReportKind kind) const {
    const WorkOrderReport& report = WorkOrderReportOf(kind);
    return gFacade ? gFacade->getReportName(report.name, report.defaultFile) : report.defaultFile;
}

bool frmOpenWorkOrdersList::RunWorkOrderReport(WorkOrderReportKind kind, const QString& workReqNo, bool preview,
                                               QString driver, QString name, QString port) {
    try {
        const QString file = ReportFile(kind);
        const QString formula = WorkOrderReportFormula(kind, workReqNo, gMajorLocID);
        const QString title = WorkOrderReportOf(kind).title;
        if (!SyncReportFile(file, gReportsFolder))
            return false;
        if (preview) {
            showReport(file, title, formula, false);
            return false;
        }
        bool useCurrentPrinter = false;
        return RunCrystalReport(file, title, formula, std::nullopt, useCurrentPrinter, driver, name, port);
    } catch (const std::exception& e) {
        showInformation(e);
        return false;
    }
}

bool frmOpenWorkOrdersList::PrintWorkOrderSummary(const clsWorkRequest& record, bool preview, const QString& driver,
                                                  const QString& name, const QString& port) {
    return RunWorkOrderReport(WorkOrderReportKind::Summary, record.WorkReqNo, preview, driver, name, port);
}

bool frmOpenWorkOrdersList::PrintPMWorkOrder(const QString& workReqNo, bool preview, const QString& driver,
                                             const QString& name, const QString& port) {
    return RunWorkOrderReport(WorkOrderReportKind::PmForm, workReqNo, preview, driver, name, port);
}

bool frmOpenWorkOrdersList::PrintWorkOrderForm(const clsWorkRequest& record, bool preview, const QString& driver,
                                               const QString& name, const QString& port) {
    const WorkOrderReportKind kind = record.WorkType.toUpper() == QLatin1String("WARR")
                                         ? WorkOrderReportKind::WarrantyForm
                                         : WorkOrderReportKind::WorkOrderForm;
    return RunWorkOrderReport(kind, record.WorkReqNo, preview, driver, name, port);
}

void frmOpenWorkOrdersList::MarkPrinted(clsWorkRequest& record) {
    record.Printed = 1;
    if (record.Save(true, false))
        return;
    // Changed by someone else while it printed: the flag goes on the work
    // order as it now stands, or the print server prints it a second time.
    clsWorkRequest fresh;
    fresh.WorkReqNo = record.WorkReqNo;
    fresh.Hidden = 1;
    if (!fresh.Load(false) || fresh.Printed != 0)
        return;
    fresh.Printed = 1;
    if (!fresh.Save(true, false))
        MsgBox(QStringLiteral("Work Order %1 was printed but could not be marked printed: the print server will "
                              "print it again.")
                   .arg(record.WorkReqNo),
               MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
}

void frmOpenWorkOrdersList::PrintSelectedWorkOrders(bool preview) {
    try {
        DataGrid* grid = flxList();
        const int count = listHasRows() ? grid->selectedRows() : 0;
        if (count == 0) {
            MsgBox(QStringLiteral("Please select one or more work orders to print"), MsgButtons::Ok,
                   MsgIcon::Information, QStringLiteral("Print Work Orders"));
            return;
        }
        // The numbers first: a report's message box lets the list change
        // under the loop.
        QStringList numbers;
        for (int i = 0; i < count; ++i)
            numbers << grid->textMatrix(grid->selectedRow(i), kColWorkReqNo);
        // Without a printer every job would fail with the same message: it
        // is said once.
        if (!preview && !HasDefaultPrinter()) {
            MsgBox(QStringLiteral("No default printer is set."), MsgButtons::Ok, MsgIcon::Information,
                   kProgramFileTitle);
            return;
        }
        for (const QString& number : std::as_const(numbers)) {
            // A hidden work order the list shows prints as any other.
            clsWorkRequest record;
            record.WorkReqNo = number;
            record.Hidden = 1;
            if (!record.Load(true))
                continue;
            bool printed = false;
            switch (WorkOrderFormOf(record)) {
            case WorkOrderReportKind::Summary:
                printed = PrintWorkOrderSummary(record, preview, {}, {}, {});
                break;
            case WorkOrderReportKind::PmForm:
                printed = PrintPMWorkOrder(record.WorkReqNo, preview, {}, {}, {});
                break;
            default:
                printed = PrintWorkOrderForm(record, preview, {}, {}, {});
                break;
            }
            // A work order counts as printed once its job is with the print
            // system; a preview or a print that failed leaves it to the
            // print server.
            if (printed && record.Printed == 0)
                MarkPrinted(record);
        }
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e));
    }
}

void frmOpenWorkOrdersList::ShowOpenWorkOrdersReport() {
    try {
        const QString file = ReportFile(WorkOrderReportKind::OpenList);
        if (!SyncReportFile(file, gReportsFolder))
            return;
        QStringList numbers;
        if (listHasRows()) {
            const DataGrid* grid = flxList();
            for (int row = grid->fixedRows(); row < grid->rows(); ++row)
                numbers << grid->textMatrix(row, kColWorkReqNo);
        }
        showReport(file, WorkOrderReportOf(WorkOrderReportKind::OpenList).title,
                   OpenListReportFormula(gMajorLocID, numbers), true);
    } catch (const std::exception& e) {
        showInformation(e);
    }
}

void frmOpenWorkOrdersList::ShowWorkOrderHistorySummary() {
    try {
        // The box holds a work order number as the user typed it; it reaches
        // the report as one value, whatever it holds.
        const QString number = txtWorkOrderNo2_->text();
        if (number.isEmpty())
            return;
        const QString file = ReportFile(WorkOrderReportKind::HistorySummary);
        const QString formula = WorkOrderReportFormula(WorkOrderReportKind::HistorySummary, number, gMajorLocID);
        if (!SyncReportFile(file, gReportsFolder))
            return;
        showReport(file, WorkOrderReportOf(WorkOrderReportKind::HistorySummary).title.arg(number), formula, true);
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e));
    }
}

} // namespace tandrel
