#pragma once

// What the three sync windows share: the log list, the close guard over the
// window's busy flag, the choice of the HotSync folder and the rebuild of the
// handheld software.

#include <optional>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tandrel {

class ChildForm;
class DataGrid;
class NumberEdit;

// The error of a HotSync folder choice that was cancelled.
constexpr long kErrNoHotSyncFolder = 32755;

// The log list of a sync window over a one-column grid headed "Message":
// the newest line on top, no time stamp, an empty text an empty line.
class SyncLogList {
public:
    explicit SyncLogList(DataGrid* grid);

    // Inserts the line as row 1, then lets pending events run (the repaint,
    // a click on Close) before returning. Writes no file.
    void AddLogLine(const QString& text);
    // Back to the heading row alone.
    void Clear();
    // The lines, newest first.
    QStringList Lines() const;
    // The full text of the current cell in a box of its own (a long line
    // does not fit the list); an empty list gives an empty box.
    void ShowCurrentCell() const;

    DataGrid* grid() const { return grid_; }

private:
    DataGrid* grid_;
};

// The close guard: while the window is busy with a HotSync every close is
// refused with a line in the log list. True when the window may close.
bool SyncWindowMayClose(bool busy, SyncLogList& log);

// The HotSync folder of the sync folder marker chosen in the open-file
// dialog: the chosen file's folder when its name is the marker (in any
// case), nothing for another file. A cancelled dialog is a TandrelError
// kErrNoHotSyncFolder.
std::optional<QString> ChooseHotSyncFolder(const QString& current);

// Asks whether to rebuild the handheld software and on Yes starts the
// package's rebuild script as a program of its own (no shell between), not
// waiting for it; a missing script is said in a box. True when it started.
bool RebuildHandheld(const QString& packageFolder);

// The controls of the technicians' sync windows (the main program's and
// the stand-alone program's): the current settings, the two reload boxes,
// Update and Close, and the log grid below them, laid out on the host.
struct SyncWindowControls {
    NumberEdit* txtDays = nullptr;
    QLineEdit* txtHotsyncDir = nullptr;
    QPushButton* cmdHotsyncDir = nullptr;
    QCheckBox* chkUpgrade = nullptr;
    QCheckBox* chkInitialize = nullptr;
    QPushButton* cmdUpdatePalm = nullptr;
    QPushButton* cmdClose = nullptr;
    DataGrid* flxLog = nullptr;
};
SyncWindowControls BuildSyncWindowControls(QWidget* host);

// F4 presses Close; no other key is bound.
void BindCloseKey(ChildForm& window, QAbstractButton* close);

} // namespace tandrel
