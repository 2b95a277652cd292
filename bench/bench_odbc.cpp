// Side by side in one run: small stored-procedure calls through the statement
// wrapper (a connection per statement, as every caller does it), the same with
// the driver manager's connection pooling, and the same call over one kept
// libpq connection; then a 10,000-row, 10-column fetch through the wrapper
// against libpq fetching the same rows.
//
//   bench_odbc DATABASE [CALLS]
// The server is reached through PGHOST, PGPORT, PGUSER and PGPASSFILE.

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/clsTandrel.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <string>
#include <vector>

using namespace tandrel;
using Clock = std::chrono::steady_clock;

namespace {

const QString kWorkOrderColumns = QStringLiteral("workreqno, costcenterid, equipmentid, description, requestorname, "
                                                 "workgroupid, assignto, reqphone, age, pmduedate, status, hidden");

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

QString superuserPassword() {
    QFile file(qEnvironmentVariable("PGPASSFILE"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList parts = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(':'));
    return parts.size() >= 5 ? parts.mid(4).join(QLatin1Char(':')) : QString();
}

// One call as every caller makes it: execute, fetch every row, free.
long wrapperCall(const QString& text) {
    long cells = 0;
    if (OdbcExecute(OdbcConnectionInfo, text, true)) {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
            cells += ResultRow.size() - 1;
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    return cells;
}

long libpqCall(PGconn* conn, const char* sql) {
    PGresult* res = PQexec(conn, sql);
    long cells = 0;
    if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        std::string value;
        for (int r = 0; r < PQntuples(res); ++r)
            for (int c = 0; c < PQnfields(res); ++c) {
                value.assign(PQgetvalue(res, r, c), size_t(PQgetlength(res, r, c)));
                ++cells;
            }
    } else {
        fprintf(stderr, "libpq: %s", PQerrorMessage(conn));
    }
    PQclear(res);
    return cells;
}

// One wrapper mode, in a process of its own: the driver manager decides about
// pooling once, at its first environment. Prints the milliseconds per small
// call and for the large fetch.
int measureWrapper(const QString& database, int calls, bool pooling) {
    QTemporaryDir scratch;
    SetProgramFolder(scratch.path());
    qputenv("ODBCINI", (scratch.path() + QStringLiteral("/odbc.ini")).toUtf8());
    PromptService::instance().setScripted(true);

    gServerName = qEnvironmentVariable("PGHOST");
    gDatabaseName = database;
    gOdbcSettings.port = qEnvironmentVariable("PGPORT");
    gOdbcSettings.pooling = pooling;
    OdbcConnectionInfo.DSN = QStringLiteral("TandrelBench");
    OdbcConnectionInfo.LoginName = qEnvironmentVariable("PGUSER");
    OdbcConnectionInfo.Password = superuserPassword();

    const QString small = QStringLiteral("exec bench_small @majorlocid = 'MAIN', @id = 7");
    const QString large = QStringLiteral("exec bench_rows @n = 10000");

    // Warm up the server's caches and the wrapper's knowledge of the routines.
    if (wrapperCall(small) == 0) {
        fprintf(stderr, "the benchmark routines are missing: run bench/run.sh\n");
        for (const PromptRecord& r : PromptService::instance().recorded())
            fprintf(stderr, "%s\n", qPrintable(r.text));
        return 1;
    }
    wrapperCall(large);

    auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
        wrapperCall(small);
    const double perCall = msSince(start) / calls;

    double fetch = 1e9;
    long cells = 0;
    for (int i = 0; i < 5; ++i) {
        start = Clock::now();
        cells = wrapperCall(large);
        fetch = std::min(fetch, msSince(start));
    }
    // A reference list of 5,000 rows through the facade.
    gMaxRowCount = 0;
    clsTandrel facade;
    double list = 1e9;
    int items = 0;
    for (int i = 0; i < 15; ++i) {
        start = Clock::now();
        items = facade.getSortColumnList(QStringLiteral("Bench5000"), true).Count();
        list = std::min(list, msSince(start));
    }
    // The open work order list: 10,000 work orders, twelve chosen columns.
    gMajorLocID = QStringLiteral("MAIN");
    double orders = 1e9;
    int orderRows = 0;
    for (int i = 0; i < 5; ++i) {
        start = Clock::now();
        orderRows = facade
                        .getWorkRequestList2({}, {}, {}, {}, {}, {}, true, true, false, false, false,
                                             QStringLiteral("workreqno DESC"), kWorkOrderColumns, true, {}, {}, {}, {})
                        .Count();
        orders = std::min(orders, msSince(start));
    }
    OdbcDisconnectAll();
    printf("%f %f %ld %f %d %f %d\n", perCall, fetch, cells, list, items, orders, orderRows);
    return 0;
}

bool runChild(const QString& self, const QStringList& args, double* perCall, double* fetch, long* cells, double* list,
              double* orders) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, args);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return false;
    const QStringList parts = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
    if (parts.size() < 7)
        return false;
    *list = parts[3].toDouble();
    *orders = parts[5].toDouble();
    *perCall = parts[0].toDouble();
    *fetch = parts[1].toDouble();
    *cells = parts[2].trimmed().toLong();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        fprintf(stderr, "usage: bench_odbc DATABASE [CALLS]\n");
        return 2;
    }
    const QString database = args.at(1);
    const int calls = args.size() > 2 ? args.at(2).toInt() : 1000;
    if (args.size() > 3)
        return measureWrapper(database, calls, args.at(3) == QLatin1String("pooled"));

    double plain = 0, pooled = 0, plainFetch = 0, pooledFetch = 0, plainList = 0, pooledList = 0, plainOrders = 0,
           pooledOrders = 0;
    long plainCells = 0, pooledCells = 0;
    const QString self = QCoreApplication::applicationFilePath();
    if (!runChild(self, {database, QString::number(calls), QStringLiteral("plain")}, &plain, &plainFetch, &plainCells, &plainList, &plainOrders) ||
        !runChild(self, {database, QString::number(calls), QStringLiteral("pooled")}, &pooled, &pooledFetch, &pooledCells, &pooledList, &pooledOrders))
        return 1;

    PGconn* conn = PQconnectdb(QStringLiteral("dbname='%1'").arg(database).toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        fprintf(stderr, "libpq: %s", PQerrorMessage(conn));
        return 1;
    }
    const char* smallSql = "SELECT * FROM bench_small(majorlocid => 'MAIN', id => '7')";
    libpqCall(conn, smallSql);
    auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
        libpqCall(conn, smallSql);
    const double kept = msSince(start) / calls;

    double libpqFetch = 1e9;
    long libpqCells = 0;
    for (int i = 0; i < 5; ++i) {
        start = Clock::now();
        libpqCells = libpqCall(conn, "SELECT * FROM bench_rows(n => '10000')");
        libpqFetch = std::min(libpqFetch, msSince(start));
    }
    double libpqList = 1e9;
    for (int i = 0; i < 15; ++i) {
        start = Clock::now();
        libpqCall(conn, "SELECT * FROM retsortcolumnlist(table_name => 'Bench5000')");
        libpqList = std::min(libpqList, msSince(start));
    }
    // The same cursor, opened and read over libpq.
    double libpqOrders = 1e9;
    const QByteArray open = QStringLiteral("SELECT retworkrequestlist(majorlocid => 'MAIN', pm => '1', nonpm => '1', "
                                           "deleted => '0', hidden => '0', closed => '0', sortorder => 'workreqno DESC', "
                                           "\"select\" => '%1')")
                                .arg(kWorkOrderColumns)
                                .toUtf8();
    for (int i = 0; i < 5; ++i) {
        start = Clock::now();
        PQclear(PQexec(conn, "BEGIN"));
        PGresult* cursor = PQexec(conn, open.constData());
        const QByteArray fetchAll = QByteArray("FETCH ALL IN \"") + PQgetvalue(cursor, 0, 0) + "\"";
        PQclear(cursor);
        libpqCall(conn, fetchAll.constData());
        PQclear(PQexec(conn, "COMMIT"));
        libpqOrders = std::min(libpqOrders, msSince(start));
    }
    PQfinish(conn);
    if (pooledCells != libpqCells)
        fprintf(stderr, "cell counts differ: wrapper %ld, libpq %ld\n", pooledCells, libpqCells);

    printf("small call, %d times (ms per call)\n", calls);
    printf("  (a) wrapper, connection per statement   %8.3f\n", plain);
    printf("  (b) wrapper with connection pooling     %8.3f\n", pooled);
    printf("  (c) one kept libpq connection           %8.3f\n", kept);
    printf("  ratio (a)/(c) %.1f   (b)/(c) %.1f   (goal: (b)/(c) at most 3)\n", plain / kept, pooled / kept);
    printf("10,000 rows x 10 columns, best of 5 (ms)\n");
    printf("  wrapper %8.1f (pooled; %.1f without)   libpq %8.1f   ratio %.2f   (goal: at most 2)\n", pooledFetch, plainFetch,
           libpqFetch, pooledFetch / libpqFetch);
    printf("reference list of 5,000 rows into a TextCollection, best of 15 (ms)\n");
    printf("  facade %8.2f (pooled; %.2f without)   libpq %8.2f   ratio %.2f   (goal: at most 2)\n", pooledList, plainList,
           libpqList, pooledList / libpqList);
    printf("open work order list, 10,000 work orders and twelve columns, best of 5 (ms)\n");
    printf("  facade %8.1f (pooled; %.1f without)   libpq %8.1f   ratio %.2f   (goal: at most 2)\n", pooledOrders,
           plainOrders, libpqOrders, pooledOrders / libpqOrders);
    return 0;
}
