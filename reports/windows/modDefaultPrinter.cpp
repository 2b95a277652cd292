/*
 * Shows the print dialog and hands the chosen printer's name to lpoptions; the exit code of that
 * process decides between true and a message followed by false.
 */
#include "modDefaultPrinter.h"

#include "common/PromptService.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>

namespace tandrel {

bool SetDefaultPrinter(QWidget* parent) {
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Set Default Printer"));
    // A dialog accepted without a printer name counts as Cancel: no message is shown and lpoptions
    // is not run.
    if (dialog.exec() != QDialog::Accepted || printer.printerName().isEmpty())
        return false;
    // The user's own default printer, as the print system keeps it.
    if (QProcess::execute(QStringLiteral("lpoptions"), {QStringLiteral("-d"), printer.printerName()}) != 0) {
        MsgBox(QStringLiteral("The printer %1 could not be made the default printer.").arg(printer.printerName()),
               MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return false;
    }
    return true;
}

} // namespace tandrel
