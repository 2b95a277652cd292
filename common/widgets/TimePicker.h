#pragma once

#include <QString>
#include <QTimeEdit>

namespace tandrel {

// A time field shown "hh:mm AP" (08:30 PM, 12:00 AM for midnight). It starts
// on midnight.
//
// The picker always holds a time: midnight is a time like any other. The
// screens that store midnight as "no time" decide that themselves.
//
// Typing: digits set the hours and minutes; a letter sets the half of the
// day wherever the caret stands, "A" or "AM" the morning and "P" or "PM" the
// afternoon, in either letter case, and so do the machine language's own
// designators. The hours and minutes stay as they are. A blank typed in the
// AM/PM part does nothing, so that "10:30 AM" can be typed as it reads.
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
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Takes one typed letter of a designator; sets the half of the day once
    // the letters typed so far name one.
    void typeDesignator(QChar letter);

    QString letters_;
};

} // namespace tandrel
