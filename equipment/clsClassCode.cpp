#include "clsClassCode.h"

#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <QStringList>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsClassCode");

const QString& cell(int index) { return ResultCell(index, kSource); }

} // namespace

bool clsClassCode::Load(bool bDisplayError) {
    bDisplayError = true;
    const QStringList items{
        QStringLiteral("@classcodeid = ") + SqlLiteral(ClassCodeID),
        QStringLiteral("@description = ") + SqlLiteral(Description),
        QStringLiteral("@active = ") + SqlLiteral(Active),
    };
    const QString text = QStringLiteral("exec retclasscode ") + items.join(QStringLiteral(", "));
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, bDisplayError))
        return false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            ClassCodeID = cell(1);
            Description = cell(2);
            LaborReq = cell(3);
            // The held risk class takes the code it is known by; its other
            // fields are the risk class's own, read when it loads itself.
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
        }
    } catch (const TandrelError&) {
        return false;
    }
    // A fetch that failed has been reported: the rows after it were not read.
    if (fetched == kFetchFailed)
        return false;
    loaded_ = true;
    return true;
}

} // namespace tandrel
