#pragma once

// Reqferry's cursor over the rows of one query on a table file. Every
// operation acts on Records, the engine's recordset that clsPalmSource's
// TableSelect made; errors of the engine (no current row, a field the table
// lacks, a value the field refuses) reach the caller unchanged.

#include "Recordset.h"

#include <memory>
#include <QString>

namespace tandrel::tables {

class clsPalmRecords {
public:
    std::shared_ptr<Recordset> Records;

    bool Eof() const;
    bool Bof() const;
    long RecordCount() const;
    // The field of the current row: its value is read, or set before
    // UpdateRecord, through it. The name in any letter case.
    tables::Field Field(const QString& sFieldName) const;
    void MoveNext();
    // Deletes the current row; the deletion is stored at once (or with the
    // workspace's transaction).
    void DeleteRecord();
    void AddNewRecord();
    void EditRecord();
    void UpdateRecord();

private:
    Recordset& records() const;
};

} // namespace tandrel::tables
