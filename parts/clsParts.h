#pragma once

#include <QString>

namespace tandrel {

// One part number as one major location keeps it.
class clsParts {
public:
    clsParts() = default;

    QString PartNo;
    QString MajorlocID;
    short qtyonhand = 0;
    QString Description;
    QString location1;
    QString location2;
    QString location3;
    double avgcost = 0.0;
    double Cost = 0.0;
    short reorderqty = 0;
    QString keyword;
    QString LastUpdateDate;
    QString LastUpdateUser;
    // Spelled so in every caller; it is sent as @manufacturerno.
    QString ManunfacturerNo;
    QString AltPartNo1;
    QString AltPartNo2;
    QString Active;
    QString workgroupid;
    QString VendorNo;
    bool Disposable = false;
};

} // namespace tandrel
