/*
 * Moves an image record between its database row and a working file on disk. Load fills the fields
 * from the row and writes the bytes to a cache file; Save and Add read the working file back and
 * send it with the fields as procedure parameters. These three open a connection of their own from
 * a logon copied once by PrepareConnection. Delete and GetImageTypeList instead send call text
 * over the shared OdbcConnectionInfo.
 */
#include "clsImage.h"

#include "common/ByteFileHelper.h"
#include "common/clsDatabase.h"
#include "common/clsLog.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tandrel {

namespace {

// The largest 32-bit signed value, declared as the size of imagedata in Save and Add whatever the
// actual length of the bytes.
constexpr int kBinaryMax = 2147483647;

// An empty folder stays empty, since a lone "/" would turn a relative path into one at the root.
// "img" becomes "img/", and "img/" is returned unchanged.
QString withSeparator(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The cache file's name: the stored name when it is a plain file name, else
// one made of the id that keeps the stored name's type.
QString cacheName(const QString& imageName, qint32 imageId) {
    const QString name = imageName.trimmed();
    if (IsPlainFileName(name))
        return name;
    // Only the text after the last dot is kept: for id 7, a refused name ending in "a.b.tif" gives
    // "image7.tif".
    QString suffix = QFileInfo(name).suffix();
    // The suffix comes from the refused name, so it must pass the same check before it enters a
    // path; without one the result is just "image7".
    if (!IsPlainFileName(suffix))
        suffix.clear();
    return QStringLiteral("image%1").arg(imageId) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace

// Builds the path only and creates nothing: images folder "img" and id 7 give "img/.cache/7/".
QString clsImage::CacheFolder(qint32 imageId) {
    return withSeparator(gImagesFolder) + QStringLiteral(".cache/") + QString::number(imageId) + QLatin1Char('/');
}

// The two parts are joined as they stand, so a caller that leaves WorkingFile empty must end
// ImagePath with a separator. After Load this fallback is not used, and the cache file's name may
// differ from ImageName.
QString clsImage::workingFile() const { return WorkingFile.isEmpty() ? ImagePath + ImageName : WorkingFile; }

// Copies the logon on the first call only. A later change of OdbcConnectionInfo therefore does not
// reach Load, Save or Add of this object, while Delete and GetImageTypeList read it afresh.
void clsImage::PrepareConnection() {
    if (prepared_)
        return;
    logon_ = Logon{OdbcConnectionInfo.ServerName, OdbcConnectionInfo.DatabaseName, OdbcConnectionInfo.LoginName,
                   OdbcConnectionInfo.Password};
    prepared_ = true;
}

bool clsImage::Load() {
    PrepareConnection();
    const QString call = QStringLiteral("retImage @imageid=") + QString::number(ImageID);
    WriteLog(call);
    clsDatabase db;
    db.Connect(logon_.login, logon_.password, logon_.server, logon_.database);
    Recordset rows;
    // Fields 0 to 8 are read below, so a reply with fewer than nine is treated like one without a
    // row.
    if (!db.GetData(rows, call, 0) || rows.FieldCount() < 9 || rows.isEOF())
        return false;
    const QByteArray bytes = rows.Field(0).value.toByteArray();
    // The fields are filled before the disk is touched: when the folder or file cannot be written,
    // Load returns false with the row's values already in place.
    ImageID = qint32(AdoFieldValue(rows.Field(1)).toLongLong());
    ImageTypeID = qint16(AdoFieldValue(rows.Field(2)).toInt());
    LinkTypeID = qint16(AdoFieldValue(rows.Field(3)).toInt());
    ImageName = AdoFieldValue(rows.Field(4)).toString();
    Description = AdoFieldValue(rows.Field(5)).toString();
    Reference = AdoFieldValue(rows.Field(6)).toString();
    LastUpdateDate = AdoFieldValue(rows.Field(7)).toString();
    LastUpdateUser = AdoFieldValue(rows.Field(8)).toString();

    // One folder of its own per image: the copy of one image never
    // replaces another's, nor a file of the user's.
    ImagePath = CacheFolder(ImageID);
    // Clearing the whole folder also removes a copy that an earlier Load wrote under another name.
    QDir folder(ImagePath);
    if (folder.exists())
        folder.removeRecursively();
    if (!QDir().mkpath(ImagePath))
        return false;
    // Access is narrowed to the owner before the bytes are written. On Unix the owner needs the
    // execute bit to reach files inside a folder.
    QFile::setPermissions(ImagePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Only the file on disk takes the adjusted name; ImageName keeps the stored one, so a later
    // Save sends that back.
    WorkingFile = ImagePath + cacheName(ImageName, ImageID);
    ByteFileHelper files;
    if (!files.BytesToFile(WorkingFile, bytes)) {
        WriteLog(QStringLiteral("clsImage.Load: ") + files.ErrorText());
        return false;
    }
    return true;
}

// The operation name serves only as the error's source, for example "clsImage.Save".
QByteArray clsImage::readWorkingFile(const QString& operation) const {
    ByteFileHelper files;
    QByteArray bytes;
    if (!files.ReadFileToBytes(workingFile(), bytes))
        throw TandrelError(kErrImageFile, QStringLiteral("clsImage.") + operation, files.ErrorText());
    // Reading an empty file can succeed, so it needs a check of its own to keep Save from
    // overwriting a stored image with nothing.
    if (bytes.isEmpty())
        throw TandrelError(kErrImageFile, QStringLiteral("clsImage.") + operation,
                           QStringLiteral("The image file %1 is empty.").arg(workingFile()));
    return bytes;
}

bool clsImage::Save() {
    PrepareConnection();
    const QByteArray bytes = readWorkingFile(QStringLiteral("Save"));
    using namespace AdoType;
    constexpr int in = ParamDirection::Input, out = ParamDirection::Output;
    ProcParameters p;
    // The second argument is the position in p. The result is read back as p[10] below, so
    // inserting a parameter means renumbering that read too.
    SetProcParameter(p, 0, QStringLiteral("imageid"), Integer, in, 0, ImageID);
    SetProcParameter(p, 1, QStringLiteral("majorlocid"), VarChar, in, 10, gMajorLocID);
    SetProcParameter(p, 2, QStringLiteral("imagetypeid"), SmallInt, in, 0, int(ImageTypeID));
    SetProcParameter(p, 3, QStringLiteral("linktypeid"), SmallInt, in, 0, int(LinkTypeID));
    SetProcParameter(p, 4, QStringLiteral("imagename"), VarChar, in, 255, ImageName);
    SetProcParameter(p, 5, QStringLiteral("description"), VarChar, in, 255, Description);
    SetProcParameter(p, 6, QStringLiteral("reference"), VarChar, in, 255, Reference);
    SetProcParameter(p, 7, QStringLiteral("imagedata"), VarBinary, in, kBinaryMax, bytes);
    // The stamp goes out as the record holds it and is replaced by newupdate after success, so a
    // second Save on the same object sends the new one.
    SetProcParameter(p, 8, QStringLiteral("lastupdatedate"), VarChar, in, 255, LastUpdateDate);
    SetProcParameter(p, 9, QStringLiteral("lastupdateuser"), VarChar, in, 255, LastUpdateUser);
    SetProcParameter(p, 10, QStringLiteral("newupdate"), VarChar, out, 50, QVariant());
    clsDatabase db;
    db.Connect(logon_.login, logon_.password, logon_.server, logon_.database);
    if (!db.DBExecuteCommand(QStringLiteral("updImage"), nullptr, &p))
        return false;
    LastUpdateDate = p[10].value.toString();
    return true;
}

bool clsImage::Add() {
    PrepareConnection();
    const QByteArray bytes = readWorkingFile(QStringLiteral("Add"));
    using namespace AdoType;
    constexpr int in = ParamDirection::Input, out = ParamDirection::Output;
    ProcParameters p;
    // Unlike in Save, the id and lastupdatedate (position 8) are outputs here: they start as null
    // and are read back only when the command succeeded.
    SetProcParameter(p, 0, QStringLiteral("imageid"), Integer, out, 0, QVariant());
    SetProcParameter(p, 1, QStringLiteral("xmajorlocid"), VarChar, in, 10, gMajorLocID);
    SetProcParameter(p, 2, QStringLiteral("imagetypeid"), SmallInt, in, 0, int(ImageTypeID));
    SetProcParameter(p, 3, QStringLiteral("linktypeid"), SmallInt, in, 0, int(LinkTypeID));
    SetProcParameter(p, 4, QStringLiteral("imagename"), VarChar, in, 255, ImageName);
    SetProcParameter(p, 5, QStringLiteral("description"), VarChar, in, 255, Description);
    SetProcParameter(p, 6, QStringLiteral("reference"), VarChar, in, 255, Reference);
    SetProcParameter(p, 7, QStringLiteral("imagedata"), VarBinary, in, kBinaryMax, bytes);
    SetProcParameter(p, 8, QStringLiteral("lastupdatedate"), VarChar, out, 50, QVariant());
    SetProcParameter(p, 9, QStringLiteral("lastupdateuser"), VarChar, in, 255, LastUpdateUser);
    clsDatabase db;
    db.Connect(logon_.login, logon_.password, logon_.server, logon_.database);
    if (!db.DBExecuteCommand(QStringLiteral("addImage"), nullptr, &p))
        return false;
    ImageID = qint32(p[0].value.toLongLong());
    LastUpdateDate = p[8].value.toString();
    return true;
}

// Builds the argument text for Delete from the record's fields, without the image bytes. Texts go
// through SqlLiteral because a bare apostrophe in a description would end the literal early;
// numbers need no quoting.
QString clsImage::ImageParams() const {
    return QStringLiteral("@imageid = ") + QString::number(ImageID) + QStringLiteral(", @majorlocid = ") +
           SqlLiteral(gMajorLocID) + QStringLiteral(", @imagetypeid = ") + QString::number(ImageTypeID) +
           QStringLiteral(", @linktypeid = ") + QString::number(LinkTypeID) + QStringLiteral(", @imagename = ") +
           SqlLiteral(ImageName) + QStringLiteral(", @description = ") + SqlLiteral(Description) +
           QStringLiteral(", @reference = ") + SqlLiteral(Reference) + QStringLiteral(", @lastupdatedate = ") +
           SqlLiteral(LastUpdateDate) + QStringLiteral(", @lastupdateuser = ") + SqlLiteral(LastUpdateUser);
}

bool clsImage::Delete() {
    StatementGuard guard;
    // Neither the fields nor the working file change, so the object still holds the deleted row's
    // id afterwards.
    return OdbcExecute(OdbcConnectionInfo, QStringLiteral("exec delimage ") + ImageParams(), true);
}

bool clsImage::GetImageTypeList(QList<QStringList>& list, bool bDisplayError, bool LimitRowCount) {
    StatementGuard guard;
    const QString call = QStringLiteral("exec retLookupInfo @lookuptype = 'imagetype', @majorlocid = ") +
                         SqlLiteral(gMajorLocID) + QStringLiteral(", @limitrowcount = ") +
                         (LimitRowCount ? QStringLiteral("1") : QStringLiteral("0"));
    if (!OdbcExecute(OdbcConnectionInfo, call, bDisplayError))
        return false;
    // Two parallel columns: entry n of rows[0] belongs to entry n of rows[1], so both must grow
    // together.
    QList<QStringList> rows{QStringList(), QStringList()};
    bool any = false;
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        rows[0] << ResultRow.value(1);
        rows[1] << ResultRow.value(2);
        any = true;
    }
    // Without rows the list has no columns at all, so callers must test it before using list[0].
    // It is assigned only here, so a refused statement leaves the caller's list untouched.
    list = any ? rows : QList<QStringList>();
    return true;
}

} // namespace tandrel
