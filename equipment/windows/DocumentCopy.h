#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tandrel {

// The copy of a class code's stored documents into a folder, as both copy
// windows run it (frmFileCopy2 into a folder of the machine, frmFileCopy onto
// a drive). Each document is fetched into the per-user files folder and copied
// from there under its stored name; a file that stands in the folder already,
// hidden ones included, is replaced only after the user said Yes; the user can
// stop the copy between two documents. A name that is not stored for the
// class code is passed over without a word.
//
// The window lends its status label, its progress bar and its Close button,
// which reads "&Cancel" while a copy runs. Whatever ends the copy early (a
// document that cannot be fetched, a folder that is missing, full or
// write-protected, a file that cannot be replaced) ends it there, with the
// reason in an information box: what was copied before stays, and the status
// label keeps the document in hand.
class DocumentCopy {
public:
    DocumentCopy(QLabel* status, QProgressBar* progress, QPushButton* stopButton);

    enum class Outcome { Done, Cancelled, Failed };

    // Copies the documents of the names, in their order, into the folder.
    // Returns at once (Failed) while a copy runs already.
    Outcome run(const QString& classCode, const QStringList& names, const QString& folder);
    bool running() const { return running_; }
    // Asks the copy under way to stop after the document in hand.
    void requestStop() { stopRequested_ = true; }

    // The texts of the Close button.
    static inline const QString kClose = QStringLiteral("&Close");
    static inline const QString kCancel = QStringLiteral("&Cancel");

private:
    enum class Step { Copied, Skipped, Cancelled };
    Step copyOne(const QString& classCode, const QString& name, const QString& folder);

    QPointer<QLabel> status_;
    QPointer<QProgressBar> progress_;
    QPointer<QPushButton> stop_;
    bool running_ = false;
    bool stopRequested_ = false;
};

} // namespace tandrel
