#pragma once

#include "equipment/modRecordCall.h"

#include <QString>

namespace tandrel {

// One receipt of a part from a vendor, or a stock adjustment.
//
// Every operation works at the current major location, whatever MajorlocID
// holds, shows its database errors and frees its statement before it
// returns. The part's stock and average cost are the database's work.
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

    // Books the receipt and takes its id and token with the login that made
    // it. True when it was stored.
    bool Add();
    // Writes the receipt back with the token read and takes the new one. A
    // receipt never added nor loaded sends nothing and answers false.
    bool Save();
    bool Delete();
    // Reads the receipt of partsordid. True when the statement ran, also
    // when no row came back: Found() says whether one did.
    bool Load();

    bool exists() const { return state_.loaded; }
    bool Found() const { return state_.found; }

    // The thirteen parameters of the add, the change and the delete.
    QString ReceiptParams() const;

private:
    RecordState state_;
};

} // namespace tandrel
