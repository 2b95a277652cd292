#pragma once

#include "frmAddressBook.h"

namespace tandrel {

// "Manufacturers": the manufacturers' address book, searched by number and name.
class frmManufacturer : public frmAddressBook {
    Q_OBJECT
public:
    explicit frmManufacturer(QWidget* parent = nullptr);

    static inline const QString kFormName = QStringLiteral("frmManufacturer");
};

} // namespace tandrel
