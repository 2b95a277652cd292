/*
 * Each operation sends one call over the program's connection under a StatementGuard, with Add and
 * Delete sharing one parameter list. Load and Add count as done only when a row was read and the
 * fetching ended without a failure, while Delete reports just whether its call ran. Ids are
 * checked as they are read, and one that is no number is thrown, caught in the same operation and
 * logged.
 */
#include "clsUserReport.h"

#include "common/clsLog.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <QStringList>

namespace tandrel {

namespace {

constexpr long kErrTypeMismatch = 13;

const QString kSource = QStringLiteral("clsUserReport");

// The parameters that Add and Delete send, in their order.
QString parameters(const clsUserReport& u) {
    const QStringList items{
        QStringLiteral("@reportid= ") + QString::number(u.ReportID),
        QStringLiteral("@appuserid= ") + QString::number(u.AppUserID),
        QStringLiteral("@LastUpdateDate= ") + SqlLiteral(u.LastUpdateDate),
        QStringLiteral("@LastUpdateUser= ") + SqlLiteral(u.LastUpdateUser),
    };
    return items.join(QStringLiteral(", "));
}

const QString& cell(int index) { return ResultCell(index, kSource); }

int wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // toInt fails on an empty text and on one such as "12x", so neither can pass as id 0 or 12.
    if (!ok)
        throw TandrelError(kErrTypeMismatch, kSource, QStringLiteral("Type mismatch"));
    return value;
}

bool unreadable(const QString& operation, const TandrelError& e) {
    WriteLog(QStringLiteral("%1.%2: %3").arg(kSource, operation, e.description()));
    return false;
}

} // namespace

bool clsUserReport::Load(int reportId, bool showErrors) {
    showErrors = true;
    // The user sent is the connection's AppUserID and not the record's own field, so a record that
    // holds another user's id still looks in the logged-on user's list.
    const QString text = QStringLiteral("exec retUserReport @ReportID = ") + QString::number(reportId) +
                         QStringLiteral(", @appuserid = ") + QString::number(OdbcConnectionInfo.AppUserID);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    bool found = false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // A row that cannot be read leaves the fields as they were.
            clsUserReport row = *this;
            // Both ids are converted in the copy, so a bad second id cannot leave the new ReportID
            // beside the old AppUserID.
            row.ReportID = wholeNumber(cell(1));
            row.AppUserID = wholeNumber(cell(2));
            row.LastUpdateDate = cell(3);
            row.LastUpdateUser = cell(4);
            *this = std::move(row);
            found = true;
        }
    } catch (const TandrelError& e) {
        return unreadable(QStringLiteral("Load"), e);
    }
    // Both parts count: a fetch that fails after a good row is false, though the fields already
    // hold that row.
    return found && fetched != kFetchFailed;
}

bool clsUserReport::Add(bool showErrors) {
    showErrors = true;
    const QString text = QStringLiteral("exec addUserReport ") + parameters(*this);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    bool stamped = false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            LastUpdateDate = cell(1);
            // The list the entry went to: the logged-on user's, which is
            // not always the id that was sent.
            if (OdbcConnectionInfo.ColumnCount >= 2)
                AppUserID = wholeNumber(cell(2));
            // Set only after the cells of the row were read, so a reply without rows makes Add
            // false even though its call ran.
            stamped = true;
        }
    } catch (const TandrelError& e) {
        return unreadable(QStringLiteral("Add"), e);
    }
    return stamped && fetched != kFetchFailed;
}

bool clsUserReport::Delete(bool showErrors) {
    const QString text = QStringLiteral("exec delUserReport ") + parameters(*this);
    StatementGuard guard;
    return OdbcExecute(OdbcConnectionInfo, text, showErrors);
}

} // namespace tandrel
