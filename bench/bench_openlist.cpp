// The Open Work Orders screen's fill against its list getter alone, side by
// side in one process: 10,000 work orders and twelve chosen columns through
// the screen (the getter, the rows into the grid, their states and colours,
// the numbers, two frozen columns, the widths and heights, the panels), and
// the same getter call by itself. Each repetition runs both in turn (the one
// that starts alternates); each figure is the least and the median, and what
// the screen adds is given for both. Goal: the screen adds at most half the
// getter's time.
//
//   bench_openlist DATABASE [REPETITIONS]   (nine at least; run by bench/run.sh)
// The server is reached through PGHOST, PGPORT, PGUSER and PGPASSFILE.

#include "BenchSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyedStatusBar.h"
#include "workorders/windows/frmOpenWorkOrdersList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

using namespace tandrel;
using namespace tandrel::bench;

namespace {

const QString kColumns = QStringLiteral("<workreqno, <costcenterid, <equipmentid, <description, <requestorname, "
                                        "<workgroupid, <assignto, <reqphone, >age, <pmduedate, <status, <reqdatetime");
const QString kNames = QStringLiteral("<Work Order|<Cost Center|<Equipment|<Description|<Requestor|<Work Group|"
                                      "<Assigned To|<Phone|>Age|<PM Due|<Status|<Requested");

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        fprintf(stderr, "usage: bench_openlist DATABASE [REPETITIONS]\n");
        return 2;
    }
    const int repetitions = std::max(9, args.size() > 2 ? args.at(2).toInt() : 9);

    QTemporaryDir scratch;
    bench::connectWrapper(scratch.path(), args.at(1));
    gMajorLocID = QStringLiteral("MAIN");

    gUserIni = scratch.filePath(QStringLiteral("Tandrel32.ini"));
    const QString screen = QStringLiteral("Open Work Orders Screen");
    WriteIni(screen, QStringLiteral("Columns"), kColumns, gUserIni);
    WriteIni(screen, QStringLiteral("Column Names"), kNames, gUserIni);
    WriteIni(screen, QStringLiteral("Frozen Columns"), QStringLiteral("2"), gUserIni);
    WriteIni(screen, QStringLiteral("Sort Order"), QStringLiteral("workreqno DESC"), gUserIni);
    WriteIni(QStringLiteral("Open Work Orders Filter"), QStringLiteral("UseFilter"), QStringLiteral("0"), gUserIni);
    const QString select = QString(kColumns).remove(QLatin1Char('<')).remove(QLatin1Char('>'));

    frmOpenWorkOrdersList list;
    list.resize(1200, 700);
    list.show();
    list.Form_Load(); // also warms the server and the wrapper
    list.tmrCheck()->stop();
    list.stateTimer()->stop();
    if (list.flxList()->rows() - 1 != 10000) {
        fprintf(stderr, "expected 10,000 work orders at MAIN, the list has %d: run bench/run.sh\n",
                list.flxList()->rows() - 1);
        for (const PromptRecord& r : PromptService::instance().recorded())
            fprintf(stderr, "%s\n", qPrintable(r.text));
        return 1;
    }

    Timings getter, filled;
    int getterRows = 0;
    int listRows = 0;
    bool numbered = true;
    bool coloured = true;
    const std::function<void()> sides[2] = {
        [&] {
            const auto start = Clock::now();
            const TextCollection rows =
                gFacade->getWorkRequestList2({}, {}, {}, {}, {}, {}, false, false, false, false, false,
                                             QStringLiteral("workreqno DESC"), select, true, {}, {}, {}, {});
            getter.ms.push_back(msSince(start));
            getterRows = rows.Count();
        },
        [&] {
            const auto start = Clock::now();
            list.Action(QStringLiteral("refresh_openworkorders_list"));
            filled.ms.push_back(msSince(start));
            DataGrid* g = list.flxList();
            listRows = g->rows() - 1;
            numbered = numbered && g->textMatrix(listRows, 0) == QString::number(listRows);
            coloured = coloured && g->cellBackColor(1, 1) != 0 && g->frozenCols() == 5 + 2;
        }};
    for (int r = 0; r < repetitions; ++r) {
        sides[r % 2]();
        sides[1 - r % 2]();
        QApplication::processEvents();
    }

    const double added = filled.median() - getter.median();
    const double addedLeast = filled.least() - getter.least();
    printf("open work order list, 10,000 work orders x 12 chosen columns, %d repetitions (ms)\n", repetitions);
    printf("  getter alone          least %8.1f  median %8.1f  (%d rows)\n", getter.least(), getter.median(),
           getterRows);
    printf("  the screen's fill     least %8.1f  median %8.1f  (%d rows)\n", filled.least(), filled.median(), listRows);
    printf("  the screen adds %.1f ms: %.2f of the getter's time (goal at most 0.5); fill / getter %.2f (medians)\n",
           added, added / getter.median(), filled.median() / getter.median());
    printf("  the screen adds %.1f ms: %.2f of the getter's time; fill / getter %.2f (least)\n", addedLeast,
           addedLeast / getter.least(), filled.least() / getter.least());
    printf("  rows numbered: %s; rows coloured and two columns frozen: %s\n", numbered ? "yes" : "NO",
           coloured ? "yes" : "NO");
    list.Form_Unload();
    OdbcDisconnectAll();
    return getterRows == 10000 && listRows == 10000 && numbered && coloured ? 0 : 1;
}
