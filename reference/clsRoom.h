#pragma once

#include <QString>

namespace tandrel {

// A room of a floor of a building of the current site.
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
};

} // namespace tandrel
