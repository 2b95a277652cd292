#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tandrel::spool {

// The print server's records. Each operation runs one statement through
// modSpoolData (a connection of its own, the statement in the log file) at
// the location of the settings (DefaultLocation); database failures reach
// the caller as TandrelError.

// A work order, with what printing needs of it.
class clsWorkRequest {
public:
    QString WorkReqNo;
    QString majorlocid;
    QString DepartmentID;
    QString ReqDateTime;
    QString workgroupid;
    QString status;
    QString minorlocid;
    QString EquipmentID;
    QString CostCenterID;
    QString Location;
    QString RequestorName;
    QString RequestorPhone;
    QString InstructionNo;
    QString PMDueDate;
    QString Description;
    QString BuildingId;
    QString FloorId;
    QString RoomId;
    QString SubSystemId;
    QString Age;
    bool PM = false;
    QString LastUpdateDate;
    QString LastUpdateUser;
    quint8 Printed = 0;
    QString assignto;
    QString priority;
    QString WorkType;
    // Sent by Load: 0 finds a shown work order only.
    quint8 Hidden = 0;
    quint8 CapitalProj = 0;

    // The work orders of the location (and of the work group setting, or of
    // every work group when it is empty) that are not printed yet, in the
    // order they were requested, as [column][row] texts: column 0 the
    // number, 1 the requestor, 2 the description. With no rows the list is
    // left as it was. Failures come with the source
    // "clsWorkRequest.GetWorkRequests".
    bool GetWorkRequests(QList<QStringList>& list);
    // Marks the work order of that number printed; a number the location
    // does not have is refused.
    bool SetPrinted(const QString& workReqNo);
    // Reads WorkReqNo at the location into the fields, each from the result
    // column of its name; false when no row came back (the fields then stay
    // as they were). A column missing from the row is an error.
    // bDisplayError is accepted for the callers' sake; nothing is ever shown.
    bool Load(bool bDisplayError = false);
    // The main program's record makes barcode files here; the print
    // server's makes none.
    void GenerateBarcodeFiles();
};

// A department, for the printer its work orders print on.
class clsDepartment {
public:
    QString DepartmentID;
    // Departments are shared by every location: this stays empty.
    QString majorlocid;
    QString Description;
    QString Active;
    // The device (queue) name of the department's printer.
    QString PrinterName;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Reads the department whose id is DepartmentID, exactly (letter case
    // aside): an id that is only like another one finds nothing. False when
    // there is none. Failures come with the source "clsDepartment.Load".
    bool Load();
};

// The print data of an ordinary work order, with the last work done on it.
// Load fills the fields from the first row of retWorkRequestRpt by column
// name; true once the procedure ran, row or not (no row changes nothing).
// A missing column fails the load after the fields before it were filled.
class clsWorkOrderReport {
public:
    QString ReqDateTime;
    QString RequestorName;
    QString ReqPhone;
    QString WorkReqNo;
    QString EquipmentID;
    QString equipmentdesc;
    QString equipmentmodel;
    QString equipmentmfg;
    QString equipmentserialno;
    QString Location;
    QString CostCenterID;
    QString costcenterdesc;
    QString majorlocid;
    QString majorlocdesc;
    QString minorlocid;
    QString minorloc_desc;
    QString Problem;
    QString assignto;
    QString hist_costcenterid;
    QString hist_equipmentid;
    QString hist_employeeid;
    QString hist_workclassid;
    QString hist_utilitycodeid;
    QString hist_completedate;
    QString hist_priorityid;
    QString hist_minorlocid;
    QString hist_worktypeid;
    QString hist_workgroupid;
    QString hist_actioncode;
    QString hist_timeonsite;
    QString hist_completetime;
    QString hist_solution;

    bool Load();
};

// The print data of a PM work order, with its PM instruction. As
// clsWorkOrderReport, from retPMWorkOrderReport; PrintDate is the day of the
// load ("mm/dd/yyyy"), and Instructions keeps its value when the row has none.
class clsPMWorkOrderReport {
public:
    QString WorkReqNo;
    QString EquipmentID;
    QString PrintDate;
    QString PhysLocation;
    QString Location;
    QString equipmentdesc;
    QString ManufacturerNo;
    QString Model;
    QString SerialNo;
    QString CostCenter;
    QString ClassCodeID;
    QString InstructionNo;
    QString Frequency;
    QString NextPMDate;
    QString Comments;
    QString assignto;
    QString Instructions;
    QString majorlocid;

    bool Load();
};

} // namespace tandrel::spool
