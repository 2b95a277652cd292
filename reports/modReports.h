#pragma once

#include <optional>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>

namespace tandrel {

// The local copies of the stored report templates and printing without a
// preview. A screen that previews or prints a report first makes its local
// copy current with SyncReportFile(file name, gReportsFolder) and goes on
// only when that returns true.

// Makes the file of that name in the folder the stored template of the
// catalogue row of that name: a copy whose date and length are those stored
// is kept, any other copy is replaced and given the stored date. Rows that
// keep their template as text are converted to bytes on the way. Problems
// are shown to the user; true when the copy is current on return.
bool SyncReportFile(QString fileName, const QString& folder);

// True when the copy of a report in the folder holds a layout of this
// program; otherwise says "The layout of this report is not installed." and
// is false, so that no empty preview opens.
bool ReportLayoutInstalled(const QString& fileName, const QString& folder);

// Gives a file the date and time (in the form "03/15/2004 02:05:09 PM") as
// its last-modified time; false, and the file untouched, for a text that is
// not such a date.
bool SetFileDateTime(const QString& path, const QString& dateTime);
// Sets only the file's last-modified time (local time, whole seconds);
// non-zero on success.
int SetFileTimeApi(const QString& path, const QDateTime& dateTime);
// A file's length in bytes; 0 when it cannot be read.
qint32 GetFileLength(const QString& path);
// A file's last-modified local date and time as "03/15/2004 02:05:09 PM";
// empty when the file cannot be read.
QString GetFileDateTime(const QString& path);

// The one form in which template file times travel between the program and
// the catalogue, whatever the user's locale: month, day, four-digit year,
// the 12-hour time with seconds and AM or PM.
QString EditDateText(const QDateTime& dateTime);
// The local date and time of such a text (one-digit months, days and hours
// are read too); none for anything else.
std::optional<QDateTime> EditDateValue(const QString& text);

// Prints a report of the user's reports folder without showing it, through
// the program's report runner: on the current printer (useCurrentPrinter
// true), or on the printer named by device (driver and port as the caller
// knows them). With useCurrentPrinter and the program INI file's "Printer
// Configuration"/"Find Active Printer" set to "1", the current printer is
// read into the three texts first. Errors are shown; nothing is printed then.
// True when the job was handed to the print system.
bool RunCrystalReport(const QString& reportName, const QString& title, const std::optional<QString>& selectionFormula,
                      const std::optional<QMap<int, QVariant>>& parameterFields, bool& useCurrentPrinter,
                      QString& driverName, QString& deviceName, QString& port);

// The user's default printer (CUPS): its queue name, its make and model as
// the driver, and the queue again as the port, since CUPS prints by queue.
// False, and the texts left as they were, when no default printer is set.
bool ReadDefaultPrinter(QString& deviceName, QString& driverName, QString& port);

} // namespace tandrel
