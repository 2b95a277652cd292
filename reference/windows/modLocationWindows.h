#pragma once

#include "common/widgets/MaintenanceFrame.h"

#include <QString>

namespace tandrel {

class CodeCombo;

// What the location windows share beyond the maintenance frame.

// The frame's values of a location window. Location codes are whatever a
// site named its places ("01", "A-1"), so the fields take any text; the
// database refuses what a code may not hold.
MaintenanceValues LocationValues(const QString& caption, const QString& gridFormat, const QString& notFoundText);

// Shows a record's code in its combo: the row of that code, or, when the
// list does not offer it (inactive, past the row limit), a row of its own
// that says so, so that the code is neither hidden nor lost.
void ShowStoredCode(CodeCombo& combo, const QString& code);
// The code chosen in the combo; the stored one while no row is chosen (a
// refill dropped an unlisted code the user never replaced).
QString ReadStoredCode(const CodeCombo& combo, const QString& stored);

} // namespace tandrel
