#include "TimePicker.h"

#include "common/widgets/FieldEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLocale>

namespace tandrel {

namespace {

enum class Half { None, Undecided, Morning, Afternoon };

// A designator as it is compared with typed letters: its letters alone, in
// one letter case ("a. m." is "am").
QString lettersOf(const QString& text) {
    QString kept;
    for (QChar c : text)
        if (c.isLetter())
            kept += c;
    return kept.toCaseFolded();
}

// The half of the day that the typed letters begin to name. The English
// designators decide first, since the picker shows them; the language's own
// are asked only for other letters, and while two of them still begin so the
// letters decide nothing yet.
Half halfNamedBy(const QString& typed) {
    const QString letters = lettersOf(typed);
    if (letters.isEmpty())
        return Half::None;
    if (QStringLiteral("am").startsWith(letters))
        return Half::Morning;
    if (QStringLiteral("pm").startsWith(letters))
        return Half::Afternoon;
    const QLocale language;
    const QString morning = lettersOf(language.amText());
    const QString afternoon = lettersOf(language.pmText());
    const bool isMorning = !morning.isEmpty() && morning.startsWith(letters);
    const bool isAfternoon = !afternoon.isEmpty() && afternoon.startsWith(letters);
    if (isMorning && isAfternoon)
        return Half::Undecided;
    if (isMorning)
        return Half::Morning;
    if (isAfternoon)
        return Half::Afternoon;
    return Half::None;
}

} // namespace

TimePicker::TimePicker(QWidget* parent) : QTimeEdit(QTime(0, 0), parent) {
    // AM and PM whatever the machine's language: the screens read the text
    // back in that form.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setDisplayFormat(QStringLiteral("hh:mm AP"));
    connect(this, &QTimeEdit::timeChanged, this, &TimePicker::changed);
}

void TimePicker::setMidnight() { setTime(QTime(0, 0)); }

void TimePicker::typeDesignator(QChar letter) {
    letters_ += letter;
    Half half = halfNamedBy(letters_);
    if (half == Half::None) {
        // A letter that begins no designator after the ones before it may
        // begin one of its own.
        letters_ = letter;
        half = halfNamedBy(letters_);
    }
    if (half == Half::None) {
        letters_.clear();
        return;
    }
    if (half == Half::Undecided)
        return;
    const QTime now = time();
    const int hour = now.hour() % 12 + (half == Half::Afternoon ? 12 : 0);
    setTime(QTime(hour, now.minute(), now.second()));
    setCurrentSection(QDateTimeEdit::AmPmSection);
    setSelectedSection(QDateTimeEdit::AmPmSection);
}

void TimePicker::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !isReadOnly() && text.size() == 1) {
        const QChar c = text.front();
        // Qt's own reading of the AM/PM part keeps the half it had when the
        // letter does not spell the whole designator.
        if (c.isLetter()) {
            typeDesignator(c);
            event->accept();
            return;
        }
        if (c.isSpace() && currentSection() == QDateTimeEdit::AmPmSection) {
            event->accept();
            return;
        }
    }
    letters_.clear();
    QTimeEdit::keyPressEvent(event);
}

void TimePicker::focusInEvent(QFocusEvent* event) {
    letters_.clear();
    QTimeEdit::focusInEvent(event);
}

void TimePicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ReadOnlyChange)
        ApplyLockedLook(*this, isReadOnly());
    QTimeEdit::changeEvent(event);
}

} // namespace tandrel
