#include "ByteFileHelper.h"

#include <QFile>
#include <QSaveFile>

namespace tandrel {

bool ByteFileHelper::fail(const QString& what, const QString& path, const QString& why) {
    error_ = QStringLiteral("%1 %2: %3").arg(what, path, why);
    return false;
}

bool ByteFileHelper::ReadFileToBytes(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (path.isEmpty())
        return fail(QStringLiteral("Cannot read the file"), QStringLiteral("(no name)"), QStringLiteral("no file named"));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read the file"), path, file.errorString());
    QByteArray read = file.readAll();
    // readAll gives no sign of a failure of its own; a short read is one.
    if (file.error() != QFileDevice::NoError || (!file.isSequential() && read.size() != file.size()))
        return fail(QStringLiteral("Cannot read the file"), path, file.errorString());
    bytes = std::move(read);
    return true;
}

bool ByteFileHelper::ReadFileToText(const QString& path, QString& text) {
    QByteArray bytes;
    if (!ReadFileToBytes(path, bytes))
        return false;
    text = QString::fromUtf8(bytes);
    return true;
}

bool ByteFileHelper::FileToText(const QString& path, QString& text) {
    QByteArray bytes;
    if (!ReadFileToBytes(path, bytes))
        return false;
    text = QString::fromLatin1(bytes.toBase64());
    return true;
}

bool ByteFileHelper::TextToFile(const QString& path, const QString& text) { return BytesToFile(path, text.toUtf8()); }

bool ByteFileHelper::BytesToFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        return fail(QStringLiteral("Cannot write the file"), QStringLiteral("(no name)"), QStringLiteral("no file named"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot write the file"), path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(QStringLiteral("Cannot write the file"), path, why);
    }
    if (!file.commit())
        return fail(QStringLiteral("Cannot write the file"), path, file.errorString());
    return true;
}

} // namespace tandrel
