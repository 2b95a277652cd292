#include "DocumentCopyDialog.h"

#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modWindows.h"

#include <exception>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace tandrel {

DocumentCopyDialog::DocumentCopyDialog(const QString& name, const QString& caption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    lblFiles_ = new QLabel(this);
    lblFiles_->setObjectName(QStringLiteral("lblFiles"));
    pbFiles_ = new QProgressBar(this);
    pbFiles_->setObjectName(QStringLiteral("pbFiles"));
    pbFiles_->setTextVisible(false);
    cmdStart_ = new QPushButton(QStringLiteral("&Start"), this);
    cmdStart_->setObjectName(QStringLiteral("cmdStart"));
    cmdStart_->setAutoDefault(false);
    cmdCancel_ = new QPushButton(DocumentCopy::kClose, this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    copy_ = std::make_unique<DocumentCopy>(lblFiles_, pbFiles_, cmdCancel_);
    connect(cmdStart_, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdStart_Click(); }); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdCancel_Click(); }); });
}

DocumentCopyDialog::~DocumentCopyDialog() = default;

void DocumentCopyDialog::Display(const QString& classCode, const std::optional<QStringList>& fileNames) {
    try {
        WaitCursor busy;
        QCoreApplication::processEvents();
        setWindowIcon(DefaultChildIcon());
        classCode_ = classCode;
        fileNames_ = fileNames;
        lblFiles_->clear();
        pbFiles_->setRange(0, 100);
        pbFiles_->setValue(0);
        PrepareDestination();
        lblFiles_->setText(fileNames_ ? QStringLiteral("Ready to Copy %1 file(s)").arg(fileNames_->size())
                                      : QStringLiteral("No files to copy"));
        busy.release();
        QCoreApplication::processEvents();
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return;
    }
    exec();
}

void DocumentCopyDialog::CopyInto(const QString& folder) {
    if (fileNames_ && !copy_->running())
        outcome_ = copy_->run(classCode_, *fileNames_, folder);
}

void DocumentCopyDialog::cmdCancel_Click() {
    if (copy_->running())
        copy_->requestStop();
    else
        QDialog::reject();
}

void DocumentCopyDialog::reject() {
    if (copy_->running()) {
        copy_->requestStop();
        return;
    }
    QDialog::reject();
}

} // namespace tandrel
