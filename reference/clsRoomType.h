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

    // Reads the room type of RoomTypeID, by its number alone. True when the
    // statement ran and every row could be read; Found says whether its row
    // came back.
    bool Load(bool showErrors = true);
    // The writes show database errors whatever they are given and return
    // false when the statement failed, the fields as they were. Add takes
    // the number the database gave.
    bool Add(bool showErrors = true);
    bool Save(bool showErrors = true);
    // A refused delete leaves the record loaded.
    bool Delete(bool showErrors = true);

    bool isLoaded() const { return loaded_; }
    bool Found() const { return found_; }

private:
    QString RoomTypeParams() const;

    bool loaded_ = false;
    bool found_ = false;
};

} // namespace tandrel
