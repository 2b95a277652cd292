#pragma once

#include <QString>

namespace tandrel {

// A work class (the handheld's "subsystem"), shared by all sites.
class clsWorkClass {
public:
    clsWorkClass() = default;

    QString WorkClassID;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Every database error is shown and logged, whatever the caller asks.
    // Load is true when its statement ran (the record is then loaded, found
    // or not); Save and Delete need a loaded record.
    bool Load(bool showErrors = true);
    bool Add(bool showErrors = true);
    bool Save(bool showErrors = true);
    bool Delete(bool showErrors = true);
    bool isLoaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

} // namespace tandrel
