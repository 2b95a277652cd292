/*
 * Builds and runs the one-day write for a cost centre through the shared weekhours helpers, which
 * also read the week.
 */
#include "clsCostCenterHours.h"

namespace tandrel {

QString clsCostCenterHours::CostCenterHoursParams() const {
    return weekhours::DayHoursParams("@CostCenterID = ", CostCenterID, WorkDate, Hours, LastUpdateDate, LastUpdateUser);
}

bool clsCostCenterHours::Save(bool showErrors) {
    const weekhours::SaveOutcome outcome = weekhours::SaveDay(
        QStringLiteral("exec updCostCenterHours ") + CostCenterHoursParams(), showErrors, &LastUpdateDate);
    // Overwritten by each save, so an earlier stale mark is gone once a later save succeeds.
    stale_ = outcome == weekhours::SaveOutcome::Stale;
    return outcome == weekhours::SaveOutcome::Saved;
}

weekhours::WeekList clsCostCenterHours::LoadWeek(const QString& workDate, bool showErrors) {
    return weekhours::ReadWeek("retCostCenterHoursList", workDate, showErrors);
}

} // namespace tandrel
