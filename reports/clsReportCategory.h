#pragma once

#include <QString>

namespace tandrel {

// A category of the report catalogue: a short numbered name by which the
// catalogue groups and filters its reports. Categories are program-wide.
//
// Each operation runs one stored procedure over the program's connection,
// always showing the database's errors, and frees its statement before it
// returns; each is true when its statement ran. Add, Save and Delete send
// the whole record; the database takes the number and the time stamp read
// (a stale one is refused) and records its own login as the last user.
class clsReportCategory {
public:
    clsReportCategory() = default;

    quint8 CategoryID = 0;
    QString Description;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Reads the category CategoryID. A reply without a row is still true and
    // leaves the fields as they were.
    bool Load();
    // Adds the category; takes its number and time stamp from the reply.
    bool Add();
    // Stores Description; takes the new time stamp from the reply.
    bool Save();
    // Deletes the category; the database refuses one that reports use.
    bool Delete();

    // The parameters that Add, Save and Delete send, in their order.
    QString Parameters() const;
};

} // namespace tandrel
