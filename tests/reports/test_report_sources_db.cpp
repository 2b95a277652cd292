// The report sources against the real database: the rows of each source
// chosen by a selection formula whose values travel as typed values, texts
// that look like SQL staying values, names the catalogue does not hold
// refused (by the provider, and by the database for a login that calls the
// routine itself), the rule that a login reads the rows of its own sites
// only, and the types the values arrive as through the provider.

#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "LocalZone.h"
#include "LoginSession.h"
#include "reports/engine/OdbcDataProvider.h"
#include "reports/engine/ReportRenderer.h"
#include "reports/engine/SelectionFormula.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

using namespace tandrel;
using namespace tandrel::report;
using tandrel::test::CaseName;
using tandrel::test::lit;
using tandrel::test::Result;
using tandrel::test::TestDatabase;
using Session = tandrel::test::LoginSession;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }

// A work order's problem as a technician's form prints it: longer than the
// wrapper reads in one piece, with tabs, line breaks, apostrophes, letters
// beyond ASCII and blanks at both ends, all of which must arrive unchanged.
const QString kLongProblem =
    QStringLiteral("  Pump alarms \"occlusion\" when the line is primed.\tBay 3.\r\n") +
    QStringLiteral("Nurse O'Neill: it happens at every restart; the ward's spare (Ø 4 mm) too.\n").repeated(12) +
    QStringLiteral("End.  ");

const char* const kClerkPassword = "Clerk-pw1";
const char* const kAdminPassword = "Admin-pw1";

struct Logins {
    std::unique_ptr<Session> clerk, disabled, nobody, admin;
};
Logins& logins() {
    static Logins l;
    return l;
}

// Three sites with the same work order number 5101 at two of them. The
// program's own login works at MAIN and NORTH; the clerk at MAIN only; the
// disabled user's row has MAIN too; the nobody login has no user row; the
// security administrator's row has no sites at all.
void loadFixture() {
    static bool loaded = false;
    if (std::exchange(loaded, true))
        return;
    db().exec(QStringLiteral(R"sql(
        INSERT INTO majorloc (majorlocid, description) VALUES
            ('MAIN', 'Saint Brigid General Hospital'), ('NORTH', 'Northfield Community Hospital'),
            ('EAST', 'Eastgate Clinic');
        INSERT INTO worktype (worktypeid, description) VALUES ('PM', 'Preventive maintenance'), ('REP', 'Repair');
        INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
            ('MAIN', '1001', 'O''Brien', 'Patrick'), ('NORTH', '1001', 'Fraser', 'Ian');
        INSERT INTO costcenter (majorlocid, costcenterid, description) VALUES ('MAIN', '4010', 'Emergency Department');
        INSERT INTO equipment (majorlocid, equipmentid, description, physlocation) VALUES
            ('MAIN', 'INF-0042', 'Infusion pump', 'Ward 3 store room'),
            ('NORTH', 'INF-0042', 'Infusion pump', 'ER bay 2');
        INSERT INTO parts (majorlocid, partno, description, cost) VALUES
            ('MAIN', 'BLT-A42', 'V-belt A42', 9.6), ('MAIN', 'FUS-ATM5', 'Fuse ATM 5A blade', 0.4),
            ('NORTH', 'BLT-A42', 'V-belt A42', 9.9);
        INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, requestorname, description, costcenterid,
                                 equipmentid, assignto, pm, esthours, estlaborcost, pmduedate, lastupdatedate) VALUES
            ('MAIN',  '5101', '2025-03-03 09:15', 'O', 'Ruth Abbott', NULL, '4010', 'INF-0042', '1001', 0, 1.5, 120.25,
             '2025-03-31', '2025-03-03 09:16:00.123'),
            ('MAIN',  '5102', '2025-03-10 14:00', 'C', 'O''Brien; --', 'x''; drop table workrequest; --', NULL, NULL,
             NULL, 1, 0, 0, NULL, '2025-03-10 14:00'),
            ('MAIN',  '5103', '2025-03-12 08:00', 'O', ''' or 1=1 --', 'Door closer loose', NULL, NULL, NULL, 0, 0, 0,
             NULL, '2025-03-12 08:00'),
            ('NORTH', '5101', '2025-03-04 10:00', 'O', 'Ian Fraser', 'Pump alarms', NULL, 'INF-0042', '1001', 0, 2, 0,
             NULL, '2025-03-04 10:00');
        INSERT INTO workhistory (workhistoryid, majorlocid, workreqno, employeeid, equipmentid, worktypeid,
                                 completedate, completetime, timeonsite, solution, eventid) VALUES
            (1, 'MAIN',  '5101', '1001', 'INF-0042', 'REP', '2025-03-04 11:00', 45, '10:30', 'Replaced the tubing', 11),
            (2, 'MAIN',  '5101', '1001', 'INF-0042', 'PM',  '2025-03-05 09:00', 30, NULL, 'Inspected', 12),
            (3, 'MAIN',  NULL,   '1001', NULL,       'REP', '2025-03-06 09:00', 15, NULL, 'Walk-in repair', 13),
            (4, 'NORTH', '5101', '1001', 'INF-0042', 'REP', '2025-03-07 15:00', 20, NULL, 'Replaced the tubing', 14);
        INSERT INTO partsused (partno, majorlocid, workreqno, employeeid, qty, qtycost, workhistoryid, dateused) VALUES
            ('BLT-A42',  'MAIN',  '5101', '1001', 2, 19.20, 1,    '2025-03-04'),
            ('FUS-ATM5', 'MAIN',  '5101', '1001', 5, 2.00,  NULL, '2025-03-04'),
            ('BLT-A42',  'NORTH', '5101', '1001', 1, 9.90,  4,    '2025-03-07');
        INSERT INTO partship (partshipid, majorlocid, orderlocationid) VALUES
            (1, 'NORTH', 'MAIN'), (2, 'NORTH', 'EAST'), (3, 'MAIN', 'EAST');
    )sql"));
    db().exec(QStringLiteral("UPDATE workrequest SET description = %1 WHERE majorlocid = 'MAIN' AND workreqno = '5101'")
                  .arg(lit(kLongProblem)));
    // Half cents, and an update in the hour New York's clocks skipped on
    // 10 March 2024.
    db().exec(QStringLiteral("UPDATE workrequest SET estlaborcost = 2.675, estpartscost = 1.005, lastupdatedate = "
                             "'2024-03-10 02:30:00.250' WHERE majorlocid = 'MAIN' AND workreqno = '5103'"));
    db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("NORTH")});

    Logins& l = logins();
    const QString clerk = db().createLogin(QStringLiteral("clerk"), kClerkPassword, false);
    const QString disabled = db().createLogin(QStringLiteral("disabled"), kClerkPassword, false);
    const QString nobody = db().createLogin(QStringLiteral("nobody"), kClerkPassword, false);
    const QString admin = db().createLogin(QStringLiteral("admin"), kAdminPassword, true);
    db().exec(QStringLiteral("INSERT INTO appuser (firstname, lastname, loginname, appgroupid, disabled) VALUES "
                             "('Cleo', 'Clerk', '%1', 1, 0), ('Dora', 'Disabled', '%2', 1, 1), "
                             "('Ada', 'Admin', '%3', 1, 0);"
                             "INSERT INTO appuserlocation (appuserid, majorlocid) "
                             "SELECT appuserid, 'MAIN' FROM appuser WHERE loginname IN ('%1', '%2')")
                  .arg(clerk, disabled, admin));
    l.clerk = std::make_unique<Session>(clerk, kClerkPassword);
    l.disabled = std::make_unique<Session>(disabled, kClerkPassword);
    l.nobody = std::make_unique<Session>(nobody, kClerkPassword);
    l.admin = std::make_unique<Session>(admin, kAdminPassword);
    for (Session* s : {l.clerk.get(), l.disabled.get(), l.nobody.get(), l.admin.get()})
        ASSERT_TRUE(s->connected()) << s->error().toStdString();
}

void prepare() {
    db().useForOdbc();
    PromptService::instance().clear();
    loadFixture();
}

class ReportSourcesDb : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
};

QList<SortKey> sortKeys(const QString& sort) {
    QList<SortKey> keys;
    for (const QString& item : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = item.simplified().split(QLatin1Char(' '));
        keys << SortKey{words.value(0), words.value(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0};
    }
    return keys;
}

// The rows of a source for a formula, its names checked as the runner checks
// them: against the source's columns.
Table rowsOf(OdbcDataProvider& provider, const QString& source, const QString& formula, const QStringList& columns,
             const QString& sort = {}) {
    const FormulaNames names = NamesOfTables(provider, {source});
    const std::optional<Condition> where = ParseSelectionFormula(formula, &names);
    return provider.fetch(source, columns, where ? &*where : nullptr, sortKeys(sort));
}

// Each row's values joined by '|', the rows by " / "; an empty value is
// "null".
QString render(const Table& table) {
    QStringList rows;
    for (const QVector<Value>& row : table.rows) {
        QStringList cells;
        for (const Value& v : row)
            cells << (v.isValid() ? v.toString() : QStringLiteral("null"));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QStringLiteral(" / "));
}

QString outcome(const std::function<Table()>& fetch) {
    try {
        return render(fetch());
    } catch (const ReportError& e) {
        return QStringLiteral("refused: ") + e.text();
    }
}

// ---------------------------------------------------------------------------
// Each source's rows, chosen by the formulas the callers write.

struct RowsCase {
    std::string name;
    QString source;
    QString formula;
    QStringList columns;
    QString sort;
    QString rows;
};
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

class SourceRows : public ::testing::TestWithParam<RowsCase> {
protected:
    void SetUp() override { prepare(); }
};

TEST_P(SourceRows, ChosenByTheFormula) {
    const RowsCase& c = GetParam();
    OdbcDataProvider provider;
    EXPECT_EQ(outcome([&] { return rowsOf(provider, c.source, c.formula, c.columns, c.sort); }), c.rows)
        << c.formula.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceRows,
    ::testing::Values(
        RowsCase{"PrintServerWorkOrder",
                 "vWorkRequest",
                 "{vWorkRequest.workreqno} = '5101' and {vWorkRequest.majorlocid} = 'MAIN'",
                 {"majorlocid", "workreqno", "requestorname", "assigntoname", "costcenterdesc", "equipmentdesc",
                  "equipmentlocation"},
                 "",
                 "MAIN|5101|Ruth Abbott|O'Brien, Patrick|Emergency Department|Infusion pump|Ward 3 store room"},
        RowsCase{"BaseTableOfThePMForm",
                 "workrequest",
                 "{workrequest.workreqno} = '5101'",
                 {"majorlocid", "workreqno"},
                 "majorlocid",
                 "MAIN|5101 / NORTH|5101"},
        RowsCase{"CodesMatchInAnyLetterCase",
                 "vWorkRequest",
                 "{vWorkRequest.majorlocid} = 'main' and {vWorkRequest.status} <> 'C'",
                 {"workreqno"},
                 "workreqno",
                 "5101 / 5103"},
        RowsCase{"NotOfAnOr",
                 "vWorkRequest",
                 "not ({vWorkRequest.status} = 'C' or {vWorkRequest.majorlocid} = 'MAIN')",
                 {"majorlocid", "workreqno"},
                 "",
                 "NORTH|5101"},
        RowsCase{"DateTimesAgainstTexts",
                 "vWorkRequest",
                 "{vWorkRequest.reqdatetime} >= '2025-03-04' and {vWorkRequest.reqdatetime} < '03/12/2025'",
                 {"majorlocid", "workreqno"},
                 "reqdatetime",
                 "NORTH|5101 / MAIN|5102"},
        RowsCase{
            "NumberAgainstATextColumn", "vWorkRequest", "{vWorkRequest.workreqno} = 5102", {"workreqno"}, "", "5102"},
        RowsCase{"DecimalsCompareExactly",
                 "vPartsUsed",
                 "{vPartsUsed.qtycost} = 19.2 or {vPartsUsed.unitcost} = 0.4",
                 {"partno", "majorlocid", "qty", "unitcost", "qtycost"},
                 "qtycost DESC",
                 "BLT-A42|MAIN|2|9.6|19.2 / FUS-ATM5|MAIN|5|0.4|2"},
        RowsCase{"PartsOfAWorkOrder",
                 "vPartsUsed",
                 "{vPartsUsed.workreqno} = '5101' and {vPartsUsed.majorlocid} = 'NORTH'",
                 {"partno", "description", "employeename"},
                 "",
                 "BLT-A42|V-belt A42|Fraser, Ian"},
        RowsCase{"HistoryWithoutAWorkOrderById",
                 "vWorkHistory",
                 "{vWorkHistory.workhistoryid} = 3",
                 {"workhistoryid", "workreqno", "solution"},
                 "",
                 "3|null|Walk-in repair"},
        RowsCase{"HistoryOfAWorkOrderWithItsParts",
                 "vWorkHistory",
                 "{vWorkHistory.workreqno} = '5101' and {vWorkHistory.majorlocid} = 'MAIN'",
                 {"workhistoryid", "partscost"},
                 "workhistoryid",
                 "1|19.2 / 2|0"},
        RowsCase{"EquipmentOfASite",
                 "vEquipment",
                 "{vEquipment.majorloc} = 'MAIN'",
                 {"ein", "physlocation"},
                 "",
                 "INF-0042|Ward 3 store room"},
        RowsCase{"EquipmentHistoryWithoutPM",
                 "vHistory1",
                 "{vHistory1.EIN} = 'INF-0042' and {vHistory1.majorloc} = 'MAIN' and {vHistory1.WorkTypeID} <> 'PM'",
                 {"workhistoryid", "worktypedesc"},
                 "",
                 "1|Repair"},
        RowsCase{"EveryRowInTheOrderAsked",
                 "vWorkRequest",
                 "",
                 {"majorlocid", "workreqno"},
                 "majorlocid, workreqno DESC",
                 "MAIN|5103 / MAIN|5102 / MAIN|5101 / NORTH|5101"},
        RowsCase{"ShipmentsToASite",
                 "vw_PartShip",
                 "{vw_PartShip.orderlocationid} = 'EAST'",
                 {"partshipid"},
                 "partshipid",
                 "2 / 3"}),
    CaseName());

// ---------------------------------------------------------------------------
// Texts that look like SQL are values: they find the rows that hold them,
// and nothing else happens.

TEST_F(ReportSourcesDb, TextsThatLookLikeSqlStayValues) {
    const struct {
        QString formula;
        QString rows;
    } cases[] = {
        {"{vWorkRequest.requestorname} = 'O''Brien; --'", "MAIN|5102"},
        {"{vWorkRequest.description} = 'x''; drop table workrequest; --'", "MAIN|5102"},
        {"{vWorkRequest.requestorname} = ''' or 1=1 --'", "MAIN|5103"},
        {"{vWorkRequest.workreqno} = ''' or 1=1 --'", ""},
        {"{vWorkRequest.workreqno} = '5101'' or ''1''=''1'", ""},
        {"{vWorkRequest.workreqno} = '5101'') or (''1''=''1'", ""},
    };
    OdbcDataProvider provider;
    for (const auto& c : cases)
        EXPECT_EQ(outcome([&] {
                      return rowsOf(provider, "vWorkRequest", c.formula, {"majorlocid", "workreqno"});
                  }),
                  c.rows)
            << c.formula.toStdString();
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM workrequest")), QStringList{QStringLiteral("4")});
}

// ---------------------------------------------------------------------------
// What the catalogue does not hold is refused before anything is read.

struct RefusalCase {
    std::string name;
    QString source;
    QString formula;
    QStringList columns;
    QString sort;
    QString message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class SourceRefusals : public ::testing::TestWithParam<RefusalCase> {
protected:
    void SetUp() override { prepare(); }
};

TEST_P(SourceRefusals, WithTheirReason) {
    const RefusalCase& c = GetParam();
    OdbcDataProvider provider;
    EXPECT_EQ(outcome([&] {
                  const std::optional<Condition> where = ParseSelectionFormula(c.formula);
                  return provider.fetch(c.source, c.columns, where ? &*where : nullptr, sortKeys(c.sort));
              }),
              QStringLiteral("refused: ") + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceRefusals,
    ::testing::Values(
        RefusalCase{"UnknownSource", "vNothing", "", {}, "", "The report source vNothing does not exist."},
        RefusalCase{"TableThatIsNoSource", "employee", "", {}, "", "The report source employee does not exist."},
        RefusalCase{"ColumnNotOfTheSource",
                    "vWorkRequest",
                    "",
                    {"workreqno", "passwordhash"},
                    "",
                    "The report source vWorkRequest has no column passwordhash."},
        RefusalCase{"FormulaColumnNotOfTheSource",
                    "vWorkRequest",
                    "{vWorkRequest.secret} = 1",
                    {},
                    "",
                    "The report source vWorkRequest has no column secret."},
        RefusalCase{"FormulaOfAnotherTable",
                    "vWorkRequest",
                    "{vWorkHistory.workreqno} = '5101'",
                    {},
                    "",
                    "The record selection compares {vWorkHistory.workreqno}, which the report source vWorkRequest "
                    "does not hold."},
        RefusalCase{"SortByAnUnknownColumn",
                    "vWorkRequest",
                    "",
                    {"workreqno"},
                    "age, secret DESC",
                    "The report source vWorkRequest has no column secret."},
        // The database's own refusal reaches the caller with its words.
        RefusalCase{"ValueThatDoesNotFitTheColumn",
                    "vWorkRequest",
                    "{vWorkRequest.esthours} >= 'many'",
                    {"workreqno"},
                    "",
                    "The value \"many\" cannot be compared with the column esthours of the report source "
                    "vWorkRequest."}),
    CaseName());

// ---------------------------------------------------------------------------
// A login that calls the routine itself, with whatever it likes: only data
// arrives, and anything that is not the catalogue's is refused.

struct DirectCase {
    std::string name;
    QString arguments;
    QString state;
};
void PrintTo(const DirectCase& c, std::ostream* os) { *os << c.name; }

class DirectCalls : public ::testing::TestWithParam<DirectCase> {
protected:
    void SetUp() override { prepare(); }
};

TEST_P(DirectCalls, AreRefused) {
    const Result r = logins().clerk->run(QStringLiteral("SELECT * FROM retreportrows(%1)").arg(GetParam().arguments));
    EXPECT_EQ(r.state, GetParam().state) << r;
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM workrequest")), QStringList{QStringLiteral("4")});
}

QString nestedNots(int depth) {
    return QStringLiteral("{\"not\":").repeated(depth) + QStringLiteral("{\"column\":\"workreqno\",\"op\":\"=\"}") +
           QString(depth, QLatin1Char('}'));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DirectCalls,
    ::testing::Values(
        DirectCase{"SourceOutsideTheCatalogue", "'employee'", "TR003"},
        DirectCase{"SourceOfTheServer", "'pg_authid'", "TR003"},
        DirectCase{"SourceWithSql", "'vWorkRequest t, employee'", "TR003"}, DirectCase{"NoSource", "NULL", "TR003"},
        DirectCase{"ColumnWithSql", "'vWorkRequest', 'workreqno, (SELECT passwordhash FROM employee LIMIT 1)'",
                   "TR003"},
        DirectCase{"ColumnOfAnotherTable", "'vWorkRequest', 'workreqno, passwordhash'", "TR003"},
        DirectCase{"FilterColumnWithSql",
                   "'workrequest', NULL, '{\"column\":\"workreqno = workreqno OR true\",\"op\":\"=\",\"value\":\"1\"}'",
                   "TR003"},
        DirectCase{"FilterOperatorWithSql",
                   "'workrequest', NULL, '{\"column\":\"workreqno\",\"op\":\"= ''1'' OR true --\",\"value\":\"1\"}'",
                   "TR003"},
        DirectCase{"FilterValueOfTheWrongType",
                   "'workrequest', NULL, '{\"column\":\"esthours\",\"op\":\"=\",\"value\":\"1); DROP TABLE x; --\"}'",
                   "TR002"},
        DirectCase{"FilterValueThatIsAnObject",
                   "'workrequest', NULL, '{\"column\":\"workreqno\",\"op\":\"=\",\"value\":{\"sql\":\"true\"}}'",
                   "TR003"},
        DirectCase{"NoValueComparedByLess", "'workrequest', NULL, '{\"column\":\"pmduedate\",\"op\":\"<\"}'", "TR002"},
        DirectCase{"EmptyAnd", "'workrequest', NULL, '{\"and\":[]}'", "TR003"},
        DirectCase{"UnknownNode", "'workrequest', NULL, '{\"sql\":\"true\"}'", "TR003"},
        DirectCase{"ExtraKeyInAComparison",
                   "'workrequest', NULL, '{\"column\":\"workreqno\",\"op\":\"=\",\"value\":\"1\",\"or\":true}'",
                   "TR003"},
        DirectCase{"FilterThatIsAList", "'workrequest', NULL, '[1]'", "TR003"},
        DirectCase{"NestedTooDeeply", QStringLiteral("'workrequest', NULL, '%1'").arg(nestedNots(250)), "TR003"},
        DirectCase{"SortWithSql", "'workrequest', NULL, NULL, 'workreqno; DROP TABLE workrequest'", "TR003"},
        DirectCase{"SortWithAnExpression", "'workrequest', NULL, NULL, '(SELECT 1)'", "TR003"},
        DirectCase{"SortSideways", "'workrequest', NULL, NULL, 'workreqno SIDEWAYS'", "TR003"},
        DirectCase{"SortByAnUnknownColumn", "'workrequest', NULL, NULL, 'passwordhash'", "TR003"}),
    CaseName());

// ---------------------------------------------------------------------------
// The site rule, and no table or view for a login itself.

TEST_F(ReportSourcesDb, ALoginReadsTheRowsOfItsUsersSitesOnly) {
    const QString orders = QStringLiteral(
        "SELECT r_row FROM retreportrows('vWorkRequest', 'majorlocid, workreqno', NULL, 'majorlocid, workreqno')");
    const QStringList mainOrders = {R"(["MAIN","5101"])", R"(["MAIN","5102"])", R"(["MAIN","5103"])"};
    const struct {
        const Session* login;
        QStringList rows;
    } cases[] = {
        {logins().clerk.get(), mainOrders},
        {logins().disabled.get(), {}},
        {logins().nobody.get(), {}},
        {logins().admin.get(), mainOrders + QStringList{R"(["NORTH","5101"])"}},
    };
    for (const auto& c : cases) {
        const Result r = c.login->run(orders);
        EXPECT_EQ(r.state, QString()) << r;
        EXPECT_EQ(r.rows, c.rows) << r;
    }
    Logins& l = logins();

    // A filter that asks for another site finds nothing there.
    EXPECT_EQ(l.clerk
                  ->run(QStringLiteral("SELECT r_row FROM retreportrows('workrequest', 'workreqno', "
                                       "'{\"column\":\"majorlocid\",\"op\":\"=\",\"value\":\"NORTH\"}')"))
                  .rows,
              QStringList());
    // A shipment concerns the site that ships and the site that receives.
    EXPECT_EQ(l.clerk
                  ->run(QStringLiteral("SELECT r_row FROM retreportrows('vw_PartShip', 'partshipid', NULL, "
                                       "'partshipid')"))
                  .rows,
              (QStringList{QStringLiteral("[1]"), QStringLiteral("[3]")}));
}

// The site the program works at narrows the rows to that site's, by any of
// the source's site columns; a site outside the user's locations is refused.
TEST_F(ReportSourcesDb, TheSiteTheProgramWorksAtNarrowsTheRowsToItsOwn) {
    const auto rows = [](const Session* login, const char* source, const char* columns, const char* site) {
        return login->run(QStringLiteral("SELECT r_row FROM retreportrows('%1', '%2', NULL, '%2', %3)")
                              .arg(QLatin1String(source), QLatin1String(columns), QLatin1String(site)));
    };
    Logins& l = logins();
    const Result main = rows(l.clerk.get(), "vWorkRequest", "majorlocid, workreqno", "'MAIN'");
    EXPECT_EQ(main.rows, (QStringList{R"(["MAIN","5101"])", R"(["MAIN","5102"])", R"(["MAIN","5103"])"})) << main;
    EXPECT_EQ(rows(l.admin.get(), "vWorkRequest", "majorlocid, workreqno", "'north'").rows,
              QStringList{R"(["NORTH","5101"])"});
    // No site, or a blank one, is every site the user may see.
    EXPECT_EQ(rows(l.admin.get(), "vWorkRequest", "workreqno", "'  '").rows.size(), 4);
    // A shipment is of the site that ships it and of the site it goes to.
    EXPECT_EQ(rows(l.admin.get(), "vw_PartShip", "partshipid", "'EAST'").rows,
              (QStringList{QStringLiteral("[2]"), QStringLiteral("[3]")}));
    EXPECT_EQ(rows(l.clerk.get(), "vw_PartShip", "partshipid", "'MAIN'").rows,
              (QStringList{QStringLiteral("[1]"), QStringLiteral("[3]")}));

    const Result refused = rows(l.clerk.get(), "vWorkRequest", "workreqno", "'NORTH'");
    EXPECT_EQ(refused.state, QStringLiteral("TR005")) << refused;
    EXPECT_TRUE(refused.message.contains(QStringLiteral("may not read the rows of site NORTH"))) << refused;

    // The provider of a site names it in its call, and reads that site's rows
    // as the program's login, which works at MAIN and NORTH.
    OdbcDataProvider north(QStringLiteral("NORTH"));
    Table orders;
    const QStringList texts = test::LoggedTexts([&] {
        orders = rowsOf(north, "vWorkRequest", {}, {"majorlocid", "workreqno"});
    });
    EXPECT_EQ(render(orders), QStringLiteral("NORTH|5101"));
    EXPECT_TRUE(texts.contains(QStringLiteral(R"(exec retreportrows @source = 'vWorkRequest', )"
                                              R"(@columns = 'majorlocid, workreqno', @filter = Null, )"
                                              R"(@sortorder = Null, @site = 'NORTH')")))
        << texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReportSourcesDb, LoginsReadNoTableOrViewThemselves) {
    for (const char* relation :
         {"vworkrequest", "workrequest", "vworkhistory", "vpartsused", "vequipment", "vhistory1", "reportsource"}) {
        const Result r = logins().clerk->run(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(QLatin1String(relation)));
        EXPECT_EQ(r.state, QStringLiteral("42501")) << relation << ": " << r;
    }
}

// ---------------------------------------------------------------------------
// What the provider hands the engine.

TEST_F(ReportSourcesDb, EverySourceOfTheCatalogueReads) {
    OdbcDataProvider provider;
    const QStringList sources = provider.sources();
    for (const char* named : {"vWorkRequest", "workrequest", "vWorkHistory", "vPartsUsed", "vEquipment", "vHistory1",
                              "partorder", "vw_PartOrder", "vw_PartShip"})
        EXPECT_TRUE(sources.contains(QLatin1String(named))) << named;
    for (const QString& source : sources) {
        // Read as the program's login, so that each source's site columns
        // are put to use.
        try {
            const Table t = provider.fetch(source, {}, nullptr, {});
            EXPECT_EQ(t.columns, provider.columns(source)) << source.toStdString();
            for (const QVector<Value>& row : t.rows)
                EXPECT_EQ(row.size(), t.columns.size()) << source.toStdString();
        } catch (const ReportError& e) {
            ADD_FAILURE() << source.toStdString() << ": " << e.text().toStdString();
        }
    }
}

TEST_F(ReportSourcesDb, ValuesArriveAsTheirColumnsTypes) {
    OdbcDataProvider provider;
    const Table orders = rowsOf(provider, "vWorkRequest",
                                "{vWorkRequest.workreqno} = '5101' and {vWorkRequest.majorlocid} = 'MAIN'", {});
    ASSERT_EQ(orders.rows.size(), 1u);
    auto value = [&](const Table& t, const char* column) { return t.rows.front().at(t.column(column)); };
    const struct {
        const char* column;
        QMetaType::Type type;
        Value expected; // invalid: only the type is checked
    } cases[] = {
        {"workreqno", QMetaType::QString, QStringLiteral("5101")},
        {"status", QMetaType::QString, QStringLiteral("O")},
        {"description", QMetaType::QString, kLongProblem},
        {"pm", QMetaType::LongLong, qint64(0)},
        {"age", QMetaType::LongLong, {}},
        {"esthours", QMetaType::Double, 1.5},
        {"estlaborcost", QMetaType::Double, 120.25},
        {"reqdatetime", QMetaType::QDateTime, QDateTime(QDate(2025, 3, 3), QTime(9, 15), Qt::UTC)},
        {"lastupdatedate", QMetaType::QDateTime, QDateTime(QDate(2025, 3, 3), QTime(9, 16, 0, 123), Qt::UTC)},
        {"pmduedate", QMetaType::QDate, QDate(2025, 3, 31)},
    };
    for (const auto& c : cases) {
        const Value v = value(orders, c.column);
        EXPECT_EQ(v.typeId(), int(c.type)) << c.column << " is a " << v.typeName();
        if (c.expected.isValid()) {
            EXPECT_EQ(v, c.expected) << c.column << ": " << v.toString().toStdString();
        }
    }
    // Empty values are none, not empty texts or zeros.
    EXPECT_FALSE(value(orders, "vendorno").isValid());
    EXPECT_FALSE(value(orders, "estcompletedate").isValid());
    EXPECT_FALSE(value(orders, "completedate").isValid());

    const Table work =
        rowsOf(provider, "vWorkHistory", "{vWorkHistory.workhistoryid} = 1", {"timeonsite", "completetime"});
    ASSERT_EQ(work.rows.size(), 1u);
    EXPECT_EQ(value(work, "timeonsite"), Value(QTime(10, 30)));
    EXPECT_EQ(value(work, "completetime"), Value(qint64(45)));
    EXPECT_EQ(provider.columnType(QStringLiteral("VWORKHISTORY"), QStringLiteral("TimeOnSite")),
              QStringLiteral("time"));
}

using tandrel::test::LocalZone;

// Values arrive as stored, whatever the local time zone: a timestamp in the
// hour New York's clocks skip keeps its date and time, and a decimal keeps
// its decimal text, so that a half cent prints rounded up.
TEST_F(ReportSourcesDb, ValuesKeepTheirStoredWallClockAndDecimals) {
    const LocalZone zone("America/New_York");
    OdbcDataProvider provider;
    const Table t =
        rowsOf(provider, "vWorkRequest", "{vWorkRequest.workreqno} = '5103' and {vWorkRequest.majorlocid} = 'MAIN'",
               {"lastupdatedate", "reqdatetime", "estlaborcost", "estpartscost"});
    ASSERT_EQ(t.rows.size(), 1u);
    auto value = [&](const char* column) { return t.rows.front().at(t.column(column)); };

    const Value updated = value("lastupdatedate");
    ASSERT_EQ(updated.typeId(), int(QMetaType::QDateTime)) << "no value for a time the clocks skipped";
    EXPECT_EQ(updated.toDateTime().date(), QDate(2024, 3, 10));
    EXPECT_EQ(updated.toDateTime().time(), QTime(2, 30, 0, 250));
    EXPECT_EQ(value("reqdatetime").toDateTime().time(), QTime(8, 0));
    FieldFormat stamp;
    stamp.kind = FieldFormat::Kind::DateTime;
    EXPECT_EQ(FormatReportValue(updated, stamp), QStringLiteral("3/10/2024 2:30 AM"));
    stamp.pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(FormatReportValue(value("reqdatetime"), stamp), QStringLiteral("2025-03-12 08:00:00"));

    FieldFormat currency;
    currency.kind = FieldFormat::Kind::Currency;
    const struct {
        const char* column;
        const char* decimal;
        const char* shown;
    } decimals[] = {{"estlaborcost", "2.675", "$2.68"}, {"estpartscost", "1.005", "$1.01"}};
    for (const auto& c : decimals) {
        const Value v = value(c.column);
        ASSERT_EQ(v.typeId(), int(QMetaType::Double)) << c.column;
        EXPECT_EQ(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest), QLatin1String(c.decimal))
            << c.column;
        EXPECT_EQ(FormatReportValue(v, currency), QLatin1String(c.shown)) << c.column;
    }
}

// The call as the SQL log shows it: the names the catalogue spells, the
// values inside the filter's literal (apostrophes doubled), and no password.
TEST_F(ReportSourcesDb, TheCallIsLoggedWithItsValuesAndNoPassword) {
    OdbcDataProvider provider;
    Table parts;
    const QStringList texts = test::LoggedTexts([&] {
        parts = rowsOf(provider, "VPARTSUSED", "{vPartsUsed.PartNo} = 'BLT-A42' and {vPartsUsed.qtycost} >= 19.2",
                       {"PartNo"}, "qtycost DESC");
    });
    EXPECT_EQ(render(parts), QStringLiteral("BLT-A42"));
    EXPECT_TRUE(texts.contains(QStringLiteral(R"(exec retreportrows @source = 'vPartsUsed', @columns = 'partno', )"
                                              R"(@filter = '{"and":[{"column":"partno","op":"=","value":"BLT-A42"},)"
                                              R"({"column":"qtycost","op":">=","value":19.2}]}', )"
                                              R"(@sortorder = 'qtycost DESC')")))
        << texts.join(QLatin1Char('\n')).toStdString();

    const QStringList quoted = test::LoggedTexts(
        [&] { rowsOf(provider, "vWorkRequest", "{vWorkRequest.requestorname} = 'O''Brien; --'", {"workreqno"}); });
    EXPECT_TRUE(quoted.contains(
        QStringLiteral(R"(exec retreportrows @source = 'vWorkRequest', @columns = 'workreqno', )"
                       R"(@filter = '{"column":"requestorname","op":"=","value":"O''Brien; --"}', @sortorder = Null)")))
        << quoted.join(QLatin1Char('\n')).toStdString();
    for (const QString& text : texts + quoted)
        EXPECT_FALSE(text.contains(db().loginPassword())) << text.toStdString();
}

} // namespace
