#pragma once

#include <QDateEdit>

namespace tandrel {

// A date field that always holds a date, shown "MM/dd/yyyy" (03/05/2005),
// with the calendar drop-down. It starts on today.
//
// text() is the shown text. changed() comes for every change of the date,
// from the user or from code alike.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    void setToday();

signals:
    void changed();

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace tandrel
