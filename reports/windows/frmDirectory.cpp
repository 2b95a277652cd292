#include "frmDirectory.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kSection = QStringLiteral("Reports");
const QString kKey = QStringLiteral("Save Location");

} // namespace

frmDirectory::frmDirectory(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDirectory"));
    setWindowTitle(QStringLiteral("Select Directory"));
    setModal(true);

    txtDir_ = new QLineEdit(this);
    txtDir_->setObjectName(QStringLiteral("txtDir"));
    dirRpt_ = new FolderTree(this);
    dirRpt_->setObjectName(QStringLiteral("dirRpt"));
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtDir_);
    layout->addWidget(dirRpt_, 1);
    layout->addLayout(buttons);

    connect(cmdOK_, &QPushButton::clicked, this, &frmDirectory::cmdOK_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmDirectory::cmdCancel_Click);
    connect(dirRpt_, &FolderTree::folderChanged, txtDir_, &QLineEdit::setText);

    // The remembered folder as it was confirmed; the list shows it when it
    // still exists and keeps its default otherwise.
    const QString remembered = ReadIni(kSection, kKey, gUserIni);
    txtDir_->setText(remembered);
    if (!remembered.trimmed().isEmpty()) {
        const QString absolute = QDir::cleanPath(QFileInfo(remembered.trimmed()).absoluteFilePath());
        if (QFileInfo(absolute).isDir())
            dirRpt_->showFolder(absolute);
    }
    resize(420, 360);
}

frmDirectory::~frmDirectory() = default;

bool frmDirectory::ChooseFolder(const QString& path) {
    if (!dirRpt_->showFolder(path) || dirRpt_->currentFolder().isEmpty())
        return false;
    txtDir_->setText(dirRpt_->currentFolder());
    return true;
}

void frmDirectory::cmdOK_Click() {
    const QString folder = txtDir_->text();
    if (folder.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please select a Directory"), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return;
    }
    WriteIni(kSection, kKey, folder, gUserIni);
    proceed_ = true;
    QDialog::accept();
}

void frmDirectory::cmdCancel_Click() {
    proceed_ = false;
    QDialog::reject();
}

void frmDirectory::reject() { cmdCancel_Click(); }

} // namespace tandrel
