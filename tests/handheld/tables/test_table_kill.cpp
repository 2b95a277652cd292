// A program killed (SIGKILL) after it changed table files and before it
// closed them: through the table-file control (also with changes so many
// that they had reached the file), or inside the workspace's transaction,
// the files are as they were; through the engine without a
// transaction, each change was stored when it was made. A copy made before
// anyone opened the file again holds the same rows, and the files open
// again afterwards.

#include "TableFixture.h"

#include "handheld/tables/PdbData.h"
#include "handheld/tables/TableFiles.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <string>

using namespace tandrel;
using namespace tandrel::tables;
using tandrel::test::MakeTableFile;
using tandrel::test::RawSql;
using tandrel::test::StoredRows;

namespace {

const std::vector<QStringList> kPriorities = {{QStringLiteral("1"), QStringLiteral("Emergency")},
                                              {QStringLiteral("2"), QStringLiteral("Urgent")}};

struct KillCase {
    std::string name;
    QString mode;
    int files;   // the child's files, all priority tables
    int more;    // rows of 250 characters each file holds besides the two
    bool stored; // the child's changes were stored when made (its file emptied)
};

const std::vector<KillCase> kKills = {
    {"TableControlBeforeItsClose", QStringLiteral("control"), 1, 0, false},
    {"TableControlWithChangesInTheFileItself", QStringLiteral("spill"), 1, 0, false},
    {"TableControlRewritingTheRowsInTheFileItself", QStringLiteral("rewrite"), 1, 12000, false},
    {"WorkspaceTransactionOverTwoFiles", QStringLiteral("workspace"), 2, 0, false},
    {"EngineWithoutATransaction", QStringLiteral("engine"), 1, 0, true},
};

// The rows of a file against those it should hold; on a difference, the
// first row that differs (a table of thousands of rows is not printed whole).
::testing::AssertionResult Holds(const QString& path, const QStringList& expected) {
    const QStringList rows = StoredRows(path);
    if (rows == expected)
        return ::testing::AssertionSuccess();
    qsizetype i = 0;
    while (i < rows.size() && i < expected.size() && rows.at(i) == expected.at(i))
        ++i;
    return ::testing::AssertionFailure() << path.toStdString() << " holds " << rows.size() << " rows, not "
                                         << expected.size() << "; row " << i + 1 << " is \""
                                         << rows.value(i, QStringLiteral("(none)")).left(60).toStdString()
                                         << "\", not \""
                                         << expected.value(i, QStringLiteral("(none)")).left(60).toStdString() << "\"";
}

class Killed : public ::testing::TestWithParam<KillCase> {};

TEST_P(Killed, BeforeTheCloseLeavesWhatWasNotStored) {
    const KillCase& c = GetParam();
    QTemporaryDir dir;
    QStringList files;
    std::vector<QStringList> before;
    for (int i = 0; i < c.files; ++i) {
        files << MakeTableFile(dir, QStringLiteral("TRPRIORI%1.MDB").arg(i), QStringLiteral("TRPRIORI"), kPriorities);
        if (c.more > 0)
            RawSql(files.last(),
                   QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                                  "< %1) INSERT INTO SFTABLE SELECT CAST(i + 10 AS TEXT), "
                                  "printf('%.250c', 'x') FROM n")
                       .arg(c.more)
                       .toUtf8()
                       .constData());
        before.push_back(StoredRows(files.last()));
        ASSERT_EQ(before.back().size(), kPriorities.size() + c.more);
    }

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(TABLE_CHILD_BINARY), QStringList{c.mode} + files);
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray said;
    while (!said.contains("ready") && child.waitForReadyRead(10000))
        said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("ready")) << said.constData();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    for (int i = 0; i < c.files; ++i) {
        // The rows written beyond what the connection holds in memory made
        // the file grow before the kill: its own journal puts it back.
        if (c.mode == QLatin1String("spill")) {
            EXPECT_GT(QFileInfo(files.at(i)).size(), 100000);
        }
        // Copied (to a device, say) before any reader put it back.
        const QString copy = files.at(i) + QLatin1String(".copy");
        CopyTableFile(files.at(i), copy);
        const QStringList after = c.stored ? QStringList() : before.at(i);
        EXPECT_TRUE(Holds(copy, after));
        EXPECT_TRUE(Holds(files.at(i), after));
        PdbData pdb;
        EXPECT_EQ(pdb.Open(files.at(i)), 0);
        EXPECT_EQ(pdb.Recordset()->RecordCount(), after.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Child, Killed, ::testing::ValuesIn(kKills), tandrel::test::CaseName());

} // namespace
