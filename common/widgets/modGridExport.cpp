#include "modGridExport.h"

#include "common/Globals.h"
#include "common/modFormat.h"
#include "common/modGeneral.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "DataGrid.h"
#include "modWindows.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <unistd.h>
#include <vector>
#include <xlsxwriter.h>

namespace tandrel {

namespace {

constexpr long kErrFileAccess = 75; // "Path/File access error"
const QString kSource = QStringLiteral("ExportGridToExcel");

// What a spreadsheet holds at most.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetCols = 16384;
constexpr qsizetype kMaxCellText = 32767;

GridExportEnvironment& environment() {
    static GridExportEnvironment current;
    return current;
}

bool defaultTerminalServer() { return gTerminalServer; }

QString defaultSaveFileName(const QString& proposedName, const QString&) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return PromptService::instance()
        .saveFile(QStringLiteral("Save As"), QStringLiteral("All Files (*)|*.*"), QDir(folder).filePath(proposedName))
        .value_or(QString());
}

bool defaultOpenDocument(const QString& path) { return OpenDocument(path, false); }

// A new empty file named like the system's temporary files ("Tow", six
// letters, ".tmp") in the private folder.
QString reserveTempFile() {
    QByteArray pattern = QFile::encodeName(GridExportFolder() + QStringLiteral("/TowXXXXXX.tmp"));
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
        throw TandrelError(kErrFileAccess, kSource, QStringLiteral("Path/File access error"));
    ::close(fd);
    return QFile::decodeName(pattern);
}

// Numbers the sheet may hold as numbers without changing how they read:
// no leading zeros, no thousands commas, no more digits than a double keeps.
bool plainNumber(QStringView text, double* value) {
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-')
        ++i;
    const qsizetype wholeStart = i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    const qsizetype whole = i - wholeStart;
    if (whole == 0 || (whole > 1 && text[wholeStart] == u'0'))
        return false;
    qsizetype fraction = 0;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        const qsizetype fractionStart = i;
        while (i < text.size() && text[i].isDigit())
            ++i;
        fraction = i - fractionStart;
        if (fraction == 0)
            return false;
    }
    if (i != text.size() || whole + fraction > 15)
        return false;
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

// Excel measures widths in characters of its default font: 7 pixels each
// plus 5 pixels of padding.
double sheetWidth(int twips) {
    const double pixels = twips / 15.0;
    return pixels < 12 ? pixels / 12.0 : (pixels - 5) / 7.0;
}

struct Workbook {
    lxw_workbook* book = nullptr;
    ~Workbook() {
        // Closing is the only way to free a workbook; a failed save has
        // already been reported.
        if (book)
            workbook_close(book);
    }
};

void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        throw TandrelError(kErrFileAccess, kSource, QString::fromUtf8(lxw_strerror(error)));
}

// Asks where the export goes and whether to replace a file there, and puts
// it there from `from`, a file in the private folder (written first when
// `write` is set); `from` goes once it has been copied. The path it went to,
// an empty text when the user chose none (or to keep the file there), no
// value when the user cancelled at the question.
std::optional<QString> saveWhereChosen(const DataGrid& grid, const QString& from, bool write = false) {
    GridExportEnvironment& env = environment();
    QString proposed = grid.tag();
    if (proposed.isEmpty())
        proposed = grid.objectName();
    const QString chosen = env.saveFileName(proposed + QStringLiteral(".xls"), QStringLiteral("*.*|All Files"));
    if (chosen.isEmpty())
        return QString();
    if (QFileInfo::exists(chosen)) {
        const MsgResult answer = MsgBox(chosen + QStringLiteral(" already exists. Do you want to replace it?"),
                                        MsgButtons::YesNoCancel, MsgIcon::Question, kProgramTitle, MsgResult::No);
        if (answer == MsgResult::Cancel)
            return std::nullopt;
        if (answer != MsgResult::Yes)
            return QString();
        if (!QFile::remove(chosen))
            throw TandrelError(kErrFileAccess, kSource, QStringLiteral("Permission denied"));
    }
    if (write)
        SaveGridWorkbook(grid, from);
    if (!QFile::copy(from, chosen))
        throw TandrelError(kErrFileAccess, kSource, QStringLiteral("Path/File access error"));
    if (QFileInfo::exists(from) && !QFile::remove(from))
        throw TandrelError(kErrFileAccess, kSource, QStringLiteral("Permission denied"));
    return chosen;
}

} // namespace

void SetGridExportEnvironment(GridExportEnvironment next) {
    GridExportEnvironment& current = environment();
    current.terminalServer = next.terminalServer ? std::move(next.terminalServer) : defaultTerminalServer;
    current.saveFileName = next.saveFileName ? std::move(next.saveFileName) : defaultSaveFileName;
    current.openDocument = next.openDocument ? std::move(next.openDocument) : defaultOpenDocument;
}

QString GridExportFolder() {
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid() || !QFileInfo(folder->path()).isDir()) {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tandrel-export-XXXXXX"));
        if (!folder->isValid())
            throw TandrelError(kErrFileAccess, kSource, folder->errorString());
        // The exports outlive the program; the system's temporary folder is
        // cleaned by the system.
        folder->setAutoRemove(false);
        QFile::setPermissions(folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder->path();
}

void SaveGridWorkbook(const DataGrid& grid, const QString& path) {
    if (grid.rows() > kMaxSheetRows || grid.cols() > kMaxSheetCols)
        throw TandrelError(kErrFileAccess, kSource, QStringLiteral("The list is too large for a spreadsheet."));
    QByteArray folder = QFile::encodeName(GridExportFolder());
    lxw_workbook_options options{};
    options.tmpdir = folder.data();
    Workbook workbook;
    workbook.book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook.book)
        throw TandrelError(kErrFileAccess, kSource, QStringLiteral("Path/File access error"));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.book, nullptr);
    lxw_format* bold = workbook_add_format(workbook.book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(workbook.book);
    format_set_num_format(date, "mm/dd/yyyy");
    lxw_format* boldDate = workbook_add_format(workbook.book);
    format_set_num_format(boldDate, "mm/dd/yyyy");
    format_set_bold(boldDate);
    // The system's date-time form reads the same as a sheet's number format.
    const QByteArray dateTimeFormat = kSystemDateTimeFormat.toLatin1();
    lxw_format* dateTime = workbook_add_format(workbook.book);
    format_set_num_format(dateTime, dateTimeFormat.constData());
    lxw_format* boldDateTime = workbook_add_format(workbook.book);
    format_set_num_format(boldDateTime, dateTimeFormat.constData());
    format_set_bold(boldDateTime);

    for (int c = 0; c < grid.cols(); ++c) {
        lxw_row_col_options column{};
        column.hidden = grid.colHidden(c) ? 1 : 0;
        check(worksheet_set_column_opt(sheet, lxw_col_t(c), lxw_col_t(c), sheetWidth(grid.colWidth(c)), nullptr,
                                       &column));
    }
    std::vector<bool> showsTime(size_t(grid.cols()));
    for (int c = 0; c < grid.cols(); ++c)
        showsTime[size_t(c)] = grid.colFormat(c) == kSystemDateTimeFormat;
    const DataGridModel& model = grid.model();
    for (int r = 0; r < grid.rows(); ++r) {
        const bool header = r < grid.fixedRows();
        for (int c = 0; c < grid.cols(); ++c) {
            const QStringView text = model.textView(r, c);
            const bool data = !header && c >= grid.fixedCols();
            const DataGrid::DataType type = grid.colDataType(c);
            // A tick column's empty cells are unticked boxes, except in the
            // total row, which has none.
            if (text.isEmpty() && !(data && type == DataGrid::DataType::Boolean && !grid.isSubtotal(r)))
                continue;
            const bool strong = header || grid.cellFontBold(r, c);
            lxw_format* format = strong ? bold : nullptr;
            const auto row = lxw_row_t(r);
            const auto col = lxw_col_t(c);
            if (data && type == DataGrid::DataType::Boolean) {
                check(worksheet_write_boolean(sheet, row, col, GridCellTicked(text) ? 1 : 0, format));
                continue;
            }
            if (data && type == DataGrid::DataType::Date) {
                QDate day;
                QTime time;
                if (ReadGridDate(text, &day, &time)) {
                    lxw_datetime value{day.year(),  day.month(),   day.day(),
                                       time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
                    lxw_format* shown =
                        showsTime[size_t(c)] ? (strong ? boldDateTime : dateTime) : (strong ? boldDate : date);
                    check(worksheet_write_datetime(sheet, row, col, &value, shown));
                    continue;
                }
            }
            double number = 0;
            if (!header && plainNumber(text, &number)) {
                check(worksheet_write_number(sheet, row, col, number, format));
                continue;
            }
            const QByteArray utf8 = text.left(kMaxCellText).toUtf8();
            check(worksheet_write_string(sheet, row, col, utf8.constData(), format));
        }
    }
    lxw_workbook* book = workbook.book;
    workbook.book = nullptr;
    check(workbook_close(book));
}

void ExportGridToExcel(DataGrid& grid) {
    GridExportEnvironment& env = environment();
    if (!env.openDocument)
        SetGridExportEnvironment({});

    if (!env.terminalServer()) {
        const QString path = reserveTempFile() + QStringLiteral(".xls");
        SaveGridWorkbook(grid, path);
        if (!env.openDocument(path)) {
            // The file is the user's all the same: it goes where they say.
            const std::optional<QString> saved = saveWhereChosen(grid, path);
            MsgBox(saved && !saved->isEmpty()
                       ? QStringLiteral("No program could open the spreadsheet. It was saved to ") + *saved + u'.'
                       : QStringLiteral("No program could open the spreadsheet. It was kept at ") + path + u'.',
                   MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
            if (!saved)
                return;
        }
        grid.setRow(0);
        return;
    }

    const QString temporary = reserveTempFile();
    const std::optional<QString> saved = saveWhereChosen(grid, temporary, true);
    if (!saved)
        return;
    if (!saved->isEmpty())
        MsgBox(QStringLiteral("File has been saved to your local hard drive"), MsgButtons::Ok, MsgIcon::None,
               kProgramTitle);
    grid.setRow(0);
}

} // namespace tandrel
