#include "DatePicker.h"

#include "common/widgets/FieldEdit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <functional>
#include <utility>

namespace tandrel {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(QDate::currentDate(), parent) {
    // The shown text and the calendar's names do not follow the machine's
    // language: the screens read the text back as mm/dd/yyyy.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    setCalendarPopup(true);
    connect(this, &QDateEdit::dateChanged, this, &DatePicker::changed);
    // The spin box reads the text again whenever the caret moves into
    // another part, and puts its last date back over a text that is no
    // date: the caret's moves reach it only while the text is a date.
    QObject::disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this,
                        SLOT(_q_editorCursorPositionChanged(int, int)));
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, &DatePicker::caretMoved);
}

void DatePicker::setToday() { setDate(QDate::currentDate()); }

bool DatePicker::isMistyped() const {
    const QDate shown = locale().toDate(lineEdit()->text(), displayFormat());
    return !shown.isValid() || shown < minimumDate() || shown > maximumDate();
}

void DatePicker::caretMoved(int from, int to) {
    if (editing_ || isMistyped())
        return;
    QMetaObject::invokeMethod(this, "_q_editorCursorPositionChanged", Qt::DirectConnection, Q_ARG(int, from),
                              Q_ARG(int, to));
}

QList<DatePicker::Part> DatePicker::partsOf(const QString& text) const {
    // The form's digit parts, as a date of full-width parts shows them.
    const QString format = displayFormat();
    const QString form = locale().toString(QDate(2000, 12, 28), format);
    if (text.size() != form.size())
        return {};
    QList<Part> found;
    for (int i = 0; i < form.size(); ++i) {
        const bool place = form[i].isDigit();
        if (place != text[i].isDigit() || (!place && form[i] != text[i]))
            return {};
        if (place && (i == 0 || !form[i - 1].isDigit()))
            found.append({i, 0, NoSection});
        if (place)
            ++found.last().length;
    }
    // The parts stand in the order of the format's letters.
    QList<Section> order;
    for (int i = 0; i < format.size(); ++i) {
        if (i > 0 && format[i] == format[i - 1])
            continue;
        const QChar c = format[i];
        if (c == QLatin1Char('M'))
            order.append(MonthSection);
        else if (c == QLatin1Char('d'))
            order.append(DaySection);
        else if (c == QLatin1Char('y'))
            order.append(YearSection);
    }
    if (order.size() != found.size())
        return {};
    for (int i = 0; i < found.size(); ++i)
        found[i].section = order[i];
    return found;
}

QList<DatePicker::Part> DatePicker::parts() const { return partsOf(lineEdit()->text()); }

int DatePicker::caretPart(const QList<Part>& parts) const {
    const QLineEdit* edit = lineEdit();
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    for (int i = 0; i < parts.size(); ++i)
        if (caret >= parts[i].start && caret <= parts[i].start + parts[i].length)
            return i;
    return -1;
}

void DatePicker::selectPart(const QList<Part>& parts, int index) {
    typingPart_ = -1;
    if (index < 0 || index >= parts.size())
        return;
    if (!isMistyped())
        setCurrentSection(parts[index].section);
    QScopedValueRollback editing(editing_, true);
    lineEdit()->setSelection(parts[index].start, parts[index].length);
}

void DatePicker::typeDigit(const QList<Part>& parts, QChar digit) {
    advancedTo_ = -1;
    QLineEdit* edit = lineEdit();
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const bool goingOn = typingPart_ >= 0 && caret == caretAfterTyping_ && edit->text() == textAfterTyping_;
    int index = goingOn ? typingPart_ : caretPart(parts);
    // A caret at the end of a part that is not being typed starts the next.
    if (!goingOn && index >= 0 && !edit->hasSelectedText() && caret == parts[index].start + parts[index].length)
        ++index;
    if (index < 0 || index >= parts.size())
        return;
    const Part part = parts[index];
    const QString before = edit->text();
    const QDate dateBefore = date();
    QString digits = goingOn ? before.mid(part.start, part.length) : QString(part.length, QLatin1Char('0'));
    digits = digits.mid(1) + digit;
    typedDigits_ = goingOn ? typedDigits_ + 1 : 1;
    QString text = before;
    text.replace(part.start, part.length, digits);
    {
        QScopedValueRollback editing(editing_, true);
        edit->setText(text);
        edit->setCursorPosition(part.start + part.length);
    }
    if (typedDigits_ >= part.length) {
        selectPart(parts, index + 1);
        advancedTo_ = index + 1;
    } else {
        typingPart_ = index;
        caretAfterTyping_ = edit->cursorPosition();
        textAfterTyping_ = edit->text();
    }
    // A text that is no date changes no date; it is a change all the same.
    if (date() == dateBefore && edit->text() != before)
        emit changed();
}

QValidator::State DatePicker::validate(QString& input, int& position) const {
    QString read = input;
    int at = position;
    const QValidator::State state = QDateEdit::validate(read, at);
    if (partsOf(input).isEmpty()) {
        input = read;
        position = at;
        return state;
    }
    // A text of the shown form stays as it stands, a date or not: the spin
    // box's reading would move digits that make no date into other parts.
    return state == QValidator::Acceptable && read == input ? state : QValidator::Intermediate;
}

void DatePicker::fixup(QString& input) const {
    // Leaving the field would put the nearest date in place of a typed text
    // that is no date (02/29/2020 for 02/31/2020).
    if (partsOf(input).isEmpty())
        QDateEdit::fixup(input);
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QList<Part> shown = parts();
    if (plain && !isReadOnly() && typed.size() == 1 && !shown.isEmpty()) {
        // The spin box's own typing moves digits that make no date into the
        // next part (02/31/2020 becomes 02/03/1202): the parts are typed
        // here instead.
        const QChar c = typed.front();
        if (c.isDigit()) {
            typeDigit(shown, c);
            event->accept();
            return;
        }
        if (c == QLatin1Char('/')) {
            // After a full part the next one is selected already: the "/"
            // typed after it goes no further.
            const int index = caretPart(shown);
            if (index >= 0 && index != std::exchange(advancedTo_, -1))
                selectPart(shown, index + 1);
            event->accept();
            return;
        }
    }
    typingPart_ = -1;
    advancedTo_ = -1;
    // The arrow keys step the part that holds the caret.
    const int key = event->key();
    if (!shown.isEmpty() && !isMistyped() &&
        (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        const int index = caretPart(shown);
        if (index >= 0 && currentSection() != shown[index].section)
            selectPart(shown, index);
    }
    QDateEdit::keyPressEvent(event);
}

bool DatePicker::focusNextPrevChild(bool next) {
    const QList<Part> shown = parts();
    if (shown.isEmpty())
        return QDateEdit::focusNextPrevChild(next);
    const int index = caretPart(shown) + (next ? 1 : -1);
    if (index < 0 || index >= shown.size() || caretPart(shown) < 0)
        return QWidget::focusNextPrevChild(next);
    selectPart(shown, index);
    return true;
}

void DatePicker::focusOutEvent(QFocusEvent* event) {
    typingPart_ = -1;
    if (!isMistyped()) {
        QDateEdit::focusOutEvent(event);
        return;
    }
    // The spin box would put the last date back over the typed text.
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event);
}

void DatePicker::keepTypedText(const std::function<void()>& step) {
    const bool mistyped = isMistyped();
    const QString typed = lineEdit()->text();
    step();
    if (mistyped && lineEdit()->text() != typed) {
        QScopedValueRollback editing(editing_, true);
        lineEdit()->setText(typed);
    }
}

// Hiding the field reads its text as a date, showing it shows its date: a
// typed text stays all the same.
void DatePicker::showEvent(QShowEvent* event) {
    keepTypedText([&] { QDateEdit::showEvent(event); });
}

void DatePicker::hideEvent(QHideEvent* event) {
    keepTypedText([&] { QDateEdit::hideEvent(event); });
}

void DatePicker::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ReadOnlyChange)
        ApplyLockedLook(*this, isReadOnly());
    QDateEdit::changeEvent(event);
}

} // namespace tandrel
