#pragma once

// The desktop table files of the technicians' handheld as the main program's
// sync window keeps them in the user's handheld folder: their names, their
// refresh from the package's templates, the handheld's version table and the
// server's list of table versions.

#include "clsSyncState.h"

#include <QString>
#include <QStringList>

namespace tandrel {

// The 31 tables whose desktop files the sync window refreshes when it opens,
// in that order.
QStringList HandheldTables();

// The desktop file name of a table (EQKM20100_TRBUILDI.PDB with the creator
// QKM2), without a folder. A name that ends in ".MDB" (in any case) first
// loses that ending, in the caller's own text too.
QString HandheldFileName(const clsSyncState& state, QString& tableName);

// Replaces the user's desktop file of a table by its template: the file of
// that name in the package folder's application package sub-folder when it
// is there, else the one in the package folder itself. Any failure is one
// line in the log list (its text, " [", the table, "]", a line break and
// "Synchronization not recommended.") and false; the user's old file is gone
// then, unless it could not be deleted.
bool CopyTableTemplate(clsSyncState& state, const QString& tableName, const QString& packageFolder,
                       const QString& userFolder);

// The version the handheld holds of a table: the Version of the first row of
// the version table TRVERSIO whose Name is the table's, without regard to
// case; "" when there is none (a Version without a value is ""), or when the
// version table cannot be opened (the sync log says why). A failure while
// reading is a TandrelError, the version table closed.
QString GetHandheldTableVersion(clsSyncState& state, const QString& tableName);

// Writes the version of a table into the version table: into the first row
// of its name (in any case), or into a new row named as given. A version
// table that cannot be opened is a sync log line and nothing more; a failure
// while writing, or a close that keeps nothing, is a TandrelError, and the
// version table is left as it was.
void SetHandheldTableVersion(clsSyncState& state, const QString& tableName, const QString& version);

// The server's version of a table (its name in upper case): column 2 of the
// first pair of the server's list whose name, upper-cased, is the table's; ""
// when none is. The list is read once while it is empty; a list that cannot
// be had (the statement failed, or gave no rows) is one line in the log list
// and "Error detected in GetServerVersionDate() - " with the reason in the
// sync log, and "".
QString GetServerVersionDate(clsSyncState& state, const QString& tableName);

} // namespace tandrel
