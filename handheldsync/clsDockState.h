#pragma once

// What Dockhand's sync window keeps for the HotSyncs it drives: the HotSync
// state, the handheld package, the user's handheld folder and the HotSync
// log, with the window's log list as a callback so that the steps run
// without a window.

#include "common/clsLog.h"
#include "handheld/clsPalmSetting.h"

#include <functional>
#include <QString>

namespace tandrel::dockhand {

class clsDockState {
public:
    using LogLine = std::function<void(const QString&)>;
    explicit clsDockState(LogLine addLogLine = {}) : addLogLine_(std::move(addLogLine)) {}

    // From the start event's login to its end; the window refuses to close
    // meanwhile.
    bool Busy = false;
    // The four uploads of the HotSync are outstanding.
    bool UploadPhase = false;
    short PendingCount = 0;
    // An upload failed, or the database refused a record of the handheld.
    bool FailureFlag = false;
    // The file name of every table refilled in this HotSync, each followed
    // by "|".
    QString ChangedTableList;
    // The HotSync user's signature folder (ends in "inkView/"); empty when
    // the user was not found.
    QString InkFolder;
    // Read from the handheld's configuration in this HotSync; empty when
    // none could be read.
    QString HandheldVersion;
    QString SerialNumber;

    // The package folder and the creator string ("QKM2").
    clsPalmSetting Settings;
    // The user's handheld folder, ending in a separator.
    QString UserFolder;
    // What the window shows as the PM days.
    QString Days;

    // HotSynchLog.log in the program folder, open while the window is.
    clsLog SyncLog{kDockhandLogStyle};

    void AddLogLine(const QString& text) const {
        if (addLogLine_)
            addLogLine_(text);
    }
    void Log(const QString& text) { SyncLog.AddLog(text); }

    QString DeskFile(const QString& fileName) const { return UserFolder + fileName; }

private:
    LogLine addLogLine_;
};

} // namespace tandrel::dockhand
