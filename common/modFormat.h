#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace tandrel {

// The number test of the grids, the formats and the stored widths: blanks
// around, a sign before or after, a dollar sign, thousands commas, a decimal
// point, an exponent, or a negative number in parentheses.
bool ParseGridNumber(QStringView text, double* value = nullptr);

// The date (and time) a text stands for: "mm/dd/yyyy" or "yyyy-mm-dd",
// optionally followed by a time; invalid when it is no date.
QDateTime ParseGridDate(QStringView text);
// The same read into its date and time (midnight when the text has none);
// false when it is no date. The lists read thousands of dates a fill: the
// forms the database and the program write are read without a parser.
bool ReadGridDate(QStringView text, QDate* date, QTime* time);

// The system's forms of a date and of a date with its time (the medium
// time: "03/15/2005 08:30 PM"), as FormatValue patterns; a spreadsheet
// reads both as its number formats too.
inline const QString kSystemDateFormat = QStringLiteral("mm/dd/yyyy");
inline const QString kSystemDateTimeFormat = QStringLiteral("mm/dd/yyyy hh:mm AM/PM");

// A value as the screens show it, following the rules of the Basic Format
// function for the patterns the programs use:
//   - named formats, in any letter case: "Currency" ($1,234.50, negatives
//     in parentheses), "Standard" (1,234.50), "Fixed" (1234.50),
//     "Percent" (12.50%), "General Number" and "Short Date" (m/d/yyyy);
//   - number patterns: "#" a digit when there is one, "0" a digit or a
//     zero, "." the decimal point (always shown: "##.#" gives "8." for 8),
//     "," between digit places groups thousands, "%" multiplies by 100;
//     anything else, "quoted" text and \x escapes are shown as they are.
//     Up to four sections split by ";": positive, negative (shown without
//     its minus sign), zero; an empty section takes the positive one;
//   - date patterns: d dd ddd dddd, m mm mmm mmmm (minutes after h or
//     before s), yy yyyy, h hh, n nn, s ss, AM/PM.
// The value is read as the grid reads numbers ($, commas, parentheses) or,
// for a date pattern, as a date; a value that does not read as one, an
// empty value and an empty format give the value unchanged.
QString FormatValue(const QString& value, const QString& format);

// The system's one form of money, for every amount a screen shows: "$0.40",
// "$1,234.50", a negative amount in parentheses ("($5.00)").
inline const QString kCurrencyFormat = QStringLiteral("Currency");

} // namespace tandrel
