#include "modReferenceWindows.h"

#include "frmCodeList.h"
#include "frmEntryLists.h"
#include "frmTwoLevelList.h"

#include "common/widgets/modForms.h"

namespace tandrel {

void RegisterReferenceWindows() {
    // Each window of this library adds its registration here.
    RegisterChildForm(frmCostCenterGroup::kFormName, [] { return new frmCostCenterGroup(); });
    RegisterChildForm(frmUtilCode::kFormName, [] { return new frmUtilCode(); });
    RegisterChildForm(frmWorkClass::kFormName, [] { return new frmWorkClass(); });
    RegisterChildForm(frmDepartment::kFormName, [] { return new frmDepartment(); });
    RegisterChildForm(frmWorkGroup::kFormName, [] { return new frmWorkGroup(); });
    RegisterChildForm(frmPriority::kFormName, [] { return new frmPriority(); });
    RegisterChildForm(frmFailCode::kFormName, [] { return new frmFailCode(); });
    RegisterChildForm(frmProblem::kFormName, [] { return new frmProblem(); });
    RegisterChildForm(frmSolution::kFormName, [] { return new frmSolution(); });
}

}  // namespace tandrel
