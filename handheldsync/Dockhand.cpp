// Dockhand: the technicians' handheld HotSync without the main program. One
// runs per machine (a second ends at once, silently); its window waits for
// HotSyncs and at each one logs on with the handheld account.

#include "handheldsync/windows/frmDockhand.h"
#include "modDockhand.h"

#include "common/Globals.h"
#include "common/InstanceLock.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/WidgetPrompts.h"
#include "shell/modTANDREL.h"
#include "shell/modUserAccount.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QPointer>

#include <exception>

#ifndef TANDREL_VERSION
#define TANDREL_VERSION "1.0.0"
#endif

using namespace tandrel;
namespace dh = tandrel::dockhand;
using dh::frmSatelliteForms2;

namespace {

bool LoginHandheldAccount() {
    const dh::HandheldAccount account = dh::ReadHandheldAccount();
    return LoginAccount(account.login, account.usable ? account.password : QString(), dh::gDataSourceName,
                        dh::kProgramName);
}

QPointer<frmSatelliteForms2> gWindow;
bool gLocked = false;

void ShowSyncForm();

// Start-up (the program's Main), and its rerun after a setting changed.
void StartUp() {
    RecordProgramVersion(dh::kProgramName);
    if (!gLocked && !(gLocked = TakeInstanceLock(dh::kProgramName)))
        std::exit(0);
    dh::LoadIniSettings();
    SetUserPaths(dh::ReadHandheldAccount().login, dh::kProgramName);
    QCoreApplication::processEvents();
    ShowSyncForm();
    QCoreApplication::processEvents();
}

void ShowSyncForm() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    if (gWindow) {
        gWindow->raise();
        gWindow->show();
        gWindow->activateWindow();
        QCoreApplication::processEvents();
    } else {
        gWindow = new frmSatelliteForms2(LoginHandheldAccount, [] { StartUp(); });
        gWindow->setAttribute(Qt::WA_DeleteOnClose);
        if (gWindow->Form_Load() && gWindow) {
            gWindow->setBackgroundRole(QPalette::Button);
            gWindow->show();
        }
    }
    QApplication::restoreOverrideCursor();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(dh::kProgramName);
    QApplication::setApplicationVersion(QStringLiteral(TANDREL_VERSION));
    InstallWidgetServices();
    try {
        StartUp();
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return 1;
    }
    if (!gWindow)
        return 0;
    return QApplication::exec();
}
