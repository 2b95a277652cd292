// Reqferry: the desktop end of the requesters' service-request handhelds.
// Its one window, left open on the PC where they are synchronised, makes
// each request a work request of its site at every HotSync and sends back
// the handheld's lookup lists and field labels; closing it ends the program.

#include "requestsync/windows/frmSatelliteForms2.h"

#include "requestsync/modRequestSync.h"

#include "common/modIni.h"
#include "common/ProtectedText.h"
#include "common/widgets/WidgetPrompts.h"

#include <QApplication>

#ifndef TANDREL_VERSION
#define TANDREL_VERSION "1.0.0"
#endif

using namespace tandrel;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reqferry"));
    QApplication::setApplicationVersion(QStringLiteral(TANDREL_VERSION));
    InstallWidgetServices();

    // A password typed into the file in clear is used, and stored protected
    // at once rather than at the next OK of the settings dialog.
    const QString stored = qrt::ReadRequestSetting(QStringLiteral("Password"));
    if (!stored.isEmpty() && !IsProtected(stored))
        if (const std::optional<QString> sealed = ProtectText(stored))
            WriteIni(QStringLiteral("Settings"), QStringLiteral("Password"), *sealed, qrt::RequestSyncIniPath());

    qrt::frmSatelliteForms2 window;
    window.show();
    window.Form_Load();
    return QApplication::exec();
}
