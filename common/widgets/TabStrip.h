#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace tandrel {

// A row of tabs over a stack of pages whose change can be refused. Every
// change, by the user (click, keyboard, wheel) or by the program (setTab),
// first raises beforeClick; a handler that sets cancel keeps the page in
// front. A handler may itself ask for another change (a nested setTab); the
// strip always reports the page that is really in front.
//
// Nested changes: when the page in front changes while beforeClick's
// handlers run (a nested setTab went through), the change that raised that
// beforeClick is abandoned: the nested change stands, cancel is not read, no
// second tabChanged follows, and the outer setTab returns whether the tab it
// asked for is the one in front. A nested setTab that is refused, or that
// asks for the tab already in front, changes nothing and the outer change
// goes on as its own cancel decides. tab() is, at every moment, the page the
// stack shows: inside beforeClick still the old tab, inside tabChanged the
// new one.
//
// The user reaches only enabled tabs (left click, Left/Right, Home/End, the
// wheel, a caption's mnemonic); the program may bring a disabled tab to the
// front. Disabling the tab in front leaves it in front. The bar never shows
// a tab other than the page in front: the user's clicks, keys and wheel are
// taken before the bar sees them, and a change the bar makes some other way
// (tabBar()->setCurrentIndex) is taken back at once and then asked for
// through beforeClick like the user's.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    // The tabs' captions as one text split at "|", blanks kept
    // (" Part List |  Details  | Reports "). Makes one empty page per tab
    // when the strip has fewer pages. An empty text means no tabs; tabs
    // beyond the captions are removed with their pages. When the first tabs
    // appear the first one is in front, and when the tab in front is removed
    // the last remaining one is; neither raises an event.
    void setCaptions(const QString& captions);
    QString caption(int index) const;
    void setCaption(int index, const QString& caption);
    int count() const;

    // The page of a tab; the screen puts its controls on it.
    QWidget* page(int index) const;

    // The tab in front; -1 while the strip has no tab.
    int tab() const;
    // Asks for a change to another tab, through beforeClick. True when that
    // tab is in front afterwards (also when it already was: no event then).
    bool setTab(int index);

    bool isTabEnabled(int index) const;
    void setTabEnabled(int index, bool enabled);

    QTabBar* tabBar() const { return bar_; }

signals:
    // Raised before every change; connect directly (the default within the
    // window's thread) so that cancel is read back.
    void beforeClick(int oldTab, int newTab, bool& cancel);
    // Raised after a change went through.
    void tabChanged(int oldTab, int newTab);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool changeTo(int index, bool byUser);
    void barChanged(int index);
    void showFrontInBar();
    // An enabled, visible tab: one the user may choose.
    bool isChoosable(int index) const;
    // The next tab from `from` in direction `offset` (+1, -1) that the user
    // may choose; -1 when there is none.
    int nextChoosable(int from, int offset) const;
    bool filterBarEvent(QEvent* event);

    QTabBar* bar_;
    QStackedWidget* pages_;
    QWidget* pane_;
    // Counts the changes of the page in front (and rebuilds of the tabs), so
    // that a change can tell whether a handler changed the strip meanwhile.
    quint64 changes_ = 0;
    // Set while the strip itself moves the bar: the bar's own change signal
    // is then no user's change.
    int syncing_ = 0;
    // The wheel's turn not yet spent on a tab (touch pads send small steps).
    int wheelDelta_ = 0;
};

} // namespace tandrel
