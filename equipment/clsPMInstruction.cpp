#include "clsPMInstruction.h"

#include "equipment/modRecordCall.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsPMInstruction");

const QString& cell(int index) { return ResultCell(index, kSource); }

// The parameters of an add, in its order; a change sends the site last.
QStringList writeParameters(const clsPMInstruction& p) {
    return {
        QStringLiteral("@instructionno = ") + SqlLiteral(p.InstructionNo),
        QStringLiteral("@majorlocid = ") + SqlLiteral(gMajorLocID),
        QStringLiteral("@type = ") + SqlLiteral(p.InstructionType),
        QStringLiteral("@instructions = ") + SqlLiteral(p.Instructions),
        QStringLiteral("@classcodeid = ") + SqlLiteral(p.ClassCodeID),
        QStringLiteral("@active = ") + SqlLiteral(p.Active),
        QStringLiteral("@frequency = ") + QString::number(p.Frequency),
        QStringLiteral("@estimatedtime = ") + QString::number(p.EstimatedTime),
        QStringLiteral("@lastupdatedate = ") + SqlLiteral(p.LastUpdateDate),
        QStringLiteral("@lastupdateuser = ") + SqlLiteral(p.LastUpdateUser),
    };
}

} // namespace

bool clsPMInstruction::Add(bool bDisplayError) {
    const bool added = RunWrite(CallText(QStringLiteral("addpminstruction"), writeParameters(*this)), bDisplayError,
                                kSource, LastUpdateDate, LastUpdateUser);
    ReloadClassCode();
    return added;
}

bool clsPMInstruction::Save(bool bDisplayError) {
    bDisplayError = true;
    QStringList parameters = writeParameters(*this);
    parameters.move(1, parameters.size() - 1);
    const bool saved = RunWrite(CallText(QStringLiteral("updpminstruction"), parameters), bDisplayError, kSource,
                                LastUpdateDate, LastUpdateUser);
    ReloadClassCode();
    return saved;
}

bool clsPMInstruction::Delete(bool bDisplayError) {
    const QString text = CallText(QStringLiteral("delpminstruction"),
                                  {QStringLiteral("@instructionno = ") + SqlLiteral(InstructionNo),
                                   QStringLiteral("@majorlocid = ") + SqlLiteral(gMajorLocID),
                                   QStringLiteral("@lastupdatedate = ") + SqlLiteral(LastUpdateDate)});
    if (!RunRecordCall(text, bDisplayError).ran)
        return false;
    classcode.reset();
    return true;
}

bool clsPMInstruction::Load(bool bDisplayError) {
    bDisplayError = ShowError;
    const QString text =
        CallText(QStringLiteral("retpminstruction"), {QStringLiteral("@majorlocid = ") + SqlLiteral(gMajorLocID),
                                                      QStringLiteral("@instructionno = ") + SqlLiteral(InstructionNo)});
    bool loaded = false;
    {
        StatementGuard guard;
        if (OdbcExecute(OdbcConnectionInfo, text, bDisplayError)) {
            try {
                short fetched;
                while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
                    // The numbers first: a row that cannot be read changes
                    // no field.
                    const short frequency = WholeColumn<short>(5, kSource);
                    const short minutes = WholeColumn<short>(8, kSource);
                    InstructionNo = cell(1);
                    InstructionType = cell(2);
                    Instructions = cell(3);
                    ClassCodeID = cell(4);
                    if (classcode)
                        classcode->ClassCodeID = ClassCodeID;
                    Frequency = frequency;
                    LastUpdateDate = cell(6);
                    LastUpdateUser = cell(7);
                    EstimatedTime = minutes;
                    Active = cell(9);
                }
                loaded = fetched != kFetchFailed;
            } catch (const TandrelError& e) {
                ShowUnreadableReply(e);
            }
        } else {
            qint32 number = OdbcConnectionInfo.NativeError;
            QString message = OdbcConnectionInfo.ErrorText;
            bool showSysError = false;
            if (OnError)
                OnError(number, message, showSysError);
            // Whatever the driver still holds for the statement.
            if (ShowError || showSysError)
                OdbcReportError(OdbcConnectionInfo, bDisplayError);
        }
    }
    ReloadClassCode();
    return loaded;
}

bool clsPMInstruction::ChangeInstructionNo(const QString& sNewInstructionNo, bool bDisplayError) {
    bDisplayError = true;
    const QString text = QStringLiteral("exec sp_Change_Pminstructionno  @instructionno =") +
                         SqlLiteral(InstructionNo) + QStringLiteral(", @majorlocid=") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @newinstructionno=") + SqlLiteral(sNewInstructionNo);
    return RunRecordCall(text, bDisplayError,
                         [this] {
                             InstructionNo = cell(1);
                             LastUpdateDate = cell(2);
                         })
        .done();
}

void clsPMInstruction::ReloadClassCode() {
    if (!classcode)
        return;
    classcode->Description.clear();
    classcode->Active.clear();
    classcode->Load(false);
}

} // namespace tandrel
