#pragma once

#include <QString>

namespace tandrel {

// The SQL literal of a value: NUL characters removed, apostrophes doubled,
// blanks trimmed, wrapped in apostrophes; an empty value becomes Null.
QString SqlLiteral(const QString& value);

// The SQL literal of a value without trimming (handheld synchronisation): an
// empty value becomes NULL. NUL characters are removed, since the database
// cannot hold them in text.
QString SqlQuote(const QString& value);

// A number as the call texts carry it bare: plain decimal digits with a
// point, at most four decimals (money's), no exponent, no trailing zeros, a
// whole number without decimals.
QString CallNumber(double value);

} // namespace tandrel
