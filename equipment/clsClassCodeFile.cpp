#include "clsClassCodeFile.h"

#include "equipment/modRecordCall.h"

#include "common/ByteFileHelper.h"
#include "common/clsDatabase.h"
#include "common/clsLog.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tandrel {

namespace {

constexpr int kBinaryMax = 2147483647;
constexpr int kLongestName = 128;

[[noreturn]] void fail(const QString& operation, const QString& text) {
    throw TandrelError(kErrClassCodeFile, QStringLiteral("clsClassCodeFile.") + operation, text);
}

QString withSeparator(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Each operation connects with the logon's own values, read when it runs:
// no connection text or password of its own is made or kept here.
void connectAsLogon(clsDatabase& db) {
    db.Connect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.ServerName,
               OdbcConnectionInfo.DatabaseName);
}

} // namespace

bool clsClassCodeFile::IsStorableName(const QString& name) {
    if (name.isEmpty() || name.size() > kLongestName || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString clsClassCodeFile::PathIn(const QString& folder, const QString& name) {
    if (!IsStorableName(name))
        fail(QStringLiteral("PathIn"),
             QStringLiteral("The document name \"%1\" is not a plain file name: it is not written to any folder.")
                 .arg(name));
    const QString inside = QFileInfo(folder).canonicalFilePath();
    if (folder.isEmpty() || inside.isEmpty() || !QFileInfo(inside).isDir())
        fail(QStringLiteral("PathIn"), QStringLiteral("The folder %1 does not exist.").arg(folder));
    const QString path = withSeparator(folder) + name;
    if (QFileInfo(QDir(inside).absoluteFilePath(name)).absolutePath() != inside)
        fail(QStringLiteral("PathIn"), QStringLiteral("The file %1 would not lie in the folder %2.").arg(path, folder));
    return path;
}

bool clsClassCodeFile::Load(const QString& classCodeId, const QString& fileName, bool /*bDisplayError*/) {
    loaded_ = false;
    const QString call = QStringLiteral("retClassCodeFile @classcodeid=") + SqlLiteral(classCodeId) +
                         QStringLiteral(", @filename=") + SqlLiteral(fileName);
    WriteLog(call);
    clsDatabase db;
    connectAsLogon(db);
    Recordset rows;
    if (!db.GetData(rows, call, 0) || rows.FieldCount() < 6 || rows.isEOF())
        return false;
    ClassCodeID = AdoFieldValue(rows.Field(0)).toString();
    Filename = AdoFieldValue(rows.Field(1)).toString();
    Description = AdoFieldValue(rows.Field(2)).toString();
    LastUpdateDate = AdoFieldValue(rows.Field(3)).toString();
    LastUpdateUser = AdoFieldValue(rows.Field(4)).toString();
    const QByteArray bytes = rows.Field(5).value.toByteArray();
    loaded_ = true;

    if (gFilesFolder.isEmpty())
        fail(QStringLiteral("Load"), QStringLiteral("The per-user files folder is not set."));
    FilePath = withSeparator(gFilesFolder);
    QDir().mkpath(FilePath);
    const QString target = PathIn(FilePath, Filename);
    // What stands there now goes, whatever it is: a link is removed, not
    // followed.
    const QFileInfo existing(target);
    if (existing.exists() || existing.isSymLink())
        QFile::remove(target);
    ByteFileHelper files;
    if (!files.BytesToFile(target, bytes))
        fail(QStringLiteral("Load"), files.ErrorText());
    return true;
}

bool clsClassCodeFile::Add(bool /*bDisplayError*/) {
    const QString op = QStringLiteral("Add");
    if (!IsStorableName(Filename))
        fail(op, QStringLiteral("The file name \"%1\" cannot be stored: a document's name is one plain file name of at "
                                "most %2 characters, without a folder, a \":\" or a control character.")
                     .arg(Filename)
                     .arg(kLongestName));
    const QString path = withSeparator(FilePath) + Filename;
    // The size is known before the file is read: a file too large is never
    // taken into memory, and nothing that is no file (a device, a pipe) is
    // read at all.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        fail(op, QStringLiteral("%1 is not a file.").arg(path));
    const QString tooLarge = QStringLiteral("The file %1 is larger than 256 MB, the most a class code document holds. "
                                            "Please select another file.")
                                 .arg(path);
    if (info.isFile() && info.size() > kMaxDocumentBytes)
        fail(op, tooLarge);
    ByteFileHelper files;
    QByteArray bytes;
    if (!files.ReadFileToBytes(path, bytes))
        fail(op, files.ErrorText());
    if (bytes.isEmpty())
        fail(op, QStringLiteral("The file specified does not contain any information.  Please select another file."));
    if (bytes.size() > kMaxDocumentBytes)
        fail(op, tooLarge);

    // The database records the session's login whatever is sent; a record
    // without a user sends it too.
    const QString user = LastUpdateUser.isEmpty() ? OdbcConnectionInfo.LoginName : LastUpdateUser;
    using namespace AdoType;
    constexpr int in = ParamDirection::Input, out = ParamDirection::Output;
    ProcParameters p;
    SetProcParameter(p, 0, QStringLiteral("classcodeid"), VarChar, in, 10, ClassCodeID);
    SetProcParameter(p, 1, QStringLiteral("filename"), VarChar, in, 128, Filename);
    SetProcParameter(p, 2, QStringLiteral("description"), VarChar, in, 255, Description);
    SetProcParameter(p, 3, QStringLiteral("info"), VarBinary, in, kBinaryMax, bytes);
    SetProcParameter(p, 4, QStringLiteral("lastupdatedate"), VarChar, out, 50, QVariant());
    SetProcParameter(p, 5, QStringLiteral("lastupdateuser"), VarChar, in, 255, user);
    clsDatabase db;
    connectAsLogon(db);
    if (!db.DBExecuteCommand(QStringLiteral("addClassCodeFile"), nullptr, &p))
        return false;
    // Stored, but without its token it could not be deleted: no success.
    const QString token = p[4].value.toString();
    if (token.isEmpty())
        return false;
    LastUpdateDate = token;
    LastUpdateUser = OdbcConnectionInfo.LoginName;
    loaded_ = true;
    return true;
}

bool clsClassCodeFile::Delete(bool bDisplayError) {
    if (!loaded_)
        return false;
    bDisplayError = true;
    const QString text = CallText(QStringLiteral("delClassCodeFile"),
                                  {QStringLiteral("  @classcodeid =") + SqlLiteral(ClassCodeID),
                                   QStringLiteral("@filename =") + SqlLiteral(Filename),
                                   QStringLiteral("@lastupdatedate =") + SqlLiteral(LastUpdateDate)});
    const bool ran = RunRecordCall(text, bDisplayError).ran;
    loaded_ = false;
    return ran;
}

} // namespace tandrel
