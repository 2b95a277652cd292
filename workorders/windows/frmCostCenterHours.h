#pragma once

#include "frmWeekHours.h"

namespace tandrel {

// "Hours": the hours worked for each cost centre of the current major
// location on each day of a week. The cost-centre list opens it with
// Display. Its commands first commit the day cell being edited.
class frmCostCenterHours : public frmWeekHours {
    Q_OBJECT
public:
    explicit frmCostCenterHours(QWidget* parent = nullptr);

    static const WeekHoursKind& Kind();

protected:
    weekhours::WeekList ReadWeek(const QString& workDate) override;
    weekhours::SaveOutcome SaveDay(const QString& key, const QString& workDate, const QString& hours,
                                   QString* token) override;
};

} // namespace tandrel
