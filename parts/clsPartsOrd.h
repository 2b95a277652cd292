#pragma once

#include <QString>

namespace tandrel {

// One receipt of a part from a vendor, or a stock adjustment.
class clsPartsOrd {
public:
    clsPartsOrd() = default;

    int partsordid = 0;
    QString PartNo;
    QString MajorlocID;
    QString vendorpartno;
    QString vendorid;
    // mm/dd/yyyy
    QString ReceiveDate;
    short qtyreceived = 0;
    double qtycost = 0.0;
    bool adjustment = false;
    bool cancelled = false;
    QString ordernum;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
