#include "clsProgramSetting.h"

#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

QString clsProgramSetting::Params() const { return paramsWith(SettingValue); }

QString clsProgramSetting::paramsWith(const QString& value) const {
    return QStringLiteral("@settingtype = ") + SqlLiteral(SettingType) + QStringLiteral(", @settingdesc = ") +
           SqlLiteral(SettingDesc) + QStringLiteral(", @settingvalue = ") + SqlLiteral(value);
}

QString clsProgramSetting::WriteParams() const {
    return Params() + QStringLiteral(", @lastupdatedate = ") + SqlLiteral(LastUpdateDate);
}

bool clsProgramSetting::Load(bool) {
    // The row is found by its type and name (the value goes as Null): the
    // value the record holds may be one the user typed, and as a pattern it
    // would find nothing.
    if (!OdbcExecute(OdbcConnectionInfo, QStringLiteral("exec retsettinglist ") + paramsWith(QString()), true)) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        SettingType = ResultRow.value(1);
        SettingDesc = ResultRow.value(2);
        SettingValue = ResultRow.value(3);
        LastUpdateDate = ResultRow.value(4);
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    loaded_ = true;
    return true;
}

bool clsProgramSetting::Save(bool) {
    if (!loaded_)
        return false;
    const bool ran = OdbcExecute(OdbcConnectionInfo, QStringLiteral("exec updsetting ") + WriteParams(), true);
    if (ran)
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
            LastUpdateDate = ResultRow.value(1);
    OdbcFreeStatement(OdbcConnectionInfo);
    return ran;
}

bool clsProgramSetting::Delete(bool) {
    const bool ran = OdbcExecute(OdbcConnectionInfo, QStringLiteral("exec delsetting ") + WriteParams(), true);
    OdbcFreeStatement(OdbcConnectionInfo);
    loaded_ = false;
    return ran;
}

} // namespace tandrel
