#include "clsLog.h"

#include "CallText.h"
#include "modPaths.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <unistd.h>

namespace tandrel {

std::unique_ptr<clsLog> gSqlLog;

clsLog::~clsLog() { CloseLog(); }

namespace {

// "MM/dd/yyyy HH:mm:ss" of now; a line is written far more often than once a
// second, so the text is made once a second. The second comes from the
// system clock alone; only a new second asks for the local time. It is read
// from the same clock as QDateTime: std::time reads a coarser one that can
// still show the last second a few milliseconds into the next.
const QByteArray& timeStamp() {
    static std::time_t second = -1;
    static QByteArray text;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::time_t current = now.tv_sec;
    if (current != second) {
        second = current;
        text = QLocale::c()
                   .toString(QDateTime::fromSecsSinceEpoch(qint64(current)), QStringLiteral("MM/dd/yyyy HH:mm:ss"))
                   .toLatin1();
    }
    return text;
}

int openForAppending(const QByteArray& path) {
    int fd;
    do
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

QVariant clsLog::AddLog(const QString& message) {
    // Opening for every line applies the size limit before every line and
    // leaves the file free for other programs between lines.
    // A log kept open writes only between its OpenLog and its CloseLog.
    if (!style_.keepOpen)
        OpenLog(path_);
    if (fd_ >= 0) {
        const QByteArray& stamp = timeStamp();
        const bool messageFirst = style_.form == LineForm::MessageCommaStamp;
        const char* separator = style_.form == LineForm::StampAndMessage ? "  " : "\",\"";
        // The message is encoded straight into the line's own room.
        static QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        line_.resize(0);
        line_ += '"';
        if (!messageFirst) {
            line_ += stamp;
            line_ += separator;
        }
        const qsizetype head = line_.size();
        line_.resize(head + 3 * message.size() + 3);
        char* end = utf8.appendToBuffer(line_.data() + head, message);
        line_.resize(end - line_.constData());
        if (messageFirst) {
            line_ += separator;
            line_ += stamp;
        }
        line_ += "\"\r\n";
        // One write puts the line at the end of the file whole.
        const char* data = line_.constData();
        qsizetype left = line_.size();
        while (left > 0) {
            const ssize_t written = ::write(fd_, data, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            data += written;
            left -= written;
        }
    }
    if (!style_.keepOpen)
        CloseLog();
    return {};
}

bool clsLog::OpenLog(const QString& path) {
    if (path != path_ || encodedPath_.isEmpty()) {
        path_ = path;
        encodedPath_ = QFile::encodeName(path);
    }
    if (fd_ >= 0 || encodedPath_.isEmpty())
        return true;
    // One open and one size check: the size of the file just opened. A file
    // past the limit is deleted and begun anew; deleting can fail (no rights),
    // and the line then goes to the end of the old file.
    fd_ = openForAppending(encodedPath_);
    if (fd_ >= 0 && qint64(::lseek(fd_, 0, SEEK_END)) > style_.sizeLimit) {
        ::close(fd_);
        ::unlink(encodedPath_.constData());
        fd_ = openForAppending(encodedPath_);
    }
    return true;
}

bool clsLog::CloseLog() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    return false;
}

bool clsLog::PurgeLog() {
    if (path_.isEmpty())
        return false;
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.close();
    return true;
}

void WriteLog(const QString& text) {
    // The open work order list runs the new-work-order count on a timer; it
    // would fill the log with nothing of use.
    if (text.startsWith(QLatin1String("sp_WorkOrders_Count"), Qt::CaseInsensitive))
        return;
    const QString logged = MaskPasswords(text);
    // The SQL log object is kept while it writes TR.log of the same program
    // folder; each line still opens the file, checks its size and closes it.
    const QString path = ProgramFilePath(QStringLiteral("TR.log"));
    if (!gSqlLog || gSqlLog->path() != path)
        gSqlLog = std::make_unique<clsLog>();
    gSqlLog->OpenLog(path);
    if (!gSqlLog->isOpen()) {
        // The program folder is gone (or was never made): make it, and try
        // once more.
        ProgramFolder();
        gSqlLog->OpenLog(path);
    }
    gSqlLog->AddLog(logged);
}

} // namespace tandrel
