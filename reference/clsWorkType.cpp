#include "clsWorkType.h"

#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsWorkType");

const QString& cell(int index) { return ResultCell(index, kSource); }

} // namespace

bool clsWorkType::Load(bool showErrors) {
    // Work types belong to no site; only the code narrows the search.
    const QString text = QStringLiteral("exec retWorkType @WorkTypeid =") + SqlLiteral(Code) +
                         QStringLiteral(", @description = '%', @workcode = '%', @active = '%'");
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            Code = cell(1);
            desc = cell(2);
            WorkCode = cell(3);
            Active = cell(4);
            LastUpdateDate = cell(5);
            LastUpdateUser = cell(6);
            PriorityID = cell(7);
            UtilityCodeID = cell(8);
            WorkClassID = cell(9);
            FailureCodeID = cell(10);
            WORequired = BooleanColumn(cell(11), kSource);
            AllowParts = BooleanColumn(cell(12), kSource);
            ShowSignature = BooleanColumn(cell(13), kSource);
            ShowOnQRT = BooleanColumn(cell(14), kSource);
            DefaultWorkTime = WholeNumber<short>(LeadingNumber(cell(15)), kSource);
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
