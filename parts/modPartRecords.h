#pragma once

// What the records of part orders, shipments and receipts share: their
// lines tables and their adds, whose reply is the new record's number and
// token. (Their numbers go into the call texts as facade::idOrNull writes
// them: the digits, or the bare word NULL for 0.)

#include <functional>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

namespace tandrel {

// The lines of a record as read: [column][row], as many columns as the
// reader returns, one row per line in the order returned.
using LinesTable = QList<QStringList>;

// Runs a lines reader, database errors shown, and replaces the table by its
// rows: the first `filled` columns from the result's (every one with
// kEveryColumn), the others left empty; no table when no row comes back (and
// after a failure). A result of fewer than `filled` columns cannot be read.
// True when the statement ran and every row was read.
inline constexpr int kEveryColumn = -1;
bool LoadLinesTable(const QString& text, int filled, std::optional<LinesTable>& table, const QString& source);

// What the add of an order, a shipment or a receipt gave back.
struct AddReply {
    // The statement ran.
    bool ran = false;
    // A reply came back, read or not: the database holds the record.
    bool replied = false;
    // Column 1 of a reply row gave the new number.
    bool numbered = false;
    // The reply was read whole: the number and the token were taken.
    bool whole = false;
};

// Runs an add whose reply row holds the new record's number (column 1, a
// 32-bit whole number) and token (column 2), and takes both.
AddReply RunNumberedAdd(const QString& text, bool showErrors, const QString& source, int& id, QString& token);

// Tells the user what an add that ran without a whole reply means for the
// record `what` names ("part order"): stored under its number, which the
// caller reads again; stored under a number that could not be read; or, with
// no reply row at all, not known to be stored. Nothing is said of an add
// that did not run (the database has said why) or that was read whole.
void WarnOfAddReply(const AddReply& reply, const QString& what, int id);

// The add of a record `what` names: RunNumberedAdd, then WarnOfAddReply, and
// with a number but no whole reply the record read again by `reload`.
AddReply RunRecordAdd(const QString& text, bool showErrors, const QString& source, const QString& what, int& id,
                      QString& token, const std::function<void()>& reload);

// A part order number as the user types it: digits alone, blanks around
// them allowed, for a number from 1 to 2147483647; none for anything else
// ("1e3", "-5", "12a", "0", a number beyond 32 bits), which the screen
// refuses with kInvalidPartOrderNumber before it calls anything.
std::optional<int> PartOrderNumber(const QString& reply);
inline const QString kInvalidPartOrderNumber = QStringLiteral("Invalid Part Order Number.  Use Numbers only.");

} // namespace tandrel
