#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <QList>
#include <QString>

namespace tandrel {

// The program's title, shown by message boxes that the code gives no title.
inline const QString kProgramTitle = QStringLiteral("Tandrel");
// The program file's name, the title of the boxes that speak for the program
// itself rather than for a screen.
inline const QString kProgramFileTitle = QStringLiteral("Tandrel32");

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// What one prompt looked like, as tests read it back.
struct PromptRecord {
    enum class Kind { Message, Input, OpenFile, SaveFile } kind = Kind::Message;
    QString title;
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    bool password = false; // an input whose typing is masked
    QString answer;        // the button pressed or the text given, as the prompt returned it
};

// What shows a prompt to the user: the window layer installs one. Without it
// a message is written to the standard error and takes its default button,
// and an input or a file choice counts as cancelled.
class PromptPresenter {
public:
    virtual ~PromptPresenter() = default;
    virtual MsgResult showMessage(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                                  MsgResult defaultButton) = 0;
    virtual std::optional<QString> showInput(const QString& prompt, const QString& title, const QString& defaultText,
                                             bool password) = 0;
    virtual std::optional<QString> openFile(const QString& title, const QString& filter, const QString& folder) = 0;
    // A presenter that has no file dialog to save with counts it as
    // cancelled.
    virtual std::optional<QString> saveFile(const QString& title, const QString& filter, const QString& proposedPath) {
        (void)title;
        (void)filter;
        (void)proposedPath;
        return std::nullopt;
    }
};

// The buttons of a box, in the order they stand; and what closing the box
// without a button gives: Cancel where there is one, else the last button,
// as the Windows boxes did.
QList<MsgResult> ButtonsOf(MsgButtons buttons);
MsgResult EscapeResult(const QList<MsgResult>& buttons);

// Every message box, question and input prompt of the system goes through this
// one service. Interactive mode hands them to the presenter; scripted mode
// (tests, and the unattended programs) answers from a queue and records every
// prompt.
class PromptService {
public:
    static PromptService& instance();

    // A message box. defaultButton is what Enter (or an empty script) chooses;
    // when it is not one of the box's buttons, the first button is the default.
    MsgResult message(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                      const QString& title = kProgramTitle, std::optional<MsgResult> defaultButton = {});

    // An input prompt; no value when the user cancelled.
    std::optional<QString> input(const QString& prompt, const QString& title = kProgramTitle,
                                 const QString& defaultText = {}, bool password = false);

    // A file-open dialog: the chosen file, or no value when cancelled. The
    // filter is written "Description (*.ext)|*.ext".
    std::optional<QString> openFile(const QString& title, const QString& filter, const QString& folder);

    // A file-save dialog opened at proposedPath (a folder and a file name):
    // the chosen path, or no value when cancelled. It does not ask about
    // replacing a file; the caller does. The filter is written as openFile's.
    std::optional<QString> saveFile(const QString& title, const QString& filter, const QString& proposedPath);

    // The presenter of interactive prompts; the service does not own it.
    void setPresenter(PromptPresenter* presenter) { presenter_ = presenter; }

    // Called with true just before each prompt (scripted ones too) and with
    // false once it is answered, so that a window which keeps itself in
    // front (the splash screen) can stand back meanwhile. The result removes
    // the observer again when called.
    std::function<void()> observe(std::function<void(bool prompting)> observer);

    // Scripting. While scripted, prompts take the next queued answer of their
    // kind (file dialogs take theirs from the input queue), or their default (a message's default button, an input's
    // default text) when the queue is empty, and each prompt is recorded.
    void setScripted(bool scripted);
    bool scripted() const { return scripted_; }
    void queueAnswer(MsgResult answer) { answers_.push_back(answer); }
    void queueInput(std::optional<QString> text) { inputs_.push_back(std::move(text)); }
    const QList<PromptRecord>& recorded() const { return recorded_; }
    void clear();

private:
    PromptService() = default;
    void notify(bool prompting);
    // A file dialog: scripted, shown by the presenter, or cancelled; the
    // record holds recordedText as its text.
    std::optional<QString> fileDialog(PromptRecord::Kind kind, const QString& title, const QString& recordedText,
                                      const std::function<std::optional<QString>()>& show);

    bool scripted_ = false;
    PromptPresenter* presenter_ = nullptr;
    QList<std::pair<int, std::function<void(bool)>>> observers_;
    int nextObserver_ = 0;
    std::deque<MsgResult> answers_;
    std::deque<std::optional<QString>> inputs_;
    QList<PromptRecord> recorded_;
};

// Shorthand for PromptService::instance().message(...).
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 const QString& title = kProgramTitle, std::optional<MsgResult> defaultButton = {});

QString MsgResultName(MsgResult result);

// The box of an unexpected error: the error's number in decimal, with one
// leading blank when it is not negative, then ":  " and its text, in a
// critical box titled "ERROR IN APPLICATION" (" 91:  Object variable not
// set"). The second form takes the number of one of the system's own errors
// (TandrelError), 0 for any other.
void ShowErrorBox(long number, const QString& message);
void ShowErrorBox(const std::exception& error);

} // namespace tandrel
