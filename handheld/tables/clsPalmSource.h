#pragma once

// Reqferry's connection to one table file, through the engine's default
// workspace. Connect, the transaction operations, TableSelect and
// ExecuteStatement give the engine's errors to the caller with the engine's
// number, source and text, and return True when they succeed. Disconnect
// ignores every error. A transaction belongs to the workspace: it covers
// every source open in the program from BeginTransaction to its commit or
// rollback.

#include "clsPalmRecords.h"
#include "DBEngine.h"

#include <memory>
#include <QString>

namespace tandrel::tables {

class clsPalmSource {
public:
    // The cursor of the last TableSelect; none before the first.
    std::shared_ptr<clsPalmRecords> Records() const { return records_; }

    // Opens the file (full path), shared, for reading and writing. A source
    // that was connected closes its file first; after a failure nothing is
    // open.
    bool Connect(const QString& pMDB);
    // Closes the file; without a file, or twice, it does nothing.
    void Disconnect();

    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();

    // A new cursor over the rows of the query, kept as Records.
    bool TableSelect(const QString& sSelectStmt);
    // Runs an action statement (DELETE, INSERT) on the file.
    bool ExecuteStatement(const QString& sStmt);

private:
    Database& database() const;

    std::shared_ptr<Database> database_;
    std::shared_ptr<clsPalmRecords> records_;
};

} // namespace tandrel::tables
