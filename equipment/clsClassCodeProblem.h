#pragma once

#include "equipment/modRecordCall.h"

#include <QString>

namespace tandrel {

// A typical problem of an equipment type: one text of at most 255
// characters, owned by its class code.
//
// Each operation runs one stored procedure and frees its statement before it
// returns. Database errors are always shown and logged, whatever the caller
// passes as bDisplayError.
class clsClassCodeProblem {
public:
    clsClassCodeProblem() = default;

    // Given by the database on Add; 0 in a new problem.
    int ClassCodeProblemID = 0;
    QString ClassCodeID;
    QString Description;
    // The change token of Save and Delete, as the database gave it.
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Stores a new problem of ClassCodeID with Description and takes its id
    // and token.
    bool Add(bool bDisplayError = true);
    // Writes Description with the token read and takes the new token.
    bool Save(bool bDisplayError = true);
    // Deletes ClassCodeProblemID read with LastUpdateDate.
    bool Delete(bool bDisplayError = true);
    // Reads ClassCodeProblemID: true once the statement has run and its reply
    // could be read, whether a row came back or not (then the fields stay as
    // they were); whether one did is Found().
    bool Load(bool bDisplayError = true);

    bool isLoaded() const { return state_.loaded; }
    // Whether the last Load read the problem, or the last Add stored it;
    // false again once it is deleted.
    bool Found() const { return state_.found; }

private:
    RecordState state_;
};

} // namespace tandrel
