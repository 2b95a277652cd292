/*
 * Turns a table of call texts and a record's field pointers into statements, runs them and copies
 * the replies into the record. Load, Add, Save and Delete build their text with CallText and send
 * it through Run, which hands over one row at a time. The rows pass through the shared ResultRow,
 * so a take function must copy what it needs before the next fetch.
 */
#include "CodeListRecord.h"

#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <QStringList>

namespace tandrel::codelist {

namespace {

// The enum value is the array index, so each FieldsOf must list its pointers in the order of
// Field.
QString* member(const Fields& fields, Field field) { return fields[std::size_t(field)]; }

QString value(const Fields& fields, Field field) {
    const QString* m = member(fields, field);
    return m ? *m : QString();
}

bool write(const Calls& calls, const Rules& rules, const Call& call, const Fields& fields, bool showErrors) {
    return Run(CallText(call, fields), rules.alwaysShowErrors || showErrors, [&] {
        *member(fields, Field::Token) = ResultCell(1, calls.source);
        if (rules.writesTakeLogin)
            *member(fields, Field::User) = OdbcConnectionInfo.LoginName;
    });
}

} // namespace

bool Run(const QString& text, bool showErrors, const std::function<void()>& take) {
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    short fetched;
    try {
        // A TandrelError raised while a row is read ends the run as a failure; rows taken before
        // it stay in the record.
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow)
            take();
    } catch (const TandrelError&) {
        return false;
    }
    return fetched != kFetchFailed;
}

QString CallText(const Call& call, const Fields& fields) {
    QStringList items;
    for (const Param& p : call.params)
        items << p.text + SqlLiteral(value(fields, p.field));
    return call.leadIn + items.join(QStringLiteral(", "));
}

bool Load(const Calls& calls, const Rules& rules, const Fields& fields, bool& loaded, bool showErrors) {
    const bool ran = Run(CallText(calls.load, fields), rules.alwaysShowErrors || showErrors, [&] {
        // Result columns count from 1 and the list from 0: entry 0 takes column 1. With several
        // rows the last one stays.
        for (int i = 0; i < calls.loadColumns.size(); ++i)
            *member(fields, calls.loadColumns[i]) = ResultCell(i + 1, calls.source);
    });
    // A reply without rows also counts as loaded.
    if (ran)
        loaded = true;
    return ran || rules.loadAlwaysTrue;
}

bool Add(const Calls& calls, const Rules& rules, const Fields& fields, bool& loaded, bool showErrors) {
    if (!write(calls, rules, calls.add, fields, showErrors))
        return false;
    loaded = true;
    return true;
}

bool Save(const Calls& calls, const Rules& rules, const Fields& fields, bool& loaded, bool showErrors) {
    if (rules.saveNeedsLoaded && !loaded)
        return false;
    return write(calls, rules, calls.save, fields, showErrors);
}

bool Delete(const Calls& calls, const Rules& rules, const Fields& fields, bool& loaded, bool showErrors) {
    if (rules.deleteNeedsLoaded && !loaded)
        return false;
    if (!Run(CallText(calls.remove, fields), rules.alwaysShowErrors || showErrors, [] {}))
        return false;
    loaded = false;
    return true;
}

} // namespace tandrel::codelist
