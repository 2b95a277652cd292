#pragma once

// What the two weekly hour grids share below their windows: the week rule,
// the rule of a day cell, and the reading and writing of a week's hours with
// each day's change token.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tandrel::weekhours {

// The Sunday that starts the week (Sunday to Saturday) of a date.
QDate WeekSunday(const QDate& day);

// The form in which the grids send and compare dates, whatever the
// machine's own short date form is.
inline const QString kDateFormat = QStringLiteral("MM/dd/yyyy");
QString DateText(const QDate& day);

// A day takes from 0 to 24 hours, exactly: a plain decimal number (blanks
// around it allowed), nothing else.
bool IsDayHours(const QString& text);

// One week as a list routine gives it: the heading row first, then one row
// per employee or cost centre. Each row is its nine shown fields joined by
// TAB; tokens holds, for the same row, the change tokens of its seven days
// (empty for a day that had no hours).
struct WeekList {
    QStringList rows;
    QList<QStringList> tokens;
    bool ok = false;
};
// "exec <procedure> @majorlocid = <site>, @workdate = <date>", the site being
// the current major location.
QString WeekListCall(const char* procedure, const QString& workDate);
WeekList ReadWeek(const char* procedure, const QString& workDate, bool showErrors);

// The parameters of a day's write, in the routine's order.
QString DayHoursParams(const char* keyParam, const QString& key, const QString& workDate, const QString& hours,
                       const QString& lastUpdateDate, const QString& lastUpdateUser);

// How a day's write ended.
enum class SaveOutcome {
    Saved,  // the new token is in token
    Stale,  // refused: another user changed the day since it was read
    Failed, // any other failure, shown when asked
};
// Runs a write whose call text is given and takes the new token. A stale
// refusal is never shown: the caller names the days it refused.
SaveOutcome SaveDay(const QString& callText, bool showErrors, QString* token);

} // namespace tandrel::weekhours
