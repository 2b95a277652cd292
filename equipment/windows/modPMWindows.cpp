#include "modPMWindows.h"

#include "frmPM.h"
#include "frmPMInstruction.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modWindows.h"

namespace tandrel {

void RegisterPMWindows() {
    RegisterChildForm(QStringLiteral("frmPMInstruction"), [] { return new frmPMInstruction(); });
    RegisterChildForm(frmPM::kFormName, [] { return new frmPM(); });
}

void RecalculatePMSchedule() {
    if (MsgBox(QStringLiteral("This process will re-calculate the entire PM schedule for the next 12 months.") +
                   QStringLiteral("\r\n") +
                   QStringLiteral("It could take up to 15 minutes. Press Ok to continue of Cancel to exit."),
               MsgButtons::OkCancel, MsgIcon::Information, kProgramFileTitle) != MsgResult::Ok)
        return;
    WaitCursor busy;
    if (gFacade)
        gFacade->UpdateSched(true);
}

} // namespace tandrel
