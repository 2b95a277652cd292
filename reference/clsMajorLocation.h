#pragma once

#include <QString>

namespace tandrel {

// A site (major location), the unit by which nearly every other record is
// stored. Site rows themselves belong to no site.
class clsMajorLocation {
public:
    clsMajorLocation() = default;

    QString MajorlocID;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
    bool bIsLoaded = false;
    short TimeZone = 0;
    bool ShareParts = false;
    bool AllowPartOrders = false;

    // Reads the site of MajorlocID (Description and Active, when set, are
    // further criteria); only a row of that very code counts, never one that
    // the code matched as a pattern. True in every case; bIsLoaded says
    // whether a row came back.
    bool Load(bool showErrors);
    // The writes show database errors whatever they are given, and return
    // false when the statement failed, the fields as they were. Save sends
    // nothing for a record neither loaded nor added.
    bool Save(bool showErrors = true);
    bool Add(bool showErrors = true);
    // A refused delete leaves the record loaded, so that it can still be
    // changed; a stored one leaves it unloaded.
    bool Delete(bool showErrors = true);

private:
    QString MajorLocationParams() const;
};

} // namespace tandrel
