#pragma once

// How the records read the texts of their result columns: every value comes
// from the database as text, and the records' fields are numbers and flags.

#include "common/TandrelError.h"
#include "common/TextCollection.h"

#include <cmath>
#include <limits>
#include <QString>

namespace tandrel {

// The number a text begins with; 0 when it begins with none.
double LeadingNumber(const QString& text);

// A column that must hold a number: its value; anything else is the error
// 13 "Type mismatch" of the source named.
double NumericColumn(const QString& text, const QString& source);

// A column that must hold a flag: the words True and False in any letter
// case, or a number (0 is false, any other true). Anything else, an empty
// text too, is the error 13 "Type mismatch" of the source named.
bool BooleanColumn(const QString& text, const QString& source);

// A whole number of the type's range, halves rounded to even; anything
// outside it is the error 6 "Overflow" of the source named.
template <class Int> Int WholeNumber(double value, const QString& source) {
    const double rounded = std::nearbyint(value);
    // The type's highest value plus one, which a double holds exactly where
    // the highest value itself may round up.
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<Int>::min()) ||
        rounded >= double(std::numeric_limits<Int>::max()) + 1.0)
        throw TandrelError(6, source, QStringLiteral("Overflow"));
    return Int(rounded);
}

// What the result columns of the program's open statement hold, from 1 (an
// index 0 that is never a column leads, as in the result row): dates and
// date-times as the routine declares them, every other type as text.
QList<FieldType> ResultFieldTypes();

} // namespace tandrel
