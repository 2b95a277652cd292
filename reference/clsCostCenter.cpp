#include "clsCostCenter.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <QStringList>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsCostCenter");

const QString& cell(int index) { return ResultCell(index, kSource); }

} // namespace

bool clsCostCenter::Load(bool showError) {
    const QStringList items{
        QStringLiteral("@CostCenterid =") + SqlLiteral(CostCenterID),
        QStringLiteral("@description =") + SqlLiteral(Description),
        QStringLiteral("@majorlocid =") + SqlLiteral(gMajorLocID),
        QStringLiteral("@active =") + SqlLiteral(Active),
    };
    const QString text = QStringLiteral("exec retCostCenter ") + items.join(QStringLiteral(", "));
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showError))
        return false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            CostCenterID = cell(1);
            Description = cell(2);
            contact1 = cell(3);
            email1 = cell(4);
            contact2 = cell(5);
            email2 = cell(6);
            Active = cell(7);
            LastUpdateDate = cell(8);
            LastUpdateUser = cell(9);
            Entity = cell(10);
            CostCenterGroupID = cell(11);
            AssignTo = cell(12);
        }
    } catch (const TandrelError&) {
        return false;
    }
    loaded_ = true;
    // A fetch that failed has been reported; what came before it stays.
    return fetched != kFetchFailed;
}

} // namespace tandrel
