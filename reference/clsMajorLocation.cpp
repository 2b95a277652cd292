#include "clsMajorLocation.h"

#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

bool clsMajorLocation::Load(bool showErrors) {
    bIsLoaded = false;
    const QString text = QStringLiteral("exec retMajorLoc @majorlocid =") + SqlLiteral(MajorlocID) +
                         QStringLiteral(", @description =") + SqlLiteral(Description) + QStringLiteral(", @active =") +
                         SqlLiteral(Active);
    if (OdbcExecute(OdbcConnectionInfo, text, showErrors)) {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
            MajorlocID = ResultRow.value(1);
            Description = ResultRow.value(2);
            Active = ResultRow.value(3);
            LastUpdateDate = ResultRow.value(4);
            LastUpdateUser = ResultRow.value(5);
            TimeZone = short(ResultRow.value(6).toInt());
            ShareParts = ResultRow.value(7).toDouble() != 0;
            AllowPartOrders = ResultRow.value(8).toDouble() != 0;
            bIsLoaded = true;
        }
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    return true;
}

} // namespace tandrel
