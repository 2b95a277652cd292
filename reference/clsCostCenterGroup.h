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

    // Reads the group of Code (Description and Active, when set, narrow the
    // search); the last row read wins, with none the fields stay as they
    // were. True in every case, also when the statement failed: a row that
    // was not found keeps only its code, and a save of it carries no token,
    // which the database refuses.
    bool Load(bool showErrors = true);
    // Database errors are shown when showErrors is set, and always logged.
    bool Add(bool showErrors = true);
    bool Save(bool showErrors = true);
    bool Delete(bool showErrors = true);

private:
    // Kept by the shared code list operations; the group's own rules never ask it.
    bool loaded_ = false;
};

} // namespace tandrel
