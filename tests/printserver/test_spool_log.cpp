// The print server's SQL literal, its field values and its log file: the
// literal rule with the caller's text cleaned too, the values of the types
// where they differ from the main program's, and the log line and its size
// rule.

#include "SpoolFolder.h"
#include "TestSupport.h"

#include "printserver/clsSetting.h"
#include "printserver/modSpoolData.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace tandrel;
using tandrel::spool::clsSetting;
using tandrel::test::CaseName;
using tandrel::test::SpoolFolder;

namespace {

// ---- SqlText ----------------------------------------------------------------

struct LiteralCase {
    // CaseName(), handed to the suite below, names the case from this field in the test report, so
    // it has to be unique within the suite.
    std::string name;
    QString text;
    QString literal;
};

class SqlTextRule : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(SqlTextRule, GivesTheLiteral) {
    const LiteralCase& c = GetParam();
    // Only the returned literal is checked here. What the call does to a string its caller can
    // change is checked by TakesTheNulCharactersOutOfTheCallersText.
    EXPECT_EQ(spool::SqlText(c.text), c.literal);
}

// Each inner apostrophe is doubled and one is put at each end, so two apostrophes give 2 * 2 + 2 =
// 6. A text with nothing left after the NULs and the outer blanks go becomes the bare word Null,
// without quotes, and not an empty literal.
INSTANTIATE_TEST_SUITE_P(
    Texts, SqlTextRule,
    ::testing::Values(
        LiteralCase{"ApostropheAndTrailingBlank", QStringLiteral("O'Brien "), QStringLiteral("'O''Brien'")},
        LiteralCase{"ThreeBlanks", QStringLiteral("   "), QStringLiteral("Null")},
        LiteralCase{"Empty", QString(), QStringLiteral("Null")},
        LiteralCase{"BlanksAroundKeptInside", QStringLiteral("  Ward 3  "), QStringLiteral("'Ward 3'")},
        LiteralCase{"OnlyApostrophes", QStringLiteral("''"), QStringLiteral("''''''")},
        LiteralCase{"NulCharactersGo", QStringLiteral("10") + QChar(0) + QStringLiteral("0"), QStringLiteral("'100'")},
        LiteralCase{"NothingButNulAndBlanks", QString(QChar(0)) + QStringLiteral("  "), QStringLiteral("Null")},
        // Only blanks are trimmed: a tab is part of the value.
        LiteralCase{"TabKept", QStringLiteral("\tA"), QStringLiteral("'\tA'")}),
    CaseName());

TEST(SqlText, TakesTheNulCharactersOutOfTheCallersText) {
    // The trailing blank has a NUL behind it, so the order of the steps shows. With the NULs out
    // first, "101 " is trimmed to 101; trimming first would stop at the last NUL and leave the
    // blank inside the literal.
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
    // An invalid QVariant here means that no value at all is expected, which differs from an empty
    // text or a zero.
    QVariant expected;
};

class FieldValue : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldValue, ByTheFieldsType) {
    const FieldCase& c = GetParam();
    const QVariant got = spool::GetFieldValue(RecordField{QStringLiteral("f"), c.type, c.value});
    // Validity is compared on its own because an invalid QVariant also converts to an empty text,
    // so the text comparison alone could not tell nothing from an empty value.
    EXPECT_EQ(got.isValid(), c.expected.isValid());
    if (c.expected.isValid()) {
        EXPECT_EQ(got.toString(), c.expected.toString());
        // The type is compared only as Boolean or not Boolean. A number may come back in another
        // numeric type as long as its text is the same.
        EXPECT_EQ(got.typeId() == QMetaType::Bool, c.expected.typeId() == QMetaType::Bool);
    }
}

// A null gives a value by the field's type: 0 for a Boolean or a number, a valid empty text for
// VarChar, and an invalid QVariant for LongVarBinary. An empty long binary is treated like a null
// one.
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

TEST_F(SpoolFolder, LineIsStampCommaMessageEachQuoted) {
    const QString message = QStringLiteral("exec retSetting @settingdesc = 'say \"now\"'");
    EXPECT_EQ(spool::LogFilePath(), logPath());
    // The stamp has whole seconds only, so a line written at 10:00:05.700 reads back as
    // 10:00:05.000. Without the second taken off here, the lower bound could lie after the stamp
    // and the test would fail by chance.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    spool::WriteLogFile(message);
    const QDateTime after = QDateTime::currentDateTime();

    // The message group is greedy and runs to the last quote before the line end, so quotes inside
    // the message stay part of it. The anchors also demand that the file hold this one line and
    // nothing else.
    static const QRegularExpression exact(
        QStringLiteral("^\"(\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d)\",\"(.*)\"\r\n$"));
    const QRegularExpressionMatch m = exact.match(QString::fromUtf8(logBytes()));
    ASSERT_TRUE(m.hasMatch()) << logBytes().constData();
    // The quotes inside the message are written as they are.
    EXPECT_EQ(m.captured(2), message);
    const QDateTime stamp = QDateTime::fromString(m.captured(1), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    ASSERT_TRUE(stamp.isValid()) << m.captured(1).toStdString();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);

    spool::WriteLogFile(QStringLiteral("second"));
    // Both messages are expected, in the order written: the second call adds to the file and does
    // not replace it.
    EXPECT_EQ(logMessages(), QStringList({message, QStringLiteral("second")}));
}

struct SizeCase {
    std::string name;
    qint64 size;
    bool kept;
};

// SpoolFolder supplies the test fixture itself, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second ::testing::Test base.
class SpoolLogSize : public SpoolFolder, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SpoolLogSize, CheckedBeforeTheLine) {
    const SizeCase& c = GetParam();
    {
        // The inner block closes the file before the log is written, so no open handle stands in
        // the way of deleting it. Resizing gives the wanted length without composing log lines.
        QFile f(logPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(c.size));
    }
    spool::WriteLogFile(QStringLiteral("next"));
    if (c.kept) {
        const QByteArray bytes = logBytes();
        // A log that was deleted and begun again would be far shorter than the old size. The test
        // stops here then, before the checks that look only at the bytes past that size.
        ASSERT_GT(bytes.size(), c.size);
        EXPECT_TRUE(bytes.mid(c.size).endsWith("\",\"next\"\r\n"));
        EXPECT_EQ(bytes.mid(c.size).count('\n'), 1);
    } else {
        EXPECT_EQ(logMessages(), QStringList({QStringLiteral("next")}));
    }
}

// The limit itself still passes and one byte more does not. As the size is checked before the line
// is added, a kept file may end above the limit: 2000000 bytes plus the 30 of this line make
// 2000030.
INSTANTIATE_TEST_SUITE_P(Sizes, SpoolLogSize,
                         ::testing::Values(SizeCase{"OneByteOverTheLimitDeleted", 2000001, false},
                                           SizeCase{"ExactlyTheLimitKept", 2000000, true}),
                         CaseName());

TEST_F(SpoolFolder, AnUnwritableLogLosesTheLineQuietly) {
    // A directory under the log file's own name makes opening the file for writing fail, whatever
    // rights the test runs with.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Spoolwright.log")));
    EXPECT_NO_THROW(spool::WriteLogFile(QStringLiteral("lost")));
    EXPECT_NO_THROW(spool::LogMessage(QStringLiteral("lost too")));
    // The directory has to survive both calls: a failed write must not remove it and put a file in
    // its place.
    EXPECT_TRUE(QFileInfo(logPath()).isDir());
}

} // namespace
