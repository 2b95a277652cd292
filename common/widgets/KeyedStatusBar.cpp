#include "KeyedStatusBar.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// The panels draw their own sunken frames, the same in every style; the bar
// adds none of its own around them.
class PanelRow : public QStatusBar {
public:
    using QStatusBar::QStatusBar;

protected:
    void paintEvent(QPaintEvent*) override {}
};

void FramePanel(QLabel* label) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setIndent(3);
    label->setTextFormat(Qt::PlainText);
}

} // namespace

KeyedStatusBar::KeyedStatusBar(QWidget* parent)
    : QWidget(parent), bar_(new PanelRow(this)), simple_(new QLabel(bar_)), clock_(new QTimer(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar_);
    // A window may carry several of these bars, and its frame resizes it
    // already: no grip in the corner.
    bar_->setSizeGripEnabled(false);
    simple_->setObjectName(QStringLiteral("simple"));
    FramePanel(simple_);
    bar_->addWidget(simple_, 1);
    simple_->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, [this] { updateClocks(); });
}

void KeyedStatusBar::addPanel(const QString& key, int stretch) { addLabel(key, stretch, {}); }

void KeyedStatusBar::addClockPanel(const QString& key, const QString& format) {
    addLabel(key, 0, format.isEmpty() ? QStringLiteral("h:mm AP") : format);
    updateClocks();
    clock_->start();
}

void KeyedStatusBar::addLabel(const QString& key, int stretch, const QString& clockFormat) {
    if (!key.isEmpty() && find(key))
        return;
    auto* label = new QLabel(bar_);
    label->setObjectName(key);
    FramePanel(label);
    // An empty panel keeps the old default width of one inch.
    label->setMinimumWidth(logicalDpiX());
    label->setVisible(!simpleOn_);
    bar_->addWidget(label, qMax(0, stretch));
    panels_.push_back({key, label, clockFormat});
}

int KeyedStatusBar::panelCount() const { return int(panels_.size()); }

QStringList KeyedStatusBar::keys() const {
    QStringList result;
    for (const Panel& panel : panels_)
        result << panel.key;
    return result;
}

KeyedStatusBar::Panel* KeyedStatusBar::find(const QString& key) {
    if (key.isEmpty())
        return nullptr;
    for (Panel& panel : panels_)
        if (panel.key == key)
            return &panel;
    return nullptr;
}

const KeyedStatusBar::Panel* KeyedStatusBar::find(const QString& key) const {
    return const_cast<KeyedStatusBar*>(this)->find(key);
}

QString KeyedStatusBar::panelText(const QString& key) const {
    const Panel* panel = find(key);
    return panel ? panel->label->text() : QString();
}

void KeyedStatusBar::setPanelText(const QString& key, const QString& text) {
    if (Panel* panel = find(key))
        panel->label->setText(text);
}

QString KeyedStatusBar::panelText(int index) const {
    return index >= 1 && index <= panelCount() ? panels_[size_t(index - 1)].label->text() : QString();
}

void KeyedStatusBar::setPanelText(int index, const QString& text) {
    if (index >= 1 && index <= panelCount())
        panels_[size_t(index - 1)].label->setText(text);
}

void KeyedStatusBar::setSimpleText(const QString& text) { simple_->setText(text); }

QString KeyedStatusBar::simpleText() const { return simple_->text(); }

void KeyedStatusBar::setSimple(bool on) {
    simpleOn_ = on;
    for (const Panel& panel : panels_)
        panel.label->setVisible(!on);
    simple_->setVisible(on);
}

bool KeyedStatusBar::isSimple() const { return simpleOn_; }

void KeyedStatusBar::updateClocks(const QTime& now) {
    for (const Panel& panel : panels_)
        if (!panel.clockFormat.isEmpty())
            panel.label->setText(now.toString(panel.clockFormat));
}

} // namespace tandrel
