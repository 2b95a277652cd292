/*
 * Books, changes, removes and reads one part used through the database's partsused procedures. The
 * three writes share writeCall, which sends the whole record in one fixed layout, so they differ
 * only in the procedure, the id and what they do with the answer. Add and Save take a new token
 * into LastUpdateDate, and the next write sends it. Only Save insists on a loaded record; Add,
 * Load and Delete work from the fields as they stand.
 */
#include "clsPartsUsed.h"

#include "modRecordText.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <cmath>
#include <limits>
#include <QRegularExpression>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsPartsUsed");

const QString& cell(int index) { return ResultCell(index, kSource); }

// An id of another record: its digits, or the bare word NULL for none.
QString idOrNull(int id) { return id == 0 ? QStringLiteral("NULL") : QString::number(id); }

// The call of a write: "exec name " and the whole record, each item's fixed
// text immediately followed by its value, joined by ", ".
QString writeCall(const char* procedure, const clsPartsUsed& p, int partsUsedId) {
    // The id is a parameter of its own because Add must send 0 whatever partsusedid holds. With id
    // 7 the text for a save begins "exec updpartsused @partsusedid = 7, @partno = ". The cost is
    // rounded to four decimals before it is written: 12.34567 becomes 123456.7, then 123457, and
    // is sent as 12.3457.
    const QStringList items = {
        QStringLiteral("@partsusedid = ") + QString::number(partsUsedId),
        QStringLiteral("@partno = ") + SqlLiteral(p.PartNo),
        QStringLiteral("@majorlocid = ") + SqlLiteral(gMajorLocID),
        QStringLiteral("@employeeid = ") + SqlLiteral(p.EmployeeID),
        QStringLiteral("@workreqno = ") + SqlLiteral(p.WorkReqNo),
        QStringLiteral("@dateused = ") + SqlLiteral(p.dateused),
        QStringLiteral("@eventid = ") + idOrNull(p.EventID),
        QStringLiteral("@qty = ") + QString::number(p.qty),
        QStringLiteral("@workhistoryid = ") + idOrNull(p.WorkHistoryID),
        QStringLiteral("@qtycost = ") + CallNumber(std::round(p.qtycost * 10000.0) / 10000.0),
        QStringLiteral("@lastupdatedate = ") + SqlLiteral(p.LastUpdateDate),
        QStringLiteral("@lastupdateuser = ") + SqlLiteral(p.LastUpdateUser),
    };
    return QStringLiteral("exec ") + QLatin1String(procedure) + QLatin1Char(' ') + items.join(QStringLiteral(", "));
}

} // namespace

bool clsPartsUsed::Add(bool showErrors) {
    showErrors = true;
    // The database gives the id.
    const QString text = writeCall("addpartsused", *this, 0);
    bool ran = false;
    {
        // The inner block ends the guard's life, and so frees the statement, before the loaded
        // flag is set.
        StatementGuard guard;
        ran = OdbcExecute(OdbcConnectionInfo, text, showErrors);
        if (ran) {
            try {
                while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
                    // Id and token are both read before either field changes, so an unreadable
                    // answer cannot pair a new id with an old token.
                    const int id = WholeNumber<qint32>(LeadingNumber(cell(1)), kSource);
                    const QString token = cell(2);
                    partsusedid = id;
                    LastUpdateDate = token;
                    LastUpdateUser = OdbcConnectionInfo.LoginName;
                }
            } catch (const std::exception&) {
                // The insert itself has run by now; false here reports that its id or token could
                // not be read.
                ran = false;
            }
        }
    }
    bIsLoaded = true;
    return ran;
}

bool clsPartsUsed::Save(bool showErrors) {
    showErrors = true;
    if (!bIsLoaded)
        return false;
    const QString text = writeCall("updpartsused", *this, partsusedid);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    try {
        short fetched;
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // Only the token is taken from the answer; the user is the login that made the write.
            LastUpdateDate = cell(1);
            LastUpdateUser = OdbcConnectionInfo.LoginName;
        }
        // Stored, but without its new token the next save would be refused
        // as another user's change: a fetch that failed says so now.
        return fetched != kFetchFailed;
    } catch (const std::exception&) {
        return false;
    }
}

bool clsPartsUsed::Delete(bool showErrors) {
    showErrors = true;
    // The procedure gets the full record, token included, though partsusedid names the row. On an
    // object that was never loaded, the other items go out with whatever the fields hold.
    const QString text = writeCall("delpartsused", *this, partsusedid);
    bool ran;
    {
        StatementGuard guard;
        ran = OdbcExecute(OdbcConnectionInfo, text, showErrors);
    }
    bIsLoaded = false;
    return ran;
}

bool clsPartsUsed::Load(bool showErrors) {
    showErrors = true;
    const QString text = QStringLiteral("exec retpartsused @partsusedid= ") + QString::number(partsusedid) +
                         QStringLiteral(", @majorlocid =") + SqlLiteral(gMajorLocID);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    bool found = false;
    try {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
            // A row that cannot be read leaves the fields as they were.
            clsPartsUsed row = *this;
            // The twelve columns are read by position and must stay in the order in which
            // retpartsused returns them.
            row.partsusedid = WholeNumber<qint32>(LeadingNumber(cell(1)), kSource);
            row.PartNo = cell(2);
            row.MajorlocID = cell(3);
            row.EmployeeID = cell(4);
            row.WorkReqNo = cell(5);
            row.dateused = cell(6);
            row.qty = WholeNumber<qint16>(LeadingNumber(cell(7)), kSource);
            // Rounded to four decimals just as writeCall does, so a cost that is loaded and saved
            // unchanged goes back as the same value.
            row.qtycost = std::round(LeadingNumber(cell(8)) * 10000.0) / 10000.0;
            row.EventID = WholeNumber<qint32>(LeadingNumber(cell(9)), kSource);
            row.WorkHistoryID = WholeNumber<qint32>(LeadingNumber(cell(10)), kSource);
            row.LastUpdateDate = cell(11);
            row.LastUpdateUser = cell(12);
            *this = std::move(row);
            // Set only after a whole row has been taken over, so a row that fails halfway does not
            // count as found.
            found = true;
        }
    } catch (const std::exception&) {
        // The rows read before stay read.
    }
    // The flag is only ever raised here: finding no row leaves a record that was loaded before
    // still loaded.
    if (found)
        bIsLoaded = true;
    return found;
}

} // namespace tandrel
