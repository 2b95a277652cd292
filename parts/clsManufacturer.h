#pragma once

#include "modAddressBook.h"

#include <QString>

namespace tandrel {

// An entry of the manufacturers' address book.
class clsManufacturer {
public:
    clsManufacturer() = default;

    QString ManufacturerNo;
    QString Name;
    QString Addr1;
    QString Addr2;
    QString City;
    QString State;
    QString ZipCode;
    QString Phone1;
    QString Phone2;
    QString Fax1;
    QString Fax2;
    QString Lastname1;
    QString FirstName1;
    QString LastName2;
    QString FirstName2;
    QString Comments;
    QString Active;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Each operation runs one statement and shows its database errors. Add
    // stores a new entry and takes the number the database gave and the
    // token; Save writes every field with the token read and takes the new
    // one (an entry never added nor loaded sends nothing and answers false);
    // Delete sends every field, the token among them; Load reads the entries
    // that ManufacturerNo, Name and Active select, the last one staying. Load is true
    // when the statement ran, also when no row came back: Found() says
    // whether one did.
    bool Add();
    bool Save();
    bool Delete();
    bool Load();

    bool isLoaded() const { return state_.loaded; }
    bool Found() const { return state_.found; }

    // The fields in the order they are sent and read.
    AddressFields fields();

private:
    RecordState state_;
};

} // namespace tandrel
