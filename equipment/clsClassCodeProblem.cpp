#include "clsClassCodeProblem.h"

#include "common/modSql.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsClassCodeProblem");

const QString& cell(int index) { return ResultCell(index, kSource); }

// The parameters that Add, Save and Delete send alike, in their order.
QStringList parameters(const clsClassCodeProblem& p) {
    return {
        QStringLiteral("@ClassCodeProblemID = ") + QString::number(p.ClassCodeProblemID),
        QStringLiteral("@classcodeid = ") + SqlLiteral(p.ClassCodeID),
        QStringLiteral("@description = ") + SqlLiteral(p.Description),
        QStringLiteral("@lastupdatedate = ") + SqlLiteral(p.LastUpdateDate),
        QStringLiteral("@lastupdateuser = ") + SqlLiteral(p.LastUpdateUser),
    };
}

} // namespace

bool clsClassCodeProblem::Add(bool bDisplayError) {
    bDisplayError = true;
    return RunAdd(CallText(QStringLiteral("addClassCodeProblem"), parameters(*this)), bDisplayError, kSource,
                  ClassCodeProblemID, LastUpdateDate, LastUpdateUser, state_);
}

bool clsClassCodeProblem::Save(bool bDisplayError) {
    bDisplayError = true;
    return RunWrite(CallText(QStringLiteral("updClassCodeProblem"), parameters(*this)), bDisplayError, kSource,
                    LastUpdateDate, LastUpdateUser);
}

bool clsClassCodeProblem::Delete(bool bDisplayError) {
    bDisplayError = true;
    return RunDelete(CallText(QStringLiteral("delClassCodeProblem"), parameters(*this)), bDisplayError, state_);
}

bool clsClassCodeProblem::Load(bool bDisplayError) {
    bDisplayError = true;
    const QString text =
        QStringLiteral("exec retClassCodeProblem @ClassCodeProblemID = ") + QString::number(ClassCodeProblemID);
    const RecordCall call = RunRecordCall(text, bDisplayError, [&] {
        // A row that cannot be read leaves the fields as they were.
        clsClassCodeProblem row = *this;
        row.ClassCodeProblemID = WholeColumn<int>(1, kSource);
        row.ClassCodeID = cell(2);
        row.Description = cell(3);
        row.LastUpdateDate = cell(4);
        row.LastUpdateUser = cell(5);
        *this = row;
    });
    return EndLoad(call, state_);
}

} // namespace tandrel
