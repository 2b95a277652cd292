/*
 * Keeps one cost centre record in step with the database: it loads, saves, adds, deletes and
 * renames it, and reads its history. The methods build their statement from the public fields and
 * the current site, run it on the shared connection and read the reply through the shared
 * ResultRow. LastUpdateDate is the token that ties them together: a load or a write brings it, and
 * the next save or delete sends it back. Save and the change of code also need loaded_ to be set.
 */
#include "clsCostCenter.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <QStringList>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsCostCenter");

const QString& cell(int index) { return ResultCell(index, kSource); }

// The text goes out exactly as given, blanks included, with the value's literal right behind it.
QString param(const char* text, const QString& value) { return QLatin1String(text) + SqlLiteral(value); }

// Runs a write whose reply gives the new token in column 1. A reply without
// a row is no success: the next write would be refused without its token.
bool runWrite(const QString& text, QString& token, QString& user) {
    // The guard frees the statement on whichever path the function leaves.
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, true))
        return false;
    // Kept apart until the whole reply has been read, so a failure leaves the record's old token
    // and user in place.
    QString newToken;
    int rows = 0;
    try {
        short fetched;
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            newToken = cell(1);
            ++rows;
        }
        if (fetched == kFetchFailed || rows == 0)
            return false;
    } catch (const TandrelError&) {
        return false;
    }
    token = newToken;
    user = OdbcConnectionInfo.LoginName;
    return true;
}

} // namespace

// The code, the description and the status held in the record are the criteria, together with the
// current site.
bool clsCostCenter::Load(bool showError) {
    const QStringList items{
        QStringLiteral("@CostCenterid =") + SqlLiteral(CostCenterID),
        QStringLiteral("@description =") + SqlLiteral(Description),
        QStringLiteral("@majorlocid =") + SqlLiteral(gMajorLocID),
        QStringLiteral("@active =") + SqlLiteral(Active),
    };
    const QString text = QStringLiteral("exec retCostCenter ") + items.join(QStringLiteral(", "));
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showError))
        return false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // Rows are written straight into the fields, so with several rows the last one stays.
            CostCenterID = cell(1);
            Description = cell(2);
            contact1 = cell(3);
            email1 = cell(4);
            contact2 = cell(5);
            email2 = cell(6);
            Active = cell(7);
            LastUpdateDate = cell(8);
            LastUpdateUser = cell(9);
            Entity = cell(10);
            CostCenterGroupID = cell(11);
            AssignTo = cell(12);
        }
    } catch (const TandrelError&) {
        return false;
    }
    // Reached also when the reply had no row or a fetch failed; a refused statement or an
    // unreadable cell returns earlier and leaves the flag alone.
    loaded_ = true;
    // A fetch that failed has been reported; what came before it stays.
    return fetched != kFetchFailed;
}

QString clsCostCenter::CostCenterParams() const {
    // The blanks are the update's own: some texts have one before the value.
    return param("@CostCenterid =", CostCenterID) + QStringLiteral(", ") + param("@description =", Description) +
           QStringLiteral(", ") + param("@costcentergroupid = ", CostCenterGroupID) + QStringLiteral(", ") +
           param("@contact1=", contact1) + QStringLiteral(", ") + param("@email1 =", email1) + QStringLiteral(", ") +
           param("@contact2 =", contact2) + QStringLiteral(", ") + param("@email2 =", email2) + QStringLiteral(", ") +
           param("@entity =", Entity) + QStringLiteral(", ") + param("@active =", Active) + QStringLiteral(", ") +
           param("@AssignTo =", AssignTo) + QStringLiteral(", ") + param("@lastupdatedate =", LastUpdateDate) +
           QStringLiteral(", ") + param("@majorlocid = ", gMajorLocID);
}

bool clsCostCenter::Save(bool) {
    if (!loaded_)
        return false;
    // The token and the user are passed by reference, so a successful save leaves the record ready
    // for the next one without a new load.
    return runWrite(QStringLiteral("exec updCostCenter ") + CostCenterParams(), LastUpdateDate, LastUpdateUser);
}

bool clsCostCenter::Add(bool) {
    const QStringList items{
        param("@CostCenterid = ", CostCenterID),
        param("@description = ", Description),
        param("@costcentergroupid = ", CostCenterGroupID),
        param("@contact1= ", contact1),
        param("@email1 = ", email1),
        param("@contact2 = ", contact2),
        param("@email2 = ", email2),
        param("@entity = ", Entity),
        param("@active = ", Active),
        param("@assignto = ", AssignTo),
        param("@majorlocid = ", gMajorLocID),
    };
    // Set before the write, so the record counts as loaded even if the add is refused.
    loaded_ = true;
    return runWrite(QStringLiteral("exec addCostCenter ") + items.join(QStringLiteral(", ")), LastUpdateDate,
                    LastUpdateUser);
}

bool clsCostCenter::Delete(bool) {
    const QStringList items{
        param("@CostCenterid =", CostCenterID),
        param("@lastupdatedate =", LastUpdateDate),
        param("@majorlocid = ", gMajorLocID),
    };
    // No row is fetched here: a delete succeeds as soon as its statement is accepted.
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, QStringLiteral("exec delCostCenter ") + items.join(QStringLiteral(", ")),
                     true))
        return false;
    // A failed delete leaves the record as it was, so that it can still be
    // saved; only a row that is gone is no longer loaded.
    loaded_ = false;
    return true;
}

bool clsCostCenter::ChangeCostCenterCode(const QString& newCode, bool) {
    if (!loaded_)
        return false;
    // The separators are part of the parameter texts here, and the blanks leading the first one
    // keep it apart from the procedure's name.
    const QString text = QStringLiteral("exec sp_Change_CostCenterID") + param("  @costcenterid=", CostCenterID) +
                         param(", @majorlocid=", gMajorLocID) + param(", @newcostcenterid=", newCode);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, true))
        return false;
    // Held in locals so that a failed change leaves the old code and token in the record.
    QString code;
    QString token;
    int rows = 0;
    try {
        short fetched;
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            code = cell(1);
            token = cell(2);
            ++rows;
        }
        if (fetched == kFetchFailed || rows == 0)
            return false;
    } catch (const TandrelError&) {
        return false;
    }
    // The code is taken from the reply and not from newCode, so the record holds what the database
    // answered. The new token must come with it, or the next save would send the old one.
    CostCenterID = code;
    LastUpdateDate = token;
    return true;
}

TextCollection clsCostCenter::GetCostCenterHistory(const QString& startDate, const QString& endDate, bool showError) {
    const QString text = QStringLiteral("exec retCostCenterHistory ") + param("  @majorlocid = ", gMajorLocID) +
                         param(", @costcenterid = ", CostCenterID) + param(", @startdate = ", startDate) +
                         param(", @enddate = ", endDate);
    // A statement that fails returns this collection empty; a fetch that fails later returns the
    // rows read until then.
    TextCollection rows;
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showError))
        return rows;
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        // Columns start at entry 1 of ResultRow, so entry 0 is skipped. With three columns,
        // entries 1 to 3 are joined into one line with two tabs.
        rows.Add(ResultRow.mid(1, OdbcConnectionInfo.ColumnCount).join(QLatin1Char('\t')));
        // Checked after the row is added, so a limit of 500 returns at most 500 rows; zero or less
        // means no limit. Rows still waiting are dropped when the guard frees the statement.
        if (gMaxRowCount > 0 && rows.Count() >= gMaxRowCount)
            break;
    }
    return rows;
}

} // namespace tandrel
