#pragma once

#include <QString>

namespace tandrel {

// A kind of work a work order can be, with the defaults new work of that
// kind takes. The four default codes are empty when not set.
class clsWorkType {
public:
    clsWorkType() = default;

    QString Code;
    QString desc;
    QString WorkCode;
    QString Active;
    QString PriorityID;
    QString UtilityCodeID;
    QString WorkClassID;
    QString FailureCodeID;
    bool WORequired = false;
    bool AllowParts = false;
    QString LastUpdateDate;
    QString LastUpdateUser;
    bool ShowSignature = false;
    bool ShowOnQRT = false;
    short DefaultWorkTime = 0;
};

} // namespace tandrel
