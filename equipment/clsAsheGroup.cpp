#include "clsAsheGroup.h"

#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/PromptService.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsAsheGroup");

const QString& cell(int index) { return ResultCell(index, kSource); }

bool notLoaded() {
    MsgBox(QStringLiteral("Object has not been loaded"), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
    return false;
}

} // namespace

bool clsAsheGroup::Load(bool bDisplayError) {
    bDisplayError = true;
    return load(bDisplayError, false);
}

bool clsAsheGroup::load(bool showErrors, bool ofTheCodeAlone) {
    const QString code = AsheGroup.trimmed();
    int taken = 0;
    const QString text =
        CallText(QStringLiteral("retashegroup"), {
                                                     QStringLiteral("@ashegroup = ") + SqlLiteral(AsheGroup),
                                                     QStringLiteral("@description = ") + SqlLiteral(Description),
                                                     QStringLiteral("@active = ") + SqlLiteral(Active),
                                                 });
    RecordCall call = RunRecordCall(text, showErrors, [&] {
        if (ofTheCodeAlone && cell(1).trimmed().compare(code, Qt::CaseInsensitive) != 0)
            return;
        ++taken;
        AsheGroup = cell(1);
        Description = cell(2);
        Active = cell(3);
        LastUpdateDate = cell(4);
        LastUpdateUser = cell(5);
    });
    call.rows = taken;
    return EndLoad(call, state_);
}

bool clsAsheGroup::Save(bool bDisplayError) {
    bDisplayError = true;
    if (!state_.loaded)
        return notLoaded();
    const QString text =
        CallText(QStringLiteral("updashegroup"), {
                                                     QStringLiteral("@ashegroup = ") + SqlLiteral(AsheGroup),
                                                     QStringLiteral("@description = ") + SqlLiteral(Description),
                                                     QStringLiteral("@active = ") + SqlLiteral(Active),
                                                     QStringLiteral("@lastupdatedate = ") + SqlLiteral(LastUpdateDate),
                                                     QStringLiteral("@lastupdateuser = ") + SqlLiteral(LastUpdateUser),
                                                 });
    return RunWrite(text, bDisplayError, kSource, LastUpdateDate, LastUpdateUser);
}

bool clsAsheGroup::Add(bool bDisplayError) {
    bDisplayError = true;
    const QString text =
        CallText(QStringLiteral("addashegroup"), {
                                                     QStringLiteral("@ashegroup = ") + SqlLiteral(AsheGroup),
                                                     QStringLiteral("@description = ") + SqlLiteral(Description),
                                                     QStringLiteral("@active = ") + SqlLiteral(Active),
                                                 });
    if (!RunWrite(text, bDisplayError, kSource, LastUpdateDate, LastUpdateUser))
        return false;
    state_ = {true, true};
    return true;
}

bool clsAsheGroup::Delete(bool bDisplayError) {
    bDisplayError = true;
    if (!state_.loaded)
        return notLoaded();
    const QString text =
        CallText(QStringLiteral("delashegroup"), {
                                                     QStringLiteral("@ashegroup = ") + SqlLiteral(AsheGroup),
                                                     QStringLiteral("@lastupdatedate = ") + SqlLiteral(LastUpdateDate),
                                                 });
    return RunDelete(text, bDisplayError, state_);
}

} // namespace tandrel
