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

    // Reads the site of MajorlocID (Description and Active, when set, are
    // further criteria). True in every case; bIsLoaded says whether a row
    // came back.
    bool Load(bool showErrors);
};

} // namespace tandrel
