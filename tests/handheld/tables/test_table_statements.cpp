// The statement texts the sync programs send to their table files, through
// Dockhand's engine and through Reqferry's source: each with its result; an
// insert with a value too many or too few, or with a value its field
// refuses, storing nothing; and texts of any other shape refused with the
// text quoted, the file unchanged.

#include "TableFixture.h"

#include "handheld/tables/clsPalmSource.h"
#include "handheld/tables/DBEngine.h"

#include <gtest/gtest.h>
#include <QStringList>

#include <string>
#include <tuple>

using namespace tandrel;
using namespace tandrel::tables;
using tandrel::test::MakeTableFile;
using tandrel::test::Raised;
using tandrel::test::RaisedBy;
using tandrel::test::StoredRows;

namespace {

enum class Face { Engine, PalmSource };

// A statement through one face: a query gives its fields and rows as
// "NAME, NAME: a|b; c|d", an action nothing.
QString Send(Face face, const QString& path, const QString& statement, bool query) {
    std::shared_ptr<Recordset> rs;
    std::shared_ptr<Database> db;
    clsPalmSource source;
    if (face == Face::Engine) {
        db = DBEngine::OpenDatabase(path);
        if (!query) {
            db->Execute(statement);
            db->Close();
            return {};
        }
        rs = db->OpenRecordset(statement);
    } else {
        source.Connect(path);
        if (!query) {
            EXPECT_TRUE(source.ExecuteStatement(statement));
            source.Disconnect();
            return {};
        }
        EXPECT_TRUE(source.TableSelect(statement));
        rs = source.Records()->Records;
    }
    QStringList names;
    for (int i = 0; i < rs->FieldCount(); ++i)
        names << rs->Fields(i).Name();
    QStringList rows;
    while (!rs->Eof()) {
        QStringList values;
        for (int i = 0; i < rs->FieldCount(); ++i)
            values << (rs->Fields(i).Value().IsNull() ? QStringLiteral("(null)") : rs->Fields(i).Value().Text());
        rows << values.join(QLatin1Char('|'));
        rs->MoveNext();
    }
    if (db)
        db->Close();
    source.Disconnect();
    return names.join(QStringLiteral(", ")) + QStringLiteral(": ") + rows.join(QStringLiteral("; "));
}

template <class Case> std::string caseAndFace(const ::testing::TestParamInfo<std::tuple<Case, Face>>& p) {
    return std::get<0>(p.param).name + (std::get<1>(p.param) == Face::Engine ? "_Engine" : "_PalmSource");
}

struct StatementCase {
    std::string name;
    const char* table;
    std::vector<QStringList> rows;
    QString statement;
    QString result;    // a query's fields and rows
    QStringList after; // an action's table after it
};

const QStringList kConfig = {QStringLiteral("PALM-7"), QStringLiteral("1.0.0"), QStringLiteral("MAIN"),
                             QStringLiteral("True")};
const std::vector<QStringList> kVersions = {{QStringLiteral("trbuildi"), QStringLiteral("20261201")},
                                            {QStringLiteral("TRFLOOR"), QStringLiteral("20261202")}};
const std::vector<QStringList> kRequestVersions = {{QStringLiteral("QRTMAJOR.MDB"), QStringLiteral("1/1/1908")},
                                                   {QStringLiteral("qrtequip.mdb"), QStringLiteral("1/1/1908")}};
const std::vector<QStringList> kEquipment = {{QStringLiteral("E9"), QStringLiteral("Boiler"), QStringLiteral("MAIN")}};
const std::vector<QStringList> kLabels = {{QStringLiteral("MAIN"), QStringLiteral("Name"), QStringLiteral("Ext."),
                                           QStringLiteral("(null)"), QStringLiteral("(null)"), QStringLiteral("(null)"),
                                           QStringLiteral("(null)"), QStringLiteral("(null)"),
                                           QStringLiteral("Problem")}};

// Every statement the sync programs send to a table file.
const std::vector<StatementCase> kStatements = {
    {"DockhandConfiguration",
     "TRCONFIG",
     {kConfig},
     QStringLiteral("Select * FROM SFTable"),
     QStringLiteral("SERIAL, VERSION, MAJORLOC, BARCODE: PALM-7|1.0.0|MAIN|True")},
    {"DockhandWholeTable",
     "TRUPARTS",
     {{QStringLiteral("1"), QStringLiteral("E1"), QStringLiteral("1001"), QStringLiteral("P-7"), QStringLiteral("2")}},
     QStringLiteral("SELECT * FROM SFTABLE"),
     QStringLiteral("ID, EmpNo, WorkReqNo, PartNumber, Quantity: 1|E1|1001|P-7|2")},
    {"DockhandVersionOfATable", "TRVERSIO", kVersions,
     QStringLiteral("SELECT Name, Version FROM SFTable WHERE Name='TRBUILDI'"),
     QStringLiteral("Name, Version: trbuildi|20261201")},
    {"ReqferryRequests",
     "QRTWORKR",
     {{QStringLiteral("1"), QStringLiteral("MAIN"), QStringLiteral("(null)"), QStringLiteral("E9"),
       QStringLiteral("CC1"), QStringLiteral("FAC"), QStringLiteral("Ward 3"), QStringLiteral("Ann"),
       QStringLiteral("4411"), QStringLiteral("Door won't close")}},
     QStringLiteral("SELECT id, majorloc, minorloc, equipment, costcenter, workgroup, location, requestor, phone, "
                    "problem FROM SFTable"),
     QStringLiteral("id, majorloc, minorloc, equipment, costcenter, workgroup, location, requestor, phone, problem: "
                    "1|MAIN|(null)|E9|CC1|FAC|Ward 3|Ann|4411|Door won't close")},
    {"ReqferryConfiguration",
     "QRTCONFI",
     {{QStringLiteral("PALM-9"), QStringLiteral("EAST")}},
     QStringLiteral("SELECT SERIALNO, MAJORLOC FROM SFTABLE"),
     QStringLiteral("SERIALNO, MAJORLOC: PALM-9|EAST")},
    {"ReqferryVersionOfATable", "QRTVERSI", kRequestVersions,
     QStringLiteral("SELECT [Name], Version FROM SFTABLE WHERE [Name]='QRTEQUIP.MDB'"),
     QStringLiteral("Name, Version: qrtequip.mdb|1/1/1908")},
    {"ReqferryEmptiesALookupTable", "QRTEQUIP", kEquipment, QStringLiteral("DELETE * FROM SFTABLE"), {}, {}},
    {"ReqferryAddsALookupRow",
     "QRTEQUIP",
     kEquipment,
     QStringLiteral("INSERT INTO SFTABLE VALUES ('E1', 'Pump', 'MAIN')"),
     {},
     {QStringLiteral("E9|Boiler|MAIN"), QStringLiteral("E1|Pump|MAIN")}},
    {"ReqferryAddsARowWithApostrophesAndNull",
     "QRTMINOR",
     {},
     QStringLiteral("INSERT INTO SFTABLE VALUES ('W''3', NULL, ' MAIN ')"),
     {},
     {QStringLiteral("W'3|(null)| MAIN ")}},
    {"ReqferryLocations",
     "QRTMAJOR",
     {{QStringLiteral("MAIN"), QStringLiteral("General")}, {QStringLiteral("EAST"), QStringLiteral("East wing")}},
     QStringLiteral("SELECT Majorloc FROM SFTABLE"),
     QStringLiteral("Majorloc: MAIN; EAST")},
    {"ReqferryEmptiesTheLabels", "QRTLABEL", kLabels, QStringLiteral("DELETE FROM SFTABLE"), {}, {}},
    {"ReqferryLabels", "QRTLABEL", kLabels,
     QStringLiteral("SELECT Majorloc, lblName, lblExt, lblMinor, lblCostC, lblLoc, lblEquip, lblSendTo, lblProblem "
                    "FROM SFTable"),
     QStringLiteral("Majorloc, lblName, lblExt, lblMinor, lblCostC, lblLoc, lblEquip, lblSendTo, lblProblem: "
                    "MAIN|Name|Ext.|(null)|(null)|(null)|(null)|(null)|Problem")},
};

class Statement : public ::testing::TestWithParam<std::tuple<StatementCase, Face>> {};

TEST_P(Statement, GivesItsResult) {
    const auto& [c, face] = GetParam();
    QTemporaryDir dir;
    const QString table = QString::fromLatin1(c.table);
    const QString path = MakeTableFile(dir, table + QLatin1String(".MDB"), table, c.rows);
    const bool query = !c.result.isEmpty();
    EXPECT_EQ(Send(face, path, c.statement, query), c.result);
    if (!query) {
        EXPECT_EQ(StoredRows(path), c.after);
    }
}

INSTANTIATE_TEST_SUITE_P(CallTexts, Statement,
                         ::testing::Combine(::testing::ValuesIn(kStatements),
                                            ::testing::Values(Face::Engine, Face::PalmSource)),
                         caseAndFace<StatementCase>);

// Texts a table file refuses, on a version table of two rows: the error
// quotes the text and the file stays as it was.
struct RefusedCase {
    std::string name;
    QString text;
    bool query; // sent as a query (else as an action)
    long number;
};

const std::vector<RefusedCase> kRefused = {
    {"InsertWithAValueTooMany", QStringLiteral("INSERT INTO SFTABLE VALUES ('TRROOM', '1', '2')"), false,
     kErrValueCount},
    {"InsertWithAValueTooFew", QStringLiteral("INSERT INTO SFTABLE VALUES ('TRROOM')"), false, kErrValueCount},
    {"InsertWithAValueTooLong", QStringLiteral("INSERT INTO SFTABLE VALUES ('TRROOMTRROOMTRROOMTRROOM', '1')"), false,
     kErrFieldTooSmall},
    {"SecondStatementAfterAnInsert", QStringLiteral("INSERT INTO SFTABLE VALUES ('a', 'b'); DELETE FROM SFTABLE"),
     false, kErrStatement},
    {"DeleteWithACondition", QStringLiteral("DELETE FROM SFTABLE WHERE Name='TRFLOOR'"), false, kErrStatement},
    {"Update", QStringLiteral("UPDATE SFTABLE SET Version='1'"), false, kErrStatement},
    {"DropTable", QStringLiteral("DROP TABLE SFTABLE"), false, kErrStatement},
    {"AnotherTable", QStringLiteral("DELETE FROM sqlite_master"), false, kErrStatement},
    {"QueryGivenAsAnAction", QStringLiteral("SELECT * FROM SFTABLE"), false, kErrStatement},
    {"ActionGivenAsAQuery", QStringLiteral("DELETE FROM SFTABLE"), true, kErrStatement},
    {"QueryWithAnotherCondition", QStringLiteral("SELECT * FROM SFTABLE WHERE 1=1"), true, kErrStatement},
    {"VersionQueryWithAnInjectedCondition",
     QStringLiteral("SELECT Name, Version FROM SFTABLE WHERE Name='x' OR '1'='1'"), true, kErrStatement},
    {"VersionQueryWithAnApostropheInTheName", QStringLiteral("SELECT Name, Version FROM SFTABLE WHERE Name='TR''X'"),
     true, kErrStatement},
    {"QueryOfTheCatalogue", QStringLiteral("SELECT * FROM sqlite_master"), true, kErrStatement},
    {"QueryWithASecondStatement", QStringLiteral("SELECT * FROM SFTABLE; DELETE FROM SFTABLE"), true, kErrStatement},
    {"QueryOfAnExpression", QStringLiteral("SELECT Name || Version FROM SFTABLE"), true, kErrStatement},
    {"QueryWithTwoBlanks", QStringLiteral("SELECT  * FROM SFTABLE"), true, kErrStatement},
    {"QueryOfAFieldTheTableLacks", QStringLiteral("SELECT Name, Serial FROM SFTABLE"), true, kErrNoSuchField},
    {"EmptyText", QString(), false, kErrStatement},
};

class Refused : public ::testing::TestWithParam<std::tuple<RefusedCase, Face>> {};

TEST_P(Refused, QuotesTheTextAndLeavesTheFile) {
    const auto& [c, face] = GetParam();
    QTemporaryDir dir;
    const QString path = MakeTableFile(dir, QStringLiteral("TRVERSIO.MDB"), QStringLiteral("TRVERSIO"), kVersions);
    const QStringList before = StoredRows(path);
    const Raised raised = RaisedBy([&] { Send(face, path, c.text, c.query); });
    EXPECT_EQ(raised.number, c.number) << raised.description.toStdString();
    if (c.number == kErrStatement) {
        EXPECT_TRUE(raised.description.contains(QLatin1Char('"') + c.text + QLatin1Char('"')))
            << raised.description.toStdString();
    }
    EXPECT_EQ(StoredRows(path), before);
}

INSTANTIATE_TEST_SUITE_P(OtherTexts, Refused,
                         ::testing::Combine(::testing::ValuesIn(kRefused),
                                            ::testing::Values(Face::Engine, Face::PalmSource)),
                         caseAndFace<RefusedCase>);

} // namespace
