#include "clsCrystalReport.h"

#include "reports/engine/OdbcDataProvider.h"
#include "reports/engine/ReportRenderer.h"
#include "reports/engine/SelectionFormula.h"

#include "common/clsLog.h"
#include "common/TandrelError.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace tandrel {

std::unique_ptr<clsCrystalReport> gCrystalReport;

namespace {

const QString kCrlf = QStringLiteral("\r\n");
const QString kBullet = QStringLiteral("\t\u00B7 ");

QString tableNames(const report::ReportTemplate& t) {
    QStringList names;
    for (const report::TemplateTable& table : t.tables)
        names << table.name;
    return names.join(QStringLiteral(", "));
}

// The installed queue whose name is the one asked for, letter case aside.
QPrinterInfo findPrinter(const QString& name) {
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        if (info.printerName().compare(name, Qt::CaseInsensitive) == 0)
            return info;
    return {};
}

} // namespace

QString ReportFilePath(const QString& folder, const QString& fileName) {
    const QString name = fileName.trimmed();
    bool plain = !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1String("..")) &&
                 !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    for (const QChar c : name)
        plain = plain && c.unicode() >= 0x20;
    if (!plain)
        throw TandrelError(kErrReportEngine, QStringLiteral("ReportFilePath"),
                           QStringLiteral("\"%1\" is not the name of a report file.").arg(fileName));
    return QDir(folder).filePath(name);
}

QStringList InstalledPrinterNames() {
    QStringList names;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        names << info.printerName();
    return names;
}

bool HasDefaultPrinter() { return !QPrinterInfo::defaultPrinter().isNull(); }

// ---- the opened report ----

OpenedReport::OpenedReport(report::ReportTemplate tmpl)
    : template_(std::move(tmpl)), title_(template_.title), recordFormula_(template_.recordSelectionFormula) {}

QString OpenedReport::ParameterFieldName(int field) const {
    if (field < 1 || field > ParameterFieldCount())
        return {};
    return template_.parameters[size_t(field - 1)].name;
}

void OpenedReport::AddCurrentValue(int field, const QVariant& value) {
    if (field < 1 || field > ParameterFieldCount())
        throw report::ReportError(
            QStringLiteral("%1 has no parameter field %2.").arg(template_.name).arg(field));
    parameters_.insert(field, value);
}

void OpenedReport::SelectPrinter(const QString& driver, const QString& device, const QString& port) {
    // The queue is all that CUPS needs; the driver and the port were the
    // caller's knowledge of it.
    Q_UNUSED(driver)
    Q_UNUSED(port)
    printer_ = device.trimmed();
}

std::unique_ptr<report::ReportRenderer> OpenedReport::Layout(report::DataProvider& provider) const {
    QStringList tables;
    for (const report::TemplateTable& t : template_.tables)
        tables << t.name;
    const report::FormulaNames names = report::NamesOfTables(provider, tables);
    const std::optional<report::Condition> where = report::ParseSelectionFormula(recordFormula_, &names);
    report::RenderRequest request;
    request.where = where ? &*where : nullptr;
    request.title = title_;
    for (int field = 1; field <= ParameterFieldCount(); ++field)
        request.parameters << parameters_.value(field);
    auto renderer = std::make_unique<report::ReportRenderer>(template_, provider);
    renderer->layout(request);
    return renderer;
}

void OpenedReport::PrintOut(report::DataProvider& provider, int copies) const {
    QPrinterInfo target;
    if (!printer_.isEmpty()) {
        target = findPrinter(printer_);
        if (target.isNull())
            throw report::ReportError(QStringLiteral("The printer %1 is not installed.").arg(printer_));
    } else {
        target = QPrinterInfo::defaultPrinter();
        if (target.isNull())
            throw report::ReportError(QStringLiteral("No default printer is set."));
    }
    const std::unique_ptr<report::ReportRenderer> renderer = Layout(provider);
    QPrinter printer(target, QPrinter::HighResolution);
    printer.setDocName(title_.isEmpty() ? QFileInfo(template_.name).completeBaseName() : title_);
    printer.setCopyCount(std::max(1, copies));
    renderer->renderTo(printer);
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        throw report::ReportError(QStringLiteral("The report could not be printed on %1.").arg(target.printerName()));
}

void OpenedReport::PrintOut() const {
    report::OdbcDataProvider provider;
    PrintOut(provider);
}

void OpenedReport::ExportPdf(const QString& path, report::DataProvider& provider) const {
    const std::unique_ptr<report::ReportRenderer> renderer = Layout(provider);
    QPdfWriter writer(path);
    writer.setTitle(title_);
    writer.setCreator(QStringLiteral("Tandrel"));
    renderer->renderTo(writer);
}

// ---- the runner ----

std::shared_ptr<OpenedReport> clsCrystalReport::open(const QString& source) {
    if (!QFileInfo(Filename).isFile())
        throw TandrelError(kErrReportFileMissing, source, QStringLiteral("File does not exist."));
    try {
        report_.reset();
        report_ = std::make_shared<OpenedReport>(report::ReportTemplate::fromFile(Filename));
        return report_;
    } catch (const report::ReportError& e) {
        throw TandrelError(kErrReportEngine, source, e.text());
    }
}

bool clsCrystalReport::SetReportData(const Printer* printer) {
    const QString source = QStringLiteral("clsCrystalReport.SetReportData");
    const std::shared_ptr<OpenedReport> r = open(source);
    // The report reads its rows at each run, through the program's own
    // connection: no saved data, and no logon of its own (the engine never
    // holds a password).
    try {
        if (printer)
            r->SelectPrinter(printer->DriverName, printer->DeviceName, printer->Port);
        r->setReportTitle(ReportTitle);
        if (!SelectionFormula.isEmpty()) {
            // A formula that does not read is refused now, not at printing.
            report::ParseSelectionFormula(SelectionFormula);
            r->setRecordSelectionFormula(SelectionFormula);
        }
        if (r->ParameterFieldCount() > 0)
            for (auto it = SPParamFields.cbegin(); it != SPParamFields.cend(); ++it)
                r->AddCurrentValue(it.key(), it.value());
    } catch (const report::ReportError& e) {
        throw TandrelError(kErrReportEngine, source, e.text());
    }
    WriteLog(QStringLiteral("Report %1 (%2) prepared").arg(QFileInfo(Filename).fileName(), tableNames(r->Template())));
    return true;
}

QString clsCrystalReport::GetReportInfo() {
    const std::shared_ptr<OpenedReport> r = open(QStringLiteral("clsCrystalReport.GetReportInfo"));
    const report::ReportTemplate& t = r->Template();
    QString text;
    if (!r->ReportTitle().isEmpty())
        text += QStringLiteral("Title: ") + r->ReportTitle() + kCrlf + kCrlf;
    if (!r->ReportSubject().isEmpty())
        text += QStringLiteral("Subject: ") + r->ReportSubject() + kCrlf + kCrlf;
    if (!r->ReportComments().isEmpty())
        text += QStringLiteral("Comments: ") + r->ReportComments() + kCrlf + kCrlf;
    if (!t.tables.empty()) {
        text += QStringLiteral("Tables used by Report:") + QString::number(t.tables.size()) + kCrlf;
        for (const report::TemplateTable& table : t.tables)
            text += kBullet + table.name + kCrlf;
        text += kCrlf;
    }
    if (!r->GroupSelectionFormula().isEmpty())
        text += QStringLiteral("Group Selection Formula:") + kCrlf + kBullet + r->GroupSelectionFormula() + kCrlf + kCrlf;
    if (!r->RecordSelectionFormula().isEmpty())
        text += QStringLiteral("Record Selection Formula:") + kCrlf + kBullet + r->RecordSelectionFormula() + kCrlf +
                kCrlf;
    if (r->ParameterFieldCount() > 0) {
        text += QStringLiteral("Parameter fields:") + kCrlf;
        for (int field = 1; field <= r->ParameterFieldCount(); ++field)
            text += kBullet + r->ParameterFieldName(field) + kCrlf;
        text += kCrlf;
    }
    text += QStringLiteral("Data saved with report: ") +
            (r->HasSavedData() ? QStringLiteral("True") : QStringLiteral("False")) + kCrlf;
    return text;
}

} // namespace tandrel
