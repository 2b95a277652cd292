#pragma once

#include <QString>

namespace tandrel {

// A security group.
class clsAppGroup {
public:
    clsAppGroup() = default;

    int AppGroupID = 0;
    QString GroupName;
    // The group whose permissions a new group starts with; -1 for none.
    int GroupProfile = -1;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
