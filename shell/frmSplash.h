#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

namespace tandrel {

// The picture window with the program's version, shown above the main
// window while start-up opens the first windows, and again as the About box.
// It closes when clicked or when it loses the activation (not while start-up
// runs). It never covers a question: while a prompt is up it stands back,
// and its timer does not bring it forward over a modal window.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    // Shows the splash screen, or brings the one already shown forward.
    static frmSplash* showSplash();
    static frmSplash* current();

    // "VERSION  1.0.0"
    static QString VersionText();
    QString statusText() const;
    // Restarts the timer that keeps the window in front, so that its first
    // tick comes one full interval from now.
    void restartTimer();
    // Start-up has shown its windows: a splash that is not the active window
    // (the main window has the activation) closes, so that it does not stay
    // above the program's windows.
    static void StartUpEnded();
    bool keepsInFront() const;
    ~frmSplash() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // After start-up, a click anywhere else in the program, or another of
    // its windows taking the activation, closes the splash: it never takes
    // the keyboard, so it cannot lose the activation itself.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmSplash();
    void bringForward();
    void standBack(bool prompting);
    std::function<void()> stopObserving_;
    int prompts_ = 0;
    bool closing_ = false;
    QLabel* pctSplashScreen_;
    QLabel* pnlStatus_;
    QTimer* Timer2_;
    static QPointer<frmSplash> current_;
};

} // namespace tandrel
