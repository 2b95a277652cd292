#include "clsPartShip.h"

#include "equipment/modRecordCall.h"

#include "common/FacadeFrame.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsPartShip");

const QString& cell(int index) { return ResultCell(index, kSource); }

} // namespace

bool clsPartShip::Add(bool showErrors) {
    const QString text = QStringLiteral("exec sp_addPartShip @OrderLocationID = ") + SqlLiteral(OrderLocationID) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @ShipDetails = ") + SqlLiteral(details_) +
                         QStringLiteral(", @ShipMethod = ") + SqlLiteral(ShipMethod) +
                         QStringLiteral(", @TrackingNo = ") + SqlLiteral(TrackingNo);
    const AddReply reply = RunRecordAdd(text, showErrors, kSource, QStringLiteral("packing slip"), PartShipID,
                                        LastUpdateDate, [this] { Load(true); });
    addReplied_ = reply.replied;
    if (reply.whole)
        found_ = true;
    return reply.numbered;
}

bool clsPartShip::Load(bool sLoadShipDetails) {
    lines_.reset();
    const QString text = QStringLiteral("exec retPartShip @partshipid= ") + facade::idOrNull(PartShipID);
    const RecordCall call = RunRecordCall(text, true, [&] {
        PartShipID = WholeColumn<int>(1, kSource);
        OrderLocationID = cell(2);
        ShippedDate = cell(3);
        LastUpdateDate = cell(4);
        LastUpdateUser = cell(5);
        ShipMethod = cell(6);
        TrackingNo = cell(7);
    });
    found_ = call.done() && call.rows > 0;
    if (!call.done())
        return false;
    if (sLoadShipDetails)
        LoadShipDetails();
    return true;
}

bool clsPartShip::LoadShipDetails() {
    return LoadLinesTable(QStringLiteral("exec sp_PartShip_PartShipDetail @partshipid= ") +
                              facade::idOrNull(PartShipID),
                          5, lines_, kSource);
}

} // namespace tandrel
