#pragma once

#include <QString>

namespace tandrel {

// One document (a manual, a drawing, a checklist) stored whole, byte for
// byte, for a class code: one per class code and file name. The list of a
// class code's documents is the facade's (getClassCodeFileList).
//
// The contents travel over the second connection class (clsDatabase) as a
// binary value, on a connection of each operation's own made from the
// logon's connection record; the delete goes through the statement wrapper.
// Load and Add throw TandrelError for every failure of the database, of the
// connection or of a file, with its text; the caller shows it.
//
// The file name is the one stored with the document and comes from the
// database: it is written into a folder only when it is one plain file name
// (IsStorableName), and only inside that folder (PathIn).
class clsClassCodeFile {
public:
    clsClassCodeFile() = default;

    QString ClassCodeID;
    // The document's file name, without any folder.
    QString Filename;
    QString Description;
    // The change token, as Load read it or Add was given it; Delete sends it.
    QString LastUpdateDate;
    QString LastUpdateUser;
    // A folder ending in a separator: for Add, where the file is read from;
    // after Load, the per-user files folder the document was written into.
    QString FilePath;

    // Reads the document of the class code and file name and writes its
    // bytes to the per-user files folder, replacing a file of that name
    // there. True when the file was written. False, with the fields and the
    // folder unchanged, when there is no such document. When there is one,
    // the fields are filled and the record stands for it (Delete can delete
    // it) even when its file cannot be written: a stored name that is no
    // plain file name, or a write that fails, is thrown, so that no caller
    // takes a document it did not get for one that is not there.
    // bDisplayError is not used: failures are thrown.
    bool Load(const QString& classCodeId, const QString& fileName, bool bDisplayError = true);
    // Stores the file FilePath + Filename as a new document of ClassCodeID
    // with Description, under the session's login, and takes its token.
    // Before anything is sent, a name that is no plain file name, a file that
    // cannot be read, an empty file and one larger than kMaxDocumentBytes are
    // refused (thrown). True when the document was stored.
    bool Add(bool bDisplayError = true);
    // Deletes the document this record loaded or added, with the token it
    // holds; the database refuses a stale one (shown, and false). False
    // without a statement when the record stands for no document. After a
    // delete that ran, whether refused or not, the record stands for none.
    // The file that a load wrote stays.
    bool Delete(bool bDisplayError = true);

    bool isLoaded() const { return loaded_; }

    // The largest document stored (256 MB); the database keeps the same
    // limit.
    static constexpr qint64 kMaxDocumentBytes = qint64(256) * 1024 * 1024;
    // Whether a stored name may be written into a folder as a file's name: not
    // empty, at most 128 characters, no folder separator or ":", no control
    // character, neither "." nor "..". A leading dot is a name like another.
    static bool IsStorableName(const QString& name);
    // The file of that name in the folder: its path, after checking that the
    // name is storable and that the path lies inside the folder (the folder's
    // links resolved). Throws otherwise.
    static QString PathIn(const QString& folder, const QString& name);

private:
    bool loaded_ = false;
};

// The error of a document that cannot be read, written or stored as it is.
constexpr long kErrClassCodeFile = -2147220502;

} // namespace tandrel
