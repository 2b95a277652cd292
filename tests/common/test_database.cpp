// The second connection class against the real database: typed result sets
// that outlive their connection, binary values and output parameters.

#include "common/TandrelError.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "common/clsDatabase.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

class Database : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool made = false;
        if (std::exchange(made, true))
            return;
        TestDatabase::instance().exec(QStringLiteral(R"sql(
            CREATE TABLE t_blob (id integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY, name text, data bytea,
                                 stored timestamp(3) DEFAULT timestamp '2026-03-01 10:15:30.123', ok boolean DEFAULT true,
                                 amount numeric(19,4) DEFAULT 12.5, missing integer);
            CREATE FUNCTION t_add_blob(name text, data bytea, OUT r_id integer, OUT r_size integer)
                LANGUAGE sql AS $$ INSERT INTO t_blob (name, data) VALUES (name, data) RETURNING id, length(data) $$;
            CREATE FUNCTION t_get_blob(id integer DEFAULT NULL)
                RETURNS TABLE (r_id integer, r_name text, r_data bytea, r_stored timestamp(3), r_ok boolean,
                               r_amount numeric(19,4), r_missing integer)
                LANGUAGE sql AS $$ SELECT b.id, b.name, b.data, b.stored, b.ok, b.amount, b.missing FROM t_blob b
                                   WHERE t_get_blob.id IS NULL OR b.id = t_get_blob.id ORDER BY b.id $$;
            CREATE PROCEDURE t_bump(INOUT counter integer, step integer DEFAULT 1)
                LANGUAGE plpgsql AS $$ BEGIN counter := counter + step; END $$;
            CREATE FUNCTION t_fail() RETURNS TABLE (r integer) LANGUAGE plpgsql AS $$
                BEGIN RAISE EXCEPTION 'Refused on purpose.' USING ERRCODE = 'TR001'; END $$;
            CREATE PROCEDURE t_long_refusal() LANGUAGE plpgsql AS $$
                BEGIN RAISE EXCEPTION '%', 'Refused: ' || repeat('abcdefghij', 150) || ' (end)' USING ERRCODE = 'TR002'; END $$;
        )sql"));
    }

    void SetUp() override {
        TestDatabase::instance().useForOdbc();
        db.Server = TestDatabase::instance().host();
        db.Database = TestDatabase::instance().name();
        db.Username = TestDatabase::instance().superuser();
        db.Password = TestDatabase::instance().superuserPassword();
    }

    clsDatabase db;
};

TEST_F(Database, ConnectKeepsTheFirstValuesWhileOpen) {
    const TestDatabase& t = TestDatabase::instance();
    clsDatabase fresh;
    ASSERT_TRUE(fresh.Connect(QStringLiteral("  ") + t.superuser() + QStringLiteral(" "), t.superuserPassword(), t.host(),
                              QStringLiteral(" ") + t.name()));
    EXPECT_EQ(fresh.Username, t.superuser().toUpper());
    EXPECT_EQ(fresh.Database, t.name().toUpper());
    EXPECT_EQ(fresh.Password, t.superuserPassword());
    EXPECT_TRUE(fresh.Connect(QStringLiteral("someone"), QStringLiteral("else"), t.host(), QStringLiteral("other")));
    EXPECT_EQ(fresh.Username, t.superuser().toUpper());
    EXPECT_TRUE(fresh.Disconnect());
    EXPECT_FALSE(fresh.Disconnect());
}

TEST_F(Database, WrongPasswordReachesTheCallerAsTheServersError) {
    db.Password = QStringLiteral("not-the-password");
    try {
        db.Connect();
        FAIL() << "connected with a wrong password";
    } catch (const TandrelError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("clsDatabase.Connect"));
        EXPECT_EQ(e.number(), 18456);
        EXPECT_TRUE(e.description().contains(QStringLiteral("password authentication failed")));
    }
}

TEST_F(Database, BinaryValueOfSeveralMegabytesComesBackByteForByte) {
    QByteArray data(3 * 1024 * 1024 + 17, '\0');
    QRandomGenerator rng(42);
    for (char& b : data)
        b = char(rng.bounded(256));
    data[5] = '\0';  // zero bytes travel too

    ProcParameters params;
    SetProcParameter(params, 0, QStringLiteral("@name"), AdoType::VarChar, ParamDirection::Input, 50, QStringLiteral("scan.tif"));
    SetProcParameter(params, 1, QStringLiteral("@data"), AdoType::LongVarBinary, ParamDirection::Input, int(data.size()), data);
    SetProcParameter(params, 2, QStringLiteral("@id"), AdoType::Integer, ParamDirection::Output, 0, 99);
    SetProcParameter(params, 3, QStringLiteral("@size"), AdoType::Integer, ParamDirection::Output, 0, {});
    EXPECT_TRUE(params[2].value.isNull()) << "an output parameter starts empty";
    ASSERT_TRUE(db.DBExecuteCommand(QStringLiteral("t_add_blob"), nullptr, &params));
    EXPECT_EQ(params[0].value.toString(), QStringLiteral("scan.tif")) << "an input keeps the value sent";
    const int id = params[2].value.toInt();
    EXPECT_GT(id, 0);
    EXPECT_EQ(params[3].value.toLongLong(), data.size());

    Recordset rs;
    ASSERT_TRUE(db.GetData(rs, QStringLiteral("exec t_get_blob @id = %1").arg(id), 0));
    ASSERT_FALSE(rs.isEOF());
    const RecordField field = rs.Field(QStringLiteral("r_data"));
    EXPECT_EQ(field.type, AdoType::LongVarBinary);
    EXPECT_TRUE(AdoFieldValue(field).toByteArray() == data);
}

TEST_F(Database, ProcedureGivesItsOutputThroughTheParameterList) {
    ProcParameters params;
    SetProcParameter(params, 0, QStringLiteral("@counter"), AdoType::Integer, ParamDirection::InputOutput, 0, 40);
    SetProcParameter(params, 1, QStringLiteral("@step"), AdoType::Integer, ParamDirection::Input, 0, 2);
    ASSERT_TRUE(db.DBExecuteCommand(QStringLiteral("t_bump"), nullptr, &params));
    EXPECT_EQ(params[0].value.toLongLong(), 42);
}

TEST_F(Database, ResultSetOutlivesItsConnectionAndHonoursTheRowLimit) {
    TestDatabase::instance().exec(QStringLiteral("INSERT INTO t_blob (name) SELECT 'row ' || g FROM generate_series(1, 25) g"));
    for (const auto& [limit, expected] : {std::pair{0, -1}, std::pair{10, 10}, std::pair{1, 1}}) {
        SCOPED_TRACE(limit);
        Recordset rs;
        ASSERT_TRUE(db.GetData(rs, QStringLiteral("exec t_get_blob"), limit));
        if (expected < 0)
            EXPECT_GE(rs.RecordCount(), 25);
        else
            EXPECT_EQ(rs.RecordCount(), expected);
    }
    Recordset rs;
    ASSERT_TRUE(db.GetData(rs, QStringLiteral("exec t_get_blob"), 0));
    int rows = 0;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        ++rows;
    EXPECT_EQ(rows, rs.RecordCount());
}

TEST_F(Database, FieldsKeepTheirTypesAndConvertAsTheRecordsExpect) {
    TestDatabase::instance().exec(QStringLiteral("INSERT INTO t_blob (name, data) VALUES (NULL, '')"));
    Recordset rs;
    ASSERT_TRUE(db.GetData(rs, QStringLiteral("exec t_get_blob"), 0));
    while (!rs.isEOF() && !rs.Field(1).value.isNull())
        rs.MoveNext();
    ASSERT_FALSE(rs.isEOF());
    struct Expect {
        const char* name;
        int type;
        QVariant value;
    };
    const Expect cases[] = {
        {"r_name", AdoType::LongVarChar, QString()},           // a NULL text gives an empty text
        {"r_missing", AdoType::Integer, QVariant(short(0))},   // a NULL number gives 0
        {"r_data", AdoType::LongVarBinary, QByteArray(2, '\0')},  // an empty long binary gives two zero bytes
        {"r_ok", AdoType::Boolean, true},
        {"r_amount", AdoType::Numeric, 12.5},
        {"r_stored", AdoType::DBTimeStamp, QStringLiteral("2026-03-01 10:15:30.123")},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordField f = rs.Field(QString::fromLatin1(c.name));
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(AdoFieldValue(f), c.value);
    }
}

TEST_F(Database, FailuresReachTheCallerAndLeaveTheConnectionToReuse) {
    Recordset rs;
    EXPECT_THROW(db.GetData(rs, QStringLiteral("exec t_fail"), 0), TandrelError);
    EXPECT_THROW(db.Execute(QStringLiteral("exec t_get_blob; DROP TABLE t_blob")), TandrelError);
    EXPECT_THROW(db.DBExecuteCommand(QStringLiteral("t_no_such_thing")), TandrelError);
    // The server's own routines are not the system's: none of them runs.
    const QString largeObjects = QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata");
    const QString before = TestDatabase::instance().query(largeObjects).value(0);
    for (const QString& builtIn : {QStringLiteral("exec lo_create @lobjid = 0"), QStringLiteral("exec lo_create 0")}) {
        try {
            db.Execute(builtIn);
            ADD_FAILURE() << qPrintable(builtIn) << " ran";
        } catch (const TandrelError& e) {
            EXPECT_EQ(e.number(), 2812);
        }
    }
    EXPECT_THROW(db.DBExecuteCommand(QStringLiteral("lo_create")), TandrelError);
    EXPECT_EQ(TestDatabase::instance().query(largeObjects).value(0), before);
    try {
        db.GetData(rs, QStringLiteral("exec t_fail"), 0);
    } catch (const TandrelError& e) {
        EXPECT_EQ(e.number(), 50001);
        EXPECT_EQ(e.description(), QStringLiteral("Refused on purpose."));
    }
    // A message longer than one diagnostic record arrives whole.
    try {
        db.Execute(QStringLiteral("exec t_long_refusal"));
        ADD_FAILURE() << "the long refusal ran";
    } catch (const TandrelError& e) {
        EXPECT_EQ(e.number(), 50002);
        EXPECT_EQ(e.description(), QStringLiteral("Refused: ") + QStringLiteral("abcdefghij").repeated(150) +
                                       QStringLiteral(" (end)"));
    }
    // The connection the failures left open serves the next operation.
    EXPECT_TRUE(db.GetData(rs, QStringLiteral("exec t_get_blob"), 1));
}

} // namespace
