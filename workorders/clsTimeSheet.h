#pragma once

#include "modWeekHours.h"

#include <QString>

namespace tandrel {

// The hours an employee worked on one day.
class clsTimeSheet {
public:
    clsTimeSheet() = default;

    QString EmployeeID;
    // Never sent: a write always goes to the current major location.
    QString MajorlocID;
    QString WorkDate;
    // Empty clears the day.
    QString Hours;
    // The day's change token as the week was read; empty for a day that had
    // no hours then.
    QString LastUpdateDate;
    QString LastUpdateUser;

    // The parameters of updTimeSheet, each by the SQL literal rule.
    QString TimeSheetParams() const;
    // Writes the day's hours with its token and takes the new one. False
    // when the statement failed; a refusal because another user changed the
    // day since it was read is not shown (Stale() then says so), any other
    // failure is when showErrors is on.
    bool Save(bool showErrors = true);
    bool Stale() const { return stale_; }

    // The week of a date (a "mm/dd/yyyy" text) at the current major
    // location, with the tokens of its days.
    static weekhours::WeekList LoadWeek(const QString& workDate, bool showErrors = true);

private:
    bool stale_ = false;
};

} // namespace tandrel
