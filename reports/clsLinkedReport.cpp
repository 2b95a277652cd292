/*
 * Loads, adds and deletes report links by sending exec text over the shared connection. Load and
 * Add then walk the reply row by row through the shared ResultRow, and a cell that cannot be
 * converted throws, which they turn into a logged false. Delete fetches no rows and returns the
 * statement's own result.
 */
#include "clsLinkedReport.h"

#include "common/clsLog.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"
#include "common/TextCollection.h"

#include <QStringList>

namespace tandrel {

namespace {

// Used by wholeNumber; unreadable logs only the description, so this number does not appear in the
// log.
constexpr long kErrTypeMismatch = 13;

const QString kSource = QStringLiteral("clsLinkedReport");

// The parameters that Add and Delete send, in their order.
QString parameters(const clsLinkedReport& l) {
    const QStringList items{
        QStringLiteral("@LinkedReportID= ") + QString::number(l.LinkedReportID),
        QStringLiteral("@reportid= ") + QString::number(l.ReportID),
        QStringLiteral("@formname= ") + SqlLiteral(l.FormName),
        QStringLiteral("@LastUpdateDate= ") + SqlLiteral(l.LastUpdateDate),
        QStringLiteral("@LastUpdateUser= ") + SqlLiteral(l.LastUpdateUser),
    };
    return items.join(QStringLiteral(", "));
}

const QString& cell(int index) { return ResultCell(index, kSource); }

// Blanks around the number are accepted, so " 42 " gives 42. Empty text, "4.5", "12x" and values
// outside int throw.
int wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw TandrelError(kErrTypeMismatch, kSource, QStringLiteral("Type mismatch"));
    return value;
}

// A reply that cannot be read fails the operation without a message; the
// log keeps what it was.
bool unreadable(const QString& operation, const TandrelError& e) {
    // Gives lines such as "clsLinkedReport.Load: Type mismatch". The constant false lets a catch
    // block log and return in one step.
    WriteLog(QStringLiteral("%1.%2: %3").arg(kSource, operation, e.description()));
    return false;
}

} // namespace

bool clsLinkedReport::Load(bool showErrors, bool* missing) {
    showErrors = true;
    // Cleared first, so every early return below reports a failure and not a missing link.
    if (missing)
        *missing = false;
    const QString text = QStringLiteral("exec retlinkedreport @linkedreportid = ") + QString::number(LinkedReportID);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    bool found = false;
    // Declared outside the loop because the code after it must tell the end of the rows from a
    // failed fetch.
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // A row that cannot be read leaves the fields as they were.
            clsLinkedReport row = *this;
            row.LinkedReportID = wholeNumber(cell(1));
            row.ReportID = wholeNumber(cell(2));
            row.FormName = cell(3);
            row.LastUpdateDate = cell(4);
            row.LastUpdateUser = cell(5);
            *this = std::move(row);
            // With several rows the last one wins; if a later row is unreadable, the fields keep
            // the row before it.
            found = true;
        }
    } catch (const TandrelError& e) {
        return unreadable(QStringLiteral("Load"), e);
    }
    // Tested before missing is set, since a fetch that broke off does not prove that the link is
    // gone.
    if (fetched == kFetchFailed)
        return false;
    if (missing)
        *missing = !found;
    return found;
}

bool clsLinkedReport::Add(bool showErrors) {
    showErrors = true;
    const QString text = QStringLiteral("exec addlinkedReport ") + parameters(*this);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    bool numbered = false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // Converted into a local first, so an unreadable id leaves both the old stamp and the
            // old id in place.
            const int id = wholeNumber(cell(1));
            LastUpdateDate = cell(2);
            LinkedReportID = id;
            numbered = true;
        }
    } catch (const TandrelError& e) {
        return unreadable(QStringLiteral("Add"), e);
    }
    // A false here comes after the statement ran, so it does not prove that no link was added.
    return numbered && fetched != kFetchFailed;
}

bool clsLinkedReport::Delete(bool showErrors, bool deleteAll) {
    // The whole record is sent along with the flag, not just the id, so the fields should be
    // loaded first.
    const QString text = QStringLiteral("exec delLinkedReport ") + parameters(*this) +
                         QStringLiteral(", @deleteall = ") + (deleteAll ? QStringLiteral("1") : QStringLiteral("0"));
    StatementGuard guard;
    return OdbcExecute(OdbcConnectionInfo, text, showErrors);
}

} // namespace tandrel
