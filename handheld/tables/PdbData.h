#pragma once

// The table-file control of the main program's sync window (its objects pdb
// and pdbVersion): it opens one desktop table file at a time by its path,
// hands out the file's rows as a recordset and closes the file keeping or
// dropping what was changed. Everything from the open to the close is one
// transaction: a close with keep True stores the changes in the file, a
// close with keep False, or a program that ends before its close, leaves the
// file as it was.

#include "Recordset.h"

#include <memory>
#include <QString>

namespace tandrel::tables {

class PdbData {
public:
    PdbData() = default;
    ~PdbData(); // a file still open is closed without its changes
    PdbData(const PdbData&) = delete;
    PdbData& operator=(const PdbData&) = delete;

    // 0 when the file is open, otherwise the error number (kErrFileNotFound,
    // kErrNotATableFile, kErrFileLocked, ...). A file that was open before is
    // closed first without its changes; after a failure nothing is open.
    long Open(const QString& path);

    // All rows of the open file; kErrClosed when none is open.
    std::shared_ptr<tables::Recordset> Recordset() const;

    // Keep True commits, False rolls back; the file is closed either way and
    // its recordset with it. 0, or the number of the error that kept the
    // changes from the file. Closing when nothing is open does nothing.
    long Close(bool keep);

    bool IsOpen() const { return store_ != nullptr; }
    // The text of the last error that Open or Close reported as a number.
    const QString& LastErrorText() const { return lastError_; }

private:
    std::shared_ptr<TableStore> store_;
    std::shared_ptr<tables::Recordset> recordset_;
    QString lastError_;
};

} // namespace tandrel::tables
