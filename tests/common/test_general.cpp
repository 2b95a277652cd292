#include "common/modGeneral.h"

#include "common/Globals.h"
#include "common/PromptService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace tandrel;

namespace {

PromptService& prompts() { return PromptService::instance(); }

void writeFile(const QString& path, const QByteArray& content, bool executable = false) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Restores an environment variable however the test ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// ---- File and process procedures ----

class TempFolderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<ScopedEnv> tmpdir;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        tmpdir = std::make_unique<ScopedEnv>("TMPDIR", dir.path());
    }
};

TEST_F(TempFolderTest, TempFolderEndsWithASeparator) { EXPECT_EQ(GetTempFolder(), dir.path() + QLatin1Char('/')); }

TEST_F(TempFolderTest, MakeTempFileNameCreatesDistinctEmptyTowFiles) {
    const QString first = MakeTempFileName();
    const QString second = MakeTempFileName();
    EXPECT_NE(first, second);
    for (const QString& name : {first, second}) {
        const QFileInfo file(name);
        EXPECT_TRUE(file.isFile()) << qPrintable(name);
        EXPECT_EQ(file.size(), 0) << qPrintable(name);
        EXPECT_TRUE(file.fileName().startsWith(QLatin1String("Tow"))) << qPrintable(name);
        EXPECT_EQ(file.absolutePath(), dir.path()) << qPrintable(name);
    }
}

TEST(PathParts, SplitsFolderAndFileName) {
    struct Case {
        const char* path;
        const char* folder;
        const char* fileName;
    };
    const Case cases[] = {
        {"/srv/tandrel/Users/jdoe/TR.log", "/srv/tandrel/Users/jdoe", "TR.log"},
        {"/TR.log", "/", "TR.log"},
        {"/srv/tandrel/Users/", "/srv/tandrel", "Users"},
        {"Users/jdoe", "Users", "jdoe"},
        {"TR.log", "", "TR.log"},
        {"/", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(GetParentFolderName(path), QString::fromLatin1(c.folder)) << c.path;
        EXPECT_EQ(GetFileName(path), QString::fromLatin1(c.fileName)) << c.path;
    }
}

class ShellAndWaitTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
};

TEST_F(ShellAndWaitTest, ReturnsTheExitCodeOrMinusOne) {
    const QString spaced = dir.filePath(QStringLiteral("my tools"));
    ASSERT_TRUE(QDir().mkpath(spaced));
    writeFile(spaced + QStringLiteral("/exit3.sh"), "#!/bin/sh\nexit 3\n", true);

    struct Case {
        QString commandLine;
        int expected;
    };
    const Case cases[] = {
        {QStringLiteral("true"), 0},
        {QStringLiteral("sh -c \"exit 7\""), 7},
        {QLatin1Char('"') + spaced + QStringLiteral("/exit3.sh\""), 3},
        {QStringLiteral("sh -c \"kill -KILL $$\""), -1},
        {dir.filePath(QStringLiteral("no-such-program")), -1},
        {QString(), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellAndWait(c.commandLine), c.expected) << qPrintable(c.commandLine);
}

TEST_F(ShellAndWaitTest, WaitsUntilTheProgramHasEnded) {
    const QString out = dir.filePath(QStringLiteral("done.txt"));
    EXPECT_EQ(ShellAndWait(QStringLiteral("sh -c \"sleep 0.3; echo done > '%1'\"").arg(out)), 0);
    EXPECT_EQ(readFile(out), QByteArray("done\n"));
}

TEST_F(ShellAndWaitTest, RunsInTheCallersFolderAndEnvironment) {
    writeFile(dir.filePath(QStringLiteral("where.sh")), "#!/bin/sh\nprintf '%s|%s' \"$(pwd)\" \"$TANDREL_PROBE\" > seen.txt\n");
    const ScopedEnv probe("TANDREL_PROBE", QStringLiteral("set by the caller"));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    const int result = ShellAndWait(QStringLiteral("sh where.sh"));
    QDir::setCurrent(previous);

    EXPECT_EQ(result, 0);
    const QList<QByteArray> seen = readFile(dir.filePath(QStringLiteral("seen.txt"))).split('|');
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(seen[0])).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
    EXPECT_EQ(seen[1], QByteArray("set by the caller"));
}

// Opening runs against stubs: a MIME query that knows one default
// application, for plain text, and an opener that writes down what it got.
class OpenDocumentTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString record;
    std::unique_ptr<ScopedEnv> query;
    std::unique_ptr<ScopedEnv> opener;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        prompts().clear();
        record = dir.filePath(QStringLiteral("opened.txt"));
        const QString queryStub = dir.filePath(QStringLiteral("mime-query"));
        writeFile(queryStub, "#!/bin/sh\n[ \"$1 $2\" = 'query default' ] && [ \"$3\" = text/plain ] && echo editor.desktop\nexit 0\n",
                  true);
        const QString openerStub = dir.filePath(QStringLiteral("opener"));
        writeFile(openerStub,
                  QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" > '%1.part' && mv '%1.part' '%1'\n").arg(record).toLocal8Bit(),
                  true);
        query = std::make_unique<ScopedEnv>("TANDREL_MIME_QUERY", queryStub);
        opener = std::make_unique<ScopedEnv>("TANDREL_OPENER", openerStub);

        writeFile(dir.filePath(QStringLiteral("work notes.txt")), "Replace the belt.\n");
        writeFile(dir.filePath(QStringLiteral("main.c")), "int main(void) { return 0; }\n");
        writeFile(dir.filePath(QStringLiteral("floor plan.png")), QByteArray("\x89PNG\r\n\x1a\n", 8));
    }
    void TearDown() override { prompts().clear(); }

    // The opener is started detached, so its record appears some time later.
    QByteArray waitForRecord() const {
        QDeadlineTimer deadline(5000);
        while (!QFileInfo::exists(record) && !deadline.hasExpired())
            QThread::msleep(10);
        return readFile(record);
    }
};

TEST_F(OpenDocumentTest, ShowsTheErrorOrStartsTheOpener) {
    struct Case {
        const char* name;
        QString file;
        QString error; // empty: opened
        QString openerOverride;
    };
    const Case cases[] = {
        {"missing file", QStringLiteral("absent.txt"), QStringLiteral("File not found"), {}},
        {"missing folder", QStringLiteral("no folder/absent.txt"), QStringLiteral("Path not found"), {}},
        {"type without a default application", QStringLiteral("floor plan.png"),
         QStringLiteral("No association for file extension"), {}},
        {"opener that cannot start", QStringLiteral("work notes.txt"), QStringLiteral("Unknown error"),
         dir.filePath(QStringLiteral("no-such-opener"))},
        {"associated type", QStringLiteral("work notes.txt"), {}, {}},
        {"type derived from an associated one", QStringLiteral("main.c"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts().clear();
        QFile::remove(record);
        std::unique_ptr<ScopedEnv> brokenOpener;
        if (!c.openerOverride.isEmpty())
            brokenOpener = std::make_unique<ScopedEnv>("TANDREL_OPENER", c.openerOverride);
        const QString path = dir.filePath(c.file);

        const bool opened = ShellExecuteOpen(path);

        if (c.error.isEmpty()) {
            EXPECT_TRUE(opened);
            EXPECT_TRUE(prompts().recorded().isEmpty());
            EXPECT_EQ(waitForRecord(), path.toLocal8Bit() + '\n');
        } else {
            EXPECT_FALSE(opened);
            ASSERT_EQ(prompts().recorded().size(), 1);
            const PromptRecord& box = prompts().recorded().front();
            EXPECT_EQ(box.text, c.error);
            EXPECT_EQ(box.title, QStringLiteral("Error Opening File"));
            EXPECT_EQ(box.buttons, MsgButtons::Ok);
            EXPECT_EQ(box.icon, MsgIcon::Critical);
            EXPECT_FALSE(QFileInfo::exists(record)) << "the opener ran after all";
        }
    }
}

TEST_F(OpenDocumentTest, NamesTheDocumentByItsFullPath) {
    // The opener starts in another folder, so a name relative to ours would
    // point it at the wrong file.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool opened = ShellExecuteOpen(QStringLiteral("work notes.txt"));
    QDir::setCurrent(previous);

    EXPECT_TRUE(opened);
    EXPECT_EQ(waitForRecord(), dir.filePath(QStringLiteral("work notes.txt")).toLocal8Bit() + '\n');
}

TEST_F(OpenDocumentTest, RestoresThePointerAfterAnErrorAndAfterOpening) {
    QStringList pointer;
    SetBusyPointer([&pointer](bool busy) { pointer << (busy ? QStringLiteral("busy") : QStringLiteral("normal")); });
    for (const QString& file : {QStringLiteral("absent.txt"), QStringLiteral("work notes.txt")}) {
        pointer.clear();
        OpenDocument(dir.filePath(file));
        EXPECT_EQ(pointer, (QStringList{QStringLiteral("busy"), QStringLiteral("normal")})) << qPrintable(file);
    }
    SetBusyPointer(nullptr);
    EXPECT_EQ(prompts().recorded().size(), 1);
    waitForRecord();
}

} // namespace
