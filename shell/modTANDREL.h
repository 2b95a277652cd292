#pragma once

#include "common/clsDatabase.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QMainWindow;

namespace tandrel {

// ---- Program-wide values of the main program ----
extern QString gVersion;           // "major.minor.revision"
extern bool gStartingUp;           // from the first step of start-up until the first windows are open
extern QString gProgramIni;        // the program INI file
extern QString gDataSourceName;    // always "Tandrel"
extern QString gRiskRating;        // "Option"/"RiskRating"
extern QString gBuildingDisplay;   // "Option"/"BuildingDisplay"
extern QStringList gServerCandidates;  // servers the logon may suggest when none is set up
extern std::unique_ptr<clsDatabase> gDB;  // the second connection, under the logged-on login

// The program's file name without extension, and its product name.
inline const QString kProgramName = QStringLiteral("Tandrel32");
inline const QString kProductName = QStringLiteral("Tandrel");

// The running program's version, "major.minor.revision".
QString ProgramVersion();
// Sets gVersion and writes it and the program folder into Orvane.ini.
void RecordProgramVersion(const QString& program = kProgramName);
// Sets gProgramIni, gDataSourceName, gDatabaseName, gServerName and the
// server candidates from the program INI file.
void ReadProgramIni();
// Sets gRiskRating, gBuildingDisplay, the security administrator's login
// (forgetting any password typed for it), gMaxRowCount and the scrambling
// key from the settings.
void LoadGlobalOptions();
// The scrambling key as the settings give it: the default unless 1 to 255.
unsigned char ScrambleKeyFromText(const QString& text);
// The row limit as the settings give it: 100 when the text is no 16-bit number.
short RowLimitFromText(const QString& text);

// "Tandrel          v1.0.0 ...": the main window's caption. The start-up
// caption names the test database for the login "test"; the others always
// end with the location's name.
QString MainCaption(bool forStartUp);

// Offers the update that the settings announce; true when the program
// should end because the update was started.
bool CheckForUpdate(bool force);
// The check of an update file: its SHA-256 digest must equal the one set up
// in the program INI file ("Settings"/"UpdateDigest", hexadecimal).
bool UpdateFileVerified(const QString& path);

// Shows the splash screen, hides the menus the options switch off and opens
// the first list window that exists for the location.
void OpenStartupWindows(QMainWindow* mainWindow);
// The first window start-up opens for a location (case matters).
QString StartupWindowName(const QString& majorLocId);
// Makes the shell's own child windows known to the menus and the navigator.
void RegisterShellWindows();
// Registered by the subsystems whose windows start-up may open: opens the
// named window, or does nothing when it is not registered.
void RegisterStartupWindow(const QString& name, std::function<void()> open);

// Shows or hides the Work Class and Utility Code commands as the options say;
// loads the main window when it is not loaded yet.
void ApplyCodeMenuOptions();

// Exactly one program per desktop session: the lock is held while the
// object lives.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    bool isFirst() const { return first_; }
    // The lock file's name for this user and desktop session.
    static QString lockPath();

private:
    struct Lock;
    std::unique_ptr<Lock> lock_;
    bool first_ = false;
};

// The whole start-up; the exit code when the program should end before its
// event loop runs, or -1 when the main window is open and the loop should run.
int Main();

} // namespace tandrel
