#pragma once

#include <QString>
#include <optional>

namespace tandrel {

// INI files with the rules of the Windows profile functions: sections and keys
// matched without regard to letter case, values trimmed of blanks and of one
// pair of enclosing quotation marks, every other line of the file kept as it
// was when a key is written, and the file and section created on write.

// How a read treats a long value and an empty one. The programs read their
// files with different buffers and different habits for a key that is
// missing or empty; the file format is the same for all of them.
struct IniReadRule {
    // Characters that come back at most; a longer value gives its beginning.
    qsizetype maxLength = 1023;
    // Written under the key when the value read is empty (the key, section or
    // file missing, or the key empty); nothing is written when unset.
    std::optional<QString> writtenWhenEmpty = QString();
    // Whether such a read gives the text it wrote; otherwise it gives "".
    bool givesWritten = false;

    // The main program's: 1,023 characters (what a 1,024-character buffer holds
    // besides its closing NUL), an empty value written back empty.
    static IniReadRule MainProgram() { return {}; }
    // The print server's: 254 characters (a 255-character buffer); when the
    // value is empty and a default is given (not empty), the default is
    // written, and the read still gives "" so that the caller applies the
    // default itself. Without a default nothing is written.
    static IniReadRule PrintServer(const QString& defaultValue = {}) {
        return {254, defaultValue.isEmpty() ? std::nullopt : std::optional<QString>(defaultValue), false};
    }
    // The stand-alone handheld sync program's: 1,023 characters; an empty
    // value writes the caller's default (an empty one too) and gives it.
    static IniReadRule HandheldSync(const QString& defaultValue = {}) { return {1023, defaultValue, true}; }
    // The service-request sync program's: 254 characters; nothing is ever
    // written, a missing key simply reads empty.
    static IniReadRule RequestSync() { return {254, std::nullopt, false}; }
};

// The value of a key by the main program's rule (at most 1,023 characters),
// or an empty text when the key is missing or empty; an empty result writes
// the key back with an empty value.
QString ReadIni(const QString& section, const QString& key, const QString& filePath);

// The value of a key by a rule of its own. The value is cut at a NUL
// character and then at the rule's length (never inside a surrogate pair).
QString ReadIni(const QString& section, const QString& key, const QString& filePath, const IniReadRule& rule);

// Writes a value under a key; non-zero when written, 0 when not.
short WriteIni(const QString& section, const QString& key, const QString& value, const QString& filePath);

} // namespace tandrel
