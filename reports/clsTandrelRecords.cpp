// The facade's record factories for this subsystem's records: each hands out
// a new, empty record object that the caller owns. No statement runs.

#include "common/clsTandrel.h"

#include "clsReport.h"
#include "clsReportCategory.h"

namespace tandrel {

std::unique_ptr<clsReport> clsTandrel::getReport() const { return std::make_unique<clsReport>(); }
std::unique_ptr<clsReportCategory> clsTandrel::getReportCategory() const { return std::make_unique<clsReportCategory>(); }

} // namespace tandrel
