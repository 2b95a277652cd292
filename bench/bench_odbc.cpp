// Side by side in one process: small stored-procedure calls through the
// statement wrapper with the driver manager's connection pooling, through the
// ODBC driver alone and over one kept libpq connection; a 10,000-row,
// 10-column fetch the same three ways; a reference list and the open work
// order list through the facade against libpq. Each repetition runs every side
// in turn; each figure is the least and the median of the repetitions, and
// every side must read the same cells. The wrapper with a new connection for
// every statement runs in a process of its own first (the driver manager
// decides about pooling once per process).
//
//   bench_odbc DATABASE [CALLS [REPETITIONS]]   (200 calls a repetition, at
//                                               least nine repetitions)
// The server is reached through PGHOST, PGPORT, PGUSER and PGPASSFILE.

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/clsTandrel.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <utility>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlext.h>
#include <string>
#include <vector>

using namespace tandrel;
using namespace tandrel::bench;

namespace {

const QString kWorkOrderColumns = QStringLiteral("workreqno, costcenterid, equipmentid, description, requestorname, "
                                                 "workgroupid, assignto, reqphone, age, pmduedate, status, hidden");

// The texts one side read, kept so that the checksum is made after the
// timing: every side hands over its cells, none pays for the comparison.
struct Read {
    std::vector<QString> texts;        // the wrapper's cells
    std::vector<std::string> bytes;    // the driver's cells
    PGresult* result = nullptr;        // libpq's rows
    bool joined = false;               // libpq: a facade list's items
    Read() = default;
    Read(const Read&) = delete;
    Read& operator=(const Read&) = delete;
    Read(Read&& other) noexcept
        : texts(std::move(other.texts)), bytes(std::move(other.bytes)), result(std::exchange(other.result, nullptr)),
          joined(other.joined) {}
    ~Read() {
        if (result)
            PQclear(result);
    }
};

// Trims blanks only, as the wrapper does.
QByteArray blankTrimmed(const char* data, int size) {
    int first = 0;
    while (first < size && data[first] == ' ')
        ++first;
    while (size > first && data[size - 1] == ' ')
        --size;
    return QByteArray(data + first, size - first);
}

Checksum checksum(const Read& read) {
    Checksum sum;
    for (const QString& t : read.texts)
        sum.add(t);
    for (const std::string& b : read.bytes)
        sum.add(b.data(), b.size());
    if (read.result && PQresultStatus(read.result) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(read.result); ++r) {
            if (read.joined) {
                // A facade list's item: the cells, their blanks trimmed, joined by TABs.
                QByteArray item;
                for (int c = 0; c < PQnfields(read.result); ++c) {
                    if (c > 0)
                        item += '\t';
                    item += blankTrimmed(PQgetvalue(read.result, r, c), PQgetlength(read.result, r, c));
                }
                sum.add(item);
            } else {
                for (int c = 0; c < PQnfields(read.result); ++c)
                    sum.add(PQgetvalue(read.result, r, c), size_t(PQgetlength(read.result, r, c)));
            }
        }
    }
    return sum;
}

Checksum checksum(const TextCollection& items) {
    Checksum sum;
    for (int i = 1; i <= items.Count(); ++i)
        sum.add(items.Item(i));
    return sum;
}

// One call as every caller makes it: execute, fetch every row, free.
Read wrapperCall(const QString& text) {
    Read read;
    if (OdbcExecute(OdbcConnectionInfo, text, true)) {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
            for (int c = 1; c <= OdbcConnectionInfo.ColumnCount; ++c)
                read.texts.push_back(ResultRow.at(c));
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    return read;
}

Read libpqCall(PGconn* conn, const char* sql, bool joined = false) {
    Read read;
    read.result = PQexec(conn, sql);
    read.joined = joined;
    if (PQresultStatus(read.result) != PGRES_TUPLES_OK)
        fprintf(stderr, "libpq: %s", PQerrorMessage(conn));
    return read;
}

// The same statement through the ODBC driver alone, read the way the wrapper
// reads it: a pooled connect on a connection handle kept between calls,
// every column bound to 512-byte pieces for blocks of up to 100 rows, a value
// longer than a piece read whole from its row, the statement freed and the
// connection handed back to the pool; none of the wrapper's own work.
class DriverAlone {
public:
    explicit DriverAlone(QString connection) : connection_(connection.toUtf8()) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    }
    ~DriverAlone() {
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    DriverAlone(const DriverAlone&) = delete;
    DriverAlone& operator=(const DriverAlone&) = delete;

    Read run(const char* sql) {
        Read read;
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        if (!SQL_SUCCEEDED(SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)connection_.constData(), SQL_NTS, out, sizeof out,
                                            &outLength, SQL_DRIVER_NOPROMPT))) {
            fprintf(stderr, "driver: connect failed\n");
            return read;
        }
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
        SQLHSTMT stmt = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt);
        if (SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql, SQL_NTS))) {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(stmt, &columns);
            constexpr SQLULEN kRows = 100;
            constexpr SQLLEN kPiece = 512;
            std::vector<char> pieces(size_t(columns) * kRows * kPiece);
            std::vector<SQLLEN> indicators(size_t(columns) * kRows);
            SQLULEN fetched = 0;
            SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)kRows, 0);
            SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
            for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c)
                SQLBindCol(stmt, c, SQL_C_CHAR, pieces.data() + size_t(c - 1) * kRows * kPiece, kPiece,
                           &indicators[size_t(c - 1) * kRows]);
            while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                for (SQLULEN r = 0; r < fetched; ++r) {
                    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
                        const size_t slot = size_t(c - 1) * kRows + r;
                        const SQLLEN indicator = indicators[slot];
                        if (indicator == SQL_NULL_DATA) {
                            read.bytes.emplace_back();
                        } else if (indicator != SQL_NO_TOTAL && indicator < kPiece) {
                            read.bytes.emplace_back(pieces.data() + slot * kPiece, size_t(indicator));
                        } else {
                            SQLSetPos(stmt, SQLSETPOSIROW(r + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE);
                            std::string value;
                            char piece[kPiece];
                            SQLLEN length = 0;
                            while (SQL_SUCCEEDED(SQLGetData(stmt, c, SQL_C_CHAR, piece, kPiece, &length)) &&
                                   length != SQL_NULL_DATA) {
                                const bool more = length == SQL_NO_TOTAL || length >= kPiece;
                                value.append(piece, more ? size_t(kPiece - 1) : size_t(length));
                                if (!more)
                                    break;
                            }
                            read.bytes.push_back(std::move(value));
                        }
                    }
                }
            }
        } else {
            fprintf(stderr, "driver: the statement failed\n");
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc_);
        return read;
    }

private:
    QByteArray connection_;
    SQLHENV env_ = nullptr;
    SQLHDBC dbc_ = nullptr;
};

void report(const char* what, const Timings& t, const char* unit = "ms") {
    printf("  %-34s min %9.3f  median %9.3f %s\n", what, t.least(), t.median(), unit);
}

bool same(const char* what, const Checksum& a, const Checksum& b) {
    if (a == b)
        return true;
    fprintf(stderr, "%s: the sides read different rows (%ld and %ld cells)\n", what, a.cells, b.cells);
    return false;
}

// One wrapper mode, in a process of its own: the driver manager decides about
// pooling once, at its first environment. The pooled run compares every
// figure side by side: each repetition runs the wrapper, the driver alone and
// libpq one after the other.
int measureWrapper(const QString& database, int calls, bool pooling, int repetitions) {
    QTemporaryDir scratch;
    UseBenchDatabase(scratch.path(), database, pooling);

    const QString small = QStringLiteral("exec bench_small @majorlocid = 'MAIN', @id = 7");
    const QString large = QStringLiteral("exec bench_rows @n = 10000");
    // Warm up the server's caches and the wrapper's knowledge of the routines.
    if (wrapperCall(small).texts.empty()) {
        fprintf(stderr, "the benchmark routines are missing: run bench/run.sh\n");
        for (const PromptRecord& r : PromptService::instance().recorded())
            fprintf(stderr, "%s\n", qPrintable(r.text));
        return 1;
    }
    wrapperCall(large);

    if (!pooling) {
        Timings per;
        for (int r = 0; r < repetitions; ++r) {
            const auto start = Clock::now();
            for (int i = 0; i < calls; ++i)
                wrapperCall(small);
            per.ms.push_back(msSince(start) / calls);
        }
        printf("small call, a new connection for every statement (%d calls a repetition)\n", calls);
        report("wrapper, per call", per);
        OdbcDisconnectAll();
        return 0;
    }

    PGconn* conn = PQconnectdb(QStringLiteral("dbname='%1'").arg(database).toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        fprintf(stderr, "libpq: %s", PQerrorMessage(conn));
        return 1;
    }
    DriverAlone driver(BuildConnectionText(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password));
    bool ok = true;

    // Each repetition runs the sides in turn, starting with another side
    // each time, so that no side always runs first or last.
    auto inTurn = [](int repetition, const std::vector<std::function<void()>>& sides) {
        for (size_t i = 0; i < sides.size(); ++i)
            sides[(i + size_t(repetition)) % sides.size()]();
    };

    // (a) small calls: the wrapper, the driver alone, libpq.
    const char* smallSql = "SELECT * FROM public.\"bench_small\"(\"majorlocid\" => 'MAIN', \"id\" => '7')";
    Timings smallWrapper, smallDriver, smallLibpq;
    for (int r = 0; r < repetitions; ++r) {
        Checksum w, d, l;
        inTurn(r, {[&] {
                       std::vector<Read> reads;
                       reads.reserve(size_t(calls));
                       const auto start = Clock::now();
                       for (int i = 0; i < calls; ++i)
                           reads.push_back(wrapperCall(small));
                       smallWrapper.ms.push_back(msSince(start) / calls);
                       w = checksum(reads.back());
                   },
                   [&] {
                       std::vector<Read> reads;
                       reads.reserve(size_t(calls));
                       const auto start = Clock::now();
                       for (int i = 0; i < calls; ++i)
                           reads.push_back(driver.run(smallSql));
                       smallDriver.ms.push_back(msSince(start) / calls);
                       d = checksum(reads.back());
                   },
                   [&] {
                       std::vector<Read> reads;
                       reads.reserve(size_t(calls));
                       const auto start = Clock::now();
                       for (int i = 0; i < calls; ++i)
                           reads.push_back(libpqCall(conn, smallSql));
                       smallLibpq.ms.push_back(msSince(start) / calls);
                       l = checksum(reads.back());
                   }});
        ok = same("small call: wrapper and libpq", w, l) && same("small call: driver and libpq", d, l) && ok;
    }

    // (b) the fetch, the same three ways.
    const char* largeSql = "SELECT * FROM public.\"bench_rows\"(\"n\" => '10000')";
    Timings fetchWrapper, fetchDriver, fetchLibpq;
    for (int r = 0; r < repetitions; ++r) {
        Checksum w, d, l;
        inTurn(r, {[&] {
                       const auto start = Clock::now();
                       const Read read = wrapperCall(large);
                       fetchWrapper.ms.push_back(msSince(start));
                       w = checksum(read);
                   },
                   [&] {
                       const auto start = Clock::now();
                       const Read read = driver.run(largeSql);
                       fetchDriver.ms.push_back(msSince(start));
                       d = checksum(read);
                   },
                   [&] {
                       const auto start = Clock::now();
                       const Read read = libpqCall(conn, largeSql);
                       fetchLibpq.ms.push_back(msSince(start));
                       l = checksum(read);
                   }});
        ok = same("fetch: wrapper and libpq", w, l) && same("fetch: driver and libpq", d, l) && ok;
    }

    // (c) a reference list of 5,000 rows through the facade into a
    // TextCollection.
    gMaxRowCount = 0;
    clsTandrel facade;
    Timings listFacade, listLibpq;
    for (int r = 0; r < repetitions; ++r) {
        Checksum f, l;
        inTurn(r, {[&] {
                       const auto start = Clock::now();
                       const TextCollection items = facade.getSortColumnList(QStringLiteral("Bench5000"), true);
                       listFacade.ms.push_back(msSince(start));
                       f = checksum(items);
                   },
                   [&] {
                       const auto start = Clock::now();
                       const Read read = libpqCall(
                           conn, "SELECT * FROM public.\"retsortcolumnlist\"(\"table_name\" => 'Bench5000')", true);
                       listLibpq.ms.push_back(msSince(start));
                       l = checksum(read);
                   }});
        ok = same("reference list: facade and libpq", f, l) && ok;
    }

    // (d) the open work order list: 10,000 work orders, twelve chosen columns.
    gMajorLocID = QStringLiteral("MAIN");
    const QByteArray open = QStringLiteral("SELECT retworkrequestlist(majorlocid => 'MAIN', pm => '1', nonpm => '1', "
                                           "deleted => '0', hidden => '0', closed => '0', sortorder => 'workreqno DESC', "
                                           "\"select\" => '%1')")
                                .arg(kWorkOrderColumns)
                                .toUtf8();
    Timings ordersFacade, ordersLibpq;
    for (int r = 0; r < repetitions; ++r) {
        Checksum f, l;
        inTurn(r, {[&] {
                       const auto start = Clock::now();
                       const TextCollection items = facade.getWorkRequestList2(
                           {}, {}, {}, {}, {}, {}, true, true, false, false, false, QStringLiteral("workreqno DESC"),
                           kWorkOrderColumns, true, {}, {}, {}, {});
                       ordersFacade.ms.push_back(msSince(start));
                       f = checksum(items);
                   },
                   [&] {
                       const auto start = Clock::now();
                       PQclear(PQexec(conn, "BEGIN"));
                       PGresult* cursor = PQexec(conn, open.constData());
                       const QByteArray fetchAll = QByteArray("FETCH ALL IN \"") + PQgetvalue(cursor, 0, 0) + "\"";
                       PQclear(cursor);
                       Read read = libpqCall(conn, fetchAll.constData(), true);
                       PQclear(PQexec(conn, "COMMIT"));
                       ordersLibpq.ms.push_back(msSince(start));
                       l = checksum(read);
                   }});
        ok = same("open work order list: facade and libpq", f, l) && ok;
    }
    PQfinish(conn);
    OdbcDisconnectAll();

    printf("small call with connection pooling (%d calls a repetition; ms per call)\n", calls);
    report("(a) wrapper", smallWrapper);
    report("    driver alone", smallDriver);
    report("    one kept libpq connection", smallLibpq);
    printf("  ratio of the medians: wrapper / libpq %.2f (goal at most 2.5), driver / libpq %.2f\n",
           smallWrapper.median() / smallLibpq.median(), smallDriver.median() / smallLibpq.median());
    printf("10,000 rows x 10 columns (ms)\n");
    report("(b) wrapper", fetchWrapper);
    report("    driver alone", fetchDriver);
    report("    libpq", fetchLibpq);
    printf("  ratio of the medians: wrapper / driver %.2f (goal at most 1.2), wrapper / libpq %.2f\n",
           fetchWrapper.median() / fetchDriver.median(), fetchWrapper.median() / fetchLibpq.median());
    printf("reference list of 5,000 rows into a TextCollection (ms)\n");
    report("(c) facade", listFacade);
    report("    libpq", listLibpq);
    printf("  ratio of the medians: facade / libpq %.2f (goal at most 2)\n", listFacade.median() / listLibpq.median());
    printf("open work order list, 10,000 work orders and twelve chosen columns (ms)\n");
    report("(d) facade", ordersFacade);
    report("    libpq", ordersLibpq);
    printf("  ratio of the medians: facade / libpq %.2f (goal at most 2)\n", ordersFacade.median() / ordersLibpq.median());
    printf("rows checked: %s\n", ok ? "every side read the same cells" : "THE SIDES DIFFER");
    return ok ? 0 : 1;
}

bool runChild(const QString& self, const QStringList& args) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(self, args);
    return child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        fprintf(stderr, "usage: bench_odbc DATABASE [CALLS [REPETITIONS]]\n");
        return 2;
    }
    const QString database = args.at(1);
    const int calls = args.size() > 2 ? args.at(2).toInt() : 200;
    const int repetitions = std::max(9, args.size() > 3 ? args.at(3).toInt() : 9);
    if (args.size() > 4)
        return measureWrapper(database, calls, args.at(4) == QLatin1String("pooled"), repetitions);
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList common{database, QString::number(calls), QString::number(repetitions)};
    printf("%d repetitions of each figure\n", repetitions);
    fflush(stdout);
    const bool plain = runChild(self, common + QStringList{QStringLiteral("plain")});
    const bool pooled = runChild(self, common + QStringList{QStringLiteral("pooled")});
    return plain && pooled ? 0 : 1;
}
