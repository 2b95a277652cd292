/*
 * Reads and writes one site row, with bIsLoaded as the state that links the calls: Load and Add
 * set it, Save requires it, and a successful Delete clears it. The three writes share one
 * parameter text, so each sends the whole record, including the LastUpdateDate last read or
 * received.
 */
#include "clsMajorLocation.h"

#include "modLocationCalls.h"

#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

bool clsMajorLocation::Load(bool showErrors) {
    // Cleared before the statement runs, so a failure and an empty result both end as not loaded.
    bIsLoaded = false;
    // A matching row overwrites MajorlocID, so later rows are compared with this copy; if several
    // match, the last one stays.
    const QString asked = MajorlocID;
    const QString text = QStringLiteral("exec retMajorLoc @majorlocid =") + SqlLiteral(MajorlocID) +
                         QStringLiteral(", @description =") + SqlLiteral(Description) + QStringLiteral(", @active =") +
                         SqlLiteral(Active);
    if (OdbcExecute(OdbcConnectionInfo, text, showErrors)) {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
            if (!SameLocationCode(asked, ResultRow.value(1)))
                continue;
            MajorlocID = ResultRow.value(1);
            Description = ResultRow.value(2);
            Active = ResultRow.value(3);
            LastUpdateDate = ResultRow.value(4);
            LastUpdateUser = ResultRow.value(5);
            TimeZone = short(ResultRow.value(6).toInt());
            // The cell counts as a number: 1 gives true, while 0, an empty cell or text that is no
            // number gives false.
            ShareParts = ResultRow.value(7).toDouble() != 0;
            AllowPartOrders = ResultRow.value(8).toDouble() != 0;
            bIsLoaded = true;
        }
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    return true;
}

// Texts go through SqlLiteral, the number and the flags bare: TimeZone 3 with ShareParts set ends
// in "@timezone =3, @shareparts =1" and the parts order flag.
QString clsMajorLocation::MajorLocationParams() const {
    return QStringLiteral("@majorlocid =") + SqlLiteral(MajorlocID) + QStringLiteral(", @description =") +
           SqlLiteral(Description) + QStringLiteral(", @active =") + SqlLiteral(Active) +
           QStringLiteral(", @lastupdatedate =") + SqlLiteral(LastUpdateDate) + QStringLiteral(", @lastupdateuser =") +
           SqlLiteral(LastUpdateUser) + QStringLiteral(", @timezone =") + QString::number(TimeZone) +
           QStringLiteral(", @shareparts =") + (ShareParts ? QStringLiteral("1") : QStringLiteral("0")) +
           QStringLiteral(", @AllowPartOrders =") + (AllowPartOrders ? QStringLiteral("1") : QStringLiteral("0"));
}

bool clsMajorLocation::Save(bool) {
    if (!bIsLoaded)
        return false;
    // The text is complete before the call starts, so it carries the old LastUpdateDate and
    // LastUpdateUser.
    if (!RunLocationWrite(QStringLiteral("exec updMajorloc ") + MajorLocationParams(), LastUpdateDate))
        return false;
    LastUpdateUser = OdbcConnectionInfo.LoginName;
    return true;
}

bool clsMajorLocation::Add(bool) {
    if (!RunLocationWrite(QStringLiteral("exec addMajorloc ") + MajorLocationParams(), LastUpdateDate))
        return false;
    LastUpdateUser = OdbcConnectionInfo.LoginName;
    bIsLoaded = true;
    return true;
}

bool clsMajorLocation::Delete(bool) {
    // A local string stands in for LastUpdateDate, so the delete leaves the record's own token
    // alone.
    QString unused;
    if (!RunLocationWrite(QStringLiteral("exec delMajorloc ") + MajorLocationParams(), unused))
        return false;
    bIsLoaded = false;
    return true;
}

} // namespace tandrel
