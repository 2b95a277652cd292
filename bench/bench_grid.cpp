// The grid against a plain QTableWidget: 50,000 rows of 12 columns from a
// TextCollection, filled and then scrolled from top to bottom a page at a
// time, every page painted. Each contender runs in a process of its own so
// that its peak memory is its own; the texts are made once, before the fork.
//
//   bench_grid [ROWS] [RUNS] [grid|table]
//
// Naming one contender runs it alone, in this process (for a profiler).
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "common/widgets/DataGrid.h"
#include "common/TextCollection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <sys/wait.h>
#include <unistd.h>

using namespace tandrel;

namespace {

constexpr int kCols = 12;
const char* const kCaptions[kCols] = {"Work Order",  "Status",   "Workgroup", "Assigned To", "Requestor", "Phone",
                                      "Cost Center", "Building", "Room",      "Requested",   "Problem",   "Estimate"};

TextCollection makeRows(int count) {
    static const char* const statuses[] = {"O", "A", "R", "C", "D"};
    static const char* const groups[] = {"HVAC", "ELEC", "PLUMB", "BIOMED", "GROUNDS"};
    TextCollection rows;
    rows.Reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString row = QString::number(100000 + i) + u'\t' + QLatin1String(statuses[i % 5]) + u'\t' +
                            QLatin1String(groups[i % 5]) + u'\t' + QStringLiteral("Technician %1").arg(i % 40) + u'\t' +
                            QStringLiteral("Requestor %1").arg(i % 300) + u'\t' +
                            QStringLiteral("x%1").arg(1000 + i % 9000) + u'\t' + QString::number(4000 + i % 120) +
                            u'\t' + QStringLiteral("Building %1").arg(i % 12) + u'\t' +
                            QStringLiteral("Room %1").arg(100 + i % 400) + u'\t' +
                            QStringLiteral("%1/%2/2026").arg(1 + i % 12).arg(1 + i % 28) + u'\t' +
                            QStringLiteral("Replace the filter in air handler %1").arg(i) + u'\t' +
                            QString::number((i % 97) * 1.25, 'f', 2);
        rows.Add(row);
    }
    return rows;
}

long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').front().toLong();
    return -1;
}

// Lets the peak resident size start again from the present one.
bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

struct Result {
    double fillMs = 0;
    double scrollMs = 0;
    double peakMb = 0;
    bool peakExact = false;
};

// Pages from the top to the bottom, painting every page.
void scrollThrough(QTableView* view) {
    QScrollBar* bar = view->verticalScrollBar();
    const int step = std::max(1, bar->pageStep());
    for (int value = 0;; value += step) {
        bar->setValue(std::min(value, bar->maximum()));
        view->viewport()->repaint();
        if (value >= bar->maximum())
            break;
    }
}

enum class Kind { Grid, GridRowByRow, Table };

Result run(Kind kind, const TextCollection& rows, int rowHeightPx) {
    Result result;
    QWidget window;
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    const long baseKb = statusKb("VmRSS");
    result.peakExact = resetPeak();
    const long startPeakKb = statusKb("VmHWM");
    QElapsedTimer clock;
    QTableView* view = nullptr;

    if (kind == Kind::Table) {
        clock.start();
        auto* table = new QTableWidget(&window);
        table->setRowCount(rows.Count());
        table->setColumnCount(kCols);
        QStringList captions;
        for (const char* caption : kCaptions)
            captions << QString::fromLatin1(caption);
        table->setHorizontalHeaderLabels(captions);
        table->verticalHeader()->hide();
        table->verticalHeader()->setDefaultSectionSize(rowHeightPx);
        int r = 0;
        for (const QString& text : rows) {
            const QList<QStringView> cells = QStringView(text).split(u'\t');
            for (int c = 0; c < kCols && c < cells.size(); ++c)
                table->setItem(r, c, new QTableWidgetItem(cells[c].toString()));
            ++r;
        }
        table->resize(window.size());
        table->show();
        QApplication::processEvents();
        result.fillMs = double(clock.nsecsElapsed()) / 1e6;
        view = table;
    } else {
        clock.start();
        auto* grid = new DataGrid(&window);
        QString format;
        for (const char* caption : kCaptions)
            format += (format.isEmpty() ? QStringLiteral("<") : QStringLiteral("|<")) + QString::fromLatin1(caption);
        grid->setFormatString(format);
        if (kind == Kind::Grid) {
            grid->addItems(rows);
        } else {
            for (const QString& text : rows)
                grid->addItem(text);
        }
        grid->resize(window.size());
        grid->show();
        QApplication::processEvents();
        result.fillMs = double(clock.nsecsElapsed()) / 1e6;
        view = grid->findChild<QTableView*>();
    }

    clock.start();
    scrollThrough(view);
    result.scrollMs = double(clock.nsecsElapsed()) / 1e6;
    const long peakKb = statusKb("VmHWM");
    result.peakMb = double(peakKb - (result.peakExact ? startPeakKb : baseKb)) / 1024.0;
    return result;
}

// Runs one contender in a child process and reads its figures back.
Result inChild(Kind kind, const TextCollection& rows, int argc, char** argv) {
    int fds[2];
    if (::pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        QApplication app(argc, argv);
        // The table gets the grid's row height, so both paint the same rows.
        const int rowHeight = DataGrid().twipsToPixels(DataGrid().rowHeight(0));
        const Result result = run(kind, rows, rowHeight);
        (void)!::write(fds[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(fds[1]);
    Result result;
    const bool complete = ::read(fds[0], &result, sizeof result) == ssize_t(sizeof result);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!complete) {
        std::fprintf(stderr, "a contender failed\n");
        std::exit(1);
    }
    return result;
}

Result best(Kind kind, const TextCollection& rows, int runs, int argc, char** argv) {
    Result top;
    for (int i = 0; i < runs; ++i) {
        const Result r = inChild(kind, rows, argc, argv);
        if (i == 0 || r.fillMs + r.scrollMs < top.fillMs + top.scrollMs)
            top = r;
    }
    return top;
}

void print(const char* name, const Result& r) {
    std::printf("%-26s %10.1f %10.1f %10.1f %12.1f\n", name, r.fillMs, r.scrollMs, r.fillMs + r.scrollMs, r.peakMb);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int count = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const TextCollection rows = makeRows(count);
    int qtArgc = 1;
    if (argc > 3) {
        QApplication app(qtArgc, argv);
        const bool table = std::strcmp(argv[3], "table") == 0;
        const int rowHeight = DataGrid().twipsToPixels(DataGrid().rowHeight(0));
        const Result r = run(table ? Kind::Table : Kind::Grid, rows, rowHeight);
        print(table ? "QTableWidget" : "DataGrid (addItems)", r);
        return 0;
    }

    const Result grid = best(Kind::Grid, rows, runs, qtArgc, argv);
    const Result table = best(Kind::Table, rows, runs, qtArgc, argv);
    const Result rowByRow = best(Kind::GridRowByRow, rows, runs, qtArgc, argv);

    std::printf("%d rows x %d columns, best of %d; times in ms, peak memory in MB%s\n", count, kCols, runs,
                grid.peakExact ? "" : " (peak not resettable: growth over the start)");
    std::printf("%-26s %10s %10s %10s %12s\n", "", "fill", "scroll", "total", "peak memory");
    print("DataGrid (addItems)", grid);
    print("QTableWidget", table);
    print("DataGrid (addItem per row)", rowByRow);
    std::printf("ratio DataGrid / QTableWidget: time %.2f, memory %.2f (goal: at most 0.5 each)\n",
                (grid.fillMs + grid.scrollMs) / (table.fillMs + table.scrollMs), grid.peakMb / table.peakMb);
    return 0;
}
