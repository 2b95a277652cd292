#pragma once

#include "modWeekHours.h"

#include <QString>

namespace tandrel {

// The hours worked for a cost centre on one day.
class clsCostCenterHours {
public:
    clsCostCenterHours() = default;

    QString CostCenterID;
    // Never sent: a write always goes to the current major location.
    QString MajorlocID;
    QString WorkDate;
    // Empty clears the day.
    QString Hours;
    // The day's change token as the week was read; empty for a day that had
    // no hours then.
    QString LastUpdateDate;
    QString LastUpdateUser;

    // The parameters of updCostCenterHours, each by the SQL literal rule.
    QString CostCenterHoursParams() const;
    // As clsTimeSheet::Save.
    bool Save(bool showErrors = true);
    bool Stale() const { return stale_; }

    // The week of a date (a "mm/dd/yyyy" text) at the current major
    // location, with the tokens of its days.
    static weekhours::WeekList LoadWeek(const QString& workDate, bool showErrors = true);

private:
    bool stale_ = false;
};

} // namespace tandrel
