#include "modPMWindows.h"

#include "frmPMInstruction.h"

#include "common/widgets/modForms.h"

namespace tandrel {

void RegisterPMWindows() {
    RegisterChildForm(QStringLiteral("frmPMInstruction"), [] { return new frmPMInstruction(); });
}

} // namespace tandrel
