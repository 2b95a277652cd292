#pragma once

#include "reports/engine/ReportData.h"
#include "reports/engine/ReportTemplate.h"

#include <memory>
#include <QMap>
#include <QString>
#include <QVariant>

class QPagedPaintDevice;

namespace tandrel {

namespace report {
class ReportRenderer;
}

// "File does not exist.": the report file named is not there.
constexpr long kErrReportFileMissing = -2147220992; // the application errors' base + 512
// Any other failure of the engine: a template or formula that does not
// read, a parameter field the report does not have.
constexpr long kErrReportEngine = -2147220991;

// A report as the runner opened it: its template with the title, the record
// selection, the parameter values and the printer given to it. A preview
// window keeps the one it was handed; later runs open new ones.
class OpenedReport {
public:
    explicit OpenedReport(report::ReportTemplate tmpl);

    const report::ReportTemplate& Template() const { return template_; }
    QString ReportTitle() const { return title_; }
    void setReportTitle(const QString& title) { title_ = title; }
    QString ReportSubject() const { return template_.subject; }
    QString ReportComments() const { return template_.comments; }
    QString RecordSelectionFormula() const { return recordFormula_; }
    void setRecordSelectionFormula(const QString& formula) { recordFormula_ = formula; }
    QString GroupSelectionFormula() const { return template_.groupSelectionFormula; }
    bool HasSavedData() const { return template_.hasSavedData; }

    // Parameter fields, numbered from 1 as the runner's array is.
    int ParameterFieldCount() const { return int(template_.parameters.size()); }
    QString ParameterFieldName(int field) const;
    // Throws ReportError for a field the report does not have.
    void AddCurrentValue(int field, const QVariant& value);

    // The printer the report prints on: a queue name (any letter case; the
    // driver and the port are only what the caller knew of it). Empty: the
    // default printer.
    void SelectPrinter(const QString& driver, const QString& device, const QString& port);
    QString PrinterName() const { return printer_; }

    // Reads the record selection (checked against the report's tables and
    // the provider's columns), fetches the rows and paginates.
    std::unique_ptr<report::ReportRenderer> Layout(report::DataProvider& provider) const;
    // Prints every page on the chosen printer, or the default one, with no
    // dialog: throws ReportError when that printer is not installed or the
    // job cannot be started.
    void PrintOut(report::DataProvider& provider, int copies = 1) const;
    // The two halves of a print, for a caller that must know when the job
    // itself begins: the printer's check (throws as PrintOut does), and the
    // print of a report laid out already.
    void CheckPrinter() const;
    void PrintLaidOut(const report::ReportRenderer& laidOut, int copies = 1) const;
    // PrintOut with the rows of the site the program works at.
    void PrintOut() const;
    // Writes the report as a PDF file.
    void ExportPdf(const QString& path, report::DataProvider& provider) const;

private:
    report::ReportTemplate template_;
    QString title_;
    QString recordFormula_;
    QMap<int, QVariant> parameters_;
    QString printer_;
};

// The program's report runner: one instance, made when the start-up windows
// open and again at each logon. A caller sets the four fields, then
// SetReportData, then hands Report to the preview or prints it;
// GetReportInfo needs only Filename.
class clsCrystalReport {
public:
    // The printer a caller names: a device (queue) name, with the driver
    // and port it knew.
    struct Printer {
        QString DeviceName;
        QString DriverName;
        QString Port;
    };

    QString Filename;
    QString ReportTitle;
    // Empty: the report's own saved formula.
    QString SelectionFormula;
    // Parameter values by the report's field number, from 1; empty for none.
    QMap<int, QVariant> SPParamFields;

    std::shared_ptr<OpenedReport> Report() const { return report_; }

    // Opens Filename and prepares it; throws TandrelError (the file missing:
    // kErrReportFileMissing "File does not exist.", source
    // "clsCrystalReport.SetReportData"; a file that is no template:
    // kReportLayoutNotInstalled; any other failure with the engine's text).
    // An empty ReportTitle leaves the report's own title. True on success.
    bool SetReportData(const Printer* printer = nullptr);
    // Opens Filename and describes it for the report catalogue.
    QString GetReportInfo();

private:
    std::shared_ptr<OpenedReport> open(const QString& source);

    std::shared_ptr<OpenedReport> report_;
};

// What a report file that holds no template of this program says when it is
// run: the catalogue's stand-in for a layout still to be written, or the
// file of another report engine.
inline const QString kReportLayoutNotInstalled = QStringLiteral("The layout of this report is not installed.");
// True when the file begins as a template does (XML, after a byte order mark
// and blanks); a template that then does not read is refused with its line.
bool IsReportLayout(const QString& path);

// The program's one runner (null until the start-up windows make it).
extern std::unique_ptr<clsCrystalReport> gCrystalReport;

// The full path of a report file of the catalogue or of the settings table
// in a folder: the name must be a bare file name (no folder separator, no
// "..", no control character), since the file is written and deleted there.
// Throws TandrelError (kErrReportEngine) naming the refused name.
QString ReportFilePath(const QString& folder, const QString& fileName);

// The installed printers' queue names, in the order CUPS gives them, and
// whether a default printer is set.
QStringList InstalledPrinterNames();
bool HasDefaultPrinter();

} // namespace tandrel
