#pragma once

#include <optional>
#include <QByteArray>
#include <QImage>
#include <QString>

namespace tandrel {

// The signature captured with one work activity record on a handheld: the
// bytes of a bitmap file, read over a connection of the record's own under
// the logged-on login. Callers make one, set EventID, Load, and only when
// Load returned true take GenerateSignaturePicture, then let it go.
//
// The picture is decoded in memory and handed to the caller, never put in a
// file: a file that every record and every user of the machine wrote in turn
// could show one record the signature of another.
class clsSignature {
public:
    // The record whose signature is wanted; Load sets it from the row.
    qint32 EventID = 0;
    // The bitmap file's bytes exactly as stored; a single zero byte when
    // none were.
    QByteArray Signature;

    // Reads the signature of EventID. True when the call gave a result, with
    // or without a signature in it; false when it gave none. A failure to
    // connect or to read is thrown.
    bool Load();

    // The picture for what Load read: the signature, or the program folder's
    // NOSIG.BMP when the record has none (one byte or less) or its bytes are
    // no bitmap. Throws when NOSIG.BMP cannot be read either.
    QImage GenerateSignaturePicture() const;

private:
    struct Logon {
        QString server;
        QString database;
        QString login;
        QString password;
    };
    void PrepareConnection();

    // Taken from the program's connection on first use and kept for the
    // record's life, so that every statement logs on as the first did.
    std::optional<Logon> logon_;
};

// The error a picture that cannot be made is thrown with.
constexpr long kErrSignature = -2147220504;

} // namespace tandrel
