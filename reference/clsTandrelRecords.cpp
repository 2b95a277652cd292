// The facade's record factories for this subsystem's records: each hands out
// a new, empty record object that the caller owns. No statement runs.

#include "common/clsTandrel.h"

#include "clsBuilding.h"
#include "clsCostCenter.h"
#include "clsCostCenterGroup.h"
#include "clsDepartment.h"
#include "clsEmployee.h"
#include "clsFloors.h"
#include "clsMajorLocation.h"
#include "clsMinorLocation.h"
#include "clsProblem.h"
#include "clsProblemCategory.h"
#include "clsRoom.h"
#include "clsSolution.h"
#include "clsSolutionCategory.h"
#include "clsUtilityCode.h"
#include "clsWorkClass.h"
#include "clsWorkGroup.h"
#include "clsWorkType.h"

namespace tandrel {

// make_unique needs the complete class, so a record added to these factories needs its header
// among the includes. The caller's unique_ptr deletes the record when it goes out of scope, unless
// it is moved on.
std::unique_ptr<clsMinorLocation> clsTandrel::getMinorLocation() const { return std::make_unique<clsMinorLocation>(); }
std::unique_ptr<clsCostCenterGroup> clsTandrel::getCostCenterGroup() const { return std::make_unique<clsCostCenterGroup>(); }
std::unique_ptr<clsProblemCategory> clsTandrel::getProblemCategory() const { return std::make_unique<clsProblemCategory>(); }
// The new category is not held, so its Save returns false until an Add or a Load has succeeded.
std::unique_ptr<clsSolutionCategory> clsTandrel::getSolutionCategory() const { return std::make_unique<clsSolutionCategory>(); }
// Both numbers start at 0. The caller sets ProblemCategoryID before Add, since Add sends it and
// takes only the problem's own number from the reply.
std::unique_ptr<clsProblem> clsTandrel::getProblem() const { return std::make_unique<clsProblem>(); }
// As with a problem, the caller sets SolutionCategoryid before Add.
std::unique_ptr<clsSolution> clsTandrel::getSolution() const { return std::make_unique<clsSolution>(); }
std::unique_ptr<clsBuilding> clsTandrel::getBuilding() const { return std::make_unique<clsBuilding>(); }
std::unique_ptr<clsDepartment> clsTandrel::getDepartment() const { return std::make_unique<clsDepartment>(); }
std::unique_ptr<clsEmployee> clsTandrel::getEmployee() const { return std::make_unique<clsEmployee>(); }
std::unique_ptr<clsMajorLocation> clsTandrel::getMajorLocation() const { return std::make_unique<clsMajorLocation>(); }
std::unique_ptr<clsFloors> clsTandrel::getFloor() const { return std::make_unique<clsFloors>(); }
std::unique_ptr<clsWorkGroup> clsTandrel::getWorkGroup() const { return std::make_unique<clsWorkGroup>(); }
std::unique_ptr<clsUtilityCode> clsTandrel::getUtilityCode() const { return std::make_unique<clsUtilityCode>(); }
std::unique_ptr<clsWorkClass> clsTandrel::getWorkClass() const { return std::make_unique<clsWorkClass>(); }
std::unique_ptr<clsWorkType> clsTandrel::getWorktype() const { return std::make_unique<clsWorkType>(); }
// The room brings its own floor and cost centre records inside it, which go when the room is
// destroyed, so a reference from floor() or CostCenter() must not outlive it.
std::unique_ptr<clsRoom> clsTandrel::getRoom() const { return std::make_unique<clsRoom>(); }
std::unique_ptr<clsCostCenter> clsTandrel::getCostCenter() const { return std::make_unique<clsCostCenter>(); }

} // namespace tandrel
