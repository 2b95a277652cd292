#pragma once

#include "common/widgets/FolderTree.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tandrel {

// "Select Directory": the modal dialog in which the user chooses a folder,
// remembered per user under "Reports"/"Save Location" of the per-user INI
// file. The folder list is the shared folder tree from "/"; the folder may
// also be typed, and is not checked to exist. The caller's sequence:
//
//     frmDirectory dlg(this);
//     dlg.exec();
//     if (dlg.Proceed()) {
//         QString folder = dlg.txtDir()->text();   // the INI key holds the same
//         if (!folder.endsWith(QLatin1Char('/')))
//             folder += QLatin1Char('/');
//         ...
//     }
class frmDirectory : public QDialog {
    Q_OBJECT
public:
    explicit frmDirectory(QWidget* parent = nullptr);
    ~frmDirectory() override;

    // True once the dialog was closed with OK; false in a new dialog and
    // after Cancel.
    bool Proceed() const { return proceed_; }

    void cmdOK_Click();
    void cmdCancel_Click();
    // Shows the folder in the list and copies it into txtDir, as a click on
    // it does; false when the list has no such folder.
    bool ChooseFolder(const QString& path);

    QLineEdit* txtDir() const { return txtDir_; }
    QTreeView* dirRpt() const { return dirRpt_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // The close box and Escape are Cancel.
    void reject() override;

private:
    bool proceed_ = false;
    QLineEdit* txtDir_;
    FolderTree* dirRpt_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

} // namespace tandrel
