#pragma once

#include <QString>
#include <QTreeView>

class QFileSystemModel;

namespace tandrel {

// The tree of folders in which a dialog's user picks one: the file system's
// folders below a root ("/" unless set), names only, without hidden folders.
// The tree is the file system's own, read as it is opened, so a folder made
// or removed meanwhile shows as it is.
class FolderTree : public QTreeView {
    Q_OBJECT
public:
    explicit FolderTree(QWidget* parent = nullptr);

    // The folder whose folders the tree shows; the root itself is no row.
    QString rootFolder() const { return root_; }
    void setRootFolder(const QString& path);

    // The path of the current folder; empty when none is current.
    QString currentFolder() const;
    // Makes a folder current and scrolls to it, without raising
    // folderChanged; the root makes none current. False, with nothing
    // changed, when the tree shows no such folder.
    bool showFolder(const QString& path);

protected:
    // Taking the focus makes no folder current: a folder is chosen only by
    // the user or by showFolder.
    void focusInEvent(QFocusEvent* event) override;

signals:
    // A folder became current by the user's choice: its path.
    void folderChanged(const QString& path);

private:
    QFileSystemModel* folders_;
    QString root_;
    bool quiet_ = false;
};

} // namespace tandrel
