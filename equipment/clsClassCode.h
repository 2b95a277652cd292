#pragma once

#include "equipment/clsAsheClass.h"

#include <QString>
#include <QVariant>

namespace tandrel {

// A class code (equipment type) with the defaults that new work on such
// equipment starts from, and the risk class it holds for its whole life.
class clsClassCode {
public:
    clsClassCode() = default;

    QString ClassCodeID;
    QString Description;
    // Hours: the reply's text after a load, a number after the screen has
    // read its field back.
    QVariant LaborReq;
    QString OpInstructions;
    QString Active;
    QString workgroupid;
    clsAsheClass Ashe;
    QString LastUpdateDate;
    QString LastUpdateUser;
    bool SyncToPalm = false;
    QString UtilityCodeID;
    QString WorkClassID;
    QString PMPriority;
};

} // namespace tandrel
