#pragma once

#include "equipment/modRecordCall.h"

#include <QString>

namespace tandrel {

// A risk group, under which risk classes are gathered (life support,
// building utilities, ...). Risk groups are shared by every site.
//
// Each operation runs one stored procedure and frees its statement before it
// returns. Database errors are always shown and logged, whatever the caller
// passes as bDisplayError.
class clsAsheGroup {
public:
    clsAsheGroup() = default;

    QString AsheGroup;
    QString Description;
    QString Active;
    // The change token of Save and Delete, as the database gave it.
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Reads the groups that AsheGroup, Description and Active select (a
    // blank one selects every group); when several come back the last one
    // wins, with none the fields stay as they were. True when the statement
    // ran, rows or no rows, and the record is then loaded; whether a row came
    // back is Found().
    bool Load(bool bDisplayError = true);
    // Writes Description and Active with the token read and takes the new
    // one. A record not loaded is not sent ("Object has not been loaded").
    bool Save(bool bDisplayError = true);
    // Stores a new group and takes its token; the record is then loaded.
    bool Add(bool bDisplayError = true);
    // Deletes the group read with its token; the database refuses one that
    // risk classes still use. A record not loaded is not sent ("Object has
    // not been loaded").
    bool Delete(bool bDisplayError = true);

    bool isLoaded() const { return state_.loaded; }
    // Whether the last Load read a group, or the last Add stored one; false
    // again once the group is deleted.
    bool Found() const { return state_.found; }

private:
    friend class clsAsheClass;

    // Load, taking only the row of AsheGroup itself: a code holding "%" or
    // "_" reads as a pattern, and another group's row must not take its
    // place.
    bool load(bool showErrors, bool ofTheCodeAlone);

    RecordState state_;
};

} // namespace tandrel
