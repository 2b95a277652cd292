#pragma once

#include "common/modPrivileged.h"

#include <QString>

namespace tandrel {

// One major location assigned to one application user. Assigning and
// withdrawing run over the privileged connection; marking the default runs
// under the logged-on user's own login.
class clsAppLocation {
public:
    clsAppLocation() = default;

    QString MajorlocID;
    int AppUserID = 0;
    QString LastUpdateDate;
    QString LastUpdateUser;
    unsigned char DefaultLocation = 0;
    bool SettingOwnLocation = false;

    bool Add();
    bool Delete();
    // Database errors are always shown: the flag is set to true before the
    // statement runs.
    bool Save(bool& showErrors);

    QString AppLocationParams() const;

private:
    KeptConnection kept_;
};

} // namespace tandrel
