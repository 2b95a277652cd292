#include "frmFileCopy2.h"

#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/FolderTree.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modWindows.h"

#include <exception>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

frmFileCopy2::frmFileCopy2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFileCopy2"));
    setWindowTitle(kCaption);
    setModal(true);

    lblFolder_ = new QLabel(QStringLiteral("Folder/Dirs"), this);
    lblFolder_->setObjectName(QStringLiteral("lblFolder"));
    FolderTree1_ = new FolderTree(this);
    FolderTree1_->setObjectName(QStringLiteral("FolderTree1"));
    FolderTree1_->setMinimumSize(360, 260);
    lblFolderName_ = new QLabel(this);
    lblFolderName_->setObjectName(QStringLiteral("lblFolderName"));
    lblFolderName_->setFrameShape(QFrame::Panel);
    lblFolderName_->setFrameShadow(QFrame::Sunken);
    lblFolderName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblFiles_ = new QLabel(this);
    lblFiles_->setObjectName(QStringLiteral("lblFiles"));
    pbFiles_ = new QProgressBar(this);
    pbFiles_->setObjectName(QStringLiteral("pbFiles"));
    pbFiles_->setTextVisible(false);
    cmdStart_ = new QPushButton(QStringLiteral("&Start"), this);
    cmdStart_->setObjectName(QStringLiteral("cmdStart"));
    cmdStart_->setAutoDefault(false);
    cmdCancel_ = new QPushButton(DocumentCopy::kClose, this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    copy_ = std::make_unique<DocumentCopy>(lblFiles_, pbFiles_, cmdCancel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdStart_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFolder_);
    layout->addWidget(FolderTree1_, 1);
    layout->addWidget(lblFolderName_);
    layout->addWidget(lblFiles_);
    layout->addWidget(pbFiles_);
    layout->addLayout(buttons);

    connect(FolderTree1_, &FolderTree::folderChanged, lblFolderName_, &QLabel::setText);
    connect(cmdStart_, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdStart_Click(); }); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdCancel_Click(); }); });
    resize(440, 460);
}

frmFileCopy2::~frmFileCopy2() = default;

void frmFileCopy2::Display(const QString& classCode, const std::optional<QStringList>& fileNames) {
    try {
        Prepare(classCode, fileNames);
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return;
    }
    exec();
}

void frmFileCopy2::Prepare(const QString& classCode, const std::optional<QStringList>& fileNames) {
    WaitCursor busy;
    QCoreApplication::processEvents();
    setWindowIcon(DefaultChildIcon());
    fileNames_ = fileNames;
    classCode_ = classCode;
    lblFiles_->clear();
    pbFiles_->setRange(0, 100);
    pbFiles_->setValue(0);
    lblFiles_->setText(fileNames_ ? QStringLiteral("Ready to Copy %1 file(s)").arg(fileNames_->size())
                                  : QStringLiteral("No files to copy"));
    busy.release();
    QCoreApplication::processEvents();
}

void frmFileCopy2::cmdStart_Click() {
    if (!fileNames_ || lblFolderName_->text().isEmpty() || copy_->running())
        return;
    outcome_ = copy_->run(classCode_, *fileNames_, lblFolderName_->text());
}

void frmFileCopy2::cmdCancel_Click() {
    if (copy_->running())
        copy_->requestStop();
    else
        QDialog::reject();
}

void frmFileCopy2::reject() {
    // The window frame while a copy runs stops the copy; the window closes
    // once it is told so again.
    if (copy_->running()) {
        copy_->requestStop();
        return;
    }
    QDialog::reject();
}

} // namespace tandrel
