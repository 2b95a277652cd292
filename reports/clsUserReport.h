#pragma once

#include <QString>

namespace tandrel {

// One entry of a user's own report list ("My Reports"): a catalogue report
// (ReportID) on the list of an application user (AppUserID).
//
// Each operation runs one stored procedure over the program's connection,
// reads every row of its reply and frees its statement before it returns.
// Load and Add always show the database's errors, whatever the caller
// passes; Delete shows them when asked. A reply that cannot be read (an id
// that is no number) ends the operation with false and no message; it is
// written to the log.
//
// The database keeps every user to their own list: Add and Delete act on the
// list of the logged-on user, whatever AppUserID holds.
class clsUserReport {
public:
    clsUserReport() = default;

    int ReportID = 0;
    int AppUserID = 0;
    // The time stamp of the last change, as the database gave it.
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Reads the entry of the report on the logged-on user's list. True only
    // when the entry was found: a reply without a row leaves the fields as
    // they were and is false, so that nobody deletes an entry never read.
    bool Load(int reportId, bool showErrors = true);
    // Puts ReportID on the list; takes the new time stamp (and the user whose
    // list holds it) from the reply. True once the reply has given them.
    bool Add(bool showErrors = true);
    // Takes ReportID off the logged-on user's list, with the time stamp read.
    // True when the statement ran.
    bool Delete(bool showErrors);
};

} // namespace tandrel
