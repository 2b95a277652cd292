/*
 * Reads and writes one floor through stored procedures, keeping its building twice: BuildingID is
 * the one the row was read in, building_ the one it is to have. Load gives both the same code when
 * it takes a row. A caller moves the floor by changing the held building, Save sends the pair, and
 * a successful Add or Save makes them equal again. Statements carry gMajorLocID; MajorlocID only
 * receives what Load reads.
 */
#include "clsFloors.h"

#include "modLocationCalls.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsFloors");

} // namespace

bool clsFloors::Load(bool) {
    // Taking a row overwrites FloorID and BuildingID, so the match compares against copies of the
    // codes asked for.
    const QString floor = FloorID;
    const QString building = BuildingID;
    const QString text = QStringLiteral("exec retFloor @floorid = ") + SqlLiteral(FloorID) +
                         QStringLiteral(", @buildingid = ") + SqlLiteral(BuildingID) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) + QStringLiteral(", @active = ") +
                         SqlLiteral(Active);
    bool found = false;
    const bool ran = RunLocationLoad(
        text, 7, kSource,
        [&] {
            return SameLocationCode(floor, ResultCell(1, kSource)) &&
                   SameLocationCode(building, ResultCell(2, kSource));
        },
        [this] {
            FloorID = ResultRow.value(1);
            BuildingID = ResultRow.value(2);
            // Only the held building's code follows the row; its description is not read here.
            building_.BuildingID = BuildingID;
            MajorlocID = ResultRow.value(3);
            Description = ResultRow.value(4);
            Active = ResultRow.value(5);
            LastUpdateDate = ResultRow.value(6);
            LastUpdateUser = ResultRow.value(7);
        },
        found);
    if (!ran)
        return false;
    // A statement that ran without a matching row leaves stored_ true and found_ false; after a
    // failed one both flags keep their earlier values.
    stored_ = true;
    found_ = found;
    return true;
}

// The building sent is the held one, so Building().BuildingID must be set before the call;
// BuildingID takes that code only on success.
bool clsFloors::Add(bool) {
    const QString text = QStringLiteral("exec addFloor @floorid = ") + SqlLiteral(FloorID) +
                         QStringLiteral(", @buildingid = ") + SqlLiteral(building_.BuildingID) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @description = ") + SqlLiteral(Description) +
                         QStringLiteral(", @active = ") + SqlLiteral(Active);
    const bool added = RunLocationWrite(text, LastUpdateDate);
    if (added) {
        LastUpdateUser = OdbcConnectionInfo.LoginName;
        BuildingID = building_.BuildingID;
        found_ = true;
    }
    // Set after a refused add too, so a later Save gets past its check; found_ changes only on
    // success.
    stored_ = true;
    LoadFloorBuilding();
    return added;
}

bool clsFloors::Save(bool) {
    if (!stored_)
        return false;
    // The floor is found by the building it was read in: moved to another
    // building, it must not be taken for that building's floor of its code.
    const QString text = QStringLiteral("exec updFloor @floorid = ") + SqlLiteral(FloorID) +
                         QStringLiteral(", @buildingid = ") + SqlLiteral(building_.BuildingID) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @description = ") + SqlLiteral(Description) +
                         QStringLiteral(", @active = ") + SqlLiteral(Active) + QStringLiteral(", @lastupdatedate = ") +
                         SqlLiteral(LastUpdateDate) + QStringLiteral(", @lastupdateuser = ") +
                         SqlLiteral(LastUpdateUser) + QStringLiteral(", @oldbuildingid = ") + SqlLiteral(BuildingID);
    // A floor read in building A and moved to B sends @buildingid B and @oldbuildingid A. On
    // success BuildingID becomes B, so the next save looks for the floor there; on failure it
    // stays A and the move can be tried again.
    const bool saved = RunLocationWrite(text, LastUpdateDate);
    if (saved) {
        LastUpdateUser = OdbcConnectionInfo.LoginName;
        BuildingID = building_.BuildingID;
    }
    LoadFloorBuilding();
    return saved;
}

bool clsFloors::Delete(bool) {
    const QString text = QStringLiteral("exec delFloor @floorid =") + SqlLiteral(FloorID) +
                         QStringLiteral(", @buildingid =") + SqlLiteral(building_.BuildingID) +
                         QStringLiteral(", @majorlocid =") + SqlLiteral(gMajorLocID) +
                         QStringLiteral(", @lastupdatedate =") + SqlLiteral(LastUpdateDate);
    QString unused;
    if (!RunLocationWrite(text, unused))
        return false;
    stored_ = false;
    found_ = false;
    return true;
}

// Clears the texts first, so those of a building held earlier cannot stay beside a new code. The
// result of the read is ignored: Add and Save answer for their own write alone.
void clsFloors::LoadFloorBuilding() {
    building_.Description.clear();
    building_.Active.clear();
    building_.Load();
}

} // namespace tandrel
