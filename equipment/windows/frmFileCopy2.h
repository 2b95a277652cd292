#pragma once

#include "equipment/windows/DocumentCopy.h"

#include <memory>
#include <optional>
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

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
// Start runs the whole list each time it is pressed; closing the window while
// a copy runs stops it after the document in hand instead.
class frmFileCopy2 : public QDialog {
    Q_OBJECT
public:
    explicit frmFileCopy2(QWidget* parent = nullptr);
    ~frmFileCopy2() override;

    static inline const QString kCaption = QStringLiteral("Extract To Folder...");

    // Opens the window on the documents of those names (none: nothing to
    // copy) and returns once it has closed.
    void Display(const QString& classCode, const std::optional<QStringList>& fileNames);

    void cmdStart_Click();
    void cmdCancel_Click();
    void reject() override;

    // How the last copy ended; none before the first.
    std::optional<DocumentCopy::Outcome> lastOutcome() const { return outcome_; }

    FolderTree* FolderTree1() const { return FolderTree1_; }
    QLabel* lblFolder() const { return lblFolder_; }
    QLabel* lblFolderName() const { return lblFolderName_; }
    QLabel* lblFiles() const { return lblFiles_; }
    QProgressBar* pbFiles() const { return pbFiles_; }
    QPushButton* cmdStart() const { return cmdStart_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void Prepare(const QString& classCode, const std::optional<QStringList>& fileNames);

    QString classCode_;
    std::optional<QStringList> fileNames_;
    std::optional<DocumentCopy::Outcome> outcome_;

    FolderTree* FolderTree1_;
    QLabel* lblFolder_;
    QLabel* lblFolderName_;
    QLabel* lblFiles_;
    QProgressBar* pbFiles_;
    QPushButton* cmdStart_;
    QPushButton* cmdCancel_;
    std::unique_ptr<DocumentCopy> copy_;
};

} // namespace tandrel
