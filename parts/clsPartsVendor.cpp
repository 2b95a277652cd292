#include "clsPartsVendor.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

#include <QStringList>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsPartsVendor");

} // namespace

QString clsPartsVendor::PartsVendorParams() const {
    return QStringList{
        QStringLiteral("@partno = ") + SqlLiteral(PartNo),
        QStringLiteral("@vendorno = ") + SqlLiteral(VendorNo),
        QStringLiteral("@majorlocid = ") + SqlLiteral(gMajorLocID),
        QStringLiteral("@lastupdatedate = ") + SqlLiteral(LastUpdateDate),
        QStringLiteral("@lastupdateuser = ") + SqlLiteral(LastUpdateUser),
    }
        .join(QStringLiteral(", "));
}

bool clsPartsVendor::Add(bool showErrors) {
    if (!RunWrite(QStringLiteral("exec addpartsvendor ") + PartsVendorParams(), showErrors, kSource, LastUpdateDate,
                  LastUpdateUser))
        return false;
    state_ = {true, true};
    return true;
}

bool clsPartsVendor::Save(bool) { return true; }

bool clsPartsVendor::Delete(bool showErrors) {
    return RunDelete(QStringLiteral("exec delpartsvendor ") + PartsVendorParams(), showErrors, state_);
}

bool clsPartsVendor::Load(bool showErrors) {
    const QString text = QStringLiteral("exec retpartsvendor @partno= ") + SqlLiteral(PartNo) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @vendorno = ") + SqlLiteral(VendorNo);
    const RecordCall call = RunRecordCall(text, showErrors, [&] {
        PartNo = ResultCell(1, kSource);
        VendorNo = ResultCell(2, kSource);
        MajorlocID = ResultCell(3, kSource);
        LastUpdateDate = ResultCell(4, kSource);
        LastUpdateUser = ResultCell(5, kSource);
    });
    return EndLoad(call, state_);
}

} // namespace tandrel
