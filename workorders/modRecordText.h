#pragma once

// What the work order records share in writing their call texts and reading
// their result columns.

#include "common/modSql.h"
#include "common/TandrelError.h"

#include <cmath>
#include <limits>
#include <QString>

namespace tandrel {

// A number as the call texts carry it: plain decimal digits with a point, no
// exponent, no trailing zeros, a whole number without decimals.
QString CallNumber(double value);

// The number a text begins with; 0 when it begins with none.
double LeadingNumber(const QString& text);

// A column that must hold a number: its value; anything else is the error
// 13 "Type mismatch" of the source named.
double NumericColumn(const QString& text, const QString& source);

// A whole number of the type's range, halves rounded to even; anything
// outside it is the error 6 "Overflow" of the source named.
template <class Int>
Int WholeNumber(double value, const QString& source) {
    const double rounded = std::nearbyint(value);
    // The type's highest value plus one, which a double holds exactly where
    // the highest value itself may round up.
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<Int>::min()) ||
        rounded >= double(std::numeric_limits<Int>::max()) + 1.0)
        throw TandrelError(6, source, QStringLiteral("Overflow"));
    return Int(rounded);
}

// The text of one stored-procedure call: "exec name " and its items, each the
// item's fixed text immediately followed by its value, joined by ", ".
class ItemCall {
public:
    explicit ItemCall(const char* procedure)
        : text_(QStringLiteral("exec ") + QLatin1String(procedure) + QLatin1Char(' ')) {}

    ItemCall& text(const char* item, const QString& value) { return put(item, SqlLiteral(value)); }
    ItemCall& number(const char* item, double value) { return put(item, CallNumber(value)); }
    ItemCall& flag(const char* item, bool on) { return put(item, on ? QStringLiteral("1") : QStringLiteral("0")); }
    ItemCall& id(const char* item, int value) { return put(item, QString::number(value)); }
    ItemCall& bare(const char* item) { return put(item, QString()); }
    // The next item follows after a comma alone.
    ItemCall& tight() {
        tight_ = true;
        return *this;
    }
    const QString& str() const { return text_; }

private:
    ItemCall& put(const char* item, const QString& value) {
        if (items_++ > 0)
            text_ += tight_ ? QStringLiteral(",") : QStringLiteral(", ");
        tight_ = false;
        text_ += QLatin1String(item) + value;
        return *this;
    }

    QString text_;
    int items_ = 0;
    bool tight_ = false;
};

} // namespace tandrel
