#pragma once

// Dockhand's 24 table downloads: each refills one desktop table file from
// one stored procedure when the server's version of the table differs from
// the handheld's, or when forced. A refill is one transaction of the table
// file: only once it is committed is the table listed for the handheld and
// its new version recorded, so a refill that fails (the procedure, a fetch,
// a value the file refuses) leaves the file, the version and the list as
// they were.

#include "clsDockState.h"

#include <QString>
#include <vector>

namespace tandrel::dockhand {

struct TableMember {
    const char* file;      // TRBUILDI.MDB
    const char* procedure; // sp_eeTRbuildi
    // The file's fields, filled from result columns 1, 2, ... in this order.
    std::vector<const char*> fields;

    QString Table() const { return QString::fromLatin1(file).chopped(4); }
};

// The 24 members, in the order a HotSync refreshes them.
const std::vector<TableMember>& TableMembers();
// The order their files go back to the handheld.
QStringList QueuedTableFiles();

// The statement of a member: its procedure, two blanks, "@deviceid=" and
// the serial's literal, ", @majorlocid=" and the location's literal, and
// for TRWORKRE ", @days=" and the PM days' literal.
QString TableStatement(const TableMember& member, const QString& serial, const QString& location, const QString& days);
// The server's version of a table; empty when none came.
QString ServerTableVersion(const QString& table);

enum class RefreshResult {
    UpToDate,    // the versions agree: nothing opened but the version table
    Refilled,    // committed, listed and stamped
    NotRefilled, // the procedure or a fetch failed: rolled back
    Failed,      // any other failure: rolled back, its text in the log list
};
RefreshResult SyncTable(clsDockState& state, const TableMember& member, bool force, const QString& location);

// Every member in order, one force flag for all.
void SyncAllTables(clsDockState& state, bool force, const QString& location);

} // namespace tandrel::dockhand
