#include "clsSyncState.h"

#include "common/Globals.h"
#include "common/modPaths.h"

namespace tandrel {

clsSyncState::clsSyncState(LogLine addLogLine) : UserFolder(gPalmFolder), addLogLine_(std::move(addLogLine)) {}

bool clsSyncState::OpenSyncLog() { return SyncLog.OpenLog(ProgramFile(QLatin1String(kSyncLogName))); }

void clsSyncState::CloseSyncLog() { SyncLog.CloseLog(); }

void clsSyncState::StartSync() {
    ChangedTableList.clear();
    FailureFlag = false;
    ServerVersions.clear();
}

void clsSyncState::AddLogLine(const QString& text) const {
    if (addLogLine_)
        addLogLine_(text);
}

void clsSyncState::Log(const QString& text) { SyncLog.AddLog(text); }

void clsSyncState::LogBoth(const QString& text) {
    Log(text);
    AddLogLine(text);
}

} // namespace tandrel
