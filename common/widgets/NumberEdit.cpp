#include "NumberEdit.h"

#include "common/modFormat.h"
#include "common/widgets/FieldEdit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QValidator>

namespace tandrel {

namespace {

// The largest amount a currency field holds (the Basic Currency type).
constexpr double kCurrencyLimit = 922337203685477.5807;

// Enough digits for every number the fields show, few enough that the
// binary rest of a typed decimal (2.675) does not show.
QString numberText(double value) { return QString::number(value, 'g', 15); }

QString decimalsPattern(int decimals) {
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
}

// The system's currency form (kCurrencyFormat) with the field's decimals.
QString currencyPattern(int decimals) {
    const QString amount = QStringLiteral("$#,##") + decimalsPattern(decimals);
    return amount + QStringLiteral(";(") + amount + QLatin1Char(')');
}

// Rounds as the shown form rounds: halves away from zero, on the decimal
// digits rather than the binary value.
double roundDecimals(double value, int decimals) {
    double rounded = value;
    if (!ParseGridNumber(FormatValue(numberText(value), decimalsPattern(decimals)), &rounded))
        return value;
    return rounded == 0 ? 0.0 : rounded; // no "-0"
}

} // namespace

// What the user can type: the kind's characters, and no number the kind
// cannot hold. A text that is no number yet ("-", "$", "1e") is allowed on
// the way.
class NumberValidator : public QValidator {
public:
    explicit NumberValidator(NumberEdit* owner) : QValidator(owner), owner_(owner) {}

    State validate(QString& input, int&) const override {
        if (input.trimmed().isEmpty())
            return Acceptable;
        if (!pattern().match(input).hasMatch())
            return Invalid;
        // The signs of the number, not of its exponent.
        const qsizetype exponent = input.indexOf(QRegularExpression(QStringLiteral("[eE]")));
        const QString number = exponent < 0 ? input : input.left(exponent);
        const bool negative = number.contains(QLatin1Char('-')) || number.contains(QLatin1Char('('));
        // A typed sign of an amount stays for the limits to refuse.
        const bool signKept = owner_->kind() == NumberEdit::Kind::Currency;
        if (number.count(QLatin1Char('-')) > 1 || (negative && owner_->minimum() >= 0 && !signKept))
            return Invalid;
        double value = 0;
        if (!ParseGridNumber(input, &value))
            return Intermediate;
        if (value < owner_->lowest() || value > owner_->highest() || !std::isfinite(value))
            return Invalid;
        return Acceptable;
    }

private:
    QRegularExpression pattern() const {
        using Kind = NumberEdit::Kind;
        const Kind kind = owner_->kind();
        const bool whole = kind == Kind::Whole16 || kind == Kind::Whole32;
        const int decimals = owner_->decimals();
        QString fraction;
        if (!whole && decimals < 0)
            fraction = QStringLiteral("(\\.\\d*)?");
        else if (!whole && decimals > 0)
            fraction = QStringLiteral("(\\.\\d{0,%1})?").arg(decimals);
        const bool exponent = (kind == Kind::Single || kind == Kind::Double) && decimals < 0;
        const bool dollar = kind == Kind::Currency || owner_->displayFormat().contains(QLatin1Char('$'));
        // Blanks, a sign and a dollar sign in the orders the shown forms
        // use ("$-5", "-$5.00", "- $5.00"), or parentheses around a
        // negative amount.
        const QString text = QStringLiteral("^\\s*\\(?\\s*(-\\s*)?%1(-\\s*)?[\\d,]*%2%3\\s*\\)?\\s*$")
                                 .arg(dollar ? QStringLiteral("(\\$\\s*)?") : QString(), fraction,
                                      exponent ? QStringLiteral("([eE][-+]?\\d*)?") : QString());
        return QRegularExpression(text);
    }

    NumberEdit* owner_;
};

NumberEdit::NumberEdit(QWidget* parent) : NumberEdit(Kind::Double, parent) {}

NumberEdit::NumberEdit(Kind kind, QWidget* parent) : QLineEdit(parent) {
    setValidator(new NumberValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!syncing_)
            userEdited();
    });
    setKind(kind);
}

double NumberEdit::lowest() const {
    switch (kind_) {
    case Kind::Whole16:
        return std::numeric_limits<std::int16_t>::min();
    case Kind::Whole32:
        return std::numeric_limits<std::int32_t>::min();
    case Kind::Single:
        return -double(FLT_MAX);
    case Kind::Currency:
        return -kCurrencyLimit;
    case Kind::Double:
    case Kind::Decimal:
        break;
    }
    return -DBL_MAX;
}

double NumberEdit::highest() const {
    switch (kind_) {
    case Kind::Whole16:
        return std::numeric_limits<std::int16_t>::max();
    case Kind::Whole32:
        return std::numeric_limits<std::int32_t>::max();
    case Kind::Single:
        return double(FLT_MAX);
    case Kind::Currency:
        return kCurrencyLimit;
    case Kind::Double:
    case Kind::Decimal:
        break;
    }
    return DBL_MAX;
}

void NumberEdit::setKind(Kind kind) {
    kind_ = kind;
    switch (kind) {
    case Kind::Whole16:
    case Kind::Whole32:
        decimals_ = 0;
        break;
    case Kind::Single:
    case Kind::Double:
        decimals_ = -1;
        break;
    case Kind::Decimal:
    case Kind::Currency:
        decimals_ = 2;
        break;
    }
    format_.clear();
    minimum_ = lowest();
    maximum_ = highest();
    display(empty_, held(value_));
}

void NumberEdit::setDecimals(int decimals) {
    switch (kind_) {
    case Kind::Whole16:
    case Kind::Whole32:
        decimals_ = 0;
        break;
    case Kind::Single:
    case Kind::Double:
        decimals_ = std::max(-1, decimals);
        break;
    case Kind::Decimal:
    case Kind::Currency:
        decimals_ = std::max(0, decimals);
        break;
    }
    display(empty_, held(value_));
}

void NumberEdit::setDisplayFormat(const QString& format) {
    format_ = format;
    display(empty_, value_);
}

void NumberEdit::setRange(double minimum, double maximum) {
    if (minimum > maximum)
        std::swap(minimum, maximum);
    minimum_ = std::clamp(minimum, lowest(), highest());
    maximum_ = std::clamp(maximum, lowest(), highest());
}

bool NumberEdit::inRange() const { return empty_ || (value_ >= minimum_ && value_ <= maximum_); }

double NumberEdit::held(double value) const {
    value = std::clamp(value, lowest(), highest());
    switch (kind_) {
    case Kind::Whole16:
    case Kind::Whole32:
        // The default rounding mode sends halves to the even neighbour.
        value = std::nearbyint(value);
        break;
    case Kind::Single:
        value = double(float(value));
        if (decimals_ >= 0)
            value = double(float(roundDecimals(value, decimals_)));
        break;
    case Kind::Double:
    case Kind::Decimal:
    case Kind::Currency:
        if (decimals_ >= 0)
            value = roundDecimals(value, decimals_);
        break;
    }
    return std::clamp(value, lowest(), highest());
}

void NumberEdit::setValue(double value) {
    if (!std::isfinite(value)) {
        display(true, 0);
        return;
    }
    display(false, held(value));
}

void NumberEdit::setValueText(const QString& stored) {
    double number = 0;
    if (ParseGridNumber(stored, &number) && std::isfinite(number))
        display(false, held(number));
    else
        display(true, 0);
}

QString NumberEdit::formatted(double value) const {
    if (!format_.isEmpty())
        return FormatValue(numberText(value), format_);
    switch (kind_) {
    case Kind::Whole16:
    case Kind::Whole32:
        return QString::number(qint64(value));
    case Kind::Single:
        return decimals_ < 0 ? QString::number(value, 'g', 7) : QString::number(value, 'f', decimals_);
    case Kind::Double:
        return decimals_ < 0 ? numberText(value) : QString::number(value, 'f', decimals_);
    case Kind::Decimal:
        return FormatValue(numberText(value), decimalsPattern(decimals_));
    case Kind::Currency:
        return FormatValue(numberText(value), currencyPattern(decimals_));
    }
    return numberText(value);
}

void NumberEdit::display(bool empty, double value) {
    const bool wasEmpty = empty_;
    const double before = value_;
    empty_ = empty;
    value_ = empty ? 0.0 : value;
    const QString shown = empty ? QString() : formatted(value_);
    if (shown != text()) {
        ++syncing_;
        setText(shown);
        --syncing_;
    }
    if (empty_ != wasEmpty || value_ != before)
        emit changed();
}

void NumberEdit::userEdited() {
    const bool wasEmpty = empty_;
    const double before = value_;
    double number = 0;
    if (ParseGridNumber(text(), &number) && std::isfinite(number)) {
        empty_ = false;
        value_ = held(number);
    } else {
        empty_ = true;
        value_ = 0;
    }
    if (empty_ != wasEmpty || value_ != before)
        emit changed();
}

bool NumberEdit::commit() {
    // The typed text may read as a number that the kind rounds; the shown
    // form is what the value becomes.
    double number = 0;
    if (ParseGridNumber(text(), &number) && std::isfinite(number))
        display(false, held(number));
    else
        display(true, 0);
    return inRange();
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Another window (a message box) or the edit's menu taking the focus is
    // not leaving the field.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    const bool fits = commit();
    const bool byUser = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                        reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
    if (fits || !byUser)
        return;
    // Once the focus has settled on the next control, so that the handler
    // can take it back.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (checking_ || inRange())
                return;
            checking_ = true;
            QPointer<NumberEdit> alive(this);
            emit outOfRange(minimum_, maximum_);
            if (alive)
                checking_ = false;
        },
        Qt::QueuedConnection);
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !commit()) {
        event->accept();
        if (!checking_) {
            checking_ = true;
            QPointer<NumberEdit> alive(this);
            emit outOfRange(minimum_, maximum_);
            if (alive)
                checking_ = false;
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ReadOnlyChange)
        ApplyLockedLook(*this, isReadOnly());
    QLineEdit::changeEvent(event);
}

} // namespace tandrel
