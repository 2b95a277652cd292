// Reports of one site, offscreen against the real database: the open work
// orders report run from the report catalogue and from My Reports, for a
// clerk whose only location is MAIN and for a user of two hospitals working
// at one of them, printed from the preview window to a PDF and read back: the
// rows of the site the user works at and no other, under the report's title.
// A catalogue report whose layout is not installed says so and opens no
// preview.

#include "LoginSession.h"
#include "Prompts.h"
#include "ReportWindowsHost.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modForms.h"
#include "reports/clsCrystalReport.h"
#include "reports/windows/frmMyReports.h"
#include "reports/windows/frmReport.h"
#include "reports/windows/frmReportView.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <string>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// The source folder macro and the path after it are joined as adjacent literals, so the macro has
// to expand to a quoted string.
const QString kTemplate = QStringLiteral(TANDREL_SOURCE_DIR "/reports/templates/openworkrequests.rpt");

// A file that can't be opened gives an empty string and no error. Hex lets the binary layout
// travel inside the SQL text and be turned back by decode in loadFixture.
QString hexOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QString();
}

// Relies on the pdftotext program being on the path: "-layout" keeps the columns in place and the
// final "-" sends the text to standard output. If the program can't start or the PDF is absent,
// the result is empty text, which the checks for expected rows then report.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The id is looked up by login name because the database assigns it. With no matching row,
// value(0) is an empty string and the id becomes 0.
int ownId() {
    return db()
        .query(QStringLiteral("SELECT appuserid FROM appuser WHERE loginname = %1").arg(test::lit(db().login())))
        .value(0)
        .toInt();
}

// Two hospitals with work orders of the same numbers; at MAIN a hidden and a
// closed one besides. The catalogue holds the open work orders report and a
// report whose layout is only the catalogue's stand-in; both are on the
// user's own list.
void loadFixture() {
    // The rows are inserted once per process, since the work requests and reports have no ON
    // CONFLICT clause and are never removed between tests. The flag is set before the inserts run,
    // so a load that fails is not tried again by the next test.
    static bool loaded = false;
    if (std::exchange(loaded, true))
        return;
    // Number 7001 exists at both sites, so a report that matched on number alone would mix them;
    // the descriptions are unique and are what the tests look for. At MAIN, 7001 (status O) and
    // 7002 (status R) are expected in the report, while 7003 is hidden and 7004 has status C.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO majorloc (majorlocid, description) VALUES
            ('MAIN', 'Saint Brigid General Hospital'), ('NORTH', 'Northfield Community Hospital') ON CONFLICT DO NOTHING;
        INSERT INTO workgroup (workgroupid, description) VALUES ('HVAC', 'Heating and air') ON CONFLICT DO NOTHING;
        INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, workgroupid, pm, hidden, printed,
                                 requestorname, description) VALUES
            ('MAIN',  '7001', '2026-12-14 09:00', 'O', 'HVAC', 0, 0, 0, 'Ellen Shaw', 'Boiler pressure low'),
            ('MAIN',  '7002', '2026-12-14 09:10', 'R', 'HVAC', 0, 0, 0, 'Rita Osei', 'Lift stuck again'),
            ('MAIN',  '7003', '2026-12-14 09:20', 'O', 'HVAC', 0, 1, 0, 'Safety Office', 'Hidden chore'),
            ('MAIN',  '7004', '2026-12-14 09:30', 'C', 'HVAC', 0, 0, 0, 'Nurse Aoife', 'Closed long ago'),
            ('NORTH', '7001', '2026-12-14 09:00', 'O', 'HVAC', 0, 0, 0, 'Brian Tate', 'North generator test');
        INSERT INTO reportcategory (categoryid, description) VALUES (1, 'Work Orders') ON CONFLICT DO NOTHING;
    )sql"));
    // The first arg fills %1 with hex digits only, so it can't bring in a new % marker for the
    // later ones. The last arg fills both places of %3, giving the two reports to the same user.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO report (id, filename, categoryid, description, templateimage, editdate, size) VALUES
            (61, 'openworkrequests.rpt', 1, 'Open Work Orders Report', decode('%1', 'hex'), '2024-01-02 03:04:05', %2),
            (62, 'equipmentlist.rpt', 1, 'Equipment List', convert_to('Tandrel demo report template: Equipment List',
             'UTF8'), '2024-01-02 03:04:05', 45);
        INSERT INTO userreport (appuserid, reportid) VALUES (%3, 61), (%3, 62);
        SELECT tr_register_permission_objects(ARRAY['frmReport.cmdSearch', 'frmReport.cmdRun', 'frmReportView',
                                                     'frmMyReports.tlbReports_preview']);
    )sql")
                  .arg(hexOf(kTemplate))
                  .arg(QFileInfo(kTemplate).size())
                  .arg(ownId()));
}

// Chooses the branch of run(). The expected title depends on it too, as the cases at the end show.
enum class From { Catalogue, MyReports };

struct SiteCase {
    std::string name;
    // The sites given to the database login, as opposed to the one site the program is set to work
    // at.
    QStringList userSites;
    QString worksAt;
    From from;
    QStringList shows;
    // Texts that must be absent. They only prove something together with shows, because an empty
    // page would pass them.
    QStringList neverShows;
    QString title;
};

// GoogleTest finds this by argument type and prints the case's name in place of a dump of its
// bytes.
void PrintTo(const SiteCase& c, std::ostream* os) { *os << c.name; }

class ReportsOfASite : public ::testing::TestWithParam<SiteCase> {
protected:
    // Leaves the user's sites and gMajorLocID to each test, which must set both before calling
    // run(). A failed ASSERT here ends the set-up early, and GoogleTest then skips the test body
    // but still calls TearDown.
    void SetUp() override {
        loadFixture();
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        // Has to be the same id that owns the userreport rows, so that My Reports is opened for
        // the user whose list was filled.
        OdbcConnectionInfo.AppUserID = ownId();
        OdbcConnectionInfo.AppGroupID = 1;
        gMaxRowCount = 0;
        ASSERT_TRUE(reports.isValid());
        // QTemporaryDir gives its path without a trailing slash, so one is added.
        gReportsFolder = reports.path() + QLatin1Char('/');
        gUserIni = reports.filePath(QStringLiteral("user.ini"));
        host.open(1100, 800);
        prompts().clear();
    }
    // The windows are closed while the facade still exists. The login's sites are then set back to
    // both, because a case may have narrowed them to MAIN in the database the tests share.
    void TearDown() override {
        host.close();
        gFacade.reset();
        OdbcConnectionInfo.AppGroupID = 0;
        db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("NORTH")});
    }

    // The open preview window, if any (asking for the instance would make one).
    frmReportView* view() const {
        for (ChildForm* w : LoadedChildForms())
            if (auto* v = qobject_cast<frmReportView*>(w))
                return v;
        return nullptr;
    }

    // Runs the report of that file as the user does from where the case
    // says: Run on its catalogue row, or Preview on its My Reports row.
    void run(From from, const QString& file) {
        // Both windows are locals that are gone when run() returns; the preview is found
        // afterwards through view(). A failed ASSERT leaves only run(), not the calling test, so
        // callers must cope with there being no preview.
        if (from == From::Catalogue) {
            frmReport catalogue;
            catalogue.Form_Load();
            catalogue.txtCriteria()->setText(QString());
            catalogue.cmdSearch_Click();
            // Row 0 is not accepted as a hit, so the result must be at least 1.
            const int row = catalogue.flxReports()->findRow(file, 1, 0);
            ASSERT_GE(row, 1) << file.toStdString();
            catalogue.flxReports()->setRow(row);
            catalogue.flxReports_RowChosen(row);
            catalogue.cmdRun_Click();
        } else {
            frmMyReports mine;
            mine.Form_Load();
            const int row = mine.flxReports()->findRow(file, 1, 1);
            ASSERT_GE(row, 1) << file.toStdString();
            mine.flxReports()->setRow(row);
            // The command is run by its key, without a click on the toolbar.
            mine.RunCommand(QStringLiteral("preview_report"));
        }
    }

    // What the preview window shows, printed from it to a PDF.
    QString printedFromThePreview(const QString& name) {
        // ASSERT can't be used in a function that returns a value, so a missing preview is
        // recorded with ADD_FAILURE and empty text is returned.
        frmReportView* v = view();
        if (!v || !v->shownReport()) {
            ADD_FAILURE() << "no report in the preview";
            return {};
        }
        const QString pdf = reports.filePath(name + QStringLiteral(".pdf"));
        // The hook points the preview's printer at a PDF file. It captures pdf by reference, so
        // printing has to happen before this function returns.
        v->printerSetup = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        v->PrintClicked();
        // The PDF goes away with the temporary folder, so setting this variable to an existing
        // folder keeps a copy for inspection. QFile::copy does not overwrite, so an earlier copy
        // of the same name stays.
        if (qEnvironmentVariableIsSet("TANDREL_KEEP_PDF"))
            QFile::copy(pdf,
                        qEnvironmentVariable("TANDREL_KEEP_PDF") + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        return pdfText(pdf);
    }

    // Declared before host, so it is destroyed after it and the folder outlasts the windows. Its
    // destructor removes the folder and the PDFs in it.
    QTemporaryDir reports;
    test::ReportWindowsHost host;
};

TEST_P(ReportsOfASite, ShowOnlyTheRowsOfTheSiteTheUserWorksAt) {
    const SiteCase& c = GetParam();
    db().loginWorksAt(c.userSites);
    gMajorLocID = c.worksAt;
    run(c.from, QStringLiteral("openworkrequests.rpt"));
    // SetUp cleared the prompts, so any message found here came from this run.
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    const QString text = printedFromThePreview(QString::fromStdString(c.name));
    for (const QString& shown : c.shows)
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    for (const QString& never : c.neverShows)
        EXPECT_FALSE(text.contains(never)) << never.toStdString();
    EXPECT_TRUE(text.contains(c.title)) << "the title heads the page\n" << text.left(300).toStdString();
}

const QStringList kMainOpen{QStringLiteral("Boiler pressure low"), QStringLiteral("Lift stuck again")};
// Rows of MAIN that no case expects, whichever site the user works at.
const QStringList kNotListed{QStringLiteral("Hidden chore"), QStringLiteral("Closed long ago")};
const QString kNorthOpen = QStringLiteral("North generator test");

// The two-hospital cases are the telling ones: the login may use both sites, so only the site
// worked at can separate the rows. At NORTH just "North generator test" is expected and all four
// MAIN descriptions must be absent. From the catalogue the page is headed "Open Work Orders", from
// My Reports by the file name.
INSTANTIATE_TEST_SUITE_P(Users, ReportsOfASite,
                         ::testing::Values(SiteCase{"AClerkOfMainFromTheCatalogue",
                                                    {QStringLiteral("MAIN")},
                                                    QStringLiteral("MAIN"),
                                                    From::Catalogue,
                                                    kMainOpen,
                                                    kNotListed + QStringList{kNorthOpen},
                                                    QStringLiteral("Open Work Orders")},
                                           SiteCase{"AClerkOfMainFromMyReports",
                                                    {QStringLiteral("MAIN")},
                                                    QStringLiteral("MAIN"),
                                                    From::MyReports,
                                                    kMainOpen,
                                                    kNotListed + QStringList{kNorthOpen},
                                                    QStringLiteral("openworkrequests.rpt")},
                                           SiteCase{"AUserOfTwoHospitalsAtMain",
                                                    {QStringLiteral("MAIN"), QStringLiteral("NORTH")},
                                                    QStringLiteral("MAIN"),
                                                    From::Catalogue,
                                                    kMainOpen,
                                                    kNotListed + QStringList{kNorthOpen},
                                                    QStringLiteral("Open Work Orders")},
                                           SiteCase{"AUserOfTwoHospitalsAtNorth",
                                                    {QStringLiteral("MAIN"), QStringLiteral("NORTH")},
                                                    QStringLiteral("NORTH"),
                                                    From::MyReports,
                                                    {kNorthOpen},
                                                    kMainOpen + kNotListed,
                                                    QStringLiteral("openworkrequests.rpt")}),
                         test::CaseName());

// A suite can't mix TEST_F with TEST_P, so this empty subclass borrows the fixture under another
// name. The set-up and helpers never call GetParam(), which would fail here.
class LayoutNotInstalled : public ReportsOfASite {};

// The catalogue's stand-in for a layout still to be written is no page of
// "still to come": the user is told, and no preview opens.
TEST_F(LayoutNotInstalled, IsSaidAndOpensNoPreview) {
    db().loginWorksAt({QStringLiteral("MAIN")});
    gMajorLocID = QStringLiteral("MAIN");
    for (From from : {From::Catalogue, From::MyReports}) {
        // Cleared on each round, so the count of one below belongs to this way of running the
        // report and not to the one before.
        prompts().clear();
        run(from, QStringLiteral("equipmentlist.rpt"));
        // Fatal, because first() on an empty list is not allowed.
        ASSERT_EQ(prompts().recorded().size(), 1) << test::ShownMessages();
        EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("The layout of this report is not installed."));
        EXPECT_EQ(prompts().recorded().first().icon, MsgIcon::Information);
        EXPECT_EQ(view(), nullptr) << "no empty preview";
    }
}

} // namespace
