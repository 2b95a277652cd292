// The print server's window and its polling scan, in the test's own process,
// against the test database and a print server of the test's own: what a
// scan prints (PM work orders too), on which printer, what it logs, how it
// paces its jobs, what a stop in the middle of a job leaves for the next
// start, what it does without its record of the work in flight, what the
// log file alone holds of a job, and the location dialog's save rules.
// Screenshots of both windows.

#include "PrivateCups.h"
#include "Prompts.h"
#include "SpoolProgram.h"
#include "StoredTemplates.h"
#include "TestDatabase.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "printserver/clsSetting.h"
#include "printserver/InFlight.h"
#include "printserver/modSpoolData.h"
#include "printserver/PrinterCatalogue.h"
#include "printserver/PrintScan.h"
#include "printserver/windows/frmPrintServer.h"
#include "printserver/windows/frmSetLocation.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>
#include <memory>

using namespace tandrel;
using namespace tandrel::spool;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
// Callers here select one column of one row, so value 0 is the whole answer, as text: a printed
// mark comes back as "0" or "1", not as a number.
QString one(const QString& sql) { return db().query(sql).value(0); }

// At MAIN: 701 and 702 of work group HVAC, P703 a PM work order of BIOMED,
// 704 printed already, 705 deleted; NORTH's 701 is not this print server's.
const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, workrequest, workrequestcounter, linkedreport, report RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES
    ('MAIN', 'Saint Brigid General Hospital'), ('NORTH', 'Northfield Community Hospital') ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid) VALUES ('HVAC'), ('BIOMED') ON CONFLICT DO NOTHING;
INSERT INTO department (departmentid, description, printername) VALUES ('ENG', 'Engineering', 'ward3laser')
    ON CONFLICT (departmentid) DO UPDATE SET printername = excluded.printername;
INSERT INTO department (departmentid, description, printername) VALUES ('LAB', 'Laboratory', 'LabJet')
    ON CONFLICT (departmentid) DO UPDATE SET printername = excluded.printername;
INSERT INTO department (departmentid, description, printername) VALUES ('SHOP', 'Workshop', 'ward4')
    ON CONFLICT (departmentid) DO UPDATE SET printername = excluded.printername;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, workgroupid, pm, printed, requestorname,
                         description) VALUES
    ('MAIN', '701', '2026-12-16 08:01', 'O', 'HVAC', 0, 0, 'Ellen Shaw', 'Room too hot'),
    ('MAIN', '702', '2026-12-16 08:02', 'O', 'HVAC', 0, 0, 'Rita Osei', 'Ceiling tiles'),
    ('MAIN', 'P703', '2026-12-16 08:03', 'O', 'BIOMED', 1, 0, 'PM Scheduler', 'Quarterly pump check'),
    ('MAIN', '704', '2026-12-16 08:04', 'O', 'HVAC', 0, 1, 'Paul Grant', 'Printed before'),
    ('MAIN', '705', '2026-12-16 08:05', 'D', 'HVAC', 0, 0, 'Paul Grant', 'Entered twice'),
    ('NORTH', '701', '2026-12-16 08:01', 'O', 'HVAC', 0, 0, 'Brian Tate', 'Belt squeal');
)sql";

// One print server for the program: the print library keeps to the first
// server it reached. Ward3Laser is the default printer, Ward4 the alternate.
test::PrivateCups& cups() {
    // Function-local statics are built on the first call and kept until the program ends, so the
    // tests share one server and its queues, and the jobs of earlier tests stay on it. SetUp
    // allows for that by counting them.
    static test::PrivateCups server;
    // The && chain stops at the first step that fails, so lpadmin names Ward3Laser the default
    // only once both queues exist.
    static const bool added =
        server.error().isEmpty() && server.addQueue(QStringLiteral("Ward3Laser")).isEmpty() &&
        server.addQueue(QStringLiteral("Ward4")).isEmpty() &&
        QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Ward3Laser")}) == 0;
    // The setup runs once but its result is checked at each call, so a server that did not come up
    // fails every test that uses it, not just the first.
    EXPECT_TRUE(added) << server.error().toStdString();
    return server;
}

// The names equal the queue names, since a job is looked up later by its queue. The order counts
// too: the dialog tests pick index 1 and expect Ward4 with its driver and port. LabJet and Ward4x
// are absent, which is what makes the cases that name them find no printer.
const QList<InstalledPrinter> kInstalled{
    {QStringLiteral("Ward3Laser"), QStringLiteral("Laser 3"), QStringLiteral("ipp://w3")},
    {QStringLiteral("Ward4"), QStringLiteral("Laser 4"), QStringLiteral("ipp://w4")}};

// Each test gets a fresh folder, settings object and set of work orders, while the print server is
// shared. The folder lasts for the whole test, so windows opened one after another find the same
// log, settings file and in-flight record, as successive starts of the program would.
class PrintServerDb : public ::testing::Test {
protected:
    void SetUp() override {
        // Called first so that the test's own print server is up before any code below can reach
        // for a printer.
        cups();
        // Emptying and refilling the tables gives each test the same six work orders, of which
        // 701, 702 and P703 are what a scan of MAIN should find.
        db().exec(QString::fromUtf8(kFixture));
        test::StoreReportTemplates({QStringLiteral("workrequest.rpt"), QStringLiteral("PMWorkOrder2.rpt")});
        db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("NORTH")});
        db().useForOdbc();
        // This is state of the whole process, not of the fixture, so TearDown has to put it back.
        SetMachineFolder(QDir(folder.path()).filePath(QStringLiteral("machine")));
        settings = std::make_unique<clsSetting>(folder.path());
        // The global only borrows the object that the unique_ptr owns. TearDown clears it before
        // the fixture's members are destroyed, so it does not dangle between tests.
        gSpoolSettings = settings.get();
        settings->setDefaultLocation(QStringLiteral("MAIN"));
        settings->setServer(db().host());
        settings->setDatabase(db().name());
        settings->setUserName(db().login());
        settings->setPassword(db().loginPassword());
        // A scan of three jobs waits for at least two ticks of the pacing timer, so a long
        // interval here would slow most tests.
        settings->setPrinterInterval(1);
        // Start-up makes the report folder.
        QDir().mkpath(settings->ReportPath());
        // The port goes straight into the settings file instead of through a setter, so it has to
        // be there before a window or a scan connects.
        WriteIni(QStringLiteral("Settings"), QStringLiteral("Port"), db().port(), settings->filePath());
        // Replaces the machine's printers with the fixed list and says that there is a default
        // one. PrinterChoice overrides the second answer for its own cases, and UseSystemPrinters
        // in TearDown undoes both.
        Printers() = {[] { return kInstalled; }, [] { return true; }};
        PromptService::instance().clear();
        // Jobs of earlier tests are still on the shared server, so this count is where the test's
        // own jobs begin. With 5 there already, jobs(3) waits for 8 in all and returns those from
        // index 5 on.
        before = cups().jobs(0, 0).size();
    }
    // The window goes first because it was built on the settings object and writes to the log
    // through shared state. Only then are the global pointer, the machine folder and the printer
    // list given back.
    void TearDown() override {
        window.reset();
        gSpoolSettings = nullptr;
        SetMachineFolder({});
        UseSystemPrinters();
    }
    // Stands for one start of the program: a new window over the same folder, so it meets whatever
    // the last one left behind. References to the earlier window are dead after this call.
    frmPrintServer& open() {
        // The old window lets go of the message list before the new one takes it.
        window.reset();
        window = std::make_unique<frmPrintServer>(*settings, QStringLiteral("1.0.0"));
        // Without this the polling timer could start a scan of its own in the middle of a test. A
        // scan turns the timer on again, but its interval is a minute.
        window->timPolling()->stop();
        // A restart is only counted, so the test process goes on after a failed job and can look
        // at the state the next start would find.
        window->restart = [this] { ++restarts; };
        return *window;
    }
    // Gives an empty string when the file cannot be opened, for instance before the first message.
    // Tests note the size of this text and later use mid() from there to see only what was written
    // since.
    QString log() const {
        QFile f(QDir(folder.path()).filePath(QStringLiteral("Spoolwright.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The jobs since the test began, after waiting for that many (a check
    // that no more came waits only briefly).
    QStringList jobs(int count, int waitMs = 15000) { return cups().jobs(before + count, waitMs).mid(before); }
    // Looks at MAIN alone, because NORTH has a work order with the same number 701.
    QString printed(const QString& number) const {
        return one(QStringLiteral("SELECT printed FROM workrequest WHERE majorlocid = 'MAIN' AND workreqno = '%1'")
                       .arg(number));
    }
    // The messages of the log file's lines, oldest first.
    QStringList logLines() const {
        // A log line is a quoted time stamp, a comma and the quoted message, so a line ending in
        // ,"Printing work orders..." yields Printing work orders... without its quotes.
        static const QRegularExpression line(
            QStringLiteral("^\"\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\",\"(.*)\"$"));
        QStringList lines;
        // Lines end in CR LF. One that does not have the expected form gives an empty string and
        // is not dropped, so it cannot pass for an expected message.
        for (const QString& l : log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lines << line.match(l).captured(1);
        return lines;
    }
    // Newest first, the reverse of logLines(), and only the first cell of each row. Taking
    // everything after the first " | " removes the stamp but keeps a message that has that
    // separator in it. A window must be open.
    QStringList messages() const {
        QStringList rows;
        for (int r = 0; r < window->lstMessages()->rows(); ++r)
            rows << window->lstMessages()->textMatrix(r, 0).section(QStringLiteral(" | "), 1);
        return rows;
    }

    // Members are destroyed in reverse order, so the folder outlasts the settings and the window
    // that use files in it.
    QTemporaryDir folder;
    std::unique_ptr<clsSetting> settings;
    std::unique_ptr<frmPrintServer> window;
    int before = 0;
    // Counts over all the windows of a test, since open() gives each one a hook to the same
    // counter.
    int restarts = 0;
};

// ---- what a scan prints ----

TEST_F(PrintServerDb, AScanPrintsEachUnprintedWorkOrderOfItsLocationAndMarksIt) {
    frmPrintServer& w = open();
    w.ScanForWorkOrders();
    // Jobs reach the print server some time after the scan returns, hence the wait. They come in
    // the order of the request times: 701, 702, P703. The size is asserted because the lines below
    // index into the list.
    const QStringList printedJobs = jobs(3);
    ASSERT_EQ(printedJobs.size(), 3) << log().toStdString() << test::ShownMessages();
    const QString first = test::PdfText(printedJobs.at(0));
    EXPECT_TRUE(first.contains(QLatin1String("WORK ORDER")) && first.contains(QLatin1String("Room too hot")));
    // Both locations have a 701, so the number on the page proves nothing; the description tells
    // which one was printed.
    EXPECT_FALSE(first.contains(QLatin1String("Belt squeal"))) << "NORTH's 701";
    EXPECT_TRUE(test::PdfText(printedJobs.at(1)).contains(QLatin1String("Ceiling tiles")));
    const QString pm = test::PdfText(printedJobs.at(2));
    EXPECT_TRUE(pm.contains(QLatin1String("PM WORK ORDER")) && pm.contains(QLatin1String("Quarterly pump check")))
        << "a PM work order prints its own form: " << pm.left(300).toStdString();
    for (const char* n : {"701", "702", "P703"})
        EXPECT_EQ(printed(QLatin1String(n)), QStringLiteral("1")) << n;
    EXPECT_EQ(printed(QStringLiteral("705")), QStringLiteral("0")) << "a deleted work order is not printed";
    EXPECT_EQ(w.statusText(), QString()) << "the status is cleared after the scan";
    EXPECT_TRUE(w.timPrinter()->isActive()) << "the pacing timer stays on";
    EXPECT_TRUE(w.timPolling()->isActive()) << "polling goes on";
    // Once a work order is marked the record is empty again, so the next start has nothing to
    // recover and nothing to warn about.
    EXPECT_EQ(w.inFlight().phase(), InFlightRecord::Phase::None);
    const QString text = log();
    // The quotes are part of the search text, so each entry must be a whole message and not a
    // piece of a longer one.
    for (const char* line :
         {"\"Scanning for new work orders at (60) second intervals...\"", "\"Printing work orders...\"",
          "\"Printing Work Order 701\"", "\"Work Order was printed\"", "\"Send print job to the printer.\""})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;
    EXPECT_FALSE(text.contains(db().loginPassword())) << "no password reaches the log";

    // Nothing left: only the scanning line.
    const qsizetype length = log().size();
    w.ScanForWorkOrders();
    // Asks for one job more than should exist, so the call waits its full 1.5 seconds and would
    // catch a late fourth job.
    EXPECT_EQ(jobs(4, 1500).size(), 3);
    EXPECT_FALSE(log().mid(length).contains(QLatin1String("Printing work orders")));
}

// Of the three unprinted work orders at MAIN only P703 belongs to BIOMED. The HVAC ones must stay
// unmarked, or a print server for that group would never print them.
TEST_F(PrintServerDb, TheWorkGroupSettingNarrowsTheScan) {
    settings->setDefaultWorkgroup(QStringLiteral("BIOMED"));
    open().ScanForWorkOrders();
    EXPECT_EQ(jobs(2, 1500).size(), 1);
    EXPECT_EQ(printed(QStringLiteral("P703")), QStringLiteral("1"));
    EXPECT_EQ(printed(QStringLiteral("701")), QStringLiteral("0"));
}

TEST_F(PrintServerDb, JobsAfterTheFirstWaitForTheirTickOfThePrinterTimer) {
    frmPrintServer& w = open();
    int ticks = 0;
    // Counts the timer's own ticks instead of measuring time, so a slow machine does not upset the
    // test.
    QObject::connect(w.timPrinter(), &QTimer::timeout, [&] { ++ticks; });
    w.ScanForWorkOrders();
    EXPECT_EQ(jobs(3).size(), 3);
    // Three jobs have two gaps between them. More ticks are allowed because the timer keeps
    // running after the scan.
    EXPECT_GE(ticks, 2) << "one tick between each two jobs";
}

// ---- the printer ----

struct PrinterCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    // "1" prints on the default printer, "0" on the one named in the department's row.
    const char* printToLocal;
    const char* department;
    const char* alternate; // UseAlternatePrinter
    bool hasDefault;
    const char* queue;  // where the job lands; nullptr: no job
    // Must be found even when no job comes, so a case without a queue also proves why nothing was
    // printed.
    const char* logged; // a line the log holds
};

class PrinterChoice : public PrintServerDb, public ::testing::WithParamInterface<PrinterCase> {};

TEST_P(PrinterChoice, DecidesWhetherAndWhereTheScanPrints) {
    const PrinterCase& c = GetParam();
    // Written to the file after the settings object was made, and before the window opens and
    // scans.
    WriteIni(QStringLiteral("Settings"), QStringLiteral("PrintToLocal"), QLatin1String(c.printToLocal),
             settings->filePath());
    settings->setDepartment(QLatin1String(c.department));
    settings->setUseAlternatePrinter(QLatin1String(c.alternate));
    // Set in every case, also where the alternate printer is off. A job that still lands on
    // Ward3Laser shows that the name alone does not select it.
    settings->setPrinterName(QStringLiteral("Ward4"));
    const bool hasDefault = c.hasDefault;
    Printers().hasDefault = [hasDefault] { return hasDefault; };
    // Leaves 701 as the only work order for the scan, so one job or none is the whole result.
    db().exec(QStringLiteral("UPDATE workrequest SET printed = 1 WHERE workreqno <> '701'"));
    open().ScanForWorkOrders();
    EXPECT_TRUE(log().contains(QLatin1String(c.logged))) << c.name << ": " << log().toStdString();
    // A job that should come gets 15 seconds; where none should, 1.5 seconds are enough to notice
    // a stray one.
    const QStringList printedJobs = jobs(1, c.queue ? 15000 : 1500);
    if (!c.queue) {
        EXPECT_TRUE(printedJobs.isEmpty()) << c.name;
        // Without a printer the work order must stay unmarked, so that a later scan can still
        // print it.
        EXPECT_EQ(printed(QStringLiteral("701")), QStringLiteral("0"));
        return;
    }
    ASSERT_EQ(printedJobs.size(), 1) << c.name;
    EXPECT_EQ(cups().queueOf(printedJobs.first()), QLatin1String(c.queue)) << c.name;
    EXPECT_EQ(printed(QStringLiteral("701")), QStringLiteral("1"));
}

// ENG's row says ward3laser and still finds Ward3Laser, so names match without regard to case.
// LAB's LabJet is not installed and is named in the log. NONE has no row, so the name is empty and
// the message starts with a blank. The alternate printer is taken for "1" but not for "Y".
INSTANTIATE_TEST_SUITE_P(
    Printers, PrinterChoice,
    ::testing::Values(
        PrinterCase{"DefaultPrinter", "1", "", "0", true, "Ward3Laser", "Work Order was printed"},
        PrinterCase{"NoDefaultPrinter", "1", "", "0", false, nullptr, "\" printer not found.\""},
        PrinterCase{"DepartmentPrinterInAnotherCase", "0", "ENG", "", true, "Ward3Laser", "Work Order was printed"},
        PrinterCase{"DepartmentPrinterThatIsNotTheDefault", "0", "SHOP", "0", true, "Ward4", "Work Order was printed"},
        PrinterCase{"DepartmentPrinterMissing", "0", "LAB", "0", true, nullptr, "\"LabJet printer not found.\""},
        PrinterCase{"NoSuchDepartment", "0", "NONE", "0", true, nullptr, "\" printer not found.\""},
        PrinterCase{"AlternateOnlyForOne", "1", "", "Y", true, "Ward3Laser", "Work Order was printed"},
        PrinterCase{"Alternate", "1", "", "1", true, "Ward4", "Selecting alternate printer"}),
    [](const ::testing::TestParamInfo<PrinterCase>& p) { return std::string(p.param.name); });

// ---- what goes wrong ----

TEST_F(PrintServerDb, AMissingTemplateLeavesTheWorkOrderUnprinted) {
    // The template is read from the report table, so deleting its row after SetUp stored it is
    // enough to make the download fail.
    db().exec(QStringLiteral("DELETE FROM report WHERE filename = 'workrequest.rpt'"));
    db().exec(QStringLiteral("UPDATE workrequest SET printed = 1 WHERE workreqno <> '701'"));
    frmPrintServer& w = open();
    w.ScanForWorkOrders();
    EXPECT_TRUE(jobs(1, 1500).isEmpty());
    // Nothing was printed, so the mark stays 0 and the next scan takes the work order up again.
    EXPECT_EQ(printed(QStringLiteral("701")), QStringLiteral("0"));
    EXPECT_TRUE(messages().contains(QStringLiteral("Report did not download properly")))
        << messages().join('\n').toStdString();
    EXPECT_TRUE(messages().contains(QStringLiteral("Work Order was NOT printed")));
    EXPECT_TRUE(test::ShownMessages().find("does not exist in database.") != std::string::npos)
        << test::ShownMessages();
    // Unattended, such a message goes to the log and the list, and the step
    // goes on with the box's default answer.
    UnattendedPrompts unattended;
    EXPECT_EQ(unattended.showMessage(QStringLiteral("workrequest.rpt does not exist in database."), MsgButtons::Ok,
                                     MsgIcon::Information, QStringLiteral("Tandrel32"), MsgResult::Ok),
              MsgResult::Ok);
    EXPECT_TRUE(log().contains(QLatin1String("\"workrequest.rpt does not exist in database.\"")));
    // New messages go in at the top, so the first one is the text just shown.
    EXPECT_EQ(messages().first(), QStringLiteral("workrequest.rpt does not exist in database."));
}

// A job that fails once it was sent restarts the print server, its reason
// logged. Each new one says once that the work order may have been printed
// twice, names it as one that stopped the print server, prints the others
// first and still tries it: nothing is held out.
TEST_F(PrintServerDb, AWorkOrderThatStopsThePrintServerPrintsAfterTheOthers) {
    db().exec(QStringLiteral("UPDATE workrequest SET printed = 1 WHERE workreqno NOT IN ('701', '702')"));
    // The key joins location and number, which keeps MAIN's 701 apart from NORTH's.
    const QString key = InFlightRecord::Key(QStringLiteral("MAIN"), QStringLiteral("701"));
    // At start 1 nothing is known of 701 and its job fails. Start 2 counts that stop, prints 702
    // first and fails on 701 again. Start 3 begins with two stops counted and fails once more,
    // which leaves the third stop for the fourth start to find.
    for (int start = 1; start <= 3; ++start) {
        frmPrintServer& w = open();
        // The hook is called for every job, so it throws only while the record names 701;
        // otherwise 702 could not get through.
        w.jobSending = [&w, key] {
            if (w.inFlight().number() == key)
                throw std::runtime_error("The printer went away.");
        };
        // Has to come before the scan: it turns what the last window left in flight into a counted
        // stop, and the scan then uses the record for its own jobs.
        w.RecoverInFlight();
        EXPECT_EQ(w.inFlight().stopsOf(key), start - 1) << "start " << start;
        w.ScanForWorkOrders();
        EXPECT_EQ(restarts, start) << "start " << start;
        // The failed job leaves its key in the record on purpose for the next start, which knows
        // of the stop only from there.
        EXPECT_EQ(w.inFlight().number(), key);
        if (start == 2) {
            EXPECT_EQ(printed(QStringLiteral("702")), QStringLiteral("1")) << "702 goes before the one that stopped";
        }
    }
    EXPECT_TRUE(log().contains(QLatin1String("\"The printer went away.\""))) << "the reason, before the restart";
    EXPECT_TRUE(log().contains(QLatin1String("Restarting Print Server ")));
    EXPECT_TRUE(log().contains(QString(78, QLatin1Char('*'))));
    // Three stops but two warnings so far, since the third is reported by the start that follows
    // below.
    EXPECT_EQ(log().count(QLatin1String("Work order 701 may have been printed twice: the print server stopped while "
                                        "printing it.")),
              2)
        << "once for each stop, at the start after it";

    const qsizetype fourthStart = log().size();
    // This window gets no jobSending hook, so 701 can go through at last.
    frmPrintServer& w = open();
    w.RecoverInFlight();
    EXPECT_TRUE(messages().contains(
        QStringLiteral("Work order 701 stopped the print server 3 times: it prints after the other work orders.")));
    // The second scan finds nothing to print. It is there to show that the notice about 701 is not
    // repeated with each scan.
    w.ScanForWorkOrders();
    w.ScanForWorkOrders();
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(printed(QStringLiteral("701")), QStringLiteral("1"));
    const QStringList printedJobs = jobs(2);
    // Exactly two jobs: the three attempts that threw left none on the print server, so 701 is on
    // paper once, after 702.
    ASSERT_EQ(printedJobs.size(), 2);
    EXPECT_TRUE(test::PdfText(printedJobs.at(0)).contains(QLatin1String("Ceiling tiles")));
    EXPECT_TRUE(test::PdfText(printedJobs.at(1)).contains(QLatin1String("Room too hot")));
    EXPECT_TRUE(w.inFlight().stopped().isEmpty()) << "printed and marked, it is done with";
    const QString fourth = log().mid(fourthStart);
    EXPECT_EQ(fourth.count(QLatin1String("Work order 701 may have been printed twice")), 1);
    EXPECT_EQ(fourth.count(QLatin1String("Work order 701 stopped the print server 3 times: it prints after the other "
                                         "work orders.")),
              1)
        << "named once at the start, not at every scan";
    EXPECT_FALSE(log().contains(QLatin1String("held out")));

    // A later start has nothing more to say of it.
    const qsizetype fifthStart = log().size();
    // The fifth start reads the same folder, so this shows that the stops were cleared in the file
    // and not just in the window's memory.
    open().RecoverInFlight();
    EXPECT_FALSE(log().mid(fifthStart).contains(QLatin1String("701")));
}

// The record of the work order in flight cannot be written (a read-only
// folder, a full disk): printing goes on, every work order is printed and
// marked, and each scan says once that a crash could print one twice.
TEST_F(PrintServerDb, AnUnwritableRecordOfTheWorkInFlightStopsNoPrinting) {
    // A folder in the record's place: not even root can write the record.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Spoolwright.inflight")));
    // Runs the scan without a window, so the intervals and the restart hook are set by hand.
    // messages() cannot be used here, as it needs a window.
    PrintScan scan(*settings);
    scan.ApplyIntervals();
    scan.restart = [this] { ++restarts; };
    scan.ScanForWorkOrders();
    EXPECT_EQ(jobs(3).size(), 3);
    for (const char* n : {"701", "702", "P703"})
        EXPECT_EQ(printed(QLatin1String(n)), QStringLiteral("1")) << n << log().toStdString();
    const QString warning = QStringLiteral("A crash now could print a work order twice.");
    // Three work orders went through this scan, each needing the record, yet the warning stands
    // once.
    EXPECT_EQ(log().count(warning), 1) << log().toStdString();
    EXPECT_TRUE(log().contains(QLatin1String("Spoolwright.inflight could not be written")));
    EXPECT_FALSE(log().contains(QLatin1String("NOT printed")));

    // The first scan left nothing unprinted, and the second needs a job to have a reason to warn
    // again.
    db().exec(QStringLiteral("INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, printed, "
                             "requestorname, description) VALUES ('MAIN', '706', '2026-12-16 09:00', 'O', 0, "
                             "'Ward 6', 'Door sticks')"));
    scan.ScanForWorkOrders();
    EXPECT_EQ(printed(QStringLiteral("706")), QStringLiteral("1"));
    EXPECT_EQ(log().count(warning), 2) << "once a scan";
    EXPECT_EQ(restarts, 0);
}

// What only the log file holds of a job, in its order: of one printed, of
// one whose record did not load, of one refused before it started and of
// one that failed once sent. None of it reaches the message list.
struct JobLogCase {
    const char* name;
    const char* alternatePrinter; // nullptr: the default printer
    // Makes jobSending throw, the point at which the job counts as sent and a failure leads to a
    // restart.
    bool failOnceSent;
    const char* printOnly; // a work order printed on its own instead of a scan
    // The lines must appear in this order, but others may stand between them. "*" is short for the
    // row of 78 asterisks.
    std::vector<const char*> lines;
};

class JobLog : public PrintServerDb, public ::testing::WithParamInterface<JobLogCase> {};

TEST_P(JobLog, KeepsItsStepsInTheLogFileAlone) {
    const JobLogCase& c = GetParam();
    db().exec(QStringLiteral("UPDATE workrequest SET printed = 1 WHERE workreqno <> '701'"));
    if (c.alternatePrinter) {
        settings->setUseAlternatePrinter(QStringLiteral("1"));
        settings->setPrinterName(QLatin1String(c.alternatePrinter));
    }
    frmPrintServer& w = open();
    if (c.failOnceSent)
        w.jobSending = [] { throw std::runtime_error("The printer went away."); };
    if (c.printOnly)
        EXPECT_FALSE(w.PrintWorkRequest(QLatin1String(c.printOnly)));
    else
        w.ScanForWorkOrders();
    const QStringList lines = logLines();
    // The search for each line starts just after the last one found, which enforces the order and
    // keeps one log line from answering for two expected ones.
    qsizetype at = 0;
    for (const char* expected : c.lines) {
        const QString line = QLatin1String(expected) == QLatin1String("*") ? QString(78, QLatin1Char('*'))
                                                                           : QString::fromLatin1(expected);
        const qsizetype found = lines.indexOf(line, at);
        EXPECT_GE(found, 0) << c.name << ": \"" << line.toStdString() << "\" in order in\n"
                            << lines.join(QLatin1Char('\n')).toStdString();
        // A missing line leaves the position where it was, so the lines after it are still checked
        // and one gap does not fail them all.
        at = found < 0 ? at : found + 1;
        EXPECT_FALSE(messages().contains(line)) << c.name << ": " << line.toStdString();
    }
}

// Whole lines are compared, so the blank at the end of "Restarting Print Server " counts. Ward4x
// is not installed, so that job is refused before it is sent: it logs the error but no restart,
// unlike the one that fails once sent.
INSTANTIATE_TEST_SUITE_P(
    Jobs, JobLog,
    ::testing::Values(
        JobLogCase{"Printed",
                   nullptr,
                   false,
                   nullptr,
                   {"Printing work orders...", "RTN = true, workrequest object loaded successfully",
                    "Starting Print Report Function", "Send print job to the printer.",
                    "Finished sending print job to the printer.", "exit Print Report Function"}},
        JobLogCase{"NotLoaded", nullptr, false, "999", {"RTN is flase, workrequest object DID NOT load successfully"}},
        JobLogCase{"RefusedBeforeItStarted",
                   "Ward4x",
                   false,
                   nullptr,
                   {"Printing work orders...", "RTN = true, workrequest object loaded successfully",
                    "Starting Print Report Function", "Error detected in Print Report Function"}},
        JobLogCase{"FailedOnceSent",
                   nullptr,
                   true,
                   nullptr,
                   {"Starting Print Report Function", "Send print job to the printer.",
                    "Error detected in Print Report Function", "Restarting Print Server ", "*"}}),
    [](const ::testing::TestParamInfo<JobLogCase>& p) { return std::string(p.param.name); });

// What fails before anything reaches the printer (a printer that is not
// there, a template that does not read) is no stop: nothing is held out and
// nothing is said to print twice.
TEST_F(PrintServerDb, AFailureBeforeTheJobIsNoStop) {
    db().exec(QStringLiteral("UPDATE workrequest SET printed = 1 WHERE workreqno <> '701'"));
    settings->setUseAlternatePrinter(QStringLiteral("1"));
    settings->setPrinterName(QStringLiteral("Ward4x"));
    // Four rounds, one more than the three stops of the test above, each with a new window and a
    // recovery. If such a failure were taken for a stop, the later rounds would log it.
    for (int scan = 0; scan < 4; ++scan) {
        frmPrintServer& w = open();
        w.RecoverInFlight();
        w.ScanForWorkOrders();
    }
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(log().contains(QLatin1String("The printer Ward4x is not installed."))) << log().toStdString();
    EXPECT_FALSE(log().contains(QLatin1String("may have been printed twice")));
    EXPECT_FALSE(log().contains(QLatin1String("held out")));
    EXPECT_EQ(window->inFlight().phase(), InFlightRecord::Phase::None);
    // The same window goes on with the corrected name, so a scan takes the printer from the
    // settings as they are then and needs no new start.
    settings->setPrinterName(QStringLiteral("Ward4"));
    window->ScanForWorkOrders();
    EXPECT_EQ(printed(QStringLiteral("701")), QStringLiteral("1"));
    ASSERT_EQ(jobs(1).size(), 1);
    EXPECT_EQ(cups().queueOf(jobs(1).first()), QStringLiteral("Ward4"));
}

// A hidden work order prints; the marks the database refused wait for the
// location they belong to.
TEST_F(PrintServerDb, HiddenWorkOrdersPrintAndMarksKeepToTheirLocation) {
    db().exec(QStringLiteral("UPDATE workrequest SET printed = 1 WHERE workreqno <> '701' AND majorlocid = 'MAIN'"));
    db().exec(QStringLiteral("UPDATE workrequest SET hidden = 1 WHERE workreqno = '701' AND majorlocid = 'MAIN'"));
    frmPrintServer& w = open();
    // Puts a waiting mark of the other location into this record. Its number is the same as the
    // work order being printed here, so a scan that compared numbers alone would mark the wrong
    // row.
    w.inFlight().addUnmarked(InFlightRecord::Key(QStringLiteral("NORTH"), QStringLiteral("701")));
    w.ScanForWorkOrders();
    EXPECT_EQ(printed(QStringLiteral("701")), QStringLiteral("1")) << log().toStdString();
    EXPECT_EQ(jobs(1).size(), 1);
    EXPECT_EQ(one(QStringLiteral("SELECT printed FROM workrequest WHERE majorlocid = 'NORTH' AND workreqno = '701'")),
              QStringLiteral("0"))
        << "NORTH's mark waits for a print server of NORTH";
    EXPECT_TRUE(w.inFlight().unmarked().contains(InFlightRecord::Key(QStringLiteral("NORTH"), QStringLiteral("701"))));
}

// A mark that the database refuses is tried again; after that only the mark
// waits for the next scans, the print is not repeated.
TEST_F(PrintServerDb, AMarkThatFailsIsTriedAgainWithoutAnotherPrint) {
    // Must come before the trigger is made, which would refuse this update as well.
    db().exec(QStringLiteral("UPDATE workrequest SET printed = 1 WHERE workreqno <> '701'"));
    // Raises an error only when printed goes from 0 to 1, so other updates of the table still
    // work. The error undoes the mark, while the job is already at the printer.
    db().exec(
        QStringLiteral("CREATE OR REPLACE FUNCTION test_refuse_mark() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF NEW.printed = 1 AND OLD.printed = 0 THEN RAISE EXCEPTION 'refused for the test'; END IF; "
                       "RETURN NEW; END $$;"
                       "CREATE TRIGGER test_refuse_mark BEFORE UPDATE ON workrequest FOR EACH ROW EXECUTE FUNCTION "
                       "test_refuse_mark();"));
    frmPrintServer& w = open();
    w.ScanForWorkOrders();
    // Finds 701 still unprinted in the table, but its waiting mark tells the scan that the job was
    // sent, so only the mark is tried again.
    w.ScanForWorkOrders();
    // The trigger belongs to the shared test database and would break later tests. It is dropped
    // before the checks, so a failed one cannot leave it behind.
    db().exec(QStringLiteral("DROP TRIGGER test_refuse_mark ON workrequest; DROP FUNCTION test_refuse_mark();"));
    EXPECT_EQ(printed(QStringLiteral("701")), QStringLiteral("0"));
    EXPECT_TRUE(w.inFlight().unmarked().contains(InFlightRecord::Key(QStringLiteral("MAIN"), QStringLiteral("701"))));
    // With the trigger gone the waiting mark goes through and leaves the list.
    w.ScanForWorkOrders();
    EXPECT_EQ(printed(QStringLiteral("701")), QStringLiteral("1"));
    EXPECT_TRUE(w.inFlight().unmarked().isEmpty());
    EXPECT_EQ(jobs(2, 1500).size(), 1) << "printed once, however often the mark was tried";
}

// ---- the window and the dialog ----

TEST_F(PrintServerDb, TheWindowShowsItsLocationAndTheAlternatePrinter) {
    settings->setPrinterName(QStringLiteral("Ward4"));
    frmPrintServer& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tandrel Print Server  Location Code:  MAIN   Version: 1.0.0"));
    EXPECT_EQ(w.lblPrinter()->text(), QStringLiteral("Ward4"));
    // The pacing timer is idle until a scan starts it; the polling timer below has its interval of
    // 60 seconds from the start.
    EXPECT_FALSE(w.timPrinter()->isActive());
    EXPECT_EQ(w.timPolling()->interval(), 60000);
    settings->setDefaultLocation(QStringLiteral("NORTH"));
    // The title is built when the window opens, so a new location shows only after this call reads
    // the settings again.
    w.Form_Activate();
    EXPECT_TRUE(w.windowTitle().contains(QLatin1String("Location Code:  NORTH")));
    LogMessage(QStringLiteral("701\tEllen Shaw\tRoom too hot"));
    EXPECT_EQ(w.lstMessages()->textMatrix(0, 1), QStringLiteral("Ellen Shaw"));
    EXPECT_EQ(w.lstMessages()->textMatrix(0, 2), QStringLiteral("Room too hot"));

    {
        w.resize(720, 420);
        w.show();
        // Lets the layout and painting finish, or the picture could show a window only half drawn.
        QApplication::processEvents();
        const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
        QDir().mkpath(shots);
        ASSERT_TRUE(w.grab().save(QDir(shots).filePath(QStringLiteral("frmPrintServer.png"))));
        frmSetLocation dialog(*settings, &w);
        dialog.chkUseSecondaryPrinter()->click();
        // Index 1 is Ward4 in kInstalled, so the picture shows the alternate printer's fields
        // filled in.
        dialog.cboPrinters_Click(1);
        dialog.show();
        QApplication::processEvents();
        ASSERT_TRUE(dialog.grab().save(QDir(shots).filePath(QStringLiteral("frmSetLocation.png"))));
        std::cout << "screenshots: " << shots.toStdString() << '\n';
    }
}

TEST_F(PrintServerDb, TheLocationDialogSavesWhatItShouldAndOnlyOnOK) {
    settings->setUseAlternatePrinter(QStringLiteral("0"));
    {
        frmSetLocation d(*settings);
        EXPECT_TRUE(d.txtPrinterName()->isHidden()) << "no alternate printer: its fields are hidden";
        d.txtLocation()->setText(QStringLiteral("   "));
        d.txtWorkgroup()->setText(QStringLiteral("ab"));
        // A location of blanks alone counts as empty and stops the whole save, which is why the
        // work group typed beside it is not stored either. The dialog's fields keep their text for
        // the second OK.
        d.cmdOK_Click();
        EXPECT_EQ(settings->DefaultLocation(), QStringLiteral("MAIN")) << "a blank location saves nothing";
        EXPECT_EQ(settings->DefaultWorkgroup(), QString());
        // Blanks are trimmed and letters raised on saving: " north " is stored as NORTH, and the
        // "ab" still in its field as AB.
        d.txtLocation()->setText(QStringLiteral(" north "));
        d.txtServer()->setText(QStringLiteral("dbhost.example.org"));
        d.chkUseSecondaryPrinter()->click();
        EXPECT_FALSE(d.txtPrinterName()->isHidden());
        ASSERT_EQ(d.cboPrinters()->count(), 2);
        // The list is filled but nothing is chosen in advance, so the driver and port come only
        // from a click.
        EXPECT_EQ(d.cboPrinters()->currentIndex(), -1);
        d.cboPrinters_Click(1);
        EXPECT_EQ(d.txtPrinterPort()->text(), QStringLiteral("ipp://w4"));
        // The second click switches the alternate printer off again, so "0" is saved while the
        // name and driver just picked are stored with it.
        d.chkUseSecondaryPrinter()->click();
        d.cmdOK_Click();
    }
    EXPECT_EQ(settings->DefaultLocation(), QStringLiteral("NORTH"));
    EXPECT_EQ(settings->DefaultWorkgroup(), QStringLiteral("AB"));
    EXPECT_EQ(settings->Server(), QStringLiteral("DBHOST.EXAMPLE.ORG"));
    EXPECT_EQ(settings->UseAlternatePrinter(), QStringLiteral("0"));
    EXPECT_EQ(settings->PrinterName(), QStringLiteral("Ward4")) << "hidden fields are saved too";
    EXPECT_EQ(settings->PrinterDriver(), QStringLiteral("Laser 4"));
    {
        // A socket folder keeps its case; Cancel writes nothing.
        frmSetLocation d(*settings);
        EXPECT_EQ(d.txtLocation()->text(), QStringLiteral("NORTH"));
        d.txtServer()->setText(QStringLiteral("/run/Tandrel/pg"));
        d.cmdOK_Click();
        // The host name above was stored in capitals, but a path has to stay as typed because
        // folder names on Linux depend on case.
        EXPECT_EQ(settings->Server(), QStringLiteral("/run/Tandrel/pg"));
        frmSetLocation again(*settings);
        again.txtLocation()->setText(QStringLiteral("SOUTH"));
        again.reject();
        EXPECT_EQ(settings->DefaultLocation(), QStringLiteral("NORTH"));
    }
}

} // namespace
