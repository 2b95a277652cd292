/*
 * Assigns a location to a user, withdraws it or updates the assignment, with one parameter text
 * for all three procedures. Add and Delete use the kept privileged connection and throw on
 * failure; Save uses the shared ODBC connection and returns false. Add and Save take the returned
 * update date into the record, and the next call sends it along.
 */
#include "clsAppLocation.h"

#include "common/TandrelError.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

// DefaultLocation is an unsigned char, but QString::number promotes it to int, so the value 1 is
// sent as the digit 1 and not as a character code.
QString clsAppLocation::AppLocationParams() const {
    return QStringLiteral("@majorlocid= ") + SqlLiteral(MajorlocID) + QStringLiteral(", @appuserid=") +
           QString::number(AppUserID) + QStringLiteral(", @defaultlocation =") + QString::number(DefaultLocation) +
           QStringLiteral(", @lastupdatedate=") + SqlLiteral(LastUpdateDate) + QStringLiteral(", @lastupdateuser=") +
           SqlLiteral(LastUpdateUser) + QStringLiteral(", @callerloginname=") + SqlLiteral(OdbcConnectionInfo.LoginName) +
           QStringLiteral(", @settingownlocation=") + (SettingOwnLocation ? QStringLiteral("1") : QStringLiteral("0"));
}

bool clsAppLocation::Add() {
    try {
        EnsureAdminConnection(kept_);
        Recordset rows = RunPrivilegedCommand(kept_, QStringLiteral("addapplocation ") + AppLocationParams());
        if (rows.isOpen() && !rows.isEOF() && !rows.isBOF()) {
            LastUpdateDate = AdoFieldValue(rows.Field(0)).toString();
            LastUpdateUser = OdbcConnectionInfo.LoginName;
        }
    } catch (const TandrelError& e) {
        throw TandrelError(e.number(), QStringLiteral("clsAppLocation.Add"), e.description());
    }
    return true;
}

bool clsAppLocation::Delete() {
    try {
        EnsureAdminConnection(kept_);
        RunPrivilegedCommand(kept_, QStringLiteral("delapplocation ") + AppLocationParams());
    } catch (const TandrelError& e) {
        throw TandrelError(e.number(), QStringLiteral("clsAppLocation.Delete"), e.description());
    }
    return true;
}

bool clsAppLocation::Save(bool& showErrors) {
    // The parameter is a reference, so the caller's own variable is true after the call as well.
    showErrors = true;
    if (!OdbcExecute(OdbcConnectionInfo, QStringLiteral("exec updapplocation ") + AppLocationParams(), showErrors)) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    // A statement that returns no row still counts as saved; the date and user then stay as they
    // were.
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        LastUpdateDate = ResultRow.value(1);
        LastUpdateUser = OdbcConnectionInfo.LoginName;
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    return true;
}

} // namespace tandrel
