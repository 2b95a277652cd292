#pragma once

#include <QString>

namespace tandrel {

// One part number as one major location keeps it.
class clsParts {
public:
    clsParts() = default;

    QString PartNo;
    QString MajorlocID;
    short qtyonhand = 0;
    QString Description;
    QString location1;
    QString location2;
    QString location3;
    // Money: the writes send four decimals at most, and a load rounds to four.
    double avgcost = 0.0;
    double Cost = 0.0;
    short reorderqty = 0;
    QString keyword;
    QString LastUpdateDate;
    QString LastUpdateUser;
    // Spelled so in every caller; it is sent as @manufacturerno.
    QString ManunfacturerNo;
    QString AltPartNo1;
    QString AltPartNo2;
    QString Active;
    QString workgroupid;
    QString VendorNo;
    bool Disposable = false;

    // Stores the fields as a new part, at the current location or, with
    // sUseOwnMajorlocID, at MajorlocID, and takes its token with the login
    // that made it. The record is loaded afterwards, even when the database
    // refused; it is found once it was stored.
    bool Add(bool showErrors = true, bool sUseOwnMajorlocID = false);
    // Writes every field back with the token read and takes the new one. A
    // record never loaded or added sends nothing and answers false.
    bool Save(bool showErrors = true, bool sUseOwnMajorlocID = false);
    // Deletes the part with the token read, at the location that the last
    // add or save on this object used (the current one after a load alone).
    // Database errors are shown whatever the caller passes. The record is no
    // longer loaded afterwards, even when the database refused.
    bool Delete(bool showErrors = true);
    // Reads PartNo at the current location, or at MajorlocID with
    // sUseOwnMajorlocID. True once the statement has run and its rows were
    // read, and the record is then loaded; a part that the location does not
    // keep leaves every field as it was, so whether it is kept is Found(). A
    // row that cannot be read ends the reading with false, without a
    // message; the columns before the bad one stay read.
    bool Load(bool showErrors = true, bool sUseOwnMajorlocID = false);

    bool isLoaded() const { return bIsLoaded; }
    // Whether the last Load read the part's row, or the last Add stored it;
    // false again once it is deleted.
    bool Found() const { return found_; }

private:
    // The parameters that the add, the save and the delete send alike.
    QString writeParameters() const;

    bool bIsLoaded = false;
    bool found_ = false;
    // The sUseOwnMajorlocID of the last add or save.
    bool useOwnSite_ = false;
};

} // namespace tandrel
