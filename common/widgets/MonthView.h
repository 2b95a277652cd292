#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;

namespace tandrel {

// A month calendar with one selected date whose every change can be refused
// before it happens: a click on a day, the keys, and setSelectedDate from
// code alike first raise beforeSelectionChange(old, new, cancel).
//
// A refused change leaves the view as it was (its date, and the month it
// showed): nothing else is raised, and while the handler runs (a message
// box, say) the view still shows and reports the old date. An accepted
// change raises selectionChanged(date) once the view shows the new date.
//
// beforeSelectionChange carries the answer back through its bool&: connect
// to it directly (the default connection within one thread), never queued.
//
// The inner calendar is there for its display settings (grid, first day of
// the week, headers); its own signals are not the view's, and a date set on
// it directly goes through the same refusal.
class MonthView : public QWidget {
    Q_OBJECT
public:
    explicit MonthView(QWidget* parent = nullptr);

    QDate selectedDate() const { return date_; }
    // False when refused, when the date is not valid or lies outside the
    // calendar's range, or when a handler chose another date meanwhile.
    bool setSelectedDate(const QDate& date);
    bool setToday();

    QCalendarWidget* calendar() const { return calendar_; }

signals:
    void beforeSelectionChange(QDate oldDate, QDate newDate, bool& cancel);
    void selectionChanged(QDate date);

private:
    // The calendar changed its date by itself (a click, a key).
    void calendarChanged();
    void calendarPaged(int year, int month);
    // Puts the calendar on the given date and page without its signals.
    void showOnCalendar(const QDate& date, int year, int month);
    bool change(const QDate& wanted);

    QCalendarWidget* calendar_;
    QDate date_;
    // The month the calendar shows while no change is under way.
    int pageYear_ = 0;
    int pageMonth_ = 0;
    int syncing_ = 0;
};

} // namespace tandrel
