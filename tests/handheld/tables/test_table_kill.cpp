// A program killed (SIGKILL) after it changed table files and before it
// closed them: through the table-file control (also with changes so many
// that they had reached the file), or inside the workspace's transaction,
// the files are as they were; through the engine without a
// transaction, each change was stored when it was made. The files open
// again afterwards.

#include "TableFixture.h"

#include "handheld/tables/PdbData.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <string>

using namespace tandrel;
using namespace tandrel::tables;
using tandrel::test::MakeTableFile;
using tandrel::test::StoredRows;

namespace {

const std::vector<QStringList> kPriorities = {{QStringLiteral("1"), QStringLiteral("Emergency")},
                                              {QStringLiteral("2"), QStringLiteral("Urgent")}};
const QStringList kPriorityRows = {QStringLiteral("1|Emergency"), QStringLiteral("2|Urgent")};

struct KillCase {
    std::string name;
    QString mode;
    int files;                      // the child's files, all priority tables
    std::vector<QStringList> after; // each file's rows after the kill
};

const std::vector<KillCase> kKills = {
    {"TableControlBeforeItsClose", QStringLiteral("control"), 1, {kPriorityRows}},
    {"TableControlWithChangesInTheFileItself", QStringLiteral("spill"), 1, {kPriorityRows}},
    {"WorkspaceTransactionOverTwoFiles", QStringLiteral("workspace"), 2, {kPriorityRows, kPriorityRows}},
    {"EngineWithoutATransaction", QStringLiteral("engine"), 1, {{}}},
};

class Killed : public ::testing::TestWithParam<KillCase> {};

TEST_P(Killed, BeforeTheCloseLeavesWhatWasNotStored) {
    const KillCase& c = GetParam();
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < c.files; ++i)
        files << MakeTableFile(dir, QStringLiteral("TRPRIORI%1.MDB").arg(i), QStringLiteral("TRPRIORI"), kPriorities);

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
        EXPECT_EQ(StoredRows(files.at(i)), c.after.at(i)) << files.at(i).toStdString();
        PdbData pdb;
        EXPECT_EQ(pdb.Open(files.at(i)), 0);
        EXPECT_EQ(pdb.Recordset()->RecordCount(), c.after.at(i).size());
    }
}

INSTANTIATE_TEST_SUITE_P(Child, Killed, ::testing::ValuesIn(kKills), tandrel::test::CaseName());

} // namespace
