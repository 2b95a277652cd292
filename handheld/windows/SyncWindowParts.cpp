#include "SyncWindowParts.h"

#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modForms.h"
#include "common/widgets/NumberEdit.h"
#include "handheld/session/SyncFolder.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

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

SyncWindowControls BuildSyncWindowControls(QWidget* host) {
    SyncWindowControls c;
    auto* frame1 = new QGroupBox(QStringLiteral("Current Settings"), host);
    c.txtDays = new NumberEdit(NumberEdit::Kind::Whole16, frame1);
    c.txtDays->setObjectName(QStringLiteral("txtDays"));
    c.txtDays->setRange(0, 32767);
    c.txtHotsyncDir = new QLineEdit(frame1);
    c.txtHotsyncDir->setObjectName(QStringLiteral("txtHotsyncDir"));
    c.cmdHotsyncDir = new QPushButton(QStringLiteral("..."), frame1);
    c.cmdHotsyncDir->setObjectName(QStringLiteral("cmdHotsyncDir"));
    auto* settings = new QGridLayout(frame1);
    settings->addWidget(new QLabel(QStringLiteral("Send PM's for these number of days:"), frame1), 0, 0);
    settings->addWidget(c.txtDays, 0, 1);
    settings->addWidget(new QLabel(QStringLiteral("HotSync Directory:"), frame1), 1, 0);
    settings->addWidget(c.txtHotsyncDir, 1, 1);
    settings->addWidget(c.cmdHotsyncDir, 1, 2);

    c.chkUpgrade = new QCheckBox(QStringLiteral("Reload/Upgrade palm pilot software"), host);
    c.chkUpgrade->setObjectName(QStringLiteral("chkUpgrade"));
    c.chkInitialize = new QCheckBox(QStringLiteral("Reload reference data on the palm pilot"), host);
    c.chkInitialize->setObjectName(QStringLiteral("chkInitialize"));
    c.cmdUpdatePalm = new QPushButton(QStringLiteral("  &Update [F3]"), host);
    c.cmdUpdatePalm->setObjectName(QStringLiteral("cmdUpdatePalm"));
    c.cmdClose = new QPushButton(QStringLiteral("     &Close [F4]"), host);
    c.cmdClose->setObjectName(QStringLiteral("cmdClose"));
    c.flxLog = new DataGrid(host);
    c.flxLog->setObjectName(QStringLiteral("flxLog"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c.cmdUpdatePalm);
    buttons->addStretch();
    buttons->addWidget(c.cmdClose);
    auto* layout = new QVBoxLayout(host);
    layout->addWidget(frame1);
    layout->addWidget(c.chkUpgrade);
    layout->addWidget(c.chkInitialize);
    layout->addLayout(buttons);
    layout->addWidget(c.flxLog, 1);
    return c;
}

} // namespace tandrel
