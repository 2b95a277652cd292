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
    // The row's change token as Load read it; Save and Delete send it, so
    // that a change someone else made meanwhile is refused, and Save reads
    // the new one back.
    QString LastUpdateDate;

    // Database errors are always shown, whatever the caller asks.
    bool Load(bool showErrors = true);
    bool Save(bool showErrors = true);  // only a loaded setting
    bool Delete(bool showErrors = true);
    bool isLoaded() const { return loaded_; }

    QString Params() const;
    // The parameters of a write: the row's and its token.
    QString WriteParams() const;

private:
    QString paramsWith(const QString& value) const;
    bool loaded_ = false;
};

} // namespace tandrel
