#include "modPrivileged.h"

#include "PromptService.h"
#include "TandrelError.h"
#include "modOdbc.h"

namespace tandrel {

QString gSecurityAdmin;
QString gSecurityAdminPassword;

void SetSecurityAdmin(const QString& login) {
    gSecurityAdmin = login;
    gSecurityAdminPassword.clear();
}

QString GetSecurityAdminPassword() {
    const QString source = QStringLiteral("GetSecurityAdminPassword");
    if (gSecurityAdmin.isEmpty())
        throw TandrelError(kErrSecurityAdmin, source, QStringLiteral("Security Admin Login not found."));
    if (OdbcConnectionInfo.LoginName.toUpper() == gSecurityAdmin.toUpper())
        return OdbcConnectionInfo.Password;
    if (!gSecurityAdminPassword.isEmpty())
        return gSecurityAdminPassword;
    const std::optional<QString> typed =
        PromptService::instance().input(QStringLiteral("This operation runs as the security administrator.\n\n"
                                                       "Enter the password of the login %1:")
                                            .arg(gSecurityAdmin),
                                        QStringLiteral("Security Administrator"), QString(), true);
    if (!typed || typed->isEmpty())
        throw TandrelError(kErrSecurityAdmin, source,
                           QStringLiteral("This operation needs the password of the security administrator (%1).")
                               .arg(gSecurityAdmin));
    gSecurityAdminPassword = *typed;
    return gSecurityAdminPassword;
}

void BuildAdminConnectionText(KeptConnection& kept, const QString& password) {
    if (!kept.isEmpty())
        return;
    clsDatabase db;
    try {
        db.Connect(gSecurityAdmin, password, OdbcConnectionInfo.ServerName, OdbcConnectionInfo.DatabaseName);
    } catch (...) {
        gSecurityAdminPassword.clear();
        throw;
    }
    db.Disconnect();
    kept = {OdbcConnectionInfo.ServerName, OdbcConnectionInfo.DatabaseName, gSecurityAdmin, password};
}

void EnsureAdminConnection(KeptConnection& kept) {
    if (kept.isEmpty())
        BuildAdminConnectionText(kept, GetSecurityAdminPassword());
}

Recordset RunPrivilegedCommand(const KeptConnection& kept, const QString& command) {
    clsDatabase db;
    db.Connect(kept.login, kept.password, kept.server, kept.database);
    Recordset rows;
    db.GetData(rows, command, 0);
    return rows;
}

} // namespace tandrel
