#pragma once

// What the handheld benchmarks (bench_sync, bench_session) share: the
// records every run carries up (1,000 completed work records and as many
// parts used, every field filled, on MAIN's bench work orders), written into
// a TREVENT or TRUPARTS table file as a handheld holds them, the same rows as
// the bulk path's COPY lines, and the work activity both sides must leave.

#include "BenchSupport.h"

#include "handheld/tables/TableFiles.h"
#include "handheld/tables/TableStore.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <libpq-fe.h>

namespace tandrel::bench {

inline const char* const kEventFields[] = {
    "ID",         "Priority",   "MajorLoc", "MinorLoc",  "CostCenter", "Equipment", "WorkType",
    "FailCode",   "WorkReqNo",  "CompDate", "CompTime",  "WorkTime",   "WorkHours", "WorkMin",
    "EmployeeNo", "WorkGroup",  "System",   "Subsystem", "Problem",    "Solution",  "PartsCost",
    "ReqDate",    "BuildingID", "FloorID",  "RoomID",    "OtherLoc",   "Completed", "DefCC"};

// Record i, every field filled, as the file holds it.
inline QStringList eventValues(int i) {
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
inline QStringList partValues(int i) {
    const QString n = QString::number(i + 1);
    return {n, "B001", QString::number(100001 + i), "FUSE-5A", QString::number(i % 5 + 1)};
}

inline void writeFile(const QString& path, const QString& table, int records, bool events) {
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

inline void copyIn(PGconn* c, const char* sql, const QByteArray& data) {
    PGresult* r = PQexec(c, sql);
    PQclear(r);
    PQputCopyData(c, data.constData(), int(data.size()));
    PQputCopyEnd(c, nullptr);
    r = PQgetResult(c);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        std::fprintf(stderr, "COPY: %s\n", PQerrorMessage(c));
    PQclear(r);
}

inline Checksum workActivity(PGconn* c) {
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

inline const char* const kClear = "DELETE FROM pdareceipt; DELETE FROM pdapartsused; DELETE FROM pdaevent; "
                                  "DELETE FROM partsused WHERE lastupdateuser = 'DBO'; "
                                  "DELETE FROM event WHERE lastupdateuser = 'DBO'";

// Logs the program on to the bench database (its records each take a
// connection from the driver manager's pool, as once its user logged on)
// and opens the bulk path's libpq connection; nullptr, said, when either
// fails.
inline PGconn* LogOnBothSides(const QString& database) {
    OdbcConnectionInfo.ServerName = gServerName;
    OdbcConnectionInfo.DatabaseName = gDatabaseName;
    if (!OdbcConnect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.DSN)) {
        std::fputs("cannot log on to the bench database\n", stderr);
        return nullptr;
    }
    PGconn* c = PQconnectdb(("dbname=" + database.toStdString()).c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(c));
        PQfinish(c);
        return nullptr;
    }
    return c;
}

// The records as the bulk path's COPY lines, as the store procedures keep
// them.
struct BulkLines {
    QByteArray events;
    QByteArray parts;
};

inline BulkLines MakeBulkLines(int records) {
    BulkLines lines;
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
        lines.events += line.join(QLatin1Char('\t')).toUtf8() + '\n';
        lines.parts += ("TR\t" + partValues(i).join(QLatin1Char('\t'))).toUtf8() + '\n';
    }
    return lines;
}

inline const char* const kCopyEvents =
    "COPY pdaevent (source, id, priority, majorloc, minorloc, costcenter, equipment, worktype, failcode, "
    "workreqno, compdate, comptime, worktime_min, employeeno, workgroup, system, subsystem, problem, solution, "
    "partscost, reqdate, buildingid, floorid, roomid, otherloc, completed, defaultcostcenter) FROM STDIN";
inline const char* const kCopyParts =
    "COPY pdapartsused (source, id, empno, workreqno, partnumber, quantity) FROM STDIN";

} // namespace tandrel::bench
