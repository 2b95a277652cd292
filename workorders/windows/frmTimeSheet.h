#pragma once

#include "frmWeekHours.h"

namespace tandrel {

// "Time Sheet": the hours each employee of the current major location worked
// on each day of a week. The employees screen opens it with Display. Its
// commands are refused while a day cell is being edited.
class frmTimeSheet : public frmWeekHours {
    Q_OBJECT
public:
    explicit frmTimeSheet(QWidget* parent = nullptr);

    static const WeekHoursKind& Kind();

protected:
    weekhours::WeekList ReadWeek(const QString& workDate) override;
    weekhours::SaveOutcome SaveDay(const QString& key, const QString& workDate, const QString& hours,
                                   QString* token) override;
};

} // namespace tandrel
