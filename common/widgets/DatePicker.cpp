#include "DatePicker.h"

#include "common/widgets/FieldEdit.h"

#include <QEvent>

namespace tandrel {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(QDate::currentDate(), parent) {
    // The shown text and the calendar's names do not follow the machine's
    // language: the screens read the text back as mm/dd/yyyy.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    setCalendarPopup(true);
    connect(this, &QDateEdit::dateChanged, this, &DatePicker::changed);
}

void DatePicker::setToday() { setDate(QDate::currentDate()); }

void DatePicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ReadOnlyChange)
        ApplyLockedLook(*this, isReadOnly());
    QDateEdit::changeEvent(event);
}

} // namespace tandrel
