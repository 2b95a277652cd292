#include "clsManufacturer.h"

namespace tandrel {

const AddressBook clsManufacturer::kBook{QStringLiteral("clsManufacturer"), QStringLiteral("@manufacturerno = "),
                                         QStringLiteral("addmanufacturer"), QStringLiteral("updmanufacturer"),
                                         QStringLiteral("delmanufacturer"), QStringLiteral("retmanufacturer")};

AddressFields clsManufacturer::fields() {
    return {&ManufacturerNo, &Name,     &Addr1,  &Addr2,          &City,          &State,      &ZipCode,
            &Phone1,         &Phone2,   &Fax1,   &Fax2,           &Lastname1,     &FirstName1, &LastName2,
            &FirstName2,     &Comments, &Active, &LastUpdateDate, &LastUpdateUser};
}

} // namespace tandrel
