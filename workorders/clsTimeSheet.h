#pragma once

#include <QString>

namespace tandrel {

// The hours an employee worked on one day.
class clsTimeSheet {
public:
    clsTimeSheet() = default;

    QString EmployeeID;
    QString MajorlocID;
    QString WorkDate;
    QString Hours;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
