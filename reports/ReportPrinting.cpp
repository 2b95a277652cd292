/*
 * Lists the print queues and prints laid-out reports on them through Qt's print support. The check
 * and the print resolve the queue name by the same lookup, so they refuse it with the same errors.
 * Nothing is kept between calls, so a queue that passed the check can still be gone when the job
 * starts.
 */
#include "ReportPrinting.h"

#include "reports/engine/ReportRenderer.h"
#include "reports/engine/ReportTemplate.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace tandrel {

namespace {

// The installed queue whose name is the one asked for, letter case aside;
// the default one for an empty name. Throws when it is not there.
QPrinterInfo target(const QString& queue) {
    if (!queue.isEmpty()) {
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            if (info.printerName().compare(queue, Qt::CaseInsensitive) == 0)
                return info;
        // A named queue that is missing does not fall back to the default one.
        throw report::ReportError(QStringLiteral("The printer %1 is not installed.").arg(queue));
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw report::ReportError(QStringLiteral("No default printer is set."));
    return info;
}

} // namespace

QList<PrintQueue> InstalledPrintQueues() {
    QList<PrintQueue> queues;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        queues.append({info.printerName(), info.makeAndModel()});
    return queues;
}

std::optional<PrintQueue> DefaultPrintQueue() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return std::nullopt;
    return PrintQueue{info.printerName(), info.makeAndModel()};
}

QString CheckPrintQueue(const QString& queue) { return target(queue).printerName(); }

void PrintOnQueue(const report::ReportRenderer& laidOut, const QString& queue, const QString& docName, int copies) {
    const QPrinterInfo info = target(queue);
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(docName);
    // Zero or a negative count still prints one copy.
    printer.setCopyCount(std::max(1, copies));
    laidOut.renderTo(printer);
    // Qt reports a failed job through the printer's state, not by throwing, so the state is read
    // once the pages are drawn.
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        throw report::ReportError(QStringLiteral("The report could not be printed on %1.").arg(info.printerName()));
}

} // namespace tandrel
