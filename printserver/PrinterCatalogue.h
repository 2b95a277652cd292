#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace tandrel::spool {

// A printer installed on the machine as the print server sees it: the CUPS
// queue as the device name, its make and model as the driver, its device URI
// as the port.
struct InstalledPrinter {
    QString deviceName;
    QString driverName;
    QString port;
    bool operator==(const InstalledPrinter&) const = default;
};

// The installed printers in the system's order, and whether a default
// printer is set. The print system's by default; tests give their own.
struct PrinterCatalogue {
    std::function<QList<InstalledPrinter>()> installed;
    std::function<bool()> hasDefault;
};
PrinterCatalogue& Printers();
// Back to the print system's lists.
void UseSystemPrinters();

} // namespace tandrel::spool
