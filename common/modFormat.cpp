#include "modFormat.h"

#include <algorithm>
#include <cmath>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <vector>

namespace tandrel {

// ---- reading numbers and dates ----

bool ParseGridNumber(QStringView text, double* value) {
    QStringView t = text.trimmed();
    bool negative = false;
    if (t.size() >= 2 && t.front() == u'(' && t.back() == u')') {
        negative = true;
        t = t.sliced(1, t.size() - 2).trimmed();
    }
    // A sign and a dollar sign may stand before the number in either order,
    // and a sign after it.
    bool signSeen = false;
    bool dollarSeen = false;
    while (!t.isEmpty()) {
        const QChar c = t.front();
        if ((c == u'+' || c == u'-') && !signSeen) {
            signSeen = true;
            negative = negative != (c == u'-');
        } else if (c == u'$' && !dollarSeen) {
            dollarSeen = true;
        } else {
            break;
        }
        t = t.sliced(1).trimmed();
    }
    if (!signSeen && !t.isEmpty() && (t.back() == u'+' || t.back() == u'-')) {
        negative = negative != (t.back() == u'-');
        t = t.chopped(1).trimmed();
    }
    if (t.isEmpty())
        return false;

    QByteArray clean;
    clean.reserve(t.size() + 1);
    if (negative)
        clean += '-';
    qsizetype i = 0;
    int digits = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            clean += char(c);
            ++digits;
        } else if (c == u',' && digits > 0) {
            continue;
        } else {
            break;
        }
    }
    if (i < t.size() && t[i] == u'.') {
        clean += '.';
        for (++i; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++digits)
            clean += char(t[i].unicode());
    }
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
        clean += 'e';
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            clean += char(t[i++].unicode());
        int exponentDigits = 0;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++exponentDigits)
            clean += char(t[i].unicode());
        if (exponentDigits == 0)
            return false;
    }
    if (i != t.size())
        return false;
    bool ok = false;
    const double number = clean.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    if (value)
        *value = number;
    return true;
}

namespace {

// The digits at t[at, at + count) as a number; -1 when one is no digit.
int digitsAt(QStringView t, qsizetype at, qsizetype count) {
    if (at + count > t.size())
        return -1;
    int n = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// One or two digits from t[at]; -1 when there is none. `at` moves past them.
int oneOrTwoDigits(QStringView t, qsizetype& at) {
    const int first = digitsAt(t, at, 1);
    if (first < 0)
        return -1;
    const int two = digitsAt(t, at, 2);
    at += two >= 0 ? 2 : 1;
    return two >= 0 ? two : first;
}

// The forms the database hands out ("2026-12-14", "2026-12-14 19:40:00",
// with up to six decimals of a second) and the program writes ("12/14/2026",
// "12/14/2026 07:40 PM", "12/14/2026 19:40:00"). False for any other text,
// and for values that are no date or time; the parser then decides.
bool readCommonDate(QStringView t, QDate* date, QTime* time) {
    int year = -1;
    int month = -1;
    int day = -1;
    qsizetype at = 0;
    bool iso = false;
    if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-') {
        year = digitsAt(t, 0, 4);
        month = digitsAt(t, 5, 2);
        day = digitsAt(t, 8, 2);
        at = 10;
        iso = true;
    } else {
        month = oneOrTwoDigits(t, at);
        if (month < 0 || at >= t.size() || t[at] != u'/')
            return false;
        ++at;
        day = oneOrTwoDigits(t, at);
        if (day < 0 || at >= t.size() || t[at] != u'/')
            return false;
        year = digitsAt(t, at + 1, 4);
        at += 5;
        if (at < t.size() && t[at].isDigit())
            return false;
    }
    if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return false;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    if (at < t.size()) {
        if (t[at] != u' ')
            return false;
        ++at;
        if (iso) {
            hour = digitsAt(t, at, 2);
            at += 2;
        } else {
            hour = oneOrTwoDigits(t, at);
        }
        if (hour < 0 || at >= t.size() || t[at] != u':')
            return false;
        minute = digitsAt(t, at + 1, 2);
        at += 3;
        const bool seconds = at < t.size() && t[at] == u':';
        if (seconds) {
            second = digitsAt(t, at + 1, 2);
            at += 3;
        } else if (iso) {
            return false;
        }
        if (minute < 0 || second < 0)
            return false;
        if (iso && at < t.size()) {
            if (t[at] != u'.')
                return false;
            qsizetype digits = 0;
            int scale = 100;
            for (++at; at < t.size() && t[at].isDigit() && digits < 6; ++at, ++digits, scale /= 10)
                msec += (t[at].unicode() - u'0') * scale;
            if (digits == 0)
                return false;
        } else if (!iso && at < t.size()) {
            if (at + 3 != t.size() || t[at] != u' ')
                return false;
            const QStringView mark = t.sliced(at + 1);
            const bool pm = mark.compare(u"PM", Qt::CaseInsensitive) == 0;
            if (!pm && mark.compare(u"AM", Qt::CaseInsensitive) != 0)
                return false;
            if (hour < 1 || hour > 12)
                return false;
            hour = hour % 12 + (pm ? 12 : 0);
            at = t.size();
        }
        if (at != t.size())
            return false;
    }
    if (!QTime::isValid(hour, minute, second, msec))
        return false;
    *date = QDate(year, month, day);
    *time = QTime(hour, minute, second, msec);
    return true;
}

QDateTime parseGridDateSlowly(const QString& t) {
    static const char* const kFormats[] = {
        "M/d/yyyy",   "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP",        "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm",
        "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "M/d/yy",
    };
    for (const char* format : kFormats) {
        const QString pattern = QString::fromLatin1(format);
        QDateTime when = QDateTime::fromString(t, pattern);
        if (!when.isValid())
            continue;
        // Two-digit years are read as 1930 to 2029.
        if (pattern.endsWith(QStringLiteral("/yy")) && when.date().year() < 1930)
            when = when.addYears(100);
        return when;
    }
    return {};
}

} // namespace

bool ReadGridDate(QStringView text, QDate* date, QTime* time) {
    const QStringView t = text.trimmed();
    if (t.isEmpty() || !t.front().isDigit())
        return false;
    if (readCommonDate(t, date, time))
        return true;
    const QDateTime when = parseGridDateSlowly(t.toString());
    if (!when.isValid())
        return false;
    *date = when.date();
    *time = when.time();
    return true;
}

QDateTime ParseGridDate(QStringView text) {
    QDate date;
    QTime time;
    if (!ReadGridDate(text, &date, &time))
        return {};
    return QDateTime(date, time);
}

namespace {

// Splits at ";" outside quotes and escapes.
QStringList splitSections(const QString& format) {
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u'\\' && !quoted && i + 1 < format.size()) {
            current += c;
            current += format[++i];
            continue;
        } else if (c == u';' && !quoted) {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.append(current);
    return sections;
}

QString namedFormat(const QString& format) {
    const QString name = format.trimmed().toLower();
    if (name == u"currency")
        return QStringLiteral("$#,##0.00;($#,##0.00)");
    if (name == u"standard")
        return QStringLiteral("#,##0.00");
    if (name == u"fixed")
        return QStringLiteral("0.00");
    if (name == u"percent")
        return QStringLiteral("0.00%");
    if (name == u"short date")
        return QStringLiteral("m/d/yyyy");
    return format;
}

// True when the section, outside quotes and escapes, has no digit place
// and at least one date or time letter.
bool isDatePattern(const QString& section) {
    bool quoted = false;
    bool letter = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\') {
            ++i;
        } else if (c == u'#' || c == u'0') {
            return false;
        } else if (QStringLiteral("dmyhnsDMYHNS").contains(c)) {
            letter = true;
        }
    }
    return letter;
}

// The decimal digits of a non-negative number, rounded half away from zero
// at `places` decimals after reading it to 15 significant digits (so that
// 2.675 rounds to 2.68 as it is written, not as it is stored). `whole` has
// no leading zeros (empty for 0), `fraction` exactly `places` digits.
void decimalDigits(double value, int places, QString& whole, QString& fraction) {
    whole.clear();
    fraction.clear();
    if (value == 0) {
        fraction = QString(places, u'0');
        return;
    }
    const QString scientific = QString::number(value, 'e', 14); // d.dddddddddddddde+XX
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(e);
    digits.remove(u'.');
    int point = scientific.mid(e + 1).toInt() + 1; // digits before the decimal point
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    if (point > digits.size())
        digits.append(QString(point - digits.size(), u'0'));
    const int keep = point + places;
    if (keep < digits.size()) {
        const bool up = digits[keep] >= u'5';
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            for (; i >= 0 && digits[i] == u'9'; --i)
                digits[i] = u'0';
            if (i >= 0) {
                digits[i] = QChar(digits[i].unicode() + 1);
            } else {
                digits.prepend(u'1');
                ++point;
            }
        }
    } else {
        digits.append(QString(keep - digits.size(), u'0'));
    }
    whole = digits.left(point);
    fraction = digits.mid(point);
    qsizetype lead = 0;
    while (lead < whole.size() && whole[lead] == u'0')
        ++lead;
    whole.remove(0, lead);
}

struct Token {
    enum Kind { Digit, Zero, Point, Comma, Literal } kind;
    QString text; // the characters of a literal
};

std::vector<Token> numberTokens(const QString& section, bool* percent) {
    std::vector<Token> tokens;
    bool pointSeen = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            tokens.push_back({Token::Literal, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == u'\\' && i + 1 < section.size()) {
            tokens.push_back({Token::Literal, QString(section[++i])});
        } else if (c == u'#') {
            tokens.push_back({Token::Digit, {}});
        } else if (c == u'0') {
            tokens.push_back({Token::Zero, {}});
        } else if (c == u'.' && !pointSeen) {
            pointSeen = true;
            tokens.push_back({Token::Point, {}});
        } else if (c == u',') {
            tokens.push_back({Token::Comma, {}});
        } else {
            if (c == u'%')
                *percent = true;
            tokens.push_back({Token::Literal, QString(c)});
        }
    }
    return tokens;
}

QString formatNumber(double value, const QString& section, bool withSign) {
    bool percent = false;
    const std::vector<Token> tokens = numberTokens(section, &percent);
    const auto isPlace = [](const Token& t) { return t.kind == Token::Digit || t.kind == Token::Zero; };

    size_t point = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == Token::Point)
            point = i;
    int intPlaces = 0;
    int minWhole = 0;
    int fracPlaces = 0;
    int minFraction = 0;
    size_t firstPlace = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isPlace(tokens[i]))
            continue;
        if (i < point) {
            if (firstPlace == tokens.size())
                firstPlace = i;
            ++intPlaces;
            // From the first "0" on, every whole place shows a digit.
            if (tokens[i].kind == Token::Zero || minWhole > 0)
                ++minWhole;
        } else {
            ++fracPlaces;
            if (tokens[i].kind == Token::Zero)
                minFraction = fracPlaces;
        }
    }
    // A comma between digit places groups thousands; one with no digit
    // place after it in the whole part divides by a thousand.
    bool grouping = false;
    int scale = 0;
    for (size_t i = 0; i < point && i < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Comma || i < firstPlace)
            continue;
        bool placeAfter = false;
        for (size_t j = i + 1; j < point && j < tokens.size(); ++j)
            placeAfter = placeAfter || isPlace(tokens[j]);
        if (placeAfter)
            grouping = true;
        else
            ++scale;
    }

    double number = std::abs(value);
    if (percent)
        number *= 100;
    for (int i = 0; i < scale; ++i)
        number /= 1000;
    QString whole;
    QString fraction;
    decimalDigits(number, fracPlaces, whole, fraction);
    const bool allZero =
        whole.isEmpty() && std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; });
    if (whole.size() < minWhole)
        whole.prepend(QString(minWhole - whole.size(), u'0'));
    while (fraction.size() > minFraction && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (grouping)
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, u',');

    QString out;
    if (withSign && value < 0 && !allZero)
        out += u'-';
    int place = 0;     // whole-part places passed
    int fracPlace = 0; // fraction places passed
    bool wholeShown = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (i < point) {
            if (isPlace(t)) {
                if (grouping || intPlaces == 0) {
                    if (!wholeShown)
                        out += whole;
                    wholeShown = true;
                } else {
                    // Digits beyond the places all go into the first one.
                    const int fromRight = intPlaces - 1 - place;
                    const qsizetype at = whole.size() - 1 - fromRight;
                    if (place == 0)
                        out += whole.left(std::max<qsizetype>(0, at + 1));
                    else if (at >= 0)
                        out += whole[at];
                }
                ++place;
            } else if (t.kind == Token::Literal) {
                out += t.text;
            }
            continue;
        }
        if (t.kind == Token::Point) {
            if (intPlaces == 0 && !wholeShown) {
                out += whole;
                wholeShown = true;
            }
            out += u'.';
        } else if (isPlace(t)) {
            if (fracPlace < fraction.size())
                out += fraction[fracPlace];
            ++fracPlace;
        } else if (t.kind == Token::Literal) {
            out += t.text;
        }
    }
    // A section without digit places (a zero section's "none") shows only
    // its literals.
    return out;
}

QString formatDate(const QDateTime& when, const QString& section) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Part {
        QChar letter; // 0 for a literal
        int count;
        QString text;
    };
    std::vector<Part> parts;
    bool twelveHour = false;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        const QChar lower = c.toLower();
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            parts.push_back({QChar(), 0, section.mid(i + 1, stop - i - 1)});
            i = stop + 1;
        } else if (c == u'\\' && i + 1 < section.size()) {
            parts.push_back({QChar(), 0, QString(section[i + 1])});
            i += 2;
        } else if (section.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            parts.push_back({u'a', 5, section.mid(i, 5)});
            twelveHour = true;
            i += 5;
        } else if (QStringLiteral("dmyhns").contains(lower)) {
            qsizetype j = i;
            while (j < section.size() && section[j].toLower() == lower)
                ++j;
            parts.push_back({lower, int(j - i), {}});
            i = j;
        } else {
            parts.push_back({QChar(), 0, QString(c)});
            ++i;
        }
    }
    // "m" next to an hour or a second is the minute.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].letter != u'm' || parts[i].count > 2)
            continue;
        QChar before;
        QChar after;
        for (size_t j = i; j-- > 0;)
            if (!parts[j].letter.isNull()) {
                before = parts[j].letter;
                break;
            }
        for (size_t j = i + 1; j < parts.size(); ++j)
            if (!parts[j].letter.isNull()) {
                after = parts[j].letter;
                break;
            }
        if (before == u'h' || after == u's')
            parts[i].letter = u'n';
    }
    const QDate date = when.date();
    const QTime time = when.time();
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString out;
    for (const Part& p : parts) {
        const int n = p.count;
        switch (p.letter.unicode()) {
        case u'd':
            out += n == 1   ? QString::number(date.day())
                   : n == 2 ? two(date.day())
                   : n == 3 ? english.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                            : english.dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case u'm':
            out += n == 1   ? QString::number(date.month())
                   : n == 2 ? two(date.month())
                   : n == 3 ? english.monthName(date.month(), QLocale::ShortFormat)
                            : english.monthName(date.month(), QLocale::LongFormat);
            break;
        case u'y':
            out += n <= 2 ? two(date.year() % 100) : QString::number(date.year());
            break;
        case u'h': {
            int hour = time.hour();
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += n == 1 ? QString::number(hour) : two(hour);
            break;
        }
        case u'n':
            out += n == 1 ? QString::number(time.minute()) : two(time.minute());
            break;
        case u's':
            out += n == 1 ? QString::number(time.second()) : two(time.second());
            break;
        case u'a': {
            const bool pm = time.hour() >= 12;
            const bool upper = p.text.front().isUpper();
            const QString mark = pm ? QStringLiteral("PM") : QStringLiteral("AM");
            out += upper ? mark : mark.toLower();
            break;
        }
        default:
            out += p.text;
        }
    }
    return out;
}

} // namespace

namespace {

// The system's two forms written straight from the parts: the lists draw and
// measure every date cell in one of them.
QString systemDateText(const QDate& date, const QTime& time, bool withTime) {
    QChar out[19];
    auto put2 = [&out](int at, int n) {
        out[at] = QChar(u'0' + n / 10);
        out[at + 1] = QChar(u'0' + n % 10);
    };
    put2(0, date.month());
    out[2] = u'/';
    put2(3, date.day());
    out[5] = u'/';
    const int year = date.year();
    if (year < 1000 || year > 9999)
        return {};
    put2(6, year / 100);
    put2(8, year % 100);
    if (!withTime)
        return QString(out, 10);
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    out[10] = u' ';
    put2(11, hour);
    out[13] = u':';
    put2(14, time.minute());
    out[16] = u' ';
    out[17] = time.hour() >= 12 ? u'P' : u'A';
    out[18] = u'M';
    return QString(out, 19);
}

} // namespace

QString FormatValue(const QString& value, const QString& format) {
    if (value.isEmpty() || format.isEmpty())
        return value;
    const bool systemDate = format == kSystemDateFormat;
    if (systemDate || format == kSystemDateTimeFormat) {
        QDate date;
        QTime time;
        if (!ReadGridDate(value, &date, &time))
            return value;
        const QString text = systemDateText(date, time, !systemDate);
        if (!text.isEmpty())
            return text;
    }
    const QStringList sections = splitSections(namedFormat(format));
    if (isDatePattern(sections.front())) {
        const QDateTime when = ParseGridDate(value);
        return when.isValid() ? formatDate(when, sections.front()) : value;
    }
    double number = 0;
    if (!ParseGridNumber(value, &number))
        return value;
    if (number < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatNumber(-number, sections[1], false);
    if (number == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatNumber(0, sections[2], false);
    return formatNumber(number, sections.front(), true);
}

} // namespace tandrel
