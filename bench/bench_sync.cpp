// The upload of a handheld's completed work and parts used as the sync
// window makes it (a clsPDAEvent for every record, from the desktop table
// files) against a bulk path over the same rows (COPY into the staging
// tables on one kept libpq connection), each followed by the same transfer
// into work activity. The sides take turns; both must leave the same work
// activity. A third side is the stand-alone sync program's upload of the
// same files (a statement text for every record, on its one kept
// connection).
//
//   bench_sync DATABASE [RECORDS [REPETITIONS]]

#include "BenchSupport.h"
#include "HandheldRecords.h"

#include "handheld/clsSyncState.h"
#include "handheld/modHandheldTables.h"
#include "handheld/modUpload.h"
#include "handheld/tables/TableFiles.h"
#include "handheld/tables/TableStore.h"
#include "handheldsync/modDockUpload.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <libpq-fe.h>
#include <sys/resource.h>

using namespace tandrel;
using namespace tandrel::bench;

namespace {

void exec(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        std::fprintf(stderr, "%s: %s\n", sql, PQerrorMessage(c));
    PQclear(r);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: bench_sync DATABASE [RECORDS [REPETITIONS]]\n", stderr);
        return 2;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    const int records = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int repetitions = std::max(9, argc > 3 ? std::atoi(argv[3]) : 9);
    QTemporaryDir folder;
    UseBenchDatabase(folder.path(), database, true);
    PGconn* c = LogOnBothSides(database);
    if (!c)
        return 1;
    exec(c, "INSERT INTO employee (majorlocid, employeeid, lastname, palmpilotsn, active) "
            "VALUES ('MAIN', 'B001', 'Bench', 'SN-BENCH', 'Y') ON CONFLICT DO NOTHING");
    exec(c, "INSERT INTO parts (majorlocid, partno, description, active, cost) "
            "VALUES ('MAIN', 'FUSE-5A', 'Fuse', 'Y', 1.5) ON CONFLICT DO NOTHING");

    clsSyncState state([](const QString& line) {
        if (line.endsWith(QLatin1Char(')')))
            std::fprintf(stderr, "%s\n", qPrintable(line));
    });
    state.Settings.CreatorString = QStringLiteral("QKM2");
    state.UserFolder = folder.path() + QLatin1Char('/');
    QString eventsTable = QStringLiteral("TREVENT"), partsTable = QStringLiteral("TRUPARTS");
    const QString eventsPath = state.UserFolder + HandheldFileName(state, eventsTable);
    const QString partsPath = state.UserFolder + HandheldFileName(state, partsTable);
    dockhand::clsDockState dock([](const QString& line) {
        if (line.endsWith(QLatin1Char(')')))
            std::fprintf(stderr, "%s\n", qPrintable(line));
    });
    dock.UserFolder = state.UserFolder;

    const BulkLines lines = MakeBulkLines(records);

    Timings upStore, upTransfer, upTotal, bulkStore, bulkTransfer, bulkTotal, dockStore, dockTransfer, dockTotal;
    Checksum upSum, bulkSum, dockSum;
    for (int rep = 0; rep < repetitions; ++rep) {
        for (int turn = 0; turn < 3; ++turn) {
            const int side = (rep + turn) % 3;
            const bool upload = side == 0;
            exec(c, kClear);
            if (side == 2) {
                writeFile(dock.DeskFile(QStringLiteral("TREVENT.MDB")), eventsTable, records, true);
                writeFile(dock.DeskFile(QStringLiteral("TRUPARTS.MDB")), partsTable, records, false);
                // The stand-alone program's build of the wrapper: the login's
                // one connection, no SQL log.
                gOdbcSettings.keepConnection = true;
                gOdbcSettings.sqlLog = false;
                OdbcConnect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.DSN);
                dock.FailureFlag = false;
                const auto start = Clock::now();
                dockhand::GetEvents(dock);
                dockhand::GetUsedParts(dock);
                const double stored = msSince(start);
                dockhand::TransferEvents(dock);
                const double total = msSince(start);
                gOdbcSettings.keepConnection = false;
                gOdbcSettings.sqlLog = true;
                dockStore.ms.push_back(stored);
                dockTransfer.ms.push_back(total - stored);
                dockTotal.ms.push_back(total);
                if (dock.FailureFlag)
                    std::fputs("the stand-alone upload failed\n", stderr);
                dockSum = workActivity(c);
            } else if (upload) {
                writeFile(eventsPath, eventsTable, records, true);
                writeFile(partsPath, partsTable, records, false);
                const auto start = Clock::now();
                state.StartSync();
                GetEvents(state);
                GetUsedParts(state);
                const double stored = msSince(start);
                TransferEvents(state);
                const double total = msSince(start);
                upStore.ms.push_back(stored);
                upTransfer.ms.push_back(total - stored);
                upTotal.ms.push_back(total);
                if (state.FailureFlag)
                    std::fputs("the upload failed\n", stderr);
                upSum = workActivity(c);
            } else {
                const auto start = Clock::now();
                exec(c, "BEGIN");
                copyIn(c, kCopyEvents, lines.events);
                copyIn(c, kCopyParts, lines.parts);
                exec(c, "COMMIT");
                const double stored = msSince(start);
                exec(c, "CALL sp_xfertrevent()");
                const double total = msSince(start);
                bulkStore.ms.push_back(stored);
                bulkTransfer.ms.push_back(total - stored);
                bulkTotal.ms.push_back(total);
                bulkSum = workActivity(c);
            }
        }
    }
    exec(c, kClear);
    PQfinish(c);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("upload of %d work records and %d parts used, median of %d (least)\n", records, records, repetitions);
    std::printf("  %-28s %10s %10s %10s\n", "", "store ms", "transfer", "total");
    std::printf("  %-28s %10.1f %10.1f %10.1f (%.1f)\n", "sync window (clsPDAEvent)", upStore.median(),
                upTransfer.median(), upTotal.median(), upTotal.least());
    std::printf("  %-28s %10.1f %10.1f %10.1f (%.1f)\n", "bulk (COPY, one connection)", bulkStore.median(),
                bulkTransfer.median(), bulkTotal.median(), bulkTotal.least());
    std::printf("  %-28s %10.1f %10.1f %10.1f (%.1f)\n", "stand-alone (one connection)", dockStore.median(),
                dockTransfer.median(), dockTotal.median(), dockTotal.least());
    std::printf("  ratio upload / bulk: %.2f (least %.2f); goal 4.00 at most\n", upTotal.median() / bulkTotal.median(),
                upTotal.least() / bulkTotal.least());
    std::printf("  ratio stand-alone / bulk: %.2f (least %.2f); goal 4.00 at most\n",
                dockTotal.median() / bulkTotal.median(), dockTotal.least() / bulkTotal.least());
    std::printf("  peak memory: %ld MB\n", usage.ru_maxrss / 1024);
    const bool same = upSum == bulkSum && dockSum == bulkSum && upSum.cells > 0;
    std::printf("  work activity: %s (%ld cells)\n", same ? "the same on every side" : "DIFFERS", upSum.cells);
    return same ? 0 : 1;
}
