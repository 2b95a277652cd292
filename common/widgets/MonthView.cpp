#include "MonthView.h"

#include <QCalendarWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tandrel {

MonthView::MonthView(QWidget* parent) : QWidget(parent), calendar_(new QCalendarWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar_);
    setFocusProxy(calendar_);
    setFocusPolicy(calendar_->focusPolicy());
    setSizePolicy(calendar_->sizePolicy());
    // The month view of the time sheets shows no week numbers.
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    date_ = calendar_->selectedDate();
    pageYear_ = calendar_->yearShown();
    pageMonth_ = calendar_->monthShown();
    connect(calendar_, &QCalendarWidget::selectionChanged, this, &MonthView::calendarChanged);
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, &MonthView::calendarPaged);
}

bool MonthView::setSelectedDate(const QDate& date) {
    if (!date.isValid() || date < calendar_->minimumDate() || date > calendar_->maximumDate())
        return false;
    if (date == date_) {
        showOnCalendar(date_, date_.year(), date_.month());
        return true;
    }
    return change(date);
}

bool MonthView::setToday() { return setSelectedDate(QDate::currentDate()); }

void MonthView::calendarPaged(int year, int month) {
    // The calendar turns the page before it reports a click on a day of the
    // next month; only a page turned without a new date is the user's
    // browsing.
    if (syncing_ || calendar_->selectedDate() != date_)
        return;
    pageYear_ = year;
    pageMonth_ = month;
}

void MonthView::calendarChanged() {
    if (syncing_)
        return;
    const QDate wanted = calendar_->selectedDate();
    if (wanted == date_)
        return;
    // Back to the old date first: the handler, and anything it shows while
    // it decides, sees the view as it was.
    showOnCalendar(date_, pageYear_, pageMonth_);
    change(wanted);
}

bool MonthView::change(const QDate& wanted) {
    const QDate before = date_;
    bool cancel = false;
    QPointer<MonthView> alive(this);
    emit beforeSelectionChange(before, wanted, cancel);
    // A handler may close the window, or choose a date of its own.
    if (!alive || cancel || date_ != before)
        return false;
    date_ = wanted;
    showOnCalendar(date_, date_.year(), date_.month());
    emit selectionChanged(date_);
    return true;
}

void MonthView::showOnCalendar(const QDate& date, int year, int month) {
    ++syncing_;
    {
        const QSignalBlocker quiet(calendar_);
        calendar_->setSelectedDate(date);
        calendar_->setCurrentPage(year, month);
    }
    --syncing_;
    pageYear_ = year;
    pageMonth_ = month;
}

} // namespace tandrel
