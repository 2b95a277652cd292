// The 24 downloads of the handheld's tables over real table files and the
// real database: the statements they send, the rule that decides whether a
// table is downloaded, each way a download can fail (with its lines in both
// logs, the file and the version table afterwards), and every download of a
// seeded handheld, checked field by field against what its procedure returns.

#include "HandheldFixture.h"
#include "LoginSession.h"
#include "Prompts.h"
#include "TestDatabase.h"
#include "tests/handheld/tables/TableFixture.h"
#include "TestSupport.h"

#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "handheld/modHandheldTables.h"
#include "handheld/modTableDownload.h"
#include "handheld/tables/TableSchema.h"
#include "handheld/tables/TableStore.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <utility>

using namespace tandrel;
using tandrel::test::lit;
using tandrel::test::SyncFixture;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }

const DownloadMember& member(const char* name) {
    const DownloadMember* m = FindDownload(QLatin1String(name));
    EXPECT_NE(m, nullptr) << name;
    return *m;
}

// ---------------------------------------------------------------------------

struct StatementCase {
    std::string name;
    const char* download;
    const char* serial;
    int days;
    const char* text;
};

class Statements : public ::testing::TestWithParam<StatementCase> {};

TEST_P(Statements, BeginWithTheProcedureAndQuoteTheSerial) {
    const StatementCase& c = GetParam();
    clsSyncState state;
    state.HandheldSerialNumber = QString::fromUtf8(c.serial);
    state.Days = c.days;
    EXPECT_EQ(DownloadStatement(state, member(c.download)), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Statements,
    ::testing::Values(
        StatementCase{"Serial", "SyncBuilding", "SN-MAIN", 0, "sp_PDASyncBuilding @palmpilotsn = 'SN-MAIN'"},
        StatementCase{"Apostrophe", "SyncEmployee", "O'SN", 0, "sp_PDASyncEmployee @palmpilotsn = 'O''SN'"},
        StatementCase{"BlanksStay", "SyncRoom", " SN 1 ", 0, "sp_PDASyncRoom @palmpilotsn = ' SN 1 '"},
        StatementCase{"EmptySerialIsNull", "SyncMajorLocation", "", 0, "sp_PDASyncMajorLocation @palmpilotsn = NULL"},
        StatementCase{"NoParameters", "SyncFailureCode", "SN-MAIN", 0, "sp_PDASyncFailureCode"},
        StatementCase{"PartsProcedure", "TRPARTS", "SN-MAIN", 0, "sp_PDASyncPart @palmpilotsn = 'SN-MAIN'"},
        StatementCase{"Days", "SyncWorkRequest", "SN-MAIN", 30,
                      "sp_PDASyncWorkrequest @palmpilotsn = 'SN-MAIN', @days = 30"}),
    tandrel::test::CaseName());

// ---------------------------------------------------------------------------
// What a procedure returns, as the table stores it.

QString callOf(const DownloadMember& m, const QString& serial, int days) {
    const QString sn = serial.isEmpty() ? QStringLiteral("NULL") : lit(serial);
    switch (m.parameters) {
    case DownloadParameters::None:
        return QStringLiteral("SELECT * FROM %1()").arg(QLatin1String(m.procedure));
    case DownloadParameters::Serial:
        return QStringLiteral("SELECT * FROM %1(palmpilotsn => %2)").arg(QLatin1String(m.procedure), sn);
    case DownloadParameters::SerialAndDays:
        return QStringLiteral("SELECT * FROM %1(palmpilotsn => %2, days => %3)")
            .arg(QLatin1String(m.procedure), sn)
            .arg(days);
    }
    return {};
}

QString stored(const tables::StoredValue& v) {
    if (const auto* text = std::get_if<QString>(&v))
        return *text;
    if (const auto* whole = std::get_if<qint64>(&v))
        return QString::number(*whole);
    if (const auto* number = std::get_if<double>(&v))
        return QString::number(*number);
    return QStringLiteral("(null)");
}

// The rows of a member's procedure as its table holds them once downloaded:
// every field of the table in its order, those the download fills converted
// by their types from the result columns, the others without a value.
QStringList procedureRows(const DownloadMember& m, const QString& serial, int days) {
    QStringList rows;
    const std::vector<tables::SchemaField> fields = tables::TableFields(QLatin1String(m.table));
    for (const QString& row : db().query(callOf(m, serial, days))) {
        const QStringList cells = row.split(QLatin1Char('|'));
        QStringList values;
        for (const tables::SchemaField& f : fields) {
            tables::StoredValue value;
            for (size_t k = 0; k < m.fields.size(); ++k)
                if (QLatin1String(m.fields[k]) == QLatin1String(f.field))
                    value = tables::ConvertForField({QLatin1String(f.field), f.type, f.length}, cells.value(int(k)));
            values << stored(value);
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QString serverVersionOf(const QString& table) {
    for (const QString& row : db().query(QStringLiteral("SELECT * FROM sp_getsynctablelist()")))
        if (row.section(QLatin1Char('|'), 0, 0) == table)
            return row.section(QLatin1Char('|'), 1);
    return {};
}

int sentToServer(const QString& text) {
    QFile log(ProgramFile(QStringLiteral("TR.log")));
    return log.open(QIODevice::ReadOnly) ? int(QString::fromUtf8(log.readAll()).count(text)) : 0;
}

// The lines of a download that refilled its table.
QStringList refilledLines(const char* name, const QString& path, const QString& handheld, const QString& server) {
    const QString n = QLatin1String(name);
    return {QStringLiteral("Starting %1()").arg(n),
            QStringLiteral("   PDA Version: ") + handheld,
            QStringLiteral("   Server Version: ") + server,
            QStringLiteral("   Opening %1 database").arg(path),
            QStringLiteral("   Remove all records"),
            QStringLiteral("   Execute SQL query"),
            QStringLiteral("   Close database"),
            QStringLiteral("   Update PDA version table"),
            QStringLiteral("Finished %1()").arg(n)};
}

class Downloads : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::SeedHandhelds();
        static bool made = false;
        if (std::exchange(made, true))
            return;
        db().exec(QStringLiteral(R"sql(
            CREATE FUNCTION t_priority_failing(palmpilotsn text DEFAULT NULL) RETURNS TABLE (a text, b text)
                LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'The priorities cannot be read.'; END $$;
            CREATE FUNCTION t_priority_short(palmpilotsn text DEFAULT NULL) RETURNS TABLE (a text)
                LANGUAGE sql AS $$ SELECT 'S1' $$;
            CREATE FUNCTION t_priority_long(palmpilotsn text DEFAULT NULL) RETURNS TABLE (a text, b text, c text)
                LANGUAGE sql AS $$ SELECT 'L1', 'Long one', 'extra' $$;
            CREATE FUNCTION t_priority_wide(palmpilotsn text DEFAULT NULL) RETURNS TABLE (a text, b text)
                LANGUAGE sql AS $$ VALUES ('W1', 'Fits'), ('MUCH-TOO-LONG-CODE', 'Does not fit') $$;
            CREATE PROCEDURE t_priority_nothing(palmpilotsn text DEFAULT NULL) LANGUAGE sql AS $$ SELECT 1 $$;
        )sql"));
    }
    void SetUp() override {
        db().useForOdbc();
        PromptService::instance().clear();
        // Every table's version as its last change made it, whatever a case
        // before set.
        db().exec(QStringLiteral("UPDATE synctableversion SET version = to_char(changed, 'YYYYMMDDHH24MISSUS')"));
        f.state.HandheldSerialNumber = QStringLiteral("SN-BOTH");
        f.state.Days = 30;
    }

    // The priorities' table file afresh with one row of its own, OLD|Old row;
    // the version table's row for it, when given, and the server's version.
    // Returns the table file's path.
    QString preparePriorities(const std::optional<QString>& handheld, const QString& server) {
        const QString table = QStringLiteral("TRPRIORI");
        const QString path = f.path(table);
        QFile::remove(path);
        test::MakeTableFile(f.folder, QStringLiteral("EQKM20100_TRPRIORI.PDB"), table, {{"OLD", "Old row"}});
        if (handheld)
            SetHandheldTableVersion(f.state, table, *handheld);
        db().exec(
            QStringLiteral("UPDATE synctableversion SET version = %1 WHERE tablename = 'TRPRIORI'").arg(lit(server)));
        return path;
    }

    SyncFixture f;
};

// Every table of a first HotSync is downloaded, in the HotSync's order, and
// holds exactly the rows its procedure gives; the version table then holds
// every table's server version.
TEST_F(Downloads, EveryDownloadOfASeededHandheldFillsItsTableFieldByField) {
    SyncAllTables(f.state);
    EXPECT_EQ(f.state.ChangedTableList,
              QStringLiteral("TRBUILDI|TRCCPROB|TRCCSCATEG|TRCCSOL|TRCOSTCE|TREMPLOY|TREQUIP|TRFAILCO|TRFLOOR|TRMAJOR|"
                             "TRMINORL|TRPARTS|TRPRIORI|TRPCATEG|TRPDESC|TRROOM|TRSETTIN|TRSCATEG|TRSDESC|TRSUBSYS|"
                             "TRSYSTEM|TRWORKGR|TRWORKRE|TRWORKTY|"));
    QStringList starts;
    for (const DownloadMember& m : DownloadMembers()) {
        const QString table = QLatin1String(m.table);
        const QStringList rows = procedureRows(m, QStringLiteral("SN-BOTH"), 30);
        EXPECT_FALSE(rows.isEmpty()) << "the seed gives every table rows: " << m.table;
        EXPECT_EQ(test::StoredRows(f.path(table)), rows) << m.table;
        EXPECT_EQ(GetHandheldTableVersion(f.state, table), serverVersionOf(table)) << m.table;
        starts << QStringLiteral("Starting %1()").arg(QLatin1String(m.name));
    }
    EXPECT_EQ(f.list, starts);
    EXPECT_EQ(f.log().size(), 24 * 9);
    EXPECT_EQ(f.log().mid(0, 9), refilledLines("SyncBuilding", f.path(QStringLiteral("TRBUILDI")), QString(),
                                               serverVersionOf(QStringLiteral("TRBUILDI"))));
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    EXPECT_FALSE(f.state.pdb.IsOpen());
    EXPECT_EQ(OdbcConnectionInfo.StatementHandle, nullptr);
}

// A second HotSync asks the server for its versions once and downloads
// nothing that did not change there; a third one, after a change, only the
// table it changed.
TEST_F(Downloads, LaterHotSyncsDownloadWhatChanged) {
    SyncAllTables(f.state);
    f.clearLogs();
    f.state.StartSync();
    const int lists = sentToServer(QStringLiteral("sp_GetSyncTableList"));
    const int downloads = sentToServer(QStringLiteral("sp_PDASync"));
    SyncAllTables(f.state);
    EXPECT_EQ(f.state.ChangedTableList, QString());
    EXPECT_EQ(sentToServer(QStringLiteral("sp_GetSyncTableList")), lists + 1);
    EXPECT_EQ(sentToServer(QStringLiteral("sp_PDASync")), downloads) << "no download's procedure runs";
    const QString path = f.path(QStringLiteral("TRROOM"));
    const QString version = serverVersionOf(QStringLiteral("TRROOM"));
    const QString upToDate = QStringLiteral("   ") + path + QStringLiteral(" table doesn't need to be sync'd");
    EXPECT_EQ(f.log().mid(15 * 5, 5),
              (QStringList{QStringLiteral("Starting SyncRoom()"), QStringLiteral("   PDA Version: ") + version,
                           QStringLiteral("   Server Version: ") + version, upToDate,
                           QStringLiteral("Finished SyncRoom()")}));
    EXPECT_EQ(f.list.mid(15 * 2, 2), (QStringList{QStringLiteral("Starting SyncRoom()"), upToDate}));

    db().exec(QStringLiteral("UPDATE room SET description = 'Resus bay' WHERE majorlocid = 'MAIN' AND roomid = '101'"));
    f.state.StartSync();
    SyncAllTables(f.state);
    EXPECT_EQ(f.state.ChangedTableList, QStringLiteral("TRROOM|"));
    EXPECT_EQ(test::StoredRows(path),
              (QStringList{QStringLiteral("TWR|01|101|Resus bay"), QStringLiteral("TWR|01|101|Trauma bay")}));
}

// ---------------------------------------------------------------------------
// The download rule, on the priorities: a table is up to date only when both
// versions are the same text, not empty, and the download is not forced.

struct RuleCase {
    std::string name;
    std::optional<QString> handheld; // the version table's row; none: no row
    QString server;
    bool force;
    bool download;
};

class DownloadRule : public Downloads, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(DownloadRule, DecidesByBothVersionsAndForce) {
    const RuleCase& c = GetParam();
    const QString table = QStringLiteral("TRPRIORI");
    const QString path = preparePriorities(c.handheld, c.server);

    EXPECT_TRUE(SyncTable(f.state, member("SyncPriority"), c.force));
    const QString handheld = c.handheld.value_or(QString());
    if (c.download) {
        EXPECT_EQ(f.log(), refilledLines("SyncPriority", path, handheld, c.server));
        EXPECT_EQ(f.list, QStringList{QStringLiteral("Starting SyncPriority()")});
        EXPECT_EQ(test::StoredRows(path), procedureRows(member("SyncPriority"), QStringLiteral("SN-BOTH"), 30));
        EXPECT_EQ(f.state.ChangedTableList, QStringLiteral("TRPRIORI|"));
        EXPECT_EQ(GetHandheldTableVersion(f.state, table), c.server);
    } else {
        const QString upToDate = QStringLiteral("   ") + path + QStringLiteral(" table doesn't need to be sync'd");
        EXPECT_EQ(f.log(),
                  (QStringList{QStringLiteral("Starting SyncPriority()"), QStringLiteral("   PDA Version: ") + handheld,
                               QStringLiteral("   Server Version: ") + c.server, upToDate,
                               QStringLiteral("Finished SyncPriority()")}));
        EXPECT_EQ(f.list, (QStringList{QStringLiteral("Starting SyncPriority()"), upToDate}));
        EXPECT_EQ(test::StoredRows(path), QStringList{QStringLiteral("OLD|Old row")});
        EXPECT_EQ(f.state.ChangedTableList, QString());
        EXPECT_EQ(GetHandheldTableVersion(f.state, table), handheld);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, DownloadRule,
                         ::testing::Values(RuleCase{"Equal", QStringLiteral("V1"), "V1", false, false},
                                           RuleCase{"EqualForced", QStringLiteral("V1"), "V1", true, true},
                                           RuleCase{"BothEmpty", std::nullopt, "", false, true},
                                           RuleCase{"HandheldHasNone", std::nullopt, "V1", false, true},
                                           RuleCase{"EmptyOnTheHandheld", QString(), "V1", false, true},
                                           RuleCase{"Differ", QStringLiteral("V0"), "V1", false, true},
                                           RuleCase{"OnlyTheCaseDiffers", QStringLiteral("v1"), "V1", false, true},
                                           RuleCase{"ATrailingBlank", QStringLiteral("V1 "), "V1", false, true}),
                         tandrel::test::CaseName());

// ---------------------------------------------------------------------------
// One download per failure. The priorities start with a row of their own and
// the version OLD; the server's version is NEW.

// What a case's table holds afterwards besides rows of its own.
const QStringList kProcedureRows = {QStringLiteral("(the procedure's rows)")};
const QStringList kNoFile = {QStringLiteral("(no file)")};

struct FailureCase {
    std::string name;
    const char* procedure; // the procedure the download calls
    const char* serial;
    std::function<void(SyncFixture&)> prepare;
    bool result;
    QStringList after; // the sync log's lines after "   Opening ... database" ("%e": the error's text)
    QStringList rows;  // the table afterwards
    bool listed;
    const char* version; // in the version table afterwards
    bool shown = false;  // a database message was shown
};

class DownloadFailures : public Downloads, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailures, EndAsTheyMust) {
    const FailureCase& c = GetParam();
    const QString table = QStringLiteral("TRPRIORI");
    const QString path = preparePriorities(QStringLiteral("OLD"), QStringLiteral("NEW"));
    f.state.HandheldSerialNumber = QString::fromUtf8(c.serial);
    if (c.prepare)
        c.prepare(f);
    const QString server = serverVersionOf(table);
    DownloadMember m = member("SyncPriority");
    m.procedure = c.procedure;

    EXPECT_EQ(SyncTable(f.state, m, false), c.result);

    // The log list holds the error's text, when there is one, after the start.
    const bool errorPath = c.after.last().startsWith(QLatin1String("Error detected"));
    const QString error = f.list.value(1);
    QStringList expected = refilledLines("SyncPriority", path, QStringLiteral("OLD"), server).mid(0, 4);
    for (const QString& line : c.after)
        expected << QString(line).replace(QLatin1String("%e"), error);
    EXPECT_EQ(f.log(), expected);
    QStringList listed{QStringLiteral("Starting SyncPriority()")};
    if (errorPath)
        listed << error;
    EXPECT_EQ(f.list, listed);

    if (c.rows == kNoFile)
        EXPECT_FALSE(QFile::exists(path));
    else
        EXPECT_EQ(test::StoredRows(path),
                  c.rows == kProcedureRows ? procedureRows(m, QString::fromUtf8(c.serial), 30) : c.rows);
    EXPECT_EQ(f.state.ChangedTableList, c.listed ? QStringLiteral("TRPRIORI|") : QString());
    EXPECT_EQ(GetHandheldTableVersion(f.state, table), QString::fromUtf8(c.version));
    EXPECT_EQ(!test::MessageTexts().isEmpty(), c.shown) << test::ShownMessages();
    EXPECT_FALSE(f.state.pdb.IsOpen());
    EXPECT_EQ(OdbcConnectionInfo.StatementHandle, nullptr);
}

const QStringList kEmptied = {QStringLiteral("   Remove all records"), QStringLiteral("   Execute SQL query")};
const QStringList kRefilled =
    kEmptied + QStringList{QStringLiteral("   Close database"), QStringLiteral("   Update PDA version table"),
                           QStringLiteral("Finished SyncPriority()")};
const QStringList kKept = kEmptied + QStringList{QStringLiteral("Finished SyncPriority()")};
const QStringList kErrorPath = kEmptied + QStringList{QStringLiteral("Error detected on SyncPriority() - %e")};

INSTANTIATE_TEST_SUITE_P(
    Failures, DownloadFailures,
    ::testing::Values(
        FailureCase{"FileMissing",
                    "sp_PDASyncPriority",
                    "SN-BOTH",
                    [](SyncFixture& f) { QFile::remove(f.path(QStringLiteral("TRPRIORI"))); },
                    true,
                    {"   Error #3024 while opening database", "Finished SyncPriority()"},
                    kNoFile,
                    false,
                    "OLD"},
        // The handheld keeps the table it has: the emptying does not reach the file.
        FailureCase{
            "ProcedureFailing", "t_priority_failing", "SN-BOTH", {}, false, kKept, {"OLD|Old row"}, false, "OLD", true},
        FailureCase{"FetchFailing",
                    "sp_PDASyncPriority",
                    "SN-BOTH",
                    [](SyncFixture& f) {
                        // The server's list is read first, whole: the
                        // download's own statement is the one that fails.
                        GetServerVersionDate(f.state, QStringLiteral("TRPRIORI"));
                        f.state.FetchRow = [calls = 0](OdbcConnectionRecord& record, QStringList& row) mutable {
                            return ++calls > 1 ? kFetchFailed : OdbcFetchRow(record, row);
                        };
                    },
                    false,
                    kKept,
                    {"OLD|Old row"},
                    false,
                    "OLD"},
        FailureCase{"AShortRow", "t_priority_short", "SN-BOTH", {}, false, kErrorPath, {"OLD|Old row"}, false, "OLD"},
        FailureCase{"ALongRow", "t_priority_long", "SN-BOTH", {}, true, kRefilled, {"L1|Long one"}, true, "NEW"},
        FailureCase{
            "ARowTheTableRefuses", "t_priority_wide", "SN-BOTH", {}, false, kErrorPath, {"OLD|Old row"}, false, "OLD"},
        FailureCase{"NoRows", "sp_PDASyncPriority", "SN-NONE", {}, true, kRefilled, {}, true, "NEW"},
        FailureCase{"NoSerial", "sp_PDASyncPriority", "", {}, true, kRefilled, {}, true, "NEW"},
        FailureCase{"NoResultColumns", "t_priority_nothing", "SN-BOTH", {}, true, kRefilled, {}, true, "NEW"},
        // Refilled and listed, but the version cannot be written: a later
        // HotSync downloads the table again.
        FailureCase{"AVersionTheVersionTableRefuses", "sp_PDASyncPriority", "SN-BOTH",
                    [](SyncFixture&) {
                        db().exec(QStringLiteral(
                            "UPDATE synctableversion SET version = repeat('9', 31) WHERE tablename = 'TRPRIORI'"));
                    },
                    false,
                    kEmptied + QStringList{QStringLiteral("   Close database"),
                                           QStringLiteral("   Update PDA version table"),
                                           QStringLiteral("Error detected on SyncPriority() - %e")},
                    kProcedureRows, true, "OLD"}),
    tandrel::test::CaseName());

} // namespace
