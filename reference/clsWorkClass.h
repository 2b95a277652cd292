#pragma once

#include <QString>

namespace tandrel {

// A work class (the handheld's "subsystem"), shared by all sites.
class clsWorkClass {
public:
    clsWorkClass() = default;

    QString WorkClassID;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
