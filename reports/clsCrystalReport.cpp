#include "clsCrystalReport.h"
#include "ReportPrinting.h"

#include "reports/engine/OdbcDataProvider.h"
#include "reports/engine/ReportRenderer.h"
#include "reports/engine/SelectionFormula.h"

#include "common/clsLog.h"
#include "common/Globals.h"
#include "common/TandrelError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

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
    for (const PrintQueue& queue : InstalledPrintQueues())
        names << queue.name;
    return names;
}

bool HasDefaultPrinter() { return DefaultPrintQueue().has_value(); }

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
        throw report::ReportError(QStringLiteral("%1 has no parameter field %2.").arg(template_.name).arg(field));
    parameters_.insert(field, value);
}

void OpenedReport::SelectPrinter(const QString& driver, const QString& device, const QString& port) {
    // The queue is all that CUPS needs; the driver and the port were the
    // caller's knowledge of it.
    Q_UNUSED(driver)
    Q_UNUSED(port)
    printer_ = device.trimmed();
}

namespace {

// The record selection as the main table's source reads it: a comparison on
// the main table, or on a column that another table of the report shares
// with it (the key they are linked by), compares the main source's column.
void onMainSource(report::Condition& c, const report::TemplateTable& main, const QStringList& mainColumns,
                  const report::ReportTemplate& t) {
    if (c.kind != report::Condition::Kind::Compare) {
        for (report::Condition& child : c.children)
            onMainSource(child, main, mainColumns, t);
        return;
    }
    const bool onMain = c.table.isEmpty() || c.table.compare(main.name, Qt::CaseInsensitive) == 0;
    if (!onMain && !mainColumns.contains(c.column.toLower()))
        throw report::ReportError(QStringLiteral("%1: the selection formula compares {%2.%3}, which the report's "
                                                 "main table %4 does not hold.")
                                      .arg(t.name, c.table, c.column, main.name));
    c.table = main.location.isEmpty() ? main.name : main.location;
}

} // namespace

std::unique_ptr<report::ReportRenderer> OpenedReport::Layout(report::DataProvider& provider) const {
    report::RenderRequest request;
    std::optional<report::Condition> where;
    const report::TemplateTable* main = template_.mainTable();
    if (main) {
        // The formula names the report's tables; their columns are those of
        // the sources they are read from.
        report::FormulaNames names;
        for (const report::TemplateTable& t : template_.tables)
            names.add(t.name, provider.columns(t.location.isEmpty() ? t.name : t.location));
        where = report::ParseSelectionFormula(recordFormula_, &names);
        if (where) {
            QStringList mainColumns;
            for (const QString& column : provider.columns(main->location.isEmpty() ? main->name : main->location))
                mainColumns << column.toLower();
            onMainSource(*where, *main, mainColumns, template_);
        }
    }
    // A report that reads no table has nothing to select: a caller's
    // formula does not apply to it.
    request.where = where ? &*where : nullptr;
    request.title = title_;
    for (int field = 1; field <= ParameterFieldCount(); ++field)
        request.parameters << parameters_.value(field);
    auto renderer = std::make_unique<report::ReportRenderer>(template_, provider);
    renderer->layout(request);
    return renderer;
}

void OpenedReport::CheckPrinter() const { CheckPrintQueue(printer_); }

void OpenedReport::PrintOut(report::DataProvider& provider, int copies) const {
    CheckPrintQueue(printer_);
    const std::unique_ptr<report::ReportRenderer> renderer = Layout(provider);
    PrintLaidOut(*renderer, copies);
}

void OpenedReport::PrintLaidOut(const report::ReportRenderer& laidOut, int copies) const {
    PrintOnQueue(laidOut, printer_, title_.isEmpty() ? QFileInfo(template_.name).completeBaseName() : title_, copies);
}

void OpenedReport::PrintOut() const {
    report::OdbcDataProvider provider(gMajorLocID);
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

namespace {

// The file, or the one of its folder whose name differs only in letter case
// (callers name "WORKREQUEST.RPT" for workrequest.rpt); empty when neither is
// there.
QString existingFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isFile())
        return path;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return {};
}

} // namespace

bool IsReportLayout(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4096);
    qsizetype at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < head.size() && QChar::isSpace(uchar(head.at(at))))
        ++at;
    return at < head.size() && head.at(at) == '<';
}

std::shared_ptr<OpenedReport> clsCrystalReport::open(const QString& source) {
    const QString file = existingFile(Filename);
    if (file.isEmpty())
        throw TandrelError(kErrReportFileMissing, source, QStringLiteral("File does not exist."));
    if (!IsReportLayout(file))
        throw TandrelError(kErrReportEngine, source, kReportLayoutNotInstalled);
    try {
        report_.reset();
        report_ = std::make_shared<OpenedReport>(report::ReportTemplate::fromFile(file));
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
        if (printer) {
            // A printer that is not installed fails the preparation, not the
            // print that follows.
            if (!printer->DeviceName.trimmed().isEmpty())
                CheckPrintQueue(printer->DeviceName.trimmed());
            r->SelectPrinter(printer->DriverName, printer->DeviceName, printer->Port);
        }
        // A report always shows a title: without the caller's, its own.
        if (!ReportTitle.isEmpty())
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
        text +=
            QStringLiteral("Group Selection Formula:") + kCrlf + kBullet + r->GroupSelectionFormula() + kCrlf + kCrlf;
    if (!r->RecordSelectionFormula().isEmpty())
        text +=
            QStringLiteral("Record Selection Formula:") + kCrlf + kBullet + r->RecordSelectionFormula() + kCrlf + kCrlf;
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
