#include "frmTimeSheet.h"

#include "workorders/clsTimeSheet.h"

#include "common/modOdbc.h"

namespace tandrel {

const frmWeekHours::WeekHoursKind& frmTimeSheet::Kind() {
    static const WeekHoursKind kind{
        QStringLiteral("frmTimeSheet"), QStringLiteral("Time Sheet"), true, true, {}, false, false};
    return kind;
}

frmTimeSheet::frmTimeSheet(QWidget* parent) : frmWeekHours(Kind(), parent) {}

weekhours::WeekList frmTimeSheet::ReadWeek(const QString& workDate) { return clsTimeSheet::LoadWeek(workDate, true); }

weekhours::SaveOutcome frmTimeSheet::SaveDay(const QString& key, const QString& workDate, const QString& hours,
                                             QString* token) {
    // One record for one cell's save.
    clsTimeSheet day;
    day.EmployeeID = key;
    day.WorkDate = workDate;
    day.Hours = hours;
    day.LastUpdateDate = *token;
    day.LastUpdateUser = OdbcConnectionInfo.LoginName;
    if (day.Save(true)) {
        *token = day.LastUpdateDate;
        return weekhours::SaveOutcome::Saved;
    }
    return day.Stale() ? weekhours::SaveOutcome::Stale : weekhours::SaveOutcome::Failed;
}

} // namespace tandrel
