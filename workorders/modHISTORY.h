#pragma once

// The program's one way to the work-history records: the search that the
// history browser and the history parts window read them with, and the
// update that writes a corrected record back.

#include "clsWorkHistory.h"

#include <QList>
#include <QString>

namespace tandrel {

// The search criteria of GetWorkHistory, as texts. An empty criterion is not
// used (it is sent as Null); callers add their own wildcards.
struct WorkHistoryCriteria {
    QString StartDate; // "mm/dd/yyyy"
    QString EndDate;   // "mm/dd/yyyy"
    QString EmployeeNo;
    QString WorkReqNo;
    QString EquipmentID;
    QString CostCenterID;
    QString WorkHistoryID; // empty for a search, a record's id for a look-up
};

// The call texts of the two procedures, as they are sent and logged.
QString WorkHistorySearchText(const WorkHistoryCriteria& criteria);
QString WorkHistoryUpdateText(const WorkHistoryRecord& record);

// Searches the work history of the current major location and replaces the
// list's content with the records found, at most gMaxRowCount of them (the
// user is told when the limit is reached; 0 or less reads every row). With
// showErrors a database error is shown. Returns the number of records read:
// 0 when none came back or the statement failed.
int GetWorkHistory(QList<WorkHistoryRecord>& records, const QString& startDate, const QString& endDate,
                   const QString& employeeNo, const QString& workReqNo, const QString& equipmentId,
                   const QString& costCenterId, bool showErrors, const QString& workHistoryId = {});

// Writes the record back with the token it was read with, errors shown. On
// success the record takes its new token (so that it can be saved again) and
// the login as its writer; on failure it is left as it was. A change made
// meanwhile by someone else is refused by the database.
bool UpdateWorkHistory(WorkHistoryRecord& record);

} // namespace tandrel
