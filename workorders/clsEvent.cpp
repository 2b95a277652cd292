/*
 * Carries one work activity record between its fields and the database's event procedures. Each
 * operation builds its call text with ItemCall, runs it on the shared connection under a
 * StatementGuard and, where it expects an answer, fetches that into the shared ResultRow. Load or
 * Add has to succeed first, because Save, Check, Delete and SaveToHistory return false at once on
 * a record that is not loaded. LastUpdateDate ties the calls together: Load and Add take it from
 * the database, Save, Check and Delete send it back, and the answers to Save and Check replace it.
 */
#include "clsEvent.h"

#include "modRecordText.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <cmath>
#include <limits>
#include <QRegularExpression>

namespace tandrel {

namespace {


const QString kSource = QStringLiteral("clsEvent");

// Columns are counted from 1 here: the event id that retEvent returns first is cell(1).
const QString& cell(int index) { return ResultCell(index, kSource); }

double numericColumn(const QString& text) { return NumericColumn(text, kSource); }

// A truth-value column: a number (anything but 0 is true) or the words True
// and False; anything else, an empty column among them, is a type mismatch.
bool truthColumn(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return numericColumn(t) != 0.0;
}

// The items from the priority to the parts cost, which the save, the check
// and the add send alike and in this order.
ItemCall& describedBy(ItemCall& call, const clsEvent& e) {
    // Appends to the caller's call and returns that same object, so the caller can go on chaining
    // its own items. Whatever has to stand before the priority, such as the id and the location,
    // must already be in the call. A parameter added or renamed here changes updevent, chkevent
    // and addevent together.
    return call.text("@priorityid =", e.PriorityID)
        .text("@minorlocid =", e.minorlocid)
        .text("@costcenterid =", e.CostCenterID)
        .text("@equipmentid =", e.EquipmentID)
        .text("@worktypeid =", e.WorkTypeID)
        .text("@workreqno =", e.WorkReqNo)
        .text("@scheduledate =", e.ScheduleDate)
        .text("@physlocation =", e.PhysLocation)
        .text("@description =", e.Description)
        .text("@completedate =", e.CompleteDate)
        .number("@completetime =", LeadingNumber(e.CompleteTime))
        .text("@employeeid =", e.EmployeeID)
        .text("@vendorno =", e.VendorNo)
        .text("@failurecodeid =", e.FailureCodeID)
        .text("@workgroupid =", e.workgroupid)
        .text("@workclassid =", e.WorkClassID)
        .text("@utilitycodeid =", e.UtilityCodeID)
        .number("@partscost =", e.PartsCost);
}

// Sets ShowError back to "N" however the check ends.
struct ShowErrorReset {
    // Holds a reference, not a copy, so the record must outlive this object. The destructor does
    // the work, which covers early returns and exceptions alike.
    explicit ShowErrorReset(QString& field) : field_(field) {}
    ~ShowErrorReset() { field_ = QStringLiteral("N"); }
    QString& field_;
};

} // namespace

bool clsEvent::SaveToHistory(bool showErrors) {
    showErrors = true;
    if (!bIsLoaded)
        return false;
    // Only the location and the id are sent, so edits not yet saved do not reach the history.
    const QString text = ItemCall("sp_eventtohistory")
                             .text("@majorlocid = ", gMajorLocID)
                             .id("@eventid = ", EventID)
                             .bare("@capitalprojectslink = NULL")
                             .str();
    StatementGuard guard;
    return OdbcExecute(OdbcConnectionInfo, text, showErrors);
}

bool clsEvent::Load(bool showErrors) {
    showErrors = true;
    const QString text = ItemCall("retEvent").id("@eventid =", EventID).str();
    // Stands before the execute so that the statement is freed on the failing return too, and
    // lives to the end of the function because the fetch loop still needs the statement.
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    short fetched = kFetchRow;
    try {
        // Should several rows come back, each replaces the one before and the last one stays.
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // A row that cannot be read leaves the fields as they were.
            clsEvent row = *this;
            // Columns are read by position, 1 to 34, so this list must follow the column order of
            // retEvent: a column inserted there shifts every field after it.
            row.EventID = WholeNumber<qint32>(LeadingNumber(cell(1)), kSource);
            row.MajorlocID = cell(2);
            row.RequestDate = cell(3);
            row.PriorityID = cell(4);
            row.minorlocid = cell(5);
            row.CostCenterID = cell(6);
            row.EquipmentID = cell(7);
            row.WorkTypeID = cell(8);
            row.WorkReqNo = cell(9);
            row.ScheduleDate = cell(10);
            row.PhysLocation = cell(11);
            row.Description = cell(12);
            row.CompleteDate = cell(13);
            // Goes through a whole number so that the field holds plain digits, whatever form the
            // column's text had.
            row.CompleteTime = QString::number(WholeNumber<qint64>(LeadingNumber(cell(14)), kSource));
            row.EmployeeID = cell(15);
            row.FailureCodeID = cell(16);
            row.workgroupid = cell(17);
            row.WorkClassID = cell(18);
            row.UtilityCodeID = cell(19);
            // Narrowed to single precision and widened again, so the double holds the nearest
            // float: 0.1 becomes about 0.100000001.
            row.PartsCost = double(float(LeadingNumber(cell(20))));
            row.Action = cell(21);
            row.Status = cell(22);
            row.CasioString = cell(23);
            row.CasioStringShort = cell(24);
            row.BuildingID = cell(25);
            row.FloorID = cell(26);
            row.RoomID = cell(27);
            row.Comments = cell(28);
            row.LastUpdateDate = cell(29);
            row.LastUpdateUser = cell(30);
            // Kept as a number from 0 to 255; the writes send it as a flag, where anything but 0
            // counts as complete.
            row.Complete = WholeNumber<quint8>(numericColumn(cell(31)), kSource);
            row.TimeOnSite = cell(32);
            row.Chargeable = truthColumn(cell(33));
            row.VendorNo = cell(34);
            *this = std::move(row);
        }
    } catch (const std::exception&) {
        // The loaded flag is not touched: a record that was loaded before still counts as loaded
        // after a failed reload.
        return false;
    }
    // A fetch that failed read nothing reliable: nothing is written over the
    // record on the strength of it.
    if (fetched == kFetchFailed)
        return false;
    bIsLoaded = true;
    return true;
}

bool clsEvent::Save(bool showErrors) {
    showErrors = true;
    if (!bIsLoaded)
        return false;
    ItemCall call("updevent");
    // The location sent is the current one, not the MajorlocID field that Load filled.
    call.id("@eventid =", EventID).text("@majorlocid =", gMajorLocID);
    const QString text = describedBy(call, *this)
                             .text("@action =", Action)
                             .text("@buildingid =", BuildingID)
                             .text("@floorid =", FloorID)
                             .text("@roomid  =", RoomID)
                             .text("@comments =", Comments)
                             .text("@lastupdatedate =", LastUpdateDate)
                             .flag("@complete =", Complete != 0)
                             .text("@timeonsite =", TimeOnSite)
                             .flag("@chargeable =", Chargeable)
                             .str();
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    try {
        short fetched;
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // The answer brings only the token and perhaps the status; the user is taken from the
            // login of this connection, since it was this connection that wrote.
            LastUpdateDate = cell(1);
            LastUpdateUser = OdbcConnectionInfo.LoginName;
            // The database puts a changed record back to "I".
            if (ResultRow.size() > 2)
                Status = cell(2);
        }
        // Stored, but without its new token the next write would be refused
        // as another user's change: a fetch that failed says so now.
        return fetched != kFetchFailed;
    } catch (const std::exception&) {
        // The update has already run at this point, so false means that its answer could not be
        // read, not that nothing was stored.
        return false;
    }
}

bool clsEvent::Check(bool showErrors) {
    showErrors = true;
    // Declared before the loaded test, so a refused check also ends with ShowError at "N".
    const ShowErrorReset reset(ShowError);
    if (!bIsLoaded)
        return false;
    ItemCall call("chkevent");
    call.id("@eventid =", EventID).text("@majorlocid =", gMajorLocID);
    // ShowError goes into the text here with the value the caller set; the reset comes only when
    // the function returns. "Y" is therefore sent as "Y" and reads "N" afterwards.
    const QString text = describedBy(call, *this)
                             .flag("@complete = ", Complete != 0)
                             .text("@action =", Action)
                             .text("@buildingid =", BuildingID)
                             .text("@floorid =", FloorID)
                             .text("@roomid =", RoomID)
                             .text("@timeonsite =", TimeOnSite)
                             .text("@showerror =", ShowError)
                             .flag("@chargeable =", Chargeable)
                             // The check writes the record: it carries the
                             // token read, as a save does.
                             .text("@lastupdatedate =", LastUpdateDate)
                             .str();
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    try {
        short fetched;
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            // All three cells are read before any field is set, so an answer with an unreadable
            // column does not leave a new token beside an old status or old comments.
            const QString token = cell(1);
            const QString status = cell(2);
            const QString comments = cell(3);
            LastUpdateDate = token;
            Status = status;
            Comments = comments;
            LastUpdateUser = OdbcConnectionInfo.LoginName;
        }
        return fetched != kFetchFailed;
    } catch (const std::exception&) {
        return false;
    }
}

bool clsEvent::Add(bool showErrors) {
    showErrors = true;
    // Needs no loaded record and sends neither an id nor a token, as the database gives both. The
    // fields are sent as they stand, so adding a loaded record again asks for a second one with
    // the same content.
    ItemCall call("addevent");
    call.text("@majorlocid =", gMajorLocID);
    const QString text = describedBy(call, *this)
                             .text("@action =", Action)
                             .text("@status =", Status)
                             .text("@casiostring =", CasioString)
                             .text("@buildingid =", BuildingID)
                             .text("@floorid =", FloorID)
                             .text("@roomid =", RoomID)
                             .text("@comments =", Comments)
                             .flag("@complete =", Complete != 0)
                             .text("@timeonsite = ", TimeOnSite)
                             .flag("@chargeable =", Chargeable)
                             .str();
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        // Not inside a try block, unlike the reads in Save and Check: an exception from a
        // conversion leaves the function before bIsLoaded is set.
        EventID = WholeNumber<qint32>(LeadingNumber(cell(1)), kSource);
        RequestDate = cell(2);
        CasioStringShort = cell(3);
        LastUpdateDate = cell(4);
        LastUpdateUser = OdbcConnectionInfo.LoginName;
    }
    bIsLoaded = true;
    return true;
}

bool clsEvent::Delete(bool showErrors) {
    showErrors = true;
    if (!bIsLoaded)
        return false;
    const QString text =
        ItemCall("delEvent").id("@eventid =", EventID).text("@lastupdatedate =", LastUpdateDate).str();
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    // Cleared only once the statement has succeeded, so a refused delete leaves the record loaded
    // and it can be tried again. The fields keep their values, the id included.
    bIsLoaded = false;
    return true;
}

} // namespace tandrel
