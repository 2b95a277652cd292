// The main program's sync window as a program of its own, offscreen, for
// the cut test: it opens the window in the folder given (prog/, machine/,
// palmpilot/ and user.ini, as the window tests lay them out), says "ready"
// on its output once the window holds its HotSync folder, and ends when the
// window has handled the end of one HotSync. The database and login come
// from TANDREL_UPLOAD_SERVER, _PORT, _DATABASE, _LOGIN and _PASSWORD, a fault
// point from TANDREL_HANDHELD_FAULT. The window's log list is written to
// window.log in the folder as it ends. Exit 0 after a HotSync's end, 2 for a
// bad argument, 3 when the login fails, 4 when the window does not open.

#include "ChildDatabase.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/widgets/modForms.h"
#include "handheld/session/SatForms.h"
#include "handheld/windows/frmSatelliteForms2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

using namespace tandrel;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: handheld_sync_window_child FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    SetProgramFolder(folder.filePath(QStringLiteral("prog")));
    SetMachineFolder(folder.filePath(QStringLiteral("machine")));
    gUserIni = folder.filePath(QStringLiteral("user.ini"));
    gPalmFolder = folder.filePath(QStringLiteral("prog/Users/tester/palmpilot")) + QLatin1Char('/');
    QDir().mkpath(gPalmFolder);
    PromptService::instance().setScripted(true);

    test::UseChildDatabase();
    if (!OdbcConnect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.DSN)) {
        std::fputs("handheld_sync_window_child: the login failed\n", stderr);
        return 3;
    }

    QMdiArea area;
    area.resize(900, 700);
    MdiHost host;
    host.area = &area;
    SetMdiHost(host);
    QPointer<frmSatelliteForms2> window = new frmSatelliteForms2();
    if (!ShowChildForm(window) || !window || !window->SatForms().IsHolding()) {
        std::fputs("handheld_sync_window_child: the window did not open\n", stderr);
        return 4;
    }
    // Connected after the window's own handler, so it runs once the window
    // has handled the end.
    QObject::connect(&window->SatForms(), &session::SatForms::HotSyncStatus, &app, [](int phase, int) {
        if (phase == 2)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    std::puts("ready");
    std::fflush(stdout);
    app.exec();

    QFile log(folder.filePath(QStringLiteral("window.log")));
    if (window && log.open(QIODevice::WriteOnly))
        log.write(window->LogList().Lines().join(QLatin1Char('\n')).toUtf8());
    if (window)
        window->cmdClose->click();
    QApplication::processEvents();
    SetMdiHost({});
    return 0;
}
