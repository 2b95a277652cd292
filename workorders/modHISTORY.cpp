#include "modHISTORY.h"

#include "modRecordText.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"

#include <exception>
#include <utility>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("modHISTORY");

const QString& cell(int index) { return ResultCell(index, kSource); }

// The record of the current result row; a column that cannot be read is an
// error of this module.
WorkHistoryRecord recordOfRow() {
    WorkHistoryRecord r;
    r.WorkHistoryID = WholeNumber<qint32>(NumericColumn(cell(1), kSource), kSource);
    r.DepartmentID = cell(2);
    r.RequestDate = cell(3);
    r.PriorityID = cell(4);
    r.MajorlocID = cell(5);
    r.MinorlocID = cell(6);
    r.CostCenterID = cell(7);
    r.EquipmentID = cell(8);
    r.WorkTypeID = cell(9);
    r.WorkReqNo = cell(10);
    r.RequestorName = cell(11);
    r.RequestorPhone = cell(12);
    r.InstructionNo = cell(13);
    r.ScheduleDate = cell(14);
    r.Location = cell(15);
    r.CompleteDate = cell(16);
    r.CompleteTime = WholeNumber<qint32>(LeadingNumber(cell(17)), kSource);
    r.EmployeeID = cell(18);
    r.EmployeeName = cell(19);
    r.FailureCodeID = cell(20);
    r.WorkGroupID = cell(21);
    r.WorkClassID = cell(22);
    r.UtilityCodeID = cell(23);
    r.VendorNo = cell(24);
    r.Problem = cell(25);
    r.Solution = cell(26);
    r.PartsCost = cell(27);
    r.TimeOnSite = cell(28);
    // Work entered without a work activity record has none.
    r.EventID = WholeNumber<qint32>(LeadingNumber(cell(29)), kSource);
    r.Complete = LeadingNumber(cell(30)) != 0.0;
    r.Chargeable = LeadingNumber(cell(31)) != 0.0;
    r.LastUpdateDate = cell(32);
    r.LastUpdateUser = cell(33);
    return r;
}

} // namespace

QString WorkHistorySearchText(const WorkHistoryCriteria& c) {
    return ItemCall("retWorkHistory")
        .text("@startdate =", c.StartDate)
        .text("@enddate =", c.EndDate)
        .text("@employeeid =", c.EmployeeNo)
        .text("@costcenterid =", c.CostCenterID)
        .text("@majorlocid=", gMajorLocID)
        .text("@WorkReqNo=", c.WorkReqNo)
        .text("@equipmentid=", c.EquipmentID)
        .text("@WorkHistoryID=", c.WorkHistoryID)
        .str();
}

QString WorkHistoryUpdateText(const WorkHistoryRecord& r) {
    return ItemCall("updWorkHistory")
        .id("@workhistoryid = ", r.WorkHistoryID)
        .text("@requestdate = ", r.RequestDate)
        .text("@priorityid = ", r.PriorityID)
        .text("@majorlocid = ", r.MajorlocID)
        .text("@minorlocid = ", r.MinorlocID)
        .text("@costcenterid = ", r.CostCenterID)
        .text("@equipmentid = ", r.EquipmentID)
        .text("@worktypeid = ", r.WorkTypeID)
        .text("@workreqno = ", r.WorkReqNo)
        .text("@requestorname = ", r.RequestorName)
        .text("@requestorphone = ", r.RequestorPhone)
        .text("@scheduledate = ", r.ScheduleDate)
        .text("@location = ", r.Location)
        .text("@completedate = ", r.CompleteDate)
        .id("@completetime = ", r.CompleteTime)
        .text("@employeeid = ", r.EmployeeID)
        .text("@failurecodeid = ", r.FailureCodeID)
        .text("@workgroupid = ", r.WorkGroupID)
        .text("@workclassid = ", r.WorkClassID)
        .text("@utilitycodeid = ", r.UtilityCodeID)
        .text("@vendorno = ", r.VendorNo)
        .text("@problem = ", r.Problem)
        .text("@solution= ", r.Solution)
        .text("@timeonsite =", r.TimeOnSite)
        .flag("@chargeable =", r.Chargeable)
        .flag("@complete =", r.Complete)
        // The token read lets the database refuse a record changed meanwhile.
        .text("@lastupdatedate = ", r.LastUpdateDate)
        .text("@lastupdateuser = ", OdbcConnectionInfo.LoginName)
        .str();
}

int GetWorkHistory(QList<WorkHistoryRecord>& records, const QString& startDate, const QString& endDate,
                   const QString& employeeNo, const QString& workReqNo, const QString& equipmentId,
                   const QString& costCenterId, bool showErrors, const QString& workHistoryId) {
    records.clear();
    const WorkHistoryCriteria criteria{startDate,   endDate,      employeeNo,   workReqNo,
                                       equipmentId, costCenterId, workHistoryId};
    int count = 0;
    bool limitReached = false;
    {
        StatementGuard guard;
        if (!OdbcExecute(OdbcConnectionInfo, WorkHistorySearchText(criteria), showErrors))
            return 0;
        try {
            while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
                records.append(recordOfRow());
                ++count;
                if (gMaxRowCount > 0 && count == gMaxRowCount) {
                    limitReached = true;
                    break;
                }
            }
        } catch (const std::exception& e) {
            // A row that cannot be read ends the reading; the records before
            // it are kept. The box waits until the statement is freed.
            OdbcFreeStatement(OdbcConnectionInfo);
            ShowErrorBox(e);
            return count;
        }
    }
    // Told once the statement is freed: nothing stays open while the box is
    // on screen.
    if (limitReached)
        MsgBox(QStringLiteral("Maximum record count of ") + QString::number(gMaxRowCount) +
                   QStringLiteral(" exceeded.  Please refine your search criteria to see additional records"),
               MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
    return count;
}

bool UpdateWorkHistory(WorkHistoryRecord& record) {
    try {
        const QString text = WorkHistoryUpdateText(record);
        QString token;
        {
            StatementGuard guard;
            if (!OdbcExecute(OdbcConnectionInfo, text, true))
                return false;
            short fetched;
            while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow)
                token = cell(1);
            // Stored, but without the new token the next save of the record
            // would be refused as someone else's change: say so now.
            if (fetched == kFetchFailed)
                return false;
        }
        record.LastUpdateDate = token;
        record.LastUpdateUser = OdbcConnectionInfo.LoginName;
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

} // namespace tandrel
