/*
 * Each operation builds its call text first, then holds a StatementGuard while OdbcExecute runs
 * the call, and where a reply is read, OdbcFetchRow puts one row after another into the shared
 * ResultRow. Load replaces the whole record from a row, while Add and Save take over only what
 * their replies give. In Load and Add a number that cannot be used is thrown as a TandrelError,
 * which ends the operation as a log line and false.
 */
#include "clsReportCategory.h"

#include "common/clsLog.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <QStringList>

namespace tandrel {

namespace {

constexpr long kErrTypeMismatch = 13;
constexpr long kErrOverflow = 6;

const QString kSource = QStringLiteral("clsReportCategory");

const QString& cell(int index) { return ResultCell(index, kSource); }

// A category number as the reply gives it; the record holds it in one byte.
quint8 categoryNumber(const QString& text) {
    // The whole trimmed text must be a number: " 7 " gives 7, while an empty text or "7a" is a
    // type mismatch.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw TandrelError(kErrTypeMismatch, kSource, QStringLiteral("Type mismatch"));
    // Checked before the narrowing below, because quint8(256) would become 0 and name another
    // category.
    if (value < 0 || value > 255)
        throw TandrelError(kErrOverflow, kSource, QStringLiteral("Overflow"));
    return quint8(value);
}

// A reply that cannot be read fails the operation without a message; the
// log keeps what it was.
bool unreadable(const QString& operation, const TandrelError& e) {
    WriteLog(QStringLiteral("%1.%2: %3").arg(kSource, operation, e.description()));
    return false;
}

} // namespace

QString clsReportCategory::Parameters() const {
    const QStringList items{
        QStringLiteral("@CategoryID= ") + QString::number(CategoryID),
        QStringLiteral("@Description= ") + SqlLiteral(Description),
        QStringLiteral("@LastUpdateDate= ") + SqlLiteral(LastUpdateDate),
        QStringLiteral("@LastUpdateUser= ") + SqlLiteral(LastUpdateUser),
    };
    return items.join(QStringLiteral(", "));
}

bool clsReportCategory::Load() {
    const QString text = QStringLiteral("exec retReportCategory @CategoryID = ") + QString::number(CategoryID);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, true))
        return false;
    short fetched;
    try {
        // Reads on to the end of the reply, so the last of several rows wins; fetched keeps the
        // code that ended the loop, which the return needs to tell a plain end from a failed
        // fetch.
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // A row that cannot be read leaves the fields as they were.
            clsReportCategory row = *this;
            row.CategoryID = categoryNumber(cell(1));
            row.Description = cell(2);
            row.LastUpdateDate = cell(3);
            row.LastUpdateUser = cell(4);
            *this = std::move(row);
        }
    } catch (const TandrelError& e) {
        return unreadable(QStringLiteral("Load"), e);
    }
    return fetched != kFetchFailed;
}

bool clsReportCategory::Add() {
    const QString text = QStringLiteral("exec addReportCategory ") + Parameters();
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, true))
        return false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // Converted before a field is assigned, so a bad number leaves the record as it was.
            const quint8 id = categoryNumber(cell(1));
            LastUpdateDate = cell(2);
            CategoryID = id;
            LastUpdateUser = OdbcConnectionInfo.LoginName;
        }
    } catch (const TandrelError& e) {
        return unreadable(QStringLiteral("Add"), e);
    }
    return fetched != kFetchFailed;
}

bool clsReportCategory::Save() {
    const QString text = QStringLiteral("exec updReportCategory ") + Parameters();
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, true))
        return false;
    short fetched;
    while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
        LastUpdateDate = cell(1);
        LastUpdateUser = OdbcConnectionInfo.LoginName;
    }
    // A reply without a row is true as well, and the record then keeps its old time stamp.
    return fetched != kFetchFailed;
}

bool clsReportCategory::Delete() {
    const QString text = QStringLiteral("exec delReportCategory ") + Parameters();
    StatementGuard guard;
    return OdbcExecute(OdbcConnectionInfo, text, true);
}

} // namespace tandrel
