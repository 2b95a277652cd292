// The open work orders report rendered to PDF against the same rows written
// as plain text lines through QPdfWriter, side by side: each contender runs
// in a child process of its own (forked after the rows are made), so that
// its time and its peak memory are its own. Rows come from memory, so the
// figures are the engine's, not the database's.
//
//   bench_report [ROWS [RUNS]]   (20,000 rows and best of 3 by default)
//
// Besides the two at ROWS, both run at a quarter of the rows: the report's
// peak memory beyond its rows must not grow with the page count.

#include "reports/engine/ReportRenderer.h"
#include "reports/engine/ReportTemplate.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace tandrel::report;

namespace {

const QStringList kColumns{QStringLiteral("workreqno"),     QStringLiteral("reqdatetime"),
                           QStringLiteral("requestorname"), QStringLiteral("equipmentid"),
                           QStringLiteral("description"),   QStringLiteral("assigntoname"),
                           QStringLiteral("age"),           QStringLiteral("status"),
                           QStringLiteral("workgroupdesc"),  QStringLiteral("majorlocid")};

class MemoryRows : public DataProvider {
public:
    explicit MemoryRows(int count) {
        table.source = QStringLiteral("vWorkRequest");
        table.columns = kColumns;
        table.rows.reserve(size_t(count));
        const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
        const QString groups[] = {QStringLiteral("Biomedical"), QStringLiteral("Electrical"), QStringLiteral("HVAC"),
                                  QStringLiteral("Plumbing")};
        for (int i = 0; i < count; ++i)
            table.rows.push_back({QString::number(100000 + i), start.addSecs(qint64(i) * 1020),
                                  QStringLiteral("Requestor %1").arg(i % 300), QStringLiteral("EQ-%1").arg(i % 900),
                                  QStringLiteral("Replace filter in air handler %1 on level %2").arg(i).arg(i % 7),
                                  QStringLiteral("Technician %1").arg(i % 40), qint64(i % 90), QStringLiteral("O"),
                                  groups[i % 4], QStringLiteral("MAIN")});
    }
    QStringList columns(const QString&) override { return kColumns; }
    // In the order asked, as the database gives it.
    Table fetch(const QString&, const QStringList&, const Condition*, const QList<SortKey>& order) override {
        Table sorted = table;
        std::stable_sort(sorted.rows.begin(), sorted.rows.end(), [&](const QVector<Value>& a, const QVector<Value>& b) {
            for (const SortKey& key : order) {
                const int c = table.column(key.column);
                if (c < 0)
                    continue;
                const int cmp = QVariant::compare(a[c], b[c]) == QPartialOrdering::Less      ? -1
                                : QVariant::compare(a[c], b[c]) == QPartialOrdering::Greater ? 1
                                                                                              : 0;
                if (cmp != 0)
                    return key.descending ? cmp > 0 : cmp < 0;
            }
            return false;
        });
        return sorted;
    }
    Table table;
};

long peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

struct Result {
    double ms = 0;
    double peakMb = 0;      // beyond the process's peak once the rows were made
    double paintPeakMb = 0; // beyond the peak once the report was laid out
    int pages = 0;
};

// The report: the template as kept with the program.
Result runReport(MemoryRows& rows, const QString& templatePath, const QString& out) {
    Result r;
    const long base = peakKb();
    QElapsedTimer clock;
    clock.start();
    ReportRenderer renderer(ReportTemplate::fromFile(templatePath), rows);
    renderer.layout();
    const long laidOut = peakKb();
    QPdfWriter writer(out);
    renderer.renderTo(writer);
    r.paintPeakMb = double(peakKb() - laidOut) / 1024.0;
    r.ms = double(clock.nsecsElapsed()) / 1e6;
    r.pages = renderer.pageCount();
    r.peakMb = double(peakKb() - base) / 1024.0;
    return r;
}

// The same cells, one line a row, on landscape letter pages.
Result runPlain(MemoryRows& rows, const QString& out) {
    Result r;
    const long base = peakKb();
    QElapsedTimer clock;
    clock.start();
    QPdfWriter writer(out);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"), 8);
    painter.setFont(font);
    const int line = painter.fontMetrics().height();
    const int bottom = writer.height() - line;
    int y = line;
    r.pages = 1;
    for (const QVector<Value>& row : rows.table.rows) {
        QStringList cells;
        for (const Value& v : row)
            cells << v.toString();
        painter.drawText(0, y, cells.join(QLatin1String("  ")));
        y += line;
        if (y > bottom) {
            writer.newPage();
            ++r.pages;
            y = line;
        }
    }
    painter.end();
    r.ms = double(clock.nsecsElapsed()) / 1e6;
    r.peakMb = double(peakKb() - base) / 1024.0;
    return r;
}

Result inChild(bool report, int count, const QString& templatePath, const QString& out, int argc, char** argv) {
    int fds[2];
    if (::pipe(fds) != 0)
        std::exit(1);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        QGuiApplication app(argc, argv);
        MemoryRows rows(count);
        const Result result = report ? runReport(rows, templatePath, out) : runPlain(rows, out);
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

Result best(bool report, int count, int runs, const QString& templatePath, const QString& out, int argc, char** argv) {
    Result top;
    for (int i = 0; i < runs; ++i) {
        const Result r = inChild(report, count, templatePath, out, argc, argv);
        if (i == 0 || r.ms < top.ms)
            top = r;
    }
    return top;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString templatePath = QStringLiteral(TANDREL_SOURCE_DIR "/reports/templates/openworkrequests.rpt");
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.pdf"));

    std::printf("open work orders report to PDF, rows in memory, best of %d (ms, MB of peak beyond the rows)\n", runs);
    std::printf("%-28s %8s %10s %10s\n", "", "pages", "ms", "peak MB");
    const Result report = best(true, count, runs, templatePath, out, argc, argv);
    const Result plain = best(false, count, runs, templatePath, out, argc, argv);
    const Result reportQuarter = best(true, count / 4, runs, templatePath, out, argc, argv);
    const Result plainQuarter = best(false, count / 4, runs, templatePath, out, argc, argv);
    auto line = [](const char* name, int rows, const Result& r) {
        std::printf("%-18s %6d rows %8d %10.1f %10.1f\n", name, rows, r.pages, r.ms, r.peakMb);
    };
    line("report", count, report);
    line("plain lines", count, plain);
    line("report", count / 4, reportQuarter);
    line("plain lines", count / 4, plainQuarter);
    std::printf("report / plain time at %d rows: %.2f (goal at most 2)\n", count, report.ms / plain.ms);
    std::printf("report peak beyond the rows: %.1f MB for %d pages, %.1f MB for %d pages (the plain lines: %.1f, %.1f)\n",
                report.peakMb, report.pages, reportQuarter.peakMb, reportQuarter.pages, plain.peakMb,
                plainQuarter.peakMb);
    std::printf("of it while painting, after the layout: %.1f MB for %d pages, %.1f MB for %d pages (flat when alike)\n",
                report.paintPeakMb, report.pages, reportQuarter.paintPeakMb, reportQuarter.pages);
    return 0;
}
