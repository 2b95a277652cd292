#include "clsEmployee.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "reference/CodeListRecord.h"

#include <cmath>
#include <optional>

namespace tandrel {

namespace {

// The Default Location column: empty is false, a number is true unless it
// is zero, and the words true and false stand for themselves. Anything else
// cannot be read.
std::optional<bool> defaultLocationOf(const QString& column) {
    const QString text = column.trimmed();
    if (text.isEmpty())
        return false;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool number = false;
    const double value = text.toDouble(&number);
    if (!number || std::isnan(value))
        return std::nullopt;
    return value != 0;
}

} // namespace

bool clsEmployee::Load(bool /*showErrors*/) {
    // A database error is always worth telling: the caller's choice does not
    // silence it.
    const QString text = QStringLiteral("exec retEmployee ") + QStringLiteral(" @Employeeid =") +
                         SqlLiteral(EmployeeID) + QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID);
    found_ = false;
    if (!OdbcExecute(OdbcConnectionInfo, text, true)) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        EmployeeID = ResultRow.value(1);
        LastName = ResultRow.value(2);
        FirstName = ResultRow.value(3);
        LoginName = ResultRow.value(4);
        WorkGroup = ResultRow.value(5);
        Active = ResultRow.value(6);
        LastUpdateDate = ResultRow.value(7);
        LastUpdateUser = ResultRow.value(8);
        rate = ResultRow.value(9);
        Password = ResultRow.value(10);
        PalmPilotSN = ResultRow.value(11);
        SyncLog = ResultRow.value(12);
        const std::optional<bool> defaultLocation = defaultLocationOf(ResultRow.value(13));
        if (!defaultLocation) {
            OdbcFreeStatement(OdbcConnectionInfo);
            return false;
        }
        DefaultLocation = *defaultLocation;
        found_ = true;
    }
    // A fetch that failed part-way has been reported; the statement ran.
    OdbcFreeStatement(OdbcConnectionInfo);
    loaded_ = true;
    return true;
}

bool clsEmployee::ChangeEmployeeNumber(const QString& newId, bool showErrors) {
    if (!loaded_)
        return false;
    // Each parameter text carries its own lead-in.
    const QString text = QStringLiteral("exec sp_Change_EmployeeNumber") + QStringLiteral("  @employeeid=") +
                         SqlLiteral(EmployeeID) + QStringLiteral(", @majorlocid=") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @newemployeeid=") + SqlLiteral(newId);
    return codelist::Run(text, showErrors, [this] {
        EmployeeID = ResultRow.value(1);
        LastUpdateDate = ResultRow.value(2);
    });
}

} // namespace tandrel
