#pragma once

#include <QString>

namespace tandrel {

// A kind of work a work order can be, with the defaults new work of that
// kind takes. The four default codes are empty when not set.
class clsWorkType {
public:
    clsWorkType() = default;

    QString Code;
    QString desc;
    QString WorkCode;
    QString Active;
    QString PriorityID;
    QString UtilityCodeID;
    QString WorkClassID;
    QString FailureCodeID;
    bool WORequired = false;
    bool AllowParts = false;
    QString LastUpdateDate;
    QString LastUpdateUser;
    bool ShowSignature = false;
    bool ShowOnQRT = false;
    short DefaultWorkTime = 0;

    // Reads the work type of Code, whatever its description, work code and
    // status. When several rows come back the last one wins; with none the
    // fields stay as they were (empty defaults for a new record). True when
    // the statement ran and every row could be read, and the record is then
    // loaded. A database error is shown only when showErrors is set; a row
    // that cannot be read (a flag that is no flag) ends the load at that
    // column, without a message, with the loaded flag as it was.
    bool Load(bool showErrors = true);

    // The writes send the fields as they are; the flags and the work time go
    // as bare digits. Add and Save take the new token from their reply and
    // the session's login as the last writer; Save and Delete run nothing and
    // answer false while the record is not loaded. Add sets the loaded flag
    // and Delete clears it, each only when it succeeded.
    bool Add(bool showErrors = true);
    bool Save(bool showErrors = true);
    bool Delete(bool showErrors = true);

    bool isLoaded() const { return loaded_; }

private:
    bool loaded_ = false;
    QString fieldsText(bool withToken) const;
    bool write(const QString& text, bool showErrors);
};

} // namespace tandrel
