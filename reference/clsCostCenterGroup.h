#pragma once

#include <QString>

namespace tandrel {

// A cost centre group, shared by all sites; every cost centre names one.
class clsCostCenterGroup {
public:
    clsCostCenterGroup() = default;

    QString Code;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
