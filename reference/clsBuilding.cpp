/*
 * Reads and writes one building through the location helpers RunLocationLoad and RunLocationWrite,
 * with the statement texts assembled here. Load fills the public fields, and Save and Delete send
 * the LastUpdateDate it read back with the key. Two flags follow the record: loaded_ lets Save
 * through, and found_ tells whether a row is known to exist.
 */
#include "clsBuilding.h"

#include "modLocationCalls.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsBuilding");

} // namespace

bool clsBuilding::Load(bool) {
    // Copied first because a matching row overwrites BuildingID, while later rows must still be
    // compared with the code that was asked for.
    const QString asked = BuildingID;
    const QString text = QStringLiteral("exec retBuilding @buildingid = ") + SqlLiteral(BuildingID) +
                         QStringLiteral(", @description = ") + SqlLiteral(Description) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) + QStringLiteral(", @active = ") +
                         SqlLiteral(Active);
    bool found = false;
    // The 7 matches the highest column read below, so the two change together. The first function
    // picks the rows and the second stores them.
    const bool ran = RunLocationLoad(
        text, 7, kSource, [&] { return SameLocationCode(asked, ResultCell(1, kSource)); },
        [this] {
            BuildingID = ResultRow.value(1);
            Description = ResultRow.value(2);
            MajorlocID = ResultRow.value(3);
            minorlocid = ResultRow.value(4);
            Active = ResultRow.value(5);
            LastUpdateDate = ResultRow.value(6);
            LastUpdateUser = ResultRow.value(7);
        },
        found);
    // A failed load leaves both flags as they were.
    if (!ran)
        return false;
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
    // The user is taken from the session's login, not from the reply.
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
    // Set whether or not the row was stored, so a Save after a refused add gets past its check;
    // found_ is raised only by a stored one.
    loaded_ = true;
    return stored;
}

bool clsBuilding::Delete(bool) {
    const QString text = QStringLiteral("exec delBuilding @buildingid = ") + SqlLiteral(BuildingID) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @minorlocid = ") + SqlLiteral(minorlocid) +
                         QStringLiteral(", @lastupdatedate = ") + SqlLiteral(LastUpdateDate);
    // A separate string stands in for LastUpdateDate, so the call cannot change the record's own
    // value.
    QString unused;
    if (!RunLocationWrite(text, unused))
        return false;
    loaded_ = false;
    found_ = false;
    return true;
}

} // namespace tandrel
