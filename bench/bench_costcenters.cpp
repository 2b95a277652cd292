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

#include "ListBench.h"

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

using Figure = ListFigure;

const std::vector<Figure> kFigures = {
    {"(a) the list of the site's 5,000 cost centres, default columns", "BCC",
     [] { return gFacade->getCostCenterList2({}, {}, {}, {}, true, {}, QStringLiteral("costcenterid, description")); },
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

    printf("cost centre list and history, %d repetitions of 3 rounds (ms a call)\n", repetitions);
    const bool ok = RunListFigures(kFigures, conn, repetitions);
    PQfinish(conn);
    OdbcDisconnectAll();
    return ok ? 0 : 1;
}
