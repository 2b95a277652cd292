#pragma once

#include <QString>

namespace tandrel {

// One row of the settings table: a type, a name and a value.
class clsProgramSetting {
public:
    clsProgramSetting() = default;

    QString SettingType;
    QString SettingDesc;
    QString SettingValue;

    // Database errors are always shown, whatever the caller asks.
    bool Load(bool showErrors = true);
    bool Save(bool showErrors = true);  // only a loaded setting
    bool Delete(bool showErrors = true);
    bool isLoaded() const { return loaded_; }

    QString Params() const;

private:
    bool loaded_ = false;
};

} // namespace tandrel
