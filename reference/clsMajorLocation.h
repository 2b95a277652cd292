#pragma once

#include <QString>

namespace tandrel {

// A site (major location), the unit by which nearly every other record is
// stored. Site rows themselves belong to no site.
class clsMajorLocation {
public:
    clsMajorLocation() = default;

    QString MajorlocID;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
    bool bIsLoaded = false;
    short TimeZone = 0;
    bool ShareParts = false;
    bool AllowPartOrders = false;
};

} // namespace tandrel
