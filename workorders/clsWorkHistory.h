#pragma once

#include <QString>

namespace tandrel {

// One record of committed work (a work-history record) as the history search
// reads it, one field per result column in column order. Texts are kept as
// the driver delivered them; dates are "mm/dd/yyyy" texts.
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
    // Work time in minutes.
    short CompleteTime = 0;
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
};

} // namespace tandrel
