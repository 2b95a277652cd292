#pragma once

#include "common/modPrivileged.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tandrel {

// A security group: its members share one set of permissions. Reads run
// under the logged-on user's login; adding and deleting over the privileged
// connection. A stored group is never changed.
class clsAppGroup {
public:
    clsAppGroup() = default;

    int AppGroupID = 0;
    QString GroupName;
    // The group whose permissions a new group starts with; -1 for none. A
    // record that was only loaded holds 0, which the database also reads as
    // none.
    int GroupProfile = 0;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // True when the statement ran, also when no row came back.
    bool Load(bool showErrors);
    bool Add();
    bool Delete();
    // The groups, [column][row]: id, name. Empty when there are none.
    QList<QStringList> GetGroupList(bool showErrors, bool limitRows) const;

    QString AppGroupParams() const;

private:
    KeptConnection kept_;
};

} // namespace tandrel
