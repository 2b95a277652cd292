#pragma once

#include "equipment/clsClassCode.h"

#include <functional>
#include <memory>
#include <QString>

namespace tandrel {

// A PM instruction of the current site: what a preventive-maintenance task of
// an equipment type involves, how often it falls due (days) and how long it
// takes (minutes). It holds the class code it belongs to until it is deleted.
//
// Each operation runs one stored procedure and frees its statement; Add, Load
// and Save then read the held class code again by its code alone, whatever
// became of their own statement. Database errors are logged always and shown
// as each operation says; the record raises no error of its own.
class clsPMInstruction {
public:
    clsPMInstruction() = default;

    QString InstructionNo;
    QString InstructionType;
    QString Instructions;
    QString ClassCodeID;
    std::unique_ptr<clsClassCode> classcode = std::make_unique<clsClassCode>();
    short EstimatedTime = 0;
    short Frequency = 0;
    QString LastUpdateDate;
    QString LastUpdateUser;
    QString Active;
    // Whether a failed load has its database error shown.
    bool ShowError = false;

    // Raised by a load whose statement did not run, with the native error
    // (-1 when the driver gave none) and the error text the connection
    // record holds. A handler sets ShowSysError to have the database's
    // report run once more, with the load's display flag.
    std::function<void(qint32& ErrorNumber, QString& ErrorMessage, bool& ShowSysError)> OnError;

    // Stores the fields as a new instruction and takes its token, with the
    // current login as the last writer. The token and login sent are those
    // held (none for a record never read).
    bool Add(bool bDisplayError = false);
    // Writes the fields with the token held and takes the new one. Database
    // errors are always shown.
    bool Save(bool bDisplayError = true);
    // Deletes InstructionNo with the token held and releases the held class
    // code; the other fields keep their values.
    bool Delete(bool bDisplayError = false);
    // Reads InstructionNo; its database errors are shown as ShowError says,
    // whatever the caller passes. True when the statement ran and its rows
    // could be read, also when no row came back (the fields then keep their
    // values).
    bool Load(bool bDisplayError = false);
    // Renumbers the instruction (the database carries the new number into
    // its schedule, work orders and history) and takes the number and token
    // the database gives back. Database errors are always shown.
    bool ChangeInstructionNo(const QString& sNewInstructionNo, bool bDisplayError = true);

private:
    // The class code read again by its code alone, its errors not shown.
    void ReloadClassCode();
};

} // namespace tandrel
