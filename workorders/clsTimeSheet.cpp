/*
 * Sends an employee's day through the same weekhours helpers as the cost centre hours, with its
 * own procedures and leading ID parameter.
 */
#include "clsTimeSheet.h"

namespace tandrel {

QString clsTimeSheet::TimeSheetParams() const {
    return weekhours::DayHoursParams("@EmployeeID = ", EmployeeID, WorkDate, Hours, LastUpdateDate, LastUpdateUser);
}

bool clsTimeSheet::Save(bool showErrors) {
    const weekhours::SaveOutcome outcome =
        weekhours::SaveDay(QStringLiteral("exec updTimeSheet ") + TimeSheetParams(), showErrors, &LastUpdateDate);
    // When Save returns false and this is unset, the cause was something other than staleness.
    stale_ = outcome == weekhours::SaveOutcome::Stale;
    return outcome == weekhours::SaveOutcome::Saved;
}

weekhours::WeekList clsTimeSheet::LoadWeek(const QString& workDate, bool showErrors) {
    return weekhours::ReadWeek("retTimeSheetList", workDate, showErrors);
}

} // namespace tandrel
