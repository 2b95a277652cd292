/*
 * Keeps one room type in step with the database by its number. Load and Save go through the shared
 * location calls, while Add runs its own fetch loop because its reply brings a new number as well
 * as a token. The loaded and found flags are set together after a successful Add and cleared
 * together after a successful Delete.
 */
#include "clsRoomType.h"

#include "modLocationCalls.h"

#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/modSql.h"
#include "common/TandrelError.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsRoomType");

} // namespace

bool clsRoomType::Load(bool) {
    const QString text = QStringLiteral("exec retRoomType @RoomTypeID = ") + QString::number(RoomTypeID) +
                         QStringLiteral(", @description=null");
    const short asked = RoomTypeID;
    bool found = false;
    // A row counts only if its first column, read as a 16-bit whole number, equals the number
    // asked for. RoomTypeID itself is therefore not assigned again.
    const bool ran = RunLocationLoad(
        text, 4, kSource,
        [&] { return WholeNumber<short>(NumericColumn(ResultCell(1, kSource), kSource), kSource) == asked; },
        [this] {
            Description = ResultRow.value(2);
            LastUpdateDate = ResultRow.value(3);
            LastUpdateUser = ResultRow.value(4);
        },
        found);
    if (!ran)
        return false;
    loaded_ = true;
    found_ = found;
    return true;
}

QString clsRoomType::RoomTypeParams() const {
    return QStringLiteral(" @RoomTypeID= ") + QString::number(RoomTypeID) + QStringLiteral(", @Description= ") +
           SqlLiteral(Description) + QStringLiteral(", @LastUpdateDate= ") + SqlLiteral(LastUpdateDate) +
           QStringLiteral(", @LastUpdateUser= ") + SqlLiteral(LastUpdateUser);
}

bool clsRoomType::Add(bool) {
    StatementGuard guard;
    if (!OdbcExecute(OdbcConnectionInfo, QStringLiteral("exec addRoomType ") + RoomTypeParams(), true))
        return false;
    // The reply is gathered in locals and copied to the fields only once the fetching has ended
    // well, so a bad number or a failed fetch leaves the record untouched. With several rows the
    // last one counts; with none the number and token stay as they were.
    short id = RoomTypeID;
    QString token = LastUpdateDate;
    short fetched;
    try {
        while ((fetched = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow) {
            id = WholeNumber<short>(NumericColumn(ResultCell(1, kSource), kSource), kSource);
            token = ResultCell(2, kSource);
        }
    } catch (const TandrelError&) {
        return false;
    }
    if (fetched == kFetchFailed)
        return false;
    RoomTypeID = id;
    LastUpdateDate = token;
    LastUpdateUser = OdbcConnectionInfo.LoginName;
    loaded_ = true;
    found_ = true;
    return true;
}

bool clsRoomType::Save(bool) {
    // Save does not look at the loaded flag: the statement goes out with whatever number and token
    // the fields hold.
    if (!RunLocationWrite(QStringLiteral("exec updRoomType ") + RoomTypeParams(), LastUpdateDate))
        return false;
    LastUpdateUser = OdbcConnectionInfo.LoginName;
    return true;
}

bool clsRoomType::Delete(bool) {
    QString unused;
    if (!RunLocationWrite(QStringLiteral("exec delRoomType ") + RoomTypeParams(), unused))
        return false;
    loaded_ = false;
    found_ = false;
    return true;
}

} // namespace tandrel
