// Side by side in one process: small stored-procedure calls through the
// statement wrapper with the driver manager's connection pooling, through the
// ODBC driver alone and over one kept libpq connection; a 10,000-row,
// 10-column fetch the same three ways; a reference list and the open work
// order list through the facade against libpq. In each repetition the sides
// take turns: call by call for the small calls, three rounds for the others;
// each figure is the least and the median of the repetitions, and every side
// must read the same cells. The wrapper with a new connection for
// every statement runs in a process of its own first (the driver manager
// decides about pooling once per process).
//
//   bench_odbc DATABASE [CALLS [REPETITIONS]]   (200 calls a repetition, at
//                                               least nine repetitions)
//   bench_odbc DATABASE CALLS 1 pooled SIDE     one side alone, CALLS times, in
//                                               this process (for a profiler):
//                                               wrapper, driver or libpq (the
//                                               small call), wrapper-fetch or
//                                               driver-fetch (the 10,000 rows),
//                                               list-facade, list-driver or
//                                               list-libpq (the reference list)
// The server is reached through PGHOST, PGPORT, PGUSER and PGPASSFILE.

#include "BenchSupport.h"
#include "common/Globals.h"
#include "common/PromptService.h"

#include "common/clsTandrel.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlext.h>
#include <string>
#include <utility>
#include <vector>

using namespace tandrel;
using tandrel::bench::Clock;
using tandrel::bench::msSince;
using tandrel::bench::superuserPassword;

namespace {

const QString kWorkOrderColumns = QStringLiteral("workreqno, costcenterid, equipmentid, description, requestorname, "
                                                 "workgroupid, assignto, reqphone, age, pmduedate, status, hidden");
// How many leading cells of a row make a list's item: the open work order
// list joins every chosen column, the sort column list a column's name and
// its caption (not what the column holds).
constexpr int kWorkOrderFields = 12;
constexpr int kSortColumnFields = 2;

// A checksum of the cells a side read, in order: every side must read the
// same texts (the wrapper trims the ends of each value, so the others do too).
struct Checksum {
    std::uint64_t hash = 1469598103934665603ull;
    long cells = 0;
    void add(const char* data, size_t size) {
        while (size > 0 && data[size - 1] == ' ')
            --size;
        while (size > 0 && *data == ' ')
            ++data, --size;
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ std::uint8_t(data[i])) * 1099511628211ull;
        hash = (hash ^ 0xFFu) * 1099511628211ull;  // the end of a cell
        ++cells;
    }
    void add(const QString& text) {
        const QByteArray bytes = text.toUtf8();
        add(bytes.constData(), size_t(bytes.size()));
    }
    void add(const QByteArray& bytes) { add(bytes.constData(), size_t(bytes.size())); }
    bool operator==(const Checksum& other) const { return hash == other.hash && cells == other.cells; }
};

// Milliseconds of each repetition; the figures are the least and the median.
struct Timings {
    std::vector<double> ms;
    double min() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

// The texts one side read, kept so that the checksum is made after the
// timing: every side hands over its cells, none pays for the comparison.
struct Read {
    std::vector<QString> texts;        // the wrapper's cells
    std::vector<std::string> bytes;    // the driver's cells
    PGresult* result = nullptr;        // libpq's rows
    int joined = 0;                    // libpq: a facade list's items, of this many leading cells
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
                // A facade list's item: the cells it names, their blanks
                // trimmed, joined by TABs.
                QByteArray item;
                for (int c = 0; c < read.joined && c < PQnfields(read.result); ++c) {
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

Read libpqCall(PGconn* conn, const char* sql, int joined = 0) {
    Read read;
    read.result = PQexec(conn, sql);
    read.joined = joined;
    if (PQresultStatus(read.result) != PGRES_TUPLES_OK)
        fprintf(stderr, "libpq: %s", PQerrorMessage(conn));
    return read;
}

// The same statement through the ODBC driver alone, read the way the wrapper
// reads it: a pooled connect on a connection handle kept between calls,
// every column bound to 512-byte pieces for blocks of up to 100 rows (no more
// than the driver counted, in buffers kept between calls), a value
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
            // A block of up to 100 rows, no larger than the result the driver
            // counted, in buffers kept between calls.
            constexpr SQLLEN kPiece = 512;
            SQLULEN rows = 100;
            SQLLEN counted = 0;
            if (SQL_SUCCEEDED(SQLRowCount(stmt, &counted)) && counted > 0 && SQLULEN(counted) < rows)
                rows = SQLULEN(counted);
            if (pieces_.size() < size_t(columns) * rows * kPiece)
                pieces_.resize(size_t(columns) * rows * kPiece);
            if (indicators_.size() < size_t(columns) * rows)
                indicators_.resize(size_t(columns) * rows);
            SQLULEN fetched = 0;
            SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)rows, 0);
            SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
            for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c)
                SQLBindCol(stmt, c, SQL_C_CHAR, pieces_.data() + size_t(c - 1) * rows * kPiece, kPiece,
                           &indicators_[size_t(c - 1) * rows]);
            while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                for (SQLULEN r = 0; r < fetched; ++r) {
                    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
                        const size_t slot = size_t(c - 1) * rows + r;
                        const SQLLEN indicator = indicators_[slot];
                        if (indicator == SQL_NULL_DATA) {
                            read.bytes.emplace_back();
                        } else if (indicator != SQL_NO_TOTAL && indicator < kPiece) {
                            read.bytes.emplace_back(pieces_.data() + slot * kPiece, size_t(indicator));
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
    std::vector<char> pieces_;
    std::vector<SQLLEN> indicators_;
    SQLHENV env_ = nullptr;
    SQLHDBC dbc_ = nullptr;
};

void report(const char* what, const Timings& t, const char* unit = "ms") {
    printf("  %-34s least %9.3f  median %9.3f %s\n", what, t.min(), t.median(), unit);
}

// One repetition of a figure whose sides each take milliseconds: the sides
// run in turn three times (the one that starts moves on every round, and
// from one repetition to the next), and each side's figure is its mean over
// the rounds; the checksums are those of the last round. A side times only
// its own work and hands over what it read.
constexpr int kRounds = 3;
template <size_t N>
std::array<Checksum, N> inRounds(int repetition, const std::array<std::function<Checksum(double&)>, N>& sides,
                                 const std::array<Timings*, N>& timings) {
    std::array<double, N> total{};
    std::array<Checksum, N> sums;
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < N; ++i) {
            const size_t turn = (i + size_t(repetition) + size_t(round)) % N;
            sums[turn] = sides[turn](total[turn]);
        }
    }
    for (size_t i = 0; i < N; ++i)
        timings[i]->ms.push_back(total[i] / kRounds);
    return sums;
}

// A side of inRounds that times one call and answers the checksum of what
// the call read.
template <typename Call> std::function<Checksum(double&)> timed(Call call) {
    return [call](double& ms) {
        const auto start = Clock::now();
        const auto read = call();
        ms += msSince(start);
        return checksum(read);
    };
}

// The ratios of the least and of the median figures, against a goal when
// there is one.
void ratios(const char* what, const Timings& a, const Timings& b, double goal = 0) {
    const double least = a.min() / b.min(), median = a.median() / b.median();
    printf("  %-32s least %5.2f  median %5.2f", what, least, median);
    if (goal > 0)
        printf("  (goal at most %.1f: %s)", goal,
               least <= goal && median <= goal ? "met"
               : median <= goal                ? "met at the median"
                                               : "not met");
    printf("\n");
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
int measureWrapper(const QString& database, int calls, bool pooling, int repetitions, const QString& side = {}) {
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
    const char* smallSql = "SELECT * FROM public.\"bench_small\"(\"majorlocid\" => 'MAIN', \"id\" => '7')";
    const char* largeSql = "SELECT * FROM public.\"bench_rows\"(\"n\" => '10000')";
    const char* listSql = "SELECT * FROM public.\"retsortcolumnlist\"(\"table_name\" => 'Bench5000')";
    gMaxRowCount = 0;
    clsTandrel facade;

    if (!side.isEmpty()) {
        // One side alone, for a profiler: nothing else runs between its calls.
        const std::vector<std::pair<QString, std::function<Read()>>> sides = {
            {QStringLiteral("wrapper"), [&] { return wrapperCall(small); }},
            {QStringLiteral("driver"), [&] { return driver.run(smallSql); }},
            {QStringLiteral("libpq"), [&] { return libpqCall(conn, smallSql); }},
            {QStringLiteral("wrapper-fetch"), [&] { return wrapperCall(large); }},
            {QStringLiteral("driver-fetch"), [&] { return driver.run(largeSql); }},
            {QStringLiteral("list-facade"),
             [&] {
                 Read read;
                 for (const QString& item : facade.getSortColumnList(QStringLiteral("Bench5000"), true))
                     read.texts.push_back(item);
                 return read;
             }},
            {QStringLiteral("list-driver"), [&] { return driver.run(listSql); }},
            {QStringLiteral("list-libpq"), [&] { return libpqCall(conn, listSql, kSortColumnFields); }},
        };
        const auto found = std::find_if(sides.begin(), sides.end(), [&](const auto& s) { return s.first == side; });
        if (found == sides.end()) {
            fprintf(stderr, "no side %s\n", qPrintable(side));
            return 2;
        }
        const auto start = Clock::now();
        for (int i = 1; i < calls; ++i)
            found->second();
        const Checksum sum = checksum(found->second());
        printf("%s: %d calls, %.3f ms a call, %ld cells a call\n", qPrintable(side), calls, msSince(start) / calls,
               sum.cells);
        PQfinish(conn);
        OdbcDisconnectAll();
        return 0;
    }

    // (a) small calls: the wrapper, the driver alone, libpq. The sides take
    // turns call by call (the one that starts moves on at every call), so
    // that a change of the machine's load between calls falls on each side
    // alike; each repetition's figure is a side's mean over its calls.
    Timings smallWrapper, smallDriver, smallLibpq;
    for (int r = 0; r < repetitions; ++r) {
        std::vector<Read> reads[3];
        double total[3] = {0, 0, 0};
        const std::function<Read()> call[3] = {[&] { return wrapperCall(small); }, [&] { return driver.run(smallSql); },
                                               [&] { return libpqCall(conn, smallSql); }};
        for (auto& kept : reads)
            kept.reserve(size_t(calls));
        for (int i = 0; i < calls; ++i) {
            for (int k = 0; k < 3; ++k) {
                const int turn = (i + r + k) % 3;
                const auto start = Clock::now();
                reads[turn].push_back(call[turn]());
                total[turn] += msSince(start);
            }
        }
        smallWrapper.ms.push_back(total[0] / calls);
        smallDriver.ms.push_back(total[1] / calls);
        smallLibpq.ms.push_back(total[2] / calls);
        const Checksum w = checksum(reads[0].back()), d = checksum(reads[1].back()), l = checksum(reads[2].back());
        ok = same("small call: wrapper and libpq", w, l) && same("small call: driver and libpq", d, l) && ok;
    }

    // (b) the fetch, the same three ways.
    Timings fetchWrapper, fetchDriver, fetchLibpq;
    for (int r = 0; r < repetitions; ++r) {
        const auto sums =
            inRounds<3>(r,
                        {timed([&] { return wrapperCall(large); }), timed([&] { return driver.run(largeSql); }),
                         timed([&] { return libpqCall(conn, largeSql); })},
                        {&fetchWrapper, &fetchDriver, &fetchLibpq});
        ok = same("fetch: wrapper and libpq", sums[0], sums[2]) && same("fetch: driver and libpq", sums[1], sums[2]) &&
             ok;
    }

    // (c) a reference list of 5,000 rows through the facade into a
    // TextCollection; the driver alone reading the same rows shows what the
    // ODBC layer itself costs.
    Timings listFacade, listDriver, listLibpq;
    for (int r = 0; r < repetitions; ++r) {
        Checksum libpqCells;
        const auto sums =
            inRounds<3>(r,
                        {timed([&] { return facade.getSortColumnList(QStringLiteral("Bench5000"), true); }),
                         timed([&] { return driver.run(listSql); }),
                         [&](double& ms) {
                             const auto start = Clock::now();
                             Read read = libpqCall(conn, listSql, kSortColumnFields);
                             ms += msSince(start);
                             read.joined = 0;
                             libpqCells = checksum(read);
                             read.joined = kSortColumnFields;
                             return checksum(read);
                         }},
                        {&listFacade, &listDriver, &listLibpq});
        ok = same("reference list: facade and libpq", sums[0], sums[2]) &&
             same("reference list: driver and libpq", sums[1], libpqCells) && ok;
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
        const auto sums = inRounds<2>(
            r,
            {[&](double& ms) {
                 const auto start = Clock::now();
                 const TextCollection items = facade.getWorkRequestList2({}, {}, {}, {}, {}, {}, true, true, false,
                                                                         false, false, QStringLiteral("workreqno DESC"),
                                                                         kWorkOrderColumns, true, {}, {}, {}, {});
                 ms += msSince(start);
                 return checksum(items);
             },
             [&](double& ms) {
                 const auto start = Clock::now();
                 PQclear(PQexec(conn, "BEGIN"));
                 PGresult* cursor = PQexec(conn, open.constData());
                 const QByteArray fetchAll = QByteArray("FETCH ALL IN \"") + PQgetvalue(cursor, 0, 0) + "\"";
                 PQclear(cursor);
                 Read read = libpqCall(conn, fetchAll.constData(), kWorkOrderFields);
                 PQclear(PQexec(conn, "COMMIT"));
                 ms += msSince(start);
                 return checksum(read);
             }},
            {&ordersFacade, &ordersLibpq});
        ok = same("open work order list: facade and libpq", sums[0], sums[1]) && ok;
    }
    PQfinish(conn);
    OdbcDisconnectAll();

    printf("small call with connection pooling (%d calls a repetition; ms per call)\n", calls);
    report("(a) wrapper", smallWrapper);
    report("    driver alone", smallDriver);
    report("    one kept libpq connection", smallLibpq);
    ratios("wrapper / driver", smallWrapper, smallDriver, 1.3);
    ratios("wrapper / libpq", smallWrapper, smallLibpq);
    ratios("driver / libpq", smallDriver, smallLibpq);
    printf("10,000 rows x 10 columns (ms)\n");
    report("(b) wrapper", fetchWrapper);
    report("    driver alone", fetchDriver);
    report("    libpq", fetchLibpq);
    ratios("wrapper / driver", fetchWrapper, fetchDriver, 1.1);
    ratios("wrapper / libpq", fetchWrapper, fetchLibpq);
    printf("reference list of 5,000 rows into a TextCollection (ms)\n");
    report("(c) facade", listFacade);
    report("    driver alone", listDriver);
    report("    libpq", listLibpq);
    ratios("facade / libpq", listFacade, listLibpq, 1.5);
    ratios("facade / driver", listFacade, listDriver);
    ratios("driver / libpq", listDriver, listLibpq);
    printf("open work order list, 10,000 work orders and twelve chosen columns (ms)\n");
    report("(d) facade", ordersFacade);
    report("    libpq", ordersLibpq);
    ratios("facade / libpq", ordersFacade, ordersLibpq, 2);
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
    if (args.size() > 5)
        return measureWrapper(database, calls, args.at(4) == QLatin1String("pooled"), 1, args.at(5));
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
