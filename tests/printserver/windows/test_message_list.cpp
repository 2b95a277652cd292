// The print server's message list: the newest message on top, a TAB
// starting the next cell, and the list emptied at the AutoClear count.

#include "GridTexts.h"
#include "SpoolFolder.h"
#include "TestSupport.h"

#include "common/widgets/DataGrid.h"
#include "printserver/windows/SpoolMessageList.h"

#include <gtest/gtest.h>
#include <QDateTime>

#include <memory>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::SpoolFolder;

namespace {

// ---- the message list ---------------------------------------------------------------

class MessageList : public SpoolFolder {
protected:
    DataGrid list;

    void TearDown() override {
        spool::SetMessageList(nullptr);
        SpoolFolder::TearDown();
    }
    void SetUp() override {
        SpoolFolder::SetUp();
        // A grid as the window's designer leaves it, a header row and all.
        list.setFixedRows(1);
        list.setCols(5);
        list.setRows(4);
        list.setGridLines(true);
        spool::SetMessageList(&list);
    }

    // Column 0 of each row without its time stamp, top first.
    QStringList firstCells() const {
        QStringList out;
        for (int r = 0; r < list.rows(); ++r)
            out << list.textMatrix(r, 0).section(QStringLiteral(" | "), 1);
        return out;
    }
    void logNumbered(int from, int to) {
        for (int i = from; i <= to; ++i)
            spool::LogMessage(QString::number(i));
    }
};

TEST_F(MessageList, ThreeColumnsNoHeaderNoGridLinesAndEmpty) {
    EXPECT_EQ(list.cols(), 3);
    EXPECT_EQ(list.fixedRows(), 0);
    EXPECT_EQ(list.fixedCols(), 0);
    EXPECT_EQ(list.rows(), 0);
    EXPECT_FALSE(list.gridLines());
    EXPECT_EQ(spool::MessageList(), &list);
}

TEST_F(MessageList, EachMessageANewRowAtTheTopAndALogLine) {
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    spool::LogMessage(QStringLiteral("Scanning for new work orders at (60) second intervals..."));
    spool::LogMessage(QStringLiteral("100\tEllen Shaw\tRoom too hot"));
    spool::LogMessage(QStringLiteral("1\t2\t3\t4 not shown"));

    ASSERT_EQ(list.rows(), 3);
    static const QRegularExpression stamped(QStringLiteral("^(\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d) \\| (.*)$"));
    const QRegularExpressionMatch m = stamped.match(list.textMatrix(2, 0));
    ASSERT_TRUE(m.hasMatch()) << list.textMatrix(2, 0).toStdString();
    EXPECT_EQ(m.captured(2), QStringLiteral("Scanning for new work orders at (60) second intervals..."));
    EXPECT_GE(QDateTime::fromString(m.captured(1), QStringLiteral("MM/dd/yyyy HH:mm:ss")), before);
    EXPECT_EQ(list.textMatrix(2, 1), QString());

    // A TAB starts the next cell; parts past the third column are not shown.
    EXPECT_EQ(list.textMatrix(1, 0).section(QStringLiteral(" | "), 1), QStringLiteral("100"));
    EXPECT_EQ(list.textMatrix(1, 1), QStringLiteral("Ellen Shaw"));
    EXPECT_EQ(list.textMatrix(1, 2), QStringLiteral("Room too hot"));
    EXPECT_EQ(list.textMatrix(0, 2), QStringLiteral("3"));
    EXPECT_EQ(list.cols(), 3);

    // The columns are fitted to what they show.
    EXPECT_EQ(test::CutTexts(list), QStringList());
    // The log file has the messages as they were given.
    EXPECT_EQ(logMessages(),
              QStringList({QStringLiteral("Scanning for new work orders at (60) second intervals..."),
                           QStringLiteral("100\tEllen Shaw\tRoom too hot"), QStringLiteral("1\t2\t3\t4 not shown")}));
}

TEST_F(MessageList, AutoClearEmptiesTheListFirstThenTheMessageStandsAlone) {
    settings->setAutoClear(100);
    logNumbered(1, 100);
    ASSERT_EQ(list.rows(), 100);
    EXPECT_EQ(firstCells().first(), QStringLiteral("100"));
    EXPECT_EQ(firstCells().last(), QStringLiteral("1"));
    spool::LogMessage(QStringLiteral("101"));
    EXPECT_EQ(firstCells(), QStringList({QStringLiteral("101")}));
    // The file keeps every message.
    EXPECT_EQ(logMessages().size(), 101);
}

TEST_F(MessageList, AutoClearLoweredBelowTheCountStillEmptiesIt) {
    settings->setAutoClear(100);
    logNumbered(1, 30);
    settings->setAutoClear(10);
    spool::LogMessage(QStringLiteral("31"));
    EXPECT_EQ(firstCells(), QStringList({QStringLiteral("31")}));
    logNumbered(32, 41);
    // Ten rows, then the eleventh message empties the list again.
    EXPECT_EQ(firstCells(), QStringList({QStringLiteral("41")}));
}

struct NeverCase {
    std::string name;
    short autoClear;
};

class AutoClearOff : public MessageList, public ::testing::WithParamInterface<NeverCase> {};

TEST_P(AutoClearOff, NeverEmptiesTheList) {
    settings->setAutoClear(GetParam().autoClear);
    logNumbered(1, 150);
    EXPECT_EQ(list.rows(), 150);
    EXPECT_EQ(firstCells().first(), QStringLiteral("150"));
}

INSTANTIATE_TEST_SUITE_P(Values, AutoClearOff, ::testing::Values(NeverCase{"Zero", 0}, NeverCase{"Negative", -1}),
                         CaseName());

TEST_F(SpoolFolder, WithoutAListMessagesGoToTheFileAlone) {
    spool::SetMessageList(nullptr);
    spool::LogMessage(QStringLiteral("only the file"));
    EXPECT_EQ(logMessages(), QStringList({QStringLiteral("only the file")}));
    // A list that went away is no longer written to.
    auto gone = std::make_unique<DataGrid>();
    spool::SetMessageList(gone.get());
    gone.reset();
    EXPECT_EQ(spool::MessageList(), nullptr);
    EXPECT_NO_THROW(spool::LogMessage(QStringLiteral("after the window")));
}

} // namespace
