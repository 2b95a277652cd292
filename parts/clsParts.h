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

    // Reads PartNo at the current location, or at MajorlocID with
    // sUseOwnMajorlocID. True once the statement has run, also when the
    // location does not keep the part: the fields then stay as they were, so
    // a caller that must know tests a field. A row that cannot be read ends
    // the reading with false; the columns before the bad one stay read.
    bool Load(bool showErrors = true, bool sUseOwnMajorlocID = false);

    bool isLoaded() const { return bIsLoaded; }

private:
    bool bIsLoaded = false;
};

} // namespace tandrel
