// The lists of part shipments and receipts through the facade, beside one
// kept libpq connection running a plain indexed select of the same cells:
// (a) the shipment screen's list of a depot's 20,000 packing slips with the
// default columns (a row a line); (b) the packing-slip pick list's form of
// it, the slips sent to the ward and not received in full; (c) the receipt
// screen's Show Results by part, the ward's open slip lines of one part;
// (d) the receipt screen's list of the ward's 20,000 receipts, default
// columns; (e) the part order screen's list of the ward's 20,000 orders,
// default columns (a row an order), and (f) with a line column (a row a
// line). The row limit is 0. Every figure's sides run in turn three times
// a repetition (the one that starts moves on every round and every
// repetition); the figures are the least and the median of the repetitions'
// means, and both sides must read the same cells. Goal: at most twice libpq.
//
//   bench_partlists DATABASE [REPETITIONS]   (nine at least; run by bench/run.sh
//                                             after bench/parts-flow.sh)
// The server is reached through PGHOST, PGPORT, PGUSER and PGPASSFILE.

#include "ListBench.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"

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

// Default columns of the shipment and receipt screens.
const QString kShipColumns = QStringLiteral("partshipid, orderlocationid, shippeddate, partno, shippedqty");
const QString kReceiveColumns = QStringLiteral("partreceiveid, receivedate, partno, receivedqty");
// The part order screen's default columns, written as the screen writes them.
const QString kOrderColumns =
    QStringLiteral("orderlocationdesc,orderdatestring, orderby, overallstatusdesc, orderfromlocdesc");

TextCollection partOrders(const QString& columns) {
    return gFacade->getPartOrderList({}, {}, {}, {}, {}, {}, true, {}, columns, 0);
}

const std::vector<Figure> kFigures = {
    {"(a) shipments of the depot, default columns", "BDEPOT",
     [] {
         return gFacade->getPartShipList({}, {}, {}, {}, QStringLiteral("BDEPOT"), true, {}, kShipColumns, false, 0);
     },
     "SELECT s.partshipid, s.partshipid, s.orderlocationid, s.shippeddate::date, d.partno, d.shippedqty"
     "  FROM partship s JOIN partshipdetail d ON d.partshipid = s.partshipid"
     " WHERE s.majorlocid = 'BDEPOT' ORDER BY s.partshipid, d.lineno"},
    {"(b) the pick list: sent to the ward, not received", "BWARD",
     [] { return gFacade->getPartShipList({}, {}, {}, QStringLiteral("BWARD"), {}, true, {}, kShipColumns, true, 0); },
     "SELECT s.partshipid, s.partshipid, s.orderlocationid, s.shippeddate::date, d.partno, d.shippedqty"
     "  FROM partship s JOIN partshipdetail d ON d.partshipid = s.partshipid"
     " WHERE s.orderlocationid = 'BWARD' AND d.receivedqty < d.shippedqty ORDER BY s.partshipid, d.lineno"},
    {"(c) Show Results by part: the ward's open lines of BP-006", "BWARD",
     [] { return gFacade->getPackingSlipList(QStringLiteral("BP-006"), 0); },
     "SELECT d.partshipid, s.majorlocid, d.partno, p.description, d.shippedqty, d.shippedqty - d.receivedqty,"
     "       d.lineno"
     "  FROM partshipdetail d JOIN partship s ON s.partshipid = d.partshipid"
     "  LEFT JOIN parts p ON p.majorlocid = d.majorlocid AND p.partno = d.partno"
     " WHERE d.partno = 'BP-006' AND s.orderlocationid = 'BWARD' AND d.receivedqty < d.shippedqty"
     " ORDER BY d.partshipid, d.lineno"},
    {"(d) receipts of the ward, default columns", "BWARD",
     [] { return gFacade->getPartReceiveList({}, {}, {}, {}, true, {}, kReceiveColumns, 0); },
     "SELECT r.partreceiveid, r.partreceiveid, r.receivedate::date, d.partno, d.qty"
     "  FROM partreceive r JOIN partreceivedetail d ON d.partreceiveid = r.partreceiveid"
     " WHERE r.majorlocid = 'BWARD' ORDER BY r.partreceiveid, d.lineno"},
    {"(e) part orders of the ward, default columns", "BWARD", [] { return partOrders(kOrderColumns); },
     "SELECT o.partorderid, ol.description, to_char(o.orderdate, 'MM/DD/YYYY'), o.orderbylogin, os.description,"
     "       fl.description"
     "  FROM partorder o JOIN majorloc ol ON ol.majorlocid = o.orderlocationid"
     "  JOIN majorloc fl ON fl.majorlocid = o.majorlocid"
     "  JOIN partorderstatus os ON os.statuscode = o.overallstatus"
     " WHERE o.majorlocid = 'BWARD' ORDER BY o.partorderid"},
    {"(f) part orders of the ward, with a line column", "BWARD",
     [] { return partOrders(kOrderColumns + QStringLiteral(", partno")); },
     "SELECT o.partorderid, ol.description, to_char(o.orderdate, 'MM/DD/YYYY'), o.orderbylogin, os.description,"
     "       fl.description, d.partno"
     "  FROM partorder o JOIN partorderdetail d ON d.partorderid = o.partorderid"
     "  JOIN majorloc ol ON ol.majorlocid = o.orderlocationid"
     "  JOIN majorloc fl ON fl.majorlocid = o.majorlocid"
     "  JOIN partorderstatus os ON os.statuscode = o.overallstatus"
     " WHERE o.majorlocid = 'BWARD' ORDER BY o.partorderid, d.lineno"},
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        fprintf(stderr, "usage: bench_partlists DATABASE [REPETITIONS]\n");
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

    printf("part order, shipment and receipt lists, %d repetitions of 3 rounds (ms a call)\n", repetitions);
    const bool ok = RunListFigures(kFigures, conn, repetitions);
    PQfinish(conn);
    OdbcDisconnectAll();
    return ok ? 0 : 1;
}
