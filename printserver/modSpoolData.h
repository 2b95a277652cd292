#pragma once

#include "common/clsDatabase.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace tandrel::spool {

class clsSetting;

// The print server's settings object. Start-up points it at the program's
// one clsSetting (tests at their own); the data access reads the connection
// values and the location from it at every call, the log its folder and the
// message list's AutoClear.
extern clsSetting* gSpoolSettings;
// The settings object; an error when start-up has set none.
const clsSetting& SpoolSettings();

// ---- SQL literals ----

// The SQL literal of a text: NUL characters removed (from the caller's own
// text too), apostrophes doubled, blanks trimmed, wrapped in apostrophes; an
// empty or all-blank text gives the bare word Null.
QString SqlText(QString& text);
QString SqlText(const QString& text);

// ---- Statements ----
//
// Every statement runs on a connection of its own, made from the settings'
// Server, Database, UserName and Password and closed before the call
// returns; nothing of a connection is kept from one call to the next.
// Failures throw TandrelError with the database's number and text.

// Writes the statement to the log file (the statement only: the connection's
// values never reach the log), runs it and gives its rows, read whole, in the
// recordset. A statement without result columns leaves a recordset without
// fields or rows. True.
bool OpenAdoConnection(const QString& statement, Recordset& recordset);

// Runs a stored procedure with the parameters (bound in their order, the
// routine's first argument first); output values come back in the
// parameters, the rows in the recordset when one is given. True.
bool ExecuteCommand(const QString& procedure, Recordset* recordset, ProcParameters& parameters);

// A field's value by its type: numbers as numbers (NULL gives 0), dates and
// texts as texts (NULL gives ""), a boolean as 1 or 0 (NULL gives 0), a long
// binary value as its bytes (none when it is empty or NULL), anything else as
// it came.
QVariant GetFieldValue(const RecordField& field);

// A field as text: NULL gives "", a number or date its ordinary text.
QString FieldText(const RecordField& field);

// ---- The log ----

// The log file: Spoolwright.log in the settings' program folder.
QString LogFilePath();

// Appends one line, "mm/dd/yyyy hh:mm:ss","message", to the log file; a file
// larger than 2,000,000 bytes is deleted first. Never fails: a line that
// cannot be written is lost.
void WriteLogFile(const QString& message);

// Where a message shows besides the log file: the window's message list
// (printserver/windows/SpoolMessageList.h). It is given the time stamp,
// " | " and the message. None: messages go to the log file alone.
using MessageDisplay = std::function<void(const QString& stampedMessage)>;
void SetMessageDisplay(MessageDisplay display);

// Writes the message to the log file, then shows it where the display is.
void LogMessage(const QString& message);

} // namespace tandrel::spool
