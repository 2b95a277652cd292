/*
 * Reads and writes one field's settings row for the current site through two stored procedures on
 * the shared connection. A record becomes savable once Load has run or setRead has handed in a
 * token; Save sends that token and keeps the one that comes back. Both free the statement after a
 * failed run as well as a good one, so the next caller finds the connection ready.
 */
#include "clsQRTSetting.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

namespace {
// Any non-zero number is true, so "1" and "-1" both count; empty or non-numeric text converts to 0
// and gives false.
bool flag(const QString& text) { return text.trimmed().toDouble() != 0; }
} // namespace

bool clsQRTSetting::Load(bool) {
    const QString text = QStringLiteral("exec retQRTSetting  @majorlocid = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(",  @fieldname =") + SqlLiteral(FieldName);
    if (!OdbcExecute(OdbcConnectionInfo, text, true)) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    // When no row comes back the fields keep their values, and the load still succeeds.
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        MajorlocID = ResultRow.value(1);
        FieldName = ResultRow.value(2);
        Visible = flag(ResultRow.value(3));
        Required = flag(ResultRow.value(4));
        UserLabel = ResultRow.value(5);
        Editable = flag(ResultRow.value(6));
        GeneralLabel = ResultRow.value(7);
        LastUpdateDate = ResultRow.value(8);
        LastUpdateUser = ResultRow.value(9);
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    loaded_ = true;
    return true;
}

void clsQRTSetting::setRead(const QString& lastUpdateDate) {
    LastUpdateDate = lastUpdateDate;
    loaded_ = true;
}

bool clsQRTSetting::Save(bool) {
    if (!loaded_)
        return false;
    const QString text = QStringLiteral("exec updQRTSetting @majorlocid = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @FieldName =") + SqlLiteral(FieldName) + QStringLiteral(", @Visible =") +
                         (Visible ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(", @Required =") +
                         (Required ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(", @UserLabel =") +
                         SqlLiteral(UserLabel) + QStringLiteral(", @lastupdatedate =") + SqlLiteral(LastUpdateDate) +
                         QStringLiteral(", @lastupdateuser =") + SqlLiteral(OdbcConnectionInfo.LoginName);
    if (!OdbcExecute(OdbcConnectionInfo, text, true)) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        // Replaces the token just sent, so that a second Save of this object sends the current
        // one.
        LastUpdateDate = ResultRow.value(1);
        LastUpdateUser = OdbcConnectionInfo.LoginName;
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    return true;
}

} // namespace tandrel
