// The print server's SQL literal, its field values, its log file and its
// message list: the literal rule with the caller's text cleaned too, the
// values of the types where they differ from the main program's, the log
// line and its size rule, and the list that shows the newest message on top
// and empties itself at the AutoClear count.

#include "GridTexts.h"
#include "TestSupport.h"

#include "common/widgets/DataGrid.h"
#include "printserver/clsSetting.h"
#include "printserver/modSpoolData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace tandrel;
using tandrel::spool::clsSetting;
using tandrel::test::CaseName;

namespace {

// ---- SqlText ----------------------------------------------------------------

struct LiteralCase {
    std::string name;
    QString text;
    QString literal;
};

class SqlTextRule : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(SqlTextRule, GivesTheLiteral) {
    const LiteralCase& c = GetParam();
    EXPECT_EQ(spool::SqlText(c.text), c.literal);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SqlTextRule,
    ::testing::Values(LiteralCase{"ApostropheAndTrailingBlank", QStringLiteral("O'Brien "), QStringLiteral("'O''Brien'")},
                      LiteralCase{"ThreeBlanks", QStringLiteral("   "), QStringLiteral("Null")},
                      LiteralCase{"Empty", QString(), QStringLiteral("Null")},
                      LiteralCase{"BlanksAroundKeptInside", QStringLiteral("  Ward 3  "), QStringLiteral("'Ward 3'")},
                      LiteralCase{"OnlyApostrophes", QStringLiteral("''"), QStringLiteral("''''''")},
                      LiteralCase{"NulCharactersGo", QStringLiteral("10") + QChar(0) + QStringLiteral("0"),
                                  QStringLiteral("'100'")},
                      LiteralCase{"NothingButNulAndBlanks", QString(QChar(0)) + QStringLiteral("  "), QStringLiteral("Null")},
                      // Only blanks are trimmed: a tab is part of the value.
                      LiteralCase{"TabKept", QStringLiteral("\tA"), QStringLiteral("'\tA'")}),
    CaseName());

TEST(SqlText, TakesTheNulCharactersOutOfTheCallersText) {
    QString number = QStringLiteral("1") + QChar(0) + QStringLiteral("01 ") + QChar(0);
    EXPECT_EQ(spool::SqlText(number), QStringLiteral("'101'"));
    // The NULs go; the blank stays, as the caller wrote it.
    EXPECT_EQ(number, QStringLiteral("101 "));
}

// ---- GetFieldValue ----------------------------------------------------------------

struct FieldCase {
    std::string name;
    int type;
    QVariant value;
    QVariant expected;
};

class FieldValue : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldValue, ByTheFieldsType) {
    const FieldCase& c = GetParam();
    const QVariant got = spool::GetFieldValue(RecordField{QStringLiteral("f"), c.type, c.value});
    EXPECT_EQ(got.isValid(), c.expected.isValid());
    if (c.expected.isValid()) {
        EXPECT_EQ(got.toString(), c.expected.toString());
        EXPECT_EQ(got.typeId() == QMetaType::Bool, c.expected.typeId() == QMetaType::Bool);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, FieldValue,
    ::testing::Values(FieldCase{"TrueIsOne", AdoType::Boolean, QVariant(true), QVariant(1)},
                      FieldCase{"FalseIsZero", AdoType::Boolean, QVariant(false), QVariant(0)},
                      FieldCase{"NullBooleanIsZero", AdoType::Boolean, QVariant(), QVariant(0)},
                      FieldCase{"NullNumberIsZero", AdoType::Integer, QVariant(), QVariant(0)},
                      FieldCase{"Number", AdoType::Numeric, QVariant(12.5), QVariant(12.5)},
                      FieldCase{"NullTextIsEmpty", AdoType::VarChar, QVariant(), QVariant(QString())},
                      FieldCase{"DateAsText", AdoType::DBTimeStamp, QVariant(QStringLiteral("2024-03-14 09:05:30")),
                                QVariant(QStringLiteral("2024-03-14 09:05:30"))},
                      FieldCase{"LongBinaryBytes", AdoType::LongVarBinary, QVariant(QByteArray("\x01\x02", 2)),
                                QVariant(QByteArray("\x01\x02", 2))},
                      // Nothing at all, not the two zero bytes of the main program.
                      FieldCase{"EmptyLongBinaryIsNothing", AdoType::LongVarBinary, QVariant(QByteArray()), QVariant()},
                      FieldCase{"NullLongBinaryIsNothing", AdoType::LongVarBinary, QVariant(), QVariant()},
                      FieldCase{"OtherTypeAsItCame", AdoType::VarBinary, QVariant(QByteArray("ab")),
                                QVariant(QByteArray("ab"))}),
    CaseName());

// ---- the log file ---------------------------------------------------------------

// A program folder of the test's own, with its settings.
class SpoolFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<clsSetting> settings;

    void SetUp() override {
        settings = std::make_unique<clsSetting>(dir.path());
        spool::gSpoolSettings = settings.get();
    }
    void TearDown() override {
        spool::SetMessageList(nullptr);
        spool::gSpoolSettings = nullptr;
    }

    QString logPath() const { return dir.filePath(QStringLiteral("Spoolwright.log")); }
    QByteArray logBytes() const {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The messages of the log's lines; a line of another form fails the test.
    QStringList logMessages() const {
        static const QRegularExpression line(QStringLiteral("^\"\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\",\"(.*)\"$"));
        QStringList out;
        const QString text = QString::fromUtf8(logBytes());
        if (text.isEmpty())
            return out;
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        for (const QString& l : text.chopped(2).split(QStringLiteral("\r\n"))) {
            const QRegularExpressionMatch m = line.match(l);
            EXPECT_TRUE(m.hasMatch()) << l.toStdString();
            out << m.captured(1);
        }
        return out;
    }
};

TEST_F(SpoolFolder, LineIsStampCommaMessageEachQuoted) {
    const QString message = QStringLiteral("exec retSetting @settingdesc = 'say \"now\"'");
    EXPECT_EQ(spool::LogFilePath(), logPath());
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    spool::WriteLogFile(message);
    const QDateTime after = QDateTime::currentDateTime();

    static const QRegularExpression exact(QStringLiteral("^\"(\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d)\",\"(.*)\"\r\n$"));
    const QRegularExpressionMatch m = exact.match(QString::fromUtf8(logBytes()));
    ASSERT_TRUE(m.hasMatch()) << logBytes().constData();
    // The quotes inside the message are written as they are.
    EXPECT_EQ(m.captured(2), message);
    const QDateTime stamp = QDateTime::fromString(m.captured(1), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    ASSERT_TRUE(stamp.isValid()) << m.captured(1).toStdString();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);

    spool::WriteLogFile(QStringLiteral("second"));
    EXPECT_EQ(logMessages(), QStringList({message, QStringLiteral("second")}));
}

struct SizeCase {
    std::string name;
    qint64 size;
    bool kept;
};

class SpoolLogSize : public SpoolFolder, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SpoolLogSize, CheckedBeforeTheLine) {
    const SizeCase& c = GetParam();
    {
        QFile f(logPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(c.size));
    }
    spool::WriteLogFile(QStringLiteral("next"));
    if (c.kept) {
        const QByteArray bytes = logBytes();
        ASSERT_GT(bytes.size(), c.size);
        EXPECT_TRUE(bytes.mid(c.size).endsWith("\",\"next\"\r\n"));
        EXPECT_EQ(bytes.mid(c.size).count('\n'), 1);
    } else {
        EXPECT_EQ(logMessages(), QStringList({QStringLiteral("next")}));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SpoolLogSize,
                         ::testing::Values(SizeCase{"OneByteOverTheLimitDeleted", 2000001, false},
                                           SizeCase{"ExactlyTheLimitKept", 2000000, true}),
                         CaseName());

TEST_F(SpoolFolder, AnUnwritableLogLosesTheLineQuietly) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Spoolwright.log")));
    EXPECT_NO_THROW(spool::WriteLogFile(QStringLiteral("lost")));
    EXPECT_NO_THROW(spool::LogMessage(QStringLiteral("lost too")));
    EXPECT_TRUE(QFileInfo(logPath()).isDir());
}

// ---- the message list ---------------------------------------------------------------

class MessageList : public SpoolFolder {
protected:
    DataGrid list;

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
    EXPECT_EQ(logMessages(), QStringList({QStringLiteral("Scanning for new work orders at (60) second intervals..."),
                                          QStringLiteral("100\tEllen Shaw\tRoom too hot"),
                                          QStringLiteral("1\t2\t3\t4 not shown")}));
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

INSTANTIATE_TEST_SUITE_P(Values, AutoClearOff,
                         ::testing::Values(NeverCase{"Zero", 0}, NeverCase{"Negative", -1}), CaseName());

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
