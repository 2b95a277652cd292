#pragma once

#include "clsPalmSetting.h"

#include "common/clsLog.h"
#include "common/modOdbc.h"
#include "handheld/tables/PdbData.h"

#include <functional>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tandrel {

// What the main program's sync window holds for its lifetime and hands to
// the steps of each HotSync (the table downloads, the upload of the
// handheld's work, the window itself): the handheld package, the user's
// handheld folder, the handheld of the running HotSync, the two table-file
// controls, the server's table versions and the two logs. The log list is
// the window's; here it is a callback, so that the steps run without one.
class clsSyncState {
public:
    // The log list's line: newest on top, no time stamp, an empty text an
    // empty line. Without one the lines go nowhere.
    using LogLine = std::function<void(const QString&)>;

    explicit clsSyncState(LogLine addLogLine = {});

    // The package folder and creator string (read by the caller, once).
    clsPalmSetting Settings;
    // The logged-on user's handheld folder, ending in a separator: the logon's
    // gPalmFolder when the state is made.
    QString UserFolder;

    // The handheld of the running HotSync: its serial number and software
    // version as its configuration table gave them. Kept from one HotSync to
    // the next.
    QString HandheldSerialNumber;
    QString HandheldVersion;
    // The names of the tables refilled in this HotSync, each followed by "|".
    QString ChangedTableList;
    // An upload failed, or the database refused a record of the handheld.
    bool FailureFlag = false;
    // Every table is to be downloaded, whatever its versions say.
    bool Force = false;
    // The days of preventive-maintenance work requests sent to the handheld.
    int Days = 0;
    // The server's (table, version) pairs in the order they came, read at the
    // first download of a HotSync that needs them.
    std::vector<std::pair<QString, QString>> ServerVersions;

    // The sync log, HotSynchLog.log in the program folder, in the main
    // program's line form.
    clsLog SyncLog;

    // The table-file controls: pdb for the downloads and uploads, pdbVersion
    // for the version table alone.
    tables::PdbData pdb;
    tables::PdbData pdbVersion;

    // How the downloads and the server's list take the next row of their
    // statement: the wrapper's OdbcFetchRow. The driver hands over every row
    // when the statement runs, so a fetch that fails halfway through the rows
    // can only be made by a test standing in a fetch of its own.
    std::function<short(OdbcConnectionRecord&, QStringList&)> FetchRow = OdbcFetchRow;

    // Opens (and, past its size limit, begins anew) the sync log.
    bool OpenSyncLog();
    void CloseSyncLog();

    // A HotSync starts: no table refilled yet, no failure, and the server's
    // versions read afresh, so that a window left open does not send tables
    // by the versions of an earlier day.
    void StartSync();

    // A line in the log list only.
    void AddLogLine(const QString& text) const;
    // A line in the sync log only.
    void Log(const QString& text);
    // The sync log first, then the log list.
    void LogBoth(const QString& text);

private:
    LogLine addLogLine_;
};

// The file name of the sync log in the program folder.
inline constexpr const char* kSyncLogName = "HotSynchLog.log";

} // namespace tandrel
