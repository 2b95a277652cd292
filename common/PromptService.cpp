#include "PromptService.h"

#include "TandrelError.h"

#include <QTextStream>

namespace tandrel {

QList<MsgResult> ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return {MsgResult::Ok};
    case MsgButtons::OkCancel:
        return {MsgResult::Ok, MsgResult::Cancel};
    case MsgButtons::YesNo:
        return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::YesNoCancel:
        return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::RetryCancel:
        return {MsgResult::Retry, MsgResult::Cancel};
    case MsgButtons::AbortRetryIgnore:
        return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    }
    return {MsgResult::Ok};
}

MsgResult EscapeResult(const QList<MsgResult>& buttons) {
    return buttons.contains(MsgResult::Cancel) ? MsgResult::Cancel : buttons.back();
}

namespace {

// Notifies the observers for the length of one prompt, however it ends.
class Prompting {
public:
    explicit Prompting(std::function<void(bool)> notify) : notify_(std::move(notify)) { notify_(true); }
    ~Prompting() { notify_(false); }
    Prompting(const Prompting&) = delete;
    Prompting& operator=(const Prompting&) = delete;

private:
    std::function<void(bool)> notify_;
};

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
    const QList<MsgResult> allowed = ButtonsOf(buttons);
    MsgResult def = defaultButton.value_or(allowed.front());
    if (!allowed.contains(def))
        def = allowed.front();

    Prompting prompting([this](bool on) { notify(on); });
    MsgResult result = def;
    if (scripted_) {
        if (!answers_.empty()) {
            result = answers_.front();
            answers_.pop_front();
        }
    } else if (presenter_) {
        result = presenter_->showMessage(text, buttons, icon, title, def);
    } else {
        QTextStream(stderr) << title << ": " << text << Qt::endl;
    }
    recorded_.append({PromptRecord::Kind::Message, title, text, buttons, icon, false, MsgResultName(result)});
    return result;
}

std::optional<QString> PromptService::input(const QString& prompt, const QString& title, const QString& defaultText,
                                            bool password) {
    Prompting prompting([this](bool on) { notify(on); });
    std::optional<QString> result = defaultText;
    if (scripted_) {
        if (!inputs_.empty()) {
            result = inputs_.front();
            inputs_.pop_front();
        }
    } else {
        result = presenter_ ? presenter_->showInput(prompt, title, defaultText, password) : std::nullopt;
    }
    // A password typed into a prompt is never kept in the record.
    const QString recordedAnswer = !result    ? QStringLiteral("<cancel>")
                                   : password ? QStringLiteral("<hidden>")
                                              : *result;
    recorded_.append(
        {PromptRecord::Kind::Input, title, prompt, MsgButtons::OkCancel, MsgIcon::None, password, recordedAnswer});
    return result;
}

std::optional<QString> PromptService::fileDialog(PromptRecord::Kind kind, const QString& title,
                                                 const QString& recordedText,
                                                 const std::function<std::optional<QString>()>& show) {
    Prompting prompting([this](bool on) { notify(on); });
    std::optional<QString> result;
    if (scripted_) {
        if (!inputs_.empty()) {
            result = inputs_.front();
            inputs_.pop_front();
        }
    } else if (presenter_) {
        result = show();
    }
    recorded_.append({kind, title, recordedText, MsgButtons::OkCancel, MsgIcon::None, false,
                      result ? *result : QStringLiteral("<cancel>")});
    return result;
}

std::optional<QString> PromptService::openFile(const QString& title, const QString& filter, const QString& folder) {
    return fileDialog(PromptRecord::Kind::OpenFile, title, filter,
                      [&] { return presenter_->openFile(title, filter, folder); });
}

std::optional<QString> PromptService::saveFile(const QString& title, const QString& filter,
                                               const QString& proposedPath) {
    return fileDialog(PromptRecord::Kind::SaveFile, title, proposedPath,
                      [&] { return presenter_->saveFile(title, filter, proposedPath); });
}

std::function<void()> PromptService::observe(std::function<void(bool prompting)> observer) {
    const int id = nextObserver_++;
    observers_.append({id, std::move(observer)});
    return [this, id] {
        for (qsizetype i = 0; i < observers_.size(); ++i)
            if (observers_.at(i).first == id) {
                observers_.removeAt(i);
                return;
            }
    };
}

void PromptService::notify(bool prompting) {
    // Telling one observer may remove another (a window that closes): each
    // is told only while it is still registered.
    QList<int> ids;
    for (const auto& observer : std::as_const(observers_))
        ids << observer.first;
    for (int id : std::as_const(ids))
        for (const auto& observer : std::as_const(observers_))
            if (observer.first == id) {
                const auto tell = observer.second;
                tell(prompting);
                break;
            }
}

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 std::optional<MsgResult> defaultButton) {
    return PromptService::instance().message(text, buttons, icon, title, defaultButton);
}

void ShowErrorBox(long number, const QString& message) {
    const QString text = (number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number)) +
                         QStringLiteral(":  ") + message;
    MsgBox(text, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("ERROR IN APPLICATION"));
}

void ShowErrorBox(const std::exception& error) {
    const auto* own = dynamic_cast<const TandrelError*>(&error);
    ShowErrorBox(own ? own->number() : 0, ErrorText(error));
}

QString MsgResultName(MsgResult result) {
    switch (result) {
    case MsgResult::Ok:
        return QStringLiteral("Ok");
    case MsgResult::Cancel:
        return QStringLiteral("Cancel");
    case MsgResult::Yes:
        return QStringLiteral("Yes");
    case MsgResult::No:
        return QStringLiteral("No");
    case MsgResult::Retry:
        return QStringLiteral("Retry");
    case MsgResult::Abort:
        return QStringLiteral("Abort");
    case MsgResult::Ignore:
        return QStringLiteral("Ignore");
    }
    return {};
}

} // namespace tandrel
