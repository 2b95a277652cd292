#include "PromptService.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextStream>

namespace tandrel {

namespace {

QList<MsgResult> buttonsOf(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return {MsgResult::Ok};
    case MsgButtons::OkCancel: return {MsgResult::Ok, MsgResult::Cancel};
    case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    }
    return {MsgResult::Ok};
}

QMessageBox::StandardButton standardButton(MsgResult result) {
    switch (result) {
    case MsgResult::Ok: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    case MsgResult::Retry: return QMessageBox::Retry;
    case MsgResult::Abort: return QMessageBox::Abort;
    case MsgResult::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Closing a box with the window's close button or Escape gives Cancel where
// there is one, else the box's last button, as the Windows boxes did.
MsgResult escapeResult(const QList<MsgResult>& buttons) {
    return buttons.contains(MsgResult::Cancel) ? MsgResult::Cancel : buttons.back();
}

bool haveGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

PromptService& PromptService::instance() {
    static PromptService service;
    return service;
}

void PromptService::setScripted(bool scripted) {
    scripted_ = scripted;
    clear();
}

void PromptService::clear() {
    answers_.clear();
    inputs_.clear();
    recorded_.clear();
}

MsgResult PromptService::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                                 std::optional<MsgResult> defaultButton) {
    const QList<MsgResult> allowed = buttonsOf(buttons);
    MsgResult def = defaultButton.value_or(allowed.front());
    if (!allowed.contains(def))
        def = allowed.front();

    MsgResult result = def;
    if (scripted_) {
        if (!answers_.empty()) {
            result = answers_.front();
            answers_.pop_front();
        }
    } else {
        result = showMessage(text, buttons, icon, title, def);
    }
    recorded_.append({PromptRecord::Kind::Message, title, text, buttons, icon, false, MsgResultName(result)});
    return result;
}

std::optional<QString> PromptService::input(const QString& prompt, const QString& title, const QString& defaultText,
                                            bool password) {
    std::optional<QString> result = defaultText;
    if (scripted_) {
        if (!inputs_.empty()) {
            result = inputs_.front();
            inputs_.pop_front();
        }
    } else {
        result = showInput(prompt, title, defaultText, password);
    }
    // A password typed into a prompt is never kept in the record.
    const QString recordedAnswer = !result ? QStringLiteral("<cancel>") : password ? QStringLiteral("<hidden>") : *result;
    recorded_.append({PromptRecord::Kind::Input, title, prompt, MsgButtons::OkCancel, MsgIcon::None, password,
                      recordedAnswer});
    return result;
}

MsgResult PromptService::showMessage(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                                     MsgResult defaultButton) {
    const QList<MsgResult> allowed = buttonsOf(buttons);
    if (!haveGui()) {
        QTextStream(stderr) << title << ": " << text << Qt::endl;
        return defaultButton;
    }
    QMessageBox box(parent_);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    QMessageBox::StandardButtons standard;
    for (MsgResult b : allowed)
        standard |= standardButton(b);
    box.setStandardButtons(standard);
    box.setDefaultButton(standardButton(defaultButton));
    box.setEscapeButton(standardButton(escapeResult(allowed)));
    const int clicked = box.exec();
    for (MsgResult b : allowed)
        if (clicked == standardButton(b))
            return b;
    return escapeResult(allowed);
}

std::optional<QString> PromptService::openFile(const QString& title, const QString& filter, const QString& folder) {
    std::optional<QString> result;
    if (scripted_) {
        if (!inputs_.empty()) {
            result = inputs_.front();
            inputs_.pop_front();
        }
    } else if (haveGui()) {
        // "SQL Scripts (*.sql)|*.sql" becomes Qt's "SQL Scripts (*.sql)".
        const QString qtFilter = filter.section(QLatin1Char('|'), 0, 0);
        const QString chosen = QFileDialog::getOpenFileName(parent_, title, folder, qtFilter);
        if (!chosen.isEmpty())
            result = chosen;
    }
    recorded_.append({PromptRecord::Kind::OpenFile, title, filter, MsgButtons::OkCancel, MsgIcon::None, false,
                      result ? *result : QStringLiteral("<cancel>")});
    return result;
}

std::optional<QString> PromptService::showInput(const QString& prompt, const QString& title, const QString& defaultText,
                                                bool password) {
    if (!haveGui())
        return std::nullopt;
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, title, prompt, password ? QLineEdit::Password : QLineEdit::Normal,
                                               defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 std::optional<MsgResult> defaultButton) {
    return PromptService::instance().message(text, buttons, icon, title, defaultButton);
}

QString MsgResultName(MsgResult result) {
    switch (result) {
    case MsgResult::Ok: return QStringLiteral("Ok");
    case MsgResult::Cancel: return QStringLiteral("Cancel");
    case MsgResult::Yes: return QStringLiteral("Yes");
    case MsgResult::No: return QStringLiteral("No");
    case MsgResult::Retry: return QStringLiteral("Retry");
    case MsgResult::Abort: return QStringLiteral("Abort");
    case MsgResult::Ignore: return QStringLiteral("Ignore");
    }
    return {};
}

} // namespace tandrel
