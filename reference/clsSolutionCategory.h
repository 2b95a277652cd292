#pragma once

#include "common/TextCollection.h"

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

    // The category's entries ("id;description", keyed by the id), the very
    // collection the window changes.
    TextCollection& Solution() { return items_; }
    // Every database error is shown and logged. Add, Save and Delete send
    // the same parameters; Load reads the category of its id and then its
    // entries (at most gMaxRowCount of them when that is positive). A record
    // is held once loaded or added, and no more once deleted, only when the
    // statement succeeded; Save needs a held record. An id that does not fit
    // 16 bits makes the operation fail.
    bool Add();
    bool Save();
    bool Delete();
    bool Load();
    bool isHeld() const { return held_; }

private:
    TextCollection items_;
    bool held_ = false;
};

} // namespace tandrel
