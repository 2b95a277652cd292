#pragma once

// The 24 downloads of the handheld's reference tables and work requests:
// each refills one desktop table file from one stored procedure when the
// server's version of the table differs from the handheld's (or when forced),
// lists the table for the handheld and stamps the new version. They differ
// only in their row of the member table; one routine runs them all.

#include "clsSyncState.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tandrel {

// What a download's procedure is given: nothing, the handheld's serial
// number, or the serial and the days of PM work requests.
enum class DownloadParameters { None, Serial, SerialAndDays };

struct DownloadMember {
    const char* name;      // as its log lines name it: SyncBuilding
    const char* table;     // TRBUILDI
    const char* procedure; // sp_PDASyncBuilding
    DownloadParameters parameters;
    // The table's fields, filled from result columns 1, 2, ... in this order.
    std::vector<const char*> fields;
};

// The 24 members, in the order a HotSync runs them.
const std::vector<DownloadMember>& DownloadMembers();
// The member of a download's name (SyncBuilding) or of its table (TRBUILDI);
// nullptr when there is none.
const DownloadMember* FindDownload(const QString& nameOrTable);

// The statement a member sends: the procedure's name (no "exec"), then
// " @palmpilotsn = " and the serial as SqlQuote makes it (NULL when empty),
// then ", @days = " and the days.
QString DownloadStatement(const clsSyncState& state, const DownloadMember& member);

// One download. True when it ran to its end: the table was up to date, its
// file could not be opened, or it was refilled, listed and stamped. False
// when it was not refilled: the statement or a fetch failed (the file keeps
// its rows, and the table is neither listed nor stamped), or any other
// failure took its error path ("Error detected on <name>() - " and the text).
bool SyncTable(clsSyncState& state, const DownloadMember& member, bool force);

// Every download, in order, each with the state's force flag; one that fails
// does not stop the next.
void SyncAllTables(clsSyncState& state);

} // namespace tandrel
