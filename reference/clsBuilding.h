#pragma once

#include <QString>

namespace tandrel {

// A building of the current site, in one of its minor locations. Every
// statement sends the current site, never MajorlocID.
class clsBuilding {
public:
    clsBuilding() = default;

    QString BuildingID;
    QString MajorlocID;
    QString minorlocid;
    QString Description;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Each operation shows database errors whatever it is given.
    // Reads the building of BuildingID (Description and Active, when set,
    // are further criteria); only a row of that very code is taken. True
    // when the statement ran: the record is then loaded, found or not.
    bool Load(bool showErrors = true);
    // False when the statement failed, the fields as they were; Save sends
    // nothing for a record neither loaded nor added. A refused delete
    // leaves the record loaded.
    bool Save(bool showErrors = true);
    bool Add(bool showErrors = true);
    bool Delete(bool showErrors = true);

    bool isLoaded() const { return loaded_; }
    // The last load brought the building's row, or the record was added.
    bool Found() const { return found_; }

private:
    QString BuildingParams() const;

    bool loaded_ = false;
    bool found_ = false;
};

} // namespace tandrel
