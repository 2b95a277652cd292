#include "modIni.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

// QSettings rewrites the whole file in its own layout and has its own idea of
// quoting and escapes, so the INI files are handled here line by line instead.
// The file is kept as raw bytes: a line that is not the one being written goes
// back to disk byte for byte, whatever its encoding or line end.

namespace tandrel {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kCrLf("\r\n");

struct RawLine {
    QByteArray text; // without its line end
    QByteArray end;  // "\r\n", "\n", or empty for a last line without one
};

struct IniFile {
    QByteArray bom;
    QList<RawLine> lines;
};

enum class LoadResult { Loaded, Missing, Failed };

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The text without blanks and tabs at its ends; for names and values alike.
template <class Text>
Text trimBlanks(const Text& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

LoadResult load(const QString& path, IniFile& ini) {
    if (!QFileInfo::exists(path))
        return LoadResult::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult::Failed;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadResult::Failed;

    if (data.startsWith(kUtf8Bom)) {
        ini.bom = kUtf8Bom;
        data.remove(0, kUtf8Bom.size());
    }
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype lf = data.indexOf('\n', start);
        if (lf < 0) {
            ini.lines.append({data.mid(start), {}});
            break;
        }
        const bool crlf = lf > start && data.at(lf - 1) == '\r';
        const qsizetype textEnd = crlf ? lf - 1 : lf;
        ini.lines.append({data.mid(start, textEnd - start), crlf ? kCrLf : QByteArray("\n")});
        start = lf + 1;
    }
    return LoadResult::Loaded;
}

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QString name;  // section or key, trimmed
    QString value; // trimmed and without one pair of enclosing quotes
};

// Blank lines, comments and lines without an equals sign are kept but are
// never keys.
ParsedLine parse(const RawLine& line) {
    ParsedLine parsed;
    const QString text = trimBlanks(QString::fromUtf8(line.text));
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')))
        return parsed;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close > 0) {
            parsed.kind = LineKind::Section;
            parsed.name = trimBlanks(text.mid(1, close - 1));
        }
        return parsed;
    }
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return parsed;
    parsed.kind = LineKind::Entry;
    parsed.name = trimBlanks(text.left(equals));
    QString value = trimBlanks(text.mid(equals + 1));
    if (value.size() >= 2) {
        const QChar quote = value.front();
        if ((quote == QLatin1Char('"') || quote == QLatin1Char('\'')) && value.back() == quote)
            value = value.mid(1, value.size() - 2);
    }
    parsed.value = value;
    return parsed;
}

struct Location {
    qsizetype section = -1;     // the section's header line
    qsizetype lastOfSection = -1; // where a new key goes after: the header or the section's last key
    qsizetype key = -1;
};

// Only the first section of a name counts, as with the profile functions;
// keys above the first header belong to no section and never match.
Location locate(const IniFile& ini, const QString& section, const QString& key) {
    Location at;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const ParsedLine line = parse(ini.lines.at(i));
        if (line.kind == LineKind::Section) {
            if (at.section >= 0)
                break;
            if (sameName(line.name, section))
                at.section = at.lastOfSection = i;
        } else if (line.kind == LineKind::Entry && at.section >= 0) {
            at.lastOfSection = i;
            if (at.key < 0 && sameName(line.name, key))
                at.key = i;
        }
    }
    return at;
}

// New lines follow the file's own line ends so that a file kept with LF does
// not end up mixed; a new file gets CRLF, as Windows writes them.
QByteArray lineEndOf(const IniFile& ini) {
    for (const RawLine& line : ini.lines) {
        if (!line.end.isEmpty())
            return line.end;
    }
    return kCrLf;
}

bool save(const QString& path, const IniFile& ini) {
    QSaveFile file(path);
    // A writable file in a folder where no temporary file can be made is still
    // written, only without the atomic replacement.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray data = ini.bom;
    for (const RawLine& line : ini.lines) {
        data += line.text;
        data += line.end;
    }
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// What a C string would have carried of a text.
QString beforeNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

} // namespace

QString ReadIni(const QString& section, const QString& key, const QString& filePath) {
    return ReadIni(section, key, filePath, IniReadRule::MainProgram());
}

QString ReadIni(const QString& section, const QString& key, const QString& filePath, const IniReadRule& rule) {
    QString value;
    IniFile ini;
    if (load(filePath, ini) == LoadResult::Loaded) {
        const Location at = locate(ini, trimBlanks(beforeNul(section)), trimBlanks(beforeNul(key)));
        if (at.key >= 0)
            value = parse(ini.lines.at(at.key)).value;
    }
    value = beforeNul(value);
    if (value.size() > rule.maxLength) {
        qsizetype length = qMax<qsizetype>(rule.maxLength, 0);
        // Never leave half of a surrogate pair at the end.
        if (length > 0 && value.at(length - 1).isHighSurrogate())
            --length;
        value.truncate(length);
    }
    if (value.isEmpty() && rule.writtenWhenEmpty) {
        WriteIni(section, key, *rule.writtenWhenEmpty, filePath);
        if (rule.givesWritten)
            return *rule.writtenWhenEmpty;
    }
    return value;
}

short WriteIni(const QString& section, const QString& key, const QString& value, const QString& filePath) {
    const QString sectionName = trimBlanks(beforeNul(section));
    const QString keyName = trimBlanks(beforeNul(key));
    const QString text = beforeNul(value);
    // Names or values that would break the file's line structure are refused
    // rather than written half.
    if (filePath.isEmpty() || sectionName.isEmpty() || keyName.isEmpty() || sectionName.contains(QLatin1Char(']'))
        || keyName.contains(QLatin1Char('=')) || hasLineBreak(sectionName) || hasLineBreak(keyName) || hasLineBreak(text))
        return 0;

    IniFile ini;
    const LoadResult loaded = load(filePath, ini);
    if (loaded == LoadResult::Failed)
        return 0;
    // The file is replaced by renaming, which a read-only file would not stop.
    if (loaded == LoadResult::Loaded && !QFileInfo(filePath).isWritable())
        return 0;

    const QByteArray lineEnd = lineEndOf(ini);
    const QByteArray valueBytes = text.toUtf8();
    const Location at = locate(ini, sectionName, keyName);
    if (at.key >= 0) {
        RawLine& line = ini.lines[at.key];
        // The key keeps the spelling it has in the file.
        const QByteArray name = trimBlanks(line.text.left(line.text.indexOf('=')));
        const QByteArray replaced = name + '=' + valueBytes;
        if (replaced == line.text)
            return 1;
        line.text = replaced;
    } else {
        const RawLine entry{keyName.toUtf8() + '=' + valueBytes, lineEnd};
        if (at.section >= 0) {
            RawLine& last = ini.lines[at.lastOfSection];
            if (last.end.isEmpty())
                last.end = lineEnd;
            ini.lines.insert(at.lastOfSection + 1, entry);
        } else {
            if (!ini.lines.isEmpty() && ini.lines.back().end.isEmpty())
                ini.lines.back().end = lineEnd;
            ini.lines.append({'[' + sectionName.toUtf8() + ']', lineEnd});
            ini.lines.append(entry);
        }
    }
    return save(filePath, ini) ? 1 : 0;
}

} // namespace tandrel
