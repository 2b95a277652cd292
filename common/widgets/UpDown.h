#pragma once

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace tandrel {

class NumberEdit;

// The small up and down arrows beside a number field: each click steps the
// buddy field's value by the increment, kept within the buddy's limits (an
// empty buddy counts as 0). Holding a button down repeats the step.
//
// The arrows never take the focus, so that a click does not make the buddy
// check its limits. They step nothing while the up-down or its buddy is
// disabled or the buddy is read-only; code can still step a read-only
// buddy. Without a buddy the arrows only report the steps.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    NumberEdit* buddy() const { return buddy_; }
    void setBuddy(NumberEdit* edit);
    // 1 unless set; a step never goes below 0.
    double increment() const { return increment_; }
    void setIncrement(double increment);

    // Steps the buddy by steps times the increment (negative: down), within
    // its limits.
    void stepBy(int steps);
    void stepUp() { stepBy(1); }
    void stepDown() { stepBy(-1); }

    // The arrow buttons, for tests.
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    QSize sizeHint() const override;

signals:
    // A step was made: up (1) or down (-1), whether or not the buddy's value
    // could still move.
    void stepped(int direction);

private:
    void userStep(int direction);

    QPointer<NumberEdit> buddy_;
    double increment_ = 1;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace tandrel
