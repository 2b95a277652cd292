#pragma once

#include <QString>

namespace tandrel {

// A building of the current site, in one of its minor locations.
class clsBuilding {
public:
    clsBuilding() = default;

    QString BuildingID;
    QString MajorlocID;
    QString minorlocid;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
