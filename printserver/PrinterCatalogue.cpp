/*
 * Joins two views of the print system: the queues with their make and model, and the device URIs
 * that lpstat prints, matched on the queue name. Callers go through one shared catalogue of two
 * replaceable functions. Nothing is kept here between calls, so each call of the default functions
 * asks again.
 */
#include "PrinterCatalogue.h"

#include "reports/ReportPrinting.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>

namespace tandrel::spool {

namespace {

// The device URI of each queue, as the print system's "lpstat -v" lists
// them ("device for Ward3Laser: ipp://10.0.0.7/ipp/print"); none when it
// does not answer.
QHash<QString, QString> deviceUris() {
    QHash<QString, QString> uris;
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-v")});
    // Blocks the caller for up to five seconds. A program that cannot start also ends here, with
    // no URIs.
    if (!lpstat.waitForFinished(5000))
        return uris;
    static const QRegularExpression line(QStringLiteral("^device for ([^:]+): (.*)$"));
    for (const QString& text : QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text.trimmed());
        if (m.hasMatch())
            uris.insert(m.captured(1), m.captured(2).trimmed());
    }
    return uris;
}

QList<InstalledPrinter> systemPrinters() {
    QList<InstalledPrinter> printers;
    const QList<PrintQueue> queues = InstalledPrintQueues();
    if (queues.isEmpty())
        return printers;
    const QHash<QString, QString> uris = deviceUris();
    // A queue that lpstat did not list stays in the result with an empty port.
    for (const PrintQueue& q : queues)
        printers.append({q.name, q.makeAndModel, uris.value(q.name)});
    return printers;
}

bool systemHasDefault() { return DefaultPrintQueue().has_value(); }

} // namespace

PrinterCatalogue& Printers() {
    // Handed out by reference, so an assignment to it reaches later callers.
    static PrinterCatalogue catalogue{systemPrinters, systemHasDefault};
    return catalogue;
}

void UseSystemPrinters() { Printers() = {systemPrinters, systemHasDefault}; }

} // namespace tandrel::spool
