#include "clsPartOrder.h"

#include "equipment/modRecordCall.h"

#include "common/FacadeFrame.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsPartOrder");

const QString& cell(int index) { return ResultCell(index, kSource); }

} // namespace

bool clsPartOrder::Add(bool showErrors) {
    const QString text =
        QStringLiteral("exec addPartOrder  @OrderLocationID = ") + SqlLiteral(OrderLocationID) +
        QStringLiteral(", @MajorlocID = ") + SqlLiteral(gMajorLocID) + QStringLiteral(", @EstimatedDate = ") +
        SqlLiteral(EstimatedDate) + QStringLiteral(", @PONumber = ") + SqlLiteral(PONumber) +
        QStringLiteral(", @OrderDetails = ") + SqlLiteral(details_) + QStringLiteral(", @ShipPriority = ") +
        SqlLiteral(ShipPriority) + QStringLiteral(", @Comments = ") + SqlLiteral(Comments);
    stored_ = true;
    const AddReply reply = RunRecordAdd(text, showErrors, kSource, QStringLiteral("part order"), PartOrderID,
                                        LastUpdateDate, [this] { Load(true); });
    addReplied_ = reply.replied;
    if (reply.whole) {
        found_ = true;
        LastUpdateUser = OdbcConnectionInfo.LoginName;
    }
    return reply.numbered;
}

bool clsPartOrder::Save(bool showErrors) {
    if (!stored_)
        return false;
    const QString text =
        QStringLiteral("exec updPartOrder  @partorderid = ") + facade::idOrNull(PartOrderID) +
        QStringLiteral(", @OrderLocationID = ") + SqlLiteral(OrderLocationID) + QStringLiteral(", @MajorlocID = ") +
        SqlLiteral(MajorlocID) + QStringLiteral(", @EstimatedDate = ") + SqlLiteral(EstimatedDate) +
        QStringLiteral(", @OrderDetails = ") + SqlLiteral(details_) + QStringLiteral(", @ShipPriority = ") +
        SqlLiteral(ShipPriority) + QStringLiteral(", @PONumber  = ") + SqlLiteral(PONumber) +
        QStringLiteral(", @Comments = ") + SqlLiteral(Comments) +
        // Two clerks may have the order open: the second save of what both
        // read is refused rather than putting back the first one's lines.
        QStringLiteral(", @lastupdatedate = ") + SqlLiteral(LastUpdateDate);
    return RunWrite(text, showErrors, kSource, LastUpdateDate, LastUpdateUser);
}

bool clsPartOrder::Delete(bool showErrors) {
    const QString text = QStringLiteral("exec delPartOrder @partorderid = ") + facade::idOrNull(PartOrderID) +
                         QStringLiteral(", @lastupdatedate = ") + SqlLiteral(LastUpdateDate);
    if (!RunRecordCall(text, showErrors).ran)
        return false;
    stored_ = false;
    found_ = false;
    return true;
}

bool clsPartOrder::Load(bool loadLines) {
    lines_.reset();
    const QString text = QStringLiteral("exec retPartOrder @partorderid= ") + facade::idOrNull(PartOrderID);
    const RecordCall call = RunRecordCall(text, true, [&] {
        PartOrderID = WholeColumn<int>(1, kSource);
        OrderLocationID = cell(2);
        OrderDate = cell(3);
        EstimatedDate = cell(4);
        OrderByID = WholeColumn<int>(5, kSource);
        OverallStatus = cell(6);
        LastUpdateDate = cell(7);
        LastUpdateUser = cell(8);
        overallStatusDesc_ = cell(9);
        orderByName_ = cell(10);
        ShipPriority = cell(11);
        Comments = cell(12);
        MajorlocID = cell(13);
        PONumber = cell(14);
    });
    found_ = call.done() && call.rows > 0;
    if (!call.done())
        return false;
    if (loadLines)
        LoadPartOrderDetails();
    stored_ = true;
    return true;
}

bool clsPartOrder::LoadPartOrderDetails() {
    return LoadLinesTable(QStringLiteral("exec retPartOrderDetail @partorderid= ") + facade::idOrNull(PartOrderID), 10,
                          lines_, kSource);
}

} // namespace tandrel
