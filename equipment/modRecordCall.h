#pragma once

// How the records of class codes, risk ratings and the one-text records of a
// class code run their statements: one statement, every row of its reply
// taken in turn, the statement freed before the record goes on (a class code
// then looks its risk class up, which runs a statement of its own).

#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/TandrelError.h"

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tandrel {

// "exec ", the procedure, a blank and the parameters joined by ", ", each
// parameter its fixed text and its value.
QString CallText(const QString& procedure, const QStringList& parameters);

// What became of one statement.
struct RecordCall {
    // The statement ran; a failure has been shown and logged.
    bool ran = false;
    // The rows that came back were all taken whole: no fetch failed and no
    // row was refused by the record.
    bool read = false;
    // The rows taken whole.
    int rows = 0;
    // Why a row could not be taken, when one could not.
    std::optional<TandrelError> unreadable;

    bool done() const { return ran && read; }
};

// Whether a record stands for a row: loaded by a load that ran (or an add),
// and whether the last load read the row, or the last add stored it.
struct RecordState {
    bool loaded = false;
    bool found = false;
};

// Runs the statement (its database errors shown when showErrors is set, and
// logged), hands each row of the reply to take (the cells are the current
// result row's), and frees the statement. An error that take throws ends the
// reading at that row and is kept in the result; nothing escapes.
RecordCall RunRecordCall(const QString& text, bool showErrors, const std::function<void()>& take = {});

// Shows and logs a reply that could not be read, as the database's own
// errors are shown and logged.
void ShowUnreadableReply(const TandrelError& error);

// Ends a load: a reply that could not be read is shown; one read whole
// makes the record loaded, and found when a row came back. True when the
// statement ran and its reply was read whole.
bool EndLoad(const RecordCall& call, RecordState& state);

// Runs a delete; once the statement ran the record stands for no row.
bool RunDelete(const QString& text, bool showErrors, RecordState& state);

// Runs a write whose reply gives the row's new token in column 1, and takes
// it with the login that made the write. Stored, but without its token the
// next write would be refused as another user's change: a reply that did not
// come back is no success.
bool RunWrite(const QString& text, bool showErrors, const QString& source, QString& token, QString& user);

// A key or other whole number of a reply row, of the field's type.
template <class Id> Id WholeColumn(int index, const QString& source) {
    return WholeNumber<Id>(NumericColumn(ResultCell(index, source), source), source);
}

// Runs an add whose reply gives the new row's id (column 1, a whole number of
// the id's type) and token (column 2), and takes both, or neither, with the
// login that made the add. An id that cannot be read is shown: the row was
// stored, but could not be changed without it.
// The record then stands for the new row.
template <class Id>
bool RunAdd(const QString& text, bool showErrors, const QString& source, Id& id, QString& token, QString& user,
            RecordState& state) {
    const RecordCall call = RunRecordCall(text, showErrors, [&] {
        const Id newId = WholeColumn<Id>(1, source);
        token = ResultCell(2, source);
        id = newId;
        user = OdbcConnectionInfo.LoginName;
    });
    if (call.unreadable)
        ShowUnreadableReply(*call.unreadable);
    if (!call.done() || call.rows == 0)
        return false;
    state.loaded = true;
    state.found = true;
    return true;
}

// A number that a record writes bare: the hours or amounts it holds as a
// number or as the text of a number ("1.5"), with two decimals ("1.50");
// none (an empty text) is 0. Anything else, a text that is no number among
// them, is no value at all: the record then sends nothing.
std::optional<QString> TwoDecimals(const QVariant& value);

} // namespace tandrel
