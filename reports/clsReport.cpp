#include "clsReport.h"

#include "clsCrystalReport.h"
#include "modReports.h"

#include "common/ByteFileHelper.h"
#include "common/clsDatabase.h"
#include "common/clsLog.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <exception>

namespace tandrel {

namespace {

constexpr long kErrOverflow = 6;

// The record's own connection, under the logged-on login. Its operation
// closes it again; a failure on the way closes it when it goes.
void connect(clsDatabase& db) {
    db.Connect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.ServerName,
               OdbcConnectionInfo.DatabaseName);
}

// A whole number of a row that must fit a byte, as CategoryID and CheckOut
// must.
quint8 byteField(const RecordField& field, const QString& source) {
    const qlonglong value = AdoFieldValue(field).toLongLong();
    if (value < 0 || value > 255)
        throw TandrelError(kErrOverflow, source, QStringLiteral("Overflow"));
    return quint8(value);
}

int wholeField(const RecordField& field) { return int(AdoFieldValue(field).toLongLong()); }
QString textField(const RecordField& field) { return AdoFieldValue(field).toString(); }
bool flagField(const RecordField& field) { return AdoFieldValue(field).toLongLong() != 0; }

// The edit date as the catalogue takes it: in its one form when it is a date,
// else as it is (the catalogue then refuses it).
QString editDateItem(const QString& editDate) {
    const std::optional<QDateTime> value = EditDateValue(editDate);
    return value ? EditDateText(*value) : editDate;
}

// A template text as the call text carries it: in apostrophes, those inside
// doubled, nothing trimmed.
QString templateText(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The call text items of Save and Delete, the template's value given.
QString reportParams(const clsReport& r, const QString& templateValue) {
    return QStringLiteral("@ID= ") + QString::number(r.ID) + QStringLiteral(", ") +
           QStringLiteral("@Filename= ") + SqlLiteral(r.Filename) + QStringLiteral(", ") +
           QStringLiteral("@CategoryID= ") + QString::number(r.CategoryID) + QStringLiteral(", ") +
           QStringLiteral("@Description= ") + SqlLiteral(r.Description) + QStringLiteral(", ") +
           QStringLiteral("@Template= ") + templateValue + QStringLiteral(", ") +
           QStringLiteral("@CheckedOut= ") + QString::number(r.CheckedOut) + QStringLiteral(", ") +
           QStringLiteral("@EditDate= ") + SqlLiteral(editDateItem(r.EditDate)) + QStringLiteral(", ") +
           QStringLiteral("@Size= ") + QString::number(r.Size) + QStringLiteral(", ") +
           QStringLiteral("@system= ") + (r.System ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(", ") +
           QStringLiteral("@ShowOnQRT= ") + (r.ShowOnQRT ? QStringLiteral("1") : QStringLiteral("0")) +
           QStringLiteral(", ") + QStringLiteral("@LastUpdateDate= ") + SqlLiteral(r.LastUpdateDate) +
           QStringLiteral(", ") + QStringLiteral("@LastUpdateUser= ") + SqlLiteral(r.LastUpdateUser);
}

// What a failure the record does not pass on was, for whoever reads the log.
void logFailure(const QString& operation, const std::exception& e) {
    WriteLog(QStringLiteral("clsReport.%1: %2").arg(operation, ErrorText(e)));
}

} // namespace

QString TemplateBytesLiteral(const QByteArray& bytes) {
    return QStringLiteral("'\\x") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\'');
}

QString clsReport::ReportParams() const { return reportParams(*this, templateText(Template)); }

bool clsReport::load(const QString& statement, const QString& source, bool withTemplate) {
    clsDatabase db;
    connect(db);
    Recordset rows;
    if (!db.GetData(rows, statement, 0) || rows.isEOF()) {
        db.Disconnect();
        return false;
    }
    // A row that cannot be read leaves the fields as they were.
    clsReport row = *this;
    row.ID = wholeField(rows.Field(0));
    row.Filename = textField(rows.Field(1));
    row.CategoryID = byteField(rows.Field(2), source);
    row.Description = textField(rows.Field(3));
    row.Template = textField(rows.Field(4));
    row.CheckedOut = byteField(rows.Field(5), source);
    row.EditDate = textField(rows.Field(6));
    row.Size = wholeField(rows.Field(7));
    row.LastUpdateDate = textField(rows.Field(8));
    row.LastUpdateUser = textField(rows.Field(9));
    row.System = flagField(rows.Field(10));
    row.ShowOnQRT = flagField(rows.Field(11));
    // The bytes as stored: none when the row holds none.
    if (withTemplate)
        row.buffer_ = rows.Field(12).value.toByteArray();
    row.loaded_ = true;
    *this = std::move(row);
    db.Disconnect();
    return true;
}

bool clsReport::Load() {
    return load(QStringLiteral("exec retReport @ID = ") + QString::number(ID), QStringLiteral("clsReport.Load"), false);
}

bool clsReport::LoadByFilename() {
    return load(QStringLiteral("exec retReportByFilename @filename = ") + SqlLiteral(Filename),
                QStringLiteral("clsReport.LoadByFilename"), true);
}

bool clsReport::Add() {
    ByteFileHelper files;
    QByteArray bytes;
    if (!files.ReadFileToBytes(OriginalLocation, bytes))
        return false;
    buffer_ = bytes;
    Size = GetFileLength(OriginalLocation);
    EditDate = GetFileDateTime(OriginalLocation);

    using namespace AdoType;
    constexpr int in = ParamDirection::Input;
    ProcParameters p;
    SetProcParameter(p, 0, QStringLiteral("id"), Integer, in, 0, 0);
    SetProcParameter(p, 1, QStringLiteral("filename"), VarChar, in, 255, Filename);
    SetProcParameter(p, 2, QStringLiteral("categoryid"), TinyInt, in, 0, int(CategoryID));
    SetProcParameter(p, 3, QStringLiteral("description"), VarChar, in, 255, Description);
    SetProcParameter(p, 4, QStringLiteral("template"), BSTR, in, int(Template.size()), Template);
    SetProcParameter(p, 5, QStringLiteral("checkedout"), Integer, in, 0, CheckedOut == 1 ? 1 : 0);
    SetProcParameter(p, 6, QStringLiteral("editdate"), VarChar, in, 255, EditDate);
    SetProcParameter(p, 7, QStringLiteral("size"), Integer, in, 0, Size);
    SetProcParameter(p, 8, QStringLiteral("lastupdatedate"), VarChar, in, 255, LastUpdateDate);
    SetProcParameter(p, 9, QStringLiteral("lastupdateuser"), VarChar, in, 255, LastUpdateUser);
    SetProcParameter(p, 10, QStringLiteral("system"), Integer, in, 1, System ? 1 : 0);
    SetProcParameter(p, 11, QStringLiteral("showonqrt"), Integer, in, 1, ShowOnQRT ? 1 : 0);
    SetProcParameter(p, 12, QStringLiteral("TemplateImage"), Binary, in, 2147483647, buffer_);
    SetProcParameter(p, 13, QStringLiteral("TemplateType"), TinyInt, in, 1, 0);

    clsDatabase db;
    connect(db);
    if (!db.DBExecuteCommand(QStringLiteral("addReport"), nullptr, &p))
        return false;
    loaded_ = true;
    return true;
}

bool clsReport::Save() {
    if (!loaded_)
        return false;
    // A checked-out template is edited in the user's local copy: when the
    // copy has changed since the template was stored, its bytes go with the
    // fields, so that every other copy is replaced by the edited one.
    QString templateValue = templateText(Template);
    QByteArray edited;
    bool newTemplate = false;
    QString editedDate;
    qint32 editedSize = 0;
    if (CheckedOut == 1) {
        const QString path = ReportFilePath(gReportsFolder, Filename);
        const QString localDate = GetFileDateTime(path);
        const qint32 length = GetFileLength(path);
        const std::optional<QDateTime> local = EditDateValue(localDate);
        if (local && local != EditDateValue(EditDate)) {
            ByteFileHelper files;
            if (!files.ReadFileToBytes(path, edited))
                return false;
            editedDate = localDate;
            editedSize = length;
            templateValue = TemplateBytesLiteral(edited);
            newTemplate = true;
        }
    }

    // The edited file's date and size describe the stored template only once
    // it is stored: a refused save keeps the record's own, so that the next
    // save sends the edited bytes again.
    const QString keptDate = EditDate;
    const qint32 keptSize = Size;
    if (newTemplate) {
        EditDate = editedDate;
        Size = editedSize;
    }
    const QString text = QStringLiteral("exec updReport ") + reportParams(*this, templateValue);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, true)) {
        EditDate = keptDate;
        Size = keptSize;
        return false;
    }
    short fetched;
    while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
        LastUpdateDate = ResultRow.value(1);
        LastUpdateUser = OdbcConnectionInfo.LoginName;
    }
    if (newTemplate) {
        buffer_ = edited;
        Template.clear();
    }
    // Stored, but without the new token the next save would be refused as
    // another user's change: a fetch that failed says so now.
    return fetched != kFetchFailed;
}

bool clsReport::Transfer_Report() {
    if (!loaded_)
        return false;
    try {
        if (IsTransferFileToImage) {
            const QString path = ReportFilePath(gReportsFolder, Filename);
            const QString localDate = GetFileDateTime(path);
            const qint32 length = GetFileLength(path);
            ByteFileHelper files;
            QByteArray bytes;
            if (!files.ReadFileToBytes(path, bytes)) {
                WriteLog(QStringLiteral("clsReport.Transfer_Report: ") + files.ErrorText());
                return false;
            }
            buffer_ = bytes;
            Size = length;
            EditDate = localDate;
        }

        using namespace AdoType;
        constexpr int in = ParamDirection::Input;
        ProcParameters p;
        SetProcParameter(p, 0, QStringLiteral("@id"), Integer, in, 0, ID);
        // Names and descriptions are as long as the catalogue keeps them.
        SetProcParameter(p, 1, QStringLiteral("@filename"), VarChar, in, 255, Filename);
        SetProcParameter(p, 2, QStringLiteral("@categoryid"), TinyInt, in, 10, int(CategoryID));
        SetProcParameter(p, 3, QStringLiteral("@description"), VarChar, in, 255, Description);
        SetProcParameter(p, 4, QStringLiteral("@template"), BSTR, in, 2147483647, QString());
        SetProcParameter(p, 5, QStringLiteral("@checkedout"), Boolean, in, 1, CheckedOut != 0);
        SetProcParameter(p, 6, QStringLiteral("@editdate"), VarChar, in, 255, editDateItem(EditDate));
        SetProcParameter(p, 7, QStringLiteral("@size"), Integer, in, 10, Size);
        SetProcParameter(p, 8, QStringLiteral("@lastupdatedate"), VarChar, in, 255, LastUpdateDate);
        SetProcParameter(p, 9, QStringLiteral("@lastupdateuser"), VarChar, in, 255, LastUpdateUser);
        SetProcParameter(p, 10, QStringLiteral("@system"), Boolean, in, 0, System);
        SetProcParameter(p, 11, QStringLiteral("@showonqrt"), Boolean, in, 1, ShowOnQRT);
        SetProcParameter(p, 12, QStringLiteral("@TemplateImage"), VarBinary, in, 2147483647, buffer_);

        clsDatabase db;
        connect(db);
        return db.DBExecuteCommand(QStringLiteral("updReport_Transfer"), nullptr, &p);
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("Transfer_Report"), e);
        return false;
    }
}

bool clsReport::Delete() {
    if (!loaded_)
        return false;
    try {
        clsDatabase db;
        connect(db);
        if (!db.Execute(QStringLiteral("exec delReport ") + ReportParams()))
            return false;
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("Delete"), e);
        return false;
    }
    loaded_ = false;
    return true;
}

} // namespace tandrel
