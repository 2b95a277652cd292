/*
 * Ties window names to functions that make the windows, so that they can be opened by name. The
 * functions capture nothing and make a new window on every call, so they hold no state and stay
 * usable after the registration returns. The cost center list is left to a registration function
 * of its own, called last.
 */
#include "modReferenceWindows.h"

#include "frmBuilding.h"
#include "frmCodeList.h"
#include "frmCostCenterList.h"
#include "frmEmployee.h"
#include "frmEntryLists.h"
#include "frmFloor.h"
#include "frmMajorLocation.h"
#include "frmMinorLoc.h"
#include "frmRoom.h"
#include "frmTwoLevelList.h"
#include "frmWorkType.h"

#include "common/widgets/modForms.h"

namespace tandrel {

void RegisterReferenceWindows() {
    RegisterChildForm(QStringLiteral("frmMajorLocation"), [] { return new frmMajorLocation(); });
    RegisterChildForm(QStringLiteral("frmMinorLoc"), [] { return new frmMinorLoc(); });
    RegisterChildForm(QStringLiteral("frmBuilding"), [] { return new frmBuilding(); });
    RegisterChildForm(QStringLiteral("frmFloor"), [] { return new frmFloor(); });
    RegisterChildForm(QStringLiteral("frmRoom"), [] { return new frmRoom(); });
    // From here the names come from the classes' own constants, so a renaming there carries over;
    // the five spelled out above must be kept matching by hand.
    RegisterChildForm(frmCostCenterGroup::kFormName, [] { return new frmCostCenterGroup(); });
    RegisterChildForm(frmUtilCode::kFormName, [] { return new frmUtilCode(); });
    RegisterChildForm(frmWorkClass::kFormName, [] { return new frmWorkClass(); });
    RegisterChildForm(frmDepartment::kFormName, [] { return new frmDepartment(); });
    RegisterChildForm(frmWorkGroup::kFormName, [] { return new frmWorkGroup(); });
    RegisterChildForm(frmWorkType::kFormName, [] { return new frmWorkType(); });
    RegisterChildForm(frmEmployee::kFormName, [] { return new frmEmployee(); });
    RegisterChildForm(frmPriority::kFormName, [] { return new frmPriority(); });
    RegisterChildForm(frmFailCode::kFormName, [] { return new frmFailCode(); });
    RegisterChildForm(frmProblem::kFormName, [] { return new frmProblem(); });
    RegisterChildForm(frmSolution::kFormName, [] { return new frmSolution(); });
    RegisterCostCenterListWindow();
}

} // namespace tandrel
