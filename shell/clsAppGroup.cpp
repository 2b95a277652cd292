/*
 * Turns one group record into the text of stored procedure calls and takes the results back into
 * its fields. Load works on the shared ODBC connection and its global row buffer, so it frees the
 * statement on every way out. Add and Delete send one common parameter text over the kept
 * privileged connection and report a failure by throwing, not by returning false.
 */
#include "clsAppGroup.h"

#include "UserRow.h"

#include "common/FacadeFrame.h"
#include "common/TandrelError.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

bool clsAppGroup::Load(bool showErrors) {
    if (!OdbcExecute(OdbcConnectionInfo, QStringLiteral("exec retappgroup @AppGroupID = ") + QString::number(AppGroupID),
                     showErrors)) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    try {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
            // The id is converted before a field is assigned, so a row whose id is not a whole
            // number throws without changing the record.
            const int id = userrow::wholeNumber(ResultRow.value(1));
            AppGroupID = id;
            GroupName = ResultRow.value(2);
            LastUpdateDate = ResultRow.value(3);
            LastUpdateUser = ResultRow.value(4);
        }
    } catch (const TandrelError&) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    return true;
}

QList<QStringList> clsAppGroup::GetGroupList(bool showErrors, bool limitRows) const {
    QList<QStringList> rows;
    facade::runArray(userrow::LookupCall("appgrouplist", nullptr, limitRows), showErrors, &rows);
    return rows;
}

// A GroupProfile of -1 goes out as NULL, while 0 or 5 is written as the number itself. The
// caller's login comes from the connection, not from the record.
QString clsAppGroup::AppGroupParams() const {
    return QStringLiteral("@appgroupid= ") + QString::number(AppGroupID) + QStringLiteral(", @groupname=") +
           SqlLiteral(GroupName) + QStringLiteral(", @groupprofile=") +
           (GroupProfile == -1 ? QStringLiteral("NULL") : QString::number(GroupProfile)) +
           QStringLiteral(", @lastupdatedate=") + SqlLiteral(LastUpdateDate) + QStringLiteral(", @lastupdateuser=") +
           SqlLiteral(LastUpdateUser) + QStringLiteral(", @callerloginname=") + SqlLiteral(OdbcConnectionInfo.LoginName);
}

bool clsAppGroup::Add() {
    try {
        EnsureAdminConnection(kept_);
        Recordset rows = RunPrivilegedCommand(kept_, QStringLiteral("addappgroup ") + AppGroupParams());
        // Without a returned row the record keeps its id and date. Recordset fields count from 0,
        // whereas the ODBC row buffer is read from 1.
        if (rows.isOpen() && !rows.isEOF() && !rows.isBOF()) {
            AppGroupID = int(AdoFieldValue(rows.Field(0)).toLongLong());
            LastUpdateDate = AdoFieldValue(rows.Field(1)).toString();
            LastUpdateUser = OdbcConnectionInfo.LoginName;
        }
    } catch (const TandrelError& e) {
        throw TandrelError(e.number(), QStringLiteral("clsAppGroup.Add"), e.description());
    }
    return true;
}

bool clsAppGroup::Delete() {
    try {
        EnsureAdminConnection(kept_);
        RunPrivilegedCommand(kept_, QStringLiteral("delappgroup ") + AppGroupParams());
    } catch (const TandrelError& e) {
        throw TandrelError(e.number(), QStringLiteral("clsAppGroup.Delete"), e.description());
    }
    return true;
}

} // namespace tandrel
