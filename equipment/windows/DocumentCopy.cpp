#include "DocumentCopy.h"

#include "equipment/clsClassCodeFile.h"

#include "common/FlagScope.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/modWindows.h"

#include <exception>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace tandrel {

namespace {

void letEventsRun() { QCoreApplication::processEvents(); }

[[noreturn]] void fail(const QString& text) {
    throw TandrelError(kErrClassCodeFile, QStringLiteral("DocumentCopy"), text);
}

QString withSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

DocumentCopy::DocumentCopy(QLabel* status, QProgressBar* progress, QPushButton* stopButton)
    : status_(status), progress_(progress), stop_(stopButton) {}

DocumentCopy::Outcome DocumentCopy::run(const QString& classCode, const QStringList& names, const QString& folder) {
    if (running_)
        return Outcome::Failed;
    FlagScope running(running_);
    stopRequested_ = false;
    stop_->setText(kCancel);
    letEventsRun();
    progress_->setMaximum(int(names.size()));
    progress_->setValue(0);
    WaitCursor busy;
    letEventsRun();
    const QString destination = withSeparator(folder);
    try {
        // A folder that is not there, or that cannot be written, is told
        // before the first document is fetched.
        const QFileInfo into(destination);
        if (!into.isDir())
            fail(QStringLiteral("The folder %1 does not exist.").arg(folder));
        if (!into.isWritable())
            fail(QStringLiteral("The folder %1 cannot be written: it is write-protected or you may not write there.")
                     .arg(folder));
        for (int i = 0; i < names.size(); ++i) {
            const int number = i + 1;
            status_->setText(
                QStringLiteral("Copying file %1 (%2 of %3)").arg(names.at(i)).arg(number).arg(progress_->maximum()));
            progress_->setValue(number);
            letEventsRun();
            const Step step = copyOne(classCode, names.at(i), destination);
            if (step != Step::Cancelled)
                letEventsRun();
            if (step == Step::Cancelled || stopRequested_) {
                stop_->setText(kClose);
                status_->setText(QStringLiteral("Cancelled by User!"));
                return Outcome::Cancelled;
            }
        }
    } catch (const std::exception& e) {
        stop_->setText(kClose);
        busy.release();
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return Outcome::Failed;
    }
    status_->setText(QStringLiteral("Done!"));
    stop_->setText(kClose);
    busy.release();
    MsgBox(QStringLiteral("Done!"));
    return Outcome::Done;
}

DocumentCopy::Step DocumentCopy::copyOne(const QString& classCode, const QString& name, const QString& folder) {
    clsClassCodeFile record;
    if (!record.Load(classCode, name, true))
        return Step::Skipped;
    const QString target = clsClassCodeFile::PathIn(folder, record.Filename);
    const QString fetched = withSeparator(record.FilePath) + record.Filename;
    // Copied into the per-user files folder itself: the fetch has put it
    // there already, and replacing it would delete what is to be copied.
    if (QFileInfo(fetched).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return Step::Copied;
    const QFileInfo existing(target);
    if (existing.exists() || existing.isSymLink()) {
        const MsgResult answer = MsgBox(name + QStringLiteral(" already exists. Do you want to replace it?"),
                                        MsgButtons::YesNoCancel, MsgIcon::Question, kProgramTitle, MsgResult::No);
        letEventsRun();
        if (answer == MsgResult::Cancel)
            return Step::Cancelled;
        if (answer != MsgResult::Yes)
            return Step::Skipped;
        QFile old(target);
        if (!old.remove())
            fail(QStringLiteral("The file %1 cannot be replaced: %2").arg(target, old.errorString()));
    }
    QFile source(fetched);
    if (!source.copy(target))
        fail(QStringLiteral("The document %1 cannot be copied to %2: %3").arg(name, folder, source.errorString()));
    return Step::Copied;
}

} // namespace tandrel
