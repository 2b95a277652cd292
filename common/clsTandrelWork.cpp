// The facade's work operations: each one stored-procedure call.

#include "clsTandrel.h"
#include "FacadeFrame.h"
#include "Globals.h"
#include "modOdbc.h"
#include "modSql.h"

#include <QRegularExpression>

namespace tandrel {

namespace {

using namespace facade;

// Runs a statement that returns nothing the caller reads.
bool run(const QString& text, bool showErrors) {
    const bool ran = OdbcExecute(OdbcConnectionInfo, text, showErrors);
    OdbcFreeStatement(OdbcConnectionInfo);
    return ran;
}

} // namespace

bool clsTandrel::RecallEventData(const QString& eventId) const {
    // An empty id would ask the database to recall nothing in particular;
    // it is never sent.
    if (eventId.trimmed().isEmpty())
        return false;
    return run(QStringLiteral("exec updEventRecall ") + SqlLiteral(eventId), true);
}

bool clsTandrel::RecallAllEventData() const { return run(QStringLiteral("exec updEventRecall NULL"), true); }

bool clsTandrel::PartsUse(const QString& partNo, const QString& workReqNo, const QString& dateUsed, short quantity,
                          const QString& employeeId, int eventId) const {
    return run(QStringLiteral("exec addpartsused @partno =") + SqlLiteral(partNo) + QStringLiteral(", @dateused =") +
                   SqlLiteral(dateUsed) + QStringLiteral(", @workreqno =") + SqlLiteral(workReqNo) +
                   QStringLiteral(", @eventid =") + idOrNull(eventId) + QStringLiteral(", @majorlocid =") +
                   SqlLiteral(gMajorLocID) + QStringLiteral(", @qty =") + QString::number(quantity) +
                   QStringLiteral(", @employeeid =") + SqlLiteral(employeeId),
               true);
}

bool clsTandrel::PartsUseDelete(const QString& partsUsedId) const {
    // The id travels without quotes, so it must be a number.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString id = partsUsedId.trimmed();
    if (!digits.match(id).hasMatch())
        return false;
    return run(QStringLiteral("exec delpartsused @partsusedid =") + id, true);
}

bool clsTandrel::UpdateSched(bool /*showErrors*/) const {
    return run(QStringLiteral("exec sp_buildallpmsched @majorlocid = ") + SqlLiteral(gMajorLocID), true);
}

bool clsTandrel::IsWorkReqNoValid(const QString& workReqNo, const QString& status) const {
    const QString text = QStringLiteral("exec sp_IsWorkReqNoValid @workreqno = ") + SqlLiteral(workReqNo) +
                         QStringLiteral(", @status = ") + SqlLiteral(status) + QStringLiteral(", @majorlocid = ") +
                         SqlLiteral(gMajorLocID);
    bool found = false;
    if (OdbcExecute(OdbcConnectionInfo, text, true))
        found = OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow;
    OdbcFreeStatement(OdbcConnectionInfo);
    return found;
}

bool clsTandrel::CheckForNewWorkOrders(const QString& statusSet, bool showErrors) {
    const QString text = QStringLiteral("sp_WorkOrders_Count   @majorlocid=") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @status=") + SqlLiteral(statusSet);
    qint32 count = 0;
    const bool ran = OdbcExecute(OdbcConnectionInfo, text, showErrors);
    if (ran) {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
            count = ResultRow.value(1).toInt();
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    // A count of 0 is a count like any other: a rise from it is news. Only a
    // first check, or one after a failed check, has nothing to compare with.
    const bool risen = ran && haveWorkOrderCount_ && count > workOrderCount_;
    workOrderCount_ = ran ? count : 0;
    haveWorkOrderCount_ = ran;
    return risen;
}

bool clsTandrel::TakeOwnership(int eventId, bool showErrors) const {
    return run(QStringLiteral("exec sp_takeownership @eventid =") + QString::number(eventId), showErrors);
}

bool clsTandrel::CloseEvents(const QString& lastUpdateUser) const {
    const QString link = GetSetting(QStringLiteral("TR"), QStringLiteral("Capital Projects Link"), QStringLiteral("0"));
    return run(QStringLiteral("exec sp_closeeventall @majorlocid = ") + SqlLiteral(gMajorLocID) +
                   QStringLiteral(", @lastupdateuser = ") + SqlLiteral(lastUpdateUser) +
                   QStringLiteral(", @capitalprojectslink = ") + SqlLiteral(link),
               true);
}

bool clsTandrel::GenerateAllPMWorkOrders(const QString& entryDate, bool nextMonth) const {
    return run(QStringLiteral("sp_GenerateAllPMWorkOrders   @majorlocid=") + SqlLiteral(gMajorLocID) +
                   QStringLiteral(",  @entrydate=") + SqlLiteral(entryDate) + QStringLiteral(",  @nextmonth=") +
                   flag(nextMonth),
               true);
}

} // namespace tandrel
