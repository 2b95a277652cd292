#pragma once

#include <QString>

namespace tandrel {

// A utility code (the handheld's "system"), shared by all sites.
class clsUtilityCode {
public:
    clsUtilityCode() = default;

    QString UtilityCodeID;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
