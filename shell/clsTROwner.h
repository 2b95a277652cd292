#pragma once

#include <QString>

namespace tandrel {

// The owner of a record, read by login: the user row without its locations.
class clsTROwner {
public:
    clsTROwner() = default;

    int AppUserID = 0;
    QString FirstName;
    QString LastName;
    QString LoginName;
    QString Password;  // never read back; stays empty
    int AppGroupID = 0;
    bool Administrator = false;
    bool Disabled = false;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // True only when a row was read; no field changes otherwise.
    bool LoadByLoginname(bool showErrors);
};

} // namespace tandrel
