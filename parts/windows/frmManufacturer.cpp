/*
 * Sets up the general address book for manufacturers by handing it the captions, the key field,
 * the grid columns and two callbacks. One callback makes an entry around a manufacturer object,
 * the other fetches the list by number, name and active flag.
 */
#include "frmManufacturer.h"

#include "parts/clsManufacturer.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"

namespace tandrel {

frmManufacturer::frmManufacturer(QWidget* parent)
    : frmAddressBook({kFormName, QStringLiteral("Manufacturers"), QStringLiteral("fldMfgNo"),
                      QStringLiteral("Mfg No.:"),
                      QStringLiteral("No Manufacturer(s) were found which matches the existing criteria."),
                      QStringLiteral("manufacturers"), QStringLiteral("<Mfg No.      |<Name"),
                      [] { return std::make_unique<AddressEntryOf<clsManufacturer>>(gFacade->getManufacturer()); },
                      [](const QString& number, const QString& name, const QString& active) {
                          // gFacade is looked up when the list is fetched, not when the window is
                          // built, so it must be set by then.
                          return gFacade->getManufacturerList(number, name, active, true, true);
                      }},
                     parent) {}

} // namespace tandrel
