#include "clsWorkRequest.h"

#include "modRecordText.h"

#include "common/clsLog.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"

#include <cmath>
#include <limits>
#include <QRegularExpression>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsWorkRequest");

// The items that describe the work, which an add and a save send alike, in
// their order; the next item follows after a comma alone.
ItemCall& describedBy(ItemCall& call, const clsWorkRequest& w) {
    return call.text("@departmentid =", w.DepartmentID)
        .text("@workgroupid =", w.workgroupid)
        .text("@status =", w.Status)
        .text("@minorlocid =", w.minorlocid)
        .text("@equipmentid =", w.EquipmentID)
        .text("@costcenterid =", w.CostCenterID)
        .text("@location =", w.Location)
        .text("@requestorname =", w.requestorname)
        .text("@email =", w.Email)
        .text("@requestorphone =", w.RequestorPhone)
        .text("@instructionno =", w.InstructionNo)
        .text("@pmduedate =", w.PMDueDate)
        .text("@description =", w.Description)
        .text("@buildingid =", w.BuildingID)
        .text("@floorid =", w.FloorID)
        .text("@systemid =", w.SystemId)
        .text("@subsystemid =", w.SubSystemId)
        .flag("@pm =", w.PM)
        .tight();
}

const QString& cell(int index) { return ResultCell(index, kSource); }

// Reads the token a change gave the row. Stored, but without the new token
// the next save would be refused as another user's change: a fetch that
// failed says so now.
bool readNewToken(clsWorkRequest& w) {
    short fetched;
    while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
        w.LastUpdateDate = cell(1);
        w.LastUpdateUser = OdbcConnectionInfo.LoginName;
    }
    return fetched != kFetchFailed;
}

// A flag column that must hold a number, as Hidden and CapitalProj must.
quint8 wholeByte(const QString& text) { return WholeNumber<quint8>(NumericColumn(text, kSource), kSource); }

double currencyValue(const QString& text) { return std::round(LeadingNumber(text) * 10000.0) / 10000.0; }

} // namespace

TextCollection clsWorkRequest::getNotes(bool showErrors) {
    // The notes window shows nothing else: a failure must not pass unseen.
    showErrors = true;
    TextCollection notes;
    const QString text =
        ItemCall("retworkrequestnotes").text("@workreqno =", WorkReqNo).text("@majorlocid =", gMajorLocID).str();
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors)) {
        notes.setStatus(TextCollection::Status::Failed);
        return notes;
    }
    notes.setFieldTypes(ResultFieldTypes().mid(1, 5));
    int count = 0;
    for (;;) {
        const short fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow);
        if (fetched != kFetchRow) {
            if (fetched == kFetchFailed)
                notes.setStatus(TextCollection::Status::Partial);
            break;
        }
        QStringList cells;
        for (int c = 1; c <= 5; ++c)
            cells << cell(c);
        // One key holds one note: a second row of the same key is left out
        // rather than losing the whole list.
        if (!notes.Contains(cells.first()))
            notes.Add(cells.join(QLatin1Char('\t')), cells.first());
        if (++count == gMaxRowCount) {
            notes.setReachedLimit(true);
            break;
        }
    }
    return notes;
}

bool clsWorkRequest::Load(bool showErrors) {
    const QString text = ItemCall("retWorkRequest")
                             .text("@workreqno =", WorkReqNo)
                             .text("@majorlocid =", gMajorLocID)
                             .number("@hidden =", Hidden)
                             .str();
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    bool found = false;
    short fetched = kFetchRow;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // A row that cannot be read leaves the fields as they were.
            clsWorkRequest row = *this;
            row.WorkReqNo = cell(1);
            row.MajorlocID = cell(2);
            row.reqdatetime = cell(3);
            row.DepartmentID = cell(4);
            row.workgroupid = cell(5);
            row.Status = cell(6);
            row.minorlocid = cell(7);
            row.EquipmentID = cell(8);
            row.CostCenterID = cell(9);
            row.Location = cell(10);
            row.requestorname = cell(11);
            row.RequestorPhone = cell(12);
            row.InstructionNo = cell(13);
            row.PMDueDate = cell(14);
            row.Description = cell(15);
            row.BuildingID = cell(16);
            row.FloorID = cell(17);
            row.RoomID = cell(18);
            row.LastUpdateDate = cell(19);
            row.LastUpdateUser = cell(20);
            row.Age = cell(21);
            row.PM = cell(22) == QLatin1String("1");
            row.SystemId = cell(23);
            row.SubSystemId = cell(24);
            row.Printed = WholeNumber<quint8>(LeadingNumber(cell(26)), kSource);
            row.AssignTo = cell(27);
            row.Priority = cell(29);
            row.WorkType = cell(30);
            row.Hidden = wholeByte(cell(31));
            row.CapitalProj = wholeByte(cell(32));
            row.CompleteDate = cell(34);
            row.Email = cell(35);
            row.VendorNo = cell(36);
            row.PONumber = cell(37);
            row.EstCompleteDate = cell(38);
            row.EstHours = double(float(LeadingNumber(cell(39))));
            row.EstLaborCost = currencyValue(cell(40));
            row.EstPartsCost = currencyValue(cell(41));
            row.OpenWorkActivityRecords = cell(42) == QLatin1String("1");
            *this = std::move(row);
            found = true;
        }
    } catch (const std::exception&) {
        return found;
    }
    // A fetch that failed read nothing reliable: the work order is not
    // loaded, so that nothing is saved over it.
    if (fetched == kFetchFailed)
        return false;
    bIsLoaded = true;
    return found;
}

bool clsWorkRequest::Save(bool bypassQrtSettings, bool showErrors) {
    if (!bIsLoaded)
        return false;
    ItemCall call("updWorkRequest");
    call.text("@workreqno =", WorkReqNo).text("@majorlocid =", gMajorLocID);
    const QString text = describedBy(call, *this)
                             .text("@lastupdatedate =", LastUpdateDate)
                             .text("@lastupdateuser =", LastUpdateUser)
                             .number("@printed =", Printed)
                             .text("@assignto =", AssignTo)
                             .text("@vendorno=", VendorNo)
                             .text("@priority =", Priority)
                             .text("@worktype =", WorkType)
                             .number("@hidden =", Hidden)
                             .text("@ponumber=", PONumber)
                             .text("@estcompletedate=", EstCompleteDate)
                             .number("@esthours=", EstHours)
                             .number("@estlaborcost=", EstLaborCost)
                             .number("@estpartscost=", EstPartsCost)
                             .number("@capitalproj =", CapitalProj)
                             .flag("@bypassqrtsettings=", bypassQrtSettings)
                             .text("@reqdatetime =", reqdatetime)
                             .text("@completedate =", CompleteDate)
                             .str();
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    return readNewToken(*this);
}

bool clsWorkRequest::Assign(bool showErrors) {
    if (!bIsLoaded)
        return false;
    const QString text = ItemCall("sp_assignworkrequest")
                             .text("@workreqno =", WorkReqNo)
                             .text("@majorlocid =", gMajorLocID)
                             .text("@workgroupid =", workgroupid)
                             .text("@assignto =", AssignTo)
                             .text("@lastupdatedate =", LastUpdateDate)
                             .str();
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    // The assignment is a change of the row: its new token keeps the record
    // savable.
    return readNewToken(*this);
}

bool clsWorkRequest::Add(bool systemGenerated, bool bypassQrtSettings, bool showErrors) {
    ItemCall call("addWorkRequest");
    call.text("@majorlocid =", gMajorLocID);
    const QString text = describedBy(call, *this)
                             .number("@printed=", Printed)
                             .text("@assignto=", AssignTo)
                             .text("@vendorno=", VendorNo)
                             .text("@priority=", Priority)
                             .text("@worktype=", WorkType)
                             .text("@ponumber=", PONumber)
                             .text("@estcompletedate=", EstCompleteDate)
                             .number("@esthours=", EstHours)
                             .number("@estlaborcost=", EstLaborCost)
                             .number("@estpartscost=", EstPartsCost)
                             .number("@hidden =", Hidden)
                             .number("@CapitalProj =", CapitalProj)
                             .flag("@systemgenerated=", systemGenerated)
                             .flag("@bypassqrtsettings=", bypassQrtSettings)
                             .text("@reqdatetime=", reqdatetime)
                             .str();
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    bool numbered = false;
    try {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
            const QString number = cell(1);
            const QString token = cell(3);
            WorkReqNo = number;
            MajorlocID = gMajorLocID;
            LastUpdateDate = token;
            LastUpdateUser = OdbcConnectionInfo.LoginName;
            numbered = true;
        }
    } catch (const std::exception&) {
        return false;
    }
    // Without its number the work order cannot be shown or changed: an add
    // whose answer did not come back is no success.
    if (!numbered)
        return false;
    bIsLoaded = true;
    return true;
}

bool clsWorkRequest::Delete(bool showErrors) {
    if (!bIsLoaded)
        return false;
    const QString text = ItemCall("delWorkRequest")
                             .text("@workreqno =", WorkReqNo)
                             .text("@majorlocid =", MajorlocID)
                             .text("@lastupdatedate =", LastUpdateDate)
                             .str();
    if (!runPrivileged(text, showErrors))
        return false;
    bIsLoaded = false;
    return true;
}

bool clsWorkRequest::AddByClassCode(const QString& classCodeId, bool systemGenerated, bool currentLocationOnly,
                                    bool showErrors) {
    const QString text = ItemCall("sp_addclasscoderequests")
                             .text("@classcodeid =", classCodeId)
                             .text("@majorlocid =", gMajorLocID)
                             .text("@departmentid =", DepartmentID)
                             .text("@workgroupid =", workgroupid)
                             .text("@status =", Status)
                             .text("@minorlocid =", minorlocid)
                             .text("@costcenterid =", CostCenterID)
                             .text("@location =", Location)
                             .text("@requestorname =", requestorname)
                             .text("@email =", Email)
                             .text("@requestorphone =", RequestorPhone)
                             .text("@instructionno =", InstructionNo)
                             .text("@pmduedate =", PMDueDate)
                             .text("@description =", Description)
                             .text("@buildingid =", BuildingID)
                             .text("@floorid =", FloorID)
                             .text("@systemid =", SystemId)
                             .text("@subsystemid =", SubSystemId)
                             .flag("@pm =", PM)
                             .tight()
                             .number("@printed=", Printed)
                             .text("@assignto=", AssignTo)
                             .text("@priority=", Priority)
                             .text("@worktype=", WorkType)
                             .number("@hidden =", Hidden)
                             .number("@CapitalProj =", CapitalProj)
                             .flag("@systemgenerated=", systemGenerated)
                             .flag("@usemajorlocid=", currentLocationOnly)
                             .str();
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    bIsLoaded = true;
    return true;
}

bool clsWorkRequest::ReOpenWorkOrder(const QString& workReqNo, bool showErrors) {
    const QString text =
        ItemCall("sp_reopenworkorder").text("@majorlocid = ", gMajorLocID).text("@workreqno = ", workReqNo).str();
    return runPrivileged(text, showErrors);
}

bool clsWorkRequest::runPrivileged(const QString& text, bool showErrors) {
    try {
        EnsureAdminConnection(adminConnection_);
        // Sent on a connection of its own, the call still belongs in the
        // SQL log with every other statement of the program.
        WriteLog(text);
        RunPrivilegedCommand(adminConnection_, text);
        return true;
    } catch (const TandrelError& e) {
        // Without the administrator's password nothing was sent; whether the
        // user hears of it is the caller's choice. Every other failure is
        // the database's or the connection's, and always shown.
        if (e.number() != kErrSecurityAdmin) {
            WriteLog(e.description());
            MsgBox(e.description());
        } else if (showErrors) {
            MsgBox(e.description());
        }
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace tandrel
