#include "clsLog.h"

#include "CallText.h"
#include "modPaths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace tandrel {

std::unique_ptr<clsLog> gSqlLog;

clsLog::~clsLog() { CloseLog(); }

namespace {

// "MM/dd/yyyy HH:mm:ss" of now; a line is written far more often than once a
// second, so the text is made once a second.
const QByteArray& timeStamp() {
    static qint64 second = -1;
    static QByteArray text;
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 current = now.toSecsSinceEpoch();
    if (current != second) {
        second = current;
        text = QLocale::c().toString(now, QStringLiteral("MM/dd/yyyy HH:mm:ss")).toLatin1();
    }
    return text;
}

} // namespace

QVariant clsLog::AddLog(const QString& message) {
    // Opening for every line applies the size limit before every line and
    // leaves the file free for other programs between lines.
    OpenLog(path_);
    if (file_.isOpen()) {
        QByteArray line;
        const QByteArray text = message.toUtf8();
        line.reserve(text.size() + 28);
        line += '"';
        line += timeStamp();
        line += style_.form == LineForm::StampCommaMessage ? "\",\"" : "  ";
        line += text;
        line += "\"\r\n";
        file_.write(line);
    }
    CloseLog();
    return {};
}

bool clsLog::OpenLog(const QString& path) {
    path_ = path;
    if (file_.isOpen())
        return true;
    // One open and one size check: the size of the file just opened. A file
    // past the limit is deleted and begun anew; deleting can fail (no rights),
    // and the line then goes to the end of the old file.
    file_.setFileName(path);
    if (file_.open(QIODevice::WriteOnly | QIODevice::Append) && file_.size() > style_.sizeLimit) {
        file_.close();
        QFile::remove(path);
        file_.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    return true;
}

bool clsLog::CloseLog() {
    if (file_.isOpen())
        file_.close();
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
    const QString path = ProgramFile(QStringLiteral("TR.log"));
    if (!gSqlLog || gSqlLog->path() != path) {
        gSqlLog = std::make_unique<clsLog>();
        gSqlLog->OpenLog(path);
    }
    gSqlLog->AddLog(logged);
}

} // namespace tandrel
