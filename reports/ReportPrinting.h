#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tandrel {

namespace report {
class ReportRenderer;
}

// The one place where the system meets the print system (CUPS, through Qt's
// print support): the queues it lists and the job of a laid-out report.
// Everything that prints or asks for printers goes through here, so that the
// rest of the records run without Qt's print support and its widgets.

// A print queue as the print system lists it: its name (the device) and its
// make and model (the driver).
struct PrintQueue {
    QString name;
    QString makeAndModel;
};

// The installed queues, in the order the print system gives them.
QList<PrintQueue> InstalledPrintQueues();
// The default queue; none when no default is set.
std::optional<PrintQueue> DefaultPrintQueue();

// Prints the laid-out pages on the queue (its name as listed, letter case
// aside), or on the default queue when the name is empty, as one job named
// docName. Throws report::ReportError when the queue is not installed, no
// default is set, or the print system refuses the job.
void PrintOnQueue(const report::ReportRenderer& laidOut, const QString& queue, const QString& docName, int copies);
// The same checks as PrintOnQueue makes before the job; the queue's name.
QString CheckPrintQueue(const QString& queue);

} // namespace tandrel
