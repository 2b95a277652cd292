/*
 * Stacks two arrow buttons that step a number field. Clicks go through userStep, which checks that
 * stepping is allowed, calls stepBy and then emits stepped; code that calls stepBy directly skips
 * both the checks and the signal. The buddy is held by a guarded pointer and reads as null once
 * the field is destroyed.
 */
#include "UpDown.h"

#include "common/widgets/NumberEdit.h"

#include <algorithm>
#include <cmath>
#include <QToolButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

QToolButton* arrowButton(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    button->setIconSize(QSize(6, 6));
    return button;
}

} // namespace

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(arrowButton(Qt::UpArrow, this)), down_(arrowButton(Qt::DownArrow, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Auto-repeat emits clicked for each repeat, so a held button goes through userStep's checks
    // every time.
    connect(up_, &QToolButton::clicked, this, [this] { userStep(1); });
    connect(down_, &QToolButton::clicked, this, [this] { userStep(-1); });
}

void UpDown::setBuddy(NumberEdit* edit) { buddy_ = edit; }

// Infinity and NaN leave the old increment in place; a negative value becomes 0.
void UpDown::setIncrement(double increment) {
    if (std::isfinite(increment))
        increment_ = std::max(0.0, increment);
}

void UpDown::stepBy(int steps) {
    if (buddy_ && steps != 0) {
        const double next = buddy_->value() + steps * increment_;
        // With a maximum of 10, stepping up by 1 from 9.5 gives 10.5, which is cut to 10.
        buddy_->setValue(std::clamp(next, buddy_->minimum(), buddy_->maximum()));
    }
}

void UpDown::userStep(int direction) {
    if (!isEnabled())
        return;
    if (buddy_ && (!buddy_->isEnabled() || buddy_->isReadOnly()))
        return;
    stepBy(direction);
    emit stepped(direction);
}

QSize UpDown::sizeHint() const {
    // A font height of 16 gives 16 * 3 / 4 + 4 = 16; a height of 8 gives 10, which is raised to
    // 12.
    const int width = std::max(12, fontMetrics().height() * 3 / 4 + 4);
    return {width, fontMetrics().height() + 8};
}

} // namespace tandrel
