#pragma once

#include <QString>

namespace tandrel {

// A free-text note of one owner: an equipment item, a class code or a work
// order, whichever of the three keys is filled.
class clsNote {
public:
    clsNote() = default;

    int NoteID = 0;
    QString EquipmentID;
    QString ClassCodeID;
    QString MajorlocID;
    QString WorkReqNo;
    QString Description;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
