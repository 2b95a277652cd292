#pragma once

#include <QString>

namespace tandrel {

// A utility code (the handheld's "system"), shared by all sites.
class clsUtilityCode {
public:
    clsUtilityCode() = default;

    QString UtilityCodeID;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;

    QString Key() const { return UtilityCodeID; }

    // Every database error is shown and logged, whatever the caller asks.
    // Load is true when its statement ran (the record is then loaded, found
    // or not); Save needs a loaded record; Delete runs whatever the flag, and
    // the database refuses an entry read with no token.
    bool Load(bool showErrors = true);
    bool Add(bool showErrors = true);
    bool Save(bool showErrors = true);
    bool Delete(bool showErrors = true);
    bool isLoaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

} // namespace tandrel
