// Spoolwright: the unattended print server beside a department's printer.
// One runs per machine (a second ends at once unless started with
// "OVERRIDE", as the restart after a failed job does); it insists on a
// location, then polls for the work orders of its location and work group
// that no one printed, and prints each.

#include "clsSetting.h"
#include "modSpoolData.h"
#include "PrintScan.h"
#include "printserver/windows/frmPrintServer.h"
#include "printserver/windows/frmSetLocation.h"

#include "common/InstanceLock.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <exception>
#include <unistd.h>

#ifndef TANDREL_VERSION
#define TANDREL_VERSION "1.0.0"
#endif

using namespace tandrel;
using namespace tandrel::spool;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Spoolwright"));
    QApplication::setApplicationVersion(QStringLiteral(TANDREL_VERSION));

    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool override = args.join(QLatin1Char(' ')).toUpper() == QLatin1String("OVERRIDE");
    // A second print server on the machine ends at once, silently; a
    // restart passes "OVERRIDE" while the old one is still ending.
    bool locked = TakeInstanceLock(QStringLiteral("Spoolwright"));
    if (!locked && !override)
        return 0;
    // A restart waits a little for the old print server to end and hand
    // over the lock, so that a later plain start still finds it taken.
    for (int wait = 0; !locked && wait < 50; ++wait) {
        ::usleep(200 * 1000);
        locked = TakeInstanceLock(QStringLiteral("Spoolwright"));
    }

    UnattendedPrompts presenter;
    PromptService::instance().setPresenter(&presenter);

    clsSetting settings;
    gSpoolSettings = &settings;
    // A password typed into the file in clear is stored protected at once,
    // not at the first scan that reaches the database.
    (void)settings.Password();
    settings.ApplyConnectionSettings();

    const QString version = QApplication::applicationVersion();
    frmPrintServer window(settings, version);
    // A restart comes up minimized: the print server it replaces stopped on
    // its own, and no one asked for its window.
    if (override)
        window.showMinimized();
    else
        window.show();
    QCoreApplication::processEvents();
    try {
        // What the last run left in flight, before anything can scan.
        window.RecoverInFlight();
        WriteIni(QStringLiteral("Spoolwright"), QStringLiteral("LastVersion"), version,
                 MachineFile(QStringLiteral("RemoteSetup.Ini")));
        if (settings.DefaultLocation().isEmpty()) {
            frmSetLocation dialog(settings, &window);
            dialog.exec();
            window.Form_Activate();
        }
        if (settings.DefaultLocation().isEmpty()) {
            LogMessage(QStringLiteral("No location code has been specified.  The program will exit."));
            return 0;
        }
        const QString reports = settings.ReportPath();
        if (!QFileInfo(reports).isDir())
            QDir().mkdir(reports);
    } catch (const std::exception& e) {
        // A start that did not finish does not poll: it would print with no
        // location, or without its report folder.
        window.timPolling()->stop();
        LogMessage(QStringLiteral("Error in Sub Main() ") + ErrorText(e));
    }
    return QApplication::exec();
}
