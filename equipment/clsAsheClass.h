#pragma once

#include "equipment/clsAsheGroup.h"

#include <QString>
#include <memory>

namespace tandrel {

// A risk class: five ratings of an equipment type and the score the database
// computes from them, within a risk group. The class owns its group; a
// deleted class holds none.
class clsAsheClass {
public:
    clsAsheClass() = default;

    QString AsheClass;
    std::unique_ptr<clsAsheGroup> AsheGroup = std::make_unique<clsAsheGroup>();
    short Risk_EQP = 0;
    short Risk_APP = 0;
    short Risk_MR = 0;
    short Risk_FAIL = 0;
    short Risk_USE = 0;
    short Risk_Score = 0;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
