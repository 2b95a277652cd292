#pragma once

#include <QString>

namespace tandrel {

// One row of the settings table.
class clsProgramSetting {
public:
    clsProgramSetting() = default;

    QString SettingType;
    QString SettingDesc;
    QString SettingValue;
};

} // namespace tandrel
