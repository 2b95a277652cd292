/*
 * Runs the print server's stored procedures and copies the rows they return into record objects.
 * Most operations build a statement text, with values passed through SqlText and the location
 * taken from the settings, open it as a recordset, and copy columns by name through tables that
 * pair a member pointer with a column name. The department goes another way, with typed parameters
 * and columns read by position. The key field of a record is the search value of its Load, so the
 * caller sets it first.
 */
#include "SpoolRecords.h"

#include "clsSetting.h"
#include "modSpoolData.h"

#include "common/clsDatabase.h"
#include "common/TandrelError.h"

#include <iterator>
#include <QDate>
#include <QLocale>
#include <variant>

namespace tandrel::spool {

namespace {

// Asked of the settings for each statement and not kept, so a statement goes out with the location
// set at that moment.
QString location() { return SpoolSettings().DefaultLocation(); }

// The open test comes first, so a recordset that is not open is never asked for its position. A
// row is there only when the cursor is neither past the end nor before the beginning.
bool hasCurrentRow(const Recordset& rs) { return rs.isOpen() && !rs.isEOF() && !rs.isBOF(); }

// The same error from another source, as the records pass theirs on.
[[noreturn]] void rethrowAs(const char* source) {
    // The bare throw raises the exception now being handled, so this may only be called from
    // inside a catch block; with none in flight the program would terminate. A TandrelError keeps
    // its number and description, another standard exception gets number 0 and its text, and
    // anything else passes through unchanged.
    try {
        throw;
    } catch (const TandrelError& e) {
        throw TandrelError(e.number(), QString::fromLatin1(source), e.description());
    } catch (const std::exception& e) {
        throw TandrelError(0, QString::fromLatin1(source), ErrorText(e));
    }
}

// Holds a pointer to a member and not to a field of one object, so a single constant table serves
// every record of its type.
template <class Record> struct NamedColumn {
    QString Record::*field;
    const char* column;
};

// The named columns of the current row into the fields, in the table's
// order; a missing column throws, and the fields before it keep what they
// got.
template <class Record, size_t N>
void fillByName(Record& record, const Recordset& rs, const NamedColumn<Record> (&columns)[N]) {
    for (const NamedColumn<Record>& c : columns)
        record.*c.field = FieldText(rs.Field(QString::fromLatin1(c.column)));
}

// The order matters when a column is missing: the fields listed above it are already filled, those
// below keep their old values. Names follow the result set and not always the field, as with
// minorloc_desc, which is read from minorlocdesc.
const NamedColumn<clsWorkOrderReport> kWorkOrderColumns[] = {
    {&clsWorkOrderReport::ReqDateTime, "reqdatetime"},
    {&clsWorkOrderReport::RequestorName, "requestorname"},
    {&clsWorkOrderReport::ReqPhone, "reqphone"},
    {&clsWorkOrderReport::WorkReqNo, "workreqno"},
    {&clsWorkOrderReport::EquipmentID, "equipmentid"},
    {&clsWorkOrderReport::equipmentdesc, "equipmentdesc"},
    {&clsWorkOrderReport::equipmentmodel, "equipmentmodel"},
    {&clsWorkOrderReport::equipmentmfg, "equipmentmfg"},
    {&clsWorkOrderReport::equipmentserialno, "equipmentserialno"},
    {&clsWorkOrderReport::Location, "location"},
    {&clsWorkOrderReport::CostCenterID, "costcenterid"},
    {&clsWorkOrderReport::costcenterdesc, "costcenterdesc"},
    {&clsWorkOrderReport::majorlocid, "majorlocid"},
    {&clsWorkOrderReport::majorlocdesc, "majorlocdesc"},
    {&clsWorkOrderReport::minorlocid, "minorlocid"},
    {&clsWorkOrderReport::minorloc_desc, "minorlocdesc"},
    {&clsWorkOrderReport::Problem, "problem"},
    {&clsWorkOrderReport::assignto, "assignto"},
    {&clsWorkOrderReport::hist_costcenterid, "hist_costcenterid"},
    {&clsWorkOrderReport::hist_equipmentid, "hist_equipmentid"},
    {&clsWorkOrderReport::hist_employeeid, "hist_employeeid"},
    {&clsWorkOrderReport::hist_workclassid, "hist_workclassid"},
    {&clsWorkOrderReport::hist_utilitycodeid, "hist_utilitycodeid"},
    {&clsWorkOrderReport::hist_completedate, "hist_completedate"},
    {&clsWorkOrderReport::hist_priorityid, "hist_priorityid"},
    {&clsWorkOrderReport::hist_minorlocid, "hist_minorlocid"},
    {&clsWorkOrderReport::hist_worktypeid, "hist_worktypeid"},
    {&clsWorkOrderReport::hist_workgroupid, "hist_workgroupid"},
    {&clsWorkOrderReport::hist_actioncode, "hist_actioncode"},
    {&clsWorkOrderReport::hist_timeonsite, "hist_timeonsite"},
    {&clsWorkOrderReport::hist_completetime, "hist_completetime"},
    {&clsWorkOrderReport::hist_solution, "hist_solution"},
};
// Stops the build when a row is dropped or added without changing the number. It cannot notice a
// misspelt column, which shows only when a row is read.
static_assert(std::size(kWorkOrderColumns) == 32);

// PrintDate, between EquipmentID and Location, and Instructions, last, are
// not in the table.
const NamedColumn<clsPMWorkOrderReport> kPMHeadColumns[] = {
    {&clsPMWorkOrderReport::majorlocid, "MajorLocID"},
    {&clsPMWorkOrderReport::WorkReqNo, "WorkReqNo"},
    {&clsPMWorkOrderReport::EquipmentID, "EquipmentID"},
};
// Filled after PrintDate has been set. If one of these columns is missing, the head fields and
// PrintDate have already changed when the error leaves Load.
const NamedColumn<clsPMWorkOrderReport> kPMBodyColumns[] = {
    {&clsPMWorkOrderReport::Location, "Location"},
    {&clsPMWorkOrderReport::equipmentdesc, "equipmentdesc"},
    {&clsPMWorkOrderReport::ManufacturerNo, "ManufacturerNo"},
    {&clsPMWorkOrderReport::Model, "Model"},
    {&clsPMWorkOrderReport::SerialNo, "SerialNo"},
    {&clsPMWorkOrderReport::CostCenter, "CostCenter"},
    {&clsPMWorkOrderReport::ClassCodeID, "ClassCodeID"},
    {&clsPMWorkOrderReport::InstructionNo, "InstructionNo"},
    {&clsPMWorkOrderReport::Frequency, "Frequency"},
    {&clsPMWorkOrderReport::NextPMDate, "NextPMDate"},
    {&clsPMWorkOrderReport::PhysLocation, "PhysLocation"},
    {&clsPMWorkOrderReport::Comments, "Comments"},
    {&clsPMWorkOrderReport::assignto, "AssignTo"},
};

// The columns of retWorkRequest that Load reads, by name, in the order of
// the fields they fill.
struct LoadColumn {
    // The type of the member pointer selects the conversion in Load. A field of a further type
    // needs its own alternative here and a matching lambda there, or the visit does not compile.
    std::variant<QString clsWorkRequest::*, quint8 clsWorkRequest::*, bool clsWorkRequest::*> field;
    const char* column;
};
// Three fields take a column of another name: ReqDateTime and PMDueDate read the columns ending in
// String, and RequestorPhone reads ReqPhone.
const LoadColumn kLoadColumns[] = {
    {&clsWorkRequest::WorkReqNo, "WorkReqNo"},
    {&clsWorkRequest::majorlocid, "majorlocid"},
    {&clsWorkRequest::DepartmentID, "DepartmentID"},
    {&clsWorkRequest::ReqDateTime, "ReqDateTimeString"},
    {&clsWorkRequest::workgroupid, "workgroupid"},
    {&clsWorkRequest::status, "status"},
    {&clsWorkRequest::minorlocid, "minorlocid"},
    {&clsWorkRequest::EquipmentID, "EquipmentID"},
    {&clsWorkRequest::CostCenterID, "CostCenterID"},
    {&clsWorkRequest::Location, "Location"},
    {&clsWorkRequest::RequestorName, "RequestorName"},
    {&clsWorkRequest::RequestorPhone, "ReqPhone"},
    {&clsWorkRequest::InstructionNo, "InstructionNo"},
    {&clsWorkRequest::PMDueDate, "PMDueDateString"},
    {&clsWorkRequest::Description, "Description"},
    {&clsWorkRequest::BuildingId, "BuildingId"},
    {&clsWorkRequest::FloorId, "FloorId"},
    {&clsWorkRequest::RoomId, "RoomId"},
    {&clsWorkRequest::SubSystemId, "SubSystemId"},
    {&clsWorkRequest::Age, "Age"},
    {&clsWorkRequest::PM, "PM"},
    {&clsWorkRequest::LastUpdateDate, "LastUpdateDate"},
    {&clsWorkRequest::LastUpdateUser, "LastUpdateUser"},
    {&clsWorkRequest::Printed, "Printed"},
    {&clsWorkRequest::assignto, "assignto"},
    {&clsWorkRequest::priority, "priority"},
    {&clsWorkRequest::WorkType, "WorkType"},
    {&clsWorkRequest::Hidden, "Hidden"},
    {&clsWorkRequest::CapitalProj, "CapitalProj"},
};
static_assert(std::size(kLoadColumns) == 29);

// Merges several lambdas into one object by inheriting the call operator of each, so std::visit
// picks the one whose parameter fits the alternative held.
template <class... F> struct Overloaded : F... { using F::operator()...; };

// "exec <procedure> @workreqno ='n', @majorlocid ='site'"
QString printDataCall(const char* procedure, QString& workReqNo) {
    return QStringLiteral("exec ") + QString::fromLatin1(procedure) + QStringLiteral(" ") +
           QStringLiteral("@workreqno =") + SqlText(workReqNo) + QStringLiteral(", ") +
           QStringLiteral("@majorlocid =") + SqlText(location());
}

} // namespace

// ---- clsWorkRequest ----

bool clsWorkRequest::GetWorkRequests(QList<QStringList>& list) {
    try {
        const clsSetting& s = SpoolSettings();
        const QString statement = QStringLiteral("exec retWorkRequestNPRpt ") + QStringLiteral("@majorlocid=") +
                                  SqlText(s.DefaultLocation()) + QStringLiteral(", ") +
                                  QStringLiteral("@workgroupid=") + SqlText(s.DefaultWorkgroup());
        Recordset rs;
        OpenAdoConnection(statement, rs);
        if (rs.isOpen() && rs.RecordCount() > 0) {
            // One text list per column, built aside and moved into the caller's list only when all
            // rows are read, so an error midway leaves that list untouched. Two rows of three
            // fields give three lists of two texts, and list[0][1] is then the number of the
            // second work order.
            QList<QStringList> columns(rs.FieldCount());
            for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
                for (int f = 0; f < rs.FieldCount(); ++f)
                    columns[f] << FieldText(rs.Field(f));
            list = std::move(columns);
        }
        return true;
    } catch (...) {
        rethrowAs("clsWorkRequest.GetWorkRequests");
    }
}

bool clsWorkRequest::SetPrinted(const QString& workReqNo) {
    const QString statement = QStringLiteral("sp_setprinted ") + QStringLiteral("  @workreqno = ") +
                              SqlText(workReqNo) + QStringLiteral(", @majorlocid=") + SqlText(location());
    Recordset rs;
    // No row is read; the answer is the one OpenAdoConnection gives. Errors are not caught here,
    // so they keep their own source, unlike those of GetWorkRequests.
    return OpenAdoConnection(statement, rs);
}

bool clsWorkRequest::Load(bool /*bDisplayError*/) {
    // Hidden is both a search value and a loaded field: the value sent is the one held before the
    // call, and a row found replaces it. A second Load on the same object therefore sends what the
    // first one read.
    const QString statement = QStringLiteral("exec retWorkRequest ") + QStringLiteral("@workreqno =") +
                              SqlText(WorkReqNo) + QStringLiteral(", ") + QStringLiteral("@majorlocid =") +
                              SqlText(location()) + QStringLiteral(", ") + QStringLiteral("@hidden =") +
                              QString::number(Hidden);
    Recordset rs;
    OpenAdoConnection(statement, rs);
    if (!hasCurrentRow(rs))
        return false;
    // A row without one of the columns fails the load and leaves the fields
    // as they were.
    clsWorkRequest row = *this;
    for (const LoadColumn& c : kLoadColumns) {
        // Text fields take the value as a string. For the numeric ones toInt yields 0 when it
        // cannot convert the value; a byte field then keeps the low eight bits, so 257 would be
        // stored as 1, and a flag is true for any number but 0.
        const QVariant value = GetFieldValue(rs.Field(QString::fromLatin1(c.column)));
        std::visit(Overloaded{[&](QString clsWorkRequest::*text) { row.*text = value.toString(); },
                              [&](quint8 clsWorkRequest::*byte) { row.*byte = quint8(value.toInt()); },
                              [&](bool clsWorkRequest::*flag) { row.*flag = value.toInt() != 0; }},
                   c.field);
    }
    *this = std::move(row);
    return true;
}

void clsWorkRequest::GenerateBarcodeFiles() {}

// ---- clsDepartment ----

bool clsDepartment::Load() {
    try {
        // retDepartment takes the department, the description and the active
        // flag, in that order; an empty one asks for any. Departments belong
        // to no location, so none is sent.
        const auto criterion = [](const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); };
        // Description and Active narrow the search as well, and a successful Load fills both. An
        // object used again for another id needs them cleared first, or the earlier department's
        // values go out with the new id.
        ProcParameters parameters;
        SetProcParameter(parameters, 0, QStringLiteral("departmentid"), AdoType::VarChar, ParamDirection::Input, 255,
                         criterion(DepartmentID));
        SetProcParameter(parameters, 1, QStringLiteral("description"), AdoType::VarChar, ParamDirection::Input, 255,
                         criterion(Description));
        SetProcParameter(parameters, 2, QStringLiteral("active"), AdoType::VarChar, ParamDirection::Input, 255,
                         criterion(Active));
        Recordset rs;
        ExecuteCommand(QStringLiteral("retDepartment"), &rs, parameters);
        // The procedure also takes an id as a pattern ("ENG_" finds
        // "ENG1"): only the department of this very id counts.
        for (rs.MoveFirst(); rs.isOpen() && !rs.isEOF(); rs.MoveNext()) {
            // With DepartmentID "eng1" a row "ENG1" is accepted and a row "ENG12" is skipped. An
            // empty id is sent as a null and may bring back many rows, but only one whose own id
            // is empty would pass this test.
            if (FieldText(rs.Field(0)).compare(DepartmentID, Qt::CaseInsensitive) != 0)
                continue;
            // From here the field holds the id as the row spells it. The six columns are read by
            // position, so this depends on the order in which the procedure returns them.
            DepartmentID = FieldText(rs.Field(0));
            Description = FieldText(rs.Field(1));
            Active = FieldText(rs.Field(2));
            PrinterName = FieldText(rs.Field(3));
            LastUpdateDate = FieldText(rs.Field(4));
            LastUpdateUser = FieldText(rs.Field(5));
            return true;
        }
        return false;
    } catch (...) {
        rethrowAs("clsDepartment.Load");
    }
}

// ---- the print data ----

bool clsWorkOrderReport::Load() {
    Recordset rs;
    OpenAdoConnection(printDataCall("retWorkRequestRpt", WorkReqNo), rs);
    // Fills this object directly, without the working copy that clsWorkRequest::Load uses, so an
    // error can leave it with new and old values mixed.
    if (hasCurrentRow(rs))
        fillByName(*this, rs, kWorkOrderColumns);
    return true;
}

bool clsPMWorkOrderReport::Load() {
    Recordset rs;
    OpenAdoConnection(printDataCall("retPMWorkOrderReport", WorkReqNo), rs);
    // Leaves before PrintDate is set, so without a row that field keeps its old value too.
    if (!hasCurrentRow(rs))
        return true;
    fillByName(*this, rs, kPMHeadColumns);
    // The C locale keeps the digits and the layout the same whatever the machine's regional
    // settings; the fifth of March gives a text beginning 03/05. The day comes from this machine's
    // clock, not from the database.
    PrintDate = QLocale::c().toString(QDate::currentDate(), QStringLiteral("MM/dd/yyyy"));
    fillByName(*this, rs, kPMBodyColumns);
    // Only an empty or null value is tolerated: the column itself must be in the row, or the
    // lookup throws once the other fields are filled.
    const RecordField instructions = rs.Field(QStringLiteral("Instructions"));
    if (!instructions.value.isNull() && !FieldText(instructions).isEmpty())
        Instructions = FieldText(instructions);
    return true;
}

} // namespace tandrel::spool
