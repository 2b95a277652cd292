#pragma once

#include <QString>

namespace tandrel {

// A problem of a problem category; the database numbers new ones.
class clsProblem {
public:
    clsProblem() = default;

    short ProblemID = 0;
    short ProblemCategoryID = 0;
    QString Description;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // As the category's operations (clsProblemCategory.h / clsSolutionCategory.h).
    bool Add();
    bool Save();
    bool Delete();
    bool Load();
    bool isHeld() const { return held_; }

private:
    bool held_ = false;
};

} // namespace tandrel
