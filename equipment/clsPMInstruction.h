#pragma once

#include "equipment/clsClassCode.h"

#include <QString>
#include <memory>

namespace tandrel {

// A PM instruction of the current site: what a preventive-maintenance task of
// an equipment type involves, how often it falls due (days) and how long it
// takes (minutes). It holds the class code it belongs to until it is deleted.
class clsPMInstruction {
public:
    clsPMInstruction() = default;

    QString InstructionNo;
    QString InstructionType;
    QString Instructions;
    QString ClassCodeID;
    std::unique_ptr<clsClassCode> classcode = std::make_unique<clsClassCode>();
    short EstimatedTime = 0;
    short Frequency = 0;
    QString LastUpdateDate;
    QString LastUpdateUser;
    QString Active;
    // Whether a failed load has its database error shown.
    bool ShowError = false;
};

} // namespace tandrel
