/*
 * Turns a report template and a DataProvider's rows into pages, and paints those pages on a paint
 * device. The constructor compiles the template's bands and collects the columns to ask for;
 * layout() then fetches the main rows and the sub-list rows under each, and paginates them into
 * one flat list of placements, where each page knows the index of its first. Painting only reads
 * that state: it measures a growing band again from the same rows and draws the slice its
 * placement names. So layout() must have succeeded before renderPage(), renderTo() or pageImage().
 * Lengths are whole twips until renderPage() scales the painter to the device.
 */
#include "ReportRenderer.h"

#include <algorithm>
#include <cmath>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>
#include <utility>

namespace tandrel::report {

namespace {

// An inch is 1440 twips and 72 points, which gives 20 twips to a point: a 10 point font is 200
// units high in the layout.
constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPoint = 20.0;

using Row = QVector<Value>;
using Item = ReportItem;

// --- Values ------------------------------------------------------------------

bool isIntegerType(int type) {
    // Bool is not among them: numberOf therefore refuses a boolean, and a sum or an average over a
    // boolean column ends with total's message instead of adding ones and zeros.
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The exact value of a sum or an average of decimals, written out in full:
// where it prints, it is rounded as that decimal is (212.60 + 35.105 is
// 247.705, which prints 247.71), never as the binary fraction nearest it.
struct ExactTotal {
    // A type of its own, not a QString, so that formatting can tell a computed total from a
    // column's text. exactValue writes it as an optional minus and digits with at most one point,
    // a form plainDecimal reads back without loss.
    QString text; // "-247.705"
};

// A number of a value. A whole number is `i`; any other keeps, beside its
// nearest double, the decimal it was made from: the digits of its magnitude
// with at most one point ("247.705"), which is what is rounded and summed.
struct Number {
    // When set, the sign is in `i`, and `negative` and `magnitude` keep their defaults; code that
    // reads those two must test `whole` first, as fixedNumber and exactOf do.
    bool whole = false;
    qint64 i = 0;
    double d = 0;
    bool negative = false;
    QString magnitude;
};

// A text that is a plain decimal ("-12.50", "+3", ".5"): its sign and its
// magnitude's digits, without leading zeros before the point.
bool plainDecimal(const QString& s, bool* negative, QString* magnitude) {
    // Digits go to `integral` until the point and to `fraction` after it: "-007.50" gives a
    // negative "7.50", ".5" gives "0.5". A second point, an exponent or a space makes it fail;
    // `negative` may be set by then, so a caller must set it anew after a failure.
    qsizetype at = 0;
    *negative = false;
    if (at < s.size() && (s.at(at) == QLatin1Char('-') || s.at(at) == QLatin1Char('+')))
        *negative = s.at(at++) == QLatin1Char('-');
    QString integral, fraction;
    bool point = false;
    for (; at < s.size(); ++at) {
        const QChar c = s.at(at);
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            (point ? fraction : integral) += c;
        else
            return false;
    }
    // A lone sign, a lone point or an empty text has no digit and is no number.
    if (integral.isEmpty() && fraction.isEmpty())
        return false;
    qsizetype zeros = 0;
    // Stops one short of the end, so that "000" keeps a digit and becomes "0".
    while (zeros + 1 < integral.size() && integral.at(zeros) == QLatin1Char('0'))
        ++zeros;
    integral = integral.isEmpty() ? QStringLiteral("0") : integral.mid(zeros);
    *magnitude = fraction.isEmpty() ? integral : integral + QLatin1Char('.') + fraction;
    return true;
}

// The shortest decimal text that reads back as the same double is the
// decimal the value was made from: 2.675 (held as 2.67499999...) is "2.675".
QString shortestMagnitude(double d) { return QString::number(std::fabs(d), 'f', QLocale::FloatingPointShortest); }

// A number in a value: a numeric type, or a text that reads as one (the
// database's decimals may come as text).
bool numberOf(const Value& v, Number* n) {
    const int type = v.typeId();
    *n = Number();
    if (isIntegerType(type)) {
        n->whole = true;
        n->i = v.toLongLong();
        n->d = double(n->i);
        return true;
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        n->d = v.toDouble();
        n->negative = n->d < 0;
        // The 'f' form never has an exponent, which matters because roundedMagnitude and exactOf
        // take nothing but digits and one point.
        n->magnitude = shortestMagnitude(n->d);
        // Infinities and NaN are refused; the caller then prints the value as plain text or, in a
        // sum, reports it.
        return std::isfinite(n->d);
    }
    if (v.metaType() == QMetaType::fromType<ExactTotal>()) {
        const QString text = v.value<ExactTotal>().text;
        n->d = text.toDouble();
        return plainDecimal(text, &n->negative, &n->magnitude);
    }
    if (type == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        bool ok = false;
        // Whole numbers are tried first: "5101" ends here, while "12.50" fails and goes on as a
        // decimal that keeps its last zero. Digits too many for a qint64 also go on, and
        // plainDecimal keeps them all in the magnitude.
        n->i = s.toLongLong(&ok);
        if (ok) {
            n->whole = true;
            n->d = double(n->i);
            return true;
        }
        n->d = s.toDouble(&ok);
        if (!ok || !std::isfinite(n->d))
            return false;
        // A text such as "1.5e3" reads as a double but is not a plain decimal; its magnitude is
        // then written from the double, as "1500".
        if (!plainDecimal(s, &n->negative, &n->magnitude)) {
            n->negative = n->d < 0;
            n->magnitude = shortestMagnitude(n->d);
        }
        return true;
    }
    return false;
}

// A value as text where a format does not suit it.
QString plainText(const Value& v) {
    if (v.metaType() == QMetaType::fromType<ExactTotal>())
        return v.value<ExactTotal>().text;
    return v.toString();
}

// False means that the value is neither yes nor no, and the caller prints it as it stands. A
// numeric type is true when it is not zero, but a text must be one of the words listed: the number
// 2 is true, the text "2" is undecided. A blank text counts as no.
bool truthOf(const Value& v, bool* truth) {
    const int type = v.typeId();
    if (type == QMetaType::Bool) {
        *truth = v.toBool();
        return true;
    }
    Number n;
    if (type != QMetaType::QString && numberOf(v, &n)) {
        *truth = n.d != 0;
        return true;
    }
    if (type == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        static const QStringList yes = {QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("yes"),
                                        QStringLiteral("y"), QStringLiteral("t")};
        static const QStringList no = {QStringLiteral("0"), QStringLiteral("false"), QStringLiteral("no"),
                                       QStringLiteral("n"), QStringLiteral("f"),     QString()};
        if (yes.contains(s)) {
            *truth = true;
            return true;
        }
        if (no.contains(s)) {
            *truth = false;
            return true;
        }
    }
    return false;
}

// Takes digits only, without sign or point. The commas go in from the right, so that the places
// still to come do not move: "1234567" becomes "1234,567" and then "1,234,567". The test for 0
// keeps "123" from getting a comma in front.
QString grouped(QString digits) {
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

// A magnitude's decimal digits rounded to the decimals shown, halves away
// from zero: "2.675" is "2.68", "1.005" is "1.01".
QString roundedMagnitude(const QString& text, int decimals) {
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString integral = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // The first digit dropped decides alone, since the text is the exact decimal: "2.675" at two
    // decimals drops a 5 and goes up, "2.6749" drops a 4 and does not.
    const bool up = fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5');
    fraction.truncate(decimals);
    // Integral and fraction digits are joined without the point, so that a carry passes from one
    // to the other unhindered. Missing decimals are filled with zeros: "1.5" at two decimals is
    // "150" here and "1.50" at the end.
    QString digits = integral + fraction.leftJustified(decimals, QLatin1Char('0'));
    if (up) {
        qsizetype at = digits.size() - 1;
        // The carry: trailing nines turn to zeros and the digit before them goes up by one. With
        // "9.995" at two decimals, "999" becomes "000", no digit is left to raise, and the 1 put
        // in front makes "1000", that is "10.00".
        for (; at >= 0 && digits.at(at) == QLatin1Char('9'); --at)
            digits[at] = QLatin1Char('0');
        if (at < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[at] = QChar(digits.at(at).unicode() + 1);
    }
    if (decimals <= 0)
        return digits;
    // The point is counted from the right, because a carry may have made the digits one longer.
    const qsizetype units = digits.size() - decimals;
    return digits.left(units) + QLatin1Char('.') + digits.mid(units);
}

// "-1,234.50": the sign only when a digit shown is not zero.
QString fixedNumber(const Number& n, int decimals, bool thousands, const QString& before = {}) {
    QString magnitude;
    bool negative;
    if (n.whole) {
        negative = n.i < 0;
        // Negated as unsigned: the smallest qint64 has no positive counterpart, and negating it as
        // signed would overflow.
        const quint64 m = negative ? quint64(0) - quint64(n.i) : quint64(n.i);
        magnitude = QString::number(m);
        if (decimals > 0)
            magnitude += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    } else {
        negative = n.negative;
        magnitude = roundedMagnitude(n.magnitude, decimals);
    }
    // Tested after rounding: -0.004 at two decimals has become "0.00" and loses its sign, -0.005
    // has become "0.01" and keeps it.
    if (negative &&
        !std::any_of(magnitude.begin(), magnitude.end(), [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); }))
        negative = false;
    if (thousands) {
        const qsizetype point = magnitude.indexOf(QLatin1Char('.'));
        const QString integral = point < 0 ? magnitude : magnitude.left(point);
        magnitude = grouped(integral) + (point < 0 ? QString() : magnitude.mid(point));
    }
    // The sign comes before the currency mark: "-$1,234.50".
    return (negative ? QStringLiteral("-") : QString()) + before + magnitude;
}

// --- Exact sums --------------------------------------------------------------

// A decimal as a whole number of units of its last place: 247.705 is 247705
// at scale 3. 38 digits hold any sum of a report's money; a value or a sum
// beyond them is summed as doubles instead.
__extension__ typedef __int128 Units;

// The value is units divided by ten to the power of scale. The scale is never negative, and two
// values can be added only once their scales are equal.
struct Exact {
    Units units = 0;
    int scale = 0;
};

// Fails when the digits do not fit in 128 bits, and `e` then holds a partial value that must not
// be used. A whole number has scale 0.
bool exactOf(const Number& n, Exact* e) {
    *e = Exact();
    if (n.whole) {
        e->units = n.i;
        return true;
    }
    for (const QChar c : n.magnitude) {
        if (c == QLatin1Char('.')) {
            // The scale is the number of digits after the point: for "247.705", 7 characters less
            // 3 before the point less the point itself are 3.
            e->scale = int(n.magnitude.size() - n.magnitude.indexOf(QLatin1Char('.')) - 1);
            continue;
        }
        if (__builtin_mul_overflow(e->units, Units(10), &e->units) ||
            __builtin_add_overflow(e->units, Units(c.unicode() - '0'), &e->units))
            return false;
    }
    if (n.negative)
        e->units = -e->units;
    return true;
}

// Adds zeros at the end until the scale is reached; it never lowers a scale. On overflow it stops
// half way with `e` already changed, so a caller must drop that value or work on a copy.
bool rescaled(Exact* e, int scale) {
    for (; e->scale < scale; ++e->scale)
        if (__builtin_mul_overflow(e->units, Units(10), &e->units))
            return false;
    return true;
}

// Both sides are brought to the larger scale first: 212.60 + 35.105 is 21260 at scale 2 and 35105
// at scale 3, added as 212600 + 35105 = 247705 at scale 3. After a failure `sum` may be half
// changed and is not to be read again.
bool addTo(Exact* sum, Exact v) {
    const int scale = std::max(sum->scale, v.scale);
    return rescaled(sum, scale) && rescaled(&v, scale) && !__builtin_add_overflow(sum->units, v.units, &sum->units);
}

// The quotient, cut (towards zero) after 20 more places than the sum has:
// cut, not rounded, it stays on the same side of every half it can be
// rounded at where it prints.
bool dividedBy(Exact* e, qint64 count) {
    // When 20 more places do not fit in 128 bits, fewer are tried, down to one, each time from a
    // fresh copy because a failed rescaling spoils its value. 1 divided by 3 gives a 0 and twenty
    // 3s after the point. The count must not be 0.
    for (int extra = 20; extra > 0; --extra) {
        Exact wider = *e;
        if (rescaled(&wider, e->scale + extra)) {
            wider.units /= count;
            *e = wider;
            return true;
        }
    }
    return false;
}

// Digits come out last first. The loop runs its body before the test, so that zero gives the digit
// "0" and not an empty text.
Value exactValue(Exact e) {
    const bool negative = e.units < 0;
    Units m = negative ? -e.units : e.units;
    QString digits;
    do {
        digits.prepend(QChar(char16_t(u'0' + int(m % 10))));
        m /= 10;
    } while (m > 0);
    // Fills up with zeros until one digit stands before the point: 5 units at scale 3 are "5",
    // then "0005", then "0.005".
    if (digits.size() <= e.scale)
        digits = QString(e.scale - digits.size() + 1, QLatin1Char('0')) + digits;
    if (e.scale > 0)
        digits.insert(digits.size() - e.scale, QLatin1Char('.'));
    return QVariant::fromValue(ExactTotal{(negative ? QStringLiteral("-") : QString()) + digits});
}

// A date and a time of day as ISO text, "2024-03-05 14:05:00" or with a T,
// read as they stand: no time zone is applied, so a wall-clock time the
// local zone skips (the hour the clocks go forward) is still that time.
bool wallClockOf(const QString& s, QDate* date, QTime* time) {
    // A date alone, 10 characters, is left to momentOf. `date` and `time` are written only when
    // both parts are valid, so that after a failure momentOf can try its other readings.
    if (s.size() <= 10 || (s.at(10) != QLatin1Char(' ') && s.at(10) != QLatin1Char('T')))
        return false;
    const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    const QTime t = QTime::fromString(s.mid(11), Qt::ISODateWithMs);
    if (!d.isValid() || !t.isValid())
        return false;
    *date = d;
    *time = t;
    return true;
}

// A date, time or both in a value: the types themselves, or ISO text.
bool momentOf(const Value& v, QDate* date, QTime* time) {
    // The half a value lacks is returned as an invalid QDate or QTime, and FormatReportValue goes
    // by that: without a date it prints the time alone, without a time it takes midnight.
    switch (v.typeId()) {
    case QMetaType::QDate:
        *date = v.toDate();
        *time = QTime();
        return date->isValid();
    case QMetaType::QTime:
        *date = QDate();
        *time = v.toTime();
        return time->isValid();
    // The date and time are taken in the value's own time zone; converting to another one here
    // would change the hour that prints.
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        *date = dt.date();
        *time = dt.time();
        return dt.isValid();
    }
    case QMetaType::QString: {
        QString s = v.toString().trimmed();
        if (wallClockOf(s, date, time))
            return true;
        // With an offset from UTC ("Z", "+01:00"): the time as written.
        if (s.size() > 10 && s.at(10) == QLatin1Char(' '))
            s[10] = QLatin1Char('T');
        if (const QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs); dt.isValid()) {
            *date = dt.date();
            *time = dt.time();
            return true;
        }
        if (const QDate d = QDate::fromString(s, Qt::ISODate); d.isValid()) {
            *date = d;
            *time = QTime();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Used where a format brings no pattern of its own: the fifth of March prints with "3/5/" before
// its year, five past two in the afternoon as "2:05 PM".
const QString kDatePattern = QStringLiteral("M/d/yyyy");
const QString kTimePattern = QStringLiteral("h:mm AP");

// A pattern of a template as Qt's date and time format: the letters of the
// pattern language pass as they are, text in apostrophes and every other
// character go in quotes, so that Qt's own letters ("t", "a", "z") are
// written as they stand. Two apostrophes make one, inside quotes or not.
QString qtPattern(const QString& pattern) {
    // `out` holds what is finished, `literal` the plain text not yet written. The pattern d 'de'
    // MMMM gives the field d, then gathers " de " from the space, the quoted word and the next
    // space, and ends as d' de 'MMMM.
    QString out;
    QString literal;
    // Called just before a field and at the end, so that neighbouring pieces of plain text share
    // one pair of quotes. Two quoted pieces side by side would be read by Qt as one text with an
    // apostrophe in it.
    const auto flush = [&] {
        if (literal.isEmpty())
            return;
        out +=
            QLatin1Char('\'') + QString(literal).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        literal.clear();
    };
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            if (i + 1 < n && pattern.at(i + 1) == QLatin1Char('\'')) {
                literal += c;
                i += 2;
                continue;
            }
            // Quoted text, to the closing apostrophe or the end.
            for (++i; i < n; ++i) {
                if (pattern.at(i) != QLatin1Char('\'')) {
                    literal += pattern.at(i);
                } else if (i + 1 < n && pattern.at(i + 1) == QLatin1Char('\'')) {
                    literal += pattern.at(i);
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            continue;
        }
        // Only the capital pair stands for the half of the day; an A without a P after it falls
        // through and is written as a letter.
        if (c == QLatin1Char('A') && i + 1 < n && pattern.at(i + 1) == QLatin1Char('P')) {
            flush();
            out += QStringLiteral("AP");
            i += 2;
            continue;
        }
        qsizetype run = 1;
        while (i + run < n && pattern.at(i + run) == c)
            ++run;
        // The longest field of the letter that the run holds: d, dd, ddd,
        // dddd; M to MMMM; yy, yyyy; h, hh and so on.
        qsizetype take = 0;
        switch (c.unicode()) {
        case 'd':
        case 'M':
            take = std::min<qsizetype>(run, 4);
            break;
        case 'h':
        case 'H':
        case 'm':
        case 's':
            take = std::min<qsizetype>(run, 2);
            break;
        case 'y':
            // A single y is no field. Of "yyy" the first two are taken as yy, and the third comes
            // round again as plain text, which gives yy'y'.
            take = run >= 4 ? 4 : run >= 2 ? 2 : 0;
            break;
        default:
            break;
        }
        // One character at a time joins the plain text, since what follows it may be a field or a
        // quote.
        if (take == 0) {
            literal += c;
            ++i;
            continue;
        }
        flush();
        out += QString(take, c);
        i += take;
    }
    flush();
    return out;
}

} // namespace

// A value that does not suit the format's kind is no failure: it prints as its plain text, so that
// one odd row does not stop a report. A missing value prints as nothing.
QString FormatReportValue(const Value& value, const FieldFormat& format) {
    using K = FieldFormat::Kind;
    if (!value.isValid() || value.isNull())
        return {};
    Number n;
    QDate date;
    QTime time;
    switch (format.kind) {
    case K::Default:
        switch (value.typeId()) {
        case QMetaType::QDate:
            return value.toDate().toString(kDatePattern);
        case QMetaType::QTime:
            return value.toTime().toString(kTimePattern);
        case QMetaType::QDateTime:
            return value.toDateTime().toString(kDatePattern + QLatin1Char(' ') + kTimePattern);
        case QMetaType::Bool:
            return value.toBool() ? format.trueText : format.falseText;
        case QMetaType::Double:
        case QMetaType::Float:
            // Fifteen significant digits hide the noise of binary fractions: a double computed as
            // 0.1 + 0.2 prints as 0.3. Zeros at the end go too.
            return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::QByteArray:
            return {};
        default:
            // QVariant has no text for this type of ours, so it is handled here. It goes through a
            // double to look like the decimal columns above it: a total of "247.70" prints as
            // 247.7.
            if (value.metaType() == QMetaType::fromType<ExactTotal>())
                return QString::number(value.value<ExactTotal>().text.toDouble(), 'g', 15);
            return value.toString();
        }
    case K::Text:
        return plainText(value);
    case K::Date:
    case K::Time:
    case K::DateTime: {
        if (!momentOf(value, &date, &time))
            return plainText(value);
        const QString pattern = !format.pattern.isEmpty() ? qtPattern(format.pattern)
                                : format.kind == K::Date  ? kDatePattern
                                : format.kind == K::Time  ? kTimePattern
                                                          : kDatePattern + QLatin1Char(' ') + kTimePattern;
        // A time without a date, such as a time on site, is formatted as a QTime; a QDateTime with
        // an invalid date would print nothing.
        if (!date.isValid())
            return time.toString(pattern);
        // In UTC, which has no gaps: the date and time are written as they
        // are, whatever the local zone makes of them.
        return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC).toString(pattern);
    }
    case K::Number:
        if (!numberOf(value, &n))
            return plainText(value);
        return fixedNumber(n, format.decimals, format.thousands);
    case K::Currency:
        if (!numberOf(value, &n))
            return plainText(value);
        return fixedNumber(n, 2, true, QStringLiteral("$"));
    case K::Flag: {
        bool truth = false;
        if (!truthOf(value, &truth))
            return plainText(value);
        return truth ? format.trueText : format.falseText;
    }
    }
    return value.toString();
}

namespace {

// --- The template made ready to paint ----------------------------------------

struct CompiledItem {
    // Points into the template that Impl holds, as CompiledBand::band does; the template must not
    // change after compile().
    const Item* item = nullptr;
    bool fromMain = true; // the main row's column, also in a sub-list's band
    // The place in mainColumns or, when fromMain is false, in the sub-list's own columns; -1 when
    // the item names no column, which is how a plain row count is told from a count of values.
    int column = -1;
    int parameter = -1;
    bool grows = false;
    QFont font;
    QImage image;
};

// Where each item of one band instance goes once its growing texts are
// measured, in twips from the band's top.
struct Measure {
    // With the growth added. `tops`, `heights` and `layouts` run in the order of the band's items;
    // a layout is null for an item that does not grow.
    int height = 0;
    std::vector<int> tops;
    std::vector<int> heights;
    // Spans a page break must not cut: items and the lines of growing texts.
    std::vector<std::pair<int, int>> spans;
    // The laid out lines of growing texts, by item.
    std::vector<std::unique_ptr<QTextLayout>> layouts;
};

struct CompiledBand {
    // Null for a band the template does not have. Such a band still takes its place in
    // groupHeaders and groupFooters, so test it before use.
    const ReportBand* band = nullptr;
    int sub = -1; // the sub-list whose rows it shows, -1 for the main table
    bool header = false;
    bool grows = false;
    // Makes place() compute the totals while paginating, so that a text in a summed column is
    // reported before a sheet is printed.
    bool hasTotals = false;
    std::vector<CompiledItem> items;
    Measure fixed; // for a band that does not grow

    explicit operator bool() const { return band != nullptr; }
};

// linkMain[k] is the place in mainColumns of the value that link k compares, and `columns` are the
// sub-list's own. `rows` has one list for each main row, empty where the row has no key or nothing
// matches it.
struct CompiledSubList {
    const SubList* sub = nullptr;
    const TemplateTable* table = nullptr;
    QStringList columns;
    std::vector<int> linkMain;
    CompiledBand header, detail, footer;
    std::vector<std::vector<Row>> rows; // by main row
};

// One band, or a slice of it, at its place on a page.
struct Placement {
    // Points at a band inside Impl. The lists that hold bands are filled in compile() and not
    // touched later, so the pointer stays good from one layout to the next.
    const CompiledBand* band;
    int row;    // main row, -1 for none
    int subRow; // sub-list row, -1 for none
    int begin;  // the rows a total counts
    int end;
    int y;    // on the page
    int from; // the slice of the band shown
    int to;
};

struct Page {
    // A page owns the placements from here up to the next page's `first`, or to the end of the
    // list for the last page.
    size_t first = 0; // placement
    // The first and last main row whose bands stand on the page; -1 when there is none, as on a
    // page with only the report footer of an empty report.
    int firstRow = -1;
    int lastRow = -1;
    int headerRow = -1; // the rows the page header and footer show
    int footerRow = -1;
};

struct Instance {
    // Null for a group without the header or footer in question; the instance is kept all the
    // same, because it still opens or closes the group. `begin` and `end` are a half-open range,
    // of main rows for a main band and of the sub-list's rows for a sub-list's band.
    const CompiledBand* band = nullptr;
    int row = -1;
    int subRow = -1;
    int begin = 0;
    int end = 0;
    int opens = -1;  // the group this starts
    int closes = -1; // the group this ends
};

// All that the text of an item depends on besides the item itself. While paginating the page is
// given as 0, since the real one is not settled yet.
struct Context {
    const CompiledBand* band;
    int row;
    int subRow;
    int begin;
    int end;
    int page;
};

// Finds a column or adds it at the end, so indexes given out earlier stay right. "Site" and "SITE"
// share one place. Call it only while compiling: the fetched rows are laid out in this order.
int indexOf(QStringList& columns, const QString& name) {
    const QString lower = name.toLower();
    qsizetype at = columns.indexOf(lower);
    if (at < 0) {
        columns << lower;
        at = columns.size() - 1;
    }
    return int(at);
}

QString prepared(QString text) {
    // The pair is replaced first; otherwise a line end of two characters would make two breaks.
    // The line separator is needed because QTextLayout does not break a line at "\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

std::unique_ptr<QTextLayout> layText(const CompiledItem& ci, const QString& text) {
    auto layout = std::make_unique<QTextLayout>(prepared(text), ci.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(ci.item->align == Item::Align::Center  ? Qt::AlignHCenter
                        : ci.item->align == Item::Align::Right ? Qt::AlignRight
                                                               : Qt::AlignLeft);
    layout->setTextOption(option);
    layout->beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        // Width, font size and positions are all in twips, so a line breaks at the same word on a
        // screen, on a printer and in a PDF.
        line.setLineWidth(std::max(ci.item->width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

// Rounded outwards, top down and bottom up, so that the whole-twip span holds all of the line.
int lineTop(const QTextLine& line) { return int(std::floor(line.y())); }
int lineBottom(const QTextLine& line) { return int(std::ceil(line.y() + line.height())); }

} // namespace

struct ReportRenderer::Impl {
    ReportTemplate t;
    // Only referred to: the provider must live as long as layout() may still be called.
    DataProvider& provider;
    const TemplateTable* main = nullptr;

    QStringList mainColumns;
    std::vector<int> groupColumns;
    CompiledBand reportHeader, pageHeader, detail, pageFooter, reportFooter;
    std::vector<CompiledBand> groupHeaders, groupFooters;
    std::vector<CompiledSubList> subs;

    std::vector<Row> rows;
    QString title;
    QList<Value> parameters;
    QDateTime printedAt;

    std::vector<Placement> placements;
    std::vector<Page> pages;
    // Set at the very end of layout(). While it is false there are no pages to paint, even if an
    // earlier layout() had made some.
    bool laidOut = false;

    // The state of the pagination.
    int top = 0, bottom = 0, freshRoom = 0, pageHeaderHeight = 0;
    // `y` is the next free place on the current page. `reserve` is the room kept free at its foot
    // for a page header that still has to go under the report header.
    int y = 0, reserve = 0, lastRowSoFar = -1;
    bool bodyPlaced = false, pendingBreak = false, deferredHeader = false;
    struct Open {
        bool open = false;
        int begin = 0, end = 0;
    };
    // By group level, outermost first. startPage() reads it through repeatHeaders(), so the moment
    // an entry is set or cleared decides on which pages a header repeats.
    std::vector<Open> open;

    Impl(ReportTemplate tmpl, DataProvider& p) : t(std::move(tmpl)), provider(p) { compile(); }

    [[noreturn]] void fail(const QString& text) const { throw ReportError(QStringLiteral("%1: %2").arg(t.name, text)); }

    void compile();
    CompiledBand compileBand(const std::optional<ReportBand>& band, int sub, bool header);
    void fetch(const Condition* where);
    void checkColumns(const QString& source, const QStringList& wanted) const;
    std::vector<Row> take(Table&& table, const QStringList& wanted, const QString& source) const;

    void paginate();
    void startPage();
    void finishPage();
    void placePageHeader();
    void repeatHeaders();
    void place(const Instance& in, int keepWith);
    void push(const Instance& in, int at, int from, int to, bool flow);
    static int bestCut(const Measure& m, int from, int limit);
    int leastHeight(const Instance& in) const;

    void measure(const CompiledBand& band, const Context& c, Measure& out) const;
    // Returns either the band's own fixed measure or `local`, filled here; the reference is good
    // only as long as the caller's `local` is.
    const Measure& measured(const CompiledBand& band, const Context& c, Measure& local) const {
        if (!band.grows)
            return band.fixed;
        measure(band, c, local);
        return local;
    }
    Value valueOf(const CompiledItem& ci, const Context& c) const;
    Value total(const CompiledItem& ci, const Context& c) const;
    QString textOf(const CompiledItem& ci, const Context& c) const;
    Context contextOf(const Placement& p, int page) const;
    void paintPlacement(QPainter& painter, const Placement& p, int page) const;
    void paintItem(QPainter& painter, const CompiledItem& ci, const Context& c, const QRect& box) const;
};

// --- Compiling ---------------------------------------------------------------

void ReportRenderer::Impl::compile() {
    main = t.mainTable();
    for (const auto& g : t.groups)
        groupColumns.push_back(indexOf(mainColumns, g.column));
    // Called for its side effect: a sort column is fetched even when no item shows it. The same
    // goes for the link and sort columns of the sub-lists below.
    for (const auto& s : t.sorts)
        indexOf(mainColumns, s.column);
    subs.reserve(t.subLists.size());
    for (const auto& s : t.subLists) {
        CompiledSubList cs;
        cs.sub = &s;
        for (const auto& table : t.tables)
            if (table.name == s.table)
                cs.table = &table;
        for (const auto& link : s.links) {
            cs.linkMain.push_back(indexOf(mainColumns, link.mainColumn));
            indexOf(cs.columns, link.column);
        }
        for (const auto& key : s.sorts)
            indexOf(cs.columns, key.column);
        subs.push_back(std::move(cs));
    }
    // Only once all sub-lists stand in `subs`: compileBand finds its sub-list there by index, and
    // adds the columns its items need to that sub-list or to the main table.
    for (size_t s = 0; s < subs.size(); ++s) {
        subs[s].header = compileBand(t.subLists[s].header, int(s), true);
        subs[s].detail = compileBand(t.subLists[s].detail, int(s), false);
        subs[s].footer = compileBand(t.subLists[s].footer, int(s), false);
    }
    reportHeader = compileBand(t.reportHeader, -1, false);
    pageHeader = compileBand(t.pageHeader, -1, false);
    detail = compileBand(t.detail, -1, false);
    pageFooter = compileBand(t.pageFooter, -1, false);
    reportFooter = compileBand(t.reportFooter, -1, false);
    // One entry per group even when the band is missing, so that an index here is the group's
    // level.
    for (const auto& g : t.groups) {
        groupHeaders.push_back(compileBand(g.header, -1, true));
        groupFooters.push_back(compileBand(g.footer, -1, false));
    }
}

CompiledBand ReportRenderer::Impl::compileBand(const std::optional<ReportBand>& band, int sub, bool header) {
    CompiledBand b;
    if (!band)
        return b;
    b.band = &*band;
    b.sub = sub;
    b.header = header;
    for (const auto& it : band->items) {
        CompiledItem ci;
        ci.item = &it;
        QFont font(it.font.family.isEmpty() ? t.font.family : it.font.family);
        // The item's own size comes first, then the template's, then 10 points.
        const double points = it.font.size > 0 ? it.font.size : t.font.size > 0 ? t.font.size : 10;
        // Pixels are twips here, as the painter is scaled to them: 9.5 points are 190. At least 1,
        // since Qt refuses a pixel size of 0.
        font.setPixelSize(std::max(1, int(std::lround(points * kTwipsPerPoint))));
        font.setBold(it.font.bold);
        font.setItalic(it.font.italic);
        // The same line breaks on every device: no hinting to a resolution.
        font.setHintingPreference(QFont::PreferNoHinting);
        // No ligatures: a PDF's text reads back letter by letter ("office",
        // not a ligature glyph), and plain Latin text lays out faster.
        font.setStyleStrategy(QFont::PreferNoShaping);
        ci.font = font;
        if (!it.column.isEmpty()) {
            // In a sub-list's band an item of the sub-list's table reads the sub-list's row; one
            // of another table reads the main row the list belongs to.
            if (sub >= 0 && it.table == subs[size_t(sub)].sub->table) {
                ci.fromMain = false;
                ci.column = indexOf(subs[size_t(sub)].columns, it.column);
            } else {
                ci.column = indexOf(mainColumns, it.column);
            }
        } else if (it.kind == Item::Kind::Total) {
            ci.fromMain = sub < 0;
        }
        // A name the template does not declare leaves -1, and textOf then prints nothing.
        if (it.kind == Item::Kind::Special && it.special == Item::Special::Parameter)
            for (size_t i = 0; i < t.parameters.size(); ++i)
                if (t.parameters[i].name.compare(it.parameter, Qt::CaseInsensitive) == 0)
                    ci.parameter = int(i);
        if (it.kind == Item::Kind::Picture && !it.image.isEmpty())
            ci.image = QImage::fromData(it.image);
        // Growth is left to texts that do not depend on the page number or the page count. Those
        // are unknown while paginating, and painting measures a band again and must arrive at the
        // heights the page breaks were made with.
        ci.grows = it.canGrow && (it.kind == Item::Kind::Text || it.kind == Item::Kind::Field);
        b.grows = b.grows || ci.grows;
        b.hasTotals = b.hasTotals || it.kind == Item::Kind::Total;
        b.items.push_back(std::move(ci));
    }
    // The band as the template writes it, each item one uncut span. The layouts stay null, one per
    // item, because paintPlacement looks there to choose how to draw.
    b.fixed.height = band->height;
    for (const auto& it : band->items) {
        b.fixed.tops.push_back(it.y);
        b.fixed.heights.push_back(it.height);
        b.fixed.spans.emplace_back(it.y, it.y + it.height);
    }
    b.fixed.layouts.resize(band->items.size());
    return b;
}

// --- The rows ----------------------------------------------------------------

void ReportRenderer::Impl::checkColumns(const QString& source, const QStringList& wanted) const {
    // Asked before the rows are fetched, so that a wrong column is reported under the template's
    // name rather than in the words of a database.
    const QStringList have = provider.columns(source);
    for (const QString& column : wanted)
        if (!have.contains(column, Qt::CaseInsensitive))
            fail(QStringLiteral("the table '%1' has no column '%2'.").arg(source, column));
}

// The rows with the columns in the order asked for, whatever order the
// provider gave them in.
std::vector<Row> ReportRenderer::Impl::take(Table&& table, const QStringList& wanted, const QString& source) const {
    // at[i] is where the provider put the i-th column wanted: for site, workreqno delivered as
    // workreqno, site it is {1, 0}. If the order already agrees and there is no extra column, the
    // rows are moved over without copying.
    std::vector<int> at;
    bool same = table.columns.size() == wanted.size();
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const int c = table.column(wanted.at(i));
        if (c < 0)
            fail(QStringLiteral("the table '%1' has no column '%2'.").arg(source, wanted.at(i)));
        at.push_back(c);
        same = same && c == int(i);
    }
    if (same)
        return std::move(table.rows);
    std::vector<Row> out;
    out.reserve(table.rows.size());
    for (const Row& row : table.rows) {
        Row r;
        r.reserve(qsizetype(at.size()));
        // A row shorter than its column list gets missing values at its end, so that later code
        // can index each wanted column.
        for (int c : at)
            r << (c < row.size() ? row.at(c) : Value());
        out.push_back(std::move(r));
    }
    return out;
}

void ReportRenderer::Impl::fetch(const Condition* where) {
    rows.clear();
    for (auto& s : subs)
        s.rows.clear();
    // A template without a main table is laid out with no rows, and so still has its headers and
    // footers.
    if (!main)
        return;
    checkColumns(main->location, mainColumns);
    // The group columns sort before the template's own sort keys. paginate() finds a group by
    // comparing neighbouring rows, so the rows of one group must lie together.
    QList<SortKey> order;
    for (const auto& g : t.groups)
        order << SortKey{g.column, g.descending};
    order += t.sorts;
    rows = take(provider.fetch(main->location, mainColumns, where, order), mainColumns, main->location);

    for (auto& s : subs) {
        const QString& source = s.table->location;
        QStringList check = s.columns;
        checkColumns(source, check);
        s.rows.resize(rows.size());
        // Each main row with a complete key costs one fetch per sub-list: 200 work requests with
        // two sub-lists may make 400 calls besides the main one.
        for (size_t r = 0; r < rows.size(); ++r) {
            Condition key;
            key.kind = Condition::Kind::And;
            bool none = false;
            for (size_t k = 0; k < s.sub->links.size(); ++k) {
                const Value& value = rows[r].at(s.linkMain[k]);
                // No key, no rows: a missing value equals nothing.
                if (!value.isValid() || value.isNull())
                    none = true;
                // Named by the source the rows come from, as the main
                // table's selection is: the table's name may differ.
                Condition c;
                c.table = source;
                c.column = s.sub->links[k].column;
                c.value = value;
                key.children.push_back(std::move(c));
            }
            if (none)
                continue;
            // An And holds two or more conditions, so a single link is passed as a plain
            // comparison. It is moved out to `single` first, because assigning a child straight to
            // the condition that owns it would destroy it half way.
            if (key.children.size() == 1) {
                Condition single = std::move(key.children.front());
                key = std::move(single);
            }
            s.rows[r] = take(provider.fetch(source, s.columns, &key, s.sub->sorts), s.columns, source);
        }
    }
}

// --- Values of items ---------------------------------------------------------

Value ReportRenderer::Impl::valueOf(const CompiledItem& ci, const Context& c) const {
    // A missing row or column gives a missing value, which prints as nothing; this is how a page
    // header looks when the report has no rows.
    if (ci.column < 0 || c.row < 0 || size_t(c.row) >= rows.size())
        return {};
    if (ci.fromMain)
        return rows[size_t(c.row)].value(ci.column);
    const auto& subRows = subs[size_t(c.band->sub)].rows[size_t(c.row)];
    if (c.subRow < 0 || size_t(c.subRow) >= subRows.size())
        return {};
    return subRows[size_t(c.subRow)].value(ci.column);
}

// Counts over the main rows, or for a sub-list's band over the rows that belong to the main row
// `c.row`. Missing values are left out of every function; only a count without a column counts
// rows whatever they hold.
Value ReportRenderer::Impl::total(const CompiledItem& ci, const Context& c) const {
    const Item& it = *ci.item;
    const std::vector<Row>* over = &rows;
    if (c.band->sub >= 0) {
        if (c.row < 0)
            return {};
        over = &subs[size_t(c.band->sub)].rows[size_t(c.row)];
    }
    // Cut to the rows there are. A page header or footer is placed with the range 0 to 0, so its
    // totals cover no row.
    const int begin = std::max(c.begin, 0);
    const int end = std::min(c.end, int(over->size()));
    if (it.function == Item::Function::Count && ci.column < 0)
        return qint64(std::max(end - begin, 0));

    qint64 count = 0, wholeSum = 0;
    double sum = 0;
    bool allWhole = true;
    // Decimals are summed as the decimals they are; only a value or a sum
    // beyond the exact digits falls back to the doubles' sum.
    Exact exactSum;
    // Once false it stays false, and the && below then no longer calls addTo, whose failure may
    // have spoiled exactSum. The sum in doubles is kept beside it all along, so that it is ready
    // when needed.
    bool exact = true;
    Value best;
    for (int r = begin; r < end; ++r) {
        const Value v = (*over)[size_t(r)].value(ci.column);
        if (!v.isValid() || v.isNull())
            continue;
        ++count;
        switch (it.function) {
        case Item::Function::Count:
            break;
        case Item::Function::Sum:
        case Item::Function::Average: {
            Number n;
            // One value that is no number fails the whole report with a message that shows it: a
            // sum that silently left out a row would look right and be wrong.
            if (!numberOf(v, &n))
                fail(QStringLiteral("the %1 of '%2' needs numbers, and a row holds '%3'.")
                         .arg(it.function == Item::Function::Sum ? QStringLiteral("sum") : QStringLiteral("average"),
                              it.column, v.toString()));
            sum += n.d;
            if (n.whole)
                wholeSum += n.i;
            allWhole = allWhole && n.whole;
            Exact e;
            exact = exact && exactOf(n, &e) && addTo(&exactSum, e);
            break;
        }
        case Item::Function::Minimum:
        case Item::Function::Maximum: {
            if (!best.isValid()) {
                best = v;
                break;
            }
            const QPartialOrdering order = QVariant::compare(v, best);
            // Values of types that cannot be compared have no order, and no smallest or largest
            // can be named.
            if (order == QPartialOrdering::Unordered)
                fail(QStringLiteral("the values of '%1' do not compare: '%2' and '%3'.")
                         .arg(it.column, v.toString(), best.toString()));
            if ((it.function == Item::Function::Minimum && order == QPartialOrdering::Less) ||
                (it.function == Item::Function::Maximum && order == QPartialOrdering::Greater))
                best = v;
            break;
        }
        }
    }
    // Without any value a sum is 0, since allWhole is still true, while an average, a minimum and
    // a maximum are missing and print as nothing.
    switch (it.function) {
    case Item::Function::Count:
        return count;
    case Item::Function::Sum:
        if (allWhole)
            return Value(wholeSum);
        return exact ? exactValue(exactSum) : Value(sum);
    case Item::Function::Average:
        if (!count)
            return {};
        // Whole numbers are averaged exactly as well: 1 and 2 add up to 3 units at scale 0, and
        // divided by 2 they give 1.5, followed by nineteen zeros that rounding or the default
        // format takes away.
        if (exact && dividedBy(&exactSum, count))
            return exactValue(exactSum);
        return Value(sum / double(count));
    default:
        return best;
    }
}

QString ReportRenderer::Impl::textOf(const CompiledItem& ci, const Context& c) const {
    const Item& it = *ci.item;
    switch (it.kind) {
    case Item::Kind::Text:
        return it.text;
    case Item::Kind::Field:
        return FormatReportValue(valueOf(ci, c), it.format);
    case Item::Kind::Total:
        return FormatReportValue(total(ci, c), it.format);
    case Item::Kind::Special: {
        FieldFormat format = it.format;
        switch (it.special) {
        case Item::Special::PageNumber:
            return QString::number(c.page + 1);
        case Item::Special::PageCount:
            // Right only when painting, as the list of pages is still growing while paginate()
            // runs.
            return QString::number(pages.size());
        case Item::Special::PageNofM:
            return QStringLiteral("Page %1 of %2").arg(c.page + 1).arg(pages.size());
        // Without a format of its own the print date takes the date pattern, and the print time
        // below the time pattern.
        case Item::Special::PrintDate:
            if (format.kind == FieldFormat::Kind::Default)
                format.kind = FieldFormat::Kind::Date;
            return FormatReportValue(printedAt.date(), format);
        case Item::Special::PrintTime:
            if (format.kind == FieldFormat::Kind::Default)
                format.kind = FieldFormat::Kind::Time;
            return FormatReportValue(printedAt.time(), format);
        case Item::Special::Title:
            return title;
        case Item::Special::Parameter:
            return FormatReportValue(parameters.value(ci.parameter), format);
        }
        return {};
    }
    default:
        return {};
    }
}

// --- Measuring ---------------------------------------------------------------

// A growing text pushes down what lies wholly below it in its band, and the
// band's bottom with it.
void ReportRenderer::Impl::measure(const CompiledBand& band, const Context& c, Measure& m) const {
    const auto& items = band.items;
    const size_t n = items.size();
    m.tops.assign(n, 0);
    m.heights.assign(n, 0);
    m.spans.clear();
    m.layouts.clear();
    m.layouts.resize(n);
    std::vector<int> growth(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Item& it = *items[i].item;
        m.heights[i] = it.height;
        if (!items[i].grows)
            continue;
        m.layouts[i] = layText(items[i], textOf(items[i], c));
        const int count = m.layouts[i]->lineCount();
        const int used = count ? lineBottom(m.layouts[i]->lineAt(count - 1)) : 0;
        // An item never shrinks. One of height 240 whose three lines end at 690 grows by 450, and
        // a single line of 230 leaves it at 240.
        growth[i] = std::max(0, used - it.height);
        m.heights[i] = it.height + growth[i];
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    // By top, then by height, so that whatever can push an item down comes before it and has its
    // own shift worked out. The height matters for an item of height 0, which ends where it begins
    // and so lies above others with the same top.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::pair(items[a].item->y, items[a].item->height) < std::pair(items[b].item->y, items[b].item->height);
    });
    std::vector<int> shift(n, 0);
    int bandGrowth = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        const Item& it = *items[i].item;
        // The largest push counts, not the sum: two texts side by side that grow by 200 and 450
        // move a line beneath them down by 450. Texts one under the other do add up, through
        // shift[g].
        for (size_t j = 0; j < k; ++j) {
            const size_t g = order[j];
            if (items[g].grows && items[g].item->y + items[g].item->height <= it.y)
                shift[i] = std::max(shift[i], shift[g] + growth[g]);
        }
        // The band grows by as much as its lowest-reaching text has moved and grown together,
        // which keeps the blank space the template leaves at the bottom.
        m.tops[i] = it.y + shift[i];
        if (items[i].grows)
            bandGrowth = std::max(bandGrowth, shift[i] + growth[i]);
    }
    m.height = band.band->height + bandGrowth;
    // An item that does not grow is one span and is kept whole; a growing text gives a span for
    // each line, so that a break may fall between its lines.
    for (size_t i = 0; i < n; ++i) {
        if (!m.layouts[i]) {
            m.spans.emplace_back(m.tops[i], m.tops[i] + m.heights[i]);
            continue;
        }
        for (int l = 0; l < m.layouts[i]->lineCount(); ++l) {
            const QTextLine line = m.layouts[i]->lineAt(l);
            m.spans.emplace_back(m.tops[i] + lineTop(line), m.tops[i] + lineBottom(line));
        }
    }
}

// The lowest place on the page, not below the limit, where a page break
// cuts through no item and no line of text; `from` when there is none.
int ReportRenderer::Impl::bestCut(const Measure& m, int from, int limit) {
    // Besides the limit, only edges of spans can be the lowest good place. With lines at 0-230,
    // 230-460 and 460-690 and a limit of 500, 500 cuts the third line, and the next candidate,
    // 460, is the answer. With no room left the limit is not above `from`, which place() also
    // reads as no cut.
    std::vector<int> candidates{limit};
    for (const auto& [a, b] : m.spans) {
        if (a > from && a <= limit)
            candidates.push_back(a);
        if (b > from && b <= limit)
            candidates.push_back(b);
    }
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    for (int cut : candidates) {
        const bool clean = std::none_of(m.spans.begin(), m.spans.end(),
                                        [&](const auto& s) { return s.first < cut && cut < s.second; });
        if (clean)
            return cut;
    }
    return from;
}

// --- Paginating --------------------------------------------------------------

void ReportRenderer::Impl::push(const Instance& in, int at, int from, int to, bool flow) {
    // `flow` is false for a repeated group header: it must not count as content of the page. If it
    // did, place() could go on starting pages for a band that fits on none, and the page's first
    // row would be wrong.
    placements.push_back({in.band, in.row, in.subRow, in.begin, in.end, at, from, to});
    if (!flow)
        return;
    bodyPlaced = true;
    if (in.row >= 0) {
        Page& page = pages.back();
        if (page.firstRow < 0)
            page.firstRow = in.row;
        page.lastRow = in.row;
        lastRowSoFar = in.row;
    }
}

void ReportRenderer::Impl::placePageHeader() {
    if (!pageHeader)
        return;
    // Placed without a row, which finishPage() settles and contextOf() looks up. The slice is the
    // height as written: a growing text gets no more room here, and lines that begin below that
    // height are not painted.
    placements.push_back({&pageHeader, -1, -1, 0, 0, y, 0, pageHeaderHeight});
    y += pageHeaderHeight;
}

void ReportRenderer::Impl::startPage() {
    if (!pages.empty()) {
        // A report header that fills the first page: the page header goes
        // under it, in the room kept for it, before the page is finished.
        if (deferredHeader) {
            reserve = 0;
            deferredHeader = false;
            placePageHeader();
        }
        finishPage();
    }
    // Taken after finishPage() has added the old page's footer, so that the footer still belongs
    // to the old page.
    pages.push_back(Page{placements.size()});
    y = top;
    bodyPlaced = false;
    reserve = 0;
    deferredHeader = false;
    if (pages.size() == 1 && reportHeader) {
        // The report header comes first on the first page, above the page header.
        deferredHeader = true;
        // Keeps the room free so that the page header surely fits under the report header;
        // paginate() places it once the report header is done.
        reserve = pageHeaderHeight;
    } else {
        placePageHeader();
    }
    if (pages.size() > 1)
        repeatHeaders();
}

void ReportRenderer::Impl::finishPage() {
    Page& page = pages.back();
    // `bottom` already leaves out the footer's height, so the footer begins where the rows must
    // end.
    if (pageFooter)
        placements.push_back({&pageFooter, -1, -1, 0, 0, bottom, 0, pageFooter.band->height});
    // A page without rows, for example one with the report footer alone, shows the last row placed
    // before it; if none was placed yet, the report's first row; and -1 when there are no rows.
    page.headerRow = page.firstRow >= 0 ? page.firstRow : lastRowSoFar >= 0 ? lastRowSoFar : rows.empty() ? -1 : 0;
    page.footerRow = page.lastRow >= 0 ? page.lastRow : page.headerRow;
}

// The headers of the groups a page continues, as far as they leave half the
// page for the rows.
void ReportRenderer::Impl::repeatHeaders() {
    // Never beyond half the room below the page header. The first header that would pass this line
    // ends the loop, so that an inner group's header does not appear without the outer one's.
    const int most = top + pageHeaderHeight + freshRoom / 2;
    for (size_t g = 0; g < open.size(); ++g) {
        if (!open[g].open || !t.groups[g].repeatHeader || !groupHeaders[g])
            continue;
        // Shown with the group's first row and its full range, as where the group began, so that
        // its texts and totals are the same on each page.
        const Instance in{&groupHeaders[g], open[g].begin, -1, open[g].begin, open[g].end};
        Measure local;
        const Measure& m = measured(groupHeaders[g], {in.band, in.row, -1, in.begin, in.end, 0}, local);
        if (y + m.height > most)
            break;
        push(in, y, 0, m.height, false);
        y += m.height;
    }
}

void ReportRenderer::Impl::place(const Instance& in, int keepWith) {
    const CompiledBand& b = *in.band;
    const ReportBand& rb = *b.band;
    // A break on a page without content is dropped, so no empty page arises. Because a break after
    // a band waits for the next band, the last one of the report does not leave a blank page
    // behind.
    if ((pendingBreak || rb.newPageBefore) && bodyPlaced)
        startPage();
    pendingBreak = false;

    const Context c{in.band, in.row, in.subRow, in.begin, in.end, 0};
    Measure local;
    const Measure& m = measured(b, c, local);
    // A total that cannot be computed fails here, before anything is painted.
    if (b.hasTotals)
        for (const auto& ci : b.items)
            if (ci.item->kind == Item::Kind::Total)
                (void)total(ci, c);

    const int height = m.height;
    const bool splits = b.grows && !rb.keepTogether;
    if (bodyPlaced && !splits) {
        // The band moves to a new page together with what it must stay with, if a fresh page can
        // hold both; otherwise only its own height counts. With a room of 1000, a header of 300
        // and 900 to follow, the header goes over. A band taller than a fresh page stays and is
        // cut below.
        const int room = bottom - reserve - y;
        if (height + keepWith > room && height + keepWith <= freshRoom)
            startPage();
        else if (height > room && height <= freshRoom)
            startPage();
    }
    int from = 0;
    // `from` is how much of the band already stands on earlier pages; each turn places a slice,
    // ends the band, or starts a page and tries again.
    for (;;) {
        const int room = bottom - reserve - y;
        if (height - from <= room) {
            push(in, y, from, height, true);
            y += height - from;
            break;
        }
        int cut = bestCut(m, from, from + room);
        // Nothing fits without cutting something. If the page has content, a new page is tried;
        // startPage() clears bodyPlaced, so this happens once. On an empty page the cut goes
        // through the item, at least 1 twip further on, so that the loop comes to an end.
        if (cut <= from) {
            if (bodyPlaced) {
                startPage();
                continue;
            }
            cut = from + std::max(room, 1);
        }
        // Only blank space under the cut: the band ends on this page rather
        // than making a page of nothing but the page header and footer.
        const bool blankBelow =
            std::none_of(m.spans.begin(), m.spans.end(), [&](const auto& span) { return span.first >= cut; });
        if (blankBelow) {
            // The slice reaches to the band's full height, so painting treats it as the last one,
            // while `y` moves only as far as the page has room.
            push(in, y, from, height, true);
            y += cut - from;
            break;
        }
        push(in, y, from, cut, true);
        y += cut - from;
        from = cut;
        startPage();
    }
    if (rb.newPageAfter)
        pendingBreak = true;
}

// What a band needs at least on the page it begins on: all of it, unless
// it may be split, and then its height as written.
int ReportRenderer::Impl::leastHeight(const Instance& in) const {
    const CompiledBand& b = *in.band;
    if (b.grows && !b.band->keepTogether)
        return b.band->height;
    Measure local;
    return measured(b, {in.band, in.row, in.subRow, in.begin, in.end, 0}, local).height;
}

void ReportRenderer::Impl::paginate() {
    placements.clear();
    pages.clear();
    top = t.page.top;
    pageHeaderHeight = pageHeader ? pageHeader.band->height : 0;
    // The lower end of the rows' area, which is the top of the page footer on each page.
    bottom = t.page.pageHeight() - t.page.bottom - (pageFooter ? pageFooter.band->height : 0);
    freshRoom = bottom - top - pageHeaderHeight;
    // Stops here because no band could be placed in such a room.
    if (freshRoom <= 0)
        fail(QStringLiteral("the page header and footer leave no room on the page."));
    open.assign(t.groups.size(), {});
    pendingBreak = false;
    lastRowSoFar = -1;
    startPage();

    const int n = int(rows.size());
    if (reportHeader)
        place({&reportHeader, n ? 0 : -1, -1, 0, n}, 0);
    // Still set when the report header ended on the first page: the page header goes in now. If it
    // ran over, startPage() has already placed it.
    if (deferredHeader) {
        reserve = 0;
        deferredHeader = false;
        placePageHeader();
    }

    // The outermost group whose value changes at each row.
    const int levels = int(t.groups.size());
    // `levels` means that no group changes. Grouped by site and shop, the rows A/1, A/1, A/2, B/2
    // give 0, 2, 1, 0: the first row opens both groups, and the last one opens a new shop because
    // its site changed, though the shop's value did not.
    std::vector<int> change(size_t(n), levels);
    for (int r = 0; r < n; ++r) {
        if (r == 0) {
            change[0] = 0;
            continue;
        }
        for (int g = 0; g < levels; ++g)
            if (rows[size_t(r)].value(groupColumns[size_t(g)]) != rows[size_t(r - 1)].value(groupColumns[size_t(g)])) {
                change[size_t(r)] = g;
                break;
            }
    }
    std::vector<int> groupBegin(size_t(levels), 0);
    std::vector<Instance> sequence;
    for (int r = 0; r < n; ++r) {
        sequence.clear();
        for (int g = change[size_t(r)]; g < levels; ++g) {
            int end = r + 1;
            // The group runs until a row changes its level or one further out. The end is needed
            // in advance, so that a total in the group's header can cover all its rows.
            while (end < n && change[size_t(end)] > g)
                ++end;
            groupBegin[size_t(g)] = r;
            Instance in{groupHeaders[size_t(g)] ? &groupHeaders[size_t(g)] : nullptr, r, -1, r, end};
            in.opens = g;
            sequence.push_back(in);
        }
        if (detail)
            sequence.push_back({&detail, r, -1, r, r + 1});
        for (auto& s : subs) {
            // A sub-list without rows leaves nothing, not even its header or footer.
            const int count = int(s.rows.empty() ? 0 : s.rows[size_t(r)].size());
            if (!count)
                continue;
            if (s.header)
                sequence.push_back({&s.header, r, 0, 0, count});
            if (s.detail)
                for (int k = 0; k < count; ++k)
                    sequence.push_back({&s.detail, r, k, k, k + 1});
            if (s.footer)
                sequence.push_back({&s.footer, r, count - 1, 0, count});
        }
        // Innermost first, the reverse of the headers. A group ends with the last row, or where
        // the next row changes its level or one further out.
        for (int g = levels - 1; g >= 0; --g) {
            if (r + 1 < n && change[size_t(r + 1)] > g)
                continue;
            Instance in{groupFooters[size_t(g)] ? &groupFooters[size_t(g)] : nullptr, r, -1, groupBegin[size_t(g)],
                        r + 1};
            in.closes = g;
            sequence.push_back(in);
        }
        for (size_t i = 0; i < sequence.size(); ++i) {
            const Instance& in = sequence[i];
            if (in.band) {
                // A header is not left alone at the foot of a page: it goes
                // over with the headers under it and the first band they
                // lead to (a site's header with its shop's header and the
                // shop's first row).
                int keepWith = 0;
                if (in.band->header)
                    for (size_t j = i + 1; j < sequence.size(); ++j) {
                        // A missing header or footer takes no room and does not end the search.
                        // The search covers the bands of this row only.
                        if (!sequence[j].band)
                            continue;
                        keepWith += leastHeight(sequence[j]);
                        if (!sequence[j].band->header)
                            break;
                    }
                place(in, keepWith);
            }
            // Opened after its header is placed: if that header itself starts a page, it is not
            // repeated above itself. A group closes after its footer for the like reason, so a
            // footer that goes over still gets the group's header above it.
            if (in.opens >= 0)
                open[size_t(in.opens)] = {true, in.begin, in.end};
            if (in.closes >= 0)
                open[size_t(in.closes)].open = false;
        }
    }
    if (reportFooter)
        place({&reportFooter, n ? n - 1 : -1, -1, 0, n}, 0);
    // startPage() finishes the page before it; the last page has no successor and is finished
    // here.
    finishPage();
}

// --- Painting ----------------------------------------------------------------

Context ReportRenderer::Impl::contextOf(const Placement& p, int page) const {
    // A page header's or footer's row became known when its page was finished, after the placement
    // was made, so it is read from the page.
    Context c{p.band, p.row, p.subRow, p.begin, p.end, page};
    if (p.band == &pageHeader)
        c.row = pages[size_t(page)].headerRow;
    else if (p.band == &pageFooter)
        c.row = pages[size_t(page)].footerRow;
    return c;
}

void ReportRenderer::Impl::paintPlacement(QPainter& painter, const Placement& p, int page) const {
    const CompiledBand& b = *p.band;
    const Context c = contextOf(p, page);
    Measure local;
    const Measure& m = measured(b, c, local);
    // The last slice also takes items that begin at or below the band's bottom, which a strict
    // range would drop.
    const bool lastSlice = p.to >= m.height;
    // Moves a place in the band to its place on the page: a slice from 460 put at 720 has dy 260,
    // so a line at 460 is drawn at 720.
    const int dy = p.y - p.from;
    const int left = t.page.left;
    // Half open, so that an item or a line that begins right at a cut is drawn once, on the later
    // slice.
    const auto inSlice = [&](int at) { return at >= p.from && (at < p.to || lastSlice); };
    for (size_t i = 0; i < b.items.size(); ++i) {
        const CompiledItem& ci = b.items[i];
        const Item& it = *ci.item;
        const int itemTop = m.tops[i];
        if (m.layouts[i]) {
            // A growing text shows the lines that begin in this slice.
            painter.setPen(Qt::black);
            const QTextLayout& layout = *m.layouts[i];
            for (int l = 0; l < layout.lineCount(); ++l) {
                const QTextLine line = layout.lineAt(l);
                if (inSlice(itemTop + lineTop(line)))
                    line.draw(&painter, QPointF(left + it.x, itemTop + dy));
            }
            continue;
        }
        if (!inSlice(itemTop))
            continue;
        const QRect box(left + it.x, itemTop + dy, it.width, m.heights[i]);
        // Only a band taller than a page is cut through an item.
        const bool clip = !lastSlice && itemTop + m.heights[i] > p.to;
        if (clip) {
            painter.save();
            // Joined with the clip already set, so that a caller's own clip still holds; the
            // restore below lifts it for the next item.
            painter.setClipRect(QRect(0, p.y, t.page.pageWidth(), p.to - p.from), Qt::IntersectClip);
        }
        paintItem(painter, ci, c, box);
        if (clip)
            painter.restore();
    }
}

void ReportRenderer::Impl::paintItem(QPainter& painter, const CompiledItem& ci, const Context& c,
                                     const QRect& box) const {
    const Item& it = *ci.item;
    switch (it.kind) {
    case Item::Kind::Text:
    case Item::Kind::Field:
    case Item::Kind::Special:
    case Item::Kind::Total: {
        painter.setPen(Qt::black);
        const auto layout = layText(ci, textOf(ci, c));
        // A text that does not grow shows the lines that fit its height.
        for (int l = 0; l < layout->lineCount(); ++l) {
            const QTextLine line = layout->lineAt(l);
            // The first line is drawn even when the box is too low for it, so that a tight box
            // does not hide a value altogether.
            if (l > 0 && lineBottom(line) > box.height())
                break;
            line.draw(&painter, box.topLeft());
        }
        break;
    }
    case Item::Kind::Line:
        painter.setPen(QPen(Qt::black, it.pen, Qt::SolidLine, Qt::FlatCap));
        // The end is reckoned from the width and height because QRect::right() and bottom() are
        // one unit short of them.
        painter.drawLine(box.left(), box.top(), box.left() + it.width, box.top() + it.height);
        break;
    case Item::Kind::Box:
        // A pen of 0 means no outline here; given to Qt, a width of 0 would draw a line one pixel
        // wide.
        painter.setPen(it.pen > 0 ? QPen(Qt::black, it.pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                                  : QPen(Qt::NoPen));
        painter.setBrush(it.fill.isEmpty() ? QBrush(Qt::NoBrush) : QBrush(QColor(it.fill)));
        painter.drawRect(box);
        // Put back, so that the fill does not carry over to the items painted next.
        painter.setBrush(Qt::NoBrush);
        break;
    case Item::Kind::Picture: {
        QImage image = ci.image;
        // The template's own picture comes first, then the bytes in the row. Bytes that are no
        // readable image leave it null, and the place stays empty.
        if (image.isNull()) {
            const Value v = valueOf(ci, c);
            if (v.typeId() == QMetaType::QByteArray)
                image = QImage::fromData(v.toByteArray());
        }
        if (image.isNull() || box.isEmpty())
            break;
        QRectF target(box);
        if (it.keepAspect) {
            // Scaled to fit and centred: a square picture in a box of 2000 by 1000 becomes 1000 by
            // 1000, with 500 free on either side.
            const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            target = QRectF(box.left() + (box.width() - size.width()) / 2,
                            box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
        }
        painter.drawImage(target, image);
        break;
    }
    }
}

// --- The renderer ------------------------------------------------------------

ReportRenderer::ReportRenderer(ReportTemplate tmpl, DataProvider& provider)
    : d(std::make_unique<Impl>(std::move(tmpl), provider)) {}

// Defined here because the unique_ptr needs the complete Impl to delete it, and the type is
// complete only in this file.
ReportRenderer::~ReportRenderer() = default;

void ReportRenderer::layout(const RenderRequest& request) {
    // Cleared first: if the fetch or the pagination throws, the half-made pages are not painted.
    d->laidOut = false;
    d->title = request.title.value_or(d->t.title);
    d->parameters = request.parameters;
    // Read once, so that all pages of a print bear the same time.
    d->printedAt = request.printedAt.isValid() ? request.printedAt : QDateTime::currentDateTime();
    d->fetch(request.where);
    d->paginate();
    d->laidOut = true;
}

int ReportRenderer::pageCount() const { return d->laidOut ? int(d->pages.size()) : 0; }
int ReportRenderer::pageWidth() const { return d->t.page.pageWidth(); }
int ReportRenderer::pageHeight() const { return d->t.page.pageHeight(); }

void ReportRenderer::renderPage(int page, QPainter& painter) const {
    if (!d->laidOut || page < 0 || page >= pageCount())
        d->fail(QStringLiteral("the report has no page %1.").arg(page + 1));
    const QPaintDevice* device = painter.device();
    painter.save();
    // One painter unit becomes a twip: at 96 dots to the inch the scale is 96 / 1440, and 1440
    // twips cover 96 pixels. It multiplies the caller's transform, so a shift set before stays in
    // device pixels.
    painter.scale(device->logicalDpiX() / kTwipsPerInch, device->logicalDpiY() / kTwipsPerInch);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const auto& pages = d->pages;
    const size_t first = pages[size_t(page)].first;
    const size_t last = size_t(page) + 1 < pages.size() ? pages[size_t(page) + 1].first : d->placements.size();
    for (size_t i = first; i < last; ++i)
        d->paintPlacement(painter, d->placements[i], page);
    painter.restore();
}

void ReportRenderer::renderTo(QPagedPaintDevice& device) const {
    if (!d->laidOut)
        d->fail(QStringLiteral("the report is not laid out."));
    const PageSetup& setup = d->t.page;
    const int w = setup.pageWidth(), h = setup.pageHeight();
    // The shorter side first, as QPageSize describes a sheet upright; the orientation set below
    // turns it. A custom page of 15840 by 12240 twips is a sheet of 612 by 792 points in
    // landscape.
    const QSizeF upright(std::min(w, h) / kTwipsPerPoint, std::max(w, h) / kTwipsPerPoint);
    QPageSize size;
    switch (setup.paper) {
    case PageSetup::Paper::Letter:
        size = QPageSize(QPageSize::Letter);
        break;
    case PageSetup::Paper::A4:
        size = QPageSize(QPageSize::A4);
        break;
    case PageSetup::Paper::Legal:
        size = QPageSize(QPageSize::Legal);
        break;
    case PageSetup::Paper::Custom:
        size = QPageSize(upright, QPageSize::Point, QString(), QPageSize::ExactMatch);
        break;
    }
    // Each on its own, so that a printer that refuses margins this narrow
    // (they are made up for below) still takes the sheet and its turn.
    device.setPageSize(size);
    device.setPageOrientation(w > h ? QPageLayout::Landscape : QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    if (auto* pdf = dynamic_cast<QPdfWriter*>(&device)) {
        pdf->setTitle(d->title);
        pdf->setCreator(QStringLiteral("Tandrel"));
    }
    QPainter painter;
    if (!painter.begin(&device))
        d->fail(QStringLiteral("the report cannot be painted on this printer or file."));
    // The device may keep margins of its own (a printer's unprintable edge):
    // the report's margins are measured from the sheet's edge all the same.
    const QRect paintRect = device.pageLayout().paintRectPixels(device.logicalDpiX());
    for (int page = 0; page < pageCount(); ++page) {
        // The device opens with its first page, so a new one is asked for only between pages.
        if (page > 0)
            device.newPage();
        painter.save();
        // The painter's origin is the corner of the printable area. Moving back by its offset puts
        // the origin on the sheet's corner.
        painter.translate(-paintRect.left(), -paintRect.top());
        renderPage(page, painter);
        painter.restore();
    }
    painter.end();
}

QImage ReportRenderer::pageImage(int page, int dpi) const {
    if (dpi < 1 || dpi > 1200)
        d->fail(QStringLiteral("a page image at %1 dots to the inch is not made.").arg(dpi));
    // Checked before the image is made, so that a wrong page number costs no memory.
    if (!d->laidOut || page < 0 || page >= pageCount())
        d->fail(QStringLiteral("the report has no page %1.").arg(page + 1));
    // Rounded up, so that a last part of a pixel is not lost: 11906 twips at 100 dots to the inch
    // are 826.8, which makes 827 pixels.
    QImage image(int(std::ceil(pageWidth() * dpi / kTwipsPerInch)), int(std::ceil(pageHeight() * dpi / kTwipsPerInch)),
                 QImage::Format_RGB32);
    // An inch is 0.0254 metres; 96 dots to the inch are 3780 to the metre. renderPage() takes its
    // scale from the image's resolution, so this must be set before the painter begins.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds whatever was in memory, and the items paint no background.
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(page, painter);
    painter.end();
    return image;
}

} // namespace tandrel::report
