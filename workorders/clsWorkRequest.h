#pragma once

#include <QString>

namespace tandrel {

// A work order (a work request in the database's names), known by its number
// within its major location.
class clsWorkRequest {
public:
    clsWorkRequest() = default;

    QString WorkReqNo;
    QString MajorlocID;
    QString DepartmentID;
    // Date and time of the request.
    QString reqdatetime;
    QString workgroupid;
    // Status letter: O open, N made for a class code, R re-opened, C closed,
    // D deleted; empty on a work order made by hand until the database sets it.
    QString Status;
    QString minorlocid;
    QString EquipmentID;
    QString CostCenterID;
    // Where the work is, as the requestor describes it.
    QString Location;
    QString requestorname;
    QString RequestorPhone;
    QString InstructionNo;
    QString PMDueDate;
    // The problem: the work asked for.
    QString Description;
    QString BuildingID;
    QString FloorID;
    QString RoomID;
    // A utility code.
    QString SystemId;
    // A work class.
    QString SubSystemId;
    // Age of the work order as the database reports it.
    QString Age;
    bool PM = false;
    // The concurrency token of Save and Delete.
    QString LastUpdateDate;
    QString LastUpdateUser;
    quint8 Printed = 0;
    // Employee the work order is assigned to; empty while unassigned.
    QString AssignTo;
    QString VendorNo;
    QString Priority;
    QString WorkType;
    quint8 Hidden = 0;
    quint8 CapitalProj = 0;
    QString CompleteDate;
    // The requestor's e-mail address.
    QString Email;
    QString PONumber;
    QString EstCompleteDate;
    double EstHours = 0.0;
    double EstLaborCost = 0.0;
    double EstPartsCost = 0.0;
    // Work activity records of this work order are still open.
    bool OpenWorkActivityRecords = false;
};

} // namespace tandrel
