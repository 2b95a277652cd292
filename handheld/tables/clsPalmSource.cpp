#include "clsPalmSource.h"

namespace tandrel::tables {

Database& clsPalmSource::database() const {
    if (!database_)
        throw TableFailure(kErrClosed, "clsPalmSource", QStringLiteral("The source is not connected to a table file."));
    return *database_;
}

bool clsPalmSource::Connect(const QString& pMDB) {
    Disconnect();
    database_ = DBEngine::OpenDatabase(pMDB);
    return true;
}

void clsPalmSource::Disconnect() {
    try {
        if (database_)
            database_->Close();
    } catch (...) {
        // Disconnecting reports nothing, whatever state the file is in.
    }
    database_.reset();
}

void clsPalmSource::BeginTransaction() { DBEngine::DefaultWorkspace().BeginTrans(); }
void clsPalmSource::CommitTransaction() { DBEngine::DefaultWorkspace().CommitTrans(); }
void clsPalmSource::RollbackTransaction() { DBEngine::DefaultWorkspace().Rollback(); }

bool clsPalmSource::TableSelect(const QString& sSelectStmt) {
    auto records = std::make_shared<clsPalmRecords>();
    records->Records = database().OpenRecordset(sSelectStmt);
    records_ = std::move(records);
    return true;
}

bool clsPalmSource::ExecuteStatement(const QString& sStmt) {
    database().Execute(sStmt);
    return true;
}

} // namespace tandrel::tables
