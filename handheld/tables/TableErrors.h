#pragma once

// The errors of the desktop table files. Every failure is a TandrelError
// with one of these numbers, a source naming the operation and a text that
// names the file, the field or the statement concerned. The numbers are
// those the programs' desktop database engine used for the same failures,
// so that a log line "Error #3024 ..." reads as it always did.

#include "common/TandrelError.h"

#include <QString>

namespace tandrel::tables {

enum TableError : long {
    kErrInvalidUseOfNull = 94,  // a Null read as a number or a yes/no value
    kErrNotEditing = 3020,      // Update, or a field set, without AddNew or Edit
    kErrNoCurrentRow = 3021,    // at BOF or EOF
    kErrFileNotFound = 3024,    // the table file does not exist
    kErrNoTransaction = 3034,   // commit or rollback without a transaction
    kErrFileLocked = 3045,      // another connection holds the file
    kErrNoSuchTable = 3078,     // a table the schema does not hold
    kErrStatement = 3129,       // a statement text of another shape
    kErrFieldTooSmall = 3163,   // a text longer than its field
    kErrRowDeleted = 3167,      // the current row was deleted
    kErrNoSuchField = 3265,     // a field name the table lacks
    kErrValueCount = 3346,      // an insert with too few or too many values
    kErrNotATableFile = 3343,   // damaged, or not one of our table files
    kErrClosed = 3420,          // the file or recordset was closed
    kErrConversion = 3421,      // a value the field's type refuses
    kErrTransactionOpen = 3000, // a transaction begun inside another
    kErrEngine = 3197,          // any other failure of the storage below
};

inline TandrelError TableFailure(long number, const char* source, const QString& description) {
    return TandrelError(number, QString::fromLatin1(source), description);
}

} // namespace tandrel::tables
