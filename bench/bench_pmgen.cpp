// PM work-order generation on the benchmark equipment site: the PM Schedule
// screen's own loop, row by row (the item, its class code, the work order),
// against one INSERT ... SELECT making the same work orders, on a fresh copy
// of the database made before the screen ran. Before them, the schedule
// rebuild of the site through the facade, timed.
//
//   bench_pmgen DATABASE [SITE]   (SITE BENCH by default; run by bench/run.sh,
//                                  after bench/equipment-site.sh)
//
// The month generated is next month. The screen runs offscreen with the SQL
// log on (TR.log, its size limit raised so that no line is lost), and its
// statements are counted from the log. Both sides must make the same work
// orders: the same PMs with the same fields and descriptions, numbered in the
// same form ("P" and the site's next number); the run says so, and fails
// when they differ. Goal: the screen's time at most 30 times the statement's.
// The server is reached through PGHOST, PGPORT, PGUSER and PGPASSFILE.

#include "BenchSupport.h"

#include "common/clsLog.h"
#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "equipment/windows/frmPM.h"
#include "workorders/clsWorkRequest.h"

#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tandrel;
using tandrel::bench::Clock;
using tandrel::bench::msSince;

namespace {

// One libpq connection to a database, as the superuser.
struct Connection {
    PGconn* conn = nullptr;
    explicit Connection(const QString& database) {
        const QByteArray name = database.toUtf8();
        const char* keys[] = {"dbname", nullptr};
        const char* values[] = {name.constData(), nullptr};
        conn = PQconnectdbParams(keys, values, 1);
    }
    ~Connection() { PQfinish(conn); }
    bool ok() const { return PQstatus(conn) == CONNECTION_OK; }
    // The first value of the first row; an empty text and a message on error.
    QString value(const QString& sql) const {
        PGresult* res = PQexec(conn, sql.toUtf8().constData());
        QString v;
        const ExecStatusType status = PQresultStatus(res);
        if (status == PGRES_TUPLES_OK && PQntuples(res) > 0)
            v = QString::fromUtf8(PQgetvalue(res, 0, 0));
        else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            fprintf(stderr, "%s\n%s\n", PQerrorMessage(conn), qPrintable(sql));
        PQclear(res);
        return v;
    }
    bool exec(const QString& sql) const {
        PGresult* res = PQexec(conn, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(res);
        const bool done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!done)
            fprintf(stderr, "%s\n%s\n", PQerrorMessage(conn), qPrintable(sql));
        PQclear(res);
        return done;
    }
};

// The work orders the generation makes, in one statement: every PM of the
// month that the screen lists without a work order (an active item, no work
// order made for it), with the fields, description and number form the
// screen gives it ("P" and the site's next number, the site's counter moved
// on once for all), numbered in the screen's order.
QString insertSelect(const QString& site, const QDate& from, const QDate& to) {
    return QStringLiteral(R"sql(
WITH todo AS (
    SELECT s.majorlocid, s.equipmentid, s.instructionno, s.inspectiondate, e.minorlocid, e.physlocation, e.assignto,
           c.workgroupid, cc.costcenterid,
           'PM Work Order:  EIN = ' || e.equipmentid || ': Desc = ' || coalesce(e.description, '')
           || ': Inst No. = ' || s.instructionno || ': Due Date = ' || to_char(s.inspectiondate, 'MM/DD/YYYY')
           || ': Freq = ' || p.frequency || ': Cost Center = ' || coalesce(cc.costcenterid, '') || ' - '
           || coalesce(cc.description, '') AS description,
           row_number() OVER (ORDER BY s.equipmentid, s.inspectiondate, s.instructionno) AS n
      FROM pmschedule s
      JOIN equipment e ON e.majorlocid = s.majorlocid AND e.equipmentid = s.equipmentid
      JOIN pminstruction p ON p.majorlocid = s.majorlocid AND p.instructionno = s.instructionno
      LEFT JOIN classcode c ON c.classcodeid = e.classcodeid
      LEFT JOIN costcenter cc ON cc.majorlocid = e.majorlocid AND cc.costcenterid = e.costcenterid
     WHERE s.majorlocid = '%1' AND s.inspectiondate >= '%2' AND s.inspectiondate < '%3' AND e.status = 'A'
       AND tr_pm_workorder(s.majorlocid, s.equipmentid, s.instructionno, s.inspectiondate, s.workreqno) IS NULL),
counter AS (
    INSERT INTO workrequestcounter AS c (majorlocid, lastnumber)
    VALUES ('%1', (SELECT count(*) FROM todo))
    ON CONFLICT ON CONSTRAINT workrequestcounter_pkey DO UPDATE SET lastnumber = c.lastnumber + excluded.lastnumber
    RETURNING c.lastnumber - (SELECT count(*) FROM todo) AS base)
INSERT INTO workrequest (workreqno, majorlocid, reqdatetime, workgroupid, status, minorlocid, equipmentid,
                         costcenterid, location, requestorname, assignto, instructionno, pmduedate, description, pm,
                         printed, hidden, capitalproj, systemgenerated, worktype, esthours, estlaborcost,
                         estpartscost, lastupdateuser)
SELECT 'P' || (counter.base + t.n), t.majorlocid, localtimestamp(0), t.workgroupid, 'O', t.minorlocid,
       t.equipmentid, t.costcenterid, t.physlocation, 'System', t.assignto, t.instructionno, t.inspectiondate,
       t.description, 1, 0, 0, 0, 1, 'PM', 0, 0, 0, session_user
  FROM todo t CROSS JOIN counter
)sql")
        .arg(site, from.toString(Qt::ISODate), to.toString(Qt::ISODate));
}

// What both sides must have made alike: every open PM work order's fields
// (the site's earlier ones are closed) and the form of its number, in one
// digest, and their count.
QString madeDigest(const Connection& db, const QString& site) {
    return db.value(
        QStringLiteral("SELECT count(*) || ' ' || md5(coalesce(string_agg(concat_ws('|', equipmentid, instructionno, "
                       "pmduedate, workgroupid, status, minorlocid, costcenterid, location, requestorname, assignto, "
                       "description, pm, printed, hidden, worktype, systemgenerated, workreqno ~ '^P[0-9]+$'), "
                       "E'\\n' ORDER BY equipmentid, pmduedate, instructionno), '')) FROM workrequest "
                       "WHERE majorlocid = '%1' AND pm = 1 AND status = 'O'")
            .arg(site));
}

// The machine's load average over the last minute, as the kernel gives it:
// the loop waits for the server at every statement, and on a busy machine
// each wait is longer.
QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 0);
}

int logLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int lines = 0;
    while (!file.atEnd())
        if (file.readLine().endsWith('\n'))
            ++lines;
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        fprintf(stderr, "usage: bench_pmgen DATABASE [SITE]\n");
        return 2;
    }
    const QString database = args.at(1);
    const QString site = args.size() > 2 ? args.at(2) : QStringLiteral("BENCH");
    const QString copy = database + QStringLiteral("_copy");

    // The fresh copy, before anything runs on the database.
    {
        Connection admin(QStringLiteral("postgres"));
        if (!admin.ok()) {
            fprintf(stderr, "%s", PQerrorMessage(admin.conn));
            return 1;
        }
        if (!admin.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(copy)) ||
            !admin.exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(copy, database)))
            return 1;
    }

    QTemporaryDir scratch;
    bench::UseBenchDatabase(scratch.path(), database, true);
    OdbcConnectionInfo.ServerName = gServerName;
    OdbcConnectionInfo.DatabaseName = gDatabaseName;
    OdbcConnectionInfo.AppGroupID = 1;
    gFacade = std::make_unique<clsTandrel>();
    gMajorLocID = site;
    gMaxRowCount = 0;
    gUserIni = scratch.filePath(QStringLiteral("Tandrel32.ini"));
    // The SQL log as the program writes it, without its size limit, so that
    // every statement of the run is there to be counted.
    const QString log = ProgramFilePath(QStringLiteral("TR.log"));
    gSqlLog = std::make_unique<clsLog>(clsLog::Style{clsLog::LineForm::StampAndMessage, qint64(1) << 40});
    gSqlLog->OpenLog(log);
    gSqlLog->CloseLog();

    const QDate next = QDate::currentDate().addMonths(1);
    const QDate from(next.year(), next.month(), 1);
    const QDate to = from.addMonths(1);

    auto start = Clock::now();
    const bool rebuilt = gFacade->UpdateSched(true);
    const double rebuildMs = msSince(start);
    Connection original(database);
    printf("schedule rebuild of site %s: %.0f ms (%s schedule entries)\n", qPrintable(site), rebuildMs,
           qPrintable(
               original.value(QStringLiteral("SELECT count(*) FROM pmschedule WHERE majorlocid = '%1'").arg(site))));

    // (a) The screen: next month, searched, then generated.
    frmPM screen;
    screen.resize(1200, 700);
    screen.show();
    screen.Form_Load();
    screen.cmbMonth()->setListIndex(next.month());
    emit screen.cmbMonth()->picked(next.month());
    for (int i = 0; i < screen.cboYear()->listCount(); ++i)
        if (screen.cboYear()->list(i) == QString::number(next.year()))
            screen.cboYear()->setListIndex(i);
    start = Clock::now();
    screen.cmdSearch()->click();
    const double searchMs = msSince(start);
    const DataGrid& grid = *screen.vsfPMsDue();
    int listed = 0;
    int toMake = 0;
    for (int r = 1; r < grid.rows(); ++r) {
        ++listed;
        if (grid.rowState(r) == frmPM::kWithoutWorkOrder)
            ++toMake;
    }
    // The work orders' additions timed apart: the rest of the loop is the
    // item's and the class code's loads and the screen's own work.
    double addMs = 0;
    const auto add = screen.addWorkOrder;
    screen.addWorkOrder = [&](clsWorkRequest& record) {
        const auto started = Clock::now();
        const bool added = add(record);
        addMs += msSince(started);
        return added;
    };
    QFile::remove(log);
    const QString loadBefore = loadAverage();
    start = Clock::now();
    screen.cmdGenerate()->click();
    const double screenMs = msSince(start);
    const QString loadAfter = loadAverage();
    const int statements = logLines(log);
    int made = 0;
    for (int r = 1; r < grid.rows(); ++r)
        if (grid.rowState(r) == frmPM::kWithWorkOrder)
            ++made;
    QStringList shown;
    for (const PromptRecord& r : PromptService::instance().recorded())
        shown << r.text;
    screen.close();
    OdbcDisconnectAll();

    // (b) One statement on the copy.
    auto fresh = std::make_unique<Connection>(copy);
    if (!fresh->ok()) {
        fprintf(stderr, "%s", PQerrorMessage(fresh->conn));
        return 1;
    }
    start = Clock::now();
    const bool inserted = fresh->exec(insertSelect(site, from, to));
    const double statementMs = msSince(start);

    const QString a = madeDigest(original, site);
    const QString b = madeDigest(*fresh, site);
    fresh.reset();
    const int pms = a.section(QLatin1Char(' '), 0, 0).toInt();

    printf("PM work orders for %s %d, site %s: %d PMs listed, %d without a work order\n",
           qPrintable(QLocale::c().monthName(next.month())), next.year(), qPrintable(site), listed, toMake);
    printf("  the search before the run: %.0f ms\n", searchMs);
    printf("  (a) the screen's loop   %9.0f ms  %6.2f ms a PM  %d statements (%.2f a PM, the search after it "
           "included)\n",
           screenMs, pms ? screenMs / pms : 0.0, statements, pms ? double(statements) / pms : 0.0);
    printf("      of it the work orders' additions %9.0f ms  %6.2f ms a PM\n", addMs, pms ? addMs / pms : 0.0);
    printf("  (b) one INSERT ... SELECT %7.0f ms  %6.3f ms a PM  1 statement\n", statementMs,
           pms ? statementMs / pms : 0.0);
    printf("  (a) / (b) %.1f (goal at most 30)\n", statementMs > 0 ? screenMs / statementMs : 0.0);
    printf("  load average %s before (a), %s after\n", qPrintable(loadBefore), qPrintable(loadAfter));
    printf("  work orders made: %d by the screen (%d rows marked); the same on both sides: %s\n", pms, made,
           a == b ? "yes" : "NO");
    for (const QString& text : shown)
        printf("  message: %s\n", qPrintable(text));
    Connection(QStringLiteral("postgres"))
        .exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(copy));
    return rebuilt && inserted && a == b && pms == toMake && made == listed && shown.isEmpty() ? 0 : 1;
}
