// Printing from the Open Work Orders screen and its bulk actions, against
// the test database and a print server of the test's own: the form each work
// order prints with (read back from the printed PDF), the jobs in selection
// order, the printed flag after a print (not after a preview or a failed
// print), the list report, the history summary's typed number; hide, un-hide,
// re-open, assign and close on the rows selected, with their questions and
// the rows rewritten and recoloured in place.

#include "ModalScript.h"
#include "PrivateCups.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "StoredTemplates.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPrivileged.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modForms.h"
#include "common/widgets/TabStrip.h"
#include "reports/clsCrystalReport.h"
#include "reports/engine/SelectionFormula.h"
#include "reports/windows/frmReportView.h"
#include "workorders/clsWorkRequest.h"
#include "workorders/windows/frmEmployeeAssign.h"
#include "workorders/windows/frmOpenWorkOrdersList.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }
QStringList messages() { return test::MessageTexts(); }

// The two sections of the settings file that the tests write through ini(): the list's columns,
// headings and sort order in the first, and what the list shows in the second.
const QString kScreen = QStringLiteral("Open Work Orders Screen");
const QString kFilter = QStringLiteral("Open Work Orders Filter");
// One constant both creates the login in SetUpTestSuite and fills gSecurityAdminPassword in SetUp,
// so the two must stay the same. It holds an apostrophe, so SQL text that embeds it has to double
// that character.
const QString kAdminPassword = QStringLiteral("S3c'admin");

// Logins belong to the whole database server, not to one database, so the test database's name is
// part of this one. SetUp hands the result to SetSecurityAdmin.
QString adminLogin() { return (db().name() + QStringLiteral("_tradmin")).toLower(); }

// At MAIN: 400 a plain work order, 401 a PM one, 402 of work type "warr"
// (typed in lower case), 403 of work type "WARRANTY", 404 closed although PM
// and of work type WARR, 405 hidden and unassigned, 406 deleted, 407 a PM one
// of work group BIOMED, 408 unassigned. NORTH has a 400 of its own that no
// print at MAIN may show.
const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, workrequest, workrequestcounter, linkedreport, report RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES
    ('MAIN', 'Saint Brigid General Hospital'), ('NORTH', 'Northfield Community Hospital') ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid) VALUES ('HVAC'), ('BIOMED') ON CONFLICT DO NOTHING;
INSERT INTO worktype (worktypeid, description) VALUES ('WARR', 'Warranty repair'), ('WARRANTY', 'Warranty check')
    ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, workgroupid, active) VALUES
    ('MAIN', '1001', 'O''Brien', 'Patrick', 'BIOMED', 'Y'), ('MAIN', '1002', 'Nguyen', 'Linh', 'BIOMED', 'Y')
    ON CONFLICT DO NOTHING;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, workgroupid, assignto, pm, worktype, hidden,
                         printed, requestorname, description) VALUES
    ('MAIN', '400', '2026-12-14 09:00', 'O', 'HVAC', '1001', 0, NULL, 0, 0, 'Ellen Shaw', 'Room too hot'),
    ('MAIN', '401', '2026-12-14 09:10', 'O', 'BIOMED', '1001', 1, NULL, 0, 0, 'PM schedule', 'Quarterly pump check'),
    ('MAIN', '402', '2026-12-14 09:20', 'O', 'BIOMED', '1001', 0, 'warr', 0, 0, 'Joan McCarthy', 'Pump under warranty'),
    ('MAIN', '403', '2026-12-14 09:30', 'O', 'BIOMED', '1001', 0, 'WARRANTY', 0, 0, 'Paul Grant', 'Warranty check only'),
    ('MAIN', '404', '2026-12-14 09:40', 'C', 'BIOMED', '1001', 1, 'WARR', 0, 0, 'Nurse Aoife', 'Done and closed'),
    ('MAIN', '405', '2026-12-14 09:50', 'O', 'HVAC', NULL, 0, NULL, 1, 0, 'Safety Office', 'Door closer'),
    ('MAIN', '406', '2026-12-14 10:00', 'D', 'HVAC', '1001', 0, NULL, 0, 0, 'Ellen Shaw', 'Entered twice'),
    ('MAIN', '407', '2026-12-14 10:10', 'O', 'BIOMED', '1002', 1, NULL, 0, 0, 'PM schedule', 'Defibrillator PM'),
    ('MAIN', '408', '2026-12-14 10:20', 'O', 'HVAC', NULL, 0, NULL, 0, 0, 'Rita Osei', 'Ceiling tiles'),
    ('NORTH', '400', '2026-12-14 09:00', 'O', NULL, NULL, 0, NULL, 0, 0, 'Brian Tate', 'Belt squeal');
INSERT INTO workhistory (workhistoryid, majorlocid, workreqno, requestorname, completedate, completetime, employeeid,
                         problem, solution) VALUES
    (9401, 'MAIN', '404', 'Nurse Aoife', '2026-12-15 14:00', 45, '1001', 'Pump alarm', 'Replaced the tubing set');
)sql";

// An OleColor holds its bytes as blue, green, red from high to low, the reverse of web notation.
// 0xFFFF00 is therefore full blue and green with no red, which is cyan, and 0x80FFFF is full green
// and red with half blue, a light yellow. With the top bit set the value is a system colour index
// instead: here 5, the window background.
constexpr OleColor kWindow = 0x80000005;
constexpr OleColor kCyan = 0xFFFF00;
constexpr OleColor kLightYellow = 0x80FFFF;
constexpr OleColor kGreen = 0xFF00;

// Runs pdftotext with "-" as its output file, so the text comes back on standard output. If the
// tool fails to start or takes over 30 seconds the text may be empty, and a check that something
// is absent would then pass by itself; keep a check for text that must be present beside each one.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One print server for the whole program: the print library keeps to the
// first server it reached. Its queue, Ward3Laser, keeps every job.
test::PrivateCups& cups() {
    // Built at the first call and kept until the program ends, so the tests share it and its jobs
    // pile up from one test to the next.
    static test::PrivateCups server;
    // addQueue gives back an error text, empty when it worked. The && skips it when the server
    // itself did not start, so that server.error() below still tells the first cause.
    static const bool added = server.error().isEmpty() && server.addQueue(QStringLiteral("Ward3Laser")).isEmpty();
    EXPECT_TRUE(added) << server.error().toStdString();
    return server;
}
// Sets or removes the server's default printer. The ASSERTs in here end this helper alone; the
// calling test runs on after a failure.
void setDefaultPrinter(bool set) {
    if (set) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Ward3Laser")}),
                  0);
        return;
    }
    // A queue deleted and made again is no one's default.
    QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("Ward3Laser")});
    ASSERT_TRUE(cups().addQueue(QStringLiteral("Ward3Laser")).isEmpty());
}
// The jobs kept since the count given, oldest first.
QStringList jobsSince(int before, int count) { return cups().jobs(before + count).mid(before); }

QString one(const QString& sql) { return db().query(sql).value(0); }
// Reads the flag from the table rather than from the grid, and at MAIN, since NORTH has a work
// order 400 too.
QString printed(const char* number) {
    return one(QStringLiteral("SELECT printed FROM workrequest WHERE majorlocid = 'MAIN' AND workreqno = '%1'")
                   .arg(QLatin1String(number)));
}

// Each test gets refilled tables, a settings file of its own and, from open(), a loaded screen
// whose reports are recorded instead of shown. Column, heading, sort and filter settings have to
// be written before open(), which loads the list by them; the setting that bypasses confirmations
// also takes effect on a screen already open, as the hide test shows by switching it midway.
class WorkOrderActionsDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The test framework runs SetUpTestSuite again when the tests are repeated in one process,
        // while the login is still there from the first round. std::exchange gives back the old
        // value, false the first time and true from then on, so the login is created once.
        static bool made = false;
        if (!std::exchange(made, true))
            db().createLogin(QStringLiteral("tradmin"), kAdminPassword, true);
    }
    void SetUp() override {
        // Has to come first: it empties the tables, among them report and linkedreport, and
        // restarts their number sequences.
        db().exec(QString::fromUtf8(kFixture));
        // Stored after the fixture, which has just emptied the report tables. A test that prints
        // or previews with a further form needs its template added here.
        test::StoreReportTemplates({QStringLiteral("workrequest.rpt"), QStringLiteral("warrantywo.rpt"),
                                    QStringLiteral("PMWorkOrder2.rpt"), QStringLiteral("Work Order Summary.rpt"),
                                    QStringLiteral("openworkrequests.rpt")});
        db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("NORTH")});
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        // Both ini() and the screen's settings go by this path. The folder is new for each test,
        // so no setting of one test reaches the next.
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        gReportsFolder = folder.filePath(QStringLiteral("Reports"));
        // Starts out empty, which lets the preview test count the template files brought into it.
        QDir().mkpath(gReportsFolder);
        SetSecurityAdmin(adminLogin());
        gSecurityAdminPassword = kAdminPassword;
        // The prompt service is a single instance for the program, so what an earlier test
        // recorded is dropped here.
        prompts().clear();
        // These five follow the key columns in the grid. Column 1 holds the number, 2 to 5 the
        // status, work group, hidden flag and assignee, and the five chosen here take columns 6 to
        // 10. Expected texts compared with cells() depend on this order.
        ini(kScreen, QStringLiteral("Columns"),
            QStringLiteral("<workreqno, <description, <workgroupid, <assignto, <status"));
        // Headings match the columns above by position, with bars between them where the columns
        // have commas. An assignment finds the user's columns to rewrite by these headings, so
        // changing "Assign To" or "Work Group ID" changes which cells it updates.
        ini(kScreen, QStringLiteral("Column Names"),
            QStringLiteral("<Work Order|<Description|<Work Group ID|<Assign To|<Status"));
        // Sorting by number fixes the order of the rows, and with it the order in which printing,
        // closing and assigning take a selection.
        ini(kScreen, QStringLiteral("Sort Order"), QStringLiteral("workreqno"));
        ini(kFilter, QStringLiteral("UseFilter"), QStringLiteral("1"));
        // Lists the deleted 406, the hidden 405, the closed 404 and the PM work orders along with
        // the rest, so that a test can select any of them. A test that wants a shorter list writes
        // its own values before open().
        for (const char* key : {"ShowDeleted", "ShowHidden", "ShowClosed", "ShowPMs", "ShowNonPMs"})
            ini(kFilter, QLatin1String(key), QStringLiteral("1"));
    }
    void TearDown() override {
        gFacade.reset();
        // A static member outlives the test, and the function a test puts there may hold
        // references to that test's locals, so it is cleared here.
        frmOpenWorkOrdersList::closeInWorkActivity = nullptr;
    }

    // WriteIni gives 0 on failure. The ASSERT leaves this helper but not the test, which goes on
    // with the setting unwritten.
    static void ini(const QString& section, const QString& key, const QString& value) {
        ASSERT_NE(WriteIni(section, key, value, gUserIni), 0);
    }

    // Loads the screen by calling Form_Load directly, without a main window around it. The
    // recorder set below holds this fixture's pointer, so the screen must not outlive the test;
    // the unique_ptr, kept as a local, sees to that.
    std::unique_ptr<frmOpenWorkOrdersList> open() {
        auto screen = std::make_unique<frmOpenWorkOrdersList>();
        screen->Form_Load();
        // With both timers stopped, nothing refreshes or recolours the rows between an action and
        // the checks on it.
        screen->tmrCheck()->stop();
        screen->stateTimer()->stop();
        // Takes the place of the report viewer: each report asked for becomes one entry of file,
        // title, formula and the flag as a word, which tests compare as a whole.
        screen->showReport = [this](const QString& file, const QString& title, const QString& formula, bool checked) {
            shown << QStringList{file, title, formula,
                                 checked ? QStringLiteral("checked") : QStringLiteral("unchecked")};
        };
        // Drops whatever loading the screen recorded, so that the counts in the tests cover their
        // own actions.
        prompts().clear();
        return screen;
    }
    // Searches column 1, the key number, from row 1 down, past the heading. The result is -1 when
    // the work order is not listed. A sort or a refill moves rows, so look a row up again instead
    // of keeping its index.
    static int rowOf(const frmOpenWorkOrdersList& s, const QString& number) {
        return s.flxList()->findRow(number, 1, 1, false, true);
    }
    // Selects exactly these work orders, in this order.
    static void select(frmOpenWorkOrdersList& s, std::initializer_list<const char*> numbers) {
        DataGrid* g = s.flxList();
        bool first = true;
        // setRow starts a new selection at the first number and setIsSelected adds the others to
        // it. Selecting 403, 401, 402 thus leaves three rows marked, and the order of the calls
        // does not change the order in which the grid reports them.
        for (const char* n : numbers) {
            const int row = rowOf(s, QLatin1String(n));
            if (first)
                g->setRow(row);
            else
                g->setIsSelected(row, true);
            first = false;
        }
    }
    // A row's key cells and colour: status, work group, hidden, assign to,
    // the "Work Group ID" and "Assign To" columns.
    static QString cells(const frmOpenWorkOrdersList& s, const char* number) {
        const DataGrid* g = s.flxList();
        const int row = rowOf(s, QLatin1String(number));
        QStringList texts;
        // Column 1 is left out because it holds the number the row was found by. The texts start
        // at the status in column 2 and run on through the user's columns, however many a test has
        // set.
        for (int c = 2; c < g->cols(); ++c)
            texts << g->textMatrix(row, c);
        return texts.join(QLatin1Char('|'));
    }
    // One cell stands for its row: the colour is read from column 3, the work group key.
    static OleColor colour(const frmOpenWorkOrdersList& s, const char* number) {
        return s.flxList()->cellBackColor(rowOf(s, QLatin1String(number)), 3);
    }

    // Deleted with the fixture object at the end of the test, along with the settings, templates
    // and PDFs in it; anything to be kept has to be copied out first.
    QTemporaryDir folder;
    // Reports asked for through the recorder of open(), in order of asking.
    QList<QStringList> shown;
};

// ---- the form each work order prints with ----

struct FormCase {
    // Printed with a failed check, to tell which case it was.
    const char* name;
    const char* status;
    bool pm;
    const char* workType;
    WorkOrderReportKind kind;
};

// A plain TEST, as the choice of form needs neither the database nor a screen. Where fields
// compete, the result shows which wins: status C with PM and WARR gives Summary, so status goes
// before PM, and status O with the same two gives PmForm, so PM goes before the work type.
TEST(WorkOrderForms, ComeFromStatusThenPmThenWorkType) {
    const FormCase cases[] = {
        {"closed over PM and warranty", "C", true, "WARR", WorkOrderReportKind::Summary},
        {"PM over warranty", "O", true, "WARR", WorkOrderReportKind::PmForm},
        {"warranty in capitals", "O", false, "WARR", WorkOrderReportKind::WarrantyForm},
        {"warranty in lower case", "R", false, "warr", WorkOrderReportKind::WarrantyForm},
        {"a longer work type is not warranty", "O", false, "WARRANTY", WorkOrderReportKind::WorkOrderForm},
        {"no work type", "O", false, "", WorkOrderReportKind::WorkOrderForm},
        {"closed in lower case is not closed", "c", false, "", WorkOrderReportKind::WorkOrderForm},
    };
    for (const FormCase& c : cases) {
        clsWorkRequest w;
        w.Status = QLatin1String(c.status);
        w.PM = c.pm;
        w.WorkType = QLatin1String(c.workType);
        // Cast to int so that a failure prints two readable numbers.
        EXPECT_EQ(int(WorkOrderFormOf(w)), int(c.kind)) << c.name;
    }
}

// The formulas hold each value as one literal, whatever it holds, and name
// the location: a work order number of another location is not this one.
TEST(WorkOrderFormulas, HoldTheValuesAsLiteralsOfTheLocation) {
    // The number given here tries to end its literal early and add a comparison of its own that is
    // always true.
    const QString f = WorkOrderReportFormula(WorkOrderReportKind::HistorySummary, QStringLiteral("40' or 'x'='x"),
                                             QStringLiteral("MAIN"));
    // Doubling each apostrophe keeps it inside the literal: 40' becomes 40'', and 'x'='x becomes
    // ''x''=''x, with the closing quote after it.
    EXPECT_EQ(f,
              QStringLiteral("{vWorkHistory.workreqno} = '40'' or ''x''=''x' and {vWorkHistory.majorlocid} = 'MAIN'"));
    const std::optional<report::Condition> c = report::ParseSelectionFormula(f);
    // Stops the test here if the formula does not parse, since the lines below read through the
    // optional.
    ASSERT_TRUE(c);
    ASSERT_EQ(c->children.size(), 2u) << "two comparisons, not three";
    // Reading the formula back undoes the doubling, so the parsed value equals the number as it
    // was passed in.
    EXPECT_EQ(c->children.at(0).value.toString(), QStringLiteral("40' or 'x'='x"));
    // The PM form selects on workrequest itself, while the summary above selects on vWorkHistory
    // and the open list on vWorkRequest. The number keeps its letter case: p7 stays p7.
    EXPECT_EQ(WorkOrderReportFormula(WorkOrderReportKind::PmForm, QStringLiteral("p7"), QStringLiteral("MAIN")),
              QStringLiteral("{workrequest.workreqno} = 'p7' and {workrequest.majorlocid} = 'MAIN'"));
    EXPECT_EQ(WorkOrderReportFormula(WorkOrderReportKind::OpenList, {}, QStringLiteral("MAIN")),
              QStringLiteral("{vWorkRequest.majorlocid}='MAIN'"));
}

// Printed on a queue of the test's own print server, each job read back.
TEST_F(WorkOrderActionsDb, EachSelectedWorkOrderPrintsItsFormInSelectionOrderAndIsMarkedPrinted) {
    setDefaultPrinter(false);
    // The server still holds the jobs of earlier tests, so this test's own are counted from here.
    const int before = cups().jobs(0, 0).size();
    auto s = open();

    // No default printer: nothing printed, nothing marked.
    select(*s, {"400"});
    s->Action(QStringLiteral("print_workorders"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("No default printer is set.")});
    EXPECT_EQ(printed("400"), QStringLiteral("0")) << "a failed print leaves it to the print server";

    setDefaultPrinter(true);
    // The message about the missing default printer is still recorded and would fail the check for
    // no messages below.
    prompts().clear();
    // Clicked in another order: the grid gives its rows top to bottom.
    select(*s, {"403", "401", "402"});
    s->Action(QStringLiteral("print_workorders"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
    // The grid's order is by number, so job 0 belongs to 401, job 1 to 402 and job 2 to 403,
    // although 403 was selected first.
    QStringList jobs = jobsSince(before, 3);
    ASSERT_EQ(jobs.size(), 3);
    const QString pm = pdfText(jobs.at(0));
    EXPECT_TRUE(pm.contains(QLatin1String("PM WORK ORDER")) && pm.contains(QLatin1String("Quarterly pump check")))
        << pm.left(300).toStdString();
    const QString warranty = pdfText(jobs.at(1));
    EXPECT_TRUE(warranty.contains(QLatin1String("WARRANTY WORK ORDER")) &&
                warranty.contains(QLatin1String("Pump under warranty")))
        << "warr in lower case: " << warranty.left(300).toStdString();
    const QString form = pdfText(jobs.at(2));
    // "WORK ORDER" is also part of both other titles, so finding it does not tell the forms apart;
    // the two absences do. The comparison heeds letter case, which is why the description
    // "Warranty check only" does not count as "WARRANTY".
    EXPECT_TRUE(form.contains(QLatin1String("WORK ORDER")) && !form.contains(QLatin1String("WARRANTY")) &&
                !form.contains(QLatin1String("PM WORK ORDER")) && form.contains(QLatin1String("Warranty check only")))
        << "WARRANTY is not WARR: " << form.left(300).toStdString();
    for (const char* n : {"401", "402", "403"})
        EXPECT_EQ(printed(n), QStringLiteral("1")) << n;

    // A closed work order prints its summary, though PM and warranty; the
    // other location's work order of the same number never shows.
    select(*s, {"404"});
    // 404 and 400 are printed by two separate actions, so their jobs follow the first three in
    // that order, at indexes 3 and 4.
    s->Action(QStringLiteral("print_workorders"));
    select(*s, {"400"});
    s->Action(QStringLiteral("print_workorders"));
    jobs = jobsSince(before, 5);
    ASSERT_EQ(jobs.size(), 5);
    const QString summary = pdfText(jobs.at(3));
    // This text stands in the workhistory row and not in the work order, so finding it shows that
    // the summary was printed.
    EXPECT_TRUE(summary.contains(QLatin1String("Replaced the tubing set"))) << summary.left(400).toStdString();
    const QString plain = pdfText(jobs.at(4));
    EXPECT_TRUE(plain.contains(QLatin1String("Room too hot")));
    EXPECT_FALSE(plain.contains(QLatin1String("Belt squeal"))) << "NORTH's 400";
}

// Goes through three cases: two rows selected, which is refused; one row, which is shown; and no
// row, which the print refuses.
TEST_F(WorkOrderActionsDb, APreviewShowsOneWorkOrderAndLeavesItUnprinted) {
    auto s = open();
    select(*s, {"401", "402"});
    s->Action(QStringLiteral("print_preview"));
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("A single work order must be selected for the print preview function.")});
    EXPECT_TRUE(shown.isEmpty());

    prompts().clear();
    select(*s, {"401"});
    s->Action(QStringLiteral("print_preview"));
    ASSERT_EQ(shown.size(), 1);
    // The file is asked for in lower case although it was stored as PMWorkOrder2.rpt. The formula
    // names both number and location, and the flag is unchecked, unlike for the list report and
    // the history summary.
    EXPECT_EQ(shown.first(),
              (QStringList{QStringLiteral("pmworkorder2.rpt"), QStringLiteral("PM Work Order Report"),
                           QStringLiteral("{workrequest.workreqno} = '401' and {workrequest.majorlocid} = 'MAIN'"),
                           QStringLiteral("unchecked")}));
    // The reports folder was empty after SetUp, so a count of one means that the preview put the
    // file there. The filter ignores letter case, so the check does not depend on how the copy's
    // name is written.
    EXPECT_EQ(QDir(gReportsFolder)
                  .entryList(QDir::Files)
                  .filter(QStringLiteral("pmworkorder2.rpt"), Qt::CaseInsensitive)
                  .size(),
              1)
        << "the template is brought from the catalogue first";
    EXPECT_EQ(printed("401"), QStringLiteral("0")) << "a preview is no print";

    // Nothing selected: the print says so.
    s->flxList()->setRow(0);
    prompts().clear();
    s->PrintSelectedWorkOrders(false);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please select one or more work orders to print")});
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Print Work Orders"));
}

TEST_F(WorkOrderActionsDb, TheListReportAndTheHistorySummaryShowTheirSelection) {
    // The screen lists only HVAC work orders, the hidden and deleted ones
    // too as its filter asks; the report prints those.
    ini(kFilter, QStringLiteral("WorkgroupID"), QStringLiteral("HVAC"));
    auto s = open();
    s->Action(QStringLiteral("open_workorders_report"));
    ASSERT_EQ(shown.size(), 1);
    // The four HVAC work orders at MAIN are named one by one, among them 405, which is hidden, and
    // 406, which is deleted. The location stands outside the brackets and so applies to each
    // number.
    EXPECT_EQ(shown.last(),
              (QStringList{QStringLiteral("openworkrequests.rpt"), QStringLiteral("Open Work Orders Report"),
                           QStringLiteral("{vWorkRequest.majorlocid}='MAIN' and ({vWorkRequest.workreqno} = '400' or "
                                          "{vWorkRequest.workreqno} = '405' or {vWorkRequest.workreqno} = '406' or "
                                          "{vWorkRequest.workreqno} = '408')"),
                           QStringLiteral("checked")}));
    // An empty list prints an empty report, not the site's every work order.
    EXPECT_EQ(OpenListReportFormula(QStringLiteral("MAIN"), {}),
              QStringLiteral("{vWorkRequest.majorlocid}='MAIN' and {vWorkRequest.majorlocid} <> 'MAIN'"));
    // A single number keeps its brackets, and its apostrophe is doubled as in the other formulas.
    EXPECT_EQ(OpenListReportFormula(QStringLiteral("MAIN"), {QStringLiteral("4'1")}),
              QStringLiteral("{vWorkRequest.majorlocid}='MAIN' and ({vWorkRequest.workreqno} = '4''1')"));

    // The box and its button are reached by object name; renaming either widget makes the check
    // below stop the test.
    auto* box = s->findChild<QLineEdit*>(QStringLiteral("txtWorkOrderNo2"));
    auto* view = s->findChild<QPushButton*>(QStringLiteral("cmdSearch"));
    ASSERT_TRUE(box && view);
    box->clear();
    view->click();
    EXPECT_EQ(shown.size(), 1) << "an empty box does nothing";
    box->setText(QStringLiteral("4'04"));
    view->click();
    ASSERT_EQ(shown.size(), 2);
    // The typed number goes into the title as it is, in braces, and into the formula with its
    // apostrophe doubled. No work order 4'04 exists: the summary is asked for without looking the
    // number up first.
    EXPECT_EQ(shown.last(), (QStringList{QStringLiteral("Work Order Summary.rpt"),
                                         QStringLiteral("Work Order Summary  {4'04} Report"),
                                         QStringLiteral("{vWorkHistory.workreqno} = '4''04' and "
                                                        "{vWorkHistory.majorlocid} = 'MAIN'"),
                                         QStringLiteral("checked")}));
}

// The Report button as a clerk of MAIN presses it, through the report
// viewer, printed from the viewer to a PDF and read back: the work orders the
// list shows with its filter (HVAC, no hidden or deleted ones, and one made
// for a class code, status N), each once, and nothing of NORTH's.
TEST_F(WorkOrderActionsDb, TheReportButtonPrintsTheFilteredListOfTheSite) {
    // NORTH's 408 shares number and work group with MAIN's, so a report that selected by number
    // alone would print both.
    db().exec(QStringLiteral(
        "INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, workgroupid, pm, hidden, printed, "
        "requestorname, description) VALUES ('MAIN', '409', '2026-12-14 10:30', 'N', 'HVAC', 0, 0, 0, "
        "'Class code run', 'Filter change'), ('NORTH', '408', '2026-12-14 10:20', 'O', 'HVAC', 0, 0, 0, "
        "'Brian Tate', 'North ceiling tiles')"));
    // Replaces the two locations given in SetUp, so this login works at MAIN alone.
    db().loginWorksAt({QStringLiteral("MAIN")});
    ini(kFilter, QStringLiteral("WorkgroupID"), QStringLiteral("HVAC"));
    // SetUp turned these on; switching them off takes 405 and 406 out of the list.
    for (const char* key : {"ShowDeleted", "ShowHidden", "ShowClosed"})
        ini(kFilter, QLatin1String(key), QStringLiteral("0"));
    OdbcConnectionInfo.AppGroupID = 1;
    db().exec(QStringLiteral("SELECT tr_register_permission_objects(ARRAY['frmReportView'], ARRAY['Preview'])"));
    QMdiArea area;
    SetMdiHost({&area, QIcon(), [] { return 0; }, [] {}});
    // Cleans up on every way out, a failed ASSERT included. Being declared after the area, it is
    // destroyed before it, so the windows are closed while their area still exists.
    struct NoHost {
        ~NoHost() {
            for (ChildForm* w : LoadedChildForms())
                CloseChildForm(w);
            // No event loop runs here to carry out pending deletions, so they are sent by hand
            // before the host is taken away.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            SetMdiHost({});
            OdbcConnectionInfo.AppGroupID = 0;
        }
    } noHost;
    area.resize(1100, 800);
    area.show();
    RegisterReportWindows();

    auto s = open();
    // Puts the real viewer in place of the recorder that open() installed, so shown stays empty in
    // this test.
    s->showReport = ShowReportInViewer;
    QStringList listed;
    for (int r = 1; r < s->flxList()->rows(); ++r)
        listed << s->flxList()->textMatrix(r, 1);
    // Fixes what the screen lists before printing, so that the PDF below is held against a known
    // list.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("400"), QStringLiteral("408"), QStringLiteral("409")}));
    s->Action(QStringLiteral("open_workorders_report"));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    auto* viewer = qobject_cast<frmReportView*>(ChildFormInstance(QStringLiteral("frmReportView")));
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->shownReport(), nullptr);
    const QString pdf = folder.filePath(QStringLiteral("open-list.pdf"));
    // Stands in for the printer dialog: it turns the output into a PDF file, and true lets the
    // print go on. It refers to the local path, which must therefore still exist when PrintClicked
    // runs.
    viewer->printerSetup = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    viewer->PrintClicked();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("Open Work Orders Report"))) << "its title heads the page";
    // Letter case matters in the second text: NORTH's "North ceiling tiles" has a small c and
    // cannot pass for MAIN's "Ceiling tiles".
    for (const char* shows : {"Room too hot", "Ceiling tiles", "Filter change"})
        EXPECT_TRUE(text.contains(QLatin1String(shows))) << shows << "\n" << text.toStdString();
    // In order, these belong to the hidden 405, the deleted 406, the BIOMED 401, and NORTH's 400
    // and 408, so each stands for one condition that has to hold the row back.
    for (const char* never :
         {"Door closer", "Entered twice", "Quarterly pump check", "Belt squeal", "North ceiling tiles"})
        EXPECT_FALSE(text.contains(QLatin1String(never))) << never;
    // The texts above would also be found if a row were printed twice; the total of 3 rules that
    // out.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Work orders:\\s+3")))) << text.toStdString();

    // The test's folder goes away with the fixture, so a copy can be kept by naming a directory in
    // this variable. QFile::copy does not overwrite, so an open-list.pdf already there stays as it
    // is.
    if (qEnvironmentVariableIsSet("TANDREL_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("TANDREL_KEEP_PDF") + QStringLiteral("/open-list.pdf"));
}

TEST_F(WorkOrderActionsDb, PrintWhenSavingPrintsTheSavedWorkOrder) {
    setDefaultPrinter(true);
    const int before = cups().jobs(0, 0).size();
    auto s = open();
    s->chkPrint()->setChecked(true);
    s->flxList()->setRow(rowOf(*s, QStringLiteral("402")));
    ASSERT_TRUE(s->tabMain()->setTab(kDetailsTab));
    auto* name = s->findChild<QLineEdit*>(QStringLiteral("txtName"));
    ASSERT_TRUE(name);
    // A name that differs from the stored one, so that finding it in the printed job shows that
    // the form was printed from the saved change.
    name->setText(QStringLiteral("Joan McCarthy-Byrne"));
    s->Action(QStringLiteral("save_workorder"));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    const QStringList jobs = jobsSince(before, 1);
    ASSERT_EQ(jobs.size(), 1);
    const QString text = pdfText(jobs.first());
    // The saved work order gets its own form as in a print from the list: 402 has work type warr,
    // which is the warranty form.
    EXPECT_TRUE(text.contains(QLatin1String("WARRANTY WORK ORDER")) &&
                text.contains(QLatin1String("Joan McCarthy-Byrne")))
        << text.left(300).toStdString();
}

// ---- the bulk actions ----

TEST_F(WorkOrderActionsDb, HideAndUnHideChangeOnlyTheRowsThatNeedIt) {
    auto s = open();
    // Written with the screen already open: the action looks the setting up when it runs.
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("0"));
    select(*s, {"405", "408"});
    // Answers have to be queued before the action that asks, as the question is put and answered
    // inside the call.
    prompts().queueAnswer(MsgResult::Yes);
    // LoggedTexts gives the SQL sent while the step runs. Keeping the statements that begin with
    // exec updworkrequest leaves the saves of work orders and drops the reads.
    const QStringList sent = test::LoggedTexts([&] { s->HideWorkOrders(); })
                                 .filter(QRegularExpression(QStringLiteral("^exec updworkrequest"),
                                                            QRegularExpression::CaseInsensitiveOption));
    EXPECT_EQ(sent.size(), 1) << "405 is hidden already";
    // One question covers the whole selection, though two rows are selected.
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("Do you wish to HIDE the selected work orders?"));
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Hide Work Order?"));
    EXPECT_EQ(one(QStringLiteral("SELECT hidden FROM workrequest WHERE majorlocid = 'MAIN' AND workreqno = '408'")),
              QStringLiteral("1"));
    // Green marks a hidden work order, even an unassigned one: 408 was cyan before. Column 4,
    // checked next, is the row's hidden flag.
    EXPECT_EQ(colour(*s, "408"), kGreen);
    EXPECT_EQ(s->flxList()->textMatrix(rowOf(*s, QStringLiteral("408")), 4), QStringLiteral("1"));

    // Un-hide both, with the questions bypassed: each goes back to its
    // assignment's colour.
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    // 405 is hidden and 400 is not, so one row changes and the other has to stay as it is.
    select(*s, {"405", "400"});
    prompts().clear();
    s->UnHideWorkOrders();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(colour(*s, "405"), kCyan) << "unassigned";
    EXPECT_EQ(colour(*s, "400"), kWindow) << "400 was not hidden and keeps its row";
    EXPECT_EQ(one(QStringLiteral("SELECT hidden FROM workrequest WHERE majorlocid = 'MAIN' AND workreqno = '405'")),
              QStringLiteral("0"));
}

TEST_F(WorkOrderActionsDb, QuestionsAnsweredNoChangeNothingAndSaySo) {
    struct Case {
        const char* name;
        // A pointer to the action, so that one loop can run the three of them on the same screen.
        void (frmOpenWorkOrdersList::*action)();
        const char* question;
        const char* title;
        const char* refusal;
    };
    // Un-hide has the same title as hide. Work order 400 is not hidden, and un-hide still puts its
    // question and reports the refusal.
    const Case cases[] = {
        {"close", &frmOpenWorkOrdersList::CloseWorkOrder, "Do you wish to CLOSE work order 400?", "Close WorkOrder?",
         "Work Order 400 was NOT closed."},
        {"hide", &frmOpenWorkOrdersList::HideWorkOrders, "Do you wish to HIDE work order 400?", "Hide Work Order?",
         "Work Order 400 was NOT hidden."},
        {"unhide", &frmOpenWorkOrdersList::UnHideWorkOrders, "Do you wish to UN-HIDE work order 400?",
         "Hide Work Order?", "Work Order 400 was NOT un-hidden."},
    };
    QStringList closed;
    // Records the numbers instead of opening the Work Activity screen. It refers to the local
    // list, and TearDown removes it.
    frmOpenWorkOrdersList::closeInWorkActivity = [&](const QString& n) { closed << n; };
    auto s = open();
    for (const Case& c : cases) {
        select(*s, {"400"});
        prompts().clear();
        prompts().queueAnswer(MsgResult::No);
        (s.get()->*c.action)();
        // Two prompts come from each refused action: the question, then the notice that nothing
        // was done. With one row selected, both name its number.
        ASSERT_EQ(prompts().recorded().size(), 2) << c.name;
        EXPECT_EQ(prompts().recorded().at(0).text, QLatin1String(c.question));
        EXPECT_EQ(prompts().recorded().at(0).title, QLatin1String(c.title));
        EXPECT_EQ(prompts().recorded().at(1).text, QLatin1String(c.refusal));
    }
    EXPECT_TRUE(closed.isEmpty());

    // Yes hands every selected number to the Work Activity screen, in the
    // order the grid gives them; the rows stay as they were.
    select(*s, {"408", "400"});
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    s->CloseWorkOrder();
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("Do you wish to CLOSE the selected work orders?"));
    EXPECT_EQ(closed, (QStringList{QStringLiteral("400"), QStringLiteral("408")})) << "the grid's order";
    // Still the colour of an unassigned work order: closing hands the numbers on and leaves the
    // row alone.
    EXPECT_EQ(colour(*s, "408"), kCyan);
}

TEST_F(WorkOrderActionsDb, ReOpenTakesOneDeletedWorkOrder) {
    auto s = open();
    // One of the two, 406, could be re-opened by itself, so its unchanged status below shows that
    // the refusal comes before any change.
    select(*s, {"406", "400"});
    s->ReOpenWorkOrder();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please select one work order at a time.")});
    EXPECT_EQ(one(QStringLiteral("SELECT status FROM workrequest WHERE majorlocid = 'MAIN' AND workreqno = '406'")),
              QStringLiteral("D"));

    select(*s, {"406"});
    prompts().clear();
    s->ReOpenWorkOrder();
    // The success notice is the one message: re-opening asks no question first.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Work Order 406 has been successfully reopened.")});
    // The status becomes R, not O, and the row takes the colour of re-opened work orders.
    EXPECT_EQ(one(QStringLiteral("SELECT status FROM workrequest WHERE majorlocid = 'MAIN' AND workreqno = '406'")),
              QStringLiteral("R"));
    EXPECT_EQ(colour(*s, "406"), kLightYellow);
    EXPECT_EQ(s->flxList()->textMatrix(rowOf(*s, QStringLiteral("406")), 2), QStringLiteral("R"));
}

TEST_F(WorkOrderActionsDb, AssignRewritesTheRowsAndSendsOnlyWhatChanges) {
    auto s = open();
    QStringList asked;
    // The function below refers to this variable, so giving it a new value later changes what the
    // next "dialog" answers.
    frmOpenWorkOrdersList::EmployeeChoice answer{QStringLiteral("1001"), QStringLiteral("O'Brien Patrick")};
    s->chooseEmployee = [&](const QString& group) {
        asked << group;
        return answer;
    };
    // Counts the assignments sent to the database during a step; a row that needs no change adds
    // none.
    auto assigns = [&](const std::function<void()>& step) {
        return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec sp_assignworkrequest"),
                                                                 QRegularExpression::CaseInsensitiveOption));
    };

    // The same employee: nothing sent, the row rewritten all the same.
    select(*s, {"400"});
    EXPECT_TRUE(assigns([&] { s->AssignWorkOrders(); }).isEmpty());
    EXPECT_EQ(asked, QStringList{QStringLiteral("HVAC")});
    // Read from column 2: status O, group HVAC, hidden 0 and the assignee's name are the key
    // columns; then number, description, group, assignee and status are the user's five. The name
    // stands in both places, so both were rewritten.
    EXPECT_EQ(cells(*s, "400"), QStringLiteral("O|HVAC|0|O'Brien Patrick|400|Room too hot|HVAC|O'Brien Patrick|O"));

    // Several rows: the notice first; Cancel opens no dialog.
    select(*s, {"407", "408"});
    prompts().clear();
    prompts().queueAnswer(MsgResult::Cancel);
    s->AssignWorkOrders();
    // The count is still 1 from the first assignment, so the cancelled notice ended the action
    // before an employee was asked for.
    EXPECT_EQ(asked.size(), 1) << "no dialog after Cancel";
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Tandrel32"));

    // Un-assigning: the PM work order keeps its work group, the other loses it.
    answer = {QStringLiteral("UNASSIGN"), QString()};
    prompts().clear();
    prompts().queueAnswer(MsgResult::Ok);
    select(*s, {"407", "408"});
    // 408 has no assignee to lose, but its work group HVAC goes, so it is sent as well as 407.
    EXPECT_EQ(assigns([&] { s->AssignWorkOrders(); }).size(), 2);
    EXPECT_EQ(asked.last(), QStringLiteral("BIOMED")) << "the first selected row's work group";
    // In SQL, joining text with NULL gives NULL, so coalesce puts a dash in place of an empty
    // field: 407 reads "-|BIOMED" and 408 "-|-".
    EXPECT_EQ(one(QStringLiteral("SELECT coalesce(assignto, '-') || '|' || coalesce(workgroupid, '-') FROM workrequest "
                                 "WHERE majorlocid = 'MAIN' AND workreqno = '407'")),
              QStringLiteral("-|BIOMED"));
    EXPECT_EQ(one(QStringLiteral("SELECT coalesce(assignto, '-') || '|' || coalesce(workgroupid, '-') FROM workrequest "
                                 "WHERE majorlocid = 'MAIN' AND workreqno = '408'")),
              QStringLiteral("-|-"));
    // The empty places are the group and the assignee, once among the key columns and once among
    // the user's, so both sets follow the record.
    EXPECT_EQ(cells(*s, "408"), QStringLiteral("O||0||408|Ceiling tiles|||O"));
    EXPECT_EQ(cells(*s, "407"), QStringLiteral("O|BIOMED|0||407|Defibrillator PM|BIOMED||O"));
    EXPECT_EQ(colour(*s, "408"), kCyan);
    EXPECT_EQ(colour(*s, "407"), kCyan);
}

// Rows of a several-row assignment that the database refuses are named
// together, and keep their cells and colour.
TEST_F(WorkOrderActionsDb, AnAssignmentRefusedForSomeRowsNamesThem) {
    // Refuses an update of 402 that changes its assignee and lets other updates pass. IS DISTINCT
    // FROM also counts a change from or to NULL, which a plain <> would miss.
    db().exec(
        QStringLiteral("CREATE OR REPLACE FUNCTION test_refuse_402() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF NEW.workreqno = '402' AND NEW.assignto IS DISTINCT FROM OLD.assignto THEN "
                       "RAISE EXCEPTION 'refused for the test'; END IF; RETURN NEW; END $$;"
                       "CREATE TRIGGER test_refuse_402 BEFORE UPDATE ON workrequest FOR EACH ROW EXECUTE FUNCTION "
                       "test_refuse_402();"));
    // The fixture empties tables but drops no trigger, so without this the refusal would stay in
    // the database for later tests. The destructor runs after a failed ASSERT as well.
    struct DropTrigger {
        ~DropTrigger() {
            db().exec(QStringLiteral("DROP TRIGGER test_refuse_402 ON workrequest; DROP FUNCTION test_refuse_402();"));
        }
    } drop;
    auto s = open();
    s->chooseEmployee = [](const QString&) {
        return frmOpenWorkOrdersList::EmployeeChoice{QStringLiteral("1002"), QStringLiteral("Nguyen Linh")};
    };
    const QString before = cells(*s, "402");
    select(*s, {"400", "402", "401"});
    prompts().queueAnswer(MsgResult::Ok);
    s->AssignWorkOrders();
    // First the notice that comes with a selection of several rows, answered with Ok above, then
    // the list of refused numbers.
    ASSERT_EQ(messages().size(), 2) << test::ShownMessages();
    EXPECT_EQ(messages().last(), QStringLiteral("These work orders could not be assigned: 402."));
    EXPECT_EQ(cells(*s, "402"), before);
    // Column 5 is the assignee key: the two rows that the database accepted were rewritten
    // although 402 was not.
    EXPECT_EQ(s->flxList()->textMatrix(rowOf(*s, QStringLiteral("400")), 5), QStringLiteral("Nguyen Linh"));
    EXPECT_EQ(s->flxList()->textMatrix(rowOf(*s, QStringLiteral("401")), 5), QStringLiteral("Nguyen Linh"));
}

// A refill or a close asked for while an action lets events run waits for
// it; a heading sort meanwhile moves the rows, and each work order's row is
// found again by its number.
TEST_F(WorkOrderActionsDb, AnActionKeepsToItsWorkOrdersWhileEventsRun) {
    // With the questions bypassed, the hide goes straight to its work and no prompt needs an
    // answer.
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    // The window as the program opens it, in a main window's area.
    QMdiArea area;
    SetMdiHost({&area, QIcon(), [] { return 0; }, [] {}});
    struct NoHost {
        ~NoHost() { SetMdiHost({}); }
    } noHost;
    area.resize(1000, 600);
    area.show();
    OdbcConnectionInfo.AppGroupID = 1; // the Administrators, who may open every window
    // The QPointer turns null when the window is deleted, which is how the checks below tell an
    // open window from a closed one.
    QPointer<frmOpenWorkOrdersList> s = new frmOpenWorkOrdersList();
    ASSERT_TRUE(OpenChildForm(s, QStringLiteral("frmOpenWorkOrdersList"))) << test::ShownMessages();
    // Keeps the timed refresh from adding work order 100 by itself, which would spoil the check
    // that the refill waited.
    s->tmrCheck()->stop();
    prompts().clear();
    // A work order that a refill would put above the others.
    db().exec(
        QStringLiteral("INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, hidden, description) "
                       "VALUES ('MAIN', '100', '2026-12-14 08:00', 'O', 0, 'Added meanwhile')"));
    select(*s, {"408"});
    // Runs as soon as the hide lets events through, so the three requests arrive in the middle of
    // the action. With the window as its context, the call is dropped if the window is gone.
    QTimer::singleShot(0, s, [&] {
        s->Action(QStringLiteral("refresh_openworkorders_list"));
        s->frame()->close();
        s->flxList()->sort(1, DataGrid::SortOrder::Descending);
    });
    s->HideWorkOrders();
    // Carries out any deletion that the close may have queued, so that the next check does not
    // find a window that is about to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(s) << "the window did not close under the action";
    EXPECT_TRUE(s->isLoaded());
    EXPECT_EQ(rowOf(*s, QStringLiteral("100")), -1) << "the refill waited";
    // 405 was hidden by the fixture, so 408 is the one newly hidden work order. Had the hide kept
    // to a row index, the sort could have led it to another number.
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(workreqno, ',' ORDER BY workreqno) FROM workrequest "
                                 "WHERE majorlocid = 'MAIN' AND hidden = 1")),
              QStringLiteral("405,408"));
    EXPECT_EQ(colour(*s, "408"), kGreen) << "408's row, wherever the sort put it";
    EXPECT_EQ(colour(*s, "407"), kWindow);
    // Row 0 is the heading and 408 the highest number listed, so descending order puts it in row
    // 1.
    EXPECT_EQ(rowOf(*s, QStringLiteral("408")), 1) << "sorted by number, descending";
    // Afterwards the window closes as ever.
    s->frame()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The same close and the same handling of pending deletions now delete the window, as no
    // action holds it any more.
    EXPECT_FALSE(s);
}

// A hide over another user's change is refused by the record (and shown);
// the row keeps its cells and colour.
TEST_F(WorkOrderActionsDb, ARefusedHideLeavesItsRow) {
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    auto s = open();
    // Made after the list is loaded. It refuses one change, that of 408 from not hidden to hidden,
    // so 400 in the same selection can go through.
    db().exec(
        QStringLiteral("CREATE OR REPLACE FUNCTION test_refuse_hide() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF NEW.hidden = 1 AND OLD.hidden = 0 AND NEW.workreqno = '408' THEN "
                       "RAISE EXCEPTION 'refused for the test'; END IF; RETURN NEW; END $$;"
                       "CREATE TRIGGER test_refuse_hide BEFORE UPDATE ON workrequest FOR EACH ROW "
                       "EXECUTE FUNCTION test_refuse_hide();"));
    // Takes the trigger out again however the test ends; emptying the tables would leave it in
    // place.
    struct DropTrigger {
        ~DropTrigger() {
            db().exec(
                QStringLiteral("DROP TRIGGER test_refuse_hide ON workrequest; DROP FUNCTION test_refuse_hide();"));
        }
    } drop;
    const QString before = cells(*s, "408");
    select(*s, {"400", "408"});
    s->HideWorkOrders();
    EXPECT_EQ(messages().size(), 1) << "the database's refusal, shown by the record";
    EXPECT_EQ(cells(*s, "408"), before);
    EXPECT_EQ(colour(*s, "408"), kCyan);
    // 400 was hidden although 408 in the same selection was refused: each work order is saved by
    // itself.
    EXPECT_EQ(colour(*s, "400"), kGreen);
}

// The columns rewritten by an assignment: the key columns always, and of
// the user's columns the rightmost headed "Assign To" and "Work Group ID"
// in any letter case; with neither, the key columns alone.
TEST_F(WorkOrderActionsDb, AssignRewritesTheHeadedColumnsItFinds) {
    struct Case {
        const char* name;
        const char* columns;
        const char* names;
        const char* cells; // of 408, from column 2, after assigning 1002
    };
    // Traced from column 2. In the first case the keys become O, BIOMED, 0 and the name, while the
    // user's three columns stay as loaded: 408, HVAC, empty. In the second, column 6 is headed
    // "Assign To" and stays empty, since column 8, headed "ASSIGN TO", lies further right and
    // takes the name; column 9 takes BIOMED.
    const Case cases[] = {
        {"neither heading", "<workreqno, <workgroupid, <assignto", "<Work Order|<Group|<Employee",
         "O|BIOMED|0|Nguyen Linh|408|HVAC|"},
        {"the rightmost of two, any case", "<assignto, <workreqno, <assignto, <workgroupid",
         "<Assign To|<Work Order|<ASSIGN TO|<work group id", "O|BIOMED|0|Nguyen Linh||408|Nguyen Linh|BIOMED"},
    };
    for (const Case& c : cases) {
        // The case before has assigned 408 and moved its group, so each case puts it back before
        // its screen loads.
        db().exec(QStringLiteral("UPDATE workrequest SET assignto = NULL, workgroupid = 'HVAC' "
                                 "WHERE majorlocid = 'MAIN' AND workreqno = '408'"));
        ini(kScreen, QStringLiteral("Columns"), QLatin1String(c.columns));
        ini(kScreen, QStringLiteral("Column Names"), QLatin1String(c.names));
        // A new screen for each case, since the columns and headings just written are taken up on
        // loading.
        auto s = open();
        // The dialog gives the employee's work group: the row takes the
        // record's, which the assignment leaves.
        s->chooseEmployee = [](const QString&) {
            return frmOpenWorkOrdersList::EmployeeChoice{QStringLiteral("1002"), QStringLiteral("Nguyen Linh")};
        };
        // Changed behind the open screen: the row still shows HVAC while the record says BIOMED,
        // so the result shows which of the two the rewritten row takes.
        db().exec(QStringLiteral("UPDATE workrequest SET workgroupid = 'BIOMED' "
                                 "WHERE majorlocid = 'MAIN' AND workreqno = '408'"));
        select(*s, {"408"});
        s->AssignWorkOrders();
        EXPECT_TRUE(messages().isEmpty()) << c.name << ": " << test::ShownMessages();
        EXPECT_EQ(cells(*s, "408"), QLatin1String(c.cells)) << c.name;
    }
}

// The assignment with the real dialog: Cancel there changes nothing.
TEST_F(WorkOrderActionsDb, CancelInTheAssignDialogChangesNothing) {
    auto s = open();
    const QString before = cells(*s, "408");
    select(*s, {"408"});
    QString caption;
    // Has to be set up before the assignment starts, because the dialog holds the call until it is
    // closed. The step runs once the dialog is up, notes its title and rejects it, as Cancel does.
    test::WhenModalOpens([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        static_cast<QDialog*>(dialog)->reject();
    });
    const QStringList sent = test::LoggedTexts([&] { s->AssignWorkOrders(); });
    // The title carries the work group of the selected row, here 408's HVAC. It would be empty had
    // no dialog opened, so this also shows that the dialog was reached.
    EXPECT_EQ(caption, QStringLiteral("Assign Employee [HVAC]"));
    EXPECT_TRUE(sent.filter(QStringLiteral("sp_assignworkrequest"), Qt::CaseInsensitive).isEmpty());
    EXPECT_EQ(cells(*s, "408"), before);
    EXPECT_EQ(colour(*s, "408"), kCyan);
}

// A hidden work order that the list shows prints as any other; one already
// printed is not written again.
TEST_F(WorkOrderActionsDb, AHiddenWorkOrderPrintsAndAPrintedOneIsNotWrittenAgain) {
    setDefaultPrinter(true);
    const int before = cups().jobs(0, 0).size();
    // Marked before the screen loads, so 400 counts as printed from the start.
    db().exec(QStringLiteral("UPDATE workrequest SET printed = 1 WHERE majorlocid = 'MAIN' AND workreqno = '400'"));
    auto s = open();
    select(*s, {"400", "405"});
    const QStringList saves = test::LoggedTexts([&] { s->Action(QStringLiteral("print_workorders")); })
                                  .filter(QRegularExpression(QStringLiteral("^exec updworkrequest"),
                                                             QRegularExpression::CaseInsensitiveOption));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    const QStringList jobs = jobsSince(before, 2);
    ASSERT_EQ(jobs.size(), 2);
    // Job 0 is 400, printed again although marked as printed; job 1 is the hidden 405.
    EXPECT_TRUE(pdfText(jobs.at(1)).contains(QLatin1String("Door closer")));
    EXPECT_EQ(printed("405"), QStringLiteral("1"));
    ASSERT_EQ(saves.size(), 1) << "400 was printed already";
    // The one save has to be that of 405, whose number stands quoted in the statement.
    EXPECT_TRUE(saves.first().contains(QLatin1String("'405'"))) << saves.first().toStdString();
}

} // namespace
