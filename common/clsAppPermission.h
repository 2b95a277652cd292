#pragma once

#include "clsDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace tandrel {

// Visual Basic's application error base, to which the record classes add
// their own error numbers.
constexpr long kAppErrorBase = -2147221504;  // 0x80040000
// "The current user is not allowed access to this feature."
constexpr long kErrNotAllowed = kAppErrorBase + 0x202;

// The stored answer to "may this security group use this window or
// command?", read and written on a connection of the record's own under the
// logged-on user's login.
class clsAppPermission {
public:
    clsAppPermission() = default;

    int AppGroupID = 0;
    int AppObjectID = 0;
    bool Allow = false;
    QString PermissionLastUpdateDate;
    QString PermissionLastUpdateUser;
    QString UserDescription;
    QString ObjectLastUpdateDate;
    QString ObjectLastUpdateUser;

    // True when the logged-on user's group may use the object; otherwise
    // throws kErrNotAllowed (or the error met on the way).
    bool LoadByObjectName(const QString& objectName);
    // The group's permissions whose object descriptions match the pattern,
    // [column][row]: object id, object token, permission token, description,
    // Allow. Empty when no row came back.
    QList<QStringList> GetPermissionList(int appGroupId, const QString& descriptionPattern);
    // Stores Allow and the object's description; the permission's new token
    // replaces PermissionLastUpdateDate.
    bool UpdatePermissionAndObject();

private:
    clsDatabase& connection(const QString& source);
    std::unique_ptr<clsDatabase> database_;  // made and checked on first use
};

} // namespace tandrel
