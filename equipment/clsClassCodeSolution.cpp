#include "clsClassCodeSolution.h"

#include "common/modSql.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsClassCodeSolution");

const QString& cell(int index) { return ResultCell(index, kSource); }

// The parameters that Add, Save and Delete send alike, in their order.
QStringList parameters(const clsClassCodeSolution& s) {
    return {
        QStringLiteral("@ClassCodeSolutionID = ") + QString::number(s.ClassCodeSolutionID),
        QStringLiteral("@solutioncategoryid = ") + QString::number(s.SolutionCategoryid),
        QStringLiteral("@classcodeid = ") + SqlLiteral(s.ClassCodeID),
        QStringLiteral("@description = ") + SqlLiteral(s.Description),
        QStringLiteral("@lastupdatedate = ") + SqlLiteral(s.LastUpdateDate),
        QStringLiteral("@lastupdateuser = ") + SqlLiteral(s.LastUpdateUser),
    };
}

} // namespace

bool clsClassCodeSolution::Add(bool bDisplayError) {
    bDisplayError = true;
    return RunAdd(CallText(QStringLiteral("addClassCodeSolution"), parameters(*this)), bDisplayError, kSource,
                  ClassCodeSolutionID, LastUpdateDate, LastUpdateUser, state_);
}

bool clsClassCodeSolution::Save(bool bDisplayError) {
    bDisplayError = true;
    return RunWrite(CallText(QStringLiteral("updClassCodeSolution"), parameters(*this)), bDisplayError, kSource,
                    LastUpdateDate, LastUpdateUser);
}

bool clsClassCodeSolution::Delete(bool bDisplayError) {
    bDisplayError = true;
    return RunDelete(CallText(QStringLiteral("delClassCodeSolution"), parameters(*this)), bDisplayError, state_);
}

bool clsClassCodeSolution::Load(bool bDisplayError) {
    bDisplayError = true;
    const QString text =
        QStringLiteral("exec retClassCodeSolution @ClassCodeSolutionID = ") + QString::number(ClassCodeSolutionID);
    const RecordCall call = RunRecordCall(text, bDisplayError, [&] {
        // A row that cannot be read leaves the fields as they were.
        clsClassCodeSolution row = *this;
        row.ClassCodeSolutionID = WholeColumn<int>(1, kSource);
        row.ClassCodeID = cell(2);
        row.Description = cell(3);
        row.LastUpdateDate = cell(4);
        row.LastUpdateUser = cell(5);
        row.SolutionCategoryid = WholeColumn<int>(6, kSource);
        *this = row;
    });
    return EndLoad(call, state_);
}

} // namespace tandrel
