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

const char* const kEventFields[] = {"ID",        "Priority", "MajorLoc",   "MinorLoc",  "CostCenter", "Equipment",
                                    "WorkType",  "FailCode", "WorkReqNo",  "CompDate",  "CompTime",   "WorkTime",
                                    "WorkHours", "WorkMin",  "EmployeeNo", "WorkGroup", "System",     "Subsystem",
                                    "Problem",   "Solution", "PartsCost",  "ReqDate",   "BuildingID", "FloorID",
                                    "RoomID",    "OtherLoc", "Completed",  "DefCC"};

// Record i, every field filled, as the file holds it.
QStringList eventValues(int i) {
    const QString n = QString::number(i + 1);
    return {n,
            "ROUT",
            "MAIN",
            "ER",
            "4010",
            "EQ" + n,
            "CM",
            "BRK",
            QString::number(100001 + i),
            "03/10/2025",
            "09:15",
            "0",
            QString::number(i % 8),
            QString::number(i % 60),
            "B001",
            "HVAC",
            "ELEC",
            "REPAIR",
            "Filter clogged in unit " + n,
            "Replaced filter " + n,
            QString::number((i % 500) + 0.25),
            "03/01/2025",
            "TWR",
            "01",
            "101",
            "Roof access " + n,
            (i % 2) ? "True" : "False",
            (i % 3) ? "False" : "True"};
}
QStringList partValues(int i) {
    const QString n = QString::number(i + 1);
    return {n, "B001", QString::number(100001 + i), "FUSE-5A", QString::number(i % 5 + 1)};
}

void writeFile(const QString& path, const QString& table, int records, bool events) {
    QFile::remove(path);
    tables::CreateTableFile(path, table);
    auto store = tables::TableStore::Open(path);
    store->begin();
    for (int i = 0; i < records; ++i) {
        std::vector<std::pair<int, tables::StoredValue>> values;
        const QStringList v = events ? eventValues(i) : partValues(i);
        for (int k = 0; k < v.size(); ++k) {
            const int index = events ? store->fieldIndex(QLatin1String(kEventFields[k])) : k;
            values.emplace_back(index, tables::ConvertForField(store->fields().at(size_t(index)), v.at(k)));
        }
        store->insertRow(values);
    }
    store->commit();
}

void exec(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        std::fprintf(stderr, "%s: %s\n", sql, PQerrorMessage(c));
    PQclear(r);
}

void copy(PGconn* c, const char* sql, const QByteArray& data) {
    PGresult* r = PQexec(c, sql);
    PQclear(r);
    PQputCopyData(c, data.constData(), int(data.size()));
    PQputCopyEnd(c, nullptr);
    r = PQgetResult(c);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        std::fprintf(stderr, "COPY: %s\n", PQerrorMessage(c));
    PQclear(r);
}

Checksum workActivity(PGconn* c) {
    Checksum sum;
    PGresult* r = PQexec(c, "SELECT e.description, e.workreqno, e.completetime, e.partscost, e.status, e.comments, "
                            "e.complete, (SELECT string_agg(u.qty || ' ' || u.partno, ',') FROM partsused u "
                            "WHERE u.eventid = e.eventid) FROM event e WHERE e.lastupdateuser = 'DBO' ORDER BY 1");
    for (int row = 0; row < PQntuples(r); ++row)
        for (int col = 0; col < PQnfields(r); ++col)
            sum.add(PQgetvalue(r, row, col), std::strlen(PQgetvalue(r, row, col)));
    PQclear(r);
    return sum;
}

const char* const kClear = "DELETE FROM pdareceipt; DELETE FROM pdapartsused; DELETE FROM pdaevent; "
                           "DELETE FROM partsused WHERE lastupdateuser = 'DBO'; "
                           "DELETE FROM event WHERE lastupdateuser = 'DBO'";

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
    // As the program is once its user logged on: each record's own
    // connection comes from the driver manager's pool.
    OdbcConnectionInfo.ServerName = gServerName;
    OdbcConnectionInfo.DatabaseName = gDatabaseName;
    if (!OdbcConnect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.DSN)) {
        std::fputs("cannot log on to the bench database\n", stderr);
        return 1;
    }

    PGconn* c = PQconnectdb(("dbname=" + database.toStdString()).c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(c));
        return 1;
    }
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

    // The same rows as the bulk path's lines, as the store procedures keep them.
    QByteArray eventLines, partLines;
    for (int i = 0; i < records; ++i) {
        QStringList v = eventValues(i);
        const double minutes = v.at(12).toDouble() * 60 + v.at(13).toDouble();
        QStringList line = {"TR"};
        for (int k = 0; k < 28; ++k) {
            if (k == 11 || k == 13)
                continue;
            if (k == 12)
                line << QString::number(minutes);
            else if (k == 26 || k == 27)
                line << (v.at(k) == QLatin1String("True") ? "1" : "0");
            else
                line << v.at(k);
        }
        eventLines += line.join(QLatin1Char('\t')).toUtf8() + '\n';
        partLines += ("TR\t" + partValues(i).join(QLatin1Char('\t'))).toUtf8() + '\n';
    }
    const char* const kCopyEvents =
        "COPY pdaevent (source, id, priority, majorloc, minorloc, costcenter, equipment, worktype, failcode, "
        "workreqno, "
        "compdate, comptime, worktime_min, employeeno, workgroup, system, subsystem, problem, solution, partscost, "
        "reqdate, buildingid, floorid, roomid, otherloc, completed, defaultcostcenter) FROM STDIN";
    const char* const kCopyParts = "COPY pdapartsused (source, id, empno, workreqno, partnumber, quantity) FROM STDIN";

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
                copy(c, kCopyEvents, eventLines);
                copy(c, kCopyParts, partLines);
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
