#pragma once

#include <QString>

namespace tandrel {

// INI files with the rules of the Windows profile functions: sections and keys
// matched without regard to letter case, values trimmed of blanks and of one
// pair of enclosing quotation marks, every other line of the file kept as it
// was when a key is written, and the file and section created on write.

// The value of a key (at most 1,023 characters), or an empty text when the key
// is missing or empty; an empty result writes the key back with an empty value.
QString ReadIni(const QString& section, const QString& key, const QString& filePath);

// Writes a value under a key; non-zero when written, 0 when not.
short WriteIni(const QString& section, const QString& key, const QString& value, const QString& filePath);

} // namespace tandrel
