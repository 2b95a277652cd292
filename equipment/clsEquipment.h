#pragma once

#include "common/TextCollection.h"
#include "equipment/clsColPmSchedule.h"
#include "reference/clsCostCenter.h"

#include <memory>
#include <optional>
#include <QString>

namespace tandrel {

// A record that another one owns alone and copies with itself.
template <class T> class HeldRecord : public std::unique_ptr<T> {
public:
    HeldRecord() : std::unique_ptr<T>(std::make_unique<T>()) {}
    HeldRecord(std::unique_ptr<T> held) : std::unique_ptr<T>(std::move(held)) {}
    HeldRecord(const HeldRecord& other) : std::unique_ptr<T>(other ? std::make_unique<T>(*other) : nullptr) {}
    HeldRecord(HeldRecord&&) noexcept = default;
    HeldRecord& operator=(const HeldRecord& other) {
        if (this != &other)
            this->reset(other ? new T(*other) : nullptr);
        return *this;
    }
    HeldRecord& operator=(HeldRecord&&) noexcept = default;
    HeldRecord& operator=(std::unique_ptr<T> held) {
        std::unique_ptr<T>::operator=(std::move(held));
        return *this;
    }
};

// One item of equipment (its EIN) at a site, with its cost centre and its
// coming PM inspections. Every load replaces the held cost centre and
// schedule by new objects, so no one may keep them across a load. A copy
// holds a cost centre and a schedule of its own: a screen saves through a
// copy, so that a refused save leaves the record it shows as it was read.
class clsEquipment {
public:
    clsEquipment() = default;

    QString EquipmentID;
    QString MajorlocID;
    QString minorlocid;
    QString Description;
    HeldRecord<clsCostCenter> CostCenter;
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
    HeldRecord<clsColPmSchedule> PMSchedule;
    bool bIsLoaded = false;

    // The names behind the item's codes, as the last load read them.
    QString ClassCodeDescription() const { return classCodeDescription_; }
    QString DepartmentDescription() const { return departmentDescription_; }
    QString VendorName() const { return vendorName_; }
    QString MinorLocDescription() const { return minorLocDescription_; }

    // The item's work history at its own site, newest first, each row the
    // history id, date, work type, work order, employee, problem and
    // solution joined by TABs and keyed by the history id; PM work only with
    // flgShowPMs. Nothing at all for a record that is not loaded. The lists
    // stop at the row limit without a message; a failed statement gives an
    // empty one. Database errors are shown whatever the caller passes.
    std::optional<TextCollection> getHistory(bool flgShowPMs, bool bDisplayError = true);
    // Reads the class code of EquipmentID at the current site into
    // ClassCodeID; true when the item was found with a class code, else the
    // field stays as it was. Database errors are shown whatever the caller
    // passes.
    bool getClassCode(bool bDisplayError = true);
    // The notes of EquipmentID at the current site, loaded or not: note id,
    // date, author, text and the note's token, keyed by the note id.
    TextCollection getNotes(bool bDisplayError = true);
    // The images stored at the current site for the item: image id, name
    // and description, without keys. Nothing at all for a record that is
    // not loaded.
    std::optional<TextCollection> getImages(bool bDisplayError = true);
    // Looks the held cost centre up by its code alone, once the record is
    // loaded. An item without a cost centre keeps an empty one.
    void LoadCostCenter();
    // Replaces the schedule by the item's coming PMs, once the record is
    // loaded; a row that cannot be read ends it with the rows before.
    void LoadPMSchedule(bool bDisplayError = true);
    // Reads EquipmentID at the current site, then its schedule and cost
    // centre. True when the statement ran and its rows could be read, and
    // the record is then loaded; an id the site does not have leaves every
    // field as it was, so whether the item exists is Found(). Database
    // errors are shown whatever the caller passes. A row that cannot be read
    // ends the load at that column, with the loaded flag as it was.
    bool Load(bool bDisplayError = true);
    // Whether the last Load read the item's row, or the last Add stored it;
    // false again once the record is deleted.
    bool Found() const { return found_; }
    // Deletes the item at its own site with the token read. The record is
    // no longer loaded afterwards, even when the database refused. A record
    // never loaded is not sent ("Equipment object has not been loaded").
    bool Delete(bool bDisplayError = true);
    // Writes every field back as it stands, with the token read, and takes
    // the new token; then reads the record again, whatever the outcome, so
    // that a refused save leaves the stored values in the fields. A record
    // never loaded is not sent ("Equipment object is not loaded").
    bool Save(bool bDisplayError = true);
    // Stores the fields as a new item of the current site and takes its
    // token; the record is then loaded as the item of that site, without
    // reading it back. The schedule and cost centre are looked up again
    // whatever the outcome.
    bool Add(bool bDisplayError = true);
    // Renames the loaded item at the current site (the database carries the
    // new id into everything that names it) and takes the id and token the
    // database gives; no other field is read again. A record that is not
    // loaded sends nothing and shows nothing.
    bool ChangeEquipmentCode(const QString& sNewEquipmentID, bool bDisplayError = true);

private:
    bool found_ = false;
    QString classCodeDescription_;
    QString departmentDescription_;
    QString vendorName_;
    QString minorLocDescription_;
};

} // namespace tandrel
