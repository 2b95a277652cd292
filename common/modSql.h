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

} // namespace tandrel
