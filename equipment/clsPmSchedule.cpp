#include "clsPmSchedule.h"

#include "common/Globals.h"
#include "common/modColumnText.h"
#include "common/modFormat.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsPMSchedule");

const QString& cell(int index) { return ResultCell(index, kSource); }

short wholeShort(const QString& text) { return WholeNumber<short>(NumericColumn(text, kSource), kSource); }

} // namespace

bool clsPMSchedule::Load(bool bDisplayError) {
    bDisplayError = true;
    // A due date that reads as no date goes as it is, and the database
    // refuses it.
    const QString text = QStringLiteral("exec retPMSchedule   @equipmentid = ") + SqlLiteral(EquipmentID) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @inspectiondate = ") +
                         SqlLiteral(FormatValue(InspectionDate, QStringLiteral("mm/dd/yyyy")));
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, bDisplayError))
        return false;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            clsPMSchedule row = *this;
            row.EquipmentID = cell(1);
            row.MajorlocID = cell(2);
            row.InspectionDate = cell(3);
            row.Frequency = wholeShort(cell(4));
            row.InstructionType = cell(5);
            row.InstructionNo = cell(6);
            row.EstimatedTime = wholeShort(cell(7));
            row.InspectionMonth = cell(8);
            row.InstructionText = cell(9);
            row.LastUpdateDate = cell(10);
            row.LastUpdateUser = cell(11);
            row.WorkReqNo = cell(12);
            *this = std::move(row);
        }
    } catch (const TandrelError&) {
        return false;
    }
    return fetched != kFetchFailed;
}

} // namespace tandrel
