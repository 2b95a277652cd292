#pragma once

// Dockhand's upload of the handheld's work: every record of TREVENT.MDB as
// one call of sp_eeTRevent (with the signature file of the record as
// base64 text), every record of TRUPARTS.MDB as one call of sp_eeTRuparts,
// each deleted from its file once the database took it; then the transfer
// of the stored records into work activity.

#include "clsDockState.h"

#include <functional>
#include <optional>
#include <QString>
#include <vector>

namespace tandrel::tables {
class Recordset;
}

namespace tandrel::dockhand {

// One field of a table file's row as the statements read it: its name, its
// text (none for Null) and its number (none for Null or a text that is no
// number).
struct RecordField {
    QString name;
    std::optional<QString> text;
    std::optional<double> number;
};
// The fields of the current row; current names the field being read, so
// that a failure can say which.
std::vector<RecordField> CurrentFields(tables::Recordset& rows, QString* current = nullptr);

// The labour time in hours, minutes / 60 + hours in single precision, as the
// shortest text of at most seven significant digits ("1.5", "2.333333", "0").
QString HoursText(float hours, float minutes);

// The text of a record's signature for a CUSTSIG value: none when the record
// sends no signature.
using SignatureText = std::function<std::optional<QString>(const QString& custsig)>;

// "sp_eeTRevent" and one piece per field the procedure takes, in the
// fields' order, each " @NAME=value, ", the last ", " dropped.
QString EventStatement(const std::vector<RecordField>& fields, const SignatureText& signature);
// "sp_eeTRuparts" and the pieces of ID, EMPNO, WORKREQNO, PARTNUMBER and
// QUANTITY, the same way.
QString PartsStatement(const std::vector<RecordField>& fields);

// Where the handheld's signature file name points. Only a plain file name
// in a known ink folder is read, and only when its resolved path still lies
// in that folder: a name from the handheld must not reach any other file.
struct SignatureFile {
    enum class Kind { None, Refused, Missing, Found } kind = Kind::None;
    QString path; // for Found
};
SignatureFile ResolveSignature(const QString& inkFolder, const QString& custsig);

// The upload of TREVENT.MDB: true when the file was gone through to its end.
// A record the database refuses stays in the file and sets the failure flag;
// any other failure ends the upload with " (getevents)" in the log list and
// the log file.
bool GetEvents(clsDockState& state);
// The same for TRUPARTS.MDB, its failure line ending in " (getusedparts)".
bool GetUsedParts(clsDockState& state);
// Has the database turn the stored records into work activity.
void TransferEvents(clsDockState& state);

} // namespace tandrel::dockhand
