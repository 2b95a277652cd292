#pragma once

#include <QString>

namespace tandrel {

// A group of maintenance staff to which work is assigned, belonging to a
// department.
class clsWorkGroup {
public:
    clsWorkGroup() = default;

    QString workgroupid;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
    QString DepartmentID;  // empty when the group has no department
};

} // namespace tandrel
