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
};

} // namespace tandrel
