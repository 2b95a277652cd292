#pragma once

#include <QString>

namespace tandrel {

// A room type, shared by all sites; the database numbers new ones.
class clsRoomType {
public:
    clsRoomType() = default;

    short RoomTypeID = 0;
    QString Description;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
