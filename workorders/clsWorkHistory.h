#pragma once

#include <QString>

namespace tandrel {

// One record of committed work (a work-history record) as the history search
// reads it, one field per result column in column order. Texts are kept as
// the driver delivered them; dates are "mm/dd/yyyy" texts. The change token
// and its writer come last: an update sends the token it read, so that a
// correction made meanwhile by someone else is refused, not overwritten.
class WorkHistoryRecord {
public:
    WorkHistoryRecord() = default;

    int WorkHistoryID = 0;
    QString DepartmentID;
    QString RequestDate;
    QString PriorityID;
    QString MajorlocID;
    QString MinorlocID;
    QString CostCenterID;
    QString EquipmentID;
    QString WorkTypeID;
    QString WorkReqNo;
    QString RequestorName;
    QString RequestorPhone;
    QString InstructionNo;
    QString ScheduleDate;
    // Where the work was done, as free text.
    QString Location;
    QString CompleteDate;
    // Work time in minutes. The store holds 0 to 32767; the field is wider so
    // that a larger value typed in the browser is refused by name rather
    // than wrapped round.
    qint32 CompleteTime = 0;
    QString EmployeeID;
    QString EmployeeName;
    // The action code.
    QString FailureCodeID;
    QString WorkGroupID;
    QString WorkClassID;
    QString UtilityCodeID;
    QString VendorNo;
    QString Problem;
    QString Solution;
    // The total cost of the parts used, as the database wrote it.
    QString PartsCost;
    QString TimeOnSite;
    // The work activity record the history record came from.
    int EventID = 0;
    bool Complete = false;
    bool Chargeable = false;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
