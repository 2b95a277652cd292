#include "frmFileCopy2.h"

#include "common/widgets/FolderTree.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

frmFileCopy2::frmFileCopy2(QWidget* parent) : DocumentCopyDialog(QStringLiteral("frmFileCopy2"), kCaption, parent) {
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
    resize(440, 460);
}

frmFileCopy2::~frmFileCopy2() = default;

void frmFileCopy2::cmdStart_Click() {
    if (!lblFolderName_->text().isEmpty())
        CopyInto(lblFolderName_->text());
}

} // namespace tandrel
