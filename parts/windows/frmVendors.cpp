/*
 * Sets up the shared address book window for vendors by handing the base class its texts, the
 * search field and two callbacks, one that makes a vendor entry and one that runs the search.
 */
#include "frmVendors.h"

#include "parts/clsVendor.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"

namespace tandrel {

frmVendors::frmVendors(QWidget* parent)
    : frmAddressBook({kFormName, QStringLiteral("Vendors"), QStringLiteral("fldVendorNo"),
                      QStringLiteral("Vendor No.:"),
                      QStringLiteral("No Vendor(s) were found which matches the existing criteria."),
                      QStringLiteral("vendors"), QStringLiteral("<Vendor No.      |<Name "),
                      [] { return std::make_unique<AddressEntryOf<clsVendor>>(gFacade->getVendor()); },
                      [](const QString& number, const QString& name, const QString& active) {
                          // gFacade is looked up at each call, not captured, so it must be set
                          // whenever a search runs.
                          return gFacade->getVendorList(number, name, active, true, true);
                      }},
                     parent) {}

} // namespace tandrel
