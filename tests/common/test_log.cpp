#include "common/clsLog.h"

#include "common/CallText.h"
#include "common/modPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tandrel;

namespace {

// Every test gets a program folder of its own, so TR.log starts absent.
class LogFiles {
protected:
    QTemporaryDir dir_;

    LogFiles() {
        SetProgramFolder(dir_.path());
        gSqlLog.reset();
    }
    ~LogFiles() {
        gSqlLog.reset();
        SetProgramFolder(QString());
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString trLog() const { return path(QStringLiteral("TR.log")); }

    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The messages of a log's lines, in order; a line not in the log format
    // fails the test.
    static QStringList messages(const QString& file) {
        static const QRegularExpression line(QStringLiteral("^\"\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d  (.*)\"$"));
        QStringList out;
        const QString text = QString::fromUtf8(contents(file));
        if (text.isEmpty())
            return out;
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << qPrintable(text);
        for (const QString& l : text.chopped(2).split(QStringLiteral("\r\n"))) {
            const QRegularExpressionMatch m = line.match(l);
            EXPECT_TRUE(m.hasMatch()) << qPrintable(l);
            out << m.captured(1);
        }
        return out;
    }
};

class LogTest : public LogFiles, public ::testing::Test {};

TEST_F(LogTest, LineIsQuotedStampTwoBlanksMessage) {
    const QString message = QStringLiteral("exec insNote @text = 'say \"when\"', @n = 1");
    clsLog log;
    log.OpenLog(path("a.log"));
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    log.AddLog(message);
    const QDateTime after = QDateTime::currentDateTime();

    const QByteArray bytes = contents(path("a.log"));
    static const QRegularExpression exact(QStringLiteral("^\"(\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d)  (.*)\"\r\n$"));
    const QRegularExpressionMatch m = exact.match(QString::fromUtf8(bytes));
    ASSERT_TRUE(m.hasMatch()) << bytes.constData();
    EXPECT_EQ(m.captured(2), message);
    // Read back as month/day and 24-hour time, the stamp must be the moment
    // of writing; a day-month swap or a 12-hour clock misses it.
    const QDateTime stamp = QDateTime::fromString(m.captured(1), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    ASSERT_TRUE(stamp.isValid()) << qPrintable(m.captured(1));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);

    log.AddLog(QStringLiteral("second"));
    EXPECT_EQ(messages(path("a.log")), QStringList({message, QStringLiteral("second")}));
}

// ---- the size limit ----------------------------------------------------------

struct SizeCase {
    const char* name;
    qint64 size;
    bool kept;
};

class LogSizeLimit : public LogFiles, public ::testing::TestWithParam<SizeCase> {};

TEST_P(LogSizeLimit, CheckedBeforeEveryLine) {
    const SizeCase& c = GetParam();
    const QString file = path("big.log");
    clsLog log;
    log.OpenLog(file);
    log.CloseLog();
    // The log grows past the limit while the object holds its path.
    {
        QFile f(file);
        ASSERT_TRUE(f.resize(c.size));
    }
    log.AddLog(QStringLiteral("next"));

    const qint64 size = QFileInfo(file).size();
    if (c.kept) {
        ASSERT_GT(size, c.size);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.seek(c.size));
        EXPECT_TRUE(f.readAll().endsWith("  next\"\r\n"));
    } else {
        EXPECT_EQ(messages(file), QStringList({QStringLiteral("next")}));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, LogSizeLimit,
                         ::testing::Values(SizeCase{"one_byte_over_deleted", clsLog::kSizeLimit + 1, false},
                                           SizeCase{"exactly_the_limit_kept", clsLog::kSizeLimit, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// ---- the SQL log ---------------------------------------------------------------

TEST_F(LogTest, WriteLogAppendsToTrLogInTheProgramFolder) {
    WriteLog(QStringLiteral("exec selEquipment @equipid = 'P-100'"));
    WriteLog(QStringLiteral("Invalid column name 'x'."));
    EXPECT_EQ(messages(trLog()), QStringList({QStringLiteral("exec selEquipment @equipid = 'P-100'"),
                                              QStringLiteral("Invalid column name 'x'.")}));
    ASSERT_TRUE(gSqlLog);
    EXPECT_EQ(QFileInfo(gSqlLog->path()), QFileInfo(trLog()));
}

TEST_F(LogTest, TrLogBeginsAgainWhenTheProgramFolderIsGone) {
    WriteLog(QStringLiteral("exec selUser"));
    ASSERT_TRUE(QDir(dir_.path()).removeRecursively());
    WriteLog(QStringLiteral("exec selSettings"));
    EXPECT_EQ(messages(trLog()), QStringList({QStringLiteral("exec selSettings")}));
}

struct CountCase {
    const char* name;
    QString text;
    bool logged;
};

class LogCountQuery : public LogFiles, public ::testing::TestWithParam<CountCase> {};

TEST_P(LogCountQuery, SkippedOnlyAtTheStart) {
    const CountCase& c = GetParam();
    WriteLog(c.text);
    EXPECT_EQ(messages(trLog()), c.logged ? QStringList({c.text}) : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Values, LogCountQuery,
                         ::testing::Values(CountCase{"as_spelled", "sp_WorkOrders_Count 'E7'", false},
                                           CountCase{"capitals", "SP_WORKORDERS_COUNT 'E7'", false},
                                           CountCase{"lower_case", "sp_workorders_count", false},
                                           CountCase{"after_exec", "exec sp_WorkOrders_Count 'E7'", true},
                                           CountCase{"after_a_blank", " sp_WorkOrders_Count 'E7'", true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(LogTest, PasswordValueMaskedOtherParametersAsSent) {
    WriteLog(QStringLiteral("exec updEmployee @employeeid = 'E7', @password = 'hunter2', @rate = 22.5"));
    const QByteArray bytes = contents(trLog());
    EXPECT_FALSE(bytes.contains("hunter2"));
    EXPECT_EQ(messages(trLog()),
              QStringList({QStringLiteral("exec updEmployee @employeeid = 'E7', @password = ") + kPasswordMask +
                           QStringLiteral(", @rate = 22.5")}));
    EXPECT_TRUE(bytes.contains("@password = '********'"));
}

// ---- separate objects, separate files -------------------------------------------

TEST_F(LogTest, ObjectsNeverWriteIntoEachOthersFile) {
    // As start-up does: its log stays open while statements are logged.
    clsLog startup;
    startup.OpenLog(path("TRDB.log"));
    WriteLog(QStringLiteral("exec selSettings"));
    startup.AddLog(QStringLiteral("connected"));

    clsLog other;
    other.OpenLog(path("HotSynchLog.log"));
    startup.OpenLog(path("TRDB.log"));
    other.AddLog(QStringLiteral("sync started"));
    startup.AddLog(QStringLiteral("logon"));
    WriteLog(QStringLiteral("exec selUser"));

    EXPECT_EQ(messages(trLog()), QStringList({QStringLiteral("exec selSettings"), QStringLiteral("exec selUser")}));
    EXPECT_EQ(messages(path("TRDB.log")), QStringList({QStringLiteral("connected"), QStringLiteral("logon")}));
    EXPECT_EQ(messages(path("HotSynchLog.log")), QStringList({QStringLiteral("sync started")}));
}

// ---- failures lose the line quietly -------------------------------------------------

TEST_F(LogTest, UnwritablePathsLoseTheLine) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.log"));
    const QString missingFolder = path("no such folder/a.log");
    for (const QString& file : {missingFolder, path("folder.log")}) {
        SCOPED_TRACE(qPrintable(file));
        clsLog log;
        EXPECT_TRUE(log.OpenLog(file));
        EXPECT_NO_THROW(log.AddLog(QStringLiteral("lost")));
        EXPECT_FALSE(log.CloseLog());
        EXPECT_FALSE(log.PurgeLog());
    }
    EXPECT_FALSE(QFileInfo::exists(path("no such folder")));
    EXPECT_TRUE(QFileInfo(path("folder.log")).isDir());
}

TEST_F(LogTest, UnwritableTrLogLosesTheStatement) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("TR.log"));
    EXPECT_NO_THROW(WriteLog(QStringLiteral("exec selUser")));
    EXPECT_TRUE(QFileInfo(trLog()).isDir());
}

TEST_F(LogTest, ReadOnlyFileLosesTheLine) {
    const QString file = path("ro.log");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"01/02/2024 13:14:15  old\"\r\n");
    }
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    if (QFileInfo(file).isWritable())
        GTEST_SKIP() << "this user may write read-only files";
    clsLog log;
    EXPECT_TRUE(log.OpenLog(file));
    EXPECT_NO_THROW(log.AddLog(QStringLiteral("lost")));
    EXPECT_EQ(messages(file), QStringList({QStringLiteral("old")}));
}

TEST_F(LogTest, PurgeEmptiesTheFile) {
    clsLog log;
    log.OpenLog(path("p.log"));
    log.AddLog(QStringLiteral("before"));
    EXPECT_TRUE(log.PurgeLog());
    EXPECT_EQ(QFileInfo(path("p.log")).size(), 0);
    log.AddLog(QStringLiteral("after"));
    EXPECT_EQ(messages(path("p.log")), QStringList({QStringLiteral("after")}));
}

} // namespace
