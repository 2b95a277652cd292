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

    // Every operation shows the database's errors, whatever the caller asks,
    // and frees its statement before it returns.

    // Commits the record into the work history at the current location.
    bool SaveToHistory(bool showErrors = true);
    // Reads the record of EventID. True once the statement has run, also when
    // no row came back (the fields then stay as they were); the record then
    // counts as loaded, and the database refuses a write of a record that
    // does not exist.
    bool Load(bool showErrors = true);
    // Writes the fields with the token read and takes the new token and the
    // status the database gives the record (a changed record is "I" again).
    bool Save(bool showErrors = true);
    // Has the database check the record: the fields are written with the
    // token read, and the answer is the new token, the status ("V" valid) and
    // the comments, which hold the findings of an invalid record. ShowError
    // is "N" afterwards, however the check ended.
    bool Check(bool showErrors = true);
    // Creates the record at the current location with the Status chosen and
    // takes its id, request date, short input string and token. Errors other
    // than the database's reach the caller.
    bool Add(bool showErrors = true);
    // Deletes the record with the token read.
    bool Delete(bool showErrors = true);

    // Whether Save, Check, Delete and SaveToHistory may act (Load and Add set
    // it, a successful Delete clears it).
    bool isLoaded() const { return bIsLoaded; }

private:
    bool bIsLoaded = false;
};

} // namespace tandrel
