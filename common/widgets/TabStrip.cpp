/*
 * Keeps a QTabBar and a QStackedWidget on the same index, with the stack as the one record of the
 * page in front. setTab, the filtered bar events and barChanged all lead to changeTo, which raises
 * beforeClick, moves the stack, then the bar, and then raises tabChanged. Two counters hold this
 * together: syncing_ makes barChanged ignore moves the strip makes itself, and changes_ tells
 * changeTo that a handler moved the strip meanwhile. Pane and StripLayout give the parts the look
 * and placing of a tab widget.
 */
#include "TabStrip.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>

namespace tandrel {

namespace {

// Counts the strip's own moves of the bar; also when a handler throws.
class Syncing {
public:
    explicit Syncing(int& depth) : depth_(depth) { ++depth_; }
    ~Syncing() { --depth_; }
    // A copy would lower the depth a second time without having raised it.
    Syncing(const Syncing&) = delete;
    Syncing& operator=(const Syncing&) = delete;

private:
    int& depth_;
};

bool IsVertical(QTabBar::Shape shape) {
    switch (shape) {
    case QTabBar::RoundedWest:
    case QTabBar::RoundedEast:
    case QTabBar::TriangularWest:
    case QTabBar::TriangularEast:
        return true;
    default:
        return false;
    }
}

// The framed area under the tabs, drawn as the style draws a tab widget's
// pane, so that the tab in front joins its page.
class Pane : public QWidget {
public:
    Pane(QTabBar* bar, QWidget* parent) : QWidget(parent), bar_(bar) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QStyleOptionTabWidgetFrame option;
        option.initFrom(this);
        option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        option.shape = bar_->shape();
        option.tabBarSize = bar_->size();
        // The style wants the bar in the pane's own coordinates. With the bar at y 0 of the strip,
        // 24 high, and the pane at y 22, the rectangle starts at -22 and reaches 2 pixels into the
        // pane.
        option.tabBarRect = QRect(bar_->mapTo(parentWidget(), QPoint()) - pos(), bar_->size());
        const int front = bar_->currentIndex();
        // Without tabs the current index is -1 and the selected rectangle stays empty, so the
        // frame is drawn with no gap for a tab.
        if (front >= 0)
            option.selectedTabRect = bar_->tabRect(front).translated(option.tabBarRect.topLeft());
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
    }

private:
    QTabBar* bar_;
};

// Places the bar over the pane's top edge by the style's overlap, as a tab
// widget does, with the bar above the pane.
class StripLayout : public QLayout {
public:
    StripLayout(QWidget* strip, QTabBar* bar, QWidget* pane) : QLayout(strip), bar_(bar), pane_(pane) {
        setContentsMargins(0, 0, 0, 0);
        addChildWidget(pane);
        addChildWidget(bar);
        // The two overlap, so the bar must be stacked above the pane or the pane would cover the
        // tabs' lower edge.
        bar->raise();
    }

    // The layout keeps no items: it places the bar and the pane directly through its two pointers,
    // so code that walks the items finds none.
    void addItem(QLayoutItem*) override {}
    int count() const override { return 0; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }

    QSize sizeHint() const override { return combine(bar_->sizeHint(), pane_->sizeHint()); }
    QSize minimumSize() const override { return combine(bar_->minimumSizeHint(), pane_->minimumSizeHint()); }

    // With a bar hint of 200 x 24, an overlap of 2 and a strip of 300 x 150, the bar gets 200 x 24
    // and the pane starts at y 22 with a height of 128. In a strip narrower than the hint the bar
    // is cut to the strip's width and its scroll buttons come into use.
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        const int barHeight = bar_->sizeHint().height();
        const int barWidth = qMin(rect.width(), bar_->sizeHint().width());
        bar_->setGeometry(rect.x(), rect.y(), barWidth, barHeight);
        const int top = barHeight - overlap();
        pane_->setGeometry(rect.x(), rect.y() + top, rect.width(), qMax(0, rect.height() - top));
    }

private:
    int overlap() const {
        QStyleOptionTab option;
        option.initFrom(bar_);
        option.shape = bar_->shape();
        return bar_->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, &option, bar_);
    }
    // The overlap is counted once: a bar 24 high and a pane 100 high with an overlap of 2 need 24
    // + 98 = 122.
    QSize combine(QSize bar, QSize pane) const {
        return {qMax(bar.width(), pane.width()), bar.height() + qMax(0, pane.height() - overlap())};
    }

    QTabBar* bar_;
    QWidget* pane_;
};

} // namespace

// The pane is built with bar_, so bar_ must stay declared before pane_ in the class. The stack
// starts without a parent and gets one when it is added to the pane's layout.
TabStrip::TabStrip(QWidget* parent)
    : QWidget(parent), bar_(new QTabBar(this)), pages_(new QStackedWidget), pane_(new Pane(bar_, this)) {
    // The pane draws the frame under the tabs, so the bar must not draw a base line of its own.
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    bar_->setUsesScrollButtons(true);
    bar_->setElideMode(Qt::ElideNone);
    bar_->installEventFilter(this);
    connect(bar_, &QTabBar::currentChanged, this, &TabStrip::barChanged);

    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    auto* paneLayout = new QVBoxLayout(pane_);
    paneLayout->setContentsMargins(frame + 1, frame + 1, frame + 1, frame + 1);
    paneLayout->addWidget(pages_);

    new StripLayout(this, bar_, pane_);
}

void TabStrip::setCaptions(const QString& captions) {
    // Splitting an empty text would give one empty part and so one blank tab; it has to mean no
    // tabs.
    const QStringList parts = captions.isEmpty() ? QStringList() : captions.split(QLatin1Char('|'));
    const int front = tab();
    {
        // Adding and removing tabs can move the bar's current index; without the guard barChanged
        // would take that for a user's change.
        Syncing syncing(syncing_);
        while (bar_->count() > parts.size())
            bar_->removeTab(bar_->count() - 1);
        while (pages_->count() > parts.size()) {
            QWidget* page = pages_->widget(pages_->count() - 1);
            // removeWidget only takes the page out of the stack; deleting it, and the controls on
            // it, is up to the strip.
            pages_->removeWidget(page);
            delete page;
        }
        for (int i = 0; i < parts.size(); ++i) {
            if (i < bar_->count())
                bar_->setTabText(i, parts.at(i));
            else
                bar_->addTab(parts.at(i));
            if (i >= pages_->count())
                pages_->addWidget(new QWidget);
        }
        // With three tabs, tab 2 in front and two captions left, 2 >= 2 holds and page 1 comes to
        // the front. A strip that was empty has front -1 and skips this: the stack itself shows
        // the first page added.
        if (front >= pages_->count())
            pages_->setCurrentIndex(pages_->count() - 1);
    }
    // A changeTo whose beforeClick handler rebuilds the tabs sees this count and gives up its own
    // change.
    if (tab() != front)
        ++changes_;
    showFrontInBar();
    updateGeometry();
}

QString TabStrip::caption(int index) const { return bar_->tabText(index); }

void TabStrip::setCaption(int index, const QString& caption) {
    if (index < 0 || index >= count())
        return;
    bar_->setTabText(index, caption);
    // The caption's width goes into the bar's size hint, so the layout has to measure again.
    updateGeometry();
}

int TabStrip::count() const { return bar_->count(); }

QWidget* TabStrip::page(int index) const { return pages_->widget(index); }

int TabStrip::tab() const { return pages_->currentIndex(); }

bool TabStrip::setTab(int index) { return changeTo(index, false); }

bool TabStrip::isTabEnabled(int index) const { return bar_->isTabEnabled(index); }

void TabStrip::setTabEnabled(int index, bool enabled) {
    if (index < 0 || index >= count())
        return;
    {
        // The bar would leave a tab in front that is disabled; the strip
        // keeps its page and so the bar's tab too.
        Syncing syncing(syncing_);
        bar_->setTabEnabled(index, enabled);
    }
    showFrontInBar();
}

bool TabStrip::changeTo(int index, bool byUser) {
    if (index < 0 || index >= count())
        return false;
    if (byUser && !isChoosable(index))
        return false;
    const int old = tab();
    if (index == old)
        return true;

    // Compared after the signal instead of tab(), because handlers may move the strip away and
    // back again: the index would look untouched although changes went through.
    const quint64 before = changes_;
    bool cancel = false;
    emit beforeClick(old, index, cancel);
    if (changes_ != before)
        return tab() == index; // a handler moved the strip itself: that change stands
    // The index is checked again because a handler may have removed tabs behind the one in front,
    // which leaves changes_ as it was.
    if (cancel || index >= count())
        return false;

    ++changes_;
    // The stack moves before the bar, so whoever listens to the bar's currentChanged already finds
    // the new page in tab().
    pages_->setCurrentIndex(index);
    {
        Syncing syncing(syncing_);
        bar_->setCurrentIndex(index); // observers of the bar see the change
    }
    pane_->update();
    emit tabChanged(old, index);
    // Handlers of tabChanged may have moved the strip once more, so the answer is read from the
    // stack.
    return tab() == index;
}

bool TabStrip::isChoosable(int index) const { return bar_->isTabEnabled(index) && bar_->isTabVisible(index); }

// Starts one step past `from`, so -1 with +1 searches from the first tab and count() with -1 from
// the last. With tab 1 disabled, going right from 0 gives 2. The search does not wrap around, and
// offset must not be 0.
int TabStrip::nextChoosable(int from, int offset) const {
    for (int i = from + offset; i >= 0 && i < count(); i += offset)
        if (isChoosable(i))
            return i;
    return -1;
}

void TabStrip::showFrontInBar() {
    const int front = tab();
    if (bar_->currentIndex() != front && front >= 0) {
        // Unlike in changeTo, the bar's signals are blocked here: no change took place, so its
        // observers should not hear of one.
        const QSignalBlocker blocker(bar_);
        Syncing syncing(syncing_);
        bar_->setCurrentIndex(front);
    }
    pane_->update();
}

void TabStrip::barChanged(int index) {
    // The index is negative when the bar has lost its last tab.
    if (syncing_ || index < 0 || index == tab())
        return;
    // The bar moved on its own (a way in the strip does not filter): take it
    // back before anyone sees it and ask as the user would.
    showFrontInBar();
    changeTo(index, true);
}

bool TabStrip::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the event from the bar, which would otherwise change its tab before
    // beforeClick could refuse.
    if (watched == bar_ && filterBarEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool TabStrip::filterBarEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const int at = bar_->tabAt(mouse->position().toPoint());
        // A click beside the tabs asks for nothing and goes on to the bar.
        if (at < 0)
            return false;
        // The style decides whether a tab is chosen on press or on release.
        const auto selectOn = QEvent::Type(bar_->style()->styleHint(QStyle::SH_TabBar_SelectMouseType, nullptr, bar_));
        // The bar never sees these events, so its click signals are emitted here on its behalf.
        if (event->type() == QEvent::MouseButtonPress)
            emit bar_->tabBarClicked(at);
        else if (event->type() == QEvent::MouseButtonDblClick)
            emit bar_->tabBarDoubleClicked(at);
        // A double click's second press comes as the double click alone; the
        // first press has already asked.
        if (event->type() == selectOn)
            changeTo(at, true);
        return true;
    }
    case QEvent::Wheel: {
        if (!bar_->style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, bar_))
            return false;
        const QPoint turn = static_cast<QWheelEvent*>(event)->angleDelta();
        const int delta = std::abs(turn.y()) >= std::abs(turn.x()) ? turn.y() : turn.x();
        // A turn in the other direction drops what was gathered, so that reversing takes effect at
        // once.
        if ((delta > 0) != (wheelDelta_ > 0))
            wheelDelta_ = 0;
        wheelDelta_ += delta;
        // A step is 120: two turns of 60 move one tab, towards the first tab when positive. The
        // whole sum is then dropped, so one event moves at most one tab, even with a turn of 240.
        if (std::abs(wheelDelta_) >= QWheelEvent::DefaultDeltasPerStep) {
            const int offset = wheelDelta_ > 0 ? -1 : 1;
            wheelDelta_ = 0;
            const int target = nextChoosable(tab(), offset);
            if (target >= 0)
                changeTo(target, true);
        }
        // Accepted even when no tab changes, so that a scroll area around the strip does not
        // scroll instead.
        event->accept();
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool vertical = IsVertical(bar_->shape());
        // In a right-to-left layout the first tab is at the right, so Right goes back and Left
        // goes forward. Up and Down are not affected.
        const bool mirrored = bar_->isRightToLeft() && !vertical;
        int target = -1;
        if ((!vertical && (key == Qt::Key_Left || key == Qt::Key_Right)) ||
            (vertical && (key == Qt::Key_Up || key == Qt::Key_Down))) {
            const bool back = key == Qt::Key_Up || key == (mirrored ? Qt::Key_Right : Qt::Key_Left);
            target = nextChoosable(tab(), back ? -1 : 1);
        } else if (key == Qt::Key_Home) {
            target = nextChoosable(-1, 1);
        } else if (key == Qt::Key_End) {
            target = nextChoosable(count(), -1);
        } else {
            return false;
        }
        if (target >= 0)
            changeTo(target, true);
        event->accept();
        return true;
    }
    case QEvent::Shortcut: {
        // A caption's mnemonic ("&General").
        const QKeySequence pressed = static_cast<QShortcutEvent*>(event)->key();
        for (int i = 0; i < count(); ++i) {
            // A caption without a mnemonic gives an empty sequence, which an empty key would
            // match; hence the isEmpty test. The first choosable tab that matches wins.
            if (isChoosable(i) && !pressed.isEmpty() && QKeySequence::mnemonic(caption(i)) == pressed) {
                changeTo(i, true);
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace tandrel
