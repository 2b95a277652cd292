#pragma once

#include <QString>

namespace tandrel {

// A quantity of one part taken for a work order: on one of its work activity
// records, on one of its work history records, or on the work order alone.
class clsPartsUsed {
public:
    clsPartsUsed() = default;

    // Given by the database when the record is added.
    int partsusedid = 0;
    QString PartNo;
    QString MajorlocID;
    // The employee who took the part.
    QString EmployeeID;
    QString WorkReqNo;
    // The work activity record the part was used on; 0 for none.
    int EventID = 0;
    // The work history record the part belongs to; 0 for none.
    int WorkHistoryID = 0;
    QString dateused;
    short qty = 0;
    // What the whole quantity cost.
    double qtycost = 0.0;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Every operation shows the database's errors, whatever the caller asks,
    // and frees its statement before it returns. Add, Save and Delete send
    // the whole record; the major location sent is the current one, not the
    // field.

    // Books the part; the database gives the id and the token and works out
    // the cost from the part's price. The record counts as loaded
    // afterwards, whatever the outcome.
    bool Add(bool showErrors = true);
    // Writes the fields of a loaded or added record with the token read and
    // takes the new token.
    bool Save(bool showErrors = true);
    // Deletes the part used of partsusedid, loaded or not; the record no
    // longer counts as loaded, whatever the outcome.
    bool Delete(bool showErrors = true);
    // Reads partsusedid at the current location. True only when a row came
    // back; otherwise the fields stay as they were.
    bool Load(bool showErrors = true);

    // Whether Save may act.
    bool isLoaded() const { return bIsLoaded; }

private:
    bool bIsLoaded = false;
};

} // namespace tandrel
