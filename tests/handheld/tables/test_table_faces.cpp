// What each face adds to the cursor: the table-file control's one
// transaction from open to close (keep True stores, False leaves the file),
// its failed open leaving nothing open and its close of nothing doing
// nothing; a missing or damaged file as the control's number and as the
// other faces' error naming the file; the engine storing each change at once
// unless the workspace's transaction is open; and Reqferry's source: its
// edge cases and a transaction over two sources, committed or rolled back.

#include "RowChanges.h"
#include "TableFixture.h"

#include "handheld/tables/clsPalmSource.h"
#include "handheld/tables/DBEngine.h"
#include "handheld/tables/PdbData.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QStringList>

#include <functional>
#include <string>

using namespace tandrel;
using namespace tandrel::tables;
using tandrel::test::ChangePriorities;
using tandrel::test::MakeTableFile;
using tandrel::test::Raised;
using tandrel::test::RaisedBy;
using tandrel::test::RawSql;
using tandrel::test::StoredRows;

namespace {

const std::vector<QStringList> kPriorities = {{QStringLiteral("1"), QStringLiteral("Emergency")},
                                              {QStringLiteral("2"), QStringLiteral("Urgent")},
                                              {QStringLiteral("3"), QStringLiteral("Routine")}};
const QStringList kPriorityRows = {QStringLiteral("1|Emergency"), QStringLiteral("2|Urgent"),
                                   QStringLiteral("3|Routine")};

class TableControlClose : public ::testing::TestWithParam<bool> {};

TEST_P(TableControlClose, KeepTrueStoresAndFalseLeavesTheFile) {
    const bool keep = GetParam();
    QTemporaryDir dir;
    const QString path =
        MakeTableFile(dir, QStringLiteral("EQKM20100_TRPRIORI.PDB"), QStringLiteral("TRPRIORI"), kPriorities);
    PdbData pdb;
    ASSERT_EQ(pdb.Open(path), 0);
    ChangePriorities(*pdb.Recordset());
    // Nothing reaches the file before the close.
    EXPECT_EQ(StoredRows(path), kPriorityRows);
    pdb.Recordset()->Close();
    EXPECT_EQ(pdb.Close(keep), 0);
    const QStringList changed = {QStringLiteral("2|Urgent, today"), QStringLiteral("3|Routine"),
                                 QStringLiteral("4|(null)")};
    EXPECT_EQ(StoredRows(path), keep ? changed : kPriorityRows);
    EXPECT_FALSE(pdb.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Keep, TableControlClose, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "True" : "False"; });

TEST(TableControl, AFailedOpenLeavesNothingOpenAndClosingNothingDoesNothing) {
    QTemporaryDir dir;
    const QString path =
        MakeTableFile(dir, QStringLiteral("EQKM20100_TRPRIORI.PDB"), QStringLiteral("TRPRIORI"), kPriorities);
    PdbData never;
    EXPECT_EQ(never.Close(true), 0);
    EXPECT_EQ(never.Close(false), 0);

    PdbData pdb;
    ASSERT_EQ(pdb.Open(path), 0);
    ChangePriorities(*pdb.Recordset());
    const std::shared_ptr<Recordset> old = pdb.Recordset();
    // Opening another file closes this one without its changes, also when
    // the other one cannot be opened.
    EXPECT_EQ(pdb.Open(QDir(dir.path()).filePath(QStringLiteral("EQKM20100_TRGONE.PDB"))), kErrFileNotFound);
    EXPECT_TRUE(pdb.LastErrorText().contains(QLatin1String("EQKM20100_TRGONE.PDB")));
    EXPECT_FALSE(pdb.IsOpen());
    EXPECT_EQ(RaisedBy([&] { pdb.Recordset(); }).number, kErrClosed);
    EXPECT_EQ(RaisedBy([&] { old->Eof(); }).number, kErrClosed);
    EXPECT_EQ(pdb.Close(true), 0);
    EXPECT_EQ(StoredRows(path), kPriorityRows);
    // The file is free again: another control opens and changes it.
    PdbData again;
    ASSERT_EQ(again.Open(path), 0);
    again.Recordset()->Delete();
    EXPECT_EQ(again.Close(true), 0);
    EXPECT_EQ(StoredRows(path).size(), 2);
}

// Files a table cannot be read from, each made in the folder.
struct BadFileCase {
    std::string name;
    std::function<void(const QString&)> make;
    long number;
};

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const std::vector<BadFileCase> kBadFiles = {
    {"Missing", [](const QString&) {}, kErrFileNotFound},
    {"Text", [](const QString& p) { writeBytes(p, QByteArray("Name,Version\r\nTRBUILDI,1\r\n").repeated(200)); },
     kErrNotATableFile},
    {"Empty", [](const QString& p) { writeBytes(p, {}); }, kErrNotATableFile},
    {"HeaderOverwritten",
     [](const QString& p) {
         tables::CreateTableFile(p, QStringLiteral("TRVERSIO"));
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.write(QByteArray(100, 'x'));
     },
     kErrNotATableFile},
    {"WithoutSFTABLE", [](const QString& p) { RawSql(p, "CREATE TABLE other (Name TEXT(20), Version TEXT(30))"); },
     kErrNotATableFile},
    {"WithAForeignType", [](const QString& p) { RawSql(p, "CREATE TABLE SFTABLE (Name VARCHAR, Version TEXT(30))"); },
     kErrNotATableFile},
};

class BadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadFile, IsANumberOfTheControlAndAnErrorNamingTheFileOfTheOthers) {
    const BadFileCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("TRVERSIO.MDB"));
    c.make(path);

    PdbData pdb;
    EXPECT_EQ(pdb.Open(path), c.number);
    EXPECT_FALSE(pdb.IsOpen());

    const Raised engine = RaisedBy([&] { DBEngine::OpenDatabase(path); });
    EXPECT_EQ(engine.number, c.number);
    EXPECT_TRUE(engine.description.contains(path)) << engine.description.toStdString();

    clsPalmSource source;
    const Raised connect = RaisedBy([&] { source.Connect(path); });
    EXPECT_EQ(connect.number, c.number);
    EXPECT_TRUE(connect.description.contains(path)) << connect.description.toStdString();
    EXPECT_EQ(RaisedBy([&] { source.TableSelect(QStringLiteral("SELECT * FROM SFTABLE")); }).number, kErrClosed);
    source.Disconnect();
}

INSTANTIATE_TEST_SUITE_P(Files, BadFile, ::testing::ValuesIn(kBadFiles), tandrel::test::CaseName());

// Dockhand's engine: without a transaction each change is in the file at
// once; inside the workspace's transaction none is until the commit, and a
// rollback leaves the file as it was.
struct EngineCase {
    std::string name;
    bool transaction;
    bool commit;
    QStringList during;
    QStringList after;
};

const std::vector<EngineCase> kEngineCases = {
    {"WithoutATransaction", false, false, {QStringLiteral("9|Later")}, {QStringLiteral("9|Later")}},
    {"TransactionCommitted", true, true, kPriorityRows, {QStringLiteral("9|Later")}},
    {"TransactionRolledBack", true, false, kPriorityRows, kPriorityRows},
};

class Engine : public ::testing::TestWithParam<EngineCase> {};

TEST_P(Engine, StoresEachChangeAtOnceUnlessTheWorkspaceTransactionIsOpen) {
    const EngineCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = MakeTableFile(dir, QStringLiteral("TRPRIORI.MDB"), QStringLiteral("TRPRIORI"), kPriorities);
    Workspace& workspace = DBEngine::DefaultWorkspace();
    if (c.transaction)
        workspace.BeginTrans();
    std::shared_ptr<Database> db = DBEngine::OpenDatabase(path);
    db->Execute(QStringLiteral("DELETE FROM SFTABLE"));
    std::shared_ptr<Recordset> rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SFTABLE"));
    rs->AddNew();
    rs->Fields(0).SetValue(QStringLiteral("9"));
    rs->Fields(1).SetValue(QStringLiteral("Later"));
    rs->Update();
    db->Close();
    EXPECT_EQ(StoredRows(path), c.during);
    if (c.transaction) {
        if (c.commit)
            workspace.CommitTrans();
        else
            workspace.Rollback();
    }
    EXPECT_FALSE(workspace.InTransaction());
    EXPECT_EQ(StoredRows(path), c.after);
}

INSTANTIATE_TEST_SUITE_P(Workspace, Engine, ::testing::ValuesIn(kEngineCases), tandrel::test::CaseName());

TEST(Engine, ClosingADatabaseClosesItsRecordsets) {
    QTemporaryDir dir;
    const QString path = MakeTableFile(dir, QStringLiteral("TRPRIORI.MDB"), QStringLiteral("TRPRIORI"), kPriorities);
    std::shared_ptr<Database> db = DBEngine::OpenDatabase(path);
    std::shared_ptr<Recordset> rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SFTABLE"));
    db->Close();
    db->Close();
    EXPECT_EQ(RaisedBy([&] { rs->MoveNext(); }).number, kErrClosed);
    EXPECT_EQ(RaisedBy([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM SFTABLE")); }).number, kErrClosed);
    EXPECT_EQ(RaisedBy([&] { db->Execute(QStringLiteral("DELETE FROM SFTABLE")); }).number, kErrClosed);
    EXPECT_EQ(StoredRows(path), kPriorityRows);
}

TEST(Engine, TransactionsAreNotNestedAndNeedOneToEnd) {
    Workspace& workspace = DBEngine::DefaultWorkspace();
    EXPECT_EQ(RaisedBy([&] { workspace.CommitTrans(); }).number, kErrNoTransaction);
    EXPECT_EQ(RaisedBy([&] { workspace.Rollback(); }).number, kErrNoTransaction);
    workspace.BeginTrans();
    EXPECT_EQ(RaisedBy([&] { workspace.BeginTrans(); }).number, kErrTransactionOpen);
    EXPECT_TRUE(workspace.InTransaction());
    workspace.Rollback();
    EXPECT_FALSE(workspace.InTransaction());
}

// Reqferry's source, as Part of its program relies on it.
TEST(PalmSource, EdgeCases) {
    QTemporaryDir dir;
    const QString path = MakeTableFile(
        dir, QStringLiteral("QRTMAJOR.MDB"), QStringLiteral("QRTMAJOR"),
        {{QStringLiteral("MAIN"), QStringLiteral("General")}, {QStringLiteral("EAST"), QStringLiteral("East wing")}});
    clsPalmSource source;
    EXPECT_EQ(source.Records(), nullptr);
    EXPECT_EQ(RaisedBy([&] { source.Disconnect(); }).number, 0);
    ASSERT_TRUE(source.Connect(path));
    EXPECT_EQ(source.Records(), nullptr);

    ASSERT_TRUE(source.TableSelect(QStringLiteral("SELECT Majorloc FROM SFTABLE")));
    const std::shared_ptr<clsPalmRecords> first = source.Records();
    const Raised missing = RaisedBy([&] { first->Field(QStringLiteral("lblName")); });
    EXPECT_EQ(missing.number, kErrNoSuchField);
    EXPECT_TRUE(missing.description.contains(QLatin1String("lblName")));
    EXPECT_EQ(first->Field(QStringLiteral("MAJORLOC")).Value().Text(), QStringLiteral("MAIN"));

    // A new selection replaces the cursor; the old one still reads while the
    // file is open.
    ASSERT_TRUE(source.TableSelect(QStringLiteral("SELECT * FROM SFTABLE")));
    EXPECT_NE(source.Records(), first);
    first->MoveNext();
    EXPECT_EQ(first->Field(QStringLiteral("Majorloc")).Value().Text(), QStringLiteral("EAST"));
    EXPECT_EQ(source.Records()->Field(QStringLiteral("Description")).Value().Text(), QStringLiteral("General"));

    source.Disconnect();
    EXPECT_EQ(RaisedBy([&] { first->Eof(); }).number, kErrClosed);
    EXPECT_EQ(RaisedBy([&] { source.Disconnect(); }).number, 0);
    EXPECT_EQ(RaisedBy([&] { source.ExecuteStatement(QStringLiteral("DELETE FROM SFTABLE")); }).number, kErrClosed);
    EXPECT_EQ(StoredRows(path).size(), 2);
}

// One transaction over two sources, one of them connected after it began;
// committed or rolled back, with the sources still connected or already
// disconnected when it ends.
struct TwoSourcesCase {
    std::string name;
    bool commit;
    bool disconnectFirst;
};

class TwoSources : public ::testing::TestWithParam<TwoSourcesCase> {};

TEST_P(TwoSources, ShareTheWorkspaceTransaction) {
    const TwoSourcesCase& c = GetParam();
    QTemporaryDir dir;
    const QString equipment = MakeTableFile(dir, QStringLiteral("QRTEQUIP.MDB"), QStringLiteral("QRTEQUIP"),
                                            {{QStringLiteral("E9"), QStringLiteral("Boiler"), QStringLiteral("MAIN")}});
    const QString versions = MakeTableFile(dir, QStringLiteral("QRTVERSI.MDB"), QStringLiteral("QRTVERSI"),
                                           {{QStringLiteral("QRTEQUIP.MDB"), QStringLiteral("1/2/1908")}});
    const QStringList equipmentBefore = StoredRows(equipment);
    const QStringList versionsBefore = StoredRows(versions);

    clsPalmSource version;
    ASSERT_TRUE(version.Connect(versions));
    clsPalmSource table;
    version.BeginTransaction();
    ASSERT_TRUE(table.Connect(equipment));
    ASSERT_TRUE(table.ExecuteStatement(QStringLiteral("DELETE * FROM SFTABLE")));
    ASSERT_TRUE(table.ExecuteStatement(QStringLiteral("INSERT INTO SFTABLE VALUES ('E1', 'Pump', 'MAIN')")));
    ASSERT_TRUE(version.TableSelect(QStringLiteral("SELECT [Name], Version FROM SFTABLE WHERE [Name]='qrtequip.mdb'")));
    version.Records()->EditRecord();
    version.Records()->Field(QStringLiteral("Version")).SetValue(QStringLiteral("1/1/1908"));
    version.Records()->UpdateRecord();
    // A second source on the same file sees the transaction's changes.
    clsPalmSource again;
    ASSERT_TRUE(again.Connect(equipment));
    ASSERT_TRUE(again.TableSelect(QStringLiteral("SELECT * FROM SFTABLE")));
    EXPECT_EQ(again.Records()->Field(QStringLiteral("Equipment")).Value().Text(), QStringLiteral("E1"));
    again.Disconnect();
    EXPECT_EQ(StoredRows(equipment), equipmentBefore);
    EXPECT_EQ(StoredRows(versions), versionsBefore);

    if (c.disconnectFirst) {
        table.Disconnect();
        version.Disconnect();
    }
    if (c.commit)
        table.CommitTransaction();
    else
        table.RollbackTransaction();
    table.Disconnect();
    version.Disconnect();
    const QStringList equipmentAfter = {QStringLiteral("E1|Pump|MAIN")};
    const QStringList versionsAfter = {QStringLiteral("QRTEQUIP.MDB|1/1/1908")};
    EXPECT_EQ(StoredRows(equipment), c.commit ? equipmentAfter : equipmentBefore);
    EXPECT_EQ(StoredRows(versions), c.commit ? versionsAfter : versionsBefore);
    // The files are free again.
    PdbData pdb;
    EXPECT_EQ(pdb.Open(equipment), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, TwoSources,
                         ::testing::Values(TwoSourcesCase{"RolledBack", false, false},
                                           TwoSourcesCase{"RolledBackAfterDisconnecting", false, true},
                                           TwoSourcesCase{"Committed", true, false},
                                           TwoSourcesCase{"CommittedAfterDisconnecting", true, true}),
                         tandrel::test::CaseName());

} // namespace
