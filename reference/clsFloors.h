#pragma once

#include "clsBuilding.h"

#include <QString>

namespace tandrel {

// A floor of a building of the current site, known by its code together with
// its building's code. The floor holds its building's record: Add, Save and
// Delete take the building's code from it, Load fills both codes.
class clsFloors {
public:
    clsFloors() = default;

    QString FloorID;
    QString BuildingID;
    QString MajorlocID;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // The held building, the same object for the floor's life.
    clsBuilding& Building() { return building_; }
    const clsBuilding& Building() const { return building_; }

    // Each operation shows database errors whatever it is given.
    // Reads the floor of FloorID in the building of BuildingID; only that
    // very row is taken. True when the statement ran: the record is then
    // stored, found or not.
    bool Load(bool showErrors = true);
    // After Add and Save the held building is read again (by its code), so
    // that its description is at hand. Save finds the floor by the building
    // it was read in (BuildingID) and moves it to the held building's.
    bool Add(bool showErrors = true);
    bool Save(bool showErrors = true);
    // A refused delete leaves the record stored.
    bool Delete(bool showErrors = true);

    bool isLoaded() const { return stored_; }
    // The last load brought the floor's row, or the floor was added.
    bool Found() const { return found_; }

private:
    void LoadFloorBuilding();

    clsBuilding building_;
    bool stored_ = false;
    bool found_ = false;
};

} // namespace tandrel
