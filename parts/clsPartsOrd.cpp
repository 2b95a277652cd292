#include "clsPartsOrd.h"

#include "common/Globals.h"
#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

#include <cmath>
#include <QStringList>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsPartsOrd");

const QString& cell(int index) { return ResultCell(index, kSource); }

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

QString clsPartsOrd::ReceiptParams() const {
    return QStringList{
        QStringLiteral("@partsordid = ") + QString::number(partsordid),
        QStringLiteral("@partno = ") + SqlLiteral(PartNo),
        QStringLiteral("@majorlocid = ") + SqlLiteral(gMajorLocID),
        QStringLiteral("@vendorpartno = ") + SqlLiteral(vendorpartno),
        QStringLiteral("@vendorid = ") + SqlLiteral(vendorid),
        QStringLiteral("@receivedate = ") + SqlLiteral(ReceiveDate),
        QStringLiteral("@qtyreceived = ") + QString::number(qtyreceived),
        QStringLiteral("@qtycost = ") + CallNumber(qtycost),
        QStringLiteral("@adjustment = ") + flag(adjustment),
        QStringLiteral("@cancelled = ") + flag(cancelled),
        QStringLiteral("@ordernum = ") + SqlLiteral(ordernum),
        QStringLiteral("@lastupdatedate = ") + SqlLiteral(LastUpdateDate),
        QStringLiteral("@lastupdateuser = ") + SqlLiteral(LastUpdateUser),
    }
        .join(QStringLiteral(", "));
}

bool clsPartsOrd::Add() {
    return RunAdd<int>(QStringLiteral("exec addpartsord ") + ReceiptParams(), true, kSource, partsordid, LastUpdateDate,
                       LastUpdateUser, state_);
}

bool clsPartsOrd::Save() {
    if (!state_.loaded)
        return false;
    return RunWrite(QStringLiteral("exec updpartsord ") + ReceiptParams(), true, kSource, LastUpdateDate,
                    LastUpdateUser);
}

bool clsPartsOrd::Delete() { return RunDelete(QStringLiteral("exec delpartsord ") + ReceiptParams(), true, state_); }

bool clsPartsOrd::Load() {
    const QString text = QStringLiteral("exec retpartsord @partsordid= ") + QString::number(partsordid);
    const RecordCall call = RunRecordCall(text, true, [&] {
        // Every column is read before any field changes: a row that cannot
        // be read leaves the record as it was.
        const int id = WholeColumn<int>(1, kSource);
        const auto quantity = WholeColumn<short>(7, kSource);
        const double cost = std::round(NumericColumn(cell(8), kSource) * 10000.0) / 10000.0;
        partsordid = id;
        PartNo = cell(2);
        MajorlocID = cell(3);
        vendorpartno = cell(4);
        vendorid = cell(5);
        ReceiveDate = cell(6);
        qtyreceived = quantity;
        qtycost = cost;
        adjustment = cell(9).trimmed() == QLatin1String("1");
        cancelled = cell(10).trimmed() == QLatin1String("1");
        ordernum = cell(11);
        LastUpdateDate = cell(12);
        LastUpdateUser = cell(13);
    });
    return EndLoad(call, state_);
}

} // namespace tandrel
