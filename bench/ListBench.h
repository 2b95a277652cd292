#pragma once

// What the list benchmarks share: figures of a facade read beside a plain
// select of the same cells on one kept libpq connection, run in turn, their
// timings printed with the ratio against a goal of at most twice libpq, and
// both sides' rows compared.

#include "BenchSupport.h"

#include "common/TextCollection.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <vector>

namespace tandrel::bench {

// The rows a side read, as the facade's items are: the cells, blanks
// trimmed, joined by TABs; a checksum of them in order, and their count.
struct RowChecksum {
    std::uint64_t hash = 1469598103934665603ull;
    long rows = 0;
    void add(const QByteArray& row) {
        for (const char c : row)
            hash = (hash ^ std::uint8_t(c)) * 1099511628211ull;
        hash = (hash ^ 0xFFu) * 1099511628211ull;
        ++rows;
    }
    bool operator==(const RowChecksum& other) const { return hash == other.hash && rows == other.rows; }
};

inline RowChecksum checksum(const TextCollection& items) {
    RowChecksum sum;
    for (int i = 1; i <= items.Count(); ++i)
        sum.add(items.Item(i).toUtf8());
    return sum;
}

inline RowChecksum checksum(const PGresult* result) {
    RowChecksum sum;
    for (int r = 0; r < PQntuples(result); ++r) {
        QByteArray row;
        for (int c = 0; c < PQnfields(result); ++c) {
            if (c > 0)
                row += '\t';
            row += QByteArray(PQgetvalue(result, r, c), PQgetlength(result, r, c)).trimmed();
        }
        sum.add(row);
    }
    return sum;
}

struct ListFigure {
    const char* name;
    // The site the screen runs at.
    const char* site;
    std::function<TextCollection()> facade;
    // The plain select of the same cells.
    const char* select;
};

// Runs every figure: the sides in turn three times a repetition (the one
// that starts moves on every round and every repetition). False when a
// figure's sides read different rows, or none.
inline bool RunListFigures(const std::vector<ListFigure>& figures, PGconn* conn, int repetitions) {
    constexpr int kRounds = 3;
    bool ok = true;
    for (const ListFigure& figure : figures) {
        gMajorLocID = QLatin1String(figure.site);
        Timings facade, direct;
        RowChecksum facadeRows, directRows;
        const std::function<void(double&)> sides[2] = {[&](double& ms) {
                                                           const auto start = Clock::now();
                                                           const TextCollection rows = figure.facade();
                                                           ms += msSince(start);
                                                           facadeRows = checksum(rows);
                                                       },
                                                       [&](double& ms) {
                                                           const auto start = Clock::now();
                                                           PGresult* result = PQexec(conn, figure.select);
                                                           ms += msSince(start);
                                                           if (PQresultStatus(result) != PGRES_TUPLES_OK)
                                                               fprintf(stderr, "libpq: %s", PQerrorMessage(conn));
                                                           directRows = checksum(result);
                                                           PQclear(result);
                                                       }};
        figure.facade(); // warms the server's plans and the wrapper
        for (int r = 0; r < repetitions; ++r) {
            double total[2] = {0, 0};
            for (int round = 0; round < kRounds; ++round)
                for (int i = 0; i < 2; ++i) {
                    const int turn = (i + r + round) % 2;
                    sides[turn](total[turn]);
                }
            facade.ms.push_back(total[0] / kRounds);
            direct.ms.push_back(total[1] / kRounds);
        }
        const double least = facade.least() / direct.least();
        const double median = facade.median() / direct.median();
        printf("%s: %ld rows\n", figure.name, facadeRows.rows);
        printf("  facade  least %8.2f  median %8.2f\n", facade.least(), facade.median());
        printf("  libpq   least %8.2f  median %8.2f\n", direct.least(), direct.median());
        printf("  facade / libpq  least %5.2f  median %5.2f  (goal at most 2: %s)\n", least, median,
               least <= 2 && median <= 2 ? "met"
               : median <= 2             ? "met at the median"
                                         : "not met");
        if (!(facadeRows == directRows) || facadeRows.rows == 0) {
            fprintf(stderr, "%s: the sides read different rows (%ld and %ld)\n", figure.name, facadeRows.rows,
                    directRows.rows);
            for (const PromptRecord& p : PromptService::instance().recorded())
                fprintf(stderr, "%s\n", qPrintable(p.text));
            ok = false;
        }
    }
    return ok;
}

} // namespace tandrel::bench
