#include "Globals.h"

namespace tandrel {

QString gServerName;
QString gDatabaseName;
QString gMajorLocID;
short gMaxRowCount = 100;
bool gExiting = false;
bool gWindowListUpdating = false;

} // namespace tandrel
