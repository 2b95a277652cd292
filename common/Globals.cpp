#include "Globals.h"

namespace tandrel {

QString gServerName;
QString gDatabaseName;
QString gMajorLocID;
QString gMajorLocName;
QString gUserIni;
QString gUserDbFolder;
QString gReportsFolder;
QString gImagesFolder;
QString gFilesFolder;
QString gPalmFolder;
short gMaxRowCount = 100;
bool gTerminalServer = false;
bool gExiting = false;
bool gWindowListUpdating = false;

} // namespace tandrel
