#include "modDockUpload.h"

#include "common/ByteFileHelper.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/modSql.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "handheld/modUpload.h"
#include "handheld/tables/DBEngine.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace tandrel::dockhand {

namespace {

// The fields sp_eeTRevent takes, by the upper-cased field name, with the
// parameter each becomes. WORKTIME, COMPLETED, DEFCC and CUSTSIG have pieces
// of their own.
const QStringList kEventFields = {
    QStringLiteral("ID"),        QStringLiteral("PRIORITY"),   QStringLiteral("MAJORLOC"),
    QStringLiteral("MINORLOC"),  QStringLiteral("COSTCENTER"), QStringLiteral("EQUIPMENT"),
    QStringLiteral("WORKTYPE"),  QStringLiteral("FAILCODE"),   QStringLiteral("WORKREQNO"),
    QStringLiteral("COMPDATE"),  QStringLiteral("COMPTIME"),   QStringLiteral("EMPLOYEENO"),
    QStringLiteral("WORKGROUP"), QStringLiteral("SYSTEM"),     QStringLiteral("SUBSYSTEM"),
    QStringLiteral("PROBLEM"),   QStringLiteral("SOLUTION"),   QStringLiteral("PARTSCOST"),
    QStringLiteral("REQDATE"),   QStringLiteral("BUILDINGID"), QStringLiteral("FLOORID"),
    QStringLiteral("ROOMID"),    QStringLiteral("OTHERLOC"),   QStringLiteral("CLASSCODE")};
const QStringList kPartFields = {QStringLiteral("ID"), QStringLiteral("EMPNO"), QStringLiteral("WORKREQNO"),
                                 QStringLiteral("PARTNUMBER"), QStringLiteral("QUANTITY")};

QString literal(const RecordField& field) { return SqlLiteral(field.text.value_or(QString())); }

QString piece(const QString& parameter, const QString& value) {
    return QStringLiteral(" @") + parameter + QLatin1Char('=') + value + QStringLiteral(", ");
}

// A yes/no value as its number, 1 or 0; Null is 0. A text that is no
// number cannot say yes or no.
QString flagNumber(const RecordField& field) {
    if (!field.text)
        return QStringLiteral("0");
    if (!field.number)
        throw TandrelError(13, QStringLiteral("GetEvents"), QStringLiteral("Type mismatch"));
    return QString::number(qint64(std::fabs(*field.number)));
}

QString dropLastSeparator(QString text) {
    if (text.endsWith(QLatin1String(", ")))
        text.chop(2);
    return text;
}

float numberOf(const std::vector<RecordField>& fields, const QString& name) {
    for (const RecordField& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.number ? float(*f.number) : 0.0f;
    return 0.0f;
}

class OpenTable {
public:
    explicit OpenTable(const QString& path) : db_(tables::DBEngine::OpenDatabase(path)) {}
    ~OpenTable() { close(); }
    tables::Database& operator*() { return *db_; }
    tables::Database* operator->() { return db_.get(); }
    void close() noexcept {
        try {
            if (db_)
                db_->Close();
        } catch (...) {
        }
        db_.reset();
    }

private:
    std::shared_ptr<tables::Database> db_;
};

} // namespace

std::vector<RecordField> CurrentFields(tables::Recordset& rows, QString* current) {
    std::vector<RecordField> fields;
    for (int i = 0; i < rows.FieldCount(); ++i) {
        tables::Field field = rows.Fields(i);
        RecordField f;
        f.name = field.Name();
        if (current)
            *current = f.name;
        const tables::FieldValue value = field.Value();
        if (!value.IsNull()) {
            f.text = value.Text();
            try {
                f.number = value.Number();
            } catch (...) {
                // A text that is no number has none.
            }
        }
        fields.push_back(std::move(f));
    }
    return fields;
}

QString HoursText(float hours, float minutes) {
    const float total = minutes / 60.0f + hours;
    return QString::number(double(total), 'g', 7);
}

QString EventStatement(const std::vector<RecordField>& fields, const SignatureText& signature) {
    QString text = QStringLiteral("sp_eeTRevent");
    for (const RecordField& field : fields) {
        const QString name = field.name.toUpper();
        if (kEventFields.contains(name)) {
            text += piece(name, literal(field));
        } else if (name == QLatin1String("WORKTIME")) {
            text += piece(name, SqlLiteral(HoursText(numberOf(fields, QStringLiteral("WorkHours")),
                                                     numberOf(fields, QStringLiteral("WorkMin")))));
        } else if (name == QLatin1String("COMPLETED") || name == QLatin1String("DEFCC")) {
            text += QStringLiteral(" @") + name + QStringLiteral("= ") + flagNumber(field) + QStringLiteral(", ");
        } else if (name == QLatin1String("CUSTSIG") && signature) {
            if (const std::optional<QString> ink = signature(field.text.value_or(QString()).trimmed()))
                text += piece(QStringLiteral("SIGNATURE"), SqlLiteral(*ink));
        }
    }
    return dropLastSeparator(text);
}

QString PartsStatement(const std::vector<RecordField>& fields) {
    QString text = QStringLiteral("sp_eeTRuparts");
    for (const RecordField& field : fields) {
        const QString name = field.name.toUpper();
        if (kPartFields.contains(name))
            text += piece(name, literal(field));
    }
    return dropLastSeparator(text);
}

SignatureFile ResolveSignature(const QString& inkFolder, const QString& custsig) {
    const QString name = custsig.trimmed();
    if (name.isEmpty())
        return {};
    if (inkFolder.isEmpty() || !IsPlainFileName(name))
        return {SignatureFile::Kind::Refused, {}};
    const QFileInfo folder(inkFolder);
    const QFileInfo file(QDir(inkFolder).filePath(name));
    if (!file.exists())
        return {SignatureFile::Kind::Missing, {}};
    // A link in the folder may still point elsewhere.
    const QString base = folder.canonicalFilePath();
    const QString resolved = file.canonicalFilePath();
    if (base.isEmpty() || !resolved.startsWith(base + QLatin1Char('/')) || !QFileInfo(resolved).isFile())
        return {SignatureFile::Kind::Refused, {}};
    return {SignatureFile::Kind::Found, resolved};
}

bool GetEvents(clsDockState& state) {
    const QString path = state.DeskFile(QStringLiteral("TREVENT.MDB"));
    state.Log(QStringLiteral("GetEvents 1"));
    state.Log(QStringLiteral("path of the event mdb is ") + path);
    QString currentField;
    const SignatureText signature = [&state](const QString& custsig) -> std::optional<QString> {
        const SignatureFile file = ResolveSignature(state.InkFolder, custsig);
        if (file.kind == SignatureFile::Kind::Refused) {
            state.AddLogLine(QStringLiteral("Signature file refused: ") + custsig.trimmed());
            return std::nullopt;
        }
        if (file.kind != SignatureFile::Kind::Found)
            return std::nullopt;
        ByteFileHelper helper;
        QString text;
        if (helper.FileToText(file.path, text))
            return text;
        state.AddLogLine(QStringLiteral("[") + text + QStringLiteral("] ") + helper.LastErrorText());
        return std::nullopt;
    };
    std::optional<OpenTable> db;
    try {
        db.emplace(path);
        std::shared_ptr<tables::Recordset> rows = (*db)->OpenRecordset(QStringLiteral("SELECT * FROM SFTABLE"));
        if (!rows->Eof()) {
            rows->MoveFirst();
            while (!rows->Eof()) {
                const std::vector<RecordField> fields = CurrentFields(*rows, &currentField);
                const QString statement = EventStatement(fields, signature);
                state.Log(QStringLiteral("getevents execute store procedure"));
                if (OdbcExecute(OdbcConnectionInfo, statement, true)) {
                    UploadFaultPoint("after-store");
                    rows->Delete();
                    UploadFaultPoint("after-delete");
                } else {
                    state.FailureFlag = true;
                }
                rows->MoveNext();
            }
        }
        UploadFaultPoint("before-close");
        db->close();
        return true;
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Current Field is ") + currentField, MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        const QString line = ErrorText(e) + QStringLiteral(" (getevents)");
        state.AddLogLine(line);
        state.Log(line);
        state.FailureFlag = true;
        return false;
    }
}

bool GetUsedParts(clsDockState& state) {
    std::optional<OpenTable> db;
    try {
        db.emplace(state.DeskFile(QStringLiteral("TRUPARTS.MDB")));
        std::shared_ptr<tables::Recordset> rows = (*db)->OpenRecordset(QStringLiteral("SELECT * FROM SFTABLE"));
        if (!rows->Eof()) {
            rows->MoveFirst();
            while (!rows->Eof()) {
                if (OdbcExecute(OdbcConnectionInfo, PartsStatement(CurrentFields(*rows)), true)) {
                    UploadFaultPoint("after-store");
                    rows->Delete();
                    UploadFaultPoint("after-delete");
                } else {
                    state.FailureFlag = true;
                }
                rows->MoveNext();
            }
        }
        UploadFaultPoint("before-close");
        db->close();
        return true;
    } catch (const std::exception& e) {
        state.AddLogLine(ErrorText(e) + QStringLiteral(" (getusedparts)"));
        state.FailureFlag = true;
        return false;
    }
}

void TransferEvents(clsDockState& state) {
    const QString procedure = QStringLiteral("sp_xferTRevent");
    if (OdbcExecute(OdbcConnectionInfo, procedure, true)) {
        UploadFaultPoint("transfer");
        state.AddLogLine(QStringLiteral("Running stored procedure: ") + procedure);
    } else {
        state.AddLogLine(QStringLiteral("Error Running stored procedure: ") + procedure);
    }
    OdbcFreeStatement(OdbcConnectionInfo);
}

} // namespace tandrel::dockhand
