// The cost centre screen's two reads through the facade and the record,
// beside one kept libpq connection running a plain indexed select of the
// same cells: (a) the list of a site's 5,000 cost centres with the default
// columns (getCostCenterList2); (b) one cost centre's history for March
// (GetCostCenterHistory), 2,000 of the site's 200,000 history rows. The row
// limit is 0. Every figure's sides run in turn three times a repetition (the
// one that starts moves on every round and every repetition); the figures
// are the least and the median of the repetitions' means, and both sides
// must read the same cells. Goal: at most twice libpq.
//
//   bench_costcenters DATABASE [REPETITIONS]   (nine at least; run by
//                                               bench/run.sh after
//                                               bench/costcenters.sh)
// The server is reached through PGHOST, PGPORT, PGUSER and PGPASSFILE.

#include "BenchSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "reference/clsCostCenter.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <vector>

using namespace tandrel;
using namespace tandrel::bench;

namespace {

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

RowChecksum checksum(const TextCollection& items) {
    RowChecksum sum;
    for (int i = 1; i <= items.Count(); ++i)
        sum.add(items.Item(i).toUtf8());
    return sum;
}

RowChecksum checksum(const PGresult* result) {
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

struct Figure {
    const char* name;
    // The site the screen runs at.
    const char* site;
    std::function<TextCollection()> facade;
    // The plain select of the same cells.
    const char* select;
};

const Figure kFigures[] = {
    {"(a) the list of the site's 5,000 cost centres, default columns", "BCC",
     [] {
         return gFacade->getCostCenterList2({}, {}, {}, {}, true, {}, QStringLiteral("costcenterid, description"));
     },
     "SELECT c.costcenterid, c.costcenterid, c.description FROM costcenter c"
     " WHERE c.majorlocid = 'BCC' ORDER BY c.costcenterid"},
    {"(b) the March history of BCC-0007 (2,000 of 200,000 rows)", "BCC",
     [] {
         clsCostCenter c;
         c.CostCenterID = QStringLiteral("BCC-0007");
         return c.GetCostCenterHistory(QStringLiteral("03/01/2025"), QStringLiteral("03/31/2025"), true);
     },
     "SELECT h.workhistoryid, to_char(h.completedate, 'MM/DD/YYYY'), h.equipmentid, h.workreqno, h.solution"
     "  FROM workhistory h WHERE h.majorlocid = 'BCC' AND h.costcenterid = 'BCC-0007'"
     "   AND h.completedate >= '2025-03-01' AND h.completedate < '2025-04-01'"
     " ORDER BY h.completedate, h.workhistoryid"},
};

constexpr int kRounds = 3;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        fprintf(stderr, "usage: bench_costcenters DATABASE [REPETITIONS]\n");
        return 2;
    }
    const int repetitions = std::max(9, args.size() > 2 ? args.at(2).toInt() : 9);

    QTemporaryDir scratch;
    bench::UseBenchDatabase(scratch.path(), args.at(1), true);
    gFacade = std::make_unique<clsTandrel>();
    gMaxRowCount = 0;

    PGconn* conn = PQconnectdb(QStringLiteral("dbname='%1'").arg(args.at(1)).toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        fprintf(stderr, "libpq: %s", PQerrorMessage(conn));
        return 1;
    }

    printf("cost centre list and history, %d repetitions of %d rounds (ms a call)\n", repetitions, kRounds);
    bool ok = true;
    for (const Figure& figure : kFigures) {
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
    PQfinish(conn);
    OdbcDisconnectAll();
    return ok ? 0 : 1;
}
