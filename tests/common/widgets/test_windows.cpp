#include "common/widgets/modWindows.h"

#include "common/Globals.h"
#include "common/PromptService.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace tandrel;

namespace {

PromptService& prompts() { return PromptService::instance(); }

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

} // namespace
