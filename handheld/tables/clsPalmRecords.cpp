#include "clsPalmRecords.h"

namespace tandrel::tables {

Recordset& clsPalmRecords::records() const {
    if (!Records)
        throw TableFailure(kErrClosed, "clsPalmRecords", QStringLiteral("The cursor holds no recordset."));
    return *Records;
}

bool clsPalmRecords::Eof() const { return records().Eof(); }
bool clsPalmRecords::Bof() const { return records().Bof(); }
long clsPalmRecords::RecordCount() const { return records().RecordCount(); }
tables::Field clsPalmRecords::Field(const QString& sFieldName) const { return records().Fields(sFieldName); }
void clsPalmRecords::MoveNext() { records().MoveNext(); }
void clsPalmRecords::DeleteRecord() { records().Delete(); }
void clsPalmRecords::AddNewRecord() { records().AddNew(); }
void clsPalmRecords::EditRecord() { records().Edit(); }
void clsPalmRecords::UpdateRecord() { records().Update(); }

} // namespace tandrel::tables
