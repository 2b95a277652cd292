#include "clsVendor.h"

namespace tandrel {

namespace {

const AddressBook kVendors{QStringLiteral("clsVendor"), QStringLiteral("@Vendorno = "),
                                 QStringLiteral("addVendor"), QStringLiteral("updVendor"),
                                 QStringLiteral("delVendor"), QStringLiteral("retVendor")};

} // namespace

AddressFields clsVendor::fields() {
    return {&VendorNo, &Name,      &Addr1,      &Addr2,     &City,       &State,    &ZipCode,
            &Phone1,         &Phone2,    &Fax1,       &Fax2,      &Lastname1,  &FirstName1, &LastName2,
            &FirstName2,     &Comments,  &Active,     &LastUpdateDate, &LastUpdateUser};
}

bool clsVendor::Add() { return AddressAdd(kVendors, fields(), state_); }
bool clsVendor::Save() { return AddressSave(kVendors, fields(), state_); }
bool clsVendor::Delete() { return AddressDelete(kVendors, fields(), state_); }
bool clsVendor::Load() { return AddressLoad(kVendors, fields(), state_); }

} // namespace tandrel
