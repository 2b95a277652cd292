#include "TimePicker.h"

#include "common/widgets/FieldEdit.h"

#include <QEvent>

namespace tandrel {

TimePicker::TimePicker(QWidget* parent) : QTimeEdit(QTime(0, 0), parent) {
    // AM and PM whatever the machine's language: the screens read the text
    // back in that form.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setDisplayFormat(QStringLiteral("hh:mm AP"));
    connect(this, &QTimeEdit::timeChanged, this, &TimePicker::changed);
}

void TimePicker::setMidnight() { setTime(QTime(0, 0)); }

void TimePicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ReadOnlyChange)
        ApplyLockedLook(*this, isReadOnly());
    QTimeEdit::changeEvent(event);
}

} // namespace tandrel
