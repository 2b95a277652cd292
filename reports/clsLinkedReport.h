#pragma once

#include <QString>

namespace tandrel {

// A report of the catalogue linked to a screen: the screen's Reports tab
// lists the reports linked to its fixed key (FormName), whatever record the
// screen shows.
//
// Each operation runs one stored procedure over the program's connection,
// reads every row of its reply and frees its statement before it returns.
// Load and Add always show the database's errors, whatever the caller
// passes; Delete shows them when asked. A reply that cannot be read (an id
// that is no number) ends the operation with false and no message; it is
// written to the log.
class clsLinkedReport {
public:
    clsLinkedReport() = default;

    // Given by the database on Add; 0 in a new link.
    int LinkedReportID = 0;
    // The catalogue report's id.
    int ReportID = 0;
    // The screen's key, sent exactly as the screen spells it.
    QString FormName;
    // The time stamp of the last change, as the database gave it.
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Reads the link LinkedReportID. True only when the link was found: a
    // reply without a row leaves the fields as they were and is false, so
    // that nobody deletes a link that was never read. missing, when given,
    // tells that case (the link is gone) from a failure.
    bool Load(bool showErrors = true, bool* missing = nullptr);
    // Links ReportID to FormName; takes the new id and time stamp from the
    // reply. True once the reply has given the id.
    bool Add(bool showErrors = true);
    // Deletes the link LinkedReportID, or with deleteAll every link of its
    // report on every screen. True when the statement ran.
    bool Delete(bool showErrors, bool deleteAll);
};

} // namespace tandrel
