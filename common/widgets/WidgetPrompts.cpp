#include "WidgetPrompts.h"

#include "common/modGeneral.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

namespace tandrel {

namespace {

QMessageBox::StandardButton standardButton(MsgResult result) {
    switch (result) {
    case MsgResult::Ok:
        return QMessageBox::Ok;
    case MsgResult::Cancel:
        return QMessageBox::Cancel;
    case MsgResult::Yes:
        return QMessageBox::Yes;
    case MsgResult::No:
        return QMessageBox::No;
    case MsgResult::Retry:
        return QMessageBox::Retry;
    case MsgResult::Abort:
        return QMessageBox::Abort;
    case MsgResult::Ignore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

class WidgetPromptPresenter final : public PromptPresenter {
public:
    QPointer<QWidget> parent;

    MsgResult showMessage(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                          MsgResult defaultButton) override {
        const QList<MsgResult> allowed = ButtonsOf(buttons);
        QMessageBox box(parent);
        box.setWindowTitle(title);
        box.setText(text);
        box.setIcon(boxIcon(icon));
        QMessageBox::StandardButtons standard;
        for (MsgResult b : allowed)
            standard |= standardButton(b);
        box.setStandardButtons(standard);
        box.setDefaultButton(standardButton(defaultButton));
        box.setEscapeButton(standardButton(EscapeResult(allowed)));
        const int clicked = box.exec();
        for (MsgResult b : allowed)
            if (clicked == standardButton(b))
                return b;
        return EscapeResult(allowed);
    }

    std::optional<QString> showInput(const QString& prompt, const QString& title, const QString& defaultText,
                                     bool password) override {
        bool ok = false;
        const QString text = QInputDialog::getText(
            parent, title, prompt, password ? QLineEdit::Password : QLineEdit::Normal, defaultText, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    }

    std::optional<QString> openFile(const QString& title, const QString& filter, const QString& folder) override {
        // "SQL Scripts (*.sql)|*.sql" becomes Qt's "SQL Scripts (*.sql)".
        const QString qtFilter = filter.section(QLatin1Char('|'), 0, 0);
        const QString chosen = QFileDialog::getOpenFileName(parent, title, folder, qtFilter);
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    }

    std::optional<QString> saveFile(const QString& title, const QString& filter, const QString& proposedPath) override {
        const QString qtFilter = filter.section(QLatin1Char('|'), 0, 0);
        const QString chosen = QFileDialog::getSaveFileName(parent, title, proposedPath, qtFilter, nullptr,
                                                            QFileDialog::DontConfirmOverwrite);
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    }
};

WidgetPromptPresenter& presenter() {
    static WidgetPromptPresenter instance;
    return instance;
}

} // namespace

void InstallWidgetServices() {
    PromptService::instance().setPresenter(&presenter());
    SetBusyPointer([](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
        QCoreApplication::processEvents();
    });
}

void SetPromptParentWindow(QWidget* parent) { presenter().parent = parent; }

} // namespace tandrel
