#pragma once

#include <QString>

namespace tandrel {

// An employee of the current site: a technician who is given work, books
// labour and uses a handheld.
class clsEmployee {
public:
    clsEmployee() = default;

    QString EmployeeID;
    QString LastName;
    QString FirstName;
    QString LoginName;
    QString Password;  // only ever a new handheld password to set; never read back
    QString WorkGroup;
    QString rate;  // a money amount as a decimal number
    QString PalmPilotSN;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
    QString SyncLog;
    bool DefaultLocation = false;

    // Reads the employee of EmployeeID at the current site into the fields;
    // when several rows come back the last one wins. Database errors are
    // shown whatever the caller passes. True when the statement ran, row or
    // no row (the record is then loaded); an id the site does not have
    // leaves every field as it was. False on a database error, and on a row
    // whose Default Location cannot be read (the fields copied before it
    // keep their new values).
    bool Load(bool showErrors = true);

    // The writes send the fields as they are, the rate as a bare decimal
    // number and Default Location as a bare 1 or 0. A blank rate is sent as
    // 0; a rate that is no plain decimal number (digits, at most one point,
    // an optional leading minus) sends nothing and answers false. A Password
    // typed here is sent only as its salted hash, and emptied once stored; an
    // empty one leaves the stored hash as it is. Add and Save take the new
    // token and the login name from their reply, and the session's login as
    // the last writer. Save runs nothing
    // and answers false while the record is not loaded; Add sets the loaded
    // flag when it succeeded and clears it when it failed; Delete clears it
    // only when it succeeded, so that a refused delete leaves the employee
    // to be saved. Database errors are shown whatever the caller passes.
    bool Add(bool showErrors = true);
    bool Save(bool showErrors = true);
    bool Delete(bool showErrors = true);

    // Renumbers the loaded employee at the current site to newId: EmployeeID
    // and LastUpdateDate take what the reply gives (no row, no change). True
    // when the statement ran; false without a statement while the record is
    // not loaded. The loaded flag stays as it was. Database errors are shown
    // whatever the caller passes.
    bool ChangeEmployeeNumber(const QString& newId, bool showErrors = true);

    bool isLoaded() const { return loaded_; }
    // Whether the last Load read a row: a load that ran is no proof that
    // the employee exists.
    bool found() const { return found_; }

private:
    QString writeText(const QString& leadIn, const QString& rateValue, bool withToken) const;
    bool write(const QString& leadIn, bool withToken);

    bool loaded_ = false;
    bool found_ = false;
};

} // namespace tandrel
