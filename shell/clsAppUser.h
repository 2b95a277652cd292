#pragma once

#include "common/modPrivileged.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tandrel {

// [column][row] texts, empty when no row came back.
using UserTextArray = QList<QStringList>;

// An application user: a database login with its name, security group and
// flags, and the major locations it may work in. Reads run under the
// logged-on user's login; adding, changing and deleting run over the
// privileged connection.
class clsAppUser {
public:
    clsAppUser() = default;

    int AppUserID = 0;
    QString FirstName;
    QString LastName;
    QString LoginName;
    // Only ever a new password to set: the database never gives one back, so
    // after a load this is empty, and a save with it empty keeps the password.
    QString Password;
    int AppGroupID = 0;
    bool Administrator = false;
    bool Disabled = false;
    QString LastUpdateDate;
    QString LastUpdateUser;
    // Row texts of the locations the user is not assigned to ("code TAB
    // name"), and of those it is ("code TAB name TAB default flag TAB the
    // assignment's change token").
    QStringList AvailableLocations;
    QStringList SelectedLocations;

    // True when the statement ran, also when no row came back.
    bool Load(bool showErrors);
    // True only when a row was read.
    bool LoadByLoginname(bool showErrors);

    bool Add();
    bool Save();
    bool Delete();

    UserTextArray GetUserList(bool showErrors, bool limitRows) const;
    UserTextArray GetGroupList(bool showErrors, bool limitRows) const;
    void LoadAvailableLocations(bool showErrors, bool limitRows);
    bool LoadSelectedLocations(bool showErrors, bool limitRows);

    // The parameters of the three writes, as they are sent.
    QString AppUserParams() const;

private:
    bool loadLocations(const char* lookupType, bool showErrors, bool limitRows, QStringList* into);
    void write(const char* procedure, const char* operation);
    KeptConnection kept_;
};

} // namespace tandrel
