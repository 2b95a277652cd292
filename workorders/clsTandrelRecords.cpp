// The facade's record factories for this subsystem's records: each hands out
// a new, empty record object that the caller owns. No statement runs.

#include "common/clsTandrel.h"

#include "clsEvent.h"

namespace tandrel {

std::unique_ptr<clsEvent> clsTandrel::getEvent() const { return std::make_unique<clsEvent>(); }

} // namespace tandrel
