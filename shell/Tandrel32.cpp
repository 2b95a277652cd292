// Tandrel32, the main desktop program. Until its start-up and logon windows
// exist it reads its connection settings, asks for a login, connects to the
// database and reports the outcome.

#include "Globals.h"
#include "PromptService.h"
#include "modIni.h"
#include "modOdbc.h"
#include "modPaths.h"

#include <QApplication>

using namespace tandrel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tandrel32"));

    const QString programIni = ProgramFile(QStringLiteral("Tandrel32.ini"));
    const QString settings = QStringLiteral("Settings");
    gServerName = ReadIni(settings, QStringLiteral("Server"), programIni);
    gDatabaseName = ReadIni(settings, QStringLiteral("Database"), programIni);
    LoadOdbcSettings(programIni);

    const auto login = PromptService::instance().input(QStringLiteral("Login:"), kProgramTitle,
                                                       ReadIni(settings, QStringLiteral("LastLogin"), programIni));
    if (!login)
        return 0;
    const auto password = PromptService::instance().input(QStringLiteral("Password:"), kProgramTitle, {}, true);
    if (!password)
        return 0;

    OdbcConnectionInfo.DSN = QStringLiteral("Tandrel");
    const bool connected = OdbcConnect(*login, *password, OdbcConnectionInfo.DSN);
    OdbcDisconnectAll();
    if (connected)
        MsgBox(QStringLiteral("Connected to the database %1 on %2 as %3.").arg(gDatabaseName, gServerName, *login),
               MsgButtons::Ok, MsgIcon::Information);
    return connected ? 0 : 1;
}
