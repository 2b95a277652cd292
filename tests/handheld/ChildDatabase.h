#pragma once

// The database and login of a test's child program (the upload and the sync
// window run in programs of their own to be killed): the test names them in
// TANDREL_UPLOAD_SERVER, _PORT, _DATABASE, _LOGIN and _PASSWORD
// (ChildEnvironment, UploadFixture.h), the child takes them into the
// wrapper's globals and its connection record here.

#include "common/Globals.h"
#include "common/modOdbc.h"

namespace tandrel::test {

inline void UseChildDatabase() {
    gServerName = qEnvironmentVariable("TANDREL_UPLOAD_SERVER");
    gDatabaseName = qEnvironmentVariable("TANDREL_UPLOAD_DATABASE");
    gOdbcSettings.port = qEnvironmentVariable("TANDREL_UPLOAD_PORT");
    OdbcConnectionInfo.DSN = QStringLiteral("Tandrel");
    OdbcConnectionInfo.LoginName = qEnvironmentVariable("TANDREL_UPLOAD_LOGIN");
    OdbcConnectionInfo.Password = qEnvironmentVariable("TANDREL_UPLOAD_PASSWORD");
    OdbcConnectionInfo.ServerName = gServerName;
    OdbcConnectionInfo.DatabaseName = gDatabaseName;
}

} // namespace tandrel::test
