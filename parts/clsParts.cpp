#include "clsParts.h"

#include "equipment/modRecordCall.h"

#include "common/Globals.h"
#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

#include <cmath>
#include <QStringList>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsParts");

const QString& cell(int index) { return ResultCell(index, kSource); }

// A quantity column: halves go to the even number, and one the field cannot
// hold is the error 6 "Overflow" rather than a wrapped-round stock figure.
short quantity(const QString& text) {
    return WholeNumber<short>(LeadingNumber(text), kSource + QStringLiteral(".Load"));
}

// Money keeps four decimals.
double money(const QString& text) { return std::round(LeadingNumber(text) * 10000.0) / 10000.0; }

} // namespace

QString clsParts::writeParameters() const {
    const auto whole = [](short n) { return QString::number(n); };
    return QStringList{
        QStringLiteral("@partno = ") + SqlLiteral(PartNo),
        QStringLiteral("@majorlocid = ") + SqlLiteral(useOwnSite_ ? MajorlocID : gMajorLocID),
        QStringLiteral("@qtyonhand = ") + whole(qtyonhand),
        QStringLiteral("@description = ") + SqlLiteral(Description),
        QStringLiteral("@location1 = ") + SqlLiteral(location1),
        QStringLiteral("@location2 = ") + SqlLiteral(location2),
        QStringLiteral("@location3 = ") + SqlLiteral(location3),
        QStringLiteral("@avgcost = ") + CallNumber(avgcost),
        QStringLiteral("@cost = ") + CallNumber(Cost),
        QStringLiteral("@reorderqty = ") + whole(reorderqty),
        QStringLiteral("@keyword = ") + SqlLiteral(keyword),
        QStringLiteral("@lastupdatedate = ") + SqlLiteral(LastUpdateDate),
        QStringLiteral("@lastupdateuser = ") + SqlLiteral(LastUpdateUser),
        QStringLiteral("@manufacturerno = ") + SqlLiteral(ManunfacturerNo),
        QStringLiteral("@altpartno1 = ") + SqlLiteral(AltPartNo1),
        QStringLiteral("@altpartno2 = ") + SqlLiteral(AltPartNo2),
        QStringLiteral("@active = ") + SqlLiteral(Active),
        QStringLiteral("@vendorno = ") + SqlLiteral(VendorNo),
        QStringLiteral("@disposable = ") + (Disposable ? QStringLiteral("1") : QStringLiteral("0")),
        QStringLiteral("@workgroupid = ") + SqlLiteral(workgroupid),
    }
        .join(QStringLiteral(", "));
}

bool clsParts::Add(bool showErrors, bool sUseOwnMajorlocID) {
    useOwnSite_ = sUseOwnMajorlocID;
    const bool added = RunWrite(QStringLiteral("exec addparts ") + writeParameters(), showErrors, kSource,
                                LastUpdateDate, LastUpdateUser);
    if (added)
        found_ = true;
    bIsLoaded = true;
    return added;
}

bool clsParts::Save(bool showErrors, bool sUseOwnMajorlocID) {
    if (!bIsLoaded)
        return false;
    useOwnSite_ = sUseOwnMajorlocID;
    return RunWrite(QStringLiteral("exec updparts ") + writeParameters(), showErrors, kSource, LastUpdateDate,
                    LastUpdateUser);
}

bool clsParts::Delete(bool /*showErrors*/) {
    const bool deleted = RunRecordCall(QStringLiteral("exec delparts ") + writeParameters(), true).ran;
    bIsLoaded = false;
    if (deleted)
        found_ = false;
    return deleted;
}

bool clsParts::Load(bool showErrors, bool sUseOwnMajorlocID) {
    const QString text = QStringLiteral("exec retparts @partno= ") + SqlLiteral(PartNo) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(sUseOwnMajorlocID ? MajorlocID : gMajorLocID);
    // The reader gives the description before the quantity.
    const RecordCall call = RunRecordCall(text, showErrors, [&] {
        PartNo = cell(1);
        MajorlocID = cell(2);
        Description = cell(3);
        qtyonhand = quantity(cell(4));
        location1 = cell(5);
        location2 = cell(6);
        location3 = cell(7);
        avgcost = money(cell(8));
        Cost = money(cell(9));
        reorderqty = quantity(cell(10));
        keyword = cell(11);
        LastUpdateDate = cell(12);
        LastUpdateUser = cell(13);
        ManunfacturerNo = cell(14);
        AltPartNo1 = cell(15);
        AltPartNo2 = cell(16);
        Active = cell(17);
        workgroupid = cell(18);
        VendorNo = cell(19);
        Disposable = LeadingNumber(cell(20)) != 0.0;
    });
    found_ = call.done() && call.rows > 0;
    if (!call.done())
        return false;
    bIsLoaded = true;
    return true;
}

} // namespace tandrel
