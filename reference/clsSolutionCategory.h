#pragma once

#include <QString>

namespace tandrel {

// A category of the solution list offered on the handhelds; the database
// numbers new ones.
class clsSolutionCategory {
public:
    clsSolutionCategory() = default;

    short SolutionCategoryid = 0;
    QString Description;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
