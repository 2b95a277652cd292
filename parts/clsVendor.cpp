#include "clsVendor.h"

namespace tandrel {

const AddressBook clsVendor::kBook{QStringLiteral("clsVendor"), QStringLiteral("@Vendorno = "),
                                   QStringLiteral("addVendor"), QStringLiteral("updVendor"),
                                   QStringLiteral("delVendor"), QStringLiteral("retVendor")};

AddressFields clsVendor::fields() {
    return {&VendorNo,   &Name,     &Addr1,  &Addr2,          &City,          &State,      &ZipCode,
            &Phone1,     &Phone2,   &Fax1,   &Fax2,           &Lastname1,     &FirstName1, &LastName2,
            &FirstName2, &Comments, &Active, &LastUpdateDate, &LastUpdateUser};
}

} // namespace tandrel
