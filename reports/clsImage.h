#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tandrel {

// One stored image (TIFF, JPEG, BMP or GIF, one page or many) and the record
// it belongs to: LinkTypeID 1 is equipment, Reference its equipment id.
//
// The bytes travel through a working file. Load writes the stored bytes to a
// private cache, one folder per image id, so that no file of the user's and
// no other image's copy is ever replaced; an import points WorkingFile at the
// chosen file instead. Save and Add send the working file's bytes whatever
// ImageName says: the name is only the name stored with the row.
class clsImage {
public:
    qint32 ImageID = 0;
    // Declared for the record's callers; every operation sends the current
    // major location instead.
    QString MajorlocID;
    qint16 ImageTypeID = 0;
    qint16 LinkTypeID = 0;
    // The folder of the working file, ending with a separator.
    QString ImagePath;
    QString ImageName;
    QString Description;
    QString Reference;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // The file whose bytes Save and Add send and which the image window
    // shows: the cache copy after Load, or what the caller sets (a working
    // copy of an imported file). Empty means ImagePath + ImageName.
    QString WorkingFile;
    QString workingFile() const;

    // Reads the row of ImageID and writes its bytes to its cache file. True
    // when the file was written; false when the call gave no result or no
    // row, or the file could not be written. Other failures are thrown.
    bool Load();
    // Stores the fields and the working file's bytes into the row (Save) or
    // a new row (Add, which sets ImageID and LastUpdateDate). A working file
    // that cannot be read is thrown with the file component's text before
    // anything is sent, so a stored image is never emptied. Failures are
    // thrown.
    bool Save();
    bool Add();
    // Deletes the row of ImageID; database errors are shown.
    bool Delete();
    // The image types of the current major location: list[0] the ids and
    // list[1] the descriptions, row by row; left empty when there are none.
    bool GetImageTypeList(QList<QStringList>& list, bool bDisplayError, bool LimitRowCount);

    // The private folder the copy of a stored image is written to.
    static QString CacheFolder(qint32 imageId);

private:
    QString ImageParams() const;
    void PrepareConnection();
    QByteArray readWorkingFile(const QString& operation) const;

    struct Logon {
        QString server;
        QString database;
        QString login;
        QString password;
    };
    bool prepared_ = false;
    Logon logon_;
};

// The error a working file that cannot be read or written is thrown with.
constexpr long kErrImageFile = -2147220503;

} // namespace tandrel
