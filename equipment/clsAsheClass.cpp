#include "clsAsheClass.h"

#include "equipment/modRecordCall.h"

#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsAsheClass");

const QString& cell(int index) { return ResultCell(index, kSource); }

// A rating or the score of a reply row, which the record holds as a 16-bit
// whole number; what is none is an error that says which class and value.
short wholeRating(int column, const QString& riskClass, const char* what) {
    const QString& text = cell(column);
    try {
        return WholeNumber<short>(NumericColumn(text, kSource), kSource);
    } catch (const TandrelError& e) {
        throw TandrelError(e.number(), kSource,
                           QStringLiteral("Risk class %1 cannot be read: its %2 \"%3\" is no whole number from "
                                          "-32768 to 32767.")
                               .arg(riskClass.trimmed(), QLatin1String(what), text));
    }
}

// The parameters of the add and the change, up to the active flag.
QStringList writeParameters(const clsAsheClass& c, const QString& group) {
    return {
        QStringLiteral("@asheclass = ") + SqlLiteral(c.AsheClass),
        QStringLiteral("@ashegroup = ") + SqlLiteral(group),
        QStringLiteral("@description = ") + SqlLiteral(c.Description),
        QStringLiteral("@risk_eqp = ") + QString::number(c.Risk_EQP),
        QStringLiteral("@risk_app = ") + QString::number(c.Risk_APP),
        QStringLiteral("@risk_mr = ") + QString::number(c.Risk_MR),
        QStringLiteral("@risk_fail = ") + QString::number(c.Risk_FAIL),
        QStringLiteral("@risk_use = ") + QString::number(c.Risk_USE),
        QStringLiteral("@active = ") + SqlLiteral(c.Active),
    };
}

// Runs an add or a change and takes its reply: the new token and the score
// of the ratings sent. Stored, but without its token the next save would be
// refused as another user's change; a score that cannot be read is shown.
RecordCall runWrite(clsAsheClass& c, const QString& text, bool bDisplayError) {
    const RecordCall call = RunRecordCall(text, bDisplayError, [&] {
        const short score = wholeRating(2, c.AsheClass, "score");
        c.LastUpdateDate = cell(1);
        c.LastUpdateUser = OdbcConnectionInfo.LoginName;
        c.Risk_Score = score;
    });
    if (call.unreadable)
        ShowUnreadableReply(*call.unreadable);
    return call;
}

} // namespace

QString clsAsheClass::groupCode() const { return AsheGroup ? AsheGroup->AsheGroup : QString(); }

bool clsAsheClass::Load(bool bDisplayError) {
    bDisplayError = true;
    return load(bDisplayError, false);
}

bool clsAsheClass::load(bool showErrors, bool ofTheCodeAlone) {
    const QString code = AsheClass.trimmed();
    int taken = 0;
    const QString text =
        CallText(QStringLiteral("retasheclass"), {
                                                     QStringLiteral("@asheclass = ") + SqlLiteral(AsheClass),
                                                     QStringLiteral("@description = ") + SqlLiteral(Description),
                                                     QStringLiteral("@ashegroup = ") + SqlLiteral(groupCode()),
                                                     QStringLiteral("@active = ") + SqlLiteral(Active),
                                                 });
    if (!AsheGroup)
        AsheGroup = std::make_unique<clsAsheGroup>();
    RecordCall call = RunRecordCall(text, showErrors, [&] {
        if (ofTheCodeAlone && cell(1).trimmed().compare(code, Qt::CaseInsensitive) != 0)
            return;
        // A row is taken whole or not at all.
        const short eqp = wholeRating(4, cell(1), "EQP rating");
        const short app = wholeRating(5, cell(1), "APP rating");
        const short mr = wholeRating(6, cell(1), "MR rating");
        const short fail = wholeRating(7, cell(1), "FAIL rating");
        const short use = wholeRating(8, cell(1), "USE rating");
        const short score = wholeRating(9, cell(1), "score");
        const QString row[] = {cell(1), cell(2), cell(3), cell(10), cell(11), cell(12)};
        AsheClass = row[0];
        Description = row[1];
        AsheGroup->AsheGroup = row[2];
        Risk_EQP = eqp;
        Risk_APP = app;
        Risk_MR = mr;
        Risk_FAIL = fail;
        Risk_USE = use;
        Risk_Score = score;
        Active = row[3];
        LastUpdateDate = row[4];
        LastUpdateUser = row[5];
        ++taken;
    });
    call.rows = taken;
    const bool loaded = EndLoad(call, state_);
    LoadAsheGroup();
    return loaded;
}

bool clsAsheClass::Add(bool bDisplayError) {
    bDisplayError = true;
    const RecordCall call =
        runWrite(*this, CallText(QStringLiteral("addasheclass"), writeParameters(*this, groupCode())), bDisplayError);
    if (call.ran)
        state_ = {true, true};
    LoadAsheGroup();
    return call.done() && call.rows > 0;
}

bool clsAsheClass::Delete(bool bDisplayError) {
    bDisplayError = true;
    const QString text =
        CallText(QStringLiteral("delasheclass"), {
                                                     QStringLiteral("@asheclass = ") + SqlLiteral(AsheClass),
                                                     QStringLiteral("@lastupdatedate = ") + SqlLiteral(LastUpdateDate),
                                                 });
    if (!RunDelete(text, bDisplayError, state_))
        return false;
    AsheGroup.reset();
    return true;
}

bool clsAsheClass::Save(bool bDisplayError) {
    bDisplayError = true;
    if (!state_.loaded)
        return false;
    QStringList parameters = writeParameters(*this, groupCode());
    parameters << QStringLiteral("@lastupdatedate = ") + SqlLiteral(LastUpdateDate)
               << QStringLiteral("@lastupdateuser = ") + SqlLiteral(LastUpdateUser);
    const RecordCall call = runWrite(*this, CallText(QStringLiteral("updasheclass"), parameters), bDisplayError);
    LoadAsheGroup();
    return call.done() && call.rows > 0;
}

void clsAsheClass::LoadAsheGroup() {
    if (!AsheGroup)
        AsheGroup = std::make_unique<clsAsheGroup>();
    clsAsheGroup group;
    group.AsheGroup = AsheGroup->AsheGroup.trimmed();
    if (!group.AsheGroup.isEmpty())
        group.load(true, true);
    // The held object stays the same one: callers may keep it.
    *AsheGroup = group;
}

} // namespace tandrel
