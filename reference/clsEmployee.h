#pragma once

#include <QString>

namespace tandrel {

// An employee of the current site: a technician who is given work, books
// labour and uses a handheld.
class clsEmployee {
public:
    clsEmployee() = default;

    QString EmployeeID;
    QString LastName;
    QString FirstName;
    QString LoginName;
    QString Password;  // only ever a new handheld password to set; never read back
    QString WorkGroup;
    QString rate;  // a money amount as a decimal number
    QString PalmPilotSN;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
    QString SyncLog;
    bool DefaultLocation = false;
};

} // namespace tandrel
