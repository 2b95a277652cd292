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

    // The class code's own risk class code, as last read.
    QString AsheClass() const { return asheClass_; }
    // Reads the class codes that ClassCodeID, Description and Active select
    // (blank ones select every class code); when several come back the last
    // one wins, with none the fields stay as they were. Database errors are
    // shown whatever the caller passes. True when the statement ran and every
    // row could be read, and the record is then loaded; a row whose handheld
    // flag cannot be read ends the load at that column, without a message,
    // with the loaded flag as it was.
    bool Load(bool bDisplayError = true);

    bool isLoaded() const { return loaded_; }

private:
    bool loaded_ = false;
    QString asheClass_;
};

} // namespace tandrel
