#pragma once

#include <QString>

namespace tandrel {

// A category of the problem list offered on the handhelds; the database
// numbers new ones.
class clsProblemCategory {
public:
    clsProblemCategory() = default;

    short ProblemCategoryID = 0;
    QString Description;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
