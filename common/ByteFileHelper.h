#pragma once

#include <QByteArray>
#include <QString>

namespace tandrel {

// Moves whole files into and out of memory: report templates, images and
// signatures between their files and the database's binary columns. Texts are
// written and read as UTF-8, so a text written here and read back as bytes
// gives the text's UTF-8 form unchanged. A file is written to a temporary
// file beside it and then put in its place, so a failed write leaves no
// half-written file behind. Each operation says whether it worked; after a
// failure ErrorText describes it.
class ByteFileHelper {
public:
    // The file's exact contents.
    bool ReadFileToBytes(const QString& path, QByteArray& bytes);
    bool ReadFileToText(const QString& path, QString& text);
    // The whole file becomes the text or the bytes.
    bool TextToFile(const QString& path, const QString& text);
    bool BytesToFile(const QString& path, const QByteArray& bytes);

    // The description of the last failure; empty when none has happened.
    const QString& ErrorText() const { return error_; }

    // The file's bytes as base64 text: a form that survives being carried as
    // an SQL text literal (trimmed, apostrophes doubled) unchanged.
    bool FileToText(const QString& path, QString& text);
    // The same description as ErrorText, by the name the sync program uses.
    const QString& LastErrorText() const { return error_; }

private:
    bool fail(const QString& what, const QString& path, const QString& why);

    QString error_;
};

} // namespace tandrel
