#pragma once

#include "frmAddressBook.h"

namespace tandrel {

// "Vendors": the vendors' address book, searched by number and name.
class frmVendors : public frmAddressBook {
    Q_OBJECT
public:
    explicit frmVendors(QWidget* parent = nullptr);

    static inline const QString kFormName = QStringLiteral("frmVendors");
};

} // namespace tandrel
