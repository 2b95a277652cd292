#pragma once

#include <QTimeEdit>

namespace tandrel {

// A time field shown "hh:mm AP" (08:30 PM, 12:00 AM for midnight). It starts
// on midnight.
//
// The picker always holds a time: midnight is a time like any other. The
// screens that store midnight as "no time" decide that themselves.
//
// text() is the shown text. changed() comes for every change of the time,
// from the user or from code alike.
class TimePicker : public QTimeEdit {
    Q_OBJECT
public:
    explicit TimePicker(QWidget* parent = nullptr);

    void setMidnight();

signals:
    void changed();

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace tandrel
