// The facade's record factories for this subsystem's records: each hands out
// a new, empty record object that the caller owns. No statement runs.

#include "common/clsTandrel.h"

#include "clsAsheClass.h"
#include "clsAsheGroup.h"
#include "clsClassCode.h"
#include "clsEquipment.h"
#include "clsNote.h"
#include "clsPMInstruction.h"

namespace tandrel {

std::unique_ptr<clsNote> clsTandrel::getNote() const { return std::make_unique<clsNote>(); }
std::unique_ptr<clsAsheGroup> clsTandrel::getAsheGroup() const { return std::make_unique<clsAsheGroup>(); }
std::unique_ptr<clsAsheClass> clsTandrel::getAsheClass() const { return std::make_unique<clsAsheClass>(); }
std::unique_ptr<clsPMInstruction> clsTandrel::getPMInstruction() const { return std::make_unique<clsPMInstruction>(); }
std::unique_ptr<clsEquipment> clsTandrel::GetEquipment() const { return std::make_unique<clsEquipment>(); }
std::unique_ptr<clsClassCode> clsTandrel::getClassCode() const { return std::make_unique<clsClassCode>(); }

} // namespace tandrel
