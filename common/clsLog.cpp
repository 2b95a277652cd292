#include "clsLog.h"

#include "CallText.h"
#include "modPaths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace tandrel {

std::unique_ptr<clsLog> gSqlLog;

clsLog::~clsLog() { CloseLog(); }

QVariant clsLog::AddLog(const QString& message) {
    // Opening for every line applies the size limit before every line and
    // leaves the file free for other programs between lines.
    OpenLog(path_);
    if (file_.isOpen()) {
        const QString stamp = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
        const QString line = QLatin1Char('"') + stamp + QLatin1String("  ") + message + QLatin1String("\"\r\n");
        file_.write(line.toUtf8());
    }
    CloseLog();
    return {};
}

bool clsLog::OpenLog(const QString& path) {
    path_ = path;
    if (file_.isOpen())
        return true;
    // Deleting can fail (a folder at the path, no rights); the line then goes
    // to the end of the old file, or nowhere.
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kSizeLimit)
        QFile::remove(path);
    file_.setFileName(path);
    file_.open(QIODevice::WriteOnly | QIODevice::Append);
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
    gSqlLog.reset();
    gSqlLog = std::make_unique<clsLog>();
    gSqlLog->OpenLog(ProgramFile(QStringLiteral("TR.log")));
    gSqlLog->AddLog(logged);
}

} // namespace tandrel
