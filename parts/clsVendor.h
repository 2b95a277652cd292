#pragma once

#include "modAddressBook.h"

#include <QString>

namespace tandrel {

// An entry of the vendors' address book.
class clsVendor : public AddressBookRecord<clsVendor> {
public:
    clsVendor() = default;

    QString VendorNo;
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

    // The fields in the order they are sent and read.
    AddressFields fields();

    static const AddressBook kBook;
};

} // namespace tandrel
