#pragma once

#include <QString>

namespace tandrel {

// A floor of a building of the current site, known by its code together with
// its building's code.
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
};

} // namespace tandrel
