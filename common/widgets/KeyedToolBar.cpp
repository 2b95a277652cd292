#include "KeyedToolBar.h"

#include "ImageLists.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace tandrel {

namespace {

// The style's toolbar separator: a thin upright line between button groups.
class Separator : public QWidget {
public:
    explicit Separator(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum); }

    QSize sizeHint() const override {
        QStyleOption option;
        option.initFrom(this);
        const int extent = style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, &option, this);
        return {extent, extent};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStyleOption option;
        option.initFrom(this);
        option.state |= QStyle::State_Horizontal;
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
    }
};

} // namespace

KeyedToolBar::KeyedToolBar(QWidget* parent)
    : QWidget(parent), strip_(new QWidget(this)), layout_(new QHBoxLayout(strip_)) {
    layout_->setContentsMargins(2, 2, 2, 2);
    layout_->setSpacing(1);
    layout_->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    more_ = new QToolButton(this);
    more_->setObjectName(QStringLiteral("toolbarOverflow"));
    more_->setText(QStringLiteral("\u00bb"));
    more_->setToolTip(QStringLiteral("More buttons"));
    more_->setAutoRaise(true);
    more_->setAutoFillBackground(true);
    more_->setFocusPolicy(Qt::NoFocus);
    more_->hide();
    connect(more_, &QToolButton::clicked, this, [this] { showOverflowMenu(); });
}

QToolButton* KeyedToolBar::addButton(const Button& button) {
    if (!button.key.isEmpty() && this->button(button.key))
        return nullptr;
    auto* tool = new QToolButton(strip_);
    tool->setObjectName(button.key);
    tool->setText(button.caption);
    tool->setToolTip(button.toolTip);
    tool->setCheckable(button.twoState);
    tool->setAutoRaise(true);
    tool->setFocusPolicy(Qt::NoFocus);
    tool->setToolButtonStyle(style_);
    tool->setIconSize(iconSize_);
    connect(tool, &QToolButton::clicked, this, [this, tool, key = button.key] {
        if (tool->isEnabled())
            emit buttonClick(key);
    });
    layout_->insertWidget(layout_->count() - 1, tool);
    items_.append(tool);
    evenWidths();
    return tool;
}

void KeyedToolBar::addSeparator() {
    layout_->insertWidget(layout_->count() - 1, new Separator(strip_));
    items_.append(nullptr);
}

QToolButton* KeyedToolBar::button(const QString& key) const {
    if (key.isEmpty())
        return nullptr;
    for (QToolButton* tool : items_)
        if (tool && tool->objectName() == key)
            return tool;
    return nullptr;
}

QToolButton* KeyedToolBar::buttonAt(int position) const {
    if (position < 0)
        return nullptr;
    for (QToolButton* tool : items_)
        if (tool && position-- == 0)
            return tool;
    return nullptr;
}

QToolButton* KeyedToolBar::buttonAtSlot(int slot) const {
    return slot >= 1 && slot <= items_.size() ? items_.at(slot - 1) : nullptr;
}

QStringList KeyedToolBar::keys() const {
    QStringList result;
    for (QToolButton* tool : items_)
        if (tool && !tool->objectName().isEmpty())
            result << tool->objectName();
    return result;
}

bool KeyedToolBar::isButtonEnabled(const QString& key) const {
    QToolButton* tool = button(key);
    return tool && tool->isEnabled();
}

void KeyedToolBar::setButtonEnabled(const QString& key, bool enabled) {
    if (QToolButton* tool = button(key))
        tool->setEnabled(enabled);
}

void KeyedToolBar::setButtonCaption(const QString& key, const QString& caption) {
    if (QToolButton* tool = button(key)) {
        tool->setText(caption);
        evenWidths();
    }
}

void KeyedToolBar::setButtonToolTip(const QString& key, const QString& toolTip) {
    if (QToolButton* tool = button(key))
        tool->setToolTip(toolTip);
}

void KeyedToolBar::setButtonImage(const QString& key, const QIcon& image) {
    if (QToolButton* tool = button(key)) {
        tool->setIcon(image);
        evenWidths();
    }
}

int KeyedToolBar::value(const QString& key) const {
    QToolButton* tool = button(key);
    return tool && tool->isCheckable() && tool->isChecked() ? 1 : 0;
}

void KeyedToolBar::setValue(const QString& key, int value) {
    QToolButton* tool = button(key);
    if (tool && tool->isCheckable())
        tool->setChecked(value != 0); // raises toggled, never clicked
}

void KeyedToolBar::attachImages(const std::function<QIcon(const QString& key)>& imageOf) {
    if (!imageOf)
        return;
    for (QToolButton* tool : std::as_const(items_))
        if (tool && !tool->objectName().isEmpty())
            tool->setIcon(imageOf(tool->objectName()));
    evenWidths();
}

void KeyedToolBar::attachImages(const ImageList& images) {
    attachImages([&images](const QString& key) { return images.icon(key); });
}

void KeyedToolBar::setToolButtonStyle(Qt::ToolButtonStyle style) {
    style_ = style;
    for (QToolButton* tool : std::as_const(items_))
        if (tool)
            tool->setToolButtonStyle(style);
    evenWidths();
}

void KeyedToolBar::setIconSize(const QSize& size) {
    iconSize_ = size;
    for (QToolButton* tool : std::as_const(items_))
        if (tool)
            tool->setIconSize(size);
    evenWidths();
}

void KeyedToolBar::evenWidths() {
    // A button without an image or caption would otherwise be narrower or
    // lower than the rest.
    QSize largest;
    for (QToolButton* tool : std::as_const(items_))
        if (tool)
            largest = largest.expandedTo(tool->sizeHint());
    for (QToolButton* tool : std::as_const(items_))
        if (tool)
            tool->setMinimumSize(largest);
    strip_->adjustSize();
    strip_->resize(std::max(width(), strip_->width()), std::max(height(), strip_->height()));
    updateGeometry();
    placeOverflow();
}

QSize KeyedToolBar::sizeHint() const { return strip_->sizeHint(); }

// A window narrower than all its buttons cuts the row off at its right edge,
// as a toolbar does, instead of growing to fit them.
QSize KeyedToolBar::minimumSizeHint() const { return {0, strip_->sizeHint().height()}; }

void KeyedToolBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    strip_->setGeometry(0, 0, std::max(width(), strip_->sizeHint().width()), height());
    placeOverflow();
}

void KeyedToolBar::placeOverflow() {
    if (strip_->sizeHint().width() <= width()) {
        more_->hide();
        return;
    }
    // Laid out now, so that the buttons' places are known before the first
    // paint.
    layout_->activate();
    // It reaches back over the whole of the first button it would cut, so
    // that no half button shows beside it.
    int left = width() - std::max(more_->sizeHint().width(), 16);
    for (QToolButton* tool : std::as_const(items_))
        if (tool && tool->isVisibleTo(strip_) && tool->geometry().right() >= left) {
            left = std::min(left, tool->geometry().left());
            break;
        }
    more_->setGeometry(left, 0, width() - left, height());
    more_->show();
    more_->raise();
}

QList<QToolButton*> KeyedToolBar::hiddenButtons() const {
    QList<QToolButton*> hidden;
    if (!more_->isVisible())
        return hidden;
    // A button that the "»" button covers even in part is out of sight.
    const int edge = more_->x();
    for (QToolButton* tool : std::as_const(items_))
        if (tool && tool->isVisibleTo(strip_) && tool->geometry().right() >= edge)
            hidden << tool;
    return hidden;
}

void KeyedToolBar::showOverflowMenu() {
    QMenu menu(this);
    for (QToolButton* tool : hiddenButtons()) {
        const QString text = tool->toolTip().isEmpty() ? tool->text() : tool->toolTip();
        QAction* action = menu.addAction(tool->icon(), text);
        action->setObjectName(tool->objectName());
        action->setEnabled(tool->isEnabled());
        action->setCheckable(tool->isCheckable());
        action->setChecked(tool->isChecked());
        // The button's own click: the same permission and state checks as a
        // click on it, and a two-state button changes its state.
        connect(action, &QAction::triggered, tool, [tool] { tool->click(); });
    }
    if (menu.isEmpty())
        return;
    menu.exec(more_->mapToGlobal(QPoint(0, more_->height())));
}

} // namespace tandrel
