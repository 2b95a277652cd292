#pragma once

#include <QLineEdit>
#include <QString>

namespace tandrel {

// A number field that may be empty: whole numbers (16 or 32 bits), single
// and double precision, a fixed number of decimals, or currency.
//
// value() is 0 while the field is empty. The user types only what the kind
// can hold: no decimal point in a whole number, no more decimals than a
// fixed-decimal kind shows, no number beyond the kind's own range (32767 in
// a 16-bit field), a minus sign only when the limits allow negatives. A "$",
// blanks before it and thousands commas may stay in the text (they are what
// the currency form shows). A currency field is the exception to the sign
// rule: there a minus sign or parentheses always stay, so that an amount
// typed negative where the limits allow none is refused through
// outOfRange (below) rather than silently turned positive.
//
// While the user types, the typed text stays; leaving the field or pressing
// Enter shows the number in the display form (the Format patterns of the
// data layer: "$0.00", " $0.00", "0.00"; a currency field's own form is the
// system's currency form, "$1,234.50" and "($5.00)"), rounded to the
// decimals shown, and
// value() is then the shown number. A text that is no number is emptied.
//
// Limits: leaving the field (Tab, a click elsewhere) or pressing Enter with
// a value outside minimum..maximum raises outOfRange(minimum, maximum); the
// value stays as typed so that the handler can give the focus back for a
// correction. The signal comes once the focus has moved, so the handler may
// show a message and call setFocus() on the field. Enter with a value out of
// range goes no further (it does not press a dialog's default button). An
// empty field holds no value and is not checked; values set by code are not
// checked either. Focus moves made by code (a handler putting the focus
// back) raise nothing, so that two fields out of range cannot send the focus
// back and forth.
//
// changed() comes when the value or the emptiness changes, by the user's
// typing or by code; an edit that keeps the number ("1" to "1.") and
// showing the number in the display form raise nothing.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind {
        Whole16,  // -32768 to 32767
        Whole32,  // -2147483648 to 2147483647
        Single,   // single precision, shown with up to 7 significant digits
        Double,   // double precision, shown with up to 15 significant digits
        Decimal,  // a fixed number of decimals (2 unless set), shown "0.00"
        Currency, // a fixed number of decimals (2 unless set), shown "$1,234.50"
    };

    explicit NumberEdit(QWidget* parent = nullptr);
    explicit NumberEdit(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // Sets the kind's limits, decimals and display form; the value is kept
    // as far as the kind can hold it.
    void setKind(Kind kind);

    // Digits after the decimal point: 0 and more for Decimal and Currency;
    // -1 (as many as typed) or a fixed count for Single and Double; always 0
    // for the whole numbers.
    int decimals() const { return decimals_; }
    void setDecimals(int decimals);

    // A Format pattern ("$0.00", " $0.00", "0.00", "#,##0"); empty for the
    // kind's own form.
    QString displayFormat() const { return format_; }
    void setDisplayFormat(const QString& format);

    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // Limits inside the kind's own range; a reversed pair is put in order.
    void setRange(double minimum, double maximum);
    void setMinimum(double minimum) { setRange(minimum, maximum_); }
    void setMaximum(double maximum) { setRange(minimum_, maximum); }
    // Whether the value lies within the limits (both included); an empty
    // field counts as within.
    bool inRange() const;

    bool isEmpty() const { return empty_; }
    double value() const { return empty_ ? 0.0 : value_; }
    // Rounded to what the kind holds (whole numbers to the nearest, halves to
    // even, as the Basic conversions do) and kept within the kind's own
    // range.
    void setValue(double value);
    // A stored text: the number it reads as (the grids' number reading: "$",
    // commas, parentheses), or empty when it is none.
    void setValueText(const QString& stored);

    // The shown text of a value in this field's display form.
    QString formatted(double value) const;

signals:
    void changed();
    void outOfRange(double minimum, double maximum);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class NumberValidator;
    // The kind's own range.
    double lowest() const;
    double highest() const;
    // Rounds and clamps to what the kind holds.
    double held(double value) const;
    // Shows the value in the display form, raising changed() when the value
    // or the emptiness changed.
    void display(bool empty, double value);
    // Enter or leaving: the display form; false when the value is out of
    // range.
    bool commit();
    void userEdited();

    Kind kind_ = Kind::Double;
    int decimals_ = -1;
    QString format_;
    double minimum_ = 0;
    double maximum_ = 0;
    bool empty_ = true;
    double value_ = 0;
    int syncing_ = 0;
    bool checking_ = false;
};

} // namespace tandrel
