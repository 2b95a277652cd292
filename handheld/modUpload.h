#pragma once

// The upload of the handheld's completed work (TREVENT) and parts used
// (TRUPARTS) from their desktop table files into the database, record by
// record, each through a clsPDAEvent of its own, and the transfer of what
// was stored into work activity. A record the database took is deleted from
// its file; one it refused stays there for the next HotSync, and the sync's
// failure flag keeps the handheld's tables from being replaced.

#include "clsSyncState.h"

#include <QString>

#include <functional>

namespace tandrel {

// The work time of a record in minutes, hours × 60 + minutes in single
// precision, as the text of a single (at most seven significant digits:
// 0.1 hours give "6").
QString WorkTimeText(float hours, float minutes);

// Stores every record of the desktop file of TREVENT. True when the file was
// read to its end and closed. A record the database refuses is logged with
// " (getevents)", kept and sets the failure flag, and the next one follows;
// a failure to open, read or close the file sets the flag too.
bool GetEvents(clsSyncState& state);
// The same for TRUPARTS, its error lines ending in " (GetUsedParts)".
bool GetUsedParts(clsSyncState& state);

// Has the database turn the stored records into work activity
// (sp_xferTRevent); the log list says whether it ran. A transfer that did
// not run sets the failure flag.
bool TransferEvents(clsSyncState& state);

// A fault point of the kill tests: with TANDREL_HANDHELD_FAULT set to the
// point's name (after a colon, which time it is reached, 1 by default) the
// program kills itself there: "after-store:3". The points are after-store,
// after-delete, before-close and transfer; the sync window's run adds event,
// queue and processing, the downloads download. With TANDREL_HANDHELD_TRACE
// naming a file, every point reached is added to it as a line "name:n" (the
// nth time), the point a run is killed at included. Nothing happens without
// either variable.
void UploadFaultPoint(const char* name);
// Called with the name of every fault point reached, before it is checked
// (the benchmark times the phases of a run by them); none by default.
void SetFaultPointObserver(std::function<void(const char* name)> observer);

} // namespace tandrel
