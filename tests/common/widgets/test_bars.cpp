// The tab strip whose change can be refused, the keyed toolbar and the keyed
// status bar, driven as the user drives them.

#include "common/widgets/ImageLists.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/TabStrip.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QSize>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Failures show sizes as sizes.
inline void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << "x" << size.height(); }

using namespace tandrel;
using tandrel::test::CaseName;

namespace {

const QString kMainCaptions = QStringLiteral(" Part List |  Details  | Reports ");

using Change = std::pair<int, int>; // old tab, new tab

// A shown strip with the parts screen's main tabs that records every event.
// `refuse` decides each beforeClick; `during` runs inside it after the
// decision, with the old and the new tab.
struct Strip {
    QWidget window;
    TabStrip* strip = new TabStrip(&window);
    std::vector<Change> asked;
    std::vector<Change> changed;
    std::vector<int> barDuringAsk; // the bar's tab while the handler runs
    std::vector<int> tabDuringAsk;
    std::vector<int> tabDuringChanged;
    std::function<bool(int, int)> refuse = [](int, int) { return false; };
    std::function<void(int, int)> during;

    explicit Strip(const QString& captions = kMainCaptions) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(strip);
        strip->setCaptions(captions);
        QObject::connect(strip, &TabStrip::beforeClick, strip, [this](int oldTab, int newTab, bool& cancel) {
            asked.emplace_back(oldTab, newTab);
            barDuringAsk.push_back(bar()->currentIndex());
            tabDuringAsk.push_back(strip->tab());
            cancel = refuse(oldTab, newTab);
            if (during)
                during(oldTab, newTab);
        });
        QObject::connect(strip, &TabStrip::tabChanged, strip, [this](int oldTab, int newTab) {
            changed.emplace_back(oldTab, newTab);
            tabDuringChanged.push_back(strip->tab());
        });
        window.resize(420, 240);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QTabBar* bar() const { return strip->tabBar(); }
    QStackedWidget* stack() const { return strip->findChild<QStackedWidget*>(); }

    // The tab in front as the strip, the bar and the stack each tell it.
    void expectFront(int index, const char* where) const {
        EXPECT_EQ(strip->tab(), index) << where;
        EXPECT_EQ(bar()->currentIndex(), index) << where << ": the bar shows another tab";
        EXPECT_EQ(stack()->currentWidget(), strip->page(index)) << where << ": another page is in front";
        EXPECT_TRUE(strip->page(index)->isVisible()) << where;
    }
};

void clickTab(QTabBar* bar, int index) { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center()); }

void wheel(QWidget* target, int delta) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// ---------------------------------------------------------------------------
// Every way to another tab, from the first tab: the change is asked for
// once, with the tab in front still the old one, and the bar shows the new
// tab only when the change went through.

struct Way {
    std::string name;
    std::function<void(Strip&)> go;
    int target;
};
void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

const Way kWays[] = {
    {"click", [](Strip& s) { clickTab(s.bar(), 2); }, 2},
    // As the system sends it: a click, then the second press as a double click.
    {"double_click",
     [](Strip& s) {
         clickTab(s.bar(), 1);
         QTest::mouseDClick(s.bar(), Qt::LeftButton, {}, s.bar()->tabRect(1).center());
     },
     1},
    {"right_arrow", [](Strip& s) { QTest::keyClick(s.bar(), Qt::Key_Right); }, 1},
    {"end_key", [](Strip& s) { QTest::keyClick(s.bar(), Qt::Key_End); }, 2},
    {"wheel_down", [](Strip& s) { wheel(s.bar(), -120); }, 1},
    {"wheel_in_small_steps",
     [](Strip& s) {
         for (int i = 0; i < 4; ++i)
             wheel(s.bar(), -30);
     },
     1},
    {"program", [](Strip& s) { s.strip->setTab(2); }, 2},
};

class TabStripWays : public ::testing::TestWithParam<Way> {};

TEST_P(TabStripWays, AChangeThatGoesThrough) {
    Strip s;
    QSignalSpy barChanges(s.bar(), &QTabBar::currentChanged);
    GetParam().go(s);
    const int target = GetParam().target;
    EXPECT_EQ(s.asked, (std::vector<Change>{{0, target}}));
    EXPECT_EQ(s.barDuringAsk, std::vector<int>{0}) << "the bar showed the new tab before the answer";
    EXPECT_EQ(s.tabDuringAsk, std::vector<int>{0});
    EXPECT_EQ(s.changed, (std::vector<Change>{{0, target}}));
    EXPECT_EQ(s.tabDuringChanged, std::vector<int>{target});
    EXPECT_EQ(barChanges.count(), 1);
    s.expectFront(target, "after the change");
}

TEST_P(TabStripWays, ARefusedChangeLeavesTabBarAndPage) {
    Strip s;
    s.refuse = [](int, int) { return true; };
    QSignalSpy barChanges(s.bar(), &QTabBar::currentChanged);
    GetParam().go(s);
    EXPECT_EQ(s.asked, (std::vector<Change>{{0, GetParam().target}}));
    EXPECT_EQ(s.barDuringAsk, std::vector<int>{0});
    EXPECT_TRUE(s.changed.empty());
    EXPECT_EQ(barChanges.count(), 0) << "the bar moved to the refused tab and back";
    s.expectFront(0, "after the refusal");
}

INSTANTIATE_TEST_SUITE_P(Ways, TabStripWays, ::testing::ValuesIn(kWays), CaseName());

TEST(TabStrip, TheUserMovesOnlyAsFarAsTheTabsGo) {
    struct Case {
        const char* name;
        int from;
        std::function<void(Strip&)> go;
    };
    const Case cases[] = {
        {"left_of_the_first", 0, [](Strip& s) { QTest::keyClick(s.bar(), Qt::Key_Left); }},
        {"right_of_the_last", 2, [](Strip& s) { QTest::keyClick(s.bar(), Qt::Key_Right); }},
        {"home_on_the_first", 0, [](Strip& s) { QTest::keyClick(s.bar(), Qt::Key_Home); }},
        {"wheel_up_on_the_first", 0, [](Strip& s) { wheel(s.bar(), 120); }},
        {"wheel_down_on_the_last", 2, [](Strip& s) { wheel(s.bar(), -120); }},
        {"click_on_the_tab_in_front", 1, [](Strip& s) { clickTab(s.bar(), 1); }},
    };
    for (const Case& c : cases) {
        Strip s;
        s.strip->setTab(c.from);
        s.asked.clear();
        s.changed.clear();
        c.go(s);
        EXPECT_TRUE(s.asked.empty()) << c.name;
        EXPECT_TRUE(s.changed.empty()) << c.name;
        EXPECT_EQ(s.strip->tab(), c.from) << c.name;
    }
}

TEST(TabStrip, SetTabTellsWhetherTheTabIsInFront) {
    for (const bool refused : {true, false}) {
        Strip s;
        s.refuse = [refused](int, int) { return refused; };
        EXPECT_EQ(s.strip->setTab(1), !refused);
        EXPECT_EQ(s.strip->tab(), refused ? 0 : 1);
    }
}

TEST(TabStrip, ProgramChangesToTheTabInFrontOrOutsideRaiseNothing) {
    Strip s;
    EXPECT_TRUE(s.strip->setTab(0));
    EXPECT_FALSE(s.strip->setTab(3));
    EXPECT_FALSE(s.strip->setTab(-1));
    EXPECT_TRUE(s.asked.empty());
    s.expectFront(0, "unchanged");
}

// A change the bar makes without the strip's filters (the bar is public):
// it is taken back and asked for like the user's.
TEST(TabStrip, TheBarMovedDirectlyAsksToo) {
    for (const bool refused : {true, false}) {
        Strip s;
        s.refuse = [refused](int, int) { return refused; };
        s.bar()->setCurrentIndex(1);
        EXPECT_EQ(s.asked, (std::vector<Change>{{0, 1}}));
        EXPECT_EQ(s.barDuringAsk, std::vector<int>{0});
        s.expectFront(refused ? 0 : 1, refused ? "refused" : "allowed");
        EXPECT_EQ(s.changed.size(), refused ? 0u : 1u);
    }
}

// ---------------------------------------------------------------------------
// A handler that changes the tab itself.

struct NestedCase {
    std::string name;
    int outerTarget;
    bool outerRefused;               // the answer to the outer change
    int nestedTarget;                // what the handler asks for with setTab
    std::vector<int> refusedTargets; // tabs the handler refuses when asked again
    bool byClick;                    // the outer change is the user's
    std::vector<Change> asked;
    std::vector<Change> changed;
    int front;
    bool outerResult; // setTab's answer (program changes only)
};
void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.name; }

class TabStripNested : public ::testing::TestWithParam<NestedCase> {};

TEST_P(TabStripNested, TheTabReallyInFrontWins) {
    const NestedCase& c = GetParam();
    Strip s;
    int depth = 0;
    s.refuse = [&](int oldTab, int newTab) {
        (void)oldTab;
        if (depth > 0)
            return std::find(c.refusedTargets.begin(), c.refusedTargets.end(), newTab) != c.refusedTargets.end();
        return c.outerRefused;
    };
    s.during = [&](int, int) {
        if (depth > 0)
            return;
        ++depth;
        s.strip->setTab(c.nestedTarget);
        --depth;
    };
    if (c.byClick) {
        clickTab(s.bar(), c.outerTarget);
    } else {
        EXPECT_EQ(s.strip->setTab(c.outerTarget), c.outerResult);
    }
    EXPECT_EQ(s.asked, c.asked);
    EXPECT_EQ(s.changed, c.changed);
    s.expectFront(c.front, "after the nested change");
}

INSTANTIATE_TEST_SUITE_P(
    Nested, TabStripNested,
    ::testing::Values(
        // The parts screen: the rule for list -> Details loads the part, and
        // the load brings the Details tab to the front itself.
        NestedCase{"handler_brings_the_asked_tab_itself", 1, false, 1, {}, false, {{0, 1}, {0, 1}}, {{0, 1}}, 1, true},
        NestedCase{"handler_goes_elsewhere", 1, false, 2, {}, false, {{0, 1}, {0, 2}}, {{0, 2}}, 2, false},
        NestedCase{"handler_goes_elsewhere_and_refuses", 1, true, 2, {}, false, {{0, 1}, {0, 2}}, {{0, 2}}, 2, false},
        NestedCase{"user_click_redirected", 1, false, 2, {}, true, {{0, 1}, {0, 2}}, {{0, 2}}, 2, false},
        NestedCase{"nested_change_refused_outer_goes_on", 1, false, 2, {2}, false, {{0, 1}, {0, 2}}, {{0, 1}}, 1, true},
        NestedCase{"nested_change_refused_outer_refused", 1, true, 2, {2}, false, {{0, 1}, {0, 2}}, {}, 0, false},
        NestedCase{"nested_asks_for_the_tab_in_front", 2, false, 0, {}, false, {{0, 2}}, {{0, 2}}, 2, true}),
    CaseName());

TEST(TabStrip, AHandlerOfTabChangedMayMoveOn) {
    Strip s;
    QObject::connect(s.strip, &TabStrip::tabChanged, s.strip, [&](int, int newTab) {
        if (newTab == 1)
            s.strip->setTab(2);
    });
    EXPECT_FALSE(s.strip->setTab(1)) << "tab 1 is no longer in front";
    EXPECT_EQ(s.changed, (std::vector<Change>{{0, 1}, {1, 2}}));
    s.expectFront(2, "after the second change");
}

// ---------------------------------------------------------------------------
// Disabled tabs.

TEST(TabStrip, TheUserSkipsDisabledTabs) {
    struct Case {
        const char* name;
        int disabled;
        std::function<void(Strip&)> go;
        std::vector<Change> asked;
    };
    const Case cases[] = {
        {"click", 1, [](Strip& s) { clickTab(s.bar(), 1); }, {}},
        {"right_arrow_skips_it", 1, [](Strip& s) { QTest::keyClick(s.bar(), Qt::Key_Right); }, {{0, 2}}},
        {"wheel_skips_it", 1, [](Strip& s) { wheel(s.bar(), -120); }, {{0, 2}}},
        {"end_stops_before_it", 2, [](Strip& s) { QTest::keyClick(s.bar(), Qt::Key_End); }, {{0, 1}}},
        {"bar_moved_directly", 2, [](Strip& s) { s.bar()->setCurrentIndex(2); }, {}},
    };
    for (const Case& c : cases) {
        Strip s;
        s.strip->setTabEnabled(c.disabled, false);
        EXPECT_FALSE(s.strip->isTabEnabled(c.disabled));
        c.go(s);
        EXPECT_EQ(s.asked, c.asked) << c.name;
        const int front = c.asked.empty() ? 0 : c.asked.back().second;
        s.expectFront(front, c.name);
    }
}

TEST(TabStrip, TheProgramMayChooseADisabledTabAndDisablingTheFrontKeepsIt) {
    Strip s;
    s.strip->setTabEnabled(2, false);
    EXPECT_TRUE(s.strip->setTab(2));
    EXPECT_EQ(s.asked, (std::vector<Change>{{0, 2}}));
    s.expectFront(2, "disabled tab chosen by the program");

    s.strip->setTabEnabled(2, true);
    s.strip->setTab(1);
    s.asked.clear();
    s.strip->setTabEnabled(1, false);
    EXPECT_TRUE(s.asked.empty());
    s.expectFront(1, "the tab in front disabled");
    s.strip->setTabEnabled(1, true);
    EXPECT_TRUE(s.strip->isTabEnabled(1));
}

// ---------------------------------------------------------------------------
// Captions.

struct CaptionCase {
    std::string name;
    QString captions;
    QStringList expected;
};
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

class TabStripCaptions : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(TabStripCaptions, SplitAtBarsWithBlanksKept) {
    const CaptionCase& c = GetParam();
    TabStrip strip;
    strip.setCaptions(c.captions);
    ASSERT_EQ(strip.count(), c.expected.size());
    for (int i = 0; i < strip.count(); ++i) {
        EXPECT_EQ(strip.caption(i), c.expected.at(i)) << "tab " << i;
        EXPECT_NE(strip.page(i), nullptr) << "tab " << i;
    }
    EXPECT_EQ(strip.page(strip.count()), nullptr);
    EXPECT_EQ(strip.tab(), c.expected.isEmpty() ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, TabStripCaptions,
    ::testing::Values(CaptionCase{"parts_main_tabs",
                                  " Part List |  Details  | Reports ",
                                  {" Part List ", "  Details  ", " Reports "}},
                      CaptionCase{"parts_sub_tabs",
                                  "       General      |Used / Ordered|      Vendors      ",
                                  {"       General      ", "Used / Ordered", "      Vendors      "}},
                      CaptionCase{"one_tab", "Reports", {"Reports"}},
                      CaptionCase{"empty_between_bars", "A||B", {"A", "", "B"}},
                      CaptionCase{"trailing_bar", "A|", {"A", ""}}, CaptionCase{"nothing", "", {}}),
    CaseName());

TEST(TabStrip, ACaptionRewrittenAtRunTimeKeepsTabsAndPages) {
    Strip s;
    QWidget* details = s.strip->page(1);
    s.strip->setCaption(1, QStringLiteral("Details [") + QStringLiteral("PN-1042") + QStringLiteral("]"));
    EXPECT_EQ(s.strip->caption(1), QStringLiteral("Details [PN-1042]"));
    EXPECT_EQ(s.bar()->tabText(1), QStringLiteral("Details [PN-1042]"));
    EXPECT_EQ(s.strip->page(1), details);
    QApplication::processEvents();
    EXPECT_EQ(s.bar()->width(), s.bar()->sizeHint().width()) << "the longer caption is cut off";
    s.strip->setCaption(7, QStringLiteral("none")); // ignored
    EXPECT_EQ(s.strip->count(), 3);
    EXPECT_TRUE(s.asked.empty());
}

TEST(TabStrip, CaptionsAgainKeepThePagesThatStay) {
    Strip s;
    QWidget* first = s.strip->page(0);
    QWidget* second = s.strip->page(1);
    auto* field = new QLineEdit(second);
    s.strip->setTab(2);
    s.strip->setCaptions(QStringLiteral("List|Details"));
    EXPECT_EQ(s.strip->count(), 2);
    EXPECT_EQ(s.strip->page(0), first);
    EXPECT_EQ(s.strip->page(1), second);
    EXPECT_EQ(field->parentWidget(), second);
    s.expectFront(1, "the tab in front was removed: the last one is in front");

    s.strip->setCaptions(QStringLiteral("List|Details|Reports|History"));
    EXPECT_EQ(s.strip->count(), 4);
    EXPECT_EQ(s.strip->page(1), second);
    s.expectFront(1, "tabs added");
}

TEST(TabStrip, AMnemonicInACaptionAsksToo) {
    Strip s(QStringLiteral("&List|&Details|&Reports"));
    s.refuse = [](int, int newTab) { return newTab == 2; };
    QSignalSpy barChanges(s.bar(), &QTabBar::currentChanged);
    QTest::keyClick(&s.window, Qt::Key_D, Qt::AltModifier);
    QTest::keyClick(&s.window, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(s.asked, (std::vector<Change>{{0, 1}, {1, 2}}));
    EXPECT_EQ(s.barDuringAsk, (std::vector<int>{0, 1}));
    EXPECT_EQ(barChanges.count(), 1) << "the bar showed a tab before it was asked for";
    s.expectFront(1, "Alt+D went through, Alt+R was refused");
}

// ---------------------------------------------------------------------------
// The keyed toolbar.

struct ButtonRow {
    QString key, caption, toolTip;
};
// The parts screen's list toolbar.
const ButtonRow kListButtons[] = {
    {"new", "F2", "New"},          {"edit", "F3", "Edit"},
    {"delete", "F4", "Delete"},    {"apply_filter", "F5", "Filter"},
    {"refresh", "F6", "Refresh"},  {"sort", "F10", "Sort"},
    {"columns", "F11", "Columns"}, {"excel", "", "Excel"},
};

struct Toolbar {
    QWidget window;
    KeyedToolBar* bar = new KeyedToolBar(&window);
    QLineEdit* field = new QLineEdit(&window);
    QStringList clicks;

    Toolbar() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        layout->addWidget(field);
        for (const ButtonRow& row : kListButtons)
            EXPECT_NE(bar->addButton({row.key, row.caption, row.toolTip}), nullptr) << row.key.toStdString();
        bar->addSeparator();
        EXPECT_NE(bar->addButton({"signature", "F8", "Show Signature", true}), nullptr);
        QObject::connect(bar, &KeyedToolBar::buttonClick, bar, [this](const QString& key) { clicks << key; });
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void click(const QString& key) { QTest::mouseClick(bar->button(key), Qt::LeftButton); }
};

TEST(KeyedToolBar, ANarrowWindowCutsTheRowOffInsteadOfGrowing) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new KeyedToolBar(&window);
    layout->addWidget(bar);
    for (const char* key : {"new", "edit", "delete", "apply_filter", "refresh", "find", "print_preview", "print"})
        bar->addButton({QLatin1String(key), QStringLiteral("Print Preview"), QString(), false});
    const int full = bar->sizeHint().width();
    window.resize(full / 3, 80);
    window.show();
    EXPECT_LT(window.minimumSizeHint().width(), full / 3);
    EXPECT_LE(window.width(), full / 3 + 1);
    // The buttons keep their size; those past the edge are out of sight.
    QToolButton* first = bar->button(QStringLiteral("new"));
    EXPECT_GE(first->width(), first->sizeHint().width());
    EXPECT_GT(bar->button(QStringLiteral("print"))->mapTo(bar, QPoint()).x(), bar->width());
}

// The buttons past the edge stay within reach: the "»" button at the edge
// offers them, as enabled and as pressed as they are, and choosing one is
// its click.
TEST(KeyedToolBar, ButtonsPastTheEdgeAreOfferedByTheOverflowButton) {
    Toolbar t;
    QToolButton* more = t.bar->overflowButton();
    ASSERT_NE(more, nullptr);
    EXPECT_FALSE(more->isVisible()) << "all buttons fit";

    t.bar->setButtonEnabled(QStringLiteral("columns"), false);
    t.window.resize(t.bar->button(QStringLiteral("refresh"))->geometry().right() + 30, t.window.height());
    QApplication::processEvents();
    ASSERT_TRUE(more->isVisible());
    EXPECT_EQ(more->geometry().right(), t.bar->width() - 1);
    // No button shows in part: each one is wholly left of the "»" button or
    // behind it.
    for (const ButtonRow& row : kListButtons) {
        const QRect place = t.bar->button(row.key)->geometry();
        EXPECT_TRUE(place.right() < more->x() || place.left() >= more->x()) << row.key.toStdString();
    }

    QStringList hidden;
    for (QToolButton* tool : t.bar->hiddenButtons())
        hidden << tool->objectName();
    EXPECT_FALSE(hidden.contains(QStringLiteral("new")));
    EXPECT_TRUE(hidden.contains(QStringLiteral("sort")));
    EXPECT_TRUE(hidden.contains(QStringLiteral("excel")));
    EXPECT_TRUE(hidden.contains(QStringLiteral("signature")));

    // Choose in the menu: a disabled button's entry is disabled; the
    // two-state button's entry presses it.
    auto choose = [&](const QString& key) {
        QStringList offered;
        bool enabled = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                offered << action->objectName();
                if (action->objectName() == key) {
                    enabled = action->isEnabled();
                    action->trigger();
                }
            }
            menu->close();
        });
        more->click();
        QApplication::processEvents();
        EXPECT_EQ(offered, hidden);
        return enabled;
    };
    EXPECT_TRUE(choose(QStringLiteral("excel")));
    EXPECT_FALSE(choose(QStringLiteral("columns")));
    EXPECT_TRUE(choose(QStringLiteral("signature")));
    EXPECT_EQ(t.clicks, (QStringList{QStringLiteral("excel"), QStringLiteral("signature")}));
    EXPECT_EQ(t.bar->value(QStringLiteral("signature")), 1);

    t.window.resize(t.bar->sizeHint().width() + 40, t.window.height());
    QApplication::processEvents();
    EXPECT_FALSE(more->isVisible()) << t.bar->width() << " " << t.bar->sizeHint().width() << " " << t.window.width();
    EXPECT_TRUE(t.bar->hiddenButtons().isEmpty());
}

TEST(KeyedToolBar, ButtonsByKeyAndPosition) {
    Toolbar t;
    QStringList keys;
    for (const ButtonRow& row : kListButtons) {
        QToolButton* button = t.bar->button(row.key);
        ASSERT_NE(button, nullptr) << row.key.toStdString();
        EXPECT_EQ(button->objectName(), row.key);
        EXPECT_EQ(button->text(), row.caption);
        EXPECT_EQ(button->toolTip(), row.toolTip);
        EXPECT_TRUE(button->isEnabled()) << "all buttons start enabled";
        EXPECT_TRUE(t.bar->isButtonEnabled(row.key));
        EXPECT_FALSE(button->isCheckable());
        keys << row.key;
    }
    keys << QStringLiteral("signature");
    EXPECT_EQ(t.bar->keys(), keys);
    EXPECT_EQ(t.bar->button(QStringLiteral("nosuchkey")), nullptr);
    EXPECT_EQ(t.bar->button(QString()), nullptr);

    // Positions from 0 without the separator; slots from 1 with it.
    EXPECT_EQ(t.bar->buttonAt(0), t.bar->button("new"));
    EXPECT_EQ(t.bar->buttonAt(7), t.bar->button("excel"));
    EXPECT_EQ(t.bar->buttonAt(8), t.bar->button("signature"));
    EXPECT_EQ(t.bar->buttonAt(9), nullptr);
    EXPECT_EQ(t.bar->buttonAt(-1), nullptr);
    EXPECT_EQ(t.bar->buttonAtSlot(1), t.bar->button("new"));
    EXPECT_EQ(t.bar->buttonAtSlot(9), nullptr) << "the separator";
    EXPECT_EQ(t.bar->buttonAtSlot(10), t.bar->button("signature"));
    EXPECT_EQ(t.bar->buttonAtSlot(0), nullptr);
    EXPECT_EQ(t.bar->buttonAtSlot(11), nullptr);
}

TEST(KeyedToolBar, AKeyIsOneButtonButKeylessButtonsAreMany) {
    Toolbar t;
    EXPECT_EQ(t.bar->addButton({"edit", "F9", "Twice"}), nullptr);
    EXPECT_EQ(t.bar->button("edit")->text(), QStringLiteral("F3"));
    QToolButton* a = t.bar->addButton({"", "", "First"});
    QToolButton* b = t.bar->addButton({"", "", "Second"});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(t.bar->buttonAt(9), a);
    EXPECT_EQ(t.bar->buttonAt(10), b);
    EXPECT_EQ(t.bar->keys().size(), 9);
}

TEST(KeyedToolBar, ClicksOnlyWhileEnabled) {
    Toolbar t;
    t.click("edit");
    EXPECT_EQ(t.clicks, QStringList{"edit"});

    // Through the toolbar and, as the state tables do, on the button itself.
    t.bar->setButtonEnabled("edit", false);
    t.bar->button("delete")->setEnabled(false);
    EXPECT_FALSE(t.bar->isButtonEnabled("edit"));
    EXPECT_FALSE(t.bar->isButtonEnabled("delete"));
    EXPECT_FALSE(t.bar->button("edit")->isEnabled());
    t.click("edit");
    t.click("delete");
    t.bar->button("delete")->click();
    EXPECT_EQ(t.clicks, QStringList{"edit"});

    t.bar->setButtonEnabled("edit", true);
    t.click("edit");
    EXPECT_EQ(t.clicks, (QStringList{"edit", "edit"}));

    EXPECT_FALSE(t.bar->isButtonEnabled("nosuchkey"));
    t.bar->setButtonEnabled("nosuchkey", true); // ignored
}

TEST(KeyedToolBar, AClickLeavesTheFocusWhereItWas) {
    Toolbar t;
    t.field->setFocus();
    t.click("new");
    EXPECT_EQ(t.clicks, QStringList{"new"});
    EXPECT_TRUE(t.field->hasFocus());
}

TEST(KeyedToolBar, TwoStateValueSetByCodeRaisesNoClick) {
    Toolbar t;
    QSignalSpy toggles(t.bar->button("signature"), &QToolButton::toggled);
    EXPECT_EQ(t.bar->value("signature"), 0);
    t.bar->setValue("signature", 1);
    EXPECT_EQ(t.bar->value("signature"), 1);
    EXPECT_TRUE(t.bar->button("signature")->isChecked());
    t.bar->setButtonToolTip("signature", "Hide Signature");
    EXPECT_EQ(t.bar->button("signature")->toolTip(), QStringLiteral("Hide Signature"));
    t.bar->setValue("signature", 0);
    EXPECT_EQ(t.bar->value("signature"), 0);
    EXPECT_TRUE(t.clicks.isEmpty());
    EXPECT_EQ(toggles.count(), 2);

    // The user's click turns it over and is reported.
    t.click("signature");
    EXPECT_EQ(t.bar->value("signature"), 1);
    EXPECT_EQ(t.clicks, QStringList{"signature"});

    // A plain button has no pressed state.
    t.bar->setValue("new", 1);
    EXPECT_EQ(t.bar->value("new"), 0);
    EXPECT_FALSE(t.bar->button("new")->isChecked());
    EXPECT_EQ(t.bar->value("nosuchkey"), 0);
}

TEST(KeyedToolBar, CaptionsAndImagesChangeAtRunTime) {
    Toolbar t;
    t.bar->setButtonCaption("excel", "F12");
    EXPECT_EQ(t.bar->button("excel")->text(), QStringLiteral("F12"));
    QPixmap red(16, 16);
    red.fill(Qt::red);
    t.bar->setButtonImage("excel", QIcon(red));
    EXPECT_FALSE(t.bar->button("excel")->icon().isNull());
    t.bar->setButtonImage("excel", QIcon());
    EXPECT_TRUE(t.bar->button("excel")->icon().isNull());
}

TEST(KeyedToolBar, AttachImagesByKeyIgnoresAMissingImage) {
    Toolbar t;
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    t.bar->setButtonImage("sort", QIcon(blue)); // an image the lookup has none for
    QStringList asked;
    t.bar->attachImages([&](const QString& key) {
        asked << key;
        return key == "new" || key == "edit" ? QIcon(blue) : QIcon();
    });
    EXPECT_EQ(asked, t.bar->keys());
    EXPECT_FALSE(t.bar->button("new")->icon().isNull());
    EXPECT_FALSE(t.bar->button("edit")->icon().isNull());
    EXPECT_TRUE(t.bar->button("delete")->icon().isNull());
    EXPECT_TRUE(t.bar->button("sort")->icon().isNull());
    EXPECT_EQ(t.bar->button("delete")->text(), QStringLiteral("F4")) << "the caption stays";

    t.bar->attachImages(std::function<QIcon(const QString&)>()); // no lookup: nothing changes
    EXPECT_FALSE(t.bar->button("new")->icon().isNull());
}

TEST(KeyedToolBar, AttachImagesFromTheProgramsImageList) {
    Toolbar t;
    t.bar->addButton({"nosuchimage", "F9", "Not in the list"});
    t.bar->attachImages(imgMain());
    for (const ButtonRow& row : kListButtons)
        EXPECT_FALSE(t.bar->button(row.key)->icon().isNull()) << row.key.toStdString();
    EXPECT_FALSE(t.bar->button("signature")->icon().isNull());
    EXPECT_TRUE(t.bar->button("nosuchimage")->icon().isNull());
}

TEST(KeyedToolBar, ButtonsAreAllOfOneSize) {
    Toolbar t;
    t.bar->addButton({"plain", "F9", "No image"});
    t.bar->attachImages(imgMain()); // "plain" stays without one, "excel" has no caption
    QApplication::processEvents();
    const QSize first = t.bar->button("new")->size();
    for (const QString& key : t.bar->keys())
        EXPECT_EQ(t.bar->button(key)->size(), first) << key.toStdString();

    t.bar->setButtonCaption("excel", "Spreadsheet");
    QApplication::processEvents();
    const int widest = t.bar->button("excel")->width();
    EXPECT_GT(widest, first.width());
    for (const QString& key : t.bar->keys())
        EXPECT_EQ(t.bar->button(key)->width(), widest) << key.toStdString();
}

// ---------------------------------------------------------------------------
// The keyed status bar.

struct StatusBar {
    QWidget window;
    KeyedStatusBar* bar = new KeyedStatusBar(&window);

    StatusBar() {
        auto* layout = new QVBoxLayout(&window);
        layout->addStretch(1);
        layout->addWidget(bar);
        bar->addPanel("filter", 1);
        bar->addPanel("owner");
        bar->addPanel("status");
        bar->addPanel("rows");
        window.resize(500, 80);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QLabel* panel(const QString& key) const { return bar->findChild<QLabel*>(key); }
};

TEST(KeyedStatusBar, PanelsByKeyAndByIndex) {
    StatusBar s;
    EXPECT_EQ(s.bar->panelCount(), 4);
    EXPECT_EQ(s.bar->keys(), (QStringList{"filter", "owner", "status", "rows"}));
    s.bar->setPanelText("filter", "Part No: 10*");
    s.bar->setPanelText(4, "125 rows");
    const QStringList expected{"Part No: 10*", "", "", "125 rows"};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(s.bar->panelText(i), expected.at(i - 1)) << "panel " << i;
    EXPECT_EQ(s.bar->panelText("rows"), QStringLiteral("125 rows"));
    EXPECT_EQ(s.panel("filter")->text(), QStringLiteral("Part No: 10*"));
    EXPECT_TRUE(s.panel("rows")->isVisible());
}

TEST(KeyedStatusBar, UnknownKeysAndIndexesAreIgnored) {
    StatusBar s;
    s.bar->setPanelText("rows", "3 rows");
    s.bar->setPanelText("nosuchpanel", "lost");
    s.bar->setPanelText(QString(), "lost");
    s.bar->setPanelText(0, "lost");
    s.bar->setPanelText(5, "lost");
    EXPECT_EQ(s.bar->panelText("nosuchpanel"), QString());
    EXPECT_EQ(s.bar->panelText(0), QString());
    EXPECT_EQ(s.bar->panelText(5), QString());
    EXPECT_EQ(s.bar->panelText(-1), QString());
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(s.bar->panelText(i), QString()) << "panel " << i;
    EXPECT_EQ(s.bar->panelText(4), QStringLiteral("3 rows"));

    s.bar->addPanel("rows"); // a key twice adds nothing
    EXPECT_EQ(s.bar->panelCount(), 4);
    s.bar->addPanel(QString()); // a panel reached by its index only
    s.bar->setPanelText(5, "fifth");
    EXPECT_EQ(s.bar->panelText(5), QStringLiteral("fifth"));
}

TEST(KeyedStatusBar, SimpleModeShowsOneTextAndKeepsThePanels) {
    StatusBar s;
    s.bar->setPanelText("rows", "7 rows");
    s.bar->setSimpleText("Saving setting (1 of 3)");
    EXPECT_FALSE(s.bar->isSimple()) << "the text alone does not turn the mode on";
    EXPECT_TRUE(s.panel("rows")->isVisible());

    s.bar->setSimple(true);
    EXPECT_TRUE(s.bar->isSimple());
    EXPECT_EQ(s.bar->simpleText(), QStringLiteral("Saving setting (1 of 3)"));
    QLabel* simple = s.bar->findChild<QLabel*>("simple");
    ASSERT_NE(simple, nullptr);
    EXPECT_TRUE(simple->isVisible());
    EXPECT_EQ(simple->text(), QStringLiteral("Saving setting (1 of 3)"));
    for (const QString& key : s.bar->keys())
        EXPECT_FALSE(s.panel(key)->isVisible()) << key.toStdString();
    s.bar->addPanel("late");
    EXPECT_FALSE(s.panel("late")->isVisible()) << "a panel added in simple mode waits";

    s.bar->setSimple(false);
    EXPECT_FALSE(simple->isVisible());
    EXPECT_TRUE(s.panel("late")->isVisible());
    EXPECT_EQ(s.bar->panelText("rows"), QStringLiteral("7 rows"));
}

TEST(KeyedStatusBar, AClockPanelShowsTheTimeInItsFormat) {
    StatusBar s;
    s.bar->addClockPanel("time");
    s.bar->addClockPanel("seconds", "hh:mm:ss");
    s.bar->setPanelText("status", "Printing");
    s.bar->updateClocks(QTime(13, 5, 9));
    EXPECT_EQ(s.bar->panelText("time"), QStringLiteral("1:05 PM"));
    EXPECT_EQ(s.bar->panelText(6), QStringLiteral("13:05:09"));
    EXPECT_EQ(s.bar->panelText("status"), QStringLiteral("Printing"));
    s.bar->updateClocks(QTime(0, 30));
    EXPECT_EQ(s.bar->panelText("time"), QStringLiteral("12:30 AM"));
}

TEST(KeyedStatusBar, AClockPanelKeepsItselfCurrent) {
    StatusBar s;
    const QTime before = QTime::currentTime();
    s.bar->addClockPanel("time", "hh:mm:ss");
    const QTime after = QTime::currentTime();
    const QString shown = s.bar->panelText("time");
    EXPECT_TRUE(shown == before.toString("hh:mm:ss") || shown == after.toString("hh:mm:ss")) << shown.toStdString();
    s.bar->setPanelText("time", "stale");
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.bar->panelText("time") != QStringLiteral("stale"); }, 2500));
    EXPECT_TRUE(QTime::fromString(s.bar->panelText("time"), "hh:mm:ss").isValid());
}

} // namespace
