/*
 * Draws and runs the splash window, which lives on its own from showSplash until something closes
 * it. The constructor shows it, starts a timer that raises it, and hooks into two outside sources:
 * the prompt service, which makes it hide while a question is up, and an application-wide event
 * filter, which closes it on activity elsewhere. closeEvent ends the timer and the prompt
 * observation, and the window then deletes itself. gStartingUp switches off the closing on lost
 * activation and on activity elsewhere, so the windows that start-up opens do not end the splash
 * early.
 */
#include "frmSplash.h"

#include "modTANDREL.h"

#include "common/PromptService.h"
#include "common/modGeneral.h"
#include "common/widgets/modWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace tandrel {

// A QPointer turns null by itself when the window is deleted, so the static functions can test it
// after the splash has gone.
QPointer<frmSplash> frmSplash::current_;

namespace {

// The picture: the product's name on a plain field, drawn rather than
// shipped as a file.
QPixmap splashPicture() {
    QPixmap picture(420, 220);
    picture.fill(QColor(0, 70, 120));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont title = painter.font();
    title.setPointSize(30);
    title.setBold(true);
    painter.setFont(title);
    // The two texts are centred in overlapping parts of the 220-pixel height: the title in the top
    // 160, around y = 80, and the line below in the part from 90 down, around y = 155.
    painter.drawText(picture.rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, kProductName);
    QFont line = painter.font();
    line.setPointSize(11);
    line.setBold(false);
    painter.setFont(line);
    painter.drawText(picture.rect().adjusted(0, 90, 0, 0), Qt::AlignCenter,
                     QStringLiteral("Maintenance management for hospitals"));
    return picture;
}

} // namespace

frmSplash::frmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pctSplashScreen_ = new QLabel(this);
    pctSplashScreen_->setObjectName(QStringLiteral("pctSplashScreen"));
    pctSplashScreen_->setPixmap(splashPicture());
    layout->addWidget(pctSplashScreen_);
    pnlStatus_ = new QLabel(this);
    pnlStatus_->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlStatus_->setAlignment(Qt::AlignCenter);
    layout->addWidget(pnlStatus_);
    Timer2_ = new QTimer(this);
    Timer2_->setObjectName(QStringLiteral("Timer2"));
    Timer2_->setInterval(200);
    connect(Timer2_, &QTimer::timeout, this, &frmSplash::bringForward);
    stopObserving_ = PromptService::instance().observe([this](bool prompting) { standBack(prompting); });
    qApp->installEventFilter(this);
    Timer2_->start();
    show();
    // Events are processed between the steps because the event loop is not running yet; without
    // that the window would not be laid out and painted here.
    QApplication::processEvents();
    CenterForm(this);
    QApplication::processEvents();
    pnlStatus_->setText(VersionText());
    QApplication::processEvents();
    QApplication::restoreOverrideCursor();
}

frmSplash::~frmSplash() {
    qApp->removeEventFilter(this);
    // The observer holds a bare this, so it must be gone before the object is. The exchange
    // empties the member first, so the stop function runs once even though closeEvent has the same
    // step.
    if (stopObserving_)
        std::exchange(stopObserving_, nullptr)();
}

void frmSplash::bringForward() {
    // A modal window (a question, a dialog) stays above the splash.
    if (prompts_ == 0 && !QApplication::activeModalWidget())
        raise();
}

void frmSplash::standBack(bool prompting) {
    // Prompts can nest, so they are counted: two open prompts give 1, 2, then 1, 0, and the splash
    // returns only at 0.
    prompts_ += prompting ? 1 : -1;
    if (closing_)
        return;
    if (prompts_ > 0) {
        Timer2_->stop();
        hide();
    } else {
        // A splash created while a prompt was already open hears only its end, which would leave
        // the count at -1.
        prompts_ = 0;
        show();
        restartTimer();
    }
}

bool frmSplash::keepsInFront() const { return Timer2_->isActive(); }

frmSplash* frmSplash::showSplash() {
    if (current_) {
        current_->bringForward();
        return current_;
    }
    current_ = new frmSplash();
    return current_;
}

frmSplash* frmSplash::current() { return current_; }

QString frmSplash::VersionText() {
    return QStringLiteral("VERSION  ") + ProgramVersion();
}

QString frmSplash::statusText() const { return pnlStatus_->text(); }

void frmSplash::restartTimer() {
    Timer2_->stop();
    Timer2_->start();
}

void frmSplash::closeEvent(QCloseEvent* event) {
    // A splash that closed while standing back does not come back.
    closing_ = true;
    Timer2_->stop();
    if (stopObserving_)
        std::exchange(stopObserving_, nullptr)();
    QWidget::closeEvent(event);
}

void frmSplash::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    close();
}

void frmSplash::StartUpEnded() {
    if (current_ && !current_->isActiveWindow())
        current_->close();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the events of all objects in the application, so the widget test must come
    // before the cast.
    if (gStartingUp || closing_ || !watched->isWidgetType())
        return false;
    QWidget* widget = static_cast<QWidget*>(watched);
    const bool elsewhere = widget->window() != this;
    // Child widgets receive WindowActivate too; isWindow limits the test to top-level windows. The
    // close is queued so that the current event is delivered first, and it is dropped if the
    // splash is destroyed before then.
    if (elsewhere && (event->type() == QEvent::MouseButtonPress ||
                      (event->type() == QEvent::WindowActivate && widget->isWindow())))
        QTimer::singleShot(0, this, [this] { close(); });
    return false;
}

void frmSplash::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !gStartingUp)
        close();
}

} // namespace tandrel
