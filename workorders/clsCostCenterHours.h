#pragma once

#include <QString>

namespace tandrel {

// The hours worked for a cost centre on one day.
class clsCostCenterHours {
public:
    clsCostCenterHours() = default;

    QString CostCenterID;
    QString MajorlocID;
    QString WorkDate;
    QString Hours;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
