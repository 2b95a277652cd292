#pragma once

// The desktop database engine as Dockhand and Reqferry use it: OpenDatabase
// opens a table file (shared, read and write) in the engine's default
// workspace; on the database, OpenRecordset makes a cursor of a query and
// Execute runs an action statement (JetStatement.h gives the texts read);
// Close closes the file and its recordsets. Each change is stored at once,
// unless the workspace's transaction is open: then every file open in the
// workspace belongs to it until CommitTrans or Rollback.

#include "JetStatement.h"
#include "Recordset.h"
#include "TableStore.h"

#include <memory>
#include <QString>
#include <vector>

namespace tandrel::tables {

class Database {
public:
    explicit Database(std::shared_ptr<TableStore> store) : store_(std::move(store)), name_(store_->path()) {}
    // Dropping the last reference to a database closes it; its recordsets
    // keep the file open while they are used.
    ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The path the database was opened with.
    const QString& Name() const { return name_; }

    // A cursor over the rows of a query (SELECT); another statement is refused.
    std::shared_ptr<Recordset> OpenRecordset(const QString& query);
    // Runs an action statement (DELETE, INSERT); a query is refused. An
    // insert gives one value per field of the table, in their order; each is
    // converted by its field, and a refused one stores nothing of the row.
    void Execute(const QString& statement);
    // Closes the file and every recordset opened on it. Closing twice does
    // nothing.
    void Close();

private:
    TableStore& store() const;

    std::shared_ptr<TableStore> store_;
    QString name_;
    std::vector<std::weak_ptr<Recordset>> recordsets_;
};

class DBEngine {
public:
    // Opens an existing table file in the default workspace. The error of a
    // missing or damaged file names it.
    static std::shared_ptr<Database> OpenDatabase(const QString& path);
    // The engine's default workspace (workspace 0), which every database of
    // the program shares.
    static Workspace& DefaultWorkspace() { return Workspace::Default(); }
};

} // namespace tandrel::tables
