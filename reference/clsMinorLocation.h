#pragma once

#include <QString>

namespace tandrel {

// An area of the current site (a ward, a department) that work orders,
// service requests and equipment carry.
class clsMinorLocation {
public:
    clsMinorLocation() = default;

    QString minorlocid;
    QString MajorlocID;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
    bool bIsLoaded = false;
    bool ShowOnQRT = false;
};

} // namespace tandrel
