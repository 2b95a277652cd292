#pragma once

#include <memory>
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace tandrel {

// A plain text log of time-stamped lines, thrown away and begun anew when it
// has grown past its size limit. Each object writes only to its own file.
//
// The main program's lines are the stamp, two blanks and the message, all in
// one pair of double quotes, and its logs start again past 5,000,000 bytes.
// The print server writes the stamp and the message as two quoted items
// separated by a comma and starts again past 2,000,000 bytes. Either way the
// stamp is "mm/dd/yyyy hh:mm:ss" (24-hour clock), a line ends with CR LF and
// double quotes inside the message are written as they are. The handheld
// sync program writes the message first and the stamp second, keeps its file
// open from OpenLog to CloseLog and starts again past 256,000 bytes.
class clsLog {
public:
    static constexpr qint64 kSizeLimit = 5000000;

    enum class LineForm {
        StampAndMessage,    // "mm/dd/yyyy hh:mm:ss  message"
        StampCommaMessage,  // "mm/dd/yyyy hh:mm:ss","message"
        MessageCommaStamp,  // "message","mm/dd/yyyy hh:mm:ss"
    };
    struct Style {
        LineForm form = LineForm::StampAndMessage;
        // A file larger than this is deleted before the next line.
        qint64 sizeLimit = kSizeLimit;
        // The file stays open from OpenLog to CloseLog, and the size limit is
        // applied only when it is opened; otherwise every line opens it.
        bool keepOpen = false;
    };

    clsLog() = default;
    explicit clsLog(Style style) : style_(style) {}
    ~clsLog();
    clsLog(const clsLog&) = delete;
    clsLog& operator=(const clsLog&) = delete;

    QVariant AddLog(const QString& message);
    bool OpenLog(const QString& path);
    bool CloseLog();
    bool PurgeLog();

    const QString& path() const { return path_; }
    const Style& style() const { return style_; }
    // True while the object's file is open (from OpenLog until CloseLog).
    bool isOpen() const { return fd_ >= 0; }

private:
    Style style_;
    QString path_;
    // The file through the system's own calls: a line costs one open, one
    // size check, one write and one close, and nothing more.
    QByteArray encodedPath_; // path_ as the system spells it
    QByteArray line_;        // the line being written; its room is kept
    int fd_ = -1;
};

// The print server's log.
inline constexpr clsLog::Style kSpoolwrightLogStyle{clsLog::LineForm::StampCommaMessage, 2000000};
// The handheld sync program's HotSync log.
inline constexpr clsLog::Style kDockhandLogStyle{clsLog::LineForm::MessageCommaStamp, 256000, true};

// The object through which the SQL log was last written (start-up also uses it
// for TRDB.log).
extern std::unique_ptr<clsLog> gSqlLog;

// Appends a statement or an error text to TR.log in the program folder, with
// the values of password parameters masked. The new-work-order count query is
// never logged.
void WriteLog(const QString& text);

} // namespace tandrel
