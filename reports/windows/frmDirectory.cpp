#include "frmDirectory.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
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
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath(QStringLiteral("/"));
    dirRpt_ = new QTreeView(this);
    dirRpt_->setObjectName(QStringLiteral("dirRpt"));
    dirRpt_->setModel(folders_);
    dirRpt_->setRootIndex(folders_->index(QStringLiteral("/")));
    // The name column only: sizes, kinds and dates say nothing of a folder.
    for (int col = 1; col < folders_->columnCount(); ++col)
        dirRpt_->hideColumn(col);
    dirRpt_->header()->hide();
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
    connect(dirRpt_->selectionModel(), &QItemSelectionModel::currentChanged, this, &frmDirectory::dirRpt_Change);

    // The remembered folder as it was confirmed; the list shows it when it
    // still exists and keeps its default otherwise.
    const QString remembered = ReadIni(kSection, kKey, gUserIni);
    txtDir_->setText(remembered);
    if (!remembered.trimmed().isEmpty()) {
        const QString absolute = QDir::cleanPath(QFileInfo(remembered.trimmed()).absoluteFilePath());
        if (QFileInfo(absolute).isDir()) {
            loading_ = true;
            const QModelIndex at = folders_->index(absolute);
            if (at.isValid()) {
                dirRpt_->setCurrentIndex(at);
                dirRpt_->scrollTo(at);
            }
            loading_ = false;
        }
    }
    resize(420, 360);
}

frmDirectory::~frmDirectory() = default;

bool frmDirectory::ChooseFolder(const QString& path) {
    const QModelIndex at = folders_->index(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (!at.isValid() || !folders_->isDir(at))
        return false;
    dirRpt_->setCurrentIndex(at);
    dirRpt_->scrollTo(at);
    txtDir_->setText(folders_->filePath(at));
    return true;
}

void frmDirectory::dirRpt_Change() {
    if (loading_)
        return;
    const QModelIndex at = dirRpt_->currentIndex();
    if (at.isValid())
        txtDir_->setText(folders_->filePath(at));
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
