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

    // Every database error is shown and logged, whatever the caller asks.
    // Load is true when its statement ran (the record is then loaded, found
    // or not); Save and Delete need a loaded record.
    bool Load(bool showErrors = true);
    bool Add(bool showErrors = true);
    bool Save(bool showErrors = true);
    bool Delete(bool showErrors = true);
    bool isLoaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

} // namespace tandrel
