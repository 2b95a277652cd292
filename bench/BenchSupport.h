#pragma once

// What the screen benchmarks (bench_openlist, bench_equipmentlist,
// bench_pmgen) share: the clock, the program's connection to the bench
// database as the cluster's superuser, the figures of the repetitions and the
// checksum of the cells a side read. bench_odbc keeps its own, made for its
// rounds.

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tandrel::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The password of the PGPASSFILE's first line (host:port:database:user:password).
inline QString superuserPassword() {
    QFile file(qEnvironmentVariable("PGPASSFILE"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList parts = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(':'));
    return parts.size() >= 5 ? parts.mid(4).join(QLatin1Char(':')) : QString();
}

// The program's settings for the database through PGHOST and PGPORT as the
// PGUSER of the password file, its own files in the folder (which must
// outlive the run), prompts answered without a user.
inline void UseBenchDatabase(const QString& folder, const QString& database, bool pooling) {
    SetProgramFolder(folder);
    qputenv("ODBCINI", (folder + QStringLiteral("/odbc.ini")).toUtf8());
    PromptService::instance().setScripted(true);
    gServerName = qEnvironmentVariable("PGHOST");
    gDatabaseName = database;
    gOdbcSettings.port = qEnvironmentVariable("PGPORT");
    gOdbcSettings.pooling = pooling;
    OdbcConnectionInfo.DSN = QStringLiteral("TandrelBench");
    OdbcConnectionInfo.LoginName = qEnvironmentVariable("PGUSER");
    OdbcConnectionInfo.Password = superuserPassword();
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

// A checksum of the cells a side read, in order: every side must read the
// same texts (the wrapper trims the ends of each value, so the others do too).
struct Checksum {
    std::uint64_t hash = 1469598103934665603ull;
    long cells = 0;
    void add(const char* data, std::size_t size) {
        while (size > 0 && data[size - 1] == ' ')
            --size;
        while (size > 0 && *data == ' ')
            ++data, --size;
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ std::uint8_t(data[i])) * 1099511628211ull;
        hash = (hash ^ 0xFFu) * 1099511628211ull; // the end of a cell
        ++cells;
    }
    void add(const QString& text) {
        const QByteArray bytes = text.toUtf8();
        add(bytes.constData(), std::size_t(bytes.size()));
    }
    void add(const QByteArray& bytes) { add(bytes.constData(), std::size_t(bytes.size())); }
    bool operator==(const Checksum& other) const { return hash == other.hash && cells == other.cells; }
};

} // namespace tandrel::bench
