#include "clsManufacturer.h"

namespace tandrel {

namespace {

const AddressBook kManufacturers{QStringLiteral("clsManufacturer"), QStringLiteral("@manufacturerno = "),
                                 QStringLiteral("addmanufacturer"), QStringLiteral("updmanufacturer"),
                                 QStringLiteral("delmanufacturer"), QStringLiteral("retmanufacturer")};

} // namespace

AddressFields clsManufacturer::fields() {
    return {&ManufacturerNo, &Name,      &Addr1,      &Addr2,     &City,       &State,    &ZipCode,
            &Phone1,         &Phone2,    &Fax1,       &Fax2,      &Lastname1,  &FirstName1, &LastName2,
            &FirstName2,     &Comments,  &Active,     &LastUpdateDate, &LastUpdateUser};
}

bool clsManufacturer::Add() { return AddressAdd(kManufacturers, fields(), state_); }
bool clsManufacturer::Save() { return AddressSave(kManufacturers, fields(), state_); }
bool clsManufacturer::Delete() { return AddressDelete(kManufacturers, fields(), state_); }
bool clsManufacturer::Load() { return AddressLoad(kManufacturers, fields(), state_); }

} // namespace tandrel
