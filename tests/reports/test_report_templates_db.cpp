// The work order templates kept with the program, rendered against the real
// database through the runner as the screens and the print server run them,
// and read back from the PDF: the number, the requestor, a problem long
// enough to cross a page break, the parts used with their total, "Page 1 of
// 2". Every template of the folder reads.

#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/TandrelError.h"
#include "reports/clsCrystalReport.h"
#include "reports/engine/OdbcDataProvider.h"
#include "reports/engine/ReportTemplate.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }

const QString kTemplates = QStringLiteral(TANDREL_SOURCE_DIR "/reports/templates");

// Work order 5101 at MAIN with a long problem and two parts used; 5102 a
// short one; 5103 closed and 5104 deleted; 5101 at NORTH must never show at MAIN. Work history of 5101.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description) VALUES
    ('MAIN', 'Saint Brigid General Hospital'), ('NORTH', 'Northfield Community Hospital') ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description) VALUES ('BIOMED', 'Biomedical technicians') ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
    ('MAIN', '1003', 'Kowalski', 'Anna') ON CONFLICT DO NOTHING;
INSERT INTO equipment (majorlocid, equipmentid, description, physlocation) VALUES
    ('MAIN', 'IP-10231', 'Infusion pump', 'ICU bed 1') ON CONFLICT DO NOTHING;
INSERT INTO parts (majorlocid, partno, description) VALUES
    ('MAIN', 'TUBE-SET', 'Pump tubing set'), ('MAIN', 'FUSE-2A', 'Fuse 2 A') ON CONFLICT DO NOTHING;
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, workgroupid, assignto, equipmentid,
                         requestorname, reqphone, description, hidden) VALUES
    ('MAIN', '5101', '2026-12-14 10:49', 'O', 'BIOMED', '1003', 'IP-10231', 'Joan McCarthy', 'x4412',
     'Pump alarms "occlusion downstream" with the line clear. ' || repeat('The alarm comes back after every restart of the pump and the ward has no spare left. ', 60) || 'END OF PROBLEM',
     0),
    ('MAIN', '5102', '2026-12-15 08:00', 'O', 'BIOMED', NULL, NULL, 'Mark Devlin', NULL, 'No power at the headwall', 0),
    ('MAIN', '5103', '2026-12-01 08:00', 'C', 'BIOMED', NULL, NULL, 'Rita Osei', NULL, 'Closed long ago', 0),
    ('MAIN', '5104', '2026-12-02 08:00', 'D', 'BIOMED', NULL, NULL, 'Rita Osei', NULL, 'Entered twice', 0),
    ('NORTH', '5101', '2026-12-14 11:00', 'O', NULL, NULL, NULL, 'Brian Tate', NULL, 'Belt squeal', 0)
ON CONFLICT DO NOTHING;
INSERT INTO workhistory (workhistoryid, majorlocid, workreqno, requestorname, completedate, completetime, employeeid,
                         problem, solution) VALUES
    (9001, 'MAIN', '5101', 'Joan McCarthy', '2026-12-15 14:00', 45, '1003', 'Occlusion alarm', 'Replaced the tubing set'),
    (9002, 'MAIN', '5101', 'Joan McCarthy', '2026-12-16 09:30', 20, '1003', 'Alarm again', 'Replaced the fuse');
INSERT INTO partsused (majorlocid, workreqno, partno, qty, qtycost, dateused, workhistoryid) VALUES
    ('MAIN', '5101', 'TUBE-SET', 2, 25.00, '2026-12-15', 9001),
    ('MAIN', '5101', 'FUSE-2A', 1, 0.75, '2026-12-15', 9002);
)sql";

// The "-" argument sends the text to standard output, and -layout keeps what stands side by side
// on the page on one line with blanks between, which is why the tests match a label and its figure
// with \s+. If the tool cannot be started the text is empty, and the checks for expected words
// fail.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    // pdfinfo prints a label, blanks and the number; dropping the six characters of "Pages:" and
    // trimming leaves, say, "2". Without such a line the caller gets -1, which no expected page
    // count equals.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

class ReportTemplatesDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SetUpTestSuite runs for this fixture and again for WorkOrderForms, which inherits it,
        // and both share this flag. The workhistory and partsused inserts have no ON CONFLICT
        // clause, so a second load would either fail or double the parts and their total.
        static bool loaded = false;
        if (!std::exchange(loaded, true))
            db().exec(QString::fromUtf8(kFixture));
    }
    void SetUp() override {
        // The login is given both sites, so NORTH's work order does not stay out merely because
        // the login lacks that site. gMajorLocID must be set before render, which hands it to the
        // data provider.
        db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("NORTH")});
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
    }

    // The template run as the callers run it, written as a PDF; its text.
    QString render(const QString& file, const QString& formula, const QString& title = {}) {
        clsCrystalReport runner;
        runner.Filename = kTemplates + QLatin1Char('/') + file;
        runner.ReportTitle = title;
        runner.SelectionFormula = formula;
        EXPECT_TRUE(runner.SetReportData());
        // "Work Order Summary.rpt" becomes "Work Order Summary.pdf". A second render of one
        // template in the same test writes to the same path, so the text and page count are read
        // before this method returns.
        const QString pdf = folder.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
        // As the desktop reads them: the rows of the site it works at.
        report::OdbcDataProvider provider(gMajorLocID);
        runner.Report()->ExportPdf(pdf, provider);
        // The temporary folder goes with the fixture, so a PDF to be looked at is copied out
        // first. QFile::copy does not overwrite: of two renders of one template the first is kept,
        // and an older copy has to be removed to see a new result.
        if (qEnvironmentVariableIsSet("TANDREL_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("TANDREL_KEEP_PDF") + QLatin1Char('/') + QFileInfo(pdf).fileName());
        pages = pdfPages(pdf);
        return pdfText(pdf);
    }

    QTemporaryDir folder;
    int pages = 0;
};

struct FormCase {
    const char* file;
    const char* title; // what the callers give
    // Text that must appear in the PDF. The forms with an empty title have to print it without the
    // caller's help, while PMWorkOrder2.rpt is given the same words as its title.
    const char* heading;
};

class WorkOrderForms : public ReportTemplatesDb, public ::testing::WithParamInterface<FormCase> {};

TEST_P(WorkOrderForms, PrintTheWorkOrderWithItsLongProblemAndParts) {
    const FormCase& c = GetParam();
    const QString text =
        render(QLatin1String(c.file),
               QStringLiteral("{vWorkRequest.workreqno} = '5101' and {vWorkRequest.majorlocid} = 'MAIN'"),
               QLatin1String(c.title));
    EXPECT_TRUE(text.contains(QLatin1String(c.heading))) << text.left(400).toStdString();
    // The problem repeats an 85-character sentence 60 times, about 5,100 characters, and ends in
    // END OF PROBLEM, so finding those words shows that the text was not cut off at the page
    // break. The names of the equipment, employee and part are not stored in the work order row,
    // so they show that the related tables are read too.
    for (const char* shown : {"5101", "Joan McCarthy", "x4412", "IP-10231", "Infusion pump", "Kowalski, Anna",
                              "Pump tubing set", "END OF PROBLEM", "Page 1 of 2", "Page 2 of 2"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << c.file << ": " << shown;
    EXPECT_FALSE(text.contains(QLatin1String("Brian Tate"))) << "another site's work order of the same number";
    EXPECT_EQ(pages, 2) << "the long problem goes on to a second page";
}

INSTANTIATE_TEST_SUITE_P(Templates, WorkOrderForms,
                         ::testing::Values(FormCase{"workrequest.rpt", "", "WORK ORDER"},
                                           FormCase{"warrantywo.rpt", "", "WARRANTY WORK ORDER"},
                                           FormCase{"PMWorkOrder2.rpt", "PM Work Order Report",
                                                    "PM Work Order Report"}),
                         [](const ::testing::TestParamInfo<FormCase>& param) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so the extension is dropped: "PMWorkOrder2.rpt" gives
                             // "PMWorkOrder2". A template with blanks in its file name would need
                             // another rule here.
                             return QFileInfo(QLatin1String(param.param.file)).completeBaseName().toStdString();
                         });

// Run on its own, the list report lists what the list shows without a
// filter: the site's open work orders, not the closed or deleted ones nor
// another site's; given the list's work orders, it prints those, whatever
// their status.
TEST_F(ReportTemplatesDb, TheOpenWorkOrdersListCountsItsRows) {
    // With an empty formula, MAIN's four work orders come down to 5101 and 5102, the two with
    // status O; 5103 has status C and 5104 status D.
    QString text = render(QStringLiteral("openworkrequests.rpt"), QString());
    for (const char* shown :
         {"5101", "5102", "Joan McCarthy", "Mark Devlin", "Biomedical technicians", "Open Work Orders"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown;
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Work orders:\\s+2")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Brian Tate"))) << "another site's work order";
    EXPECT_FALSE(text.contains(QLatin1String("Closed long ago")));
    EXPECT_FALSE(text.contains(QLatin1String("Entered twice")));

    // The formula picks one open and one closed work order, so the count is 2 again but for other
    // rows. Finding 5103 shows that the default limit to open ones is gone, and missing 5101,
    // which is open, shows that the formula narrows the list.
    text = render(QStringLiteral("openworkrequests.rpt"),
                  QStringLiteral("{vWorkRequest.majorlocid}='MAIN' and ({vWorkRequest.workreqno} = '5102' or "
                                 "{vWorkRequest.workreqno} = '5103')"));
    EXPECT_TRUE(text.contains(QLatin1String("Mark Devlin")));
    EXPECT_TRUE(text.contains(QLatin1String("Closed long ago")));
    EXPECT_FALSE(text.contains(QLatin1String("Joan McCarthy")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Work orders:\\s+2")))) << text.toStdString();
}

TEST_F(ReportTemplatesDb, TheSummariesShowTheWorkDoneAndItsParts) {
    QString text = render(QStringLiteral("Work Order Summary.rpt"),
                          QStringLiteral("{vWorkHistory.workreqno} = '5101' and {vWorkHistory.majorlocid} = 'MAIN'"),
                          QStringLiteral("Work Order Summary  {5101} Report"));
    // The text tool reads the title's two blanks as one.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Work Order Summary\\s+\\{5101\\} Report"))));
    for (const char* shown : {"Replaced the tubing set", "Replaced the fuse", "Pump tubing set", "Fuse 2 A",
                              "Kowalski, Anna", "Page 1 of 2"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    // 25.00 + 0.75 = 25.75, so qtycost counts as the cost of the whole line. Multiplying it by qty
    // would give 2 x 25.00 + 0.75 = 50.75.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Parts cost:\\s+\\$25\\.75")))) << text.toStdString();

    // Both history rows belong to work order 5101, so the absence of 9001's solution shows that
    // the selection goes by the history row's own number.
    text =
        render(QStringLiteral("Work Order Summary By Id.rpt"), QStringLiteral("{vWorkHistory.workhistoryid} = 9002"));
    EXPECT_TRUE(text.contains(QLatin1String("Replaced the fuse"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Replaced the tubing set")));
}

TEST_F(ReportTemplatesDb, EveryTemplateOfTheFolderReads) {
    const QStringList files = QDir(kTemplates).entryList({QStringLiteral("*.rpt")}, QDir::Files);
    // A wrong or empty folder would let the loop below pass without reading anything. The lower
    // bound catches that and still allows templates to be added.
    EXPECT_GE(files.size(), 7);
    for (const QString& file : files) {
        // Caught inside the loop, so that one template that does not read is reported and the
        // remaining ones are still tried.
        try {
            report::ReportTemplate::fromFile(kTemplates + QLatin1Char('/') + file);
        } catch (const report::ReportError& e) {
            ADD_FAILURE() << e.text().toStdString();
        }
    }
}

} // namespace
