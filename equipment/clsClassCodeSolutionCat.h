#pragma once

#include "equipment/modRecordCall.h"

#include <QString>

namespace tandrel {

// A solution category of an equipment type: one text of at most 255
// characters, owned by its class code, under which the class code files its
// solutions. Deleting a category deletes the solutions filed under it.
//
// Each operation runs one stored procedure and frees its statement before it
// returns. Database errors are always shown and logged, whatever the caller
// passes as bDisplayError.
class clsClassCodeSolutionCat {
public:
    clsClassCodeSolutionCat() = default;

    // Given by the database on Add; 0 in a new category. The database's ids
    // stop at 32767.
    short SolutionCategoryid = 0;
    QString ClassCodeID;
    QString Description;
    // The change token of Save and Delete, as the database gave it.
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Stores a new category of ClassCodeID with Description and takes its id
    // and token. The record stands for a row afterwards, even when the
    // database refused.
    bool Add(bool bDisplayError = true);
    // Writes Description with the token read and takes the new token; sends
    // nothing while the record stands for no row.
    bool Save(bool bDisplayError = true);
    // Deletes SolutionCategoryid read with LastUpdateDate. The record stands
    // for no row afterwards, even when the database refused.
    bool Delete(bool bDisplayError = true);
    // Reads SolutionCategoryid: true once the statement has run and its reply
    // could be read, whether a row came back or not (then the fields stay as
    // they were); whether one did is Found().
    bool Load(bool bDisplayError = true);

    // Whether the record stands for a row of the database, so that Save may
    // write it.
    bool isStored() const { return stored_; }
    // Whether the last Load read the category, or the last Add stored it;
    // false again once it is deleted.
    bool Found() const { return state_.found; }

private:
    bool stored_ = false;
    RecordState state_;
};

} // namespace tandrel
