#pragma once

#include <QString>

namespace tandrel {

// A cost centre of the current site, which work orders, equipment and rooms
// are charged to.
class clsCostCenter {
public:
    clsCostCenter() = default;

    QString CostCenterID;
    QString CostCenterGroupID;
    QString Description;
    QString contact1;
    QString email1;
    QString contact2;
    QString email2;
    QString Entity;
    QString Active;
    QString AssignTo;  // the code of an employee of the same site
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
