// Printing on a machine where no print system answers, as the set-up makes
// it work: the private scheduler of print/scheduler.sh with its one printer
// Tandrel-PDF, the default, whose back end writes each job as a PDF file into
// the folder named. A work order printed on the default printer, as the
// desktop program prints from its lists, lands there; so does a new work
// order that Spoolwright, set up as the demo's print server beside the
// printer of its department, prints by itself.

#include "SpoolProgram.h"
#include "StoredTemplates.h"
#include "TestDatabase.h"

#include "reports/clsCrystalReport.h"
#include "reports/engine/OdbcDataProvider.h"
#include "reports/ReportPrinting.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
QString one(const QString& sql) { return db().query(sql).value(0); }

const QString kScheduler = QStringLiteral(TANDREL_SOURCE_DIR "/print/scheduler.sh");

// FAC prints on Tandrel-PDF, as in the demo; 901 is new, 900 printed before.
const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, workrequest, workrequestcounter, linkedreport, report RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General Hospital') ON CONFLICT DO NOTHING;
INSERT INTO department (departmentid, description, printername) VALUES ('FAC', 'Facilities Management', 'Tandrel-PDF')
    ON CONFLICT (departmentid) DO UPDATE SET printername = excluded.printername;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, printed, requestorname, description) VALUES
    ('MAIN', '900', '2026-12-16 08:00', 'O', 1, 'Ward 9', 'Printed from the list'),
    ('MAIN', '901', '2026-12-16 08:01', 'O', 0, 'Ward 9', 'Printed by the print server');
)sql";

// The set-up's script: its exit code, its output.
std::pair<int, QString> scheduler(const QStringList& arguments) {
    QProcess p;
    p.start(kScheduler, arguments);
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("did not finish")};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
}

class DemoPrinting : public ::testing::Test {
protected:
    // One scheduler for the program: the print library keeps to the first
    // one it reached.
    static void SetUpTestSuite() {
        folder = std::make_unique<QTemporaryDir>();
        const auto [code, output] = scheduler({QStringLiteral("start"), cupsDir(), printedDir()});
        ASSERT_EQ(code, 0) << output.toStdString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^export CUPS_SERVER='(.*)'$"), QRegularExpression::MultilineOption)
                .match(output);
        ASSERT_TRUE(m.hasMatch()) << output.toStdString();
        server = m.captured(1);
        qputenv("CUPS_SERVER", server.toLocal8Bit());
    }
    static void TearDownTestSuite() {
        const auto [code, output] = scheduler({QStringLiteral("stop"), cupsDir()});
        EXPECT_EQ(code, 0) << output.toStdString();
        EXPECT_FALSE(QFile::exists(server)) << "stop ends the scheduler";
        qunsetenv("CUPS_SERVER");
        folder.reset();
    }
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().loginWorksAt({QStringLiteral("MAIN")});
    }

    static QString cupsDir() { return folder->filePath(QStringLiteral("cups")); }
    static QString printedDir() { return folder->filePath(QStringLiteral("printed")); }
    // The PDF files written so far, oldest first, after waiting for that many.
    static QStringList printed(int count) {
        QStringList files;
        test::WaitFor(
            [&] {
                files.clear();
                for (const QFileInfo& f :
                     QDir(printedDir())
                         .entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
                    files << f.absoluteFilePath();
                return files.size() >= count;
            },
            20000);
        return files;
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline QString server;
};

TEST_F(DemoPrinting, TheDefaultPrinterWritesEachJobAsAPdfFile) {
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-d")});
    lpstat.waitForFinished(10000);
    EXPECT_EQ(QString::fromLocal8Bit(lpstat.readAllStandardOutput()).trimmed(),
              QStringLiteral("system default destination: Tandrel-PDF"));
    ASSERT_TRUE(DefaultPrintQueue().has_value());
    EXPECT_EQ(DefaultPrintQueue()->name, QStringLiteral("Tandrel-PDF"));

    // A work order printed as the desktop program prints one: its form, on
    // the default printer.
    test::StoreReportTemplates({QStringLiteral("workrequest.rpt")});
    db().useForOdbc();
    clsCrystalReport runner;
    runner.Filename = QStringLiteral(TANDREL_SOURCE_DIR "/reports/templates/workrequest.rpt");
    runner.ReportTitle = QStringLiteral("Work Order 900");
    runner.SelectionFormula = QStringLiteral("{vWorkRequest.workreqno} = '900' and {vWorkRequest.majorlocid} = 'MAIN'");
    ASSERT_TRUE(runner.SetReportData());
    report::OdbcDataProvider provider;
    runner.Report()->PrintOut(provider);
    const QStringList files = printed(1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(test::PdfText(files.first()).contains(QLatin1String("Printed from the list")));
    // Named after the time, the job and its title.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}-job\\d+-Work_Order_900\\.pdf$"))
                    .match(QFileInfo(files.first()).fileName())
                    .hasMatch())
        << files.first().toStdString();

    // Started again while it runs, the same scheduler goes on.
    const QString pid = [] {
        QFile f(cupsDir() + QStringLiteral("/cupsd.pid"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
    }();
    const auto [code, output] = scheduler({QStringLiteral("start"), cupsDir(), printedDir()});
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(server));
    QFile again(cupsDir() + QStringLiteral("/cupsd.pid"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(again.readAll()).trimmed(), pid);
}

TEST_F(DemoPrinting, TheDemosPrintServerPrintsANewWorkOrderThere) {
    test::StoreReportTemplates({QStringLiteral("workrequest.rpt")});
    const int before = int(printed(0).size());
    QTemporaryDir program;
    // The demo's settings, with the test's database.
    ASSERT_TRUE(test::WriteSpoolSettings(program.path(), {{"LocationCode", QStringLiteral("MAIN")},
                                                          {"DepartmentID", QStringLiteral("FAC")},
                                                          {"PrintToLocal", QStringLiteral("0")},
                                                          {"Interval", QStringLiteral("1")},
                                                          {"PrinterInterval", QStringLiteral("1")}}));
    const std::unique_ptr<QProcess> spoolwright = test::StartSpoolwright(program.path());
    ASSERT_NE(spoolwright->error(), QProcess::FailedToStart);
    const bool marked = test::WaitFor(
        [] {
            return one(QStringLiteral(
                       "SELECT printed FROM workrequest WHERE majorlocid = 'MAIN' AND workreqno = '901'")) ==
                   QLatin1String("1");
        },
        60000);
    test::StopProgram(*spoolwright);
    QFile log(QDir(program.path()).filePath(QStringLiteral("Spoolwright.log")));
    log.open(QIODevice::ReadOnly);
    ASSERT_TRUE(marked) << log.readAll().toStdString();

    const QStringList files = printed(before + 1);
    ASSERT_EQ(files.size(), before + 1);
    const QString text = test::PdfText(files.last());
    EXPECT_TRUE(text.contains(QLatin1String("Printed by the print server"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("901")));
}

} // namespace
