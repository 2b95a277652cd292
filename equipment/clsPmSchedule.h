#pragma once

#include <QString>

namespace tandrel {

// One coming PM inspection of an equipment item: the instruction to carry out
// and the day it falls due, as the database's schedule holds it.
class clsPMSchedule {
public:
    clsPMSchedule() = default;

    QString EquipmentID;
    QString MajorlocID;
    QString InstructionNo;
    // the due date as the database returns it
    QString InspectionDate;
    QString InspectionMonth;
    // days
    short Frequency = 0;
    QString InstructionType;
    QString InstructionText;
    // minutes
    short EstimatedTime = 0;
    QString LastUpdateDate;
    QString LastUpdateUser;
    // the PM work order made for the inspection, read by the entry's own load
    QString WorkReqNo;

    // Reads the entry of EquipmentID due on InspectionDate at the current
    // site, with its PM work order. True when the statement ran and its rows
    // could be read; without a row the fields stay as they were, and a row
    // that cannot be read leaves them as they were too. Database errors are
    // shown whatever the caller passes.
    bool Load(bool bDisplayError = true);
};

} // namespace tandrel
