#include "FolderTree.h"

#include "common/FlagScope.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>

namespace tandrel {

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent) {
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    setModel(folders_);
    // The name column only: sizes, kinds and dates say nothing of a folder.
    for (int col = 1; col < folders_->columnCount(); ++col)
        hideColumn(col);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootFolder(QStringLiteral("/"));
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& at) {
        if (!quiet_ && at.isValid())
            emit folderChanged(folders_->filePath(at));
    });
}

void FolderTree::setRootFolder(const QString& path) {
    root_ = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    FlagScope quiet(quiet_);
    folders_->setRootPath(root_);
    setRootIndex(folders_->index(root_));
}

QString FolderTree::currentFolder() const {
    const QModelIndex at = currentIndex();
    return at.isValid() ? folders_->filePath(at) : QString();
}

bool FolderTree::showFolder(const QString& path) {
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    FlagScope quiet(quiet_);
    if (folder == root_) {
        setCurrentIndex(QModelIndex());
        return true;
    }
    if (!folder.startsWith(root_ == QLatin1String("/") ? root_ : root_ + QLatin1Char('/')))
        return false;
    const QModelIndex at = folders_->index(folder);
    if (!at.isValid() || !folders_->isDir(at))
        return false;
    setCurrentIndex(at);
    scrollTo(at);
    return true;
}

void FolderTree::focusInEvent(QFocusEvent* event) {
    const bool none = !currentIndex().isValid();
    {
        FlagScope quiet(quiet_);
        QTreeView::focusInEvent(event);
        if (none && currentIndex().isValid())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    }
}

} // namespace tandrel
