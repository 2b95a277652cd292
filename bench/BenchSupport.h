#pragma once

// What the benchmarks that reach the private cluster through the program's
// own wrapper share: the clock, the figures of the repetitions and the
// wrapper's connection to a database as the superuser.

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace tandrel::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The superuser's password, from the cluster's password file.
inline QString superuserPassword() {
    QFile file(qEnvironmentVariable("PGPASSFILE"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList parts = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(':'));
    return parts.size() >= 5 ? parts.mid(4).join(QLatin1Char(':')) : QString();
}

// Milliseconds of each repetition; the figures are the least and the median.
struct Timings {
    std::vector<double> ms;
    double least() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

// Points the wrapper at the database through PGHOST, PGPORT, PGUSER and
// PGPASSFILE, pooled, with the program's folder (and so its log) in
// `folder`, every prompt scripted, the facade made and no row limit.
inline void connectWrapper(const QString& folder, const QString& database) {
    SetProgramFolder(folder);
    qputenv("ODBCINI", (folder + QStringLiteral("/odbc.ini")).toUtf8());
    PromptService::instance().setScripted(true);
    gServerName = qEnvironmentVariable("PGHOST");
    gDatabaseName = database;
    gOdbcSettings.port = qEnvironmentVariable("PGPORT");
    gOdbcSettings.pooling = true;
    OdbcConnectionInfo.DSN = QStringLiteral("TandrelBench");
    OdbcConnectionInfo.LoginName = qEnvironmentVariable("PGUSER");
    OdbcConnectionInfo.Password = superuserPassword();
    gFacade = std::make_unique<clsTandrel>();
    gMaxRowCount = 0;
}

} // namespace tandrel::bench
