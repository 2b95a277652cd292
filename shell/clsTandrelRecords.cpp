// The facade's record factories for this subsystem's records: each hands out
// a new, empty record object that the caller owns. No statement runs.

#include "common/clsTandrel.h"

#include "clsAppGroup.h"
#include "clsAppUser.h"
#include "clsProgramSetting.h"
#include "clsTROwner.h"

namespace tandrel {

std::unique_ptr<clsProgramSetting> clsTandrel::getProgramSetting() const { return std::make_unique<clsProgramSetting>(); }
std::unique_ptr<clsAppUser> clsTandrel::getAppUser() const { return std::make_unique<clsAppUser>(); }
std::unique_ptr<clsAppGroup> clsTandrel::getAppGroup() const { return std::make_unique<clsAppGroup>(); }
std::unique_ptr<clsTROwner> clsTandrel::getTROwner() const { return std::make_unique<clsTROwner>(); }

} // namespace tandrel
