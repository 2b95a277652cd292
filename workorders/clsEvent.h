#pragma once

#include <QString>

namespace tandrel {

// A work activity record: one employee's work on one work order, with its
// date, work time, time on site, codes, problem, action taken, comments and
// parts cost.
class clsEvent {
public:
    clsEvent() = default;

    int EventID = 0;
    QString MajorlocID;
    QString RequestDate;
    QString PriorityID;
    QString minorlocid;
    QString CostCenterID;
    QString EquipmentID;
    QString WorkTypeID;
    QString WorkReqNo;
    QString ScheduleDate;
    QString PhysLocation;
    QString Description;
    QString CompleteDate;
    // Work time in whole minutes, as digits.
    QString CompleteTime;
    QString EmployeeID;
    QString VendorNo;
    // The action code.
    QString FailureCodeID;
    QString workgroupid;
    QString WorkClassID;
    QString UtilityCodeID;
    double PartsCost = 0.0;
    QString Action;
    QString Status;
    QString CasioString;
    QString CasioStringShort;
    QString BuildingID;
    QString FloorID;
    QString RoomID;
    QString Comments;
    QString LastUpdateDate;
    // The record's owner on the Work Activity screen.
    QString LastUpdateUser;
    quint8 Complete = 0;
    bool Chargeable = false;
    QString TimeOnSite;
    // "Y" or "N": whether the database's check reports its findings.
    QString ShowError;
};

} // namespace tandrel
