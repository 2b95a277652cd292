// The preview window offscreen, with rows from memory: a report shown page
// by page, a second Display replacing the first, a missing file keeping what
// was shown with the runner's error, a cancelled printer set-up printing
// nothing, zoom, the default printer question. One test saves a screenshot of
// a work order form in the window.

#include "TestSupport.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "reports/clsCrystalReport.h"
#include "reports/windows/frmReportView.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

#include <iostream>

using namespace tandrel;
using namespace tandrel::report;

namespace {

// The service is one shared instance, so what one test records would still be there for the next;
// SetUp clears it, and tests can then count prompts from zero.
PromptService& prompts() { return PromptService::instance(); }

// Work orders in memory, as vWorkRequest gives them: enough rows for the
// open work orders list to take two pages.
class Rows : public DataProvider {
public:
    QStringList columns(const QString& source) override { return isParts(source) ? partColumns : names; }
    // The asked columns, the condition and the sort keys are ignored: every call gives all columns
    // of all rows in their built order. A selection formula therefore does not narrow these rows,
    // and a test that wants a single work order sets rowCount to 1.
    Table fetch(const QString& source, const QStringList&, const Condition*, const QList<SortKey>&) override {
        Table t;
        t.source = source;
        t.columns = columns(source);
        if (isParts(source))
            return t; // no parts used yet
        // Numbers run on from 5101, so 60 rows give 5101 to 5160, and a single row is 5101, the
        // order the tests' formulas name.
        for (int i = 0; i < rows; ++i) {
            const QHash<QString, Value> cells{
                {QStringLiteral("workreqno"), QString::number(5101 + i)},
                {QStringLiteral("majorlocid"), QStringLiteral("MAIN")},
                {QStringLiteral("reqdatetime"), QDateTime(QDate(2026, 12, 14), QTime(10, 49))},
                {QStringLiteral("requestorname"), QStringLiteral("Joan McCarthy")},
                {QStringLiteral("equipmentid"), QStringLiteral("IP-10231")},
                {QStringLiteral("description"), QStringLiteral("Pump alarms in ICU bed %1").arg(i)},
                {QStringLiteral("assigntoname"), QStringLiteral("Kowalski, Anna")},
                {QStringLiteral("age"), qint64(3)},
                {QStringLiteral("status"), QStringLiteral("O")},
                {QStringLiteral("hidden"), qint64(0)},
                {QStringLiteral("workgroupdesc"), QStringLiteral("Biomedical technicians")},
                {QStringLiteral("majorlocdesc"), QStringLiteral("Saint Brigid General Hospital")},
                {QStringLiteral("reqphone"), QStringLiteral("x4412")}};
            QVector<Value> row;
            // Walking names, not the hash, keeps the cells in the order columns() reports. A name
            // without an entry gets a default Value, so the row is as long as the column list.
            for (const QString& name : names)
                row << cells.value(name); // the rest are empty
            t.rows.push_back(row);
        }
        return t;
    }
    // The columns of vWorkRequest that the two templates show and select by.
    const QStringList names =
        QStringLiteral("workreqno majorlocid reqdatetime requestorname equipmentid description assigntoname "
                       "age status hidden workgroupdesc majorlocdesc reqphone email costcenterid costcenterdesc "
                       "equipmentdesc equipmentlocation equipmentmfg equipmentmodel equipmentserialno location "
                       "minorlocdesc prioritydesc subsystemdesc systemdesc worktypedesc")
            .split(QLatin1Char(' '));
    // Parts have columns even though fetch gives no rows for them, so the template's parts fields
    // can still be matched by name.
    const QStringList partColumns{QStringLiteral("majorlocid"),  QStringLiteral("workreqno"), QStringLiteral("partno"),
                                  QStringLiteral("description"), QStringLiteral("qty"),       QStringLiteral("qtycost"),
                                  QStringLiteral("dateused")};
    int rows = 60;

private:
    // Only this source is told apart, in any letter case; any other name is answered with work
    // orders.
    static bool isParts(const QString& source) {
        return source.compare(QLatin1String("vPartsUsed"), Qt::CaseInsensitive) == 0;
    }
};

class ReportViewTest : public ::testing::Test {
protected:
    // The templates are copied to a temporary folder and the global folder is pointed there, so
    // the tests leave the source tree alone. If a copy fails, the assertion ends SetUp and the
    // test body does not run.
    void SetUp() override {
        gReportsFolder = folder.path();
        for (const char* file : {"openworkrequests.rpt", "workrequest.rpt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TANDREL_SOURCE_DIR "/reports/templates/") + QLatin1String(file),
                                    folder.filePath(QLatin1String(file))));
        gCrystalReport = std::make_unique<clsCrystalReport>();
        // The lambda holds the fixture, not a number, so it reads rowCount when a provider is
        // made. A test can change rowCount between two Display calls and the later report gets the
        // new count.
        view.makeProvider = [this] {
            auto rows = std::make_unique<Rows>();
            rows->rows = rowCount;
            return std::unique_ptr<DataProvider>(std::move(rows));
        };
        view.resize(900, 700);
        view.show();
        // Cleared last, so that nothing recorded while the window was set up is counted by a test.
        prompts().clear();
    }
    // Fixture members are destroyed after TearDown, so the global runner goes before the window
    // does.
    void TearDown() override { gCrystalReport.reset(); }

    QString pageText() const { return view.findChild<QLabel*>(QStringLiteral("lblPage"))->text(); }

    // Declared before the window, so it is destroyed after it: the directory is removed once the
    // window is gone.
    QTemporaryDir folder;
    frmReportView view;
    int rowCount = 60;
};

// The 60 rows must fill exactly two pages here. page() counts from 0 while the label counts from
// 1, so "Page 1 of 2" is page 0 and one click on Next leads to page 1, the last.
TEST_F(ReportViewTest, PagesStepAndASecondDisplayReplacesTheFirst) {
    view.Display(QStringLiteral("openworkrequests.rpt"), QStringLiteral("Open Work Orders"));
    ASSERT_TRUE(prompts().recorded().isEmpty()) << prompts().recorded().value(0).text.toStdString();
    ASSERT_EQ(view.pageCount(), 2);
    EXPECT_EQ(pageText(), QStringLiteral("Page 1 of 2"));
    view.findChild<QToolButton*>(QStringLiteral("cmdNextPage"))->click();
    EXPECT_EQ(view.page(), 1);
    EXPECT_FALSE(view.findChild<QToolButton*>(QStringLiteral("cmdNextPage"))->isEnabled()) << "the last page";
    // Taken before the zoom changes, since the label is resized in place; the test asks only that
    // 50 makes it narrower, not by how much.
    const int wide = view.findChild<QLabel*>(QStringLiteral("pageImage"))->width();
    view.setZoom(50);
    EXPECT_LT(view.findChild<QLabel*>(QStringLiteral("pageImage"))->width(), wide);

    // Set before Display, because the provider ignores the formula and would otherwise hand over
    // all 60 orders.
    rowCount = 1;
    view.Display(QStringLiteral("workrequest.rpt"), QString(),
                 QStringLiteral("{vWorkRequest.workreqno} = '5101' and {vWorkRequest.majorlocid} = 'MAIN'"));
    ASSERT_TRUE(prompts().recorded().isEmpty()) << prompts().recorded().value(0).text.toStdString();
    // The first report was left on page 1, so this shows that a new report starts again from its
    // first page.
    EXPECT_EQ(view.page(), 0);
    EXPECT_EQ(view.shownReport()->Template().name, QStringLiteral("workrequest.rpt"));
    EXPECT_EQ(view.shownReport()->RecordSelectionFormula(),
              QStringLiteral("{vWorkRequest.workreqno} = '5101' and {vWorkRequest.majorlocid} = 'MAIN'"));

    // Without a formula, the report's own applies again.
    view.Display(QStringLiteral("openworkrequests.rpt"), QStringLiteral("Open Work Orders"));
    EXPECT_EQ(view.shownReport()->RecordSelectionFormula(),
              QStringLiteral("({vWorkRequest.status} = 'O' or {vWorkRequest.status} = 'N' or "
                             "{vWorkRequest.status} = 'R') and {vWorkRequest.hidden} = 0"));
}

TEST_F(ReportViewTest, AMissingFileShowsTheErrorAndKeepsWhatWasShown) {
    view.Display(QStringLiteral("openworkrequests.rpt"), QStringLiteral("Open Work Orders"));
    // The pointer is kept to compare identity: after the failed Display the window must hold the
    // very same report object, not an equal one opened again.
    const OpenedReport* before = view.shownReport();
    view.Display(QStringLiteral("nowhere.rpt"), QStringLiteral("Missing"));
    // An assertion and not an expectation, because first() on the next line needs a list that is
    // not empty.
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("File does not exist."));
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Tandrel32"));
    EXPECT_EQ(view.shownReport(), before);
    EXPECT_EQ(view.pageCount(), 2);
    // The prompts are not cleared in between, so this second refusal brings the count from 1 to 2.
    view.Display(QStringLiteral("../openworkrequests.rpt"), QStringLiteral("Elsewhere"));
    EXPECT_EQ(prompts().recorded().size(), 2) << "a name with a folder is refused";
    EXPECT_EQ(view.shownReport(), before);
}

TEST_F(ReportViewTest, ACancelledSetUpPrintsNothingAndAnAcceptedOnePrints) {
    view.Display(QStringLiteral("openworkrequests.rpt"), QStringLiteral("Open Work Orders"));
    int setUps = 0;
    bool accept = false;
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    // The hook stands in for the printer dialog, and its result says whether the user accepted. It
    // captures by reference, so changing accept later alters the answer of the same hook.
    view.printerSetup = [&](QPrinter& printer) {
        ++setUps;
        // The output is set even when the answer will be a cancel. The missing file then shows
        // that nothing was printed, not merely that no destination was given.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return accept;
    };
    view.PrintClicked();
    EXPECT_EQ(setUps, 1);
    EXPECT_FALSE(QFile::exists(pdf)) << "cancelled";
    accept = true;
    view.PrintClicked();
    EXPECT_EQ(setUps, 2);
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(ReportViewTest, APrintThatFailsIsSaidAndTheWindowHasNoWindowListEntry) {
    EXPECT_FALSE(view.inWindowList);
    view.Display(QStringLiteral("openworkrequests.rpt"), QStringLiteral("Open Work Orders"));
    // The set-up is accepted but points into a folder that does not exist, so the failure comes
    // from the printing itself and not from a cancel.
    view.printerSetup = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("no/such/folder/printed.pdf")));
        return true;
    };
    prompts().clear();
    view.PrintClicked();
    ASSERT_EQ(prompts().recorded().size(), 1) << "a print that could not be made is not a success";
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Tandrel32"));
}

TEST_F(ReportViewTest, TheDefaultPrinterQuestion) {
    // Queued before the click, because the question is answered while the handler runs. With No,
    // the test stays out of the branch that would change the printer.
    prompts().queueAnswer(MsgResult::No);
    view.DefaultPrinterClicked();
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("Do you want to change the default printer?"));
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Change Default Printer?"));
}

TEST_F(ReportViewTest, Screenshot) {
    // One row keeps the picture to order 5101, as the provider does not apply the formula.
    rowCount = 1;
    view.Display(QStringLiteral("workrequest.rpt"), QString(), QStringLiteral("{vWorkRequest.workreqno} = '5101'"));
    view.setZoom(0);
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    const QString path = shots + QStringLiteral("/frmReportView.png");
    // Asserted, so the path is printed only when the picture was really written there.
    ASSERT_TRUE(view.grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

} // namespace
