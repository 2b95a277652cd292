#pragma once

#include <QString>

namespace tandrel {

// A vendor that a major location buys a part from.
class clsPartsVendor {
public:
    clsPartsVendor() = default;

    QString PartNo;
    QString VendorNo;
    QString MajorlocID;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
