#pragma once

// The print server program run as a department runs it, for the tests that
// start it (those define SPOOLWRIGHT_BINARY): its settings file with the test
// database's connection, the program started offscreen in a folder of the
// test's own, and the text of what it printed.

#include "TestDatabase.h"

#include "common/modIni.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tandrel::test {

// The text of a printed PDF file, laid out as on the page.
inline QString PdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Waits until done, looking every 200 ms, for at most ms; whether it is.
inline bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(200);
    }
    return true;
}

// Spoolwright.ini in the program folder: the settings given, then the test
// database's connection with the test's login. False when a write failed.
inline bool WriteSpoolSettings(const QString& folder, const std::vector<std::pair<const char*, QString>>& settings) {
    const TestDatabase& db = TestDatabase::instance();
    std::vector<std::pair<const char*, QString>> all = settings;
    all.insert(all.end(), {{"Server", db.host()},
                           {"Port", db.port()},
                           {"Database", db.name()},
                           {"User", db.login()},
                           {"Password", db.loginPassword()}});
    const QString ini = QDir(folder).filePath(QStringLiteral("Spoolwright.ini"));
    for (const auto& [key, value] : all)
        if (WriteIni(QStringLiteral("Settings"), QLatin1String(key), value, ini) == 0)
            return false;
    return true;
}

#ifdef SPOOLWRIGHT_BINARY
// Spoolwright started offscreen with that program folder (its machine folder
// inside it), the arguments and the fault point of the kill tests (none when
// empty).
inline std::unique_ptr<QProcess> StartSpoolwright(const QString& folder, const QStringList& arguments = {},
                                                  const QString& fault = {}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TANDREL_PROGRAM_FOLDER"), folder);
    env.insert(QStringLiteral("TANDREL_MACHINE_FOLDER"), QDir(folder).filePath(QStringLiteral("machine")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!fault.isEmpty())
        env.insert(QStringLiteral("TANDREL_SPOOL_FAULT"), fault);
    else
        env.remove(QStringLiteral("TANDREL_SPOOL_FAULT"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(SPOOLWRIGHT_BINARY), arguments);
    p->waitForStarted(10000);
    return p;
}

#endif

// Asks the program to end, and ends it when it does not.
inline void StopProgram(QProcess& p) {
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(10000);
    }
}

} // namespace tandrel::test
