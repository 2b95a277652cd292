// The Equipment List screen's fill, side by side in one process with its
// list getter alone, and the getter beside libpq reading the same cursor:
// the site that bench/equipment-site.sh makes (20,000 items), twelve chosen
// columns with the last and next PM dates among them, no row limit. The
// screen side runs the refresh command (the getter, the rows into the grid,
// the widths and heights, the panels); the libpq side opens the list
// function's cursor and fetches it whole in one transaction. Each repetition
// runs the three in turn, starting with another each time; each figure is
// the least and the median, and every side must read the same cells.
// Goals: the getter at most twice libpq; the screen adds at most half the
// getter's time.
//
//   bench_equipmentlist DATABASE [REPETITIONS [SITE]]   (nine at least;
//                                                         run by bench/run.sh)
// The server is reached through PGHOST, PGPORT, PGUSER and PGPASSFILE.

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "equipment/windows/frmEquipmentList.h"

#include "BenchSupport.h"

#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <QApplication>
#include <QTemporaryDir>
#include <vector>

using namespace tandrel;
using namespace tandrel::bench;

namespace {

const QString kColumns = QStringLiteral("<equipmentid, <description, <classcodeid, <costcenterid, <model, <serialno, "
                                        "<mfgname, <buildingid, <roomid, <lastpmdate, <nextpmdate, <status");
const QString kNames = QStringLiteral("<Equipment ID|<Description|<Class Code|<Cost Center|<Model|<Serial No|"
                                      "<Manufacturer|<Building|<Room|<Last PM Date|<Next PM Date|<Status");
const QString kSort = QStringLiteral("classcodeid, description");

// The cells of every row of a result, each row's cells joined by TABs as the
// getter's items are.
Checksum rowsOf(const PGresult* result) {
    Checksum sum;
    for (int r = 0; r < PQntuples(result); ++r) {
        QByteArray item;
        for (int c = 0; c < PQnfields(result); ++c) {
            if (c > 0)
                item += '\t';
            // Blanks trimmed, as the wrapper trims them.
            QByteArray cell(PQgetvalue(result, r, c), PQgetlength(result, r, c));
            while (cell.endsWith(' '))
                cell.chop(1);
            while (cell.startsWith(' '))
                cell.remove(0, 1);
            item += cell;
        }
        sum.add(item);
    }
    return sum;
}

Checksum rowsOf(const TextCollection& items) {
    Checksum sum;
    for (int i = 1; i <= items.Count(); ++i)
        sum.add(items.Item(i));
    return sum;
}

Checksum rowsOf(const DataGrid& grid) {
    Checksum sum;
    for (int r = 1; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c)
            cells << grid.textMatrix(r, c);
        sum.add(cells.join(QLatin1Char('\t')));
    }
    return sum;
}

// The screen with its getter call timed, so that what the screen does
// around it is known within the same fill.
class TimedList : public frmEquipmentList {
public:
    double fetchMs = 0;

protected:
    TextCollection FetchListRows(const ListQuery& query) override {
        const auto start = Clock::now();
        TextCollection rows = frmEquipmentList::FetchListRows(query);
        fetchMs = msSince(start);
        return rows;
    }
};

void report(const char* what, const Timings& t, int rows) {
    printf("  %-26s least %8.1f  median %8.1f  (%d rows)\n", what, t.least(), t.median(), rows);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        fprintf(stderr, "usage: bench_equipmentlist DATABASE [REPETITIONS [SITE]]\n");
        return 2;
    }
    const int repetitions = std::max(9, args.size() > 2 ? args.at(2).toInt() : 9);
    const QString site = args.size() > 3 ? args.at(3) : QStringLiteral("BENCH");

    QTemporaryDir scratch;
    UseBenchDatabase(scratch.path(), args.at(1), true);
    gFacade = std::make_unique<clsTandrel>();
    gMajorLocID = site;
    gMaxRowCount = 0;

    gUserIni = scratch.filePath(QStringLiteral("Tandrel32.ini"));
    const QString screen = QStringLiteral("Equipment Screen");
    WriteIni(screen, QStringLiteral("Columns"), kColumns, gUserIni);
    WriteIni(screen, QStringLiteral("Column Names"), kNames, gUserIni);
    WriteIni(screen, QStringLiteral("Sort Order"), kSort, gUserIni);
    WriteIni(QStringLiteral("Equipment List Filter"), QStringLiteral("UseFilter"), QStringLiteral("0"), gUserIni);
    const QString select = QString(kColumns).remove(QLatin1Char('<'));

    PGconn* conn = PQconnectdb(QStringLiteral("dbname='%1'").arg(args.at(1)).toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        fprintf(stderr, "libpq: %s", PQerrorMessage(conn));
        return 1;
    }
    const QByteArray open = QStringLiteral("SELECT retequipmentlist2(majorlocid => '%1', sortorder => '%2', "
                                           "\"select\" => '%3')")
                                .arg(site, kSort, select)
                                .toUtf8();

    TimedList list;
    list.resize(1200, 700);
    list.show();
    list.Form_Load(); // also warms the server and the wrapper
    list.stateTimer()->stop();
    const int expected = list.flxList()->rows() - 1;
    if (expected < 1000) {
        fprintf(stderr, "the site %s lists %d items: run bench/equipment-site.sh first (bench/run.sh does)\n",
                qPrintable(site), expected);
        for (const PromptRecord& r : PromptService::instance().recorded())
            fprintf(stderr, "%s\n", qPrintable(r.text));
        return 1;
    }

    Timings getter, filled, own, libpq;
    int getterRows = 0;
    int listRows = 0;
    int libpqRows = 0;
    bool same = true;
    int lastPm = 0;
    int nextPm = 0;
    for (int r = 0; r < repetitions; ++r) {
        Checksum g, s, l;
        const std::function<void()> sides[3] = {
            [&] {
                const auto start = Clock::now();
                const TextCollection rows =
                    gFacade->getEquipmentList2({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, true, kSort, select);
                getter.ms.push_back(msSince(start));
                getterRows = rows.Count();
                g = rowsOf(rows);
            },
            [&] {
                const auto start = Clock::now();
                list.RunEquipmentCommand(QStringLiteral("refresh_equipment_list"));
                filled.ms.push_back(msSince(start));
                own.ms.push_back(filled.ms.back() - list.fetchMs);
                const DataGrid& grid = *list.flxList();
                listRows = grid.rows() - 1;
                s = rowsOf(grid);
                lastPm = nextPm = 0;
                for (int row = 1; row < grid.rows(); ++row) {
                    lastPm += grid.textMatrix(row, 10).isEmpty() ? 0 : 1;
                    nextPm += grid.textMatrix(row, 11).isEmpty() ? 0 : 1;
                }
            },
            [&] {
                const auto start = Clock::now();
                PQclear(PQexec(conn, "BEGIN"));
                PGresult* cursor = PQexec(conn, open.constData());
                if (PQresultStatus(cursor) != PGRES_TUPLES_OK)
                    fprintf(stderr, "libpq: %s", PQerrorMessage(conn));
                const QByteArray fetchAll = QByteArray("FETCH ALL IN \"") + PQgetvalue(cursor, 0, 0) + "\"";
                PQclear(cursor);
                PGresult* rows = PQexec(conn, fetchAll.constData());
                PQclear(PQexec(conn, "COMMIT"));
                libpq.ms.push_back(msSince(start));
                libpqRows = PQntuples(rows);
                l = rowsOf(rows);
                PQclear(rows);
            }};
        for (int i = 0; i < 3; ++i)
            sides[(i + r) % 3]();
        QApplication::processEvents();
        same = same && g == l && s == l;
    }

    printf("equipment list, %d items x 12 chosen columns, %d repetitions (ms)\n", expected, repetitions);
    report("libpq, the same cursor", libpq, libpqRows);
    report("getter alone", getter, getterRows);
    report("the screen's fill", filled, listRows);
    report("  of it, the screen's own", own, listRows);
    printf("  getter / libpq %.2f (goal at most 2)\n", getter.median() / libpq.median());
    printf("  the screen adds %.2f of the getter's time (its own work within each fill; goal at most 0.5)\n",
           own.median() / getter.median());
    printf("  fill / getter alone %.2f (medians of separate calls)\n", filled.median() / getter.median());
    printf("  rows checked: %s; last PM dates %d, next PM dates %d\n",
           same ? "every side read the same cells" : "THE SIDES DIFFER", lastPm, nextPm);
    list.Form_Unload();
    PQfinish(conn);
    OdbcDisconnectAll();
    return same && lastPm > 0 && nextPm > 0 && getterRows == expected && listRows == expected && libpqRows == expected
               ? 0
               : 1;
}
