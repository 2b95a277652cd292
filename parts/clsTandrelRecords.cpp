// The facade's record factories for this subsystem's records: each hands out
// a new, empty record object that the caller owns. No statement runs.

#include "common/clsTandrel.h"

#include "clsManufacturer.h"
#include "clsParts.h"
#include "clsVendor.h"

namespace tandrel {

std::unique_ptr<clsManufacturer> clsTandrel::getManufacturer() const { return std::make_unique<clsManufacturer>(); }
std::unique_ptr<clsVendor> clsTandrel::getVendor() const { return std::make_unique<clsVendor>(); }
std::unique_ptr<clsParts> clsTandrel::getParts() const { return std::make_unique<clsParts>(); }

} // namespace tandrel
