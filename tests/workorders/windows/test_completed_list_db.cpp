// The completed work order list against the test database: the criteria as
// the call texts carry them (dates in one fixed form whatever the locale),
// the date range that runs backwards, the list and its empty search, the
// Work Order Summary of a numbered row and of a row without a number shown
// in the report viewer and printed, each read back from its PDF, the full
// history exported as a spreadsheet and read back, the permission of each
// command's own button however it starts, and a screenshot.

#include "PrivateCups.h"
#include "Prompts.h"
#include "SheetReader.h"
#include "SqlLog.h"
#include "StoredTemplates.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modGridExport.h"
#include "reports/clsCrystalReport.h"
#include "reports/engine/OdbcDataProvider.h"
#include "reports/engine/SelectionFormula.h"
#include "reports/windows/frmReportView.h"
#include "workorders/windows/frmWorkOrderHistory.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }
QStringList messages() { return test::MessageTexts(); }

const QString kForm = QStringLiteral("frmWorkOrderHistory");
const QString kRefused = QStringLiteral("The current user is not allowed access to this feature.");

// At MAIN: work order 123 done twice (9001, 9003), work without a work order
// (9002), and 9004 long before the others. NORTH has a 123 of its own that
// MAIN's summary must never show.
const char* const kFixture = R"sql(
TRUNCATE partsused, event, workhistory, workrequest, workrequestcounter, report RESTART IDENTITY CASCADE;
DELETE FROM setting WHERE settingtype = 'Reports';
INSERT INTO majorloc (majorlocid, description) VALUES
    ('MAIN', 'Saint Brigid General Hospital'), ('NORTH', 'Northfield Community Hospital') ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, active) VALUES
    ('MAIN', '1001', 'O''Brien', 'Patrick', 'Y'), ('MAIN', '1002', 'Nguyen', 'Linh', 'Y'),
    ('NORTH', '1001', 'Fraser', 'Ian', 'Y') ON CONFLICT DO NOTHING;
INSERT INTO costcenter (majorlocid, costcenterid, description, active) VALUES
    ('MAIN', '4010', 'Emergency Department', 'Y'), ('MAIN', '4020', 'Intensive Care Unit', 'Y'),
    ('NORTH', '4010', 'Emergency Room', 'Y') ON CONFLICT DO NOTHING;
INSERT INTO equipment (majorlocid, equipmentid, description) VALUES
    ('MAIN', 'INF-0042', 'Infusion pump'), ('MAIN', 'HVAC-AHU1', 'Air handler 1, tower roof') ON CONFLICT DO NOTHING;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, requestorname, description) VALUES
    ('MAIN', '123', '2026-11-18 08:30', 'C', 'Nurse Aoife', 'Infusion pump alarms'),
    ('MAIN', '99', '2026-06-01 08:00', 'C', 'Ellen Shaw', 'Room too hot'),
    ('NORTH', '123', '2026-11-18 09:00', 'C', 'Brian Tate', 'Belt squeal');
INSERT INTO workhistory (workhistoryid, majorlocid, workreqno, requestorname, completedate, completetime, employeeid,
                         costcenterid, equipmentid, problem, solution, eventid) VALUES
    (9001, 'MAIN', '123', 'Nurse Aoife', '2026-11-20 10:15', 45, '1001', '4010', 'INF-0042', 'Pump alarm',
     'Replaced the tubing set', 71),
    (9002, 'MAIN', NULL, 'Rita Osei', '2026-11-25 14:00', 30, '1002', '4020', 'HVAC-AHU1', 'Breaker tripped',
     'Reset the breaker', 72),
    (9003, 'MAIN', '123', 'Nurse Aoife', '2026-11-21 09:00', 20, '1002', '4010', 'INF-0042', 'Pump alarm again',
     'Tested the alarm', 73),
    (9004, 'MAIN', '99', 'Ellen Shaw', '2026-06-02 11:00', 15, '1001', '4010', NULL, 'Room too hot',
     'Cleaned the filter', 74),
    (9005, 'NORTH', '123', 'Brian Tate', '2026-11-20 12:00', 25, '1001', '4010', NULL, 'Belt squeal',
     'Belt from the north', 75);
SELECT tr_register_permission_objects(ARRAY['frmWorkOrderHistory.cmdSearch', 'frmWorkOrderHistory.cmdView',
    'frmWorkOrderHistory.cmdPrint', 'frmWorkOrderHistory.txtEmployeeNo', 'frmWorkOrderHistory.flxHistory']);
UPDATE apppermission SET allow = true WHERE appgroupid = 1;
)sql";

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One print server for the whole program, its queue the default printer.
test::PrivateCups& cups() {
    static test::PrivateCups server;
    static const bool ready = [] {
        if (!server.error().isEmpty() || !server.addQueue(QStringLiteral("Ward3Laser")).isEmpty())
            return false;
        return QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Ward3Laser")}) == 0;
    }();
    EXPECT_TRUE(ready) << server.error().toStdString();
    return server;
}

class CompletedListDb : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        test::StoreReportTemplates(
            {QStringLiteral("Work Order Summary.rpt"), QStringLiteral("Work Order Summary By Id.rpt")});
        db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("NORTH")});
        db().useForOdbc();
        OdbcConnectionInfo.AppGroupID = 1;
        gFacade = std::make_unique<clsTandrel>();
        gCrystalReport = std::make_unique<clsCrystalReport>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        gReportsFolder = folder.filePath(QStringLiteral("Reports"));
        QDir().mkpath(gReportsFolder);
        SetGridExportEnvironment({[] { return false; },
                                  {},
                                  [this](const QString& path) {
                                      opened << path;
                                      return true;
                                  }});
        prompts().clear();
    }
    void TearDown() override {
        SetGridExportEnvironment({});
        gCrystalReport.reset();
        gFacade.reset();
        prompts().clear();
    }

    std::unique_ptr<frmWorkOrderHistory> open() {
        auto s = std::make_unique<frmWorkOrderHistory>();
        s->Form_Load();
        s->showReport = [this](const QString& file, const QString& title, const QString& formula) {
            shown << QStringList{file, title, formula};
        };
        prompts().clear();
        return s;
    }
    static void criteria(frmWorkOrderHistory& s, const QString& start, const QString& end) {
        s.txtStartDate()->setText(start);
        s.txtEndDate()->setText(end);
    }
    static void deny(const QString& object) {
        db().exec(QStringLiteral("UPDATE apppermission SET allow = false WHERE appgroupid = 1 AND appobjectid = "
                                 "(SELECT appobjectid FROM appobject WHERE objectname = '%1')")
                      .arg(object));
    }
    static QStringList searches(const QStringList& logged) {
        return logged.filter(QRegularExpression(QStringLiteral("^exec ret(WorkRequestHistory|FullWorkOrderHistory) "),
                                                QRegularExpression::CaseInsensitiveOption));
    }
    static QStringList column(const DataGrid* grid, int col) {
        QStringList texts;
        for (int r = 1; r < grid->rows(); ++r)
            texts << grid->textMatrix(r, col);
        return texts;
    }
    static int rowOf(const frmWorkOrderHistory& s, const QString& historyId) {
        return s.flxHistory()->findRow(historyId, 1, frmWorkOrderHistory::kColHistoryId);
    }
    // A report as the viewer holds it, written as a PDF; its text.
    QString renderShown(const OpenedReport& shownReport, const QString& name) {
        const QString pdf = folder.filePath(name + QStringLiteral(".pdf"));
        report::OdbcDataProvider provider;
        shownReport.ExportPdf(pdf, provider);
        return pdfText(pdf);
    }

    QTemporaryDir folder;
    QList<QStringList> shown;
    QStringList opened;
};

// ---- opening ----

TEST(CompletedListStart, IsTheSameDayTwoMonthsBackOrTheLastDayOfAShorterMonth) {
    const struct {
        QDate today, start;
    } cases[] = {
        {{2026, 12, 17}, {2026, 10, 17}}, {{2026, 1, 15}, {2025, 11, 15}}, {{2026, 4, 30}, {2026, 2, 28}},
        {{2024, 4, 30}, {2024, 2, 29}},   {{2026, 5, 31}, {2026, 3, 31}},  {{2026, 12, 31}, {2026, 10, 31}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompletedListStartDate(c.today), c.start) << c.today.toString(Qt::ISODate).toStdString();
}

TEST_F(CompletedListDb, OpensOnTheLastTwoMonthsWithAnEmptyListAndNoSearch) {
    std::unique_ptr<frmWorkOrderHistory> s;
    const QStringList logged = test::LoggedTexts([&] { s = open(); });
    EXPECT_TRUE(searches(logged).isEmpty()) << "no search runs on opening";
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Completed Work Orders"));
    EXPECT_EQ(s->txtEndDate()->date(), QDate::currentDate());
    EXPECT_EQ(s->txtStartDate()->date(), QDate::currentDate().addMonths(-2));
    const DataGrid* g = s->flxHistory();
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(g->cols(), 7);
    EXPECT_EQ(column(g, 0), QStringList());
    QStringList headings;
    for (int c = 0; c < g->cols(); ++c)
        headings << g->textMatrix(0, c);
    EXPECT_EQ(headings, (QStringList{"Work Order No.", "Complete Date", "Cost Center", "Equipment ID", "Solution",
                                     "History ID", "EventID"}));
    EXPECT_TRUE(g->colHidden(frmWorkOrderHistory::kColEventId));
    EXPECT_FALSE(s->windowIcon().isNull());
    // Before a search View and Print have no row to act on.
    s->cmdView()->click();
    s->cmdPrint()->click();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

// Opened as the main window opens it, and closed by its own button.
TEST_F(CompletedListDb, OpensUnderItsNameAndClosesByItsButton) {
    QMdiArea area;
    SetMdiHost({&area, QIcon(), [] { return 0; }, [] {}});
    struct NoHost {
        ~NoHost() { SetMdiHost({}); }
    } noHost;
    area.show();
    RegisterWorkOrderHistoryWindow();
    QPointer<ChildForm> window = ChildFormInstance(kForm);
    ASSERT_TRUE(qobject_cast<frmWorkOrderHistory*>(window));
    ASSERT_TRUE(OpenChildForm(window, kForm)) << test::ShownMessages();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Completed Work Orders"));
    static_cast<frmWorkOrderHistory*>(window.data())->cmdClose()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "closed and gone";
}

// ---- the search ----

TEST_F(CompletedListDb, AnEndDateBeforeTheStartDateIsRefusedAndEqualDatesSearch) {
    auto s = open();
    s->show();
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    criteria(*s, QStringLiteral("11/21/2026"), QStringLiteral("11/20/2026"));
    s->txtEmployeeNo()->setFocus();
    const QStringList refused = test::LoggedTexts([&] { s->cmdSearch()->click(); });
    EXPECT_TRUE(searches(refused).isEmpty()) << refused.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("To date can not be less than From date"));
    EXPECT_EQ(prompts().recorded().first().buttons, MsgButtons::Ok);
    EXPECT_EQ(prompts().recorded().first().title, kProgramTitle);
    EXPECT_TRUE(s->txtEndDate()->editor()->hasFocus()) << "the end date is to be corrected";
    EXPECT_EQ(s->flxHistory()->rows(), 1);

    // The same day twice is a range of one day: 9001 was done at 10:15.
    prompts().clear();
    criteria(*s, QStringLiteral("11/20/2026"), QStringLiteral("11/20/2026"));
    const QStringList logged = test::LoggedTexts([&] { s->cmdSearch()->click(); });
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(column(s->flxHistory(), frmWorkOrderHistory::kColHistoryId), QStringList{QStringLiteral("9001")});
    EXPECT_EQ(searches(logged).size(), 2) << "the list and the export";
}

struct CallCase {
    std::string name;
    QString start, end, employee, workOrder, equipment, costCenter;
    const char* parameters; // what follows the routine's name
};
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class CompletedListCalls : public CompletedListDb, public ::testing::WithParamInterface<CallCase> {};

// Each box reaches its own parameter, blank ones none; the dates go as
// "mm/dd/yyyy" under a day-first locale too.
TEST_P(CompletedListCalls, SendTheCriteriaThatAreNotBlankInTheirOrder) {
    const CallCase& c = GetParam();
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    auto s = open();
    s->txtStartDate()->clear();
    s->txtEndDate()->clear();
    if (!c.start.isEmpty())
        s->txtStartDate()->setDate(QDate::fromString(c.start, Qt::ISODate));
    if (!c.end.isEmpty())
        s->txtEndDate()->setDate(QDate::fromString(c.end, Qt::ISODate));
    s->txtEmployeeNo()->setText(c.employee);
    s->txtWorkReqNo()->setText(c.workOrder);
    s->txtEquipmentID()->setText(c.equipment);
    s->txtCostCenter()->setText(c.costCenter);
    prompts().queueAnswer(MsgResult::Ok);
    const QStringList sent = searches(test::LoggedTexts([&] { s->cmdSearch()->click(); }));
    QLocale::setDefault(previous);
    const QString parameters = QString::fromUtf8(c.parameters);
    ASSERT_GE(sent.size(), 1) << test::ShownMessages();
    EXPECT_EQ(sent.first(), QStringLiteral("exec retWorkRequestHistory ") + parameters);
    if (sent.size() > 1) {
        EXPECT_EQ(sent.at(1), QStringLiteral("exec retFullWorkOrderHistory ") + parameters);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompletedListCalls,
    ::testing::Values(CallCase{"nothing_but_the_site", {}, {}, {}, {}, {}, {}, "@majorlocid = 'MAIN'"},
                      CallCase{"dates_in_one_fixed_form",
                               QStringLiteral("2026-11-03"),
                               QStringLiteral("2026-12-01"),
                               {},
                               {},
                               {},
                               {},
                               "@startdate='11/03/2026', @enddate='12/01/2026', @majorlocid = 'MAIN'"},
                      CallCase{"end_date_alone",
                               {},
                               QStringLiteral("2026-11-30"),
                               {},
                               {},
                               {},
                               {},
                               "@enddate='11/30/2026', @majorlocid = 'MAIN'"},
                      CallCase{"every_box_in_the_call_order",
                               {},
                               {},
                               QStringLiteral("1001"),
                               QStringLiteral("123"),
                               QStringLiteral("INF-0042"),
                               QStringLiteral("4010"),
                               "@EmployeeId='1001', @CostCenterID='4010', @EquipmentID='INF-0042', @WorkReqno='123', "
                               "@majorlocid = 'MAIN'"},
                      CallCase{"blanks_only_are_not_sent",
                               {},
                               {},
                               QStringLiteral("   "),
                               {},
                               QStringLiteral(" "),
                               {},
                               "@majorlocid = 'MAIN'"},
                      CallCase{"an_apostrophe_stays_in_its_value",
                               {},
                               {},
                               {},
                               {},
                               QStringLiteral("O'R-1"),
                               QStringLiteral("40%"),
                               "@CostCenterID='40%', @EquipmentID='O''R-1', @majorlocid = 'MAIN'"}),
    CaseName());

TEST_F(CompletedListDb, ListsTheSitesRowsAndAnEmptySearchEmptiesTheExportToo) {
    auto s = open();
    criteria(*s, QStringLiteral("11/01/2026"), QStringLiteral("11/30/2026"));
    s->cmdSearch()->click();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    const DataGrid* g = s->flxHistory();
    EXPECT_EQ(column(g, frmWorkOrderHistory::kColHistoryId), (QStringList{"9002", "9003", "9001"}))
        << "most recent first; NORTH's 9005 and June's 9004 are not found";
    const int row = rowOf(*s, QStringLiteral("9001"));
    QStringList cells;
    for (int c = 0; c < g->cols(); ++c)
        cells << g->textMatrix(row, c);
    EXPECT_EQ(cells, (QStringList{"123", "11/20/2026", "4010", "INF-0042", "Replaced the tubing set", "9001", "71"}));
    EXPECT_EQ(g->textMatrix(rowOf(*s, QStringLiteral("9002")), frmWorkOrderHistory::kColWorkReqNo), QString());
    EXPECT_EQ(s->flxHistory2()->rows(), 4);
    EXPECT_FALSE(s->flxHistory2()->isVisible());

    // Nothing found: the list and the export keep only their headings.
    s->txtEmployeeNo()->setText(QStringLiteral("7777"));
    s->cmdSearch()->click();
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("No work order history found."));
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("No data found."));
    EXPECT_EQ(prompts().recorded().first().icon, MsgIcon::Information);
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(s->flxHistory2()->rows(), 1) << "an earlier search's rows do not reach the export";
    s->SSCommand1()->click();
    ASSERT_EQ(opened.size(), 1);
    const std::optional<test::Sheet> sheet = test::readSheet(opened.first());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(test::SheetRows(*sheet).size(), 1) << "only the heading row";
}

// ---- the summary ----

struct SummaryCase {
    std::string name;
    const char* historyId;
    const char* file;
    const char* title;
    const char* formula;
    const char* shows;      // read back from the report
    const char* neverShows; // NORTH's work, or another record's
};
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

const SummaryCase kSummaries[] = {
    {"by_number", "9001", "Work Order Summary.rpt", "Work Order Summary  {123} Report",
     "{vWorkHistory.workreqno} = '123' and {vWorkHistory.majorlocid} = 'MAIN'", "Replaced the tubing set",
     "Belt from the north"},
    {"by_history_id", "9002", "Work Order Summary By Id.rpt", "Work Order Summary  {N/A} Report",
     "{vWorkHistory.workhistoryid} = 9002", "Reset the breaker", "Replaced the tubing set"},
};

class CompletedListSummary : public CompletedListDb, public ::testing::WithParamInterface<SummaryCase> {};

// The row's summary in the report viewer, opened through the shell as the
// program opens it, rendered from what the viewer holds.
TEST_P(CompletedListSummary, IsPreviewedInTheViewerWithItsSelection) {
    const SummaryCase& c = GetParam();
    QMdiArea area;
    SetMdiHost({&area, QIcon(), [] { return 0; }, [] {}});
    struct NoHost {
        ~NoHost() { SetMdiHost({}); }
    } noHost;
    area.resize(1000, 700);
    area.show();
    RegisterReportWindows();
    auto s = std::make_unique<frmWorkOrderHistory>();
    s->Form_Load();
    criteria(*s, QStringLiteral("11/01/2026"), QStringLiteral("11/30/2026"));
    s->cmdSearch()->click();
    s->flxHistory()->setRow(rowOf(*s, QLatin1String(c.historyId)));
    prompts().clear();
    s->cmdView()->click();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    auto* viewer = qobject_cast<frmReportView*>(ChildFormInstance(QStringLiteral("frmReportView")));
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->shownReport(), nullptr);
    const OpenedReport& report = *viewer->shownReport();
    EXPECT_EQ(report.ReportTitle(), QLatin1String(c.title));
    EXPECT_EQ(report.RecordSelectionFormula(), QLatin1String(c.formula));
    EXPECT_TRUE(QFile::exists(QDir(gReportsFolder).filePath(QLatin1String(c.file))))
        << "the template is brought from the catalogue first";
    const QString text = renderShown(report, QString::fromStdString(c.name));
    EXPECT_TRUE(text.contains(QLatin1String(c.shows))) << text.left(600).toStdString();
    EXPECT_FALSE(text.contains(QLatin1String(c.neverShows))) << text.left(600).toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(
        QRegularExpression::escape(QLatin1String(c.title)).replace(QStringLiteral("\\ \\ "), QStringLiteral("\\s+")))))
        << "the title heads the page";
    viewer->frame()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Printed on the current printer with the print's own title, the job read
// back from the print server.
TEST_P(CompletedListSummary, IsPrintedOnTheCurrentPrinter) {
    const SummaryCase& c = GetParam();
    const int before = int(cups().jobs(0, 0).size());
    auto s = open();
    criteria(*s, QStringLiteral("11/01/2026"), QStringLiteral("11/30/2026"));
    s->cmdSearch()->click();
    s->flxHistory()->setRow(rowOf(*s, QLatin1String(c.historyId)));
    s->cmdPrint()->click();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_TRUE(shown.isEmpty()) << "a print is no preview";
    const QStringList jobs = cups().jobs(before + 1).mid(before);
    ASSERT_EQ(jobs.size(), 1);
    const QString text = pdfText(jobs.first());
    EXPECT_TRUE(text.contains(QLatin1String(c.shows))) << text.left(600).toStdString();
    EXPECT_FALSE(text.contains(QLatin1String(c.neverShows)));
    EXPECT_TRUE(text.contains(QLatin1String("Work Order Summary Report"))) << text.left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, CompletedListSummary, ::testing::ValuesIn(kSummaries), CaseName());

// Whatever a row holds reaches the report as one value of the selection:
// a number within quotes, an id only as the whole number it is.
TEST(CompletedListSummaryFormula, HoldsEachValueAsOneLiteral) {
    const QString byNumber = QStringLiteral("Work Order Summary.rpt");
    const QString byId = QStringLiteral("Work Order Summary By Id.rpt");
    const struct {
        const char* number;
        const char* id;
        QString file;
        const char* formula;
        const char* title;
    } cases[] = {
        {"123", "9001", byNumber, "{vWorkHistory.workreqno} = '123' and {vWorkHistory.majorlocid} = 'MAIN'",
         "Work Order Summary  {123} Report"},
        {"4'04", "9001", byNumber, "{vWorkHistory.workreqno} = '4''04' and {vWorkHistory.majorlocid} = 'MAIN'",
         "Work Order Summary  {4'04} Report"},
        {"", "9002", byId, "{vWorkHistory.workhistoryid} = 9002", "Work Order Summary  {N/A} Report"},
        {"  ", " 9002 ", byId, "{vWorkHistory.workhistoryid} = 9002", "Work Order Summary  {N/A} Report"},
        {"", "9002 or 1 = 1", byId, "", "Work Order Summary  {N/A} Report"},
        {"", "", byId, "", "Work Order Summary  {N/A} Report"},
    };
    for (const auto& c : cases) {
        const WorkOrderSummaryReport r =
            WorkOrderSummaryOf(QLatin1String(c.number), QLatin1String(c.id), QStringLiteral("MAIN"));
        const std::string name = std::string(c.number) + "/" + c.id;
        EXPECT_EQ(r.defaultFile, c.file) << name;
        EXPECT_EQ(r.formula, QLatin1String(c.formula)) << name;
        EXPECT_EQ(r.title, QLatin1String(c.title)) << name;
        if (!r.formula.isEmpty()) {
            EXPECT_TRUE(report::ParseSelectionFormula(r.formula)) << name;
        }
    }
}

// A row with neither a number nor an id previews nothing: without a
// selection the report would show the site's whole history.
TEST_F(CompletedListDb, ARowWithoutNumberOrIdShowsNothing) {
    auto s = open();
    s->flxHistory()->addItem(QStringLiteral("\t11/20/2026\t4010\t\tOdd row\t\t"));
    s->flxHistory()->setRow(1);
    s->cmdView()->click();
    s->cmdPrint()->click();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

TEST_F(CompletedListDb, TheReportsSettingNamesTheSummarysFile) {
    db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                             "('Reports', 'Work Order Summary Id', 'Work Order Summary By Id.rpt'), "
                             "('Reports', 'Work Order Summary', 'Completed Summary.rpt')"));
    auto s = open();
    criteria(*s, QStringLiteral("11/01/2026"), QStringLiteral("11/30/2026"));
    s->cmdSearch()->click();
    s->flxHistory()->setRow(rowOf(*s, QStringLiteral("9002")));
    s->cmdView()->click();
    ASSERT_EQ(shown.size(), 1) << test::ShownMessages();
    EXPECT_EQ(shown.first().first(), QStringLiteral("Work Order Summary By Id.rpt"));

    // A file that the catalogue does not hold is reported, and nothing shown.
    prompts().clear();
    s->flxHistory()->setRow(rowOf(*s, QStringLiteral("9001")));
    s->cmdView()->click();
    EXPECT_EQ(shown.size(), 1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QLatin1String("Completed Summary.rpt does not exist in database.")))
        << messages().first().toStdString();
}

// ---- the export ----

TEST_F(CompletedListDb, ExportsTheFullHistoryUnderTheResultsHeadings) {
    auto s = open();
    criteria(*s, QStringLiteral("11/01/2026"), QStringLiteral("11/30/2026"));
    s->cmdSearch()->click();
    s->SSCommand1()->click();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    ASSERT_EQ(opened.size(), 1);
    const std::optional<test::Sheet> written = test::readSheet(opened.first());
    ASSERT_TRUE(written);
    const QMap<int, QStringList> rows = test::SheetRows(*written);
    // The headings are the result's own column names, as the database
    // declares them after the routine's seven criteria.
    const QStringList names = db().query(QStringLiteral("SELECT array_to_string(proargnames[8:], '|') FROM pg_proc "
                                                        "WHERE proname = 'retfullworkorderhistory'"))
                                  .value(0)
                                  .split(QLatin1Char('|'));
    ASSERT_GT(names.size(), 7);
    EXPECT_EQ(names.first(), QStringLiteral("Work Order No."));
    EXPECT_EQ(rows.value(0), names);
    EXPECT_EQ(test::HiddenColumns(*written), QList<int>{6}) << "the seventh column is hidden";
    ASSERT_EQ(rows.size(), 4);
    QStringList ids;
    for (int r = 1; r < 4; ++r)
        ids << rows.value(r).value(5);
    EXPECT_EQ(ids, (QStringList{"9002", "9003", "9001"}));
    const QStringList first = rows.value(3);
    EXPECT_EQ(first.value(0), QStringLiteral("123"));
    EXPECT_EQ(first.value(4), QStringLiteral("Replaced the tubing set"));
    EXPECT_EQ(first.value(int(names.indexOf(QStringLiteral("Employee Name")))), QStringLiteral("O'Brien, Patrick"));
}

// ---- the permission of each command's own button ----

struct StartCase {
    std::string name;
    const char* denied;  // the object refused
    const char* command; // "search" or "view"
    int how;             // 0 the button, 1 its key, 2 Enter in the employee box, 3 a double click
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class CompletedListPermission : public CompletedListDb, public ::testing::WithParamInterface<StartCase> {};

TEST_P(CompletedListPermission, IsTheButtonsHoweverTheCommandStarts) {
    const StartCase& c = GetParam();
    auto s = open();
    s->show();
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    criteria(*s, QStringLiteral("11/01/2026"), QStringLiteral("11/30/2026"));
    const bool search = QLatin1String(c.command) == QLatin1String("search");
    if (!search) {
        s->cmdSearch()->click();
        s->flxHistory()->setRow(1);
    }
    deny(QLatin1String(c.denied));
    prompts().clear();
    shown.clear();
    const QStringList logged = test::LoggedTexts([&] {
        switch (c.how) {
        case 0:
            (search ? s->cmdSearch() : s->cmdView())->click();
            break;
        case 1:
            s->txtEmployeeNo()->setFocus();
            QTest::keyClick(s->txtEmployeeNo(), search ? Qt::Key_F6 : Qt::Key_F7);
            break;
        case 2:
            s->txtEmployeeNo()->setFocus();
            QTest::keyClick(s->txtEmployeeNo(), Qt::Key_Return);
            break;
        case 3:
            s->flxHistory()->setFocus();
            emit s->flxHistory()->dblClick();
            break;
        case 4:
            s->txtStartDate()->editor()->setFocus();
            QTest::keyClick(s->txtStartDate()->editor(), Qt::Key_Return);
            break;
        }
    });
    const QString object = search ? QStringLiteral("cmdSearch") : QStringLiteral("cmdView");
    const bool refused = QLatin1String(c.denied) == kForm + QLatin1Char('.') + object;
    if (refused) {
        EXPECT_EQ(messages(), QStringList{kRefused});
        EXPECT_TRUE(searches(logged).isEmpty());
        EXPECT_TRUE(shown.isEmpty());
    } else {
        EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
        EXPECT_EQ(search ? int(searches(logged).size()) : int(shown.size()), search ? 2 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompletedListPermission,
    ::testing::Values(StartCase{"search_button_refused", "frmWorkOrderHistory.cmdSearch", "search", 0},
                      StartCase{"search_key_refused", "frmWorkOrderHistory.cmdSearch", "search", 1},
                      StartCase{"enter_in_a_box_refused", "frmWorkOrderHistory.cmdSearch", "search", 2},
                      StartCase{"enter_under_a_refused_box_searches", "frmWorkOrderHistory.txtEmployeeNo", "search", 2},
                      StartCase{"enter_in_a_date_box_searches", "frmWorkOrderHistory.txtStartDate", "search", 4},
                      StartCase{"enter_in_a_date_box_refused", "frmWorkOrderHistory.cmdSearch", "search", 4},
                      StartCase{"view_key_refused", "frmWorkOrderHistory.cmdView", "view", 1},
                      StartCase{"double_click_refused", "frmWorkOrderHistory.cmdView", "view", 3},
                      StartCase{"double_click_on_a_refused_grid_views", "frmWorkOrderHistory.flxHistory", "view", 3},
                      StartCase{"view_allowed_while_print_is_refused", "frmWorkOrderHistory.cmdPrint", "view", 0}),
    CaseName());

TEST_F(CompletedListDb, PrintIsRefusedUnderItsOwnObject) {
    auto s = open();
    criteria(*s, QStringLiteral("11/01/2026"), QStringLiteral("11/30/2026"));
    s->cmdSearch()->click();
    s->flxHistory()->setRow(1);
    deny(QStringLiteral("frmWorkOrderHistory.cmdPrint"));
    int printed = 0;
    s->printReport = [&](const QString&, const QString&, const QString&) { return ++printed > 0; };
    prompts().clear();
    s->cmdPrint()->click();
    EXPECT_EQ(messages(), QStringList{kRefused});
    EXPECT_EQ(printed, 0);
}

// ---- what it looks like ----

TEST_F(CompletedListDb, Screenshot) {
    auto s = open();
    s->resize(980, 460);
    criteria(*s, QStringLiteral("11/01/2026"), QStringLiteral("11/30/2026"));
    s->show();
    s->cmdSearch()->click();
    s->flxHistory()->setRow(2);
    QApplication::processEvents();
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    const QString path = QDir(shots).filePath(QStringLiteral("frmWorkOrderHistory.png"));
    ASSERT_TRUE(s->grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

} // namespace
