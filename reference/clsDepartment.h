#pragma once

#include <QString>

namespace tandrel {

// A department of the facility, with the printer that receives its work
// orders.
class clsDepartment {
public:
    clsDepartment() = default;

    QString DepartmentID;
    QString Description;
    QString Active;
    QString PrinterName;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
