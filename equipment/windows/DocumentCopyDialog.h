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

// What the two windows that copy a class code's documents share
// (frmFileCopy2 into a folder, frmFileCopy onto a drive): the class code and
// the names given to Display, the status label, the progress bar, Start, and
// the Close button that stops a running copy instead. Each window adds where
// the documents go and lays the controls out.
class DocumentCopyDialog : public QDialog {
    Q_OBJECT
public:
    ~DocumentCopyDialog() override;

    // Opens the window on the documents of those names (none: nothing to
    // copy) and returns once it has closed. An error while it is prepared is
    // shown, and the window is not opened.
    void Display(const QString& classCode, const std::optional<QStringList>& fileNames);

    virtual void cmdStart_Click() = 0;
    // Closes the window, or stops the copy that runs.
    void cmdCancel_Click();
    // The window frame while a copy runs stops the copy; the window closes
    // once it is told so again.
    void reject() override;

    // How the last copy ended; none before the first.
    std::optional<DocumentCopy::Outcome> lastOutcome() const { return outcome_; }

    QLabel* lblFiles() const { return lblFiles_; }
    QProgressBar* pbFiles() const { return pbFiles_; }
    QPushButton* cmdStart() const { return cmdStart_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    DocumentCopyDialog(const QString& name, const QString& caption, QWidget* parent);

    // The window's own preparation in Display, before the status is shown.
    virtual void PrepareDestination() {}
    bool hasNames() const { return fileNames_.has_value(); }
    bool copying() const { return copy_->running(); }
    // Copies the documents into the folder.
    void CopyInto(const QString& folder);

    QLabel* lblFiles_;
    QProgressBar* pbFiles_;
    QPushButton* cmdStart_;
    QPushButton* cmdCancel_;

private:
    QString classCode_;
    std::optional<QStringList> fileNames_;
    std::optional<DocumentCopy::Outcome> outcome_;
    std::unique_ptr<DocumentCopy> copy_;
};

} // namespace tandrel
