#include "clsBuilding.h"

#include "modLocationCalls.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsBuilding");

} // namespace

bool clsBuilding::Load(bool) {
    const QString asked = BuildingID;
    const QString text = QStringLiteral("exec retBuilding @buildingid = ") + SqlLiteral(BuildingID) +
                         QStringLiteral(", @description = ") + SqlLiteral(Description) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) + QStringLiteral(", @active = ") +
                         SqlLiteral(Active);
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, text, true))
        return false;
    bool found = false;
    try {
        short fetched;
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            if (!SameLocationCode(asked, ResultCell(1, kSource)))
                continue;
            // A row short of the seven columns is read not at all.
            ResultCell(7, kSource);
            BuildingID = ResultRow.value(1);
            Description = ResultRow.value(2);
            MajorlocID = ResultRow.value(3);
            minorlocid = ResultRow.value(4);
            Active = ResultRow.value(5);
            LastUpdateDate = ResultRow.value(6);
            LastUpdateUser = ResultRow.value(7);
            found = true;
        }
        if (fetched == kFetchFailed)
            return false;
    } catch (const TandrelError&) {
        return false;
    }
    loaded_ = true;
    found_ = found;
    return true;
}

QString clsBuilding::BuildingParams() const {
    return QStringLiteral("@buildingid = ") + SqlLiteral(BuildingID) + QStringLiteral(", @majorlocid = ") +
           SqlLiteral(gMajorLocID) + QStringLiteral(", @minorlocid = ") + SqlLiteral(minorlocid) +
           QStringLiteral(", @description = ") + SqlLiteral(Description) + QStringLiteral(", @active = ") +
           SqlLiteral(Active) + QStringLiteral(", @lastupdatedate = ") + SqlLiteral(LastUpdateDate) +
           QStringLiteral(", @lastupdateuser = ") + SqlLiteral(LastUpdateUser);
}

bool clsBuilding::Save(bool) {
    if (!loaded_)
        return false;
    if (!RunLocationWrite(QStringLiteral("exec updBuilding ") + BuildingParams(), LastUpdateDate))
        return false;
    LastUpdateUser = OdbcConnectionInfo.LoginName;
    return true;
}

bool clsBuilding::Add(bool) {
    const QString text = QStringLiteral("exec addBuilding @buildingid = ") + SqlLiteral(BuildingID) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @minorlocid = ") + SqlLiteral(minorlocid) +
                         QStringLiteral(", @description = ") + SqlLiteral(Description) +
                         QStringLiteral(", @active = ") + SqlLiteral(Active);
    const bool stored = RunLocationWrite(text, LastUpdateDate);
    if (stored) {
        LastUpdateUser = OdbcConnectionInfo.LoginName;
        found_ = true;
    }
    loaded_ = true;
    return stored;
}

bool clsBuilding::Delete(bool) {
    const QString text = QStringLiteral("exec delBuilding @buildingid = ") + SqlLiteral(BuildingID) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @minorlocid = ") + SqlLiteral(minorlocid) +
                         QStringLiteral(", @lastupdatedate = ") + SqlLiteral(LastUpdateDate);
    QString unused;
    if (!RunLocationWrite(text, unused))
        return false;
    loaded_ = false;
    found_ = false;
    return true;
}

} // namespace tandrel
