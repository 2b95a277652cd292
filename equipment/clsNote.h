#pragma once

#include <QString>

namespace tandrel {

// A free-text note of one owner: an equipment item, a class code or a work
// order, whichever of the three keys is filled. The callers fill exactly one;
// the others go to the database as Null.
//
// Each operation runs one stored procedure over the program's connection and
// frees its statement before it returns. Database errors are always shown and
// logged, whatever the caller passes as bDisplayError: a note that was not
// stored must not pass unseen.
class clsNote {
public:
    clsNote() = default;

    // Given by the database on Add; 0 in a new note.
    int NoteID = 0;
    QString EquipmentID;
    QString ClassCodeID;
    // The site of the note as Load read it. The writes send the current
    // major location instead.
    QString MajorlocID;
    QString WorkReqNo;
    QString Description;
    // The change token of Save and Delete, as the database gave it.
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Stores a new note of the owner key that is filled, with Description;
    // takes its id and token from the reply. An add whose reply does not come
    // back is no success: without its id the note could not be changed.
    bool Add(bool bDisplayError = true);
    // Writes Description with the token read; takes the new token.
    bool Save(bool bDisplayError = true);
    // Deletes NoteID read with LastUpdateDate.
    bool Delete(bool bDisplayError = true);
    // Reads NoteID: true once the statement has run, whether a row came back
    // or not (then the fields stay as they were); false when it or the
    // reading of its reply failed.
    bool Load(bool bDisplayError = true);
};

} // namespace tandrel
