#include "frmEventSignature.h"

#include "reports/clsSignature.h"

#include "common/widgets/modWindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace tandrel {

namespace {

QPointer<frmEventSignature>& theWindow() {
    static QPointer<frmEventSignature> window;
    return window;
}

// The main window's command that opened the window is reached by its name:
// this library cannot name the main window itself.
void clearMainWindowMark() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* mark = w->findChild<QAction*>(QStringLiteral("mnuSignature")))
            mark->setChecked(false);
}

} // namespace

frmEventSignature::frmEventSignature() : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmEventSignature"));
    setWindowTitle(QStringLiteral("Signature"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    imgSig_ = new QLabel(this);
    imgSig_->setObjectName(QStringLiteral("imgSig"));
    imgSig_->setAlignment(Qt::AlignCenter);
    imgSig_->setFrameShape(QFrame::StyledPanel);
    imgSig_->setFrameShadow(QFrame::Sunken);
    // Signatures are black on white; so is the paper they stand for.
    imgSig_->setAutoFillBackground(true);
    QPalette paper = imgSig_->palette();
    paper.setColor(QPalette::Window, Qt::white);
    imgSig_->setPalette(paper);
    imgSig_->setMinimumSize(240, 90);
    layout->addWidget(imgSig_);
    resize(300, 140);
}

frmEventSignature* frmEventSignature::instance() {
    if (!theWindow())
        theWindow() = new frmEventSignature();
    return theWindow();
}

bool frmEventSignature::exists() { return !theWindow().isNull(); }

void frmEventSignature::Unload() {
    if (theWindow())
        theWindow()->close();
}

void frmEventSignature::LoadSignaturePicture(qint32 eventId) {
    imgSig_->clear();
    clsSignature signature;
    signature.EventID = eventId;
    if (signature.Load())
        imgSig_->setPixmap(QPixmap::fromImage(signature.GenerateSignaturePicture()));
}

void frmEventSignature::Display(qint32 eventId) {
    try {
        LoadSignaturePicture(eventId);
    } catch (...) {
        // A window that never showed anything would stay behind unseen, and
        // the main window's command would keep its mark for it.
        if (!isVisible())
            close();
        throw;
    }
    // A signature larger than the window gets the room it needs.
    const QSize room = screen() ? screen()->availableGeometry().size() : size();
    resize(size().expandedTo(sizeHint()).boundedTo(room));
    if (!isVisible()) {
        show();
        CenterForm(this);
    }
    raise();
}

void frmEventSignature::Clear() { imgSig_->clear(); }

void frmEventSignature::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    raise();
}

void frmEventSignature::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The window goes once the close has run; a Display asked for before
    // then gets a window of its own.
    if (theWindow() == this)
        theWindow().clear();
    clearMainWindowMark();
}

} // namespace tandrel
