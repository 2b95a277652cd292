/*
 * Reads and writes one room through stored procedures whose parameters all come from RoomParams.
 * Load takes only the row with the requested room, floor and building codes, and notes in
 * storedFloor_ and storedBuilding_ where that row is kept. Save sends those stored codes beside
 * the current ones, so it depends on an earlier Load or Add. After the statement of an Add or a
 * Save, successful or not, the held floor, building and cost centre are read again by the room's
 * codes.
 */
#include "clsRoom.h"

#include "modLocationCalls.h"

#include "common/Globals.h"
#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

#include <charconv>
#include <cmath>

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsRoom");

} // namespace

QString SqftText(double sqft) {
    // Infinity and NaN have no digits to send, and negative zero would print as "-0", so all of
    // these go out as "0".
    if (!std::isfinite(sqft) || sqft == 0)
        return QStringLiteral("0");
    // With no precision given, to_chars writes the shortest digits that read back as the same
    // double: 12.5 gives "12.5" and 100.0 gives "100". Even the longest double in fixed form takes
    // fewer than 330 characters, so the buffer cannot run out.
    char digits[400];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, sqft, std::chars_format::fixed);
    return QString::fromLatin1(digits, end.ptr - digits);
}

QString clsRoom::Key() const {
    return RoomID + QLatin1Char('|') + floor_.FloorID + QLatin1Char('|') + floor_.Building().BuildingID;
}

// The site sent is the global gMajorLocID; the MajorlocID field, which Load fills from the row, is
// not used here.
QString clsRoom::RoomParams() const {
    return QStringLiteral("@roomid = ") + SqlLiteral(RoomID) + QStringLiteral(", @floorid = ") + SqlLiteral(FloorID) +
           QStringLiteral(", @buildingid = ") + SqlLiteral(BuildingID) + QStringLiteral(", @majorlocid = ") +
           SqlLiteral(gMajorLocID) + QStringLiteral(", @description = ") + SqlLiteral(Description) +
           QStringLiteral(", @CostCenterID = ") + SqlLiteral(CostCenterID) + QStringLiteral(", @sqft = ") +
           SqftText(Sqft) + QStringLiteral(", @active = ") + SqlLiteral(Active) + QStringLiteral(", @RoomTypeID = ") +
           SqlLiteral(RoomTypeID) + QStringLiteral(", @lastupdatedate = ") + SqlLiteral(LastUpdateDate) +
           QStringLiteral(", @lastupdateuser = ") + SqlLiteral(LastUpdateUser);
}

bool clsRoom::Load(bool) {
    // The codes asked for are copied first, because taking a row overwrites the fields and a later
    // row must still be compared with the request.
    const QString room = RoomID;
    const QString floor = FloorID;
    const QString building = BuildingID;
    bool found = false;
    const bool ran = RunLocationLoad(
        QStringLiteral("exec retroom ") + RoomParams(), 11, kSource,
        [&] {
            return SameLocationCode(room, ResultCell(1, kSource)) && SameLocationCode(floor, ResultCell(2, kSource)) &&
                   SameLocationCode(building, ResultCell(3, kSource));
        },
        [this] {
            // A floor area that is no number fails the row before any field
            // is taken.
            const double sqft = NumericColumn(ResultRow.value(7), kSource);
            RoomID = ResultRow.value(1);
            FloorID = ResultRow.value(2);
            BuildingID = ResultRow.value(3);
            MajorlocID = ResultRow.value(4);
            Description = ResultRow.value(5);
            CostCenterID = ResultRow.value(6);
            Sqft = sqft;
            Active = ResultRow.value(8);
            LastUpdateDate = ResultRow.value(9);
            LastUpdateUser = ResultRow.value(10);
            RoomTypeID = ResultRow.value(11);
        },
        found);
    if (!ran)
        return false;
    loaded_ = true;
    found_ = found;
    // The stored codes move only with a row that was found; a search that finds nothing leaves the
    // earlier ones.
    if (found) {
        storedFloor_ = FloorID;
        storedBuilding_ = BuildingID;
    }
    return true;
}

bool clsRoom::Add(bool) {
    const bool added = RunLocationWrite(QStringLiteral("exec addRoom ") + RoomParams(), LastUpdateDate);
    if (added) {
        LastUpdateUser = OdbcConnectionInfo.LoginName;
        storedFloor_ = FloorID;
        storedBuilding_ = BuildingID;
        found_ = true;
    }
    loaded_ = true;
    LoadRoomFloor();
    LoadRoomCostCenter();
    return added;
}

bool clsRoom::Save(bool) {
    if (!loaded_)
        return false;
    // A room read on floor 2 and moved to floor 3 sends @floorid 3 and @oldfloorid 2. If the write
    // fails, the stored floor stays 2, so a second try still names the right row.
    const QString text = QStringLiteral("exec updRoom ") + RoomParams() + QStringLiteral(", @oldfloorid = ") +
                         SqlLiteral(storedFloor_) + QStringLiteral(", @oldbuildingid = ") + SqlLiteral(storedBuilding_);
    const bool saved = RunLocationWrite(text, LastUpdateDate);
    if (saved) {
        LastUpdateUser = OdbcConnectionInfo.LoginName;
        storedFloor_ = FloorID;
        storedBuilding_ = BuildingID;
    }
    LoadRoomFloor();
    LoadRoomCostCenter();
    return saved;
}

bool clsRoom::Delete(bool) {
    QString unused;
    if (!RunLocationWrite(QStringLiteral("exec delRoom ") + RoomParams(), unused))
        return false;
    loaded_ = false;
    found_ = false;
    return true;
}

void clsRoom::LoadRoomFloor() {
    // With no code the readers would match every row.
    if (FloorID.trimmed().isEmpty() || BuildingID.trimmed().isEmpty())
        return;
    floor_.FloorID = FloorID;
    floor_.BuildingID = BuildingID;
    // Emptied before the read, so that a floor that is not found does not show the previous
    // floor's description under the new code.
    floor_.Description.clear();
    floor_.Active.clear();
    floor_.Load();
    // The floor's building by the same code, for the name the list shows.
    clsBuilding& building = floor_.Building();
    building.BuildingID = BuildingID;
    building.Description.clear();
    building.Active.clear();
    building.Load();
}

void clsRoom::LoadRoomCostCenter() {
    if (CostCenterID.trimmed().isEmpty())
        return;
    costCenter_.CostCenterID = CostCenterID;
    costCenter_.Description.clear();
    costCenter_.Active.clear();
    costCenter_.Load();
}

} // namespace tandrel
