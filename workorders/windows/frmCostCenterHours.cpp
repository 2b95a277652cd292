#include "frmCostCenterHours.h"

#include "workorders/clsCostCenterHours.h"

#include "common/modOdbc.h"

namespace tandrel {

const frmWeekHours::WeekHoursKind& frmCostCenterHours::Kind() {
    static const WeekHoursKind kind{QStringLiteral("frmCostCenterHours"),
                                    QStringLiteral("Hours"),
                                    false,
                                    false,
                                    QStringLiteral("costcenter"),
                                    false,
                                    true};
    return kind;
}

frmCostCenterHours::frmCostCenterHours(QWidget* parent) : frmWeekHours(Kind(), parent) {}

weekhours::WeekList frmCostCenterHours::ReadWeek(const QString& workDate) {
    return clsCostCenterHours::LoadWeek(workDate, true);
}

weekhours::SaveOutcome frmCostCenterHours::SaveDay(const QString& key, const QString& workDate, const QString& hours,
                                                   QString* token) {
    // One record for one cell's save.
    clsCostCenterHours day;
    day.CostCenterID = key;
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
