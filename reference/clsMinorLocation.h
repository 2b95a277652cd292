#pragma once

#include <QString>

namespace tandrel {

// An area of the current site (a ward, a department) that work orders,
// service requests and equipment carry. Every statement sends the current
// site, never MajorlocID.
class clsMinorLocation {
public:
    clsMinorLocation() = default;

    QString minorlocid;
    QString MajorlocID;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;
    bool bIsLoaded = false;
    bool ShowOnQRT = false;

    // Reads the minor location of minorlocid at the current site
    // (Description and Active, when set, are further criteria); only a row
    // of that very code counts. True in every case; bIsLoaded says whether a
    // row came back.
    bool Load(bool showErrors = false);
    // As the site record's writes: errors always shown, false with the
    // fields as they were when the statement failed; a refused delete leaves
    // the record loaded.
    bool Save(bool showErrors = true);
    bool Add(bool showErrors = true);
    bool Delete(bool showErrors = true);

private:
    QString MinorLocationParams() const;
};

} // namespace tandrel
