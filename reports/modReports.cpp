#include "modReports.h"

#include "clsCrystalReport.h"
#include "clsReport.h"
#include "ReportPrinting.h"

#include "common/ByteFileHelper.h"
#include "common/clsLog.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"

#include <exception>
#include <limits>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>

namespace tandrel {

namespace {

// Boxes of unexpected errors carry the program's file name.

// The file error of Visual Basic: a file that cannot be deleted.
constexpr long kErrPathFileAccess = 75;

// The hourglass for the length of a procedure, restored on every way out. A
// program without a GUI application shows none.
class BusyCursor {
public:
    BusyCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (on_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor() { release(); }
    void release() {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
        on_ = false;
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool on_;
};

bool isLegacy(const clsReport& record) { return record.Buffer().size() <= kLegacyTemplateBytes; }

// Stores a text template, just written to its copy, as the row's bytes: the
// copy's bytes, date and length, as the transfer would read them from the
// user's own reports folder. The copy may stand in another folder (a folder
// the user saves templates to), so the bytes are taken from the copy itself.
bool convertTextTemplate(clsReport& record, const QString& path) {
    ByteFileHelper files;
    QByteArray bytes;
    if (!files.ReadFileToBytes(path, bytes)) {
        WriteLog(QStringLiteral("SyncReportFile: ") + files.ErrorText());
        return false;
    }
    record.setBuffer(bytes);
    record.Size = GetFileLength(path);
    record.EditDate = GetFileDateTime(path);
    record.IsTransferFileToImage = false;
    return record.Transfer_Report();
}

// Writes the stored bytes as the copy and gives it the stored date.
bool writeCopy(const clsReport& record, const QString& path) {
    ByteFileHelper files;
    if (!files.BytesToFile(path, record.Buffer())) {
        MsgBox(files.ErrorText(), MsgButtons::Ok, MsgIcon::Information);
        return false;
    }
    // A date that cannot be set is not reported: the next call finds the
    // dates different and writes the copy again.
    SetFileDateTime(path, record.EditDate);
    return true;
}

bool syncReportFile(const QString& fileName, const QString& folder) {
    // A name that cannot stand in the folder is refused before anything else.
    ReportFilePath(folder, fileName);
    clsReport record;
    record.Filename = fileName;
    if (!record.LoadByFilename()) {
        MsgBox(record.Filename + QStringLiteral(" does not exist in database."));
        return false;
    }
    const QString path = ReportFilePath(folder, record.Filename);

    // A row that still keeps its template as text: the text is written as
    // the copy and stored as the row's bytes, then the row is read again.
    if (isLegacy(record)) {
        // Bytes this few are no template: they are never written as one, and
        // the file in the folder stays as it is.
        if (record.Template.isEmpty()) {
            MsgBox(record.Filename + QStringLiteral(" has no template stored in the database."), MsgButtons::Ok,
                   MsgIcon::Information);
            return false;
        }
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw TandrelError(kErrPathFileAccess, QStringLiteral("SyncReportFile"),
                               QStringLiteral("Path/File access error: %1 cannot be deleted.").arg(path));
        ByteFileHelper files;
        if (!files.TextToFile(path, record.Template)) {
            MsgBox(files.ErrorText(), MsgButtons::Ok, MsgIcon::Information);
            return false;
        }
        if (convertTextTemplate(record, path))
            record.LoadByFilename();
        // Not converted (the catalogue refused it): the text just written is
        // the template, and the copy stays as it is.
        if (isLegacy(record))
            return true;
    }

    const std::optional<QDateTime> local = EditDateValue(GetFileDateTime(path));
    if (local) {
        // A stored date that is not a date makes the copy stale: it is
        // written again and left undated, so the report can still be run.
        const std::optional<QDateTime> stored = EditDateValue(record.EditDate);
        if (stored && *local == *stored && GetFileLength(path) == record.Size)
            return true;
        // A copy that cannot be deleted (held open by someone) is replaced
        // by the write, or the write reports why it cannot be.
        QFile::remove(path);
    }
    return writeCopy(record, path);
}

} // namespace

// ---- file times ----

QString EditDateText(const QDateTime& dateTime) {
    return QLocale::c().toString(dateTime.toLocalTime(), QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
}

std::optional<QDateTime> EditDateValue(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4}) (\\d{1,2}):(\\d{2}):(\\d{2}) ([AaPp][Mm])\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int hour12 = m.captured(4).toInt();
    if (hour12 < 1 || hour12 > 12)
        return std::nullopt;
    const bool pm = m.captured(7).at(0).toUpper() == QLatin1Char('P');
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    const QTime time(hour12 % 12 + (pm ? 12 : 0), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::LocalTime);
}

int SetFileTimeApi(const QString& path, const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return 0;
    // The last-modified time alone; the last access stays as it was.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(dateTime.toSecsSinceEpoch());
    times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0 ? 1 : 0;
}

bool ReportLayoutInstalled(const QString& fileName, const QString& folder) {
    try {
        if (IsReportLayout(ReportFilePath(folder, fileName)))
            return true;
        MsgBox(kReportLayoutNotInstalled, MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
    }
    return false;
}

bool SetFileDateTime(const QString& path, const QString& dateTime) {
    const std::optional<QDateTime> value = EditDateValue(dateTime);
    return value && SetFileTimeApi(path, *value) != 0;
}

qint32 GetFileLength(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return 0;
    return qint32(qMin<qint64>(info.size(), std::numeric_limits<qint32>::max()));
}

QString GetFileDateTime(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return {};
    return EditDateText(info.lastModified());
}

// ---- the local copies ----

bool SyncReportFile(QString fileName, const QString& folder) {
    BusyCursor busy;
    try {
        return syncReportFile(fileName, folder);
    } catch (const std::exception& e) {
        busy.release();
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
        return false;
    }
}

// ---- printing ----

bool RunCrystalReport(const QString& reportName, const QString& title, const std::optional<QString>& selectionFormula,
                      const std::optional<QMap<int, QVariant>>& parameterFields, bool& useCurrentPrinter,
                      QString& driverName, QString& deviceName, QString& port) {
    BusyCursor busy;
    try {
        if (!gCrystalReport)
            gCrystalReport = std::make_unique<clsCrystalReport>();
        clsCrystalReport& runner = *gCrystalReport;
        runner.ReportTitle = title;
        if (selectionFormula)
            runner.SelectionFormula = *selectionFormula;
        if (parameterFields)
            runner.SPParamFields = *parameterFields;
        runner.Filename = ReportFilePath(gReportsFolder, reportName);
        runner.SetReportData();
        if (useCurrentPrinter) {
            // The current printer is read where the installation asks for it;
            // the report goes to the current printer either way.
            if (ReadIni(QStringLiteral("Printer Configuration"), QStringLiteral("Find Active Printer"),
                        ProgramFile(kProgramFileTitle + QStringLiteral(".ini"))) == QLatin1String("1"))
                ReadDefaultPrinter(deviceName, driverName, port);
        } else {
            runner.Report()->SelectPrinter(driverName, deviceName, port);
        }
        runner.Report()->PrintOut();
        return true;
    } catch (const std::exception& e) {
        busy.release();
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
    }
    return false;
}

bool ReadDefaultPrinter(QString& deviceName, QString& driverName, QString& port) {
    const std::optional<PrintQueue> current = DefaultPrintQueue();
    if (!current)
        return false;
    deviceName = current->name;
    driverName = current->makeAndModel;
    port = current->name;
    return true;
}

} // namespace tandrel
