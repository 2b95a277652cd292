#pragma once

#include "clsCostCenter.h"
#include "clsFloors.h"

#include <QString>

namespace tandrel {

// A room of a floor of a building of the current site. The room holds its
// floor's and its cost centre's records, which Add and Save read again with
// the room's codes, so that their descriptions are at hand.
class clsRoom {
public:
    clsRoom() = default;

    QString RoomID;
    QString FloorID;
    QString BuildingID;
    QString MajorlocID;
    QString Description;
    QString CostCenterID;
    double Sqft = 0;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
    // The room type's number, held as the text it travels as.
    QString RoomTypeID;

    clsFloors& floor() { return floor_; }
    const clsFloors& floor() const { return floor_; }
    clsCostCenter& CostCenter() { return costCenter_; }
    const clsCostCenter& CostCenter() const { return costCenter_; }
    // RoomID, "|", the held floor's code, "|", its building's code.
    QString Key() const;

    // Each operation shows database errors whatever it is given.
    // Reads the room of RoomID on FloorID of BuildingID; only that very row
    // is taken. True when the statement ran and every row could be read
    // (a floor area that is no number cannot): the record is then loaded,
    // found or not.
    bool Load(bool showErrors = true);
    // Add marks the record loaded whatever its outcome. Save sends nothing
    // for a record not loaded, and finds the room by the floor and building
    // it was read or stored on, so that a move touches no other room.
    bool Add(bool showErrors = true);
    bool Save(bool showErrors = true);
    // A refused delete leaves the record loaded.
    bool Delete(bool showErrors = true);

    bool isLoaded() const { return loaded_; }
    bool Found() const { return found_; }
    // The floor and building the room was last read or stored on; empty
    // before.
    const QString& storedFloor() const { return storedFloor_; }
    const QString& storedBuilding() const { return storedBuilding_; }

private:
    QString RoomParams() const;
    // The held records, read again by the room's own codes.
    void LoadRoomFloor();
    void LoadRoomCostCenter();

    clsFloors floor_;
    clsCostCenter costCenter_;
    bool loaded_ = false;
    bool found_ = false;
    // Where the room is stored, as it was last read or written.
    QString storedFloor_;
    QString storedBuilding_;
};

// The floor area as the room's statements send it: plain decimal digits in
// the C locale, a point only before a fraction, never Null ("0", "12.5").
QString SqftText(double sqft);

} // namespace tandrel
