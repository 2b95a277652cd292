#include "modReferenceWindows.h"

#include "frmBuilding.h"
#include "frmFloor.h"
#include "frmMajorLocation.h"
#include "frmMinorLoc.h"
#include "frmRoom.h"

#include "common/widgets/modForms.h"

namespace tandrel {

void RegisterReferenceWindows() {
    // Each window of this library adds its registration here.
    RegisterChildForm(QStringLiteral("frmMajorLocation"), [] { return new frmMajorLocation(); });
    RegisterChildForm(QStringLiteral("frmMinorLoc"), [] { return new frmMinorLoc(); });
    RegisterChildForm(QStringLiteral("frmBuilding"), [] { return new frmBuilding(); });
    RegisterChildForm(QStringLiteral("frmFloor"), [] { return new frmFloor(); });
    RegisterChildForm(QStringLiteral("frmRoom"), [] { return new frmRoom(); });
}

} // namespace tandrel
