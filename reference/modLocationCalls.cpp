/*
 * Runs the location records' statements on the shared connection and reads their replies row by
 * row through the shared ResultRow. Both runners gather their outcome in a local and hand it to
 * the caller only after the last fetch, so a failed statement, fetch or cell read gives false and
 * leaves token or found unchanged.
 */
#include "modLocationCalls.h"

#include "common/modOdbc.h"
#include "common/TandrelError.h"

namespace tandrel {

bool RunLocationWrite(const QString& text, QString& token) {
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, true))
        return false;
    QString read = token;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow)
            read = ResultCell(1, QStringLiteral("RunLocationWrite"));
    } catch (const TandrelError&) {
        return false;
    }
    if (fetched == kFetchFailed)
        return false;
    token = read;
    return true;
}

bool RunLocationLoad(const QString& text, int columns, const QString& source, const std::function<bool()>& ours,
                     const std::function<void()>& take, bool& found) {
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, true))
        return false;
    bool taken = false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            if (!ours())
                continue;
            // Reads the highest column first and drops the value: a row too short throws here,
            // before take has changed the record.
            ResultCell(columns, source);
            take();
            taken = true;
        }
    } catch (const TandrelError&) {
        return false;
    }
    if (fetched == kFetchFailed)
        return false;
    found = taken;
    return true;
}

// " ab1" and "AB1 " match; "A%" and "AB1" do not.
bool SameLocationCode(const QString& asked, const QString& read) {
    return asked.trimmed().compare(read.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace tandrel
