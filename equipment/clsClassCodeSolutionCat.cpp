#include "clsClassCodeSolutionCat.h"

#include "common/modSql.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsClassCodeSolutionCat");

const QString& cell(int index) { return ResultCell(index, kSource); }

// The parameters that Add, Save and Delete send alike, in their order.
QStringList parameters(const clsClassCodeSolutionCat& c) {
    return {
        QStringLiteral("@SolutionCategoryID = ") + QString::number(c.SolutionCategoryid),
        QStringLiteral("@ClassCodeID = ") + SqlLiteral(c.ClassCodeID),
        QStringLiteral("@Description = ") + SqlLiteral(c.Description),
        QStringLiteral("@lastupdatedate = ") + SqlLiteral(c.LastUpdateDate),
        QStringLiteral("@lastupdateuser = ") + SqlLiteral(c.LastUpdateUser),
    };
}

} // namespace

bool clsClassCodeSolutionCat::Add(bool bDisplayError) {
    bDisplayError = true;
    stored_ = true;
    return RunAdd(CallText(QStringLiteral("addClassCodeSolutionCategory"), parameters(*this)), bDisplayError, kSource,
                  SolutionCategoryid, LastUpdateDate, LastUpdateUser, state_);
}

bool clsClassCodeSolutionCat::Save(bool bDisplayError) {
    bDisplayError = true;
    if (!stored_)
        return false;
    return RunWrite(CallText(QStringLiteral("updClassCodeSolutionCategory"), parameters(*this)), bDisplayError, kSource,
                    LastUpdateDate, LastUpdateUser);
}

bool clsClassCodeSolutionCat::Delete(bool bDisplayError) {
    bDisplayError = true;
    stored_ = false;
    return RunDelete(CallText(QStringLiteral("delClassCodeSolutionCategory"), parameters(*this)), bDisplayError,
                     state_);
}

bool clsClassCodeSolutionCat::Load(bool bDisplayError) {
    bDisplayError = true;
    const QString text =
        QStringLiteral("exec retClassCodeSolutionCategory @SolutionCategoryID =") + QString::number(SolutionCategoryid);
    const RecordCall call = RunRecordCall(text, bDisplayError, [&] {
        // A row that cannot be read leaves the fields as they were.
        clsClassCodeSolutionCat row = *this;
        row.SolutionCategoryid = WholeColumn<short>(1, kSource);
        row.Description = cell(2);
        row.LastUpdateDate = cell(3);
        row.ClassCodeID = cell(4);
        row.LastUpdateUser = OdbcConnectionInfo.LoginName;
        *this = row;
    });
    if (call.ran)
        stored_ = true;
    return EndLoad(call, state_);
}

} // namespace tandrel
