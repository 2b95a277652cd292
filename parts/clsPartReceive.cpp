#include "clsPartReceive.h"

#include "equipment/modRecordCall.h"

#include "common/FacadeFrame.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsPartReceive");

const QString& cell(int index) { return ResultCell(index, kSource); }

} // namespace

bool clsPartReceive::Add(bool showErrors) {
    const QString text = QStringLiteral("exec sp_ReceiveParts @ReceivingLocationID = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @receivedetails = ") + SqlLiteral(details_);
    const AddReply reply = RunRecordAdd(text, showErrors, kSource, QStringLiteral("receipt"), PartReceiveID,
                                        LastUpdateDate, [this] { Load(true, true); });
    addReplied_ = reply.replied;
    if (reply.whole)
        found_ = true;
    return reply.numbered;
}

bool clsPartReceive::Load(bool sLoadReceiveDetails, bool sLoadPartOrderReceiveDetails) {
    lines_.reset();
    const QString text = QStringLiteral("exec retPartReceive @partreceiveid= ") + facade::idOrNull(PartReceiveID);
    const RecordCall call = RunRecordCall(text, true, [&] {
        PartReceiveID = WholeColumn<int>(1, kSource);
        ReceivingLocationID = cell(2);
        ReceiveDate = cell(3);
        LastUpdateDate = cell(4);
        LastUpdateUser = cell(5);
    });
    found_ = call.done() && call.rows > 0;
    if (!call.done())
        return false;
    if (sLoadReceiveDetails)
        LoadPartReceiveDetails();
    if (sLoadPartOrderReceiveDetails)
        LoadPartOrderReceiveDetails();
    return true;
}

bool clsPartReceive::LoadPartReceiveDetails() {
    return LoadLinesTable(QStringLiteral("exec sp_PartReceive_PartShipDetail @partreceiveid= ") +
                              facade::idOrNull(PartReceiveID),
                          6, lines_, kSource);
}

bool clsPartReceive::LoadPartOrderReceiveDetails() {
    return LoadLinesTable(QStringLiteral("exec sp_PartReceive_PartOrderReceive @partreceiveid= ") +
                              facade::idOrNull(PartReceiveID),
                          kEveryColumn, allocations_, kSource);
}

} // namespace tandrel
