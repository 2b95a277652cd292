#include "modWeekHours.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/PromptService.h"

#include <QRegularExpression>

namespace tandrel::weekhours {

namespace {

// The native number of the database's refusal of a change made meanwhile by
// someone else.
constexpr int kStaleError = 50001;

// The shown fields of a row of the list routines, and the day tokens after
// them.
constexpr int kFirstShown = 2;
constexpr int kLastShown = 10;
constexpr int kFirstToken = 11;
constexpr int kDays = 7;

} // namespace

QDate WeekSunday(const QDate& day) {
    // dayOfWeek() counts Monday as 1 and Sunday as 7.
    return day.addDays(-(day.dayOfWeek() % 7));
}

QString DateText(const QDate& day) { return day.toString(kDateFormat); }

bool IsDayHours(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^\\s*\\+?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!plain.match(text).hasMatch())
        return false;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && value >= 0.0 && value <= 24.0;
}

QString WeekListCall(const char* procedure, const QString& workDate) {
    return QStringLiteral("exec ") + QLatin1String(procedure) + QStringLiteral(" @majorlocid = ") +
           SqlLiteral(gMajorLocID) + QStringLiteral(", @workdate = ") + SqlLiteral(workDate);
}

WeekList ReadWeek(const char* procedure, const QString& workDate, bool showErrors) {
    WeekList week;
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, WeekListCall(procedure, workDate), showErrors))
        return week;
    short fetched;
    while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
        QStringList shown;
        for (int c = kFirstShown; c <= kLastShown; ++c)
            shown << ResultRow.value(c);
        QStringList tokens;
        for (int d = 0; d < kDays; ++d)
            tokens << ResultRow.value(kFirstToken + d).trimmed();
        week.rows << shown.join(QLatin1Char('\t'));
        week.tokens << tokens;
    }
    // A week read only in part would save hours against rows it never showed.
    week.ok = fetched != kFetchFailed;
    if (!week.ok) {
        week.rows.clear();
        week.tokens.clear();
    }
    return week;
}

QString DayHoursParams(const char* keyParam, const QString& key, const QString& workDate, const QString& hours,
                       const QString& lastUpdateDate, const QString& lastUpdateUser) {
    const QStringList items = {
        QLatin1String(keyParam) + SqlLiteral(key),
        QStringLiteral("@majorlocid = ") + SqlLiteral(gMajorLocID),
        QStringLiteral("@WorkDate = ") + SqlLiteral(workDate),
        QStringLiteral("@Hours = ") + SqlLiteral(hours),
        QStringLiteral("@lastupdatedate = ") + SqlLiteral(lastUpdateDate),
        QStringLiteral("@lastupdateuser = ") + SqlLiteral(lastUpdateUser),
    };
    return items.join(QStringLiteral(", "));
}

SaveOutcome SaveDay(const QString& callText, bool showErrors, QString* token) {
    StatementGuard guard;
    // The error is shown here rather than by the statement, so that a stale
    // day is left to the caller, who names every such day at once.
    if (!OdbcExecute(OdbcConnectionInfo, callText, false)) {
        if (OdbcConnectionInfo.NativeError == kStaleError)
            return SaveOutcome::Stale;
        if (showErrors && !OdbcConnectionInfo.ErrorText.isEmpty())
            MsgBox(OdbcConnectionInfo.ErrorText + QStringLiteral("  [ Error ") +
                       QString::number(OdbcConnectionInfo.NativeError) + QStringLiteral(" ]"),
                   MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Database Message"));
        return SaveOutcome::Failed;
    }
    QString fresh;
    short fetched;
    while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow)
        fresh = ResultRow.value(1).trimmed();
    // Stored, but without its new token the next save of the day would be
    // refused as another user's change.
    if (fetched == kFetchFailed)
        return SaveOutcome::Failed;
    *token = fresh;
    return SaveOutcome::Saved;
}

} // namespace tandrel::weekhours
