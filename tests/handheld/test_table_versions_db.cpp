// The desktop table files of the main program's sync window over real table
// files: their names, their refresh from the package's templates (which
// template wins, a copy that fails), the handheld's version table, and the
// server's version list from the real database (read once, read again while
// it is empty, kept as fetched).

#include "HandheldFixture.h"
#include "LoginSession.h"
#include "TestDatabase.h"
#include "tests/handheld/tables/TableFixture.h"
#include "TestSupport.h"

#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "handheld/modHandheldTables.h"
#include "handheld/tables/TableSchema.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

using namespace tandrel;
using tandrel::test::SyncFixture;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }

// ---------------------------------------------------------------------------

struct NameCase {
    std::string name;
    const char* creator;
    const char* table;
    const char* file;
    const char* tableAfter; // the caller's text afterwards
};

class FileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNames, CarryTheCreatorAndLoseAnMdbEnding) {
    const NameCase& c = GetParam();
    clsSyncState state;
    state.Settings.CreatorString = QString::fromLatin1(c.creator);
    QString table = QString::fromLatin1(c.table);
    EXPECT_EQ(HandheldFileName(state, table), QString::fromLatin1(c.file));
    EXPECT_EQ(table, QString::fromLatin1(c.tableAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNames,
    ::testing::Values(NameCase{"Plain", "QKM2", "TRBUILDI", "EQKM20100_TRBUILDI.PDB", "TRBUILDI"},
                      NameCase{"MdbEnding", "QKM2", "TRBUILDI.MDB", "EQKM20100_TRBUILDI.PDB", "TRBUILDI"},
                      NameCase{"LowerCaseMdbEnding", "QKM2", "TRWORKRE.mdb", "EQKM20100_TRWORKRE.PDB", "TRWORKRE"},
                      NameCase{"MixedCaseMdbEnding", "QKM2", "trversio.Mdb", "EQKM20100_trversio.PDB", "trversio"},
                      NameCase{"MdbWithoutItsDot", "QKM2", "TRMDB", "EQKM20100_TRMDB.PDB", "TRMDB"},
                      NameCase{"NoCreator", "", "TRWORKRE", "E0100_TRWORKRE.PDB", "TRWORKRE"}),
    tandrel::test::CaseName());

// ---------------------------------------------------------------------------
// The refresh from the templates.

class TemplateCopy : public ::testing::Test {
protected:
    TemplateCopy() : state([this](const QString& line) { list << line; }) {
        state.Settings.CreatorString = QStringLiteral("QKM2");
        packageFolder = package.path() + QLatin1Char('/');
        userFolder = user.path() + QLatin1Char('/');
        QDir().mkpath(packageFolder + QLatin1String(tables::kPalmPackageFolder));
    }

    // A template of TRPRIORI holding one row, in the package folder or its
    // application package sub-folder.
    void makeTemplate(bool inSubFolder, const QString& code) {
        QTemporaryDir made;
        const QString path =
            test::MakeTableFile(made, QStringLiteral("t.PDB"), QStringLiteral("TRPRIORI"), {{code, code}});
        const QString target =
            packageFolder + (inSubFolder ? QLatin1String(tables::kPalmPackageFolder) + QLatin1Char('/') : QString()) +
            QStringLiteral("EQKM20100_TRPRIORI.PDB");
        ASSERT_TRUE(QFile::copy(path, target));
    }
    QString target() const { return userFolder + QStringLiteral("EQKM20100_TRPRIORI.PDB"); }

    QTemporaryDir package, user;
    QString packageFolder, userFolder;
    QStringList list;
    clsSyncState state;
};

TEST_F(TemplateCopy, TakesThePackageSubFolderFirst) {
    makeTemplate(true, QStringLiteral("SUB"));
    makeTemplate(false, QStringLiteral("ROOT"));
    test::MakeTableFile(user, QStringLiteral("EQKM20100_TRPRIORI.PDB"), QStringLiteral("TRPRIORI"), {{"OLD", "Old"}});
    EXPECT_TRUE(CopyTableTemplate(state, QStringLiteral("TRPRIORI"), packageFolder, userFolder));
    EXPECT_EQ(test::StoredRows(target()), QStringList{QStringLiteral("SUB|SUB")});
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(QFileInfo(target()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions())
        << "the user's tables are his alone";
}

TEST_F(TemplateCopy, TakesThePackageFolderWhenTheSubFolderHasNone) {
    makeTemplate(false, QStringLiteral("ROOT"));
    EXPECT_TRUE(CopyTableTemplate(state, QStringLiteral("TRPRIORI.MDB"), packageFolder, userFolder));
    EXPECT_EQ(test::StoredRows(target()), QStringList{QStringLiteral("ROOT|ROOT")});
}

// Without a creator the name is one no template has: the copy fails, says so
// once in the log list, and the user's old file is gone.
TEST_F(TemplateCopy, AFailedCopyIsOneLineAndLeavesNoFile) {
    makeTemplate(true, QStringLiteral("SUB"));
    state.Settings.CreatorString.clear();
    const QString old = userFolder + QStringLiteral("E0100_TRPRIORI.PDB");
    test::MakeTableFile(user, QStringLiteral("E0100_TRPRIORI.PDB"), QStringLiteral("TRPRIORI"), {{"OLD", "Old"}});
    EXPECT_FALSE(CopyTableTemplate(state, QStringLiteral("TRPRIORI"), packageFolder, userFolder));
    EXPECT_EQ(list, QStringList{QStringLiteral("The table file %1E0100_TRPRIORI.PDB does not exist. [TRPRIORI]\n"
                                               "Synchronization not recommended.")
                                    .arg(packageFolder)});
    EXPECT_FALSE(QFileInfo::exists(old));
}

// The package the build wrote holds a template of every table the window
// refreshes.
TEST(BuiltTemplates, RefreshEveryTableTheWindowKnows) {
    SyncFixture f;
    EXPECT_TRUE(f.list.isEmpty()) << f.list.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(HandheldTables().size(), 31);
    for (const QString& table : HandheldTables())
        EXPECT_EQ(tables::CompareWithSchema(f.path(table), table), QStringList()) << table.toStdString();
}

// ---------------------------------------------------------------------------
// The handheld's version table.

TEST(VersionTable, FindsAddsAndChangesTheRowOfATableInAnyCase) {
    SyncFixture f;
    EXPECT_EQ(GetHandheldTableVersion(f.state, QStringLiteral("TRBUILDI")), QString());
    SetHandheldTableVersion(f.state, QStringLiteral("TRBUILDI"), QStringLiteral("20250301"));
    EXPECT_EQ(GetHandheldTableVersion(f.state, QStringLiteral("trbuildi")), QStringLiteral("20250301"));
    SetHandheldTableVersion(f.state, QStringLiteral("TrBuildi"), QStringLiteral("20250302"));
    SetHandheldTableVersion(f.state, QStringLiteral("TRFLOOR"), QString());
    EXPECT_EQ(test::StoredRows(f.path(QStringLiteral("TRVERSIO"))),
              (QStringList{QStringLiteral("TRBUILDI|20250302"), QStringLiteral("TRFLOOR|")}));
    EXPECT_FALSE(f.state.pdbVersion.IsOpen());
    EXPECT_TRUE(f.log().isEmpty());
}

TEST(VersionTable, TheFirstRowOfANameCountsAndAVersionWithoutValueIsEmpty) {
    SyncFixture f;
    QFile::remove(f.path(QStringLiteral("TRVERSIO")));
    test::MakeTableFile(f.folder, QStringLiteral("EQKM20100_TRVERSIO.PDB"), QStringLiteral("TRVERSIO"),
                        {{"TRROOM", "(null)"}, {"trbuildi", "first"}, {"TRBUILDI", "second"}});
    EXPECT_EQ(GetHandheldTableVersion(f.state, QStringLiteral("TRBUILDI")), QStringLiteral("first"));
    EXPECT_EQ(GetHandheldTableVersion(f.state, QStringLiteral("TRROOM")), QString());
    SetHandheldTableVersion(f.state, QStringLiteral("TRBUILDI"), QStringLiteral("third"));
    EXPECT_EQ(test::StoredRows(f.path(QStringLiteral("TRVERSIO"))),
              (QStringList{QStringLiteral("TRROOM|(null)"), QStringLiteral("trbuildi|third"),
                           QStringLiteral("TRBUILDI|second")}));
}

TEST(VersionTable, OneThatCannotBeOpenedGivesNoVersionAndTakesNone) {
    SyncFixture f;
    const QString path = f.path(QStringLiteral("TRVERSIO"));
    QFile::remove(path);
    EXPECT_EQ(GetHandheldTableVersion(f.state, QStringLiteral("TRBUILDI")), QString());
    SetHandheldTableVersion(f.state, QStringLiteral("TRBUILDI"), QStringLiteral("20250301"));
    const QString line = QStringLiteral("Error opening %1 database (#3024)").arg(path);
    EXPECT_EQ(f.log(), (QStringList{line, line}));
    EXPECT_TRUE(f.list.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A version the field cannot take is the caller's error, and the version
// table stays as it was.
TEST(VersionTable, AFailedWriteIsAnErrorAndLeavesTheTable) {
    SyncFixture f;
    SetHandheldTableVersion(f.state, QStringLiteral("TRBUILDI"), QStringLiteral("v1"));
    const test::Raised raised = test::RaisedBy(
        [&] { SetHandheldTableVersion(f.state, QStringLiteral("TRBUILDI"), QString(31, QLatin1Char('9'))); });
    EXPECT_EQ(raised.number, tables::kErrFieldTooSmall);
    EXPECT_FALSE(f.state.pdbVersion.IsOpen());
    EXPECT_EQ(test::StoredRows(f.path(QStringLiteral("TRVERSIO"))), QStringList{QStringLiteral("TRBUILDI|v1")});
}

// ---------------------------------------------------------------------------
// The server's versions.

int statementsSent(const QString& routine) {
    QFile log(ProgramFile(QStringLiteral("TR.log")));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromUtf8(log.readAll()).count(routine));
}

QString serverVersion(const QString& table) {
    return db()
        .query(QStringLiteral("SELECT version FROM synctableversion WHERE tablename = %1").arg(test::lit(table)))
        .value(0);
}

class ServerVersions : public ::testing::Test {
protected:
    void SetUp() override { db().useForOdbc(); }
};

TEST_F(ServerVersions, AreReadOnceAndKeptUntilASyncStarts) {
    SyncFixture f;
    const int before = statementsSent(QStringLiteral("sp_GetSyncTableList"));
    const QString building = serverVersion(QStringLiteral("TRBUILDI"));
    EXPECT_EQ(GetServerVersionDate(f.state, QStringLiteral("TRBUILDI")), building);
    EXPECT_EQ(GetServerVersionDate(f.state, QStringLiteral("TRFLOOR")), serverVersion(QStringLiteral("TRFLOOR")));
    EXPECT_EQ(GetServerVersionDate(f.state, QStringLiteral("TRNOTHERE")), QString());
    EXPECT_EQ(statementsSent(QStringLiteral("sp_GetSyncTableList")), before + 1);

    db().exec(QStringLiteral("INSERT INTO majorloc (majorlocid, description) VALUES ('ZED', 'Zed')"
                             " ON CONFLICT DO NOTHING;"
                             "INSERT INTO building (majorlocid, buildingid, description) VALUES ('ZED', 'B', 'b')"));
    EXPECT_EQ(GetServerVersionDate(f.state, QStringLiteral("TRBUILDI")), building) << "kept within a sync";
    f.state.StartSync();
    EXPECT_NE(GetServerVersionDate(f.state, QStringLiteral("TRBUILDI")), building);
    EXPECT_EQ(GetServerVersionDate(f.state, QStringLiteral("TRBUILDI")), serverVersion(QStringLiteral("TRBUILDI")));
    EXPECT_EQ(statementsSent(QStringLiteral("sp_GetSyncTableList")), before + 2);
    EXPECT_TRUE(f.log().isEmpty());
    EXPECT_TRUE(f.list.isEmpty());
}

// The server's names match in any case; of two pairs of one name the first
// counts.
TEST_F(ServerVersions, MatchTheServersNameInAnyCaseAndTheFirstPairWins) {
    SyncFixture f;
    f.state.ServerVersions = {{QStringLiteral("trbuildi"), QStringLiteral("first")},
                              {QStringLiteral("TRBUILDI"), QStringLiteral("second")}};
    EXPECT_EQ(GetServerVersionDate(f.state, QStringLiteral("TRBUILDI")), QStringLiteral("first"));
}

// A list that has no rows is an error at every lookup, and each lookup asks
// the server again.
TEST_F(ServerVersions, AnEmptyListIsAnErrorAndIsAskedForAgain) {
    SyncFixture f;
    db().exec(
        QStringLiteral("CREATE TABLE kept_versions AS SELECT * FROM synctableversion; DELETE FROM synctableversion"));
    const int before = statementsSent(QStringLiteral("sp_GetSyncTableList"));
    EXPECT_EQ(GetServerVersionDate(f.state, QStringLiteral("TRBUILDI")), QString());
    EXPECT_EQ(GetServerVersionDate(f.state, QStringLiteral("TRFLOOR")), QString());
    db().exec(QStringLiteral("INSERT INTO synctableversion SELECT * FROM kept_versions; DROP TABLE kept_versions"));
    EXPECT_EQ(GetServerVersionDate(f.state, QStringLiteral("TRFLOOR")), serverVersion(QStringLiteral("TRFLOOR")));
    EXPECT_EQ(statementsSent(QStringLiteral("sp_GetSyncTableList")), before + 3);

    const QString text = QStringLiteral("The server gave no versions of the handheld tables.");
    EXPECT_EQ(f.list, (QStringList{text, text}));
    const QString line = QStringLiteral("Error detected in GetServerVersionDate() - ") + text;
    EXPECT_EQ(f.log(), (QStringList{line, line}));
}

// A fetch that fails keeps what came before it.
TEST_F(ServerVersions, AListFetchedInPartStaysAsFetched) {
    SyncFixture f;
    int fetches = 0;
    f.state.FetchRow = [&](OdbcConnectionRecord& info, QStringList& row) {
        return ++fetches > 1 ? kFetchFailed : OdbcFetchRow(info, row);
    };
    EXPECT_EQ(GetServerVersionDate(f.state, QStringLiteral("TRBUILDI")), serverVersion(QStringLiteral("TRBUILDI")));
    EXPECT_EQ(GetServerVersionDate(f.state, QStringLiteral("TRFLOOR")), QString());
    ASSERT_EQ(f.state.ServerVersions.size(), size_t(1));
    EXPECT_EQ(f.state.ServerVersions.front().first, QStringLiteral("TRBUILDI"));
    EXPECT_EQ(fetches, 1 + 1);
}

} // namespace
