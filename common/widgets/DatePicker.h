#pragma once

#include <functional>
#include <QDateEdit>
#include <QList>
#include <QString>

namespace tandrel {

// A date field that always holds a date, shown "MM/dd/yyyy" (03/05/2005),
// with the calendar drop-down. It starts on today.
//
// Typing fills the parts of the shown text (month, day, year) one after the
// other: the digits typed into a part stand right-aligned in it ("3" is
// "03"), and the next part is selected once the part is full or when "/" is
// typed; Tab goes to the next part and leaves the field from the last one.
// The text stays as it was typed, a date or not: 02/31/2020 is not turned
// into another date, neither while typing nor when the field is left. While
// it shows such a text, isMistyped() is true and date() is the last date the
// field held; a screen refuses to send it (TypedDatesValid). A date set by
// code, chosen in the calendar or stepped with the arrow keys replaces the
// typed text.
//
// text() is the shown text. changed() comes for every change of the date,
// from the user or from code alike, and for every typed change of a text
// that is no date.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    void setToday();

    // The field shows a typed text that is no date.
    bool isMistyped() const;

signals:
    void changed();

protected:
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Part {
        int start;
        int length;
        Section section;
    };
    // The digit parts of the shown form, when the text has that form.
    QList<Part> partsOf(const QString& text) const;
    QList<Part> parts() const;
    // The part that holds the caret (its end included); -1 for none.
    int caretPart(const QList<Part>& parts) const;
    void typeDigit(const QList<Part>& parts, QChar digit);
    // Selects the part, and tells the spin box which part is current so
    // that the arrow keys step it.
    void selectPart(const QList<Part>& parts, int index);
    void caretMoved(int from, int to);
    // Runs a step of the spin box's own that would put the last date back
    // over a typed text that is no date.
    void keepTypedText(const std::function<void()>& step);

    bool editing_ = false;
    // Where typing into a part left the caret, and the text it left: a key
    // that finds both so goes on with the same part.
    int typingPart_ = -1;
    // The part that a full part selected after it.
    int advancedTo_ = -1;
    int typedDigits_ = 0;
    int caretAfterTyping_ = -1;
    QString textAfterTyping_;
};

} // namespace tandrel
