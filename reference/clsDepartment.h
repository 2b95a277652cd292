#pragma once

#include <QString>

namespace tandrel {

// A department of the facility, with the printer that receives its work
// orders.
class clsDepartment {
public:
    clsDepartment() = default;

    QString DepartmentID;
    QString Description;
    QString Active;
    QString PrinterName;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Every database error is shown and logged, whatever the caller asks.
    // Load is true when its statement ran (the record is then loaded, found
    // or not); Save needs a loaded record; Delete runs whatever the flag, and
    // the database refuses an entry read with no token. A failed Add or
    // Delete leaves the flag as it was, so that an Apply after a refused
    // delete still saves.
    bool Load(bool showErrors = true);
    bool Add(bool showErrors = true);
    bool Save(bool showErrors = true);
    bool Delete(bool showErrors = true);
    bool isLoaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

} // namespace tandrel
