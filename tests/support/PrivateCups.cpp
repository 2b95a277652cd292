#include "PrivateCups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tandrel::test {

namespace {

const char* const kCupsd = "/usr/sbin/cupsd";
const char* const kCupsBin = "/usr/lib/cups";

bool write(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    return true;
}

// The back end: "capture:DIR" keeps each job as DIR/job-N.prn, and the
// queue it came through as DIR/job-N.queue, each written whole before the
// job's file is there.
const char* const kCaptureBackend = R"sh(#!/bin/sh
if [ $# -eq 0 ]; then echo 'file capture "Unknown" "Keep each job as a file"'; exit 0; fi
umask 022
dir=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then cat "$6" > "$dir/job-$1.tmp"; else cat > "$dir/job-$1.tmp"; fi
printf '%s' "$PRINTER" > "$dir/job-$1.queue"
mv "$dir/job-$1.tmp" "$dir/job-$1.prn"
exit 0
)sh";

} // namespace

PrivateCups::PrivateCups() {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no private folder for cupsd");
        return;
    }
    if (!QFileInfo(QString::fromLatin1(kCupsd)).isExecutable()) {
        error_ = QStringLiteral("cupsd is not installed (%1); the set-up installs cups-daemon").arg(QLatin1String(kCupsd));
        return;
    }
    const QString root = dir_.path();
    for (const char* sub : {"etc", "spool", "cache", "state", "log", "out", "bin", "bin/backend"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    // The server's own programs, with a back-end folder of ours.
    for (const QFileInfo& entry : QDir(QString::fromLatin1(kCupsBin)).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries))
        if (entry.fileName() != QLatin1String("backend"))
            QFile::link(entry.absoluteFilePath(), root + QStringLiteral("/bin/") + entry.fileName());
    const QString backend = root + QStringLiteral("/bin/backend/capture");
    write(backend, QString::fromLatin1(kCaptureBackend));
    chmod(backend.toLocal8Bit().constData(), 0755);
    chmod((root + QStringLiteral("/out")).toLocal8Bit().constData(), 01777);
    chmod(root.toLocal8Bit().constData(), 0755);

    socket_ = root + QStringLiteral("/cups.sock");
    const QString paths = QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                         "StateDir %1/state\nTempDir %1/spool\nErrorLog %1/log/error_log\n"
                                         "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n")
                              .arg(root);
    // Run as root, cupsd runs its back ends as an unprivileged user.
    QString user;
    if (geteuid() == 0) {
        user = QStringLiteral("User lp\nGroup lp\nSystemGroup root\n");
        if (const passwd* lp = getpwnam("lp"))
            for (const char* sub : {"spool", "cache", "state", "log"})
                if (chown((root + QLatin1Char('/') + QLatin1String(sub)).toLocal8Bit().constData(), lp->pw_uid,
                          lp->pw_gid) != 0)
                    error_ = QStringLiteral("cannot give the spool folders to lp");
    }
    write(root + QStringLiteral("/etc/cups-files.conf"),
          QStringLiteral("FileDevice Yes\nServerBin %1/bin\nDataDir /usr/share/cups\n").arg(root) + paths + user);
    write(root + QStringLiteral("/etc/cupsd.conf"),
          QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                         "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                         "</Policy>\n")
              .arg(socket_));

    pid_ = fork();
    if (pid_ == 0) {
        const QByteArray conf = (root + QStringLiteral("/etc/cupsd.conf")).toLocal8Bit();
        const QByteArray files = (root + QStringLiteral("/etc/cups-files.conf")).toLocal8Bit();
        execl(kCupsd, kCupsd, "-f", "-c", conf.constData(), "-s", files.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    previousServer_ = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket_.toLocal8Bit());
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket_) && waited.elapsed() < 10000) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            QFile log(root + QStringLiteral("/log/error_log"));
            log.open(QIODevice::ReadOnly);
            error_ = QStringLiteral("cupsd stopped: ") + QString::fromLocal8Bit(log.readAll()).trimmed();
            return;
        }
        QThread::msleep(50);
    }
    if (!QFileInfo::exists(socket_))
        error_ = QStringLiteral("cupsd did not open its socket");
}

PrivateCups::~PrivateCups() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (previousServer_.isEmpty())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", previousServer_);
}

QString PrivateCups::run(const QString& program, const QStringList& arguments) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socket_);
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForFinished(20000))
        return program + QStringLiteral(" did not finish");
    if (p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return {};
}

QString PrivateCups::addQueue(const QString& name) {
    if (!error_.isEmpty())
        return error_;
    // A raw queue: the job arrives as the program sent it (a PDF).
    const QString failed = run(QStringLiteral("lpadmin"),
                               {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                QStringLiteral("capture:") + dir_.path() + QStringLiteral("/out")});
    return failed.contains(QLatin1String("deprecated")) && !failed.contains(QLatin1String("rror")) ? QString() : failed;
}

QStringList PrivateCups::jobs(int count, int waitMs) const {
    QElapsedTimer waited;
    waited.start();
    QStringList found;
    do {
        found.clear();
        for (const QFileInfo& f : QDir(dir_.path() + QStringLiteral("/out"))
                                      .entryInfoList({QStringLiteral("job-*.prn")}, QDir::Files, QDir::Time | QDir::Reversed))
            found << f.absoluteFilePath();
        if (found.size() >= count)
            break;
        QThread::msleep(100);
    } while (waited.elapsed() < waitMs);
    return found;
}

QString PrivateCups::queueOf(const QString& job) const {
    QFile file(QFileInfo(job).path() + QLatin1Char('/') + QFileInfo(job).completeBaseName() + QStringLiteral(".queue"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
}

} // namespace tandrel::test
