#pragma once

// The small text files of the sessions and the simulated handheld (device.ini,
// the sync folder's user list, the program files, the staged list): read
// whole, written whole in one step, so that a reader sees the old file or the
// new one and never a part.

#include <optional>
#include <QString>
#include <vector>

namespace tandrel::session {

// One "Key=Value" line, under the "[Section]" it stands in (empty before
// the first section). Blanks around keys and values are dropped.
struct KeyValue {
    QString section;
    QString key;
    QString value;
};

std::vector<KeyValue> ParseKeyValueText(const QString& text);
// The value of a key in a section, both found in any case; empty when absent.
QString FindValue(const std::vector<KeyValue>& values, const QString& section, const QString& key);

// The text of a file; none when it cannot be read or is larger than limit
// bytes or holds a NUL (no text file of ours).
std::optional<QString> ReadTextFile(const QString& path, qint64 limit);
// Replaces the file by the text in one step, readable by its owner alone
// (0600). Errors are TandrelErrors with the source given.
void WriteTextFile(const QString& path, const QString& text, const char* source);

} // namespace tandrel::session
