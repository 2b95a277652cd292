#include "frmFileCopy.h"

#include "equipment/windows/UDisksFormatter.h"

#include "common/FlagScope.h"
#include "common/PromptService.h"
#include "common/widgets/FolderTree.h"
#include "common/widgets/modWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

bool sameDrive(const QString& a, const QString& b) { return a.toUpper() == b.toUpper(); }

} // namespace

frmFileCopy::frmFileCopy(QWidget* parent) : DocumentCopyDialog(QStringLiteral("frmFileCopy"), kCaption, parent) {
    lblDrive_ = new QLabel(QStringLiteral("Drive:"), this);
    lblDrive_->setObjectName(QStringLiteral("lblDrive"));
    cboDrive_ = new QComboBox(this);
    cboDrive_->setObjectName(QStringLiteral("cboDrive"));
    cboDrive_->setEditable(false);
    lblDrive_->setBuddy(cboDrive_);
    dirCopy_ = new FolderTree(this);
    dirCopy_->setObjectName(QStringLiteral("dirCopy"));
    dirCopy_->setMinimumSize(360, 240);
    chkFormatDrive_ = new QCheckBox(QStringLiteral("Format Drive"), this);
    chkFormatDrive_->setObjectName(QStringLiteral("chkFormatDrive"));
    // Only a removable drive, once chosen, may be formatted.
    chkFormatDrive_->setEnabled(false);

    auto* drive = new QHBoxLayout;
    drive->addWidget(lblDrive_);
    drive->addWidget(cboDrive_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkFormatDrive_);
    buttons->addStretch(1);
    buttons->addWidget(cmdStart_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(drive);
    layout->addWidget(dirCopy_, 1);
    layout->addLayout(buttons);
    layout->addWidget(pbFiles_);
    layout->addWidget(lblFiles_);

    connect(cboDrive_, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { cboDrive_Click(); }); });
    connect(dirCopy_, &FolderTree::folderChanged, this, [this] { RunGuarded([this] { dirCopy_Change(); }); });
    resize(440, 440);
}

frmFileCopy::~frmFileCopy() = default;

// ---- opening ----

void frmFileCopy::PrepareDestination() {
    {
        FlagScope selecting(selecting_);
        cboDrive_->clear();
        ListRemovableDrives(drives_);
        for (DriveInfo& drive : drives_) {
            drive.root = drive.root.trimmed();
            cboDrive_->addItem(drive.root, drive.type);
        }
        // Filling the list chooses no drive.
        cboDrive_->setCurrentIndex(-1);
    }
    // The folder list starts where the program stands, on that drive.
    const QString start = QDir::currentPath();
    const QString root = GetDriveName(start, drives_);
    if (!root.isEmpty() && selectDrive(root)) {
        dirCopy_->setRootFolder(root);
        dirCopy_->showFolder(start);
        dirCopy_->setEnabled(true);
        chkFormatDrive_->setEnabled(selectedDrive() && selectedDrive()->type == DriveType::Removable);
    }
}

// ---- drives and folders ----

bool frmFileCopy::selectDrive(const QString& root) {
    for (int i = 0; i < cboDrive_->count(); ++i) {
        if (sameDrive(cboDrive_->itemText(i), root)) {
            FlagScope selecting(selecting_);
            cboDrive_->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

const DriveInfo* frmFileCopy::selectedDrive() const {
    const int at = cboDrive_->currentIndex();
    return at >= 0 && at < drives_.size() ? &drives_.at(at) : nullptr;
}

QString frmFileCopy::folderPath() const {
    const QString current = dirCopy_->currentFolder();
    return current.isEmpty() ? dirCopy_->rootFolder() : current;
}

void frmFileCopy::cboDrive_Click() {
    if (selecting_)
        return;
    const DriveInfo* drive = selectedDrive();
    if (!drive) {
        chkFormatDrive_->setChecked(false);
        chkFormatDrive_->setEnabled(false);
        return;
    }
    if (QFileInfo(drive->root).isDir()) {
        dirCopy_->setRootFolder(drive->root);
        // Once a removable drive was chosen the box stays offered; Start
        // refuses to format any other.
        if (drive->type == DriveType::Removable)
            chkFormatDrive_->setEnabled(true);
    } else {
        MsgBox(QStringLiteral("The drive %1 cannot be read.").arg(drive->root), MsgButtons::Ok, MsgIcon::Information,
               kProgramTitle);
    }
    // The two lists are brought back in step.
    dirCopy_Change();
}

void frmFileCopy::dirCopy_Change() {
    const QString drive = GetDriveName(folderPath(), drives_);
    if (!sameDrive(drive, cboDrive_->currentText()) && selectDrive(drive) &&
        selectedDrive()->type == DriveType::Removable)
        chkFormatDrive_->setEnabled(true);
    dirCopy_->setEnabled(sameDrive(drive, cboDrive_->currentText()));
}

// ---- the copy ----

void frmFileCopy::cmdStart_Click() {
    if (!hasNames() || copying())
        return;
    const DriveInfo* drive = selectedDrive();
    if (!drive) {
        MsgBox(QStringLiteral("Select destination drive"), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return;
    }
    QString destination = folderPath();
    if (!sameDrive(GetDriveName(destination, drives_), cboDrive_->currentText()))
        return;
    if (chkFormatDrive_->isChecked()) {
        if (drive->type != DriveType::Removable) {
            MsgBox(QStringLiteral("Cannot format non-removable drives."), MsgButtons::Ok, MsgIcon::Critical,
                   kProgramTitle);
            return;
        }
        const std::optional<QString> formatted = FormatSelectedDrive(destination);
        if (!formatted)
            return;
        destination = *formatted;
    }
    CopyInto(destination);
}

std::optional<QString> frmFileCopy::FormatSelectedDrive(const QString& destination) {
    const int at = cboDrive_->currentIndex();
    DriveInfo& drive = drives_[at];
    const QString name =
        drive.label.isEmpty() ? QStringLiteral("without a name") : QStringLiteral("\"%1\"").arg(drive.label);
    const QString device = drive.device.isEmpty() ? QStringLiteral("no device") : drive.device;
    if (MsgBox(QStringLiteral("Formatting erases everything on the drive %1 (%2, at %3). Do you want to format it?")
                   .arg(name, device, drive.root),
               MsgButtons::YesNo, MsgIcon::Exclamation, kProgramTitle, MsgResult::No) != MsgResult::Yes)
        return std::nullopt;
    const QString inside = QDir(drive.root).relativeFilePath(destination);
    if (!formatter_ && !systemFormatter_)
        systemFormatter_ = std::make_unique<UDisksFormatter>();
    WaitCursor busy;
    const DiskFormatter::Result result = FormatDisk(drive, formatter_ ? *formatter_ : *systemFormatter_);
    busy.release();
    if (!result.formatted) {
        MsgBox(result.error + QStringLiteral("\nNothing was copied."), MsgButtons::Ok, MsgIcon::Critical,
               kProgramTitle);
        return std::nullopt;
    }
    // The service may mount the fresh volume elsewhere; the folder chosen on
    // it is made again there.
    if (!result.root.isEmpty() && result.root != drive.root) {
        drive.root = result.root;
        cboDrive_->setItemText(at, drive.root);
        dirCopy_->setRootFolder(drive.root);
    }
    const QString folder = inside == QLatin1String(".") ? drive.root : QDir(drive.root).filePath(inside);
    QDir().mkpath(folder);
    return folder;
}

} // namespace tandrel
