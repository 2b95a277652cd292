#include "clsClassCode.h"

#include "equipment/modRecordCall.h"

#include "common/FacadeFrame.h"
#include "common/Globals.h"
#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

#include <optional>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsClassCode");

const QString& cell(int index) { return ResultCell(index, kSource); }

using facade::As;
using facade::ListSpec;

const ListSpec kNotes{"exec retclasscodenotes ", {{"@classcodeid ="}}, {{1}, {2}, {3}, {4}, {5}}};
const ListSpec kProblems{"exec retclasscodeproblems ", {{"@classcodeid ="}}, {{1}, {2}, {3}}};
const ListSpec kSolutions{"exec retclasscodesolutions ", {{"@solutioncategoryid =", As::Bare}}, {{1}, {2}, {3}}};
const ListSpec kSolutionCategories{"exec retclasscodesolutioncategories ", {{"@classcodeid ="}}, {{1}, {2}, {3}, {4}}};
// Every column of each row, without keys.
const ListSpec kHistory{"exec retClassCodeHistory   ",
                        {{"@majorlocid = "}, {"@classcodeid = "}, {"@startdate = "}, {"@enddate = "}},
                        {},
                        "\t",
                        {}};

// The parameters that the add and the change send alike, in their order,
// with the labour requirement as its hours.
QStringList writeParameters(const clsClassCode& c, const QString& hours) {
    return {
        QStringLiteral("@classcodeid = ") + SqlLiteral(c.ClassCodeID),
        QStringLiteral("@description = ") + SqlLiteral(c.Description),
        QStringLiteral("@laborreq = ") + hours,
        QStringLiteral("@asheclass = ") + SqlLiteral(c.Ashe.AsheClass),
        QStringLiteral("@opinstructions = ") + SqlLiteral(c.OpInstructions),
        QStringLiteral("@active = ") + SqlLiteral(c.Active),
        QStringLiteral("@workgroupid = ") + SqlLiteral(c.workgroupid),
        QStringLiteral("@SyncToPalm = ") + (c.SyncToPalm ? QStringLiteral("1") : QStringLiteral("0")),
        QStringLiteral("@utilitycodeid = ") + SqlLiteral(c.UtilityCodeID),
        QStringLiteral("@workclassid =") + SqlLiteral(c.WorkClassID),
        QStringLiteral("@pmpriority=") + SqlLiteral(c.PMPriority),
    };
}

} // namespace

bool clsClassCode::Add(bool bDisplayError) {
    bDisplayError = true;
    bool added = false;
    if (const std::optional<QString> hours = TwoDecimals(LaborReq)) {
        added = RunWrite(CallText(QStringLiteral("addclasscode"), writeParameters(*this, *hours)), bDisplayError,
                         kSource, LastUpdateDate, LastUpdateUser);
        if (added) {
            asheClass_ = Ashe.AsheClass;
            found_ = true;
        }
    }
    loaded_ = true;
    LoadAsheClass();
    return added;
}

bool clsClassCode::Save(bool bDisplayError) {
    bDisplayError = true;
    if (!loaded_)
        return false;
    bool saved = false;
    if (const std::optional<QString> hours = TwoDecimals(LaborReq)) {
        QStringList parameters = writeParameters(*this, *hours);
        parameters << QStringLiteral("@lastupdatedate = ") + SqlLiteral(LastUpdateDate)
                   << QStringLiteral("@lastupdateuser = ") + SqlLiteral(LastUpdateUser);
        saved = RunWrite(CallText(QStringLiteral("updclasscode"), parameters), bDisplayError, kSource, LastUpdateDate,
                         LastUpdateUser);
        if (saved)
            asheClass_ = Ashe.AsheClass;
    }
    LoadAsheClass();
    return saved;
}

bool clsClassCode::Delete(bool bDisplayError) {
    bDisplayError = true;
    const QString text =
        CallText(QStringLiteral("delclasscode"), {QStringLiteral("@classcodeid = ") + SqlLiteral(ClassCodeID),
                                                  QStringLiteral("@lastupdatedate = ") + SqlLiteral(LastUpdateDate)});
    const bool deleted = RunRecordCall(text, bDisplayError).ran;
    loaded_ = false;
    if (deleted)
        found_ = false;
    return deleted;
}

bool clsClassCode::Load(bool bDisplayError) {
    bDisplayError = true;
    const QString text =
        CallText(QStringLiteral("retclasscode"), {
                                                     QStringLiteral("@classcodeid = ") + SqlLiteral(ClassCodeID),
                                                     QStringLiteral("@description = ") + SqlLiteral(Description),
                                                     QStringLiteral("@active = ") + SqlLiteral(Active),
                                                 });
    const RecordCall call = RunRecordCall(text, bDisplayError, [&] {
        ClassCodeID = cell(1);
        Description = cell(2);
        LaborReq = cell(3);
        // The held risk class takes the code it is known by; its other
        // fields are the risk class's own, read when it is looked up.
        Ashe.AsheClass = cell(4);
        asheClass_ = Ashe.AsheClass;
        Active = cell(5);
        workgroupid = cell(6);
        LastUpdateDate = cell(7);
        LastUpdateUser = cell(8);
        OpInstructions = cell(9);
        SyncToPalm = BooleanColumn(cell(10), kSource);
        UtilityCodeID = cell(11);
        WorkClassID = cell(12);
        PMPriority = cell(13);
    });
    if (call.done())
        loaded_ = true;
    found_ = call.done() && call.rows > 0;
    LoadAsheClass();
    return call.done();
}

TextCollection clsClassCode::getNotes(bool bDisplayError) {
    bDisplayError = true;
    return facade::runList(kNotes, {ClassCodeID}, bDisplayError);
}

TextCollection clsClassCode::getProblems(bool bDisplayError) {
    bDisplayError = true;
    return facade::runList(kProblems, {ClassCodeID}, bDisplayError);
}

TextCollection clsClassCode::getSolutions(short SolutionCategoryid, bool bDisplayError) {
    bDisplayError = true;
    return facade::runList(kSolutions, {QString::number(SolutionCategoryid)}, bDisplayError);
}

TextCollection clsClassCode::getSolutionCategory(bool bDisplayError) {
    bDisplayError = true;
    return facade::runList(kSolutionCategories, {ClassCodeID}, bDisplayError);
}

TextCollection clsClassCode::GetClassCodeHistory(const QString& sStartDate, const QString& sEndDate,
                                                 bool bDisplayError) {
    return facade::runList(kHistory, {gMajorLocID, ClassCodeID, sStartDate, sEndDate}, bDisplayError);
}

void clsClassCode::LoadAsheClass() {
    clsAsheClass held;
    held.AsheClass = Ashe.AsheClass.trimmed();
    // By its code alone: the fresh class has no description, active flag
    // nor group to narrow the lookup.
    if (!held.AsheClass.isEmpty())
        held.load(true, true);
    Ashe = std::move(held);
}

} // namespace tandrel
