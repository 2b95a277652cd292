/*
 * Carries the program from launch to its open main window and fills the program-wide values used
 * along the way. Main drives the sequence: version record, session lock, window registration, INI
 * file, logon, update check, first list window. The order matters, because ReadProgramIni sets the
 * INI path that the update check reads from, and the settings are fetched through gFacade, which
 * Main creates beforehand. gStartingUp stays true until the first windows are open, and the splash
 * screen relies on it to stay up meanwhile.
 */
#include "modTANDREL.h"

#include "frmLogon.h"
#include "frmAppGroup.h"
#include "frmAppPermission.h"
#include "frmAppUser.h"
#include "frmMainMDI.h"
#include "frmNavigator.h"
#include "frmProgramSettings.h"
#include "frmQRTSetting.h"
#include "frmUserSetting.h"
#include "frmSplash.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/clsLog.h"
#include "common/clsTandrel.h"
#include "common/modGeneral.h"
#include "common/widgets/modWindows.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/modPermission.h"
#include "common/modPrivileged.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QMainWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <cmath>
#include <unistd.h>

#ifndef TANDREL_VERSION
#define TANDREL_VERSION "1.0.0"
#endif

namespace tandrel {

QString gVersion;
bool gStartingUp = false;
QString gProgramIni;
QString gDataSourceName;
QString gRiskRating;
QString gBuildingDisplay;
QStringList gServerCandidates;
std::unique_ptr<clsDatabase> gDB;

namespace {

// The map is created on first use, so a subsystem can register a window even during static
// initialisation.
QHash<QString, std::function<void()>>& startupWindows() {
    static QHash<QString, std::function<void()>> windows;
    return windows;
}

} // namespace

QString ProgramVersion() { return QStringLiteral(TANDREL_VERSION); }

void RecordProgramVersion(const QString& program) {
    gVersion = ProgramVersion();
    const QString orvane = MachineFile(QStringLiteral("Orvane.ini"));
    // The folder is created first, so that the INI file has somewhere to be written.
    QDir().mkpath(MachineFolder());
    WriteIni(QStringLiteral("Version"), program, gVersion, orvane);
    QString folder = ProgramFolder();
    // Trailing slashes are cut, so /opt/app// is stored as /opt/app; the size test keeps a lone /
    // from becoming empty.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    WriteIni(QStringLiteral("Path"), program, folder, orvane);
}

void ReadProgramIni() {
    gProgramIni = ProgramFile(kProgramName + QStringLiteral(".ini"));
    gDataSourceName = QStringLiteral("Tandrel");
    gDatabaseName = ReadIni(QStringLiteral("Settings"), QStringLiteral("Database"), gProgramIni);
    // A missing database name gets a default, while a missing server name stays empty; that is the
    // case the server candidates are for.
    if (gDatabaseName.isEmpty())
        gDatabaseName = QStringLiteral("Tandrel");
    gServerName = ReadIni(QStringLiteral("Settings"), QStringLiteral("Server"), gProgramIni);
    LoadOdbcSettings(gProgramIni);
    // An installation setting: the servers the logon may suggest when no
    // server is set up, separated by commas.
    gServerCandidates.clear();
    const QString candidates = ReadIni(QStringLiteral("Settings"), QStringLiteral("ServerCandidates"), gProgramIni);
    // Empty parts are dropped by the split and blank ones by the trimmed test, so "a, ,b," gives a
    // and b.
    for (const QString& c : candidates.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty())
            gServerCandidates << c.trimmed();
}

// Fractions are accepted and rounded under the default rounding mode: "2.5" gives 2 and "3.5"
// gives 4. The range is tested after rounding, so "32767.4" gives 32767 but "32767.5" rounds to
// 32768 and falls back to 100. Infinity fails the same test, whereas NaN would pass both
// comparisons and needs its own.
short RowLimitFromText(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || std::isnan(value))
        return 100;
    const double rounded = std::nearbyint(value);  // halves to the even neighbour
    if (rounded < -32768 || rounded > 32767)
        return 100;
    return short(rounded);
}

// Needs gFacade, and has to run before OpenStartupWindows: with gRiskRating and gBuildingDisplay
// still empty, the menus they control would be hidden.
void LoadGlobalOptions() {
    gRiskRating = gFacade->GetSetting(QStringLiteral("Option"), QStringLiteral("RiskRating"), QString());
    gBuildingDisplay = gFacade->GetSetting(QStringLiteral("Option"), QStringLiteral("BuildingDisplay"), QStringLiteral("1"));
    SetSecurityAdmin(gFacade->GetSetting(QStringLiteral("TR"), QStringLiteral("SecurityAdmin"), QString()));
    gMaxRowCount = RowLimitFromText(gFacade->GetSetting(QStringLiteral("System"), QStringLiteral("MaxRowCount"), QStringLiteral("100")));
    gScrambleKey = ScrambleKeyFromText(
        gFacade->GetSetting(QStringLiteral("TR"), QStringLiteral("ScrambleKey"), QString::number(kDefaultScrambleKey)));
}

// " 255 " gives 255, while "0", "256" and "12x" give the default. The range test comes before the
// cast, which would otherwise wrap 256 to 0.
unsigned char ScrambleKeyFromText(const QString& text) {
    bool ok = false;
    const int key = text.trimmed().toInt(&ok);
    return ok && key >= 1 && key <= 255 ? (unsigned char)key : kDefaultScrambleKey;
}

// Uses gVersion, so RecordProgramVersion must have run; otherwise the caption shows a bare "v".
QString MainCaption(bool forStartUp) {
    const QString blanks10(10, QLatin1Char(' '));
    QString tail = gMajorLocName;
    if (forStartUp && OdbcConnectionInfo.LoginName.compare(QLatin1String("test"), Qt::CaseInsensitive) == 0)
        tail = QStringLiteral("Test Database");
    return kProductName + blanks10 + QStringLiteral("v") + gVersion + QString(20, QLatin1Char(' ')) +
           QStringLiteral("Location Code:") + QString(3, QLatin1Char(' ')) + gMajorLocID + blanks10 +
           QStringLiteral("  User:") + QString(3, QLatin1Char(' ')) + OdbcConnectionInfo.LoginName + blanks10 + tail;
}

bool UpdateFileVerified(const QString& path) {
    // Lower case matches what toHex produces, so the digest may be set up in either case.
    const QString expected =
        ReadIni(QStringLiteral("Settings"), QStringLiteral("UpdateDigest"), gProgramIni).trimmed().toLower();
    // With no digest set up no file passes, so an installation without one cannot start an update
    // from here.
    if (path.isEmpty() || expected.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    return QString::fromLatin1(hash.result().toHex()) == expected;
}

// Force skips the version comparison, the action setting and the question, but not the
// verification of the file. Versions are compared as plain text for equality, so a database
// version older than the program's also leads to the offer.
bool CheckForUpdate(bool force) {
    const QString databaseVersion = gFacade->GetSetting(QStringLiteral("TR"), QStringLiteral("Version"), QString());
    if (!force && gVersion == databaseVersion)
        return false;
    // The installation's own default: the update file in the program folder.
    const QString updateFile = gFacade->GetSetting(QStringLiteral("TR"), QStringLiteral("TRUpdateFile"),
                                                   ReadIni(QStringLiteral("Settings"), QStringLiteral("UpdateFile"), gProgramIni));
    const QString action = gFacade->GetSetting(QStringLiteral("TR"), QStringLiteral("TRUpdateAction"), QStringLiteral("1"));
    // Any action other than "1" or "2" turns the offer off, unless it is forced.
    const bool offer = force || action == QLatin1String("1") || action == QLatin1String("2");
    if (!offer)
        return false;
    if (!force &&
        MsgBox(QStringLiteral("The system has determined that your software needs to be upgraded to a newer version.  "
                              "Please select yes to upgrade now, or no to continue without an upgrade."),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Upgrade software?")) != MsgResult::Yes)
        return false;
    if (!UpdateFileVerified(updateFile)) {
        MsgBox(QStringLiteral("The update file did not pass verification, so it was not opened.\n\n%1").arg(updateFile),
               MsgButtons::Ok, MsgIcon::Exclamation, kProductName);
        return false;
    }
    MsgBox(QStringLiteral("When the upgrade completes, restart the application"), MsgButtons::Ok, MsgIcon::Information,
           kProductName);
    // The program ends only when the installer really started.
    return ShellExecuteOpen(updateFile);
}

// Sets the visibility both ways, so it can be called again after an option changes. Without a
// stored option the default "0" leaves the command visible.
void ApplyCodeMenuOptions() {
    const bool hideWorkClass =
        gFacade->GetSetting(QStringLiteral("Option"), QStringLiteral("Hide WorkClass Code"), QStringLiteral("0")) ==
        QLatin1String("1");
    const bool hideUtility =
        gFacade->GetSetting(QStringLiteral("Option"), QStringLiteral("Hide Utility Code"), QStringLiteral("0")) ==
        QLatin1String("1");
    frmMainMDI* main = frmMainMDI::instance();
    if (QAction* item = main->tool(QStringLiteral("mnuRefWorkClass")))
        item->setVisible(!hideWorkClass);
    if (QAction* item = main->tool(QStringLiteral("mnuRefUtil")))
        item->setVisible(!hideUtility);
}

QString StartupWindowName(const QString& majorLocId) {
    return majorLocId == QLatin1String("KVPARTS") ? QStringLiteral("frmPartOrderList")
                                                   : QStringLiteral("frmOpenWorkOrdersList");
}

void RegisterShellWindows() {
    RegisterUserSettingWindow();
    RegisterPermissionWindow();
    RegisterGroupWindow();
    RegisterUserWindow();
    RegisterProgramSettingsWindow();
    RegisterQRTSettingWindows();
}

// Registering a name again replaces its earlier function.
void RegisterStartupWindow(const QString& name, std::function<void()> open) { startupWindows()[name] = std::move(open); }

// This only ever hides menu items; it does not bring back one hidden earlier.
void OpenStartupWindows(QMainWindow* mainWindow) {
    frmSplash::showSplash();
    ShowNavigatorIfKept();
    if (mainWindow) {
        auto hide = [mainWindow](const char* name) {
            if (QAction* item = mainWindow->findChild<QAction*>(QLatin1String(name)))
                item->setVisible(false);
        };
        if (gRiskRating != QLatin1String("1"))
            hide("mnuRiskRating");
        if (gBuildingDisplay != QLatin1String("1")) {
            hide("mnuBuilding");
            hide("mnuFloor");
            hide("mnuRoom");
        }
    }
    // When the location's window is not registered, or was registered with an empty function,
    // start-up goes on without a list window.
    const auto open = startupWindows().constFind(StartupWindowName(gMajorLocID));
    if (open != startupWindows().constEnd() && *open)
        (*open)();
    QApplication::processEvents();
}

// ---- One program per desktop session ----

struct SingleInstance::Lock {
    QLockFile file{SingleInstance::lockPath()};
};

// The name joins program, user id and display, so other users and other displays get their own
// lock. Characters outside the set become underscores, which also keeps a slash from acting as a
// folder separator: user 1000 on display :0 gets Tandrel32-1000-_0.lock.
QString SingleInstance::lockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The desktop session: the display the program shows on.
    QString session = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (session.isEmpty())
        session = qEnvironmentVariable("DISPLAY");
    if (session.isEmpty())
        session = QStringLiteral("console");
    session.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QDir(folder).filePath(QStringLiteral("%1-%2-%3.lock").arg(kProgramName).arg(getuid()).arg(session));
}

SingleInstance::SingleInstance() : lock_(std::make_unique<Lock>()) {
    // Zero turns off expiry by age, so a program that runs for days keeps its lock; QLockFile
    // still detects that the owning process is gone.
    lock_->file.setStaleLockTime(0);  // a lock left by a crashed program is taken over
    // A timeout of zero means a second program learns at once that it is not the first, rather
    // than waiting.
    first_ = lock_->file.tryLock(0);
}

SingleInstance::~SingleInstance() {
    if (first_)
        lock_->file.unlock();
}

// ---- Start-up ----

int Main() {
    try {
        gStartingUp = true;
        RecordProgramVersion();
        auto instance = std::make_unique<SingleInstance>();
        // The lock is tested before the log is opened and the logon shown, so a second program
        // ends without doing either.
        if (!instance->isFirst())
            return 0;
        RegisterShellWindows();
        gFacade = std::make_unique<clsTandrel>();
        gSqlLog = std::make_unique<clsLog>();
        gSqlLog->OpenLog(ProgramFile(QStringLiteral("TRDB.log")));
        ReadProgramIni();

        frmLogon logon;
        if (!logon.run())
            return 0;
        frmMainMDI* main = frmMainMDI::instance();
        frmMainMDI::endProgram = [] { QApplication::exit(0); };
        main->show();
        // The timer is restarted because showing the main window may have taken a while; the
        // splash is next raised a full interval later.
        frmSplash::showSplash()->restartTimer();
        QApplication::processEvents();
        // True means the installer has started, so the program ends with code 0 before its first
        // windows open.
        if (CheckForUpdate(false))
            return 0;
        main->setWindowTitle(MainCaption(true));
        OpenStartupWindows(main);
        // Activation events still pending from the new windows are handled while gStartingUp is
        // true, so they do not close the splash; StartUpEnded then decides from the settled state.
        QApplication::processEvents();
        gStartingUp = false;
        frmSplash::StartUpEnded();
        // The lock stays with the running program.
        static std::unique_ptr<SingleInstance> held;
        // Moved into a static because the local pointer would release the lock as soon as this
        // function returns, while the event loop is still to run.
        held = std::move(instance);
        return -1;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
    }
    return 1;
}

} // namespace tandrel
