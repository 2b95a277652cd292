#pragma once

#include <QString>
#include <QStringList>

namespace tandrel {

// An application user: a database login with its name, security group and
// flags, and the major locations it may work in.
class clsAppUser {
public:
    clsAppUser() = default;

    int AppUserID = 0;
    QString FirstName;
    QString LastName;
    QString LoginName;
    QString Password;  // only ever a new password to set; never read back
    int AppGroupID = 0;
    bool Administrator = false;
    bool Disabled = false;
    QString LastUpdateDate;
    QString LastUpdateUser;
    // Row texts of the locations the user is not assigned to, and of those it is.
    QStringList AvailableLocations;
    QStringList SelectedLocations;
};

} // namespace tandrel
