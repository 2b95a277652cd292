#include "PdbData.h"

namespace tandrel::tables {

PdbData::~PdbData() { Close(false); }

long PdbData::Open(const QString& path) {
    Close(false);
    lastError_.clear();
    try {
        std::shared_ptr<TableStore> store = TableStore::Open(path);
        store->begin();
        recordset_ = tables::Recordset::Open(store, JetStatement{});
        store_ = std::move(store);
        return 0;
    } catch (const TandrelError& e) {
        recordset_.reset();
        lastError_ = e.description();
        return e.number();
    }
}

std::shared_ptr<tables::Recordset> PdbData::Recordset() const {
    if (!recordset_)
        throw TableFailure(kErrClosed, "PdbData.Recordset", QStringLiteral("No table file is open."));
    return recordset_;
}

long PdbData::Close(bool keep) {
    if (!store_)
        return 0;
    long result = 0;
    try {
        if (keep)
            store_->commit();
        else
            store_->rollback();
    } catch (const TandrelError& e) {
        lastError_ = e.description();
        result = e.number();
    }
    if (recordset_)
        recordset_->invalidate();
    recordset_.reset();
    // What a failed commit left uncommitted goes with the connection.
    store_.reset();
    return result;
}

} // namespace tandrel::tables
