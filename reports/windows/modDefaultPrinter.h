#pragma once

class QWidget;

namespace tandrel {

// "Set Default Printer": the printer dialog over the parent, and the
// printer chosen made the user's own default printer, as the print system
// keeps it (lpoptions -d), so that every later print without a dialog goes
// there. A printer that cannot be made the default is said. True when the
// printer chosen is now the default; false after Cancel or a failure.
bool SetDefaultPrinter(QWidget* parent);

} // namespace tandrel
