#include "SyncWindowParts.h"

#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modForms.h"
#include "handheld/session/SyncFolder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tandrel {

SyncLogList::SyncLogList(DataGrid* grid) : grid_(grid) {
    grid_->setCols(1);
    grid_->setFixedCols(0);
    grid_->setFixedRows(1);
    grid_->setRows(1);
    grid_->setFormatString(QStringLiteral("<Message"));
    grid_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    grid_->setEditable(false);
    // Wide enough for the longest line the runs write; a longer one scrolls
    // and its whole text is a double click away.
    grid_->setColWidth(0, 9000);
}

void SyncLogList::AddLogLine(const QString& text) {
    // The text goes in whole: a TAB in it must not split it into cells.
    grid_->addItem(QString(), grid_->rows() > 1 ? 1 : -1);
    grid_->setTextMatrix(1, 0, text);
    QCoreApplication::processEvents();
}

void SyncLogList::Clear() { grid_->setRows(1); }

QStringList SyncLogList::Lines() const {
    QStringList lines;
    for (int row = 1; row < grid_->rows(); ++row)
        lines << grid_->textMatrix(row, 0);
    return lines;
}

void SyncLogList::ShowCurrentCell() const {
    const int row = grid_->row();
    MsgBox(row >= 1 && row < grid_->rows() ? grid_->textMatrix(row, 0) : QString());
}

bool SyncWindowMayClose(bool busy, SyncLogList& log) {
    if (!busy)
        return true;
    log.AddLogLine(QStringLiteral("Cannot close form while hotsynching"));
    return false;
}

std::optional<QString> ChooseHotSyncFolder(const QString& current) {
    const std::optional<QString> chosen = PromptService::instance().openFile(
        QStringLiteral("Hotsync Directory"), QStringLiteral("Executable files (*.exe)|*.exe"), current);
    if (!chosen)
        throw TandrelError(kErrNoHotSyncFolder, QStringLiteral("ChooseHotSyncFolder"),
                           QStringLiteral("Cannot continue without specifying the HotSync directory."));
    const QFileInfo file(*chosen);
    if (file.fileName().toUpper() != QString::fromLatin1(session::kSyncFolderMarker).toUpper())
        return std::nullopt;
    return file.absolutePath();
}

bool RebuildHandheld(const QString& packageFolder) {
    const MsgResult answer =
        MsgBox(QStringLiteral("This feature will update the Tandrel software which is on the Palm Pilot. ") +
                   QStringLiteral("Any Tandrel data currently on the unit will NOT be deleted. ") +
                   QStringLiteral("If you wish to continue, press YES."),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Rebuild Palm Pilot?"));
    if (answer != MsgResult::Yes)
        return false;
    const QString script = QDir::cleanPath(packageFolder + QStringLiteral("/Update_Handheld.bat"));
    if (!QFileInfo(script).isFile()) {
        MsgBox(QStringLiteral("The system is unable to rebuild the palm pilot because the following file could not be "
                              "found. {") +
               script + QLatin1Char('}'));
        return false;
    }
    // The script is started as a program of its own with no arguments: no
    // shell reads the path.
    return QProcess::startDetached(script, {}, QFileInfo(script).absolutePath());
}

void BindCloseKey(ChildForm& window, QAbstractButton* close) {
    window.setFunctionKeys({{Qt::Key_F4, close, [close] { close->click(); }}});
}

} // namespace tandrel
