#include "Globals.h"

namespace tandrel {

QString gServerName;
QString gDatabaseName;
bool gExiting = false;
bool gWindowListUpdating = false;

} // namespace tandrel
