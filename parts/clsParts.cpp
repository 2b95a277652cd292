#include "clsParts.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

#include <cmath>
#include <exception>
#include <limits>
#include <QRegularExpression>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsParts");

const QString& cell(int index) { return ResultCell(index, kSource); }

// The number a column's text begins with; 0 when it begins with none.
double leadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// A quantity column: halves go to the even number, and one the field cannot
// hold is the error 6 "Overflow" rather than a wrapped-round stock figure.
short quantity(const QString& text) {
    const double rounded = std::nearbyint(leadingNumber(text));
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<short>::min() ||
        rounded > std::numeric_limits<short>::max())
        throw TandrelError(6, kSource + QStringLiteral(".Load"), QStringLiteral("Overflow"));
    return short(rounded);
}

// Money keeps four decimals.
double money(const QString& text) { return std::round(leadingNumber(text) * 10000.0) / 10000.0; }

} // namespace

bool clsParts::Load(bool showErrors, bool sUseOwnMajorlocID) {
    const QString text = QStringLiteral("exec retparts @partno= ") + SqlLiteral(PartNo) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(sUseOwnMajorlocID ? MajorlocID : gMajorLocID);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, showErrors))
        return false;
    try {
        // The reader gives the description before the quantity.
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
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
            Disposable = leadingNumber(cell(20)) != 0.0;
        }
    } catch (const std::exception&) {
        return false;
    }
    bIsLoaded = true;
    return true;
}

} // namespace tandrel
