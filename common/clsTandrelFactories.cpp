// The facade's record factories: each hands out a new, empty record object
// that the caller owns. No statement runs.

#include "clsTandrel.h"

#include "equipment/clsAsheClass.h"
#include "equipment/clsAsheGroup.h"
#include "equipment/clsClassCode.h"
#include "equipment/clsEquipment.h"
#include "equipment/clsNote.h"
#include "equipment/clsPMInstruction.h"
#include "parts/clsManufacturer.h"
#include "parts/clsParts.h"
#include "parts/clsVendor.h"
#include "reference/clsBuilding.h"
#include "reference/clsCostCenter.h"
#include "reference/clsCostCenterGroup.h"
#include "reference/clsDepartment.h"
#include "reference/clsEmployee.h"
#include "reference/clsFloors.h"
#include "reference/clsMajorLocation.h"
#include "reference/clsMinorLocation.h"
#include "reference/clsProblem.h"
#include "reference/clsProblemCategory.h"
#include "reference/clsRoom.h"
#include "reference/clsSolution.h"
#include "reference/clsSolutionCategory.h"
#include "reference/clsUtilityCode.h"
#include "reference/clsWorkClass.h"
#include "reference/clsWorkGroup.h"
#include "reference/clsWorkType.h"
#include "reports/clsReport.h"
#include "reports/clsReportCategory.h"
#include "shell/clsAppGroup.h"
#include "shell/clsAppUser.h"
#include "shell/clsProgramSetting.h"
#include "shell/clsTROwner.h"
#include "workorders/clsEvent.h"

namespace tandrel {

std::unique_ptr<clsProgramSetting> clsTandrel::getProgramSetting() const { return std::make_unique<clsProgramSetting>(); }
std::unique_ptr<clsMinorLocation> clsTandrel::getMinorLocation() const { return std::make_unique<clsMinorLocation>(); }
std::unique_ptr<clsCostCenterGroup> clsTandrel::getCostCenterGroup() const { return std::make_unique<clsCostCenterGroup>(); }
std::unique_ptr<clsProblemCategory> clsTandrel::getProblemCategory() const { return std::make_unique<clsProblemCategory>(); }
std::unique_ptr<clsSolutionCategory> clsTandrel::getSolutionCategory() const { return std::make_unique<clsSolutionCategory>(); }
std::unique_ptr<clsProblem> clsTandrel::getProblem() const { return std::make_unique<clsProblem>(); }
std::unique_ptr<clsSolution> clsTandrel::getSolution() const { return std::make_unique<clsSolution>(); }
std::unique_ptr<clsManufacturer> clsTandrel::getManufacturer() const { return std::make_unique<clsManufacturer>(); }
std::unique_ptr<clsVendor> clsTandrel::getVendor() const { return std::make_unique<clsVendor>(); }
std::unique_ptr<clsNote> clsTandrel::getNote() const { return std::make_unique<clsNote>(); }
std::unique_ptr<clsBuilding> clsTandrel::getBuilding() const { return std::make_unique<clsBuilding>(); }
std::unique_ptr<clsDepartment> clsTandrel::getDepartment() const { return std::make_unique<clsDepartment>(); }
std::unique_ptr<clsEmployee> clsTandrel::getEmployee() const { return std::make_unique<clsEmployee>(); }
std::unique_ptr<clsMajorLocation> clsTandrel::getMajorLocation() const { return std::make_unique<clsMajorLocation>(); }
std::unique_ptr<clsFloors> clsTandrel::getFloor() const { return std::make_unique<clsFloors>(); }
std::unique_ptr<clsAsheGroup> clsTandrel::getAsheGroup() const { return std::make_unique<clsAsheGroup>(); }
std::unique_ptr<clsWorkGroup> clsTandrel::getWorkGroup() const { return std::make_unique<clsWorkGroup>(); }
std::unique_ptr<clsUtilityCode> clsTandrel::getUtilityCode() const { return std::make_unique<clsUtilityCode>(); }
std::unique_ptr<clsWorkClass> clsTandrel::getWorkClass() const { return std::make_unique<clsWorkClass>(); }
std::unique_ptr<clsWorkType> clsTandrel::getWorktype() const { return std::make_unique<clsWorkType>(); }
std::unique_ptr<clsRoom> clsTandrel::getRoom() const { return std::make_unique<clsRoom>(); }
std::unique_ptr<clsAsheClass> clsTandrel::getAsheClass() const { return std::make_unique<clsAsheClass>(); }
std::unique_ptr<clsPMInstruction> clsTandrel::getPMInstruction() const { return std::make_unique<clsPMInstruction>(); }
std::unique_ptr<clsReport> clsTandrel::getReport() const { return std::make_unique<clsReport>(); }
std::unique_ptr<clsReportCategory> clsTandrel::getReportCategory() const { return std::make_unique<clsReportCategory>(); }
std::unique_ptr<clsAppUser> clsTandrel::getAppUser() const { return std::make_unique<clsAppUser>(); }
std::unique_ptr<clsAppGroup> clsTandrel::getAppGroup() const { return std::make_unique<clsAppGroup>(); }
std::unique_ptr<clsParts> clsTandrel::getParts() const { return std::make_unique<clsParts>(); }
std::unique_ptr<clsEquipment> clsTandrel::GetEquipment() const { return std::make_unique<clsEquipment>(); }
std::unique_ptr<clsEvent> clsTandrel::getEvent() const { return std::make_unique<clsEvent>(); }
std::unique_ptr<clsClassCode> clsTandrel::getClassCode() const { return std::make_unique<clsClassCode>(); }
std::unique_ptr<clsCostCenter> clsTandrel::getCostCenter() const { return std::make_unique<clsCostCenter>(); }
std::unique_ptr<clsTROwner> clsTandrel::getTROwner() const { return std::make_unique<clsTROwner>(); }

} // namespace tandrel
