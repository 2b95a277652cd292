/*
 * Checks a window-wide function key dispatcher and a polling enabler of controls, each on a small
 * hand-built form. The key tests press keys in different focused controls or call handleKey
 * directly, and read the commands that ran from one ordered list. The timer tests call tick by
 * hand instead of waiting, so each step compares a known mode and changed flag with the pair
 * remembered from the tick before. What a control ends up as depends on that remembered pair, so
 * the order of the steps in a test matters.
 */
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/StateTimer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace tandrel;

namespace {

// A window with the controls a key can come from and two command buttons.
struct KeyWindow {
    QWidget window;
    QLineEdit* field;
    QComboBox* combo;
    CodeCombo* codes;
    DataGrid* grid;
    QPushButton* apply;
    QPushButton* remove;
    KeyPreview* preview;
    // The names of the commands in the order they ran. The button handlers and the F6 entry append
    // to this one list, so a test can check both which command ran and how often.
    QStringList ran;

    // The window owns the controls and the preview as children, so no destructor is needed. The
    // lambdas capture this, which ties them to the address of the struct: a KeyWindow must stay
    // where it was built.
    KeyWindow() {
        window.setObjectName(QStringLiteral("frmTest"));
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
        codes = new CodeCombo(&window);
        grid = new DataGrid(&window);
        grid->setFormatString(QStringLiteral("<Code|<Description"));
        grid->addItem(QStringLiteral("A\tAlpha"));
        apply = new QPushButton(QStringLiteral("&Apply"), &window);
        apply->setObjectName(QStringLiteral("cmdApply"));
        remove = new QPushButton(QStringLiteral("&Delete"), &window);
        remove->setObjectName(QStringLiteral("cmdDelete"));
        for (QWidget* w : std::initializer_list<QWidget*>{field, combo, codes, grid, apply, remove})
            layout->addWidget(w);
        QObject::connect(apply, &QPushButton::clicked, [this] { ran << QStringLiteral("apply"); });
        QObject::connect(remove, &QPushButton::clicked, [this] { ran << QStringLiteral("delete"); });
        preview = new KeyPreview(&window);
        // An entry holds the key, the button it presses, a function to run instead, and whether it
        // acts while the button is disabled. F3 and F2 go through their buttons; F6 has no button
        // and so runs its function.
        preview->setKeys({{Qt::Key_F3, apply, {}, false},
                          {Qt::Key_F2, remove, {}, false},
                          {Qt::Key_F6, nullptr, [this] { ran << QStringLiteral("search"); }, true}});
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

// Some controls hand the focus to an inner widget. The key has to be sent to the widget that would
// really receive it, so the editable combo gives its line edit and the other two give their focus
// proxy when they have one.
QWidget* focusTarget(KeyWindow& w, const QString& where) {
    if (where == QLatin1String("field"))
        return w.field;
    if (where == QLatin1String("combo"))
        return w.combo->lineEdit();
    if (where == QLatin1String("codes"))
        return w.codes->focusProxy() ? w.codes->focusProxy() : w.codes;
    return w.grid->focusProxy() ? w.grid->focusProxy() : w.grid;
}

// A fresh window for each control keeps the list of commands empty at the start. The second and
// third key carry modifiers and still match their entries, so the lookup goes by the key alone.
TEST(KeyPreview, TheWindowSeesItsKeysBeforeTheFocusedControl) {
    for (const char* where : {"field", "combo", "codes", "grid"}) {
        KeyWindow w;
        QWidget* target = focusTarget(w, QString::fromLatin1(where));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F3);
        QTest::keyClick(target, Qt::Key_F2, Qt::ShiftModifier);
        QTest::keyClick(target, Qt::Key_F6, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(w.ran, (QStringList{"apply", "delete", "search"})) << where;
    }
}

// F4 normally drops down a combo box's list. The new table gives that key to Apply, and the closed
// list shows that the key press was used up before the combo saw it.
TEST(KeyPreview, AKeyOfTheWindowDoesNotReachTheControl) {
    KeyWindow w;
    w.preview->setKeys({{Qt::Key_F4, w.apply, {}, false}});
    w.combo->setFocus();
    QTest::keyClick(w.combo, Qt::Key_F4);
    EXPECT_EQ(w.ran, QStringList{"apply"});
    EXPECT_FALSE(w.combo->view()->isVisible()) << "F4 opened the combo's list as well";
}

// The result of handleKey says whether the key belongs to the window, not whether a command ran:
// F3 gives true with Apply disabled although nothing is recorded. With the last field of the entry
// set to true the function runs in spite of the disabled button, and F9, which is in no entry,
// gives false.
TEST(KeyPreview, ADisabledButtonStopsItsKeyUnlessTheKeyIsAlways) {
    KeyWindow w;
    w.apply->setEnabled(false);
    w.field->setFocus();
    EXPECT_TRUE(w.preview->handleKey(Qt::Key_F3)) << "the key is the window's even while its button is off";
    EXPECT_TRUE(w.ran.isEmpty());
    w.preview->setKeys({{Qt::Key_F3, w.apply, [&] { w.ran << QStringLiteral("forced"); }, true}});
    w.preview->handleKey(Qt::Key_F3);
    EXPECT_EQ(w.ran, QStringList{"forced"});
    EXPECT_FALSE(w.preview->handleKey(Qt::Key_F9)) << "a key the window does not know";
}

TEST(KeyPreview, AKeyWhileTheCommandOfAnotherRunsIsDropped) {
    KeyWindow w;
    // Drops the handler the constructor connected; otherwise one click would record "apply" twice.
    QObject::disconnect(w.apply, nullptr, nullptr, nullptr);
    QObject::connect(w.apply, &QPushButton::clicked, [&] {
        w.ran << QStringLiteral("apply");
        // Both a key sent straight and one the event loop delivers.
        EXPECT_TRUE(w.preview->handleKey(Qt::Key_F2));
        QTest::keyClick(w.field, Qt::Key_F2);
        EXPECT_TRUE(w.preview->busy());
    });
    w.field->setFocus();
    QTest::keyClick(w.field, Qt::Key_F3);
    EXPECT_EQ(w.ran, QStringList{"apply"});
    EXPECT_FALSE(w.preview->busy());
    QTest::keyClick(w.field, Qt::Key_F2);
    EXPECT_EQ(w.ran, (QStringList{"apply", "delete"})) << "the next key acts again";
}

// The exception passes out of handleKey to the caller, and the busy mark must be cleared on that
// path too, or F3 would be dropped afterwards. The key is handed over directly because an
// exception must not travel through Qt's event delivery.
TEST(KeyPreview, ACommandThatThrowsLeavesTheKeysWorking) {
    KeyWindow w;
    w.preview->setKeys({{Qt::Key_F6, nullptr, [] { throw std::runtime_error("lost connection"); }, true},
                        {Qt::Key_F3, w.apply, {}, false}});
    EXPECT_THROW(w.preview->handleKey(Qt::Key_F6), std::runtime_error);
    w.preview->handleKey(Qt::Key_F3);
    EXPECT_EQ(w.ran, QStringList{"apply"});
}

TEST(KeyPreview, TheResolverDecidesFirstAndTheFixedKeysServeTheRest) {
    KeyWindow w;
    int tab = 0;
    // The resolver is asked on each key and reads tab by reference. With tab 0 it gives nothing
    // and F3 falls through to the fixed entry for Apply; with tab 1 it answers for F3 itself and
    // Delete runs.
    w.preview->setResolver([&](int key) -> std::optional<KeyPreview::Key> {
        if (key == Qt::Key_F3 && tab == 1)
            return KeyPreview::Key{key, w.remove, {}, false};
        return std::nullopt;
    });
    w.preview->handleKey(Qt::Key_F3);
    tab = 1;
    w.preview->handleKey(Qt::Key_F3);
    EXPECT_EQ(w.ran, (QStringList{"apply", "delete"}));
}

// The dialog is a child object of the window but a window of its own. KeyPreview::of therefore
// finds nothing for its field, while a field inside the main window finds the preview.
TEST(KeyPreview, ADialogOfTheWindowKeepsItsOwnKeys) {
    KeyWindow w;
    QDialog dialog(&w.window);
    auto* edit = new QLineEdit(&dialog);
    dialog.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_TRUE(w.ran.isEmpty());
    EXPECT_EQ(KeyPreview::of(edit), nullptr);
    EXPECT_EQ(KeyPreview::of(w.field), w.preview);
}

TEST(KeyPreview, PassOnLetsTheKeyReachTheControlAfterTheCommand) {
    KeyWindow w;
    int seenByField = 0;
    struct Counter : QObject {
        int* seen;
        // Counts key presses that get as far as the field and returns false so that they go on to
        // it. The first F3 leaves the count at 0 because the window kept it; with pass-on set the
        // second raises it to 1, and the command runs both times.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress)
                ++*seen;
            return false;
        }
    } counter;
    counter.seen = &seenByField;
    w.field->installEventFilter(&counter);
    w.field->setFocus();
    QTest::keyClick(w.field, Qt::Key_F3);
    EXPECT_EQ(seenByField, 0);
    w.preview->setPassOn(true);
    QTest::keyClick(w.field, Qt::Key_F3);
    EXPECT_EQ(seenByField, 1);
    EXPECT_EQ(w.ran, (QStringList{"apply", "apply"}));
}

// ---- The state timer ----

// A screen with the buttons and fields of a small maintenance form, its mode
// and its changed flag.
struct StateScreen {
    // The controls are members with this window as their parent. Members are destroyed in reverse
    // order, so the controls and the timer go first and take themselves off the window; declared
    // after them, the window would delete objects that are not on the heap.
    QWidget window;
    QLineEdit code{&window};
    QLineEdit description{&window};
    CodeCombo status{&window};
    QPushButton newButton{&window};
    QPushButton apply{&window};
    QPushButton remove{&window};
    int mode = 3;
    bool changed = false;
    StateTimer timer{&window, QStringLiteral("Timer1")};

    StateScreen() {
        // 0 shown, 1 adding, 2 transient, 3 none.
        const ControlState editable{Tri::On, Tri::On};
        const ControlState readOnly{Tri::On, Tri::Off};
        const ControlState locked{Tri::Off, Tri::Off};
        // A mode missing from a rule leaves its controls as they are: the New button has no entry
        // for mode 0, and nothing here names mode 2.
        timer.setModeRules({
            {{&code}, {{0, readOnly}, {1, editable}, {3, locked}}},
            {{&description, &status}, {{0, editable}, {1, editable}, {3, locked}}},
            {{&newButton}, {{1, kDisable}, {3, kEnable}}},
            {{&remove}, {{0, kEnable}, {1, kDisable}, {3, kDisable}}},
        });
        // The columns are the state when changed, the state when unchanged, and unchanged states
        // for particular modes that replace the second. New is switched off by a change; without
        // one it is kept as it is, except in modes 0 and 3, which switch it on.
        timer.setChangedRules({
            {{&apply}, kEnable, kDisable, {}},
            {{&newButton}, kDisable, kKeep, {{0, kEnable}, {3, kEnable}}},
            {{&remove}, kDisable, kKeep, {{0, kEnable}}},
        });
        timer.setSource([this] { return mode; }, [this] { return changed; });
    }
    // enabled / read-only of each control as one text, for readable cases.
    QString states() const {
        auto e = [](const QWidget& w) { return w.isEnabled() ? QStringLiteral("on") : QStringLiteral("off"); };
        return QStringLiteral("code %1%2 desc %3 status %4%5 new %6 apply %7 delete %8")
            .arg(e(code), code.isReadOnly() ? QStringLiteral("/ro") : QString(), e(description), e(status),
                 status.locked() ? QStringLiteral("/locked") : QString(), e(newButton), e(apply), e(remove));
    }
};

TEST(StateTimer, EachTickAppliesOnlyWhatChangedSinceTheLast) {
    struct Step {
        int mode;
        bool changed;
        const char* expected;
    };
    const Step steps[] = {
        // The first tick applies both tables.
        {3, false, "code off/ro desc off status off/locked new on apply off delete off"},
        {1, false, "code on desc on status on new off apply off delete off"},
        // Adding with something typed: the changed table; New stays off.
        {1, true, "code on desc on status on new off apply on delete off"},
        {0, false, "code on/ro desc on status on new on apply off delete on"},
        {0, true, "code on/ro desc on status on new off apply on delete off"},
        // A mode neither table names is remembered and changes nothing.
        {2, true, "code on/ro desc on status on new off apply on delete off"},
        {3, false, "code off/ro desc off status off/locked new on apply off delete off"},
    };
    // One screen goes through all the steps, so each expected text builds on the one before. Going
    // from mode 1 changed to mode 0 unchanged, the mode table turns Delete on and says nothing of
    // New; the changed table then turns Apply off and New on.
    StateScreen s;
    for (const Step& step : steps) {
        s.mode = step.mode;
        s.changed = step.changed;
        s.timer.tick();
        EXPECT_EQ(s.states(), QString::fromLatin1(step.expected)) << "mode " << step.mode << " changed " << step.changed;
        EXPECT_EQ(s.timer.lastMode(), step.mode);
        EXPECT_EQ(s.timer.lastChanged(), step.changed);
    }
}

// The tables say Apply is off here, yet the second tick leaves it on: mode and flag are both as
// remembered, so the plan is empty and outside changes survive until one of them moves.
TEST(StateTimer, AQuietTickTouchesNoControl) {
    StateScreen s;
    s.timer.tick();
    s.apply.setEnabled(true);  // something else turned it on
    s.timer.tick();
    EXPECT_TRUE(s.apply.isEnabled());
    EXPECT_TRUE(s.timer.plan(3, false, 3, false).isEmpty());
}

// Going to mode 0 with a change gives Delete two steps, first on from the mode table and then off
// from the changed table. They are applied in order, so the second decides.
TEST(StateTimer, PlanNamesTheStepsInTableOrderModeFirst) {
    StateScreen s;
    const QList<StateTimer::Step> steps = s.timer.plan(0, true, 3, false);
    QStringList order;
    for (const StateTimer::Step& step : steps)
        order << (step.control == &s.code          ? "code"
                  : step.control == &s.description ? "desc"
                  : step.control == &s.status      ? "status"
                  : step.control == &s.newButton   ? "new"
                  : step.control == &s.apply       ? "apply"
                                                   : "delete");
    EXPECT_EQ(order, (QStringList{"code", "desc", "status", "delete", "apply", "new", "delete"}))
        << "the changed table comes after the mode table and wins";
}

TEST(StateTimer, ResetMakesTheNextTickApplyBothTablesAgain) {
    StateScreen s;
    s.timer.tick();
    s.newButton.setEnabled(false);
    s.timer.reset();
    s.timer.tick();
    EXPECT_TRUE(s.newButton.isEnabled());
}

TEST(StateTimer, AWindowClosedWhileEventsRunEndsTheTickQuietly) {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* timer = new StateTimer(window, QStringLiteral("tmrParts"));
    auto* button = new QPushButton(window);
    timer->setModeRules({{{button}, {{3, kDisable}}}});
    timer->setSource([] { return 3; }, [] { return false; });
    timer->setLetEventsRun(true);
    window->show();
    // The close is queued so that it happens inside tick, when the timer lets events run. The
    // window is deleted on close and takes its child timer with it, so tick must cope with losing
    // its own object before it returns.
    QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    QPointer<QWidget> alive(window);
    timer->tick();
    // Deferred deletions wait for an event loop, and a test body has none running, so any still
    // pending are delivered here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(StateTimer, RunsEveryQuarterSecondUnderItsName) {
    QWidget window;
    StateTimer timer(&window, QStringLiteral("tmrParts"));
    EXPECT_EQ(timer.timer()->interval(), 250);
    EXPECT_EQ(timer.timer()->objectName(), QStringLiteral("tmrParts"));
    int ticks = 0;
    timer.setSource([] { return 3; }, [] { return false; });
    QObject::connect(&timer, &StateTimer::ticked, [&] { ++ticks; });
    timer.start();
    // Two seconds allow for eight intervals of 250 ms, which leaves room for a slow machine; the
    // wait ends at the first tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 1; }, 2000));
}

} // namespace
