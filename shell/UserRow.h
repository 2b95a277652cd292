#pragma once

// The reading of one user row, shared by the user record and the owner
// record. Private to this library.

#include "common/TandrelError.h"
#include "common/modOdbc.h"

#include <QString>

namespace tandrel::userrow {

int wholeNumber(const QString& text);
bool flagValue(const QString& text);

// Runs the statement and reads its rows into the record by column position
// (the last row's values stay); the password column is never read. False
// when the statement failed or a column could not be converted; *rowRead
// says whether a row was read.
template <class Record>
bool Read(const QString& statement, bool showErrors, Record& record, bool* rowRead) {
    *rowRead = false;
    if (!OdbcExecute(OdbcConnectionInfo, statement, showErrors)) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    try {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
            Record row = record;
            row.AppUserID = wholeNumber(ResultRow.value(1));
            row.FirstName = ResultRow.value(2);
            row.LastName = ResultRow.value(3);
            row.LoginName = ResultRow.value(4);
            row.AppGroupID = wholeNumber(ResultRow.value(6));
            row.Administrator = flagValue(ResultRow.value(7));
            row.Disabled = flagValue(ResultRow.value(8));
            row.LastUpdateDate = ResultRow.value(9);
            row.LastUpdateUser = ResultRow.value(10);
            record = row;
            *rowRead = true;
        }
    } catch (const TandrelError&) {
        OdbcFreeStatement(OdbcConnectionInfo);
        return false;
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    return true;
}

// The generic lookup's call text for the user record's lists.
QString LookupCall(const char* lookupType, const QString* criteria, bool limitRows);

} // namespace tandrel::userrow
