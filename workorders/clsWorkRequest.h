#pragma once

#include "common/modPrivileged.h"
#include "common/TextCollection.h"

#include <QString>

namespace tandrel {

// A work order (a work request in the database's names), known by its number
// within its major location. Each operation runs one stored procedure over
// the program's connection; deleting and re-opening run as the security
// administrator, whose password is asked for once per logon and kept in
// memory only.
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

    // The notes of the work order: columns 1 to 5 of each row joined by TABs,
    // keyed by the note id. Database errors are always shown, whatever the
    // caller asks.
    TextCollection getNotes(bool showErrors = true);
    // Reads WorkReqNo at the current location in the hidden state that Hidden
    // gives. True when a row came back; the record counts as loaded once the
    // statement has run, row or not (the database refuses a write that names
    // no stored work order).
    bool Load(bool showErrors);
    // Writes the fields with the token read; the service-request field rules
    // of the site are skipped when bypassQrtSettings is set.
    bool Save(bool bypassQrtSettings, bool showErrors);
    // Sets work group and assignee.
    bool Assign(bool showErrors);
    // Creates the work order; the database gives its number.
    bool Add(bool systemGenerated, bool bypassQrtSettings, bool showErrors);
    // Marks the work order deleted, as the security administrator.
    bool Delete(bool showErrors);
    // One work order for every item of equipment of the class code, with
    // these fields as the template: here, or at every location.
    bool AddByClassCode(const QString& classCodeId, bool systemGenerated, bool currentLocationOnly, bool showErrors);
    // Re-opens the work order of that number at the current location, as the
    // security administrator.
    bool ReOpenWorkOrder(const QString& workReqNo, bool showErrors);

    // Whether Save, Assign and Delete may act (see Load).
    bool isLoaded() const { return bIsLoaded; }

private:
    bool runPrivileged(const QString& text, bool showErrors);

    bool bIsLoaded = false;
    // The security administrator's connection, kept once opened.
    KeptConnection adminConnection_;
};

} // namespace tandrel
