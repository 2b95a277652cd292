#include "clsSignature.h"

#include "common/clsDatabase.h"
#include "common/clsLog.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/TandrelError.h"

#include <cstdlib>
#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace tandrel {

namespace {

const QString kFallbackFile = QStringLiteral("NOSIG.BMP");

quint32 le(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// A bitmap file cut short in its transfer still decodes, with the missing
// rows made up: a part of a signature must not pass for the whole of it.
// The file's own sizes say how long it must be (the pixels' extent only
// where they are stored uncompressed).
bool isWhole(const QByteArray& bytes) {
    constexpr qsizetype kFileHeader = 14;
    if (bytes.size() < kFileHeader + 12 || !bytes.startsWith("BM"))
        return false;
    const quint32 declared = le(bytes, 2, 4);
    if (declared > quint32(bytes.size()))
        return false;
    const quint32 infoSize = le(bytes, kFileHeader, 4);
    const bool core = infoSize == 12;
    // A header of another kind is left to the reader to judge.
    if (!core && infoSize < 40)
        return true;
    if (quint32(bytes.size()) < kFileHeader + infoSize)
        return false;
    const qint64 width = core ? qint16(le(bytes, 18, 2)) : qint32(le(bytes, 18, 4));
    const qint64 height = core ? qint16(le(bytes, 20, 2)) : qint32(le(bytes, 22, 4));
    const qint64 bitsPerPixel = le(bytes, core ? 24 : 28, 2);
    const quint32 compression = core ? 0 : le(bytes, 30, 4);
    constexpr quint32 kUncompressed = 0, kBitFields = 3;
    if (compression != kUncompressed && compression != kBitFields)
        return true;
    // No handheld writes a signature this large; the sum below could not
    // hold its extent.
    constexpr qint64 kLargest = 1 << 16;
    if (std::abs(width) > kLargest || std::abs(height) > kLargest)
        return false;
    const qint64 rowBytes = (std::abs(width) * bitsPerPixel + 31) / 32 * 4;
    return qint64(le(bytes, 10, 4)) + rowBytes * std::abs(height) <= bytes.size();
}

// The handhelds store bitmap files; nothing else stored in the column is
// taken for a picture.
QImage bitmapOf(QIODevice* device, QString* why) {
    QImageReader reader(device, "BMP");
    QImage image = reader.read();
    if (image.isNull())
        *why = reader.errorString();
    return image;
}

} // namespace

void clsSignature::PrepareConnection() {
    if (logon_)
        return;
    logon_ = Logon{OdbcConnectionInfo.ServerName, OdbcConnectionInfo.DatabaseName, OdbcConnectionInfo.LoginName,
                   OdbcConnectionInfo.Password};
}

bool clsSignature::Load() {
    PrepareConnection();
    const QString call = QStringLiteral("exec retSignature @EventID =") + QString::number(EventID);
    // The record's own connection writes nothing to the SQL log itself; the
    // call is written here so that the log still shows every call sent.
    WriteLog(call);
    clsDatabase db;
    db.Connect(logon_->login, logon_->password, logon_->server, logon_->database);
    Recordset rows;
    const bool open = db.GetData(rows, call, 0);
    Signature = QByteArray(1, '\0');
    if (!open || rows.FieldCount() == 0)
        return false;
    if (!rows.isEOF()) {
        EventID = qint32(AdoFieldValue(rows.Field(0)).toLongLong());
        const QVariant bytes = rows.Field(1).value;
        if (!bytes.isNull())
            Signature = bytes.toByteArray();
    }
    return true;
}

QImage clsSignature::GenerateSignaturePicture() const {
    QString why;
    if (Signature.size() > 1) {
        QBuffer stored;
        stored.setData(Signature);
        stored.open(QIODevice::ReadOnly);
        QImage signature;
        if (isWhole(Signature))
            signature = bitmapOf(&stored, &why);
        else
            why = QStringLiteral("not a whole bitmap file");
        if (!signature.isNull())
            return signature;
        // The bytes came from a handheld: a damaged transfer must not stop
        // the screen, but whoever reads the log should learn of it.
        WriteLog(QStringLiteral("clsSignature.GenerateSignaturePicture: the signature of work activity record %1 "
                                "is no bitmap (%2); %3 is shown")
                     .arg(QString::number(EventID), why, kFallbackFile));
    }
    QFile fallback(ProgramFile(kFallbackFile));
    if (!fallback.open(QIODevice::ReadOnly))
        throw TandrelError(kErrSignature, QStringLiteral("clsSignature.GenerateSignaturePicture"),
                           QStringLiteral("Signature: ") + fallback.fileName() + QStringLiteral(": ") +
                               fallback.errorString());
    QImage none = bitmapOf(&fallback, &why);
    if (none.isNull())
        throw TandrelError(kErrSignature, QStringLiteral("clsSignature.GenerateSignaturePicture"),
                           QStringLiteral("Signature: ") + fallback.fileName() + QStringLiteral(": ") + why);
    return none;
}

} // namespace tandrel
