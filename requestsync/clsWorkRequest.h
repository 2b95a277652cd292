#pragma once

// The service-request sync program's work request: the fields a request
// from the handheld gives, and Add, which sends them to addWorkRequest as
// one call text on the program's open connection. The main program's work
// request record is another class.

#include <QString>

namespace tandrel {
class clsDatabase;
}

namespace tandrel::qrt {

class clsWorkRequest {
public:
    explicit clsWorkRequest(clsDatabase& database) : database_(database) {}

    QString MajorLocID;
    QString DepartmentID;
    QString WorkGroupID;
    QString status;
    QString minorlocid;
    QString EquipmentID;
    QString costcenterid;
    QString Location;
    QString requestorname;
    QString RequestorPhone;
    QString InstructionNo;
    QString PMDueDate;
    QString Description;
    QString BuildingId;
    QString FloorId;
    QString SystemId;
    QString SubSystemId;
    bool PM = false;
    unsigned char Printed = 0;
    QString AssignTo;
    QString priority;
    QString WorkType;
    unsigned char Hidden = 0;
    QString ErrorMessage;

    // The call text of the 24 parameters, blanks exactly as they are sent.
    QString AddText(bool bSystemGenerated) const;
    // Runs the call text: true when the database took it. A failure is
    // raised again when bDisplayError is set; otherwise it is the
    // ErrorMessage and the result is false.
    bool Add(bool& bSystemGenerated, bool bDisplayError = false);

private:
    clsDatabase& database_;
};

} // namespace tandrel::qrt
