#pragma once

#include <QString>

namespace tandrel {

// A risk group, under which risk classes are gathered (life support,
// building utilities, ...).
class clsAsheGroup {
public:
    clsAsheGroup() = default;

    QString AsheGroup;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
