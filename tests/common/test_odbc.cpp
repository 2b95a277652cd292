// The statement wrapper against the real database, through unixODBC and the
// PostgreSQL driver.

#include "common/Globals.h"
#include "common/PromptService.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"

#include <QFile>
#include <utility>
#include <gtest/gtest.h>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

PromptService& prompts() { return PromptService::instance(); }

QString sqlLog() {
    QFile file(ProgramFile(QStringLiteral("TR.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs one call as every caller does and returns its rows.
struct Outcome {
    bool executed = false;
    QList<QStringList> rows;
    short lastFetch = 0;
};

Outcome run(const QString& text, bool showErrors = true) {
    Outcome out;
    out.executed = OdbcExecute(OdbcConnectionInfo, text, showErrors);
    if (out.executed) {
        while ((out.lastFetch = OdbcFetchRow(OdbcConnectionInfo, ResultRow)) == kFetchRow)
            out.rows.append(ResultRow);
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    return out;
}

class Odbc : public ::testing::Test {
protected:
    // Every suite derived from this one calls it; the routines are made once.
    static void SetUpTestSuite() {
        static bool made = false;
        if (std::exchange(made, true))
            return;
        TestDatabase::instance().exec(QStringLiteral(R"sql(
            CREATE TABLE t_item (id integer PRIMARY KEY, code char(10), note text);
            INSERT INTO t_item VALUES (1, 'A1', 'first'), (2, '  B2', NULL), (3, 'C3', '  padded  ');
            CREATE FUNCTION t_items() RETURNS TABLE (r_id integer, r_code char(10), r_note text)
                LANGUAGE sql AS $$ SELECT id, code, note FROM t_item ORDER BY id $$;
            CREATE FUNCTION t_text(n integer DEFAULT 0, fill text DEFAULT 'x', edge text DEFAULT '')
                RETURNS TABLE (r_value text)
                LANGUAGE sql AS $$ SELECT repeat(fill, n - length(edge)) || edge $$;
            CREATE TABLE t_journal (entry text);
            CREATE PROCEDURE t_note(entry text DEFAULT NULL, password text DEFAULT NULL)
                LANGUAGE sql AS $$ INSERT INTO t_journal VALUES (entry) $$;
            CREATE PROCEDURE t_note_then_fail(entry text DEFAULT NULL)
                LANGUAGE plpgsql AS $$ BEGIN INSERT INTO t_journal VALUES (entry); RAISE EXCEPTION 'refused after writing'; END $$;
            CREATE FUNCTION t_stale() RETURNS TABLE (r integer) LANGUAGE plpgsql AS $$
                BEGIN RAISE EXCEPTION 'The record was changed by another user.' USING ERRCODE = 'TR001'; END $$;
            CREATE FUNCTION t_series(n integer DEFAULT 0) RETURNS TABLE (r_no integer, r_text text, r_empty text)
                LANGUAGE sql AS $$
                    SELECT g, CASE WHEN g % 50 = 0 THEN repeat('L', 600) || g ELSE 'row ' || g END,
                           CASE WHEN g % 3 = 0 THEN NULL ELSE '' END
                      FROM generate_series(1, n) g $$;
            CREATE FUNCTION t_cells() RETURNS TABLE (r_no integer, r_text text) LANGUAGE sql AS $$
                SELECT * FROM (VALUES (1, 'a plain value of some forty characters'), (2, 'short'), (3, 'Zürich'),
                                      (4, ''), (5, NULL), (6, '  padded  '), (7, '点滴ポンプ'), (8, 'plain again'))
                         AS v(n, t) ORDER BY n $$;
            CREATE FUNCTION t_long_refusal(n integer DEFAULT 1500) RETURNS TABLE (r integer) LANGUAGE plpgsql AS $$
                BEGIN RAISE EXCEPTION '%', 'Refused: ' || repeat('abcdefghij', n / 10) || ' (end)'; END $$;
            CREATE FUNCTION t_next_day(d date DEFAULT NULL) RETURNS TABLE (r_day date, r_stamp timestamp(3))
                LANGUAGE sql AS $$ SELECT d + 1, d + time '13:05:09.123' $$;
            CREATE FUNCTION t_columns(cols text DEFAULT 'r_id') RETURNS refcursor LANGUAGE plpgsql AS $$
                DECLARE c refcursor;
                BEGIN OPEN c FOR EXECUTE format('SELECT %s FROM t_items()', cols); RETURN c; END $$;
        )sql"));
    }

    void SetUp() override {
        TestDatabase::instance().useForOdbc();
        prompts().clear();
    }
};

TEST_F(Odbc, RowLoopDeliversEveryColumnByPosition) {
    const Outcome out = run(QStringLiteral("exec t_items"));
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(OdbcConnectionInfo.ColumnCount, 3);
    EXPECT_EQ(out.lastFetch, kFetchEnd);
    ASSERT_EQ(out.rows.size(), 3);
    // Index 0 stays empty; NULL arrives empty; blanks leave both ends of a value.
    EXPECT_EQ(out.rows[0], (QStringList{QString(), QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("first")}));
    EXPECT_EQ(out.rows[1], (QStringList{QString(), QStringLiteral("2"), QStringLiteral("B2"), QString()}));
    EXPECT_EQ(out.rows[2].at(3), QStringLiteral("padded"));
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

struct Piece {
    const char* name;
    int length;
    QString fill;
    QString edge;  // the value's last characters
};

class Pieces : public Odbc, public ::testing::WithParamInterface<Piece> {};

TEST_P(Pieces, LongValuesArriveWhole) {
    const Piece& p = GetParam();
    const Outcome out = run(QStringLiteral("exec t_text @n = %1, @fill = '%2', @edge = '%3'").arg(p.length).arg(p.fill, p.edge));
    ASSERT_TRUE(out.executed);
    ASSERT_EQ(out.rows.size(), 1);
    const QString value = out.rows[0].at(1);
    // Lengths in characters, as the server counts them.
    EXPECT_EQ(value.toUcs4().size(), p.length);
    const qsizetype edge = p.edge.toUcs4().size();
    EXPECT_EQ(value, p.fill.repeated(p.length - edge) + p.edge);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Pieces,
                         ::testing::Values(Piece{"c511", 511, QStringLiteral("a"), {}}, Piece{"c512", 512, QStringLiteral("a"), {}},
                                           Piece{"c513", 513, QStringLiteral("a"), {}}, Piece{"c1022", 1022, QStringLiteral("a"), {}},
                                           Piece{"c1023", 1023, QStringLiteral("a"), {}}, Piece{"c1024", 1024, QStringLiteral("a"), {}},
                                           Piece{"c5000", 5000, QStringLiteral("a"), {}},
                                           // Multi-byte characters split across pieces.
                                           Piece{"accents700", 700, QStringLiteral("é"), {}},
                                           Piece{"euro600", 600, QStringLiteral("€"), QStringLiteral("ü")},
                                           // Characters of three and four bytes.
                                           Piece{"cjk400", 400, QStringLiteral("病"), QStringLiteral("院")},
                                           Piece{"emoji300", 300, QStringLiteral("🔧"), QStringLiteral("🏥")}),
                         tandrel::test::CaseName());

TEST_F(Odbc, TextInAnyLanguageIsStoredAndReadBackIntact) {
    // Sent in a call text and read back from a table, through the session's
    // client encoding both ways.
    const QString texts[] = {QStringLiteral("Réparer la pompe à perfusion, salle 3"), QStringLiteral("Ölwechsel: Kältemaschine"),
                             QStringLiteral("点滴ポンプの修理"), QStringLiteral("수액 펌프 수리"),
                             QStringLiteral("Заменить фильтр"), QStringLiteral("🔧 pump 🏥 ward 3")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(run(QStringLiteral("exec t_note @entry = %1").arg(QLatin1Char('\'') + text + QLatin1Char('\''))).executed);
        const QStringList stored = TestDatabase::instance().query(QStringLiteral("SELECT entry FROM t_journal ORDER BY ctid DESC LIMIT 1"));
        EXPECT_EQ(stored.value(0), text) << "stored";
        const Outcome out =
            run(QStringLiteral("exec t_text @n = %1, @fill = 'x', @edge = '%2'").arg(text.toUcs4().size()).arg(text));
        ASSERT_EQ(out.rows.size(), 1);
        EXPECT_EQ(out.rows[0].at(1), text) << "read back";
    }
}

class RowBlocks : public Odbc, public ::testing::WithParamInterface<int> {};

TEST_P(RowBlocks, EveryRowIsReadOnceAndInOrder) {
    // The driver hands the rows over a block at a time; the caller sees them
    // one at a time, each once, long values (every fiftieth row) included.
    const int n = GetParam();
    const Outcome out = run(QStringLiteral("exec t_series @n = %1").arg(n));
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(out.lastFetch, kFetchEnd);
    ASSERT_EQ(out.rows.size(), n);
    for (int i = 1; i <= n; ++i) {
        const QStringList& row = out.rows[i - 1];
        ASSERT_EQ(row.size(), 4);
        EXPECT_EQ(row.at(1), QString::number(i));
        EXPECT_EQ(row.at(2), i % 50 == 0 ? QString(600, QLatin1Char('L')) + QString::number(i)
                                         : QStringLiteral("row %1").arg(i));
        EXPECT_EQ(row.at(3), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RowBlocks, ::testing::Values(0, 1, 99, 100, 101, 250),
                         [](const ::testing::TestParamInfo<int>& p) { return "rows" + std::to_string(p.param); });

TEST_F(Odbc, EachRowOverwritesOnlyTheCellsNobodyKept) {
    // The row's cells are written over row after row, longer and shorter
    // values, ASCII and not, empty and NULL; a cell the caller kept (every
    // other row here) keeps its value, and every row reads as it was sent.
    const QStringList sent = {QStringLiteral("a plain value of some forty characters"),
                              QStringLiteral("short"),
                              QStringLiteral("Zürich"),
                              QString(),
                              QString(),
                              QStringLiteral("padded"),
                              QStringLiteral("点滴ポンプ"),
                              QStringLiteral("plain again")};
    QStringList read, kept;
    ASSERT_TRUE(OdbcExecute(OdbcConnectionInfo, QStringLiteral("exec t_cells"), true));
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
        const QString& cell = ResultRow.at(2);
        read << QString(cell.constData(), cell.size());
        if (read.size() % 2 == 1)
            kept << cell;
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    EXPECT_EQ(read, sent);
    EXPECT_EQ(kept, (QStringList{sent[0], sent[2], sent[4], sent[6]}));
}

TEST_F(Odbc, BlanksInsideALongValueAreKept) {
    // Blanks at characters 511 and 512, where one piece ends and the next begins.
    const QString text = QStringLiteral("exec t_text @n = 1024, @fill = 'b', @edge = '%1'").arg(QString(512, QLatin1Char(' ')) + QStringLiteral("end"));
    const Outcome out = run(text);
    ASSERT_EQ(out.rows.size(), 1);
    const QString value = out.rows[0].at(1);
    EXPECT_EQ(value.size(), 1024);
    EXPECT_EQ(value.mid(508, 3), QStringLiteral("b  "));
    EXPECT_TRUE(value.endsWith(QStringLiteral(" end")));
}

TEST_F(Odbc, ProcedureHasNoResultColumnsAndItsWorkIsKept) {
    const Outcome out = run(QStringLiteral("exec t_note @entry = 'kept'"));
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(OdbcConnectionInfo.ColumnCount, 0);
    EXPECT_EQ(out.lastFetch, kFetchEnd);
    EXPECT_TRUE(out.rows.isEmpty());
    EXPECT_TRUE(TestDatabase::instance().query(QStringLiteral("SELECT entry FROM t_journal")).contains(QStringLiteral("kept")));
}

TEST_F(Odbc, AFailedStatementLeavesNothingBehind) {
    const Outcome out = run(QStringLiteral("exec t_note_then_fail @entry = 'lost'"), false);
    EXPECT_FALSE(out.executed);
    EXPECT_EQ(OdbcConnectionInfo.ErrorText, QStringLiteral("refused after writing"));
    EXPECT_FALSE(TestDatabase::instance().query(QStringLiteral("SELECT entry FROM t_journal")).contains(QStringLiteral("lost")));
}

TEST_F(Odbc, CallerChoosesTheColumnsOfACursorResult) {
    const Outcome out = run(QStringLiteral("exec t_columns @cols = 'r_note, r_id'"));
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(OdbcConnectionInfo.ColumnCount, 2);
    ASSERT_EQ(out.rows.size(), 3);
    EXPECT_EQ(out.rows[0], (QStringList{QString(), QStringLiteral("first"), QStringLiteral("1")}));
}

TEST_F(Odbc, DatesTravelAsMonthDayYearTexts) {
    // The database reads mm/dd/yyyy and hands dates and times back in ISO form.
    const Outcome out = run(QStringLiteral("exec t_next_day @d = '03/15/2007'"));
    ASSERT_EQ(out.rows.size(), 1);
    EXPECT_EQ(out.rows[0].at(1), QStringLiteral("2007-03-16"));
    EXPECT_EQ(out.rows[0].at(2), QStringLiteral("2007-03-15 13:05:09.123"));
}

struct Failure {
    const char* name;
    QString text;
    int native;
    QString message;
};

class Failures : public Odbc, public ::testing::WithParamInterface<Failure> {};

TEST_P(Failures, ShownStoredAndLogged) {
    const Failure& f = GetParam();
    for (bool show : {true, false}) {
        SCOPED_TRACE(show ? "shown" : "not shown");
        prompts().clear();
        const Outcome out = run(f.text, show);
        EXPECT_FALSE(out.executed);
        EXPECT_EQ(OdbcConnectionInfo.NativeError, f.native);
        EXPECT_EQ(OdbcConnectionInfo.ErrorText, f.message);
        EXPECT_TRUE(sqlLog().contains(f.message)) << "the error text reaches the SQL log";
        if (show) {
            ASSERT_EQ(prompts().recorded().size(), 1);
            const PromptRecord& box = prompts().recorded().first();
            EXPECT_EQ(box.title, QStringLiteral("Database Message"));
            EXPECT_EQ(box.icon, MsgIcon::Information);
            EXPECT_EQ(box.text, f.message + QStringLiteral("  [ Error %1 ]").arg(f.native));
        } else {
            EXPECT_TRUE(prompts().recorded().isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, Failures,
    ::testing::Values(Failure{"unknown_routine", QStringLiteral("exec retNoSuchThing @a = 'x'"), 2812,
                              QStringLiteral("Could not find stored procedure 'retNoSuchThing'.")},
                      Failure{"routine_of_the_server", QStringLiteral("exec lo_create @lobjid = 0"), 2812,
                              QStringLiteral("Could not find stored procedure 'lo_create'.")},
                      Failure{"refused_change", QStringLiteral("exec t_stale"), 50001, QStringLiteral("The record was changed by another user.")},
                      Failure{"wrong_type", QStringLiteral("exec t_text @n = 'many'"), 245,
                              QStringLiteral("invalid input syntax for type integer: \"many\"")},
                      Failure{"refused_text", QStringLiteral("exec t_items @a = 'x'; DROP TABLE t_item"), 102,
                              QStringLiteral("Incorrect syntax in the call text: text follows the value of @a.")}),
    tandrel::test::CaseName());

TEST_F(Odbc, ALongServerMessageIsOneMessageKeptWhole) {
    const QString message = QStringLiteral("Refused: ") + QStringLiteral("abcdefghij").repeated(150) + QStringLiteral(" (end)");
    const Outcome out = run(QStringLiteral("exec t_long_refusal @n = '1500'"));
    EXPECT_FALSE(out.executed);
    EXPECT_EQ(OdbcConnectionInfo.ErrorText, message);
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 50000);
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, message + QStringLiteral("  [ Error 50000 ]"));
    EXPECT_EQ(sqlLog().count(QStringLiteral(" (end)")), 1) << "logged once, whole";
}

TEST_F(Odbc, RoutinesOfTheServersCatalogueNeverRun) {
    // Each would do something if it ran: make a large object, sleep, or end
    // another session.
    const QString count = QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata");
    const QString before = TestDatabase::instance().query(count).value(0);
    for (const QString& text : {QStringLiteral("exec lo_create @lobjid = 0"), QStringLiteral("exec LO_CREATE 0"),
                                QStringLiteral("exec pg_sleep @seconds = '5'"),
                                QStringLiteral("exec pg_terminate_backend @pid = '1'")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(run(text, false).executed);
        EXPECT_EQ(OdbcConnectionInfo.NativeError, 2812);
    }
    EXPECT_EQ(TestDatabase::instance().query(count).value(0), before);
    EXPECT_FALSE(sqlLog().contains(QStringLiteral("pg_catalog")));
}

TEST_F(Odbc, RefusedTextNeverReachesTheServer) {
    run(QStringLiteral("exec t_note @entry = 'x'; DROP TABLE t_journal"), false);
    EXPECT_FALSE(TestDatabase::instance().query(QStringLiteral("SELECT to_regclass('t_journal') IS NOT NULL")).isEmpty());
    EXPECT_EQ(TestDatabase::instance().query(QStringLiteral("SELECT to_regclass('t_journal') IS NOT NULL")).first(), QStringLiteral("t"));
}

TEST_F(Odbc, SqlLogHoldsTheCallTextWithPasswordsMasked) {
    run(QStringLiteral("exec t_note @entry = 'logged', @password = 'hunter2'"));
    const QString log = sqlLog();
    EXPECT_TRUE(log.contains(QStringLiteral("exec t_note @entry = 'logged', @password = '********'")));
    EXPECT_FALSE(log.contains(QStringLiteral("hunter2")));
}

TEST_F(Odbc, ManyStatementsKeepOneEnvironmentAndOneConnection) {
    for (int i = 0; i < 200; ++i)
        run(QStringLiteral("exec t_items"));
    const OdbcHandleCounts counts = CurrentOdbcHandleCounts();
    EXPECT_EQ(counts.environments, 1);
    EXPECT_EQ(counts.connections, 1);
    EXPECT_EQ(counts.statements, 0);
    OdbcDisconnectAll();
    const OdbcHandleCounts after = CurrentOdbcHandleCounts();
    EXPECT_EQ(after.environments + after.connections + after.statements, 0);
}

class OdbcLogin : public Odbc {
protected:
    void TearDown() override {
        OdbcDisconnectAll();
        TestDatabase::instance().exec(QStringLiteral("DROP ROLE IF EXISTS t_odd_login"));
    }
};

TEST_F(OdbcLogin, WrongPasswordIsOneDatabaseMessageAndTheDataSourceStillRegisters) {
    EXPECT_FALSE(OdbcConnect(TestDatabase::instance().superuser(), QStringLiteral("not-the-password"), QStringLiteral("TandrelTest")));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Database Message"));
    // In the user's words; the server's own reason is in the log.
    EXPECT_EQ(prompts().recorded().first().text,
              QStringLiteral("The login name or the password is not correct. Please type them again."));
    EXPECT_TRUE(OdbcConnectionInfo.ErrorText.startsWith(QStringLiteral("password authentication failed")));
    EXPECT_TRUE(sqlLog().contains(QStringLiteral("password authentication failed")));
    EXPECT_EQ(OdbcConnectionInfo.NativeError, 18456);
    QFile dsn(qEnvironmentVariable("ODBCINI"));
    ASSERT_TRUE(dsn.open(QIODevice::ReadOnly));
    const QString registered = QString::fromUtf8(dsn.readAll());
    EXPECT_TRUE(registered.contains(QStringLiteral("[TandrelTest]")));
    EXPECT_TRUE(registered.contains(gDatabaseName));
}

TEST_F(OdbcLogin, PasswordWithConnectionTextCharactersCannotChangeTheConnection) {
    // A password that would end the attribute and add one of its own.
    const QString password = QStringLiteral("pa;ss}};Server=elsewhere;{x");
    const QString login = TestDatabase::instance().createLogin(QStringLiteral("odd"), password, false);
    EXPECT_TRUE(OdbcConnect(login, password, QStringLiteral("Tandrel")));
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

TEST_F(OdbcLogin, LoginThatCouldChangeTheConnectionTextIsRefused) {
    EXPECT_FALSE(OdbcConnect(QStringLiteral("x;Server=elsewhere"), QStringLiteral("pw"), QStringLiteral("Tandrel")));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Database Message"));
    EXPECT_FALSE(prompts().recorded().first().text.contains(QStringLiteral("[ Error")));
    EXPECT_FALSE(BuildConnectionText(QStringLiteral("x;Server=elsewhere"), QStringLiteral("pw")).contains(QStringLiteral("elsewhere")));
}

TEST_F(OdbcLogin, ConnectFailureThenStatementIsReportedAtBothSteps) {
    OdbcConnectionInfo.Password = QStringLiteral("not-the-password");
    const Outcome out = run(QStringLiteral("exec t_items"));
    EXPECT_FALSE(out.executed);
    EXPECT_EQ(prompts().recorded().size(), 2);
    for (const PromptRecord& box : prompts().recorded())
        EXPECT_EQ(box.title, QStringLiteral("Database Message"));
}

} // namespace
