// The handheld sync program's builds of the shared code: its log lines, the
// signature file as text, and the statement wrapper on one kept connection
// without an SQL log.

#include "common/ByteFileHelper.h"
#include "common/clsLog.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// ---- the HotSync log ---------------------------------------------------------

TEST(DockhandLog, MessageThenStampOnlyWhileOpen) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HotSynchLog.log"));
    clsLog log(kDockhandLogStyle);
    // Not opened yet: the line has nowhere to go.
    log.AddLog(QStringLiteral("before"));
    EXPECT_FALSE(QFile::exists(path));
    log.OpenLog(path);
    log.AddLog(QStringLiteral("GetEvents 1"));
    log.AddLog(QStringLiteral("say \"x\""));
    EXPECT_TRUE(log.isOpen());
    log.CloseLog();
    log.AddLog(QStringLiteral("after"));
    const QStringList lines = QString::fromUtf8(contents(path)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << contents(path).constData();
    const QRegularExpression form(QStringLiteral("^\"(.*)\",\"\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\"$"));
    EXPECT_EQ(form.match(lines[0]).captured(1), QStringLiteral("GetEvents 1"));
    EXPECT_EQ(form.match(lines[1]).captured(1), QStringLiteral("say \"x\""));
    EXPECT_TRUE(lines[2].isEmpty());
}

TEST(DockhandLog, BegunAnewOnlyWhenOpenedPastItsLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HotSynchLog.log"));
    put(path, QByteArray(256000, 'x'));
    {
        clsLog log(kDockhandLogStyle);
        log.OpenLog(path);
        log.AddLog(QStringLiteral("kept"));
    }
    EXPECT_TRUE(contents(path).startsWith("xxx"));
    put(path, QByteArray(256001, 'x'));
    clsLog log(kDockhandLogStyle);
    log.OpenLog(path);
    // Growing past the limit while open does not cut the file.
    log.AddLog(QString(300000, QLatin1Char('m')));
    log.AddLog(QStringLiteral("second"));
    log.CloseLog();
    const QByteArray after = contents(path);
    EXPECT_TRUE(after.startsWith("\"mmm"));
    EXPECT_TRUE(after.contains("\"second\","));
}

// ---- the signature file as text -------------------------------------------------

TEST(FileToText, Base64OfTheBytesAndTheFailureText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sig1.bmp"));
    // Bytes that an SQL literal would change if they travelled raw.
    const QByteArray bytes("BM'\0 \x01\xff  '", 12);
    put(path, bytes);
    ByteFileHelper helper;
    QString text;
    ASSERT_TRUE(helper.FileToText(path, text));
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1()), bytes);
    EXPECT_FALSE(text.contains(QLatin1Char('\'')));
    EXPECT_EQ(text, text.trimmed());
    EXPECT_TRUE(helper.LastErrorText().isEmpty());

    ByteFileHelper missing;
    QString none = QStringLiteral("unchanged");
    EXPECT_FALSE(missing.FileToText(dir.filePath(QStringLiteral("gone.bmp")), none));
    EXPECT_EQ(none, QStringLiteral("unchanged"));
    EXPECT_TRUE(missing.LastErrorText().contains(QStringLiteral("gone.bmp")));
}

// ---- one kept connection ----------------------------------------------------------

class KeptConnection : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestDatabase::instance().exec(QStringLiteral(
            "CREATE FUNCTION t_backend() RETURNS TABLE (r integer) LANGUAGE sql AS $$ SELECT pg_backend_pid() $$;"));
    }
    void SetUp() override {
        SetProgramFolder(dir_.path());
        TestDatabase::instance().useForOdbc();
        saved_ = gOdbcSettings;
        gOdbcSettings.keepConnection = true;
        gOdbcSettings.sqlLog = false;
        PromptService::instance().clear();
    }
    void TearDown() override {
        OdbcFreeStatement(OdbcConnectionInfo);
        OdbcDisconnectAll();
        gOdbcSettings = saved_;
        SetProgramFolder(QString());
    }

    static QString backend() {
        QString pid;
        if (OdbcExecute(OdbcConnectionInfo, QStringLiteral("t_backend"), true)) {
            while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
                pid = ResultRow.value(1);
        }
        return pid;
    }

    QTemporaryDir dir_;
    OdbcSettings saved_;
};

TEST_F(KeptConnection, StatementsShareTheLoginsConnectionAndLogNothing) {
    // Nothing runs before the login, and nothing is shown for it.
    EXPECT_FALSE(OdbcExecute(OdbcConnectionInfo, QStringLiteral("t_backend"), true));
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty());

    ASSERT_TRUE(OdbcConnect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.DSN));
    const QString first = backend();
    ASSERT_FALSE(first.isEmpty());
    // No free between the two: the second call drops the first's statement.
    const QString second = backend();
    OdbcFreeStatement(OdbcConnectionInfo);
    const QString third = backend();
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);
    EXPECT_LE(CurrentOdbcHandleCounts().statements, 1);
    // A refused statement is reported, not logged.
    EXPECT_FALSE(OdbcExecute(OdbcConnectionInfo, QStringLiteral("t_no_such_routine"), false));
    EXPECT_FALSE(QFile::exists(ProgramFile(QStringLiteral("TR.log"))));

    // The next login's connect replaces the connection.
    ASSERT_TRUE(OdbcConnect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.DSN));
    EXPECT_FALSE(backend().isEmpty());
    OdbcDisconnectAll();
    EXPECT_FALSE(OdbcExecute(OdbcConnectionInfo, QStringLiteral("t_backend"), true));
}

} // namespace
