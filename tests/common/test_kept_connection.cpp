// The second connection class keeping one connection from Connect to
// Disconnect: statements on the open connection only, transactions across
// statements, the values of a result as the server gave them, and a
// connection the server ended seen as closed.

#include "common/clsDatabase.h"
#include "common/TandrelError.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

class KeptConnection : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool made = false;
        if (std::exchange(made, true))
            return;
        TestDatabase::instance().exec(QStringLiteral(R"sql(
            CREATE TABLE t_kept (name text);
            CREATE FUNCTION t_kept_pid() RETURNS TABLE (r_pid integer) LANGUAGE sql AS $$ SELECT pg_backend_pid() $$;
            CREATE PROCEDURE t_kept_add(name text) LANGUAGE sql AS $$ INSERT INTO t_kept VALUES (name) $$;
            CREATE FUNCTION t_kept_rows() RETURNS TABLE (r_name text, r_none text, r_n integer)
                LANGUAGE sql AS $$ SELECT k.name, NULL::text, row_number() OVER (ORDER BY k.name)::integer
                                   FROM t_kept k ORDER BY k.name $$;
            CREATE PROCEDURE t_kept_fail() LANGUAGE plpgsql AS $$
                BEGIN RAISE EXCEPTION 'Refused on purpose.' USING ERRCODE = 'TR002'; END $$;
        )sql"));
    }

    void SetUp() override {
        TestDatabase::instance().useForOdbc();
        TestDatabase::instance().exec(QStringLiteral("DELETE FROM t_kept"));
    }

    bool connect(clsDatabase& db) {
        const TestDatabase& t = TestDatabase::instance();
        return db.Connect(t.superuser(), t.superuserPassword(), t.host(), t.name());
    }

    static int pid(clsDatabase& db) {
        QList<QVariantList> columns;
        EXPECT_TRUE(db.GetDataArray(columns, QStringLiteral("t_kept_pid"), 0));
        return columns.value(0).value(0).toInt();
    }

    static QStringList stored() {
        return TestDatabase::instance().query(QStringLiteral("SELECT name FROM t_kept ORDER BY 1"));
    }

    clsDatabase db{ConnectionUse::Kept};
};

TEST_F(KeptConnection, StatementsRunOnTheOneOpenConnectionAndNeverOpenOne) {
    for (const char* statement : {"exec t_kept_add @name = 'x'", "t_kept_pid"}) {
        SCOPED_TRACE(statement);
        try {
            QList<QVariantList> columns;
            QString(statement).startsWith(QLatin1String("exec"))
                ? db.Execute(QString::fromLatin1(statement))
                : db.GetDataArray(columns, QString::fromLatin1(statement), 0);
            FAIL() << "ran without a connection";
        } catch (const TandrelError& e) {
            EXPECT_EQ(e.number(), 3709);
        }
    }
    EXPECT_FALSE(db.IsConnected());
    ASSERT_TRUE(connect(db));
    EXPECT_TRUE(db.IsConnected());
    const int first = pid(db);
    EXPECT_TRUE(db.Execute(QStringLiteral("exec t_kept_add @name = 'a'")));
    EXPECT_EQ(pid(db), first);
    EXPECT_TRUE(db.IsConnected());
    // Connect makes a new connection, whatever it held.
    ASSERT_TRUE(connect(db));
    EXPECT_NE(pid(db), first);
    EXPECT_TRUE(db.Disconnect());
    EXPECT_FALSE(db.IsConnected());
    EXPECT_FALSE(db.Disconnect());
    EXPECT_EQ(stored(), QStringList{QStringLiteral("a")});
}

TEST_F(KeptConnection, ATransactionHoldsItsStatementsUntilItsCommit) {
    ASSERT_TRUE(connect(db));
    db.BeginTrans();
    EXPECT_TRUE(db.InTransaction());
    db.Execute(QStringLiteral("exec t_kept_add @name = 'rolled back'"));
    EXPECT_TRUE(stored().isEmpty());
    db.RollbackTrans();
    EXPECT_FALSE(db.InTransaction());

    db.BeginTrans();
    db.Execute(QStringLiteral("exec t_kept_add @name = 'a'"));
    db.Execute(QStringLiteral("exec t_kept_add @name = 'b'"));
    EXPECT_TRUE(stored().isEmpty());
    db.CommitTrans();
    EXPECT_EQ(stored(), (QStringList{"a", "b"}));

    // A statement refused inside one: the caller rolls back, and the
    // connection serves on.
    db.BeginTrans();
    db.Execute(QStringLiteral("exec t_kept_add @name = 'c'"));
    EXPECT_THROW(db.Execute(QStringLiteral("exec t_kept_fail")), TandrelError);
    db.RollbackTrans();
    EXPECT_TRUE(db.Execute(QStringLiteral("exec t_kept_add @name = 'd'")));
    EXPECT_EQ(stored(), (QStringList{"a", "b", "d"}));

    // A disconnect rolls an open transaction back.
    db.BeginTrans();
    db.Execute(QStringLiteral("exec t_kept_add @name = 'e'"));
    db.Disconnect();
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(stored(), (QStringList{"a", "b", "d"}));

    // Only a kept connection has them.
    clsDatabase perCall;
    EXPECT_THROW(perCall.BeginTrans(), TandrelError);
}

TEST_F(KeptConnection, TheArrayHoldsColumnsOfRowsWithTheServersNulls) {
    ASSERT_TRUE(connect(db));
    QList<QVariantList> columns{{1}};
    EXPECT_FALSE(db.GetDataArray(columns, QStringLiteral("t_kept_rows"), 0));
    EXPECT_TRUE(columns.isEmpty());
    db.Execute(QStringLiteral("exec t_kept_add @name = 'a'"));
    db.Execute(QStringLiteral("exec t_kept_add @name = 'b'"));
    ASSERT_TRUE(db.GetDataArray(columns, QStringLiteral("t_kept_rows"), 0));
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns.at(0), (QVariantList{"a", "b"}));
    EXPECT_TRUE(columns.at(1).at(0).isNull());
    EXPECT_EQ(columns.at(2).at(1).toInt(), 2);
    ASSERT_TRUE(db.GetDataArray(columns, QStringLiteral("t_kept_rows"), 1));
    EXPECT_EQ(columns.at(0), QVariantList{"a"});
}

TEST_F(KeptConnection, AConnectionTheServerEndedIsNotConnected) {
    ASSERT_TRUE(connect(db));
    const int backend = pid(db);
    TestDatabase::instance().exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend));
    EXPECT_THROW(db.Execute(QStringLiteral("exec t_kept_add @name = 'lost'")), TandrelError);
    EXPECT_FALSE(db.IsConnected());
    ASSERT_TRUE(connect(db));
    EXPECT_TRUE(db.Execute(QStringLiteral("exec t_kept_add @name = 'again'")));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("again")});
}

} // namespace
