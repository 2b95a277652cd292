#pragma once

#include <QString>

namespace tandrel {

// A solution of a solution category; the database numbers new ones.
class clsSolution {
public:
    clsSolution() = default;

    short SolutionID = 0;
    short SolutionCategoryid = 0;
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
