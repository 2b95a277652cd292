#include "modGeneral.h"

#include "Globals.h"
#include "PromptService.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QToolBar>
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

// ---- Window procedures ----

TEST(ActivateWindowTab, PassesTheCaptionWhileTheListIsMarkedAsUpdating) {
    QStringList seen;
    bool updatingDuringCall = false;
    SetWindowListChecker([&](const QString& caption) {
        seen << caption;
        updatingDuringCall = gWindowListUpdating;
    });
    ActivateWindowTab(QStringLiteral("Work Order 1042"));
    SetWindowListChecker(nullptr);

    EXPECT_EQ(seen, QStringList{QStringLiteral("Work Order 1042")});
    EXPECT_TRUE(updatingDuringCall);
    EXPECT_FALSE(gWindowListUpdating);
}

TEST(ActivateWindowTab, ClearsTheUpdatingFlagWhenTheCheckerFailsOrIsMissing) {
    const std::function<void(const QString&)> checkers[] = {
        nullptr,
        [](const QString&) { throw std::runtime_error("no entry with this caption"); },
    };
    for (const auto& checker : checkers) {
        SetWindowListChecker(checker);
        gWindowListUpdating = true;
        EXPECT_NO_THROW(ActivateWindowTab(QStringLiteral("No such window")));
        EXPECT_FALSE(gWindowListUpdating) << (checker ? "failing checker" : "no checker");
    }
    SetWindowListChecker(nullptr);
}

TEST(CenterForm, PlacesTheWindowInTheMiddleOfItsScreen) {
    QWidget window;
    window.resize(300, 200);
    window.move(0, 0);
    CenterForm(&window);
    const QRect screen = window.screen()->geometry();
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 2)
        << "window at " << window.frameGeometry().x() << "," << window.frameGeometry().y();
}

class ConfirmExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompts().clear();
        gExiting = false;
    }
    void TearDown() override {
        prompts().clear();
        gExiting = false;
    }
};

TEST_F(ConfirmExitTest, AsksAndLeavesExitingSetWhateverTheAnswer) {
    struct Case {
        const char* name;
        std::optional<MsgResult> answer; // none: the user pressed Enter
        bool expected;
    };
    const Case cases[] = {
        {"Yes", MsgResult::Yes, true},
        {"No", MsgResult::No, false},
        {"Enter takes the default No", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts().clear();
        gExiting = false;
        if (c.answer)
            prompts().queueAnswer(*c.answer);

        EXPECT_EQ(ConfirmExit(), c.expected);
        EXPECT_TRUE(gExiting);
        ASSERT_EQ(prompts().recorded().size(), 1);
        const PromptRecord& box = prompts().recorded().front();
        EXPECT_EQ(box.title, QStringLiteral("Exit program?"));
        EXPECT_EQ(box.text, QStringLiteral("Do you wish to exit this program?"));
        EXPECT_EQ(box.buttons, MsgButtons::YesNo);
        EXPECT_EQ(box.icon, MsgIcon::None);
    }
}

TEST(SelectAllText, SelectsTheWholeTextOfTextBoxes) {
    QLineEdit line(QStringLiteral("Boiler room"));
    QTextEdit rich(QStringLiteral("Replace filter"));
    QPlainTextEdit plain(QStringLiteral("Check belts\nand bearings"));

    SelectAllText(&line);
    SelectAllText(&rich);
    SelectAllText(&plain);

    EXPECT_EQ(line.selectedText(), line.text());
    EXPECT_EQ(rich.textCursor().selectedText(), QStringLiteral("Replace filter"));
    EXPECT_EQ(plain.textCursor().selectedText().size(), plain.toPlainText().size());
}

TEST(SelectAllText, LeavesOtherControlsAlone) {
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("Pump"));
    combo.lineEdit()->deselect();
    QCheckBox check(QStringLiteral("Active"));
    check.setChecked(true);

    SelectAllText(&combo);
    SelectAllText(&check);
    SelectAllText(nullptr);

    EXPECT_FALSE(combo.lineEdit()->hasSelectedText());
    EXPECT_EQ(combo.currentText(), QStringLiteral("Pump"));
    EXPECT_TRUE(check.isChecked());
}

TEST(IsFormLoaded, FindsWindowsAndMdiChildrenByNameInAnyCase) {
    auto history = std::make_unique<QWidget>();
    history->setObjectName(QStringLiteral("frmHistory"));

    QMdiArea area;
    area.setObjectName(QStringLiteral("mdiMain"));
    auto* orderForm = new QWidget;
    orderForm->setObjectName(QStringLiteral("frmWorkOrder"));
    area.addSubWindow(orderForm);
    auto* field = new QLineEdit(orderForm);
    field->setObjectName(QStringLiteral("txtDescription"));

    struct Case {
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"FRMHISTORY", true},
        {"frmhistory", true},
        {"frmWorkOrder", true},     // the form inside an MDI frame
        {"mdiMain", true},          // a top-level window of its own
        {"txtDescription", false},  // a control, not a window
        {"frmEquipment", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFormLoaded(QString::fromLatin1(c.name)), c.expected) << c.name;

    history.reset();
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("FRMHISTORY"))) << "after the window was destroyed";
}

QIcon filled(Qt::GlobalColor colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

TEST(AttachToolbarImages, GivesEachButtonTheImageOfItsKey) {
    const QIcon save = filled(Qt::red);
    const QIcon print = filled(Qt::blue);
    SetToolbarImageSource([&](const QString& key) {
        if (key == QLatin1String("Save"))
            return save;
        if (key == QLatin1String("Print"))
            return print;
        return QIcon();
    });

    QToolBar toolbar;
    QAction* saveAction = toolbar.addAction(QStringLiteral("Save"));
    saveAction->setProperty("key", QStringLiteral("Save"));
    toolbar.addSeparator();
    QAction* printAction = toolbar.addAction(QStringLiteral("Print"));
    printAction->setProperty("key", QStringLiteral("Print"));
    QAction* unknownAction = toolbar.addAction(QStringLiteral("Archive"));
    unknownAction->setProperty("key", QStringLiteral("Archive"));

    AttachToolbarImages(&toolbar);
    SetToolbarImageSource(nullptr);

    EXPECT_EQ(saveAction->icon().cacheKey(), save.cacheKey());
    EXPECT_EQ(printAction->icon().cacheKey(), print.cacheKey());
    EXPECT_TRUE(unknownAction->icon().isNull());
}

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
    for (const QString& file : {QStringLiteral("absent.txt"), QStringLiteral("work notes.txt")}) {
        OpenDocument(dir.filePath(file));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << qPrintable(file);
    }
    EXPECT_EQ(prompts().recorded().size(), 1);
    waitForRecord();
}

} // namespace
