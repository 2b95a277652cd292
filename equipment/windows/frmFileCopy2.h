#pragma once

#include "equipment/windows/DocumentCopyDialog.h"

#include <QString>

class QLabel;

namespace tandrel {

class FolderTree;

// "Extract To Folder...": copies a class code's chosen documents into a
// folder that the user picks in the folder tree, with progress, a question
// before a file is replaced, and a button that stops the copy. The class
// code screen's Files tab opens it with the names of its ticked documents:
//
//     frmFileCopy2 dlg(this);
//     dlg.Display(classCode, ticked);   // returns once the window has closed
//
// Start runs the whole list each time it is pressed, once a folder is chosen.
class frmFileCopy2 : public DocumentCopyDialog {
    Q_OBJECT
public:
    explicit frmFileCopy2(QWidget* parent = nullptr);
    ~frmFileCopy2() override;

    static inline const QString kCaption = QStringLiteral("Extract To Folder...");

    void cmdStart_Click() override;

    FolderTree* FolderTree1() const { return FolderTree1_; }
    QLabel* lblFolder() const { return lblFolder_; }
    QLabel* lblFolderName() const { return lblFolderName_; }

private:
    FolderTree* FolderTree1_;
    QLabel* lblFolder_;
    QLabel* lblFolderName_;
};

} // namespace tandrel
