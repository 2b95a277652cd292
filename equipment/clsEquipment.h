#pragma once

#include "equipment/clsColPmSchedule.h"
#include "reference/clsCostCenter.h"

#include <memory>
#include <QString>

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
    // Held in double precision: a save writes the cost back as it was read,
    // and single precision would round a cost of 1234567.89 to 1234567.9.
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

    // The names behind the item's codes, as the last load read them.
    QString ClassCodeDescription() const { return classCodeDescription_; }
    QString DepartmentDescription() const { return departmentDescription_; }
    QString VendorName() const { return vendorName_; }
    QString MinorLocDescription() const { return minorLocDescription_; }

    // Reads the class code of EquipmentID at the current site into
    // ClassCodeID; true when the item was found with a class code, else the
    // field stays as it was. Database errors are shown whatever the caller
    // passes.
    bool getClassCode(bool bDisplayError = true);
    // Looks the held cost centre up by its code alone, once the record is
    // loaded. An item without a cost centre keeps an empty one.
    void LoadCostCenter();
    // Replaces the schedule by the item's coming PMs, once the record is
    // loaded; a row that cannot be read ends it with the rows before.
    void LoadPMSchedule(bool bDisplayError = true);
    // Reads EquipmentID at the current site, then its schedule and cost
    // centre. True when the statement ran and its rows could be read, and
    // the record is then loaded; an id the site does not have leaves every
    // field as it was. Database errors are shown whatever the caller passes.
    // A row that cannot be read ends the load at that column, with the
    // loaded flag as it was.
    bool Load(bool bDisplayError = true);
    // Writes every field back as it stands, with the token read, and takes
    // the new token; then reads the record again, whatever the outcome, so
    // that a refused save leaves the stored values in the fields. A record
    // never loaded is not sent ("Equipment object is not loaded").
    bool Save(bool bDisplayError = true);

private:
    QString classCodeDescription_;
    QString departmentDescription_;
    QString vendorName_;
    QString minorLocDescription_;
};

} // namespace tandrel
