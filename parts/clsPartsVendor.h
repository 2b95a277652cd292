#pragma once

#include "equipment/modRecordCall.h"

#include <QString>

namespace tandrel {

// A vendor that a major location buys a part from.
//
// Every operation works at the current major location, whatever MajorlocID
// holds, and frees its statement before it returns.
class clsPartsVendor {
public:
    clsPartsVendor() = default;

    QString PartNo;
    QString VendorNo;
    QString MajorlocID;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Links VendorNo to PartNo and takes the link's token with the login
    // that made it. True when the link was stored.
    bool Add(bool showErrors = true);
    // A link has nothing of its own to change: nothing is sent.
    bool Save(bool showErrors = true);
    // Removes the link with the token read.
    bool Delete(bool showErrors = true);
    // Reads the link of PartNo and VendorNo. True when the statement ran,
    // also when no row came back (the fields then stay): Found() says
    // whether one did.
    bool Load(bool showErrors = true);

    bool Found() const { return state_.found; }

    // The parameters of the add and the delete, as they are sent.
    QString PartsVendorParams() const;

private:
    RecordState state_;
};

} // namespace tandrel
