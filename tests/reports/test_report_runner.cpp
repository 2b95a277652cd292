// The report runner: what it tells of a template (the catalogue's
// information text), its refusals (a missing file, a template or formula
// that does not read, a parameter field the report lacks), what it gives the
// opened report (title, formula, parameter values, printer), and a job
// printed on a print server of the test's own, read back from the queue.

#include "PrivateCups.h"
#include "TestSupport.h"

#include "common/TandrelError.h"
#include "reports/clsCrystalReport.h"
#include "reports/engine/ReportRenderer.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

using namespace tandrel;
using namespace tandrel::report;

namespace {

// Rows in memory: one source of work orders.
class Rows : public DataProvider {
public:
    QStringList columns(const QString& source) override {
        if (source.compare(QLatin1String("vPartsUsed"), Qt::CaseInsensitive) == 0)
            return {QStringLiteral("workreqno"), QStringLiteral("majorlocid"), QStringLiteral("partno")};
        if (source.compare(QLatin1String("vWorkRequest"), Qt::CaseInsensitive) != 0)
            throw ReportError(QStringLiteral("No source ") + source);
        return {QStringLiteral("workreqno"), QStringLiteral("majorlocid"), QStringLiteral("description")};
    }
    Table fetch(const QString& source, const QStringList&, const Condition* where, const QList<SortKey>&) override {
        Table t;
        t.source = source;
        t.columns = columns(source);
        lastWhere = where ? std::optional<Condition>(*where) : std::nullopt;
        for (const auto& [number, text] : rows)
            if (!where || (where->kind == Condition::Kind::Compare && where->value.toString() == number) ||
                where->kind != Condition::Kind::Compare)
                t.rows.push_back({number, QStringLiteral("MAIN"), text});
        return t;
    }
    QList<std::pair<QString, QString>> rows{{QStringLiteral("5101"), QStringLiteral("Pump alarm in ICU")},
                                            {QStringLiteral("5102"), QStringLiteral("No power at the headwall")}};
    std::optional<Condition> lastWhere;
};

const char* const kTemplate = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" savedData="false">
  <title>%1</title>
  %2
  <tables>%3</tables>
  %4
  %5
  <page paper="letter" orientation="portrait"/>
  <pageHeader height="400">
    <special x="0" y="0" width="8000" height="300" kind="title"/>
  </pageHeader>
  <detail height="300">%6</detail>
  <pageFooter height="300">
    <special x="6000" y="0" width="3000" height="260" kind="pageNofM"/>
  </pageFooter>
</report>
)xml";

const QString kMainTable = QStringLiteral(R"(<table name="vWorkRequest" type="2" main="true"/>)");

class RunnerTest : public ::testing::Test {
protected:
    // A template file made of the pieces, in the folder of the test.
    QString templateFile(const QString& title, const QString& more = {}, const QString& tables = kMainTable,
                         const QString& formula = {}, const QString& parameters = {}) {
        const QString path = folder.filePath(QStringLiteral("report%1.rpt").arg(++made));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Without tables, nothing in the detail names a column.
        const QString detail = tables.isEmpty()
                                   ? QStringLiteral(R"(<text x="0" y="0" width="1500" height="260">Nothing</text>)")
                                   : QStringLiteral(R"(<field x="0" y="0" width="1500" height="260" column="workreqno"/>
    <field x="1600" y="0" width="6000" height="260" column="description"/>)");
        f.write(QString::fromLatin1(kTemplate).arg(title, more, tables, formula, parameters, detail).toUtf8());
        return path;
    }
    static QString pdfText(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir folder;
    int made = 0;
};

// ---- the information text ----

struct InfoCase {
    std::string name;
    QString title, more, tables, formula, parameters;
    QString expected;
};

class ReportInfo : public RunnerTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(ReportInfo, DescribesTheTemplate) {
    const InfoCase& c = GetParam();
    clsCrystalReport runner;
    runner.Filename = templateFile(c.title, c.more, c.tables, c.formula, c.parameters);
    try {
        EXPECT_EQ(runner.GetReportInfo(), c.expected);
    } catch (const TandrelError& e) {
        ADD_FAILURE() << e.description().toStdString();
    }
}

const QString kSaved = QStringLiteral("Data saved with report: False\r\n");

INSTANTIATE_TEST_SUITE_P(
    Golden, ReportInfo,
    ::testing::Values(
        InfoCase{"nothing_but_the_flag", {}, {}, {}, {}, {}, kSaved},
        InfoCase{"title_subject_comments",
                 QStringLiteral("Open Work Orders"),
                 QStringLiteral("<subject>By work group</subject><comments>For the desk</comments>"),
                 QString(),
                 {},
                 {},
                 QStringLiteral("Title: Open Work Orders\r\n\r\nSubject: By work group\r\n\r\nComments: For the "
                                "desk\r\n\r\n") +
                     kSaved},
        InfoCase{"two_tables",
                 {},
                 {},
                 kMainTable + QStringLiteral(R"(<table name="vPartsUsed" type="2"/>)"),
                 {},
                 {},
                 QStringLiteral("Tables used by Report:2\r\n\t\u00B7 vWorkRequest\r\n\t\u00B7 vPartsUsed\r\n\r\n") +
                     kSaved},
        InfoCase{
            "formulas_and_parameters",
            {},
            {},
            kMainTable,
            QStringLiteral("<recordSelection>{vWorkRequest.majorlocid} = 'MAIN'</recordSelection>"
                           "<groupSelection>{vWorkRequest.workreqno} &lt;&gt; ''</groupSelection>"),
            QStringLiteral(
                R"(<parameters><parameter name="From" type="date"/><parameter name="Until" type="date"/></parameters>)"),
            QStringLiteral("Tables used by Report:1\r\n\t\u00B7 vWorkRequest\r\n\r\n"
                           "Group Selection Formula:\r\n\t\u00B7 {vWorkRequest.workreqno} <> ''\r\n\r\n"
                           "Record Selection Formula:\r\n\t\u00B7 {vWorkRequest.majorlocid} = 'MAIN'\r\n\r\n"
                           "Parameter fields:\r\n\t\u00B7 From\r\n\t\u00B7 Until\r\n\r\n") +
                kSaved}),
    tandrel::test::CaseName());

// ---- refusals ----

TEST_F(RunnerTest, AMissingFileOrATemplateThatDoesNotReadIsRefused) {
    clsCrystalReport runner;
    runner.Filename = folder.filePath(QStringLiteral("nowhere.rpt"));
    for (const std::function<void()>& call : std::initializer_list<std::function<void()>>{
             [&] { runner.SetReportData(); }, [&] { runner.GetReportInfo(); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const TandrelError& e) {
            EXPECT_EQ(e.number(), -2147220992);
            EXPECT_EQ(e.description(), QStringLiteral("File does not exist."));
            EXPECT_TRUE(e.source().startsWith(QLatin1String("clsCrystalReport.")));
        }
    }
}

TEST_F(RunnerTest, ADamagedTemplateIsRefusedWithItsLineByBothMethods) {
    clsCrystalReport runner;
    runner.Filename = templateFile(QStringLiteral("x"), QStringLiteral("<fieldd/>"));
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"clsCrystalReport.SetReportData", [&] { runner.SetReportData(); }},
        {"clsCrystalReport.GetReportInfo", [&] { runner.GetReportInfo(); }}};
    for (const auto& [source, call] : calls) {
        try {
            call();
            ADD_FAILURE() << "no error from " << source;
        } catch (const TandrelError& e) {
            EXPECT_EQ(e.number(), -2147220991);
            EXPECT_EQ(e.source(), QLatin1String(source));
            EXPECT_TRUE(e.description().contains(QLatin1String("line 4"))) << e.description().toStdString();
        }
    }
}

// A file that holds no template of this program at all (the catalogue's
// stand-in for a layout still to be written, a file of another report
// engine, an empty file) says so plainly; a template after a byte order
// mark and blanks reads.
TEST_F(RunnerTest, AFileThatIsNoTemplateSaysItsLayoutIsNotInstalled) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"stand-in", QByteArrayLiteral("Tandrel demo report template: Equipment List")},
        {"another engine's file", QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00")},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(QStringLiteral("equipmentlist.rpt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_FALSE(IsReportLayout(path)) << c.what;
        clsCrystalReport runner;
        runner.Filename = path;
        for (const std::function<void()>& call : std::initializer_list<std::function<void()>>{
                 [&] { runner.SetReportData(); }, [&] { runner.GetReportInfo(); }}) {
            try {
                call();
                ADD_FAILURE() << c.what << ": no error";
            } catch (const TandrelError& e) {
                EXPECT_EQ(e.description(), QStringLiteral("The layout of this report is not installed.")) << c.what;
            }
        }
    }
    const QString marked = folder.filePath(QStringLiteral("marked.rpt"));
    QFile file(marked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArrayLiteral("\xEF\xBB\xBF\r\n  <report version=\"1\"><title>Marked</title></report>"));
    file.close();
    clsCrystalReport runner;
    runner.Filename = marked;
    EXPECT_TRUE(IsReportLayout(marked));
    EXPECT_TRUE(runner.SetReportData());
    EXPECT_EQ(runner.Report()->ReportTitle(), QStringLiteral("Marked"));
}

TEST_F(RunnerTest, TheFileIsFoundWhateverTheLetterCaseOfItsName) {
    clsCrystalReport runner;
    runner.Filename = templateFile(QStringLiteral("Upper"));
    runner.Filename =
        QFileInfo(runner.Filename).absolutePath() + QLatin1Char('/') + QFileInfo(runner.Filename).fileName().toUpper();
    EXPECT_TRUE(runner.SetReportData());
    EXPECT_EQ(runner.Report()->ReportTitle(), QStringLiteral("Upper")) << "no title given: the report's own";
}

// How a formula applies: on the main table, on a column another table of
// the report shares with it, never on what the main table does not hold;
// and not at all to a report that reads no table.
TEST_F(RunnerTest, AFormulaSelectsRowsOfTheMainTableOnly) {
    const QString twoTables = kMainTable + QStringLiteral(R"(<table name="vPartsUsed" type="2"/>)");
    struct Case {
        const char* what;
        QString tables;
        QString formula;
        const char* refused; // part of the message, or nullptr
        bool selects;
    };
    const Case cases[] = {
        {"main table", kMainTable, QStringLiteral("{vWorkRequest.workreqno} = '5101'"), nullptr, true},
        {"a shared key of a linked table", twoTables, QStringLiteral("{vPartsUsed.workreqno} = '5101'"), nullptr, true},
        {"a column only the linked table has", twoTables, QStringLiteral("{vPartsUsed.partno} = 'X'"), "does not hold",
         false},
        {"a table the report does not list", kMainTable, QStringLiteral("{vEquipment.ein} = '1'"), "vEquipment", false},
    };
    for (const Case& c : cases) {
        clsCrystalReport runner;
        runner.Filename = templateFile(QStringLiteral("x"), {}, c.tables);
        runner.SelectionFormula = c.formula;
        ASSERT_TRUE(runner.SetReportData()) << c.what;
        Rows rows;
        try {
            runner.Report()->Layout(rows);
            EXPECT_EQ(c.refused, nullptr) << c.what;
            ASSERT_TRUE(rows.lastWhere) << c.what;
            EXPECT_EQ(rows.lastWhere->table, QStringLiteral("vWorkRequest")) << c.what;
            EXPECT_EQ(rows.lastWhere->value.toString(), QStringLiteral("5101")) << c.what;
        } catch (const ReportError& e) {
            ASSERT_NE(c.refused, nullptr) << c.what << ": " << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QLatin1String(c.refused))) << e.text().toStdString();
        }
    }
    // A report of no table takes no formula, and still prints.
    clsCrystalReport runner;
    runner.Filename = templateFile(QStringLiteral("Nothing to select"), {}, QString());
    runner.SelectionFormula = QStringLiteral("{vHistory1.EIN} = '7' and {vEquipment.majorloc} = 'MAIN'");
    ASSERT_TRUE(runner.SetReportData());
    Rows rows;
    EXPECT_EQ(runner.Report()->Layout(rows)->pageCount(), 1);
}

TEST_F(RunnerTest, TheOpenedReportKeepsWhatTheRunnerGaveIt) {
    clsCrystalReport runner;
    runner.Filename =
        templateFile(QStringLiteral("Saved title"), {}, kMainTable,
                     QStringLiteral("<recordSelection>{vWorkRequest.workreqno} = '5102'</recordSelection>"),
                     QStringLiteral(R"(<parameters><parameter name="By" type="text"/></parameters>)"));
    runner.ReportTitle = QStringLiteral("Work order 5101");
    runner.SelectionFormula = QStringLiteral("{vWorkRequest.workreqno} = '5101'");
    runner.SPParamFields = {{1, QStringLiteral("Desk")}};
    ASSERT_TRUE(runner.SetReportData());
    std::shared_ptr<OpenedReport> first = runner.Report();
    EXPECT_EQ(first->ReportTitle(), QStringLiteral("Work order 5101"));
    Rows rows;
    const auto renderer = first->Layout(rows);
    ASSERT_TRUE(rows.lastWhere);
    EXPECT_EQ(rows.lastWhere->value.toString(), QStringLiteral("5101"))
        << "the runner's formula replaced the saved one";

    // An empty formula keeps the template's own, and an empty title the
    // template's title: a report always shows one.
    runner.SelectionFormula.clear();
    runner.ReportTitle.clear();
    runner.SPParamFields.clear();
    ASSERT_TRUE(runner.SetReportData());
    EXPECT_EQ(runner.Report()->ReportTitle(), QStringLiteral("Saved title"));
    runner.Report()->Layout(rows);
    EXPECT_EQ(rows.lastWhere->value.toString(), QStringLiteral("5102"));
    EXPECT_EQ(first->ReportTitle(), QStringLiteral("Work order 5101")) << "a report handed out keeps its own";

    // A parameter field the report does not have, and a formula that does
    // not read, are refused when the report is prepared.
    runner.SPParamFields = {{2, QStringLiteral("x")}};
    EXPECT_THROW(runner.SetReportData(), TandrelError);
    runner.SPParamFields.clear();
    runner.SelectionFormula = QStringLiteral("{vWorkRequest.workreqno} = '5101'; delete");
    EXPECT_THROW(runner.SetReportData(), TandrelError);
}

// ---- report file names ----

TEST(ReportFileNames, OnlyBareFileNamesAreJoinedToTheFolder) {
    EXPECT_EQ(ReportFilePath(QStringLiteral("/srv/reports"), QStringLiteral("Work Order Summary.rpt")),
              QStringLiteral("/srv/reports/Work Order Summary.rpt"));
    for (const char* refused :
         {"../secret.rpt", "sub/x.rpt", "..\\x.rpt", "C:\\x.rpt", "", "  ", "..", "a\tb.rpt", "/etc/passwd"})
        EXPECT_THROW(ReportFilePath(QStringLiteral("/srv/reports"), QLatin1String(refused)), TandrelError) << refused;
}

// ---- printing ----

TEST_F(RunnerTest, AJobIsPrintedOnTheQueueNamedInAnyLetterCase) {
    test::PrivateCups cups;
    ASSERT_EQ(cups.error(), QString());
    ASSERT_EQ(cups.addQueue(QStringLiteral("Ward3Laser")), QString());
    clsCrystalReport runner;
    runner.Filename = templateFile(QStringLiteral("Work order form"));
    runner.ReportTitle = QStringLiteral("Printed from the desk");
    clsCrystalReport::Printer printer{QStringLiteral("WARD3LASER"), {}, {}};
    ASSERT_TRUE(runner.SetReportData(&printer));
    Rows rows;
    runner.Report()->PrintOut(rows);
    const QStringList jobs = cups.jobs(1);
    ASSERT_EQ(jobs.size(), 1);
    const QString text = pdfText(jobs.first());
    EXPECT_TRUE(text.contains(QLatin1String("Printed from the desk"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("5102"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Page 1 of 1"))) << text.toStdString();

    // A printer that is not there fails the preparation already.
    clsCrystalReport::Printer missing{QStringLiteral("NoSuchQueue"), {}, {}};
    try {
        runner.SetReportData(&missing);
        ADD_FAILURE() << "prepared for a queue that is not there";
    } catch (const TandrelError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("The printer NoSuchQueue is not installed."));
    }
    runner.Report()->SelectPrinter({}, QStringLiteral("NoSuchQueue"), {});
    try {
        runner.Report()->PrintOut(rows);
        ADD_FAILURE() << "printed on a queue that is not there";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("The printer NoSuchQueue is not installed."));
    }
}

TEST_F(RunnerTest, TheEngineMakesNoWidgetApplication) {
    EXPECT_EQ(QCoreApplication::instance()->metaObject()->className(), QByteArray("QGuiApplication"));
}

} // namespace
