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
};

} // namespace tandrel
