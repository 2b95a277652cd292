#pragma once

#include "equipment/clsColPmSchedule.h"
#include "reference/clsCostCenter.h"

#include <QString>
#include <memory>

namespace tandrel {

// One item of equipment (its EIN) at a site, with its cost centre and its
// coming PM inspections. Every load replaces the held cost centre and
// schedule by new objects, so no one may keep them across a load.
class clsEquipment {
public:
    clsEquipment() = default;

    QString EquipmentID;
    QString MajorlocID;
    QString minorlocid;
    QString Description;
    std::unique_ptr<clsCostCenter> CostCenter = std::make_unique<clsCostCenter>();
    QString ClassCodeID;
    // "A" active, "D" deleted
    QString Status;
    QString VendorNo;
    // the manufacturer's code
    QString ManufacturerNo;
    QString ManufacturerName;
    QString Model;
    QString SerialNo;
    QString PhysLocation;
    QString PONumber;
    QString WarrExpDate;
    double Cost = 0.0;
    QString ScheduleMonth;
    QString BuildingID;
    QString FloorID;
    QString RoomID;
    QString ReferenceNo;
    QString ReferenceNo2;
    QString Comments;
    QString LastPMDate;
    QString LastPMBy;
    QString LastPMInst;
    QString NextPMDate;
    QString NextPMInst;
    QString DepartmentID;
    // employee id
    QString AssignTo;
    QString AssignToName;
    QString LastUpdateDate;
    QString LastUpdateUser;
    QString User1;
    QString User2;
    QString User3;
    QString User4;
    QString User5;
    QString User6;
    QString User7;
    QString User8;
    // the two parts of the PM schedule day code
    QString SchedulePeriod;
    QString ScheduleDay;
    // unable to locate the equipment
    bool UTL = false;
    bool Surveyable = false;
    QString DateInService;
    // 0: not set
    short LifeExpectancy = 0;
    // "FS" fire systems, "IC" infection control, "LS" life support, "OTH" other
    QString Category;
    bool EmergencyPwr = false;
    std::unique_ptr<clsColPmSchedule> PMSchedule = std::make_unique<clsColPmSchedule>();
    bool bIsLoaded = false;
};

} // namespace tandrel
